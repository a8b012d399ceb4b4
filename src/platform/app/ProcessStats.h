// What the process uses, for run summaries and soak checks: resident and peak memory.
#pragma once
#include <cstdint>

namespace ProcessStats {
// Resident set size now, in KiB (0 where the platform does not say).
int64_t ResidentKb();
// Peak resident set size since start, in KiB.
int64_t PeakResidentKb();
}  // namespace ProcessStats
