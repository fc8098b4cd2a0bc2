#pragma once
// The MIDI family as the kernel runs it: the body of 159 `Import`. Its "/Midi/"
// page imports the markers of a MIDI file (marker_import.h); the first page, for
// the cue files of another program, is not part of this version.
#include "framework/kernel/command_bodies.h"
#include "platform/file_system.h"
#include "textexpr/catalogue/text_expressions.h"

namespace midi {

inline constexpr int kImportVariant = 59;
// The sheet (counted from 1) the options dialog closes on for the marker import.
inline constexpr int kMidiSheet = 2;

void registerMidiCommands(framework::kernel::CommandBodies& bodies, textexpr::TTextExpressions& catalogue,
                          platform::FileSystem& files);

}  // namespace midi
