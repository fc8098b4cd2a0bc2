#pragma once
// Documents on disk: one JSON file per document, readable and editable by a
// person. Records are written with the field names of their layouts, entries
// grouped by staff, measure and layer. Saving writes the canonical form, so a
// canonical file loads and saves back byte for byte. docs/document-format.md
// describes the format.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "simhost/document/document.h"

namespace simhost {

// Why a document could not be read or written: the file, the place in it (a JSON
// pointer such as /frames/3/entries/2, or "line 4, column 7"), and the reason.
class DocumentFileError : public std::runtime_error {
 public:
  DocumentFileError(std::string file, std::string place, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string place_;
  std::string reason_;
};

// The largest document file read: a score of 1000 measures on 40 staves is
// about 180 MB. Devices, pipes and folders are refused as well.
inline constexpr uint64_t kLargestDocumentFile = uint64_t(2) * 1024 * 1024 * 1024;

// How far loading or saving a document has come: `done` of `total`, in units
// the loader or saver chooses (total stays the same within one load or save, and
// done reaches it at the end). Called often; keep it cheap.
using FileProgress = std::function<void(uint64_t done, uint64_t total)>;

// Reads a document file. A damaged file throws DocumentFileError and yields nothing.
Document loadDocument(const std::filesystem::path& file, const FileProgress& progress = {});
// Reads a document from JSON text; `source` names the text in messages.
Document documentFromJson(std::string_view text, const std::string& source);

// The canonical JSON text of a document. Throws DocumentFileError (naming
// `source`) when the document holds something a file cannot represent or that
// would not load again.
std::string documentToJson(const Document& document, const std::string& source);
// Writes the document to a temporary file next to `file` and renames it over
// `file`, so that a failed save leaves the old file as it was. Throws
// DocumentFileError with the reason.
void saveDocument(const Document& document, const std::filesystem::path& file, const FileProgress& progress = {});

}  // namespace simhost
