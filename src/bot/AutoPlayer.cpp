// The autoplay bot.
#include "bot/AutoPlayer.h"
#include "bot/ScreenTouch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/DependencyContainer.h"
#include "game/GameTypes.h"
#include "platform/app/ProcessStats.h"
#include "platform/app/Screenshot.h"
#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "player/PlayerController.h"
#include "profile/Hero.h"
#include "rooms/PlatformController.h"
#include "rooms/Target.h"
#include "ui/GamePanelController.h"
#include "ui/MainPanelController.h"
#include "ui/MutatorBoxPanelController.h"
#include "ui/ResultPanelController.h"
#include "world/WorldGenerator.h"

namespace {
constexpr int kStickFinger = 0;
constexpr int kButtonFinger = 1;
// How far the joystick finger is pushed from where it landed, in screen pixels (past the handle range,
// so the hero runs at full speed).
constexpr float kStickReach = 260.f;
// A person needs a moment to read a screen before tapping it.
constexpr float kReadDelay = 0.6f;

// The same screen points and visibility as the test drivers, so what the bot can press a test can press.
using ScreenTouch::PanelShown;
using ScreenTouch::Pointer;
using ScreenTouch::Shown;

DependencyContainer* Container(Scene& scene) {
  if (auto* gp = scene.FindObjectOfType<GamePanelController>()) return gp->dependencyContainerSO.Get();
  return nullptr;
}
}  // namespace

AutoPlayer::AutoPlayer(World& world, Feed feed, AutoPlayerOptions options)
    : world_(world), feed_(std::move(feed)), options_(std::move(options)), rng_(options_.seed) {}

