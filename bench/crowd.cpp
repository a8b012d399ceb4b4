// Crowds: N of the shipped enemy prefabs (rigs, animators, health bars, attack volumes, the state machine
// from assets/ai) chase and fight the hero in one large room beside a started level of the shipped game,
// for N = 12, 50, 200 and 1000. Per N: main-thread CPU time of a simulated 60 Hz frame (the joystick's
// input, the world tick with its null renderer), median and P99 after a warm-up in which the crowd closes
// in on the hero; the game's heap allocations in those frames; and the growth exponent of the median
// from 50 to 1000. Targets: 200 enemies <= 1.5 ms, 1000 <= 8 ms, growth <= N^1.05, 0 allocations.
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "ShippedArena.h"
#include "platform/core/Log.h"

namespace {
using namespace ShippedArena;

struct Options {
  std::vector<int> counts{12, 50, 200, 1000};
  int frames = 600;       // measured, after the warm-up
  float warmup = 6.f;     // seconds: the farthest enemies reach the hero and the pools their size
  uint64_t seed = 20240;
  bool melee = false;     // close attackers only
  bool allocStacks = false;  // the call stack of each of the game's allocations in the measured frames
};

// Stacks of the measured frames' allocations, kept in place: the hook runs inside the allocator.
struct AllocStacks {
  static constexpr int kMax = 32, kDepth = 16;
  void* frames[kMax][kDepth];
  int depth[kMax];
  int count = 0;
  bool inside = false;
};
AllocStacks stacks;
void RecordStack(std::size_t) {
  if (stacks.inside || stacks.count >= AllocStacks::kMax) return;
  stacks.inside = true;
  stacks.depth[stacks.count] = backtrace(stacks.frames[stacks.count], AllocStacks::kDepth);
  ++stacks.count;
  stacks.inside = false;
}
void PrintStacks(int n) {
  for (int i = 0; i < stacks.count; ++i) {
    std::fprintf(stderr, "allocation %d of the measured frames, N = %d:\n", i + 1, n);
    std::fflush(stderr);
    backtrace_symbols_fd(stacks.frames[i], stacks.depth[i], STDERR_FILENO);
  }
  stacks.count = 0;
}

struct Figures {
  int n = 0;
  double medianUs = 0, p99Us = 0, maxUs = 0, wallMedianUs = 0;
  uint64_t allocs = 0, otherAllocs = 0;
  int awake = 0, near = 0, hitsOnHero = 0;
  double load = 0;
  bool ok = false;
};

struct HitCount {
  int hits = 0;
  void OnDamage(int) { ++hits; }
  HitCount() { PlayerController::DamageToPlayer.Add(this, &HitCount::OnDamage); }
  ~HitCount() { PlayerController::DamageToPlayer.Remove(this, &HitCount::OnDamage); }
};

// Where the crowd starts: a square grid 1.5 m apart, nearest the hero first, none closer than 3 m; a
// thousand reach some 27 m out, inside every enemy type's detection distance.
std::vector<glm::vec2> Spots(int n) {
  std::vector<glm::vec2> spots;
  const float step = 1.5f;
  const int half = 30;
  for (int i = -half; i <= half; ++i)
    for (int k = -half; k <= half; ++k) {
      const glm::vec2 p(float(i) * step, float(k) * step);
      if (glm::length(p) >= 3.f) spots.push_back(p);
    }
  std::stable_sort(spots.begin(), spots.end(), [](glm::vec2 a, glm::vec2 b) { return glm::length(a) < glm::length(b); });
  spots.resize(std::min<size_t>(spots.size(), size_t(n)));
  return spots;
}

Figures RunOne(const Options& o, int n) {
  Figures f;
  f.n = n;
  Game g(o.seed);
  if (!g.StartLevel()) return f;
  // Far from the level's rooms, so nothing of the level takes part.
  const glm::vec3 c(3000.f, 0.f, 0.f);
  g.Solid("CrowdFloor", c + glm::vec3(0.f, -0.5f, 0.f), {120.f, 1.f, 120.f});
  g.Solid("CrowdWallN", c + glm::vec3(0.f, 1.5f, 60.5f), {122.f, 3.f, 1.f}, Tags::Wall);
  g.Solid("CrowdWallS", c + glm::vec3(0.f, 1.5f, -60.5f), {122.f, 3.f, 1.f}, Tags::Wall);
  g.Solid("CrowdWallE", c + glm::vec3(60.5f, 1.5f, 0.f), {1.f, 3.f, 122.f}, Tags::Wall);
  g.Solid("CrowdWallW", c + glm::vec3(-60.5f, 1.5f, 0.f), {1.f, 3.f, 122.f}, Tags::Wall);
  g.PlaceHero(c);
  const std::vector<glm::vec2> spots = Spots(n);
  const size_t kinds = o.melee ? std::size(kMelee) : std::size(kMixed);
  for (size_t i = 0; i < spots.size(); ++i) {
    const char* prefab = o.melee ? kMelee[i % kinds] : kMixed[i % kinds];
    if (!g.Spawn(prefab, c + glm::vec3(spots[i].x, 0.f, spots[i].y))) {
      std::fprintf(stderr, "crowd: prefab %s did not load\n", prefab);
      return f;
    }
  }
  g.PrepareBodies();
  // The hero walks a loop of 6 m about the room's centre, so the crowd keeps turning and pressing.
  int frame = 0;
  auto steer = [&] {
    const float t = float(frame++) / 60.f;
    g.SteerTo(c + glm::vec3(std::cos(t * 0.5f) * 6.f, 0.f, std::sin(t * 0.5f) * 6.f));
  };
  for (int i = 0; i < int(o.warmup * 60.f); ++i) {
    steer();
    g.driver().Step();
  }
  HitCount hits;
  std::vector<double> cpu, wall;
  cpu.reserve(size_t(o.frames));
  wall.reserve(size_t(o.frames));
  f.load = LoadAverage();
  if (o.allocStacks) {
    backtrace(stacks.frames[0], 1);  // loads the unwinder now, not inside the first recorded allocation
    AllocCounter::onGameAllocation = RecordStack;
  }
  const uint64_t before = AllocCounter::Allocations(AllocCounter::kGame);
  const uint64_t otherBefore = AllocCounter::Allocations(AllocCounter::kOtherThread);
  for (int i = 0; i < o.frames; ++i) {
    const double c0 = ThreadCpuSeconds(), w0 = WallSeconds();
    steer();
    g.driver().Step();
    cpu.push_back((ThreadCpuSeconds() - c0) * 1e6);
    wall.push_back((WallSeconds() - w0) * 1e6);
  }
  f.allocs = AllocCounter::Allocations(AllocCounter::kGame) - before;
  AllocCounter::onGameAllocation = nullptr;
  if (o.allocStacks) PrintStacks(n);
  f.otherAllocs = AllocCounter::Allocations(AllocCounter::kOtherThread) - otherBefore;
  f.load = (f.load + LoadAverage()) * 0.5;
  std::sort(cpu.begin(), cpu.end());
  std::sort(wall.begin(), wall.end());
  f.medianUs = cpu[cpu.size() / 2];
  f.p99Us = cpu[cpu.size() * 99 / 100];
  f.maxUs = cpu.back();
  f.wallMedianUs = wall[wall.size() / 2];
  f.awake = g.Awake();
  const glm::vec3 h = g.hero()->transform().position();
  for (EnemyController* e : g.enemies()) f.near += glm::length(e->transform().position() - h) < 6.f;
  f.hitsOnHero = hits.hits;
  f.ok = true;
  return f;
}

std::vector<int> ParseCounts(const char* s) {
  std::vector<int> v;
  for (const char* p = s; *p;) {
    char* end = nullptr;
    const long x = std::strtol(p, &end, 10);
    if (end == p || x <= 0) break;
    v.push_back(int(x));
    p = *end == ',' ? end + 1 : end;
    if (*end != ',') break;
  }
  return v;
}

const Figures* Find(const std::vector<Figures>& all, int n) {
  for (const Figures& f : all)
    if (f.n == n && f.ok) return &f;
  return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--counts" && next) o.counts = ParseCounts(argv[++i]);
    else if (a == "--frames" && next) o.frames = std::max(10, std::atoi(argv[++i]));
    else if (a == "--warmup" && next) o.warmup = std::max(0.f, float(std::atof(argv[++i])));
    else if (a == "--seed" && next) o.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--melee") o.melee = true;
    else if (a == "--alloc-stacks") o.allocStacks = true;
    else {
      std::fprintf(stderr,
                   "usage: bench_crowd [--counts 12,50,200,1000] [--frames 600] [--warmup 6] [--seed 20240] [--melee] "
                   "[--alloc-stacks]\n");
      return a == "--help" ? 0 : 2;
    }
  }
  if (o.counts.empty()) {
    std::fprintf(stderr, "bench_crowd: --counts needs positive numbers, e.g. 12,50,200,1000\n");
    return 2;
  }
  Log::SetQuiet(true);

