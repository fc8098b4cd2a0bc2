#pragma once
// The per-variant rules of the kernel's run flow, as data: which commands run a
// body of their own before the common checks, which need the keyboard hook or the
// Mass Edit tool, which keep the region copied at invocation, how each loads the
// text expression catalogue, and which manage the host's mass edit themselves.
#include <cstdint>

#include "framework/options/option_types.h"

namespace framework::kernel {

// Variants the run flow names (code modulo 100).
namespace variant {
inline constexpr int kTrillNotes = 0;
inline constexpr int kLeadingWhite = 7;
inline constexpr int kCopyOpt = 16;
inline constexpr int kNewSpc = 20;
inline constexpr int kOptions = 21;
inline constexpr int kTremolos = 23;
inline constexpr int kDistribParts = 27;
inline constexpr int kUmlauts = 30;
inline constexpr int kErrors = 32;
inline constexpr int kFitMeas = 34;
inline constexpr int kDistribStaves = 35;
inline constexpr int kAccis = 41;
inline constexpr int kPrintMlt = 50;
inline constexpr int kShiftSys = 54;
inline constexpr int kTransfer = 55;
inline constexpr int kCompare = 63;
inline constexpr int kEnclosures = 73;
inline constexpr int kTimerJob = 89;  // the second timer-driven job, with no identifier
}  // namespace variant

// Variants 50 and 89: run from the timer, show numbered message 4 first and open no undo block.
bool isTimerJob(int variant);

// Variants whose own body runs in the first stage instead of the common checks
// (8, 9, 14, 16, 21, 24, 50, 62, 89).
bool runsInFirstStage(int variant);

// The keyboard hook must be installed (NewSpc before 2004, DistribParts, DistribStaves).
bool needsKeyboardHook(int variant, int32_t versionYear);

// The Mass Edit tool must be chosen (NewSpc, DistribParts, DistribStaves on hosts before 0x0D000000).
bool needsMassEditTool(int variant, uint32_t hostVersionNumber);

// The region copied at invocation is kept rather than fetched again: Umlauts,
// Enclosures, CopyOpt, FitMeas with option 0 off, Transfer with options 0, 6, 7, 8 off.
bool keepsInvocationRegion(int variant, const options::OptionValues& values);

// Complete measures must be selected (NewSpc's first step, DistribParts, DistribStaves).
bool needsCompleteMeasures(int variant, bool firstStep);

// Scroll view with all staves is required (DistribParts, DistribStaves, NewSpc with option 6).
bool needsScrollView(int variant, const options::OptionValues& values);

// How the text expression catalogue is brought up to date before the body.
enum class CatalogueLoad {
  LoadWithNewerData,     // Load(with newer data, newer flavour)
  LoadNewerFlavourOnly,  // Load(without newer data, newer flavour)
  EnsureCurrent,         // EnsureCurrent(without newer data)
};
CatalogueLoad catalogueLoadFor(int variant);
// Errors and Expr also need the catalogue's name table and definitions.
bool needsCatalogueNames(int variant);

// The command manages the host's mass edit itself; the kernel opens none.
bool managesMassEditItself(int variant);

// The region engine writes each measure's record back before the measure's entries
// when the command registered no measure step of its own; Compare writes nothing.
bool writesMeasureRecordBack(int variant);

// The numbered question asked when nothing is selected: 23 for ShiftSys, else 11.
int regionQuestionFor(int variant);

}  // namespace framework::kernel
