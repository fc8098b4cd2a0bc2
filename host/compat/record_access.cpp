/*
 * Routes record loads and saves through one object that holds the host. Each call first normalises
 * its version argument. It is then sent to a special path (zero-tolerant tags or SOSD), to a field
 * or run mapping, or to the host itself. Mapped paths move single 12-byte other records through
 * loadOther and saveOther. Field mappings gather their distinct source records with loadSources
 * before converting fields.
 */
#include "host/compat/record_access.h"

#include <algorithm>
#include <cstring>

#include "host/compat/compat_tags.h"
#include "host/compat/version_rules.h"

namespace host::compat {

namespace {
// Below this version argument a save concerns an older layout that the host
// keeps itself; the preference mappings do not apply.
constexpr uint32_t kMappedSaveMinimumVersion = 0x08000000;

constexpr uint16_t kOtherSize = records::other::kSize;

// Linear search of the table: the first row with the tag wins, and the result is null when none
// matches.
const ZeroTolerantRecord* findZeroTolerant(uint32_t tag) {
  for (const ZeroTolerantRecord& record : kZeroTolerantRecords)
    if (record.tag == tag) return &record;
  return nullptr;
}
}  // namespace

RecordAccess::RecordAccess(FinaleHost& host) : host_(host) {}

uint32_t RecordAccess::normalise(uint32_t tag, uint32_t size, uint32_t version) {
  const NormalisedVersion normalised = normaliseVersion(tag, size, version);
  // The host shows an alert only when the rule changed the version and its row carries a text.
  if (normalised.alert) host_.AlertMessage(normalised.alert);
  return normalised.version;
}

bool RecordAccess::load(uint32_t tag, int32_t key1, int32_t key2, void* buffer, uint32_t* size,
                        uint32_t version) {
  // Without a size there is neither a capacity nor a place for the result, so the load fails at
  // once.
  if (!size) return false;
  version = normalise(tag, *size, version);

  // A size query (null buffer) on these tags skips this path and falls through to the later
  // checks.
  if (const ZeroTolerantRecord* record = findZeroTolerant(tag); record && buffer)
    return loadZeroTolerant(tag, record->size, key1, key2, buffer, size, version);

  if (tag == kSOSDTag) {
    uint32_t hostSize = *size;
    // The host is asked for SOSD itself first, using a copy of the capacity so that a failed
    // attempt leaves size untouched for the otSD path.
    if (host_.LoadEData(tag, key1, key2, 0, buffer, &hostSize, version)) {
      *size = hostSize;
      return true;
    }
    return loadSOSD(key1, key2, buffer, size, version);
  }

  // A field mapping is preferred over a run mapping for the same tag, and either serves only keys
  // inside its range.
  if (const FieldMapping* mapping = findFieldMapping(tag, key1)) return loadFieldMapped(*mapping, buffer, size, version);
  if (const RunMapping* mapping = findRunMapping(tag, key1)) return loadRunMapped(*mapping, key1, buffer, size, version);
  return host_.LoadEData(tag, key1, key2, 0, buffer, size, version) != 0;
}

bool RecordAccess::save(uint32_t tag, int32_t key1, int32_t key2, const void* buffer, uint32_t size,
                        uint32_t version) {
  version = normalise(tag, size, version);
  // A save normalised below the threshold, for example to 0x05000000, goes straight to the host
  // even for a mapped tag.
  if (version >= kMappedSaveMinimumVersion) {
    if (const FieldMapping* mapping = findFieldMapping(tag, key1)) return saveFieldMapped(*mapping, buffer, size, version);
    if (const RunMapping* mapping = findRunMapping(tag, key1)) return saveRunMapped(*mapping, key1, buffer, size, version);
  }
  return host_.SaveEData(tag, key1, key2, 0, buffer, size, version) != 0;
}

// Some hosts report these records as missing although they filled the buffer:
// the load counts as done when anything arrived in a zeroed buffer.
bool RecordAccess::loadZeroTolerant(uint32_t tag, uint16_t recordSize, int32_t key1, int32_t key2, void* buffer,
                                    uint32_t* size, uint32_t version) {
  // Zero-filled so that any nonzero byte afterwards proves the host wrote something despite
  // reporting failure.
  std::vector<uint8_t> scratch(*size, 0);
  uint32_t loadedSize = *size;
  if (!host_.LoadEData(tag, key1, key2, 0, scratch.data(), &loadedSize, version)) {
    if (std::all_of(scratch.begin(), scratch.end(), [](uint8_t byte) { return byte == 0; })) return false;
    // The reported size becomes the capacity capped at the record's known size: a capacity of 100
    // with a record size of 40 gives 40.
    loadedSize = std::min<uint32_t>(*size, recordSize);
  }
  // All *size bytes of scratch are copied, whatever size was reported.
  std::memcpy(buffer, scratch.data(), scratch.size());
  *size = loadedSize;
  return true;
}

// Hosts without 'SOSD' keep only an 'otSD' record for it; the stand-in is an
// all-zero record. A buffer too small for it fails rather than being overrun.
bool RecordAccess::loadSOSD(int32_t key1, int32_t, void* buffer, uint32_t* size, uint32_t version) {
  // A null buffer is a size query; it still requires the otSD record to exist, and then it reports
  // kSOSDSize.
  if (buffer && *size < kSOSDSize) return false;
  uint8_t other[kOtherSize];
  // Only key1 selects the otSD record: the caller's key2 is ignored and 0 is used.
  if (!loadOther(kSOSDOtherTag, key1, 0, other, version)) return false;
  if (buffer) std::memset(buffer, 0, kSOSDSize);
  *size = kSOSDSize;
  return true;
}

bool RecordAccess::loadSources(const FieldMapping& mapping, std::vector<SourceRecord>& sources, uint32_t version) {
  for (const FieldDescriptor& field : mapping.fields) {
    const int32_t key1 = field.sourceKey1();
    const bool known = std::any_of(sources.begin(), sources.end(), [&](const SourceRecord& source) {
      return source.tag == field.source && source.key1 == key1 && source.key2 == field.key2;
    });
    if (known) continue;
    SourceRecord& source = sources.emplace_back(SourceRecord{field.source, key1, field.key2, {}});
    // One missing source record aborts the whole field-mapped load or save.
    if (!loadOther(source.tag, source.key1, source.key2, source.bytes, version)) return false;
  }
  return true;
}

namespace {
template <typename Source>
Source& sourceOf(std::vector<Source>& sources, const FieldDescriptor& field) {
  const int32_t key1 = field.sourceKey1();
  // Dereferenced without a check, relying on loadSources having added the source of every field in
  // the mapping.
  return *std::find_if(sources.begin(), sources.end(), [&](const Source& source) {
    return source.tag == field.source && source.key1 == key1 && source.key2 == field.key2;
  });
}
}  // namespace

// A source record the host lacks fails the load: a field of zeros would pass
// for a real setting.
bool RecordAccess::loadFieldMapped(const FieldMapping& mapping, void* buffer, uint32_t* size, uint32_t version) {
  // A size query answers with the mapping's size without asking the host.
  if (!buffer) {
    *size = mapping.size;
    return true;
  }
  if (*size < mapping.size) return false;
  std::vector<SourceRecord> sources;
  if (!loadSources(mapping, sources, version)) return false;
  // Zeroed first; each field then overwrites only its own offset and size.
  std::vector<uint8_t> record(mapping.size, 0);
  for (const FieldDescriptor& field : mapping.fields) fillField(field, sourceOf(sources, field).bytes, record.data());
  std::memcpy(buffer, record.data(), record.size());
  *size = mapping.size;
  return true;
}

bool RecordAccess::loadRunMapped(const RunMapping& mapping, int32_t key1, void* buffer, uint32_t* size,
                                 uint32_t version) {
  const uint32_t total = mapping.size();
  // Unlike a field mapping, a null buffer fails here instead of reporting the size.
  if (!buffer || *size < total) return false;
  std::vector<uint8_t> run(total, 0);
  // With start kNumberIsKeyMinusOne and key1 3, the run begins at other record 2, and record i
  // lands at byte i * 12.
  const int32_t first = mapping.firstNumber(key1);
  for (uint16_t i = 0; i < mapping.count; ++i)
    if (!loadOther(mapping.source, records::other::kKey1, first + i, run.data() + i * kOtherSize, version))
      return false;
  std::memcpy(buffer, run.data(), total);
  *size = total;
  return true;
}

// Every source record is loaded before any is written, so a missing one fails
// the save without a partial write; a source record is saved only when one of
// its words changed.
bool RecordAccess::saveFieldMapped(const FieldMapping& mapping, const void* buffer, uint32_t size, uint32_t version) {
  if (!buffer || size < mapping.size) return false;
  std::vector<SourceRecord> sources;
  if (!loadSources(mapping, sources, version)) return false;
  // A copy is edited so that each source can be compared afterwards with what the host held.
  std::vector<SourceRecord> updated = sources;
  for (const FieldDescriptor& field : mapping.fields)
    storeField(field, static_cast<const uint8_t*>(buffer), sourceOf(updated, field).bytes);
  for (size_t i = 0; i < sources.size(); ++i) {
    const SourceRecord& source = updated[i];
    if (std::memcmp(source.bytes, sources[i].bytes, kOtherSize) == 0) continue;
    if (!saveOther(source.tag, source.key1, source.key2, source.bytes, version)) return false;
  }
  return true;
}

bool RecordAccess::saveRunMapped(const RunMapping& mapping, int32_t key1, const void* buffer, uint32_t size,
                                 uint32_t version) {
  if (!buffer || size < mapping.size()) return false;
  const auto* run = static_cast<const uint8_t*>(buffer);
  const int32_t first = mapping.firstNumber(key1);
  // Every record of the run is written, changed or not, and the first failure stops the remaining
  // saves.
  for (uint16_t i = 0; i < mapping.count; ++i)
    if (!saveOther(mapping.source, records::other::kKey1, first + i, run + i * kOtherSize, version)) return false;
  return true;
}

bool RecordAccess::loadOther(uint32_t tag, int32_t key1, int32_t key2, uint8_t* record, uint32_t version) {
  // Zeroed so that a host filling fewer than 12 bytes leaves the rest zero; the size the host
  // reports is not passed on.
  std::memset(record, 0, kOtherSize);
  uint32_t size = kOtherSize;
  return host_.LoadEData(tag, key1, key2, 0, record, &size, version) != 0;
}

bool RecordAccess::saveOther(uint32_t tag, int32_t key1, int32_t key2, const uint8_t* record, uint32_t version) {
  return host_.SaveEData(tag, key1, key2, 0, record, kOtherSize, version) != 0;
}

}  // namespace host::compat
