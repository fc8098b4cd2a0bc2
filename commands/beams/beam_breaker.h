#pragma once
// The beam breaker: re-beams the entries of one measure of one layer the way
// engravers expect. It breaks primary beams on beats, breaks secondary beams
// inside beamed groups so their inner structure shows (four sixteenths as
// 2 + 2, a quintuplet as 2 + 3) and tidies beamed rests. Only the entries'
// beam-start flags and secondary-beam-break records change.
//
// The engine works on a plain list of entries so that the host side (loading
// the frame, saving it when something changed) stays out of it.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace beams {

inline constexpr int kSecondaryLevels = 10;
inline constexpr int kMaxTupletCount = 32;

// Which beams are broken before an entry, one value per beam level from the
// sixteenth beam down.
struct SecondaryBreaks {
  std::array<bool, kSecondaryLevels> broken{};
  friend bool operator==(const SecondaryBreaks&, const SecondaryBreaks&) = default;
};

// A tuplet that starts at an entry: `count` notes of `unit` EDU (notated) in
// the time of `length` EDU (actual).
struct TupletStart {
  int count = 0;
  std::int32_t unit = 0;
  std::int32_t length = 0;
  friend bool operator==(const TupletStart&, const TupletStart&) = default;
};

struct BeamEntry {
  std::int32_t position = 0;        // EDU from the measure start
  std::int32_t duration = 0;        // notated
  std::int32_t actualDuration = 0;  // tuplet-scaled
  bool isNote = true;               // false: a rest
  bool hidden = false;              // passed over by the grouping
  bool beamStart = false;           // starts a new beam (breaks the primary beam before it)
  std::optional<SecondaryBreaks> secondaryBreak;  // present: the entry owns a break record
  std::optional<TupletStart> tuplet;

  std::int32_t end() const { return position + actualDuration; }
  bool tupletScaled() const { return actualDuration != duration; }
  friend bool operator==(const BeamEntry&, const BeamEntry&) = default;
};

// Part counts for one tuplet pattern: up to five counts of the tuplet's notes;
// a 0 takes whatever remains of the group.
struct TupletPattern {
  bool on = false;
  int tuplet = 0;
  std::array<int, 5> parts{};
};

struct BeamBreakerSettings {
  bool breakPrimary = false;
  std::int32_t primaryBeat = 1024;
  bool onlyWhenShorter = true;
  std::int32_t shorterThan = 512;
  bool orStrangeRests = true;
  bool breakWholeMeasure = true;
  bool secondary = true;
  int partsOfQuarter = 2;
  int partsOfEighth = 2;
  int partsOfSixteenth = 2;
  int partsOf32nd = 2;
  bool breakFour = false;
  bool breakAll = false;
  bool overWrite = false;
  bool primaryIfWrongDirection = true;
  TupletPattern pattern1{false, 5, {2, 3, 0, 0, 0}};
  TupletPattern pattern2{false, 7, {4, 3, 0, 0, 0}};
  bool simpleBreakAllRests = false;
  bool forBeamedRests = false;
  bool simplify = true;
  bool breakMore = true;
  bool breakAllRests = true;
  bool beamRestsToEighths = true;
};

// How a group that is one tuplet of a count is broken: into equal parts, by a
// pattern, or left alone.
struct TupletRule {
  int parts = 0;  // 0: leave the group alone
  const TupletPattern* pattern = nullptr;
};

// The built-in table with the switched-on patterns applied (pattern 2 last).
std::array<TupletRule, kMaxTupletCount + 1> tupletTable(const BeamBreakerSettings& settings);

// What the engine needs to know of the measure being worked on.
struct BeamMeasure {
  std::int32_t beatLength = 1024;  // EDU of one beat of the time signature
  int beats = 4;
  bool beatCrossingRule = true;    // break groups that cross a beat at the beat
  std::int32_t regionStart = 0;    // the selected part of the measure, EDU
  std::int32_t regionEnd = 0x7FFFFFFF;
};

// Runs the beam breaker over the entries of one measure of one layer (in
// order of position). Returns true when any entry changed.
bool breakBeams(std::vector<BeamEntry>& entries, const BeamMeasure& measure, const BeamBreakerSettings& settings);

}  // namespace beams
