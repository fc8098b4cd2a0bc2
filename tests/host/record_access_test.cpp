#include "host/compat/record_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "host/compat/record_mappings.h"
#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "platform/module_loader.h"

namespace {

using host::compat::RecordAccess;
using records::makeTag;
using Bytes = std::vector<uint8_t>;


// A tag from its four characters held in a table.
uint32_t tagOf(std::string_view text) { return *records::tagFromText(text); }

// A host module that exports FX_LoadEData, FX_SaveEData and FX_AlertMessage over
// a map of records, and logs every call.
class FakeRecordHost : public platform::ModuleLoader {
 public:
  struct Key {
    uint32_t tag;
    int32_t key1;
    int32_t key2;
    auto operator<=>(const Key&) const = default;
  };
  struct Call {
    bool save;
    uint32_t tag;
    int32_t key1;
    int32_t key2;
    uint32_t size;
    uint32_t version;
  };

  FakeRecordHost() { current = this; }
  ~FakeRecordHost() override { current = nullptr; }

  platform::ModuleHandle findModule(std::string_view fileName) override {
    return fileName == "FINALE.EXE" ? this : nullptr;
  }
  void* findFunction(platform::ModuleHandle, std::string_view name) override {
    static constexpr fx::LoadEDataFn load = &loadEData;
    static constexpr fx::SaveEDataFn save = &saveEData;
    static constexpr fx::AlertMessageFn alert = &alertMessage;
    if (name == "FX_LoadEData") return reinterpret_cast<void*>(load);
    if (name == "FX_SaveEData") return reinterpret_cast<void*>(save);
    if (name == "FX_AlertMessage") return reinterpret_cast<void*>(alert);
    return nullptr;
  }

  std::map<Key, Bytes> records;
  // Tags whose load copies the stored record into the buffer but reports failure.
  std::vector<uint32_t> fillButFail;
  std::vector<Call> calls;
  std::vector<std::string> alerts;

  std::vector<Call> saves() const {
    std::vector<Call> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [](const Call& c) { return c.save; });
    return out;
  }

 private:
  static inline FakeRecordHost* current = nullptr;

  static int32_t NV_FXCALL loadEData(uint32_t tag, int32_t key1, int32_t key2, int32_t, void* buffer,
                                     uint32_t* size, uint32_t version) {
    FakeRecordHost& host = *current;
    host.calls.push_back({false, tag, key1, key2, size ? *size : 0, version});
    auto found = host.records.find({tag, key1, key2});
    if (found == host.records.end() || !size) return 0;
    const Bytes& stored = found->second;
    if (!buffer) {
      *size = uint32_t(stored.size());
      return 1;
    }
    if (*size < stored.size()) return 0;
    std::memcpy(buffer, stored.data(), stored.size());
    *size = uint32_t(stored.size());
    return std::find(host.fillButFail.begin(), host.fillButFail.end(), tag) == host.fillButFail.end();
  }
  static int32_t NV_FXCALL saveEData(uint32_t tag, int32_t key1, int32_t key2, int32_t, const void* buffer,
                                     uint32_t size, uint32_t version) {
    FakeRecordHost& host = *current;
    host.calls.push_back({true, tag, key1, key2, size, version});
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    host.records[{tag, key1, key2}] = Bytes(bytes, bytes + size);
    return 1;
  }
  static int32_t NV_FXCALL alertMessage(const char* text, uint32_t) {
    current->alerts.emplace_back(text);
    return 1;
  }
};

Bytes otherRecord(std::array<int16_t, 6> words) {
  Bytes bytes(records::other::kSize);
  for (int i = 0; i < 6; ++i) records::other::word(i).set(bytes.data(), words[i]);
  return bytes;
}

int16_t wordOf(const Bytes& record, int index) { return records::other::word(index).get(record.data()); }

class RecordAccessTest : public ::testing::Test {
 protected:
  void putOther(const char (&tag)[5], int32_t number, std::array<int16_t, 6> words) {
    fake.records[{makeTag(tag), -2, number}] = otherRecord(words);
  }
  const Bytes& stored(const char (&tag)[5], int32_t key1, int32_t key2) {
    return fake.records.at({makeTag(tag), key1, key2});
  }

