#pragma once
// The replacement host's keyboard: key state, an input queue fed by the user
// and by synthesised presses, the keyboard hook chain, and a log of every key
// message with where it went. A queued key is delivered by the host's message
// loop: the hooks see it first (last installed first); a key no hook swallows
// reaches the foreground window, whose reaction the host can set.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/keyboard_hook.h"
#include "simhost/desktop/sim_windows.h"

namespace simhost {

struct KeyLogEntry {
  uint8_t virtualKey = 0;
  bool release = false;
  bool synthesised = false;  // typed by a program rather than the user
  bool swallowed = false;    // a hook kept it from the window
  platform::WindowHandle target = 0;
  bool shift = false, ctrl = false, alt = false;  // modifiers held when it arrived
};

class SimKeyboard : public platform::Keyboard, public platform::KeyboardHooks {
 public:
  using KeyReaction = std::function<void(platform::WindowHandle window, const platform::KeyMessage& key)>;

  explicit SimKeyboard(SimWindows& windows) : windows_(windows) {}

  bool isKeyDown(uint8_t virtualKey) override;
  void sendKey(uint8_t virtualKey, platform::KeyDirection direction) override;
  // A US English layout: letters, digits, space and the printable ASCII signs.
  std::optional<platform::KeyStroke> keyForCharacter(char character) override;

  platform::HookInstall installKeyHook(std::function<bool(const platform::KeyMessage&)> handler) override;
  void removeKeyHook(platform::HookId id) override;

  // --- the user and the host
  // The user presses or releases a key (queued like a synthesised one).
  void userKey(uint8_t virtualKey, platform::KeyDirection direction);
  // The user holds a key down or lets it go without any key message (a key
  // held while clicking a menu item).
  void holdKey(uint8_t virtualKey, bool down);
  // The next hook installation fails with this system error code.
  void failNextHookInstall(uint32_t errorCode) { failNextInstall_ = errorCode; }
  // What the host does with a key that reaches one of its windows.
  void setKeyReaction(KeyReaction reaction) { reaction_ = std::move(reaction); }

  // Delivers the oldest queued key; false when none is waiting.
  bool deliverNextKey();
  size_t keysWaiting() const { return queue_.size(); }
  // The NumLock light: every NumLock press switches it, swallowed or not, since
  // the system switches it before any hook sees the key.
  bool numLockOn() const { return numLockOn_; }
  void setNumLockOn(bool on) { numLockOn_ = on; }
  size_t hookCount() const { return hooks_.size(); }
  const std::vector<KeyLogEntry>& log() const { return log_; }
  void clearLog() { log_.clear(); }
  // The presses that reached a window, named with the modifiers held, e.g.
  // {"Ctrl+Z", "Alt+E", "A", "Enter"}; presses of modifier keys are left out.
  std::vector<std::string> typedKeys() const;

 private:
  struct Queued {
    uint8_t virtualKey;
    bool release;
    bool synthesised;
  };
  struct Hook {
    platform::HookId id;
    std::shared_ptr<std::function<bool(const platform::KeyMessage&)>> handler;
  };
  void queue(uint8_t virtualKey, platform::KeyDirection direction, bool synthesised);

  SimWindows& windows_;
  bool down_[256] = {};
  std::deque<Queued> queue_;
  std::vector<Hook> hooks_;  // in installation order
  std::vector<KeyLogEntry> log_;
  KeyReaction reaction_;
  platform::HookId nextHook_ = 1;
  uint32_t failNextInstall_ = 0;
  bool numLockOn_ = true;
};

// "Ctrl+Shift+F5", "Num+", "A" for a key and modifiers.
std::string keyName(uint8_t virtualKey, bool shift = false, bool ctrl = false, bool alt = false);

// The key and modifiers a name of that form stands for (modifiers in any order,
// any case: "shift+num+", "Alt+Down", "F5", "q", "VK_0x90"); nothing for an
// unknown name.
std::optional<platform::KeyStroke> parseKeyName(std::string_view name);
// A comma-separated list of such names; throws std::invalid_argument naming the
// first unknown one.
std::vector<platform::KeyStroke> parseKeyList(std::string_view list);

}  // namespace simhost
