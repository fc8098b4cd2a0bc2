/*
 * Renders one or more forms as a single UTF-8 HTML page. formsToHtml writes the head and the
 * shared stylesheet, then calls writeFormBody for each form: a heading, one picture per visible
 * tab page (or one picture when the form has no page control with pages), and a component table.
 * drawForm walks the form's components and hands each showing control to drawControl, which places
 * it by absolute() and fills it according to its concrete class. Draw grids are painted into a
 * RecordingCanvas, and the recorded calls are replayed as positioned divs. Model text is converted
 * from Windows-1252 and escaped before output, and the first page control's active page is
 * switched during rendering and then restored.
 */
#include "simhost/forms/form_html.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/frame_controls.h"
#include "platform/forms/form.h"
#include "simhost/forms/recording_canvas.h"
#include "simhost/encoding/text_encoding.h"

namespace simhost {
namespace {

// Escapes the four characters that are special in HTML text and attributes, and turns each newline
// into a line break, so "a<b\nc" becomes "a&lt;b<br>c". All other bytes are copied unchanged;
// html() adds the Windows-1252 conversion before this step.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "<br>"; break;
      default: out += c;
    }
  }
  return out;
}

// A Windows-1252 text as HTML.
std::string html(std::string_view text) { return escaped(windows1252ToUtf8(text)); }

// A caption with its accelerator ("&x") underlined and "&&" shown as "&".
std::string captionHtml(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // An ampersand followed by another character consumes both characters. "&&" yields a literal
    // ampersand and "&v" underlines v, so "Sa&ve && Exit" becomes "Sa<u>v</u>e &amp; Exit". A lone
    // trailing ampersand fails the bound check and is printed as "&amp;".
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] == '&') out += "&amp;";
      else out += "<u>" + html(caption.substr(i, 1)) + "</u>";
      continue;
    }
    // Each byte is converted on its own, which works because Windows-1252 maps every character to
    // a single byte.
    out += html(caption.substr(i, 1));
  }
  return out;
}

// Pixel offset in the form's client area, accumulated by absolute().
struct Point {
  int x = 0, y = 0;
};

// The control's place in the form's client area.
Point absolute(const forms::Control& control) {
  Point p{control.left(), control.top()};
  // Parent offsets are summed up the whole parent chain, so a control at (10,5) inside a panel at
  // (20,30) lands at (30,35).
  for (const forms::Control* parent = control.parent(); parent; parent = parent->parent()) {
    p.x += parent->left();
    p.y += parent->top();
  }
  return p;
}

// Unchecked breaks out to the final return, which also covers any value outside the three named
// states.
std::string checkMark(forms::CheckState state) {
  switch (state) {
    case forms::CheckState::Checked: return "&#9745;";
    case forms::CheckState::Grayed: return "&#9639;";
    case forms::CheckState::Unchecked: break;
  }
  return "&#9744;";
}

// What the control holds, as one line of text (UTF-8 HTML).
std::string valueHtml(const forms::Control& control) {
  // Check boxes report their state as a word. The other classes are tested in order, and the first
  // match decides the text.
  if (auto* box = dynamic_cast<const forms::CheckBox*>(&control)) {
    switch (box->state()) {
      case forms::CheckState::Checked: return "checked";
      case forms::CheckState::Grayed: return "grayed";
      case forms::CheckState::Unchecked: return "unchecked";
    }
  }
  if (auto* group = dynamic_cast<const forms::RadioGroup*>(&control)) {
    // A negative itemIndex means no choice, shown as "(none)". Otherwise the zero-based index and
    // the chosen item are shown, so index 2 of items A, B, C gives "2: C".
    if (group->itemIndex() < 0) return "(none)";
    return std::to_string(group->itemIndex()) + ": " + html(group->items()[static_cast<size_t>(group->itemIndex())]);
  }
  // A list is summarised by counts only, for example "5 lines, 1 selected".
  if (auto* list = dynamic_cast<const forms::ListBox*>(&control))
    return std::to_string(list->itemCount()) + " lines, " + std::to_string(list->selectedCount()) + " selected";
  if (auto* pages = dynamic_cast<const forms::PageControl*>(&control))
    return pages->activePage() ? "page " + std::to_string(pages->activePageIndex()) : std::string("no page");
  // Edit text is wrapped in escaped quotes so leading and trailing spaces stay visible in the
  // table.
  if (dynamic_cast<const forms::Edit*>(&control)) return "&quot;" + html(control.text()) + "&quot;";
  // Any other class gets an empty value cell.
  return {};
}

