/*
 * Implements the platform interfaces on the ANSI Win32 API: module lookup, top-level and child
 * windows, menus, keys and keyboard hooks, files, the shell, shared memory, the current user's
 * registry and thread timers. Text handed to an "A" function first passes through terminated(), so
 * it ends at its first zero byte. Keyboard hooks and timers keep their callbacks in process-wide
 * registries. Every Win32KeyboardHooks or Win32Clock object shares these registries: its
 * constructor replaces the registry's failure report and its destructor tears down every entry.
 * Callbacks that Windows invokes catch all failures. Each hook handler or timer reports its first
 * failure and stays silent after that.
 */
#include "win32/win32_platform.h"

#include <windows.h>

#include <exception>
#include <algorithm>
#include <span>

namespace win32 {

namespace {

// The opaque platform handles and the Win32 handles are the same pointer values, so conversion is
// a plain reinterpret_cast in both directions.
HWND toWindow(platform::WindowHandle window) { return reinterpret_cast<HWND>(window); }
HMENU toMenu(platform::MenuHandle menu) { return reinterpret_cast<HMENU>(menu); }
platform::MenuHandle fromMenu(HMENU menu) { return reinterpret_cast<platform::MenuHandle>(menu); }

// A text for an "A" function: the view's bytes up to its end, zero-terminated.
std::string terminated(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

// Rethrowing is the only way to reach the exception inside an exception_ptr. A std::exception
// gives its what() text, and anything else gives a fixed phrase.
std::string describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown failure";
  }
}

}  // namespace

// ---------------------------------------------------------------- modules

platform::ModuleHandle Win32ModuleLoader::findModule(std::string_view fileName) {
  // GetModuleHandleA only finds a module already loaded in this process; it never loads one, so an
  // unloaded file name yields a null handle.
  return GetModuleHandleA(terminated(fileName).c_str());
}

void* Win32ModuleLoader::findFunction(platform::ModuleHandle module, std::string_view name) {
  if (!module) return nullptr;
  // The opaque handle arrives as a const pointer, and GetProcAddress needs a plain HMODULE.
  HMODULE handle = static_cast<HMODULE>(const_cast<void*>(module));
  return reinterpret_cast<void*>(GetProcAddress(handle, terminated(name).c_str()));
}

// ---------------------------------------------------------------- windows

std::string Win32Windows::windowTitle(platform::WindowHandle window) {
  HWND hwnd = toWindow(window);
  if (!window || !IsWindow(hwnd)) return {};
  // The length excludes the terminator, so the buffer gets one extra byte. The title may shrink
  // between the two calls, so the result is cut to the count actually copied.
  const int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  std::string title(size_t(length) + 1, '\0');
  const int copied = GetWindowTextA(hwnd, title.data(), length + 1);
  title.resize(size_t(copied < 0 ? 0 : copied));
  return title;
}

platform::WindowHandle Win32Windows::foregroundWindow() {
  return reinterpret_cast<platform::WindowHandle>(GetForegroundWindow());
}

bool Win32Windows::bringToForeground(platform::WindowHandle window) {
  HWND hwnd = toWindow(window);
  if (!window || !IsWindow(hwnd)) return false;
  // The result reports only whether the window came to the front. Focus is requested either way.
  const bool front = SetForegroundWindow(hwnd) != 0;
  SetFocus(hwnd);
  return front;
}

bool Win32Windows::windowExists(platform::WindowHandle window) { return window && IsWindow(toWindow(window)); }

bool Win32Windows::postCommand(platform::WindowHandle window, int32_t commandId) {
  if (!windowExists(window)) return false;
  // The low word carries the id and the high word is 0, the notification code of a menu command.
  // Only 16 bits survive, so 0x10005 arrives as 5. Posting returns at once, without waiting for
  // the handler.
  return PostMessageA(toWindow(window), WM_COMMAND, MAKEWPARAM(WORD(commandId), 0), 0) != 0;
}

