#pragma once
// How the replacement host stores records in its document. 'SODT' text
// expression definitions exist in two forms that a host of 2004 and later keeps
// side by side under one number, chosen by the version argument; the document
// holds the newer form under a tag of its own that no plug-in can name (its last
// character is not printable). Variable-length kinds keep the length they were
// saved with.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "host/records/layouts.h"
#include "host/records/record_kinds.h"

namespace simhost {

inline constexpr uint32_t kNewerDefinitionTag = records::expression_definition::kTag | 0x80;
// The version argument from which 'SODT' means the newer form.
inline constexpr uint32_t kNewerDefinitionVersion = records::expression_definition2004::kVersion;
// The first host year that knows the newer form.
inline constexpr int32_t kNewerDefinitionYear = 2004;

// The record kind behind a stored tag (the newer definition form is 'SODT'), or null.
const records::RecordKind* storedKind(uint32_t storedTag);
// The fields a stored record shows in a document file.
std::span<const records::FieldDesc> storedFields(uint32_t storedTag, int32_t key2);
// The fewest bytes a stored record of a variable-length kind may have.
uint32_t minimumStoredSize(uint32_t storedTag);
// Whether `size` bytes are a valid stored record of that tag: the kind's size or
// older size, or for a variable-length kind any size from the minimum to the maximum.
bool isStoredSize(uint32_t storedTag, size_t size);
// The form named in a document file ("older" / "newer") for a stored 'SODT' tag.
std::string_view definitionFormName(uint32_t storedTag);
std::optional<uint32_t> definitionTagOfForm(std::string_view form);

}  // namespace simhost
