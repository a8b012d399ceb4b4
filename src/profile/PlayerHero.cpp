// Upgrade rule of an owned hero.
#include "profile/PlayerHero.h"

#include <limits>

#include "profile/ProfileLimits.h"

using ProfileLimits::ClampedSum;
using ProfileLimits::kMaxCount;

void PlayerHero::ProgressHero() {
  heroProgress = ClampedSum(heroProgress, 1, std::numeric_limits<int>::min(), kMaxCount);
}

bool PlayerHero::CanUpgradeHero() const { return int64_t{heroProgress} >= int64_t{heroLevel} + 2; }

void PlayerHero::UpgradeHero() {
  const int level = heroLevel;
  // Unchecked calls may take progress below zero, never past what an int holds.
  heroProgress = ClampedSum(heroProgress, -(int64_t{level} + 2), std::numeric_limits<int>::min(), kMaxCount);
  heroLevel = ClampedSum(level, 1, 1, kMaxCount);
  if (UpgradeHeroAction.HasHandlers()) UpgradeHeroAction.Raise();
}

void PlayerHero::Reflect(FieldVisitor& v) {
  Visit(v, "heroType", heroType);
  Visit(v, "heroLevel", heroLevel, Range(1, kMaxCount));
  Visit(v, "heroProgress", heroProgress, Range(0, kMaxCount));
}
