// The one global random generator: integers in [min, max), floats in [min, max]; replayable from a seed.
#pragma once
#include <cstdint>

namespace Random {
// Seeds from the clock unless a seed was given (--seed); the same seed replays the same run.
void Seed(uint64_t seed);
void SeedFromClock();
uint64_t CurrentSeed();

// Uniform integer in [min, max); returns min when max <= min.
int Range(int min, int max);
// Uniform float in [min, max], both bounds reachable.
float Range(float min, float max);
// Uniform float in [0, 1].
float Value();
// Raw 64 bits, for engine code that needs its own streams.
uint64_t Next();
}  // namespace Random
