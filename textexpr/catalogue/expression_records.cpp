/*
 * Reads and writes the host records behind one text expression definition. Loads and saves go
 * through RecordAccess; creating and deleting records and font lookups go to the host directly.
 * The older 'SODT' form is decoded field by field into a TTxtExprRec and rebuilt from it. The
 * newer form stays raw bytes: a fixed block followed by a zero-terminated description. A text
 * block pairs a header record with a text record under the same number, and writeBlockText creates
 * the header first when the block is missing.
 */
#include "textexpr/catalogue/expression_records.h"

#include <algorithm>
#include <cstring>

#include "textexpr/catalogue/text_order.h"

namespace textexpr {

namespace {
namespace older = records::expression_definition;
namespace newer = records::expression_definition2004;
namespace block = records::text_block;
namespace blockText = records::block_text;
namespace enclosureRecord = records::expression_enclosure;
namespace metatool = records::metatool_assignment;

// Size of the buffer handed to the host for a font name; its last byte is forced to 0 after the
// call.
constexpr size_t kFontNameSize = 256;
constexpr int kHighestFontNumber = 255;  // a font word holds the number in a byte

// Stops at the first zero byte or at size, whichever comes first, so bytes without a terminator
// still give a string; e.g. "ab\0cd" with size 5 gives "ab".
std::string zeroTerminated(const uint8_t* bytes, size_t size) {
  const uint8_t* end = std::find(bytes, bytes + size, uint8_t(0));
  return std::string(reinterpret_cast<const char*>(bytes), size_t(end - bytes));
}
}  // namespace

bool ExpressionRecords::definitionExists(int32_t number) {
  uint32_t size = 0;
  // A null buffer with size 0 only asks the host for the record's size; the result only says
  // whether that query succeeded.
  return records_.load(older::kTag, number, 0, nullptr, &size, older::kVersion);
}

bool ExpressionRecords::readOlder(int32_t number, TTxtExprRec& definition) {
  // Zero-filled so that fields beyond a short record read as 0.
  std::vector<uint8_t> buffer(older::kReadSize, 0);
  uint32_t size = older::kReadSize;
  if (!records_.load(older::kTag, number, 0, buffer.data(), &size, older::kVersion)) return false;
  // The host may report more than the buffer holds; clamping keeps the text read inside the
  // buffer.
  size = std::min<uint32_t>(size, older::kReadSize);
  const uint8_t* bytes = buffer.data();
  definition.fontWord = older::fontWord.get(bytes);
  definition.styleWord = older::styleWord.get(bytes);
  definition.playback1 = older::playback1.get(bytes);
  definition.playback2 = older::playback2.get(bytes);
  definition.headerWord = older::headerWord.get(bytes);
  definition.flagsWord = older::flags.get(bytes);
  int16_t after = 0;
  // Copies the two bytes at the text offset raw, in host byte order; these are the same bytes the
  // text below starts with.
  std::memcpy(&after, bytes + older::kTextOffset, sizeof after);
  definition.lastHeaderWord = after;
  // A record that ends at or before the text offset gives an empty text.
  definition.text = size > older::kTextOffset ? zeroTerminated(bytes + older::kTextOffset, size - older::kTextOffset)
                                              : std::string();
  // The clamped size, at most kReadSize, narrowed to 16 bits.
  definition.oldDataSize = int16_t(size);
  return true;
}

bool ExpressionRecords::writeOlder(int32_t number, TTxtExprRec& definition) {
  // An empty text is stored as one blank, and the caller's definition changes too because it is
  // taken by reference.
  if (definition.text.empty()) definition.text = " ";
  const uint32_t size = older::sizeForText(definition.text.size());
  // The zero fill supplies any bytes the layout leaves after the copied text, which is copied
  // without a terminator of its own.
  std::vector<uint8_t> buffer(size, 0);
  uint8_t* bytes = buffer.data();
  older::fontWord.set(bytes, definition.fontWord);
  older::styleWord.set(bytes, definition.styleWord);
  older::playback1.set(bytes, definition.playback1);
  older::playback2.set(bytes, definition.playback2);
  older::headerWord.set(bytes, definition.headerWord);
  older::flags.set(bytes, definition.flagsWord);
  std::memcpy(bytes + older::kTextOffset, definition.text.data(), definition.text.size());
  definition.oldDataSize = int16_t(size);
  return records_.save(older::kTag, number, 0, bytes, size, older::kVersion);
}

bool ExpressionRecords::deleteDefinition(int32_t number) {
  // Deletes through the host rather than RecordAccess; any nonzero result counts as success.
  return finale_.DeleteEData(older::kTag, number, 0, 0) != 0;
}

std::optional<std::vector<uint8_t>> ExpressionRecords::readNewerData(int32_t number, uint32_t version) {
  uint32_t size = 0;
  // A first size query; an empty record counts as absent.
  if (!records_.load(newer::kTag, number, 0, nullptr, &size, version) || size == 0) return std::nullopt;
  // At least kBlockSize bytes, so the block is always there to read and write even when the record
  // is shorter.
  std::vector<uint8_t> data(std::max<uint32_t>(size, newer::kBlockSize), 0);
  uint32_t loaded = uint32_t(data.size());
  if (!records_.load(newer::kTag, number, 0, data.data(), &loaded, version)) return std::nullopt;
  // Keeps the loaded bytes but never fewer than kBlockSize: with a 36-byte block, 20 loaded bytes
  // give 36 (the last 16 zero) and 50 give 50.
  data.resize(std::max<uint32_t>(std::min<uint32_t>(loaded, uint32_t(data.size())), newer::kBlockSize));
  return data;
}

bool ExpressionRecords::writeNewerData(int32_t number, const std::vector<uint8_t>& data, uint32_t version) {
  return records_.save(newer::kTag, number, 0, data.data(), uint32_t(data.size()), version);
}

std::vector<uint8_t> ExpressionRecords::newerData(const uint8_t* blockBytes, std::string_view description) {
  std::vector<uint8_t> data(newer::sizeForDescription(description.size()), 0);
  // blockBytes must hold kBlockSize bytes; exactly that many are copied.
  std::memcpy(data.data(), blockBytes, newer::kBlockSize);
  std::memcpy(data.data() + newer::kDescriptionOffset, description.data(), description.size());
  // The terminator is written explicitly, so sizeForDescription must leave a byte for it after the
  // description.
  data[newer::kDescriptionOffset + description.size()] = 0;
  return data;
}

void ExpressionRecords::shareWords(TTxtExprRec& definition) {
  // Writes into the definition's newerBlock in place; it must already hold a block. Only the
  // shared words change, and the rest of the block keeps its bytes.
  uint8_t* block = definition.newerBlock.data();
  newer::playback1.set(block, definition.playback1);
  newer::playback2.set(block, definition.playback2);
  newer::headerWord.set(block, definition.headerWord);
  newer::flags.set(block, definition.flagsWord);
}

std::string ExpressionRecords::descriptionOf(const std::vector<uint8_t>& data) {
  // Data too short to reach the description gives an empty string.
  if (data.size() <= newer::kDescriptionOffset) return {};
  return zeroTerminated(data.data() + newer::kDescriptionOffset, data.size() - newer::kDescriptionOffset);
}

std::optional<std::string> ExpressionRecords::readBlockText(int32_t blockNumber, TextBlockInfo* info) {
  // Block number 0 means no block.
  if (blockNumber == 0) return std::nullopt;
  TextBlockInfo header{};
  uint32_t headerSize = block::kSize;
  // The header must load before the text is read, although the caller only sees it through info.
  if (!records_.load(block::kTag, blockNumber, 0, header.data(), &headerSize, block::kVersion)) return std::nullopt;
  uint32_t size = 0;
  if (!records_.load(blockText::kTag, blockNumber, 0, nullptr, &size) || size == 0) return std::nullopt;
  std::vector<uint8_t> text(size, 0);
  if (!records_.load(blockText::kTag, blockNumber, 0, text.data(), &size)) return std::nullopt;
  // info is written only on success, so a failed read leaves the caller's header untouched.
  if (info) *info = header;
  // The min guards against the host reporting more bytes than were allocated.
  return zeroTerminated(text.data(), std::min<size_t>(size, text.size()));
}

int32_t ExpressionRecords::writeBlockText(int32_t blockNumber, std::string_view text) {
  TextBlockInfo header{};
  uint32_t headerSize = block::kSize;
  // Block 0 or a header that cannot be loaded both lead to creating a new block.
  const bool exists =
      blockNumber != 0 && records_.load(block::kTag, blockNumber, 0, header.data(), &headerSize, block::kVersion);
  if (!exists) {
    header.fill(0);
    int32_t created = 0;
    // A failed creation, or one that yields number 0, fails the whole write with 0.
    if (!finale_.CreateEData(block::kTag, 1, 0, 0, fx::kKey1, header.data(), block::kSize, &created, block::kVersion) ||
        created == 0)
      return 0;
    blockNumber = created;
  }
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // The text is stored with a zero terminator; an existing block's header is not rewritten.
  bytes.push_back(0);
  if (!records_.save(blockText::kTag, blockNumber, 0, bytes.data(), uint32_t(bytes.size()))) return 0;
  return blockNumber;
}

bool ExpressionRecords::readEnclosure(int32_t number, EnclosureBytes& enclosure) {
  // Loads into a local copy so that enclosure changes only when the load succeeds.
  EnclosureBytes bytes{};
  uint32_t size = enclosureRecord::kSize;
  if (!records_.load(enclosureRecord::kTag, number, 0, bytes.data(), &size)) return false;
  enclosure = bytes;
  return true;
}

bool ExpressionRecords::writeEnclosure(int32_t number, const EnclosureBytes& enclosure) {
  return records_.save(enclosureRecord::kTag, number, 0, enclosure.data(), enclosureRecord::kSize);
}

bool ExpressionRecords::deleteEnclosure(int32_t number) {
  return finale_.DeleteEData(enclosureRecord::kTag, number, 0, 0) != 0;
}

std::optional<MetatoolBytes> ExpressionRecords::readMetatool(int32_t key) {
  MetatoolBytes bytes{};
  uint32_t size = metatool::kSize;
  if (!records_.load(metatool::kTag, key, 0, bytes.data(), &size)) return std::nullopt;
  return bytes;
}

bool ExpressionRecords::writeMetatool(int32_t key, int32_t number) {
  // Every byte other than the definition number and the type stays 0; the number is narrowed to 16
  // bits.
  MetatoolBytes bytes{};
  metatool::definition.set(bytes.data(), int16_t(number));
  metatool::type.set(bytes.data(), metatool::kTextExpressionType);
  return records_.save(metatool::kTag, key, 0, bytes.data(), metatool::kSize);
}

bool ExpressionRecords::deleteMetatool(int32_t key) { return finale_.DeleteEData(metatool::kTag, key, 0, 0) != 0; }

std::string ExpressionRecords::fontName(int fontNumber) {
  char name[kFontNameSize] = {};
  if (!finale_.FontNumToName(fontNumber, name, sizeof name)) return {};
  // Forces a terminator so that a name filling the whole buffer still ends inside it.
  name[kFontNameSize - 1] = 0;
  return std::string(name);
}

std::optional<int> ExpressionRecords::fontNumber(std::string_view fontName) {
  // A std::string copy gives the host a zero-terminated name, which a string_view does not
  // guarantee.
  const std::string name(fontName);
  int32_t number = 0;
  if (!finale_.FontNameToNum(name.c_str(), &number)) return std::nullopt;
  return number;
}

std::optional<int> ExpressionRecords::existingFontNumber(std::string_view fontName) {
  // Upper-cased Windows-1252 forms are compared, so "abc" finds a font named "ABC". Numbers 0 to
  // 255 are scanned, unnamed ones are skipped, and the lowest match wins.
  const std::string wanted = upperCase1252(fontName);
  for (int number = 0; number <= kHighestFontNumber; ++number) {
    const std::string name = this->fontName(number);
    if (!name.empty() && upperCase1252(name) == wanted) return number;
  }
  return std::nullopt;
}

std::string textInsertPrefix(std::string_view fontName, int size, int16_t styleWord) {
  std::string prefix;
  // E.g. font "X", size 12 and style word -1 give "^font(X)^size(12)^nfx(65535)", because the
  // style is printed unsigned.
  if (!fontName.empty()) prefix += "^font(" + std::string(fontName) + ")";
  if (size != 0) prefix += "^size(" + std::to_string(size) + ")";
  prefix += "^nfx(" + std::to_string(uint16_t(styleWord)) + ")";
  return prefix;
}

}  // namespace textexpr
