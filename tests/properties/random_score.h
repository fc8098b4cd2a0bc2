#pragma once
// Random but valid documents for the property tests, as far as the replacement
// host models a score: staves, measures with changing time and key signatures,
// two layers and voice 2, notes, chords, rests, triplets, beams and secondary
// breaks, noteheads, note- and measure-attached text expressions with their
// definitions and fonts, hairpins, text blocks, beat charts, staff systems,
// pages and groups. The same start value always gives the same document.
#include <cstdint>

#include "simhost/document/document.h"

namespace properties {

// A small generator of its own (splitmix64): the standard distributions may
// differ between libraries, and a failing start value must reproduce anywhere.
class Random {
 public:
  explicit Random(uint64_t startValue) : state_(startValue) {}
  uint64_t next();
  // 0..n-1 (0 when n is 0).
  int32_t below(int32_t n) { return n <= 0 ? 0 : int32_t(next() % uint64_t(n)); }
  int32_t between(int32_t low, int32_t high) { return low + below(high - low + 1); }
  bool percent(int chance) { return below(100) < chance; }

 private:
  uint64_t state_;
};

simhost::Document randomScore(uint64_t startValue);

}  // namespace properties
