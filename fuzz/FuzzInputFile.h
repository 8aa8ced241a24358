#pragma once
// The readers work on named files: each input is written to one file per process
// (in memory-backed /dev/shm when there is one).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The file goes again when the run ends normally; the name is never destroyed, so
// that the exit handler can still use it.
inline const std::string& FuzzInputPath() {
  static const std::string* const path = [] {
    const auto* p = new std::string(std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/fiskora-fuzz-" + std::to_string(getpid()) + ".bin");
    std::atexit([] { ::unlink(FuzzInputPath().c_str()); });
    return p;
  }();
  return *path;
}

// Writes the input as the whole content of the named file.
inline void WriteFuzzBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

inline void WriteFuzzInput(const std::uint8_t* data, std::size_t size) { WriteFuzzBytes(FuzzInputPath(), data, size); }

// The whole content of the named file; empty when it cannot be read.
inline std::string ReadFuzzFile(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}
