#pragma once
// The platform interfaces on Win32: what the plug-in library uses inside Finale
// and what the Windows build of the replacement host uses for its own windows.
// Texts cross these classes as Windows-1252 and reach the ANSI ("A") functions
// unchanged. Nothing here throws into a caller that came from Windows (window
// procedures, hooks, timers): such failures are caught and reported once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/keyboard_hook.h"
#include "platform/menu_system.h"
#include "platform/module_loader.h"
#include "platform/settings_store.h"
#include "platform/shared_memory.h"
#include "platform/shell.h"
#include "platform/window_classes.h"
#include "platform/window_system.h"

namespace win32 {

// Called with a text once per failing callback; the callback's later failures stay silent.
using FailureReport = std::function<void(const std::string& text)>;

// Loaded modules by file name (GetModuleHandle) and their exports by name (GetProcAddress).
class Win32ModuleLoader : public platform::ModuleLoader {
 public:
  platform::ModuleHandle findModule(std::string_view fileName) override;
  void* findFunction(platform::ModuleHandle module, std::string_view name) override;
};

class Win32Windows : public platform::WindowSystem {
 public:
  std::string windowTitle(platform::WindowHandle window) override;
  platform::WindowHandle foregroundWindow() override;
  bool bringToForeground(platform::WindowHandle window) override;
  bool windowExists(platform::WindowHandle window) override;
  bool postCommand(platform::WindowHandle window, int32_t commandId) override;
  bool sendCommand(platform::WindowHandle window, int32_t commandId) override;
};

// Child windows of Finale's window tree: FindWindowEx by class, GetTopWindow,
// GetDlgItem. A handle that is no window gives 0.
class Win32WindowClasses : public platform::WindowClasses {
 public:
  platform::WindowHandle findChild(platform::WindowHandle parent, std::string_view className) override;
  platform::WindowHandle topChild(platform::WindowHandle parent) override;
  platform::WindowHandle dialogItem(platform::WindowHandle window, int32_t itemId) override;
};

// Menus are HMENU handles; positions and command ids are those of the Win32 menu.
class Win32Menus : public platform::MenuSystem {
 public:
  platform::MenuHandle menuBar(platform::WindowHandle window) override;
  int itemCount(platform::MenuHandle menu) override;
  std::optional<platform::MenuItem> itemAt(platform::MenuHandle menu, int position) override;
  std::optional<platform::MenuLocation> findCommand(platform::MenuHandle menu, int32_t commandId) override;
  platform::MenuHandle createPopup() override;
  bool insertItem(platform::MenuHandle menu, int position, const platform::MenuItem& item) override;
  bool deleteItem(platform::MenuHandle menu, int position) override;
  bool destroyMenu(platform::MenuHandle menu) override;
  void redrawMenuBar(platform::WindowHandle window) override;
};

// Key state of the calling thread (GetKeyState) and synthesised keys (SendInput).
// Keys are sent only while a window of this process is in front, so they never
// reach another program.
class Win32Keyboard : public platform::Keyboard {
 public:
  bool isKeyDown(uint8_t virtualKey) override;
  void sendKey(uint8_t virtualKey, platform::KeyDirection direction) override;
  std::optional<platform::KeyStroke> keyForCharacter(char character) override;
};

// Keyboard hooks on the calling thread (WH_KEYBOARD). One Windows hook is
// installed while at least one handler exists; it asks the handlers newest first.
class Win32KeyboardHooks : public platform::KeyboardHooks {
 public:
  explicit Win32KeyboardHooks(FailureReport report = {});
  ~Win32KeyboardHooks() override;
  platform::HookInstall installKeyHook(std::function<bool(const platform::KeyMessage&)> handler) override;
  void removeKeyHook(platform::HookId id) override;
  // Whether a Windows hook is installed now.
  bool installed() const;
};

class Win32FileSystem : public platform::FileSystem {
 public:
  bool fileExists(std::string_view path) override;
  std::string currentDirectory() override;
  bool setCurrentDirectory(std::string_view path) override;
  std::optional<std::string> hostProgramPath() override;
  std::optional<std::string> readFile(std::string_view path, std::size_t maxBytes) override;
  std::optional<std::vector<std::string>> listFiles(std::string_view folder, std::string_view mask) override;
  std::vector<std::string> listFolders(std::string_view folder) override;
};

class Win32Shell : public platform::Shell {
 public:
  bool openDocument(std::string_view path, platform::WindowHandle owner) override;
};

// Named file mappings backed by the paging file.
class Win32SharedMemory : public platform::SharedMemory {
 public:
  std::unique_ptr<platform::SharedMemorySection> create(std::string_view name, std::size_t size) override;
};

// The current user's registry (HKEY_CURRENT_USER). Texts are REG_SZ values, bytes
// REG_BINARY; a value of the other type reads as missing. A key that cannot be
// opened reads as missing and refuses writes; writes at the root are refused.
class RegistrySettingsStore : public platform::SettingsStore {
 public:
  std::optional<std::string> readText(std::string_view key, std::string_view name) override;
  bool writeText(std::string_view key, std::string_view name, std::string_view value) override;
  std::optional<std::vector<uint8_t>> readBytes(std::string_view key, std::string_view name) override;
  bool writeBytes(std::string_view key, std::string_view name, const std::vector<uint8_t>& value) override;
  bool deleteValue(std::string_view key, std::string_view name) override;
  bool keyExists(std::string_view key) override;
};

// Tick count and thread timers (SetTimer without a window): the callbacks run in
// the message loop of the thread that started them.
class Win32Clock : public platform::Clock {
 public:
  explicit Win32Clock(FailureReport report = {});
  ~Win32Clock() override;
  uint32_t tickCount() override;
  platform::TimerId startTimer(uint32_t intervalMs, std::function<void()> tick) override;
  void stopTimer(platform::TimerId id) override;
  // Timers started and not stopped.
  std::size_t runningTimers() const;
};

// "Software\\OSTRALIN" with single backslashes and none at either end.
std::string normalisedKeyPath(std::string_view key);

}  // namespace win32
