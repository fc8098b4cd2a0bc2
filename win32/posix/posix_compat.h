#pragma once
// The few POSIX file calls the replacement host's document reader makes, for its
// Windows build (included before the reader's own headers).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

// Paths of std::filesystem are wide texts on Windows.
inline int open(const wchar_t* path, int flags) { return _wopen(path, flags | _O_BINARY); }

inline ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _read(fd, buffer, unsigned(count > 0x7FFFFFFF ? 0x7FFFFFFF : count));
}
