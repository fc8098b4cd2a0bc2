#pragma once
// The marker import of command 159 `Import` ("/Midi/" page): reads a Standard
// MIDI file and brings its structure into the selection of the open document.
//
//   pass 1       the file's time signatures against the measures' (checked, or
//                imported with "Import Time Signatures"); only with "Create new
//                click track" or "Clear staff"
//   click staff  a one-line copy of the target staff takes its place in the
//                score (the user's staff moves one down, keeping its music) and
//                the selection grows by one staff
//   layer 1      of the target staff: emptied and filled with one click note per
//                beat (notehead 192) when the click staff was made or with
//                "Clear staff", which also removes its measure expressions
//   pass 2       every marker becomes a text expression ("Hit 2.50" with the beat
//                information) at its measure and offset, attached to the nearest
//                click note ("HIT POINTS") or to the measure; that note gets the
//                hit-point notehead
//
// A file that cannot be read changes nothing. Nothing is written outside the
// selection's measures. A cancel keeps the measures already finished.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/catalogue/option_values.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "platform/file_system.h"
#include "textexpr/catalogue/text_expressions.h"

namespace midi {

// The import's own messages (the reader's are shown as it words them).
namespace import_messages {
struct Text {
  const char* english;
  const char* german;
};
inline constexpr Text kOpenError{"Error opening this file", "Fehler beim \xD6" "ffnen der Datei"};
inline constexpr Text kNotEnoughMeasures{"Not enough measures in Finale document.",
                                         "Not enough measures in Finale document."};
inline constexpr Text kMismatch{"Time signature mismatch at measure %1", "Time signature mismatch at measure %1"};
inline constexpr Text kFromMeasure{"Chosen 'from' measure is greater than the number of measures in the Midi file.",
                                   "Chosen 'from' measure is greater than the number of measures in the Midi file."};
inline constexpr Text kProcessingError{"There was an error processing the file.", "Fehler beim Lesen der Datei."};
}  // namespace import_messages

// The values of options 12 to 25.
struct MarkerImportOptions {
  std::string fileName;
  bool createClickTrack = true;
  bool clearStaff = true;
  bool importTimeSignatures = false;
  bool attachToNotes = false;
  int32_t vertical = 40;    // EVPU
  int32_t horizontal = 0;   // EDU for measure-attached markers, EVPU for hit points
  int32_t noteheadSize = 120;  // percent
  int32_t symbol = 220;        // character of the hit-point notehead
  bool beatDecimals = true;
  std::string font = "Courier New";
  int32_t size = 12;
  bool bold = false;
  bool italic = false;
};

// Option indexes of the "/Midi/" page.
enum ImportOption : int {
  kFileName = 12, kCreateClickTrack, kClearStaff, kImportTimeSignatures, kAttachToNotes, kVertical, kHorizontal,
  kNoteheadSize, kSymbol, kBeatDecimals, kFont, kSize, kBold, kItalic,
};

MarkerImportOptions markerImportOptionsFrom(const options::OptionValues& values);

struct ImportHost {
  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
  platform::FileSystem& files;
  int32_t versionYear = 2009;
  uint32_t hostVersionNumber = 0;
  int32_t language = 0;
};

struct ImportResult {
  bool success = false;   // every pass ran to its end (a stop with a message is no success)
  bool cancelled = false;
  int32_t markers = 0;     // markers placed
  int32_t clickNotes = 0;  // click notes written
  int32_t clickStaff = 0;  // the new staff's id, 0 when none was made
};

// The click note's notehead and the hit-point notehead's fallback size.
inline constexpr uint16_t kClickNotehead = 192;
inline constexpr int16_t kFullSize = 100;

// Runs the import on the selection (a region record; the first staff of the score
// when it names none). `progress` reports a measure and answers false when the
// user cancelled; `show` puts up a message box.
ImportResult importMarkers(const ImportHost& host, const std::array<uint8_t, records::region::kSize>& selection,
                           const MarkerImportOptions& options, textexpr::TTextExpressions& catalogue,
                           const std::function<bool(int32_t)>& progress,
                           const std::function<void(const std::string& english, const std::string& german)>& show);

// The marker's text as the expression shows it: control characters become
// blanks, the text is cut to what a definition holds, and with the beat
// information a blank and the beat position (offset in quarters + 1, two
// decimals: "Hit 2.50") follow.
std::string markerText(std::string_view bytes, int64_t offsetEdu, bool beatDecimals);

}  // namespace midi
