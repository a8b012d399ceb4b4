// What the animator writes to a model's parts: sampled clips, 1D and 2D blends, cross-fades, rest poses,
// and a model prefab that carries its animator.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "AnimTestSupport.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Math.h"

using namespace animtest;

namespace {
// These ids are hashed once from the parameter names, and the setters take them in place of the
// string. SetBool in the cross-fade test passes the name itself, so both forms work.
const int kSpeed = Animator::StringToHash("Speed");
const int kSide = Animator::StringToHash("Side");
const int kAttack = Animator::StringToHash("Attack_First");
const int kDie = Animator::StringToHash("Die");
const int kRestore = Animator::StringToHash("Restore");

// Compares each component on its own with an absolute tolerance. EXPECT rather than ASSERT lets
// one call report all three components.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, const char* what, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

std::string DataDir() { return std::string(GAME_SOURCE_DIR) + "/tests/platform/anim/data"; }
}  // namespace

TEST(AnimationClip, TracksInterpolateLinearSmoothOrStepAndHoldTheirEnds) {
  // Each segment moves a different axis, x first and then y, so a sample taken from the wrong
  // segment shows up in the wrong component.
  const std::vector<VectorKey> keys = {{0.f, {0, 0, 0}}, {1.f, {10, 0, 0}}, {2.f, {10, 20, 0}}};
  struct Case {
    KeyInterpolation interp;
    float t;
    glm::vec3 expect;
  };
  // Times outside the keys hold the end values: -1 gives the first key and 9 the last. Smooth
  // follows 3t²-2t³, so at 0.25 it is 0.1875 - 0.03125 = 0.15625 of the way, or 1.5625 of 10. At
  // 0.5 it meets the linear value, so only the 0.25 row tells the two apart. Step keeps the old
  // key up to 0.99 and takes the new one exactly at its time.
  const Case cases[] = {
      {KeyInterpolation::Linear, -1.f, {0, 0, 0}},  {KeyInterpolation::Linear, 0.25f, {2.5f, 0, 0}},
      {KeyInterpolation::Linear, 1.5f, {10, 10, 0}}, {KeyInterpolation::Linear, 9.f, {10, 20, 0}},
      {KeyInterpolation::Smooth, 0.25f, {1.5625f, 0, 0}}, {KeyInterpolation::Smooth, 0.5f, {5, 0, 0}},
      {KeyInterpolation::Step, 0.99f, {0, 0, 0}},   {KeyInterpolation::Step, 1.f, {10, 0, 0}},
  };
  for (const Case& c : cases) {
    AnimationTrack tr = Track("Body", AnimatedProperty::Position, keys, c.interp);
    ExpectVec(tr.Sample(c.t), c.expect, EnumNames<KeyInterpolation>::Get()->NameOf(int(c.interp)));
  }
  // Unsorted keys are sorted on load; the length defaults to the last key.
  auto clip = Clip({Track("Body", AnimatedProperty::Scale, {{0.8f, {2, 2, 2}}, {0.f, {1, 1, 1}}})}, 0.f);
  // The clip was built with length 0, so 0.8 can only have come from the later of its two keys,
  // which is listed first.
  EXPECT_FLOAT_EQ(clip->length, 0.8f);
  // 0.4 is half way from 0 to 0.8, so the scale is half way from 1 to 2.
  ExpectVec(clip->tracks[0].Sample(0.4f), {1.5f, 1.5f, 1.5f}, "sorted");
}

