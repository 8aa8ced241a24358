#pragma once
// Memory for a table of fixed-size records: it grows without its bytes being copied,
// and it can start as a copy-on-write view of a file's bytes.
//
// A table read from a file takes the file's pages from the page cache as they are
// (a private mapping): loading copies nothing and touches no fresh memory, and a page
// gets memory of its own only when a record on it is written. The rest of the area,
// past the file's bytes, is ordinary memory that costs nothing until it is written.
//
// The mapping holds the file as it was when it was mapped. A file replaced by a
// rename (every save, restore and conversion of this program) leaves it as it was:
// the mapping keeps the old file. A file cut shorter in place by another program
// would make the pages past its new end unreadable, which is why a mapping is only
// made of a file whose every page is in memory when it is mapped, and why documents
// are never cut or rewritten in place here.
#include <cstddef>
#include <cstdint>

namespace platform {

class RecordArea {
 public:
  RecordArea() = default;
  ~RecordArea() { Release(); }
  RecordArea(const RecordArea&) = delete;
  RecordArea& operator=(const RecordArea&) = delete;

  std::uint8_t* Data() const { return data_; }
  // Bytes from Data() on that may be used.
  std::size_t Capacity() const { return capacity_; }
  // True while the area is (in part) a view of a file.
  bool MapsFile() const { return mapsFile_; }

  // Room for at least bytes from Data() on; the first keep bytes stay as they were.
  // Throws std::bad_alloc when there is no memory for it.
  void Grow(std::size_t bytes, std::size_t keep);
  // Gives the first bytes of the area their memory now, in one step, instead of a
  // page at a time as they are first written (which costs far more per page).
  void Prepare(std::size_t bytes);
  void Release() noexcept;

  // The area becomes capacity bytes (at least lead + length) whose bytes lead to
  // lead + length are the file's bytes from offset on, and whose first lead bytes
  // are zeros. False, with the area empty, when the file cannot be mapped or not all
  // of its pages are in memory (the caller then reads the file instead).
  bool MapFile(int fd, std::int64_t offset, std::size_t length, std::size_t lead, std::size_t capacity);

 private:
  std::uint8_t* region_ = nullptr;  // the whole mapping, from its first page
  std::size_t regionSize_ = 0;
  std::uint8_t* data_ = nullptr;
  std::size_t capacity_ = 0;
  bool mapsFile_ = false;
};

}  // namespace platform
