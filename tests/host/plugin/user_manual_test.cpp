// Command 9: the user manual in or below Finale's folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/plugin/plugin_messages.h"
#include "host/plugin/user_manual.h"
#include "simhost/system/fake_files.h"
#include "tests/host/plugin/plugin_test_support.h"

namespace {

// Product items are clicked by record index, so code 9 is reached through record 78.
constexpr int kUserManual = 78;  // record of code 9

// The folder is the program path without its file name, whatever the case of that name. A path
// running through Plug-ins is cut before that folder. With no program path, the current directory
// is used.
TEST(UserManualLookup, FinalesFolderComesFromTheProgramPath) {
  struct Case {
    std::optional<std::string> program;
    std::string folder;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Finale 2009\\Finale.exe", "C:\\Program Files\\Finale 2009"},
      {"C:\\Program Files\\Finale 2009\\FINALE.EXE", "C:\\Program Files\\Finale 2009"},
      // A longer path after the Plug-ins folder is cut there, not 20 characters on.
      {"D:\\Finale\\Plug-ins\\Noctavo\\Loader\\Finale.exe", "D:\\Finale"},
      {"C:\\Finale Demo\\Findemo.exe", "C:\\Finale Demo"},
      {std::nullopt, "C:\\Work"},
  };
  for (const Case& c : cases) {
    // A fresh fake file system for each case, so no program path or directory carries over.
    simhost::FakeFileSystem files;
    files.addDirectory("C:\\Work");
    ASSERT_TRUE(files.setCurrentDirectory("C:\\Work"));
    files.setHostProgramPath(c.program);
    EXPECT_EQ(host::plugin::finaleFolder(files), c.folder) << c.program.value_or("(no program path)");
  }
}

TEST(UserManualLookup, NewestEditionFirstAndFinalesFolderBeforeTheFoldersBelow) {
  simhost::FakeFileSystem files;
  files.setHostProgramPath("C:\\Finale\\Finale.exe");
  // With no manual anywhere, the lookup gives an empty result.
  EXPECT_FALSE(host::plugin::findUserManual(files));

  // Each file added in the lines below is preferred over the ones found before: the edition-named
  // file in Plug-Ins first, then the file in the host's folder, then the one in On-line
  // Documentation.
  files.addFile("C:\\Finale\\On-line Documentation\\Noctavo.pdf");
  EXPECT_EQ(host::plugin::findUserManual(files), "C:\\Finale\\On-line Documentation\\Noctavo.pdf");
  files.addFile("C:\\Finale\\Noctavo.pdf");
  EXPECT_EQ(host::plugin::findUserManual(files), "C:\\Finale\\Noctavo.pdf");
  files.addFile("C:\\Finale\\Plug-Ins\\Noctavo 2.51 User Manual.pdf");
  EXPECT_EQ(host::plugin::findUserManual(files), "C:\\Finale\\Plug-Ins\\Noctavo 2.51 User Manual.pdf");
  // Looking does not move the host's current directory.
  EXPECT_EQ(files.currentDirectory(), "C:\\");
}

class UserManualCommand : public plugin_testing::PluginSessionTest {};

TEST_F(UserManualCommand, OpensTheManualOrSaysWhereToGetIt) {
  // A German session on version 0x0E000000, so the not-found message must come in its German text.
  simhost::FinaleSession& finale = session({0x0E000000, simhost::MenuLanguage::german});
  ASSERT_TRUE(finale.start());
  // From here on the commands that reach the dispatcher are recorded in reached.
  logCommands();
  ASSERT_TRUE(finale.clickProductItem(kUserManual));
  EXPECT_THAT(messageTexts(), testing::ElementsAre(host::plugin::messages::kManualNotFound.german));
  EXPECT_EQ(finale.finale().lastResult(), 0);
  EXPECT_TRUE(finale.shell().log().empty());

  // The manual is added after start and found on the next click, so it is looked up again at each
  // invocation.
  finale.files().addFile("C:\\Program Files\\Finale\\Plug-Ins\\Noctavo.pdf");
  ASSERT_TRUE(finale.clickProductItem(kUserManual));
  ASSERT_EQ(finale.shell().log().size(), 1u);
  EXPECT_EQ(finale.shell().log()[0].path, "C:\\Program Files\\Finale\\Plug-Ins\\Noctavo.pdf");
  EXPECT_EQ(finale.shell().log()[0].owner, finale.desktop().mainWindow());
  EXPECT_TRUE(finale.shell().log()[0].opened);
  EXPECT_EQ(plugin().state().manualPath, "C:\\Program Files\\Finale\\Plug-Ins\\Noctavo.pdf");
  EXPECT_EQ(finale.finale().lastResult(), 0);
  // The manual is the entry point's own: the dispatcher never sees code 9.
  EXPECT_TRUE(reached.empty());
  // Both invocations, the failed one and the successful one, leave the busy count at zero.
  EXPECT_EQ(plugin().state().busyCount, 0);
}

}  // namespace
