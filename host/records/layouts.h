#pragma once
// Layouts of the host records the system reads and writes. Each record kind is
// declared once here: its size, its fields at named offsets, and a table of the
// same fields by name (used by the replacement host's document files).
#include <cstdint>

#include <iterator>
#include <span>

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
// Overrides of where the note is drawn: its own vertical position and the side of
// the stem it stands on. Cleared when a command hands the note back to the host's
// automatic placement.
inline constexpr uint32_t kPositionOverride = 0x00000100;
inline constexpr uint32_t kStemSideOverride = 0x00000200;
inline constexpr uint32_t kOverrides = kPositionOverride | kStemSideOverride;
// The note does not sound on playback (records::playback says what sounds).
inline constexpr uint32_t kNotPlayed = 0x00000800;
// The note has an accidental position record ('edAC', records::accidental_position).
inline constexpr uint32_t kHasAccidentalPosition = 0x00001000;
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
inline constexpr uint32_t kHasArticulations = 0x00000002;
inline constexpr uint32_t kHasNoteheads = 0x00000004;  // notes of the entry have notehead modifications ('edNH')
inline constexpr uint32_t kTupletStart = 0x00000008;   // a tuplet starts at the entry ('edTU')
inline constexpr uint32_t kSecondaryBeamBreak = 0x00000400;  // the entry owns a secondary-beam-break record
inline constexpr uint32_t kBeamStart = 0x00000800;  // starts a new beam: the primary beam breaks before it
inline constexpr uint32_t kHidden = 0x00008000;
inline constexpr uint32_t kHasLyrics = 0x00100000;
inline constexpr uint32_t kOwnPosition = 0x00800000;  // bit 23: the entry keeps a grid position of its own
inline constexpr uint32_t kVoice2 = 0x00000010;       // the entry belongs to voice 2 of its layer
inline constexpr uint32_t kIsNote = 0x40000000;  // clear: a rest
inline constexpr uint32_t kTieFlip = 0x00001000;           // the entry's ties curve the other way
inline constexpr uint32_t kHasSmartShapes = 0x00002000;    // smart shapes are attached to the entry ('SOSH' ends)
inline constexpr uint32_t kBeamOverride = 0x00010000;      // beaming set by hand
inline constexpr uint32_t kStemOverride = 0x00020000;      // stem direction or length set by hand
inline constexpr uint32_t kPositionOverride = 0x00040000;  // the entry's vertical position set by hand (rests)
inline constexpr uint32_t kVoicePlacementOverride = 0x00080000;  // placed as the other voice of its layer
// What a command resets when it hands an entry back to the host's automatic layout.
inline constexpr uint32_t kOverrides = kBeamOverride | kStemOverride | kPositionOverride | kVoicePlacementOverride;
// Notes of the entry have accidental position records ('edAC').
inline constexpr uint32_t kHasAccidentalPositions = 0x00200000;
// The entry does not sound as written on playback (records::playback says what sounds).
inline constexpr uint32_t kNotPlayed = 0x00400000;
// The entry has a playback version ('edPV'): what sounds in its place.
inline constexpr uint32_t kHasPlaybackVersion = 0x01000000;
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
// Bytes past the named fields that the beam breaker and the import read; they
// travel as otherBytes in document files.
inline constexpr Field<uint16_t> timeSignatureFlags{12};  // 0x40: the metre is not a plain beats x duration
inline constexpr Field<int16_t> beatGrouping{14};         // below 64: beamed groups are broken where they cross a beat
inline constexpr uint16_t kNotPlainMetre = 0x0040;
inline constexpr int16_t kBeatGroupingLimit = 64;
inline constexpr FieldDesc kFields[] = {
    describe("width", width),           describe("beats", beats),
    describe("beatDuration", beatDuration), describe("keySignature", keySignature),
    describe("positioning", positioning), describe("flags", flags),
};
}  // namespace measure

// The multimeasure rest record, key1 = the first measure it covers. Its tag is
// not four printable characters: 'O', 0x02, 'X', 'I'. Bytes after the width are
// carried unchanged.
namespace multimeasure_rest {
inline constexpr uint32_t kTag = 0x4F025849;
inline constexpr uint16_t kSize = 24;
inline constexpr Field<int16_t> width{0};  // EVPU
inline constexpr FieldDesc kFields[] = {describe("width", width)};
}  // namespace multimeasure_rest

