// FINALE.EXE: the replacement Finale for Windows. It opens a document in the
// replacement host's document model, shows a main window with Finale's menu bar
// in one of its four languages, loads every .fxt library from the Plug-ins
// folder beside the program and calls the entry points in Finale's order:
// Version, Init with the main window, Enumerate from position 0 until it answers
// 0 (the items go into the Plug-ins menu), then GetMenuStatus and Invoke with the
// current regions when an item's WM_COMMAND arrives, Terminate when it quits.
// It exports every FX_ function by name (fx_host_exports.cpp).
//
// A script on the command line drives it without a user:
//   FINALE.EXE [--lang en|de|it|fr] [--finale-version HEX] [--document IN.json]
//              [--select M1-M2[,S1-S2]] [--shift] [--click CAPTION]
//              [--answer BUTTON]... [--press KEYS] [--save OUT.json] [--menu FILE]
//              [--screenshot FILE.png] [--interactive]
// --click sends the WM_COMMAND of the first command item with that caption in
// the menu bar (after the plug-ins' first timer ticks), with Shift held when
// --shift is given; --answer presses, in turn, a button of that caption in each
// dialog that opens ("[close]": its close box); --menu writes the menu bar as a tree of captions;
// --screenshot saves the first answered dialog as the screen shows it (PNG).
// --press types keys as the user with the main window in front, after the
// click: "Shift+Num+,Alt+Down", each through the system's input queue (SendInput),
// so the keyboard hooks of the plug-ins see them as in Finale.
// A dialog that stays open after its command returned (a modeless form) is
// waited for until the answers are used up (at most 20 s); then the number of
// plug-in form windows still there is printed ("form windows left: N").
// --interactive then leaves the program to a person: its message loop runs until
// the main window closes (its close box, or taskkill); Terminate, the keys of
// --press typed again (printed: "invocations after terminate", 0 once the
// hooks are gone), the timer check and --save follow as in a scripted run.
// Exit status: 0 done, 1 the click found no item or its invocation answered 0,
// 2 bad arguments or a document that cannot be read or saved, 3 no plug-in loaded.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/plugin/calling_convention.h"
#include "host/records/layouts.h"
#include "simhost/desktop/finale_menu_bar.h"
#include "simhost/desktop/sim_desktop.h"
#include "simhost/desktop/sim_keyboard.h"
#include "simhost/files/document_file.h"
#include "simhost/fx/sim_host.h"
#include "win32/win32_forms.h"
#include "win32/win32_platform.h"

