/*
 * Writes a file through a hidden sibling in the same folder. The constructor checks the target
 * name and creates a uniquely named temporary. write() appends to it, and commit() flushes, closes
 * and renames it over the target. Any failure before the rename removes the temporary, and so does
 * the destructor when commit() never ran, so the target changes only through the rename.
 */
#include "simhost/system/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace simhost {
namespace {

// A bare name such as "score.json" has no parent path, so its sibling goes into the current
// directory "." instead of an empty path.
std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

void requireFileName(const std::filesystem::path& file) {
  if (file.empty()) throw FileWriteError("no file name given");
  if (!file.has_filename()) throw FileWriteError("the name is a folder, not a file");
  struct stat status {};
  if (::stat(file.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) throw FileWriteError("it is a folder, not a file");
    // Renaming over a device or pipe would replace it, not write to it.
    if (!S_ISREG(status.st_mode)) throw FileWriteError("it is not a regular file (a device, pipe or socket)");
  }
}

// A new, unique file next to `file`, opened for writing.
int createSibling(const std::filesystem::path& file, const std::string& purpose, std::filesystem::path& created) {
  const std::filesystem::path folder = folderOf(file);
  // The name is ".<name>.<purpose>-<pid>-<attempt>", for example ".a.txt.saving-4711-0". O_EXCL
  // makes creation fail with EEXIST when that name is taken, and the loop then tries the next
  // attempt number. It gives up on any other error or after attempt 100.
  for (int attempt = 0;; ++attempt) {
    created = folder / ("." + file.filename().string() + "." + purpose + "-" + std::to_string(::getpid()) + "-" +
                        std::to_string(attempt));
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt >= 100)
      throw FileWriteError("cannot create a file in " + folder.string() + ": " + std::strerror(errno));
  }
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path file) : file_(std::move(file)) {
  requireFileName(file_);
  fd_ = createSibling(file_, "saving", temporary_);
  // A replaced file keeps its permissions.
  struct stat existing {};
  // The mask 07777 keeps the permission, setuid, setgid and sticky bits of the old file and drops
  // its file-type bits.
  if (::stat(file_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd_, existing.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
}

// Sets fd_ to -1 before throwing, so the destructor does nothing more and later write() or
// commit() calls report the file as closed.
void AtomicFileWriter::fail(const std::string& what, int error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
  throw FileWriteError(what + ": " + std::strerror(error));
}

void AtomicFileWriter::write(std::string_view text) {
  if (fd_ < 0) throw FileWriteError("cannot write " + temporary_.string() + ": the file is closed");
  while (!text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so it is reported with ENOSPC.
    if (n <= 0) fail("cannot write " + temporary_.string(), n < 0 ? errno : ENOSPC);
    text.remove_prefix(size_t(n));
  }
}

void AtomicFileWriter::commit() {
  if (fd_ < 0) throw FileWriteError("cannot write " + temporary_.string() + ": the file is closed");
  if (::fsync(fd_) != 0) fail("cannot write " + temporary_.string(), errno);
  // fd_ is cleared before close so the destructor never closes the descriptor twice; from here on
  // each failure removes the temporary by hand.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    throw FileWriteError("cannot write " + temporary_.string() + ": " + std::strerror(error));
  }
  if (::rename(temporary_.c_str(), file_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    throw FileWriteError("cannot replace " + file_.string() + ": " + std::strerror(error));
  }
  // Make the rename itself durable.
  const int folder = ::open(folderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

void replaceFile(const std::filesystem::path& file, std::string_view text) {
  AtomicFileWriter writer(file);
  writer.write(text);
  writer.commit();
}

// Runs the same name check and sibling creation as a save, so a missing or read-only folder fails
// here with the same message; the probe is closed and removed at once.
void checkWritable(const std::filesystem::path& file) {
  requireFileName(file);
  std::filesystem::path probe;
  const int fd = createSibling(file, "check", probe);
  ::close(fd);
  ::unlink(probe.c_str());
}

}  // namespace simhost
