// Stored key assignments and keyboard settings: the hexadecimal form, the table
// with its switch, key names, and damaged stored values that must never be read
// past their end or crash the loading.
#include <gtest/gtest.h>

#include <string>

#include "keyboard/key_assignments.h"
#include "keyboard/keyboard_settings.h"
#include "simhost/system/settings_stores.h"

namespace {

using keyboard::TAssignment;

// Store key under which every value in these tests is written and read; the settings tests each
// build a fresh in-memory store, so nothing carries over between them.
constexpr const char* kKey = "Software\\OSTRALIN";

// Key 144 assigned to target 8, enabled and flagged speedy-only; loading a table that holds it
// sets numLockAssigned and numLockSpeedyOnly, and its stored hex appears in full in the storing
// test.
TAssignment numLockToBackspaceInSpeedy() {
  TAssignment record;
  record.key = 144;
  record.target = 8;
  record.enabled = 1;
  record.flags = TAssignment::kSpeedyOnlyFlag;
  return record;
}

// A record is 30 hex digits with the key in 4 and the target in 8, low byte first, so key 0x0190
// gives "9001" and target 0x12345678 gives "78563412", followed by enabled "01" and flags "03".
TEST(KeyAssignments, HexFormPutsMultiByteFieldsLeastSignificantByteFirst) {
  TAssignment record;
  record.key = 0x0190;
  record.target = 0x12345678;
  record.enabled = 1;
  record.flags = 3;
  record.action = 1;
  record.shift = 1;
  record.newAlt = 1;
  EXPECT_EQ(keyboard::assignmentHex(record), "9001785634120103010100000000" "01");
  TAssignment back;
  // Parsing the text just produced must give back an equal record, so every field survives the
  // round trip.
  ASSERT_TRUE(keyboard::parseAssignmentHex(keyboard::assignmentHex(record), back));
  EXPECT_EQ(back, record);
  // Lower-case digits read as well; a stray letter does not.
  ASSERT_TRUE(keyboard::parseAssignmentHex("2e002e00000000010000000000000" "0", back));
  // confirmationRecord(46) has key and target both 46 (0x2E, hence "2e00" and "2e000000"), so the
  // lower-case digits parsed into its exact fields.
  EXPECT_EQ(back, keyboard::confirmationRecord(46));
  EXPECT_FALSE(keyboard::parseAssignmentHex("2E002E0000000001000000000000G0", back));
  // Six digits are too short for a record, so parsing fails.
  EXPECT_FALSE(keyboard::parseAssignmentHex("2E002E", back));
}

// One stored table text, with the switch, record count and dropped count that decoding it must
// give.
struct TableCase {
  const char* name;
  std::string stored;
  bool switchOn;
  size_t records;
  size_t dropped;
};

// A table text is one switch character followed by 30-digit records; whole records are read, an
// unparseable one is counted in dropped, and a trailing fragment is neither read nor counted.
TEST(KeyAssignments, StoredTablesReadOnlyWholeRecords) {
  const std::string record = keyboard::assignmentHex(numLockToBackspaceInSpeedy());
  std::string badDigit = record;
  // Position 5 lies inside the target's digits, so this copy no longer parses as a record.
  badDigit[5] = 'x';
  // Empty text yields the four default records with the switch on, whereas "1" alone yields no
  // records; 29 trailing characters after a whole record fall short of the 30 needed and are
  // skipped, and a bad record is dropped without losing the record after it.
  const TableCase cases[] = {
      {"empty gives the defaults", "", true, 4, 0},
      {"switch and one record", "1" + record, true, 1, 0},
      {"31 characters still one record", "1" + record, true, 1, 0},
      {"a cut-off second record is ignored", "0" + record + record.substr(0, 29), false, 1, 0},
      {"switch alone: no records", "1", true, 0, 0},
      {"a record with a bad digit is dropped", "1" + badDigit + record, true, 1, 1},
      {"anything but 1 switches off", "x" + record, false, 1, 0},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const keyboard::AssignmentTable table = keyboard::decodeAssignmentTable(c.stored);
    EXPECT_EQ(table.switchOn, c.switchOn);
    EXPECT_EQ(table.records.size(), c.records);
    EXPECT_EQ(table.dropped, c.dropped);
  }
  // Round trip.
  const std::vector<TAssignment> records{numLockToBackspaceInSpeedy(), keyboard::confirmationRecord(35)};
  // Encoding with the switch off and decoding again must return the same switch and the same
  // records in order.
  const keyboard::AssignmentTable table = keyboard::decodeAssignmentTable(keyboard::encodeAssignmentTable(false, records));
  EXPECT_FALSE(table.switchOn);
  EXPECT_EQ(table.records, records);
}

// keyName shows 0 as empty, letters and digits as themselves, codes in the name table by their
// names, and any other code as "#" and its decimal number, as 144 shows.
TEST(KeyAssignments, KeyNamesShowAndParse) {
  EXPECT_EQ(keyboard::keyName(0), "");
  EXPECT_EQ(keyboard::keyName('7'), "7");
  EXPECT_EQ(keyboard::keyName('Q'), "Q");
  EXPECT_EQ(keyboard::keyName(46), "DEL");
  EXPECT_EQ(keyboard::keyName(107), "GRAY +");
  EXPECT_EQ(keyboard::keyName(123), "F12");
  EXPECT_EQ(keyboard::keyName(144), "#144");
  // The name table holds 33 entries; the loop below round-trips each non-zero one.
  EXPECT_EQ(keyboard::keyNameTable().size(), 33u);

  // Names match regardless of case ("f5", "tab", "Gray +", "q"), a lone character gives its own
  // code ("?" is 63), and "#" with digits gives the number, 188 here, while "#12345" gives 123;
  // "#" alone, unknown names and "(none)" give 0.
  const std::pair<const char*, uint16_t> parses[] = {
      {"", 0},     {"f5", 116}, {"#188", 188}, {"?", 63},       {"tab", 9},  {"Gray +", 107},
      {"q", 'Q'},  {"#", 0},    {"#12345", 123}, {"NOSUCHKEY", 0}, {"(none)", 0},
  };
  for (const auto& [name, code] : parses) EXPECT_EQ(keyboard::keyCodeOfName(name), code) << name;
  for (const keyboard::KeyNameEntry& entry : keyboard::keyNameTable()) {
    if (entry.code != 0) {
      // The shown name of every listed key must parse back to that key, so display and parser
      // agree.
      EXPECT_EQ(keyboard::keyCodeOfName(keyboard::keyName(entry.code)), entry.code);
    }
  }
  // Modifiers come in the fixed order Shift, Ctrl, Alt, each followed by a hyphen; absent ones add
  // nothing.
  EXPECT_EQ(keyboard::modifierPrefix(true, true, true), "Shift-Ctrl-Alt-");
  EXPECT_EQ(keyboard::modifierPrefix(false, true, false), "Ctrl-");
}

// With nothing stored, loading reports missing and falls back to hotkey 9 without modifiers,
// metatool '1', features on and four default records, then writes a set-up mark to the store.
TEST(KeyboardSettings, NothingStoredGivesTheDefaultsAndMarksTheSetUp) {
  simhost::MemorySettingsStore store;
  const keyboard::KeyboardSettings settings = keyboard::loadKeyboardSettings(store, 2009);
  EXPECT_TRUE(settings.missing);
  EXPECT_EQ(settings.hotkey, 9);
  EXPECT_FALSE(settings.hotkeyShift || settings.hotkeyCtrl || settings.hotkeyAlt);
  EXPECT_EQ(settings.metatool, '1');
  EXPECT_TRUE(settings.featuresOn);
  ASSERT_EQ(settings.assignments.size(), 4u);
  // The four defaults each map a key to itself (46, 8, 36, 35), ask, and start disabled; the
  // dialog lists them as DEL, BACKSP, HOME and END.
  const uint16_t keys[] = {46, 8, 36, 35};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(settings.assignments[i].key, keys[i]);
    EXPECT_EQ(settings.assignments[i].target, keys[i]);
    EXPECT_TRUE(settings.assignments[i].ask());
    EXPECT_FALSE(settings.assignments[i].enabled);
  }
  // Year 2009 writes its mark under "asknl2k" and leaves "asknl" alone; year 1998 writes "asknl"
  // instead, as the release test shows.
  EXPECT_EQ(store.readText(kKey, "asknl2k"), "1");
  EXPECT_FALSE(store.readText(kKey, "asknl"));
}