bool Win32Windows::sendCommand(platform::WindowHandle window, int32_t commandId) {
  if (!windowExists(window)) return false;
  // SendMessageA waits until the window has handled the command. Its result is not examined, so
  // any existing window gives true.
  SendMessageA(toWindow(window), WM_COMMAND, MAKEWPARAM(WORD(commandId), 0), 0);
  return true;
}

// ---------------------------------------------------------------- child windows

namespace {

platform::WindowHandle fromWindow(HWND window) { return reinterpret_cast<platform::WindowHandle>(window); }

}  // namespace

platform::WindowHandle Win32WindowClasses::findChild(platform::WindowHandle parent, std::string_view className) {
  if (!parent || !IsWindow(toWindow(parent))) return 0;
  const std::string name(className);
  return fromWindow(FindWindowExA(toWindow(parent), nullptr, name.c_str(), nullptr));
}

platform::WindowHandle Win32WindowClasses::topChild(platform::WindowHandle parent) {
  if (!parent || !IsWindow(toWindow(parent))) return 0;
  return fromWindow(GetTopWindow(toWindow(parent)));
}

platform::WindowHandle Win32WindowClasses::dialogItem(platform::WindowHandle window, int32_t itemId) {
  if (!window || !IsWindow(toWindow(window))) return 0;
  return fromWindow(GetDlgItem(toWindow(window), int(itemId)));
}

// ---------------------------------------------------------------- menus

platform::MenuHandle Win32Menus::menuBar(platform::WindowHandle window) {
  if (!window || !IsWindow(toWindow(window))) return 0;
  return fromMenu(GetMenu(toWindow(window)));
}

int Win32Menus::itemCount(platform::MenuHandle menu) {
  // -1 marks a handle that is no menu. itemAt and findCommand rely on it, since no position then
  // passes their range checks.
  if (!menu || !IsMenu(toMenu(menu))) return -1;
  return GetMenuItemCount(toMenu(menu));
}

std::optional<platform::MenuItem> Win32Menus::itemAt(platform::MenuHandle menu, int position) {
  const int count = itemCount(menu);
  if (position < 0 || position >= count) return std::nullopt;
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  // The first query asks for no text buffer, so cch comes back as the caption's length without its
  // terminator.
  info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  if (!GetMenuItemInfoA(toMenu(menu), UINT(position), TRUE, &info)) return std::nullopt;
  const UINT type = info.fType;
  const UINT id = info.wID;
  HMENU submenu = info.hSubMenu;
  std::string caption;
  if (!(type & MFT_SEPARATOR) && info.cch > 0) {
    // The second query gets a buffer one byte longer for the terminator. On return cch is the
    // number of characters copied, which trims the string.
    caption.assign(size_t(info.cch) + 1, '\0');
    info.dwTypeData = caption.data();
    info.cch += 1;
    info.fMask = MIIM_STRING;
    if (!GetMenuItemInfoA(toMenu(menu), UINT(position), TRUE, &info)) return std::nullopt;
    caption.resize(size_t(info.cch));
  }
  // Either break flag marks the item as starting a new column. insertItem writes back only
  // MFT_MENUBARBREAK.
  const bool columnBreak = (type & (MFT_MENUBARBREAK | MFT_MENUBREAK)) != 0;
  if (type & MFT_SEPARATOR) return platform::MenuItem::separator();
  if (submenu) return platform::MenuItem::popup(caption, fromMenu(submenu), columnBreak);
  return platform::MenuItem::command(caption, int32_t(id), columnBreak);
}

std::optional<platform::MenuLocation> Win32Menus::findCommand(platform::MenuHandle menu, int32_t commandId) {
  const int count = itemCount(menu);
  // The search is depth-first in position order: a submenu is searched completely before the items
  // after it. The first matching command wins.
  for (int position = 0; position < count; ++position) {
    const std::optional<platform::MenuItem> item = itemAt(menu, position);
    if (!item) continue;
    if (item->kind == platform::MenuItem::Kind::command && item->commandId == commandId)
      return platform::MenuLocation{menu, position};
    if (item->kind == platform::MenuItem::Kind::popup)
      if (auto found = findCommand(item->submenu, commandId)) return found;
  }
  return std::nullopt;
}

