#include "platform/core/RecordArea.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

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

// The areas of the tables freed last, kept with their pages for the next tables: a
// document loaded again, or the next one opened, fills memory that is already
// there instead of memory the system must first clear. No more than a table's
// worth of them is kept.
class KeptAreas {
 public:
  // A kept area of at least bytes with pages of the same kind (bytes a multiple of
  // their size), cut to bytes, or nullptr when none is kept.
  std::uint8_t* Take(std::size_t bytes) {
    const std::lock_guard<std::mutex> hold(lock_);
    Area* best = nullptr;
    for (Area& area : areas_)
      if (area.data && area.bytes >= bytes && (area.bytes < LargePage) == (bytes < LargePage) &&
          (!best || area.bytes < best->bytes))
        best = &area;
    if (!best) return nullptr;
    std::uint8_t* const data = best->data;
    if (best->bytes > bytes) ::munmap(data + bytes, best->bytes - bytes);
    *best = Area{};
    return data;
  }
  // Keeps the area, giving up the oldest one kept when there is no room.
  void Keep(std::uint8_t* data, std::size_t bytes) {
    const std::lock_guard<std::mutex> hold(lock_);
    Area* slot = &areas_[0];
    for (Area& area : areas_)
      if (!area.data || area.age < slot->age) slot = &area;
    if (slot->data) ::munmap(slot->data, slot->bytes);
    *slot = Area{data, bytes, ++age_};
  }
  void ReleaseAll() {
    const std::lock_guard<std::mutex> hold(lock_);
    for (Area& area : areas_) {
      if (area.data) ::munmap(area.data, area.bytes);
      area = Area{};
    }
  }

 private:
  struct Area {
    std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    std::uint64_t age = 0;
  };
  std::mutex lock_;
  // A table has four areas (records, balances, what each row shows, the forms of
  // its amounts).
  std::array<Area, 4> areas_{};
  std::uint64_t age_ = 0;
};

KeptAreas& Kept() {
  static KeptAreas* const kept = new KeptAreas;  // lives as long as the process
  return *kept;
}

// Memory that is given pages only where it is written (or a kept area, whose pages
// are already there). An area of a large page or more (bytes a multiple of the large
// page) starts at a large page's boundary and asks for large pages; a smaller one
// (bytes a multiple of the page) has small ones.
std::uint8_t* Reserve(std::size_t bytes) {
  if (std::uint8_t* const area = Kept().Take(bytes)) return area;
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
  if (bytes < LargePage) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
  }
  void* p = ::mmap(nullptr, bytes + LargePage, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* const start = static_cast<std::uint8_t*>(p);
  const std::size_t head = RoundUp(reinterpret_cast<std::uintptr_t>(start), LargePage) - reinterpret_cast<std::uintptr_t>(start);
  if (head > 0) ::munmap(start, head);
  if (LargePage - head > 0) ::munmap(start + head + bytes, LargePage - head);
  AskForLargePages(start + head, bytes);
  return start + head;
}

}  // namespace

// Below this size a table lives on the heap; from it on it has pages of its own,
// large ones from a large page on, which are kept for the next table when it is
// freed (the heap gives memory of that size back to the system at once).
constexpr std::size_t HeapLimit = 64 * 1024;

void RecordArea::Release() noexcept {
  if (onHeap_)
    std::free(data_);
  else if (data_)
    Kept().Keep(data_, capacity_);
  data_ = nullptr;
  capacity_ = 0;
  onHeap_ = false;
}

void RecordArea::ReleaseKept() noexcept { Kept().ReleaseAll(); }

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
  const std::size_t size = RoundUp(bytes, bytes < LargePage ? PageSize() : LargePage);
  if (data_ && !onHeap_) {
    // A large table moves with its pages, without a copy.
    void* p = ::mremap(data_, capacity_, size, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) throw std::bad_alloc();
    if (size >= LargePage) AskForLargePages(p, size);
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

}  // namespace platform
