// The autoplay bot: it plays the way a person does, reading what the screen shows (panels, the hero,
// the enemies, the waypoint marker) and acting only through pointer events on the real joystick and
// buttons. It never calls game code to win.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/app/FrameTimes.h"
#include "platform/render/InputEvent.h"

class World;
class Button;
class RectTransform;

struct AutoPlayerOptions {
  int levels = 3;               // levels to finish before the run ends (-1: never)
  std::string screenshotsDir;   // a PNG of each stage when not empty
  float maxSecondsPerLevel = 300.f;  // a level that takes longer counts as stuck and ends the run
  uint64_t seed = 1;            // the bot's own draws (reaction times, steering error, caution): same seed, same play
};

struct AutoPlayerStats {
  int levelsFinished = 0;
  int victories = 0;
  int defeats = 0;
  int stuck = 0;
  int clicks = 0;
  int screenshots = 0;
  double gameSeconds = 0.0;
  int64_t rssWarmKb = 0;  // resident memory when the fifth level was finished (after warm-up)
};

class AutoPlayer {
 public:
  using Feed = std::function<void(const InputEvent&)>;
  AutoPlayer(World& world, Feed feed, AutoPlayerOptions options);

  // Looks at the screen and acts for the next frame; false once the run is over.
  bool Tick(float dt);
  const AutoPlayerStats& stats() const { return stats_; }
  // What the last Tick was doing: the attempt, the room it was in and whether it fought there.
  FrameTag tag() const { return {stats_.levelsFinished + 1, stage_ == Stage::Level ? roomNumber_ : -1, fighting_}; }

 private:
  enum class Stage { Loading, Menu, Mutation, Level, Result, Overlay };
  void Click(Button& b);
  bool TryClick(Button* b);
  void Steer(float dt);
  void MoveFinger(glm::vec2 direction);  // world x/z direction; zero lifts the finger
  void Shot(const char* stage);
  void ReportRoom(const char* how);
  float Chance();  // uniform in [0, 1), from the bot's own generator, so the game's draws are left alone
  glm::vec2 ScreenCenter(RectTransform& r) const;

  World& world_;
  Feed feed_;
  AutoPlayerOptions options_;
  AutoPlayerStats stats_;
  Stage stage_ = Stage::Loading;
  float stageTime_ = 0.f;
  float levelTime_ = 0.f;
  // The button finger: pressed on one frame, lifted on the next, so each click is a real tap.
  bool clickHeld_ = false;
  glm::vec2 clickAt_{0.f};
  // The joystick finger.
  bool stickHeld_ = false;
  glm::vec2 stickBase_{0.f};
  // Unsticking: when the hero does not move while steered, it tries a side step for a moment.
  glm::vec3 lastPos_{0.f};
  float progressTime_ = 0.f;
  float bestDistance_ = 0.f;
  glm::vec3 lastGoal_{0.f};
  int escapes_ = 0;
  float wander_ = 0.7f;
  int lastTargetKind_ = 0;
  float lastGoalDistance_ = 0.f;
  float sideStepTime_ = 0.f;
  float sideSign_ = 1.f;
  bool shotBattle_ = false;
  bool fighting_ = false;  // this frame steered at an enemy
  bool shotExit_ = false;
  int shotIndex_ = 0;
  int finishing_ = 0;  // frames left after the last level before the run ends
  // The room being fought through and the least health the hero had in it, for the balance report's
  // question "where does the hero fall".
  int roomNumber_ = -1;
  std::string roomName_;
  float lowestHealth_ = 1.f;
  // How a person fights: it sees a moment late and steers roughly, and how hurt it lets itself get before
  // backing off differs from room to room.
  uint64_t rng_ = 0;
  float reactIn_ = 0.f;
  glm::vec3 heldWant_{0.f};
  float cautionAt_ = 0.35f;
  float closeIn_ = 2.2f;
};
