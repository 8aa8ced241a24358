#pragma once
// Memory for a table of fixed-size records. A small table (below 64 KiB) lives on
// the heap. A larger one has pages of its own (large pages, 2 MiB, from that size
// on, where the system has them), which come as they are first written, and grows
// by moving its pages without the records being copied.
//
// On the machines this runs on, the first touch of a page of fresh memory costs far
// more than the copy of its bytes: the system must clear it, and a small page costs
// about as much to map as a large one. So the areas of the table freed last are
// kept, with their pages, for the next table (a document loaded again, the next one
// opened), which then fills memory that is already there. No more than one table's
// areas are kept; ReleaseKept gives them back. Fresh pages are not asked for ahead
// of the read that fills them: given in one step before the read, they were all
// cleared by the system first and then written again, and a load took longer.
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
  void Release() noexcept;
  // Gives the system back the pages of the areas freed last, which the next areas
  // would otherwise reuse (see the file comment).
  static void ReleaseKept() noexcept;

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t capacity_ = 0;
  bool onHeap_ = false;  // a small area: from the heap, which reuses what tables free
};

}  // namespace platform
