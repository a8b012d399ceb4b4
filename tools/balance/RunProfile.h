// The profile a balance run starts from: one hero current, next and owned, the mission set to the level.
#pragma once
#include <string>

// The stored profile text, read back through the game's own reader before it is used so that a change
// of the text format shows here and not as runs that silently play the wrong hero or level.
// Empty with a reason in why when the reader does not return the values asked for.
std::string RunProfileText(int heroType, int mission, std::string& why);

// Writes the profile into dataDir/prefs.json the way the game keeps it (a fresh folder is created).
bool WriteRunProfile(const std::string& dataDir, int heroType, int mission, std::string& why);

// The preference key the game keeps the profile under.
inline constexpr const char* kProfilePrefKey = "_playerSave";
