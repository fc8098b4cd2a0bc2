/*
 * Renders a stored score as SVG. renderPage lays the document out and picks one page. PageWriter
 * then walks its systems, staves and measures, drawing lines, clefs, keys, times, entries with
 * beams and tuplets, articulations, expressions, text blocks and smart shapes onto a Canvas, which
 * collects glyph definitions once and body elements in drawing order. Each item carries a data-id
 * built from an entry number, measure or record key and is coloured through RenderOptions, so the
 * ids that changedItems computes highlight what differs between two documents; renderBeforeAfter
 * stacks the first page of each version into one picture. Fonts are opened once per process and
 * shared by every call. Record kinds outside the understood list are reported by name and, when
 * keyed by a measure on the page, marked with a box.
 */
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>

#include "host/records/layouts.h"
#include "host/records/staff_steps.h"
#include "render/glyph_outlines.h"
#include "render/music_characters.h"
#include "simhost/document/document_queries.h"
#include "simhost/document/entry_layout.h"
#include "simhost/document/stored_records.h"

namespace render {

namespace {

namespace ex = records::exentry;
namespace en = records::exnote;
namespace st = records::staff;
namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace ss = records::smart_shape;
namespace ar = records::articulation;
namespace ad = records::articulation_definition;
namespace ed = records::expression_definition;
using simhost::Bytes;
using simhost::Document;
using simhost::RecordKey;

// Height of one staff step in EVPU: half the 24-EVPU line spacing used throughout, so a height in
// steps times kStep gives EVPU.
constexpr int32_t kStep = 12;
// Duration units in a quarter note; shorter values get flags or beams, and 4 * kQuarter is a whole
// note.
constexpr int32_t kQuarter = 1024;
// Colour for items whose id is in RenderOptions::changed; it takes precedence over layer colours.
constexpr const char* kHighlight = "#d01c1c";
// Colours of layers 1 to 4 in that order, used only when layer colouring is on.
constexpr const char* kLayerColours[] = {"#000", "#1f5fbf", "#1e8c3a", "#b36b00"};

// The fonts, opened once per process. A Debian package ships each; an
// environment variable may point elsewhere.
std::string findFont(const char* variable, std::initializer_list<const char*> paths) {
  // A set variable wins without any check that its file exists.
  if (const char* chosen = std::getenv(variable)) return chosen;
  // Otherwise the first listed path that opens for reading is used; an empty result tells fonts()
  // that none was found.
  for (const char* path : paths)
    if (FILE* file = std::fopen(path, "rb")) {
      std::fclose(file);
      return path;
    }
  return {};
}

// Both outlines must open for any drawing; musicScale converts music font units to EVPU for every
// music glyph.
struct Fonts {
  std::unique_ptr<GlyphOutlines> music;
  std::unique_ptr<GlyphOutlines> text;
  double musicScale = 1;  // EVPU per font unit
};

// Opens the fonts on the first call and keeps them in a function-local static. On failure nothing
// is cached, `error` is set and null is returned, so the next call tries again.
Fonts* fonts(std::string& error) {
  static std::unique_ptr<Fonts> opened;
  if (opened) return opened.get();
  auto loaded = std::make_unique<Fonts>();
  const std::string musicPath = findFont("NOCTAVO_MUSIC_FONT", {"/usr/share/lilypond/2.24.1/fonts/otf/emmentaler-20.otf",
                                                                 "/usr/share/lilypond/2.24.0/fonts/otf/emmentaler-20.otf"});
  const std::string textPath = findFont("NOCTAVO_TEXT_FONT", {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                                                               "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
  if (!musicPath.empty()) loaded->music = GlyphOutlines::open(musicPath);
  if (!textPath.empty()) loaded->text = GlyphOutlines::open(textPath);
  if (!loaded->music || !loaded->text) {
    error = "cannot open the music font (package lilypond-fonts) or the text font (package fonts-dejavu-core)";
    return nullptr;
  }
  // A black notehead is as wide as the host's layout makes it (28 EVPU).
  const uint32_t head = loaded->music->byName("noteheads.s2");
  const int advance = head ? loaded->music->advance(head) : 0;
  // If the notehead advance were 280 font units, the scale would be 0.1 EVPU per unit; without the
  // glyph, one em maps to 96 EVPU instead.
  loaded->musicScale = advance > 0 ? 28.0 / advance : 96.0 / loaded->music->unitsPerEm();
  // Stored only after both fonts are open and the scale is known, so a partly loaded set is never
  // returned.
  opened = std::move(loaded);
  return opened.get();
}

// Formats with two decimals, then strips trailing zeros and a trailing dot: 12.50 gives "12.5" and
// 3.00 gives "3"; -0.001 becomes "-0.00", is trimmed to "-0" and returned as "0".
std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// A glyph's scale (font units to EVPU, about 0.01 to 0.1): four significant digits.
std::string scaleNumber(double value) {
  char buffer[32];
  // Four significant digits: 0.0123456 becomes "0.01235", where number() would round it to "0.01".
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  return buffer;
}

// The SVG being written: glyphs defined once, items with their class and id.
class Canvas {
 public:
  // Keeps a reference to the fonts, which must outlive the canvas; defs_ and body_ grow as items
  // are drawn, and finish() joins them.
  explicit Canvas(Fonts& fonts) : fonts_(fonts) {}

  // A glyph of the music font by name, its origin at (x, y); a missing glyph is a box.
  void music(std::string_view name, double x, double y, const std::string& cls, const std::string& id,
             const char* colour, double scale = 1) {
    // An unknown name draws the marked box instead, so a glyph the font lacks still shows where it
    // belongs.
    const uint32_t glyph = fonts_.music->byName(name);
    if (!glyph) return missing(std::string(name), x, y, cls, id);
    use('m', *fonts_.music, glyph, x, y, fonts_.musicScale * scale, cls, id, colour);
  }
  double musicAdvance(std::string_view name, double scale = 1) {
    const uint32_t glyph = fonts_.music->byName(name);
    // An unknown name is given 24 EVPU so that following glyphs stay spaced.
    return glyph ? fonts_.music->advance(glyph) * fonts_.musicScale * scale : 24;
  }

  // Text (Unicode code points) at (x, y) on its baseline, `points` high.
  double text(const std::u32string& characters, double x, double y, double points, const std::string& cls,
              const std::string& id, const char* colour, bool italic = false, bool measureOnly = false) {
    // One point is 4 EVPU (finish() divides by 4 to give points), so 10 points over a 2048-unit em
    // gives a scale of 40 / 2048, about 0.0195.
    const double scale = points * 4.0 / fonts_.text->unitsPerEm();
    double advance = 0;
    std::string inner;
    for (char32_t c : characters) {
      const uint32_t glyph = fonts_.text->byCharacter(c);
      if (!measureOnly && glyph) {
        define('t', *fonts_.text, glyph);
        // Glyph positions are in font units inside the scaled group, hence the advance divided by
        // the scale.
        inner += "<use xlink:href=\"#t" + std::to_string(glyph) + "\" x=\"" + number(advance / scale) + "\"/>";
      }
      // A character the font lacks still advances by half an em, so the measured width and the
      // drawn text agree.
      advance += (glyph ? fonts_.text->advance(glyph) : fonts_.text->unitsPerEm() / 2) * scale;
    }
    // With measureOnly nothing is emitted; callers use the width to centre or right-align text
    // before drawing it for real.
    if (measureOnly) return advance;
    // The y scale is negated because font outlines grow upward while SVG y grows downward; italic
    // is a 12-degree skew of the same font.
    body_ += "<g class=\"" + cls + "\"" + idAttribute(id) + " fill=\"" + colour + "\" transform=\"translate(" +
             number(x) + " " + number(y) + ") scale(" + scaleNumber(scale) + " " + scaleNumber(-scale) + ")" +
             (italic ? " skewX(12)" : "") + "\">" + inner + "</g>\n";
    return advance;
  }

  void line(double x1, double y1, double x2, double y2, double width, const std::string& cls,
            const std::string& id, const char* colour) {
    body_ += "<line class=\"" + cls + "\"" + idAttribute(id) + " x1=\"" + number(x1) + "\" y1=\"" + number(y1) +
             "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) + "\" stroke=\"" + colour + "\" stroke-width=\"" +
             number(width) + "\"/>\n";
  }
  void path(const std::string& d, const std::string& cls, const std::string& id, const char* colour, bool filled,
            double width = 2) {
    body_ += "<path class=\"" + cls + "\"" + idAttribute(id) + " d=\"" + d + "\" " +
             (filled ? std::string("fill=\"") + colour + "\"" :
                       std::string("fill=\"none\" stroke=\"") + colour + "\" stroke-width=\"" + number(width) + "\"") +
             "/>\n";
  }
  // A small marked box for something the renderer does not draw, with a label.
  void marked(double x, double y, const std::string& label, const std::string& cls, const std::string& id) {
    // The 32-EVPU box starts at x and is centred vertically on y.
    body_ += "<rect class=\"" + cls + "\"" + idAttribute(id) + " x=\"" + number(x) + "\" y=\"" + number(y - 16) +
             "\" width=\"32\" height=\"32\" fill=\"#ffe9a8\" stroke=\"#c00\" stroke-width=\"2\"/>\n";
    // Each byte of the label becomes one code point of the same value.
    std::u32string characters(label.begin(), label.end());
    text(characters, x + 2, y + 28, 5, cls + "-label", "", "#c00");
  }
  void raw(const std::string& element) { body_ += element; }

  // Width and height are in EVPU. The outer size in points is a quarter of them while the viewBox
  // keeps EVPU, so all drawn coordinates stay in EVPU. A white rectangle fills the background
  // before the body.
  std::string finish(double width, double height) const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           number(width / 4) + "pt\" height=\"" + number(height / 4) + "pt\" viewBox=\"0 0 " + number(width) + " " +
           number(height) + "\">\n<defs>\n" + defs_ + "</defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n" +
           body_ + "</svg>\n";
  }
  // Moves the body out, leaving the canvas's body empty.
  std::string takeBody() { return std::move(body_); }
  const std::string& defs() const { return defs_; }

 private:
  static std::string idAttribute(const std::string& id) {
    return id.empty() ? std::string() : " data-id=\"" + id + "\"";
  }
  // Writes each glyph path to defs once per canvas; the prefix keeps music ('m') and text ('t')
  // glyphs with the same index apart.
  void define(char prefix, GlyphOutlines& font, uint32_t glyph) {
    const std::string name = prefix + std::to_string(glyph);
    if (!defined_.insert(name).second) return;
    defs_ += "<path id=\"" + name + "\" d=\"" + font.path(glyph) + "\"/>\n";
  }
  // `scale` already includes musicScale for music glyphs and is mirrored in y, as for text.
  void use(char prefix, GlyphOutlines& font, uint32_t glyph, double x, double y, double scale, const std::string& cls,
           const std::string& id, const char* colour) {
    define(prefix, font, glyph);
    body_ += "<use class=\"" + cls + "\"" + idAttribute(id) + " xlink:href=\"#" + prefix + std::to_string(glyph) +
             "\" fill=\"" + colour + "\" transform=\"translate(" + number(x) + " " + number(y) + ") scale(" +
             scaleNumber(scale) + " " + scaleNumber(-scale) + ")\"/>\n";
  }
  void missing(const std::string& name, double x, double y, const std::string& cls, const std::string& id) {
    marked(x, y, name, "missing-glyph " + cls, id);
  }

  Fonts& fonts_;
  std::string defs_;
  std::string body_;
  std::set<std::string> defined_;
};

// Bytes 0x80 to 0x9F go through the 32-entry table; every other byte becomes the code point of the
// same value.
std::u32string fromWindows1252(std::string_view text) {
  static constexpr char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                         0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  std::u32string out;
  for (unsigned char c : text) out += (c >= 0x80 && c < 0xA0) ? char32_t(kHigh[c - 0x80]) : char32_t(c);
  return out;
}

// What an expression definition shows: its text, font and size.
struct ExpressionText {
  std::string text;  // Windows-1252
  // True when the text is to be drawn through the music font's character table.
  bool musicFont = false;
  // Point size; both readers clamp it to at least 1.
  int32_t points = 12;
  bool italic = false;
};

// Removes text block tags such as ^fontMus(...) and ^size(24), noting the font and size.
ExpressionText readTextBlock(std::string_view block) {
  // Tags have the form ^name(argument). Only fontMus, fontTxt, font and size change the result;
  // any other tag is dropped with its argument. For "^fontMus(x)^size(24)mf" the result is the
  // music font, 24 points, text "mf".
  ExpressionText result;
  for (size_t at = 0; at < block.size();) {
    if (block[at] == '^' && at + 1 < block.size() && block[at + 1] != '^') {
      const size_t open = block.find('(', at);
      const size_t close = block.find(')', at);
      // A caret without a well-formed tag after it ends parsing, so the rest of the block is not
      // shown.
      if (open == std::string_view::npos || close == std::string_view::npos || close < open) break;
      const std::string_view tag = block.substr(at + 1, open - at - 1);
      const std::string_view argument = block.substr(open + 1, close - open - 1);
      if (tag == "fontMus") result.musicFont = true;
      if (tag == "fontTxt" || tag == "font") result.musicFont = false;
      // A size of 0 or a non-number becomes 1.
      if (tag == "size") result.points = std::max(1, std::atoi(std::string(argument).c_str()));
      // Scanning resumes after this tag's closing parenthesis.
      at = close + 1;
      continue;
    }
    if (block[at] == '^') ++at;  // ^^ is a caret
    result.text += block[at++];
  }
  return result;
}

// Tries the older definition record first and falls back to the newer one, whose text lives in a
// separate block record; nullopt when neither yields text.
std::optional<ExpressionText> expressionText(const Document& document, int32_t definition) {
  if (const Bytes* older = document.record({ed::kTag, definition, 0, 0}); older && older->size() > ed::kTextOffset) {
    ExpressionText result;
    // The font word's low byte is a font id looked up in the document's font table; its high byte,
    // read as signed, is the point size.
    const int16_t fontWord = ed::fontWord.get(older->data());
    const auto font = document.fonts().find(fontWord & 0xFF);
    result.musicFont = font != document.fonts().end() && isMusicFontName(font->second);
    // A size byte of 0 or a negative one becomes 1 point.
    result.points = std::max<int32_t>(1, int8_t(uint16_t(fontWord) >> 8));
    result.italic = (ed::styleWord.get(older->data()) & 2) != 0;
    // The text runs from kTextOffset up to a zero byte or the record's end.
    for (size_t at = ed::kTextOffset; at < older->size() && (*older)[at] != 0; ++at) result.text += char((*older)[at]);
    return result;
  }
  // At least two bytes are needed to read the text block number.
  if (const Bytes* newer = document.record({simhost::kNewerDefinitionTag, definition, 0, 0}); newer && newer->size() >= 2) {
    const int16_t block = records::expression_definition2004::textBlock.get(newer->data());
    if (const Bytes* text = document.record({records::block_text::kTag, block, 0, 0})) {
      return readTextBlock(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    }
  }
  return std::nullopt;
}

// Draws a stored text in the music font (through the character table) or the text font.
void drawExpression(Canvas& canvas, const ExpressionText& text, double x, double y, const std::string& id,
                    const char* colour) {
  if (!text.musicFont) {
    canvas.text(fromWindows1252(text.text), x, y, text.points, "expression", id, colour, text.italic);
    return;
  }
  // Music glyphs are drawn at points / 24 of their usual size: a 24-point expression at scale 1, a
  // 12-point one at half size.
  const double scale = text.points / 24.0;
  // Glyphs are placed from x = 0 inside a group translated to (x, y), so `advance` is relative to
  // the expression's start.
  canvas.raw("<g class=\"expression\" data-id=\"" + id + "\" transform=\"translate(" + number(x) + " " + number(y) +
             ")\">\n");
  double advance = 0;
  // A text of dynamic letters only (such as "mf") is spelled with the font's dynamic letters.
  const bool dynamicLetters = !text.text.empty() && text.text.find_first_not_of("pmfrszn") == std::string::npos;
  for (unsigned char c : text.text) {
    // A one-character glyph name made from the byte itself, wrapped as a one-element span to match
    // musicGlyphsFor's result.
    const std::string_view letter[] = {std::string_view(reinterpret_cast<const char*>(&c), 1)};
    const auto glyphs = dynamicLetters ? std::span<const std::string_view>(letter) : musicGlyphsFor(c);
    // A character without glyphs becomes a box labelled with its decimal code and advances 36
    // EVPU.
    if (glyphs.empty()) {
      char code[8];
      std::snprintf(code, sizeof code, "%u", unsigned(c));
      canvas.marked(advance, 0, code, "missing-glyph", "");
      advance += 36;
      continue;
    }
    // One character may map to several glyphs, drawn side by side.
    for (std::string_view glyph : glyphs) {
      canvas.music(glyph, advance, 0, "glyph", "", colour, scale);
      advance += canvas.musicAdvance(glyph, scale);
    }
  }
  canvas.raw("</g>\n");
}

// A notated duration: a power-of-two base, in the same units as kQuarter, and up to three dots.
struct Duration {
  int32_t base = kQuarter;
  int dots = 0;
};

// The base is the largest power of two not above `edu`; each halving that still fits the remainder
// adds a dot, up to three. 1536 gives a quarter with one dot and 1792 two dots; 1000 gives base
// 512 with three dots and 104 left over. Zero or less yields an undotted quarter.
Duration durationOf(int32_t edu) {
  Duration d;
  if (edu <= 0) return d;
  d.base = 1;
  while (d.base * 2 <= edu) d.base *= 2;
  int32_t rest = edu - d.base;
  for (int32_t part = d.base / 2; part > 0 && rest >= part && d.dots < 3; part /= 2) {
    rest -= part;
    ++d.dots;
  }
  return d;
}

// Counts the doublings that bring `base` up to a quarter: 512 gives 1, 256 gives 2, 128 gives 3; a
// quarter or longer gives 0.
int flagCount(int32_t base) {
  int count = 0;
  for (int32_t b = base; b < kQuarter && b > 0; b *= 2) ++count;
  return count;
}

// Long values are chosen by threshold, shorter ones by flag count capped at five, so every value
// with five or more flags shares the last glyph.
std::string_view restGlyph(int32_t base) {
  if (base >= 8192) return "rests.M1";
  if (base >= 4096) return "rests.0";
  if (base >= 2048) return "rests.1";
  if (base >= 1024) return "rests.2";
  static constexpr std::string_view kShort[] = {"rests.3", "rests.4", "rests.5", "rests.6", "rests.7"};
  return kShort[std::min(flagCount(base), 5) - 1];
}

// Any alteration outside -2 to 2, including 0, gives a natural.
std::string_view accidentalGlyph(int alteration) {
  switch (alteration) {
    case -2: return "accidentals.flatflat";
    case -1: return "accidentals.flat";
    case 1: return "accidentals.sharp";
    case 2: return "accidentals.doublesharp";
    default: return "accidentals.natural";
  }
}

// The key's own alteration of a letter (steps from C, 0..6).
int keyAlteration(int32_t key, int32_t letter) {
  static constexpr int kSharpOrder[] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
  if (key >= 16384) return 0;
  const int count = std::min(std::abs(key), 7);
  for (int i = 0; i < count; ++i) {
    const int sharpLetter = kSharpOrder[i];
    const int flatLetter = kSharpOrder[6 - i];
    if (key > 0 && sharpLetter == letter) return 1;
    if (key < 0 && flatLetter == letter) return -1;
  }
  return 0;
}

// `lines` holds the indices of the line mask's set bits. Heights are EVPU upward from the staff's
// top, so lines below it are negative.
struct StaffLook {
  int16_t clef = 0;
  bool custom = false;
  uint32_t lineMask = 0;
  bool hidden = false;
  std::vector<int32_t> lines;  // spaces below the usual top line
  int32_t topHeight() const { return lines.empty() ? 0 : -24 * lines.front(); }
  int32_t bottomHeight() const { return lines.empty() ? -96 : -24 * lines.back(); }
  // Bar lines span the staff's lines; on a one-line staff a space above and below it.
  int32_t barTop() const { return lines.size() == 1 ? topHeight() + 24 : topHeight(); }
  int32_t barBottom() const { return lines.size() == 1 ? bottomHeight() - 24 : bottomHeight(); }
};

// Without a staff record, clef 0 and the default five lines are used.
StaffLook staffLook(const Document& document, int32_t staffId) {
  StaffLook look;
  if (const Bytes* record = document.record({st::kTag, staffId, 0, 0})) {
    look.clef = st::clef.get(record->data());
    const uint16_t notation = st::notation.get(record->data());
    look.custom = (notation & st::kCustomLines) != 0;
    look.hidden = (notation & st::kHidden) != 0;
    look.lineMask = st::lineMask.get(record->data());
  }
  // The custom mask is used only when the custom flag is set and the mask is nonzero; 0x1F sets
  // bits 0 to 4, giving five lines.
  const uint32_t mask = look.custom && look.lineMask ? look.lineMask : 0x1F;
  for (int i = 0; i < 32; ++i)
    if (mask & (1u << i)) look.lines.push_back(i);
  return look;
}

// One entry as placed: filled in by entries() and, for beamed notes, updated by beam() before
// entry() and tuplet() read it.
struct EntryDrawn {
  double x = 0;
  int32_t highest = 0, lowest = 0;  // heights of the outer notes (EVPU, up)
  bool isNote = false;
  bool up = true;
  double stemEnd = 0;  // height of the stem's free end (or the beam there)
  Duration duration;
  // Points into the frame's bytes, which must stay alive while the entry is drawn.
  const uint8_t* bytes = nullptr;
  // The host's layout of the entry and its note boxes; an entry without one is not drawn.
  std::optional<simhost::EntryLayout> layout;
};

// Draws one system at a time onto the shared canvas and collects, in notUnderstood, descriptions
// of what it could not draw.
class PageWriter {
 public:
  PageWriter(const Document& document, const RenderOptions& options, Fonts& fonts, Canvas& canvas)
      : document_(document), options_(options), fonts_(fonts), canvas_(canvas) {}

  // Staves are paired with their tops by index, and surplus ids or tops are ignored. With more
  // than one staff, a line joins the first staff's top to 96 EVPU below the last one's top. The
  // first measure's number sits 40 EVPU above the system.
  void system(const SystemPlace& system, const std::vector<int32_t>& staffIds, bool first) {
    for (size_t i = 0; i < staffIds.size() && i < system.staffTops.size(); ++i)
      staff(system, staffIds[i], system.staffTops[i], first);
    if (staffIds.size() > 1)
      canvas_.line(system.left, system.staffTops.front(), system.left, system.staffTops.back() + 96, 2.5,
                   "system-line", "", "#000");
    if (!system.measures.empty()) {
      const std::string label = std::to_string(system.measures.front().measure);
      canvas_.text(std::u32string(label.begin(), label.end()), system.left, system.top - 40, 8, "measure-number",
                   measureItem(system.measures.front().measure), "#000", true);
    }
    (void)fonts_;
  }

  // Each description is listed once, in the order first met.
  std::vector<std::string> notUnderstood;

 private:
  // A changed id wins over layer colours; layers outside 1 to 4 stay black.
  const char* colourOf(const std::string& id, int layer = 1) const {
    if (options_.changed.count(id)) return kHighlight;
    if (options_.colourLayers && layer >= 1 && layer <= 4) return kLayerColours[layer - 1];
    return "#000";
  }
  // Heights grow upward from the staff top while SVG y grows downward, so y is the top minus the
  // height.
  double yOf(int32_t staffTop, double height) const { return staffTop - height; }

  void noteUnknown(const std::string& what) {
    if (std::find(notUnderstood.begin(), notUnderstood.end(), what) == notUnderstood.end())
      notUnderstood.push_back(what);
  }

  // Staff lines come first so everything else lies over them. A hidden staff still gets lines,
  // headers and bar lines, but not entries, expressions or text blocks; smart shapes are drawn for
  // every staff.
  void staff(const SystemPlace& system, int32_t staffId, int32_t top, bool first) {
    const StaffLook look = staffLook(document_, staffId);
    const double right = system.right();
    for (int32_t line : look.lines)
      canvas_.line(system.left, top + 24 * line, right, top + 24 * line, 1.6, "staff-line", "", "#000");
    if (first) {
      const auto found = std::find_if(document_.staves().begin(), document_.staves().end(),
                                      [&](const simhost::Staff& s) { return s.id == staffId; });
      if (found != document_.staves().end() && !found->name.empty()) {
        const std::u32string name = fromWindows1252(found->name);
        // The name is measured first so it can end 24 EVPU left of the system, but it never starts
        // left of x = 24.
        const double width = canvas_.text(name, 0, 0, 10, "", "", "#000", false, true);
        canvas_.text(name, std::max<double>(24, system.left - 24 - width), top + 58, 10, "staff-name", "", "#000");
      }
    }
    for (const MeasurePlace& place : system.measures) {
      header(place, look, top);
      const std::string barId = measureItem(place.measure);
      const double barX = place.left + place.width;
      // The bar line stands at the measure's right edge and spans barTop to barBottom, so on a
      // one-line staff it reaches a space beyond the line on both sides.
      canvas_.line(barX, top - look.barTop(), barX, top - look.barBottom(), 2, "barline", barId,
                   colourOf(barId));
      if (look.hidden) continue;
      entries(place, staffId, top, look);
      measureExpressions(place, staffId, top, system);
      textBlocks(place, staffId, top);
    }
    smartShapes(system, staffId, top);
  }

  // Draws clef, key and time from left to right, each only where the measure place asks for it; x
  // advances 84 after a clef, 22 per accidental and 12 after the key.
  void header(const MeasurePlace& place, const StaffLook& look, int32_t top) {
    double x = place.headerLeft + 12;
    const int32_t middleC = records::middleCStep(look.clef);
    const int32_t key = simhost::measureKeySignature(document_, place.measure).value_or(0);
    if (place.clef) {
      std::string_view glyph = "clefs.G";
      // `step` is in kStep units, its height measured up from the staff's top. The G clef sits
      // four steps above middle C and the F clef four below.
      int32_t step = middleC + 4;
      if (look.clef == 3 || look.clef == 6) {
        glyph = "clefs.F";
        step = middleC - 4;
      } else if (look.clef == 4) {
        glyph = "clefs.percussion";
        step = -4;
      } else if (look.clef == 1 || look.clef == 2 || (look.clef >= 7 && look.clef <= 9)) {
        glyph = "clefs.C";
        step = middleC;
      }
      canvas_.music(glyph, x, yOf(top, kStep * step), "clef", "", "#000");
      x += 84;
    }
    // No signature is drawn for keys of 16384 and above, for key 0, or on a percussion staff.
    if (place.key && key < 16384 && key != 0 && look.clef != 4) {
      // Step offsets of each sharp and each flat in signature order, before the clef's shift.
      static constexpr int kSharps[] = {0, -3, 1, -2, -5, -1, -4};
      static constexpr int kFlats[] = {-4, -1, -5, -2, -6, -3, -7};
      // The shift brings middle C's position into -3..3 so the pattern moves with the clef: a
      // middleC of -10 gives 0, and -4 gives 6, which becomes -1.
      int shift = ((middleC + 10) % 7 + 7) % 7;
      if (shift > 3) shift -= 7;
      const int count = std::min(std::abs(key), 7);
      for (int i = 0; i < count; ++i) {
        const int step = (key > 0 ? kSharps[i] : kFlats[i]) + shift;
        canvas_.music(key > 0 ? "accidentals.sharp" : "accidentals.flat", x, yOf(top, kStep * step), "key", "", "#000");
        x += 22;
      }
      x += 12;
    }
    if (place.time) {
      const simhost::Bytes* record = document_.record({records::measure::kTag, place.measure, 0, 0});
      if (record) {
        int beats = records::measure::beats.get(record->data());
        int unit = records::measure::beatDuration.get(record->data());
        // Compound metres: three eighths to a dotted-quarter beat.
        int lower = unit > 0 ? 4 * kQuarter / unit : 4;
        // A beat that does not divide a whole note and is divisible by three counts as dotted:
        // with two beats of 1536, 4096 % 1536 = 1024, so the signature becomes 6 over 4096 * 3 /
        // 1536 = 8.
        if (unit > 0 && (4 * kQuarter) % unit != 0 && unit % 3 == 0) {
          beats *= 3;
          lower = 4 * kQuarter * 3 / unit;
        }
        // The upper number is placed a space below the top line, the lower three spaces below it.
        timeDigits(std::to_string(beats), x, yOf(top, -24));
        timeDigits(std::to_string(lower), x, yOf(top, -72));
      }
    }
  }

  void timeDigits(const std::string& digits, double x, double y) {
    static constexpr std::string_view kNames[] = {"zero", "one", "two",   "three", "four",
                                                  "five", "six", "seven", "eight", "nine"};
    for (char c : digits) {
      // Characters other than digits, such as a minus sign, are skipped.
      if (c < '0' || c > '9') continue;
      const std::string_view name = kNames[c - '0'];
      canvas_.music(name, x, y, "time", "", "#000");
      x += canvas_.musicAdvance(name);
    }
  }

  // For each layer: read the entries, group the beamable ones, draw beams, then entries, then
  // tuplets. Beams come first because beam() sets each member's stem direction and stem end, which
  // entry() uses for ties and tuplet() for placement; entry() leaves the stems of beamed notes to
  // beam().
  void entries(const MeasurePlace& place, int32_t staffId, int32_t top, const StaffLook& look) {
    const int32_t middle = kStep * records::middleLineStep(look.custom, look.lineMask);
    const int32_t beatUnit = [&] {
      const simhost::Bytes* record = document_.record({records::measure::kTag, place.measure, 0, 0});
      const int32_t unit = record ? records::measure::beatDuration.get(record->data()) : kQuarter;
      // The beat used for beam grouping is never shorter than a quarter, so a measure beaten in
      // eighths still groups by quarters.
      return unit > 0 ? std::max(unit, kQuarter) : kQuarter;
    }();
    for (int layer = 1; layer <= simhost::kLayers; ++layer) {
      const Bytes* frame = document_.frame({staffId, place.measure, layer});
      if (!frame) continue;
      std::vector<EntryDrawn> drawn;
      // A frame is an array of fixed-size entries; a trailing partial entry is ignored.
      for (size_t at = 0; at + ex::kSize <= frame->size(); at += ex::kSize) {
        const uint8_t* entry = frame->data() + at;
        if (ex::flags.get(entry) & ex::kHidden) continue;
        EntryDrawn item;
        item.bytes = entry;
        item.layout = simhost::layoutEntry(document_, ex::number.get(entry), staffId, place.measure);
        if (!item.layout) continue;
        // x is the measure's left edge, plus the position from the host's spacing, plus the
        // entry's own offset.
        item.x = place.left + simhost::horizontalPositionOf(document_, place.measure, ex::position.get(entry)) +
                 ex::horizontalOffset.get(entry);
        item.duration = durationOf(ex::duration.get(entry));
        // An entry flagged as a note but holding no notes is drawn as a rest.
        item.isNote = (ex::flags.get(entry) & ex::kIsNote) && item.layout->noteCount > 0;
        if (item.isNote) {
          const int count = std::min<int>(item.layout->noteCount, ex::kMaxNotes);
          item.highest = INT32_MIN;
          item.lowest = INT32_MAX;
          for (int i = 0; i < count; ++i) {
            const auto& box = item.layout->notes[size_t(i)];
            // Each note's height is the centre of its box.
            const int32_t height = (box.top + box.bottom) / 2;
            item.highest = std::max(item.highest, height);
            item.lowest = std::min(item.lowest, height);
          }
          // The stem is up when the entry box reaches more than a step above the highest note; its
          // free end is then the box's top, otherwise its bottom.
          item.up = item.layout->entry.top > item.highest + 12;
          item.stemEnd = item.up ? item.layout->entry.top : item.layout->entry.bottom;
        }
        drawn.push_back(item);
      }
      // Beams: notes shorter than a quarter inside one beat of the measure; an
      // entry flagged as a beam start begins a new beam.
      std::vector<int> group(drawn.size(), -1);
      // Walks runs of consecutive beamable entries in the same beat as the run's first. A run of
      // two or more gets the first's index as its group; all others stay -1. With a quarter beat,
      // eighths at 0 and 512 share a beam and one at 1024 starts another. A beam-start flag on a
      // later entry ends the run.
      for (size_t i = 0; i < drawn.size();) {
        size_t j = i;
        auto beamable = [&](size_t k) {
          return drawn[k].isNote && drawn[k].duration.base < kQuarter &&
                 ex::position.get(drawn[k].bytes) / beatUnit == ex::position.get(drawn[i].bytes) / beatUnit &&
                 (k == i || !(ex::flags.get(drawn[k].bytes) & ex::kBeamStart));
        };
        while (j < drawn.size() && beamable(j)) ++j;
        if (j - i >= 2)
          for (size_t k = i; k < j; ++k) group[k] = int(i);
        // Skips past the run, or by one when the first entry itself was not beamable.
        i = std::max(j, i + 1);
      }
      for (size_t i = 0; i < drawn.size(); ++i) {
        // Only a group's first member has its own index as group, so each beam is drawn once, over
        // its contiguous members.
        if (group[i] == int(i)) {
          size_t end = i;
          while (end < drawn.size() && group[end] == int(i)) ++end;
          beam(drawn, i, end, top, middle, layer);
        }
      }
      for (size_t i = 0; i < drawn.size(); ++i)
        entry(drawn[i], i + 1 < drawn.size() ? &drawn[i + 1] : nullptr, place, top, middle, look, layer,
              group[i] >= 0);
      tuplets(*frame, drawn, group, top, middle, layer);
    }
  }

  // Chooses one direction for the whole beam, sets its ends 84 EVPU beyond the outer notes, limits
  // the slope, then lifts it so no stem is shorter than 72 EVPU. It draws the stems and beams here
  // and rewrites each member's up and stemEnd.
  void beam(std::vector<EntryDrawn>& drawn, size_t first, size_t end, int32_t top, int32_t middle, int layer) {
    int32_t farthestAbove = 0, farthestBelow = 0;
    for (size_t k = first; k < end; ++k) {
      farthestAbove = std::max(farthestAbove, drawn[k].highest - middle);
      farthestBelow = std::max(farthestBelow, middle - drawn[k].lowest);
    }
    // Up when the notes reach farther below the middle line than above it; a tie gives down.
    const bool up = farthestBelow > farthestAbove;
    // An up stem stands at the right side of a 28-EVPU head (x + 27), a down stem at its left (x +
    // 1).
    const double x1 = drawn[first].x + (up ? 27 : 1), x2 = drawn[end - 1].x + (up ? 27 : 1);
    double h1 = up ? drawn[first].highest + 84 : drawn[first].lowest - 84;
    double h2 = up ? drawn[end - 1].highest + 84 : drawn[end - 1].lowest - 84;
    // The slope is limited to one step: ends at 100 and 130 become 100 and 112.
    h2 = std::clamp(h2, h1 - 12, h1 + 12);
    // Beam height at x by linear interpolation; when both ends share one x, the first end's
    // height.
    auto at = [&](double x) { return x2 == x1 ? h1 : h1 + (h2 - h1) * (x - x1) / (x2 - x1); };
    double lift = 0;
    for (size_t k = first; k < end; ++k) {
      const double x = drawn[k].x + (up ? 27 : 1);
      // `lift` is the largest shortfall from 72 EVPU past any note; both ends move by it, so the
      // slope is kept.
      if (up) lift = std::max(lift, drawn[k].highest + 72 - at(x));
      else lift = std::min(lift, drawn[k].lowest - 72 - at(x));
    }
    h1 += lift;
    h2 += lift;
    // The beam takes the first entry's id and colour.
    const std::string id = entryItem(ex::number.get(drawn[first].bytes));
    const char* colour = colourOf(id, layer);
    for (size_t k = first; k < end; ++k) {
      drawn[k].up = up;
      const double x = drawn[k].x + (up ? 27 : 1);
      drawn[k].stemEnd = at(x);
      const double from = up ? drawn[k].lowest : drawn[k].highest;
      canvas_.line(x, yOf(top, from), x, yOf(top, at(x)), 2.4, "stem", entryItem(ex::number.get(drawn[k].bytes)),
                   colour);
    }
    const double direction = up ? -1 : 1;  // secondary beams lie towards the notes
    auto segment = [&](double a, double b, int level) {
      // Level n lies 18n EVPU from the primary beam towards the notes, and each beam is 12 EVPU
      // thick, extending away from the notes.
      const double ya = yOf(top, at(a)) - direction * level * 18, yb = yOf(top, at(b)) - direction * level * 18;
      const double thickness = 12 * direction * -1;
      canvas_.path("M" + number(a) + " " + number(ya) + "L" + number(b) + " " + number(yb) + "L" + number(b) + " " +
                       number(yb - thickness) + "L" + number(a) + " " + number(ya - thickness) + "Z",
                   "beam", id, colour, true);
    };
    (void)direction;
    segment(x1, x2, 0);
    // A secondary-beam-break record of an entry breaks the beams it names
    // (level 1: the sixteenth beam) between the entry and the one before it.
    auto brokenBefore = [&](size_t k, int level) {
      const uint8_t* e = drawn[k].bytes;
      // Levels beyond the record's count are never broken, and an entry without the flag, or with
      // a missing or short record, breaks nothing.
      if (!(ex::flags.get(e) & ex::kSecondaryBeamBreak) || level > records::secondary_beam_break::kLevels) return false;
      const simhost::Bytes* record =
          document_.record({records::secondary_beam_break::kTag, ex::number.get(e), 0, 0});
      return record && record->size() >= records::secondary_beam_break::kSize &&
             records::secondary_beam_break::level(level - 1).get(record->data()) != 0;
    };
    // For each beam level above the primary that an entry's flags need: a segment to the next
    // entry when it also needs that level and no break stands between them; when neither neighbour
    // carries the level, a 20-EVPU stub to the right, or to the left for the last member.
    for (size_t k = first; k < end; ++k) {
      const int count = flagCount(drawn[k].duration.base);
      const double x = drawn[k].x + (up ? 27 : 1);
      for (int level = 1; level < count; ++level) {
        const bool next =
            k + 1 < end && flagCount(drawn[k + 1].duration.base) > level && !brokenBefore(k + 1, level);
        const bool previous = k > first && flagCount(drawn[k - 1].duration.base) > level && !brokenBefore(k, level);
        if (next) segment(x, drawn[k + 1].x + (up ? 27 : 1), level);
        else if (!previous) segment(k + 1 < end ? x : x - 20, k + 1 < end ? x + 20 : x, level);
      }
    }
  }

  // Rests get a glyph and dots. Notes get, for each note, a head, ledger lines, an accidental,
  // dots and a tie; then one stem and flag unless beamed; then articulations and note expressions.
  void entry(const EntryDrawn& item, const EntryDrawn* next, const MeasurePlace& place, int32_t top, int32_t middle,
             const StaffLook& look, int layer, bool beamed) {
    const int32_t number = ex::number.get(item.bytes);
    const std::string id = entryItem(number);
    const char* colour = colourOf(id, layer);
    const Duration& duration = item.duration;
    if (!item.isNote) {
      const std::string_view glyph = restGlyph(duration.base);
      // Rests with a base from 4096 up to 8191 hang a space above the middle line; every other
      // rest sits on it.
      const double height = duration.base >= 4096 && duration.base < 8192 ? middle + 24 : middle;
      canvas_.music(glyph, item.x, yOf(top, height), "rest", id, colour);
      for (int dot = 0; dot < duration.dots; ++dot)
        canvas_.music("dots.dot", item.x + canvas_.musicAdvance(glyph) + 8 + 12 * dot, yOf(top, middle + 12), "dot",
                      id, colour);
      return;
    }
    const std::string_view head = duration.base >= 8192   ? "noteheads.sM1"
                                  : duration.base >= 4096 ? "noteheads.s0"
                                  : duration.base >= 2048 ? "noteheads.s1"
                                                          : "noteheads.s2";
    const int32_t key = simhost::measureKeySignature(document_, place.measure).value_or(0);
    // The tonic's step turns each note's displacement into a letter for its accidental.
    const int32_t tonic = key >= 16384 ? 0 : records::tonicStep(key);
    const int count = std::min<int>(item.layout->noteCount, ex::kMaxNotes);
    double headRight = item.x;
    for (int i = 0; i < count; ++i) {
      const auto& box = item.layout->notes[size_t(i)];
      const uint8_t* note = item.bytes + ex::noteOffset(i);
      const int32_t height = (box.top + box.bottom) / 2;
      const double x = place.left + box.left;
      const double y = yOf(top, height);
      notehead(item, note, head, x, y, id, colour);
      headRight = std::max(headRight, place.left + double(box.right));
      // Ledger lines outside the staff's own lines.
      for (int32_t h = look.topHeight() + 24; h <= height; h += 24)
        canvas_.line(x - 8, yOf(top, h), place.left + box.right + 8, yOf(top, h), 1.6, "ledger", id, colour);
      // Below the staff likewise: with the default bottom at -96, a note at -144 gets ledgers at
      // -120 and -144.
      for (int32_t h = look.bottomHeight() - 24; h >= height; h -= 24)
        canvas_.line(x - 8, yOf(top, h), place.left + box.right + 8, yOf(top, h), 1.6, "ledger", id, colour);
      if (en::flags.get(note) & en::kAccidentalShown) {
        const int32_t displacement = tonic + en::displacement.get(note);
        // The letter is the displacement folded into 0..6, negative displacements included: -1
        // gives 6.
        const int32_t letter = ((displacement % 7) + 7) % 7;
        // The shown accidental is the key's own alteration of the letter plus the note's, so a
        // sharpened letter with alteration -1 shows a natural.
        const int alteration = keyAlteration(key, letter) + en::alteration.get(note);
        const std::string_view glyph = accidentalGlyph(alteration);
        // Right-aligned 8 EVPU left of the entry's x.
        canvas_.music(glyph, item.x - 8 - canvas_.musicAdvance(glyph), y, "accidental", id, colour);
      }
      for (int dot = 0; dot < duration.dots; ++dot) {
        // Dots of a note on a line (height a multiple of 24) move a step up into the space.
        const double dotY = yOf(top, height % 24 == 0 ? height + 12 : height);
        canvas_.music("dots.dot", item.x + 40 + 12 * dot, dotY, "dot", id, colour);
      }
      if (en::flags.get(note) & en::kTieStart) {
        const double from = place.left + box.right + 4;
        // A tie ends just before the layer's next drawn entry, or 6 EVPU inside the measure's
        // right edge after the last one.
        const double to = next ? next->x - 4 : place.left + place.width - 6;
        const double bend = item.up ? 1 : -1;  // ties curve away from the stem
        // A quadratic curve that starts a step away from the head and bends 18 EVPU further from
        // the stem.
        const double tieY = y + bend * 12;
        canvas_.path("M" + render::number(from) + " " + render::number(tieY) + "Q" + render::number((from + to) / 2) +
                         " " + render::number(tieY + bend * 18) + " " + render::number(to) + " " +
                         render::number(tieY),
                     "tie", id, colour, false, 2.4);
      }
    }
    // Notes with a base of 4096 or more get no stem, and beamed notes already have theirs from
    // beam().
    if (duration.base < 4096 && !beamed) {
      const double stemX = item.up ? item.x + 27 : item.x + 1;
      const double from = item.up ? item.lowest : item.highest;
      const double to = item.up ? item.layout->entry.top : item.layout->entry.bottom;
      canvas_.line(stemX, yOf(top, from), stemX, yOf(top, to), 2.4, "stem", id, colour);
      const int flags = flagCount(duration.base);
      if (flags > 0) {
        // Flag glyph names add two to the flag count: an up eighth uses "flags.u3".
        const std::string glyph = std::string(item.up ? "flags.u" : "flags.d") + std::to_string(flags + 2);
        canvas_.music(glyph, stemX - (item.up ? 1.2 : 1.2), yOf(top, to), "flag", id, colour);
      }
    }
    (void)headRight;
    articulations(item, place, top, colour);
    noteExpressions(item, top, colour);
  }

  // A note's head: its notehead modification ('edNH', keyed by entry number and
  // note id) gives the character, the size in percent and an offset (EVPU, up
  // positive); without one the head of the note's duration.
  void notehead(const EntryDrawn& item, const uint8_t* note, std::string_view usual, double x, double y,
                const std::string& id, const char* colour) {
    namespace nh = records::notehead;
    // The record is looked up only when the entry is flagged as having notehead records.
    const Bytes* record = (ex::flags.get(item.bytes) & ex::kHasNoteheads)
                              ? document_.record({nh::kTag, ex::number.get(item.bytes), en::noteId.get(note), 0})
                              : nullptr;
    if (!record || record->size() < nh::kSize) return canvas_.music(usual, x, y, "notehead", id, colour);
    const std::string headId = recordItem({nh::kTag, ex::number.get(item.bytes), en::noteId.get(note), 0});
    // A head's own record can be highlighted while its entry is not.
    const char* headColour = options_.changed.count(headId) ? kHighlight : colour;
    const uint16_t character = nh::character.get(record->data());
    const int16_t size = nh::size.get(record->data());
    // A size of 0 or less means 100 percent.
    const double scale = size > 0 ? size / 100.0 : 1.0;
    x += nh::horizontalOffset.get(record->data());
    // The stored vertical offset grows upward, so it is subtracted from SVG y.
    y -= nh::verticalOffset.get(record->data());
    if (character == 0) return canvas_.music(usual, x, y, "notehead", headId, headColour, scale);
    // Characters of 256 and above have no glyphs and get a marked box; of several glyphs only the
    // first is drawn.
    const auto glyphs = character < 256 ? musicGlyphsFor(uint8_t(character)) : std::span<const std::string_view>{};
    if (glyphs.empty()) return canvas_.marked(x, y, std::to_string(character), "missing-glyph notehead", headId);
    canvas_.music(glyphs.front(), x, y, "notehead", headId, headColour, scale);
  }

  // Tuplets starting at entries of this frame ('edTU', keyed by entry number): the
  // number on the stem side, with a bracket unless one beam joins exactly the
  // tuplet's entries; hidden tuplets are not drawn. A tuplet holds the entries of
  // its voice from its first on until their notated durations make count x unit.
  void tuplets(const Bytes& frame, const std::vector<EntryDrawn>& drawn, const std::vector<int>& group, int32_t top,
               int32_t middle, int layer) {
    namespace tu = records::tuplet;
    // Counts every entry of the frame, hidden ones included, so they take their time within a
    // tuplet.
    const size_t entryCount = frame.size() / ex::kSize;
    for (size_t start = 0; start < entryCount; ++start) {
      const uint8_t* first = frame.data() + start * ex::kSize;
      if (!(ex::flags.get(first) & ex::kTupletStart)) continue;
      const int32_t number = ex::number.get(first);
      // Only entries with the same voice-2 bit as the first belong to the tuplet.
      const uint32_t voice = ex::flags.get(first) & ex::kVoice2;
      // Indices run from 0 until a record is missing; short or hidden records are skipped without
      // ending the search.
      for (int32_t index = 0;; ++index) {
        const Bytes* record = document_.record({tu::kTag, number, index, 0});
        if (!record) break;
        if (record->size() < tu::kSize || (tu::flags.get(record->data()) & tu::kHidden)) continue;
        // A tuplet of 3 with unit 512 spans 1536, so three eighths of 512 fill it and the loop
        // stops before a fourth.
        const int64_t span = int64_t(tu::count.get(record->data())) * tu::unit.get(record->data());
        // The tuplet's entries as drawn (hidden entries take their time but are not drawn).
        std::vector<size_t> members;
        int64_t filled = 0;
        // At least one entry is taken even when the span is zero or less; negative durations add
        // nothing.
        for (size_t k = start; k < entryCount && filled < std::max<int64_t>(span, 1); ++k) {
          const uint8_t* e = frame.data() + k * ex::kSize;
          if ((ex::flags.get(e) & ex::kVoice2) != voice) continue;
          filled += std::max<int32_t>(ex::duration.get(e), 0);
          // Only drawn entries become members, found by their address in the frame.
          for (size_t d = 0; d < drawn.size(); ++d)
            if (drawn[d].bytes == e) members.push_back(d);
        }
        if (members.empty()) continue;
        const RecordKey key{tu::kTag, number, index, 0};
        tuplet(key, tu::count.get(record->data()), drawn, members, group, top, middle, layer);
      }
    }
  }

  void tuplet(const RecordKey& key, int16_t count, const std::vector<EntryDrawn>& drawn,
              const std::vector<size_t>& members, const std::vector<int>& group, int32_t top, int32_t middle,
              int layer) {
    const std::string id = recordItem(key);
    // A highlight on the tuplet record wins; otherwise it takes the colour of the entry it starts
    // at.
    const char* colour = options_.changed.count(id) ? kHighlight : colourOf(entryItem(key.key1), layer);
    // The number goes on the stem side of the first member.
    const bool above = drawn[members.front()].up;
    // The farthest the notes, stems and beams reach on that side, and 36 EVPU beyond.
    double level = above ? -1e9 : 1e9;
    for (size_t d : members) {
      const EntryDrawn& item = drawn[d];
      // A rest reaches a space beyond the middle line; a note reaches its outer head, or its stem
      // end when the stem is on the tuplet's side and the note is shorter than 4096.
      double reach = item.isNote ? (above ? item.highest : item.lowest) : (above ? middle + 24 : middle - 24);
      if (item.isNote && item.duration.base < 4096 && item.up == above) reach = item.stemEnd;
      level = above ? std::max(level, reach) : std::min(level, reach);
    }
    level += above ? 36 : -36;
    // Spans from the first member's x to 28 EVPU past the last one's, the width of a black head.
    const double left = drawn[members.front()].x, right = drawn[members.back()].x + 28;
    const double centre = (left + right) / 2, y = yOf(top, level);
    // A beam that joins exactly these entries stands for the bracket.
    const int beam = group[members.front()];
    bool beamed = beam >= 0;
    for (size_t d : members) beamed = beamed && group[d] == beam;
    // The bracket is left out only when every member is in one beam and that beam holds no other
    // entries.
    const auto inBeam = std::count(group.begin(), group.end(), beam);
    beamed = beamed && size_t(inBeam) == members.size();
    const std::string digits = std::to_string(count);
    const std::u32string text(digits.begin(), digits.end());
    // Measured at 10 italic points so the digits can be centred and the bracket's gap sized around
    // them.
    const double width = canvas_.text(text, 0, 0, 10, "", "", colour, true, true);
    canvas_.raw("<g class=\"tuplet-number\" data-id=\"" + id + "\" transform=\"translate(" + number(centre) + " " +
                number(y) + ")\">\n");
    // Centred on the translated point, with the baseline 14 EVPU below it.
    canvas_.text(text, -width / 2, 14, 10, "tuplet-digits", "", colour, true);
    canvas_.raw("</g>\n");
    if (beamed) return;
    // The hooks point 12 EVPU towards the notes; the line leaves a gap of half the number's width
    // plus 8 on each side of the centre.
    const double hook = above ? 12 : -12, gap = width / 2 + 8;
    canvas_.path("M" + number(left) + " " + number(y + hook) + "L" + number(left) + " " + number(y) + "L" +
                     number(centre - gap) + " " + number(y) + "M" + number(centre + gap) + " " + number(y) + "L" +
                     number(right) + " " + number(y) + "L" + number(right) + " " + number(y + hook),
                 "tuplet-bracket", id, colour, false, 2);
  }

  // Indices 0 to 31: a missing index 0 is passed over, but any later missing index ends the scan.
  // Articulations whose definition record is missing are skipped.
  void articulations(const EntryDrawn& item, const MeasurePlace& place, int32_t top, const char* colour) {
    (void)place;
    const int32_t number = ex::number.get(item.bytes);
    for (int32_t index = 0; index < 32; ++index) {
      const Bytes* record = document_.record({ar::kTag, number, index, 0});
      if (!record) {
        if (index > 0) break;
        continue;
      }
      const Bytes* definition = document_.record({ad::kTag, ar::definition.get(record->data()), 0, 0});
      if (!definition) continue;
      const uint8_t character = uint8_t(ad::character.get(definition->data()));
      // The definition's vertical offset only chooses the side: zero or more puts the mark above.
      const bool above = ad::verticalOffset.get(definition->data()) >= 0;
      // 14 EVPU is the middle of a 28-EVPU head; the glyph is then centred on that x.
      const double x = item.x + ad::horizontalOffset.get(definition->data()) + ar::horizontalOffset.get(record->data()) + 14;
      // 18 EVPU beyond the entry box on the chosen side, plus the record's own offset.
      const double height = (above ? item.layout->entry.top + 18 : item.layout->entry.bottom - 18) +
                            ar::verticalOffset.get(record->data());
      const auto glyphs = musicGlyphsFor(character);
      const std::string id = recordItem({ar::kTag, number, index, 0});
      if (glyphs.empty()) {
        canvas_.marked(x, yOf(top, height), std::to_string(character), "missing-glyph", id);
        continue;
      }
      std::string glyph(glyphs.front());
      // Below the notes a "scripts.u…" glyph is swapped for its "scripts.d…" twin by changing the
      // character after "scripts.".
      if (!above && glyph.starts_with("scripts.u")) glyph[8] = 'd';
      canvas_.music(glyph, x - canvas_.musicAdvance(glyph) / 2, yOf(top, height), "articulation", id,
                    options_.changed.count(id) ? kHighlight : colour);
    }
  }

  // Indexed as articulations are. Each expression is placed from the entry's x and its highest
  // note, or lowest when flagged below; non-text expressions and those without readable text get a
  // box and are reported once.
  void noteExpressions(const EntryDrawn& item, int32_t top, const char* colour) {
    const int32_t number = ex::number.get(item.bytes);
    for (int32_t index = 0; index < 32; ++index) {
      const Bytes* record = document_.record({ne::kTag, number, index, 0});
      if (!record) {
        if (index > 0) break;
        continue;
      }
      const RecordKey key{ne::kTag, number, index, 0};
      const std::string id = recordItem(key);
      const uint16_t flags = ne::flags.get(record->data());
      const double x = item.x + ne::horizontalOffset.get(record->data());
      const double reference = (flags & ne::kBelow) ? item.lowest : item.highest;
      const double y = yOf(top, reference + ne::verticalOffset.get(record->data()));
      const auto text = ne::isTextExpression(flags)
                            ? expressionText(document_, ne::definition.get(record->data()))
                            : std::nullopt;
      if (!text) {
        canvas_.marked(x, y, "edED", "unknown", id);
        noteUnknown("shape expression (edED)");
        continue;
      }
      drawExpression(canvas_, *text, x, y, id, options_.changed.count(id) ? kHighlight : colour);
    }
  }

  void measureExpressions(const MeasurePlace& place, int32_t staffId, int32_t top, const SystemPlace& system) {
    const bool firstShown = !system.staffTops.empty() && top == system.staffTops.front();
    // Up to 64 records per measure, indexed as articulations are.
    for (int32_t index = 0; index < 64; ++index) {
      const Bytes* record = document_.record({me::kTag, place.measure, index, 0});
      if (!record) {
        if (index > 0) break;
        continue;
      }
      const uint16_t flags = me::flags.get(record->data());
      // shownOn 0 means no single staff: the expression is drawn once, on the system's first
      // staff.
      int32_t shownOn = 0;
      int32_t horizontal = 0;
      // Full-size records carry staff and horizontal-offset fields; a short record takes its staff
      // from the flags only when its single-staff flag is set.
      if (record->size() >= me::kSize) {
        shownOn = me::staff.get(record->data());
        horizontal = me::horizontalOffset.get(record->data());
      } else if (flags & me::kSingleStaff) {
        shownOn = flags & me::kStaffMask;
      }
      // A staff list: drawn on the first shown staff (docs/render.md).
      if (shownOn ? shownOn != staffId : !firstShown) continue;
      const RecordKey key{me::kTag, place.measure, index, 0};
      const std::string id = recordItem(key);
      const double x = place.left + simhost::horizontalPositionOf(document_, place.measure, me::position.get(record->data())) +
                       horizontal;
      // The vertical offset is measured up from the staff's top line.
      const double y = yOf(top, me::verticalOffset.get(record->data()));
      const auto text = me::isShapeExpression(flags) ? std::nullopt
                                                     : expressionText(document_, me::definition.get(record->data()));
      if (!text) {
        canvas_.marked(x, y, "otDY", "unknown", id);
        noteUnknown("shape expression (otDY)");
        continue;
      }
      drawExpression(canvas_, *text, x, y, id, colourOf(id));
    }
  }

  // Text blocks shown in this measure of the staff ('dtmt', keyed by staff, measure
  // and index): their text at the stored position from the measure's left edge
  // and the staff's top line.
  void textBlocks(const MeasurePlace& place, int32_t staffId, int32_t top) {
    namespace tb = records::text_block_assignment;
    // Indices run from 0 until a record is missing; short records are skipped.
    for (int32_t index = 0;; ++index) {
      const RecordKey key{tb::kTag, staffId, place.measure, index};
      const Bytes* record = document_.record(key);
      if (!record) break;
      if (record->size() < tb::kSize) continue;
      const std::string id = recordItem(key);
      const double x = place.left + tb::horizontalPosition.get(record->data());
      const double y = yOf(top, tb::verticalPosition.get(record->data()));
      const Bytes* text = document_.record({records::block_text::kTag, tb::textBlock.get(record->data()), 0, 0});
      if (!text) {
        canvas_.marked(x, y, "dtmt", "unknown", id);
        noteUnknown("text block without text (dtmt)");
        continue;
      }
      ExpressionText shown = readTextBlock(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
      while (!shown.text.empty() && shown.text.back() == '\0') shown.text.pop_back();
      // Music-font blocks go through the character table; all others are drawn in the text font.
      if (shown.musicFont) drawExpression(canvas_, shown, x, y, id, colourOf(id));
      else canvas_.text(fromWindows1252(shown.text), x, y, shown.points, "text-block", id, colourOf(id), shown.italic);
    }
  }

  // Smart shapes with an end on this system and staff.
  void smartShapes(const SystemPlace& system, int32_t staffId, int32_t top) {
    // Every record is scanned once for each staff of each system.
    if (system.measures.empty()) return;
    const int32_t first = system.measures.front().measure, last = system.measures.back().measure;
    for (const auto& [key, bytes] : document_.records()) {
      if (key.tag != ss::kTag && key.tag != ss::kOlderTag) continue;
      const uint8_t* shape = bytes.data();
      if (ss::staff.get(shape) != staffId) continue;
      const int32_t startMeasure = ss::start.measure.get(shape), endMeasure = ss::end.measure.get(shape);
      // Shapes entirely outside the system's measures are skipped; those crossing its edge are cut
      // at that edge.
      if (endMeasure < first || startMeasure > last) continue;
      auto xOf = [&](const ss::End& end, int32_t measure) -> double {
        const auto place = std::find_if(system.measures.begin(), system.measures.end(),
                                        [&](const MeasurePlace& p) { return p.measure == measure; });
        // An end in a measure not on this system sits at the system's left edge when that measure
        // is earlier, otherwise at its right edge.
        if (place == system.measures.end()) return measure < first ? system.measures.front().left : system.right();
        return place->left + simhost::horizontalPositionOf(document_, measure, end.position.get(shape)) +
               end.horizontalOffset.get(shape);
      };
      const double x1 = xOf(ss::start, startMeasure), x2 = xOf(ss::end, endMeasure);
      const double y1 = yOf(top, ss::start.verticalOffset.get(shape)), y2 = yOf(top, ss::end.verticalOffset.get(shape));
      const std::string id = recordItem(key);
      const char* colour = colourOf(id);
      const int16_t type = ss::type.get(shape);
      // Half the opening width, at least 0, on each side of the open end.
      const double open = std::max<int16_t>(ss::openingWidth.get(shape), 0) / 2.0;
      if (type == ss::kCrescendo || type == ss::kDecrescendo) {
        const bool cresc = type == ss::kCrescendo;
        // A crescendo's point is at its start, a decrescendo's at its end.
        const double pointX = cresc ? x1 : x2, pointY = cresc ? y1 : y2;
        const double openX = cresc ? x2 : x1, openY = cresc ? y2 : y1;
        canvas_.path("M" + number(openX) + " " + number(openY - open) + "L" + number(pointX) + " " + number(pointY) +
                         "L" + number(openX) + " " + number(openY + open),
                     "hairpin", id, colour, false, 2);
      } else if (type == 0 || type == 1) {
        const double bend = type == 1 ? -1 : 1;  // 1: slur over the notes
        // A cubic curve with control points a quarter of the way in from each end and 30 EVPU off
        // the line.
        canvas_.path("M" + number(x1) + " " + number(y1) + "C" + number(x1 + (x2 - x1) / 4) + " " +
                         number(y1 + bend * 30) + " " + number(x2 - (x2 - x1) / 4) + " " + number(y2 + bend * 30) +
                         " " + number(x2) + " " + number(y2),
                     "slur", id, colour, false, 2.4);
      } else if (type == ss::kCustomLine || type == ss::kCustomLine2) {
        canvas_.line(x1, y1, x2, y2, 2, "shape-line", id, colour);
      } else {
        // Any other type gets a box labelled with its number and is reported.
        canvas_.marked(x1, y1, "SOSH " + std::to_string(type), "unknown", id);
        noteUnknown("smart shape type " + std::to_string(type));
      }
    }
  }

  const Document& document_;
  const RenderOptions& options_;
  Fonts& fonts_;
  Canvas& canvas_;
};

// Prints the four tag bytes, most significant first, as characters; if any byte is outside
// printable ASCII the whole tag is shown as eight hex digits instead.
std::string tagText(uint32_t tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char((tag >> shift) & 0xFF);
    if (c < 32 || c > 126) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "0x%08X", tag);
      return buffer;
    }
    text += c;
  }
  return text;
}

// Record kinds the renderer draws or reads for drawing, and those with nothing
// of their own to show (sound, defaults, editing aids).
bool understood(uint32_t tag) {
  using records::makeTag;
  // Looked up by a linear search over this list.
  static const uint32_t kKnown[] = {
      records::measure::kTag, records::staff::kTag, records::beatchart::kTag, me::kTag,
      records::measure_expression_position::kTag, ne::kTag, ss::kTag, ss::kOlderTag, ad::kTag, ar::kTag, ed::kTag,
      simhost::kNewerDefinitionTag, records::text_block::kTag, records::block_text::kTag,
      records::expression_enclosure::kTag, records::metatool_assignment::kTag,
      records::expression_staff_list::kScoreTag, records::expression_staff_list::kPartsTag,
      records::expression_staff_list::kScoreTag2, records::expression_staff_list::kPartsTag2,
      records::multimeasure_rest::kTag, records::staff_usage::kTag, records::secondary_beam_break::kTag,
      records::tuplet::kTag, records::notehead::kTag, records::text_block_assignment::kTag,
      records::font_defaults::kTag, records::playback_tempo::kTag, records::tempo_change::kTag};
  return std::find(std::begin(kKnown), std::end(kKnown), tag) != std::end(kKnown);
}

// Host record kinds not drawn yet whose first key is not a measure: listed as not
// drawn, but no box at the measure of that number.
bool keyedByOtherThanMeasure(uint32_t tag) {
  static const uint32_t kKinds[] = {records::staff_group::kTag, records::staff_system::kTag,
                                    records::staff_system::kOlderTag, records::page::kTag};
  return std::find(std::begin(kKinds), std::end(kKinds), tag) != std::end(kKinds);
}

}  // namespace

// These ids are written as data-id and compared with RenderOptions::changed: "e" plus the entry
// number, such as "e12".
std::string entryItem(int32_t entryNumber) { return "e" + std::to_string(entryNumber); }
// The tag text and the three key parts joined by colons, such as "edNH:12:3:0".
std::string recordItem(const RecordKey& key) {
  return tagText(key.tag) + ":" + std::to_string(key.key1) + ":" + std::to_string(key.key2) + ":" +
         std::to_string(key.inci);
}
// "m" plus the measure number, such as "m5".
std::string measureItem(int32_t measure) { return "m" + std::to_string(measure); }

namespace {

// Draws one page of a laid-out score into the canvas, shifted down by `offsetY`.
std::vector<std::string> drawPage(const Document& document, const RenderOptions& options, Fonts& fonts,
                                  Canvas& canvas, const ScoreLayout& layout, const PageLayout& page) {
  // Every system is drawn with `first` set, so staff names appear on each one.
  PageWriter writer(document, options, fonts, canvas);
  for (size_t i = 0; i < page.systems.size(); ++i)
    writer.system(page.systems[i], layout.staffIds, true);
  // Records of kinds the renderer does not know: a marked box at their measure when it is on the page.
  for (const auto& [key, bytes] : document.records()) {
    // Each unknown tag is listed by name once.
    if (understood(key.tag)) continue;
    const std::string name = tagText(key.tag);
    if (std::find(writer.notUnderstood.begin(), writer.notUnderstood.end(), name) == writer.notUnderstood.end())
      writer.notUnderstood.push_back(name);
    // Kinds keyed by something other than a measure are listed but get no box.
    if (keyedByOtherThanMeasure(key.tag)) continue;
    // A box is drawn wherever the record's first key matches a measure on the page, 60 EVPU above
    // that system.
    for (const SystemPlace& system : page.systems)
      for (const MeasurePlace& place : system.measures)
        if (place.measure == key.key1) canvas.marked(place.left + 4, system.top - 60, name, "unknown", recordItem(key));
  }
  return writer.notUnderstood;
}

}  // namespace

// The fonts are opened before any layout. Pages are numbered from 1, and the error names the page
// count when the page does not exist.
std::optional<RenderResult> renderPage(const Document& document, const RenderOptions& options, std::string& error) {
  Fonts* opened = fonts(error);
  if (!opened) return std::nullopt;
  const ScoreLayout layout = layoutScore(document, options.measures, options.slots);
  if (options.page < 1 || options.page > int32_t(layout.pages.size())) {
    error = "the document has " + std::to_string(layout.pages.size()) + " page(s); there is no page " +
            std::to_string(options.page);
    return std::nullopt;
  }
  const PageLayout& page = layout.pages[size_t(options.page - 1)];
  Canvas canvas(*opened);
  RenderResult result;
  result.notUnderstood = drawPage(document, options, *opened, canvas, layout, page);
  result.pageCount = int32_t(layout.pages.size());
  // Width and height come from the page's layout, in EVPU.
  result.svg = canvas.finish(page.width, page.height);
  return result;
}

// Compares entries by entry number across all frames, records by key, and measures by width. Only
// items present in `after` can be listed: an entry or record that exists only in `before` adds no
// id.
std::set<std::string> changedItems(const Document& before, const Document& after) {
  std::set<std::string> changed;
  std::map<int32_t, std::span<const uint8_t>> entriesBefore;
  for (const auto& [key, bytes] : before.frames())
    for (size_t at = 0; at + ex::kSize <= bytes.size(); at += ex::kSize)
      entriesBefore[ex::number.get(bytes.data() + at)] = std::span<const uint8_t>(bytes.data() + at, ex::kSize);
  for (const auto& [key, bytes] : after.frames())
    for (size_t at = 0; at + ex::kSize <= bytes.size(); at += ex::kSize) {
      const auto found = entriesBefore.find(ex::number.get(bytes.data() + at));
      // An entry is changed when it is new or when any of its bytes differ.
      if (found == entriesBefore.end() || !std::equal(found->second.begin(), found->second.end(), bytes.data() + at))
        changed.insert(entryItem(ex::number.get(bytes.data() + at)));
    }
  for (const auto& [key, bytes] : after.records()) {
    const Bytes* old = before.record(key);
    if (!old || *old != bytes) changed.insert(recordItem(key));
  }
  // Measures beyond the old count are changed; any other measure only when the host's width
  // differs.
  for (int32_t measure = 1; measure <= after.measureCount(); ++measure)
    if (measure > before.measureCount() || measureWidth(before, measure) != measureWidth(after, measure))
      changed.insert(measureItem(measure));
  return changed;
}

// Stacks two versions in one picture: `before` without highlights and `after` with its changed ids
// highlighted. Only the first page of each layout is drawn.
std::optional<std::string> renderBeforeAfter(const Document& before, const Document& after,
                                             const RenderOptions& options, std::string& error) {
  Fonts* opened = fonts(error);
  if (!opened) return std::nullopt;
  Canvas canvas(*opened);
  RenderOptions first = options;
  // The before version never highlights, whatever the options hold.
  first.changed.clear();
  RenderOptions second = options;
  second.changed = changedItems(before, after);
  double offset = 0;
  double right = 0;
  const Document* versions[] = {&before, &after};
  const RenderOptions* settings[] = {&first, &second};
  const char* labels[] = {"Before", "After"};
  for (int i = 0; i < 2; ++i) {
    const ScoreLayout layout = layoutScore(*versions[i], settings[i]->measures, settings[i]->slots);
    const PageLayout& page = layout.pages.front();
    // Each version is a group shifted down by the heights of those drawn above it.
    canvas.raw("<g class=\"version\" data-version=\"" + std::string(labels[i]) + "\" transform=\"translate(0 " +
               number(offset) + ")\">\n");
    // The label sits at kMargin, 96 EVPU down, in 14 points; the after label uses the highlight
    // colour.
    canvas.text(std::u32string(labels[i], labels[i] + std::char_traits<char>::length(labels[i])), kMargin, 96, 14,
                "label", "", i == 1 ? kHighlight : "#000");
    drawPage(*versions[i], *settings[i], *opened, canvas, layout, page);
    canvas.raw("</g>\n");
    double bottom = 0;
    // A version's bottom is 96 EVPU below its lowest staff top, or the system's top when a system
    // has no staves; the next version starts 144 EVPU lower.
    for (const SystemPlace& system : page.systems)
      bottom = std::max<double>(bottom, system.staffTops.empty() ? system.top : system.staffTops.back() + 96);
    offset += bottom + 144;
    // The right edge is that of the widest system in either version.
    for (const SystemPlace& system : page.systems) right = std::max<double>(right, system.right());
  }
  // As wide as the music: the selection is usually a few measures.
  return canvas.finish(right + kMargin, offset);
}

}  // namespace render
