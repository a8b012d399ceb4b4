// Small component and data-asset types that exercise every kind of serialized field in the asset tests.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// Gives the asset tests plain records, data assets and components whose Reflect methods pass each
// serialized member to a visitor under its JSON key. ProbeStat nests in ProbeRecord, which nests
// in ProbeSettings, so one document can reach three levels down. The member initialisers are the
// values that stay when JSON leaves a member out or gives a bad one. Tests quote keys, limits and
// defaults in their expected texts, so a change here has to be made there too.
enum class ProbeMood { Calm, Angry, Sleepy };
// Listed in the order of the enumerators, since error texts pair each name with its number:
// Calm=0, Angry=1, Sleepy=2.
GAME_ENUM_NAMES(ProbeMood, Calm, Angry, Sleepy);

struct ProbeStat {
  std::string label;
  // Not 0, so a member left at its default can be told from one that was zeroed.
  int value = 1;
  void Reflect(FieldVisitor& v) {
    Visit(v, "label", label);
    // 0 is accepted, while 101 is reported as above the maximum.
    Visit(v, "value", value, Range(0, 100));
  }
};

struct ProbeRecord {
  int count = 0;
  ProbeMood mood = ProbeMood::Calm;
  std::vector<ProbeStat> stats;
  void Reflect(FieldVisitor& v) {
    Visit(v, "count", count);
    Visit(v, "mood", mood);
    Visit(v, "stats", stats);
  }
};

class ProbeSettings : public DataAsset {
  GAME_DATA_ASSET(ProbeSettings)
 public:
  int coins = 50;
  float speed = 1.5f;
  std::string title = "untitled";
  bool enabledFlag = true;
  ProbeMood mood = ProbeMood::Calm;
  Color tint{1.f, 1.f, 1.f, 1.f};
  glm::vec2 size{1.f, 2.f};
  std::vector<ProbeStat> stats;
  std::vector<int> numbers;
  ProbeRecord record;
  AssetRef<ProbeSettings> next;
  PrefabRef spawn;
  // Not visited by Reflect, so it is neither read nor written; it counts the OnLoaded calls.
  int loadedCalls = 0;
  void Reflect(FieldVisitor& v) override {
    Visit(v, "coins", coins, Range(0, 1000));
    // Has no upper limit of its own; 1e300 is refused only because a float cannot hold it.
    Visit(v, "speed", speed, AtLeast(0));
    Visit(v, "title", title);
    Visit(v, "enabledFlag", enabledFlag);
    Visit(v, "mood", mood);
    Visit(v, "tint", tint);
    Visit(v, "size", size);
    Visit(v, "stats", stats);
    Visit(v, "numbers", numbers);
    Visit(v, "record", record);
    Visit(v, "next", next);
    Visit(v, "spawn", spawn);
  }
  void OnLoaded() override { ++loadedCalls; }
};

class ProbeOther : public DataAsset {
  GAME_DATA_ASSET(ProbeOther)
 public:
  int level = 0;
  void Reflect(FieldVisitor& v) override { Visit(v, "level", level); }
};

class ProbeMover : public Component {
  GAME_COMPONENT(ProbeMover)
 public:
  float speed = 2.f;
  int hits = 3;
  ProbeMood mood = ProbeMood::Calm;
  glm::vec3 offset{0.f};
  glm::quat turn{1.f, 0.f, 0.f, 0.f};
  Ref<GameObject> target;
  Ref<Transform> hand;
  Ref<ProbeMover> buddy;
  std::vector<Ref<GameObject>> waypoints;
  AssetRef<ProbeSettings> settingsSO;
  PrefabRef bullet;
  ProbeStat stat;
  // What the hooks saw, for the scene test.
  bool awakeSawTargetInScene = false;
  // The two hook fields are not visited either, so JSON cannot set them.
  int awakeCalls = 0;
  void Reflect(FieldVisitor& v) override {
    Visit(v, "speed", speed, Range(0, 50));
    Visit(v, "hits", hits, Range(0, 10));
    Visit(v, "mood", mood);
    Visit(v, "offset", offset);
    Visit(v, "turn", turn);
    Visit(v, "target", target);
    Visit(v, "hand", hand);
    Visit(v, "buddy", buddy);
    Visit(v, "waypoints", waypoints);
    Visit(v, "settingsSO", settingsSO);
    Visit(v, "bullet", bullet);
    Visit(v, "stat", stat);
  }
  void Awake() override {
    ++awakeCalls;
    // The reference is tested first, so an unset target gives false instead of being dereferenced.
    awakeSawTargetInScene = target && target->scene() != nullptr;
  }
};

class ProbeMarker : public Component {
  GAME_COMPONENT(ProbeMarker)
 public:
  int id = 0;
  void Reflect(FieldVisitor& v) override { Visit(v, "id", id, Range(0, 99)); }
};
