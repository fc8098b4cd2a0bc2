/*
 * Checks the host's compatibility tables, which map preference records onto twelve-byte 'ot'
 * records of six 16-bit words. fillField copies one source word or word pair into a record
 * according to the field's conversion, and storeField writes the record's value back into the
 * source words. Every conversion is tested both ways, along with checks that the bytes around the
 * field stay untouched. The field and run mapping tables are then checked for counts, sizes,
 * gapless offsets, source tags and single ownership of every source word. Finally their rows are
 * compared line by line with the mappings documentation.
 */
#include "host/compat/record_mappings.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/records/record_kinds.h"

namespace {

using host::compat::Conversion;
using host::compat::FieldDescriptor;
using records::makeTag;

// A tag from its four characters held in a table.
uint32_t tagOf(std::string_view text) { return *records::tagFromText(text); }

// Builds the twelve source bytes through the other-record word fields, so the expected bytes use
// the same byte order as the code under test.
std::array<uint8_t, 12> wordsRecord(std::array<uint16_t, 6> words) {
  std::array<uint8_t, 12> bytes{};
  for (int i = 0; i < 6; ++i) records::other::word(i).set(bytes.data(), int16_t(words[i]));
  return bytes;
}

// --- conversions

TEST(FieldConversion, LoadsAndStoresEachConversion) {
  // word is the first 16-bit word the field reads, and size is its byte count: 2 for one word, 4
  // for a pair.
  struct Case {
    const char* name;
    Conversion conversion;
    uint8_t word;
    uint8_t size;
    std::array<uint16_t, 6> words;
    uint32_t loaded;    // the field's value (low 2 bytes for 2-byte fields)
    uint32_t stored;    // the value written back
    // The six source words after storeField has written the stored value back.
    std::array<uint16_t, 6> wordsAfter;
  } cases[] = {
      {"copy", Conversion::Copy, 2, 2, {0, 0, 0xFFFB, 0, 0, 0}, 0xFFFB, 300, {0, 0, 300, 0, 0, 0}},
      {"not of 0", Conversion::Not, 0, 2, {0, 9, 9, 9, 9, 9}, 1, 0, {1, 9, 9, 9, 9, 9}},
      {"not of 1", Conversion::Not, 5, 2, {9, 9, 9, 9, 9, 1}, 0, 1, {9, 9, 9, 9, 9, 0}},
      {"not of 7, stored 1", Conversion::Not, 3, 2, {0, 0, 0, 7, 0, 0}, 0, 1, {0, 0, 0, 0, 0, 0}},
      {"not of 7 kept when unchanged", Conversion::Not, 3, 2, {0, 0, 0, 7, 0, 0}, 0, 0, {0, 0, 0, 7, 0, 0}},
      {"low byte keeps the high byte", Conversion::LowByte, 1, 2, {0, 0x1234, 0, 0, 0, 0}, 0x34, 0x56,
       {0, 0x1256, 0, 0, 0, 0}},
      {"high-low", Conversion::HighLow, 1, 4, {0, 0x0001, 0x8000, 0, 0, 0}, 0x00018000, 0xFFFE0002,
       {0, 0xFFFE, 0x0002, 0, 0, 0}},
      {"low-high", Conversion::LowHigh, 4, 4, {0, 0, 0, 0, 0x8000, 0x0001}, 0x00018000, 0x12345678,
       {0, 0, 0, 0, 0x5678, 0x1234}},
  };
  // Not loads 1 for a zero word and 0 for any other, so 7 loads as 0; storing 0 back keeps the 7,
  // while storing 1 writes 0. HighLow takes the first word as the high half, so 0x0001, 0x8000
  // loads as 0x00018000, and LowHigh reads its pair the other way round. LowByte loads 0x34 from
  // 0x1234 and stores 0x56 as 0x1256.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only word, size and conversion vary; the record is read and written at byte 2 below,
    // matching this descriptor's offset.
    const FieldDescriptor field{"ot01", 0, 0, 2, c.word, c.size, c.conversion};
    auto source = wordsRecord(c.words);
    // The 0xAA filler exposes any byte written outside the field's 2 or 4 bytes.
    uint8_t record[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    host::compat::fillField(field, source.data(), record);
    // A two-byte field is read as uint16 and widened, so a 2-byte case expects only the low 16
    // bits.
    const uint32_t loaded = c.size == 4 ? uint32_t(records::Field<uint32_t>{2}.get(record))
                                        : uint32_t(records::Field<uint16_t>{2}.get(record));
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(record[0], 0xAA) << "bytes before the field stay";
    EXPECT_EQ(record[2 + c.size], 0xAA) << "bytes after the field stay";

    // The stored value is put at the field's place first; storeField must then fold it back into
    // the source words.
    if (c.size == 4) records::Field<uint32_t>{2}.set(record, c.stored);
    else records::Field<uint16_t>{2}.set(record, uint16_t(c.stored));
    host::compat::storeField(field, record, source.data());
    EXPECT_EQ(source, wordsRecord(c.wordsAfter));
  }
}

// --- the tables

struct ExpectedFieldMapping {
  // Tag of the preference record that the mapping fills.
  const char* tag;
  // Number of field descriptors the mapping must hold.
  size_t fields;
  // Byte size of the mapped record, which must equal the sum of its field sizes.
  uint16_t size;
  // Each source tag's text after its 'ot' prefix.
  std::set<std::string> sources;
};

// The first check requires the table to hold exactly these mappings, so an added or removed
// mapping must also be listed here.
const ExpectedFieldMapping kExpected[] = {
    {"pfDP", 36, 76, {"01", "13", "14", "18", "19", "20", "21", "22", "27", "39", "59", "65", "67", "68", "77"}},
    {"pfEX", 25, 50, {"77"}},
    {"pfMS", 49, 104, {"01", "03", "05", "09", "12", "13", "15", "16", "17", "19", "20",
                       "23", "27", "31", "36", "41", "44", "62", "76", "93", "FI"}},
    {"pfPB", 11, 44, {"45", "60", "61", "64", "65"}},
    {"pfPF", 22, 48, {"01", "02", "03", "13", "14", "15", "16", "17", "39"}},
    {"pfPL", 7, 14, {"13", "36", "37", "39"}},
    {"pfRP", 20, 40, {"05", "70", "71", "72", "76"}},
    {"pfSI", 23, 54, {"01", "03", "14", "20", "21", "23", "27", "58", "59", "62", "64", "67", "68", "69", "97"}},
    {"pfSS", 43, 96, {"11", "12", "50", "51", "53", "69", "92", "93", "97", "FI"}},
};

// Drops the first two characters of the tag text, e.g. 'ot13' gives '13'.
std::string suffixOf(uint32_t tag) { return records::tagToText(tag).substr(2); }

TEST(FieldMappingTable, EachMappingHasItsFieldsSizeAndSources) {
  // Each mapping is looked up by tag with key 0; a table of a different length fails before the
  // per-row checks run.
  ASSERT_EQ(host::compat::fieldMappings().size(), std::size(kExpected));
  for (const ExpectedFieldMapping& expected : kExpected) {
    SCOPED_TRACE(expected.tag);
    const auto* mapping = host::compat::findFieldMapping(tagOf(expected.tag), 0);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->fields.size(), expected.fields);
    EXPECT_EQ(mapping->size, expected.size);
    std::set<std::string> sources;
    uint16_t offset = 0;
    // Offsets are summed from 0, so each field must start where the previous one ended and the
    // last must end at the record size; pfPL's seven two-byte fields end at 14.
    for (const FieldDescriptor& field : mapping->fields) {
      SCOPED_TRACE("offset " + std::to_string(field.offset));
      EXPECT_EQ(records::tagToText(field.source).substr(0, 2), "ot");
      sources.insert(suffixOf(field.source));
      EXPECT_EQ(field.offset, offset) << "fields follow each other without gaps";
      offset = uint16_t(offset + field.size);
      // Every field must use -2 as its source key1, the same value the ownership test below gives
      // to run-mapped words.
      EXPECT_EQ(field.sourceKey1(), -2);
      // Only the two pair conversions read four bytes; every other conversion reads one word.
      const bool wide = field.conversion == Conversion::HighLow || field.conversion == Conversion::LowHigh;
      EXPECT_EQ(field.size, wide ? 4 : 2);
      // A field starting at word w spans size/2 words and must end by word 6, the number of words
      // in an 'ot' record.
      EXPECT_LE(field.word + field.size / 2, 6) << "the field lies inside its record";
      if (expected.tag == std::string("pfEX")) {
        // Every pfEX field draws from a second key of 4 or more.
        EXPECT_GE(field.key2, 4);
      }
    }
    EXPECT_EQ(offset, expected.size);
    EXPECT_EQ(sources, expected.sources);
  }
}

