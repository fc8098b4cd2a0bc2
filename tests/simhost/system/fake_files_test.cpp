#include <gtest/gtest.h>

#include "simhost/system/fake_files.h"
#include "simhost/system/shared_memory_registry.h"

namespace {

TEST(FakeFileSystem, ResolvesPathsTheWayWindowsDoes) {
  simhost::FakeFileSystem files;
  files.setHostProgramPath("C:\\Program Files\\Finale 2008\\Finale.exe");
  files.addFile("C:\\Program Files\\Finale 2008\\Plug-Ins\\Noctavo.pdf");
  platform::FileSystem& fs = files;

  EXPECT_EQ(fs.hostProgramPath(), "C:\\Program Files\\Finale 2008\\Finale.exe");
  // Lower case, forward slashes and the doubled separator all still reach the file added above.
  EXPECT_TRUE(fs.fileExists("c:/program files/FINALE 2008/plug-ins//noctavo.PDF"));
  EXPECT_FALSE(fs.fileExists("Noctavo.pdf")) << "relative to C:\\";

  ASSERT_TRUE(fs.setCurrentDirectory("C:\\Program Files\\Finale 2008"));
  EXPECT_EQ(fs.currentDirectory(), "C:\\Program Files\\Finale 2008");
  EXPECT_TRUE(fs.fileExists("Plug-Ins\\Noctavo.pdf"));
  EXPECT_TRUE(fs.fileExists(".\\Plug-Ins\\..\\Plug-Ins\\Noctavo.pdf"));
  // A leading backslash starts at the root of the current directory's drive, so this names the
  // program file added first.
  EXPECT_TRUE(fs.fileExists("\\Program Files\\Finale 2008\\Finale.exe"));
  EXPECT_FALSE(fs.fileExists("Plug-Ins"));  // a folder is no file

  // No added file lies under this folder, so the call fails and the current directory stays where
  // it was.
  EXPECT_FALSE(fs.setCurrentDirectory("C:\\Program Files\\Finale 2009"));
  EXPECT_EQ(fs.currentDirectory(), "C:\\Program Files\\Finale 2008");
  // Two .. steps from a folder two levels below the root reach C:\, which keeps its trailing
  // backslash.
  ASSERT_TRUE(fs.setCurrentDirectory("..\\.."));
  EXPECT_EQ(fs.currentDirectory(), "C:\\");

  files.setHostProgramPath(std::nullopt);
  EXPECT_FALSE(fs.hostProgramPath());
}

TEST(FakeFileSystem, ReadsWholeFilesUpToTheCap) {
  simhost::FakeFileSystem files;
  files.addFile("C:\\Cues\\film.mid", std::string("MThd\0\x01", 6));
  platform::FileSystem& fs = files;
  // The cap includes the file's own size: six bytes, embedded zero byte included, read whole with
  // a cap of 6 and fail with 5.
  EXPECT_EQ(fs.readFile("c:/cues/FILM.MID", 6), std::string("MThd\0\x01", 6));
  EXPECT_FALSE(fs.readFile("C:\\Cues\\film.mid", 5)) << "larger than the cap";
  EXPECT_FALSE(fs.readFile("C:\\Cues", 100)) << "a folder";
  EXPECT_FALSE(fs.readFile("C:\\Cues\\other.mid", 100));
}

TEST(SimShell, OpensOnlyExistingFilesAndLogsEveryRequest) {
  simhost::FakeFileSystem files;
  files.addFile("D:\\Manuals\\Noctavo.pdf");
  ASSERT_TRUE(files.setCurrentDirectory("D:\\Manuals"));
  simhost::SimShell shell(files);
  platform::Shell& sh = shell;
  // The relative name resolves against D:\Manuals, and the logged path keeps the case of the
  // request, not the case of the stored file.
  EXPECT_TRUE(sh.openDocument("noctavo.pdf", 0x101));
  EXPECT_FALSE(sh.openDocument("Missing.pdf", 0x101));
  ASSERT_EQ(shell.log().size(), 2u);
  EXPECT_EQ(shell.log()[0].verb, "open");
  EXPECT_EQ(shell.log()[0].path, "D:\\Manuals\\noctavo.pdf");
  EXPECT_EQ(shell.log()[0].owner, 0x101u);
  // A failed open is still logged, with opened false.
  EXPECT_FALSE(shell.log()[1].opened);
}

TEST(SharedMemoryRegistry, ASectionIsSharedByNameWhileAHandleIsOpen) {
  simhost::SharedMemoryRegistry registry;
  platform::SharedMemory& shm = registry;
  auto section = shm.create("noctavo234881024", 8);
  ASSERT_TRUE(section);
  ASSERT_EQ(section->bytes().size(), 8u);
  // A write through the handle's bytes is what the registry reads back under the same exact name.
  section->bytes()[0] = 0x42;
  EXPECT_EQ(registry.read("noctavo234881024"), (std::vector<uint8_t>{0x42, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(registry.read("NOCTAVO234881024")) << "names are case-sensitive";

  // Asking for a size no larger than the existing section opens that section and sees its bytes.
  auto second = shm.create("noctavo234881024", 4);  // opens the existing section
  ASSERT_TRUE(second);
  EXPECT_EQ(second->bytes()[0], 0x42);
  EXPECT_FALSE(shm.create("noctavo234881024", 16)) << "larger than the existing section";
  EXPECT_FALSE(shm.create("", 4));

  // The section stays readable until the last handle is released; then its name leaves the
  // registry.
  section.reset();
  EXPECT_TRUE(registry.read("noctavo234881024"));
  second.reset();
  EXPECT_FALSE(registry.read("noctavo234881024"));
  EXPECT_TRUE(registry.names().empty());
}

}  // namespace
