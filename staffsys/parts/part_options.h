#pragma once
// The options of 126 `ProcessParts` and of 128 `PartOptions` as the measure step
// uses them, the note chosen from a chord, and the small rules of the clean-ups.
// Option numbers in the comments count from 1, as the dialogs list them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/catalogue/option_values.h"

namespace staffsys::parts {

// 126 `ProcessParts`.
struct ProcessPartsOptions {
  int voiceLine = 1;            // 1: extract voice line number (0..12)
  bool fromBottom = false;      // 2: counted from the bottom
  bool keepSingle = true;       // 3: Standard page, keep single notes
  bool customKeepSingle = true; // 4: Custom page, keep single notes
  // 5..11: the note taken from a chord of k notes (0 none, 1 the top), index k.
  std::array<int, 9> fromNotes{0, 1, 1, 1, 1, 1, 1, 1, 1};
  bool inherit = false;         // 12: secondary layers inherit articulations, slurs, etc.
  std::string ignoreLayers = "3,4";  // 13: layer digits
};

// 128 `PartOptions`.
struct PartOptions {
  bool maintainVoiceOrder = false;      // 1
  bool maintainLayerOrder = true;       // 2
  bool allowMidMeasureVoiceChanges = true;  // 3
  bool clearDisplacements = true;       // 4
  bool resetFlippedTies = true;         // 5
  bool resetAccidentalPositions = true; // 6
  bool optimizeRests = true;            // 7
  bool clearEmptyMeasures = true;       // 8
  bool ignoreHidden = true;             // 9
  bool unfreezeSlurs = true;            // 10
  bool unhideTuplets = true;            // 11
  std::string synonyms = "SATB";        // 12 (the part distribution's)
};

// The dialog page that was active when the dialog closed: 1 is the Standard page.
inline constexpr int kStandardPage = 1;

ProcessPartsOptions processPartsOptionsOf(const options::OptionValues& values);
PartOptions partOptionsOf(const options::SubOptionValues& values);

// Once per run: with the Standard page active the custom values follow from the
// standard ones (for k = 2..8 the voice line from the top, or k - line + 1 from
// the bottom, kept within 1..k; the custom "Keep single notes" := the standard
// one). With another page they stay as entered.
void prepareOptions(ProcessPartsOptions& options, int activePage);

// The note (1-based from the top; 0 none) kept from a position of n notes.
int chooseNote(int n, const ProcessPartsOptions& options, int activePage);

// True when the layer (1..4) is listed in the "Ignore layers" text: its digit
// occurs anywhere in the text.
bool layerIgnored(std::string_view ignoreLayers, int layer);

// A duration that a single rest can show: divided by its largest power-of-two
// factor, that factor taken at most 2048, it leaves 1, 3 or 7. Durations of 0
// or less are never plain.
bool plainDuration(int32_t duration);

// Two neighbouring rests of one voice may become one: their sum is plain, they
// have the same tuplet ratio, and they lie in one beat or their sum is a whole
// number of beats.
struct RestSpan {
  int32_t position = 0;
  int32_t duration = 0;        // notated, EDU
  int32_t actualDuration = 0;  // sounding, EDU
};
bool restsMerge(const RestSpan& first, const RestSpan& second, int32_t beatDuration);

}  // namespace staffsys::parts
