// A contact sheet: every screenshot of a run shrunk to one height and laid out in rows on one picture, so
// all the screens of a window shape can be looked over at once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ContactSheet {
 public:
  // Thumbnails are this tall; rows are filled up to about rowWidth pixels.
  ContactSheet() = default;
  ContactSheet(int thumbHeight, int rowWidth) : thumbHeight_(thumbHeight), rowWidth_(rowWidth) {}

  // Adds one frame (RGBA8, rows top to bottom), shrunk by averaging the pixels each thumbnail pixel covers.
  void Add(const uint8_t* rgba, int width, int height);
  int count() const { return int(thumbs_.size()); }
  // Writes the sheet as a PNG; false when there is nothing to write or the file cannot be written.
  bool Write(const std::string& path) const;

 private:
  struct Thumb {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
  };
  int thumbHeight_ = 480, rowWidth_ = 2800;
  std::vector<Thumb> thumbs_;
};
