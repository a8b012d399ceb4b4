// Damage numbers and hit flashes, counted by replacing operator new for this test binary: a fight shows a
// number over every struck character and flashes its model, from pools made up front, without the heap.
#include <gtest/gtest.h>

#include "../../bench/AllocCounter.h"
#include "platform/app/World.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/HitFeedback.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

// A number template (a world canvas with a label) and a character whose model has a solid body and a
// see-through shadow.
struct HitWorld {
  World world;
  // Template nodes owned here: a node does not own its children.
  std::unique_ptr<GameObject> number = GameObject::CreateDetached("DamageNumber");
  std::unique_ptr<GameObject> label = GameObject::CreateDetached("Label");
  Material* body = Material::Get("test/HitBody");
  Material* shadow = Material::Get("test/HitShadow");
  Material* flash = Material::Get("test/HitFlash");
  HitFeedback* fx = nullptr;
  GameObject* enemy = nullptr;
  MeshRenderer* bodyRenderer = nullptr;
  MeshRenderer* shadowRenderer = nullptr;

  explicit HitWorld(int pool = 4) {
    number->AddComponent<RectTransform>();
    number->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    label->transform().SetParent(&number->transform(), false);
    label->AddComponent<RectTransform>();
    label->AddComponent<Text>();
    shadow->transparent = true;

    GameObject* host = world.scene().CreateGameObject("HitFeedback");
    host->SetActive(false);
    fx = host->AddComponent<HitFeedback>();
    fx->numberPrefab.root = number.get();
    fx->numberPrefab.path = "prefabs/ui/DamageNumber.json";
    fx->flashMaterial.Set(flash, "test/HitFlash");
    fx->numberCount = pool;
    host->SetActive(true);

    enemy = world.scene().CreateGameObject("Enemy");
    enemy->transform().SetPosition({3.f, 1.f, 5.f});
    GameObject* model = world.scene().CreateGameObject("Model", &enemy->transform());
    model->AddComponent<MeshFilter>()->SetMesh("builtin:box");
    bodyRenderer = model->AddComponent<MeshRenderer>();
    bodyRenderer->SetSharedMaterial(body);
    GameObject* disc = world.scene().CreateGameObject("Shadow", &enemy->transform());
    disc->AddComponent<MeshFilter>()->SetMesh("builtin:cylinder");
    shadowRenderer = disc->AddComponent<MeshRenderer>();
    shadowRenderer->SetSharedMaterial(shadow);
    world.Step(kFrame);
  }
  ~HitWorld() { shadow->transparent = false; }
  void Hit(int damage, bool onPlayer = false) {
    HitFeedback::ShowHitAction.Raise(&enemy->transform(), nullptr, damage, onPlayer);
  }
  std::string TextOf(size_t i) const {
    const Text* t = fx->numbers().at(i).text.Get();
    return t ? t->text : "<none>";
  }
};

TEST(HitFeedback, ANumberRisesOverTheHitCharacterAndGoes) {
  HitWorld s;
  ASSERT_EQ(s.fx->numbers().size(), 4u);
  EXPECT_EQ(s.fx->NumbersShown(), 0);
  s.Hit(30);
  EXPECT_EQ(s.fx->NumbersShown(), 1);
  EXPECT_EQ(s.TextOf(0), "30");
  const Transform* shown = s.fx->numbers()[0].root.Get();
  ASSERT_TRUE(shown && shown->gameObject().activeSelf());
  const glm::vec3 start = shown->position();
  EXPECT_NEAR(start.y, 1.f + s.fx->numberHeight, 1e-4f) << "over the character, not at its feet";
  s.world.Advance(0.4f, kFrame);
  EXPECT_GT(shown->position().y, start.y + 0.5f) << "it climbs";
  EXPECT_TRUE(shown->gameObject().activeSelf());
  s.world.Advance(0.45f, kFrame);
  EXPECT_FALSE(shown->gameObject().activeSelf()) << "gone after numberSeconds";
  EXPECT_EQ(s.fx->NumbersShown(), 0);

  s.Hit(12, true);
  EXPECT_EQ(s.TextOf(0), "-12") << "a free number again; the player's loss reads as a loss";
}

TEST(HitFeedback, AFullPoolReusesTheOldestNumber) {
  HitWorld s(3);
  for (int d : {1, 2, 3}) {
    s.Hit(d);
    s.world.Step(kFrame);
  }
  EXPECT_EQ(s.fx->NumbersShown(), 3);
  s.Hit(4);
  EXPECT_EQ(s.fx->NumbersShown(), 3) << "the pool does not grow";
  EXPECT_EQ(s.TextOf(0), "4") << "the oldest number shows the newest blow";
  EXPECT_EQ(s.TextOf(1), "2");
  s.Hit(5);
  EXPECT_EQ(s.TextOf(1), "5");
}

TEST(HitFeedback, TheModelFlashesBrieflyAndGetsItsOwnMaterialBack) {
  HitWorld s;
  s.Hit(30);
  EXPECT_EQ(s.bodyRenderer->sharedMaterial(), s.flash);
  EXPECT_EQ(s.shadowRenderer->sharedMaterial(), s.shadow) << "see-through parts keep their look";
  EXPECT_EQ(s.fx->FlashesRunning(), 1);
  s.world.Advance(0.05f, kFrame);
  s.Hit(30);  // struck again mid-flash: one flash, longer
  EXPECT_EQ(s.fx->FlashesRunning(), 1);
  s.world.Advance(0.06f, kFrame);
  EXPECT_EQ(s.bodyRenderer->sharedMaterial(), s.flash);
  s.world.Advance(0.1f, kFrame);
  EXPECT_EQ(s.bodyRenderer->sharedMaterial(), s.body);
  EXPECT_EQ(s.fx->FlashesRunning(), 0);

  // A flash cut short by the service going away still gives the model back.
  s.Hit(30);
  s.fx->gameObject().SetActive(false);
  EXPECT_EQ(s.bodyRenderer->sharedMaterial(), s.body);
}

TEST(HitFeedback, AFightAllocatesNothing) {
  HitWorld s(4);
  // Every number and flash slot used once, so the scene's own lists have their size.
  for (int i = 0; i < 6; ++i) {
    s.Hit(100000 + i);
    s.world.Step(kFrame);
  }
  s.world.Advance(1.f, kFrame);
  const uint64_t before = AllocCounter::Allocations();
  for (int i = 0; i < 40; ++i) {
    s.Hit(i * 1234567, i % 3 == 0);
    s.world.Step(kFrame);
  }
  s.world.Advance(1.f, kFrame);
  EXPECT_EQ(AllocCounter::Allocations() - before, 0u) << "numbers and flashes in a fight";
  EXPECT_EQ(s.fx->NumbersShown(), 0);
  EXPECT_EQ(s.bodyRenderer->sharedMaterial(), s.body);
}

}  // namespace