// Named system colors get fixed values, and any other value with the top bit set gets the
// button-face gray. Remaining values are read as bytes with red lowest, so 0x00336699 becomes
// "#996633".
std::string cssColor(forms::Color color) {
  switch (color) {
    case forms::clHighlight: return "#0a246a";
    case forms::clHighlightText: return "#fff";
    case forms::clWindow: return "#fff";
    case forms::clWindowText: return "#000";
    case forms::clBtnFace: return "#d4d0c8";
    case forms::clInfoBk: return "#ffffe1";
    default: break;
  }
  if (color & 0x80000000u) return "#d4d0c8";
  // A hex color needs seven characters plus the terminator, which fits text[8] exactly.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned(color & 0xFF), unsigned((color >> 8) & 0xFF),
                unsigned((color >> 16) & 0xFF));
  return text;
}

// The cells a grid draws, as the recording canvas saw them.
void drawGridCells(std::ostream& out, const forms::DrawGrid& grid) {
  // The grid paints into a recording canvas rather than a screen. paint is not const, hence the
  // cast on the const grid.
  RecordingCanvas canvas;
  const_cast<forms::DrawGrid&>(grid).paint(canvas);
  // Every recorded rectangle is shifted right and down by this many pixels before output.
  constexpr int kBorder = 2;
  for (const CanvasCall& call : canvas.calls()) {
    const forms::Rect& r = call.rect;
    // A fill becomes an empty div in the fill color. Every other recorded call is treated as text
    // drawn inside its rect.
    if (call.kind == CanvasCall::Kind::Fill) {
      out << "<div class=\"cell\" style=\"left:" << r.left + kBorder << "px;top:" << r.top + kBorder
          << "px;width:" << r.width() << "px;height:" << r.height() << "px;background:" << cssColor(call.color)
          << "\"></div>";
      continue;
    }
    std::string decoration;
    if (call.font.underline) decoration += " underline";
    if (call.font.strikeout) decoration += " line-through";
    // The text span is placed relative to its cell, so text drawn at x=42 in a rect starting at 40
    // gets left:2px. Bold and italic become CSS properties, and underline and strikeout combine
    // into one text-decoration value.
    out << "<div class=\"cell\" style=\"left:" << r.left + kBorder << "px;top:" << r.top + kBorder
        << "px;width:" << r.width() << "px;height:" << r.height() << "px\"><span style=\"position:absolute;left:"
        << call.x - r.left << "px;top:" << call.y - r.top << "px;font-family:'" << escaped(call.font.name)
        << "',serif;font-size:" << call.font.height << "px;line-height:" << call.font.height << "px;color:"
        << cssColor(call.color) << (call.font.bold ? ";font-weight:bold" : "")
        << (call.font.italic ? ";font-style:italic" : "")
        << (decoration.empty() ? "" : ";text-decoration:" + decoration) << "\">" << html(call.text)
        << "</span></div>";
  }
  out << "\n";
}

