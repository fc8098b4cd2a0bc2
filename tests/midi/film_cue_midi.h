#pragma once
// examples/film-cue.mid as our SMF writer makes it (format 1, 480 ticks per
// quarter). Track 1, the conductor track: SMPTE offset 01:00:00:00, 120 quarters
// per minute, 4/4 with the markers "Opening titles" (and the text "Cue 1M1") at
// 0, "Door slams" half a beat after beat 3 of measure 2, "Cut to exterior" and
// "Car passes" at one tick (measure 3), "Glance" off the beat (100 ticks into
// measure 4); from measure 5 3/4 at 100 per minute with the cue point "Scene 2",
// "Hit" half a beat after beat 2 of measure 6; 6/8 from measure 7 with "Turns
// away" at its fourth eighth; 5/4 from measure 9 at 120 per minute with
// "Explosion" half a beat after beat 4; the end at measure 11. Track 2: a GM
// reset (system exclusive), a program change and quarter notes in running
// status, the marker "Strings enter" at measure 2.
#include <string>

#include "tests/midi/smf_writer.h"

namespace smf {

inline std::string filmCueMidi() {
  constexpr std::uint32_t q = 480;
  Track conductor;
  conductor.smpte(0, 1, 0, 0, 0, 0).tempo(0, 500000).timeSignature(0, 4, 2).marker(0, "Opening titles");
  conductor.text(0, "Cue 1M1");
  conductor.marker(4 * q + 2 * q + q / 2, "Door slams");                    // 3120
  conductor.marker(3840 - 3120, "Cut to exterior").marker(0, "Car passes");  // 3840
  conductor.marker(5860 - 3840, "Glance");                                   // 5860
  conductor.tempo(7680 - 5860, 600000).timeSignature(0, 3, 2).cue(0, "Scene 2");  // 7680
  conductor.marker(9840 - 7680, "Hit");                                      // 9840
  conductor.timeSignature(10560 - 9840, 6, 3);                               // 10560
  conductor.marker(11280 - 10560, "Turns away");                             // 11280
  conductor.timeSignature(13440 - 11280, 5, 2).tempo(0, 500000);             // 13440
  conductor.marker(15120 - 13440, "Explosion");                              // 15120
  conductor.end(18240 - 15120);                                              // 18240

  Track strings(true);
  strings.sysex(0, std::string("\x7E\x7F\x09\x01\xF7", 5)).channel(0, 0xC0, {48});
  const int keys[] = {60, 64, 67, 72};
  for (int beat = 0; beat < 16; ++beat) {
    if (beat == 4) strings.marker(0, "Strings enter").restartRunningStatus();  // measure 2
    strings.noteOn(0, keys[beat % 4]);
    strings.channel(q, 0x90, {static_cast<std::uint8_t>(keys[beat % 4]), 0});  // a note-on at velocity 0 ends it
  }
  strings.end(0);
  return file(1, q, {conductor, strings});
}

}  // namespace smf
