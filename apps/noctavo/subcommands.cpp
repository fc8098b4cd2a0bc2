#include "apps/noctavo/cli.h"

namespace noctavo::cli {

namespace {
constexpr Subcommand kSubcommands[] = {
    {"show", "DOC", "Prints a summary of a document: staves, measures, entries and records.", runShow},
};
}  // namespace

std::span<const Subcommand> subcommands() { return kSubcommands; }

}  // namespace noctavo::cli