namespace {

using VersionFn = uint32_t(NV_STDCALL*)(uint32_t);
using InitFn = int16_t(NV_STDCALL*)(void*, int32_t*);
using EnumerateFn = int16_t(NV_STDCALL*)(int32_t, int16_t, void*);
using InvokeFn = int16_t(NV_STDCALL*)(int32_t, int16_t, const void*, const void*);
using MenuStatusFn = int16_t(NV_STDCALL*)(int32_t);
using TerminateFn = void(NV_STDCALL*)(int32_t);

struct LoadedPlugin {
  std::string file;
  HMODULE module = nullptr;
  VersionFn version = nullptr;
  InitFn init = nullptr;
  EnumerateFn enumerate = nullptr;
  InvokeFn invoke = nullptr;
  MenuStatusFn menuStatus = nullptr;
  TerminateFn terminate = nullptr;
};

struct Script {
  simhost::MenuLanguage language = simhost::MenuLanguage::english;
  uint32_t versionNumber = 0x0E000000;
  std::optional<std::string> document, select, click, save, menu, screenshot, press;
  bool shift = false;
  bool interactive = false;
  std::deque<std::string> answers;
};

// Finale hands this value to every invocation.
constexpr int32_t kHostValue = 1;
constexpr DWORD kStartMs = 1200;  // long enough for the plug-ins' first timer ticks
constexpr const char* kMainClass = "NoctavoFinaleMain";
// The --answer that closes a dialog with its close box instead of pressing a button.
constexpr const char* kCloseBox = "[close]";

simhost::SimDesktop* g_desktop = nullptr;
bool g_mainClosed = false;
std::deque<std::string>* g_answers = nullptr;
std::optional<std::string> g_screenshot;

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string programFolder() {
  char path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

std::optional<Script> parse(int argc, char** argv) {
  Script script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> v;
    if (arg == "--shift") {
      script.shift = true;
      continue;
    }
    if (arg == "--interactive") {
      script.interactive = true;
      continue;
    }
    if (!(v = value())) return std::nullopt;
    if (arg == "--lang") {
      if (*v == "en") script.language = simhost::MenuLanguage::english;
      else if (*v == "de") script.language = simhost::MenuLanguage::german;
      else if (*v == "it") script.language = simhost::MenuLanguage::italian;
      else if (*v == "fr") script.language = simhost::MenuLanguage::french;
      else return std::nullopt;
    } else if (arg == "--finale-version") {
      char* end = nullptr;
      const unsigned long number = std::strtoul(v->c_str(), &end, 16);
      if (!end || *end || number == 0) return std::nullopt;
      script.versionNumber = uint32_t(number);
    } else if (arg == "--document") script.document = v;
    else if (arg == "--select") script.select = v;
    else if (arg == "--click") script.click = v;
    else if (arg == "--answer") script.answers.push_back(*v);
    else if (arg == "--save") script.save = v;
    else if (arg == "--menu") script.menu = v;
    else if (arg == "--screenshot") script.screenshot = v;
    else if (arg == "--press") script.press = v;
    else return std::nullopt;
  }
  return script;
}

// "M1-M2" or "M1-M2,S1-S2" as a region record; staves default to all.
std::optional<simhost::RegionRecord> regionOf(const std::string& text, int32_t staffCount) {
  int m1 = 0, m2 = 0, s1 = 1, s2 = staffCount;
  char rest = 0;
  const int fields = std::sscanf(text.c_str(), "%d-%d,%d-%d%c", &m1, &m2, &s1, &s2, &rest);
  if (fields != 2 && fields != 4) return std::nullopt;
  if (m1 < 1 || m2 < m1 || m2 > 32767 || s1 < 1 || s2 < s1 || s2 > 32767) return std::nullopt;
  namespace r = records::region;
  simhost::RegionRecord region{};
  r::firstSlot.set(region.data(), int16_t(s1));
  r::lastSlot.set(region.data(), int16_t(s2));
  r::firstMeasure.set(region.data(), int16_t(m1));
  r::lastMeasure.set(region.data(), int16_t(m2));
  r::startPosition.set(region.data(), 0);
  r::endPosition.set(region.data(), r::kToMeasureEnd);
  return region;
}

// Copies the items of a menu of the replacement host's menu model into a real menu.
void mirror(platform::MenuSystem& from, platform::MenuHandle source, platform::MenuSystem& to,
            platform::MenuHandle target, int firstPosition = 0) {
  for (int position = firstPosition; position < from.itemCount(source); ++position) {
    std::optional<platform::MenuItem> item = from.itemAt(source, position);
    if (!item) continue;
    if (item->kind == platform::MenuItem::Kind::popup) {
      const platform::MenuHandle popup = to.createPopup();
      mirror(from, item->submenu, to, popup);
      item->submenu = popup;
    }
    to.appendItem(target, *item);
  }
}

void writeMenu(platform::MenuSystem& menus, platform::MenuHandle menu, int depth, std::string& out) {
  for (int position = 0; position < menus.itemCount(menu); ++position) {
    const std::optional<platform::MenuItem> item = menus.itemAt(menu, position);
    if (!item) continue;
    out += std::string(size_t(depth) * 2, ' ');
    out += item->kind == platform::MenuItem::Kind::separator ? std::string("---") : item->caption;
    out += "\n";
    if (item->kind == platform::MenuItem::Kind::popup) writeMenu(menus, item->submenu, depth + 1, out);
  }
}

std::optional<int32_t> findCaption(platform::MenuSystem& menus, platform::MenuHandle menu, const std::string& caption) {
  for (int position = 0; position < menus.itemCount(menu); ++position) {
    const std::optional<platform::MenuItem> item = menus.itemAt(menu, position);
    if (!item) continue;
    if (item->kind == platform::MenuItem::Kind::command && item->caption == caption) return item->commandId;
    if (item->kind == platform::MenuItem::Kind::popup)
      if (auto found = findCaption(menus, item->submenu, caption)) return found;
  }
  return std::nullopt;
}

void pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  MSG message;
  for (;;) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    const DWORD now = GetTickCount();
    if (int32_t(end - now) <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
}

void holdShift(bool held) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = keys[VK_LSHIFT] = held ? 0x80 : 0;
  SetKeyboardState(keys);
}

