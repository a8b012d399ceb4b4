// Rigid bodies: gravity and rest, impact speeds for both sides, kinematic pushes, interpolation.
#include "PhysicsFixture.h"

namespace {
// One launch speed for the crate and the side of the 7.5 threshold on which its impact must be
// reported.
struct ShoveCase {
  float speed;
  bool hard;  // above the 7.5 the game breaks a box at
};

class Shove : public PhysicsTest, public ::testing::WithParamInterface<ShoveCase> {};

// Lets the crate settle, launches it along z and compares the contact as each side recorded it.
// The crate's front starts at z = 1.9, so it slides 0.6 before it meets the wall.
TEST_P(Shove, ABoxShovedIntoAWallReportsTheSpeedItHitWithToBothSides) {
  Floor();
  GameObject* wall = Box("Wall", {0, 1, 3}, {6, 2, 1});  // face at z = 2.5
  auto* wallRec = wall->AddComponent<ContactRecorder>();
  GameObject* crate = DynamicBox("Crate", {0, 0.5f, 1.4f});
  auto* rec = crate->AddComponent<ContactRecorder>();
  Frames(30);  // settles on the floor: that contact is reported once, slowly
  ASSERT_EQ(rec->collisions.size(), 1u);
  EXPECT_EQ(rec->collisions[0].gameObject->name, "Floor");
  EXPECT_LT(glm::length(rec->collisions[0].relativeVelocity), 1.f);
  // Emptied so that the single entry expected next can only be the wall; the floor contact goes on
  // while the crate slides and must not be reported again.
  rec->collisions.clear();

  crate->GetComponent<Rigidbody>()->SetVelocity({0, 0, GetParam().speed});
  Frames(30);
  ASSERT_EQ(rec->collisions.size(), 1u);
  const Collision& c = rec->collisions[0];
  EXPECT_EQ(c.gameObject, wall);
  // The wall has a collider but no Rigidbody, so the crate's side gets null here, while the wall's
  // side gets the crate's body.
  EXPECT_EQ(c.rigidbody, nullptr);
  const float speed = glm::length(c.relativeVelocity);
  if (GetParam().hard) EXPECT_GT(speed, 7.5f);
  else EXPECT_LT(speed, 7.5f);
  // Leaves room for speed lost on the way: a launch at 10 must still arrive above 8, one at 5
  // above 4.
  EXPECT_GT(speed, GetParam().speed * 0.8f);
  EXPECT_NEAR(c.normal.z, -1.f, 0.05f) << "from the wall toward the box";

  ASSERT_EQ(wallRec->collisions.size(), 1u);
  EXPECT_EQ(wallRec->collisions[0].gameObject, crate);
  EXPECT_EQ(wallRec->collisions[0].rigidbody, crate->GetComponent<Rigidbody>());
  // Each side sees the other's velocity relative to its own, so the two vectors are opposite and
  // cancel out.
  EXPECT_NEAR(glm::length(wallRec->collisions[0].relativeVelocity + c.relativeVelocity), 0.f, 1e-4f);
  // The crate's half depth of 0.5 against the face at 2.5 puts its centre at 2 at most, plus a
  // small overlap.
  EXPECT_LE(crate->transform().position().z, 2.f + 0.02f);
}

// The speed cut to an integer becomes the test's name, so two speeds with the same whole part
// would clash.
INSTANTIATE_TEST_SUITE_P(Speeds, Shove, ::testing::Values(ShoveCase{10, true}, ShoveCase{5, false}),
                         [](const auto& info) { return std::to_string(int(info.param.speed)); });

TEST_F(PhysicsTest, ADynamicBodyFallsRestsAndWritesItsPoseToItsTransform) {
  Floor();
  GameObject* crate = DynamicBox("Crate", {0, 3, 0});
  auto* rec = crate->AddComponent<ContactRecorder>();
  Rigidbody* rb = crate->GetComponent<Rigidbody>();
  Frames(30);
  // Half a second of free fall is 0.5 * 9.81 * 0.25 = 1.23 units, so the crate must be below about
  // 1.87, still clear of the floor.
  EXPECT_LT(crate->transform().position().y, 3.f - 0.5f * 9.81f * 0.25f + 0.1f);  // fell
  EXPECT_LT(rb->velocity().y, -3.f);
  Frames(180);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.f, 0.05f);
  EXPECT_EQ(rec->collisions.size(), 1u) << "resting on the floor is one contact, not one per step";

