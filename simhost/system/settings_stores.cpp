/*
 * Keeps a registry-like tree of keys holding named text or byte values, and hands every change to
 * persist before taking it. Keys and names are looked up by their cp1252 upper-case form through
 * find, while each Key and NamedValue keeps the spelling it was first written with. write and
 * deleteValue build the changed tree as a copy and swap it in only when persist accepts it, so a
 * failed save leaves reads as they were. settingsToJson and settingsFromJson convert between the
 * tree and the file text. JsonSettingsStore loads that text once in its constructor and rewrites
 * the whole file on each change.
 */
#include "simhost/system/settings_stores.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "simhost/encoding/cp1252.h"
#include "simhost/system/atomic_file.h"
#include "simhost/system/json_text.h"
#include "simhost/system/regular_file.h"

namespace simhost {
namespace {

// "Software\\OSTRALIN\\" and "\Software\OSTRALIN" name the same key.
std::string normalisedPath(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// Gives two lower-case hex digits per byte, high nibble first, so byte 0x1B gives 1b; an empty
// vector gives an empty string.
std::string hexOf(const std::vector<uint8_t>& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Gives the value of one hex digit in either case, or -1 for any other character, which bytesOfHex
// turns into an error.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads two digits per byte, so 0a1b gives bytes 10 and 27. An odd length or a non-hex character
// throws SettingsFileError prefixed with where, which names the key and value.
std::vector<uint8_t> bytesOfHex(const std::string& hex, const std::string& where) {
  if (hex.size() % 2 != 0) throw SettingsFileError(where + ": \"bytes\" needs two hex digits per byte");
  std::vector<uint8_t> out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]);
    const int lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) throw SettingsFileError(where + ": \"bytes\" holds a character that is no hex digit");
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

// Converts JSON's UTF-8 to the store's Windows-1252 text; a character that cp1252::fromUtf8
// rejects with std::invalid_argument becomes a SettingsFileError naming where it was found.
std::string textFromJson(const std::string& utf8, const std::string& where) {
  try {
    return cp1252::fromUtf8(utf8);
  } catch (const std::invalid_argument& e) {
    throw SettingsFileError(where + ": " + e.what());
  }
}

}  // namespace

// --- the tree

const SettingsTreeStore::Value* SettingsTreeStore::find(std::string_view key, std::string_view name) const {
  // The path and the name are normalised and folded the same way as in write, so any spelling
  // finds the value; the result is nullptr when either the key or the name is missing.
  auto k = tree_.find(cp1252::toUpper(normalisedPath(key)));
  if (k == tree_.end()) return nullptr;
  auto v = k->second.values.find(cp1252::toUpper(name));
  return v == k->second.values.end() ? nullptr : &v->second.value;
}

std::optional<std::string> SettingsTreeStore::readText(std::string_view key, std::string_view name) {
  const Value* v = find(key, name);
  // A value stored as bytes reads as nothing here, just as a text value reads as nothing in
  // readBytes, even though the name exists.
  if (!v || !std::holds_alternative<std::string>(*v)) return std::nullopt;
  return std::get<std::string>(*v);
}

std::optional<std::vector<uint8_t>> SettingsTreeStore::readBytes(std::string_view key, std::string_view name) {
  const Value* v = find(key, name);
  if (!v || !std::holds_alternative<std::vector<uint8_t>>(*v)) return std::nullopt;
  return std::get<std::vector<uint8_t>>(*v);
}

bool SettingsTreeStore::write(std::string_view key, std::string_view name, Value value) {
  const std::string path = normalisedPath(key);
  if (path.empty()) return false;  // values live in a key, never at the root
  // The change is made on a copy, so tree_ keeps the old state when persist fails.
  Tree next = tree_;
  Key& k = next[cp1252::toUpper(path)];
  // Only a new key takes this spelling; later writes in another case keep the first one.
  if (k.path.empty()) k.path = path;
  // try_emplace keeps an existing entry and its name spelling and replaces only the value, so a
  // text value can become bytes under the same name.
  auto [it, inserted] = k.values.try_emplace(cp1252::toUpper(name), NamedValue{std::string(name), Value{}});
  it->second.value = std::move(value);
  if (!persist(next)) return false;
  tree_ = std::move(next);
  return true;
}

bool SettingsTreeStore::writeText(std::string_view key, std::string_view name, std::string_view value) {
  return write(key, name, std::string(value));
}

bool SettingsTreeStore::writeBytes(std::string_view key, std::string_view name, const std::vector<uint8_t>& value) {
  return write(key, name, value);
}

bool SettingsTreeStore::deleteValue(std::string_view key, std::string_view name) {
  // A missing value fails without calling persist, so nothing is saved.
  if (!find(key, name)) return false;
  Tree next = tree_;
  // The key itself stays in the tree even when its last value goes.
  next[cp1252::toUpper(normalisedPath(key))].values.erase(cp1252::toUpper(name));
  if (!persist(next)) return false;
  tree_ = std::move(next);
  return true;
}

bool SettingsTreeStore::keyExists(std::string_view key) {
  const std::string wanted = cp1252::toUpper(normalisedPath(key));
  // The empty path is the root, which always exists.
  if (wanted.empty()) return true;
  // lower_bound gives the first folded path at or after wanted. It counts when it is wanted itself
  // or lies below it, e.g. a stored SOFTWARE\X when SOFTWARE is asked for.
  auto it = tree_.lower_bound(wanted);
  if (it == tree_.end()) return false;
  return it->first == wanted || it->first.starts_with(wanted + "\\");
}

// --- JSON form

std::string settingsToJson(const SettingsTreeStore::Tree& tree) {
  // ordered_json keeps insertion order, so keys come out in the order of their upper-case paths
  // and values in the order of their upper-case names.
  nlohmann::ordered_json keys = nlohmann::ordered_json::object();
  for (const auto& [folded, key] : tree) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [foldedName, named] : key.values) {
      // Text is written as a JSON string and bytes as an object holding their hex.
      if (const auto* text = std::get_if<std::string>(&named.value))
        values[cp1252::toUtf8(named.name)] = cp1252::toUtf8(*text);
      else
        values[cp1252::toUtf8(named.name)] = {{"bytes", hexOf(std::get<std::vector<uint8_t>>(named.value))}};
    }
    // A key without values is written as an empty object and read back as a key with no values.
    keys[cp1252::toUtf8(key.path)] = std::move(values);
  }
  nlohmann::ordered_json doc = {{"keys", std::move(keys)}};
  // The text is indented by two spaces and ends with a newline.
  return doc.dump(2) + "\n";
}

