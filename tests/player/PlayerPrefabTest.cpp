// The player character and its hero written as data: every reference resolves inside the instance and
// the loaded character plays a level as the one built in code does.
#include <gtest/gtest.h>

#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "player/PlayerAttackTrigger.h"
#include "player/PlayerController.h"
#include "profile/HeroSkinObject.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "support/EngineWorld.h"

namespace {
// GAME_SOURCE_DIR is spliced in as a string at build time, so the data folder is found whatever
// directory the test is run from.
const std::string kData = std::string(GAME_SOURCE_DIR) + "/tests/player/data";

// With the engine's asset root set here, the test names its prefab and catalogue by paths relative
// to the data folder.
EngineOptions DataOptions() {
  EngineOptions o;
  o.assetsRoot = kData;
  return o;
}
}  // namespace

TEST(PlayerPrefab, EveryFileOfTheFolderIsValid) {
  AssetDatabase db(kData);
  const LoadResult r = db.CheckAll();
  // The message checks for an empty list first, because front() on an empty vector is undefined.
  EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
}

TEST(PlayerPrefab, LoadsWithEveryReferenceAndPlays) {
  EngineWorld w(DataOptions());
  AssetDatabase& db = *w.engine().assets;
  GameObject* tpl = db.LoadPrefab("prefabs/Player.json");
  ASSERT_NE(tpl, nullptr);
  ASSERT_TRUE(db.result().ok()) << db.result().errors.front();
  // The container comes from the same database as the prefab, so the controller's reference and
  // this pointer can be compared: the instance must publish itself into this very object.
  auto* container = db.Find<DependencyContainer>("data/DependencyContainer.json");
  auto* storage = db.Find<PlayerStorage>("data/PlayerStorage.json");
  auto* skins = db.Find<SkinsStorage>("data/SkinsStorage.json");
  ASSERT_TRUE(container && storage && skins);
  // One unit thick and centred at y = -0.5, the floor has its top face at y = 0, level with the
  // spawn point.
  w.scene().CreateGameObject("Floor")->AddComponent<BoxCollider>()->size = {100.f, 1.f, 100.f};
  w.scene().Find("Floor")->transform().SetPosition({0.f, -0.5f, 0.f});

  GameObject* g = w.scene().Instantiate(*tpl, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  auto* pc = g->GetComponent<PlayerController>();
  ASSERT_NE(pc, nullptr);
  Transform& r = g->transform();
  EXPECT_TRUE(g->CompareTag(Tags::Player));
  EXPECT_EQ(container->PlayerController.Get(), pc);
  // Expected values are looked up from the instance's own root, so a reference still pointing into
  // the template, or at a different child, fails the pointer comparison.
  EXPECT_EQ(pc->characterController.Get(), g->GetComponent<CharacterController>());
  EXPECT_EQ(pc->CameraPosition(), r.Find("CameraAnchor"));
  EXPECT_EQ(pc->cameraBattlePosition, glm::vec3(0.f, 16.f, -12.f));
  EXPECT_EQ(pc->playerBody.Get(), r.Find("Body"));
  EXPECT_EQ(pc->playerModel.Get(), r.Find("Body/Model"));
  EXPECT_EQ(pc->triggersContainer.Get(), r.Find("Body/Triggers"));
  EXPECT_EQ(pc->rightTrigger.Get(), r.Find("RightContainer/RightTrigger"));
  EXPECT_EQ(pc->rightTriggerCollider.Get(), r.Find("RightContainer/RightTrigger")->gameObject().GetComponent<SphereCollider>());
  EXPECT_EQ(pc->leftTriggerContainer.Get(), r.Find("LeftContainer"));
  EXPECT_EQ(pc->superTrigger.Get(), r.Find("SuperTrigger"));
  EXPECT_EQ(pc->playerSpecialSlider.Get(), r.Find("UI/Special")->gameObject().GetComponent<Slider>());
  // The character built in code has 10 here, so 12 shows that the file's value was applied.
  EXPECT_EQ(pc->pushPower, 12.f);
  EXPECT_FALSE(r.Find("Targeter")->gameObject().activeSelf());
  EXPECT_FALSE(pc->rightTriggerCollider->enabled());
  EXPECT_EQ(r.Find("LeftContainer/LeftTrigger")->gameObject().GetComponent<PlayerAttackTrigger>()->attackTriggerType,
            AttackTriggerType::Left);

  // The hero from the catalogue file: model with its held club, thrown rocks, the burst.
  storage->ConcretePlayer().SetNextHero(HeroType::Nulk);
  // The order matters: the next hero is chosen first, then its skin is loaded, and only then is
  // the level prepared and started. The wait of 0.8 s matches PlayerRig::PlayHero.
  pc->LoadPlayerSkin();
  GameManager::LevelPrepareAction.Raise();
  GameManager::LevelStartAction.Raise();
  w.Advance(0.8f);
  ASSERT_NE(pc->ConcreteHero(), nullptr);
  EXPECT_EQ(pc->ConcreteHero()->heroName, "Brute");
  EXPECT_EQ(pc->playerHP, 250);
  ASSERT_NE(pc->currencyHeroSkin.Get(), nullptr);
  // The path runs through Body/Model, so finding the club also proves that the hero's model was
  // attached under the player's model slot.
  Transform* club = r.Find("Body/Model/BruteModel/Hand/Club");
  ASSERT_NE(club, nullptr);
  EXPECT_EQ(pc->currencyHeroSkin->GetObjectInHand(), &club->gameObject());
  EXPECT_NE(pc->AnimatorController(), nullptr);
  ASSERT_NE(pc->currencyAttackObjectRight.Get(), nullptr);
  // The thrown object hangs under the trigger, so moving the trigger carries it along.
  EXPECT_EQ(pc->currencyAttackObjectRight->transform().parent(), pc->rightTrigger.Get());
  ASSERT_NE(pc->currencySuperAttackParticle.Get(), nullptr);
  EXPECT_TRUE(pc->canMove);

  // Two-handed with three strikes: the first release is the right hand, the club hidden meanwhile.
  Joystick::PointerUpAction.Raise();
  // 0.15 s after the release the strike is under way, with its collider on.
  w.Advance(0.15f);
  EXPECT_TRUE(pc->rightTriggerCollider->enabled());
  // This position is relative to the trigger, so the trigger's own travel does not change it.
  EXPECT_EQ(pc->currencyAttackObjectRight->transform().localPosition(), glm::vec3(-0.3f, 0.f, 0.2f));
  w.Advance(0.45f);
  // 0.15 + 0.45 = 0.6 s after the release, the trigger itself has reached 8 units along its
  // parent's z.
  EXPECT_NEAR(pc->rightTrigger->localPosition().z, 8.f, 1e-4f);
  container->ResetRuntime();
}
