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

// 'SODT' text expression definition, key1 = definition number. The host keeps it
// in two forms, chosen by the version argument; both are variable-length.
// The older form (version 0x08000000): a 12-byte header and the zero-terminated
// plain text from byte 12.
namespace expression_definition {
inline constexpr uint32_t kTag = makeTag("SODT");
inline constexpr uint32_t kVersion = 0x08000000;
inline constexpr uint16_t kHeaderSize = 12;
inline constexpr uint16_t kTextOffset = 12;
inline constexpr uint16_t kReadSize = 1000;          // the buffer a definition is read into
inline constexpr Field<int16_t> fontWord{0};         // low byte: font number; high byte (signed): size in points
inline constexpr Field<int16_t> styleWord{2};        // font effects; 255 is a special style
inline constexpr Field<int16_t> playback1{4};        // first parameter of the playback effect
inline constexpr Field<int16_t> playback2{6};        // second parameter of the playback effect
inline constexpr Field<int16_t> headerWord{8};       // carried unchanged
inline constexpr Field<uint16_t> flags{10};
inline constexpr uint16_t kPlaybackTypeMask = 0x00FF;  // 0 none, 1..8, 0xB0, 0xC0, 0xD0, 0xE0
inline constexpr uint16_t kHasEnclosure = 0x0800;      // an 'otDe' record belongs to the definition
// Size of a record holding a text of that length (header, text, terminator).
constexpr uint32_t sizeForText(size_t textLength) { return uint32_t(kHeaderSize + textLength + 1); }
inline constexpr FieldDesc kFields[] = {
    describe("fontWord", fontWord),   describe("styleWord", styleWord),
    describe("playback1", playback1), describe("playback2", playback2),
    describe("headerWord", headerWord), describe("flags", flags),
};
}  // namespace expression_definition

// The newer form of 'SODT' (version 0x09000000 or 0x0E000000, hosts of 2004 and
// later): a 36-byte block whose first word names the text block holding the
// formatted text, and the zero-terminated description from byte 34.
namespace expression_definition2004 {
inline constexpr uint32_t kTag = expression_definition::kTag;
inline constexpr uint32_t kVersion = 0x09000000;
inline constexpr uint32_t kNewerFlavourVersion = 0x0E000000;
inline constexpr uint16_t kBlockSize = 36;
inline constexpr uint16_t kDescriptionOffset = 34;
inline constexpr Field<int16_t> textBlock{0};   // 'SOTX' number of the formatted text; 0 = none yet
inline constexpr Field<int16_t> value4{4};
inline constexpr Field<int16_t> value6{6};
inline constexpr Field<uint16_t> flags{10};     // as the older form's flags word (0x0800 enclosure)
inline constexpr Field<int16_t> kindWord{12};   // 7 in a definition made from scratch
inline constexpr int16_t kNewDefinitionKind = 7;
// The block plus a description of that length and its terminator; never shorter than the block.
constexpr uint32_t sizeForDescription(size_t descriptionLength) {
  const size_t size = kDescriptionOffset + descriptionLength + 1;
  return uint32_t(size < kBlockSize ? kBlockSize : size);
}
inline constexpr FieldDesc kFields[] = {
    describe("textBlock", textBlock), describe("value4", value4), describe("value6", value6),
    describe("flags", flags),         describe("kindWord", kindWord),
};
}  // namespace expression_definition2004

// 'SOTX' text block header (EDTTextBlock2004, 26 bytes, version 0x09000000 and
// later), key1 = text block number. Carried unchanged; the text is in 'txbl'.
namespace text_block {
inline constexpr uint32_t kTag = makeTag("SOTX");
inline constexpr uint16_t kSize = 26;
inline constexpr uint32_t kVersion = 0x09000000;
}  // namespace text_block

// 'txbl' the text of a text block, key1 = the text block's number: Windows-1252
// text with its text-insert commands ("^font(..)"), zero-terminated, variable-length.
namespace block_text {
inline constexpr uint32_t kTag = makeTag("txbl");
inline constexpr uint16_t kMaxSize = 32000;
}  // namespace block_text

