// Progression rules of the profile: coins, level results, hero ownership and progress.
#include "profile/Player.h"

// Applies the progression rules to one profile and raises events for coins and new heroes. A new
// profile first reserves its hero list, then gains Nulk through AddHero, so even the starting hero
// is announced. A level runs from SetNextHero through StartLevel, which makes nextHero current, to
// EndLevel, where a victory advances the mission and gives the current hero one point. Those
// points collect in PlayerHero until an upgrade spends them.
Player::Player() : Player(Blank{}) {
  AddHero(HeroType::Nulk, UnlockType::Starting);
  currentHero = HeroType::Nulk;
  nextHero = HeroType::Nulk;
}

// Reserving up front keeps pointers from FindHero valid while heroes are added, up to
// kHeroCapacity.
Player::Player(Blank) { playerAvailableHeroes.reserve(kHeroCapacity); }

// A negative amount spends coins. The balance is not checked here, and the event carries no
// amount: subscribers read the new total.
void Player::ChangeCoins(int _coin) {
  playerCoins += _coin;
  if (PlayerChangeCoinAction.HasHandlers()) PlayerChangeCoinAction.Raise();
}

void Player::StartLevel() {
  // A hero chosen during a level waits for the next start, so EndLevel credits the one that was
  // played.
  currentHero = nextHero;
  // Counts starts, so lost levels are included, unlike playerCurrentMission.
  ++playerAllMission;
}

void Player::EndLevel(LevelResult _levelResult) {
  LastLevelResult = _levelResult;
  if (_levelResult == LevelResult::Victory) {
    ++playerCurrentMission;
    ProgressHero();
  }
}

void Player::ProgressHero() {
  // After this line the hero is owned, so the second search cannot return null.
  if (!FindHero(currentHero)) AddHero(currentHero, UnlockType::Random_achievement);
  FindHero(currentHero)->ProgressHero();
}

// Does not check ownership: callers search first, because FindHero would never reach a second
// entry of the same type.
void Player::AddHero(HeroType _heroType, UnlockType _unlockType) {
  // Subscribers see the hero before it is owned.
  if (GetNewHeroAction.HasHandlers()) GetNewHeroAction.Raise(_heroType);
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
  // Choosing a hero that is not owned grants it, which also resets playerExp.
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

// The saved text does not come from here: a new field must also be added to PlayerJson's Write and
// Read.
void Player::Reflect(FieldVisitor& v) {
  Visit(v, "playerCoins", playerCoins);
  Visit(v, "playerAvailableHeroes", playerAvailableHeroes);
  Visit(v, "currentHero", currentHero);
  Visit(v, "nextHero", nextHero);
  Visit(v, "playerCurrentMission", playerCurrentMission, AtLeast(1));
  Visit(v, "playerAllMission", playerAllMission, AtLeast(0));
  Visit(v, "playerExp", playerExp);
  Visit(v, "isMusicOn", isMusicOn);
  Visit(v, "isSoundOn", isSoundOn);
  Visit(v, "isVibrationOn", isVibrationOn);
}
