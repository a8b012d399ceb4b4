// One room template of the catalogue: its role in the chain, difficulty class, length and the template itself.
#pragma once
#include "game/GameTypes.h"
#include "platform/core/FieldVisitor.h"

struct Platform {
  PlatformType platformType = PlatformType::None;
  PlatformDifficult platformDifficult = PlatformDifficult::Normal;
  // Entrance edge and each exit edge lie half of this from the pivot, which is the room's centre.
  float platformSize = 0.f;
  // The template's root carries the room component.
  PrefabRef platformPrefab;

  PlatformType GetPlatformType() const { return platformType; }
  PlatformDifficult GetPlatformDifficult() const { return platformDifficult; }
  float GetPlatformSize() const { return platformSize; }
  const PrefabRef& GetPlatformPrefab() const { return platformPrefab; }

  void Reflect(FieldVisitor& v) {
    Visit(v, "platformType", platformType);
    Visit(v, "platformDifficult", platformDifficult);
    Visit(v, "platformSize", platformSize, AtLeast(0));
    Visit(v, "platformPrefab", platformPrefab);
  }
};
