// The camera rig's three modes with the real player character and mutation machine: at the room's camera
// point between levels, held while a level is prepared, exactly on the player's anchor every frame of a
// level from its first frame on; and the shake, which always ends at zero rotation.
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/routine/RoutineRunner.h"
#include "player/PlayerController.h"
#include "presentation/MainCameraController.h"
#include "rewards/MutatorController.h"
#include "rooms/PlatformController.h"

namespace {

class MainCameraControllerTest : public ::testing::Test {
 protected:
  MainCameraControllerTest() {
    Log::SetQuiet(true);
    // The mutation machine and its camera spot.
    GameObject* machine = w.scene().CreateGameObject("Mutator");
    machine->SetActive(false);
    machine->transform().SetPosition({40.f, 0.f, 10.f});
    GameObject* spot = w.scene().CreateGameObject("CameraSpot", &machine->transform());
    spot->transform().SetLocalPosition({0.f, 6.f, -9.f});
    spot->transform().SetLocalRotation(Math::Euler(25.f, 15.f, 0.f));
    auto* mutator = machine->AddComponent<MutatorController>();
    mutator->dependencyContainerSO.Set(&container);
    mutator->cameraPosition.Set(&spot->transform());
    machine->SetActive(true);
    roomSpot = &spot->transform();

    // The player character with its anchor.
    GameObject* player = w.scene().CreateGameObject("Player");
    player->SetActive(false);
    player->transform().SetPosition({5.f, 0.f, 5.f});
    GameObject* anchor = w.scene().CreateGameObject("CameraPosition", &player->transform());
    anchor->transform().SetLocalPosition({0.f, 18.f, -12.f});
    anchor->transform().SetLocalRotation(Math::Euler(55.f, 0.f, 0.f));
    pc = player->AddComponent<PlayerController>();
    pc->dependencyContainerSO.Set(&container);
    pc->cameraPosition.Set(&anchor->transform());
    pc->cameraNormalPosition = {0.f, 14.f, -10.f};
    pc->cameraBattlePosition = {0.f, 20.f, -14.f};
    player->SetActive(true);
    this->anchor = &anchor->transform();

    // The rig with the camera under it.
    GameObject* rigObject = w.scene().CreateGameObject("CameraRig");
    rigObject->SetActive(false);
    GameObject* cam = w.scene().CreateGameObject("Camera", &rigObject->transform());
    rig = rigObject->AddComponent<MainCameraController>();
    rig->dependencyContainerSO.Set(&container);
    rig->cameraTransform.Set(&cam->transform());
    rigObject->SetActive(true);
    camera = &cam->transform();
  }
  ~MainCameraControllerTest() override {
    w.TearDown();
    Log::SetQuiet(false);
  }

  Transform& Rig() { return rig->transform(); }
  // The very pose, bit for bit: a transform keeps its rotation normalised, so that is what it holds.
  bool At(const Transform* t) {
    return Rig().position() == t->position() && Rig().rotation() == glm::normalize(t->rotation());
  }
  bool OnAnchor() { return At(anchor); }

  // As the level generator does it: the start comes from a routine, a frame after the preparation (here
  // started between frames, so it waits twice to leave one frame of preparation).
  static Routine StartLevelNextFrame(bool* raised) {
    co_await NextFrame();
    co_await NextFrame();
    GameManager::LevelStartAction.Raise();
    *raised = true;
  }

