/*
 * Creates, reads, writes, copies and deletes the text blocks that hold staff and group names. Each
 * block pairs a header record with a text record under the same number: the text goes through the
 * record access layer, and the header is made and deleted with the host's EData calls. The raw
 * text is stored with a trailing zero byte. read strips the text-insert commands from what readRaw
 * returns, and named scans every staff record and then every staff-group record for the block's
 * number.
 */
#include "staffsys/model/staff_host.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

#include "host/records/layouts.h"
#include "host/records/text_inserts.h"

namespace staffsys {

namespace block = records::text_block;
namespace blockText = records::block_text;

// Block numbers of 0 or below never exist. The first load has no buffer and only asks for the
// size; a size of zero or one above kMaxSize gives nothing.
std::optional<std::string> NameTexts::readRaw(int32_t number) {
  if (number <= 0) return std::nullopt;
  uint32_t size = 0;
  if (!host_.records.load(blockText::kTag, number, 0, nullptr, &size) || size == 0 || size > blockText::kMaxSize)
    return std::nullopt;
  std::vector<uint8_t> bytes(size, 0);
  if (!host_.records.load(blockText::kTag, number, 0, bytes.data(), &size)) return std::nullopt;
  // The second load may report a different size, so the search stays inside the buffer; the text
  // ends at the first zero byte, or at the end when there is none.
  const auto end = std::find(bytes.begin(), bytes.begin() + std::min<size_t>(size, bytes.size()), uint8_t(0));
  return std::string(bytes.begin(), end);
}

std::optional<std::string> NameTexts::read(int32_t number) {
  std::optional<std::string> raw = readRaw(number);
  if (!raw) return std::nullopt;
  return records::withoutTextInserts(*raw);
}

int32_t NameTexts::create(std::string_view raw) {
  uint8_t header[block::kSize] = {};
  int32_t created = 0;
  // The header is all zeros. The host picks the new block's number, and the text is then written
  // under that same number.
  if (!host_.fx.CreateEData(block::kTag, 1, 0, 0, fx::kKey1, header, block::kSize, &created, block::kVersion) ||
      created <= 0)
    return 0;
  // A failed text write deletes the new header again, so no block without text is left behind and
  // the caller gets 0.
  if (!write(created, raw)) {
    host_.fx.DeleteEData(block::kTag, created, 0, 0);
    return 0;
  }
  return created;
}

bool NameTexts::write(int32_t number, std::string_view raw) {
  // The stored text needs one extra byte for its terminating zero, so the longest raw text
  // accepted is kMaxSize minus one characters.
  if (number <= 0 || raw.size() + 1 > blockText::kMaxSize) return false;
  std::vector<uint8_t> bytes(raw.begin(), raw.end());
  bytes.push_back(0);
  return host_.records.save(blockText::kTag, number, 0, bytes.data(), uint32_t(bytes.size()));
}

bool NameTexts::remove(int32_t number) {
  if (number <= 0) return false;
  // Both deletes run even when the first one fails. The result is true when at least one record
  // was deleted.
  const bool text = host_.fx.DeleteEData(blockText::kTag, number, 0, 0) != 0;
  const bool header = host_.fx.DeleteEData(block::kTag, number, 0, 0) != 0;
  return text || header;
}

int32_t NameTexts::copy(int32_t number) {
  const std::optional<std::string> raw = readRaw(number);
  return raw ? create(*raw) : 0;
}

bool NameTexts::named(int32_t number) {
  if (number <= 0) return false;
  // Walks every record of the tag from the lowest keys, loads only those with inci 0, and stops at
  // the first one the predicate accepts.
  const auto anyRecord = [&](uint32_t tag, uint32_t size, auto names) {
    int32_t key1 = INT32_MIN, key2 = INT32_MIN, inci = INT32_MIN;
    std::vector<uint8_t> bytes(size, 0);
    while (host_.fx.NextEData(tag, &key1, &key2, &inci)) {
      uint32_t loaded = size;
      if (inci == 0 && host_.records.load(tag, key1, key2, bytes.data(), &loaded) && names(bytes.data())) return true;
    }
    return false;
  };
  namespace st = records::staff;
  namespace g = records::staff_group;
  // Staves are checked first; the group records are scanned only when no staff names the block.
  return anyRecord(st::kTag, st::kSize,
                   [&](const uint8_t* r) { return st::fullNameText.get(r) == number || st::shortNameText.get(r) == number; }) ||
         anyRecord(g::kTag, g::kSize,
                   [&](const uint8_t* r) { return g::fullNameText.get(r) == number || g::shortNameText.get(r) == number; });
}

}  // namespace staffsys