// Rotation keys have to be interpolated as Euler angles. As quaternions, 0 and 360 degrees are the
// same rotation, and the body would never turn.
TEST(AnimatorPose, ClipsMovePartsAndEulerKeysTurnAllTheWayRound) {
  // One state spinning Body a full turn about y while raising the arm and growing the head.
  auto spin = Clip({Track("Body", AnimatedProperty::Rotation, {{0, {0, 0, 0}}, {1, {0, 360, 0}}}),
                    Track("Body/ArmR", AnimatedProperty::Position, {{0, {0.5f, 0.4f, 0}}, {1, {0.5f, 1.4f, 0}}}),
                    Track("Body/Head", AnimatedProperty::Scale, {{0, {1, 1, 1}}, {1, {3, 3, 3}}})},
                   1.f, true);
  AnimatorController c;
  // The state gets a raw pointer while the local smart pointer keeps the clip, so the clip has to
  // live as long as the rig plays it.
  c.states = {State("Spin", spin.get())};
  // A controller built in code needs this call from the test, after its states and parameters are
  // filled in and before a rig uses it. The tests that load Hero.json do not make it.
  c.OnLoaded();
  Rig rig(&c);
  rig.Frames(30);  // half a second
  // Half of 360 degrees is 180. The angle between the two rotations is compared, since their
  // quaternions could differ in sign and still mean the same turn.
  EXPECT_NEAR(Math::Angle(rig.body->localRotation(), Math::Euler(0, 180, 0)), 0.f, 0.5f);
  // Only y is keyed to change: 0.4 + 0.5 * (1.4 - 0.4) = 0.9.
  ExpectVec(rig.arm->localPosition(), {0.5f, 0.9f, 0}, "arm half way", 1e-3f);
  ExpectVec(rig.head->localScale(), {2, 2, 2}, "head half grown", 1e-3f);
  ExpectVec(rig.body->localPosition(), {0, 1, 0}, "unkeyed channels are left alone");
  rig.Frames(45);  // 1.25 s: looped into the second turn
  // 30 + 45 frames make 1.25 s. The one-second looping clip wraps to 0.25 s, a quarter of the
  // turn.
  EXPECT_NEAR(Math::Angle(rig.body->localRotation(), Math::Euler(0, 90, 0)), 0.f, 0.5f);
}

TEST(AnimatorPose, ASimple1DBlendMixesTheTwoNearestClips) {
  auto back = Clip({Track("Body", AnimatedProperty::Position, {{0, {0, 0, -2}}})}, 1, true);
  auto idle = Clip({Track("Body", AnimatedProperty::Position, {{0, {0, 0, 0}}})}, 1, true);
  auto fwd = Clip({Track("Body", AnimatedProperty::Position, {{0, {0, 0, 4}}})}, 1, true);
  AnimatorController c;
  c.parameters = {Param("Speed", AnimatorParameterType::Float)};
  AnimatorState run;
  run.name = "Run";
  run.blendTree.type = BlendTreeType::Simple1D;
  run.blendTree.parameter = "Speed";
  // The children go in with thresholds 1, -1, 0, so the blend may not rely on the order in which
  // they are listed.
  for (auto [clip, threshold] : {std::pair{fwd.get(), 1.f}, {back.get(), -1.f}, {idle.get(), 0.f}}) {
    BlendTreeChild ch;
    ch.clip.Set(clip);
    ch.threshold = threshold;
    run.blendTree.children.push_back(ch);
  }
  c.states = {run};
  c.OnLoaded();
  Rig rig(&c);
  // Between two thresholds the weights are linear: -0.5 lies half way from back to idle, giving
  // 0.5 * -2 = -1, and 0.25 gives 0.25 * 4 = 1. Beyond the outer thresholds, at -3 and 7, the end
  // clip plays alone and nothing is extrapolated.
  const std::pair<float, float> cases[] = {{-3.f, -2.f}, {-1.f, -2.f}, {-0.5f, -1.f}, {0.f, 0.f}, {0.25f, 1.f},
                                           {1.f, 4.f},   {7.f, 4.f}};
  for (auto [speed, z] : cases) {
    rig.animator->SetFloat(kSpeed, speed);
    // One frame is enough to apply the new value. Each clip has a single key, so the time already
    // played does not affect the result.
    rig.Frames(1);
    EXPECT_NEAR(rig.body->localPosition().z, z, 1e-4f) << "Speed " << speed;
  }
}