// Writes one absolutely positioned div per control. The div carries the control's class name as a
// CSS class for the stylesheet, a disabled class when the control is not usable, and its name as a
// tooltip. Only the first matching branch below fills the div, so the order of the type tests
// decides how a control is drawn.
void drawControl(std::ostream& out, const forms::Control& control) {
  const Point p = absolute(control);
  out << "<div class=\"c " << escaped(control.className()) << (control.usable() ? "" : " disabled")
      << "\" title=\"" << escaped(control.name()) << "\" style=\"left:" << p.x << "px;top:" << p.y
      << "px;width:" << control.width() << "px;height:" << control.height() << "px\">";
  if (auto* box = dynamic_cast<const forms::CheckBox*>(&control)) {
    out << checkMark(box->state()) << " " << captionHtml(box->caption());
  } else if (auto* group = dynamic_cast<const forms::RadioGroup*>(&control)) {
    if (!group->caption().empty()) out << "<span class=\"legend\">" << captionHtml(group->caption()) << "</span>";
    // The group's column count becomes a CSS grid whose items flow across the columns, and the
    // chosen item gets a filled marker.
    out << "<div class=\"items\" style=\"grid-template-columns:repeat(" << group->columns() << ",1fr)\">";
    for (int i = 0; i < group->itemCount(); ++i)
      out << "<span>" << (i == group->itemIndex() ? "&#9673; " : "&#9675; ")
          << captionHtml(group->items()[static_cast<size_t>(i)]) << "</span>";
    out << "</div>";
  } else if (auto* checks = dynamic_cast<const forms::CheckListBox*>(&control)) {
    // Check lists are tested before plain lists so that they take this branch. Lines are drawn
    // from topIndex onward, so lines scrolled off the top are not shown.
    out << "<pre style=\"margin:0;font-family:" << escaped(checks->font().name) << ",monospace\">";
    for (int i = checks->topIndex(); i < checks->itemCount(); ++i)
      out << (checks->checked(i) ? "&#9745; " : "&#9744; ") << html(checks->items()[static_cast<size_t>(i)]) << "\n";
    out << "</pre>";
  } else if (auto* list = dynamic_cast<const forms::ListBox*>(&control)) {
    // Every line of a plain list is drawn, with selected lines carrying the sel class.
    for (int i = 0; i < list->itemCount(); ++i)
      out << "<div" << (list->selected(i) ? " class=\"sel\"" : "") << ">"
          << html(list->items()[static_cast<size_t>(i)]) << "</div>";
  } else if (auto* pages = dynamic_cast<const forms::PageControl*>(&control)) {
    out << "<div class=\"tabs\">";
    // Hidden tabs are skipped, but i still counts every page, so the comparison with
    // activePageIndex uses model indexes.
    for (int i = 0; i < pages->pageCount(); ++i) {
      const forms::TabSheet& page = pages->page(i);
      if (!page.tabVisible()) continue;
      // A tab whose imageIndex is 2 gets a leading bullet before its caption.
      out << "<span class=\"tab" << (i == pages->activePageIndex() ? " active" : "") << "\" title=\""
          << html(page.hint()) << "\">"
          << (page.imageIndex() == 2 ? "&#9679; " : "") << captionHtml(page.caption()) << "</span>";
    }
    out << "</div>";
  } else if (dynamic_cast<const forms::Label*>(&control)) {
    const auto* label = static_cast<const forms::Label*>(&control);
    // Any alignment other than Right or Center is drawn left-aligned.
    const char* align = label->alignment() == forms::Label::Alignment::Right    ? "right"
                        : label->alignment() == forms::Label::Alignment::Center ? "center"
                                                                                : "left";
    out << "<div style=\"text-align:" << align << "\">" << captionHtml(control.caption()) << "</div>";
  } else if (dynamic_cast<const forms::Edit*>(&control)) {
    out << html(control.text());
  } else if (auto* grid = dynamic_cast<const forms::DrawGrid*>(&control)) {
    drawGridCells(out, *grid);
  } else if (auto* memo = dynamic_cast<const forms::Memo*>(&control)) {
    // Each memo line is written on its own line, and pre-wrap keeps the breaks and spacing.
    out << "<div style=\"white-space:pre-wrap\">";
    for (const std::string& line : memo->lines()) out << html(line) << "\n";
    out << "</div>";
  } else if (!dynamic_cast<const forms::TabSheet*>(&control) && !dynamic_cast<const forms::Bevel*>(&control)) {
    // Sheets and bevels draw only their box; any other control shows its caption.
    out << captionHtml(control.caption());
  }
  out << "</div>\n";
}

// Returns the first page control in component order, or null. Both the per-page rendering and the
// hint line use only this one control.
forms::PageControl* firstPageControl(const forms::Form& form) {
  for (int i = 0; i < form.componentCount(); ++i)
    if (auto* pages = dynamic_cast<forms::PageControl*>(&form.component(i))) return pages;
  return nullptr;
}

// heading is inserted unescaped because writeFormBody builds it from captionHtml output.
void drawForm(std::ostream& out, const forms::Form& form, const std::string& heading) {
  out << "<h2>" << heading << "</h2>\n";
  out << "<div class=\"window\" style=\"width:" << form.clientWidth() << "px\">"
      << "<div class=\"titlebar\">" << html(form.caption()) << "</div>"
      << "<div class=\"client\" style=\"width:" << form.clientWidth() << "px;height:" << form.clientHeight() << "px\">\n";
  // Controls are drawn in component order, so where two intersect, the later div paints over the
  // earlier one. Non-controls and controls that are not showing are skipped.
  for (int i = 0; i < form.componentCount(); ++i) {
    auto* control = dynamic_cast<const forms::Control*>(&form.component(i));
    if (control && control->showing()) drawControl(out, *control);
  }
  out << "</div></div>\n";
  // The hint of the page in front (a sheet shows it as a tooltip).
  if (const forms::PageControl* pages = firstPageControl(form); pages && pages->activePage() &&
                                                                pages->activePage()->showHint() &&
                                                                !pages->activePage()->hint().empty())
    out << "<p class=\"hint\">Hint: " << html(pages->activePage()->hint()) << "</p>\n";
}

