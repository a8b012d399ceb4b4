// Progression rules of the profile: coins, level results, hero ownership and progress.
#include "profile/Player.h"

#include "profile/ProfileLimits.h"

using ProfileLimits::ClampedSum;
using ProfileLimits::kMaxCoins;
using ProfileLimits::kMaxCount;

// Delegates to the Blank constructor first, so the list has its capacity before AddHero puts Nulk
// in it. Going through AddHero also raises GetNewHeroAction, which PlayerJson::NewProfile avoids
// by adding the hero directly.
Player::Player() : Player(Blank{}) {
  AddHero(HeroType::Nulk, UnlockType::Starting);
  currentHero = HeroType::Nulk;
  nextHero = HeroType::Nulk;
}

// The reserve keeps pointers returned by FindHero valid while heroes are added, up to
// kHeroCapacity of them.
Player::Player(Blank) { playerAvailableHeroes.reserve(kHeroCapacity); }

void Player::ChangeCoins(int _coin) {
  // A debit past the balance still goes below zero (callers check first); nothing wraps.
  playerCoins = ClampedSum(playerCoins, _coin, -kMaxCoins, kMaxCoins);
  // Raised on each call, even when the clamp left the balance as it was.
  if (PlayerChangeCoinAction.HasHandlers()) PlayerChangeCoinAction.Raise();
}

void Player::StartLevel() {
  // A choice made through SetNextHero takes effect only here, so the hero being played does not
  // change in mid-level.
  currentHero = nextHero;
  playerAllMission = ClampedSum(playerAllMission, 1, 0, kMaxCount);
}

void Player::EndLevel(LevelResult _levelResult) {
  LastLevelResult = _levelResult;
  if (_levelResult == LevelResult::Victory) {
    // Only a victory moves the mission on and earns the hero a point; other results leave both
    // untouched.
    playerCurrentMission = ClampedSum(playerCurrentMission, 1, 1, kMaxCount);
    ProgressHero();
  }
}

void Player::ProgressHero() {
  // Adding the missing hero first guarantees that the second lookup is not null. It also resets
  // playerExp, as AddHero does for this unlock type.
  if (!FindHero(currentHero)) AddHero(currentHero, UnlockType::Random_achievement);
  FindHero(currentHero)->ProgressHero();
}

void Player::AddHero(HeroType _heroType, UnlockType _unlockType) {
  // Subscribers see the hero before it is owned.
  if (GetNewHeroAction.HasHandlers()) GetNewHeroAction.Raise(_heroType);
  // Nothing here rejects a type already owned, so callers look with FindHero first.
  playerAvailableHeroes.emplace_back(_heroType);
  switch (_unlockType) {
    case UnlockType::Starting:
    case UnlockType::Random_ads:
    case UnlockType::Random_achievement:
    case UnlockType::Specific_achievement:
      playerExp = 0;
      break;
    case UnlockType::Specific_ads:
    case UnlockType::Random_currency:
    case UnlockType::Specific_currency:
      break;
  }
}

void Player::SetNextHero(HeroType _heroType) {
  // Choosing a hero that is not owned grants it, event included.
  if (!FindHero(_heroType)) AddHero(_heroType, UnlockType::Random_achievement);
  nextHero = _heroType;
}

bool Player::CanUpgradeAnyHero() const {
  for (const PlayerHero& h : playerAvailableHeroes)
    if (h.CanUpgradeHero()) return true;
  return false;
}

PlayerHero* Player::FindHero(HeroType type) {
  for (PlayerHero& h : playerAvailableHeroes)
    if (h.GetHeroType() == type) return &h;
  return nullptr;
}

const PlayerHero* Player::FindHero(HeroType type) const {
  for (const PlayerHero& h : playerAvailableHeroes)
    if (h.GetHeroType() == type) return &h;
  return nullptr;
}

void Player::Reflect(FieldVisitor& v) {
  Visit(v, "playerCoins", playerCoins, Range(0, kMaxCoins));
  Visit(v, "playerAvailableHeroes", playerAvailableHeroes);
  Visit(v, "currentHero", currentHero);
  Visit(v, "nextHero", nextHero);
  Visit(v, "playerCurrentMission", playerCurrentMission, Range(1, kMaxCount));
  Visit(v, "playerAllMission", playerAllMission, Range(0, kMaxCount));
  Visit(v, "playerExp", playerExp);
  Visit(v, "isMusicOn", isMusicOn);
  Visit(v, "isSoundOn", isSoundOn);
  Visit(v, "isVibrationOn", isVibrationOn);
}
