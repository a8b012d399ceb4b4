// Our frame against a peer engine's on the same battle scene. The peer is a small Godot 3 project
// (main.gd: a hero walking a loop, N chasing enemies, 10 rigid boxes, 8 trigger areas, a floor, 40 walls
// and 4 bridges tilted 11 degrees) run by Debian's godot3-server, which prints microseconds per 60 Hz
// physics frame. Here the same shape is built beside a started level of the shipped game, with shipped
// enemy prefabs (all six kinds, or the close attackers only) and the hero steered through the joystick,
// and the whole world tick is timed the way the peer times itself: wall clock over all its frames from
// the end of the set-up. Runs alternate, ours then the peer's, for each N; the peer runs from a copy
// under the build folder whose enemy count (and frame count) is edited. Target: ours <= 0.2x the peer's.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "ShippedArena.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {
using namespace ShippedArena;
namespace fs = std::filesystem;

// Counts what enters a trigger area, as the peer's areas do.
class EntryCounter : public Component {
  GAME_COMPONENT(EntryCounter)

 public:
  int* count = nullptr;
  void OnTriggerEnter(Collider&) override {
    if (count) ++*count;
  }
};

struct Options {
  std::vector<int> counts{12, 50, 200, 1000};
  int rounds = 5;
  std::string peer;  // the peer project's folder
  std::string work = "build/peer-battle";
  uint64_t seed = 20240;
};

// Frames per run: long enough that the peer's own start-up jitter is small beside it, short enough
// that the biggest crowd's ten runs take minutes, not tens of them.
int FramesFor(int n) { return n <= 12 ? 6000 : n <= 50 ? 2400 : n <= 200 ? 1200 : 400; }

// Where enemy i of n starts. For 12 it is the peer's own layout (4 columns 8 m apart from -12, -12);
// a bigger crowd takes a square grid that fits inside the walls, with the same formula in the copy.
glm::vec2 EnemySpot(int i, int n) {
  const int cols = std::max(4, int(std::ceil(std::sqrt(double(n)))));
  const int rows = (n + cols - 1) / cols;
  const float step = std::min(8.f, 32.f / float(cols));
  const float x0 = -0.5f * float(cols - 1) * step;
  const float z0 = std::min(-12.f, -0.5f * float(rows - 1) * step);
  return {x0 + float(i % cols) * step, z0 + float(i / cols) * step};
}

struct Ours {
  double usPerFrame = 0, cpuUsPerFrame = 0;
  int triggers = 0;
  uint64_t allocs = 0;
  bool ok = false;
};

Ours RunOurs(const Options& o, int n, bool melee) {
  Ours r;
  Game g(o.seed);
  if (!g.StartLevel()) return r;
  const glm::vec3 c(3000.f, 0.f, 0.f);
  g.Solid("PeerFloor", c + glm::vec3(0.f, -0.5f, 0.f), {40.f, 1.f, 40.f});
  for (int i = 0; i < 40; ++i) {
    const float k = float(i / 4) * 4.f - 18.f;
    const glm::vec3 p[] = {{k, 1.f, 19.f}, {k, 1.f, -19.f}, {19.f, 1.f, k}, {-19.f, 1.f, k}};
    g.Solid("PeerWall", c + p[i % 4], {2.f, 2.f, 3.f}, Tags::Wall);
  }
  for (int i = 0; i < 4; ++i)
    g.Solid("PeerBridge", c + glm::vec3(-9.f + float(i) * 6.f, 0.5f, 25.f), {3.f, 0.4f, 10.f}, "Untagged",
            glm::angleAxis(glm::radians(11.f), glm::vec3(1.f, 0.f, 0.f)));
  g.PlaceHero(c);
  for (int i = 0; i < n; ++i) {
    const glm::vec2 s = EnemySpot(i, n);
    const char* prefab = melee ? kMelee[size_t(i) % std::size(kMelee)] : kMixed[size_t(i) % std::size(kMixed)];
    if (!g.Spawn(prefab, c + glm::vec3(s.x, 0.f, s.y))) return r;
  }
  g.PrepareBodies();
  Scene& scene = g.driver().scene();
  for (int i = 0; i < 10; ++i) {
    GameObject* b = g.Solid("PeerBox", c + glm::vec3(-10.f + float(i) * 2.f, 0.5f, 6.f), glm::vec3(1.f));
    b->AddComponent<Rigidbody>();
  }
  for (int i = 0; i < 8; ++i) {
    GameObject* a = scene.CreateGameObject("PeerArea");
    a->transform().SetPosition(c + glm::vec3(-14.f + float(i) * 4.f, 1.f, -3.f));
    auto* s = a->AddComponent<SphereCollider>();
    s->radius = 1.f;
    s->isTrigger = true;
    a->AddComponent<EntryCounter>()->count = &r.triggers;
  }
  const int frames = FramesFor(n);
  const uint64_t before = AllocCounter::Allocations(AllocCounter::kGame);
  const double w0 = WallSeconds(), c0 = ThreadCpuSeconds();
  for (int f = 0; f < frames; ++f) {
    const float t = float(f) / 60.f;
    g.SteerTo(c + glm::vec3(std::cos(t * 0.5f) * 12.f, 0.f, std::sin(t * 0.5f) * 12.f));
    g.driver().Step();
  }
  r.usPerFrame = (WallSeconds() - w0) * 1e6 / frames;
  r.cpuUsPerFrame = (ThreadCpuSeconds() - c0) * 1e6 / frames;
  r.allocs = AllocCounter::Allocations(AllocCounter::kGame) - before;
  r.ok = true;
  return r;
}

