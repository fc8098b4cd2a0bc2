#pragma once
// Questions answered from the constant catalogue and kernel tables alone. Answers
// that depend on the session (resolved captions, submenu numbers, busy commands)
// live in CatalogueState.
#include <cstdint>
#include <string_view>

#include "host/catalogue/catalogue_table.h"
#include "host/catalogue/kernel_commands.h"

namespace host::catalogue {

// From this host version number on, code 205 shows and runs code 113 (Melisma):
// newer hosts left-align melisma syllables themselves instead of moving them.
inline constexpr uint32_t kMelismaHostVersion = 0x04000000;
inline constexpr int32_t kMovedMelismaCode = 205;
inline constexpr int32_t kMelismaCode = 113;

// The code that really runs for `code` on this host.
int32_t codeToRun(int32_t code, uint32_t hostVersionNumber);

// Index of the first catalogue record with this code; -1 when the code has none
// (also for 0, which only the end record carries).
int findRecordIndex(int32_t code);

// The record at `index`, or the end record when the index is out of range.
const CatalogueRecord& recordAt(int index);

// The caption-table entry of a kernel code (with the 205 remap); empty when the
// code is not a kernel code or has no caption.
std::string_view kernelCaption(int32_t code, int32_t language, uint32_t hostVersionNumber);

// The identifier of a kernel variant; empty for variant 89 and out-of-range values.
std::string_view identifierOf(int32_t variant);

// The submenus of the product menu, numbered from 1 in catalogue order.
int submenuCount();
// Title of submenu `number` (1-based); empty when there is no such submenu.
std::string_view submenuTitle(int number, int32_t language);

}  // namespace host::catalogue
