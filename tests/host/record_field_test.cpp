/*
 * Checks the tag helpers, which turn four-character codes into 32-bit tags and back, and the
 * guarded field writer, which refuses a value that does not fit the field and then leaves the
 * bytes as they were.
 */
#include <gtest/gtest.h>

#include "host/records/layouts.h"
#include "host/records/record_kinds.h"

namespace {

TEST(RecordKinds, TagsConvertBothWays) {
  // Each case is checked in both directions, so any text a tag prints as must parse back to that
  // same tag.
  struct Case {
    uint32_t tag;
    const char* text;
  } cases[] = {{records::makeTag("SOMS"), "SOMS"}, {0x4F025849, "0x4F025849"}, {records::makeTag("ot&d"), "ot&d"}};
  for (const Case& c : cases) {
    EXPECT_EQ(records::tagToText(c.tag), c.text);
    EXPECT_EQ(records::tagFromText(c.text), c.tag);
  }
  // Text of the wrong length, or with a non-hex digit after the prefix, gives an empty result.
  EXPECT_FALSE(records::tagFromText("SOM"));
  EXPECT_FALSE(records::tagFromText("0x12G45"));
}

TEST(RecordField, WriteRefusesValuesOutsideTheFieldType) {
  uint8_t bytes[records::region::kSize] = {};
  const records::FieldDesc lastMeasure = records::region::kFields[6];
  EXPECT_TRUE(records::writeField(bytes, lastMeasure, -32768));
  EXPECT_EQ(records::region::lastMeasure.get(bytes), -32768);
  // -32768 is accepted but 40000 is not; the refused write must not touch the bytes, so the
  // earlier value reads back.
  EXPECT_FALSE(records::writeField(bytes, lastMeasure, 40000));
  EXPECT_EQ(records::readField(bytes, lastMeasure), -32768);
}

}  // namespace
