#include "platform/core/RecordArea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace platform {
namespace {

constexpr std::size_t LargePage = 2 * 1024 * 1024;

std::size_t RoundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

std::size_t PageSize() {
  static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
  return page;
}

void AskForLargePages(void* p, std::size_t bytes) {
  const int ignored = ::madvise(p, bytes, MADV_HUGEPAGE);
  (void)ignored;  // without large pages the small ones serve
}

// Memory that is given pages only where it is written; an area of a large page or
// more starts at a large page's boundary and asks for large pages.
std::uint8_t* Reserve(std::size_t bytes) {
  if (bytes < LargePage) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
  }
  void* p = ::mmap(nullptr, bytes + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* const start = static_cast<std::uint8_t*>(p);
  const std::size_t head = RoundUp(reinterpret_cast<std::uintptr_t>(start), LargePage) - reinterpret_cast<std::uintptr_t>(start);
  if (head > 0) ::munmap(start, head);
  if (LargePage - head > 0) ::munmap(start + head + bytes, LargePage - head);
  AskForLargePages(start + head, bytes);
  return start + head;
}

}  // namespace

// Below this size the heap keeps the memory a table frees and hands it to the next
// one, already touched; above it every table would be fresh memory from the system.
constexpr std::size_t HeapLimit = 32 * 1024 * 1024;

void RecordArea::Release() noexcept {
  if (onHeap_)
    std::free(data_);
  else if (data_)
    ::munmap(data_, capacity_);
  data_ = nullptr;
  capacity_ = 0;
  onHeap_ = false;
}

void RecordArea::Grow(std::size_t bytes, std::size_t keep) {
  if (data_ && bytes <= capacity_) return;
  keep = std::min(keep, capacity_);
  if (bytes < HeapLimit) {
    const std::size_t size = std::max<std::size_t>(bytes, 1);
    void* p = onHeap_ ? std::realloc(data_, size) : std::malloc(size);
    if (!p) throw std::bad_alloc();
    if (!onHeap_ && data_) {
      std::memcpy(p, data_, keep);
      Release();
    }
    data_ = static_cast<std::uint8_t*>(p);
    capacity_ = size;
    onHeap_ = true;
    return;
  }
  const std::size_t size = RoundUp(bytes, LargePage);
  if (data_ && !onHeap_) {
    // A large table moves with its pages, without a copy.
    void* p = ::mremap(data_, capacity_, size, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) throw std::bad_alloc();
    AskForLargePages(p, size);
    data_ = static_cast<std::uint8_t*>(p);
    capacity_ = size;
    return;
  }
  std::uint8_t* fresh = Reserve(size);
  if (!fresh) throw std::bad_alloc();
  if (keep > 0) std::memcpy(fresh, data_, keep);
  Release();
  data_ = fresh;
  capacity_ = size;
}

void RecordArea::Prepare(std::size_t bytes) {
  // Memory from the heap is mostly memory touched before.
  if (!data_ || onHeap_) return;
  const int ignored = ::madvise(data_, RoundUp(std::min(bytes, capacity_), PageSize()), MADV_POPULATE_WRITE);
  (void)ignored;  // older systems: the pages come as they are written
}

}  // namespace platform
