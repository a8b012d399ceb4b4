// Serialized fields of a hero definition.
#include "profile/Hero.h"

// Hands each field of a hero to the visitor under a string key, with limits where a value has
// them. The keys repeat the member names, odd spellings such as "dellayToStartSuper" included, so
// renaming one here would part it from data stored under the old key.
void Hero::Reflect(FieldVisitor& v) {
  Visit(v, "heroType", heroType);
  Visit(v, "heroName", heroName);
  Visit(v, "heroIcon", heroIcon);
  Visit(v, "heroPrefab", heroPrefab);
  Visit(v, "mutagenIcon", mutagenIcon);
  Visit(v, "mutagenPrefab", mutagenPrefab);
  // At least 1, so a hero never starts with an empty health value.
  Visit(v, "heroHP", heroHP, AtLeast(1));
  Visit(v, "heroMoveSpeed", heroMoveSpeed, AtLeast(0));
  Visit(v, "heroRotateSpeed", heroRotateSpeed, AtLeast(0));
  Visit(v, "hasTwoAttack", hasTwoAttack);
  // The attacks that fill the super bar: a bar the player can fill in one fight.
  Visit(v, "normalAttackCount", normalAttackCount, Range(1, 100));
  Visit(v, "attackDuration", attackDuration, AtLeast(0));
  Visit(v, "superAttackDuration", superAttackDuration, AtLeast(0));
  Visit(v, "dellayToStartSuper", dellayToStartSuper, AtLeast(0));
  Visit(v, "superRadius", superRadius, AtLeast(0));
  Visit(v, "dellayToStartAttack", dellayToStartAttack, AtLeast(0));
  // No lower limit is given here or for the push powers, so code using them cannot count on this
  // list to keep out negatives.
  Visit(v, "attackDistance", attackDistance);
  Visit(v, "attackSpeed", attackSpeed, AtLeast(0));
  Visit(v, "attackPower", attackPower, AtLeast(0));
  Visit(v, "superPower", superPower, AtLeast(0));
  Visit(v, "attackPushPower", attackPushPower);
  Visit(v, "superPushPower", superPushPower);
  Visit(v, "hasObbjectInHand", hasObbjectInHand);
  Visit(v, "attackObject", attackObject);
  Visit(v, "attackObjectOffset", attackObjectOffset);
  Visit(v, "superAttackParticle", superAttackParticle);
  Visit(v, "superAttackParticleOffset", superAttackParticleOffset);
  Visit(v, "heroAttackSound", heroAttackSound);
  Visit(v, "heroSuperAttackSound", heroSuperAttackSound);
}
