#include "apps/noctavo/cli.h"

namespace noctavo::cli {

namespace {
constexpr Subcommand kSubcommands[] = {
    {"show", "DOC", "Prints a summary of a document: staves, measures, entries and records.", runShow},
    {"dialog", "CODE [--lang de] --html FILE", "Draws a command's options dialog as an HTML page.", runDialog},
};
}  // namespace

std::span<const Subcommand> subcommands() { return kSubcommands; }

}  // namespace noctavo::cli
