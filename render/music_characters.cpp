/*
 * Maps one stored byte of the music font layout to up to three glyph names through a fixed table,
 * and recognises font names of that layout. musicGlyphsFor scans the table and returns a span over
 * the matching entry's leading non-empty names. isMusicFontName lowercases the name and accepts it
 * when it contains any of six known fragments.
 */
#include "render/music_characters.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace render {

namespace {

// Entries that list fewer than three names leave the remaining places as empty string_views, and
// the first empty place marks the end of the list.
struct Mapping {
  uint8_t character;
  std::array<std::string_view, 3> glyphs;  // unused places are empty
};

// Windows-1252 code points of the music font layout, and the font's glyph names.
constexpr Mapping kTable[] = {
    // clefs
    {'&', {"clefs.G"}},
    {'V', {"clefs.G"}},  // treble 8vb
    {'?', {"clefs.F"}},
    {'B', {"clefs.C"}},
    {'/', {"clefs.percussion"}},
    // noteheads
    {'w', {"noteheads.s0"}},
    {0xFA, {"noteheads.s1"}},
    {0xCF, {"noteheads.s2"}},
    {0x57, {"noteheads.sM1"}},  // breve
    {0xC0, {"noteheads.s2cross"}},
    {0xBD, {"noteheads.s2cross"}},
    {0xD1, {"noteheads.s2diamond"}},
    // accidentals
    {'#', {"accidentals.sharp"}},
    {'b', {"accidentals.flat"}},
    {'n', {"accidentals.natural"}},
    {0xBA, {"accidentals.flatflat"}},
    {0xDC, {"accidentals.doublesharp"}},
    // rests
    {0xE3, {"rests.M1"}},
    {0xB7, {"rests.0"}},
    {0xEE, {"rests.1"}},
    {0xCE, {"rests.2"}},
    {0xE4, {"rests.3"}},
    {0xC5, {"rests.4"}},
    {0xA8, {"rests.5"}},
    {0xF4, {"rests.6"}},
    // flags and dots
    {'j', {"flags.u3"}},
    {'J', {"flags.d3"}},
    {'r', {"flags.u4"}},
    {'R', {"flags.d4"}},
    {'k', {"dots.dot"}},
    // articulations
    {'.', {"scripts.staccato"}},
    {'>', {"scripts.sforzato"}},
    {'-', {"scripts.tenuto"}},
    {'^', {"scripts.umarcato"}},
    {'v', {"scripts.dmarcato"}},
    {'U', {"scripts.ufermata"}},
    {'u', {"scripts.dfermata"}},
    {0xAE, {"scripts.ustaccatissimo"}},
    {'+', {"scripts.stopped"}},
    {'o', {"scripts.flageolet"}},
    {'~', {"scripts.prall"}},
    {'m', {"scripts.mordent"}},
    {'T', {"scripts.turn"}},
    {0xD9, {"scripts.trill"}},
    // time signatures
    {'c', {"timesig.C44"}},
    {'C', {"timesig.C22"}},
    {'0', {"zero"}}, {'1', {"one"}}, {'2', {"two"}}, {'3', {"three"}}, {'4', {"four"}},
    {'5', {"five"}}, {'6', {"six"}}, {'7', {"seven"}}, {'8', {"eight"}}, {'9', {"nine"}},
    // dynamics
    {'p', {"p"}},
    {'P', {"m", "p"}},
    {0xB9, {"p", "p"}},
    {0xB8, {"p", "p", "p"}},
    {'f', {"f"}},
    {'F', {"m", "f"}},
    {0xC4, {"f", "f"}},
    {0xEC, {"f", "f", "f"}},
    {'S', {"s", "f"}},
    {0xA7, {"s", "f", "z"}},
    {'Z', {"f", "z"}},
    {'z', {"z"}},
    {0x82, {"r", "f", "z"}},
    {0x8D, {"s", "f", "p"}},
    {0x99, {"f", "p"}},
};

}  // namespace

std::span<const std::string_view> musicGlyphsFor(uint8_t character) {
  for (const Mapping& mapping : kTable) {
    // The first entry with this byte is used.
    if (mapping.character != character) continue;
    // For 'P' the glyphs are {"m", "p", ""}, so find stops at index 2 and the span holds 2 names.
    // For a full entry such as 0xB8, find returns end and the span holds 3.
    const auto used = std::find(mapping.glyphs.begin(), mapping.glyphs.end(), std::string_view{});
    // The span points into the static table, so it stays valid for the whole run.
    return {mapping.glyphs.data(), size_t(used - mapping.glyphs.begin())};
  }
  // A byte that the table does not list gives an empty span.
  return {};
}

bool isMusicFontName(std::string_view fontName) {
  std::string lower;
  // The cast to unsigned char keeps bytes of 0x80 and above from reaching tolower as negative
  // values.
  for (char c : fontName) lower += char(std::tolower(static_cast<unsigned char>(c)));
  // The match is by substring, so any name that merely contains a fragment, such as "jazz", is
  // accepted.
  for (std::string_view known : {"maestro", "petrucci", "engraver", "jazz", "broadway", "sonata"})
    if (lower.find(known) != std::string::npos) return true;
  return false;
}

}  // namespace render