platform::MenuHandle Win32Menus::createPopup() { return fromMenu(CreatePopupMenu()); }

bool Win32Menus::insertItem(platform::MenuHandle menu, int position, const platform::MenuItem& item) {
  const int count = itemCount(menu);
  // -1 means append. Any other position must lie between 0 and the item count inclusive, so with 3
  // items, 3 also appends and 4 is refused.
  if (count < 0 || position < -1 || position > count) return false;
  if (position == -1) position = count;
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  std::string caption = terminated(item.caption);
  switch (item.kind) {
    case platform::MenuItem::Kind::separator:
      info.fMask = MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
      break;
    case platform::MenuItem::Kind::popup:
      // The submenu must already be a valid menu. After insertion the parent owns it, so
      // destroying the parent destroys it too.
      if (!item.submenu || !IsMenu(toMenu(item.submenu))) return false;
      info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
      info.hSubMenu = toMenu(item.submenu);
      break;
    case platform::MenuItem::Kind::command:
      info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID;
      info.wID = UINT(item.commandId);
      break;
  }
  if (item.kind != platform::MenuItem::Kind::separator) {
    info.fType = MFT_STRING | (item.columnBreak ? MFT_MENUBARBREAK : 0);
    // The caption string stays alive until InsertMenuItemA copies it.
    info.dwTypeData = caption.data();
    info.cch = UINT(caption.size());
  }
  return InsertMenuItemA(toMenu(menu), UINT(position), TRUE, &info) != 0;
}

bool Win32Menus::deleteItem(platform::MenuHandle menu, int position) {
  if (position < 0 || position >= itemCount(menu)) return false;
  return DeleteMenu(toMenu(menu), UINT(position), MF_BYPOSITION) != 0;
}

bool Win32Menus::destroyMenu(platform::MenuHandle menu) {
  if (!menu || !IsMenu(toMenu(menu))) return false;
  return DestroyMenu(toMenu(menu)) != 0;
}

void Win32Menus::redrawMenuBar(platform::WindowHandle window) {
  if (window && IsWindow(toWindow(window))) DrawMenuBar(toWindow(window));
}

// ---------------------------------------------------------------- keyboard

