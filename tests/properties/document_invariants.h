#pragma once
// What every document the host keeps must satisfy, whatever a command did to it:
// entry numbers are unique, records that belong to an entry ('ed..' tags) or to a
// text block ('dtmt') name one that exists, and the document saves as a file and
// loads again to the same document. Frames that filled their measure (voice 1 of
// the layer: the sounding durations of its entries) in `before` still do.
#include <string>
#include <vector>

#include "simhost/document/document.h"

namespace properties {

// One line per fault found; empty when the document is consistent.
std::vector<std::string> documentFaults(const simhost::Document& document, const simhost::Document& before);

// The frames whose voice-1 entries fill their measure exactly.
std::vector<simhost::FrameKey> fullFrames(const simhost::Document& document);

}  // namespace properties
