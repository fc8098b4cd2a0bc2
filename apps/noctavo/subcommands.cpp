// The table of subcommands and their options: the one place the usage texts,
// --help and the argument parsing come from.
#include "apps/noctavo/cli.h"
#include "apps/noctavo/session_arguments.h"

namespace noctavo::cli {

namespace {

// The dialog subcommand defines its own --lang, limited to en|de, instead of sharing
// kLanguageOption with the plug-in commands.
constexpr OptionSpec kDialogOptions[] = {
    {"--html", "FILE", "write the page to FILE (replaced in one step; the old page stays if writing fails)", true},
    {"--lang", "en|de", "the dialog's language (English by default)"},
    {"--doc", "DOC", "fill the dialog's lists from a document (the staff list manager: as it opens on it)"},
    {"--system", "N", "the staff list manager opens system N of --doc (0: the global list)"},
};

constexpr OptionSpec kMarkersOptions[] = {
    {"--json", "", "one JSON object per event, with the text's raw bytes in hex"},
};

// runShow reads these two flags through invocation.has. DOC is the operand, not an option.
constexpr OptionSpec kShowOptions[] = {
    {"--systems", "", "print the staff systems instead: measures, page, optimized, staves with positions, groups"},
    {"--expressions", "", "print the text expression definitions instead: font, size, style, flags, key, uses, text"},
};

// The shared specs for --lang and --finale-version are copied into every table whose subcommand
// starts the plug-in: menu, commands, run and keys. This keeps their help texts identical.
constexpr OptionSpec kMenuOptions[] = {
    kLanguageOption,
    kFinaleVersionOption,
    {"--codes", "", "show each command's code and identifier after its caption"},
};

constexpr OptionSpec kCommandsOptions[] = {
    kLanguageOption,
    kFinaleVersionOption,
};

// --command is marked with true, the same fourth field set on --html for dialog, -o for render and
// --press for keys. --folder and --out depend on each other as their texts state.
constexpr OptionSpec kRunOptions[] = {
    {"--command", "NAME", "the command: its code (118), identifier (Expand, any case) or caption", true},
    {"--select", "M1-M2[,S1-S2]", "select measures M1 to M2 (of the staves in slots S1 to S2); default: no selection"},
    {"--shift", "", "hold Shift: the command runs on its stored options without its dialog"},
    {"--folder", "DIR", "with --command 8 or 10: the folder whose files the print or audio job works on (drive D:)"},
    {"--out", "DIR", "with --folder: where the audio job writes its WAV files (made when missing)"},
    {"--answers", "FILE", "the scripted user: how to fill in and close each dialog (docs/cli.md)"},
    {"--registry", "FILE", "the settings file the plug-in reads and writes (created when missing)"},
    kLanguageOption,
    kFinaleVersionOption,
    {"-o", "OUT", "save the document to OUT (checked before the run; replaced in one step)"},
    {"--in-place", "", "save the document over DOC (replaced in one step)"},
    {"--quiet", "", "print only errors: no dialogs, no summary, no progress"},
    {"--progress", "", "always report progress on stderr (by default only for runs that take a while)"},
    {"--before-after", "FILE", "draw the selected measures before and after the command (.svg, .png or .pdf)"},
};

// Here -o names the picture. Its extension picks SVG, PNG or PDF as the help text lists.
constexpr OptionSpec kRenderOptions[] = {
    {"-o", "FILE", "the picture: FILE.svg, FILE.png or FILE.pdf", true},
    {"--select", "M1-M2[,S1-S2]", "draw measures M1 to M2 (of the staves in slots S1 to S2)"},
    {"--page", "N", "the page to draw (1 by default)"},
    {"--layers", "", "draw layers 2 to 4 in colours of their own"},
};

// Shares --answers, --registry and -o with run. It has no --in-place, so only -o saves the keyed
// document.
constexpr OptionSpec kKeysOptions[] = {
    {"--press", "KEYS", "the keys the user types, comma-separated: Shift+Num+,Alt+Down,Ctrl+Z,F5,NumLock", true},
    {"--select", "M1-M2[,S1-S2]", "select measures M1 to M2 (of the staves in slots S1 to S2) first"},
    {"--speedy", "", "Speedy Entry is on in the document window"},
    {"--window", "TITLE", "a window with this title is in front (\"Playback Controls\", or any other)"},
    {"--answers", "FILE", "the scripted user: how to answer confirmations and dialogs (docs/cli.md)"},
    {"--registry", "FILE", "the settings file the plug-in reads and writes (key assignments, hotkey)"},
    kLanguageOption,
    kFinaleVersionOption,
    {"-o", "OUT", "save the document to OUT (checked before the keys; replaced in one step)"},
    {"--quiet", "", "print only errors"},
};

// The details text is given only to run. All other entries pass {} in this slot.
constexpr std::string_view kRunDetails =
    "Prints every dialog the user saw on stdout, then one summary line. Without -o or --in-place\n"
    "nothing is saved. Exit status 0 when the command reported success, 1 when it failed or was\n"
    "refused, 2 on bad usage or bad input (then nothing is written).\n";

// Each entry holds the name, operand pattern, summary, option table, extra details and the
// function that runs the subcommand. Option help and parsing both come from the table attached
// here.
constexpr Subcommand kSubcommands[] = {
    {"show", "DOC", "Prints a summary of a document: staves, measures, entries and records.", kShowOptions, {},
     runShow},
    {"commands", "", "Lists every command of the catalogue: code, identifier, caption, submenu, whether it runs.",
     kCommandsOptions, {}, runCommands},
    {"menu", "", "Starts the plug-in in the replacement Finale and prints its product menu.", kMenuOptions, {},
     runMenu},
    {"run", "[DOC]", "Runs one product menu command on a document and saves the result.", kRunOptions, kRunDetails,
     runRun},
    {"dialog", "CODE", "Draws a command's options dialog as an HTML page.", kDialogOptions, {}, runDialog},
    {"render", "DOC", "Draws a page of a document as engraved music.", kRenderOptions, {}, runRender},
    {"keys", "DOC", "Types keys into the replacement Finale through the plug-in's keyboard hook.", kKeysOptions, {},
     runKeys},
    {"markers", "FILE.mid", "Lists the text, marker and cue-point events of a MIDI file with their measure and offset.",
     kMarkersOptions, {}, runMarkers},
};

}  // namespace

// Returns a view over the array. The array has static storage, so the span stays valid for the
// whole program.
std::span<const Subcommand> subcommands() { return kSubcommands; }

}  // namespace noctavo::cli
