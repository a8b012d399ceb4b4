// Per-frame costs and their CSV.
#include "platform/app/FrameTimes.h"

#include <cassert>
#include <cstdio>
#include <fstream>

#include "platform/core/Log.h"

// Keeps the newest frames in a fixed ring and turns them into CSV text or a file. total_ counts
// every frame ever added; its remainder by the ring size picks the slot, for writing and reading
// alike, so capacity must not be zero.
FrameTimes::FrameTimes(size_t capacity) : ring_(capacity) {
  assert(capacity > 0 && "FrameTimes: a ring needs room for at least one frame");
}

void FrameTimes::Add(float ms, FrameTag tag) {
  ring_[total_ % ring_.size()] = Sample{ms, tag.level, static_cast<int16_t>(tag.room), tag.battle ? uint8_t{1} : uint8_t{0}};
  ++total_;
}

std::string FrameTimes::Csv() const {
  std::string out = "frame,level,room,battle,ms\n";
  out.reserve(out.size() + kept() * 32);
  char line[96];
  // Starts at the oldest frame still held: with capacity 4 and 6 frames added, i runs 2 to 5 and
  // reads slots 2, 3, 0, 1.
  for (uint64_t i = total_ - kept(); i < total_; ++i) {
    const Sample& s = ring_[i % ring_.size()];
    // A tenth of a microsecond: finer than the browser's clock, and as fine as a native frame needs.
    const int n = std::snprintf(line, sizeof line, "%llu,%d,%d,%d,%.4f\n", static_cast<unsigned long long>(i),
                                static_cast<int>(s.level), static_cast<int>(s.room), static_cast<int>(s.battle),
                                static_cast<double>(s.ms));
    out.append(line, static_cast<size_t>(n));
  }
  return out;
}

bool FrameTimes::WriteCsv(const std::string& path) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f << Csv();
  // Tested again after the write, so a failed open and a failed insertion share one report.
  if (!f) {
    Log::Write("app: could not write the frame times to %s; check that its folder exists and is writable",
               path.c_str());
    return false;
  }
  return true;
}
