// xoshiro256** with our own range mapping, so a seed gives the same sequence on every compiler and platform.
#include "platform/core/Random.h"

#include <chrono>

namespace Random {
namespace {
uint64_t state[4];
uint64_t seedUsed = 0;

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct AutoSeed {
  AutoSeed() { SeedFromClock(); }
} autoSeed;
}  // namespace

void Seed(uint64_t seed) {
  seedUsed = seed;
  uint64_t x = seed;
  for (auto& s : state) s = SplitMix(x);
}

void SeedFromClock() {
  Seed(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

uint64_t CurrentSeed() { return seedUsed; }

uint64_t Next() {
  const uint64_t result = Rotl(state[1] * 5, 7) * 9;
  const uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 45);
  return result;
}

int Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // Rejection keeps the distribution exactly uniform for spans that do not divide 2^64.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Value() {
  // 24 random bits over 2^24 - 1 so both 0 and 1 are reachable.
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Range(float min, float max) { return min + (max - min) * Value(); }
}  // namespace Random
