// Document records through FX_LoadEData, SaveEData, CreateEData, DeleteEData,
// NextEData and PreviousEData.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "tests/simhost/test_host.h"

namespace {

using namespace simhost;
using namespace simhost::testing;
namespace m = records::measure;

constexpr uint32_t kStaffTag = records::staff::kTag;
// Built with the same four-character scheme as the real tags, but no record type answers to it, so
// every call with it is refused.
constexpr uint32_t kUnknownTag = records::makeTag("zzzz");

// A null buffer turns the load into a size query: it succeeds and reports the full measure size
// without writing any record bytes.
TEST(HostRecords, LoadReportsTheSizeWithoutABuffer) {
  PluginOnHost p;
  uint32_t size = 0;
  EXPECT_EQ(p.fx.LoadEData(kMeasureTag, 3, 0, 0, nullptr, &size), 1);
  EXPECT_EQ(size, m::kSize);
}

TEST(HostRecords, LoadFillsTheBufferAndItsSize) {
  PluginOnHost p;
  // The buffer is assumed to be at least the full measure size; on success the size is overwritten
  // with the number of bytes actually filled.
  uint8_t buffer[40] = {};
  uint32_t size = sizeof buffer;
  ASSERT_EQ(p.fx.LoadEData(kMeasureTag, 3, 0, 0, buffer, &size), 1);
  EXPECT_EQ(size, m::kSize);
  EXPECT_EQ(m::beats.get(buffer), 3);
  EXPECT_EQ(m::keySignature.get(buffer), -2);
}

TEST(HostRecords, OlderSizeReadsAndWritesOnlyThePrefix) {
  PluginOnHost p;
  // A field beyond the older layout, to see that the older save keeps it.
  Bytes stored = *p.host.document().record(RecordKey{kMeasureTag, 1, 0, 0});
  // Byte 25 lies past the older layout, so the older-size load and save below must leave it at
  // 0x5A.
  stored[25] = 0x5A;
  p.host.document().setRecord(RecordKey{kMeasureTag, 1, 0, 0}, stored);

  uint8_t buffer[m::kOlderSize] = {};
  // Exactly the older size is accepted; a size between the older and the full size is refused (see
  // RefusesWhatItCannotHonour).
  uint32_t size = m::kOlderSize;
  ASSERT_EQ(p.fx.LoadEData(kMeasureTag, 1, 0, 0, buffer, &size), 1);
  EXPECT_EQ(size, m::kOlderSize);
  EXPECT_EQ(m::beats.get(buffer), 4);

  m::width.set(buffer, 480);
  // An older-size save merges its prefix into the stored record rather than replacing it, so the
  // record keeps its full size and its later bytes.
  ASSERT_EQ(p.fx.SaveEData(kMeasureTag, 1, 0, 0, buffer, m::kOlderSize), 1);
  const Bytes& after = *p.host.document().record(RecordKey{kMeasureTag, 1, 0, 0});
  EXPECT_EQ(after.size(), m::kSize);
  EXPECT_EQ(m::width.get(after.data()), 480);
  EXPECT_EQ(after[25], 0x5A);
}

TEST(HostRecords, SaveCreatesAMissingRecord) {
  PluginOnHost p;
  const Bytes record = measureRecord(2, 512, 0);
  // Key 9 has no record, so save creates it at exactly the key given, unlike CreateEData, which
  // chooses a key.
  ASSERT_EQ(p.fx.SaveEData(kMeasureTag, 9, 0, 0, record.data(), m::kSize), 1);
  EXPECT_EQ(*p.host.document().record(RecordKey{kMeasureTag, 9, 0, 0}), record);
}

TEST(HostRecords, RefusesWhatItCannotHonour) {
  PluginOnHost p;
  uint8_t buffer[200] = {};
  // One below the older size, one above it, and zero: each refused load must leave its size
  // variable untouched.
  uint32_t small = m::kOlderSize - 1, between = m::kOlderSize + 1, none = 0;
  struct Case {
    const char* what;
    int32_t result;
  } cases[] = {
      {"load of an unknown tag", p.fx.LoadEData(kUnknownTag, 1, 0, 0, buffer, &none)},
      {"load of a missing record", p.fx.LoadEData(kMeasureTag, 99, 0, 0, buffer, &none)},
      {"load without a size", p.fx.LoadEData(kMeasureTag, 1, 0, 0, buffer, nullptr)},
      {"load into a too small buffer", p.fx.LoadEData(kMeasureTag, 1, 0, 0, buffer, &small)},
      {"load into a buffer between the sizes", p.fx.LoadEData(kMeasureTag, 1, 0, 0, buffer, &between)},
      {"save of an unknown tag", p.fx.SaveEData(kUnknownTag, 1, 0, 0, buffer, 26)},
      {"save without a buffer", p.fx.SaveEData(kMeasureTag, 1, 0, 0, nullptr, m::kSize)},
      {"save of a wrong size", p.fx.SaveEData(kMeasureTag, 1, 0, 0, buffer, m::kSize + 1)},
      {"create of an unknown tag", p.fx.CreateEData(kUnknownTag, 1, 0, 0, fx::kInci, buffer, 26, nullptr)},
      {"create of a wrong size", p.fx.CreateEData(kStaffTag, 1, 0, 0, fx::kKey1, buffer, 10, nullptr)},
      {"create without a key out", p.fx.CreateEData(kStaffTag, 1, 0, 0, fx::kKey1, buffer, 102, nullptr)},
      {"delete of a missing record", p.fx.DeleteEData(kMeasureTag, 99, 0, 0)},
      {"next of an unknown tag", p.fx.NextEData(kUnknownTag, nullptr, nullptr, nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, 0) << c.what;
  int32_t key = 0;
  // This create has a key out, so only the slot value 3 can make it fail.
  EXPECT_EQ(p.fx.CreateEData(kStaffTag, 1, 0, 0, 3, buffer, 102, &key), 0) << "create with a slot out of range";
  EXPECT_EQ(small, m::kOlderSize - 1u) << "a refused load leaves the size alone";
  // None of the refused saves, creates or the refused delete changed the document.
  EXPECT_TRUE(p.host.document() == smallScore());
}

TEST(HostRecords, CreateChoosesTheKeyAboveTheHighestOfItsSiblings) {
  // Existing staff records (the tag needs three keys here only to see the slots).
  struct Case {
    const char* what;
    int32_t key1, key2, inci, slot;
    int32_t expected;
  } cases[] = {
      {"next inci among (5, 1, *)", 5, 1, 0, fx::kInci, 3},
      {"given value above the highest wins", 5, 1, 10, fx::kInci, 10},
      {"no siblings: the given value", 6, 1, 0, fx::kInci, 0},
      {"next key2 among (5, *, 0)", 5, 0, 0, fx::kKey2, 8},
      {"next key1 among (*, 1, 0)", 0, 1, 0, fx::kKey1, 6},
      {"negative keys count", -9, -3, -5, fx::kInci, -1},
  };
  // The chosen key is the given value or one above the highest sibling, whichever is larger. The
  // siblings of (5, 1, *) have inci 0 and 2, giving 3; the siblings of (5, *, 0) have key2 1 and
  // 7, giving 8; (-9, -3, *) has one sibling at inci -2, and -1 beats the given -5.
  for (const Case& c : cases) {
    Document document;
    for (RecordKey key : {RecordKey{kStaffTag, 5, 1, 0}, RecordKey{kStaffTag, 5, 1, 2}, RecordKey{kStaffTag, 5, 7, 0},
                          RecordKey{kStaffTag, 2, 1, 0}, RecordKey{kStaffTag, -9, -3, -2}})
      document.setRecord(key, Bytes(records::staff::kSize, 0));
    // A fresh document per case, so an earlier create cannot become a sibling in the next case.
    PluginOnHost p(std::move(document));
    // An older-size record filled with 0x11, so the stored copy shows where the passed bytes end
    // and the zero padding begins.
    const Bytes record(records::staff::kOlderSize, 0x11);
    // INT32_MIN, so a create that succeeded without writing the key out would be seen.
    int32_t chosen = INT32_MIN;
    ASSERT_EQ(p.fx.CreateEData(kStaffTag, c.key1, c.key2, c.inci, c.slot, record.data(), uint32_t(record.size()),
                               &chosen), 1)
        << c.what;
    EXPECT_EQ(chosen, c.expected) << c.what;
    RecordKey created{kStaffTag, c.key1, c.key2, c.inci};
    (c.slot == fx::kKey1 ? created.key1 : c.slot == fx::kKey2 ? created.key2 : created.inci) = chosen;
    const Bytes* stored = p.host.document().record(created);
    ASSERT_NE(stored, nullptr) << c.what;
    EXPECT_EQ(stored->size(), records::staff::kSize) << "an older-size create is stored at full size";
    EXPECT_EQ((*stored)[0], 0x11);
    // The last byte lies beyond the older size and was filled with zero.
    EXPECT_EQ(stored->back(), 0);
  }
}

TEST(HostRecords, CreateRefusesWhenNoKeyIsLeftAboveTheHighest) {
  Document document;
  // A sibling at INT32_MAX leaves no key above it, so create must refuse rather than wrap round to
  // INT32_MIN.
  document.setRecord(RecordKey{kStaffTag, 1, 0, INT32_MAX}, Bytes(records::staff::kSize, 0));
  PluginOnHost p(std::move(document));
  const Bytes record(records::staff::kSize, 0);
  int32_t chosen = 0;
  EXPECT_EQ(p.fx.CreateEData(kStaffTag, 1, 0, 0, fx::kInci, record.data(), records::staff::kSize, &chosen), 0);
}

TEST(HostRecords, NextAndPreviousWalkOneTagInKeyOrder) {
  PluginOnHost p;
  // A staff record in the middle of the key range, so the walk must skip records of other tags.
  p.host.document().setRecord(RecordKey{kStaffTag, 10, 0, 0}, Bytes(records::staff::kSize, 0));

  std::vector<int32_t> forward;
  // Keys of INT32_MIN start the walk before every record.
  int32_t key1 = INT32_MIN, key2 = INT32_MIN, inci = INT32_MIN;
  while (p.fx.NextEData(kMeasureTag, &key1, &key2, &inci)) forward.push_back(key1);
  EXPECT_EQ(forward, (std::vector<int32_t>{1, 2, 3, 4}));

  std::vector<int32_t> backward;
  // INT32_MAX starts the backward walk after every record.
  key1 = key2 = inci = INT32_MAX;
  while (p.fx.PreviousEData(kMeasureTag, &key1, &key2, &inci)) backward.push_back(key1);
  EXPECT_EQ(backward, (std::vector<int32_t>{4, 3, 2, 1}));
}

TEST(HostRecords, LockedRecordsRefuseEveryChangeButStillRead) {
  PluginOnHost p;
  p.host.setRecordsLocked(true);
  const Bytes record = measureRecord(2, 512, 0);
  int32_t chosen = 0;
  EXPECT_EQ(p.fx.SaveEData(kMeasureTag, 1, 0, 0, record.data(), m::kSize), 0);
  // A save to a key without a record is refused as well, so locking also stops creation through
  // save.
  EXPECT_EQ(p.fx.SaveEData(kMeasureTag, 9, 0, 0, record.data(), m::kSize), 0);
  EXPECT_EQ(p.fx.CreateEData(kMeasureTag, 1, 0, 0, fx::kKey1, record.data(), m::kSize, &chosen), 0);
  EXPECT_EQ(p.fx.DeleteEData(kMeasureTag, 2, 0, 0), 0);
  // The locked calls left the document exactly as it was.
  EXPECT_TRUE(p.host.document() == smallScore());
  uint8_t buffer[m::kSize] = {};
  uint32_t size = sizeof buffer;
  // Reads still succeed while records are locked.
  EXPECT_EQ(p.fx.LoadEData(kMeasureTag, 3, 0, 0, buffer, &size), 1);

  p.host.setRecordsLocked(false);
  // Unlocking makes the same save succeed again.
  EXPECT_EQ(p.fx.SaveEData(kMeasureTag, 9, 0, 0, record.data(), m::kSize), 1);
}

TEST(HostRecords, RecordFormsTellTheVersionAndSizeThePluginAskedForByTag) {
  PluginOnHost p;
  namespace me = records::measure_expression;
  uint8_t buffer[me::kSize] = {};
  uint32_t size = me::kOlderSize;
  int32_t chosen = 0;
  // The plugin's interface version is passed as the last argument of each call; the host records
  // each distinct pair of version and size per tag.
  ASSERT_EQ(
      p.fx.CreateEData(me::kTag, 1, 0, 0, fx::kKey2, buffer, me::kOlderSize, &chosen, fx::kInterfaceVersion2004), 1);
  ASSERT_EQ(p.fx.LoadEData(me::kTag, 1, 0, 0, buffer, &size, fx::kInterfaceVersion2004), 1);
  ASSERT_EQ(p.fx.SaveEData(me::kTag, 1, 0, 0, buffer, me::kSize, fx::kInterfaceVersion), 1);
  // Refused for its size, yet its form {kInterfaceVersion, 5} is still recorded.
  EXPECT_EQ(p.fx.SaveEData(me::kTag, 1, 0, 0, buffer, 5, fx::kInterfaceVersion), 0) << "refused, still seen";
  size = 0;
  // A size query passes no buffer, so its unusual version adds no form.
  ASSERT_EQ(p.fx.LoadEData(me::kTag, 1, 0, 0, nullptr, &size, 0x01000000), 1) << "a size query has no layout";
  ASSERT_EQ(p.fx.LoadEData(kMeasureTag, 1, 0, 0, nullptr, &size), 1);

  using Form = SimHost::RecordForm;
  // The set keeps each pair once, whichever calls used it.
  EXPECT_EQ(p.host.recordFormsUsed(me::kTag),
            (std::set<Form>{{fx::kInterfaceVersion2004, me::kOlderSize}, {fx::kInterfaceVersion, me::kSize},
                            {fx::kInterfaceVersion, 5}}));
  // The measure calls here were only a size query, so no form is recorded for that tag.
  EXPECT_TRUE(p.host.recordFormsUsed(kMeasureTag).empty());
}

TEST(HostRecords, DeleteRemovesTheRecord) {
  PluginOnHost p;
  EXPECT_EQ(p.fx.DeleteEData(kMeasureTag, 2, 0, 0), 1);
  // After a successful delete, looking the key up gives null.
  EXPECT_EQ(p.host.document().record(RecordKey{kMeasureTag, 2, 0, 0}), nullptr);
}

}  // namespace