  FakeRecordHost fake;
  host::FinaleHost finale{fake};
  RecordAccess access{finale};
};

// --- version argument

TEST_F(RecordAccessTest, BringsTheVersionArgumentInLineWithTheCallersSize) {
  constexpr const char* kTextBlock = "Warning to plug-in developer: EDTTextBlock2004 used with wrong version parameter";
  constexpr const char* kGfhold = "Warning to plug-in developer: EDTGfhold2004 used with wrong version parameter";
  constexpr const char* kShape = "Warning to plug-in developer: EDTShapeExpression2004 used with wrong version parameter";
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
    fake.calls.clear();
    fake.alerts.clear();
    Bytes buffer(c.size);
    uint32_t size = c.size;
    access.load(tagOf(c.tag), 1, 0, buffer.data(), &size, c.versionIn);
    access.save(tagOf(c.tag), 1, 0, buffer.data(), c.size, c.versionIn);
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].version, c.versionOut);
    EXPECT_EQ(fake.calls[1].version, c.versionOut);
    const std::vector<std::string> expectedAlerts =
        c.alert ? std::vector<std::string>{c.alert, c.alert} : std::vector<std::string>{};
    EXPECT_EQ(fake.alerts, expectedAlerts);
  }
}

// --- run mappings

TEST_F(RecordAccessTest, RunMappedRecordIsTheConcatenationOfItsOtherRecords) {
  for (int16_t n = 0; n < 8; ++n) putOther("ot87", n, {n, int16_t(n + 10), 0, 0, 0, int16_t(-n)});
  Bytes buffer(96, 0xAA);
  uint32_t size = 96;
  ASSERT_TRUE(access.load(makeTag("pfTX"), 1, 0, buffer.data(), &size));
  EXPECT_EQ(size, 96u);
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE("slice " + std::to_string(n));
    EXPECT_EQ(Bytes(buffer.begin() + n * 12, buffer.begin() + n * 12 + 12), stored("ot87", -2, n));
  }

  records::other::word(2).set(buffer.data() + 5 * 12, 777);
  fake.calls.clear();
  ASSERT_TRUE(access.save(makeTag("pfTX"), 1, 0, buffer.data(), 96));
  ASSERT_EQ(fake.saves().size(), 8u);
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(fake.saves()[n].tag, makeTag("ot87"));
    EXPECT_EQ(fake.saves()[n].key1, -2);
    EXPECT_EQ(fake.saves()[n].key2, n);
    EXPECT_EQ(fake.saves()[n].size, 12u);
  }
  EXPECT_EQ(wordOf(stored("ot87", -2, 5), 2), 777);
}

TEST_F(RecordAccessTest, KeyedRunMappingUsesTheOtherRecordNumberedKeyMinusOne) {
  putOther("ot09", 2, {3, 3, 3, 3, 3, 3});
  Bytes buffer(12);
  uint32_t size = 12;
  ASSERT_TRUE(access.load(makeTag("pfTs"), 3, 0, buffer.data(), &size));
  EXPECT_EQ(buffer, stored("ot09", -2, 2));

  records::other::word(0).set(buffer.data(), -9);
  fake.calls.clear();
  ASSERT_TRUE(access.save(makeTag("pfTs"), 3, 0, buffer.data(), 12));
  ASSERT_EQ(fake.saves().size(), 1u);
  EXPECT_EQ(wordOf(stored("ot09", -2, 2), 0), -9);
}

