// Enumerations shared by several subsystems, and the scene-tag strings; the profile stores enums as their integers.
#pragma once
#include <cstdint>

#include "platform/core/FieldVisitor.h"

// Gives the subsystems a common vocabulary of scoped enums with fixed integers, name tables that
// turn those integers into text, and the scene tags. Because stored profiles hold the integers, a
// new enumerator needs an unused number and existing ones must keep theirs. The name tables
// further down must follow each change to an enum.
enum class LevelResult : int32_t { Victory = 0, Defeat = 1, Skip = 2 };

// The LevelResult enumerator shares its name with the enum above; scoping keeps
// UIPanelType::LevelResult distinct.
enum class UIPanelType : int32_t {
  None = 0,
  LevelResult = 1,
  Promo = 2,
  RateUs = 3,
  Shop = 4,
  Main = 5,
  Game = 6,
  OfflineReward = 7,
  MutatorBox = 8,
  HeroesPanel = 9,
  HeroInfo = 10,
};

// None stands for no hero chosen, the value the service container starts with and resets to.
enum class HeroType : int32_t {
  None = 0,
  Nulk = 1,
  Thor = 2,
  CaptainAmerica = 3,
  Collos = 4,
  NulkBuster = 5,
  Vanos = 6,
  Vinom = 7,
  Jager = 8,
};

enum class SoundType : int32_t {
  None = 0,
  ButtonClick = 1,
  Win = 2,
  Defeat = 3,
  Start = 4,
  MainMelody = 5,
  Upgrade = 6,
  CoinDrop = 7,
  EndMutation = 8,
  MutatorWork = 9,
  CoinBox = 10,
  FindMutator = 11,
  EnemyDeath = 12,
  // The numbers in the attack names do not follow the values (06 is 14, 03 is 15), so a sound
  // cannot be computed from an enemy's number.
  Enemy_01_attack = 13,
  Enemy_06_attack = 14,
  Enemy_03_attack = 15,
  Enemy_04_attack = 16,
  Enemy_05_attack = 17,
  NulkAttack = 18,
  NulkSuperAttack = 19,
  NulkBusterAttack = 20,
  NulkBusterSuperAttack = 21,
  VinomAttack = 22,
  VinomSuperAttack = 23,
};

enum class ParticleType : int32_t { None = 0, Hit = 1, EnemyDie = 2, BoxDestroy = 3, PickUpDiamond = 4, EnemySpown = 5 };

enum class RewardType : int32_t { None = 0, Coin = 1, Mutagen = 2 };

enum class PlatformType : int32_t { None = 0, Start = 1, Regular = 2, Finish = 3 };

// Has no None: a zero value already means Easy.
enum class PlatformDifficult : int32_t { Easy = 0, Normal = 1, Hard = 2 };

// Same integers as PlatformDifficult but a separate type, so passing one for the other needs an
// explicit cast.
enum class WorldDifficult : int32_t { Easy = 0, Normal = 1, Hard = 2 };

enum class Direction : int32_t { None = 0, Forward = 1, Left = 2, Right = 3 };

// Shares integers with Direction but not meanings: 2 is Up here and Left there, so stored values
// cannot be swapped between the two.
enum class VerticalDirection : int32_t { None = 0, Forward = 1, Up = 2, Down = 3 };

enum class TargetType : int32_t { None = 0, Enemy = 1, Point = 2 };

// Each table repeats its enum's enumerators. Analytics text comes from these names, so renaming
// one changes the reported value, and a value without a name is reported as its number.
GAME_ENUM_NAMES(LevelResult, Victory, Defeat, Skip);
GAME_ENUM_NAMES(UIPanelType, None, LevelResult, Promo, RateUs, Shop, Main, Game, OfflineReward, MutatorBox,
                HeroesPanel, HeroInfo);
GAME_ENUM_NAMES(HeroType, None, Nulk, Thor, CaptainAmerica, Collos, NulkBuster, Vanos, Vinom, Jager);
GAME_ENUM_NAMES(SoundType, None, ButtonClick, Win, Defeat, Start, MainMelody, Upgrade, CoinDrop, EndMutation,
                MutatorWork, CoinBox, FindMutator, EnemyDeath, Enemy_01_attack, Enemy_06_attack, Enemy_03_attack,
                Enemy_04_attack, Enemy_05_attack, NulkAttack, NulkSuperAttack, NulkBusterAttack,
                NulkBusterSuperAttack, VinomAttack, VinomSuperAttack);
GAME_ENUM_NAMES(ParticleType, None, Hit, EnemyDie, BoxDestroy, PickUpDiamond, EnemySpown);
GAME_ENUM_NAMES(RewardType, None, Coin, Mutagen);
GAME_ENUM_NAMES(PlatformType, None, Start, Regular, Finish);
GAME_ENUM_NAMES(PlatformDifficult, Easy, Normal, Hard);
GAME_ENUM_NAMES(WorldDifficult, Easy, Normal, Hard);
GAME_ENUM_NAMES(Direction, None, Forward, Left, Right);
GAME_ENUM_NAMES(VerticalDirection, None, Forward, Up, Down);
GAME_ENUM_NAMES(TargetType, None, Enemy, Point);

// Scene tags that trigger and collision handlers recognise, compared by exact, case-sensitive equality
// (GameObject::CompareTag(Tags::Player)).
struct Tags {
  // These are character pointers, so == between a tag and another string would compare addresses,
  // not text.
  static constexpr const char* Enemy = "Enemy";
  static constexpr const char* Player = "Player";
  static constexpr const char* LeftAttack = "LeftAttack";
  static constexpr const char* RightAttack = "RightAttack";
  static constexpr const char* SuperAttack = "SuperAttack";
  static constexpr const char* Wall = "Wall";
  static constexpr const char* Door = "Door";
  static constexpr const char* CoinBox = "CoinBox";
};
