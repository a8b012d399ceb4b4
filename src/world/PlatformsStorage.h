// The room catalogue: templates by room type and difficulty, and the generation settings.
#pragma once
#include <vector>

#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "world/Platform.h"
#include "world/PlatformsBaseSettings.h"

class PlatformsStorage : public DataAsset {
  GAME_DATA_ASSET(PlatformsStorage)

 public:
  PlatformsBaseSettings platformsBaseSettings;
  // Order is the editor's and matters only as the index space of the random choice.
  std::vector<Platform> platformsContainer;

  const PlatformsBaseSettings& PlatformsSettings() const { return platformsBaseSettings; }
  // A uniform random choice among the entries matching both type and difficulty; null when none does.
  const Platform* GetPlatform(PlatformType _platformType, PlatformDifficult _platformDifficult) const;

  void Reflect(FieldVisitor& v) override {
    Visit(v, "platformsBaseSettings", platformsBaseSettings);
    Visit(v, "platformsContainer", platformsContainer);
  }
  // Always: room counts with x below y, at least one colour preset, every entry typed and holding a
  // template whose root carries the room component of that type. For the whole game also: a Normal Start,
  // Regular and Finish entry, and every template holding what its room needs (bridges with door triggers,
  // exits, walls and doors, the lock point, the activation area, the victory area, at least one enemy in
  // a regular room, each enemy with its record, state graph and model).
  void Validate(ContentErrors& errors) override;
};
