#include "apps/noctavo/cli.h"

namespace noctavo::cli {

namespace {
constexpr Subcommand kSubcommands[] = {
    {"show", "DOC", "Prints a summary of a document: staves, measures, entries and records.", runShow},
    {"dialog", "CODE [--lang de] --html FILE", "Draws a command's options dialog as an HTML page.", runDialog},
    {"menu", "[--lang en|de|it|fr] [--finale-version N]",
     "Starts the plug-in in the replacement Finale and prints its product menu.", runMenu},
    {"run", "DOC --command CAPTION|CODE [--select M1-M2[,S1-S2]] [--shift] [--lang L] [--finale-version N] [-o OUT]",
     "Runs one product menu command on a document and saves the result.", runRun},
    {"markers", "FILE.mid [--json]",
     "Lists the text, marker and cue-point events of a MIDI file with their measure and offset.", runMarkers},
};
}  // namespace

std::span<const Subcommand> subcommands() { return kSubcommands; }

}  // namespace noctavo::cli
