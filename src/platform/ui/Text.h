// A label: UTF-8 text in a signed-distance font, sized, coloured, aligned in its rectangle, optionally outlined.
#pragma once
#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/ui/Graphic.h"

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
GAME_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                LowerCenter, LowerRight);

class Text : public Graphic {
  GAME_COMPONENT(Text)

 public:
  Text() { raycastTarget = false; }

  std::string text;
  std::string font;  // font file path; empty: Font::DefaultPath()
  int fontSize = 40;  // canvas units from line to line before lineSpacing
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1.f;
  bool wrap = true;  // break lines at spaces to fit the rectangle's width
  // Best fit: the largest size in [minSize, maxSize] whose lines fit the rectangle.
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  bool outline = false;
  Color outlineColor{0.f, 0.f, 0.f, 1.f};
  float outlineWidth = 3.f;  // canvas units at fontSize

  void Reflect(FieldVisitor& v) override {
    Graphic::Reflect(v);
    Visit(v, "text", text);
    Visit(v, "font", font);
    Visit(v, "fontSize", fontSize, Range(1, 1000));
    Visit(v, "alignment", alignment);
    Visit(v, "lineSpacing", lineSpacing, Range(0.1, 10));
    Visit(v, "wrap", wrap);
    Visit(v, "bestFit", bestFit);
    Visit(v, "minSize", minSize, Range(1, 1000));
    Visit(v, "maxSize", maxSize, Range(1, 1000));
    Visit(v, "outline", outline);
    Visit(v, "outlineColor", outlineColor);
    Visit(v, "outlineWidth", outlineWidth, Range(0, 64));
  }

  void SetText(std::string_view t) { text.assign(t.data(), t.size()); }
  void Populate(UiMesh& mesh, float alpha) override;

  // Lays out now if anything changed; the size chosen (bestFit) and the lines made.
  void UpdateLayout();
  int resolvedFontSize() const { return resolvedSize_; }
  int lineCount() const { return lineCount_; }
  // Extent of the laid-out glyphs in the rectangle's local space (empty when there are none).
  UiRect textBounds() const { return bounds_; }

 private:
  struct Laid {
    glm::vec2 lo, hi;      // local space of the rectangle
    glm::vec2 uvLo, uvHi;  // uvLo at the glyph's top-left
  };
  // Returns whether every line fits the rectangle; fills glyphs_ when emit is set.
  bool Layout(Font& f, float size, glm::vec2 rectMin, glm::vec2 rectSize, bool emit);

  // What the last layout was made from; a difference triggers a new one.
  std::string builtText_;
  std::string builtFont_;
  glm::vec2 builtRectMin_{0.f}, builtRectSize_{-1.f};
  int builtSize_ = -1, builtMin_ = -1, builtMax_ = -1;
  TextAnchor builtAlign_ = TextAnchor::MiddleCenter;
  float builtSpacing_ = -1.f;
  bool builtWrap_ = false, builtBestFit_ = false;

  Font* fontPtr_ = nullptr;
  int resolvedSize_ = 0;
  int lineCount_ = 0;
  UiRect bounds_;
  std::vector<uint32_t> codepoints_;
  std::vector<Laid> glyphs_;
};
