// The player profile: coins, owned heroes, mission counters and settings, with the progression rules.
#pragma once
#include <vector>

#include "game/GameTypes.h"
#include "platform/core/Event.h"
#include "platform/core/FieldVisitor.h"
#include "profile/PlayerHero.h"

// How a hero became owned; only decides whether the experience value is reset. Not stored.
enum class UnlockType : int32_t {
  Starting = 0,
  Random_ads = 1,
  Specific_ads = 2,
  Random_currency = 3,
  Specific_currency = 4,
  Random_achievement = 5,
  Specific_achievement = 6,
};
GAME_ENUM_NAMES(UnlockType, Starting, Random_ads, Specific_ads, Random_currency, Specific_currency,
                Random_achievement, Specific_achievement);

class Player {
 public:
  static inline Event<> PlayerChangeCoinAction{"Player.PlayerChangeCoinAction"};
  static inline Event<HeroType> GetNewHeroAction{"Player.GetNewHeroAction"};

  // The new profile: Nulk owned at level 1, mission 1, all settings on.
  Player();

  int PlayerCoins() const { return playerCoins; }
  bool IsMusicOn() const { return isMusicOn; }
  bool IsSoundOn() const { return isSoundOn; }
  bool IsVibrationOn() const { return isVibrationOn; }
  int PlayerCurrentMission() const { return playerCurrentMission; }
  int PlayerAllMission() const { return playerAllMission; }
  int PlayerExp() const { return playerExp; }
  HeroType GetCurrentHero() const { return currentHero; }
  HeroType GetNextHero() const { return nextHero; }
  // The list itself: callers search it and may upgrade an entry, never add or remove one. Entries stay
  // at their address while the list holds fewer than kHeroCapacity heroes (one per hero type).
  std::vector<PlayerHero>& GetPlayerHeroes() { return playerAvailableHeroes; }
  const std::vector<PlayerHero>& GetPlayerHeroes() const { return playerAvailableHeroes; }

  // In memory only; not part of the saved text.
  LevelResult LastLevelResult = LevelResult::Victory;

  // Saturates at ProfileLimits::kMaxCoins: a credit past it is not paid, the balance never wraps.
  void ChangeCoins(int _coin);
  void SetSoundStatus(bool _status) { isSoundOn = _status; }
  void SetMusicStatus(bool _status) { isMusicOn = _status; }
  void SetVibrationtatus(bool _status) { isVibrationOn = _status; }
  void StartLevel();
  void EndLevel(LevelResult _levelResult);
  void ProgressHero();
  void AddHero(HeroType _heroType, UnlockType _unlockType);
  void SetNextHero(HeroType _heroType);
  bool CanUpgradeAnyHero() const;

  // The owned entry of that type, or null.
  PlayerHero* FindHero(HeroType type);
  const PlayerHero* FindHero(HeroType type) const;

  void Reflect(FieldVisitor& v);

  static constexpr size_t kHeroCapacity = 16;

 private:
  friend class PlayerJson;
  struct Blank {};
  explicit Player(Blank);  // no hero, no event: the reader fills every field itself

  int playerCoins = 0;
  std::vector<PlayerHero> playerAvailableHeroes;
  HeroType currentHero = HeroType::Nulk;
  HeroType nextHero = HeroType::Nulk;
  int playerCurrentMission = 1;
  int playerAllMission = 0;
  int playerExp = 0;
  bool isMusicOn = true;
  bool isSoundOn = true;
  bool isVibrationOn = true;
};
