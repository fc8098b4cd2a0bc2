/*
 * Holds the built-in music font tables as constexpr data and hands them out as spans. Each table
 * entry pairs a font name with a one-character code and a span of lines; only two of the 29
 * entries have lines, and the rest have none. Separate name lists, in three groups, name fonts
 * that share the first table or the kPetrucci table without an entry of their own.
 */
#include "textexpr/catalogue/music_font_data.h"

namespace textexpr::music_fonts {

namespace {

// One string per line, with two-digit hex values separated by single spaces; the 21 lines differ
// in length.
constexpr std::string_view kEngraverFontSetLines[] = {
    "AF B8 B9 70",
    "50 BD 46",
    "66 C4 EC EB",
    "EA 5A",
    "6B 73 53 82 B6 A7 8D 7A",
    "30 31 32 33 34 35 36 37 38 39",
    "51 48 78",
    "79 4C 59 6C B4 C2 E7 F1",
    "77 57 DD",
    "CF FA 58 68 4F 7C B1 C0 D0 D1 E1 E2 E3",
    "21 22 2F 40 44 45 64 65 BB BC BE",
    "BA DC 23 24 41 4E 61 62 6E F5 81",
    "63 43 A1 2A 25 3D C7 D4 DE",
    "74 3F FF 42 56 26",
    "27 2B 2C 2D 2E 3A 3B 3C 3E 4D 54 55 6D 6F 75 76 7E A9 AE B2 B3 B5 B7 BF DF E0 F0 F6 F8 F9 E8 67 FB FD 5E 5F C9",
    "5B 5D 28 29 7B 7D A2 A3 AA C1 B0 A4 A6 A5 49 69",
    "4A 4B 52 6A 72 EF",
    "DB C3 D7 60 D9",
    "8E 8F 90 27 27 6F 2D 2D 9D 9E",
    "E5 FE A8 C5 E4 CE EE D2 D3 F2",
    "C8 F3 FC D5 DA",
};

// Built the same way as the table above, but with 22 lines and contents of its own.
constexpr std::string_view kPetrucciLines[] = {
    "AF B8 B9 70",
    "50 BD 46",
    "66 C4 EC EB",
    "EA 5A",
    "6B 73 53 B6 82 A7 8D 7A",
    "30 31 32 33 34 35 36 37 38 39",
    "BC C1 AA A3 A2 B0 A4 A6 A5 BB",
    "78 58 45 65 51 71 F2 48 68",
    "79 4C 59 6C B4 C2 E7 F1",
    "77 57 DD",
    "CF FA 4F 7C B1 C0 D0 D1 E1 E2 E3",
    "21 22 2F 40 BE",
    "BA DC 23 24 41 4E 61 62 6E F5 81",
    "63 43 A1 2A 25 3D C7 D4 DE",
    "74 3F 42 56 26",
    "27 2B 2C 2D 2E 3A 3B 3C 3E 4D 54 55 6D 6F 75 76 7E A9 AE B2 B3 B5 B7 BF DF E0 F0 F6 F8 F9 E8 67 FB FD 5E 5F C9",
    "5B 5D 28 29 7B 7D 49 69",
    "4A 4B 52 6A 72 EF",
    "DB C3 D7 60 D9",
    "E5 A8 C5 E4 CE EE D2 D3",
    "C8 F3 D5 DA",
    "2C 62 6E 71",
};

// Several names share one code, and some names appear both with and without spaces as separate
// entries; {} gives an empty span of lines.
constexpr EmbeddedTable kTables[] = {
    {"Engraver Font Set", '1', kEngraverFontSetLines},
    {"Engraver Font Extras", '2', {}},
    {"Engraver Font Ext-NV", '2', {}},
    {"EngraverFontExtras", '2', {}},
    {"EngraverFontExt-NV", '2', {}},
    {"Engraver Font Text H", '3', {}},
    {"Engraver Font Text NCS", '3', {}},
    {"Engraver Font Text T", '3', {}},
    {"EngraverFontTextH", '3', {}},
    {"EngraverFontTextNCS", '3', {}},
    {"EngraverFontTextT", '3', {}},
    {"Engraver Time", '4', {}},
    {"EngraverTime", '4', {}},
    {"Opus", '5', {}},
    {"Opus Chords", '5', {}},
    {"Opus Percussion", '5', {}},
    {"Opus Special", '5', {}},
    {"Opus Text", '5', {}},
    {"Inkpen Special", '5', {}},
    {"Inkpen Text", '5', {}},
    {"Inkpen", '5', {}},
    {"NewMusicNotes", '5', {}},
    {"November", '5', {}},
    {"Inkpen Chords", '5', {}},
    {kPetrucci, '5', kPetrucciLines},
    {"Gracenotes", '5', {}},
    {"GoldenAge", '5', {}},
    {"Golden Age", '5', {}},
    {"Tamburo", '6', {}},
};

constexpr std::string_view kFirstTableCopies[] = {"Engraver Font NV!", "EngraverFontSet", "Maestro", "Maestro Wide"};
constexpr std::string_view kPetrucciCopies[] = {"Susato", "Sonata", "Anastasia", "Jazz"};
constexpr std::string_view kPetrucciCopiesLast[] = {"Toccata"};

}  // namespace

// The spans view static constexpr arrays, so they stay valid for the whole run of the program.
std::span<const EmbeddedTable> embeddedTables() { return kTables; }
std::span<const std::string_view> copiesOfFirstTable() { return kFirstTableCopies; }
std::span<const std::string_view> copiesOfPetrucciBeforeAdditional() { return kPetrucciCopies; }
std::span<const std::string_view> copiesOfPetrucciAfterAdditional() { return kPetrucciCopiesLast; }

}  // namespace textexpr::music_fonts
