// Text layout (UTF-8, word wrap, alignment, best fit) cached until an input changes, and its glyph quads.
#include "platform/ui/Text.h"

#include "platform/core/ComponentRegistry.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiMesh.h"

// Turns a UTF-8 string into positioned glyph quads. Populate calls UpdateLayout, which compares
// the inputs with those of the last run and, when one differs, decodes the text, settles the size
// and calls Layout. Layout first cuts lines and then places glyphs in the rectangle's local space;
// best fit calls it several times just to measure before the call that emits. Populate maps the
// stored glyphs through the transform, so a new colour or outline needs no new layout.
GAME_REGISTER_COMPONENT(Text)

namespace {
// Appends the code points of UTF-8 text; malformed bytes become U+FFFD, one per bad byte.
void DecodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    uint32_t cp = 0xFFFD;
    if (len == 1) cp = c;
    else if (len > 1 && i + len <= n) {
      // Keeps the payload bits of the lead byte. For E2 82 AC the value grows from 2 to 0x82 to
      // 0x20AC, the euro sign.
      cp = c & (0x7F >> len);
      bool ok = true;
      for (int k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (p[i + k] & 0x3F);
      }
      static const uint32_t minOf[5] = {0, 0, 0x80, 0x800, 0x10000};
      // Also refuses overlong forms, surrogates and values past the Unicode range. Stepping one
      // byte then re-examines the rest, so C0 80 yields two U+FFFD.
      if (!ok || cp < minOf[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
        len = 1;
      }
    } else {
      len = 1;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
}

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }
}  // namespace

// Measuring calls (emit false) leave glyphs_ and bounds_ alone but do overwrite lineCount_, so the
// emitting call has to come last.
bool Text::Layout(Font& f, float size, glm::vec2 rectMin, glm::vec2 rectSize, bool emit) {
  const float scale = size / static_cast<float>(Font::kBaseSize);
  const float lineH = f.lineHeight() * scale * lineSpacing;
  const size_t n = codepoints_.size();
  if (emit) glyphs_.clear();
  bool fits = true;

  // Pass 1: cut lines. Each line is [start, end) of code points; widths exclude trailing blanks.
  struct Line {
    size_t start, end;
    float width;
  };
  static thread_local std::vector<Line> lines;  // shared scratch, grown once
  lines.clear();
  size_t start = 0;
  for (;;) {
    float x = 0.f, lineWidth = 0.f, widthAtBreak = 0.f;
    size_t breakAt = SIZE_MAX;  // the last blank seen, where a wrap cuts
    uint32_t prev = 0;
    size_t i = start;
    enum { kEnd, kNewline, kWrapped } how = kEnd;
    for (; i < n; ++i) {
      const uint32_t c = codepoints_[i];
      if (c == '\n') {
        how = kNewline;
        break;
      }
      const Font::Glyph* g = f.GetGlyph(c);
      const float adv = g ? (g->advance + f.Kerning(prev, g->index)) * scale : 0.f;
      if (IsSpace(c)) {
        // Noted before the blank's own advance is added, so the width kept here ends at the last
        // visible character.
        breakAt = i;
        widthAtBreak = lineWidth;
      }
      // Blanks may hang past the edge without causing a wrap. Requiring i > start puts at least
      // one code point on each line, without which a very narrow rectangle would loop forever.
      if (wrap && !IsSpace(c) && x + adv > rectSize.x + 0.01f && i > start) {
        how = kWrapped;
        break;
      }
      x += adv;
      if (!IsSpace(c)) lineWidth = x;
      prev = g ? g->index : 0;
    }
    if (how == kEnd) {
      // The last line is added even when empty, so empty text counts one line and "a\n" counts
      // two.
      lines.push_back({start, n, lineWidth});
      break;
    }
    if (how == kNewline) {
      lines.push_back({start, i, lineWidth});
      start = i + 1;
      continue;
    }
    if (breakAt != SIZE_MAX) {
      lines.push_back({start, breakAt, widthAtBreak});
      // The blank at the cut is dropped: if "to be or" overflows at the "o" of "or", the line is
      // [0, 5) and the next starts at 6.
      start = breakAt + 1;
    } else {
      lines.push_back({start, i, lineWidth});  // a word longer than the line is cut where it overflows
      start = i;
      // Counts as not fitting, so best fit tries a smaller size before it accepts a split word.
      fits = false;
    }
  }

  lineCount_ = static_cast<int>(lines.size());
  const float totalH = lineH * static_cast<float>(lines.size());
  if (totalH > rectSize.y + 0.01f) fits = false;
  // Matters mostly with wrap off, where nothing above limits a line's width.
  for (const Line& l : lines)
    if (l.width > rectSize.x + 0.01f) fits = false;
  if (!emit) return fits;

  // Relies on TextAnchor listing three columns per row: LowerCenter is 7, giving column 1 and row
  // 2.
  const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // The block's top: upper rows start at the rectangle's top, others centre or sit on the bottom.
  float top = rectMin.y + rectSize.y;
  // y grows upwards. A block 40 high in a rectangle from 0 to 100 has its top at 70 and its bottom
  // at 30.
  if (row == 1) top = rectMin.y + (rectSize.y + totalH) * 0.5f;
  if (row == 2) top = rectMin.y + totalH;
  // The first baseline sits the ascender's share of the line below the top.
  const float ascent = (f.ascender() / (f.ascender() - f.descender())) * lineH;
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = rectMin.x;
    if (col == 1) x = rectMin.x + (rectSize.x - l.width) * 0.5f;
    if (col == 2) x = rectMin.x + rectSize.x - l.width;
    const float baseline = top - ascent - lineH * static_cast<float>(li);
    uint32_t prev = 0;
    for (size_t i = l.start; i < l.end; ++i) {
      const Font::Glyph* g = f.GetGlyph(codepoints_[i]);
      if (!g) continue;
      x += f.Kerning(prev, g->index) * scale;
      prev = g->index;
      // Glyphs without ink, such as a space, only move the pen.
      if (g->size.x > 0.f) {
        const glm::vec2 a(x + g->offset.x * scale, baseline + g->offset.y * scale);
        const glm::vec2 b = a + g->size * scale;
        glyphs_.push_back({a, b, g->uvMin, g->uvMax});
        // Bounds of the ink, without the distance-field margin.
        const float m = Font::kSpread * scale;
        lo = glm::min(lo, a + m);
        hi = glm::max(hi, b - m);
      }
      x += g->advance * scale;
    }
  }
  bounds_ = glyphs_.empty() ? UiRect{} : UiRect{lo, hi - lo};
  return fits;
}