SettingsTreeStore::Tree settingsFromJson(std::string_view json) {
  nlohmann::json doc;
  try {
    // The parse error is rethrown as SettingsFileError, so callers catch one type.
    doc = parseJsonText(json);
  } catch (const JsonTextError& e) {
    throw SettingsFileError(std::string("not valid JSON: ") + e.what());
  }
  if (!doc.is_object() || !doc.contains("keys") || !doc["keys"].is_object())
    throw SettingsFileError("expected an object with a \"keys\" object");
  SettingsTreeStore::Tree tree;
  // nlohmann::json keeps object members sorted by their UTF-8 text, so keys are visited in that
  // order rather than in file order.
  for (const auto& [keyUtf8, values] : doc["keys"].items()) {
    const std::string path = normalisedPath(textFromJson(keyUtf8, "key \"" + keyUtf8 + "\""));
    // A key of backslashes alone normalises to the root, which holds no values.
    if (path.empty()) throw SettingsFileError("a key has an empty path");
    if (!values.is_object()) throw SettingsFileError("key \"" + keyUtf8 + "\" must be an object of values");
    SettingsTreeStore::Key& key = tree[cp1252::toUpper(path)];
    // A path that is already filled means another JSON key folded to the same upper-case path,
    // e.g. Software\X and SOFTWARE\X.
    if (!key.path.empty()) throw SettingsFileError("key \"" + keyUtf8 + "\" appears twice (keys ignore case)");
    key.path = path;
    for (const auto& [nameUtf8, value] : values.items()) {
      const std::string where = "value \"" + nameUtf8 + "\" of key \"" + keyUtf8 + "\"";
      SettingsTreeStore::NamedValue named{textFromJson(nameUtf8, where), {}};
      // Only two shapes are accepted: a string, or an object with exactly one member, bytes, whose
      // value is a hex string.
      if (value.is_string()) {
        named.value = textFromJson(value.get<std::string>(), where);
      } else if (value.is_object() && value.size() == 1 && value.contains("bytes") && value["bytes"].is_string()) {
        named.value = bytesOfHex(value["bytes"].get<std::string>(), where);
      } else {
        throw SettingsFileError(where + " must be a string or {\"bytes\": \"<hex>\"}");
      }
      const std::string folded = cp1252::toUpper(named.name);
      // emplace fails for a second name that folds to one already read, such as Level and LEVEL.
      if (!key.values.emplace(folded, std::move(named)).second)
        throw SettingsFileError(where + " appears twice (names ignore case)");
    }
  }
  return tree;
}

// --- the file

JsonSettingsStore::JsonSettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  // With an error code no exception is thrown here; only not_found means an empty store, and any
  // other status goes on to the read.
  if (std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found)
    return;  // created on the first change
  std::string text;
  try {
    // The read is capped at kLargestSettingsFile bytes.
    text = readRegularFile(file_, kLargestSettingsFile);
  } catch (const FileReadError& e) {
    throw SettingsFileError("settings file " + file_.string() + " cannot be read: " + e.what());
  }
  try {
    // replaceTree takes the parsed tree without calling persist, so loading never rewrites the
    // file.
    replaceTree(settingsFromJson(text));
  } catch (const SettingsFileError& e) {
    throw SettingsFileError("settings file " + file_.string() + ": " + e.what() +
                            "; the file was left unchanged, fix or remove it");
  }
}

bool JsonSettingsStore::persist(const Tree& next) {
  // A crash mid-write leaves either the old or the new settings, never half of them.
  try {
    // replaceFile gets the text of the whole tree each time, not just the change.
    replaceFile(file_, settingsToJson(next));
  } catch (const FileWriteError& e) {
    // The message is kept for lastError, and the store keeps its previous tree because false is
    // returned.
    lastError_ = "settings file " + file_.string() + " not saved: " + e.what();
    return false;
  }
  // Cleared so that lastError speaks only of the latest change.
  lastError_.clear();
  return true;
}

}  // namespace simhost