// Lists every component, whether shown or not, one row each, indexed by component position.
void listComponents(std::ostream& out, const forms::Form& form) {
  out << "<h2>Components</h2>\n<table>\n<tr><th>#</th><th>name</th><th>class</th><th>on</th><th>left</th><th>top</th>"
         "<th>width</th><th>height</th><th>visible</th><th>enabled</th><th>caption</th><th>value</th></tr>\n";
  for (int i = 0; i < form.componentCount(); ++i) {
    const forms::Component& component = form.component(i);
    out << "<tr><td>" << i << "</td><td>" << escaped(component.name()) << "</td><td>" << escaped(component.className())
        << "</td>";
    auto* control = dynamic_cast<const forms::Control*>(&component);
    // A component that is not a control gets one blank cell spanning the nine control-only
    // columns.
    if (!control) {
      out << "<td colspan=\"9\"></td></tr>\n";
      continue;
    }
    // Left and top are client-area coordinates from absolute(), not offsets within the parent
    // named in the "on" column.
    const Point p = absolute(*control);
    out << "<td>" << (control->parent() ? escaped(control->parent()->name()) : "") << "</td><td>" << p.x << "</td><td>"
        << p.y << "</td><td>" << control->width() << "</td><td>" << control->height() << "</td><td>"
        << (control->visible() ? "yes" : "no") << "</td><td>" << (control->enabled() ? "yes" : "no") << "</td><td>"
        << html(control->caption()) << "</td><td>" << valueHtml(*control) << "</td></tr>\n";
  }
  out << "</table>\n";
}

// Stylesheet written once in the head. Selectors such as .TButton match the class names that
// drawControl puts on each control div.
constexpr const char* kStyle = R"(<style>
body{font-family:sans-serif;font-size:13px;background:#f4f4f4}
.window{border:1px solid #555;background:#d4d0c8;margin-bottom:24px;box-shadow:2px 2px 6px #999}
.titlebar{background:#0a246a;color:#fff;padding:2px 4px;font-weight:bold}
.client{position:relative;overflow:hidden}
.c{position:absolute;box-sizing:border-box;overflow:hidden;white-space:nowrap;font:11px "MS Sans Serif",sans-serif}
.c.disabled{color:#888}
.TButton{border:1px solid #333;background:#e4e0d8;text-align:center;line-height:23px}
.TPageControl{border:1px solid #888}
.TTabSheet{border:1px solid #bbb}
.tabs{position:absolute;top:2px;left:4px}
.tab{border:1px solid #999;border-bottom:none;padding:1px 6px;margin-right:2px;background:#ccc}
.tab.active{background:#d4d0c8;font-weight:bold}
.TEdit,.TMyEdit,.TCourierEdit{background:#fff;border:1px solid #7a7a7a;padding:1px 2px}
.TCourierEdit{font-family:"Courier New",monospace}
.TListBox{background:#fff;border:1px solid #7a7a7a}
.TListBox .sel{background:#0a246a;color:#fff}
.TRadioGroup,.TLMDRadioGroup{border:1px solid #999;padding:8px 4px 2px 4px}
.legend{position:absolute;top:-2px;left:6px;background:#d4d0c8}
.items{display:grid}
.TDrawGrid,.MyDrawGrid{background:#fff;border:2px inset #999}
.cell{position:absolute;overflow:hidden;white-space:nowrap}
.TMemo{background:#ffffe1;border:1px solid #7a7a7a;white-space:normal}
.TBevel{border-top:1px solid #888;border-bottom:1px solid #fff}
.hint{color:#444;font-style:italic;margin-top:-16px}
table{border-collapse:collapse;background:#fff}
td,th{border:1px solid #ccc;padding:1px 4px;font-size:12px}
</style>)";

}  // namespace

namespace {

// The heading shows the form's caption, its name and its outer size in pixels.
void writeFormBody(std::ostream& out, forms::Form& form) {
  out << "<h1>" << html(form.caption()) << " <small>" << escaped(form.name()) << ", " << form.width() << " &times; "
      << form.height() << " pixels</small></h1>\n";
  forms::PageControl* pages = firstPageControl(form);
  if (!pages || pages->pageCount() == 0) {
    drawForm(out, form, "Form");
  } else {
    // The active page is saved and restored after the loop, so the form leaves with the page it
    // came in with. Each visible page is made active in turn so that drawForm renders the form
    // with that page in front. Headings count from 1, so page index 0 becomes "Page 1".
    const int active = pages->activePageIndex();
    for (int i = 0; i < pages->pageCount(); ++i) {
      if (!pages->page(i).tabVisible()) continue;
      pages->setActivePageIndex(i);
      drawForm(out, form, "Page " + std::to_string(i + 1) + ": " + captionHtml(pages->page(i).caption()));
    }
    pages->setActivePageIndex(active);
  }
  listComponents(out, form);
}

}  // namespace

// A single form is rendered as a one-element list.
std::string formToHtml(forms::Form& form) { return formsToHtml({&form}); }

// forms.at(0) throws std::out_of_range for an empty list. The page title comes from the first form
// only, and each form's body follows in list order.
std::string formsToHtml(const std::vector<forms::Form*>& forms) {
  std::ostringstream out;
  const forms::Form& first = *forms.at(0);
  out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << html(first.caption()) << " ("
      << escaped(first.name()) << ")</title>\n"
      << kStyle << "</head><body>\n";
  for (forms::Form* form : forms) writeFormBody(out, *form);
  out << "</body></html>\n";
  return out.str();
}

}  // namespace simhost