TEST(FieldMappingTable, PreferencePLStartsWithItsKnownFields) {
  const auto* mapping = host::compat::findFieldMapping(makeTag("pfPL"), 0);
  ASSERT_NE(mapping, nullptr);
  // Each tuple holds source tag, first word and record offset: ot13's word 1 fills bytes 0-1, and
  // ot36 feeds two fields, from words 0 and 5.
  const std::tuple<const char*, int, uint16_t> known[] = {{"ot13", 1, 0}, {"ot39", 3, 2}, {"ot36", 0, 4}, {"ot36", 5, 6}};
  for (size_t i = 0; i < std::size(known); ++i) {
    const auto& [source, word, offset] = known[i];
    EXPECT_EQ(mapping->fields[i].source, *records::tagFromText(source));
    EXPECT_EQ(mapping->fields[i].word, word);
    EXPECT_EQ(mapping->fields[i].offset, offset);
  }
}

// A word read by two fields, or a field inside a record that a run mapping also
// covers, would let one save overwrite another's setting.
TEST(FieldMappingTable, EverySourceWordServesOneField) {
  using Word = std::tuple<uint32_t, int32_t, int32_t, int>;  // tag, key1, key2, word
  // Maps each source word, keyed by tag, key1, key2 and word index, to the mapping that reads it;
  // runs are entered first and claim all six words of every record in their range.
  std::map<Word, std::string> owner;
  for (const auto& run : host::compat::runMappings()) {
    // A keyed run numbers its records from key - 1, so keys 1..3 cover second keys 0..2, and its
    // count comes from the key range rather than from run.count.
    const bool keyed = run.start == host::compat::kNumberIsKeyMinusOne;
    const int32_t first = keyed ? run.keys.first - 1 : run.start;
    const int32_t count = keyed ? run.keys.last - run.keys.first + 1 : run.count;
    for (int32_t n = first; n < first + count; ++n)
      for (int w = 0; w < 6; ++w) owner[{run.source, -2, n, w}] = records::tagToText(run.tag);
  }
  for (const auto& mapping : host::compat::fieldMappings())
    for (const FieldDescriptor& field : mapping.fields)
      for (int w = field.word; w < field.word + field.size / 2; ++w) {
        const Word word{field.source, field.sourceKey1(), field.key2, w};
        const std::string user = records::tagToText(mapping.tag) + " offset " + std::to_string(field.offset);
        // emplace fails when a run or an earlier field already owns the word, and the message then
        // names both users.
        const auto [it, fresh] = owner.emplace(word, user);
        EXPECT_TRUE(fresh) << records::tagToText(field.source) << " " << field.key2 << " word " << w << ": " << user
                           << " and " << it->second;
      }
}