TEST(AnimatorPose, A2DRunBlendGivesEachClipAtItsCornerAndMixesBetween) {
  // The shipped-style controller from JSON: Side on x, Speed on y, one run clip per corner.
  AssetDatabase db(DataDir());
  AnimatorController* hero = db.Load<AnimatorController>("anim/Hero.json");
  ASSERT_NE(hero, nullptr);
  // The message is only evaluated when the assertion fails, so errors[0] is not read from an empty
  // list.
  ASSERT_TRUE(db.result().ok()) << db.result().errors[0];
  Rig rig(hero);
  struct Corner {
    float side, speed;
    glm::vec3 body, head;
  };
  // Each corner has its own pose, so a swapped clip cannot pass: body x follows Side and body z
  // follows Speed, while head y is 2 or 4 by Side and head z is 2 or 4 by Speed.
  const Corner corners[] = {{-1, 1, {-1, 0, 1}, {1, 2, 4}},
                            {1, 1, {1, 0, 1}, {1, 4, 4}},
                            {-1, -1, {-1, 0, -1}, {1, 2, 2}},
                            {1, -1, {1, 0, -1}, {1, 4, 2}}};
  for (const Corner& c : corners) {
    rig.animator->SetFloat(kSide, c.side);
    rig.animator->SetFloat(kSpeed, c.speed);
    rig.Frames(1);
    ExpectVec(rig.body->localPosition(), c.body, "body at a corner");
    ExpectVec(rig.head->localScale(), c.head, "head at a corner");
  }
  // Half way along an edge: half of each of its two clips, nothing of the others.
  rig.animator->SetFloat(kSide, 0.f);
  rig.animator->SetFloat(kSpeed, 1.f);
  rig.Frames(1);
  ExpectVec(rig.body->localPosition(), {0, 0, 1}, "forward edge");
  // Head y is the mean of 2 and 4. Head z stays 4 because both forward clips have it; any weight
  // on a backward clip would pull it below 4.
  ExpectVec(rig.head->localScale(), {1, 3, 4}, "forward edge");
  // The centre weighs all four alike.
  rig.animator->SetFloat(kSpeed, 0.f);
  // Side is still 0 from the edge case, so changing Speed alone reaches the centre.
  rig.Frames(1);
  ExpectVec(rig.body->localPosition(), {0, 0, 0}, "centre");
  // Head y is (2 + 4 + 2 + 4) / 4 = 3 and head z is (4 + 4 + 2 + 2) / 4 = 3.
  ExpectVec(rig.head->localScale(), {1, 3, 3}, "centre");
}

TEST(AnimatorPose, ACrossFadeBlendsTheTwoStatesOverItsDuration) {
  auto a = Clip({Track("Body", AnimatedProperty::Position, {{0, {0, 0, 0}}}),
                 Track("Body", AnimatedProperty::Rotation, {{0, {0, 0, 0}}})},
                1, true);
  auto b = Clip({Track("Body", AnimatedProperty::Position, {{0, {2, 0, 0}}}),
                 Track("Body", AnimatedProperty::Rotation, {{0, {0, 90, 0}}})},
                1, true);
  AnimatorController c;
  c.parameters = {Param("Go", AnimatorParameterType::Bool)};
  AnimatorState sa = State("A", a.get());
  // The transition is added before the state is copied into the controller; a later change to sa
  // would not reach that copy.
  sa.transitions = {To("B", {When("Go")}, 0.2f)};
  c.states = {sa, State("B", b.get())};
  c.OnLoaded();
  Rig rig(&c);
  rig.animator->SetBool("Go", true);
  // The frame that takes the transition does not advance the fade: B has weight 0 and x is still
  // 0. The next frame brings it to 0.1 / 0.2 = 0.5, and the third completes it.
  rig.Frames(1, 0.1f);  // the fade starts this frame
  EXPECT_TRUE(rig.animator->IsInTransition());
  // During the fade the target is reported as the next state; it becomes the current one when the
  // fade ends.
  EXPECT_TRUE(rig.animator->GetNextStateInfo().IsName("B"));
  EXPECT_NEAR(rig.body->localPosition().x, 0.f, 1e-4f);
  rig.Frames(1, 0.1f);  // half way
  EXPECT_NEAR(rig.body->localPosition().x, 1.f, 1e-4f);
  // Rotation is blended with the same weight as position, so half of the 90 degree turn is 45.
  EXPECT_NEAR(Math::Angle(rig.body->localRotation(), Math::Euler(0, 45, 0)), 0.f, 0.1f);
  rig.Frames(1, 0.1f);
  EXPECT_FALSE(rig.animator->IsInTransition());
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("B"));
  EXPECT_NEAR(rig.body->localPosition().x, 2.f, 1e-4f);
}

