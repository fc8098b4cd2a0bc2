#pragma once
// The numbered messages (ids 2..24 used, room for 50) and the message titles
// (ids 1..9), each an English / German pair in Windows-1252.

namespace framework {

struct BilingualText {
  const char* english;
  const char* german;
  const char* in(int language) const { return language == 1 ? german : english; }
};

inline constexpr int kMessageSlots = 50;
inline constexpr int kTitleSlots = 10;

// Empty texts for ids without a message or title (also outside the tables).
BilingualText numberedMessage(int id);
BilingualText messageTitle(int id);

}  // namespace framework
