#pragma once
// Command 110 `Parentheses`: puts the noteheads of the selection between
// parentheses (the notehead modification's parenthesized flag and gap). The
// harmonics dialog uses the same step for the sounding notes it adds.
#include <cstdint>

#include "framework/kernel/command_bodies.h"
#include "host/compat/record_access.h"

namespace commands::pitches {

inline constexpr int kParenthesesVariant = 10;
inline constexpr int kParenthesisGapOption = 4;

// Parenthesizes one note of an entry: its 'edNH' record is created (size 100 %)
// or updated. The caller sets the entry's kHasNoteheads flag. False when the host
// refused the record.
bool parenthesizeNote(host::compat::RecordAccess& records, int32_t entryNumber, uint16_t noteId, int16_t gap);

framework::kernel::EntryRuleFactory parenthesesRule();

}  // namespace commands::pitches