void Text::UpdateLayout() {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiRect r = rt->rect();
  // Every input that Layout depends on needs a built copy here; one left out would keep showing
  // the old layout after a change.
  const bool same = builtText_ == text && builtFont_ == font && builtRectMin_ == r.min && builtRectSize_ == r.size &&
                    builtSize_ == fontSize && builtAlign_ == alignment && builtSpacing_ == lineSpacing &&
                    builtWrap_ == wrap && builtBestFit_ == bestFit && builtMin_ == minSize && builtMax_ == maxSize;
  if (same) return;
  builtText_ = text;
  builtFont_ = font;
  builtRectMin_ = r.min;
  builtRectSize_ = r.size;
  builtSize_ = fontSize;
  builtAlign_ = alignment;
  builtSpacing_ = lineSpacing;
  builtWrap_ = wrap;
  builtBestFit_ = bestFit;
  builtMin_ = minSize;
  builtMax_ = maxSize;

  fontPtr_ = Font::Get(font);
  // Cleared before the font check, so a label whose font is unusable draws nothing instead of its
  // former text.
  glyphs_.clear();
  bounds_ = UiRect{};
  lineCount_ = 0;
  resolvedSize_ = fontSize;
  if (!fontPtr_->valid()) return;
  DecodeUtf8(text, codepoints_);
  // Binary search, which takes it that sizes below a fitting one fit too. From 10 to 40 with 30
  // the largest fit, it tries 25, 33, 29, 31, 30. Swapped limits are put in order, and the lower
  // one is used when nothing fits.
  if (bestFit) {
    int lo = std::max(1, std::min(minSize, maxSize)), hi = std::max(minSize, maxSize);
    int best = lo;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (Layout(*fontPtr_, static_cast<float>(mid), r.min, r.size, false)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    resolvedSize_ = best;
  }
  Layout(*fontPtr_, static_cast<float>(resolvedSize_), r.min, r.size, true);
}

void Text::Populate(UiMesh& mesh, float alpha) {
  UpdateLayout();
  if (glyphs_.empty() || !fontPtr_) return;
  const Color c = DrawColor(alpha);
  if (c.a <= 0.f) return;
  const uint32_t color = PackColor(c);
  uint32_t outlineColorPacked = 0;
  float width = 0.f;
  if (outline && outlineWidth > 0.f) {
    Color oc = outlineColor;
    // The outline fades together with the text.
    oc.a *= c.a;
    outlineColorPacked = PackColor(oc);
    // Canvas units at the resolved size, to distance-field units (0.5 is the glyph's edge).
    const float scale = static_cast<float>(resolvedSize_) / Font::kBaseSize;
    // Dividing by scale undoes the stretching of the field: at twice the base size, a width of 3
    // covers 1.5 base units. The cap keeps the outline inside the field's range.
    width = std::min(0.45f, outlineWidth / scale / (2.f * Font::kSpread));
  }
  mesh.Use(nullptr, fontPtr_->texture());
  const glm::mat4 m = mesh.Placement(transform().localToWorldMatrix());
  auto map = [&m](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.f, 1.f)); };
  for (const Laid& g : glyphs_) {
    const glm::vec2 p[4] = {map(g.lo.x, g.lo.y), map(g.lo.x, g.hi.y), map(g.hi.x, g.hi.y), map(g.hi.x, g.lo.y)};
    // Corners run bottom-left, top-left, top-right, bottom-right. uvLo belongs to the top-left, so
    // the bottom corners take uvHi.y.
    const glm::vec2 uv[4] = {{g.uvLo.x, g.uvHi.y}, g.uvLo, {g.uvHi.x, g.uvLo.y}, g.uvHi};
    mesh.Quad(p, uv, color, UiShade::Text, outlineColorPacked, width);
  }
}
