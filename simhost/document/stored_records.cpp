/*
 * Resolves the tags stored in a document to record kinds, field layouts and valid sizes; the newer
 * expression-definition tag borrows the 'SODT' kind for sizes but has its own field list, and the
 * two forms convert to and from their file names.
 */
#include "simhost/document/stored_records.h"

namespace simhost {

namespace older = records::expression_definition;
namespace newer = records::expression_definition2004;

const records::RecordKind* storedKind(uint32_t storedTag) {
  // Only the newer tag is remapped; every other tag is looked up as itself.
  return records::findRecordKind(storedTag == kNewerDefinitionTag ? older::kTag : storedTag);
}

std::span<const records::FieldDesc> storedFields(uint32_t storedTag, int32_t key2) {
  if (storedTag == older::kTag) return older::kFields;
  if (storedTag == kNewerDefinitionTag) return newer::kFields;
  const records::RecordKind* kind = storedKind(storedTag);
  return kind ? records::fieldsAt(*kind, key2) : std::span<const records::FieldDesc>{};
}

uint32_t minimumStoredSize(uint32_t storedTag) {
  if (storedTag == older::kTag) return older::sizeForText(0);
  if (storedTag == kNewerDefinitionTag) return newer::kBlockSize;
  // Only the two definition forms have a real minimum; any other variable-length kind accepts any
  // size from one byte up to the kind's size.
  return 1;
}

bool isStoredSize(uint32_t storedTag, size_t size) {
  const records::RecordKind* kind = storedKind(storedTag);
  if (!kind) return false;
  if (kind->variableLength) return size >= minimumStoredSize(storedTag) && size <= kind->size;
  return size == kind->size || (kind->olderSize != 0 && size == kind->olderSize);
}

std::string_view definitionFormName(uint32_t storedTag) {
  return storedTag == kNewerDefinitionTag ? "newer" : "older";
}

std::optional<uint32_t> definitionTagOfForm(std::string_view form) {
  if (form == "older") return older::kTag;
  if (form == "newer") return kNewerDefinitionTag;
  return std::nullopt;
}

}  // namespace simhost