// 'otDY' measure-attached expression, key1 = measure, key2 = index 0, 1, ...
// 24 bytes on hosts of 2009 and later; the first 12 bytes are the older form
// (version 0x09000000) that earlier hosts keep.
namespace measure_expression {
inline constexpr uint32_t kTag = makeTag("otDY");
inline constexpr uint16_t kSize = 24;
inline constexpr uint16_t kOlderSize = 12;
inline constexpr uint32_t kOlderVersion = 0x09000000;
inline constexpr uint32_t kVersion = 0x0E000000;
inline constexpr Field<int16_t> definition{0};          // text expression definition number
inline constexpr Field<int16_t> horizontal{2};          // EVPU (newer form: the positive part)
inline constexpr Field<int16_t> vertical{4};            // EVPU
inline constexpr Field<uint16_t> flags{6};
inline constexpr Field<int16_t> horizontalNegative{12}; // newer form: the negative part of the position
inline constexpr Field<int16_t> staff{14};              // newer form: the staff it shows on
inline constexpr uint16_t kShapeBits = 0x6000;          // a shape expression: its number is not a text definition
inline constexpr uint16_t kSingleStaff = 0x1000;        // older form: the low 10 bits are the staff
inline constexpr uint16_t kStaffPositioning = 0x0800;   // has staff-specific positioning records
inline constexpr uint16_t kStaffOrListMask = 0x03FF;    // older form: staff, or staff list (0 = all)
// The one test for "shape expression": either shape bit. A shape expression's
// number belongs to the shape list and must never be renumbered as a text one.
constexpr bool isShapeExpression(uint16_t flagsWord) { return (flagsWord & kShapeBits) != 0; }
inline constexpr FieldDesc kFields[] = {
    describe("definition", definition), describe("horizontal", horizontal),
    describe("vertical", vertical),     describe("flags", flags),
    describe("horizontalNegative", horizontalNegative), describe("staff", staff),
};
}  // namespace measure_expression

// 'edED' note-attached expression, key1 = entry number, key2 = index 0, 1, ...
namespace note_expression {
inline constexpr uint32_t kTag = makeTag("edED");
inline constexpr uint16_t kSize = 10;
inline constexpr Field<int16_t> definition{0};  // definition number (text or shape, see flags)
inline constexpr Field<int16_t> horizontal{2};  // EVPU from the entry
inline constexpr Field<int16_t> vertical{4};    // EVPU
inline constexpr Field<uint16_t> flags{6};
inline constexpr uint16_t kTextExpression = 0x8000;  // bit 7 of the flags' high byte
constexpr bool isTextExpression(uint16_t flagsWord) { return (flagsWord & kTextExpression) != 0; }
inline constexpr FieldDesc kFields[] = {
    describe("definition", definition), describe("horizontal", horizontal),
    describe("vertical", vertical),     describe("flags", flags),
};
}  // namespace note_expression

// 'otDe' enclosure of a text expression definition (12 bytes, carried as they
// are), key1 = definition number.
namespace expression_enclosure {
inline constexpr uint32_t kTag = makeTag("otDe");
inline constexpr uint16_t kSize = other::kSize;
}  // namespace expression_enclosure

// 'ot&d' metatool assignment, key1 = key character 1..255.
namespace metatool_assignment {
inline constexpr uint32_t kTag = makeTag("ot&d");
inline constexpr uint16_t kSize = other::kSize;
inline constexpr Field<int16_t> definition{0};  // the definition the key selects
inline constexpr Field<int16_t> type{2};        // 1 = text expression; bytes 4..11 zero
inline constexpr int16_t kTextExpressionType = 1;
inline constexpr int32_t kFirstKey = 1;
inline constexpr int32_t kLastKey = 255;
inline constexpr FieldDesc kFields[] = {describe("definition", definition), describe("type", type)};
}  // namespace metatool_assignment

}  // namespace records
