/*
 * Exercises RecordAccess against the simulated host: each test puts records into the host's
 * document, makes load and save calls through RecordAccess, and then reads the host's call
 * counters, alert log, record forms used and the document itself to see what reached the host.
 * Four kinds of behaviour are covered. First, the version argument is brought in line with the
 * caller's buffer size. Second, run mappings build a preference record out of consecutive 12-byte
 * other records. Third, field mappings take single fields from words of several other records.
 * Fourth, special loads accept or stand in for records the host does not deliver. The usual order
 * is to put records, call resetCalls, make the access calls, and then inspect.
 */
#include "host/compat/record_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "host/compat/record_mappings.h"
#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "tests/simhost/test_host.h"

namespace {

using host::compat::RecordAccess;
using records::makeTag;
using Bytes = std::vector<uint8_t>;


// A tag from its four characters held in a table.
uint32_t tagOf(std::string_view text) { return *records::tagFromText(text); }

// Six 16-bit words written through the layout's accessors; the tests treat the result as 12 bytes,
// the size of each slice below.
Bytes otherRecord(std::array<int16_t, 6> words) {
  Bytes bytes(records::other::kSize);
  for (int i = 0; i < 6; ++i) records::other::word(i).set(bytes.data(), words[i]);
  return bytes;
}

int16_t wordOf(const Bytes& record, int index) { return records::other::word(index).get(record.data()); }

using fx::FunctionId;
using simhost::RecordKey;

// The record access layer over the replacement host: records are put into the
// host's document, and the host's counters, record forms and alerts show what
// reached it.
class RecordAccessTest : public ::testing::Test {
 protected:
  // Other records are kept under key1 -2, with their number as key2.
  void putOther(const char (&tag)[5], int32_t number, std::array<int16_t, 6> words) {
    put(makeTag(tag), -2, number, otherRecord(words));
  }
  void put(uint32_t tag, int32_t key1, int32_t key2, Bytes bytes) {
    sim.host.document().setRecord(RecordKey{tag, key1, key2, 0}, std::move(bytes));
  }
  const Bytes& stored(const char (&tag)[5], int32_t key1, int32_t key2) { return stored(makeTag(tag), key1, key2); }
  // Throws, so a missing record fails the test with its tag in the message instead of reading
  // through null.
  const Bytes& stored(uint32_t tag, int32_t key1, int32_t key2) {
    const Bytes* bytes = sim.host.document().record(RecordKey{tag, key1, key2, 0});
    if (!bytes) throw std::runtime_error("no record " + records::tagToText(tag));
    return *bytes;
  }

  // Starts counting the host's calls afresh.
  void resetCalls() {
    // Both the counts and the log are cleared, so loads, saves and alerts only see the calls made
    // after this.
    sim.host.resetCallCounts();
    sim.host.clearCallLog();
  }
  uint64_t loads() const { return sim.host.callCount(FunctionId::LoadEData); }
  uint64_t saves() const { return sim.host.callCount(FunctionId::SaveEData); }
  std::vector<std::string> alerts() const {
    std::vector<std::string> texts;
    for (const simhost::LoggedCall& call : sim.host.callLog())
      if (call.function == FunctionId::AlertMessage) texts.push_back(call.text);
    return texts;
  }

  // The records that differ between two states of the document (added, changed or gone).
  static std::vector<RecordKey> changedRecords(const std::map<RecordKey, Bytes>& before,
                                               const std::map<RecordKey, Bytes>& after) {
    // Added and changed keys come first, in the order of after, and then the keys that are gone.
    std::vector<RecordKey> changed;
    for (const auto& [key, bytes] : after) {
      auto found = before.find(key);
      if (found == before.end() || found->second != bytes) changed.push_back(key);
    }
    for (const auto& [key, bytes] : before)
      if (!after.count(key)) changed.push_back(key);
    return changed;
  }
  std::map<RecordKey, Bytes> records() const { return sim.host.document().records(); }