// 'SOIS' staff record (EDTStaffSpec), key1 = staff id.
namespace staff {
inline constexpr uint32_t kTag = makeTag("SOIS");
inline constexpr uint16_t kSize = 102;
inline constexpr uint16_t kOlderSize = 66;
inline constexpr Field<int16_t> clef{0};
inline constexpr Field<uint16_t> flags{22};
inline constexpr Field<uint16_t> notation{24};      // how the staff is drawn, bits below
inline constexpr Field<int16_t> percussionMap{26};  // 0: none, else the percussion map in use
inline constexpr Field<int16_t> fullNameText{30};   // text block of the full name
inline constexpr Field<int16_t> shortNameText{32};  // text block of the abbreviated name
inline constexpr Field<uint32_t> lineMask{34};      // custom lines: bit i = a line i spaces below the usual top line
// Octaves the clef transposes what is written: 1 for a clef with an "8" above it
// (the music sounds an octave higher than the plain clef reads), -1 for an "8"
// below, 0 for a plain clef. Left out of kFields: document files carry it among
// the other bytes (offset 38), so that files without it read as before.
inline constexpr Field<int16_t> clefOctaveShift{38};
// notation bits
inline constexpr uint16_t kPercussionNotation = 0x0001;  // percussion notation style
inline constexpr uint16_t kCustomLines = 0x0002;         // the staff has a custom set of lines (lineMask)
inline constexpr uint16_t kHidden = 0x0004;              // hidden: nothing on it is laid out
inline constexpr FieldDesc kFields[] = {
    describe("clef", clef), describe("flags", flags), describe("notation", notation),
    describe("percussionMap", percussionMap), describe("fullNameText", fullNameText),
    describe("shortNameText", shortNameText), describe("lineMask", lineMask),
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

// 'edED' note-attached expression (entry detail), key1 = entry number, key2 = index
// 0, 1, ... (dense). Used by hosts before 2009; from 2009 on expressions of a
// single staff are single-staff measure expressions instead.
namespace note_expression {
inline constexpr uint32_t kTag = makeTag("edED");
inline constexpr uint16_t kSize = 10;
inline constexpr Field<int16_t> definition{0};        // text (or shape) expression definition number
inline constexpr Field<int16_t> horizontalOffset{2};  // EVPU from the entry
inline constexpr Field<int16_t> verticalOffset{4};    // EVPU from the reference note
inline constexpr Field<uint16_t> flags{6};
inline constexpr Field<int16_t> reserved{8};
// flags
inline constexpr uint16_t kTextExpression = 0x8000;  // clear: a shape expression
constexpr bool isTextExpression(uint16_t flagsWord) { return (flagsWord & kTextExpression) != 0; }
inline constexpr uint16_t kBelow = 0x0001;           // measured from the entry's lowest note
inline constexpr uint16_t kPlacedAbove = 0x0002;     // placed above the staff
inline constexpr FieldDesc kFields[] = {
    describe("definition", definition), describe("horizontalOffset", horizontalOffset),
    describe("verticalOffset", verticalOffset), describe("flags", flags), describe("reserved", reserved),
};
}  // namespace note_expression

// 'otDY' measure-attached expression, key1 = measure, key2 = index 0, 1, ... (dense).
// Hosts before 2009 keep the 12-byte form (interface version 0x09000000): one record
// shows on a single staff, on the staves of a staff list, or on all staves, and may
// have staff-specific positioning records ('otDP'). From 2009 on the 24-byte form is
// always single-staff and carries its staff in a field of its own.
namespace measure_expression {
inline constexpr uint32_t kTag = makeTag("otDY");
inline constexpr uint16_t kSize = 24;
inline constexpr uint16_t kOlderSize = 12;
inline constexpr Field<int16_t> definition{0};      // text (or shape) expression definition number
inline constexpr Field<int16_t> position{2};        // EDU from the measure start
inline constexpr Field<int16_t> verticalOffset{4};  // EVPU from the staff's top line
inline constexpr Field<uint16_t> flags{6};
inline constexpr Field<int16_t> reserved1{8};
inline constexpr Field<int16_t> reserved2{10};
// 24-byte form only
inline constexpr Field<int16_t> staff{12};             // the staff it shows on
inline constexpr Field<int16_t> horizontalOffset{14};  // EVPU from its position
inline constexpr Field<int16_t> reserved3{16};
inline constexpr Field<int16_t> reserved4{18};
inline constexpr Field<int16_t> reserved5{20};
inline constexpr Field<int16_t> reserved6{22};
// flags
inline constexpr uint16_t kStaffMask = 0x03FF;         // single-staff: the staff; else the staff list (0: all)
inline constexpr uint16_t kMovedAsWhole = 0x0400;      // positioned once for every staff it shows on
inline constexpr uint16_t kStaffPositioned = 0x0800;   // has staff-specific positioning records
inline constexpr uint16_t kSingleStaff = 0x1000;       // 12-byte form: shows on one staff only
inline constexpr uint16_t kShapeExpression = 0x6000;   // either bit: a shape expression
// The one test for "shape expression". A shape expression's number belongs to the
// shape list and is never counted or renumbered as a text expression's.
constexpr bool isShapeExpression(uint16_t flagsWord) { return (flagsWord & kShapeExpression) != 0; }
// The interface versions of the two forms: 12 bytes before 2009, 24 from 2009 on.
inline constexpr uint32_t kOlderVersion = 0x09000000;
inline constexpr uint32_t kVersion = 0x0E000000;
inline constexpr FieldDesc kFields[] = {
    describe("definition", definition), describe("position", position),
    describe("verticalOffset", verticalOffset), describe("flags", flags),
    describe("reserved1", reserved1), describe("reserved2", reserved2),
    describe("staff", staff), describe("horizontalOffset", horizontalOffset),
    describe("reserved3", reserved3), describe("reserved4", reserved4),
    describe("reserved5", reserved5), describe("reserved6", reserved6),
};
}  // namespace measure_expression

// 'otDP' staff-specific positioning of a 12-byte measure expression, key1 = measure,
// key2 = index 0, 1, ... (dense). One record per expression and staff.
namespace measure_expression_position {
inline constexpr uint32_t kTag = makeTag("otDP");
inline constexpr uint16_t kSize = 12;
inline constexpr Field<int16_t> expression{0};        // index of the 'otDY' record in the measure
inline constexpr Field<int16_t> staff{2};
inline constexpr Field<int16_t> horizontalOffset{4};  // EVPU, added to the expression's
inline constexpr Field<int16_t> verticalOffset{6};    // EVPU, added to the expression's
inline constexpr Field<int16_t> reserved1{8};
inline constexpr Field<int16_t> reserved2{10};
inline constexpr FieldDesc kFields[] = {
    describe("expression", expression), describe("staff", staff),
    describe("horizontalOffset", horizontalOffset), describe("verticalOffset", verticalOffset),
    describe("reserved1", reserved1), describe("reserved2", reserved2),
};
}  // namespace measure_expression_position

// Staff lists of 12-byte measure expressions: other records under four tags (score
// and parts, two kinds each), key1 = staff list number, key2 = a member staff. The
// record exists when the staff belongs to the list; the special members "top staff"
// and "bottom staff" stand for the first staff of the score and the last staff.
namespace expression_staff_list {
inline constexpr uint32_t kScoreTag = makeTag("otDC");
inline constexpr uint32_t kPartsTag = makeTag("otdc");
inline constexpr uint32_t kScoreTag2 = makeTag("otIO");
inline constexpr uint32_t kPartsTag2 = makeTag("otio");
inline constexpr int32_t kTopStaff = -1;
inline constexpr int32_t kBottomStaff = -2;
}  // namespace expression_staff_list

// EDTSmartShape, key1 = shape number. Hosts with version numbers from 0x09000000 on
// keep it under 'SOSH' (92 bytes); older hosts under 'SOsh' (84 bytes, the same
// fields without the last eight bytes).
namespace smart_shape {
inline constexpr uint32_t kTag = makeTag("SOSH");
inline constexpr uint32_t kOlderTag = makeTag("SOsh");
inline constexpr uint16_t kSize = 92;
inline constexpr uint16_t kOlderSize = 84;
inline constexpr uint32_t kNewerFromVersion = 0x09000000;
inline constexpr Field<int16_t> type{0};  // shape type number, see below
inline constexpr Field<uint16_t> flags{2};
inline constexpr Field<int16_t> staff{4};
// the two ends, start at 8 and end at 28, each:
struct End {
  Field<int16_t> measure;
  Field<uint16_t> noteId;         // note-attached: the note of the entry (0: its top note)
  Field<int32_t> position;        // EDU from the measure start
  Field<int32_t> entry;           // note-attached: the entry number
  Field<int16_t> horizontalOffset;  // EVPU
  Field<int16_t> verticalOffset;    // EVPU from the reference height
};
constexpr End endAt(uint16_t base) {
  return End{{base}, {uint16_t(base + 2)}, {uint16_t(base + 4)}, {uint16_t(base + 8)},
             {uint16_t(base + 12)}, {uint16_t(base + 14)}};
}
inline constexpr End start = endAt(8);
inline constexpr End end = endAt(28);
inline constexpr Field<int16_t> openingWidth{48};  // hairpins: EVPU between the lines at the open end
inline constexpr Field<int32_t> lineStyle{84};     // 92-byte form only: custom line style
// flags
inline constexpr uint16_t kNoteAttached = 0x0001;  // both ends are attached to entries
inline constexpr uint16_t kDirectionFrozen = 0x0010;  // slurs: the direction (over, under) is set by hand
// types
inline constexpr int16_t kSlur = 1;
inline constexpr int16_t kCrescendo = 2;
inline constexpr int16_t kDecrescendo = 3;
inline constexpr int16_t kLine = 11;  // a plain line; over a button accordion part it marks the bellows direction
inline constexpr int16_t kCustomLine = 26;
inline constexpr int16_t kCustomLine2 = 29;
inline constexpr FieldDesc kFields[] = {
    describe("type", type), describe("flags", flags), describe("staff", staff),
    describe("startMeasure", start.measure), describe("startNoteId", start.noteId),
    describe("startPosition", start.position), describe("startEntry", start.entry),
    describe("startHorizontalOffset", start.horizontalOffset), describe("startVerticalOffset", start.verticalOffset),
    describe("endMeasure", end.measure), describe("endNoteId", end.noteId),
    describe("endPosition", end.position), describe("endEntry", end.entry),
    describe("endHorizontalOffset", end.horizontalOffset), describe("endVerticalOffset", end.verticalOffset),
    describe("openingWidth", openingWidth), describe("lineStyle", lineStyle),
};
// The 84-byte form has every field but the last.
inline constexpr std::span<const FieldDesc> kFieldsOlder{kFields, std::size(kFields) - 1};
}  // namespace smart_shape

// 'edSB' secondary beam breaks of an entry (entry detail), key1 = entry number,
// key2 = 0. Ten words, one per beam level from the sixteenth beam down: non-zero
// breaks that beam before the entry. The entry's flag kSecondaryBeamBreak says it
// owns one.
namespace secondary_beam_break {
inline constexpr uint32_t kTag = makeTag("edSB");
inline constexpr uint16_t kSize = 20;
inline constexpr int kLevels = 10;
constexpr Field<int16_t> level(int index) { return Field<int16_t>{uint16_t(index * 2)}; }
inline constexpr FieldDesc kFields[] = {
    describe("level1", level(0)), describe("level2", level(1)), describe("level3", level(2)),
    describe("level4", level(3)), describe("level5", level(4)), describe("level6", level(5)),
    describe("level7", level(6)), describe("level8", level(7)), describe("level9", level(8)),
    describe("level10", level(9)),
};
}  // namespace secondary_beam_break

// 'edTU' tuplet starting at an entry (entry detail), key1 = entry number, key2 =
// index 0, 1, ... (dense): `count` notes of `unit` EDU in the time of
// `referenceCount` x `referenceUnit` EDU (a triplet of eighths: 3, 512, 2, 512).
// The entry's flag kTupletStart says it has one.
namespace tuplet {
inline constexpr uint32_t kTag = makeTag("edTU");
inline constexpr uint16_t kSize = 12;
inline constexpr Field<int16_t> count{0};
inline constexpr Field<int16_t> unit{2};            // EDU
inline constexpr Field<int16_t> referenceCount{4};
inline constexpr Field<int16_t> referenceUnit{6};   // EDU
inline constexpr Field<uint16_t> flags{8};
inline constexpr Field<int16_t> reserved{10};
inline constexpr uint16_t kHidden = 0x0001;         // the tuplet's number and bracket are not shown
inline constexpr FieldDesc kFields[] = {
    describe("count", count), describe("unit", unit), describe("referenceCount", referenceCount),
    describe("referenceUnit", referenceUnit), describe("flags", flags), describe("reserved", reserved),
};
}  // namespace tuplet

// 'edTA' tie alteration (entry detail), key1 = entry number, key2 = the note's
// `noteId`: where the tie of that note starts and ends and how high it curves.
// The note's tie flags say whether it has a tie; the record only reshapes it.
namespace tie_alteration {
inline constexpr uint32_t kTag = makeTag("edTA");
inline constexpr uint16_t kSize = 12;
inline constexpr Field<int16_t> startOffset{0};   // EVPU
inline constexpr Field<int16_t> endOffset{2};     // EVPU
inline constexpr Field<int16_t> height{4};        // EVPU
inline constexpr Field<uint16_t> flags{6};
inline constexpr Field<int16_t> reserved1{8};
inline constexpr Field<int16_t> reserved2{10};
inline constexpr FieldDesc kFields[] = {
    describe("startOffset", startOffset), describe("endOffset", endOffset), describe("height", height),
    describe("flags", flags), describe("reserved1", reserved1), describe("reserved2", reserved2),
};
}  // namespace tie_alteration

// 'edNH' notehead modification of one note (entry detail), key1 = entry number,
// key2 = the note's id. The entry's flag kHasNoteheads says it has some. Older
// callers read and write the first 8 bytes (character, size, offsets).
namespace notehead {
inline constexpr uint32_t kTag = makeTag("edNH");
inline constexpr uint16_t kSize = 12;
inline constexpr uint16_t kOlderSize = 8;
inline constexpr Field<uint16_t> character{0};        // the notehead's character in the music font; 0: the usual one
inline constexpr Field<int16_t> size{2};              // percent
inline constexpr Field<int16_t> horizontalOffset{4};  // EVPU
inline constexpr Field<int16_t> verticalOffset{6};    // EVPU
inline constexpr Field<uint16_t> flags{8};
inline constexpr Field<int16_t> parenthesisGap{10};   // EVPU between each parenthesis and the notehead
// flags
inline constexpr uint16_t kParenthesized = 0x0001;    // the notehead stands between parentheses
inline constexpr FieldDesc kFields[] = {
    describe("character", character), describe("size", size),
    describe("horizontalOffset", horizontalOffset), describe("verticalOffset", verticalOffset),
    describe("flags", flags), describe("parenthesisGap", parenthesisGap),
};
}  // namespace notehead

// 'edAC' accidental position of one note (entry detail), key1 = entry number,
// key2 = the note's id. The entry's flag kHasAccidentalPositions says it has
// some, the note's flag kHasAccidentalPosition which notes.
namespace accidental_position {
inline constexpr uint32_t kTag = makeTag("edAC");
inline constexpr uint16_t kSize = 8;
inline constexpr Field<int16_t> horizontalOffset{0};  // EVPU from the usual place (negative: left)
inline constexpr Field<int16_t> verticalOffset{2};    // EVPU
inline constexpr Field<int16_t> size{4};              // percent; 0 counts as 100
inline constexpr Field<int16_t> reserved{6};
inline constexpr FieldDesc kFields[] = {
    describe("horizontalOffset", horizontalOffset), describe("verticalOffset", verticalOffset),
    describe("size", size), describe("reserved", reserved),
};
}  // namespace accidental_position

// 'edPV' playback version of an entry (entry detail), key1 = entry number, key2 =
// index 0, 1, ... (dense): one sounding key each. The entry's flag
// kHasPlaybackVersion says it has one; records::playback says what sounds.
namespace playback_version {
inline constexpr uint32_t kTag = makeTag("edPV");
inline constexpr uint16_t kSize = 8;
inline constexpr Field<int16_t> midiKey{0};    // 0..127, middle C 60
inline constexpr Field<int16_t> velocity{2};   // 0: as the written entry plays
inline constexpr Field<int16_t> reserved1{4};
inline constexpr Field<int16_t> reserved2{6};
inline constexpr FieldDesc kFields[] = {
    describe("midiKey", midiKey), describe("velocity", velocity),
    describe("reserved1", reserved1), describe("reserved2", reserved2),
};
}  // namespace playback_version

// Lyrics. A lyric line is a text block of its own per type: 'txve' verses, 'txch'
// choruses, 'txse' sections, key1 = lyric number (1..), Windows-1252 text with
// text-insert commands, zero-terminated, variable-length (records::lyrics says
// how it splits into syllables). A syllable is assigned to an entry by an
// assignment record under 'edve', 'edch', 'edse', key1 = entry number, key2 =
// index 0, 1, ... (dense); the entry's flag kHasLyrics says it has some.
namespace lyric_text {
inline constexpr uint32_t kVerseTag = makeTag("txve");
inline constexpr uint32_t kChorusTag = makeTag("txch");
inline constexpr uint32_t kSectionTag = makeTag("txse");
inline constexpr uint16_t kMaxSize = 32000;
}  // namespace lyric_text

namespace lyric_assignment {
inline constexpr uint32_t kVerseTag = makeTag("edve");
inline constexpr uint32_t kChorusTag = makeTag("edch");
inline constexpr uint32_t kSectionTag = makeTag("edse");
inline constexpr uint16_t kSize = 10;
inline constexpr Field<int16_t> lyric{0};             // lyric number (key1 of its text)
inline constexpr Field<int16_t> syllable{2};          // 1-based
inline constexpr Field<int16_t> horizontalOffset{4};  // EVPU
inline constexpr Field<int16_t> kept{6};              // carried unchanged
inline constexpr Field<int16_t> extension{8};         // word extension length, EVPU; 0 = none
inline constexpr FieldDesc kFields[] = {
    describe("lyric", lyric), describe("syllable", syllable), describe("horizontalOffset", horizontalOffset),
    describe("kept", kept), describe("extension", extension),
};
}  // namespace lyric_assignment

// The three lyric types in their order (verse, chorus, section): the text tag
// and the assignment tag of each.
struct LyricType {
  uint32_t textTag;
  uint32_t assignmentTag;
};
inline constexpr LyricType kLyricTypes[] = {
    {lyric_text::kVerseTag, lyric_assignment::kVerseTag},
    {lyric_text::kChorusTag, lyric_assignment::kChorusTag},
    {lyric_text::kSectionTag, lyric_assignment::kSectionTag},
};

// What FX_GetSyllable and FX_SyllableInfo answer about one syllable of a lyric
// text (the buffer the plug-in passes).
namespace syllable_info {
inline constexpr uint16_t kMaxText = 256;            // bytes of text, terminator included
inline constexpr uint16_t kSize = 278;
inline constexpr uint16_t kTextOffset = 0;           // zero-terminated, truncated to 255 bytes
inline constexpr Field<int16_t> length{256};         // bytes of the syllable's whole text
inline constexpr Field<int16_t> number{258};         // 1-based syllable number in its text
inline constexpr Field<int32_t> offset{260};         // byte where it starts in the stored text
inline constexpr Field<int32_t> end{264};            // byte after its last character
inline constexpr Field<int16_t> font{268};           // font number in force at the syllable
inline constexpr Field<int16_t> fontSize{270};       // points
inline constexpr Field<int16_t> style{272};          // style bits in force (1 bold, 2 italic, ...)
inline constexpr Field<int16_t> width{274};          // EVPU, as records::lyrics::syllableWidth measures it
inline constexpr Field<uint8_t> hyphenated{276};     // 1: a hyphen follows it
inline constexpr Field<uint8_t> reserved{277};
}  // namespace syllable_info

// 'SOAD' articulation definition, key1 = definition number.
namespace articulation_definition {
inline constexpr uint32_t kTag = makeTag("SOAD");
inline constexpr uint16_t kSize = 48;
inline constexpr Field<uint16_t> character{0};  // the symbol's character in its font
inline constexpr Field<int16_t> font{2};        // font number
inline constexpr Field<int16_t> size{4};        // points
inline constexpr Field<uint16_t> style{6};      // style bits (1 bold, 2 italic, 4 underline)
inline constexpr Field<uint16_t> flags{8};
inline constexpr Field<uint8_t> placement{10};
inline constexpr Field<uint8_t> symbolKind{11};
inline constexpr Field<int16_t> horizontalOffset{12};  // EVPU
inline constexpr Field<int16_t> verticalOffset{14};    // EVPU; not negative: placed above
inline constexpr Field<uint8_t> symbolOptions{22};
// symbolKind: the symbol is drawn as a shape, so its character is not what shows
inline constexpr uint8_t kDrawnAsShape = 0x40;
// symbolOptions: another symbol is used in some positions, so the character alone
// does not say what shows
inline constexpr uint8_t kAlternateSymbol = 0x02;
inline constexpr FieldDesc kFields[] = {
    describe("character", character), describe("font", font), describe("size", size),
    describe("style", style), describe("flags", flags), describe("placement", placement),
    describe("symbolKind", symbolKind), describe("horizontalOffset", horizontalOffset),
    describe("verticalOffset", verticalOffset), describe("symbolOptions", symbolOptions),
};
}  // namespace articulation_definition

// 'edAR' articulation on an entry (entry detail), key1 = entry number, key2 = index
// 0, 1, ... (dense).
namespace articulation {
inline constexpr uint32_t kTag = makeTag("edAR");
inline constexpr uint16_t kSize = 10;
inline constexpr Field<int16_t> definition{0};        // articulation definition number
inline constexpr Field<int16_t> horizontalOffset{2};  // EVPU from the entry
inline constexpr Field<int16_t> verticalOffset{4};    // EVPU from the entry
inline constexpr Field<int16_t> reserved1{6};
inline constexpr Field<int16_t> reserved2{8};
inline constexpr FieldDesc kFields[] = {
    describe("definition", definition), describe("horizontalOffset", horizontalOffset),
    describe("verticalOffset", verticalOffset), describe("reserved1", reserved1),
    describe("reserved2", reserved2),
};
}  // namespace articulation

// The answer of FX_GetEntryMetrics for one entry as laid out on the page: its box
// and the boxes of up to twelve notes. noteCount above twelve means that the host
// could not measure the entry properly.
namespace entry_metrics {
inline constexpr uint16_t kSize = 106;
inline constexpr int kMaxNotes = 12;
inline constexpr Field<int16_t> noteCount{0};
inline constexpr Field<int16_t> top{2};     // EVPU from the staff's top line
inline constexpr Field<int16_t> bottom{4};  // EVPU from the staff's top line
inline constexpr Field<int16_t> left{6};    // EVPU from the measure's left edge
inline constexpr Field<int16_t> right{8};
inline constexpr uint16_t kNotesOffset = 10;
struct NoteBox {
  Field<int16_t> top, bottom, left, right;
};
constexpr NoteBox note(int index) {
  const uint16_t base = uint16_t(kNotesOffset + index * 8);
  return NoteBox{{base}, {uint16_t(base + 2)}, {uint16_t(base + 4)}, {uint16_t(base + 6)}};
}
static_assert(kNotesOffset + kMaxNotes * 8 == kSize);
}  // namespace entry_metrics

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
// Bytes 4 to 11 say what the older form's do: the playback values, the carried
// header word and the flags word.
inline constexpr Field<int16_t> playback1 = value4;
inline constexpr Field<int16_t> playback2 = value6;
inline constexpr Field<int16_t> headerWord{8};
inline constexpr Field<uint16_t> flags{10};     // as the older form's flags word (0x0800 enclosure)
inline constexpr Field<int16_t> kindWord{12};   // 7 in a definition made from scratch
inline constexpr int16_t kNewDefinitionKind = 7;
// The definition's category ('SOEC' key1); 0: none. Not a named field of the
// record kind: it travels with the other carried bytes.
inline constexpr Field<int16_t> category{14};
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

// 'SOEC' expression category of hosts from 2004, key1 = category id: the kind of
// marking its expressions are (dynamics, tempo, ...). Categories of type 3 and 4
// hold markings that belong to notes and are placed from them.
namespace expression_category {
inline constexpr uint32_t kTag = makeTag("SOEC");
inline constexpr uint16_t kSize = 12;
inline constexpr Field<int16_t> type{0};
inline constexpr Field<int16_t> word2{2};
inline constexpr Field<int16_t> word4{4};
inline constexpr Field<int16_t> word6{6};
inline constexpr Field<int16_t> word8{8};
inline constexpr Field<int16_t> word10{10};
inline constexpr int16_t kNoteMarkingType = 3;
inline constexpr int16_t kNoteMarkingType2 = 4;
constexpr bool placedFromNotes(int16_t categoryType) {
  return categoryType == kNoteMarkingType || categoryType == kNoteMarkingType2;
}
inline constexpr FieldDesc kFields[] = {
    describe("type", type),   describe("word2", word2), describe("word4", word4),
    describe("word6", word6), describe("word8", word8), describe("word10", word10),
};
}  // namespace expression_category

// 'SOTX' text block header (EDTTextBlock2004, 26 bytes, version 0x09000000 and
// later), key1 = text block number. Carried unchanged; the text is in 'txbl'.
namespace text_block {
inline constexpr uint32_t kTag = makeTag("SOTX");
inline constexpr uint16_t kSize = 26;
inline constexpr uint32_t kVersion = 0x09000000;
// The second word: not 0 when the block has a fixed size (a bounded block). The
// other bytes are carried unchanged, so the record kind names no fields.
inline constexpr Field<int16_t> bounded{2};
}  // namespace text_block

// 'dtmt' a text block shown in a measure of a staff, key1 = staff, key2 = measure,
// inci = index 0, 1, ... (dense: deleting one moves the later ones down by one).
// Positions in EVPU: horizontal from the measure's start, vertical from the
// staff's top line (positive up).
namespace text_block_assignment {
inline constexpr uint32_t kTag = makeTag("dtmt");
inline constexpr uint16_t kSize = 10;
inline constexpr Field<int16_t> textBlock{0};
inline constexpr Field<int16_t> horizontalPosition{2};
inline constexpr Field<int16_t> verticalPosition{4};
inline constexpr Field<int16_t> reserved1{6};
inline constexpr Field<int16_t> reserved2{8};
inline constexpr FieldDesc kFields[] = {
    describe("textBlock", textBlock), describe("horizontalPosition", horizontalPosition),
    describe("verticalPosition", verticalPosition), describe("reserved1", reserved1),
    describe("reserved2", reserved2),
};
}  // namespace text_block_assignment

// 'pfdf' document font defaults, key1 = what the font is for; record 8 holds the
// default font of text expressions.
namespace font_defaults {
inline constexpr uint32_t kTag = makeTag("pfdf");
inline constexpr uint16_t kSize = 6;
inline constexpr int32_t kTextExpressions = 8;
inline constexpr Field<int16_t> font{0};   // font number
inline constexpr Field<int16_t> size{2};   // points
inline constexpr Field<int16_t> style{4};  // style bits: 1 bold, 2 italic, 4 underline
inline constexpr FieldDesc kFields[] = {describe("font", font), describe("size", size), describe("style", style)};
}  // namespace font_defaults

// 'txbl' the text of a text block, key1 = the text block's number: Windows-1252
// text with its text-insert commands ("^font(..)"), zero-terminated, variable-length.
namespace block_text {
inline constexpr uint32_t kTag = makeTag("txbl");
inline constexpr uint16_t kMaxSize = 32000;
}  // namespace block_text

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

// 'SOSD' (66 bytes, carried as they are). Hosts without it keep an 'otSD' other
// record under the same first key and second key 0 instead.
namespace sosd {
inline constexpr uint32_t kTag = makeTag("SOSD");
inline constexpr uint16_t kSize = 66;
inline constexpr uint32_t kOtherTag = makeTag("otSD");
}  // namespace sosd

// Two records carried as they are whose load some hosts report as failed although
// they filled the buffer.
namespace fill_then_fail {
inline constexpr uint32_t kFirstTag = 0x4F044958;
inline constexpr uint16_t kFirstSize = 48;
inline constexpr uint32_t kSecondTag = 0x4F096649;
inline constexpr uint16_t kSecondSize = 108;
}  // namespace fill_then_fail
// 'SOIu' staff usage (EDTInstrumentUsage): one staff of a staff system's list,
// key1 = system number (0: the global list, which is the score order and serves
// scroll view and every system that is not optimized), key2 = index 0..999 from
// the top (dense). The bytes not named are carried unchanged.
namespace staff_usage {
inline constexpr uint32_t kTag = makeTag("SOIu");
inline constexpr uint16_t kSize = 24;
inline constexpr int32_t kGlobalSystem = 0;
inline constexpr int32_t kMaxIndex = 999;
inline constexpr Field<int16_t> staff{0};     // staff id
inline constexpr Field<int16_t> word2{2};
inline constexpr Field<int16_t> word4{4};
inline constexpr Field<int16_t> word6{6};
inline constexpr Field<int32_t> position{8};  // EVPU of the staff's top line below the system's top (negative down)
inline constexpr Field<int16_t> word12{12};
inline constexpr Field<int16_t> word14{14};
inline constexpr Field<int16_t> word16{16};
inline constexpr Field<int16_t> word18{18};
inline constexpr Field<int16_t> word20{20};
inline constexpr Field<int16_t> word22{22};
inline constexpr FieldDesc kFields[] = {
    describe("staff", staff),   describe("word2", word2),   describe("word4", word4),
    describe("word6", word6),   describe("position", position), describe("word12", word12),
    describe("word14", word14), describe("word16", word16), describe("word18", word18),
    describe("word20", word20), describe("word22", word22),
};
}  // namespace staff_usage

// 'SDNG' staff group (a bracket and its names), key1 = system number (0: the
// score's groups), key2 = group id 1..1000. Sixteen words; the update of groups
// copies them by the meaning named here.
namespace staff_group {
inline constexpr uint32_t kTag = makeTag("SDNG");
inline constexpr uint16_t kSize = 32;
inline constexpr int32_t kFirstId = 1;
inline constexpr int32_t kLastId = 1000;
inline constexpr Field<int16_t> firstStaff{0};      // staff id
inline constexpr Field<int16_t> lastStaff{2};       // staff id
inline constexpr Field<int16_t> fullNameText{4};    // text block of the full name; 0 = none
inline constexpr Field<int16_t> fullNameX{6};       // name positions
inline constexpr Field<int16_t> fullNameY{8};
inline constexpr Field<int16_t> bracketKind{10};    // the bracket's kind
inline constexpr Field<int16_t> word12{12};
inline constexpr Field<int16_t> bracketX{14};       // bracket placement
inline constexpr Field<int16_t> word16{16};
inline constexpr Field<int16_t> bracketExtent{18};
inline constexpr Field<uint16_t> options{20};       // other options and flags
inline constexpr Field<int16_t> shortNameText{22};  // text block of the abbreviated name; 0 = none
inline constexpr Field<int16_t> shortNameX{24};
inline constexpr Field<int16_t> shortNameY{26};
inline constexpr Field<uint16_t> flags{28};
inline constexpr Field<int16_t> word30{30};
inline constexpr FieldDesc kFields[] = {
    describe("firstStaff", firstStaff),     describe("lastStaff", lastStaff),
    describe("fullNameText", fullNameText), describe("fullNameX", fullNameX),
    describe("fullNameY", fullNameY),       describe("bracketKind", bracketKind),
    describe("word12", word12),             describe("bracketX", bracketX),
    describe("word16", word16),             describe("bracketExtent", bracketExtent),
    describe("options", options),           describe("shortNameText", shortNameText),
    describe("shortNameX", shortNameX),     describe("shortNameY", shortNameY),
    describe("flags", flags),               describe("word30", word30),
};
}  // namespace staff_group

// The staff system record, key1 = system number 1..n (in page order). Hosts of
// 2001 and later keep it under 'SOS2' (EDTStaffSystemSpec2001), older hosts under
// 'SOSS'; both have the same layout. Stored at 28 bytes; the plug-in reads and
// writes the first 24 (version 0x06000000 and later; the record access layer sets
// the version argument from the size).
namespace staff_system {
inline constexpr uint32_t kTag = makeTag("SOS2");
inline constexpr uint32_t kOlderTag = makeTag("SOSS");
inline constexpr uint16_t kSize = 28;
inline constexpr uint16_t kOlderSize = 24;
inline constexpr uint16_t kOldestSize = 22;                   // hosts before 1998: not kept here
inline constexpr int kFromYear = 2001;                        // hosts from this year on use kTag
inline constexpr Field<int16_t> firstWord{0};   // Finale 2001 and 2002: the low 16 bits of the first staff's position
inline constexpr Field<int16_t> firstMeasure{2};
inline constexpr Field<int16_t> endMeasure{4};  // the first measure after the system
inline constexpr Field<int16_t> word6{6};
inline constexpr Field<int32_t> top{8};         // EVPU from the page's top to the system's top (negative down)
inline constexpr Field<uint16_t> flags{12};
inline constexpr Field<int16_t> word14{14};
inline constexpr Field<int16_t> word16{16};
inline constexpr Field<int16_t> word18{18};
inline constexpr Field<int16_t> word20{20};
inline constexpr Field<int16_t> word22{22};
inline constexpr Field<int16_t> word24{24};     // 28-byte form only
inline constexpr Field<int16_t> word26{26};
inline constexpr uint16_t kOptimized = 0x4000;  // the system has a staff list of its own
inline constexpr FieldDesc kFields[] = {
    describe("firstWord", firstWord),       describe("firstMeasure", firstMeasure),
    describe("endMeasure", endMeasure),     describe("word6", word6),
    describe("top", top),                   describe("flags", flags),
    describe("word14", word14),             describe("word16", word16),
    describe("word18", word18),             describe("word20", word20),
    describe("word22", word22),             describe("word24", word24),
    describe("word26", word26),
};
}  // namespace staff_system

// 'SOPG' page record of the replacement host, key1 = page number 1..n: the first
// system on the page and the page's height. The systems of a page run from its
// first system up to the next page's first system.
namespace page {
inline constexpr uint32_t kTag = makeTag("SOPG");
inline constexpr uint16_t kSize = 12;
inline constexpr Field<int16_t> firstSystem{0};
inline constexpr Field<int16_t> word2{2};
inline constexpr Field<int32_t> height{4};  // EVPU
inline constexpr Field<int16_t> word8{8};
inline constexpr Field<int16_t> word10{10};
inline constexpr FieldDesc kFields[] = {
    describe("firstSystem", firstSystem), describe("word2", word2), describe("height", height),
    describe("word8", word8),             describe("word10", word10),
};
}  // namespace page

// --- Playback: the document's playback tempo, tempo changes, and how a text
// expression definition ('SODT', records::expression_definition) plays back as a tempo.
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