// One key press or release through the system's input queue.
void inputKey(WORD virtualKey, bool release) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = WORD(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
  switch (virtualKey) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_NUMLOCK: case VK_DIVIDE:
      input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  if (release) input.ki.dwFlags |= KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof(input));
}

// The user types one key with its modifiers into the main window; the message
// loop runs after each key so the hooks and the commands they post take effect.
void typeStroke(HWND main, const platform::KeyStroke& stroke) {
  SetForegroundWindow(main);
  SetFocus(main);
  std::vector<WORD> modifiers;
  if (stroke.shift) modifiers.push_back(VK_SHIFT);
  if (stroke.ctrl) modifiers.push_back(VK_CONTROL);
  if (stroke.alt) modifiers.push_back(VK_MENU);
  for (WORD modifier : modifiers) inputKey(modifier, false);
  inputKey(stroke.key, false);
  pump(100);
  inputKey(stroke.key, true);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) inputKey(*it, true);
  pump(300);
}

std::string withoutAmpersands(std::string text) {
  std::erase(text, '&');
  return text;
}

// A PNG file of 8-bit RGB rows, compressed with stored deflate blocks (no
// compression library needed for a picture people look at).
std::string pngOf(int width, int height, const std::vector<uint8_t>& rgb) {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  const auto be32 = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
  };
  const auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
    out += body;
    be32(out, crc ^ 0xFFFFFFFFu);
  };
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(rgb.data()) + size_t(y) * size_t(width) * 3, size_t(width) * 3);
  }
  std::string zlib("\x78\x01", 2);
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t length = std::min<size_t>(65535, raw.size() - at);
    zlib += char(at + length >= raw.size() ? 1 : 0);
    zlib += char(length & 0xFF);
    zlib += char(length >> 8);
    zlib += char(~length & 0xFF);
    zlib += char((~length >> 8) & 0xFF);
    zlib.append(raw, at, length);
    if (raw.empty()) break;
  }
  be32(zlib, (b << 16) | a);
  std::string header;
  be32(header, uint32_t(width));
  be32(header, uint32_t(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);
  std::string file("\x89PNG\r\n\x1A\n", 8);
  chunk(file, "IHDR", header);
  chunk(file, "IDAT", zlib);
  chunk(file, "IEND", "");
  return file;
}

bool writeFile(const std::string& path, const std::string& text);

// The window's client area as the screen shows it now.
bool saveScreenshot(HWND window, const std::string& path) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  // The client area: without a window manager the frame is not drawn.
  RECT bounds{};
  if (!GetClientRect(window, &bounds)) return false;
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&bounds), 2);
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool saved = false;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, bounds.left, bounds.top, SRCCOPY);
    GdiFlush();
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    const auto* bgra = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
      rgb[i * 3] = bgra[i * 4 + 2];
      rgb[i * 3 + 1] = bgra[i * 4 + 1];
      rgb[i * 3 + 2] = bgra[i * 4];
    }
    SelectObject(memory, old);
    saved = writeFile(path, pngOf(width, height, rgb));
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return saved;
}

// Finds the button whose caption (without "&") is match->first.
BOOL CALLBACK findButton(HWND child, LPARAM found) {
  char text[256] = {};
  GetWindowTextA(child, text, sizeof text);
  char kind[32] = {};
  GetClassNameA(child, kind, sizeof kind);
  auto* match = reinterpret_cast<std::pair<const std::string*, HWND*>*>(found);
  if (_stricmp(kind, "Button") == 0 && withoutAmpersands(text) == *match->first) {
    *match->second = child;
    return FALSE;
  }
  return TRUE;
}