  // Each test starts from an empty document. access is declared after sim, so it is built over
  // sim.fx once sim exists.
  simhost::testing::PluginOnHost sim{simhost::Document{}};
  RecordAccess access{sim.fx};
};

// --- version argument

TEST_F(RecordAccessTest, BringsTheVersionArgumentInLineWithTheCallersSize) {
  constexpr const char* kTextBlock = "Warning to plug-in developer: EDTTextBlock2004 used with wrong version parameter";
  constexpr const char* kGfhold = "Warning to plug-in developer: EDTGfhold2004 used with wrong version parameter";
  constexpr const char* kShape = "Warning to plug-in developer: EDTShapeExpression2004 used with wrong version parameter";
  // versionOut is what the host must receive on both load and save, and alert is the warning
  // expected on each of them. For example, 'SOTX' with 26 bytes at 0x08000000 is raised to
  // 0x09000000 with a warning, while 48 bytes brings 0x0E000000 down to 0x08000000.
  struct Case {
    const char* tag;
    uint32_t size;
    uint32_t versionIn;
    uint32_t versionOut;
    const char* alert;
  } cases[] = {
      {"SOSS", 28, 0x09000000, 0x0A000000, nullptr},
      {"SOSS", 28, 0x0E000000, 0x0E000000, nullptr},
      {"SOSS", 24, 0x05000000, 0x06000000, nullptr},
      {"SOS2", 24, 0x05000000, 0x06000000, nullptr},
      {"SOS2", 22, 0x0E000000, 0x05000000, nullptr},
      {"SOIS", 66, 0x0E000000, 0x05000000, nullptr},
      {"SOIS", 102, 0x0E000000, 0x08000000, nullptr},
      {"SOMS", 26, 0x09000000, 0x0A000000, nullptr},
      {"SOMS", 24, 0x0E000000, 0x09000000, nullptr},
      {"SOMS", 30, 0x0E000000, 0x0E000000, nullptr},
      {"SOTX", 48, 0x0E000000, 0x08000000, nullptr},
      {"SOTX", 48, 0x05000000, 0x05000000, nullptr},
      {"SOTX", 26, 0x08000000, 0x09000000, kTextBlock},
      {"SOTX", 26, 0x0E000000, 0x0E000000, nullptr},
      {"SDGF", 12, 0x0E000000, 0x08000000, nullptr},
      {"SDGF", 10, 0x05000000, 0x09000000, kGfhold},
      {"otDO", 12, 0x0E000000, 0x08000000, nullptr},
      {"otDO", 34, 0x08000000, 0x09000000, kShape},
      {"otDO", 34, 0x0A000000, 0x0A000000, nullptr},
      {"otDY", 12, 0x0E000000, 0x0E000000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " size " + std::to_string(c.size));
    resetCalls();
    Bytes buffer(c.size);
    uint32_t size = c.size;
    // The document is empty, so the load result does not matter here; only the arguments the host
    // received are checked.
    access.load(tagOf(c.tag), 1, 0, buffer.data(), &size, c.versionIn);
    access.save(tagOf(c.tag), 1, 0, buffer.data(), c.size, c.versionIn);
    ASSERT_EQ(loads(), 1u);
    ASSERT_EQ(saves(), 1u);
    EXPECT_EQ(sim.host.lastVersionArgument(FunctionId::LoadEData), c.versionOut);
    EXPECT_EQ(sim.host.lastVersionArgument(FunctionId::SaveEData), c.versionOut);
    // The host must have seen this tag in the form (versionOut, size).
    EXPECT_TRUE(sim.host.recordFormsUsed(tagOf(c.tag)).count({c.versionOut, c.size}));
    // Two alerts for a warning case, one from the load and one from the save.
    const std::vector<std::string> expectedAlerts =
        c.alert ? std::vector<std::string>{c.alert, c.alert} : std::vector<std::string>{};
    EXPECT_EQ(alerts(), expectedAlerts);
  }
}

// --- run mappings

TEST_F(RecordAccessTest, RunMappedRecordIsTheConcatenationOfItsOtherRecords) {
  // Eight 'ot87' records with key2 from 0 to 7 make up the 8 * 12 = 96 bytes of 'pfTX'.
  for (int16_t n = 0; n < 8; ++n) putOther("ot87", n, {n, int16_t(n + 10), 0, 0, 0, int16_t(-n)});
  // Filled with 0xAA so that a slice left unwritten would show.
  Bytes buffer(96, 0xAA);
  uint32_t size = 96;
  ASSERT_TRUE(access.load(makeTag("pfTX"), 1, 0, buffer.data(), &size));
  EXPECT_EQ(size, 96u);
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE("slice " + std::to_string(n));
    EXPECT_EQ(Bytes(buffer.begin() + n * 12, buffer.begin() + n * 12 + 12), stored("ot87", -2, n));
  }

