// Run mappings: a newer preference record that is a run of consecutive older
// other records (keys -2 and numbers start, start + 1, ...). Each row once; the
// same rows are listed in docs/record-mappings.md.
#include "host/compat/record_mappings.h"

namespace host::compat {

namespace {
constexpr int32_t kKeyMinusOne = kNumberIsKeyMinusOne;

constexpr RunMapping kRunMappings[] = {
    // virtual, source, count, start number, keys served
    {"pfTX", "ot87", 8, 0},
    {"pfTp", "ot58", 4, 0},
    {"pfTs", "ot09", 1, kKeyMinusOne, {1, 9}},
    {"pfSN", "ot04", 1, kKeyMinusOne, {1, 128}},
    {"pfSP", "ot49", 3, 0},
    {"pfSl", "ot62", 1, kKeyMinusOne, {1, 15}},
    {"pfTC", "ot68", 5, 0},
    {"pfTI", "ot48", 4, 0},
    {"pfSC", "ot25", 2, 0},
    {"pfMM", "ot52", 2, 0},
    {"pfND", "ot40", 1, 0},
    {"pfNd", "ot66", 1, 0},
    {"pfPF", "ot77", 4, 0, onlyKey(1)},
    {"pfGD", "ot97", 1, 0},
    {"pfGG", "ot88", 11, 0},
    {"pfGb", "ot89", 1, kKeyMinusOne, {1, 4}},
    {"pfGd", "ot08", 1, 0},
    {"pfGs", "ot19", 1, 0, onlyKey(1)},
};
}  // namespace

std::span<const RunMapping> runMappings() { return kRunMappings; }

}  // namespace host::compat