bool Win32Keyboard::isKeyDown(uint8_t virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

void Win32Keyboard::sendKey(uint8_t virtualKey, platform::KeyDirection direction) {
  HWND front = GetForegroundWindow();
  DWORD process = 0;
  // Keys are sent only when the foreground window belongs to this process; otherwise the call does
  // nothing and reports nothing.
  if (!front || !GetWindowThreadProcessId(front, &process) || process != GetCurrentProcessId()) return;
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.dwFlags = direction == platform::KeyDirection::release ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

std::optional<platform::KeyStroke> Win32Keyboard::keyForCharacter(char character) {
  const SHORT scan = VkKeyScanA(character);
  // A low byte of 0xFF means the current layout has no key for the character.
  if (scan == -1 || (scan & 0xFF) == 0xFF) return std::nullopt;
  const int modifiers = (scan >> 8) & 0xFF;
  // The high byte holds the shift state: bit 1 is Shift, 2 is Ctrl and 4 is Alt. For example,
  // 0x0141 gives key 0x41 with Shift alone.
  return platform::KeyStroke{uint8_t(scan & 0xFF), (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0};
}

// ---------------------------------------------------------------- keyboard hooks

namespace {

// The failed flag only silences later reports. A handler that threw is still called again.
struct HookHandler {
  platform::HookId id;
  std::function<bool(const platform::KeyMessage&)> handler;
  bool failed = false;
};

struct HookRegistry {
  HHOOK hook = nullptr;
  std::vector<HookHandler> handlers;  // oldest first
  platform::HookId nextId = 1;
  FailureReport report;
};

// A function-local static, so every Win32KeyboardHooks object shares one registry and one Windows
// hook.
HookRegistry& hooks() {
  static HookRegistry registry;
  return registry;
}

LRESULT CALLBACK keyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HookRegistry& registry = hooks();
  if (code == HC_ACTION) try {
    const platform::KeyMessage message{uint8_t(wParam), uint32_t(lParam)};
    // A copy: a handler may install or remove hooks.
    const std::vector<HookHandler> handlers = registry.handlers;
    // Newest handler first. The first one that returns true swallows the key: 1 is returned and
    // the next hook in the chain is never called.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
      try {
        if (it->handler(message)) return 1;
      } catch (...) {
        const std::string text = describe(std::current_exception());
        // The failure is marked on the live entry, not on the copy, so the silence lasts across
        // calls. An entry removed meanwhile is neither found nor reported.
        for (HookHandler& live : registry.handlers)
          if (live.id == it->id && !live.failed) {
            live.failed = true;
            if (registry.report) registry.report("A keyboard hook failed: " + text);
          }
      }
    }
  } catch (...) {
    // Nothing unwinds into Windows' hook chain (a copy of the handlers may fail); the key passes on.
  }
  // The key reaches the next hook whenever no handler claimed it, a handler threw or the code is
  // not HC_ACTION.
  return CallNextHookEx(registry.hook, code, wParam, lParam);
}

}  // namespace

Win32KeyboardHooks::Win32KeyboardHooks(FailureReport report) { hooks().report = std::move(report); }

// This clears every handler in the shared registry, including those installed through other
// objects.
Win32KeyboardHooks::~Win32KeyboardHooks() {
  HookRegistry& registry = hooks();
  registry.handlers.clear();
  if (registry.hook) UnhookWindowsHookEx(registry.hook);
  registry.hook = nullptr;
}

platform::HookInstall Win32KeyboardHooks::installKeyHook(std::function<bool(const platform::KeyMessage&)> handler) {
  HookRegistry& registry = hooks();
  if (!registry.hook) {
    // The hook watches only the calling thread. It is installed with the first handler and reused
    // by later ones.
    registry.hook = SetWindowsHookExA(WH_KEYBOARD, keyboardHookProc, nullptr, GetCurrentThreadId());
    // On failure no handler is stored: id 0 comes back with the Windows error code.
    if (!registry.hook) return {0, uint32_t(GetLastError())};
  }
  // Ids start at 1 and only grow, so 0 never names an installed handler.
  const platform::HookId id = registry.nextId++;
  registry.handlers.push_back({id, std::move(handler)});
  return {id, 0};
}

void Win32KeyboardHooks::removeKeyHook(platform::HookId id) {
  HookRegistry& registry = hooks();
  std::erase_if(registry.handlers, [id](const HookHandler& h) { return h.id == id; });
  // The Windows hook is removed as soon as the last handler goes. Removing an unknown id changes
  // nothing else.
  if (registry.handlers.empty() && registry.hook) {
    UnhookWindowsHookEx(registry.hook);
    registry.hook = nullptr;
  }
}

bool Win32KeyboardHooks::installed() const { return hooks().hook != nullptr; }

// ---------------------------------------------------------------- files

namespace {

// The path as the "A" functions take it: "/" becomes "\".
std::string windowsPath(std::string_view path) {
  // For example, "C:/a/b.txt" becomes "C:\a\b.txt".
  std::string result = terminated(path);
  for (char& c : result)
    if (c == '/') c = '\\';
  return result;
}

}  // namespace

bool Win32FileSystem::fileExists(std::string_view path) {
  const DWORD attributes = GetFileAttributesA(windowsPath(path).c_str());
  // A directory of that name does not count, and neither does a path whose attributes cannot be
  // read.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Win32FileSystem::currentDirectory() {
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return {};
  // When asked with no buffer, the size needed includes the terminator. When filled, the call
  // returns the length without it.
  std::string directory(needed, '\0');
  const DWORD length = GetCurrentDirectoryA(needed, directory.data());
  // A returned length not below the buffer size means the directory grew between the two calls.
  // The result is then empty.
  directory.resize(length < needed ? length : 0);
  return directory;
}

bool Win32FileSystem::setCurrentDirectory(std::string_view path) {
  return SetCurrentDirectoryA(windowsPath(path).c_str()) != 0;
}

std::optional<std::string> Win32FileSystem::hostProgramPath() {
  // Starts at MAX_PATH and doubles when the name fills the buffer, which signals truncation. The
  // sizes run 260, 520, 1040, 2080, 4160 and 8320, after which it gives up.
  std::string path(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 6; ++attempt) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
  return std::nullopt;
}

std::optional<std::string> Win32FileSystem::readFile(std::string_view path, std::size_t maxBytes) {
  HANDLE file = CreateFileA(windowsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> content;
  LARGE_INTEGER size{};
  // Only disk files are read, and only when their size is known and no larger than maxBytes.
  // Anything else gives nothing.
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
      uint64_t(size.QuadPart) <= maxBytes) {
    std::string bytes(size_t(size.QuadPart), '\0');
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
      DWORD read = 0;
      // Reads at most 1 MiB per call. A read of zero bytes means the file ended early, and the
      // whole result is then dropped.
      const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
      ok = ReadFile(file, bytes.data() + done, chunk, &read, nullptr) && read > 0;
      done += read;
    }
    if (ok) content = std::move(bytes);
  }
  // The handle is closed on every path after it opened, the failing ones included.
  CloseHandle(file);
  return content;
}