TEST_F(RecordAccessTest, KeysOutsideAMappingsRangeGoToTheHostDirectly) {
  struct Case {
    const char* tag;
    int32_t key1;
  } cases[] = {{"pfTs", 0}, {"pfTs", 10}, {"pfSN", 129}, {"pfSl", 16}, {"pfGb", 5},
               {"pfGs", 2}, {"pfPF", 2}, {"pfPF", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " key " + std::to_string(c.key1));
    fake.calls.clear();
    fake.records[{tagOf(c.tag), c.key1, 4}] = Bytes(20, 7);
    Bytes buffer(20);
    uint32_t size = 20;
    EXPECT_TRUE(access.load(tagOf(c.tag), c.key1, 4, buffer.data(), &size));
    EXPECT_EQ(buffer, Bytes(20, 7));
    EXPECT_TRUE(access.save(tagOf(c.tag), c.key1, 4, buffer.data(), 20));
    ASSERT_EQ(fake.calls.size(), 2u);
    for (const auto& call : fake.calls) {
      EXPECT_EQ(call.tag, tagOf(c.tag));
      EXPECT_EQ(call.key1, c.key1);
      EXPECT_EQ(call.key2, 4);
    }
  }
}

TEST_F(RecordAccessTest, PreferenceRecordPFIsFieldMappedUnderKey0AndRunMappedUnderKey1) {
  for (int16_t n = 0; n < 4; ++n) putOther("ot77", n, {n, n, n, n, n, n});
  Bytes buffer(48);
  uint32_t size = 48;
  ASSERT_TRUE(access.load(makeTag("pfPF"), 1, 0, buffer.data(), &size));
  ASSERT_EQ(fake.calls.size(), 4u);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(fake.calls[n].key2, n);

  fake.calls.clear();
  size = 0;
  ASSERT_TRUE(access.load(makeTag("pfPF"), 0, 0, nullptr, &size));
  EXPECT_EQ(size, 48u);
  EXPECT_TRUE(fake.calls.empty()) << "a size query of a field-mapped record needs no host call";
}

TEST_F(RecordAccessTest, TooSmallRunMappedBufferFailsBeforeTouchingTheHost) {
  for (int16_t n = 0; n < 8; ++n) putOther("ot87", n, {1, 1, 1, 1, 1, 1});
  Bytes buffer(95, 0xAA);
  uint32_t size = 95;
  EXPECT_FALSE(access.load(makeTag("pfTX"), 0, 0, buffer.data(), &size));
  EXPECT_EQ(size, 95u);
  EXPECT_EQ(buffer, Bytes(95, 0xAA));
  size = 96;
  EXPECT_FALSE(access.load(makeTag("pfTX"), 0, 0, nullptr, &size));
  EXPECT_FALSE(access.save(makeTag("pfTX"), 0, 0, buffer.data(), 95));
  EXPECT_FALSE(access.save(makeTag("pfTX"), 0, 0, nullptr, 96));
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(RecordAccessTest, RunMappedLoadWithAMissingOtherRecordFailsAndLeavesTheBuffer) {
  putOther("ot49", 0, {1, 1, 1, 1, 1, 1});
  putOther("ot49", 2, {1, 1, 1, 1, 1, 1});
  Bytes buffer(36, 0xAA);
  uint32_t size = 36;
  EXPECT_FALSE(access.load(makeTag("pfSP"), 0, 0, buffer.data(), &size));
  EXPECT_EQ(buffer, Bytes(36, 0xAA));
  EXPECT_EQ(size, 36u);
}

TEST_F(RecordAccessTest, SaveBelowVersion8GoesToTheHostUnmapped) {
  Bytes buffer(96, 1);
  ASSERT_TRUE(access.save(makeTag("pfTX"), 0, 0, buffer.data(), 96, 0x07000000));
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].tag, makeTag("pfTX"));
  EXPECT_EQ(fake.calls[0].version, 0x07000000u);
}

// --- field mappings

class PreferenceLayoutTest : public RecordAccessTest {
 protected:
  void SetUp() override {
    putOther("ot13", 0, {100, 101, 102, 103, 104, 105});
    putOther("ot39", 0, {390, 391, 392, 393, 394, 395});
    putOther("ot36", 0, {360, 361, 362, 363, 364, 365});
    putOther("ot37", 0, {370, 0, 372, 373, 374, 375});
  }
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
  EXPECT_EQ(fake.calls.size(), 4u) << "each source record is loaded once";
}

