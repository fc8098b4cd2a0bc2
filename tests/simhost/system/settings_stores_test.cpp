/*
 * Tests the settings store kept in a JSON file and the store kept in memory, both holding named
 * text and byte values under backslash-separated keys. Keys and value names match without regard
 * to case, and a value is read back only as the kind it was written as. The file store reads its
 * file when constructed, throws SettingsFileError naming the path for any file it cannot use and
 * leaves that file untouched. It writes the file only on a change, storing the Windows-1252 text
 * as UTF-8, and a failed save leaves memory unchanged and puts the reason in lastError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "simhost/system/settings_stores.h"

namespace {

namespace fs = std::filesystem;
using simhost::JsonSettingsStore;
using simhost::SettingsFileError;

// A fresh folder per test, removed afterwards.
class SettingsFile : public ::testing::Test {
 protected:
  // The test's folder and the settings file inside it, set afresh by SetUp for each test.
  fs::path dir;
  fs::path file;
  void SetUp() override {
    // The folder is named after the test so tests never share files, and remove_all first clears
    // any folder left by an interrupted run.
    dir = fs::temp_directory_path() /
          ("noctavo-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "settings.json";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Binary mode keeps the bytes exact, so the UTF-8 check and the untouched-file check compare raw
  // content.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void write(const fs::path& p, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, before the store
    // opens the file.
    std::ofstream(p, std::ios::binary) << text;
  }
};

TEST_F(SettingsFile, ValuesSurviveReopeningWithGermanLettersAsUtf8) {
  const std::string german = "Gr\xF6\xDF" "e \x80";  // "Größe €" in Windows-1252
  const std::vector<uint8_t> prefs = {0, 1, 0xFF, 16, 0x80};
  {
    JsonSettingsStore store(file);
    // A missing file opens as an empty store without creating the file.
    EXPECT_FALSE(fs::exists(file)) << "a missing file is created on the first change only";
    ASSERT_TRUE(store.writeText("Software\\OSTRALIN", "FormState", german));
    ASSERT_TRUE(store.writeText("Software\\OSTRALIN", "InfoLevel", "1"));
    // Key and name match without regard to case, so this overwrites InfoLevel and the reread below
    // gives 2.
    ASSERT_TRUE(store.writeText("software\\ostralin", "INFOLEVEL", "2"));  // same value, other case
    ASSERT_TRUE(store.writeBytes("Software\\Quirebench", "Preferences", prefs));
    ASSERT_TRUE(store.writeText("Software\\OSTRALIN", "Gone", "x"));
    ASSERT_TRUE(store.deleteValue("Software\\OSTRALIN", "Gone"));
    // A second delete finds nothing and returns false.
    EXPECT_FALSE(store.deleteValue("Software\\OSTRALIN", "Gone"));
  }
  // The saved file holds the text's UTF-8 form, where each non-ASCII letter takes two or three
  // bytes.
  EXPECT_NE(read(file).find("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC"), std::string::npos) << read(file);
  // No temporary file is left beside the settings file after the saves.
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

  JsonSettingsStore again(file);
  EXPECT_EQ(again.readText("Software\\OSTRALIN", "FormState"), german);
  EXPECT_EQ(again.readText("Software\\OSTRALIN", "InfoLevel"), "2");
  EXPECT_EQ(again.readBytes("Software\\Quirebench", "Preferences"), prefs);
  EXPECT_FALSE(again.readText("Software\\OSTRALIN", "Gone"));
  // A value is read only as the kind it was written as.
  EXPECT_FALSE(again.readText("Software\\Quirebench", "Preferences"));
  EXPECT_FALSE(again.readBytes("Software\\OSTRALIN", "InfoLevel"));
  // A key exists when it names whole segments of some stored key; a trailing backslash is ignored,
  // but a leading part of a segment's name is not a key.
  EXPECT_TRUE(again.keyExists("Software"));
  EXPECT_TRUE(again.keyExists("SOFTWARE\\Ostralin\\"));
  EXPECT_FALSE(again.keyExists("Software\\OSTRA"));
}

TEST_F(SettingsFile, AFileThatCannotBeUsedIsReportedAndLeftAlone) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"not JSON", "{\"keys\": {\"Software\\\\OSTRALIN\": {\"a\": \"b\""},
      {"empty file", ""},
      {"no keys object", "{\"Software\": {}}"},
      {"value of the wrong type", "{\"keys\": {\"K\": {\"a\": 5}}}"},
      {"odd hex", "{\"keys\": {\"K\": {\"a\": {\"bytes\": \"abc\"}}}}"},
      {"not hex", "{\"keys\": {\"K\": {\"a\": {\"bytes\": \"zz\"}}}}"},
      {"not Windows-1252", "{\"keys\": {\"K\": {\"a\": \"\xE2\x9C\x93\"}}}"},
      {"invalid UTF-8", "{\"keys\": {\"K\": {\"a\": \"\xC3(\"}}}"},
      {"same key twice in other case", "{\"keys\": {\"K\": {}, \"k\": {}}}"},
      {"number beyond a double", "{\"keys\": {\"K\": {\"a\": 1e999}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(file, c.text);
    try {
      // Every case must throw from the constructor, since the file is read there.
      JsonSettingsStore store(file);
      ADD_FAILURE() << "opened a broken settings file";
    } catch (const SettingsFileError& e) {
      // The message names the file so the user can find it.
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    // The broken file is left exactly as it was written.
    EXPECT_EQ(read(file), c.text);
  }
}

TEST_F(SettingsFile, AFailedSaveKeepsTheOldValuesAndSaysWhy) {
  // The folder is missing, so the first save fails.
  JsonSettingsStore store(dir / "missing-folder" / "settings.json");
  EXPECT_FALSE(store.writeText("Software\\OSTRALIN", "InfoLevel", "2"));
  EXPECT_FALSE(store.readText("Software\\OSTRALIN", "InfoLevel")) << "memory must match the file";
  EXPECT_NE(store.lastError().find("No such file or directory"), std::string::npos) << store.lastError();
  // The failed save leaves nothing behind, not even a temporary file.
  EXPECT_TRUE(fs::is_empty(dir)) << "no temporary file stays behind";
}

TEST_F(SettingsFile, NumbersOutOfRangeAreReportedWithTheirPlace) {
  // On the second line, two spaces, the quoted key, colon, space, brace, the quoted name, colon
  // and space put 1e999 at column 14.
  write(file, "{\"keys\": {\n  \"K\": {\"a\": 1e999}}}");
  try {
    JsonSettingsStore store(file);
    ADD_FAILURE() << "opened a settings file with 1e999";
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find("line 2, column 14: the number 1e999 is out of range"), std::string::npos)
        << e.what();
  }
}

TEST_F(SettingsFile, OnlyRegularFilesAreReadAndNoneLargerThanTheLimit) {
  // One byte over the limit is enough; the message states the limit as 16 MiB.
  const std::string large(JsonSettingsStore::kLargestSettingsFile + 1, ' ');
  write(dir / "large.json", large);
  struct Case {
    fs::path file;
    std::string reason;
  } cases[] = {
      {"/dev/zero", "it is not a regular file"},
      {dir, "it is a folder, not a file"},
      {dir / "large.json", "the file is larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    try {
      // Each message has the form "<path> cannot be read: <reason>".
      JsonSettingsStore store(c.file);
      ADD_FAILURE() << "opened it";
    } catch (const SettingsFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.file.string() + " cannot be read: " + c.reason), std::string::npos)
          << e.what();
    }
  }
}

TEST(MemorySettingsStore, NeedsAKeyForEveryValue) {
  simhost::MemorySettingsStore store;
  // An empty key and a lone backslash leave no segment, so both are refused.
  EXPECT_FALSE(store.writeText("", "a", "b"));
  EXPECT_FALSE(store.writeText("\\", "a", "b"));
  // Empty segments and outer backslashes are dropped, so this key equals Software\OSTRALIN.
  ASSERT_TRUE(store.writeText("\\Software\\\\OSTRALIN\\", "a", "b"));
  EXPECT_EQ(store.readText("Software\\OSTRALIN", "a"), "b");
}

TEST(MemorySettingsStore, ReadOnlyRefusesEveryChangeAndKeepsWhatItHolds) {
  simhost::MemorySettingsStore store;
  ASSERT_TRUE(store.writeText("Software\\OSTRALIN", "InfoLevel", "2"));
  // A copy of the whole tree, compared below to show the refused changes altered nothing.
  const simhost::SettingsTreeStore::Tree before = store.tree();
  store.setReadOnly(true);
  EXPECT_FALSE(store.writeText("Software\\OSTRALIN", "InfoLevel", "3"));
  EXPECT_FALSE(store.writeBytes("Software\\Quirebench", "Preferences", {1, 2}));
  EXPECT_FALSE(store.deleteValue("Software\\OSTRALIN", "InfoLevel"));
  EXPECT_TRUE(store.tree() == before);
  EXPECT_EQ(store.readText("Software\\OSTRALIN", "InfoLevel"), "2");

  store.setReadOnly(false);
  // clear empties the tree, so even the key no longer exists.
  store.clear();
  EXPECT_TRUE(store.tree().empty());
  EXPECT_FALSE(store.keyExists("Software\\OSTRALIN"));
}

}  // namespace
