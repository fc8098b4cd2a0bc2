#pragma once
// The places in the score that use a text expression definition: measure-attached
// expressions that are not shape expressions, and note-attached text expressions.
#include <cstdint>
#include <functional>
#include <vector>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"

namespace textexpr {

// A host mass edit over every measure of the document: progress per measure,
// which is also the user's chance to cancel. Ended as failed unless finished.
class DocumentMassEdit {
 public:
  explicit DocumentMassEdit(host::FinaleHost& finale);
  ~DocumentMassEdit();
  DocumentMassEdit(const DocumentMassEdit&) = delete;
  DocumentMassEdit& operator=(const DocumentMassEdit&) = delete;

  // False when the host refused to start it.
  bool started() const { return handle_ != 0; }
  int32_t measureCount() const { return measureCount_; }
  // The staves of the document in score order (staff ids).
  const std::vector<int32_t>& staves() const { return staves_; }
  // Reports the measure; false when the user cancelled (or it never started).
  bool progress(int32_t measure);
  void finish(bool failed);

 private:
  host::FinaleHost& finale_;
  int32_t handle_ = 0;
  int32_t measureCount_ = 0;
  std::vector<int32_t> staves_;
  bool finished_ = false;
};

// One use: the record that holds it, as loaded.
struct ExpressionUse {
  uint32_t tag = 0;
  int32_t key1 = 0;  // measure, or entry number
  int32_t key2 = 0;  // index
  uint32_t version = 0;
  std::vector<uint8_t> record;

  int16_t definition() const;
  void setDefinition(int16_t number);
};

// Visits every use in the document, measure by measure (measure-attached ones
// first, then note-attached ones staff by staff, layers 1 to 4). Hosts of 2009
// and later keep the 24-byte measure-attached records. False when cancelled.
bool visitExpressionUses(host::FinaleHost& finale, host::compat::RecordAccess& records, DocumentMassEdit& massEdit,
                         int32_t versionYear, const std::function<void(const ExpressionUse&)>& visit);

bool saveExpressionUse(host::compat::RecordAccess& records, const ExpressionUse& use);

}  // namespace textexpr