TEST_F(PreferenceLayoutTest, SaveWritesOnlyTheSourceRecordsWhoseWordsChanged) {
  Bytes buffer(14);
  uint32_t size = 14;
  ASSERT_TRUE(access.load(makeTag("pfPL"), 0, 0, buffer.data(), &size));

  fake.calls.clear();
  ASSERT_TRUE(access.save(makeTag("pfPL"), 0, 0, buffer.data(), 14));
  EXPECT_TRUE(fake.saves().empty()) << "an unchanged record saves nothing";

  records::Field<int16_t>{6}.set(buffer.data(), -365);
  fake.calls.clear();
  ASSERT_TRUE(access.save(makeTag("pfPL"), 0, 0, buffer.data(), 14));
  ASSERT_EQ(fake.saves().size(), 1u);
  EXPECT_EQ(fake.saves()[0].tag, makeTag("ot36"));
  EXPECT_EQ(fake.saves()[0].key1, -2);
  EXPECT_EQ(fake.saves()[0].key2, 0);
  EXPECT_EQ(stored("ot36", -2, 0), otherRecord({360, 361, 362, 363, 364, -365}));
}

TEST_F(PreferenceLayoutTest, MissingSourceRecordFailsLoadAndSaveWithoutWriting) {
  fake.records.erase({makeTag("ot37"), -2, 0});
  Bytes buffer(14, 0xAA);
  uint32_t size = 14;
  EXPECT_FALSE(access.load(makeTag("pfPL"), 0, 0, buffer.data(), &size));
  EXPECT_EQ(buffer, Bytes(14, 0xAA));
  EXPECT_FALSE(access.save(makeTag("pfPL"), 0, 0, buffer.data(), 14));
  EXPECT_TRUE(fake.saves().empty());
}

TEST_F(PreferenceLayoutTest, TooSmallBufferForAFieldMappedLoadFailsBeforeTouchingTheHost) {
  Bytes buffer(13, 0xAA);
  uint32_t size = 13;
  EXPECT_FALSE(access.load(makeTag("pfPL"), 0, 0, buffer.data(), &size));
  EXPECT_EQ(buffer, Bytes(13, 0xAA));
  EXPECT_EQ(size, 13u);
  EXPECT_TRUE(fake.calls.empty());
}

// Every field mapping with every field: a record of the mapped size loads and
// saves; changing one field saves exactly its source record, and reloading shows
// the new value with every other field as it was.
class AllFieldMappingsTest : public RecordAccessTest {
 protected:
  void SetUp() override {
    int16_t next = 1;
    for (const auto& mapping : host::compat::fieldMappings())
      for (const auto& field : mapping.fields) {
        const FakeRecordHost::Key key{field.source, field.sourceKey1(), field.key2};
        if (fake.records.count(key)) continue;
        std::array<int16_t, 6> words{};
        for (int16_t& word : words) word = next = int16_t(next * 7 + 3);
        fake.records[key] = otherRecord(words);
      }
  }
  // A value of the field's kind that differs from the current one.
  static void changeField(const host::compat::FieldDescriptor& field, Bytes& record) {
    using host::compat::Conversion;
    if (field.size == 4) {
      const records::Field<int32_t> value{field.offset};
      value.set(record.data(), value.get(record.data()) ^ 0x00120034);
      return;
    }
    const records::Field<int16_t> value{field.offset};
    const int16_t current = value.get(record.data());
    switch (field.conversion) {
      case Conversion::Not: value.set(record.data(), current ? 0 : 1); break;
      case Conversion::LowByte: value.set(record.data(), int16_t((current + 1) & 0xFF)); break;
      default: value.set(record.data(), int16_t(current ^ 0x0505)); break;
    }
  }
};

