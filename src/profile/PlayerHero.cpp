// Upgrade rule of an owned hero.
#include "profile/PlayerHero.h"

// Pays level + 2 points for one level, then raises the event: level 3 with 7 points becomes level
// 4 with 2.
void PlayerHero::UpgradeHero() {
  const int level = heroLevel;
  heroProgress = heroProgress - (level + 2);
  heroLevel = level + 1;
  if (UpgradeHeroAction.HasHandlers()) UpgradeHeroAction.Raise();
}

void PlayerHero::Reflect(FieldVisitor& v) {
  Visit(v, "heroType", heroType);
  Visit(v, "heroLevel", heroLevel, AtLeast(1));
  Visit(v, "heroProgress", heroProgress, AtLeast(0));
}