// Stored hotkey and metatool texts for one year, with the code, modifiers and metatool key they
// must load as.
struct LoadCase {
  const char* name;
  int32_t year;
  const char* hotkey;
  const char* metatool;
  int32_t code;
  bool shift, ctrl, alt;
  char metatoolKey;
};

// The hotkey text is the letters s, c, a, upper case meaning the modifier is held, then a decimal
// code; a missing number or one past 2147483647 keeps 9, and reading stops at the first non-digit,
// so "sca45z" gives 45. The metatool key is the first character upper-cased, or '\0' when empty.
TEST(KeyboardSettings, BrowserValuesLoad) {
  const LoadCase cases[] = {
      {"Ctrl+F1", 2009, "sCa112", "5", 112, false, true, false, '5'},
      {"Shift+Ctrl+TAB", 2009, "SCa9", "x", 9, true, true, false, 'X'},
      {"no number keeps TAB", 2009, "scA", "", 9, false, false, true, '\0'},
      {"digits stop at a letter", 1998, "sca45z", "7", 45, false, false, false, '7'},
      {"empty text", 2009, "", "1", 9, false, false, false, '1'},
      {"ten digits that fit", 2009, "sca2147483647", "1", 2147483647, false, false, false, '1'},
      {"ten digits too large keep TAB", 2009, "sca9999999999", "1", 9, false, false, false, '1'},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    simhost::MemorySettingsStore store;
    store.writeText(kKey, "ExplorerHotkey", c.hotkey);
    store.writeText(kKey, "ExplorerMetatool", c.metatool);
    const keyboard::KeyboardSettings settings = keyboard::loadKeyboardSettings(store, c.year);
    EXPECT_FALSE(settings.missing);
    EXPECT_EQ(settings.hotkey, c.code);
    EXPECT_EQ(settings.hotkeyShift, c.shift);
    EXPECT_EQ(settings.hotkeyCtrl, c.ctrl);
    EXPECT_EQ(settings.hotkeyAlt, c.alt);
    EXPECT_EQ(settings.metatool, c.metatoolKey);
  }
}