namespace {

// Calls `visit(entry)` for every entry of the folder except "." and ".."; false
// when the folder cannot be listed.
template <class Visit>
bool eachFolderEntry(std::string_view folder, Visit visit) {
  std::string pattern = windowsPath(folder);
  // A folder "C:\x" becomes "C:\x\*", while "C:" and "C:\" just get "*". An empty folder becomes
  // "*", the current directory.
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != ':') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  // ERROR_FILE_NOT_FOUND means the folder has no entries, so it counts as listed with no visits.
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::string_view name = found.cFileName;
    if (name != "." && name != "..") visit(found);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}

void sortCaseBlind(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
}

}  // namespace

std::optional<std::vector<std::string>> Win32FileSystem::listFiles(std::string_view folder, std::string_view mask) {
  const DWORD attributes = GetFileAttributesA(windowsPath(folder).c_str());
  // Unlike listFolders, a folder that is missing or not a directory gives nothing rather than an
  // empty list.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  std::vector<std::string> names;
  const bool listed = eachFolderEntry(folder, [&](const WIN32_FIND_DATAA& entry) {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && platform::nameMatchesMask(entry.cFileName, mask))
      names.emplace_back(entry.cFileName);
  });
  if (!listed) return std::nullopt;
  sortCaseBlind(names);
  return names;
}

std::vector<std::string> Win32FileSystem::listFolders(std::string_view folder) {
  std::vector<std::string> names;
  // A folder that cannot be listed simply yields an empty list.
  eachFolderEntry(folder, [&](const WIN32_FIND_DATAA& entry) {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) names.emplace_back(entry.cFileName);
  });
  sortCaseBlind(names);
  return names;
}

// ---------------------------------------------------------------- shell

