// Document files on disk: replacing a file safely. Reading is in
// document_json_reader.cpp.
#include "simhost/files/document_file.h"

#include "simhost/files/document_json_common.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace simhost {

namespace {

// Every save failure is reported with an empty place and the errno text appended to the reason.
[[noreturn]] void failSave(const std::filesystem::path& file, const std::string& reason, int error) {
  throw DocumentFileError(file.string(), "", "not saved: " + reason + ": " + std::strerror(error));
}

// A failed write while the text is made; the save removes its temporary file.
struct WriteFailed {
  int error;
};

// write may accept only part of the text, so the loop continues from where it stopped. EINTR
// retries the call, and a write of zero bytes is reported as ENOSPC because it sets no errno.
void writeAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw WriteFailed{n < 0 ? errno : ENOSPC};
    done += size_t(n);
  }
}

}  // namespace

void saveDocument(const Document& document, const std::filesystem::path& file, const FileProgress& progress) {
  if (!file.has_filename()) throw DocumentFileError(file.string(), "", "not saved: the name is a folder, not a file");
  document_json::checkSavable(document, file.string());

  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::filesystem::path temporary;
  int fd = -1;
  // O_EXCL refuses an existing name, so a leftover or concurrent temporary moves the loop to the
  // next attempt number. The loop gives up at attempt 100 or on any error other than EEXIST.
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = folder / ("." + file.filename().string() + ".saving-" + std::to_string(::getpid()) + "-" +
                          std::to_string(attempt));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100))
      failSave(file, "cannot create a temporary file in " + folder.string(), errno);
  }
  // A replaced document keeps its permissions.
  struct stat existing {};
  // Only the mode bits of an existing regular file are copied. A new file keeps 0666 as reduced by
  // the umask.
  if (::stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);

  bool written = true;
  int writeError = 0;
  try {
    // Write failures arrive as WriteFailed and share the cleanup below with fsync and close
    // failures. Any other exception closes the descriptor, removes the temporary file and
    // propagates.
    document_json::writeCanonical(document, [fd](std::string_view piece) { writeAll(fd, piece); }, progress);
    if (::fsync(fd) != 0) {
      written = false;
      writeError = errno;
    }
  } catch (const WriteFailed& failure) {
    written = false;
    writeError = failure.error;
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  // close runs even after a failed write, and an earlier write or fsync error is reported in place
  // of close's errno.
  if (::close(fd) != 0 || !written) {
    const int error = written ? errno : writeError;
    ::unlink(temporary.c_str());
    failSave(file, "cannot write " + temporary.string(), error);
  }
  // If rename fails, the old file stays as it was and only the temporary file is removed.
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    failSave(file, "cannot replace the file", error);
  }
  // Make the rename itself durable.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open or sync the folder does not fail the save, because the file is already in
  // place.
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

}  // namespace simhost
