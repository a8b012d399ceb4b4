// Generation settings: regular-room counts per world difficulty, the level from which levels are harder,
// and the colour presets a level takes one of.
#pragma once
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "world/WorldColorPresset.h"

// A pair of integers as the data writes it: {"x": 1, "y": 3}.
struct Vector2Int {
  int x = 0;
  int y = 0;
  void Reflect(FieldVisitor& v) {
    Visit(v, "x", x);
    Visit(v, "y", y);
  }
};

struct PlatformsBaseSettings {
  // The most regular rooms a level may have.
  static constexpr int kMaxRegularRooms = 50;
  // Levels whose number is greater than this are Normal; up to and including it, Easy.
  int normalStartingLevel = 5;
  // Regular-room counts n with x <= n < y.
  Vector2Int easyPlatformCount{1, 3};
  Vector2Int normalPlatformCount{2, 5};
  std::vector<WorldColorPresset> worldColors;

  int NormalLevel() const { return normalStartingLevel; }
  const Vector2Int& EasyPlatformCount() const { return easyPlatformCount; }
  const Vector2Int& NormalPlatformCount() const { return normalPlatformCount; }
  // One preset drawn anew per call; null when the list is empty (bad data, logged).
  const WorldColorPresset* GetNextWorldColors() const;

  void Reflect(FieldVisitor& v) {
    Visit(v, "normalStartingLevel", normalStartingLevel);
    Visit(v, "easyPlatformCount", easyPlatformCount);
    Visit(v, "normalPlatformCount", normalPlatformCount);
    Visit(v, "worldColors", worldColors);
  }
};
