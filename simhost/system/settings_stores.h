#pragma once
// Stand-ins for the current user's registry: a tree of keys (backslash paths)
// holding named text or byte values. Key paths and value names compare without
// regard to case, as in the registry, and keep the spelling of their first write.
//   MemorySettingsStore - lives in memory, for tests; can be made read-only.
//   JsonSettingsStore   - a UTF-8 JSON file, rewritten atomically on every change.
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/settings_store.h"

namespace simhost {

class SettingsTreeStore : public platform::SettingsStore {
 public:
  using Value = std::variant<std::string, std::vector<uint8_t>>;  // text (Windows-1252) or bytes
  struct NamedValue {
    std::string name;
    Value value;
    bool operator==(const NamedValue&) const = default;
  };
  struct Key {
    std::string path;
    std::map<std::string, NamedValue> values;  // by upper-case name
    bool operator==(const Key&) const = default;
  };
  using Tree = std::map<std::string, Key>;  // by upper-case path

  std::optional<std::string> readText(std::string_view key, std::string_view name) override;
  bool writeText(std::string_view key, std::string_view name, std::string_view value) override;
  std::optional<std::vector<uint8_t>> readBytes(std::string_view key, std::string_view name) override;
  bool writeBytes(std::string_view key, std::string_view name, const std::vector<uint8_t>& value) override;
  bool deleteValue(std::string_view key, std::string_view name) override;
  // True for a key that holds values and for every key above one.
  bool keyExists(std::string_view key) override;

  const Tree& tree() const { return tree_; }

 protected:
  // Called with the tree as it will be after a change; false keeps the old tree.
  virtual bool persist(const Tree& next) = 0;
  void replaceTree(Tree tree) { tree_ = std::move(tree); }

 private:
  const Value* find(std::string_view key, std::string_view name) const;
  bool write(std::string_view key, std::string_view name, Value value);
  Tree tree_;
};

class MemorySettingsStore : public SettingsTreeStore {
 public:
  // Read-only: every change fails and the store stays as it is, as when the
  // registry key cannot be opened for writing. Reads go on.
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Forgets every key and value.
  void clear() { replaceTree({}); }

 protected:
  bool persist(const Tree&) override { return !readOnly_; }

 private:
  bool readOnly_ = false;
};

// A settings file that cannot be read or is not a settings file. The file is
// left as it is.
class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// File format (UTF-8):
//   {"keys": {"Software\\OSTRALIN": {"InfoLevel": "2", "Prefs": {"bytes": "0a1b"}}}}
// Text values are JSON strings; byte values are objects with a hex "bytes" string.
class JsonSettingsStore : public SettingsTreeStore {
 public:
  // A larger file is refused: settings are a few kilobytes.
  static constexpr uint64_t kLargestSettingsFile = 16 * 1024 * 1024;
  // Loads the file; a missing file is an empty store, created on the first change.
  // Throws SettingsFileError when the file exists but cannot be used.
  explicit JsonSettingsStore(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }
  // Why the last change could not be saved; empty after a successful one.
  const std::string& lastError() const { return lastError_; }

 protected:
  bool persist(const Tree& next) override;

 private:
  std::filesystem::path file_;
  std::string lastError_;
};

// The JSON text of a tree, and the tree of a JSON text (throws SettingsFileError
// with a message saying what is wrong).
std::string settingsToJson(const SettingsTreeStore::Tree& tree);
SettingsTreeStore::Tree settingsFromJson(std::string_view json);

}  // namespace simhost
