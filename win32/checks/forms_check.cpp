// Checks of the Win32 form windows, run under Wine by scripts/wine-tests: a
// modeless form's window is made on its first showing and kept, hidden and shown
// with the form, destroyed with the form also when the form goes from inside its
// own button handler (freed directly or released), and a handler that keeps
// failing is reported once. Prints "ok: ..." or "FAIL: ..." per check; the exit
// status is the number of failed checks.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "win32/win32_forms.h"

namespace {

int g_failures = 0;

void check(bool condition, const std::string& what) {
  std::printf("%s: %s\n", condition ? "ok" : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!condition) ++g_failures;
}

// Runs the message loop until nothing waits (the user's action and what it posted).
void pump() {
  MSG message;
  for (int round = 0; round < 20; ++round) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
}

class CheckForm : public forms::Form {
 public:
  CheckForm(forms::Application& app, bool* destroyed) : forms::Form(app, "CheckForm"), destroyed_(destroyed) {
    setCaption("Check Form");
    setBounds(40, 40, 300, 160);
    button.setBounds(10, 10, 120, 25);
    button.setCaption("Go");
  }
  ~CheckForm() override {
    if (destroyed_) *destroyed_ = true;
  }
  forms::Button& button = add<forms::Button>("GoBtn");

 private:
  bool* destroyed_;
};

struct TextSearch {
  const char* text;
  HWND found;
};

BOOL CALLBACK matchText(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<TextSearch*>(data);
  char caption[64] = {};
  GetWindowTextA(child, caption, sizeof caption);
  if (std::string(caption) != search->text) return TRUE;
  search->found = child;
  return FALSE;
}

HWND childWithText(HWND parent, const char* text) {
  TextSearch search{text, nullptr};
  EnumChildWindows(parent, matchText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The user clicks the form's button in its window.
bool clickGo(HWND window) {
  HWND button = window ? childWithText(window, "Go") : nullptr;
  if (!button) return false;
  SendMessageA(button, BM_CLICK, 0, 0);
  pump();
  return true;
}

}  // namespace

int main() {
  std::vector<std::string> reports;
  win32::Win32FormsBackend backend([&](const std::string& text) { reports.push_back(text); });
  forms::Application app(backend);

  {  // First showing makes the window; hiding hides it; showing again reuses it.
    CheckForm form(app, nullptr);
    check(backend.windowOf(form) == nullptr, "no window before the first showing");
    form.show();
    pump();
    HWND first = static_cast<HWND>(backend.windowOf(form));
    check(first && IsWindow(first) && IsWindowVisible(first), "the first showing makes a visible window");
    char caption[64] = {};
    if (first) GetWindowTextA(first, caption, sizeof caption);
    check(std::string(caption) == "Check Form", "the window has the form's caption");
    check(first && childWithText(first, "Go") != nullptr, "the form's button is a child window");
    form.hide();
    pump();
    check(first && IsWindow(first) && !IsWindowVisible(first), "hide hides the window and keeps it");
    form.show();
    pump();
    check(backend.windowOf(form) == first && IsWindowVisible(first), "showing again shows the same window");
    PostMessageA(first, WM_CLOSE, 0, 0);
    pump();
    check(!form.visible() && !IsWindowVisible(first), "the close box hides a form that keeps itself");
  }

  {  // The form freed from inside its own button handler.
    bool destroyed = false;
    auto form = std::make_unique<CheckForm>(app, &destroyed);
    form->button.onClick = [&](forms::Control&) { form.reset(); };
    form->show();
    pump();
    HWND window = static_cast<HWND>(backend.windowOf(*form));
    check(clickGo(window), "the button of a form that frees itself is clicked");
    check(destroyed && !IsWindow(window), "a form freed in its own handler takes its window along");
  }

  {  // An owned form released by its button (as OK does) is freed after the click.
    bool destroyed = false;
    auto& form = app.adopt(std::make_unique<CheckForm>(app, &destroyed));
    form.button.onClick = [&form](forms::Control&) { form.release(); };
    form.show();
    pump();
    HWND window = static_cast<HWND>(backend.windowOf(form));
    check(clickGo(window), "the button of a form that releases itself is clicked");
    check(destroyed && !IsWindow(window), "a released form is freed after the click, its window destroyed");
  }

  {  // A handler that keeps failing is reported once.
    CheckForm form(app, nullptr);
    int clicks = 0;
    form.button.onClick = [&](forms::Control&) {
      ++clicks;
      throw std::runtime_error("the check's own failure");
    };
    reports.clear();
    form.show();
    pump();
    HWND window = static_cast<HWND>(backend.windowOf(form));
    clickGo(window);
    clickGo(window);
    clickGo(window);
    check(clicks == 3, "each click reaches the failing handler (" + std::to_string(clicks) + ")");
    check(reports.size() == 1 && reports[0].find("the check's own failure") != std::string::npos,
          "a failing handler is reported once (" + std::to_string(reports.size()) + " reports)");
    check(IsWindow(window) && IsWindowVisible(window), "the form stays open after its failure");
  }

  std::printf("forms check: %d failed\n", g_failures);
  return g_failures;
}
