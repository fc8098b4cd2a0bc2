/*
 * Decides for each keyboard message whether to swallow it (true) or pass it (false). handle
 * checks, in a fixed order: its own typed keys, the NumLock echo, releases of swallowed presses,
 * host state and the front window, the continuation key, function keys over the playback controls,
 * the plug-in hotkey, the shortcuts, and finally the user's reassignments. Keys typed through send
 * raise passCount_, so the same number of following messages pass untouched. swallow marks each
 * swallowed press so that its release is swallowed too.
 */
#include "keyboard/key_handler.h"

namespace keyboard {
namespace {

namespace vk = platform::vk;
using platform::KeyDirection;

constexpr uint32_t kKeyOriginBits = 0x0F000000u;  // extended key and the reserved bits above it
constexpr size_t kTitleLength = 100;
constexpr const char* kPlaybackControls = "Playback Controls";

bool isModifier(uint8_t key) { return key == vk::shift || key == vk::control || key == vk::alt; }

}  // namespace

bool TKeyHandler::handle(const platform::KeyMessage& key) {
  // Keys this handler typed itself.
  if (passCount_ > 0) {
    // One message passes per key sent, which relies on each sent key returning here before any
    // other key.
    --passCount_;
    return false;
  }
  const bool release = key.isRelease();
  const uint8_t code = key.virtualKey;

  if (nt_ && code == vk::numLock) {
    // A NumLock that did not come from the keyboard is one the plug-in typed.
    if ((key.keyData & kKeyOriginBits) == 0) return false;
    if (toggleBack_ && release) {
      // The remapped press switched the light; one more NumLock switches it back.
      toggleBack_ = false;
      swallowRelease_[vk::numLock] = false;
      // These pass by the rule above, not by the counter.
      keys_.sendKey(vk::numLock, KeyDirection::press);
      keys_.sendKey(vk::numLock, KeyDirection::release);
      return false;
    }
  }

  // The release of a press this handler swallowed goes with it, wherever it lands.
  if (release && swallowRelease_[code]) {
    swallowRelease_[code] = false;
    return true;
  }

  // Nothing is handled while an invocation runs or when the plug-in has no command identifier.
  if (host_.invocationInProgress()) return false;
  host_.insertMenuItems();
  const int32_t pluginCommand = host_.pluginCommandId();
  if (pluginCommand == 0) return false;

  bool playbackControls = false;
  if (!finaleWindowInFront(playbackControls)) return false;

  if (host_.continuationPending()) {
    if (code != vk::numpadAdd) return false;
    // Only the press starts the timer. The release was already swallowed above as the press's
    // partner.
    if (!release) host_.startBatchTimer(kContinuationIntervalMs);
    return swallow(key);
  }

  if (playbackControls && !release && code >= vk::f1 && code <= vk::f12) {
    // Function keys belong to the score, not to the transport buttons.
    windows_.bringToForeground(host_.mainWindow());
    typeOwnKey(code);
    return swallow(key);
  }

  const bool shift = keys_.isKeyDown(vk::shift);
  const bool ctrl = keys_.isKeyDown(vk::control);
  const bool alt = keys_.isKeyDown(vk::alt);
  last_ = key;

  // An exact modifier match is needed: a hotkey set with Shift alone fires only with Ctrl and Alt
  // up.
  if (settings_.hotkey != 0 && code == settings_.hotkey && shift == settings_.hotkeyShift &&
      ctrl == settings_.hotkeyCtrl && alt == settings_.hotkeyAlt) {
    // Finale invokes the plug-in's first item, which opens the browser.
    if (!release) windows_.sendCommand(host_.mainWindow(), pluginCommand);
    return swallow(key);
  }

  // Modifier keys alone are never matched against assignments.
  if (!settings_.featuresOn || isModifier(code)) return false;
  if (!release && host_.hasSelection() && shortcut(code, shift, ctrl, alt)) {
    windows_.postCommand(host_.mainWindow(), pluginCommand);
    return swallow(key);
  }
  return reassign(key, shift, ctrl, alt);
}

bool TKeyHandler::finaleWindowInFront(bool& playbackControls) {
  const platform::WindowHandle front = windows_.foregroundWindow();
  if (front == 0) return false;
  if (front == host_.mainWindow()) return true;
  // The title is cut to 100 characters before the exact comparison. playbackControls is left
  // untouched for the main window, so the caller starts it false.
  const std::string title = windows_.windowTitle(front).substr(0, kTitleLength);
  for (const char* palette : kFinalePaletteTitles) {
    if (title != palette) continue;
    playbackControls = title == kPlaybackControls;
    return true;
  }
  return false;
}

// Shift with numpad plus or minus is checked first, so Alt+Shift+plus goes to make-longer rather
// than alignment. That path passes the signed step with mode 2 without Alt, 0 with Alt and Ctrl,
// and 1 with Alt alone.
bool TKeyHandler::shortcut(uint8_t key, bool shift, bool ctrl, bool alt) {
  const options::ProgramOptions& program = host_.programOptions();
  const bool plus = key == vk::numpadAdd;
  const bool minus = key == vk::numpadSubtract;
  if (shift && (plus || minus)) {
    const int32_t step = program.spacingHotkeyStep();
    if (!alt && ctrl == program.spacingHotkeysAddSpace()) {
      // The command itself says which way: both get the step.
      host_.prepareCommand(plus ? kExpandCode : kCompressCode, {{kSpacingAmountSlot, step}});
    } else {
      const int32_t mode = !alt ? 2 : (ctrl ? 0 : 1);
      host_.prepareCommand(kMakeLongerCode, {{kSpacingAmountSlot, plus ? step : -step}, {kMakeLongerModeSlot, mode}});
    }
    return true;
  }
  const bool altAlone = alt && !shift && !ctrl;
  if (!altAlone) return false;
  if (key == vk::down || key == vk::up) {
    host_.prepareCommand(kCrossStaffCode, {{kCrossStaffDirectionSlot, key == vk::down ? 1 : 0}});
    return true;
  }
  if (plus || minus || key == vk::numpadMultiply) {
    const int32_t step = program.alignHotkeyStep();
    // For example, a step of 3 gives +3 for plus, -3 for minus and 0 for multiply.
    host_.prepareCommand(kAlignDynamicsCode, {{kAlignMoveSlot, plus ? step : (minus ? -step : 0)}});
    return true;
  }
  return false;
}

// Only the first enabled record with this key and exactly these modifiers decides; later records
// are never tried.
bool TKeyHandler::reassign(const platform::KeyMessage& key, bool shift, bool ctrl, bool alt) {
  const uint8_t code = key.virtualKey;
  for (const TAssignment& record : settings_.assignments) {
    if (!record.enabled || record.key != code) continue;
    if ((record.shift != 0) != shift || (record.ctrl != 0) != ctrl || (record.alt != 0) != alt) continue;
    if (record.speedyOnly() && !host_.speedyEntryActive()) return false;
    // The press decides; the release of a swallowed press was handled before.
    if (key.isRelease()) return false;
    // A declined confirmation still swallows the key, so the key has no effect.
    if (record.ask() && !host_.confirmKey(keyName(record.key))) return swallow(key);
    if (record.menuCommand()) {
      windows_.postCommand(host_.mainWindow(), static_cast<int32_t>(record.target));
      return swallow(key);
    }
    if (record.sameKey()) return false;
    // Arms the extra NumLock that handle types on the release.
    if (nt_ && code == vk::numLock) toggleBack_ = true;
    typeReplacement(record, shift, ctrl, alt);
    return swallow(key);
  }
  return false;
}

// Only modifiers whose state differs are changed, and they are restored in reverse order. For
// example, with Shift held and Ctrl wanted: release Shift, press Ctrl, type the key, release Ctrl,
// press Shift.
void TKeyHandler::typeReplacement(const TAssignment& record, bool shift, bool ctrl, bool alt) {
  const bool wanted[3] = {record.newShift != 0, record.newCtrl != 0, record.newAlt != 0};
  const bool held[3] = {shift, ctrl, alt};
  const uint8_t modifiers[3] = {vk::shift, vk::control, vk::alt};
  for (int i = 0; i < 3; ++i)
    if (held[i] != wanted[i]) send(modifiers[i], wanted[i] ? KeyDirection::press : KeyDirection::release);
  send(record.replacementKey(), KeyDirection::press);
  send(record.replacementKey(), KeyDirection::release);
  for (int i = 2; i >= 0; --i)
    if (held[i] != wanted[i]) send(modifiers[i], held[i] ? KeyDirection::press : KeyDirection::release);
}

void TKeyHandler::typeOwnKey(uint8_t key) {
  send(key, KeyDirection::press);
  send(key, KeyDirection::release);
}

void TKeyHandler::send(uint8_t key, KeyDirection direction) {
  ++passCount_;
  keys_.sendKey(key, direction);
}

bool TKeyHandler::swallow(const platform::KeyMessage& key) {
  // Only a press is marked; handle swallows its release and clears the mark.
  if (!key.isRelease()) swallowRelease_[key.virtualKey] = true;
  return true;
}

}  // namespace keyboard