TEST(RunMappingTable, KeyedRowsServeOnlyTheirKeys) {
  // pfSN answers key 128 but not 129; pfPF has no run row, and its field mapping is not found for
  // key 1.
  EXPECT_NE(host::compat::findRunMapping(makeTag("pfSN"), 128), nullptr);
  EXPECT_EQ(host::compat::findRunMapping(makeTag("pfSN"), 129), nullptr);
  EXPECT_EQ(host::compat::findRunMapping(makeTag("pfPF"), 0), nullptr);
  EXPECT_EQ(host::compat::findFieldMapping(makeTag("pfPF"), 1), nullptr);
  // For pfSN, firstNumber gives key - 1, so 128 becomes 127; pfGG's row gives 0 for key 7.
  EXPECT_EQ(host::compat::findRunMapping(makeTag("pfSN"), 128)->firstNumber(128), 127);
  EXPECT_EQ(host::compat::findRunMapping(makeTag("pfGG"), 7)->firstNumber(7), 0);
}

// --- the documentation lists the same rows

std::vector<std::string> docRowsOf(const std::string& section) {
  // The path comes from a source-directory macro that the build defines; a missing file fails the
  // check and yields an empty list, which then also mismatches the expected rows.
  std::ifstream file(std::string(NOCTAVO_SOURCE_DIR) + "/docs/record-mappings.md");
  EXPECT_TRUE(file) << "docs/record-mappings.md is missing";
  std::vector<std::string> rows;
  bool inside = false;
  for (std::string line; std::getline(file, line);) {
    // A '## ' heading turns the section on only when its text matches exactly; inside it, only
    // rows starting with "| 'pf" are kept, so the table header and separator are skipped.
    if (line.rfind("## ", 0) == 0) inside = line == "## " + section;
    else if (inside && line.rfind("| 'pf", 0) == 0) rows.push_back(line);
  }
  return rows;
}

