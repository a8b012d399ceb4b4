// Catalogue lookups and the load-time check of the catalogue's content.
#include "world/PlatformsStorage.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

GAME_REGISTER_DATA_ASSET(PlatformsStorage)

const WorldColorPresset* PlatformsBaseSettings::GetNextWorldColors() const {
  if (worldColors.empty()) return nullptr;
  return &worldColors[static_cast<size_t>(Random::Range(0, static_cast<int>(worldColors.size())))];
}

const Platform* PlatformsStorage::GetPlatform(PlatformType _platformType, PlatformDifficult _platformDifficult) const {
  // Two passes over a small list instead of a list of matches: no allocation per room.
  int matches = 0;
  for (const Platform& p : platformsContainer)
    if (p.platformType == _platformType && p.platformDifficult == _platformDifficult) ++matches;
  if (matches == 0) return nullptr;
  int pick = Random::Range(0, matches);
  for (const Platform& p : platformsContainer) {
    if (p.platformType != _platformType || p.platformDifficult != _platformDifficult) continue;
    if (pick-- == 0) return &p;
  }
  return nullptr;
}

void PlatformsStorage::OnLoaded() {
  const char* where = assetPath.empty() ? "PlatformsStorage" : assetPath.c_str();
  const PlatformsBaseSettings& s = platformsBaseSettings;
  if (s.easyPlatformCount.x >= s.easyPlatformCount.y)
    Log::Write("WORLD: easyPlatformCount (%d, %d) in %s is not x < y; every Easy level gets %d regular rooms; "
               "set y above x", s.easyPlatformCount.x, s.easyPlatformCount.y, where, s.easyPlatformCount.x);
  if (s.normalPlatformCount.x >= s.normalPlatformCount.y)
    Log::Write("WORLD: normalPlatformCount (%d, %d) in %s is not x < y; every Normal level gets %d regular rooms; "
               "set y above x", s.normalPlatformCount.x, s.normalPlatformCount.y, where, s.normalPlatformCount.x);
  if (s.worldColors.empty())
    Log::Write("WORLD: worldColors in %s is empty; levels keep the materials' colours; add a colour preset", where);
  for (PlatformType t : {PlatformType::Start, PlatformType::Regular, PlatformType::Finish}) {
    bool found = false;
    for (const Platform& p : platformsContainer)
      found = found || (p.platformType == t && p.platformDifficult == PlatformDifficult::Normal);
    if (!found)
      Log::Write("WORLD: %s has no Normal %s room in platformsContainer; levels will miss that room; add one",
                 where, EnumNames<PlatformType>::Get()->NameOf(static_cast<int>(t)));
  }
  for (size_t i = 0; i < platformsContainer.size(); ++i)
    if (!platformsContainer[i].platformPrefab)
      Log::Write("WORLD: platformsContainer[%zu] in %s has no platformPrefab; that entry places nothing; "
                 "set the room template", i, where);
}
