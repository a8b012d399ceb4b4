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
  void OnLoaded() override;
};