bool Win32Shell::openDocument(std::string_view path, platform::WindowHandle owner) {
  const HINSTANCE result =
      ShellExecuteA(toWindow(owner), "open", terminated(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteA reports success with a value above 32. Smaller values are error codes.
  return reinterpret_cast<intptr_t>(result) > 32;
}

// ---------------------------------------------------------------- shared memory

namespace {

// Owns the mapping handle and its view, and releases both when destroyed. bytes() covers the size
// asked for, not the whole view.
class MappedSection : public platform::SharedMemorySection {
 public:
  MappedSection(HANDLE mapping, uint8_t* view, size_t size) : mapping_(mapping), view_(view), size_(size) {}
  ~MappedSection() override {
    UnmapViewOfFile(view_);
    CloseHandle(mapping_);
  }
  std::span<uint8_t> bytes() override { return {view_, size_}; }

 private:
  HANDLE mapping_;
  uint8_t* view_;
  size_t size_;
};

}  // namespace

std::unique_ptr<platform::SharedMemorySection> Win32SharedMemory::create(std::string_view name, std::size_t size) {
  // The high size word is passed as 0, so sizes must fit in 32 bits; 0x100000000 is refused, and
  // so is 0.
  if (size == 0 || uint64_t(size) > 0xFFFFFFFFu) return nullptr;
  HANDLE mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(size), terminated(name).c_str());
  if (!mapping) return nullptr;
  // A length of 0 maps the whole section, which may already exist under that name with its own
  // size.
  auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!view) {
    CloseHandle(mapping);
    return nullptr;
  }
  // An existing section of another owner may be smaller than asked for.
  MEMORY_BASIC_INFORMATION region{};
  // RegionSize is rounded up to whole pages. The check therefore refuses only a section that is
  // really too small for the requested size.
  if (VirtualQuery(view, &region, sizeof(region)) == 0 || region.RegionSize < size) {
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return nullptr;
  }
  return std::make_unique<MappedSection>(mapping, view, size);
}

// ---------------------------------------------------------------- registry

