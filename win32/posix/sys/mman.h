#pragma once
// Anonymous private memory for the replacement host's document reader when it is
// built for Windows: plain heap blocks stand in for mapped pages.
#include <cstddef>
#include <cstdlib>

#define PROT_READ 1
#define PROT_WRITE 2
#define MAP_PRIVATE 2
#define MAP_ANONYMOUS 0x20
#define MAP_FAILED (reinterpret_cast<void*>(-1))
#define MADV_HUGEPAGE 14

inline void* mmap(void*, std::size_t length, int, int, int, long) {
  void* block = std::malloc(length == 0 ? 1 : length);
  return block ? block : MAP_FAILED;
}
inline int munmap(void* block, std::size_t) {
  std::free(block);
  return 0;
}
inline int madvise(void*, std::size_t, int) { return 0; }
