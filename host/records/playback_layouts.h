#pragma once
// Record layouts of playback: the document's playback tempo, tempo changes, and
// how a text expression definition ('SODT', records::expression_definition)
// plays back as a tempo.
#include "host/records/record_field.h"

namespace records {

// 'SOPT' the document's playback tempo, one record (key1 = key2 = 0): `tempo`
// beats of `unit` EDU each per minute, so tempo x 1024 / unit quarter notes per
// minute. A document without one plays at 96 quarters per minute.
namespace playback_tempo {
inline constexpr uint32_t kTag = makeTag("SOPT");
inline constexpr uint16_t kSize = 8;
inline constexpr Field<int16_t> tempo{0};
inline constexpr Field<int16_t> unit{2};  // EDU per beat
inline constexpr Field<int16_t> word4{4};
inline constexpr Field<int16_t> word6{6};
inline constexpr int16_t kDefaultTempo = 96;
inline constexpr int16_t kDefaultUnit = 1024;
inline constexpr FieldDesc kFields[] = {
    describe("tempo", tempo), describe("unit", unit), describe("word4", word4), describe("word6", word6),
};
}  // namespace playback_tempo

// 'SOTC' tempo change, key1 = measure, key2 = index 0..n: at `position` EDU the
// tempo becomes, when relative, the tempo in force x value / 1000; otherwise
// value x 0.05859375 x unit / 65536 quarter notes per minute (value = quarters per
// minute x 65536 x 1024 / (60 x unit)).
namespace tempo_change {
inline constexpr uint32_t kTag = makeTag("SOTC");
inline constexpr uint16_t kSize = 12;
inline constexpr Field<int32_t> position{0};  // EDU from the measure start
inline constexpr Field<int32_t> value{4};
inline constexpr Field<int16_t> unit{8};      // EDU per beat (absolute changes)
inline constexpr Field<uint16_t> flags{10};
inline constexpr uint16_t kRelative = 0x0001;  // value is per mille of the tempo in force
inline constexpr FieldDesc kFields[] = {
    describe("position", position), describe("value", value), describe("unit", unit), describe("flags", flags),
};
}  // namespace tempo_change

// A text expression definition plays back as a tempo when its flags word's low
// byte (the playback type) is 1 and its header word has bit 0x10 set and 0x20
// clear: playback1 beats of playback2 EDU per minute.
namespace expression_tempo {
inline constexpr uint16_t kTempoPlayback = 1;
inline constexpr int16_t kPlaysTempo = 0x10;
inline constexpr int16_t kIgnoresTempo = 0x20;
}  // namespace expression_tempo

}  // namespace records
