/*
 * Shows the browser's help text, English or German as german() chooses, in a read-only,
 * word-wrapped memo with one button that closes it. The constructor sizes the memo from the
 * measured widths of its lines and centres the button below it. growToFit then widens and
 * heightens the form in fixed steps until both fit or the screen's size is reached, and designDone
 * comes last.
 */
#include "commands/expressions/text_expr_info.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/backend.h"

namespace commands::expressions {
namespace {

// The caption is the same in both languages; only the button caption and the lines change.
constexpr const char* kCaption = "NV Explorer for Text Expresions - Information";

const std::vector<std::string>& englishLines() {
  // Built once on first use and shared by every later dialog.
  static const std::vector<std::string> kLines = {
      "Welcome to the Explorer for Text Expressions!",
      "",
      "Here is a small overview of keys and clicks that are not necessarily obvious:",
      "",
      "Click a cell to select it.",
      "Click it again or press F2 to modify it.",
      "",
      "Pressing Enter or clicking Ok leaves the Explorer, saving all changes made and ",
      "assigning a keyboard shortcut key to the selected expression. You can then use",
      "the expression as if it had a permanent metatool. Typically, the key used for this",
      "purpose is the key 1.  This can be changed in Noctavo->Options",
      "",
      "In the Noctavo Options dialog, you can specify the hotkey and the ",
      "metatool assignment that the Explorer uses.",
      "",
      "Select multiple cells to make mass changes (mostly for font changes).",
      "",
      "Click New to enter a new expression at the end of the list, or",
      "Duplicate to create a copy of the selected expression, which can be used as the basis for a new one.",
      "",
      "The Cancel button will undo ALL changes made since entering the Explorer! ",
      "(Not as in Finale's own expression list.)",
      "",
      "Also try instant sorting, one- and two-dimensional views, searching for various criteria, and the ",
      "usage report feature.",
  };
  return kLines;
}

const std::vector<std::string>& germanLines() {
  static const std::vector<std::string> kLines = {
      "Willkommen beim Explorer f\xFCr Vortragsbezeichnungen!",
      "",
      "Dies ist ein kleiner \xDC" "berblick \xFC" "ber die Tastatur- und Mausbedienung:",
      "",
      "Klicken Sie auf eine Zelle, um sie auszuw\xE4hlen.",
      "Klicken Sie sie noch einmal oder dr\xFC" "cken Sie F2, um sie zu bearbeiten.",
      "",
      "Enter oder der Ok-Knopf verlassen den Explorer, wobei alle \xC4nderungen an Finale \xFC" "bergeben werden und ein "
      "Tastaturk\xFCrzel der ausgew\xE4hlten Vortragsbezeichnung zugewiesen wird.",
      "",
      "In den Noctavo-Einstellungen k\xF6nnen Sie den Hotkey und das vom Explorer verwendetete Tastaturk\xFCrzel f\xFCr "
      "die Bezeichnungen festlegen.",
      "",
      "Markieren Sie mehrere Zellen, um Massen\xE4nderungen vorzunehmen (vor allem Schriftarten).",
      "",
      "Klicken Sie auf 'Neu', um in das leere Feld am Ende der Liste zu gelangen, oder",
      "'Duplizieren', um eine Kopie der markierten Bezeichnung zu erzeugen - als Basis f\xFCr eine neue "
      "Ausdrucksbezeichnung.",
      "",
      "Der Knopf 'Abbrechen' storniert ALLE \xC4nderungen, die Sie seit dem Aufruf des Explorers vorgenommen haben! (Im "
      "Unterschied zu Finales eigener Auswahlliste.)",
      "",
      "Probieren Sie auch die Sofortsortierung, ein- und zweidimensionale Ansicht, das Suchen nach bestimmten "
      "Kriterien, und den statistischen Bericht \xFC" "ber die Verwendung der Vortragsbezeichnungen im Dokument.",
      "",
      "Zuk\xFCnftige Erweiterungen: L\xF6schen und Verschieben von Vortragsbezeichnungen.",
  };
  return kLines;
}

// The step by which the form grows, and the margin kept past the memo and the button, in pixels.
constexpr int kSizingStep = 5;
constexpr int kSpare = 5;

}  // namespace

TTextExprInfo::TTextExprInfo(framework::FormContext& context)
    : NVForm(context, kName), Memo1(add<forms::Memo>("Memo1")), Knew(add<forms::Button>("Knew")) {
  setCaption(kCaption);
  setPosition(forms::FormPosition::ScreenCenter);
  setClientSize(420, 300);
  Memo1.setReadOnly(true);
  Memo1.setWordWrap(true);
  Memo1.setColor(forms::clInfoBk);
  // The button is both default and cancel, so Enter and Esc both close the dialog with mrOk.
  Knew.setCaption(german() ? "Klar." : "Close");
  Knew.setModalResult(forms::mrOk);
  Knew.setDefault(true);
  Knew.setCancel(true);
  const std::vector<std::string>& lines = german() ? germanLines() : englishLines();
  Memo1.setLines(lines);
  // The memo is as wide as its longest line and as high as its lines (wrapped
  // lines of the German text at 600 pixels).
  constexpr int kMaxMemoWidth = 600;
  int rows = 0, widest = 0;
  for (const std::string& line : lines) {
    const int width = textWidth(line, Memo1.font());
    widest = std::max(widest, std::min(width, kMaxMemoWidth));
    rows += std::max(1, (width + kMaxMemoWidth - 1) / kMaxMemoWidth);
  }
  // The memo gets 12 pixels of extra width and 8 of extra height as padding.
  Memo1.setBounds(8, 8, widest + 12, rows * Memo1.font().height + 8);
  // The 90-pixel button is centred under the memo, 8 pixels below it.
  Knew.setBounds(8 + (Memo1.width() - 90) / 2, Memo1.bottom() + 8, 90, 25);
  growToFit();
  designDone();
}

void TTextExprInfo::growToFit() {
  const forms::ScreenInfo screen = context().app.backend().screen();
  // maxSteps bounds each loop even if the client area does not follow the form's size.
  const int maxSteps = std::max(screen.width, screen.height) / kSizingStep + 1;
  // Widens in 5-pixel steps while the memo's right edge plus the margin lies past the client
  // width, without exceeding the screen's width.
  for (int i = 0; i < maxSteps && Memo1.right() + kSpare > clientWidth() && width() + kSizingStep <= screen.width; ++i)
    setWidth(width() + kSizingStep);
  // Heightens the form the same way until the button's bottom edge plus the margin fits, without
  // exceeding the screen's height.
  for (int i = 0; i < maxSteps && Knew.bottom() + kSpare > clientHeight() && height() + kSizingStep <= screen.height;
       ++i)
    setHeight(height() + kSizingStep);
}

}  // namespace commands::expressions