// The peer's copy for n enemies: its own files, with the enemy count, their layout and the frame count
// edited. False with a line on stderr when the peer's files are not what this edit expects.
bool MakePeerCopy(const Options& o, int n, const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const char* f : {"project.godot", "main.tscn"})
    fs::copy_file(fs::path(o.peer) / f, dir / f, fs::copy_options::overwrite_existing, ec);
  std::ifstream in(fs::path(o.peer) / "main.gd");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string gd = ss.str();
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = gd.find(from);
    if (at == std::string::npos) {
      std::fprintf(stderr, "peer: '%s' not found in %s/main.gd; the edit for %d enemies cannot be made\n",
                   from.c_str(), o.peer.c_str(), n);
      return false;
    }
    gd.replace(at, from.size(), to);
    return true;
  };
  const int cols = std::max(4, int(std::ceil(std::sqrt(double(n)))));
  const int rows = (n + cols - 1) / cols;
  const float step = std::min(8.f, 32.f / float(cols));
  char layout[256];
  std::snprintf(layout, sizeof layout, "e.translation = Vector3(%.6f + (i %% %d) * %.6f, 1, %.6f + int(i / %d) * %.6f)",
                -0.5f * float(cols - 1) * step, cols, step, std::min(-12.f, -0.5f * float(rows - 1) * step), cols, step);
  if (!replace("const FRAMES = 6000", "const FRAMES = " + std::to_string(FramesFor(n))) ||
      !replace("\tfor i in range(12):\n\t\tvar e = capsule_body()", "\tfor i in range(" + std::to_string(n) +
                                                                       "):\n\t\tvar e = capsule_body()") ||
      !replace("e.translation = Vector3(-12 + (i % 4) * 8, 1, -12 + int(i / 4) * 8)", layout))
    return false;
  std::ofstream(dir / "main.gd") << gd;
  return true;
}

// One peer run: its microseconds per frame, or a negative value when it did not print them.
double RunPeer(const fs::path& dir) {
  const std::string cmd = "godot3-server --path '" + dir.string() + "' --fixed-fps 60 2>/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  double us = -1;
  char line[512];
  while (std::fgets(line, sizeof line, p))
    if (const char* at = std::strstr(line, "us_per_frame=")) us = std::atof(at + 13);
  const int status = pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? us : -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

std::vector<int> ParseCounts(const char* s) {
  std::vector<int> v;
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, ','))
    if (const int x = std::atoi(part.c_str()); x > 0) v.push_back(x);
  return v;
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.peer = std::string(GAME_SOURCE_DIR) + "/../shared/peers/godot3-battle";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--counts" && next) o.counts = ParseCounts(argv[++i]);
    else if (a == "--rounds" && next) o.rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--peer" && next) o.peer = argv[++i];
    else if (a == "--work" && next) o.work = argv[++i];
    else if (a == "--seed" && next) o.seed = std::strtoull(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr,
                   "usage: bench_peer [--counts 12,50,200,1000] [--rounds 5] [--peer DIR] [--work build/peer-battle] "
                   "[--seed 20240]\n");
      return a == "--help" ? 0 : 2;
    }
  }
  if (o.counts.empty()) {
    std::fprintf(stderr, "bench_peer: --counts needs positive numbers, e.g. 12,50,200,1000\n");
    return 2;
  }
  if (!fs::exists(fs::path(o.peer) / "main.gd")) {
    std::fprintf(stderr, "bench_peer: no peer project at %s (main.gd); give its folder with --peer DIR\n", o.peer.c_str());
    return 2;
  }
  Log::SetQuiet(true);

  std::printf("peer: the same battle scene in godot3-server (%s), runs alternating ours (mixed, all-melee) and the "
              "peer's, %d rounds; wall-clock us per 60 Hz frame over the whole run, as the peer times itself\n",
              o.peer.c_str(), o.rounds);
  std::printf("%6s %7s %11s %11s %11s %9s %9s %7s %9s %6s   %s\n", "N", "frames", "peer_us", "mixed_us", "melee_us",
              "mixed_x", "melee_x", "cpu_x", "triggers", "load", "target");
  bool ok = true;
  for (int n : o.counts) {
    const fs::path dir = fs::path(o.work) / ("n" + std::to_string(n));
    if (!MakePeerCopy(o, n, dir)) return 1;
    std::vector<double> peer, mixed, melee, mixedCpu, meleeCpu;
    int triggers = 0;
    const double load0 = LoadAverage();
    for (int r = 0; r < o.rounds; ++r) {
      for (bool m : {false, true}) {
        const Ours us = RunOurs(o, n, m);
        if (!us.ok) return 1;
        (m ? melee : mixed).push_back(us.usPerFrame);
        (m ? meleeCpu : mixedCpu).push_back(us.cpuUsPerFrame);
        triggers = us.triggers;
        const double p = RunPeer(dir);
        if (p < 0) {
          std::fprintf(stderr, "bench_peer: godot3-server gave no figure for %s (is it installed?)\n", dir.c_str());
          return 1;
        }
        peer.push_back(p);
      }
    }
    const double pm = Median(peer), mm = Median(mixed), me = Median(melee);
    const double worst = std::max(mm, me) / pm;
    ok = ok && pm > 0;
    std::printf("%6d %7d %11.1f %11.1f %11.1f %9.3f %9.3f %7.3f %9d %6.1f   ours <= 0.2x the peer's%s\n", n,
                FramesFor(n), pm, mm, me, mm / pm, me / pm, std::max(Median(mixedCpu), Median(meleeCpu)) / pm, triggers,
                0.5 * (load0 + LoadAverage()), worst <= 0.2 ? "" : " (missed)");
    std::fflush(stdout);
  }
  return ok ? 0 : 1;
}
