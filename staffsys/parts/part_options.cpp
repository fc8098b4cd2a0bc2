/*
 * Turns the values of the two option dialogs into the structs the measure step reads, and holds
 * the small rules built on them: which chord note is kept, which layers are skipped, and which
 * rest durations and rest pairs the clean-ups accept. chooseNote reads fromNotes for up to 8 notes
 * on every page, so on the Standard page it depends on prepareOptions having derived them first.
 */
#include "staffsys/parts/part_options.h"

#include <algorithm>

namespace staffsys::parts {

namespace {
constexpr int32_t kLargestRestFactor = 2048;

int32_t value(const options::TData& data) { return data.value; }
}  // namespace

ProcessPartsOptions processPartsOptionsOf(const options::OptionValues& values) {
  ProcessPartsOptions options;
  options.voiceLine = value(values[0]);
  options.fromBottom = value(values[1]) == 1;
  options.keepSingle = value(values[2]) != 0;
  options.customKeepSingle = value(values[3]) != 0;
  // Options 5..11 sit in slots 4..10, so chord size k reads slot k + 2.
  for (int k = 2; k <= 8; ++k) options.fromNotes[size_t(k)] = value(values[size_t(k + 2)]);
  options.inherit = value(values[11]) != 0;
  options.ignoreLayers = values[12].text;
  return options;
}

PartOptions partOptionsOf(const options::SubOptionValues& values) {
  PartOptions options;
  const auto on = [&](int number) { return value(values[size_t(number - 1)]) != 0; };
  options.maintainVoiceOrder = on(1);
  options.maintainLayerOrder = on(2);
  options.allowMidMeasureVoiceChanges = on(3);
  options.clearDisplacements = on(4);
  options.resetFlippedTies = on(5);
  options.resetAccidentalPositions = on(6);
  options.optimizeRests = on(7);
  options.clearEmptyMeasures = on(8);
  options.ignoreHidden = on(9);
  options.unfreezeSlurs = on(10);
  options.unhideTuplets = on(11);
  options.synonyms = values[11].text;
  return options;
}

void prepareOptions(ProcessPartsOptions& options, int activePage) {
  if (activePage != kStandardPage) return;
  for (int k = 2; k <= 8; ++k) {
    const int line = options.fromBottom ? k - options.voiceLine + 1 : options.voiceLine;
    options.fromNotes[size_t(k)] = std::clamp(line, 1, k);
  }
  options.customKeepSingle = options.keepSingle;
}

int chooseNote(int n, const ProcessPartsOptions& options, int activePage) {
  if (n <= 0) return 0;
  if (n == 1) return options.customKeepSingle ? 1 : 0;
  int chosen = 0;
  if (n <= 8) {
    chosen = options.fromNotes[size_t(n)];
  } else if (activePage == kStandardPage) {
    chosen = options.fromBottom ? std::max(n - options.voiceLine + 1, 1) : std::min(options.voiceLine, n);
  } else {
    // "From 8 notes" = 8 means the lowest note of any larger chord.
    chosen = options.fromNotes[8] == 8 ? n : options.fromNotes[8];
  }
  return std::clamp(chosen, 0, n);
}

bool layerIgnored(std::string_view ignoreLayers, int layer) {
  return layer >= 1 && layer <= 4 && ignoreLayers.find(char('0' + layer)) != std::string_view::npos;
}

bool plainDuration(int32_t duration) {
  if (duration <= 0) return false;
  int32_t factor = 1;
  while (factor < kLargestRestFactor && duration % (factor * 2) == 0) factor *= 2;
  const int32_t rest = duration / factor;
  return rest == 1 || rest == 3 || rest == 7;
}

bool restsMerge(const RestSpan& first, const RestSpan& second, int32_t beatDuration) {
  // The sum is taken in 64 bits so two long rests cannot overflow before the range check.
  const int64_t sum = int64_t(first.duration) + second.duration;
  if (sum > INT32_MAX || !plainDuration(int32_t(sum))) return false;
  // The tuplet ratios are compared by cross-multiplying, so no division rounds: 256/256 equals
  // 512/512.
  if (int64_t(first.duration) * second.actualDuration != int64_t(second.duration) * first.actualDuration) return false;
  if (beatDuration <= 0) return false;
  const int64_t end = int64_t(second.position) + second.actualDuration;
  // Example with beatDuration 1024: a rest at 512 and a second rest ending at 1024 both fall in
  // beat 0, because end - 1 is 1023, so they merge if their sum is plain.
  const bool oneBeat = first.position / beatDuration == (end - 1) / beatDuration;
  return oneBeat || sum % beatDuration == 0;
}

}  // namespace staffsys::parts
