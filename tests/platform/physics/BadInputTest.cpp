// Bad data is rejected with one line naming the object, and the world never fills with NaN.
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

namespace {
// Feeds broken sizes, poses, speeds, masses and moves to the physics world and checks that the
// damage stays where it is. Each case puts a sound crate and walker beside the bad data, runs
// sixty frames, then counts the captured log lines and measures the sound objects. The last test
// repairs a bad size in place and expects the collider to join the world at the next step.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct BadCase {
  const char* name;
  // Builds the bad object, named "Bad"; `rb` and `cc` are a sound body and walker next to it.
  std::function<void(PhysicsTest&, Scene&, Rigidbody* rb, CharacterController* cc)> arrange;
  const char* expect;  // a word the log line carries
};

class BadInput : public PhysicsTest, public ::testing::WithParamInterface<BadCase> {
 public:
  using PhysicsTest::Box;
  using PhysicsTest::Walker;
};

TEST_P(BadInput, IsRejectedWithOneLineNamingTheObject) {
  // Comes before the scene is built, so lines logged while the case arranges its object are
  // counted along with those from the frames.
  LogCapture log;
  Floor();
  GameObject* crate = DynamicBox("Crate", {3, 0.5f, 0});
  CharacterController* walker = Walker("Walker", {-3, 0.08f, 0});
  GetParam().arrange(*this, scene, crate->GetComponent<Rigidbody>(), walker);
  Frames(60, 1.f / 60.f, [&] {
    walker->SimpleMove({0, 0, 1});
    // The arrange step runs once before the frames, so this bad call is made here, sixty times
    // over. It must still give one log line and leave the good move before it in force.
    if (std::string(GetParam().name) == "MoveNaN") walker->Move({kNaN, 0, 0});
  });
  // One physics line in total, and the next check finds the name in one: together they prove that
  // the only line is the right one.
  EXPECT_EQ(log.CountContaining("PHYSICS:"), 1) << (log.lines.empty() ? "" : log.lines[0]);
  EXPECT_EQ(log.CountContaining("PHYSICS:", GetParam().expect), 1);
  // Whatever went wrong, every pose in the world is finite and the sound objects still work.
  EXPECT_TRUE(Math::IsFinite(crate->transform().position()));
  EXPECT_TRUE(Math::IsFinite(walker->transform().position()));
  EXPECT_TRUE(walker->isGrounded());
  // One unit per second over 60 frames of 1/60 s is 1 unit from z = 0.
  EXPECT_NEAR(walker->transform().position().z, 1.f, 0.05f);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, 10, &hit));
  EXPECT_TRUE(Math::IsFinite(hit.point));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadCase{"ZeroBox", [](PhysicsTest&, Scene& s, Rigidbody*, CharacterController*) {
                  s.CreateGameObject("Bad")->AddComponent<BoxCollider>()->size = {0, 1, 1};
                }, "'Bad'"},
        BadCase{"NegativeSphere", [](PhysicsTest&, Scene& s, Rigidbody*, CharacterController*) {
                  s.CreateGameObject("Bad")->AddComponent<SphereCollider>()->radius = -1;
                }, "'Bad'"},
        BadCase{"ZeroCapsuleHeight", [](PhysicsTest&, Scene& s, Rigidbody*, CharacterController*) {
                  s.CreateGameObject("Bad")->AddComponent<CapsuleCollider>()->height = 0;
                }, "'Bad'"},
        BadCase{"ZeroController", [](PhysicsTest&, Scene& s, Rigidbody*, CharacterController*) {
                  auto* c = s.CreateGameObject("Bad")->AddComponent<CharacterController>();
                  c->radius = 0;
                  // The zero radius is met by this call and again by the frames that follow, still
                  // for one line.
                  c->Move({1, 0, 0});
                }, "'Bad'"},
        BadCase{"NaNPose", [](PhysicsTest&, Scene& s, Rigidbody*, CharacterController*) {
                  GameObject* o = s.CreateGameObject("Bad");
                  o->AddComponent<BoxCollider>();
                  o->AddComponent<Rigidbody>();
                  o->transform().SetPosition({kNaN, 0, 0});
                }, "'Bad'"},
        BadCase{"NaNVelocity", [](PhysicsTest&, Scene&, Rigidbody* rb, CharacterController*) {
                  rb->SetVelocity({0, kNaN, 0});
                  // Set twice on purpose: the repeat must not log again.
                  rb->SetVelocity({0, kNaN, 0});
                }, "'Crate'"},
        BadCase{"ZeroMass", [](PhysicsTest&, Scene&, Rigidbody* rb, CharacterController*) { rb->mass = 0; }, "'Crate'"},
        BadCase{"MoveNaN", [](PhysicsTest&, Scene&, Rigidbody*, CharacterController*) {}, "'Walker'"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhysicsTest, ABadSizeFixedLaterJoinsTheWorld) {
  LogCapture log;
  GameObject* o = scene.CreateGameObject("Wall");
  auto* box = o->AddComponent<BoxCollider>();
  // There is no floor here, so the downward ray can hit nothing but this box.
  box->size = {-2, 2, 2};
  Frames(2);
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
  box->size = {2, 2, 2};
  Frames(1);
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
  EXPECT_EQ(log.CountContaining("PHYSICS:", "'Wall'"), 1);
}
}  // namespace
