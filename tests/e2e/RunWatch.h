// What an end-to-end run looks at besides the screen: the moments of the run (battles, deaths, level
// starts and ends, as the game's own events announce them), the profile in memory and as stored, and the
// analytics lines, all read, never changed.
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/ShippedGame.h"
#include "game/GameManager.h"
#include "profile/Player.h"
#include "profile/PlayerStorage.h"
#include "rooms/PlatformController.h"
#include "ui/MainPanelController.h"

// Counts and times the run's moments. It must be detached (or gone) before the world is stopped, so the
// teardown check sees only the game's own handlers.
class RunWatch {
 public:
  explicit RunWatch(ShippedGame& game) : game_(game) { Subscribe(true); }
  ~RunWatch() { Detach(); }
  void Detach() {
    if (attached_) Subscribe(false);
    attached_ = false;
  }

  int battles = 0, battlesWon = 0, deaths = 0, prepares = 0, starts = 0;
  float lastDeathAt = -1.f, lastBattleWonAt = -1.f;
  std::vector<LevelResult> finishes;
  int Victories() const {
    int n = 0;
    for (LevelResult r : finishes) n += r == LevelResult::Victory;
    return n;
  }

 private:
  void OnBattle() { ++battles; }
  void OnBattleWon() {
    ++battlesWon;
    lastBattleWonAt = game_.seconds();
  }
  void OnDie() {
    ++deaths;
    lastDeathAt = game_.seconds();
  }
  void OnPrepare() { ++prepares; }
  void OnStart() { ++starts; }
  void OnFinish(LevelResult r) { finishes.push_back(r); }
  void Subscribe(bool on) {
    if (on) {
      PlatformController::StartBattleAction.Add(this, &RunWatch::OnBattle);
      PlatformController::CompliteBattleAction.Add(this, &RunWatch::OnBattleWon);
      GameManager::PlayerDieAction.Add(this, &RunWatch::OnDie);
      GameManager::LevelPrepareAction.Add(this, &RunWatch::OnPrepare);
      GameManager::LevelStartAction.Add(this, &RunWatch::OnStart);
      GameManager::LevelFinishAction.Add(this, &RunWatch::OnFinish);
    } else {
      PlatformController::StartBattleAction.Remove(this, &RunWatch::OnBattle);
      PlatformController::CompliteBattleAction.Remove(this, &RunWatch::OnBattleWon);
      GameManager::PlayerDieAction.Remove(this, &RunWatch::OnDie);
      GameManager::LevelPrepareAction.Remove(this, &RunWatch::OnPrepare);
      GameManager::LevelStartAction.Remove(this, &RunWatch::OnStart);
      GameManager::LevelFinishAction.Remove(this, &RunWatch::OnFinish);
    }
  }
  ShippedGame& game_;
  bool attached_ = true;
};

namespace e2e {

// The profile in memory, as every screen reads it.
inline const Player* LiveProfile(ShippedGame& g) {
  auto* main = g.FindObject<MainPanelController>();
  if (!main) {
    for (GameObject* root : g.scene().roots())
      if ((main = root->GetComponentInChildren<MainPanelController>(true))) break;
  }
  return main && main->playerStorageSO ? &main->playerStorageSO->ConcretePlayer() : nullptr;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The profile text as stored in the data folder's preference file: what the next start reads.
inline std::string StoredProfileText(const std::string& dataDir) {
  const auto prefs = nlohmann::json::parse(ReadFile(dataDir + "/prefs.json"), nullptr, false);
  if (prefs.is_discarded() || !prefs.is_object() || !prefs.contains("_playerSave")) return {};
  return prefs["_playerSave"].get<std::string>();
}
inline nlohmann::json StoredProfile(const std::string& dataDir) {
  return nlohmann::json::parse(StoredProfileText(dataDir), nullptr, false);
}

// The digest the game prints at its end over the profile text ("profile digest ..."), in its format.
inline std::string ProfileDigest(const std::string& profileText) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : profileText + '\0') h = (h ^ c) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// The digest of the last profile text the game's log reports saved ("PROFILE: saved the profile (digest
// ...)"), or "".
inline std::string LastSavedDigest(const std::string& output) {
  const std::string prefix = "PROFILE: saved the profile (digest ";
  const size_t at = output.rfind(prefix);
  if (at == std::string::npos) return {};
  const size_t from = at + prefix.size(), close = output.find(')', from);
  return close == std::string::npos ? std::string() : output.substr(from, close - from);
}

// One stored hero's entry, or null.
inline const nlohmann::json* StoredHero(const nlohmann::json& profile, HeroType type) {
  if (!profile.is_object() || !profile.contains("playerAvailableHeroes")) return nullptr;
  for (const auto& h : profile["playerAvailableHeroes"])
    if (h.value("heroType", -1) == static_cast<int>(type)) return &h;
  return nullptr;
}

// The analytics lines of the data folder: (event, level_number, result) in order.
struct Report {
  std::string event, level, result;
};
inline std::vector<Report> Reports(const std::string& dataDir) {
  std::vector<Report> out;
  std::ifstream in(dataDir + "/analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.contains("params")) continue;
    const auto& p = j["params"];
    out.push_back({j.value("event", ""), p.value("level_number", ""), p.value("result", "")});
  }
  return out;
}

}  // namespace e2e
