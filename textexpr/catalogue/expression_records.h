#pragma once
// The catalogue's reading and writing of the host records behind a text
// expression definition: both forms of 'SODT', the text block holding its
// formatted text, its enclosure and the metatool assignments; and the font table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "textexpr/catalogue/txt_expr_rec.h"

namespace textexpr {

using TextBlockInfo = std::array<uint8_t, records::text_block::kSize>;
using EnclosureBytes = std::array<uint8_t, records::expression_enclosure::kSize>;
using MetatoolBytes = std::array<uint8_t, records::metatool_assignment::kSize>;

class ExpressionRecords {
 public:
  ExpressionRecords(host::FinaleHost& finale, host::compat::RecordAccess& records)
      : finale_(finale), records_(records) {}

  // --- 'SODT', older form
  // True when the host has definition `number` (a size query).
  bool definitionExists(int32_t number);
  // Header words, the word after the header, the text and the older data size.
  bool readOlder(int32_t number, TTxtExprRec& definition);
  // Header and text (a blank when empty); sets the older data size.
  bool writeOlder(int32_t number, TTxtExprRec& definition);
  bool deleteDefinition(int32_t number);

  // --- 'SODT', newer form: the whole data (block and description)
  std::optional<std::vector<uint8_t>> readNewerData(int32_t number, uint32_t version);
  bool writeNewerData(int32_t number, const std::vector<uint8_t>& data, uint32_t version);
  // The data of a 36-byte block and a description, sized for the description.
  static std::vector<uint8_t> newerData(const uint8_t* block, std::string_view description);
  // Copies the words both forms share (playback values, header word, flags
  // word) from the definition into its newer block.
  static void shareWords(TTxtExprRec& definition);
  // The zero-terminated description from byte 34 of newer data.
  static std::string descriptionOf(const std::vector<uint8_t>& data);

  // --- text blocks ('SOTX' header, 'txbl' text)
  // The text of text block `block`, and its header into `info` when given.
  std::optional<std::string> readBlockText(int32_t block, TextBlockInfo* info = nullptr);
  // Writes the text into `block`, or into a new text block when `block` is 0 or
  // cannot be read. Returns the block written, 0 when that failed.
  int32_t writeBlockText(int32_t block, std::string_view text);

  // --- enclosures ('otDe') and metatool assignments ('ot&d')
  bool readEnclosure(int32_t number, EnclosureBytes& enclosure);
  bool writeEnclosure(int32_t number, const EnclosureBytes& enclosure);
  bool deleteEnclosure(int32_t number);
  std::optional<MetatoolBytes> readMetatool(int32_t key);
  // Assigns the key's metatool to text expression definition `number`.
  bool writeMetatool(int32_t key, int32_t number);
  bool deleteMetatool(int32_t key);

  // --- fonts
  // The host's name of a font number, empty when it has none.
  std::string fontName(int fontNumber);
  // The host's number of a font name; the host adds a name the document lacks
  // to its font table. Nothing when the host does not name the font.
  std::optional<int> fontNumber(std::string_view fontName);
  // The number of a font the document has (names compared without regard to
  // case), found without adding anything: for stand-ins that are never written.
  std::optional<int> existingFontNumber(std::string_view fontName);

 private:
  host::FinaleHost& finale_;
  host::compat::RecordAccess& records_;
};

// The text-insert commands that give a text its font, size and style when it is
// written into a text block: "^font(name)" when the font has a name, "^size(n)"
// when the size is not 0, and always "^nfx(style)".
std::string textInsertPrefix(std::string_view fontName, int size, int16_t styleWord);

}  // namespace textexpr
