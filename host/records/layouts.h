#pragma once
// Layouts of the host records the system reads and writes. Each record kind is
// declared once here: its size, its fields at named offsets, and a table of the
// same fields by name (used by the replacement host's document files).
#include <cstdint>

#include "host/records/record_field.h"

namespace records {

// The region record: a selection, or the whole document.
namespace region {
inline constexpr uint16_t kSize = 20;
inline constexpr Field<int16_t> view{0};           // non-zero: not scroll view with all staves
inline constexpr Field<int16_t> firstSlot{2};      // first staff slot (1-based, score order)
inline constexpr Field<int16_t> firstMeasure{4};   // 0 = no selection
inline constexpr Field<int32_t> startPosition{6};  // EDU inside the first measure
inline constexpr Field<int16_t> carried{10};       // carried along unchanged
inline constexpr Field<int16_t> lastSlot{12};
inline constexpr Field<int16_t> lastMeasure{14};
inline constexpr Field<int32_t> endPosition{16};   // EDU inside the last measure
inline constexpr int32_t kToMeasureEnd = 2147483647;
inline constexpr FieldDesc kFields[] = {
    describe("view", view),           describe("firstSlot", firstSlot),
    describe("firstMeasure", firstMeasure), describe("startPosition", startPosition),
    describe("carried", carried),     describe("lastSlot", lastSlot),
    describe("lastMeasure", lastMeasure), describe("endPosition", endPosition),
};
}  // namespace region

// EXNOTE: one note of an entry.
namespace exnote {
inline constexpr uint16_t kSize = 10;
inline constexpr Field<int16_t> displacement{0};  // diatonic steps from the key's tonic at middle C
inline constexpr Field<int16_t> alteration{2};    // chromatic raise (+) or lower (-) in half steps
inline constexpr Field<uint32_t> flags{4};
inline constexpr Field<uint16_t> noteId{8};       // unique inside its entry
inline constexpr uint32_t kTieStart = 0x40000000;
inline constexpr uint32_t kTieEnd = 0x20000000;
inline constexpr uint32_t kAccidentalShown = 0x00000001;
inline constexpr FieldDesc kFields[] = {
    describe("displacement", displacement), describe("alteration", alteration),
    describe("flags", flags), describe("noteId", noteId),
};
}  // namespace exnote

// EXENTRY: one entry (note, chord or rest) of a frame, with room for twelve notes.
namespace exentry {
inline constexpr uint16_t kSize = 146;
inline constexpr int kMaxNotes = 12;
inline constexpr Field<int32_t> number{0};          // entry number, unique in the document
inline constexpr Field<int32_t> position{4};        // EDU from the measure start
inline constexpr Field<int32_t> duration{8};        // notated duration, EDU
inline constexpr Field<int32_t> actualDuration{12}; // sounding duration (tuplets), EDU
inline constexpr Field<uint32_t> flags{16};
inline constexpr Field<int16_t> horizontalOffset{20};  // EVPU
inline constexpr Field<uint16_t> flags2{22};
inline constexpr Field<uint8_t> noteCount{24};
inline constexpr Field<uint8_t> reserved{25};
inline constexpr uint16_t kNotesOffset = 26;
inline constexpr uint16_t noteOffset(int index) { return uint16_t(kNotesOffset + index * exnote::kSize); }
// flags
inline constexpr uint32_t kHasExpressions = 0x00000001;
inline constexpr uint32_t kHidden = 0x00008000;
inline constexpr uint32_t kHasLyrics = 0x00100000;
inline constexpr uint32_t kIsNote = 0x40000000;  // clear: a rest
inline constexpr FieldDesc kFields[] = {
    describe("number", number),     describe("position", position),
    describe("duration", duration), describe("actualDuration", actualDuration),
    describe("flags", flags),       describe("horizontalOffset", horizontalOffset),
    describe("flags2", flags2),     describe("noteCount", noteCount),
    describe("reserved", reserved),
};
static_assert(kNotesOffset + kMaxNotes * exnote::kSize == kSize);
}  // namespace exentry

// 'SOMS' measure record, key1 = measure number. Older callers use the first 24 bytes.
namespace measure {
inline constexpr uint32_t kTag = makeTag("SOMS");
inline constexpr uint16_t kSize = 26;
inline constexpr uint16_t kOlderSize = 24;
inline constexpr Field<int16_t> width{0};         // EVPU
inline constexpr Field<int16_t> beats{2};         // time signature: beats per measure
inline constexpr Field<int16_t> beatDuration{4};  // time signature: EDU per beat
inline constexpr Field<int16_t> keySignature{6};  // sharps (+) or flats (-); above 16383 nonlinear
inline constexpr Field<uint16_t> positioning{8};  // low three bits: positioning mode
inline constexpr Field<uint16_t> flags{10};       // 0x4000 measure-attached expressions; bits 4-7 type
inline constexpr uint16_t kHasMeasureExpressions = 0x4000;
inline constexpr uint16_t kPositioningModeMask = 0x0007;  // in positioning: how notes are placed
inline constexpr uint16_t kHasSmartShapes = 0x2000;        // in positioning: smart shapes start here
inline constexpr FieldDesc kFields[] = {
    describe("width", width),           describe("beats", beats),
    describe("beatDuration", beatDuration), describe("keySignature", keySignature),
    describe("positioning", positioning), describe("flags", flags),
};
}  // namespace measure

// 'SOIS' staff record (EDTStaffSpec), key1 = staff id.
namespace staff {
inline constexpr uint32_t kTag = makeTag("SOIS");
inline constexpr uint16_t kSize = 102;
inline constexpr uint16_t kOlderSize = 66;
inline constexpr Field<int16_t> clef{0};
inline constexpr Field<uint16_t> flags{22};
inline constexpr Field<int16_t> fullNameText{30};   // text block of the full name
inline constexpr Field<int16_t> shortNameText{32};  // text block of the abbreviated name
inline constexpr FieldDesc kFields[] = {
    describe("clef", clef), describe("flags", flags),
    describe("fullNameText", fullNameText), describe("shortNameText", shortNameText),
};
}  // namespace staff

// Other records: twelve bytes of six int16 words, tag "ot" followed by two
// characters. The older preference settings are other records with keys
// (-2, number); some kinds use keys of their own (the beat chart: measure, index).
// Tags of this form that are not catalogued as a record kind of their own are
// other records.
namespace other {
inline constexpr uint16_t kSize = 12;
inline constexpr int kWords = 6;
inline constexpr int32_t kKey1 = -2;
inline constexpr uint32_t kTagPrefix = 0x6F740000;  // "ot"
constexpr bool hasOtherTag(uint32_t tag) { return (tag & 0xFFFF0000) == kTagPrefix; }
constexpr Field<int16_t> word(int index) { return Field<int16_t>{uint16_t(index * 2)}; }
inline constexpr FieldDesc kFields[] = {
    describe("word0", word(0)), describe("word1", word(1)), describe("word2", word(2)),
    describe("word3", word(3)), describe("word4", word(4)), describe("word5", word(5)),
};
}  // namespace other

// 'otBC' beat chart of a measure: key1 = measure number, key2 = 0 for the header and
// 1..n for the elements (kept dense, no gaps), inci 0. Header and elements are 12 bytes.
namespace beatchart {
inline constexpr uint32_t kTag = makeTag("otBC");
inline constexpr uint16_t kSize = 12;
inline constexpr int32_t kHeaderIndex = 0;
namespace header {
inline constexpr Field<int32_t> totalDuration{0};  // measure length, EDU
inline constexpr Field<int16_t> totalWidth{4};     // barline position, EVPU
inline constexpr Field<int16_t> minimumWidth{6};   // lowest allowed barline position, EVPU
inline constexpr Field<int16_t> allotment{8};      // follows shifts made with allotment, EVPU
inline constexpr Field<int16_t> carried{10};       // carried along unchanged
inline constexpr FieldDesc kFields[] = {
    describe("totalDuration", totalDuration), describe("totalWidth", totalWidth),
    describe("minimumWidth", minimumWidth),   describe("allotment", allotment),
    describe("carried", carried),
};
}  // namespace header
namespace element {
inline constexpr Field<int32_t> time{0};             // EDU from the measure start
inline constexpr Field<int16_t> position{4};         // EVPU
inline constexpr Field<int16_t> end{6};              // where its space ends: next position, or the barline
inline constexpr Field<int16_t> minimumPosition{8};  // lowest allowed position, EVPU
inline constexpr Field<int16_t> carried{10};         // carried along unchanged
inline constexpr FieldDesc kFields[] = {
    describe("time", time),   describe("position", position),
    describe("end", end),     describe("minimumPosition", minimumPosition),
    describe("carried", carried),
};
}  // namespace element
}  // namespace beatchart

}  // namespace records