TEST(AnimatorPose, PartsAStateDoesNotKeyReturnToTheirRestPose) {
  AssetDatabase db(DataDir());
  AnimatorController* hero = db.Load<AnimatorController>("anim/Hero.json");
  ASSERT_NE(hero, nullptr);
  Rig rig(hero);
  // Read before any frame has run, while the arm is still in its rest pose.
  const glm::quat restArm = rig.arm->localRotation();
  rig.animator->SetFloat(kSpeed, 1.f);
  // This frame moves the body away from its rest position to the running pose, so the check during
  // the strike can tell a restored rest pose from a part that was never moved.
  rig.Frames(1);
  rig.animator->SetTrigger(kAttack);
  rig.Frames(13);  // 0.2 s into the 0.4 s strike: the arm is up
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Strike"));
  EXPECT_NEAR(Math::Angle(rig.arm->localRotation(), Math::Euler(-90, 0, 0)), 0.f, 1.f);
  ExpectVec(rig.body->localPosition(), {0, 1, 0}, "the strike does not key the body: rest pose");
  // 13 + 20 frames are 0.55 s, past the 0.4 s strike. The return to Run needs no further trigger.
  rig.Frames(20);  // back to running
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Run"));
  EXPECT_NEAR(Math::Angle(rig.arm->localRotation(), restArm), 0.f, 0.01f);
  // Speed has kept its value of 1 through the strike, so the forward pose comes back without
  // setting it again.
  ExpectVec(rig.body->localPosition(), {0, 0, 1}, "running forward again");
  // Death from the run, and the restore trigger brings it back.
  rig.animator->SetTrigger(kDie);
  rig.Frames(40);
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Die"));
  EXPECT_NEAR(Math::Angle(rig.body->localRotation(), Math::Euler(90, 0, 0)), 0.f, 0.5f);
  rig.animator->SetTrigger(kRestore);
  // One frame has to be enough: Run is checked as the current state, not as the next state of a
  // fade.
  rig.Frames(1);
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Run"));
}

