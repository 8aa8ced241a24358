#pragma once
// The readers work on named files: each input is written to one file per process
// (in memory-backed /dev/shm when there is one).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline const std::string& FuzzInputPath() {
  static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/fiskora-fuzz-" + std::to_string(getpid()) + ".bin";
  return path;
}

inline void WriteFuzzInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(FuzzInputPath().c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}