// The scripted user: presses the next answer's button in a dialog of this thread.
BOOL CALLBACK pressAnswer(HWND window, LPARAM) {
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::strcmp(className, win32::Win32FormsBackend::kWindowClass) != 0 || !IsWindowVisible(window)) return TRUE;
  if (g_answers->empty()) return FALSE;
  char caption[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  if (g_answers->front() == kCloseBox) {
    say("dialog [" + std::string(caption) + "]: close box");
    g_answers->pop_front();
    PostMessageA(window, WM_CLOSE, 0, 0);
    return FALSE;
  }
  const std::string wanted = withoutAmpersands(g_answers->front());
  HWND button = nullptr;
  std::pair<const std::string*, HWND*> match(&wanted, &button);
  EnumChildWindows(window, findButton, reinterpret_cast<LPARAM>(&match));
  if (!button) {
    say("dialog [" + std::string(caption) + "] has no button \"" + g_answers->front() + "\"; closing it");
    g_answers->pop_front();
    PostMessageA(window, WM_CLOSE, 0, 0);
    return FALSE;
  }
  if (g_screenshot) {
    say(saveScreenshot(window, *g_screenshot) ? "screenshot of [" + std::string(caption) + "] in " + *g_screenshot
                                              : "cannot save a screenshot in " + *g_screenshot);
    g_screenshot.reset();
  }
  say("dialog [" + std::string(caption) + "]: " + g_answers->front());
  g_answers->pop_front();
  PostMessageA(button, BM_CLICK, 0, 0);
  return FALSE;
}

BOOL CALLBACK countFormWindow(HWND window, LPARAM count) {
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::strcmp(className, win32::Win32FormsBackend::kWindowClass) == 0) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The plug-ins' form windows of this thread, shown or hidden.
int formWindows() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), countFormWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

VOID CALLBACK answerTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_answers && !g_answers->empty()) EnumThreadWindows(GetCurrentThreadId(), pressAnswer, 0);
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && g_desktop) {
    try {
      g_desktop->windows().sendCommand(g_desktop->mainWindow(), LOWORD(wParam));
      g_desktop->pump();
    } catch (const std::exception& e) {
      say(std::string("command failed: ") + e.what());
    }
    return 0;
  }
  if (message == WM_CLOSE) {
    // Finale quits: the run ends its script or interactive loop, terminates the
    // plug-ins while the window still exists, and destroys it last.
    g_mainClosed = true;
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::optional<LoadedPlugin> loadLibrary(const std::string& path) {
  LoadedPlugin plugin;
  plugin.file = path;
  plugin.module = LoadLibraryA(path.c_str());
  if (!plugin.module) {
    say("cannot load " + path + " (error " + std::to_string(GetLastError()) + ")");
    return std::nullopt;
  }
  const auto find = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(plugin.module, name)); };
  plugin.version = reinterpret_cast<VersionFn>(find("FinaleExtensionVersion"));
  plugin.init = reinterpret_cast<InitFn>(find("FinaleExtensionInit"));
  plugin.enumerate = reinterpret_cast<EnumerateFn>(find("FinaleExtensionEnumerate"));
  plugin.invoke = reinterpret_cast<InvokeFn>(find("FinaleExtensionInvoke"));
  plugin.menuStatus = reinterpret_cast<MenuStatusFn>(find("FinaleExtensionGetMenuStatus"));
  plugin.terminate = reinterpret_cast<TerminateFn>(find("FinaleExtensionTerminate"));
  if (!plugin.version || !plugin.init || !plugin.enumerate || !plugin.invoke || !plugin.menuStatus ||
      !plugin.terminate) {
    say(path + " is no Finale plug-in: an entry point is missing");
    FreeLibrary(plugin.module);
    return std::nullopt;
  }
  return plugin;
}

bool writeFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".saving";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      DeleteFileA(temporary.c_str());
      return false;
    }
  }
  if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  return true;
}

