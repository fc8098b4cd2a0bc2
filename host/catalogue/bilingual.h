#pragma once
// An English/German text pair, chosen by the language flag. Texts are
// Windows-1252 byte strings; German letters are written as escapes.
#include <cstdint>
#include <string_view>

namespace host::catalogue {

inline constexpr int32_t kEnglish = 0;
inline constexpr int32_t kGerman = 1;
inline constexpr int kLanguageCount = 2;

// Any flag other than German shows English, so a stray value never leaves a
// caption or message without text.
constexpr int languageIndex(int32_t language) { return language == kGerman ? 1 : 0; }

struct Bilingual {
  const char* english = nullptr;
  const char* german = nullptr;

  constexpr const char* in(int32_t language) const { return languageIndex(language) == 1 ? german : english; }
  // The text as a view; a missing text reads as empty.
  constexpr std::string_view view(int32_t language) const {
    const char* text = in(language);
    return text ? std::string_view(text) : std::string_view();
  }
  constexpr bool present() const { return english != nullptr || german != nullptr; }
};

}  // namespace host::catalogue
