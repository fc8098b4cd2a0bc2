#pragma once
// What the form base and the message routines take from the running plug-in: the
// forms application, the settings store, the language, the product version text,
// the program option about second monitors, the palette preferences and whether
// Finale's main window is up. The plug-in state fills one of these and keeps it for
// its lifetime; tests build their own.
#include <functional>
#include <string>

#include "platform/forms/application.h"
#include "platform/settings_store.h"

namespace framework {

// The palette preferences that decide how inactive palettes collapse.
struct PalettePreferences {
  bool collapse = true;       // collapse palettes when they lose the focus
  bool translucent = false;   // and make them translucent
  int opacityPercent = 60;    // how opaque a translucent palette stays (1..99, else 60)

  // The window alpha (0..255) for the opacity.
  int alpha() const {
    const int percent = opacityPercent >= 1 && opacityPercent <= 99 ? opacityPercent : 60;
    return percent * 255 / 100;
  }
};

struct FormContext {
  explicit FormContext(forms::Application& application) : app(application) {}

  forms::Application& app;
  platform::SettingsStore* settings = nullptr;  // null: nothing is loaded or saved
  int language = 0;                             // 0 English, 1 German
  std::string versionText = " 2.51";            // follows "Noctavo" in default titles
  bool allowSecondMonitor = false;              // forms may stay outside the primary screen
  PalettePreferences palette;
  // Whether Finale's main window exists and is visible; unset counts as yes.
  std::function<bool()> hostWindowVisible;

  bool german() const { return language == 1; }
};

}  // namespace framework
