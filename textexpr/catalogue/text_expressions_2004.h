#pragma once
// The smaller catalogue of the newer definition form (hosts of 2004 and later)
// that each command kernel owns: the definitions' newer data, formatted texts
// and enclosures, and a find-or-create by formatted text and three data words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "textexpr/catalogue/expression_records.h"

namespace textexpr {

struct TTxtExprRec2004 {
  int16_t number = 0;
  int16_t dataSize = 0;
  std::vector<uint8_t> data;                // the newer form: block and description
  std::optional<EnclosureBytes> enclosure;  // when the flags word says it has one
  std::string formattedText;                // from the text block
  std::string description;                  // from byte 34 of the data
  bool changed = false;
};

class TTextExpressions2004 {
 public:
  static constexpr int32_t kMaxDefinitions = 10000;
  // Size of the data of a definition made from scratch.
  static constexpr size_t kNewDataSize = 236;

  TTextExpressions2004(host::FinaleHost& finale, host::compat::RecordAccess& records);

  // Reads definitions 1, 2, ... up to the first number the host does not have.
  void load(uint32_t version = records::expression_definition2004::kNewerFlavourVersion);
  int count() const { return int(definitions_.size()); }
  const TTxtExprRec2004& at(int index) const { return definitions_.at(size_t(index)); }

  // The first definition with that formatted text whose data words at offsets
  // 10, 4 and 6 equal a, b and c (each only when not 0); otherwise a new one
  // with these values, written at once. Returns its number, 0 when it could not be written.
  int16_t findOrCreate(std::string_view text, int16_t a, int16_t b, int16_t c);
  // Writes the text block (when changed or without one), the data and the enclosure.
  bool write(TTxtExprRec2004& definition);

 private:
  ExpressionRecords io_;
  uint32_t version_ = records::expression_definition2004::kNewerFlavourVersion;
  std::vector<TTxtExprRec2004> definitions_;
};

}  // namespace textexpr