TEST(RecordMappingsDoc, ListsEveryRunMapping) {
  std::vector<std::string> expected;
  for (const auto& run : host::compat::runMappings()) {
    const bool keyed = run.start == host::compat::kNumberIsKeyMinusOne;
    // Key cell: one number for a single key, first..last for a range, and 'any' when the first key
    // equals kAnyKey's first.
    std::string keys = "any";
    if (run.keys.first == run.keys.last) keys = std::to_string(run.keys.first);
    else if (run.keys.first != host::compat::kAnyKey.first)
      keys = std::to_string(run.keys.first) + ".." + std::to_string(run.keys.last);
    std::ostringstream row;
    // The start cell reads 'key - 1' for keyed rows, and the last cell is the run's size().
    row << "| '" << records::tagToText(run.tag) << "' | " << keys << " | '" << records::tagToText(run.source) << "' | "
        << run.count << " | " << (keyed ? "key - 1" : std::to_string(run.start)) << " | " << run.size() << " |";
    expected.push_back(row.str());
  }
  EXPECT_EQ(docRowsOf("Run mappings"), expected);
}

TEST(RecordMappingsDoc, ListsEveryFieldDescriptor) {
  // Indexed by the conversion's integer value, so this order must match the enumerators of
  // Conversion.
  const char* names[] = {"copy", "high-low", "low-high", "not", "low byte"};
  std::vector<std::string> expected;
  for (const auto& mapping : host::compat::fieldMappings())
    for (const FieldDescriptor& field : mapping.fields) {
      std::ostringstream row;
      row << "| '" << records::tagToText(mapping.tag) << "' | " << field.offset << " | " << int(field.size) << " | '"
          << records::tagToText(field.source) << "' | " << field.sourceKey1() << ", " << field.key2 << " | "
          << int(field.word);
      // A four-byte field shows its word range, e.g. word 1 prints as 1-2.
      if (field.size == 4) row << "-" << field.word + 1;
      row << " | " << names[int(field.conversion)] << " |";
      expected.push_back(row.str());
    }
  std::vector<std::string> documented = docRowsOf("Field descriptors");
  for (std::string& row : documented) {  // compare the first seven cells; the meaning is prose
    size_t end = 0;
    // Finds the eighth '|' from the start of the row; cutting after it keeps the leading bar and
    // seven cells.
    for (int bar = 0; bar < 8 && end != std::string::npos; ++bar) end = row.find('|', bar ? end + 1 : 0);
    // A row with fewer bars is kept whole and will then differ from its expected row.
    if (end != std::string::npos) row.resize(end + 1);
  }
  EXPECT_EQ(documented, expected);
}

// --- other records in the host's catalogue

TEST(RecordKinds, UnlistedOtTagsAreTwelveByteOtherRecords) {
  // Tags with the 'ot' prefix that no mapping names are still known as twelve-byte records of six
  // fields.
  for (const char* tag : {"ot13", "otMX", "otFI"}) {
    SCOPED_TRACE(tag);
    const records::RecordKind* kind = records::findRecordKind(*records::tagFromText(tag));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->size, 12);
    EXPECT_EQ(kind->fields.size(), 6u);
  }
  EXPECT_EQ(records::findRecordKind(makeTag("SOMS"))->size, records::measure::kSize);
  // Lookup is case sensitive, so 'oT13' is not found; a preference tag such as pfPL is not a
  // record kind either.
  EXPECT_EQ(records::findRecordKind(makeTag("oT13")), nullptr);
  EXPECT_EQ(records::findRecordKind(makeTag("pfPL")), nullptr);
}

}  // namespace
