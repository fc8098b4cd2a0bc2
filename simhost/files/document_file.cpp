// Document files on disk: reading a file, and replacing a file safely.
#include "simhost/files/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "simhost/system/regular_file.h"

namespace simhost {

DocumentFileError::DocumentFileError(std::string file, std::string place, std::string reason)
    : std::runtime_error(file + (place.empty() ? "" : ": " + place) + ": " + reason),
      file_(std::move(file)),
      place_(std::move(place)),
      reason_(std::move(reason)) {}

namespace {

[[noreturn]] void failSave(const std::filesystem::path& file, const std::string& reason, int error) {
  throw DocumentFileError(file.string(), "", "not saved: " + reason + ": " + std::strerror(error));
}

constexpr size_t kPiece = size_t(4) << 20;  // read and written in pieces, to report progress

// Making the text is the first half of saving, writing it the second.
bool writeAll(int fd, const std::string& text, const FileProgress& progress) {
  size_t done = 0;
  const uint64_t total = 2 * uint64_t(text.size());
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, std::min(kPiece, text.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
    if (progress) progress(text.size() + done, total);
  }
  return true;
}

}  // namespace

// Reading the file is the first half of loading, reading its JSON the second.
Document loadDocument(const std::filesystem::path& file, const FileProgress& progress) {
  std::string content;
  uint64_t total = 0;
  try {
    RegularFileReader reader(file, kLargestDocumentFile);
    total = 2 * reader.size();
    content.resize(size_t(reader.size()));
    size_t filled = 0;
    for (;;) {
      if (filled == content.size()) content.resize(content.size() + kPiece);
      const size_t n = reader.read(content.data() + filled, std::min(kPiece, content.size() - filled));
      if (n == 0) break;
      filled += n;
      if (progress) progress(std::min<uint64_t>(filled, total), total);
    }
    content.resize(filled);
  } catch (const FileReadError& error) {
    throw DocumentFileError(file.string(), "", std::string("cannot read: ") + error.what());
  }
  Document document = documentFromJson(content, file.string());
  if (progress) progress(total, total);
  return document;
}

void saveDocument(const Document& document, const std::filesystem::path& file, const FileProgress& progress) {
  if (!file.has_filename()) throw DocumentFileError(file.string(), "", "not saved: the name is a folder, not a file");
  const std::string text = documentToJson(document, file.string());

  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = folder / ("." + file.filename().string() + ".saving-" + std::to_string(::getpid()) + "-" +
                          std::to_string(attempt));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100))
      failSave(file, "cannot create a temporary file in " + folder.string(), errno);
  }
  // A replaced document keeps its permissions.
  struct stat existing {};
  if (::stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);

  if (progress) progress(text.size(), 2 * uint64_t(text.size()));
  const bool written = writeAll(fd, text, progress) && ::fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    const int error = written ? errno : writeError;
    ::unlink(temporary.c_str());
    failSave(file, "cannot write " + temporary.string(), error);
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    failSave(file, "cannot replace the file", error);
  }
  // Make the rename itself durable.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

}  // namespace simhost
