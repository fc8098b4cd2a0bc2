#pragma once
// The two forms of a text expression definition on a host of 2004 and later,
// kept consistent as Finale keeps them: both are views of one definition, so a
// write through either form is seen through the other.
//
// The older form (header and plain text) and the newer form (block naming a text
// block, and the description) share the words at bytes 4 to 11 (the two playback
// values, the carried header word and the flags word). The older form's font,
// size and style are the text-insert commands "^font(name)" (or "^fontid(n)"),
// "^size(n)" and "^nfx(n)" that stand before the first visible character of the
// text block's text; its plain text is that text without the font, size and
// style commands (other text inserts stay as they are).
#include <cstdint>
#include <optional>
#include <string>

#include "simhost/document/document.h"

namespace simhost {

// After the older form of definition `key` (stored tag 'SODT') was written: the
// newer form takes the shared words, and its text block the plain text behind the
// commands for the older form's font, size and style. A definition without a
// newer form, or whose text block is missing or also named by another
// definition, gets a new text block (and a newer form made from scratch).
void olderDefinitionWritten(Document& document, const RecordKey& key);

// After the newer form of definition `key` (stored tag kNewerDefinitionTag) was
// written: the older form is derived from it and its text block. Font, size or
// style commands the text lacks keep the older form's values when the text block
// is the one the definition named before (`previousBlock`), else they are 0.
void newerDefinitionWritten(Document& document, const RecordKey& key, std::optional<int32_t> previousBlock);

// After the text of text block `block` ('txbl') was written: every definition
// whose newer form names the block shows its text in the older form.
void blockTextWritten(Document& document, int32_t block);

// What the older form of a definition says, as read from a text block's text.
struct PlainDefinition {
  std::optional<std::string> fontName;  // "^font(name)", cut at its first ","
  std::optional<int32_t> fontNumber;    // "^fontid(n)"
  std::optional<int32_t> size;          // "^size(n)"
  std::optional<int32_t> style;         // "^nfx(n)"
  std::string text;                     // without the font, size and style commands
};
PlainDefinition plainDefinition(std::string_view formattedText);

// The commands that give a text its font, size and style in a text block:
// "^font(name)" when the font has a name, "^size(n)" when the size is not 0,
// and always "^nfx(style)".
std::string formattingCommands(const Document& document, int32_t fontNumber, int32_t size, int16_t style);

}  // namespace simhost