  // Word 2 of slice 5, which lies at bytes 60 to 71.
  records::other::word(2).set(buffer.data() + 5 * 12, 777);
  const auto before = records();
  resetCalls();
  ASSERT_TRUE(access.save(makeTag("pfTX"), 1, 0, buffer.data(), 96));
  // The save writes every slice, but only slice 5 differs in the document afterwards.
  EXPECT_EQ(saves(), 8u) << "every slice is saved as its other record";
  EXPECT_EQ(sim.host.recordFormsUsed(makeTag("ot87")), (std::set<simhost::SimHost::RecordForm>{{fx::kInterfaceVersion, 12}}));
  EXPECT_TRUE(sim.host.recordFormsUsed(makeTag("pfTX")).empty()) << "the mapped tag never reaches the host";
  EXPECT_EQ(changedRecords(before, records()), (std::vector<RecordKey>{{makeTag("ot87"), -2, 5, 0}}));
  EXPECT_EQ(wordOf(stored("ot87", -2, 5), 2), 777);
}

// Under key1 3, 'pfTs' is the single other record numbered 2.
TEST_F(RecordAccessTest, KeyedRunMappingUsesTheOtherRecordNumberedKeyMinusOne) {
  putOther("ot09", 2, {3, 3, 3, 3, 3, 3});
  Bytes buffer(12);
  uint32_t size = 12;
  ASSERT_TRUE(access.load(makeTag("pfTs"), 3, 0, buffer.data(), &size));
  EXPECT_EQ(buffer, stored("ot09", -2, 2));

  records::other::word(0).set(buffer.data(), -9);
  const auto before = records();
  resetCalls();
  ASSERT_TRUE(access.save(makeTag("pfTs"), 3, 0, buffer.data(), 12));
  EXPECT_EQ(saves(), 1u);
  EXPECT_EQ(changedRecords(before, records()), (std::vector<RecordKey>{{makeTag("ot09"), -2, 2, 0}}));
  EXPECT_EQ(wordOf(stored("ot09", -2, 2), 0), -9);
}

TEST_F(RecordAccessTest, KeysOutsideAMappingsRangeGoToTheHostDirectly) {
  // The replacement host keeps no preference records of its own: the calls reach it
  // under their own tag, once each, and no other record is asked for.
  struct Case {
    const char* tag;
    int32_t key1;
  } cases[] = {{"pfTs", 0}, {"pfTs", 10}, {"pfSN", 129}, {"pfSl", 16}, {"pfGb", 5},
               {"pfGs", 2}, {"pfPF", 2}, {"pfPF", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " key " + std::to_string(c.key1));
    // A fresh host for each case, so its counts start at zero and its document is empty.
    simhost::testing::PluginOnHost fresh{simhost::Document{}};
    RecordAccess direct{fresh.fx};
    Bytes buffer(20, 7);
    uint32_t size = 20;
    // The host holds nothing, so the load fails and the buffer keeps its 7s.
    EXPECT_FALSE(direct.load(tagOf(c.tag), c.key1, 4, buffer.data(), &size));
    EXPECT_EQ(buffer, Bytes(20, 7));
    EXPECT_FALSE(direct.save(tagOf(c.tag), c.key1, 4, buffer.data(), 20));
    EXPECT_EQ(fresh.host.callCount(FunctionId::LoadEData), 1u);
    EXPECT_EQ(fresh.host.callCount(FunctionId::SaveEData), 1u);
    // The host sees the tag itself, in interface version, at the caller's 20 bytes.
    EXPECT_EQ(fresh.host.recordFormsUsed(tagOf(c.tag)),
              (std::set<simhost::SimHost::RecordForm>{{fx::kInterfaceVersion, 20}}));
  }
}