// Year 2000 reads "Assignments2K", and finding the key-144 speedy-only record there sets both
// NumLock notes.
TEST(KeyboardSettings, EachReleaseKeepsItsOwnTableAndTheNumLockRecordIsNoted) {
  simhost::MemorySettingsStore store;
  store.writeText(kKey, "Assignments2K", "1" + keyboard::assignmentHex(numLockToBackspaceInSpeedy()));
  const keyboard::KeyboardSettings newer = keyboard::loadKeyboardSettings(store, 2000);
  EXPECT_TRUE(newer.numLockAssigned);
  EXPECT_TRUE(newer.numLockSpeedyOnly);
  EXPECT_FALSE(store.readText(kKey, "asknl2k"));  // a NumLock record needs no set-up mark

  // Year 1998 ignores "Assignments2K" in the same store, so it gets the four defaults, finds no
  // NumLock record and writes its own "asknl" mark.
  const keyboard::KeyboardSettings older = keyboard::loadKeyboardSettings(store, 1998);
  EXPECT_FALSE(older.numLockAssigned);
  EXPECT_EQ(older.assignments.size(), 4u);
  EXPECT_EQ(store.readText(kKey, "asknl"), "1");
}

// Storing writes the hotkey as modifier letters plus code and the table as switch plus records;
// loading the same store back must give equal values.
TEST(KeyboardSettings, StoringWritesWhatLoadingReads) {
  simhost::MemorySettingsStore store;
  keyboard::KeyboardSettings settings;
  settings.hotkey = 116;
  settings.hotkeyShift = true;
  settings.hotkeyAlt = true;
  settings.metatool = '3';
  settings.featuresOn = false;
  settings.assignments = {numLockToBackspaceInSpeedy()};
  ASSERT_TRUE(keyboard::storeKeyboardSettings(store, 2009, settings));
  // Shift and Alt are held and show upper case; Ctrl is not held and stays lower case.
  EXPECT_EQ(store.readText(kKey, "ExplorerHotkey"), "ScA116");
  // The leading "0" is featuresOn false; the record follows with key 144 as "9000", target 8 as
  // "08000000", enabled "01" and the speedy-only flag as "02".
  EXPECT_EQ(store.readText(kKey, "Assignments2K"), std::string("0") + "9000" "08000000" "01" "02" "00" "000000" "000000");
  const keyboard::KeyboardSettings back = keyboard::loadKeyboardSettings(store, 2009);
  EXPECT_EQ(back.hotkey, 116);
  EXPECT_TRUE(back.hotkeyShift && back.hotkeyAlt && !back.hotkeyCtrl);
  EXPECT_EQ(back.metatool, '3');
  EXPECT_FALSE(back.featuresOn);
  EXPECT_EQ(back.assignments, settings.assignments);

  // A read-only store makes storeKeyboardSettings return false.
  store.setReadOnly(true);
  EXPECT_FALSE(keyboard::storeKeyboardSettings(store, 2009, settings));
}

}  // namespace
