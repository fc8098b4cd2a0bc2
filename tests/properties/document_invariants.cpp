/*
 * Checks a document left by a command against consistency rules and against the document before
 * the command, giving one readable line per fault. documentFaults makes four passes in order. The
 * frame pass builds a map from entry number to frame. The record pass uses that map to find
 * entry-owned records whose entry no frame holds, and it also finds text block assignments that
 * name a missing block. The third pass rechecks the frames that fullFrames reports as full in
 * `before`, and the last saves the document to JSON and loads it back.
 */
#include "tests/properties/document_invariants.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>

#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/files/document_file.h"

namespace properties {

namespace {

namespace ex = records::exentry;

// Builds names like "frame 1/2/1" (staff 1, measure 2, layer 1), which the tests match as
// substrings of fault lines.
std::string frameName(const simhost::FrameKey& key) {
  return "frame " + std::to_string(key.staff) + "/" + std::to_string(key.measure) + "/" + std::to_string(key.layer);
}

std::string recordName(const simhost::RecordKey& key) {
  return records::tagToText(key.tag) + " " + std::to_string(key.key1) + "/" + std::to_string(key.key2) + "/" +
         std::to_string(key.inci);
}

// Records keyed by the entry they belong to (key1 = entry number).
bool belongsToEntry(uint32_t tag) { return records::tagToText(tag).starts_with("ed"); }

// Gives the measure's length as beats times beat duration from its measure record, or -1 when the
// record is missing or shorter than the older layout, which an empty frame's total of 0 cannot
// match.
int32_t measureDuration(const simhost::Document& document, int32_t measure) {
  const simhost::Bytes* soms = document.record({records::measure::kTag, measure, 0, 0});
  if (!soms || soms->size() < records::measure::kOlderSize) return -1;
  return records::measure::beats.get(soms->data()) * records::measure::beatDuration.get(soms->data());
}

// Steps by the fixed entry size, so a trailing partial entry is not read; documentFaults reports
// such frames separately.
int64_t voiceOneDuration(const simhost::Bytes& entries) {
  int64_t total = 0;
  for (size_t at = 0; at + ex::kSize <= entries.size(); at += ex::kSize) {
    const uint8_t* entry = entries.data() + at;
    if ((ex::flags.get(entry) & ex::kVoice2) == 0) total += ex::actualDuration.get(entry);
  }
  return total;
}

}  // namespace

std::vector<simhost::FrameKey> fullFrames(const simhost::Document& document) {
  std::vector<simhost::FrameKey> full;
  for (const auto& [key, entries] : document.frames())
    if (voiceOneDuration(entries) == measureDuration(document, key.measure)) full.push_back(key);
  return full;
}

std::vector<std::string> documentFaults(const simhost::Document& document, const simhost::Document& before) {
  std::vector<std::string> faults;

  // Keeps the first frame seen for each entry number, so a later frame with the same number is
  // reported naming both.
  std::map<int32_t, simhost::FrameKey> entryFrames;
  for (const auto& [key, entries] : document.frames()) {
    if (entries.size() % ex::kSize != 0) faults.push_back(frameName(key) + " is not a whole number of entries");
    if (key.measure < 1 || key.measure > document.measureCount())
      faults.push_back(frameName(key) + " lies outside the document's measures");
    for (size_t at = 0; at + ex::kSize <= entries.size(); at += ex::kSize) {
      const int32_t number = ex::number.get(entries.data() + at);
      if (number <= 0) faults.push_back(frameName(key) + " holds entry number " + std::to_string(number));
      // Non-positive numbers are still entered, and a number repeated within one frame is reported
      // naming that frame twice.
      const auto [found, added] = entryFrames.emplace(number, key);
      if (!added)
        faults.push_back("entry " + std::to_string(number) + " is in " + frameName(found->second) + " and " +
                         frameName(key));
    }
  }

  for (const auto& [key, bytes] : document.records()) {
    // Tags whose text starts with "ed" name their entry in key1; such a record is a fault when the
    // frame pass saw no entry with that number.
    if (belongsToEntry(key.tag) && !entryFrames.contains(key.key1))
      faults.push_back(recordName(key) + " belongs to entry " + std::to_string(key.key1) + ", which no frame holds");
    // Assignments shorter than the layout are skipped rather than read past their end.
    if (key.tag == records::text_block_assignment::kTag && bytes.size() >= records::text_block_assignment::kSize) {
      const int16_t block = records::text_block_assignment::textBlock.get(bytes.data());
      if (!document.record({records::text_block::kTag, block, 0, 0}))
        faults.push_back(recordName(key) + " shows text block " + std::to_string(block) + ", which does not exist");
    }
  }

  // Frames that were not full may change freely; a full one that vanished or whose voice-1 total
  // changed is reported.
  for (const simhost::FrameKey& key : fullFrames(before)) {
    const simhost::Bytes* entries = document.frame(key);
    if (!entries || voiceOneDuration(*entries) != measureDuration(document, key.measure))
      faults.push_back(frameName(key) + " filled its measure before and does not now");
  }

  // Exceptions from either direction become one more fault, so a document the file format rejects
  // still yields a list instead of ending the run.
  try {
    const std::string text = simhost::documentToJson(document, "property run");
    if (!(simhost::documentFromJson(text, "property run") == document))
      faults.push_back("the document loads back from its file as a different document");
  } catch (const std::exception& error) {
    faults.push_back(std::string("the document cannot be saved and loaded again: ") + error.what());
  }
  return faults;
}

}  // namespace properties
