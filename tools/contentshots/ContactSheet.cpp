// Contact sheet: box-filtered thumbnails in rows on a dark ground.
#include "ContactSheet.h"

#include <algorithm>

#include "platform/app/Screenshot.h"

namespace {
constexpr int kGap = 16;
constexpr uint8_t kGround[4] = {24, 28, 40, 255};
}  // namespace

void ContactSheet::Add(const uint8_t* rgba, int width, int height) {
  // A null or empty frame is dropped without a report, so count() stays as it was.
  if (!rgba || width <= 0 || height <= 0) return;
  Thumb t;
  t.height = std::min(thumbHeight_, height);
  // Keeps the aspect ratio: 540x960 at height 480 gives 270. The product is 64-bit so it cannot
  // overflow int, and a very narrow frame still gets one column.
  t.width = std::max(1, int(int64_t(width) * t.height / height));
  t.rgba.resize(size_t(t.width) * size_t(t.height) * 4);
  for (int y = 0; y < t.height; ++y) {
    // Neighbouring bands share their boundary, so no source row is skipped or counted twice: 1000
    // rows into 480 gives row 11 the source rows 22 to 24.
    const int y0 = y * height / t.height, y1 = std::max(y0 + 1, (y + 1) * height / t.height);
    for (int x = 0; x < t.width; ++x) {
      const int x0 = x * width / t.width, x1 = std::max(x0 + 1, (x + 1) * width / t.width);
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += rgba[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + size_t(c)];
      const uint32_t n = uint32_t((y1 - y0) * (x1 - x0));
      uint8_t* out = &t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
      for (int c = 0; c < 3; ++c) out[c] = uint8_t(sum[c] / n);
      // The averaged alpha is dropped; thumbnails are opaque.
      out[3] = 255;
    }
  }
  thumbs_.push_back(std::move(t));
}

bool ContactSheet::Write(const std::string& path) const {
  if (thumbs_.empty()) return false;
  // Rows as wide as rowWidth_ allows (at least one thumbnail each).
  struct Row {
    size_t first, count;
    int width, height;
  };
  std::vector<Row> rows;
  for (size_t i = 0; i < thumbs_.size(); ++i) {
    const Thumb& t = thumbs_[i];
    // A row's width already includes its left gap, and each thumbnail adds its own right gap. With
    // 270-pixel thumbnails and a limit of 2800, nine make 2590 and a tenth would make 2876, so it
    // starts a new row.
    if (rows.empty() || rows.back().width + kGap + t.width > rowWidth_) rows.push_back({i, 0, kGap, 0});
    Row& r = rows.back();
    ++r.count;
    r.width += t.width + kGap;
    r.height = std::max(r.height, t.height);
  }
  int width = 0, height = kGap;
  for (const Row& r : rows) {
    width = std::max(width, r.width);
    height += r.height + kGap;
  }
  std::vector<uint8_t> sheet(size_t(width) * size_t(height) * 4);
  // Ground goes down first, since short rows and short thumbnails leave parts uncovered.
  for (size_t p = 0; p < sheet.size(); p += 4) std::copy(kGround, kGround + 4, sheet.begin() + std::ptrdiff_t(p));
  int y = kGap;
  for (const Row& r : rows) {
    int x = kGap;
    for (size_t i = r.first; i < r.first + r.count; ++i) {
      const Thumb& t = thumbs_[i];
      // Copied line by line because the sheet's stride is wider; shorter thumbnails align to the
      // row's top.
      for (int ty = 0; ty < t.height; ++ty)
        std::copy_n(&t.rgba[size_t(ty) * size_t(t.width) * 4], size_t(t.width) * 4,
                    &sheet[(size_t(y + ty) * size_t(width) + size_t(x)) * 4]);
      x += t.width + kGap;
    }
    y += r.height + kGap;
  }
  return Screenshot::WritePng(path, width, height, sheet.data());
}
