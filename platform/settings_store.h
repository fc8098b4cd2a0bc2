#pragma once
// The user's settings store (the current user's registry on Windows): keys named
// by backslash paths such as "Software\OSTRALIN", each holding named values that
// are texts or raw bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> readText(std::string_view key, std::string_view name) = 0;
  virtual bool writeText(std::string_view key, std::string_view name, std::string_view value) = 0;
  virtual std::optional<std::vector<uint8_t>> readBytes(std::string_view key, std::string_view name) = 0;
  virtual bool writeBytes(std::string_view key, std::string_view name, const std::vector<uint8_t>& value) = 0;
  virtual bool deleteValue(std::string_view key, std::string_view name) = 0;
  virtual bool keyExists(std::string_view key) = 0;
};

}  // namespace platform
