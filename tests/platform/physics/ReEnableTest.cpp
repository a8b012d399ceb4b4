// Colliders switched off and on again, as attack volumes and pickups are every strike: what was changed
// while off counts when they come back, nothing sees them while off, and they outlive their world safely.
#include "PhysicsFixture.h"

namespace {
constexpr float kSkin = 0.08f;

// A 1-unit trigger cube at the origin, two standing walkers (A touching it, B 4 units east), and the
// cube switched off while it touches A.
class ReEnable : public PhysicsTest {
 public:
  using PhysicsTest::Frames;
  void SetUp() override {
    Floor();
    cube = Box("Cube", {0, 1, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), true);
    box = cube->GetComponent<BoxCollider>();
    rec = cube->AddComponent<ContactRecorder>();
    a = Walker("A", {0, kSkin, 0.6f})->gameObject().AddComponent<ContactRecorder>();
    b = Walker("B", {4, kSkin, 0})->gameObject().AddComponent<ContactRecorder>();
    Frames(2);
    ASSERT_EQ(rec->enters, std::vector<std::string>{"A"});
    box->SetEnabled(false);
    Frames(2);
  }
  bool RayHitsCube(glm::vec3 from, glm::vec3 dir, bool triggers) {
    QueryFilter f;
    f.hitTriggers = triggers;
    RaycastHit hit;
    return Physics::Raycast(from, dir, 20, &hit, f) && hit.gameObject == cube;
  }
  GameObject* cube = nullptr;
  BoxCollider* box = nullptr;
  ContactRecorder *rec = nullptr, *a = nullptr, *b = nullptr;
};

TEST_F(ReEnable, WhileOffNothingSeesItAndItHearsNoExit) {
  EXPECT_TRUE(rec->exits.empty()) << "switched off while touching: no exit";
  EXPECT_TRUE(a->exits.empty());
  EXPECT_FALSE(RayHitsCube({0, 1, -5}, {0, 0, 1}, true));
  RaycastHit hit;
  QueryFilter triggers;
  triggers.hitTriggers = true;
  EXPECT_FALSE(Physics::SphereCast({-5, 1, 0}, 0.2f, {1, 0, 0}, 4.5f, &hit, triggers));
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere({0, 1, -0.2f}, 0.2f, found, triggers), 0);
  box->SetEnabled(true);
  EXPECT_TRUE(RayHitsCube({0, 1, -5}, {0, 0, 1}, true)) << "a query right after the enable sees it";
  EXPECT_EQ(Physics::OverlapSphere({0, 1, -0.2f}, 0.2f, found, triggers), 1);
}

// What is changed while the collider is off, and what its return must show.
struct OffCase {
  const char* name;
  std::function<void(ReEnable&)> change;
  std::function<void(ReEnable&)> check;   // after the enable and two frames
  std::function<void(ReEnable&)> atOnce;  // right after the enable, before any step
};

void PrintTo(const OffCase& c, std::ostream* os) { *os << c.name; }

class OffChange : public ReEnable, public ::testing::WithParamInterface<OffCase> {};

