#pragma once
// Captions and messages may hold German letters in the Mac OS Roman encoding; this
// turns them into their Windows-1252 codes before display: 0x80 -> Ä, 0x85 -> Ö,
// 0x86 -> Ü, 0x8A -> ä, 0x9A -> ö, 0x9F -> ü, 0xA7 -> ß. Other bytes stay.
#include <string>

namespace framework {

void convertGermanLetters(std::string& text);
std::string withGermanLetters(std::string text);

}  // namespace framework
