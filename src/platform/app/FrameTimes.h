// Each frame's cost with what the frame was doing, kept for the benchmarks that compare one seeded run
// across builds frame by frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a frame was doing, as whoever drives the run (the bot) sees it; a frame outside any room has room -1.
struct FrameTag {
  int level = 0;       // the attempt being played, from 1; 0 before the first
  int room = -1;       // the room the hero is in
  bool battle = false; // fighting an enemy in that room
};

// A ring of the latest frames: the storage is taken once, up front, so recording a frame never allocates.
// The frame index keeps counting past the ring, so two runs' records line up by it even when one wrapped.
class FrameTimes {
 public:
  explicit FrameTimes(size_t capacity);

  void Add(float ms, FrameTag tag);
  size_t capacity() const { return ring_.size(); }
  size_t kept() const { return total_ < ring_.size() ? static_cast<size_t>(total_) : ring_.size(); }
  uint64_t total() const { return total_; }

  // "frame,level,room,battle,ms", one line a frame kept, oldest first; the frame index counts from 0.
  std::string Csv() const;
  // False (and the log says why) when the file cannot be written.
  bool WriteCsv(const std::string& path) const;

 private:
  struct Sample {
    float ms;
    int32_t level;
    int16_t room;
    uint8_t battle;
  };
  std::vector<Sample> ring_;
  uint64_t total_ = 0;
};
