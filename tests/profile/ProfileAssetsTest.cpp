// The profile's data assets read from JSON by their serialized field names.
#include <gtest/gtest.h>

#include "game/GameStorage.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/TempAssets.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"

namespace {

// Writes three small JSON assets to a temporary folder and loads them through AssetDatabase,
// checking that fields are matched by name, that a reference to another asset is resolved, and
// that omitted fields keep their defaults.
TEST(ProfileAssets, LoadFromJsonByFieldName) {
  TempAssets dir;
  dir.Write("data/PlayerStorage.json", R"({"type": "PlayerStorage", "saveKeyString": "_otherSave"})");
  // Enum fields take a name or a number: "NulkAttack" and 19 are both sound types. Vinom has only
  // a type, so the rest of that entry shows the defaults.
  dir.Write("data/SkinsStorage.json", R"({
    "type": "SkinsStorage",
    "playerStorageSO": "data/PlayerStorage.json",
    "heroes": [
      {"heroType": "Thor", "heroName": "Thor", "heroHP": 140, "heroMoveSpeed": 12.5, "hasTwoAttack": true,
       "attackObjectOffset": [0, 1, 2], "heroAttackSound": "NulkAttack", "heroSuperAttackSound": 19},
      {"heroType": "Vinom"}
    ],
    "zeroHero": {"heroName": "Zero"}
  })");
  dir.Write("data/GameStorage.json", R"({"type": "GameStorage", "gameBaseParameters": {"levelReward": 1500}})");

  AssetDatabase db(dir.dir());
  SkinsStorage* skins = db.Load<SkinsStorage>("data/SkinsStorage.json");
  GameStorage* game = db.Load<GameStorage>("data/GameStorage.json");
  // The first error is read only when the check fails; on success the list is empty and front()
  // would be invalid.
  ASSERT_TRUE(db.result().ok()) << db.result().errors.front();
  ASSERT_NE(skins, nullptr);
  ASSERT_NE(game, nullptr);

  ASSERT_NE(skins->playerStorageSO.Get(), nullptr);
  // The value from the file proves that the reference led to the loaded asset and not to a freshly
  // made PlayerStorage.
  EXPECT_EQ(skins->playerStorageSO->saveKeyString, "_otherSave");
  ASSERT_EQ(skins->Heroes().size(), 2u);
  const Hero* thor = skins->GetHeroByType(HeroType::Thor);
  ASSERT_NE(thor, nullptr);
  EXPECT_EQ(thor->HeroName(), "Thor");
  EXPECT_EQ(thor->GetHeroHP(), 140);
  EXPECT_FLOAT_EQ(thor->GetHeroMoveSpeed(), 12.5f);
  EXPECT_TRUE(thor->HasTwoAttack());
  EXPECT_EQ(thor->AttackObjectOffset(), glm::vec3(0, 1, 2));
  EXPECT_EQ(thor->GetHeroAttackSound(), SoundType::NulkAttack);
  EXPECT_EQ(thor->GetHeroSuperAttackSound(), SoundType::NulkSuperAttack);
  // Unset fields keep the values a new entry starts with.
  const Hero* vinom = skins->GetHeroByType(HeroType::Vinom);
  ASSERT_NE(vinom, nullptr);
  EXPECT_EQ(vinom->GetHeroHP(), 100);
  EXPECT_EQ(vinom->GetNormalAttackCount(), 4);
  EXPECT_FLOAT_EQ(vinom->GetSuperRadius(), 7.f);
  EXPECT_EQ(vinom->GetAttackPower(), 30);
  EXPECT_EQ(vinom->HeroPrefab(), nullptr);
  EXPECT_EQ(skins->GetZeroHero().HeroName(), "Zero");
  // The zero hero lives outside the heroes list, and without a heroType it stays None.
  EXPECT_EQ(skins->GetZeroHero().HeroType(), HeroType::None);

  const GameBaseParameters& p = game->GameBaseParameters();
  // Only levelReward is in the file; the parameters checked after it are defaults.
  EXPECT_EQ(p.GetLevelReward(), 1500);
  EXPECT_EQ(p.CoinsFromBox(), 50);
  EXPECT_FLOAT_EQ(p.TimeToInteractUI(), 0.3f);
  EXPECT_EQ(p.FormatingMoneyString(), "$#,0");
}

}  // namespace
