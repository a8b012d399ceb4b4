// The icon rasterizer on hostile sources: contributors edit these files, so a broken one must be refused
// with a line that says what to fix, never crash the build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/iconbake/SvgRaster.h"

namespace {

std::string Nested(int depth) {
  std::string s = "<svg width=\"4\" height=\"4\">";
  for (int i = 0; i < depth; ++i) s += "<g>";
  s += "<rect x=\"0\" y=\"0\" width=\"4\" height=\"4\" fill=\"#ff0000\"/>";
  for (int i = 0; i < depth; ++i) s += "</g>";
  return s + "</svg>";
}

std::string AllErrors(const std::vector<std::string>& errors) {
  std::string all;
  for (const std::string& e : errors) all += "\n  " + e;
  return all;
}

TEST(SvgRaster, NestingIsBoundedWithAClearError) {
  struct Case {
    int depth;
    bool ok;
  };
  // The deep cases once ran the parser and the drawing recursion off the end of the stack.
  // The <svg> is the first of the 64 levels a file may use.
  const Case cases[] = {{1, true}, {63, true}, {64, false}, {1000, false}, {100000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("depth " + std::to_string(c.depth));
    SvgImage image;
    std::vector<std::string> errors;
    const bool ok = RasterizeSvg(Nested(c.depth), 1.f, image, errors);
    EXPECT_EQ(ok, c.ok) << AllErrors(errors);
    if (c.ok) {
      ASSERT_EQ(image.rgba.size(), 4u * 4u * 4u);
      EXPECT_EQ(image.rgba[0], 255) << "the rect inside the groups is drawn";
      EXPECT_EQ(image.rgba[3], 255);
    } else {
      EXPECT_EQ(errors.size(), 1u) << AllErrors(errors);
      const std::string first = errors.empty() ? "" : errors[0];
      EXPECT_NE(first.find("nested deeper than"), std::string::npos) << first;
      EXPECT_NE(first.find("<g>"), std::string::npos) << "names the element: " << first;
    }
  }
}

}  // namespace
