/*
 * Opens a file without blocking and checks, with fstat on that same descriptor, that it is a
 * regular file within the caller's limit. It then restores blocking reads. read() counts every
 * byte and throws once the count passes the limit. readRegularFile sizes its buffer from the size
 * at opening and grows it in 64 KiB steps.
 */
#include "simhost/system/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace simhost {
namespace {

std::string tooLarge(uint64_t maxBytes) {
  return "the file is larger than " + byteCountText(maxBytes) + ", the most this kind of file may hold";
}

}  // namespace

std::string byteCountText(uint64_t bytes) {
  constexpr uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
  // Uses the largest unit that divides exactly: 1048576 gives "1 MiB", and 1536 gives "1536 bytes"
  // because it is not a whole KiB.
  if (bytes >= kGiB && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + " GiB";
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

RegularFileReader::RegularFileReader(const std::filesystem::path& file, uint64_t maxBytes) : maxBytes_(maxBytes) {
  // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) {
    if (errno == EISDIR) throw FileReadError("it is a folder, not a file");
    throw FileReadError(std::strerror(errno));
  }
  struct stat status {};
  // The checks run on the opened descriptor, so they apply to the very file that will be read.
  if (::fstat(fd_, &status) != 0) {
    const int error = errno;
    ::close(fd_);
    throw FileReadError(std::strerror(error));
  }
  std::string refusal;
  if (S_ISDIR(status.st_mode))
    refusal = "it is a folder, not a file";
  else if (!S_ISREG(status.st_mode))
    refusal = "it is not a regular file (a device, pipe or socket)";
  else if (uint64_t(status.st_size) > maxBytes)
    refusal = tooLarge(maxBytes);
  if (!refusal.empty()) {
    ::close(fd_);
    throw FileReadError(refusal);
  }
  size_ = uint64_t(status.st_size);
  // Regular files never block; plain reads from here on.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

RegularFileReader::~RegularFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

size_t RegularFileReader::read(char* buffer, size_t capacity) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, capacity);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileReadError(std::strerror(errno));
    done_ += uint64_t(n);
    // Files that say they are empty (those of /proc) or that grow while read.
    if (done_ > maxBytes_) throw FileReadError(tooLarge(maxBytes_));
    return size_t(n);
  }
}

std::string readRegularFile(const std::filesystem::path& file, uint64_t maxBytes) {
  RegularFileReader reader(file, maxBytes);
  std::string text;
  text.resize(size_t(reader.size()));
  size_t filled = 0;
  for (;;) {
    // A full buffer, including the empty one of a file that reported size 0, grows by 64 KiB so a
    // read can still meet end of file or bytes beyond the stated size; the last resize trims the
    // text.
    if (filled == text.size()) text.resize(text.size() + 64 * 1024);
    const size_t n = reader.read(text.data() + filled, text.size() - filled);
    if (n == 0) break;
    filled += n;
  }
  text.resize(filled);
  return text;
}

}  // namespace simhost
