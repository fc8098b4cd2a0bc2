#pragma once
// One text expression definition as the catalogue holds it: what the host keeps
// (both record forms, the texts, the enclosure) and what the catalogue derives
// (sort keys, music font and dynamic marks, usage, metatool key).
#include <array>
#include <cstdint>
#include <string>

#include "host/records/layouts.h"

namespace textexpr {

struct TTxtExprRec {
  int16_t oldDataSize = 14;   // older form: header + text + terminator
  int16_t newDataSize = 36;   // newer form: block + description
  int16_t fontWord = 0;       // low byte: font number; high byte (signed): size in points
  int16_t styleWord = 0;      // font effects; 255 is a special style
  int16_t playback1 = 0;      // first parameter of the playback effect
  int16_t playback2 = 0;      // second parameter of the playback effect
  int16_t headerWord = 0;     // carried unchanged
  uint16_t flagsWord = 0;     // low byte: playback type; 0x0800: has an enclosure; other bits carried
  int16_t lastHeaderWord = 0; // the word after the older header as read; carried, never written over the text
  std::array<uint8_t, records::expression_definition2004::kBlockSize> newerBlock{};
  std::string text;           // plain text (older form)
  std::string formattedText;  // the text block's text with its text-insert commands (newer form)
  int16_t number = 0;         // the definition's number in the document (1-based)
  bool newerFormatRead = false;
  bool writtenInOlderFormat = false;  // written in the older form even on a newer host
  std::string description;
  std::array<uint8_t, records::expression_enclosure::kSize> enclosure{};
  std::string sortText;
  std::string sectionKey;     // compared before the sort text
  bool viewMark = false;      // selected by the last filter
  bool notWritable = false;   // a placeholder, or newer data that was not read: never written
  bool changed = false;
  bool textChanged = false;
  bool keepFormattedText = false;
  bool usesMusicFont = false;
  bool dynamic = false;
  int16_t viewIndex = 0;      // filter result (see TTextExpressions::filter)
  int16_t newNumber = 0;      // after a sort: the new number of the definition whose old number is position + 1
  std::array<uint8_t, records::text_block::kSize> blockInfo{};
  int32_t usageCount = 0;
  uint8_t metatoolKey = 0;    // key character 1..255 whose metatool selects it, 0 = none
  bool placeholder = false;   // stands for a number the document lacks; never found, never written

  int fontNumber() const { return uint8_t(fontWord & 0xFF); }
  int size() const { return int8_t(uint16_t(fontWord) >> 8); }
  void setFont(int fontNumber, int size) { fontWord = int16_t(uint16_t((fontNumber & 0xFF) | ((size & 0xFF) << 8))); }
  bool hasEnclosure() const { return (flagsWord & records::expression_definition::kHasEnclosure) != 0; }
  int playbackType() const { return flagsWord & records::expression_definition::kPlaybackTypeMask; }
  int16_t textBlockNumber() const { return records::expression_definition2004::textBlock.get(newerBlock.data()); }
  void setTextBlockNumber(int16_t block) { records::expression_definition2004::textBlock.set(newerBlock.data(), block); }
};

}  // namespace textexpr
