// Trigger volumes: entries once per contact, exits, who hears them, moving and growing volumes.
#include "PhysicsFixture.h"

namespace {
constexpr float kSkin = 0.08f;

// A room trigger the hero walks into from the south.
struct Area {
  GameObject* object;
  ContactRecorder* recorder;
};

class TriggerTest : public PhysicsTest {
 protected:
  Area MakeArea(const std::string& name, glm::vec3 pos, glm::vec3 size = {4, 2, 2}) {
    GameObject* o = Box(name, pos, size, glm::quat(1, 0, 0, 0), true);
    return {o, o->AddComponent<ContactRecorder>()};
  }
  void Walk(CharacterController* cc, glm::vec3 velocity, float seconds) {
    Frames(int(seconds * 60 + 0.5f), 1.f / 60.f, [&] { cc->SimpleMove(velocity); });
  }
};

TEST_F(TriggerTest, FiresOncePerEntryOnBothSidesAndAgainAfterLeaving) {
  Floor();
  Area area = MakeArea("Area", {0, 1, 5});
  CharacterController* hero = Walker("Hero", {0, kSkin, 0});
  hero->gameObject().tag = "Player";
  auto* heroRec = hero->gameObject().AddComponent<ContactRecorder>();
  Frames(5);
  area.recorder->enters.clear();  // the floor under the area touched it when it was made

  Walk(hero, {0, 0, 4}, 1.25f);  // into the middle
  Walk(hero, {0, 0, 0}, 1.f);    // stands inside
  EXPECT_EQ(area.recorder->enters, std::vector<std::string>{"Hero"});
  EXPECT_EQ(heroRec->enters, std::vector<std::string>{"Area"});
  EXPECT_TRUE(area.recorder->exits.empty());

  Walk(hero, {0, 0, 4}, 1.5f);  // out the far side
  EXPECT_EQ(area.recorder->exits, std::vector<std::string>{"Hero"});
  EXPECT_EQ(heroRec->exits, std::vector<std::string>{"Area"});
  EXPECT_EQ(area.recorder->Count("Hero"), 1);

  Walk(hero, {0, 0, -4}, 1.5f);  // back in
  EXPECT_EQ(area.recorder->Count("Hero"), 2);
  EXPECT_EQ(heroRec->Count("Area"), 2);
}

TEST_F(TriggerTest, StaticCollidersTouchStaticTriggersAndTriggersNeverPushBodies) {
  Area area = MakeArea("Area", {0, 0, 0}, {2, 2, 2});
  Box("Wall", {0.5f, 0, 0}, {1, 1, 1});  // static, no body, overlapping the trigger
  Frames(2);
  EXPECT_EQ(area.recorder->Count("Wall"), 1);

  // A dynamic box falls straight through a trigger onto the floor below it.
  Floor(-5);
  GameObject* crate = DynamicBox("Crate", {0, 3, 0});
  Frames(180);
  EXPECT_EQ(area.recorder->Count("Crate"), 1);
  EXPECT_NEAR(crate->transform().position().y, -4.5f, 0.05f);
}

struct SilenceCase {
  const char* name;
  std::function<void(Area&, CharacterController*)> arrange;
  bool areaHears, heroHears;
};

class Silence : public TriggerTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(Silence, InactiveObjectsAndDisabledCollidersOrComponentsHearNothing) {
  Floor();
  Area area = MakeArea("Area", {0, 1, 3});
  CharacterController* hero = Walker("Hero", {0, kSkin, 0});
  auto* heroRec = hero->gameObject().AddComponent<ContactRecorder>();
  Frames(2);
  area.recorder->enters.clear();
  GetParam().arrange(area, hero);
  Walk(hero, {0, 0, 4}, 1.f);
  EXPECT_EQ(area.recorder->Count("Hero"), GetParam().areaHears ? 1 : 0);
  EXPECT_EQ(heroRec->Count("Area"), GetParam().heroHears ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Silence,
    ::testing::Values(
        SilenceCase{"Both", [](Area&, CharacterController*) {}, true, true},
        SilenceCase{"AreaInactive", [](Area& a, CharacterController*) { a.object->SetActive(false); }, false, false},
        SilenceCase{"AreaColliderDisabled",
                    [](Area& a, CharacterController*) { a.object->GetComponent<BoxCollider>()->SetEnabled(false); },
                    false, false},
        SilenceCase{"AreaRecorderDisabled", [](Area& a, CharacterController*) { a.recorder->SetEnabled(false); },
                    false, true},
        SilenceCase{"ControllerDisabled", [](Area&, CharacterController* c) { c->SetEnabled(false); }, false, false}),
    [](const auto& info) { return info.param.name; });

// The activation area switches itself off on its first entry: nothing else in that delivery
// reaches it, nor its other components, nor the second walker that entered in the same step.
TEST_F(TriggerTest, ChangesMadeEarlierInOneDeliveryAreSeenByTheRest) {
  Area area = MakeArea("Area", {0, 0, 0}, {4, 2, 2});
  auto* second = area.object->AddComponent<ContactRecorder>();
  CharacterController* a = Walker("A", {-1, -1, 3});
  CharacterController* b = Walker("B", {1, -1, 3});
  auto* recA = a->gameObject().AddComponent<ContactRecorder>();
  auto* recB = b->gameObject().AddComponent<ContactRecorder>();
  area.recorder->onEnter = [&](Collider&) { area.object->SetActive(false); };
  Frames(1);
  // Both walkers are teleported into the area at once, so both entries come in one step.
  a->transform().SetPosition({-1, -1, 0});
  b->transform().SetPosition({1, -1, 0});
  Frames(1);
  EXPECT_EQ(area.recorder->enters, std::vector<std::string>{"A"});
  EXPECT_TRUE(second->enters.empty());
  EXPECT_TRUE(recA->enters.empty()) << "the area was gone before A's turn in the same contact";
  EXPECT_TRUE(recB->enters.empty());
}

TEST_F(TriggerTest, DeliveryFollowsTheCollidersCreationOrder) {
  // Created in the order Z, Y, X: entries arrive in that order, whatever the names or addresses.
  Area z = MakeArea("Z", {0, 0, 0}, {1, 1, 1});
  Area y = MakeArea("Y", {0, 0, 0}, {1, 1, 1});
  Area x = MakeArea("X", {0, 0, 0}, {1, 1, 1});
  CharacterController* hero = Walker("Hero", {0, 0, 10});
  auto* rec = hero->gameObject().AddComponent<ContactRecorder>();
  Frames(1);
  for (Area* a : {&z, &y, &x}) a->recorder->enters.clear();
  hero->transform().SetPosition({0, -1, 0});
  Frames(1);
  EXPECT_EQ(rec->enters, (std::vector<std::string>{"Z", "Y", "X"}));
}

// A strike volume without a body, flown forward by a tween, hits the enemies where it is drawn.
TEST_F(TriggerTest, AVolumeMovedByItsTransformHitsEnemyControllersOnItsWay) {
  GameObject* strike = Box("Strike", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, glm::quat(1, 0, 0, 0), true);
  strike->tag = "RightAttack";
  auto* strikeRec = strike->AddComponent<ContactRecorder>();
  CharacterController* near = Walker("Near", {0, 0, 3});
  CharacterController* far = Walker("Far", {0, 0, 6});
  CharacterController* aside = Walker("Aside", {4, 0, 4});
  std::vector<ContactRecorder*> recs;
  for (CharacterController* c : {near, far, aside}) recs.push_back(c->gameObject().AddComponent<ContactRecorder>());
  float t = 0;
  Frames(30, 1.f / 60.f, [&] {
    t += 1.f / 60.f;
    strike->transform().SetLocalPosition({0, 1, 8 * std::min(t / 0.5f, 1.f)});
  });
  EXPECT_EQ(strikeRec->enters, (std::vector<std::string>{"Near", "Far"}));
  EXPECT_EQ(recs[0]->Count("Strike"), 1);
  EXPECT_EQ(recs[1]->Count("Strike"), 1);
  EXPECT_EQ(recs[2]->Count("Strike"), 0);
}

// The super attack: a sphere trigger scaled from 0 to 7 in 0.3 s enters each enemy once, and a
// second attack enters each once more.
TEST_F(TriggerTest, AGrowingSphereEntersEachOfThreeControllersOnce) {
  GameObject* super = scene.CreateGameObject("Super");
  super->tag = "SuperAttack";
  auto* sphere = super->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 0.5f;
  super->transform().SetLocalScale(glm::vec3(0));
  auto* superRec = super->AddComponent<ContactRecorder>();
  std::vector<ContactRecorder*> recs;
  for (int i = 0; i < 3; ++i) {
    const float a = i * 2.1f;
    CharacterController* c = Walker("Enemy" + std::to_string(i), {std::cos(a) * (1.5f + i), -1, std::sin(a) * (1.5f + i)});
    recs.push_back(c->gameObject().AddComponent<ContactRecorder>());
  }
  for (int attack = 1; attack <= 2; ++attack) {
    super->transform().SetLocalScale(glm::vec3(0));
    super->SetActive(true);
    float t = 0;
    Frames(18, 1.f / 60.f, [&] {
      t += 1.f / 60.f;
      super->transform().SetLocalScale(glm::vec3(7 * std::min(t / 0.3f, 1.f)));
    });
    super->SetActive(false);
    Frames(2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(recs[i]->Count("Super"), attack) << "enemy " << i;
    EXPECT_EQ(superRec->enters.size(), size_t(3 * attack));
  }
}

TEST_F(TriggerTest, AChildColliderFollowsItsParentAndItsScale) {
  GameObject* root = scene.CreateGameObject("Root");
  GameObject* child = scene.CreateGameObject("Child", &root->transform());
  auto* box = child->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {1, 1, 1};
  auto* rec = child->AddComponent<ContactRecorder>();
  Walker("Hero", {5, -1, 0});
  Frames(2);
  EXPECT_TRUE(rec->enters.empty());
  root->transform().SetLocalScale(glm::vec3(7));  // reaches x = 3.5, the hero's capsule from 4.5
  Frames(2);
  EXPECT_TRUE(rec->enters.empty());
  root->transform().SetPosition({1.5f, 0, 0});
  Frames(2);
  EXPECT_EQ(rec->Count("Hero"), 1);
}
// A striking volume with enterOnce: within one pass, a collider that leaves it and comes back (pushed
// out, caught again) is entered once and reports no exit; a new pass, by RestartPass or by switching the
// collider off and on, enters it anew. Without the option the same moves give two entries and two exits.
TEST_F(TriggerTest, AnEnterOnceVolumeEntersEachColliderOncePerPass) {
  for (bool once : {false, true}) {
    SCOPED_TRACE(once ? "enterOnce" : "plain");
    const glm::vec3 o(once ? 100.f : 0.f, 0.f, 0.f);  // each variant far from the other
    GameObject* strike = scene.CreateGameObject("Strike");
    strike->transform().SetPosition(o);
    auto* volume = strike->AddComponent<SphereCollider>();
    volume->isTrigger = true;
    volume->enterOnce = once;
    auto* rec = strike->AddComponent<ContactRecorder>();
    GameObject* enemy = scene.CreateGameObject("Enemy");
    enemy->AddComponent<BoxCollider>();
    enemy->AddComponent<Rigidbody>()->isKinematic = true;
    auto step = [&](float z) {
      enemy->transform().SetPosition(o + glm::vec3(0, 0, z));
      world.Step(0.02f);
    };
    step(0.5f);  // in
    step(3.f);   // out
    step(0.5f);  // in again
    step(3.f);
    EXPECT_EQ(rec->Count("Enemy"), once ? 1 : 2);
    EXPECT_EQ(rec->exits.size(), once ? 0u : 2u);
    step(0.5f);
    volume->RestartPass();  // touching now: entered again at the next step, by either kind of volume
    step(0.6f);
    EXPECT_EQ(rec->Count("Enemy"), once ? 2 : 4);
    volume->SetEnabled(false);
    step(0.6f);
    volume->SetEnabled(true);
    step(0.6f);
    EXPECT_EQ(rec->Count("Enemy"), once ? 3 : 5);
    EXPECT_EQ(rec->exits.size(), once ? 0u : 2u);
  }
}

// A volume that jumps farther in one step than its size and the enemy's together passes the enemy by,
// unless it sweeps its path: then it enters what its way crossed (and leaves it at the next step), and
// what lies beside the way or beyond where it stopped stays untouched. A restarted path is no sweep: a
// volume snapped back to its start does not touch what lies between.
TEST_F(TriggerTest, ASweepingVolumeEntersWhatItsPathCrossedWithinAStep) {
  for (bool sweep : {false, true}) {
    SCOPED_TRACE(sweep ? "sweepPath" : "plain");
    const glm::vec3 o(sweep ? 100.f : 0.f, 0.f, 0.f);
    GameObject* strike = scene.CreateGameObject("Strike");
    strike->transform().SetPosition(o);
    auto* volume = strike->AddComponent<SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 0.5f;
    volume->sweepPath = sweep;
    auto* rec = strike->AddComponent<ContactRecorder>();
    auto enemy = [&](const char* name, glm::vec3 at) {
      GameObject* e = scene.CreateGameObject(name);
      e->transform().SetPosition(o + at);
      e->AddComponent<CapsuleCollider>()->radius = 0.4f;
      return e->AddComponent<ContactRecorder>();
    };
    ContactRecorder* crossed = enemy("Crossed", {0, 0, 5});
    enemy("Aside", {3, 0, 5});
    enemy("Beyond", {0, 0, 12});
    world.Step(0.02f);
    strike->transform().SetPosition(o + glm::vec3(0, 0, 10));  // one step from 0 to 10
    world.Step(0.02f);
    EXPECT_EQ(rec->enters, sweep ? std::vector<std::string>{"Crossed"} : std::vector<std::string>{});
    EXPECT_EQ(crossed->Count("Strike"), sweep ? 1 : 0);
    world.Step(0.02f);
    EXPECT_EQ(rec->exits, sweep ? std::vector<std::string>{"Crossed"} : std::vector<std::string>{});
    strike->transform().SetPosition(o);
    volume->RestartPass();
    world.Step(0.02f);
    EXPECT_EQ(rec->enters.size(), sweep ? 1u : 0u) << "snapped back, not swept";
    // Switched off in the frame it jumped (a strike's flight ends there): the stretch no step saw is still
    // met, at the next step, by the other side; the switched-off volume itself hears nothing.
    ContactRecorder* late = enemy("Late", {0, 0, -5});
    world.Step(0.02f);
    strike->transform().SetPosition(o + glm::vec3(0, 0, -10));
    volume->SetEnabled(false);
    world.Step(0.02f);
    EXPECT_EQ(late->Count("Strike"), sweep ? 1 : 0);
    EXPECT_EQ(rec->Count("Late"), 0);
    world.Step(0.02f);
    EXPECT_EQ(late->Count("Strike"), sweep ? 1 : 0);
    EXPECT_TRUE(late->exits.empty());
  }
}

}  // namespace