  // Moving the transform moves the body: it falls again from there.
  crate->transform().SetPosition({5, 2, 0});
  Frames(120);
  EXPECT_NEAR(crate->transform().position().x, 5.f, 0.02f);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, GravityConstraintsAndDisablingTheBody) {
  Floor();
  GameObject* floating = DynamicBox("Floating", {0, 3, 0});
  floating->GetComponent<Rigidbody>()->useGravity = false;
  GameObject* rail = DynamicBox("Rail", {3, 0.5f, 0});
  auto* railBody = rail->GetComponent<Rigidbody>();
  railBody->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation;
  Frames(10);
  // The same speed along the frozen x and the free z: only z may change, and the spin set next
  // must not turn the box.
  railBody->SetVelocity({5, 0, 5});
  railBody->SetAngularVelocity({0, 5, 0});
  Frames(30);
  EXPECT_NEAR(floating->transform().position().y, 3.f, 1e-3f);
  EXPECT_NEAR(rail->transform().position().x, 3.f, 1e-3f);
  EXPECT_GT(rail->transform().position().z, 0.5f);
  EXPECT_LT(Math::Angle(rail->transform().rotation(), glm::quat(1, 0, 0, 0)), 0.1f);

  // Without its Rigidbody the box is a static collider: it stays put in the air.
  floating->GetComponent<Rigidbody>()->useGravity = true;
  // Gravity is switched on first, so staying in the air can only come from the disabled body.
  floating->GetComponent<Rigidbody>()->SetEnabled(false);
  Frames(30);
  EXPECT_NEAR(floating->transform().position().y, 3.f, 1e-4f);
  floating->GetComponent<Rigidbody>()->SetEnabled(true);
  Frames(30);
  // Falling again for half a second from y = 3 would bring it to about 1.77, well under the limit.
  EXPECT_LT(floating->transform().position().y, 2.5f);
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  Floor();
  GameObject* pusher = Box("Pusher", {0, 0.5f, 0}, {1, 1, 1});
  pusher->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* crate = DynamicBox("Crate", {0, 0.5f, 1.5f});
  Frames(10);
  // Moves 2 units in 60 frames. The pusher's front goes from z = 0.5 to 2.5, meets the crate's
  // back at 1 and should leave the crate's centre near 3.
  Frames(60, 1.f / 60.f, [&] { pusher->transform().Translate({0, 0, 2.f / 60.f}, Space::World); });
  EXPECT_NEAR(pusher->transform().position().z, 2.f, 1e-3f) << "the body never moves its transform";
  EXPECT_GT(crate->transform().position().z, 2.9f);
}

TEST_F(PhysicsTest, InterpolationShowsThePoseBetweenTheLastTwoSteps) {
  GameObject* smooth = DynamicBox("Smooth", {0, 10, 0});
  GameObject* stepped = DynamicBox("Stepped", {5, 10, 0});
  smooth->GetComponent<Rigidbody>()->interpolation = RigidbodyInterpolation::Interpolate;
  // Without gravity the speed stays at 6, so each fixed step of 0.02 s moves a body by the same
  // 0.12 units.
  for (GameObject* o : {smooth, stepped}) o->GetComponent<Rigidbody>()->useGravity = false;
  Frames(1);
  for (GameObject* o : {smooth, stepped}) o->GetComponent<Rigidbody>()->SetVelocity({0, -6, 0});
  // At 200 Hz only every fourth frame has a fixed step.
  int smoothChanges = 0, steppedChanges = 0;
  float lastSmooth = smooth->transform().position().y, lastStepped = stepped->transform().position().y;
  for (int i = 0; i < 40; ++i) {
    // 40 frames of 0.005 s make 0.2 s, or ten fixed steps: the stepped box moves ten times, the
    // smooth one in nearly every frame.
    world.Step(1.f / 200.f);
    const float s = smooth->transform().position().y, p = stepped->transform().position().y;
    smoothChanges += s != lastSmooth;
    steppedChanges += p != lastStepped;
    EXPECT_LE(s, lastSmooth + 1e-5f);
    // The boxes move down, so the body's own y is the lower bound for the shown pose, and one
    // step's travel above it is the upper bound.
    EXPECT_GE(s, smooth->GetComponent<Rigidbody>()->position().y - 1e-4f) << "never ahead of the body";
    EXPECT_LE(s, smooth->GetComponent<Rigidbody>()->position().y + 6 * 0.02f + 1e-4f) << "at most one step behind";
    lastSmooth = s;
    lastStepped = p;
  }
  EXPECT_EQ(steppedChanges, 10);
  EXPECT_GE(smoothChanges, 35);
}
}  // namespace
