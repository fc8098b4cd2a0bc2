#pragma once
// What an entry sounds on playback, once for the host and every command:
//  1. an entry with a playback version (entry flag kHasPlaybackVersion) sounds
//     the keys of its 'edPV' records (records::playback_version), in their order,
//     whatever its notes and its other flags say;
//  2. otherwise a rest, or an entry excluded from playback (entry flag
//     kNotPlayed), sounds nothing;
//  3. otherwise each note without the note flag kNotPlayed sounds its written
//     pitch in the measure's key (host/records/pitch.h), in the entry's note order;
//     a note outside the keys 0..127 sounds nothing.
// The replacement host does not play; commands and tests ask this rule.
#include <cstdint>
#include <span>
#include <vector>

namespace records::playback {

// `entry` is an EXENTRY; `versionKeys` the keys of its 'edPV' records.
std::vector<int32_t> soundingKeys(const uint8_t* entry, int32_t key, std::span<const int16_t> versionKeys);

}  // namespace records::playback
