#pragma once
// The messages the dispatcher shows, in both languages.
#include "host/catalogue/bilingual.h"
#include "host/catalogue/product.h"

namespace host::catalogue::messages {

// The dispatcher's messages carry the product's title, as every other message does.
inline constexpr std::string_view kTitle = kMessageTitle;

// Codes 151 and 152 from Finale 2001 on: the host inserts and deletes measures in locked systems itself.
inline constexpr Bilingual kMeasureHelpersNotNeeded{
    "This command is no longer needed in this version of Finale. Please lock the systems and then use the "
    "measure tool to delete or insert measures into a system, or the page layout tool to delete or insert "
    "whole systems including their measures.",
    "Dieser Befehl wird bei dieser Finale-Version nicht mehr ben\xF6tigt."};

// Code 10 before Finale 2006: older hosts cannot save audio files.
inline constexpr Bilingual kAudioNeedsFinale2006{
    "This command is available in Finale 2006 or above.",
    "Dieser Befehl erfordert mindestens Finale 2006."};

// A command whose form or kernel is not part of this build.
inline constexpr Bilingual kNotAvailable{
    "This command is not available in this version.",
    "Dieser Befehl ist in dieser Version nicht verf\xFCgbar."};

// A code that names no command; the code follows, then a full stop.
inline constexpr Bilingual kUnknownCommand{
    "There is no command with the code ",
    "Es gibt keinen Befehl mit der Nummer "};

}  // namespace host::catalogue::messages
