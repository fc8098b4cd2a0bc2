/*
 * Rewrites each byte of a string in place through a fixed table of seven codes, leaving every
 * other byte unchanged; withGermanLetters does the same on a by-value copy and returns it.
 */
#include "framework/german_letters.h"

namespace framework {

void convertGermanLetters(std::string& text) {
  for (char& c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 0x80: c = '\xC4'; break;
      case 0x85: c = '\xD6'; break;
      case 0x86: c = '\xDC'; break;
      case 0x8A: c = '\xE4'; break;
      case 0x9A: c = '\xF6'; break;
      case 0x9F: c = '\xFC'; break;
      case 0xA7: c = '\xDF'; break;
      default: break;
    }
  }
}

std::string withGermanLetters(std::string text) {
  convertGermanLetters(text);
  return text;
}

}  // namespace framework