TEST_P(OffChange, CountsWhenSwitchedOnAgain) {
  GetParam().change(*this);
  box->SetEnabled(true);
  if (GetParam().atOnce) GetParam().atOnce(*this);
  Frames(2);
  GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OffChange,
    ::testing::Values(
        // Back where it was, it enters anew what it still touches.
        OffCase{"Unchanged", [](ReEnable&) {},
                [](ReEnable& t) {
                  EXPECT_EQ(t.rec->enters, (std::vector<std::string>{"A", "A"}));
                  EXPECT_TRUE(t.rec->exits.empty());
                }},
        // Moved while off: it enters what is where it now stands, and A hears only that it left.
        OffCase{"Moved",
                [](ReEnable& t) { t.cube->transform().SetPosition({4, 1, -0.6f}); },
                [](ReEnable& t) {
                  EXPECT_EQ(t.rec->enters, (std::vector<std::string>{"A", "B"}));
                  EXPECT_EQ(t.b->Count("Cube"), 1);
                  EXPECT_EQ(t.a->Count("Cube"), 1);
                  EXPECT_TRUE(t.a->exits.empty());
                }},
        // A strike volume switched off at full size comes back at scale 0 and grows again.
        OffCase{"ScaledToZeroThenGrown",
                [](ReEnable& t) {
                  t.cube->transform().SetLocalScale(glm::vec3(8));
                  t.box->SetEnabled(true);
                  t.Frames(2);
                  t.box->SetEnabled(false);
                  t.cube->transform().SetLocalScale(glm::vec3(0));
                },
                [](ReEnable& t) {
                  EXPECT_EQ(t.rec->Count("B"), 1) << "entered once while it was 8 units wide";
                  EXPECT_EQ(t.rec->Count("A"), 2);
                  t.rec->enters.clear();
                  t.Frames(3);
                  EXPECT_TRUE(t.rec->enters.empty()) << "a point touches nothing";
                  EXPECT_FALSE(t.RayHitsCube({0, 1, -5}, {0, 0, 1}, true));
                  float s = 0;
                  t.Frames(30, 1.f / 60.f, [&] { t.cube->transform().SetLocalScale(glm::vec3(s += 0.25f)); });
                  EXPECT_EQ(t.rec->Count("A"), 1);
                  EXPECT_EQ(t.rec->Count("B"), 1);
                }},
        OffCase{"Grown",
                [](ReEnable& t) { t.box->size = {12, 1, 1}; },
                [](ReEnable& t) {
                  EXPECT_EQ(t.rec->Count("B"), 1);
                  EXPECT_TRUE(t.RayHitsCube({5.5f, 1, -5}, {0, 0, 1}, true));
                }},
        // The trigger flag cleared: a solid now, seen by plain rays and blocking a walker.
        OffCase{"MadeSolid",
                [](ReEnable& t) {
                  t.box->isTrigger = false;
                  t.cube->transform().SetPosition({0, 1, -3});
                },
                [](ReEnable& t) {
                  EXPECT_TRUE(t.RayHitsCube({0, 1, -8}, {0, 0, 1}, false));
                  auto* walker = t.a->gameObject().GetComponent<CharacterController>();
                  t.Frames(60, 1.f / 60.f, [&] { walker->SimpleMove({0, 0, -4}); });
                  EXPECT_GT(walker->transform().position().z, -2.5f) << "stopped by the cube";
                },
                [](ReEnable& t) { EXPECT_TRUE(t.RayHitsCube({0, 1, -8}, {0, 0, 1}, false)); }},
        // A Rigidbody added while off: it comes back as a dynamic body and falls to the floor.
        OffCase{"GivenARigidbody",
                [](ReEnable& t) {
                  t.box->isTrigger = false;
                  t.cube->transform().SetPosition({-4, 3, 0});
                  t.cube->AddComponent<Rigidbody>();
                },
                [](ReEnable& t) {
                  t.Frames(90);
                  EXPECT_NEAR(t.cube->transform().position().y, 0.5f, 0.05f);
                },
                [](ReEnable& t) {
                  EXPECT_TRUE(t.RayHitsCube({-4, 3, -8}, {0, 0, 1}, false));  // a query builds what is pending
                  EXPECT_NE(t.box->attachedRigidbody(), nullptr);
                }}),
    [](const auto& info) { return info.param.name; });

TEST_F(ReEnable, DestroyedWhileOffLeavesNothingBehind) {
  Destroy(cube);
  Frames(2);
  QueryFilter triggers;
  triggers.hitTriggers = true;
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere({0, 1, -0.2f}, 0.2f, found, triggers), 0);
  cube = nullptr;
  box = nullptr;
  rec = nullptr;
}

// A collider kept by a world that has gone, or that is no longer the current one, joins the current one.
TEST(ReEnableWorlds, AColliderOffInOneWorldJoinsTheNextOne) {
  Scene scene;
  GameObject* wall = scene.CreateGameObject("Wall");
  auto* box = wall->AddComponent<BoxCollider>();
  box->size = {4, 4, 1};
  auto hits = [] {
    RaycastHit hit;
    return Physics::Raycast({0, 0, -5}, {0, 0, 1}, 10, &hit);
  };
  {
    PhysicsWorld first;
    EXPECT_TRUE(hits());
    box->SetEnabled(false);
    EXPECT_FALSE(hits());
  }
  PhysicsWorld second;
  EXPECT_FALSE(hits()) << "still off";
  box->SetEnabled(true);
  EXPECT_TRUE(hits());
  box->SetEnabled(false);
  {
    PhysicsWorld third;  // current now; the second still keeps the wall's body
    box->SetEnabled(true);
    EXPECT_TRUE(hits());
    box->SetEnabled(false);
    EXPECT_FALSE(hits());
  }
  EXPECT_FALSE(hits()) << "back in the second world, still off";
  box->SetEnabled(true);
  EXPECT_TRUE(hits());
}
}  // namespace
