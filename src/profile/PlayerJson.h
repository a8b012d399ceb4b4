// The profile's stored text: a compact JSON object written member by member in declaration order, and a
// reader that accepts it in any layout and repairs what it cannot read instead of failing.
#pragma once
#include <string>
#include <string_view>

#include "profile/Player.h"

struct PlayerReadResult {
  Player player;  // always a usable profile
  // False when some part of the text could not be read and took its new-profile value.
  bool complete = true;
  // What could not be read, "; "-separated, for the one log line of a repaired load.
  std::string problems;
};

class PlayerJson {
 public:
  static std::string Write(const Player& player);
  // Never fails: a text that is not a JSON object gives the new profile; a member that is missing, of
  // another type or out of range gives its new-profile value and the rest is kept.
  static PlayerReadResult Read(std::string_view text);

  // Texts beyond these limits are not parsed (the preference store holds at most 1 MiB).
  static constexpr size_t kMaxTextBytes = 1 << 20;
  static constexpr int kMaxDepth = 16;

 private:
  // The new profile's values without announcing a new hero: a stored profile is not a new player.
  static Player NewProfile();
};