int run(const Script& script) {
  simhost::Document document;
  if (script.document) {
    std::ifstream in(*script.document, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      say("cannot read " + *script.document);
      return 2;
    }
    try {
      document = simhost::documentFromJson(text.str(), *script.document);
    } catch (const std::exception& e) {
      say(e.what());
      return 2;
    }
  }
  simhost::SimHost host(std::move(document));
  host.setVersionNumber(script.versionNumber);
  host.setFinalePath(programFolder());
  host.activate();
  if (script.select) {
    const auto region = regionOf(*script.select, int32_t(host.document().staves().size()));
    if (!region || !host.select(*region)) {
      say("the selection " + *script.select + " does not fit the document");
      return 2;
    }
  }

  // Finale's menus, built in the replacement host's model and shown on a real window.
  simhost::SimDesktop desktop;
  simhost::FinaleMenuBar bar(desktop, script.language, host.versionYear());
  g_desktop = &desktop;
  bar.setHostCommandHandler([](int32_t id) { say("Finale command " + std::to_string(id)); });

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = mainWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kMainClass;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&windowClass);
  HWND main = CreateWindowExA(0, kMainClass, "Finale", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 1024, 700,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!main) {
    say("cannot create the main window (error " + std::to_string(GetLastError()) + ")");
    return 3;
  }
  win32::Win32Menus menus;
  const platform::MenuHandle realBar = reinterpret_cast<platform::MenuHandle>(CreateMenu());
  const platform::MenuHandle modelBar = desktop.menus().menuBar(desktop.mainWindow());
  mirror(desktop.menus(), modelBar, menus, realBar);
  SetMenu(main, reinterpret_cast<HMENU>(realBar));
  ShowWindow(main, SW_SHOWNORMAL);
  SetForegroundWindow(main);
  // The real Plug-ins menu sits where the model's does.
  platform::MenuHandle realPlugins = 0;
  for (int position = 0; position < desktop.menus().itemCount(modelBar); ++position)
    if (auto item = desktop.menus().itemAt(modelBar, position); item && item->submenu == bar.pluginsMenu())
      realPlugins = menus.itemAt(realBar, position)->submenu;

  // The plug-ins, loaded as Finale loads them.
  std::vector<LoadedPlugin> plugins;
  const std::string folder = programFolder() + "\\Plug-ins\\";
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*.fxt").c_str(), &found);
  std::vector<std::string> files;
  if (search != INVALID_HANDLE_VALUE) {
    do files.push_back(folder + found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
  }
  std::sort(files.begin(), files.end());
  int invocations = 0;
  int16_t lastResult = 0;
  for (const std::string& file : files) {
    std::optional<LoadedPlugin> plugin = loadLibrary(file);
    if (!plugin) continue;
    plugin->version(script.versionNumber);
    int32_t initialised = 0;
    if (plugin->init(reinterpret_cast<void*>(main), &initialised) != 1 || initialised != 1) {
      say(file + ": Init refused");
      FreeLibrary(plugin->module);
      continue;
    }
    plugins.push_back(*plugin);
    const LoadedPlugin loaded = *plugin;
    const int before = desktop.menus().itemCount(bar.pluginsMenu());
    std::vector<int32_t> ids;
    try {
      ids = bar.addPlugin(
          "", [loaded](int16_t position, uint8_t* record) { return loaded.enumerate(0, position, record); },
          [loaded, &host, &invocations, &lastResult](int16_t position) {
            if (loaded.menuStatus(0) == 0) return;
            const simhost::RegionRecord selection = host.selection();
            const simhost::RegionRecord whole = host.documentRegion();
            const bool withSelection = records::region::firstMeasure.get(selection.data()) != 0;
            lastResult = loaded.invoke(kHostValue, position, withSelection ? selection.data() : nullptr, whole.data());
            ++invocations;
            say("invoked position " + std::to_string(position) + ": " + std::to_string(lastResult));
          });
    } catch (const std::exception& e) {
      say(file + ": " + e.what());
    }
    mirror(desktop.menus(), bar.pluginsMenu(), menus, realPlugins, before);
    DrawMenuBar(main);
    say("loaded " + file + ": " + std::to_string(ids.size()) + " items");
  }
  if (plugins.empty()) {
    say("no plug-in loaded from " + folder);
    DestroyWindow(main);
    return 3;
  }

  std::deque<std::string> answers = script.answers;
  g_answers = &answers;
  g_screenshot = script.screenshot;
  const UINT_PTR answering = SetTimer(nullptr, 0, 300, answerTimer);
  pump(kStartMs);
  if (script.menu) {
    std::string tree;
    writeMenu(menus, realBar, 0, tree);
    if (!writeFile(*script.menu, tree)) say("cannot write " + *script.menu);
  }
  int status = 0;
  if (script.click) {
    const std::optional<int32_t> id = findCaption(menus, realBar, *script.click);
    if (!id) {
      say("no menu item \"" + *script.click + "\"");
      status = 1;
    } else {
      holdShift(script.shift);
      SendMessageA(main, WM_COMMAND, MAKEWPARAM(WORD(*id), 0), 0);
      pump(300);
      holdShift(false);
      if (invocations == 0 || lastResult != 1) status = 1;
    }
  }
  if (script.press) {
    std::vector<platform::KeyStroke> strokes;
    try {
      strokes = simhost::parseKeyList(*script.press);
    } catch (const std::exception& e) {
      say(e.what());
      status = 2;
    }
    for (const platform::KeyStroke& stroke : strokes) {
      const int before = invocations;
      typeStroke(main, stroke);
      say("pressed " + simhost::keyName(stroke.key, stroke.shift, stroke.ctrl, stroke.alt) + ": " +
          std::to_string(invocations - before) + " invocations");
    }
  }
  // Dialogs still open after their command returned (modeless forms) get the remaining answers.
  const DWORD answersDue = GetTickCount() + 20000;
  while (!answers.empty() && formWindows() > 0 && !g_mainClosed && int32_t(answersDue - GetTickCount()) > 0) pump(100);
  pump(300);
  if (!answers.empty()) say("answers not used: " + std::to_string(answers.size()));
  say("form windows left: " + std::to_string(formWindows()));
  KillTimer(nullptr, answering);
  if (script.interactive && !g_mainClosed) {
    say("interactive: Finale is yours until its main window closes");
    MSG message;
    while (!g_mainClosed && GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    say("main window closed");
  }
  for (const LoadedPlugin& plugin : plugins) {
    plugin.terminate(0);
    say("terminated " + plugin.file);
  }
  // After Terminate no keyboard hook of a plug-in may take the keys any more.
  if (script.press) {
    const int before = invocations;
    try {
      for (const platform::KeyStroke& stroke : simhost::parseKeyList(*script.press)) typeStroke(main, stroke);
    } catch (const std::exception&) {
    }
    say("invocations after terminate: " + std::to_string(invocations - before));
  }
  // After Terminate nothing of a plug-in may tick any more.
  int strayTimers = 0;
  const DWORD end = GetTickCount() + 1200;
  MSG message;
  while (int32_t(end - GetTickCount()) > 0) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER) ++strayTimers;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(20);
  }
  say("timer messages after terminate: " + std::to_string(strayTimers));
  for (const LoadedPlugin& plugin : plugins) FreeLibrary(plugin.module);
  g_desktop = nullptr;
  DestroyWindow(main);

  if (script.save) {
    try {
      if (!writeFile(*script.save, simhost::documentToJson(host.document(), *script.save))) {
        say("cannot save " + *script.save);
        return 2;
      }
    } catch (const std::exception& e) {
      say(e.what());
      return 2;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Script> script = parse(argc, argv);
  if (!script) {
    say("usage: FINALE.EXE [--lang en|de|it|fr] [--finale-version HEX] [--document IN.json] "
        "[--select M1-M2[,S1-S2]] [--shift] [--click CAPTION] [--answer BUTTON]... [--press KEYS] [--save OUT.json] "
        "[--menu FILE] "
        "[--screenshot FILE.png] [--interactive]");
    return 2;
  }
  try {
    return run(*script);
  } catch (const std::exception& e) {
    say(std::string("FINALE.EXE: ") + e.what());
    return 2;
  }
}
