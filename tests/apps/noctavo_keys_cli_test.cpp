// noctavo keys: keys typed as the user go through the plug-in's hook. Shortcuts
// chosen by their keys run their command on the selection, and Ctrl+Z typed
// afterwards restores the document; the example settings and answers files of
// examples/keys/ remap NumLock in Speedy Entry and confirm Delete.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

using cli_testing::runNoctavo;

// Example inputs are read from the source tree through the NOCTAVO_SOURCE_DIR macro, which the
// build must define for this file to compile.
const std::filesystem::path kExamples = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples";
const std::string kCharted = (kExamples / "sonatina-charted.json").string();

// One row of the shortcut table: the chord as --press spells it, and the exact first line the CLI
// prints for that chord.
struct ShortcutLine {
  const char* keys;
  const char* firstLine;
};

// Each chord, typed with measures 2-4 selected, is kept from Finale; the hook posts command 20001
// and the named edit runs, so the saved document differs from the input. Typing Ctrl+Z afterwards
// brings the input back.
TEST(NoctavoKeys, ShortcutsRunTheirCommandAndCtrlZRestoresTheDocument) {
  const ShortcutLine cases[] = {
      {"Shift+Num+", "Shift+Num+: reached Finale: nothing; commands to Finale: posted 20001 (the plug-in's first item); "
                     "edits: NV Expand Spacing"},
      {"Shift+Num-", "Shift+Num-: reached Finale: nothing; commands to Finale: posted 20001 (the plug-in's first item); "
                     "edits: NV Compress Spacing"},
      {"Ctrl+Alt+Shift+Num+", "Ctrl+Alt+Shift+Num+: reached Finale: nothing; commands to Finale: posted 20001 (the "
                              "plug-in's first item); edits: NV Add/Remove space in measure"},
  };
  for (const ShortcutLine& c : cases) {
    SCOPED_TRACE(c.keys);
    // A fresh folder per case keeps one case's saved files from satisfying the next case's checks.
    testing_support::TempFolder folder;
    const std::string changed = (folder / "changed.json").string();
    const std::string restored = (folder / "restored.json").string();
    const cli_testing::CliRun run =
        runNoctavo({"keys", kCharted, "--select", "2-4", "--press", c.keys, "-o", changed});
    ASSERT_EQ(run.status, 0) << run.err;
    // Only the first line is compared. If there is no newline, find returns npos and substr keeps
    // the whole output.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.firstLine);
    EXPECT_NE(run.out.find("the document is changed"), std::string::npos) << run.out;
    // Parsed documents are compared rather than file bytes, so only the content decides.
    EXPECT_FALSE(simhost::loadDocument(changed) == simhost::loadDocument(kCharted));

    // The undo run starts again from kCharted, not from the changed file, and types both keys in
    // one session as a comma-separated list. std::string is needed because adding a literal to a
    // char pointer would not compile.
    const cli_testing::CliRun undone =
        runNoctavo({"keys", kCharted, "--select", "2-4", "--press", std::string(c.keys) + ",Ctrl+Z", "-o", restored});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_NE(undone.out.find("Ctrl+Z: reached Finale: Ctrl+Z"), std::string::npos) << undone.out;
    EXPECT_NE(undone.out.find("the document is unchanged"), std::string::npos) << undone.out;
    EXPECT_TRUE(simhost::loadDocument(restored) == simhost::loadDocument(kCharted));
  }
}

// Without --select the hook lets the chord through and runs nothing. With no -o the summary says
// nothing was saved, and the whole output is compared, trailing newline included.
TEST(NoctavoKeys, WithoutASelectionTheKeysReachFinale) {
  const cli_testing::CliRun run = runNoctavo({"keys", kCharted, "--press", "Shift+Num+"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Shift+Num+: reached Finale: Shift+Num+; commands to Finale: nothing; edits: nothing\n"
            "1 key typed; the document is unchanged; nothing was saved (-o OUT saves the document)\n");
}

TEST(NoctavoKeys, TheExampleSettingsRemapNumLockInSpeedyEntryAndConfirmDelete) {
  testing_support::TempFolder folder;
  const std::filesystem::path registry = folder / "keys.json";
  // The registry is copied so that settings written back by the run cannot change examples/keys/.
  // copy_file would throw if the target already existed, which the fresh folder rules out.
  std::filesystem::copy_file(kExamples / "keys" / "registry.json", registry);
  // --speedy puts the session in Speedy Entry, and the answers file closes the Delete confirmation
  // box with result 1.
  const cli_testing::CliRun run =
      runNoctavo({"keys", cli_testing::kSonatina, "--registry", registry.string(), "--speedy", "--press",
                  "NumLock,Delete", "--answers", (kExamples / "keys" / "confirm-key.json").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // In Speedy Entry the remapped NumLock reaches Finale as Backspace followed by NumLock. Delete
  // passes through but first raises the confirmation box.
  EXPECT_EQ(run.out,
            "NumLock: reached Finale: Backspace, NumLock; commands to Finale: nothing; edits: nothing\n"
            "Delete: reached Finale: Delete; commands to Finale: nothing; edits: nothing\n"
            "Noctavo Confirmation Request: Please confirm the following key: DEL. To disable this confirmation "
            "request, see the Options dialog of Noctavo. (closed with result 1)\n"
            "2 keys typed; the document is unchanged; nothing was saved (-o OUT saves the document)\n");

  // Outside Speedy Entry NumLock stays NumLock.
  const cli_testing::CliRun outside =
      runNoctavo({"keys", cli_testing::kSonatina, "--registry", registry.string(), "--press", "NumLock"});
  // With the same registry but no --speedy, the first line shows that the remap only holds in
  // Speedy Entry.
  ASSERT_EQ(outside.status, 0) << outside.err;
  EXPECT_EQ(outside.out.substr(0, outside.out.find('\n')),
            "NumLock: reached Finale: NumLock; commands to Finale: nothing; edits: nothing");
}

// Each of these is refused with status 2: an unknown key name, an empty item between two commas,
// and measures 900-901, which the document does not have.
TEST(NoctavoKeys, BadKeysAndSelectionsAreRefused) {
  const cli_testing::CliRun unknown = runNoctavo({"keys", kCharted, "--press", "Shift+Nope"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown key \"Shift+Nope\""), std::string::npos) << unknown.err;
  const cli_testing::CliRun empty = runNoctavo({"keys", kCharted, "--press", "A,,B"});
  EXPECT_EQ(empty.status, 2);
  const cli_testing::CliRun outside = runNoctavo({"keys", kCharted, "--select", "900-901", "--press", "A"});
  EXPECT_EQ(outside.status, 2);
  EXPECT_NE(outside.err.find("does not fit the document"), std::string::npos) << outside.err;
}

// Dialog 6 is drawn to an HTML page. Stdout carries the dialog's title with its version, and the
// page holds the remapper's label.
TEST(NoctavoKeys, TheSettingsDialogIsDrawn) {
  testing_support::TempFolder folder;
  const std::string page = (folder / "options.html").string();
  const cli_testing::CliRun run = runNoctavo({"dialog", "6", "--html", page});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"Noctavo Options 2.51\""), std::string::npos) << run.out;
  EXPECT_NE(testing_support::readFile(page).find("enable keyboard remapper:"), std::string::npos);
}

}  // namespace