TEST_F(RecordAccessTest, PreferenceRecordPFIsFieldMappedUnderKey0AndRunMappedUnderKey1) {
  for (int16_t n = 0; n < 4; ++n) putOther("ot77", n, {n, n, n, n, n, n});
  resetCalls();
  Bytes buffer(48);
  uint32_t size = 48;
  // Key1 1 is run mapped: four 'ot77' slices, 48 bytes, loaded with one host call each.
  ASSERT_TRUE(access.load(makeTag("pfPF"), 1, 0, buffer.data(), &size));
  EXPECT_EQ(loads(), 4u);
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(Bytes(buffer.begin() + n * 12, buffer.begin() + n * 12 + 12), stored("ot77", -2, n));

  resetCalls();
  size = 0;
  // Key1 0 is field mapped; a null buffer asks only for the size.
  ASSERT_TRUE(access.load(makeTag("pfPF"), 0, 0, nullptr, &size));
  EXPECT_EQ(size, 48u);
  EXPECT_EQ(sim.host.totalCalls(), 0u) << "a size query of a field-mapped record needs no host call";
}

TEST_F(RecordAccessTest, TooSmallRunMappedBufferFailsBeforeTouchingTheHost) {
  for (int16_t n = 0; n < 8; ++n) putOther("ot87", n, {1, 1, 1, 1, 1, 1});
  resetCalls();
  Bytes buffer(95, 0xAA);
  uint32_t size = 95;
  // 95 bytes is one short of the eight 12-byte slices, so the size and the buffer stay as they
  // were.
  EXPECT_FALSE(access.load(makeTag("pfTX"), 0, 0, buffer.data(), &size));
  EXPECT_EQ(size, 95u);
  EXPECT_EQ(buffer, Bytes(95, 0xAA));
  size = 96;
  // A null buffer fails even when the size given is large enough.
  EXPECT_FALSE(access.load(makeTag("pfTX"), 0, 0, nullptr, &size));
  EXPECT_FALSE(access.save(makeTag("pfTX"), 0, 0, buffer.data(), 95));
  EXPECT_FALSE(access.save(makeTag("pfTX"), 0, 0, nullptr, 96));
  EXPECT_EQ(sim.host.totalCalls(), 0u);
}

TEST_F(RecordAccessTest, RunMappedLoadWithAMissingOtherRecordFailsAndLeavesTheBuffer) {
  putOther("ot49", 0, {1, 1, 1, 1, 1, 1});
  putOther("ot49", 2, {1, 1, 1, 1, 1, 1});
  Bytes buffer(36, 0xAA);
  uint32_t size = 36;
  // Other record number 1 is missing, so the 36-byte record fails as a whole; even slice 0 is not
  // copied into the buffer.
  EXPECT_FALSE(access.load(makeTag("pfSP"), 0, 0, buffer.data(), &size));
  EXPECT_EQ(buffer, Bytes(36, 0xAA));
  EXPECT_EQ(size, 36u);
}

TEST_F(RecordAccessTest, SaveBelowVersion8GoesToTheHostUnmapped) {
  for (int16_t n = 0; n < 8; ++n) putOther("ot87", n, {1, 1, 1, 1, 1, 1});
  const auto before = records();
  resetCalls();
  Bytes buffer(96, 1);
  // Below version 8 the save skips the mapping: the host gets 'pfTX' itself with version
  // 0x07000000 and 96 bytes.
  access.save(makeTag("pfTX"), 0, 0, buffer.data(), 96, 0x07000000);
  EXPECT_EQ(saves(), 1u);
  EXPECT_EQ(sim.host.lastVersionArgument(FunctionId::SaveEData), 0x07000000u);
  EXPECT_EQ(sim.host.recordFormsUsed(makeTag("pfTX")),
            (std::set<simhost::SimHost::RecordForm>{{0x07000000, 96}}));
  EXPECT_TRUE(changedRecords(before, records()).empty()) << "no other record is written";
}

// --- field mappings

