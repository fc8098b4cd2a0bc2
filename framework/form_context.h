#pragma once
// What the form base and the message routines take from the running plug-in: the
// forms application, the settings store, the language, the product version text,
// the program option about second monitors, the palette preferences and whether
// Finale's main window is up. The plug-in state fills one of these and keeps it for
// its lifetime; tests build their own.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "host/catalogue/product.h"
#include "platform/forms/application.h"
#include "platform/settings_store.h"

namespace framework {

// The palette preferences that decide how inactive palettes collapse, as the
// companion program stores them: eight little-endian int16 values, of which [0]
// holds the record size (16), [4] inactivate, [5] collapse, [6] translucency and
// [7] the opacity in percent; the others belong to other parts and stay untouched.
using PalettePreferenceRecord = std::array<uint8_t, 16>;

struct PalettePreferences {
  bool inactivate = false;    // give Finale the focus back after Go
  bool collapse = true;       // collapse palettes when they lose the focus
  bool translucent = false;   // and make them translucent
  int opacityPercent = 60;    // how opaque a translucent palette stays (1..99, else 60)

  // The window alpha (0..255) for the opacity.
  int alpha() const {
    const int percent = opacityPercent >= 1 && opacityPercent <= 99 ? opacityPercent : 60;
    return percent * 255 / 100;
  }

  // The preferences a record holds.
  static PalettePreferences fromRecord(const PalettePreferenceRecord& record);
  // What is in force when the companion program has stored nothing: size 16,
  // collapse on, translucency off, 60 percent opacity.
  static PalettePreferenceRecord defaultRecord();
};

struct FormContext {
  explicit FormContext(forms::Application& application) : app(application) {}

  forms::Application& app;
  platform::SettingsStore* settings = nullptr;  // null: nothing is loaded or saved
  int language = 0;                             // 0 English, 1 German
  std::string versionText{host::catalogue::kProductVersionText};  // follows dialog captions
  bool allowSecondMonitor = false;              // forms may stay outside the primary screen
  PalettePreferences palette;
  // Whether Finale's main window exists and is visible; unset counts as yes.
  std::function<bool()> hostWindowVisible;

  bool german() const { return language == 1; }
};

}  // namespace framework