TEST(AnimatorPose, AModelPrefabCarriesItsAnimatorAndEachCopyAnimatesItself) {
  AssetDatabase db(DataDir());
  GameObject* prefab = db.LoadPrefab("prefabs/Dummy.json");
  ASSERT_NE(prefab, nullptr);
  ASSERT_TRUE(db.result().ok()) << db.result().errors[0];
  World world;
  // The system has to be in the world before the first Step, or nothing would pose the copies.
  world.AddService(std::make_unique<AnimatorSystem>());
  GameObject* a = world.scene().Instantiate(*prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* b = world.scene().Instantiate(*prefab, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  Animator* animA = a->GetComponent<Animator>();
  Animator* animB = b->GetComponent<Animator>();
  ASSERT_NE(animA, nullptr);
  ASSERT_NE(animB, nullptr);
  // The two copies get opposite values on both axes, so parameters shared between them would give
  // at least one of them the wrong pose.
  animA->SetFloat(kSpeed, -1.f);
  animA->SetFloat(kSide, 1.f);
  animB->SetFloat(kSpeed, 1.f);
  animB->SetFloat(kSide, -1.f);
  world.Step(1.f / 60.f);
  ExpectVec(a->transform().Find("Body")->localPosition(), {1, 0, -1}, "copy A runs back-right");
  // These are local positions, so the offset of 5 given to copy B's root does not appear in them.
  ExpectVec(b->transform().Find("Body")->localPosition(), {-1, 0, 1}, "copy B runs forward-left");
  ExpectVec(prefab->transform().Find("Body")->localPosition(), {0, 1, 0}, "the template is never animated");
  animB->SetTrigger(kDie);
  world.Step(1.f / 60.f);
  // The trigger was set on B alone. A plays the same prefab's controller but stays in Run, because
  // state and triggers belong to each Animator.
  EXPECT_TRUE(animB->GetCurrentStateInfo().IsName("Die"));
  EXPECT_TRUE(animA->GetCurrentStateInfo().IsName("Run"));
}

// The track with the missing part comes first in the clip, so the body only moves if the animator
// skips that track and goes on with the next.
TEST(AnimatorPose, AMissingPartIsReportedOnceAndTheRestStillMoves) {
  auto clip = Clip({Track("Body/Tail", AnimatedProperty::Position, {{0, {9, 9, 9}}}),
                    Track("Body", AnimatedProperty::Position, {{0, {0, 3, 0}}})},
                   1, true);
  AnimatorController c;
  // Set by hand because this controller was not loaded from a file, and the expected message
  // starts with this path.
  c.assetPath = "anim/Lizard.json";
  c.states = {State("Wag", clip.get())};
  c.OnLoaded();
  // Created before the rig, so it catches the message whether it is logged while the rig is set up
  // or in a frame.
  QuietLog log;
  Rig rig(&c);
  rig.Frames(10);
  // Ten frames give one line: the report is made once, not again in every frame.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0],
            "ANIM: anim/Lizard.json: test clip has no part \"Body/Tail\" below \"Model\"; that track does nothing (fix "
            "the path or the model)");
  EXPECT_NEAR(rig.body->localPosition().y, 3.f, 1e-5f);
}

TEST(AnimatorController, BadDataIsReportedWithWhereAndHowToFix) {
  struct Case {
    const char* json;
    const char* error;  // part of the one error expected
  };
  // Each row breaks one rule and keeps the others, since exactly one error is expected. The
  // unknown state \"B\", for example, comes with an exit time, so the rule about untaken
  // transitions stays quiet. The Speed row gives no type, and its message shows that Float is the
  // default.
  const Case cases[] = {
      {R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "anim/Idle.json",
           "transitions": [{"to": "B", "hasExitTime": true}]}]})",
       "states[0].transitions[0]: goes to \"B\", which is not a state; name one of the states"},
      {R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "anim/Idle.json",
           "transitions": [{"to": "A"}]}]})",
       "has neither conditions nor an exit time, so it would never be taken; add one"},
      {R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "anim/Idle.json",
           "transitions": [{"to": "A", "conditions": [{"parameter": "Jump"}]}]}]})",
       "tests \"Jump\", which is not a parameter; add it to \"parameters\""},
      {R"({"type": "AnimatorController", "parameters": [{"name": "Speed"}],
           "states": [{"name": "A", "clip": "anim/Idle.json",
           "transitions": [{"to": "A", "conditions": [{"parameter": "Speed", "mode": "If"}]}]}]})",
       "condition mode If does not fit the Float parameter \"Speed\""},
      {R"({"type": "AnimatorController", "defaultState": "Nowhere", "states": [{"name": "A", "clip": "anim/Idle.json"}]})",
       "defaultState: \"Nowhere\" is not a state; the first state is used"},
      {R"({"type": "AnimatorController", "states": [{"name": "A"}]})", "\"A\" has neither a clip nor a blend tree"},
      {R"({"type": "AnimatorController", "states": [{"name": "A", "blendTree": {"parameter": "X",
           "children": [{"clip": "anim/Idle.json"}]}}]})",
       "parameter \"X\" is not a parameter"},
  };
  for (const Case& c : cases) {
    // The row's index comes from its address within the array, which is why the loop variable has
    // to be a reference. Each row gets a folder of its own.
    const std::string dir = ::testing::TempDir() + "anim-bad-" + std::to_string(&c - cases);
    std::filesystem::create_directories(dir + "/anim");
    // The rows refer to this clip; if it were absent, its own load error would add to the one
    // expected. Overwriting copes with a folder left by an earlier failed run.
    std::filesystem::copy_file(DataDir() + "/anim/Idle.json", dir + "/anim/Idle.json",
                               std::filesystem::copy_options::overwrite_existing);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // database reads it.
    std::ofstream(dir + "/anim/Bad.json") << c.json;
    QuietLog log;
    AssetDatabase db(dir);
    AnimatorController* ctrl = db.Load<AnimatorController>("anim/Bad.json");
    ASSERT_NE(ctrl, nullptr) << "a controller with bad parts still loads";
    // Has to be an ASSERT, as the next lines read errors[0].
    ASSERT_EQ(db.result().errors.size(), 1u) << c.json;
    EXPECT_NE(db.result().errors[0].find(c.error), std::string::npos) << db.result().errors[0];
    EXPECT_NE(db.result().errors[0].find("anim/Bad.json"), std::string::npos);
    // A failed ASSERT returns before this line and leaves the folder in place.
    std::filesystem::remove_all(dir);
  }
}
