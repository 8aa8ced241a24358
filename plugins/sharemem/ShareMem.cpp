// One allocator for both sides of the library boundary. It wraps the C heap of the
// process; what matters is that every side calls these three functions, so that a
// block is always freed by the allocator that made it.
#include "plugins/sdk/ShareMem.h"

#include <cstdlib>

extern "C" {

void* ShareGetMem(std::size_t size) {
  if (size == 0) return nullptr;
  return std::malloc(size);
}

int ShareFreeMem(void* block) {
  std::free(block);
  return 0;
}

void* ShareReallocMem(void* block, std::size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

}