float AutoPlayer::Chance() {
  // SplitMix64: the same numbers on every platform and standard library.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

glm::vec2 AutoPlayer::ScreenCenter(RectTransform& r) const { return ScreenTouch::Centre(r); }

void AutoPlayer::Click(Button& b) {
  RectTransform* r = b.gameObject().GetComponent<RectTransform>();
  if (!r) return;
  clickAt_ = ScreenCenter(*r);
  feed_(Pointer(InputEvent::Type::PointerDown, kButtonFinger, clickAt_));
  clickHeld_ = true;
  ++stats_.clicks;
}

bool AutoPlayer::TryClick(Button* b) {
  if (!b || !Shown(b) || !b->interactable || stageTime_ < kReadDelay) return false;
  Click(*b);
  return true;
}

void AutoPlayer::Shot(const char* stage) {
  if (options_.screenshotsDir.empty()) return;
  char name[256];
  std::snprintf(name, sizeof name, "%s/%03d_level%d_%s.png", options_.screenshotsDir.c_str(), shotIndex_++,
                stats_.levelsFinished + 1, stage);
  if (Screenshot::Capture(name)) ++stats_.screenshots;
}

void AutoPlayer::ReportRoom(const char* how) {
  if (roomNumber_ < 0) return;
  Log::Write("BOT: room %d %s %s, lowest health %.0f%%", roomNumber_, roomName_.c_str(), how,
             static_cast<double>(lowestHealth_) * 100.0);
  roomNumber_ = -1;
}

void AutoPlayer::MoveFinger(glm::vec2 dir) {
  if (glm::length(dir) < 1e-3f) {
    if (stickHeld_) feed_(Pointer(InputEvent::Type::PointerUp, kStickFinger, stickBase_));
    stickHeld_ = false;
    return;
  }
  if (!stickHeld_) {
    // Where a thumb rests: the lower middle of the screen, inside the joystick's area.
    const Renderer* r = Renderer::Current();
    const float w = r ? static_cast<float>(r->targetWidth()) : 1080.f;
    const float h = r ? static_cast<float>(r->targetHeight()) : 1920.f;
    stickBase_ = {w * 0.5f, h * 0.75f};
    feed_(Pointer(InputEvent::Type::PointerDown, kStickFinger, stickBase_));
    stickHeld_ = true;
  }
  const glm::vec2 d = glm::normalize(dir);
  // World +x is screen right, world +z is screen up (y down in pointer space).
  feed_(Pointer(InputEvent::Type::PointerMove, kStickFinger, stickBase_ + glm::vec2(d.x, -d.y) * kStickReach));
}

void AutoPlayer::Steer(float dt) {
  Scene& scene = world_.scene();
  DependencyContainer* dc = Container(scene);
  PlayerController* player = dc ? dc->PlayerController.Get() : nullptr;
  WorldGenerator* gen = dc ? dc->Generator.Get() : nullptr;
  if (!player || !gen) {
    MoveFinger({0, 0});
    return;
  }
  const glm::vec3 pos = player->transform().position();
  // The log's figure is the health itself, not the bar, which lags behind it by its tween.
  const Hero* hero = player->ConcreteHero();
  const float health = hero && hero->GetHeroHP() > 0 ? static_cast<float>(player->playerHP) / hero->GetHeroHP() : 1.f;
  if (gen->activePlatformNumber != roomNumber_) {
    ReportRoom("left");
    const int n = gen->activePlatformNumber;
    PlatformController* room = n >= 0 && n < static_cast<int>(gen->platforms.size()) ? gen->platforms[n].Get() : nullptr;
    roomNumber_ = n;
    roomName_ = room ? room->gameObject().name : "?";
    lowestHealth_ = health;
    cautionAt_ = 0.2f + 0.25f * Chance();
  }
  lowestHealth_ = std::min(lowestHealth_, health);
  Target* target = gen->GetTarget();
  glm::vec3 want(0.f);
  if (target && target->GetTargetTransform()) {
    const glm::vec3 tp = target->GetTargetTransform()->position();
    glm::vec3 d = tp - pos;
    d.y = 0.f;
    const float dist = glm::length(d);
    if (target->GetTargetType() == TargetType::Enemy) {
      if (!shotBattle_) {
        Shot("battle");
        shotBattle_ = true;
      }
      const float hp = player->playerHPSlider ? player->playerHPSlider->value() : 1.f;
      // Hurt: back away from the enemy it faces; healthy: close in, the hero strikes by itself.
      if (hp < cautionAt_ && dist < 7.f) want = -d;
      else if (dist > closeIn_) want = d;
    } else {
      if (shotBattle_ && !shotExit_) {
        Shot("exit");
        shotExit_ = true;
      }
      want = d;
    }
  }
  // Stuck against a wall, a corner or a box: when two seconds of steering bring the hero no closer than
  // it has ever been to where it is going, it tries an escape: a side step one way, then the other,
  // then backing off round a corner, then a random heading, each longer than the last.
  const float toGoal = glm::length(glm::vec2(want.x, want.z));
  const glm::vec3 goal = pos + want;
  if (glm::length(goal - lastGoal_) > 1.5f) {  // a new target: start afresh
    bestDistance_ = toGoal;
    escapes_ = 0;
    progressTime_ = 0.f;
  }
  lastGoal_ = goal;
  progressTime_ += dt;
  if (toGoal < bestDistance_ - 0.5f) {
    bestDistance_ = toGoal;
    progressTime_ = 0.f;
    if (sideStepTime_ <= 0.f) escapes_ = 0;
  }
  if (glm::length(want) > 0.5f && progressTime_ > 2.f && sideStepTime_ <= 0.f) {
    ++escapes_;
    sideStepTime_ = 0.6f + 0.25f * static_cast<float>(std::min(escapes_, 8));
    wander_ += 2.4f;
    progressTime_ = 0.f;
  }
  lastPos_ = pos;
  if (sideStepTime_ > 0.f) {
    sideStepTime_ -= dt;
    const glm::vec3 side = glm::vec3(-want.z, 0.f, want.x);
    switch (escapes_ % 4) {
      case 1: want = side + want * 0.2f; break;
      case 2: want = -side + want * 0.2f; break;
      case 3: want = (escapes_ / 4 % 2 ? side : -side) - want * 0.5f; break;
      default: want = glm::vec3(std::cos(wander_), 0.f, std::sin(wander_)) * 3.f; break;
    }
  }
  // In a fight the stick follows what the bot wants only at its reaction moments, a fifth to a third of a
  // second apart, and then off by up to 25 degrees; an escape from a wall is steered as it is.
  const bool battle = target && target->GetTargetType() == TargetType::Enemy;
  fighting_ = battle;
  if (battle && sideStepTime_ <= 0.f) {
    reactIn_ -= dt;
    if (reactIn_ <= 0.f) {
      reactIn_ = 0.2f + 0.15f * Chance();
      // It stands off about half the hero's reach (a thrower fights from afar, a brawler up close).
      const float reach = hero ? hero->GetAttackDistance() : 0.f;
      closeIn_ = std::clamp(0.5f * reach, 1.8f, 5.f) + 1.2f * Chance();
      const float err = glm::radians((Chance() * 2.f - 1.f) * 25.f);
      const float c = std::cos(err), s = std::sin(err);
      heldWant_ = glm::vec3(want.x * c - want.z * s, 0.f, want.x * s + want.z * c);
    }
    want = heldWant_;
  } else {
    reactIn_ = 0.f;
  }
  lastTargetKind_ = target ? static_cast<int>(target->GetTargetType()) : 0;
  lastGoalDistance_ = toGoal;
  MoveFinger({want.x, want.z});
}

bool AutoPlayer::Tick(float dt) {
  stats_.gameSeconds += dt;
  stageTime_ += dt;
  fighting_ = false;
  if (finishing_ > 0) {
    if (clickHeld_) {
      feed_(Pointer(InputEvent::Type::PointerUp, kButtonFinger, clickAt_));
      clickHeld_ = false;
    }
    return --finishing_ > 0;
  }
  if (clickHeld_) {
    feed_(Pointer(InputEvent::Type::PointerUp, kButtonFinger, clickAt_));
    clickHeld_ = false;
    return true;
  }
  Scene& scene = world_.scene();
  auto* main = scene.FindObjectOfType<MainPanelController>();
  auto* game = scene.FindObjectOfType<GamePanelController>();
  auto* result = scene.FindObjectOfType<ResultPanelController>();
  auto* overlay = scene.FindObjectOfType<MutatorBoxPanelController>();

  Stage now = Stage::Loading;
  if (PanelShown(overlay)) now = Stage::Overlay;
  else if (PanelShown(result)) now = Stage::Result;
  else if (PanelShown(game)) now = Stage::Level;
  else if (PanelShown(main)) now = (main->tapToPlayButton && Shown(main->tapToPlayButton.Get())) ? Stage::Menu : Stage::Mutation;
  if (now != stage_) {
    stage_ = now;
    stageTime_ = 0.f;
    static const char* names[] = {"loading", "menu", "mutation", "level", "result", "mutagen"};
    if (now != Stage::Level) MoveFinger({0, 0});
    if (stage_ == Stage::Result) ReportRoom(result->restartButton && Shown(result->restartButton.Get()) ? "lost" : "won");
    if (now == Stage::Level) {
      levelTime_ = 0.f;
      shotBattle_ = shotExit_ = false;
    }
    if (now != Stage::Loading) Shot(names[static_cast<int>(now)]);
    Log::Write("BOT: %.1f s: %s", stats_.gameSeconds, names[static_cast<int>(now)]);
  }

  switch (stage_) {
    case Stage::Overlay:
      MoveFinger({0, 0});
      TryClick(overlay->goodButton.Get());
      break;
    case Stage::Result: {
      if (stageTime_ < kReadDelay) break;
      Button* restart = result->restartButton.Get();
      const bool defeat = restart && Shown(restart);
      // After a defeat a person tries again; after a victory it goes back to the menu.
      if (TryClick(defeat ? restart : result->menuButton.Get())) {
        ++stats_.levelsFinished;
        (defeat ? stats_.defeats : stats_.victories) += 1;
        if (stats_.levelsFinished == 5) stats_.rssWarmKb = ProcessStats::ResidentKb();
        // The run ends a second later, so the release lands and what it starts (the reward) happens.
        if (options_.levels > 0 && stats_.levelsFinished >= options_.levels) finishing_ = 60;
      }
      break;
    }
    case Stage::Menu:
      TryClick(main->tapToPlayButton.Get());
      break;
    case Stage::Level:
      levelTime_ += dt;
      if (levelTime_ > options_.maxSecondsPerLevel) {
        Log::Write("BOT: level %d not finished after %.0f s (heading for %s, %.1f away); the run stops here",
                   stats_.levelsFinished + 1, static_cast<double>(levelTime_),
                   lastTargetKind_ == 1 ? "an enemy" : lastTargetKind_ == 2 ? "a waypoint" : "nothing",
                   static_cast<double>(lastGoalDistance_));
        ++stats_.stuck;
        MoveFinger({0, 0});
        return false;
      }
      Steer(dt);
      break;
    case Stage::Mutation:
    case Stage::Loading:
      break;
  }
  // No screen takes this long: one that does is not one a player can get past.
  if (stage_ != Stage::Level && stageTime_ > 120.f) {
    Log::Write("BOT: no screen to act on for %.0f s (%s); the run stops here", static_cast<double>(stageTime_),
               stage_ == Stage::Loading ? "no panel shown" : "the screen did not change");
    ++stats_.stuck;
    return false;
  }
  return true;
}