TEST_F(AllFieldMappingsTest, EveryFieldRoundTripsThroughItsOwnSourceRecord) {
  for (const auto& mapping : host::compat::fieldMappings()) {
    const uint32_t tag = mapping.tag;
    const int32_t key1 = mapping.keys.first == mapping.keys.last ? mapping.keys.first : 1;
    SCOPED_TRACE(records::tagToText(tag));
    Bytes original(mapping.size);
    uint32_t size = mapping.size;
    ASSERT_TRUE(access.load(tag, key1, 0, original.data(), &size));
    ASSERT_EQ(size, mapping.size);

    fake.calls.clear();
    ASSERT_TRUE(access.save(tag, key1, 0, original.data(), mapping.size));
    EXPECT_TRUE(fake.saves().empty());

    for (const auto& field : mapping.fields) {
      SCOPED_TRACE("offset " + std::to_string(field.offset));
      Bytes changed = original;
      changeField(field, changed);
      fake.calls.clear();
      ASSERT_TRUE(access.save(tag, key1, 0, changed.data(), mapping.size));
      ASSERT_EQ(fake.saves().size(), 1u);
      EXPECT_EQ(fake.saves()[0].tag, field.source);
      EXPECT_EQ(fake.saves()[0].key2, field.key2);

      Bytes reloaded(mapping.size);
      ASSERT_TRUE(access.load(tag, key1, 0, reloaded.data(), &size));
      EXPECT_EQ(reloaded, changed);
      ASSERT_TRUE(access.save(tag, key1, 0, original.data(), mapping.size));  // back for the next field
    }
  }
}

TEST_F(AllFieldMappingsTest, SaveNeedsABufferOfTheWholeRecord) {
  for (const auto& mapping : host::compat::fieldMappings()) {
    SCOPED_TRACE(records::tagToText(mapping.tag));
    const int32_t key1 = mapping.keys.first == mapping.keys.last ? mapping.keys.first : 1;
    const uint32_t twicePerField = uint32_t(2 * mapping.fields.size());
    Bytes buffer(mapping.size);
    uint32_t size = mapping.size;
    ASSERT_TRUE(access.load(mapping.tag, key1, 0, buffer.data(), &size));
    fake.calls.clear();
    EXPECT_FALSE(access.save(mapping.tag, key1, 0, buffer.data(), mapping.size - 1));
    if (twicePerField < mapping.size) {
      EXPECT_FALSE(access.save(mapping.tag, key1, 0, buffer.data(), twicePerField));
    }
    EXPECT_TRUE(fake.calls.empty());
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
    bool loads;
  } cases[] = {
      {0x4F044958, 48, true, true, 5, true},      // filled, failure reported: taken
      {0x4F044958, 48, true, true, 0, false},     // nothing arrived: failure stands
      {0x4F096649, 108, true, true, 9, true},
      {0x4F096649, 108, true, false, 9, true},    // ordinary success
      {0x4F096649, 108, false, false, 0, false},  // host lacks it
      {makeTag("SOTX"), 40, true, true, 5, false},  // other records get no such tolerance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(records::tagToText(c.tag) + (c.hostReportsFailure ? " failing" : ""));
    fake.records.clear();
    fake.fillButFail.clear();
    if (c.present) {
      Bytes record(c.size, 0);
      if (c.content) record[c.size / 2] = c.content;
      fake.records[{c.tag, 3, 0}] = record;
    }
    if (c.hostReportsFailure) fake.fillButFail.push_back(c.tag);
    Bytes buffer(c.size, 0xAA);
    uint32_t size = c.size;
    EXPECT_EQ(access.load(c.tag, 3, 0, buffer.data(), &size), c.loads);
    if (c.loads) {
      EXPECT_EQ(size, c.size);
      EXPECT_EQ(buffer, fake.records.at({c.tag, 3, 0}));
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
    fake.records.clear();
    if (c.hostHasSOSD) fake.records[{makeTag("SOSD"), 5, 3}] = Bytes(66, 0x11);
    if (c.otherKey2 >= 0) fake.records[{makeTag("otSD"), 5, c.otherKey2}] = otherRecord({1, 2, 3, 4, 5, 6});
    Bytes buffer(80, 0xAA);  // room beyond the declared size shows an overrun
    uint32_t size = c.bufferSize;
    EXPECT_EQ(access.load(makeTag("SOSD"), 5, 3, c.bufferSize ? buffer.data() : nullptr, &size), c.loads);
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
