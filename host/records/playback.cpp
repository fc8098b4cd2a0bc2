/*
 * Computes the MIDI keys an entry sounds, taken either from its playback version keys or from its
 * notes spelled in the measure's key.
 */
#include "host/records/playback.h"

#include <algorithm>

#include "host/records/layouts.h"
#include "host/records/pitch.h"

namespace records::playback {

std::vector<int32_t> soundingKeys(const uint8_t* entry, int32_t key, std::span<const int16_t> versionKeys) {
  namespace e = records::exentry;
  namespace n = records::exnote;
  namespace p = records::pitch;
  std::vector<int32_t> keys;
  const uint32_t flags = e::flags.get(entry);
  if (flags & e::kHasPlaybackVersion) {
    // Version keys outside 0..127 are dropped; the rest keep their order, duplicates included.
    for (const int16_t k : versionKeys)
      if (k >= p::kLowestKey && k <= p::kHighestKey) keys.push_back(k);
    return keys;
  }
  if (!(flags & e::kIsNote) || (flags & e::kNotPlayed)) return keys;
  // The stored count is capped, so no more than kMaxNotes notes are read whatever the entry
  // claims.
  const int count = std::min<int>(e::noteCount.get(entry), e::kMaxNotes);
  for (int i = 0; i < count; ++i) {
    const uint8_t* note = entry + e::noteOffset(i);
    if (n::flags.get(note) & n::kNotPlayed) continue;
    const p::Spelling spelling = p::spellInKey({n::displacement.get(note), n::alteration.get(note)}, key);
    if (p::playable(spelling)) keys.push_back(p::midiKey(spelling));
  }
  return keys;
}

}  // namespace records::playback
