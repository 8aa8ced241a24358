#include "platform/RecordArea.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace platform {
namespace {

std::size_t PageSize() {
  static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
  return page;
}

std::size_t RoundUp(std::size_t n) {
  const std::size_t page = PageSize();
  return (n + page - 1) / page * page;
}

// Large pages: the machine maps 2 MiB with one entry instead of 512, and the first
// touch of each entry is what costs most.
constexpr std::size_t LargePage = 2 * 1024 * 1024;

// Address space that gets memory only where it is written; a large one asks for
// large pages.
std::uint8_t* Reserve(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (bytes >= LargePage) {
    const int ignored = ::madvise(p, bytes, MADV_HUGEPAGE);
    (void)ignored;  // without large pages the small ones serve
  }
  return static_cast<std::uint8_t*>(p);
}

}  // namespace

void RecordArea::Release() noexcept {
  if (region_) ::munmap(region_, regionSize_);
  region_ = data_ = nullptr;
  regionSize_ = capacity_ = 0;
  mapsFile_ = false;
}

void RecordArea::Grow(std::size_t bytes, std::size_t keep) {
  if (bytes <= capacity_ && region_) return;
  const std::size_t size = RoundUp(std::max<std::size_t>(bytes, 1));
  if (region_ && !mapsFile_) {
    // Ordinary memory moves with its pages, without a copy.
    void* p = ::mremap(region_, regionSize_, size, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) throw std::bad_alloc();
    if (size >= LargePage && regionSize_ < LargePage) {
      const int ignored = ::madvise(p, size, MADV_HUGEPAGE);
      (void)ignored;
    }
    region_ = data_ = static_cast<std::uint8_t*>(p);
    regionSize_ = capacity_ = size;
    return;
  }
  std::uint8_t* fresh = Reserve(size);
  if (!fresh) throw std::bad_alloc();
  // A view of a file grown past its room becomes ordinary memory.
  if (data_ && keep > 0) std::memcpy(fresh, data_, std::min(keep, capacity_));
  Release();
  region_ = data_ = fresh;
  regionSize_ = capacity_ = size;
}

void RecordArea::Prepare(std::size_t bytes) {
  // A file's pages would each be copied by being written: only ordinary memory.
  if (!region_ || mapsFile_) return;
  const int ignored = ::madvise(region_, RoundUp(std::min(bytes, regionSize_)), MADV_POPULATE_WRITE);
  (void)ignored;  // older systems: the pages come as they are written
}

bool RecordArea::MapFile(int fd, std::int64_t offset, std::size_t length, std::size_t lead, std::size_t capacity) {
  Release();
  if (offset < 0) return false;
  const std::size_t page = PageSize();
  const std::int64_t fileStart = offset / std::int64_t(page) * std::int64_t(page);
  const std::size_t inPage = std::size_t(offset - fileStart);
  // Room for lead bytes before the file's first byte: whole pages of ordinary memory
  // before the file's first page.
  const std::size_t before = RoundUp(lead);
  const std::size_t fileBytes = RoundUp(inPage + length);
  const std::size_t dataAt = before + inPage - lead;
  const std::size_t size = RoundUp(std::max(dataAt + std::max(capacity, lead + length), before + fileBytes));
  // The file's pages lie at an address of a large page's alignment, so that the page
  // cache's large pieces of the file are mapped whole.
  std::uint8_t* region = Reserve(size + LargePage);
  if (!region) return false;
  const std::size_t slack = (LargePage - (reinterpret_cast<std::uintptr_t>(region) + before) % LargePage) % LargePage;
  std::uint8_t* const start = region + slack;
  if (length > 0) {
    // Read-only first, so that taking the pages in copies none of them; then
    // writable, each page copied when it is first written.
    std::uint8_t* const at = start + before;
    bool ok = ::mmap(at, fileBytes, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, fileStart) != MAP_FAILED;
    if (ok) {
      int ignored = ::madvise(at, fileBytes, MADV_HUGEPAGE);
      // Every page mapped now, in one step; where the system cannot, a page is
      // mapped at its first read.
      ignored = ::madvise(at, fileBytes, MADV_POPULATE_READ);
      (void)ignored;
    }
    std::vector<unsigned char> resident(fileBytes / page);
    ok = ok && ::mincore(at, fileBytes, resident.data()) == 0 &&
         std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
    ok = ok && ::mprotect(at, fileBytes, PROT_READ | PROT_WRITE) == 0;
    if (!ok) {
      ::munmap(region, size + LargePage);
      return false;
    }
  }
  region_ = region;
  regionSize_ = size + LargePage;
  data_ = start + dataAt;
  capacity_ = size - dataAt;
  mapsFile_ = length > 0;
  std::memset(data_, 0, lead);
  return true;
}

}  // namespace platform
