// The error of document files, apart from the POSIX file code so that the
// Windows build of the replacement host can use the readers and writers alone.
#include <utility>

#include "simhost/files/document_file.h"

namespace simhost {

DocumentFileError::DocumentFileError(std::string file, std::string place, std::string reason)
    : std::runtime_error(file + (place.empty() ? "" : ": " + place) + ": " + reason),
      file_(std::move(file)),
      place_(std::move(place)),
      reason_(std::move(reason)) {}

}  // namespace simhost
