#pragma once
// Keyboard hooks on the host's user-interface thread: a handler sees every key
// message before the host's windows do and may swallow it.
#include <cstdint>
#include <functional>

namespace platform {

// One key message: the virtual key and the key data word of the message
// (bits 0-15 repeat count, 16-23 scan code, 24 extended key, 30 previous
// state, 31 transition: set on release).
struct KeyMessage {
  uint8_t virtualKey = 0;
  uint32_t keyData = 0;
  bool isRelease() const { return (keyData & 0x80000000u) != 0; }
};

using HookId = int32_t;  // 0 = none

// Result of installing a hook: its id, or 0 and the system's error code.
struct HookInstall {
  HookId id = 0;
  uint32_t errorCode = 0;
};

class KeyboardHooks {
 public:
  virtual ~KeyboardHooks();
  // `handler` returns true to swallow the key; false passes it to the hooks
  // installed before it and then to the focused window. The handler installed
  // last runs first.
  virtual HookInstall installKeyHook(std::function<bool(const KeyMessage&)> handler) = 0;
  virtual void removeKeyHook(HookId id) = 0;
};

}  // namespace platform
