#pragma once
// Memory for a table of fixed-size records. A small table (below 32 MiB) lives on
// the heap, which hands the memory an earlier table freed to the next one, already
// touched. A large one gets large pages where the system has them, given their
// memory in one step before a load fills them, and grows by moving its pages
// without the records being copied.
//
// On the machines this runs on, the first touch of a page of fresh memory costs far
// more than the copy of its bytes, and the cost is per page mapped: a large page
// (2 MiB) costs about as much as one small one, and the system hands large pages
// freed by an earlier load back at little cost. A table of a million records then
// fills about as fast as its file reads.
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

  // Room for at least bytes from Data() on; the first keep bytes stay as they were.
  // Throws std::bad_alloc when there is no memory for it.
  void Grow(std::size_t bytes, std::size_t keep);
  // Gives the first bytes of the area their memory now, in one step, instead of a
  // page at a time as they are first written.
  void Prepare(std::size_t bytes);
  void Release() noexcept;

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t capacity_ = 0;
  bool onHeap_ = false;  // a small area: from the heap, which reuses what tables free
};

}  // namespace platform