  std::printf("crowd: %s shipped enemy prefabs chasing and fighting the hero, %d frames at 60 Hz after %.0f s, "
              "seed %llu\n",
              o.melee ? "close-attack" : "all six", o.frames, double(o.warmup), (unsigned long long)o.seed);
  std::printf("%6s %11s %11s %11s %12s %8s %7s %6s %11s %6s   %s\n", "N", "median_us", "p99_us", "max_us", "wall_med_us",
              "allocs", "awake", "near", "hits_on_hero", "load", "target");
  std::vector<Figures> all;
  for (int n : o.counts) {
    const Figures f = RunOne(o, n);
    all.push_back(f);
    if (!f.ok) {
      std::printf("%6d  run failed\n", n);
      continue;
    }
    const char* target = n == 200 ? "median <= 1500 us, allocs 0" : n == 1000 ? "median <= 8000 us, allocs 0" : "allocs 0";
    std::printf("%6d %11.1f %11.1f %11.1f %12.1f %8llu %7d %6d %11d %6.1f   %s\n", n, f.medianUs, f.p99Us, f.maxUs,
                f.wallMedianUs, (unsigned long long)f.allocs, f.awake, f.near, f.hitsOnHero, f.load, target);
    std::fflush(stdout);
  }
  const Figures* a = Find(all, 50);
  const Figures* b = Find(all, 1000);
  if (a && b && a->medianUs > 0)
    std::printf("growth 50 -> 1000: N^%.3f (median CPU time; target <= N^1.05)\n",
                std::log(b->medianUs / a->medianUs) / std::log(1000.0 / 50.0));
  for (const Figures& f : all)
    if (!f.ok) return 1;
  return 0;
}
