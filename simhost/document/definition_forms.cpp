/*
 * Keeps the two stored forms of a definition in step. The older record holds font, size, style and
 * text inline, while the newer record names a text block whose text carries formatting commands
 * such as ^font(...)^size(...)^nfx(...). After the older form is written, olderDefinitionWritten
 * rebuilds the newer form and its block text. After the newer form or a block text is written,
 * newerDefinitionWritten and blockTextWritten rebuild the older form. plainDefinition splits a
 * block text into leading formatting and visible text, and formattingCommands builds those
 * commands back; each writer compares bytes before calling setRecord.
 */
#include "simhost/document/definition_forms.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "host/records/layouts.h"
#include "simhost/document/stored_records.h"

namespace simhost {

namespace {
namespace older = records::expression_definition;
namespace newer = records::expression_definition2004;
namespace block = records::text_block;
namespace blockText = records::block_text;

// The words both forms hold at the same place: playback values, header word, flags.
constexpr size_t kSharedFrom = older::playback1.offset;
// The +2 takes in the flags word itself, so the span ends just past it.
constexpr size_t kSharedTo = older::flags.offset + 2;
// Both forms must put the span's ends at the same offsets for one memcpy to serve both directions.
static_assert(newer::value4.offset == older::playback1.offset && newer::flags.offset == older::flags.offset);

struct OlderFields {
  int32_t font = 0;
  int32_t size = 0;
  int16_t style = 0;
  std::string text;
};

// A record shorter than the header yields all-zero fields and empty text.
OlderFields olderFieldsOf(const Bytes& bytes) {
  OlderFields fields;
  if (bytes.size() < older::kHeaderSize) return fields;
  const uint16_t fontWord = uint16_t(older::fontWord.get(bytes.data()));
  // The font word packs the font number into its low byte and a signed size into its high byte:
  // 0xF40C gives font 12 and size -12.
  fields.font = fontWord & 0xFF;
  fields.size = int8_t(fontWord >> 8);
  fields.style = older::styleWord.get(bytes.data());
  const auto* text = reinterpret_cast<const char*>(bytes.data() + older::kTextOffset);
  // The text runs to the first NUL or to the record's end, whichever comes first.
  fields.text.assign(text, strnlen(text, bytes.size() - older::kTextOffset));
  return fields;
}

std::optional<std::string> blockTextOf(const Document& document, int32_t number) {
  // Block number 0 names no text.
  if (number == 0) return std::nullopt;
  const Bytes* bytes = document.record({blockText::kTag, number, 0, 0});
  if (!bytes) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(bytes->data());
  return std::string(text, strnlen(text, bytes->size()));
}

std::optional<int32_t> numberIn(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The older form's font, size and style for a text block's text; `fallback`
// gives what the text's commands do not say. A font name the document lacks is
// added to its font table, as Finale does when it reads a text naming one.
OlderFields resolve(Document& document, const PlainDefinition& plain, const OlderFields& fallback, bool addFonts) {
  // Starts from the fallback, so anything the text's commands leave unset keeps its value. The
  // text itself always comes from the parsed definition.
  OlderFields fields = fallback;
  // A font name wins over a font number. The name is looked up in the font table and added only
  // when addFonts is set.
  if (plain.fontName) {
    const std::optional<int32_t> number =
        addFonts ? document.findOrAddFont(*plain.fontName) : document.findFont(*plain.fontName);
    fields.font = number ? *number : -1;  // -1: a font the document cannot name
  } else if (plain.fontNumber) {
    fields.font = *plain.fontNumber;
  }
  if (plain.size) fields.size = *plain.size;
  if (plain.style) fields.style = int16_t(*plain.style);
  fields.text = plain.text;
  return fields;
}

Bytes olderBytes(const OlderFields& fields, const uint8_t* sharedWords) {
  std::string text = fields.text;
  // Text longer than kReadSize, minus the header, minus one byte is cut to that length.
  text.resize(std::min<size_t>(text.size(), older::kReadSize - older::kHeaderSize - 1));
  Bytes bytes(older::sizeForText(text.size()), 0);
  // Only the low byte of font and of size is kept. A size of -12 becomes 0xF4, which olderFieldsOf
  // reads back as -12.
  older::fontWord.set(bytes.data(), int16_t(uint16_t((fields.font & 0xFF) | ((fields.size & 0xFF) << 8))));
  older::styleWord.set(bytes.data(), fields.style);
  // The shared span comes from the caller's words; newerDefinitionWritten passes them from the
  // newer form.
  std::memcpy(bytes.data() + kSharedFrom, sharedWords, kSharedTo - kSharedFrom);
  std::memcpy(bytes.data() + older::kTextOffset, text.data(), text.size());
  return bytes;
}

bool namedByAnother(const Document& document, int32_t textBlock, const RecordKey& newerKey) {
  const auto& records = document.records();
  // Records are ordered by tag first. Starting at the smallest key of the newer tag and stopping
  // at the next tag therefore visits every newer definition.
  for (auto it = records.lower_bound({kNewerDefinitionTag, INT32_MIN, INT32_MIN, INT32_MIN});
       it != records.end() && it->first.tag == kNewerDefinitionTag; ++it)
    if (it->first != newerKey && it->second.size() >= 2 && newer::textBlock.get(it->second.data()) == textBlock)
      return true;
  return false;
}

int32_t newTextBlockNumber(const Document& document) {
  int32_t highest = 0;
  // Finds the highest block number used by either block records or block texts.
  for (uint32_t tag : {block::kTag, blockText::kTag}) {
    // lower_bound on the smallest key of the next tag lands just past the last record of this tag.
    // Its predecessor holds the highest key1 when it carries this tag.
    auto it = document.records().lower_bound({tag + 1, INT32_MIN, INT32_MIN, INT32_MIN});
    if (it != document.records().begin() && std::prev(it)->first.tag == tag)
      highest = std::max(highest, std::prev(it)->first.key1);
  }
  // The number is stored in a 16-bit field, so the result never exceeds INT16_MAX. A highest
  // number of 40 gives 41, and an empty document gives 1.
  return std::min(highest, int32_t(INT16_MAX) - 1) + 1;
}

void setBlockText(Document& document, int32_t number, const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  const Bytes* stored = document.record({blockText::kTag, number, 0, 0});
  // An unchanged text is not written again.
  if (!stored || *stored != bytes) document.setRecord({blockText::kTag, number, 0, 0}, std::move(bytes));
}

}  // namespace

PlainDefinition plainDefinition(std::string_view formatted) {
  PlainDefinition plain;
  bool visibleSeen = false;
  size_t i = 0;
  // Formatting commands count only before the first visible character; later ones are dropped from
  // the text. For "^font(Serif,0)^size(14)Loud^size(9)" the font name is Serif, the size is 14 and
  // the text is "Loud".
  while (i < formatted.size()) {
    if (formatted[i] != '^') {
      plain.text += formatted[i++];
      visibleSeen = true;
      continue;
    }
    if (i + 1 < formatted.size() && formatted[i + 1] == '^') {  // an escaped caret
      plain.text += "^^";
      i += 2;
      visibleSeen = true;
      continue;
    }
    size_t nameEnd = i + 1;
    while (nameEnd < formatted.size() && isLetter(formatted[nameEnd])) ++nameEnd;
    // The argument ends at the first ")", so it can never contain one.
    const size_t close = nameEnd < formatted.size() && formatted[nameEnd] == '(' ? formatted.find(')', nameEnd)
                                                                                 : std::string_view::npos;
    // A caret with no letters after it, or with no parenthesised argument, is ordinary text.
    if (nameEnd == i + 1 || close == std::string_view::npos) {
      plain.text += formatted[i++];
      visibleSeen = true;
      continue;
    }
    const std::string_view name = formatted.substr(i + 1, nameEnd - i - 1);
    const std::string_view argument = formatted.substr(nameEnd + 1, close - nameEnd - 1);
    const bool formatting = name == "font" || name == "fontid" || name == "size" || name == "nfx";
    // Other commands stay in the text word for word and count as visible.
    if (!formatting) {
      plain.text += formatted.substr(i, close + 1 - i);
      visibleSeen = true;
    } else if (!visibleSeen) {
      if (name == "font") {
        // Only the part before a comma is the name. A later font name or number replaces an
        // earlier one.
        plain.fontName = std::string(argument.substr(0, argument.find(',')));
        plain.fontNumber.reset();
      } else if (name == "fontid") {
        // An unreadable number leaves the font name in place and clears the number.
        if ((plain.fontNumber = numberIn(argument))) plain.fontName.reset();
      } else if (name == "size") {
        // An unreadable size or style clears any earlier one.
        plain.size = numberIn(argument);
      } else {
        plain.style = numberIn(argument);
      }
    }
    i = close + 1;
  }
  return plain;
}

std::string formattingCommands(const Document& document, int32_t fontNumber, int32_t size, int16_t style) {
  std::string commands;
  const auto font = document.fonts().find(fontNumber);
  // A font number missing from the font table gives no font command.
  if (font != document.fonts().end()) commands += "^font(" + font->second + ")";
  if (size != 0) commands += "^size(" + std::to_string(size) + ")";
  // The style is always written, as an unsigned value: style -1 gives "^nfx(65535)".
  commands += "^nfx(" + std::to_string(uint16_t(style)) + ")";
  return commands;
}

void olderDefinitionWritten(Document& document, const RecordKey& key) {
  const Bytes* stored = document.record(key);
  if (!stored || stored->size() < older::kHeaderSize) return;
  // Copied because the writes below change the document the pointer points into.
  const Bytes olderForm = *stored;
  const OlderFields fields = olderFieldsOf(olderForm);

  const RecordKey newerKey{kNewerDefinitionTag, key.key1, key.key2, key.inci};
  const Bytes* existing = document.record(newerKey);
  Bytes newerForm = existing ? *existing : Bytes(newer::kBlockSize, 0);
  // A newer form made from scratch is zero-filled apart from its kind word.
  if (!existing) newer::kindWord.set(newerForm.data(), newer::kNewDefinitionKind);
  std::memcpy(newerForm.data() + kSharedFrom, olderForm.data() + kSharedFrom, kSharedTo - kSharedFrom);

  const std::string formatted = formattingCommands(document, fields.font, fields.size, fields.style) + fields.text;
  int32_t textBlock = newer::textBlock.get(newerForm.data());
  const std::optional<std::string> current = blockTextOf(document, textBlock);
  // A block that another definition also names is left alone. This definition gets a fresh block
  // instead, so the other definition's text does not change.
  if (current && !namedByAnother(document, textBlock, newerKey)) {
    // A text that already says what the older form says keeps its other formatting.
    const OlderFields shown = resolve(document, plainDefinition(*current), fields, false);
    if (shown.font != fields.font || shown.size != fields.size || shown.style != fields.style ||
        shown.text != fields.text)
      setBlockText(document, textBlock, formatted);
  } else {
    textBlock = newTextBlockNumber(document);
    // A zero-filled block record is created alongside the text, and the newer form is pointed at
    // the new number.
    document.setRecord({block::kTag, textBlock, 0, 0}, Bytes(block::kSize, 0));
    setBlockText(document, textBlock, formatted);
    newer::textBlock.set(newerForm.data(), int16_t(textBlock));
  }
  if (!existing || *existing != newerForm) document.setRecord(newerKey, std::move(newerForm));
}

void newerDefinitionWritten(Document& document, const RecordKey& key, std::optional<int32_t> previousBlock) {
  const Bytes* stored = document.record(key);
  // A newer form shorter than a full block is ignored.
  if (!stored || stored->size() < newer::kBlockSize) return;
  const Bytes newerForm = *stored;
  const int32_t textBlock = newer::textBlock.get(newerForm.data());

  const RecordKey olderKey{older::kTag, key.key1, key.key2, key.inci};
  const Bytes* existing = document.record(olderKey);
  OlderFields fallback;
  if (existing) {
    const OlderFields own = olderFieldsOf(*existing);
    fallback.text = own.text;
    // The older text is always the fallback. Font, size and style are kept only when the newer
    // form still names its previous block, so switching blocks resets what the new text omits to
    // zero; a missing previousBlock never equals a number.
    if (previousBlock == textBlock) fallback = own;
  }
  OlderFields fields = fallback;
  // Without block text, the older form keeps the fallback.
  if (const std::optional<std::string> formatted = blockTextOf(document, textBlock))
    fields = resolve(document, plainDefinition(*formatted), fallback, true);
  if (fields.font < 0) fields.font = 0;  // the font table is full
  Bytes olderForm = olderBytes(fields, newerForm.data() + kSharedFrom);
  if (!existing || *existing != olderForm) document.setRecord(olderKey, std::move(olderForm));
}

void blockTextWritten(Document& document, int32_t textBlock) {
  // Keys are gathered first so that no record is written while the record map is being walked.
  std::vector<RecordKey> naming;
  const auto& records = document.records();
  for (auto it = records.lower_bound({kNewerDefinitionTag, INT32_MIN, INT32_MIN, INT32_MIN});
       it != records.end() && it->first.tag == kNewerDefinitionTag; ++it)
    if (it->second.size() >= newer::kBlockSize && newer::textBlock.get(it->second.data()) == textBlock)
      naming.push_back(it->first);
  // The block is passed as the previous one, so each older form keeps its own font, size and style
  // wherever the new text is silent.
  for (const RecordKey& key : naming) newerDefinitionWritten(document, key, textBlock);
}

}  // namespace simhost
