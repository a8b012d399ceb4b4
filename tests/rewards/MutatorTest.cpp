// The mutation machine: its room spots, the idle display of the next hero's mutagen, and the three-second
// mutation from StartMutationAction to FinishMutationAction.
#include "RewardsFixture.h"
#include "platform/tween/Tween.h"

namespace {

using MutatorTest = RewardsTest;

TEST_F(MutatorTest, ItPublishesItselfAndMarksTheRoomsSpots) {
  MutatorController* m = SpawnMutator();
  EXPECT_EQ(container.GetMutatorController.Get(), m);
  ASSERT_NE(m->PlayerMutatorPosition(), nullptr);
  ASSERT_NE(m->MutatorCameraPosition(), nullptr);
  EXPECT_EQ(m->PlayerMutatorPosition()->gameObject().name, "PlayerSpot");
  EXPECT_LT(glm::distance(m->PlayerMutatorPosition()->position(), glm::vec3(0, 0, 17)), 1e-4f);
  EXPECT_EQ(m->MutatorCameraPosition()->gameObject().name, "CameraSpot");
  EXPECT_LT(glm::distance(m->MutatorCameraPosition()->position(), glm::vec3(0, 8, 8)), 1e-4f);
  // The defaults of the fixed vectors.
  EXPECT_EQ(m->jumpVector, glm::vec3(0, 0.5f, -0.2f));
  EXPECT_EQ(m->rotateVector, glm::vec3(0, 360, 0));
  EXPECT_FALSE(m->inWork);
}

// Each entry to the room shows exactly one model, the profile's next hero's mutagen, however often the
// room is entered and whatever was shown before.
TEST_F(MutatorTest, EnteringTheRoomShowsOneMutagenOfTheNextHero) {
  MutatorController* m = SpawnMutator();
  Transform& element = *m->elementContainer;
  m->workParticleFirst->Play();
  m->workParticleSecond->Play();
  GameManager::GoToMutationRoomAction.Raise();
  EXPECT_TRUE(m->newObject->activeSelf());
  EXPECT_FALSE(m->workParticleFirst->isEmitting());
  EXPECT_FALSE(m->workParticleSecond->isEmitting());
  w.Step();
  EXPECT_EQ(Children(element), std::vector<std::string>{"Mutagen1"});

  storage.ConcretePlayer().SetNextHero(HeroType::Vinom);
  GameManager::GoToMutationRoomAction.Raise();  // from the result panel
  GameManager::GoToMutationRoomAction.Raise();  // and at once from the heroes panel
  w.Step();
  EXPECT_EQ(Children(element), std::vector<std::string>{"Mutagen7"});
  storage.ConcretePlayer().SetNextHero(HeroType::Thor);
  GameManager::GoToMutationRoomAction.Raise();
  w.Step();
  GameManager::GoToMutationRoomAction.Raise();
  w.Step();
  EXPECT_EQ(Children(element), std::vector<std::string>{"Mutagen2"});
}

// The element bobs (a 0.3 high jump to jumpVector every 1.5 s, from the start again) and spins (a turn
// every 2 s) without end while the machine is active; a machine switched off and on again runs one pair
// of those tweens, not two.
TEST_F(MutatorTest, TheElementBobsAndSpinsWhileTheMachineIsActive) {
  MutatorController* m = SpawnMutator();
  Transform& element = *m->elementContainer;
  struct Sample {
    float at;  // seconds since activation
    float yaw;
    glm::vec3 position;
  };
  const glm::vec3 midJump{0.f, 0.25f + 0.3f, -0.1f};
  const Sample samples[] = {{0.75f, 135.f, midJump}, {1.6f, 288.f, {0.f, 0.11f, -0.013f}}, {2.25f, 45.f, midJump}};
  float t = 0.f;
  for (const Sample& s : samples) {
    w.Advance(s.at - t);
    t = s.at;
    EXPECT_NEAR(std::remainder(Yaw(element.localRotation()) - s.yaw, 360.f), 0.f, 3.f) << "at " << s.at;
    EXPECT_LT(glm::distance(element.localPosition(), s.position), 0.03f) << "at " << s.at;
  }
  m->gameObject().SetActive(false);
  EXPECT_FALSE(Tween::IsTweening(element));
  m->gameObject().SetActive(true);
  EXPECT_EQ(Tween::Kill(element), 2);
}

// Three seconds of work: particles, shaking and a backward spin of the rotator, and the work sound for as
// long as the machine works; then the end sound and effect and FinishMutationAction, once.
TEST_F(MutatorTest, AMutationTakesThreeSecondsAndEndsInFinishMutationAction) {
  MutatorController* m = SpawnMutator();
  Transform& rotator = *m->mutaRotator;
  const glm::vec3 rest = rotator.localPosition();
  w.Advance(0.1f);
  GameManager::GoToMutationRoomAction.Raise();
  w.Advance(0.5f);

  for (int round = 0; round < 2; ++round) {
    rec.log.clear();
    rec.soundsContinuous.clear();
    rec.finishTimes.clear();
    const float started = Time::time;
    GameManager::StartMutationAction.Raise();
    EXPECT_TRUE(m->inWork);
    EXPECT_TRUE(m->workParticleFirst->isEmitting());
    EXPECT_TRUE(m->workParticleSecond->isEmitting());
    ASSERT_EQ(rec.soundsContinuous.size(), 1u);
    EXPECT_EQ(rec.soundsContinuous[0].first, SoundType::MutatorWork);
    const SoundCondition& working = rec.soundsContinuous[0].second;
    EXPECT_TRUE(working());

    // The spin runs backwards, slowly at first (InQuart): a quarter of its 1800 degrees by 2.1 s.
    w.Advance(2.1f);
    const float spun = 1800.f * std::pow(2.1f / 3.f, 4.f);
    const float expectedYaw = std::remainder(-spun, 360.f);
    EXPECT_NEAR(std::remainder(Yaw(rotator.localRotation()) - expectedYaw, 360.f), 0.f, 6.f);
    EXPECT_GT(glm::distance(rotator.localPosition(), rest), 1e-4f) << "shaking";
    w.Advance(0.8f);
    EXPECT_TRUE(rec.finishTimes.empty()) << "not before three seconds";
    EXPECT_TRUE(working());

    ASSERT_TRUE(w.AdvanceUntil([&] { return !rec.finishTimes.empty(); }, 0.2f));
    EXPECT_NEAR(rec.finishTimes[0] - started, MutatorController::kMutationSeconds, 1.5f / 60.f);
    EXPECT_FALSE(m->inWork);
    EXPECT_FALSE(working()) << "the work sound ends";
    EXPECT_FALSE(m->workParticleFirst->isEmitting());
    EXPECT_FALSE(m->workParticleSecond->isEmitting());
    EXPECT_TRUE(m->endWorkParticleFirst->isPlaying());
    const std::vector<std::string> order = {"continuous " + std::to_string(int(SoundType::MutatorWork)),
                                            "sound " + std::to_string(int(SoundType::EndMutation)), "finish"};
    EXPECT_EQ(rec.log, order);
    // Five whole turns and a shake that fades out: back where it stood.
    EXPECT_NEAR(std::remainder(Yaw(rotator.localRotation()), 360.f), 0.f, 0.5f);
    EXPECT_LT(glm::distance(rotator.localPosition(), rest), 1e-3f);
    w.Advance(1.f);
    EXPECT_EQ(rec.finishTimes.size(), 1u);
  }
}

// A machine destroyed mid-mutation leaves a work-sound condition that reads false, not a dangling one.
TEST_F(MutatorTest, TheWorkSoundStopsWhenTheMachineIsGone) {
  MutatorController* m = SpawnMutator();
  GameManager::StartMutationAction.Raise();
  ASSERT_EQ(rec.soundsContinuous.size(), 1u);
  SoundCondition working = rec.soundsContinuous[0].second;
  EXPECT_TRUE(working());
  scene().Destroy(&m->gameObject());
  w.Advance(3.5f);
  EXPECT_FALSE(working());
  EXPECT_TRUE(rec.finishTimes.empty());
}

}  // namespace