class PreferenceLayoutTest : public RecordAccessTest {
 protected:
  void SetUp() override {
    // Word i of each source record is its base plus i, so every loaded field names its source
    // word; 'ot37' word 1 is 0.
    putOther("ot13", 0, {100, 101, 102, 103, 104, 105});
    putOther("ot39", 0, {390, 391, 392, 393, 394, 395});
    putOther("ot36", 0, {360, 361, 362, 363, 364, 365});
    putOther("ot37", 0, {370, 0, 372, 373, 374, 375});
    resetCalls();
  }
  // Reads the 16-bit value at a byte offset.
  static int16_t fieldAt(const Bytes& record, uint16_t offset) { return records::Field<int16_t>{offset}.get(record.data()); }
};

TEST_F(PreferenceLayoutTest, LoadTakesEachFieldFromItsOtherRecordWord) {
  Bytes buffer(14, 0xAA);
  uint32_t size = 14;
  ASSERT_TRUE(access.load(makeTag("pfPL"), 0, 0, buffer.data(), &size));
  EXPECT_EQ(size, 14u);
  EXPECT_EQ(fieldAt(buffer, 0), 101);  // 'ot13' word 1
  EXPECT_EQ(fieldAt(buffer, 2), 393);  // 'ot39' word 3
  EXPECT_EQ(fieldAt(buffer, 4), 360);  // 'ot36' word 0
  EXPECT_EQ(fieldAt(buffer, 6), 365);  // 'ot36' word 5
  // 'ot36' supplies two fields, yet there are four loads in all, one for each source record.
  EXPECT_EQ(loads(), 4u) << "each source record is loaded once";
}

TEST_F(PreferenceLayoutTest, SaveWritesOnlyTheSourceRecordsWhoseWordsChanged) {
  Bytes buffer(14);
  uint32_t size = 14;
  ASSERT_TRUE(access.load(makeTag("pfPL"), 0, 0, buffer.data(), &size));

  resetCalls();
  ASSERT_TRUE(access.save(makeTag("pfPL"), 0, 0, buffer.data(), 14));
  // Saving compares the buffer with the stored words, so a save with no change sends nothing to
  // the host.
  EXPECT_EQ(saves(), 0u) << "an unchanged record saves nothing";

  // Offset 6 comes from 'ot36' word 5, so only that record may change.
  records::Field<int16_t>{6}.set(buffer.data(), -365);
  const auto before = records();
  resetCalls();
  ASSERT_TRUE(access.save(makeTag("pfPL"), 0, 0, buffer.data(), 14));
  EXPECT_EQ(saves(), 1u);
  EXPECT_EQ(changedRecords(before, records()), (std::vector<RecordKey>{{makeTag("ot36"), -2, 0, 0}}));
  EXPECT_EQ(stored("ot36", -2, 0), otherRecord({360, 361, 362, 363, 364, -365}));
}

TEST_F(PreferenceLayoutTest, MissingSourceRecordFailsLoadAndSaveWithoutWriting) {
  // With one of the four source records removed, neither load nor save may write anything.
  sim.host.document().eraseRecord(RecordKey{makeTag("ot37"), -2, 0, 0});
  const auto before = records();
  Bytes buffer(14, 0xAA);
  uint32_t size = 14;
  EXPECT_FALSE(access.load(makeTag("pfPL"), 0, 0, buffer.data(), &size));
  EXPECT_EQ(buffer, Bytes(14, 0xAA));
  EXPECT_FALSE(access.save(makeTag("pfPL"), 0, 0, buffer.data(), 14));
  EXPECT_EQ(saves(), 0u);
  EXPECT_TRUE(changedRecords(before, records()).empty());
}

TEST_F(PreferenceLayoutTest, TooSmallBufferForAFieldMappedLoadFailsBeforeTouchingTheHost) {
  // One byte short of the 14-byte 'pfPL'.
  Bytes buffer(13, 0xAA);
  uint32_t size = 13;
  EXPECT_FALSE(access.load(makeTag("pfPL"), 0, 0, buffer.data(), &size));
  EXPECT_EQ(buffer, Bytes(13, 0xAA));
  EXPECT_EQ(size, 13u);
  EXPECT_EQ(sim.host.totalCalls(), 0u);
}