std::string normalisedKeyPath(std::string_view key) {
  std::string path;
  for (char c : key) {
    if (c == '\0') break;
    // Skips leading backslashes and repeated ones. For example, "\\Software\\\\X\\" becomes
    // "Software\X" once the trailing one is also dropped.
    if (c == '\\' && (path.empty() || path.back() == '\\')) continue;
    path += c;
  }
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

namespace {

// An open registry key, closed when it goes.
class OpenKey {
 public:
  // Opens (or, when `create`, creates) the key below HKEY_CURRENT_USER.
  OpenKey(std::string_view key, bool create, REGSAM access) {
    const std::string path = normalisedKeyPath(key);
    // An empty path leaves the key null, so reads at the root find nothing and writes are refused.
    if (path.empty()) return;
    const LONG status = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 access, nullptr, &key_, nullptr)
                               : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &key_);
    if (status != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The value's type and bytes; nothing when it is missing or cannot be read.
std::optional<std::pair<DWORD, std::string>> readValue(std::string_view key, std::string_view name) {
  OpenKey open(key, false, KEY_QUERY_VALUE);
  if (!open.get()) return std::nullopt;
  const std::string valueName = terminated(name);
  // The first query only learns the size. If the value grew before the second query
  // (ERROR_MORE_DATA), it starts over, at most four times.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(open.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return std::nullopt;
    std::string data(size, '\0');
    const LONG status = RegQueryValueExA(open.get(), valueName.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(data.data()), &size);
    if (status == ERROR_MORE_DATA) continue;  // grew in between
    if (status != ERROR_SUCCESS) return std::nullopt;
    data.resize(size);
    return std::make_pair(type, std::move(data));
  }
  return std::nullopt;
}

bool writeValue(std::string_view key, std::string_view name, DWORD type, const void* data, size_t size) {
  // RegSetValueExA takes a DWORD size, and this bound keeps the cast lossless.
  if (size > 0x7FFFFFFF) return false;
  OpenKey open(key, true, KEY_SET_VALUE);
  if (!open.get()) return false;
  return RegSetValueExA(open.get(), terminated(name).c_str(), 0, type, static_cast<const BYTE*>(data), DWORD(size)) ==
         ERROR_SUCCESS;
}

}  // namespace

std::optional<std::string> RegistrySettingsStore::readText(std::string_view key, std::string_view name) {
  auto value = readValue(key, name);
  // Only REG_SZ and REG_EXPAND_SZ count as text, and expandable text is returned without
  // expansion.
  if (!value || (value->first != REG_SZ && value->first != REG_EXPAND_SZ)) return std::nullopt;
  std::string& text = value->second;
  // Stored with its terminating zero, which is not part of the text.
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

bool RegistrySettingsStore::writeText(std::string_view key, std::string_view name, std::string_view value) {
  const std::string text = terminated(value);
  // The size includes the terminating zero that REG_SZ values carry. Text after an embedded zero
  // is dropped by terminated().
  return writeValue(key, name, REG_SZ, text.c_str(), text.size() + 1);
}

std::optional<std::vector<uint8_t>> RegistrySettingsStore::readBytes(std::string_view key, std::string_view name) {
  auto value = readValue(key, name);
  if (!value || value->first != REG_BINARY) return std::nullopt;
  return std::vector<uint8_t>(value->second.begin(), value->second.end());
}

bool RegistrySettingsStore::writeBytes(std::string_view key, std::string_view name,
                                       const std::vector<uint8_t>& value) {
  return writeValue(key, name, REG_BINARY, value.data(), value.size());
}

bool RegistrySettingsStore::deleteValue(std::string_view key, std::string_view name) {
  OpenKey open(key, false, KEY_SET_VALUE);
  if (!open.get()) return false;
  return RegDeleteValueA(open.get(), terminated(name).c_str()) == ERROR_SUCCESS;
}

bool RegistrySettingsStore::keyExists(std::string_view key) {
  // The root itself counts as existing, although OpenKey would refuse to open it.
  if (normalisedKeyPath(key).empty()) return true;
  OpenKey open(key, false, KEY_QUERY_VALUE);
  return open.get() != nullptr;
}

// ---------------------------------------------------------------- clock

namespace {

struct TimerEntry {
  std::function<void()> tick;
  bool failed = false;
};

struct TimerRegistry {
  // Keyed by the id SetTimer returned. An entry leaves only through stopTimer or the Win32Clock
  // destructor.
  std::map<UINT_PTR, TimerEntry> timers;
  FailureReport report;
};

TimerRegistry& timers() {
  static TimerRegistry registry;
  return registry;
}

// A tick for an id that is no longer registered, such as one already queued before stopTimer, is
// ignored.
VOID CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD) {
  TimerRegistry& registry = timers();
  const auto found = registry.timers.find(id);
  if (found == registry.timers.end()) return;
  try {
    // A copy: the callback may stop its own timer.
    const std::function<void()> tick = found->second.tick;
    tick();
  } catch (...) {
    const std::string text = describe(std::current_exception());
    // The entry is looked up again because the callback may have stopped its own timer. A stopped
    // timer's failure is not reported.
    const auto again = registry.timers.find(id);
    if (again != registry.timers.end() && !again->second.failed) {
      again->second.failed = true;
      if (registry.report) registry.report("A timer failed: " + text);
    }
  }
}

}  // namespace

Win32Clock::Win32Clock(FailureReport report) { timers().report = std::move(report); }

Win32Clock::~Win32Clock() {
  // Kills every thread timer in the shared registry, including those started through other
  // Win32Clock objects.
  for (const auto& [id, entry] : timers().timers) KillTimer(nullptr, id);
  timers().timers.clear();
}

uint32_t Win32Clock::tickCount() { return GetTickCount(); }

platform::TimerId Win32Clock::startTimer(uint32_t intervalMs, std::function<void()> tick) {
  // Intervals below USER_TIMER_MINIMUM are raised to it, so 0 still gives a working timer.
  const UINT_PTR id = SetTimer(nullptr, 0, intervalMs < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : intervalMs, timerProc);
  // Ids above 0x7FFFFFFF are refused and their timer killed, so every id handed out is positive
  // and 0 means failure.
  if (id == 0 || id > 0x7FFFFFFF) {
    if (id) KillTimer(nullptr, id);
    return 0;
  }
  timers().timers[id] = TimerEntry{std::move(tick)};
  return platform::TimerId(id);
}

void Win32Clock::stopTimer(platform::TimerId id) {
  if (id <= 0) return;
  // KillTimer runs only for ids this registry holds, so an unknown or repeated stop does nothing.
  if (timers().timers.erase(UINT_PTR(id)) > 0) KillTimer(nullptr, UINT_PTR(id));
}

std::size_t Win32Clock::runningTimers() const { return timers().timers.size(); }

}  // namespace win32
