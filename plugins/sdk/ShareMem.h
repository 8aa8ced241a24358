#pragma once
// The shared memory manager, libsharemem.so. The host and every plug-in link it,
// and every block that crosses the library boundary (dynamic arrays, counted
// strings, the program data array) is taken from and given back to it, so that a
// block allocated on one side can be resized or freed on the other.
#include <cstddef>

extern "C" {

// A block of at least size bytes, aligned for any scalar type; null when no
// memory is left or size is 0.
__attribute__((visibility("default"))) void* ShareGetMem(std::size_t size);

// Gives a block back; null is accepted and ignored. Answers 0.
__attribute__((visibility("default"))) int ShareFreeMem(void* block);

// Resizes a block, keeping its first bytes; a null block behaves as ShareGetMem,
// size 0 frees the block and answers null. On failure the old block stays valid
// and null is answered.
__attribute__((visibility("default"))) void* ShareReallocMem(void* block, std::size_t size);

}
