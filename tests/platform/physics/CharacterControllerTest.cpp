// Character controller: sliding along walls, ramps, ledges, no tunnelling, gravity, hits.
#include <cmath>

#include "PhysicsFixture.h"

namespace {
// Walks a capsule through small scenes of boxes and checks where it ends up, whether it is
// grounded and which hits it reports. Move takes a displacement and SimpleMove a speed, and the
// walker falls even on a zero move. Most tests let it settle for a few frames first, because
// grounding and resting height come from moves already made. kSkin is the gap expected between the
// capsule and what it touches, so a walker at rest on a floor at 0 stands at y = 0.08.
constexpr float kSkin = 0.08f;

struct WallCase {
  float angle;  // between the walk and the wall's normal, degrees
};

class WallSlide : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {};

// The wall's face is the plane z = 5; the walker starts against it and walks into it at an angle.
TEST_P(WallSlide, SlidesByTheAlongWallPartAndNeverEntersTheWall) {
  Floor();
  Box("Wall", {0, 2, 5.5f}, {100, 4, 1});
  // Starts at z = 4.41 with the capsule's front at 4.91: the skin plus 0.01 of free space. That
  // 0.01 is why the check below lets z grow by 0.011 and no more.
  CharacterController* cc = Walker("Hero", {0, 0, 5 - 0.5f - kSkin - 0.01f});
  // Zero moves settle the walker on the floor, so that the height compared after the slide is a
  // resting one.
  Frames(5, 1.f / 60.f, [&] { cc->Move(glm::vec3(0)); });
  ASSERT_TRUE(cc->isGrounded());
  const glm::vec3 start = cc->transform().position();

  const float a = GetParam().angle * Math::kDeg2Rad;
  // At 30 degrees the walk is (0.5, 0, 0.866): the wall takes the 0.866 and the slide must keep
  // the 0.5. At 0 degrees nothing is left to slide, at 89 nearly everything.
  const glm::vec3 walk(std::sin(a), 0, std::cos(a));  // into the wall, to the east
  const CollisionFlags flags = cc->Move(walk * 1.f);
  const glm::vec3 after = cc->transform().position();
  EXPECT_NEAR(after.x - start.x, std::sin(a), 0.03f) << "the slide keeps the along-wall part";
  EXPECT_LE(after.z, start.z + 0.011f) << "no step into the wall";
  EXPECT_NEAR(after.y, start.y, 0.01f);
  EXPECT_TRUE(Has(flags, CollisionFlags::Sides));

  // Walking on at the same angle: it keeps sliding at the same rate and never sticks or enters.
  float x = after.x;
  for (int i = 0; i < 30; ++i) {
    // The frame is written out instead of using Frames because each one is checked after its step.
    // The frame time is still set before the move, as Frames does.
    Time::deltaTime = 1.f / 60.f;
    cc->Move(walk * 0.1f);
    world.Step(1.f / 60.f);
    const glm::vec3 p = cc->transform().position();
    EXPECT_NEAR(p.x - x, 0.1f * std::sin(a), 0.01f) << "frame " << i;
    // The capsule's front may use up some of the skin but may not pass the wall's face.
    EXPECT_LE(p.z + 0.5f, 5.f) << "frame " << i;
    x = p.x;
    EXPECT_TRUE(cc->isGrounded());
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, WallSlide, ::testing::Values(WallCase{0}, WallCase{30}, WallCase{60}, WallCase{89}),
                         [](const auto& info) { return std::to_string(int(info.param.angle)) + "deg"; });

TEST_F(PhysicsTest, WalkingAwayFromAWallItTouchesIsNotHeldBack) {
  Floor();
  Box("Wall", {0, 2, 5.5f}, {100, 4, 1});
  CharacterController* cc = Walker("Hero", {0, 0, 5 - 0.5f - kSkin - 0.002f});
  Frames(3, 1.f / 60.f, [&] { cc->Move(glm::vec3(0)); });
  const glm::vec3 start = cc->transform().position();
  const float a = 100 * Math::kDeg2Rad;  // a little away from the wall
  // At 100 degrees the half unit splits into 0.492 along the wall and -0.087 away from it, and
  // both must arrive whole although the walker starts within 0.002 of touching.
  cc->Move(glm::vec3(std::sin(a), 0, std::cos(a)) * 0.5f);
  const glm::vec3 d = cc->transform().position() - start;
  EXPECT_NEAR(d.x, 0.5f * std::sin(a), 1e-3f);
  EXPECT_NEAR(d.z, 0.5f * std::cos(a), 1e-3f);
}

// The ramp rises toward +z at 11 degrees from z = 0 to the platform at z = 9.816, height 1.908.
struct Ramp {
  static constexpr float kAngle = 11.f;
  float length = 10.f;
  float Top() const { return length * std::sin(kAngle * Math::kDeg2Rad); }
  float TopZ() const { return length * std::cos(kAngle * Math::kDeg2Rad); }
  // Height of the ground under z, flat before and after the slope. At z = 5 it is 5 * tan 11 =
  // 0.972.
  float SurfaceAt(float z) const {
    if (z <= 0) return 0.f;
    if (z >= TopZ()) return Top();
    return z * std::tan(kAngle * Math::kDeg2Rad);
  }
};

TEST_F(PhysicsTest, WalksUpAndDownAnElevenDegreeRampGroundedAndWithoutBouncing) {
  Floor();
  const Ramp ramp;
  const float a = Ramp::kAngle * Math::kDeg2Rad;
  // dir points up the slope and n straight out of its surface; the two are perpendicular.
  const glm::vec3 dir(0, std::sin(a), std::cos(a)), n(0, std::cos(a), -std::sin(a));
  // The centre lies half a length up the slope and half the thickness below its surface, so the
  // top face starts exactly at the origin. Turning by -a about x tips the +z end up.
  Box("Ramp", dir * (ramp.length * 0.5f) - n * 0.25f, {4, 0.5f, ramp.length},
      glm::angleAxis(-a, glm::vec3(1, 0, 0)));
  Box("Platform", {0, ramp.Top() - 1.f, ramp.TopZ() + 5.f}, {4, 2, 10});
  CharacterController* cc = Walker("Hero", {0, kSkin, -3});
  Frames(10, 1.f / 60.f, [&] { cc->SimpleMove(glm::vec3(0)); });
  ASSERT_TRUE(cc->isGrounded());

  // 170 frames at 6 units per second are 17 units, enough to go from z = -3 over the ramp and onto
  // the platform without reaching its far end. The second pass starts where the first ended and
  // walks back down.
  for (float speed : {6.f, -6.f}) {
    float lastY = cc->transform().position().y;
    for (int i = 0; i < 170; ++i) {
      Time::deltaTime = 1.f / 60.f;
      cc->SimpleMove(glm::vec3(0, 0, speed));
      world.Step(1.f / 60.f);
      const glm::vec3 p = cc->transform().position();
      ASSERT_TRUE(cc->isGrounded()) << "speed " << speed << " frame " << i << " z " << p.z;
      const float above = p.y - ramp.SurfaceAt(p.z);
      EXPECT_GT(above, -0.02f) << "z " << p.z;
      // On the slope the round bottom touches uphill of the foot, which then hangs (0.5 + 0.08) /
      // cos 11 - 0.5 = 0.091 above the ground straight below. The allowance over the skin covers
      // this.
      EXPECT_LT(above, kSkin + 0.12f) << "z " << p.z;
      // Up: never lower than the frame before; down: never higher. A bounce breaks one of them.
      if (speed > 0) EXPECT_GE(p.y, lastY - 1e-3f) << "z " << p.z;
      else EXPECT_LE(p.y, lastY + 1e-3f) << "z " << p.z;
      lastY = p.y;
    }
    const float z = cc->transform().position().z;
    if (speed > 0) EXPECT_GT(z, ramp.TopZ() + 1.f);
    else EXPECT_LT(z, -1.f);
  }
}

// A 50 degree ramp is steeper than the 45 degree slope limit: a wall to walk into, a slide to stand on.
TEST_F(PhysicsTest, GroundSteeperThanTheSlopeLimitIsNotClimbedAndIsSlidDown) {
  Floor();
  const float a = 50 * Math::kDeg2Rad;
  const glm::vec3 dir(0, std::sin(a), std::cos(a)), n(0, std::cos(a), -std::sin(a));
  Box("Steep", dir * 5.f - n * 0.25f, {4, 0.5f, 10}, glm::angleAxis(-a, glm::vec3(1, 0, 0)));
  CharacterController* cc = Walker("Hero", {0, kSkin, -2});
  // Unhindered, two seconds at 4 units per second would carry the walker from z = -2 to 6, well up
  // the slope.
  Frames(120, 1.f / 60.f, [&] { cc->SimpleMove(glm::vec3(0, 0, 4)); });
  EXPECT_LT(cc->transform().position().y, 0.3f + kSkin) << "no higher than a step";
  EXPECT_LT(cc->transform().position().z, 0.5f);

  // Put on the slope halfway up, it slides down to the floor.
  cc->transform().SetPosition(dir * 3.f + n * 0.6f - glm::vec3(0, 0.5f, 0));
  // The point n * 0.6 off the surface is the centre of the capsule's lower sphere, so it starts
  // 0.1 clear of the slope. No walking speed is given: the slide comes from the fall alone.
  Frames(180, 1.f / 60.f, [&] { cc->SimpleMove(glm::vec3(0)); });
  EXPECT_NEAR(cc->transform().position().y, kSkin, 0.05f);
  EXPECT_LT(cc->transform().position().z, 0.2f);
  EXPECT_TRUE(cc->isGrounded());
}

struct LedgeCase {
  float height;
  bool climbs;
};

class Ledge : public PhysicsTest, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(Ledge, StepsOntoLedgesUpToTheStepOffsetAndStopsAtHigherOnes) {
  Floor();
  const float h = GetParam().height;
  Box("Ledge", {0, h * 0.5f, 7}, {10, h, 10});  // its face at z = 2
  CharacterController* cc = Walker("Hero", {0, kSkin, 0});
  // The cases at 0.28 and 0.32 sit just either side of this default; if it changes, they no longer
  // test the limit.
  ASSERT_FLOAT_EQ(cc->stepOffset, 0.3f);
  // Six units of walking, so a climber ends well past the face at z = 2 while a blocked one stops
  // with its centre near 1.5.
  Frames(90, 1.f / 60.f, [&] { cc->SimpleMove(glm::vec3(0, 0, 4)); });
  const glm::vec3 p = cc->transform().position();
  if (GetParam().climbs) {
    EXPECT_GT(p.z, 4.f);
    EXPECT_NEAR(p.y, h + kSkin, 0.02f);
  } else {
    EXPECT_LT(p.z, 2.f - 0.5f + 0.01f);
    EXPECT_NEAR(p.y, kSkin, 0.02f);
  }
  EXPECT_TRUE(cc->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Heights, Ledge,
                         ::testing::Values(LedgeCase{0.1f, true}, LedgeCase{0.28f, true}, LedgeCase{0.32f, false},
                                           LedgeCase{0.6f, false}),
                         [](const auto& info) { return "h" + std::to_string(int(info.param.height * 100)); });

// At 15 frames per second these speeds cover 1, 4 and 20 units a frame against a wall 0.1 thick,
// so testing only the end position of a move could miss it.
struct TunnelCase {
  float speed;  // units per second, at 15 frames per second
};

class NoTunnel : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(NoTunnel, AFastWalkAtFifteenFramesPerSecondStopsAtAThinWall) {
  Floor();
  Box("Wall", {0, 2, 5.05f}, {20, 4, 0.1f});  // 0.1 thick, face at z = 5
  CharacterController* cc = Walker("Hero", {0, kSkin, 0});
  Frames(20, 1.f / 15.f, [&] { cc->SimpleMove(glm::vec3(0, 0, GetParam().speed)); });
  EXPECT_LE(cc->transform().position().z + 0.5f, 5.f);
  // Rules out a walker that stopped early: its front must be past 4.82.
  EXPECT_GT(cc->transform().position().z + 0.5f + kSkin, 4.9f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, NoTunnel, ::testing::Values(TunnelCase{15}, TunnelCase{60}, TunnelCase{300}),
                         [](const auto& info) { return std::to_string(int(info.param.speed)); });

TEST_F(PhysicsTest, FallsUnderItsOwnGravityAndLandsOnAThinFloorAtFifteenFramesPerSecond) {
  Box("Slab", {0, -0.025f, 0}, {10, 0.05f, 10});
  CharacterController* cc = Walker("Hero", {0, 40, 0});
  float lastY = 40;
  float lastDrop = 0;
  for (int i = 0; i < 8; ++i) {
    Time::deltaTime = 1.f / 15.f;
    cc->Move(glm::vec3(0));
    world.Step(1.f / 15.f);
    const float y = cc->transform().position().y;
    // Compares this frame's drop with the last one, so a constant falling speed fails as well once
    // the drops are under way.
    EXPECT_GT(lastY - y, lastDrop - 1e-4f) << "falling speeds up";
    lastDrop = lastY - y;
    lastY = y;
    EXPECT_FALSE(cc->isGrounded());
  }
  Frames(60, 1.f / 15.f, [&] { cc->Move(glm::vec3(0)); });
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform().position().y, kSkin, 0.02f);
  // Landing must clear the speed built up by the fall.
  EXPECT_FLOAT_EQ(cc->verticalSpeed(), 0.f);
}

TEST_F(PhysicsTest, WalksOffAnEdgeAndFalls) {
  Box("Table", {0, 1.5f, 0}, {4, 1, 4});  // top at 2
  Floor();
  CharacterController* cc = Walker("Hero", {0, 2 + kSkin, 0});
  Frames(10, 1.f / 60.f, [&] { cc->SimpleMove(glm::vec3(0)); });
  ASSERT_TRUE(cc->isGrounded());
  bool airborne = false;
  Frames(120, 1.f / 60.f, [&] {
    cc->SimpleMove(glm::vec3(3, 0, 0));
    // Collected during the walk, because by the last frame the walker is on the floor again.
    airborne |= !cc->isGrounded();
  });
  EXPECT_TRUE(airborne);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform().position().y, kSkin, 0.02f);
  EXPECT_GT(cc->transform().position().x, 2.5f);
}

TEST_F(PhysicsTest, DoesNothingWhileDisabledAndStopsBlockingOthers) {
  Floor();
  CharacterController* cc = Walker("Hero", {0, kSkin, 0});
  CharacterController* other = Walker("Enemy", {0, kSkin, 3});
  Frames(3, 1.f / 60.f, [&] { cc->Move(glm::vec3(0)); });
  cc->SetEnabled(false);
  const glm::vec3 before = cc->transform().position();
  EXPECT_EQ(cc->Move(glm::vec3(1, 0, 0)), CollisionFlags::None);
  EXPECT_EQ(cc->transform().position(), before);

  // Enabled, the hero stops the enemy's walk; disabled, it lets it through.
  cc->SetEnabled(true);
  // Four units from z = 3 would reach -1; two capsules of radius 0.5 cannot come closer than 1.
  Frames(60, 1.f / 60.f, [&] { other->SimpleMove(glm::vec3(0, 0, -4)); });
  EXPECT_GT(other->transform().position().z, 0.99f) << "stopped by the hero's capsule";
  cc->SetEnabled(false);
  Frames(60, 1.f / 60.f, [&] { other->SimpleMove(glm::vec3(0, 0, -4)); });
  EXPECT_LT(other->transform().position().z, -1.f);
}

TEST_F(PhysicsTest, HitsReachTheControllersComponentsWithTheMoveDirection) {
  Floor();
  Box("Wall", {0, 2, 5.5f}, {100, 4, 1});
  CharacterController* cc = Walker("Hero", {0, kSkin, 3});
  auto* rec = cc->gameObject().AddComponent<ContactRecorder>();
  Frames(3, 1.f / 60.f, [&] { cc->Move(glm::vec3(0)); });
  ASSERT_FALSE(rec->hits.empty());
  EXPECT_EQ(rec->hits.back().gameObject->name, "Floor");
  EXPECT_NEAR(rec->hits.back().moveDirection.y, -1.f, 1e-4f) << "the ground is met going down";
  rec->hits.clear();
  cc->Move(glm::vec3(0, 0, 3));
  bool wall = false;
  for (const ControllerHit& h : rec->hits) {
    if (h.gameObject->name != "Wall") continue;
    wall = true;
    EXPECT_EQ(h.controller, cc);
    EXPECT_NEAR(h.moveDirection.z, 1.f, 1e-4f);
    EXPECT_NEAR(h.normal.z, -1.f, 1e-3f);
    // The length is the distance travelled up to the contact, 1.42, not the 3 units asked for.
    EXPECT_NEAR(h.moveLength, 5 - 3 - 0.5f - kSkin, 0.01f);
    EXPECT_EQ(h.rigidbody(), nullptr);
  }
  EXPECT_TRUE(wall);
  // A disabled component hears nothing.
  rec->hits.clear();
  rec->SetEnabled(false);
  cc->Move(glm::vec3(0, 0, 1));
  EXPECT_TRUE(rec->hits.empty());
}

// The controller never shoves a body by itself; the game's hit handler gives it its speed.
TEST_F(PhysicsTest, AControllerMovesABoxOnlyThroughItsHitHandler) {
  Floor();
  GameObject* box = DynamicBox("Crate", {0, 0.5f, 3});
  box->tag = "CoinBox";
  CharacterController* cc = Walker("Hero", {0, kSkin, 0});
  Frames(60, 1.f / 60.f, [&] { cc->SimpleMove(glm::vec3(0, 0, 4)); });
  EXPECT_NEAR(box->transform().position().z, 3.f, 0.01f) << "walking into it does not push it";
  EXPECT_LT(cc->transform().position().z, 3 - 0.5f - 0.5f + 0.01f);

  auto* rec = cc->gameObject().AddComponent<ContactRecorder>();
  rec->onHit = [](const ControllerHit& h) {
    // Skips contacts met going down, such as standing on the crate. The tag test also guards the
    // next line, since a floor or wall has no rigidbody to give a speed to.
    if (!h.gameObject->CompareTag("CoinBox") || h.moveDirection.y <= -0.3f) return;
    h.rigidbody()->SetVelocity(glm::vec3(h.moveDirection.x * 10, 0, h.moveDirection.z * 10));
  };
  // A third of a second: the walker alone covers 1.33 units, while a crate sent off at 10 units
  // per second passes z = 4.
  Frames(20, 1.f / 60.f, [&] { cc->SimpleMove(glm::vec3(0, 0, 4)); });
  EXPECT_GT(box->transform().position().z, 4.f);
}
}  // namespace

// ---- controllers meeting controllers ----
// A walker against another standing walker, each case one way of meeting: the mover must stop at the sum
// of its skin capsule and the other's capsule, slide round what it meets off-centre, stand on a head it
// lands on and be pushed out of one it was placed inside.
struct MeetCase {
  const char* name;
  glm::vec3 moverFoot;  // the other's foot is at the origin (on the floor)
  glm::vec3 walk;       // per frame, for 30 frames
  float otherRadius, otherHeight;
  bool hit = true;  // a push out of an overlap is no hit
  bool standsOnTop = false;
};

class ControllersMeet : public PhysicsTest, public ::testing::WithParamInterface<MeetCase> {};

TEST_P(ControllersMeet, NeverCloserThanTheirCapsulesAndTheHitNamesTheOther) {
  const MeetCase& c = GetParam();
  Floor();
  CharacterController* other = Walker("Other", {0, kSkin, 0}, c.otherRadius, c.otherHeight);
  CharacterController* mover = Walker("Mover", c.moverFoot);
  auto* rec = mover->gameObject().AddComponent<ContactRecorder>();
  Frames(3, 1.f / 60.f, [&] { other->Move(glm::vec3(0)); });
  const float sum = 0.5f + kSkin + c.otherRadius;
  // Closest distance between the two upright segments (the capsules' axes).
  auto gap = [&] {
    const glm::vec3 a = mover->transform().position() + mover->center, b = other->transform().position() + other->center;
    const float ha = mover->height * 0.5f - mover->radius, hb = other->height * 0.5f - other->radius;
    const float dy = std::max(0.f, std::fabs(a.y - b.y) - ha - hb);
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z) + dy * dy);
  };
  float closest = 1e9f;
  bool metOther = false;
  Frames(30, 1.f / 60.f, [&] {
    other->Move(glm::vec3(0));
    mover->Move(c.walk);
    closest = std::min(closest, gap());
    for (const ControllerHit& h : rec->hits) metOther |= h.gameObject == &other->gameObject();
  });
  EXPECT_GE(closest, sum - 0.01f) << "the mover got inside the other's capsule";
  EXPECT_EQ(metOther, c.hit) << "whether a hit named the other controller";
  if (c.hit) {
    EXPECT_NEAR(other->transform().position().x, 0.f, 1e-4f) << "a controller is never pushed by another's move";
    EXPECT_NEAR(other->transform().position().z, 0.f, 1e-4f);
  }
  if (c.standsOnTop) {
    EXPECT_TRUE(mover->isGrounded()) << "a head it landed on is ground to stand on";
    EXPECT_GT(mover->transform().position().y, kSkin + c.otherHeight) << "fell through the other";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ControllersMeet,
    ::testing::Values(MeetCase{"HeadOn", {0, kSkin, -3}, {0, 0, 0.2f}, 0.5f, 2.f},
                      MeetCase{"OffCentre", {0.4f, kSkin, -3}, {0, 0, 0.2f}, 0.5f, 2.f},
                      MeetCase{"IntoAWiderTallerOne", {-3, kSkin, 0.2f}, {0.2f, 0, 0}, 1.f, 3.f},
                      MeetCase{"Diagonal", {-2.5f, kSkin, -2.5f}, {0.15f, 0, 0.15f}, 0.5f, 2.f},
                      MeetCase{"PlacedInside", {0.3f, kSkin, 0}, {0, 0, 0}, 0.5f, 2.f, false},
                      MeetCase{"FallingOnItsHead", {0, 2.6f, 0}, {0, 0, 0}, 0.5f, 2.f, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, WalkingBesideAnotherControllerSlidesAlongItAndGetsPast) {
  Floor();
  CharacterController* other = Walker("Other", {0, kSkin, 0});
  CharacterController* mover = Walker("Mover", {0.3f, kSkin, -3});
  Frames(3, 1.f / 60.f, [&] { other->Move(glm::vec3(0)); });
  Frames(120, 1.f / 60.f, [&] { mover->SimpleMove(glm::vec3(0, 0, 4)); });
  const glm::vec3 p = mover->transform().position();
  EXPECT_GT(p.z, 1.5f) << "stuck against the other instead of sliding round it";
  EXPECT_GT(p.x, 0.3f) << "slid round on the side it was already on";
  EXPECT_TRUE(mover->isGrounded());
}

TEST_F(PhysicsTest, ACrowdClosingOnOnePointStaysApartAndOnTheGround) {
  Floor();
  std::vector<CharacterController*> crowd;
  for (int i = 0; i < 40; ++i) {
    const float a = float(i) * 6.2831853f / 40.f;
    const float r = 6.f + float(i % 3);
    crowd.push_back(Walker("Walker" + std::to_string(i), {r * std::cos(a), kSkin, r * std::sin(a)}, 0.55f));
  }
  Frames(180, 1.f / 60.f, [&] {
    for (CharacterController* c : crowd) {
      glm::vec3 to = -c->transform().position();
      to.y = 0.f;
      c->SimpleMove(glm::length(to) > 0.05f ? glm::normalize(to) * 5.f : glm::vec3(0));
    }
  });
  float closest = 1e9f;
  for (size_t i = 0; i < crowd.size(); ++i)
    for (size_t k = i + 1; k < crowd.size(); ++k) {
      glm::vec3 d = crowd[i]->transform().position() - crowd[k]->transform().position();
      closest = std::min(closest, glm::length(glm::vec2(d.x, d.z)));
    }
  // Each keeps its skin to the other's capsule: two radii and a skin apart, at least.
  EXPECT_GE(closest, 2 * 0.55f + kSkin - 0.01f);
  int grounded = 0;
  float highest = 0.f;
  for (CharacterController* c : crowd) {
    grounded += c->isGrounded();
    highest = std::max(highest, c->transform().position().y);
  }
  EXPECT_EQ(grounded, 40);
  EXPECT_LT(highest, kSkin + 0.05f) << "a walker was pushed up onto the others";
}

// A move gathers the solids around it once and its queries read that list; where the list cannot hold
// them all (a floor of small tiles) or a push out of a wall carries the capsule beyond the gathered box,
// the queries must find the same solids on their own. Each case walks into a wall across a floor.
struct CrowdedMoveCase {
  const char* name;
  float tile;         // the floor's tiles' side: small tiles are more solids than a move gathers
  float startInWall;  // how deep the capsule starts inside the wall it then walks along
};

class CrowdedMove : public PhysicsTest, public ::testing::WithParamInterface<CrowdedMoveCase> {};

TEST_P(CrowdedMove, WalksTheTiledFloorAndStopsAtTheWallWhateverItGathered) {
  const CrowdedMoveCase& c = GetParam();
  const int across = int(std::lround(6.f / c.tile));
  for (int i = 0; i < across; ++i)
    for (int k = 0; k < across; ++k)
      Box("Tile", {-3.f + (float(i) + 0.5f) * c.tile, -0.5f, -3.f + (float(k) + 0.5f) * c.tile}, {c.tile, 1, c.tile});
  Box("Wall", {0, 2, 2.5f}, {6, 4, 1});
  CharacterController* cc = Walker("Hero", {0, kSkin, 2.f - 0.5f - kSkin + c.startInWall});
  Frames(10, 1.f / 60.f, [&] { cc->Move(glm::vec3(0)); });
  EXPECT_LE(cc->transform().position().z, 2.f - 0.5f - kSkin + 0.01f) << "not pushed out of the wall";
  // Along the wall and into it at once: it slides east, never enters, and stays on the tiles.
  Frames(60, 1.f / 60.f, [&] {
    cc->SimpleMove(glm::vec3(2, 0, 2));
    EXPECT_LE(cc->transform().position().z + 0.5f, 2.f + 1e-3f);
  });
  const glm::vec3 p = cc->transform().position();
  EXPECT_NEAR(p.x, 2.f - 0.01f, 0.05f) << "the slide along the wall keeps the walk's along-wall part";
  EXPECT_NEAR(p.y, kSkin, 0.02f) << "left the tiled floor's top";
  EXPECT_TRUE(cc->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Floors, CrowdedMove,
                         ::testing::Values(CrowdedMoveCase{"BigTiles", 2.f, 0.f}, CrowdedMoveCase{"SmallTiles", 0.2f, 0.f},
                                           CrowdedMoveCase{"DeepInTheWall", 2.f, 0.4f},
                                           CrowdedMoveCase{"DeepInTheWallOnSmallTiles", 0.2f, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Falling onto a box from above, at different places over it: the first touch is the capsule's lower
// end on the box's face, on its rounded edge, or on nothing (beside it, to the floor), and a tilted box
// takes the general cast. Where it comes to rest says which.
struct LandingCase {
  const char* name;
  float x;                  // the capsule's axis; the box spans -1..1 and its top is at y = 1
  float tilt;               // degrees about x
  bool onTop;               // else on the floor beside the box
};

class LandsOnABox : public PhysicsTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandsOnABox, ComesToRestOnTheFaceTheEdgeOrTheFloor) {
  const LandingCase& c = GetParam();
  Floor();
  Box("Block", {0, 0.5f, 0}, {2, 1, 2}, glm::angleAxis(glm::radians(c.tilt), glm::vec3(1, 0, 0)));
  CharacterController* cc = Walker("Hero", {c.x, 2.5f, 0});
  Frames(90, 1.f / 60.f, [&] { cc->Move(glm::vec3(0)); });
  const float y = cc->transform().position().y;
  EXPECT_TRUE(cc->isGrounded());
  if (c.onTop) {
    EXPECT_GT(y, 0.7f) << "fell past the box";
    EXPECT_LT(y, 1.3f) << "held above the box";
  } else {
    EXPECT_NEAR(y, kSkin, 0.02f) << "did not reach the floor beside the box";
  }
  // At rest it stays put: the ground is kept, not left and found again every frame.
  const glm::vec3 rest = cc->transform().position();
  Frames(30, 1.f / 60.f, [&] { cc->Move(glm::vec3(0)); });
  EXPECT_NEAR(glm::length(cc->transform().position() - rest), 0.f, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Places, LandsOnABox,
                         ::testing::Values(LandingCase{"OnTheFace", 0.f, 0.f, true},
                                           LandingCase{"OnTheEdge", 1.2f, 0.f, true},
                                           LandingCase{"BesideIt", 1.7f, 0.f, false},
                                           LandingCase{"OnATiltedBox", 0.f, 11.f, true}),
                         [](const auto& info) { return std::string(info.param.name); });