// Every field mapping with every field: a record of the mapped size loads and
// saves; changing one field saves exactly its source record, and reloading shows
// the new value with every other field as it was.
class AllFieldMappingsTest : public RecordAccessTest {
 protected:
  void SetUp() override {
    // Words follow next = next * 7 + 3 kept in 16 bits: 10, 73, 514, 3601, 25210, then 176473
    // wraps to -20135.
    int16_t next = 1;
    for (const auto& mapping : host::compat::fieldMappings())
      for (const auto& field : mapping.fields) {
        const RecordKey key{field.source, field.sourceKey1(), field.key2, 0};
        // A source shared by several fields is filled only once, by its first field.
        if (sim.host.document().record(key)) continue;
        std::array<int16_t, 6> words{};
        for (int16_t& word : words) word = next = int16_t(next * 7 + 3);
        sim.host.document().setRecord(key, otherRecord(words));
      }
  }
  // A value of the field's kind that differs from the current one.
  static void changeField(const host::compat::FieldDescriptor& field, Bytes& record) {
    using host::compat::Conversion;
    // Four-byte fields are XORed with 0x00120034, which changes both 16-bit halves.
    if (field.size == 4) {
      const records::Field<int32_t> value{field.offset};
      value.set(record.data(), value.get(record.data()) ^ 0x00120034);
      return;
    }
    const records::Field<int16_t> value{field.offset};
    const int16_t current = value.get(record.data());
    switch (field.conversion) {
      // Not fields flip between 0 and 1, and LowByte fields count up modulo 256, with 255 wrapping
      // to 0; the changed value stays one that the reload must reproduce exactly.
      case Conversion::Not: value.set(record.data(), current ? 0 : 1); break;
      case Conversion::LowByte: value.set(record.data(), int16_t((current + 1) & 0xFF)); break;
      default: value.set(record.data(), int16_t(current ^ 0x0505)); break;
    }
  }
};

TEST_F(AllFieldMappingsTest, EveryFieldRoundTripsThroughItsOwnSourceRecord) {
  for (const auto& mapping : host::compat::fieldMappings()) {
    const uint32_t tag = mapping.tag;
    // A mapping for one key uses that key; a mapping over a range uses 1.
    const int32_t key1 = mapping.keys.first == mapping.keys.last ? mapping.keys.first : 1;
    SCOPED_TRACE(records::tagToText(tag));
    Bytes original(mapping.size);
    uint32_t size = mapping.size;
    ASSERT_TRUE(access.load(tag, key1, 0, original.data(), &size));
    ASSERT_EQ(size, mapping.size);

    resetCalls();
    ASSERT_TRUE(access.save(tag, key1, 0, original.data(), mapping.size));
    // Saving back what was just loaded sends no save to the host.
    EXPECT_EQ(saves(), 0u);

    for (const auto& field : mapping.fields) {
      SCOPED_TRACE("offset " + std::to_string(field.offset));
      Bytes changed = original;
      changeField(field, changed);
      const auto before = records();
      resetCalls();
      ASSERT_TRUE(access.save(tag, key1, 0, changed.data(), mapping.size));
      EXPECT_EQ(saves(), 1u);
      EXPECT_EQ(changedRecords(before, records()),
                (std::vector<RecordKey>{{field.source, field.sourceKey1(), field.key2, 0}}));

      Bytes reloaded(mapping.size);
      ASSERT_TRUE(access.load(tag, key1, 0, reloaded.data(), &size));
      EXPECT_EQ(reloaded, changed);
      // Restores the original, so each field's change is checked on its own.
      ASSERT_TRUE(access.save(tag, key1, 0, original.data(), mapping.size));  // back for the next field
    }
  }
}

TEST_F(AllFieldMappingsTest, SaveNeedsABufferOfTheWholeRecord) {
  for (const auto& mapping : host::compat::fieldMappings()) {
    SCOPED_TRACE(records::tagToText(mapping.tag));
    const int32_t key1 = mapping.keys.first == mapping.keys.last ? mapping.keys.first : 1;
    // Two bytes for each field, enough for one 16-bit value apiece; this is still refused when it
    // is smaller than the whole record.
    const uint32_t twicePerField = uint32_t(2 * mapping.fields.size());
    Bytes buffer(mapping.size);
    uint32_t size = mapping.size;
    ASSERT_TRUE(access.load(mapping.tag, key1, 0, buffer.data(), &size));
    resetCalls();
    EXPECT_FALSE(access.save(mapping.tag, key1, 0, buffer.data(), mapping.size - 1));
    if (twicePerField < mapping.size) {
      EXPECT_FALSE(access.save(mapping.tag, key1, 0, buffer.data(), twicePerField));
    }
    // The refused saves never reach the host, and the full-size save afterwards still succeeds.
    EXPECT_EQ(sim.host.totalCalls(), 0u);
    EXPECT_TRUE(access.save(mapping.tag, key1, 0, buffer.data(), mapping.size));
  }
}

