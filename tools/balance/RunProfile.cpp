// Crafting and storing a balance run's profile.
#include "RunProfile.h"

#include <nlohmann/json.hpp>

#include "game/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/prefs/FilePrefStore.h"
#include "profile/Player.h"
#include "profile/PlayerJson.h"

std::string RunProfileText(int heroType, int mission, std::string& why) {
  if (heroType < static_cast<int>(HeroType::Nulk) || heroType > static_cast<int>(HeroType::Jager) || mission < 1) {
    why = "hero " + std::to_string(heroType) + " or mission " + std::to_string(mission) + " out of range";
    return {};
  }
  // A new profile (the starting hero owned) with the hero added the way the game adds one; the mission
  // counters have no setter, so they are set in the text.
  Player p;
  p.SetNextHero(static_cast<HeroType>(heroType));
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(PlayerJson::Write(p));
  j["currentHero"] = heroType;
  j["nextHero"] = heroType;
  j["playerCurrentMission"] = mission;
  j["playerAllMission"] = mission - 1;
  const std::string text = j.dump();

  const PlayerReadResult back = PlayerJson::Read(text);
  const Player& r = back.player;
  if (!back.complete || static_cast<int>(r.GetCurrentHero()) != heroType ||
      static_cast<int>(r.GetNextHero()) != heroType || r.PlayerCurrentMission() != mission ||
      !r.FindHero(static_cast<HeroType>(heroType))) {
    why = "the game reads the crafted profile differently (" + (back.problems.empty() ? "other values" : back.problems) +
          "): " + text;
    return {};
  }
  return text;
}

bool WriteRunProfile(const std::string& dataDir, int heroType, int mission, std::string& why) {
  const std::string text = RunProfileText(heroType, mission, why);
  if (text.empty()) return false;
  // The store says on standard error that the folder is new; for hundreds of runs that is noise, so its
  // lines are kept and shown only when the write fails.
  std::string lines;
  const int sink = Log::AddSink([&lines](std::string_view l) {
    lines += l;
    lines += '\n';
  });
  Log::SetQuiet(true);
  bool ok = false;
  {
    FilePrefStore store(dataDir);
    store.SetString(kProfilePrefKey, text);
    ok = !store.writeFailing() && store.GetString(kProfilePrefKey) == text;
  }
  Log::SetQuiet(false);
  Log::RemoveSink(sink);
  if (!ok) why = "cannot store the profile in " + dataDir + ": " + lines;
  return ok;
}