  EngineWorld w;
  DependencyContainer container;
  PlayerController* pc = nullptr;
  MainCameraController* rig = nullptr;
  Transform* anchor = nullptr;
  Transform* camera = nullptr;
  Transform* roomSpot = nullptr;
};

TEST_F(MainCameraControllerTest, BeforeTheFirstLevelTheCameraStaysAtTheRoomsCameraPoint) {
  w.Step();
  EXPECT_EQ(Rig().position(), glm::vec3(0.f)) << "nothing moves the rig before a request";
  GameManager::GoToMutationRoomAction.Raise();
  EXPECT_TRUE(At(roomSpot));
  EXPECT_FALSE(rig->followPlayer);
  // The player moves about; the rig does not follow.
  for (int i = 0; i < 30; ++i) {
    pc->transform().SetPosition({float(i), 0.f, 2.f * float(i)});
    w.Step();
    ASSERT_TRUE(At(roomSpot)) << "frame " << i;
  }
  EXPECT_EQ(rig->playerCameraPosition.Get(), anchor) << "the anchor is fetched on first use all the same";
}

TEST_F(MainCameraControllerTest, TheCameraIsOnTheAnchorFromTheFirstFrameOfALevel) {
  GameManager::GoToMutationRoomAction.Raise();
  w.Step();
  // Preparing holds the rig where it is, though the player is reset at the origin.
  GameManager::LevelPrepareAction.Raise();
  bool raised = false;
  RoutineRunner::Current()->Start(StartLevelNextFrame(&raised));
  w.Step();
  EXPECT_TRUE(At(roomSpot)) << "held during the preparation";
  ASSERT_FALSE(raised);
  w.Step();
  ASSERT_TRUE(raised);
  // The player's reaction teleported it and started the anchor's 1.5 s move in the same frame.
  EXPECT_TRUE(OnAnchor()) << "rig " << Rig().position().x << "," << Rig().position().y << "," << Rig().position().z;
  EXPECT_EQ(pc->transform().position(), glm::vec3(0.f, 2.f, 0.f));

  // Every frame of the anchor's tween, and of the player's movement, the rig is exactly on it.
  glm::vec3 last = anchor->position();
  int moved = 0;
  for (int i = 0; i < 100; ++i) {
    if (i == 40) pc->transform().SetPositionAndRotation({3.f, 2.f, 7.f}, Math::Euler(0.f, 90.f, 0.f));
    w.Step();
    ASSERT_TRUE(OnAnchor()) << "frame " << i;
    moved += anchor->position() != last;
    last = anchor->position();
  }
  EXPECT_GT(moved, 60) << "the anchor really moved";

  // A battle moves the anchor out to its battle offset: the rig goes with it.
  PlatformController::StartBattleAction.Raise();
  for (int i = 0; i < 30; ++i) {
    w.Step();
    ASSERT_TRUE(OnAnchor()) << "battle frame " << i;
  }

  // The end of a level keeps following; the next preparation holds; the room takes the rig back.
  GameManager::LevelFinishAction.Raise(LevelResult::Victory);
  w.Step();
  EXPECT_TRUE(OnAnchor());
  GameManager::LevelPrepareAction.Raise();
  const glm::vec3 held = Rig().position();
  w.Advance(0.5f);
  EXPECT_EQ(Rig().position(), held);
  EXPECT_FALSE(OnAnchor()) << "the player was reset, the rig was not";
  GameManager::GoToMutationRoomAction.Raise();
  EXPECT_TRUE(At(roomSpot));
}

// Shakes of several strengths, one at a time and one replacing another halfway: each ends with the
// camera's local rotation exactly zero, and the rig itself is never turned.
TEST_F(MainCameraControllerTest, AShakeEndsAtZeroRotation) {
  GameManager::GoToMutationRoomAction.Raise();
  const glm::quat rigRotation = Rig().rotation();
  const glm::quat zero(1.f, 0.f, 0.f, 0.f);
  for (float strength : {2.f, 10.f, 45.f}) {
    SCOPED_TRACE(strength);
    MainCameraController::ShakeCameraAction.Raise(strength);
    float maxAngle = 0.f;
    for (int i = 0; i < 20; ++i) {
      w.Step();
      maxAngle = std::max(maxAngle, Math::Angle(camera->localRotation(), zero));
    }
    EXPECT_GT(maxAngle, 0.2f) << "it shakes";
    w.Advance(rig->shakeDuration + MainCameraController::kShakeSettleSeconds + 0.1f);
    EXPECT_EQ(camera->localRotation(), zero);
    EXPECT_EQ(Rig().rotation(), rigRotation);
  }

  MainCameraController::ShakeCameraAction.Raise(30.f);
  w.Advance(0.27f);
  ASSERT_NE(camera->localRotation(), zero);
  MainCameraController::ShakeCameraAction.Raise(30.f);  // replaces the running one
  w.Advance(0.3f);
  MainCameraController::ShakeCameraAction.Raise(5.f);   // and again, during the settle or the shake
  w.Advance(rig->shakeDuration + MainCameraController::kShakeSettleSeconds + 0.1f);
  EXPECT_EQ(camera->localRotation(), zero);

  // A shake during a level turns the camera, not the rig: following is untouched.
  GameManager::LevelStartAction.Raise();
  MainCameraController::ShakeCameraAction.Raise(20.f);
  for (int i = 0; i < 45; ++i) {
    w.Step();
    ASSERT_TRUE(OnAnchor()) << i;
  }
  w.Advance(0.3f);
  EXPECT_EQ(camera->localRotation(), zero);
}

TEST_F(MainCameraControllerTest, WithoutAPlayerOrARoomTheRigStaysPut) {
  container.PlayerController.Reset();
  container.GetMutatorController.Reset();
  Rig().SetPosition({1.f, 2.f, 3.f});
  GameManager::GoToMutationRoomAction.Raise();
  GameManager::LevelStartAction.Raise();
  w.Advance(0.2f);
  EXPECT_EQ(Rig().position(), glm::vec3(1.f, 2.f, 3.f));
  EXPECT_TRUE(rig->followPlayer);
  rig->cameraTransform.Reset();
  MainCameraController::ShakeCameraAction.Raise(10.f);  // nothing to shake: no effect
  w.Advance(0.7f);
}

}  // namespace