// --- special loads

TEST_F(RecordAccessTest, TwoRecordsLoadWhenTheHostFilledThemWhileReportingFailure) {
  struct Case {
    uint32_t tag;
    uint32_t size;
    bool present;
    bool hostReportsFailure;
    uint8_t content;
    // For the two tags given as numbers, a load the host reports as failed still counts when the
    // buffer came back holding something other than zero.
    bool loads;
  } cases[] = {
      {0x4F044958, 48, true, true, 5, true},      // filled, failure reported: taken
      {0x4F044958, 48, true, true, 0, false},     // nothing arrived: failure stands
      {0x4F096649, 108, true, true, 9, true},
      {0x4F096649, 108, true, false, 9, true},    // ordinary success
      {0x4F096649, 108, false, false, 0, false},  // host lacks it
      {makeTag("SOTX"), 26, true, true, 5, false},  // other records get no such tolerance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(records::tagToText(c.tag) + (c.hostReportsFailure ? " failing" : ""));
    simhost::testing::PluginOnHost fresh{simhost::Document{}};
    RecordAccess tolerant{fresh.fx};
    Bytes record(c.size, 0);
    // A single non-zero byte in the middle, at offset 24 of 48, is enough to count as content.
    if (c.content) record[c.size / 2] = c.content;
    if (c.present) fresh.host.document().setRecord(RecordKey{c.tag, 3, 0, 0}, record);
    fresh.host.setLoadReportsFailure(c.tag, c.hostReportsFailure);
    Bytes buffer(c.size, 0xAA);
    uint32_t size = c.size;
    EXPECT_EQ(tolerant.load(c.tag, 3, 0, buffer.data(), &size), c.loads);
    if (c.loads) {
      EXPECT_EQ(size, c.size);
      EXPECT_EQ(buffer, record);
    } else if (c.tag != makeTag("SOTX")) {
      EXPECT_EQ(buffer, Bytes(c.size, 0xAA)) << "a failed load leaves the buffer";
    }
  }
}

TEST_F(RecordAccessTest, SOSDStandsInFromItsOtherRecord) {
  struct Case {
    const char* name;
    bool hostHasSOSD;
    int32_t otherKey2;  // -1: no 'otSD'
    uint32_t bufferSize;  // 0: size query
    bool loads;
  } cases[] = {
      {"host has it", true, -1, 66, true},
      {"from 'otSD'", false, 0, 66, true},
      {"size query from 'otSD'", false, 0, 0, true},
      {"neither", false, -1, 66, false},
      {"'otSD' under another second key", false, 3, 66, false},
      {"buffer too small", false, 0, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    simhost::testing::PluginOnHost fresh{simhost::Document{}};
    RecordAccess standIn{fresh.fx};
    if (c.hostHasSOSD) fresh.host.document().setRecord(RecordKey{makeTag("SOSD"), 5, 3, 0}, Bytes(66, 0x11));
    if (c.otherKey2 >= 0)
      fresh.host.document().setRecord(RecordKey{makeTag("otSD"), 5, c.otherKey2, 0}, otherRecord({1, 2, 3, 4, 5, 6}));
    Bytes buffer(80, 0xAA);  // room beyond the declared size shows an overrun
    uint32_t size = c.bufferSize;
    // A zero size passes a null buffer, which is a size query.
    EXPECT_EQ(standIn.load(makeTag("SOSD"), 5, 3, c.bufferSize ? buffer.data() : nullptr, &size), c.loads);
    if (!c.loads) {
      EXPECT_EQ(buffer, Bytes(80, 0xAA));
      continue;
    }
    EXPECT_EQ(size, 66u);
    if (c.bufferSize) {
      EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 66), Bytes(66, c.hostHasSOSD ? 0x11 : 0));
    }
  }
}

}  // namespace
