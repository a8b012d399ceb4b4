// Parses the icon subset of SVG into polygons, then fills each shape with 4 x 4 supersampled scanlines.
#include "SvgRaster.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include <glm/glm.hpp>

namespace {
// Turns SVG text into a straight-alpha pixel image. RasterizeSvg runs the stages: Xml builds a
// tree of Elements, Defs collects the gradients by id, Draw walks the tree and turns shapes into
// polygons under the inherited transform and style, Fill blends those onto a premultiplied canvas,
// and Output divides the alpha back out. Defs has to run before Draw, because styles look up
// gradient ids while drawing, and viewTransform has to be set before Draw, because Fill applies it
// last. The stages share one error list by reference, and many problems are added to it while the
// drawing carries on.
constexpr float kPi = 3.14159265358979f;

struct Affine {  // x' = a x + c y + e, y' = b x + d y + f
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  glm::vec2 Apply(glm::vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // a.Then(b).Apply(p) equals b.Apply(a.Apply(p)). The order matters: a scale by 2, then a move by
  // 10, takes x = 1 to 12, while the move first gives 22.
  Affine Then(const Affine& m) const {  // this applied first, then m
    Affine r;
    r.a = m.a * a + m.c * b;
    r.b = m.b * a + m.d * b;
    r.c = m.a * c + m.c * d;
    r.d = m.b * c + m.d * d;
    r.e = m.a * e + m.c * f + m.e;
    r.f = m.b * e + m.d * f + m.f;
    return r;
  }
  float Scale() const { return std::sqrt(std::abs(a * d - b * c)); }
};

struct Stop {
  // A share of the axis, 0 at p1 and 1 at p2. PaintAt walks the stops in the order they were read,
  // so the offsets must not decrease.
  float offset;
  glm::vec4 color;
};
struct Gradient {
  // Shares of the shape's bounding box, or the shape's own coordinates when userSpace is set.
  glm::vec2 p1{0, 0}, p2{1, 0};
  bool userSpace = false;
  std::vector<Stop> stops;
};

// none wins over the rest. Otherwise a non-empty gradient id is looked up, and color serves when
// the id is unknown or its gradient has no stops.
struct Paint {
  bool none = true;
  glm::vec4 color{0, 0, 0, 1};
  std::string gradient;  // id, when set
};

// Draw takes this by value, so a child starts from its parent's settings and its own changes do
// not reach its siblings.
struct Style {
  Paint fill, stroke;
  float strokeWidth = 1.f;
  float opacity = 1.f, fillOpacity = 1.f, strokeOpacity = 1.f;
  Style() {
    fill.none = false;  // SVG's default fill is black
  }
};

struct Element {
  std::string tag;
  std::map<std::string, std::string> attrs;
  // Held by value: a pointer to a child is good only until this vector grows.
  std::vector<Element> children;
  bool closing = false;
};

// ---------------------------------------------------------------- XML

class Xml {
 public:
  // Drawing and freeing the tree recurse once per level, so a deep file would end the tool on its stack;
  // a hand-written icon needs a handful of levels.
  static constexpr size_t kMaxDepth = 64;

  // The text and the error list are kept as references and must outlive the parser.
  Xml(const std::string& s, std::vector<std::string>& errors) : s_(s), errors_(errors) {}
  // Goes from one '<' to the next, so text between tags is passed over. The stack starts with doc,
  // a holder above the root, and its back is the element now open. An unquoted value, too deep a
  // nesting or a text without elements ends in false.
  bool Parse(Element& root) {
    std::vector<Element*> stack;
    Element doc;
    stack.push_back(&doc);
    while (true) {
      const size_t lt = s_.find('<', i_);
      if (lt == std::string::npos) break;
      i_ = lt + 1;
      // Tested before the general '!' case, since a comment may contain '>' and has to run on to
      // its own end mark.
      if (s_.compare(i_, 3, "!--") == 0) {
        const size_t end = s_.find("-->", i_);
        i_ = end == std::string::npos ? s_.size() : end + 3;
        continue;
      }
      if (s_[i_] == '?' || s_[i_] == '!') {
        const size_t end = s_.find('>', i_);
        i_ = end == std::string::npos ? s_.size() : end + 1;
        continue;
      }
      if (s_[i_] == '/') {
        const size_t end = s_.find('>', i_);
        const std::string name = Trim(s_.substr(i_ + 1, end - i_ - 1));
        // size() > 1 keeps doc on the stack, so back() stays valid however many closing tags the
        // text holds. A name that does not match closes nothing.
        if (stack.size() > 1 && stack.back()->tag == name) stack.pop_back();
        else errors_.push_back("unexpected </" + name + ">; close the elements in order");
        i_ = end == std::string::npos ? s_.size() : end + 1;
        continue;
      }
      Element e;
      size_t j = i_;
      while (j < s_.size() && !std::isspace(uint8_t(s_[j])) && s_[j] != '>' && s_[j] != '/') ++j;
      e.tag = s_.substr(i_, j - i_);
      i_ = j;
      bool selfClosing = false;
      while (i_ < s_.size()) {
        SkipSpace();
        if (s_[i_] == '>') {
          ++i_;
          break;
        }
        if (s_[i_] == '/') {
          selfClosing = true;
          ++i_;
          continue;
        }
        size_t k = i_;
        while (k < s_.size() && s_[k] != '=' && !std::isspace(uint8_t(s_[k])) && s_[k] != '>') ++k;
        const std::string key = s_.substr(i_, k - i_);
        i_ = k;
        SkipSpace();
        if (s_[i_] != '=') {
          errors_.push_back("attribute " + key + " of <" + e.tag + "> has no value");
          continue;
        }
        ++i_;
        SkipSpace();
        const char q = s_[i_];
        if (q != '"' && q != '\'') {
          errors_.push_back("attribute " + key + " of <" + e.tag + "> is not quoted");
          return false;
        }
        const size_t endq = s_.find(q, i_ + 1);
        // A repeated attribute keeps its last value.
        e.attrs[key] = s_.substr(i_ + 1, endq - i_ - 1);
        i_ = endq + 1;
      }
      // doc counts too: 64 open elements make a size of 65, and the next one that would stay open
      // is refused. A self-closing element has no children and may sit one level deeper.
      if (!selfClosing && stack.size() > kMaxDepth) {
        errors_.push_back("<" + e.tag + "> is nested deeper than " + std::to_string(kMaxDepth) +
                          " elements; flatten the groups");
        return false;
      }
      stack.back()->children.push_back(std::move(e));
      // The pointer is taken after the move into the tree. It stays valid because children are
      // added only to the back of the stack, so a parent's vector does not grow while one of its
      // children is open.
      if (!selfClosing) stack.push_back(&stack.back()->children.back());
    }
    if (doc.children.empty()) {
      errors_.push_back("no <svg> element");
      return false;
    }
    // Only the first top-level element is handed on; the caller checks that it is an svg.
    root = std::move(doc.children.front());
    return true;
  }

 private:
  static std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(uint8_t(s.back()))) s.pop_back();
    size_t a = 0;
    while (a < s.size() && std::isspace(uint8_t(s[a]))) ++a;
    return s.substr(a);
  }
  void SkipSpace() {
    while (i_ < s_.size() && std::isspace(uint8_t(s_[i_]))) ++i_;
  }
  const std::string& s_;
  std::vector<std::string>& errors_;
  size_t i_ = 0;
};

// ---------------------------------------------------------------- values

std::vector<float> Numbers(const std::string& s) {
  std::vector<float> out;
  const char* p = s.c_str();
  while (*p) {
    while (*p && !(std::isdigit(uint8_t(*p)) || *p == '-' || *p == '+' || *p == '.')) ++p;
    if (!*p) break;
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    // A lone sign, such as '-' before a space, is no number; stepping past it keeps the loop
    // moving.
    if (end == p) {
      ++p;
      continue;
    }
    out.push_back(v);
    p = end;
  }
  return out;
}

// On false c is left alone, so a caller keeps the colour it had.
bool ParseColor(const std::string& v, glm::vec4& c) {
  static const std::map<std::string, glm::vec4> named = {
      {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}}, {"transparent", {0, 0, 0, 0}}};
  if (auto it = named.find(v); it != named.end()) {
    c = it->second;
    return true;
  }
  if (v.size() < 4 || v[0] != '#') return false;
  auto hex = [&](size_t i, size_t n) { return float(std::strtol(v.substr(i, n).c_str(), nullptr, 16)); };
  // One digit is divided by 15, which matches the doubled digit of the long form: the 8 in #f80
  // gives 8/15 = 0.533, the same as 0x88/255.
  if (v.size() == 4) {
    c = {hex(1, 1) / 15.f, hex(2, 1) / 15.f, hex(3, 1) / 15.f, 1};
    return true;
  }
  if (v.size() == 7 || v.size() == 9) {
    c = {hex(1, 2) / 255.f, hex(3, 2) / 255.f, hex(5, 2) / 255.f, v.size() == 9 ? hex(7, 2) / 255.f : 1.f};
    return true;
  }
  return false;
}

// Folds the listed transforms into one matrix. An unsupported one is reported and counts as the
// identity, so the others still apply.
Affine ParseTransform(const std::string& s, std::vector<std::string>& errors) {
  Affine m;
  size_t i = 0;
  while (i < s.size()) {
    const size_t open = s.find('(', i);
    if (open == std::string::npos) break;
    std::string name = s.substr(i, open - i);
    name.erase(std::remove_if(name.begin(), name.end(), [](char ch) { return std::isspace(uint8_t(ch)) || ch == ','; }),
               name.end());
    const size_t close = s.find(')', open);
    const std::vector<float> n = Numbers(s.substr(open + 1, close - open - 1));
    Affine t;
    if (name == "translate" && !n.empty()) {
      t.e = n[0];
      t.f = n.size() > 1 ? n[1] : 0;
    } else if (name == "scale" && !n.empty()) {
      t.a = n[0];
      t.d = n.size() > 1 ? n[1] : n[0];
    } else if (name == "rotate" && !n.empty()) {
      const float r = n[0] * kPi / 180.f;
      Affine rot;
      rot.a = std::cos(r);
      rot.b = std::sin(r);
      rot.c = -std::sin(r);
      rot.d = std::cos(r);
      // Turning about a point moves that point to the origin, turns, and moves back: rotate(90 10
      // 0) takes (10, 5) to (0, 5), then (-5, 0), then (5, 0).
      if (n.size() >= 3) {
        Affine to, back;
        to.e = -n[1];
        to.f = -n[2];
        back.e = n[1];
        back.f = n[2];
        t = to.Then(rot).Then(back);
      } else {
        t = rot;
      }
    } else if (name == "matrix" && n.size() == 6) {
      t = {n[0], n[1], n[2], n[3], n[4], n[5]};
    } else {
      errors.push_back("transform " + name + " is not supported; use translate, rotate, scale or matrix");
    }
    // SVG lists transforms outermost first: the rightmost applies to the shape first.
    m = t.Then(m);
    i = close + 1;
  }
  return m;
}

// ---------------------------------------------------------------- geometry

using Poly = std::vector<glm::vec2>;

// The first point is not repeated at the end, because Fill and StrokePolys join the ends
// themselves.
void Circle(std::vector<Poly>& out, glm::vec2 c, float rx, float ry, int n = 48) {
  Poly p;
  for (int i = 0; i < n; ++i) {
    const float a = 2 * kPi * float(i) / float(n);
    p.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  out.push_back(std::move(p));
}

void RoundRect(std::vector<Poly>& out, float x, float y, float w, float h, float rx, float ry) {
  // Half a side is the most a radius can take: a box 10 wide with rx = 8 gets 5, and its left and
  // right arcs just meet.
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  if (rx <= 0 || ry <= 0) {
    out.push_back({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
    return;
  }
  Poly p;
  // Top right, bottom right, bottom left, top left, in step with the quarter turns below. Each arc
  // gives 9 points, and the straight sides arise where the end of one arc joins the start of the
  // next.
  const glm::vec2 centers[4] = {{x + w - rx, y + ry}, {x + w - rx, y + h - ry}, {x + rx, y + h - ry}, {x + rx, y + ry}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= 8; ++i) {
      const float a = (float(k) - 1.f + float(i) / 8.f) * kPi / 2;  // -90..0, 0..90, 90..180, 180..270
      p.push_back({centers[k].x + rx * std::cos(a), centers[k].y + ry * std::sin(a)});
    }
  out.push_back(std::move(p));
}

// Path data with M L H V C S Q T Z (absolute and relative), curves flattened.
bool PathPolys(const std::string& d, std::vector<Poly>& out, std::vector<std::string>& errors) {
  size_t i = 0;
  char cmd = 0;
  glm::vec2 cur{0}, start{0}, lastCtrl{0};
  Poly poly;
  auto flush = [&] {
    // Two points are kept because a stroke can draw them; Fill drops polygons under three. A lone
    // point, such as the one Z leaves behind, vanishes here.
    if (poly.size() >= 2) out.push_back(poly);
    poly.clear();
  };
  // strtof stops where a number ends, so packed data splits as it should: "10-5.5.5" reads as 10,
  // -5.5 and .5.
  auto number = [&](float& v) {
    while (i < d.size() && (std::isspace(uint8_t(d[i])) || d[i] == ',')) ++i;
    const char* p = d.c_str() + i;
    char* end = nullptr;
    v = std::strtof(p, &end);
    if (end == p) return false;
    i += size_t(end - p);
    return true;
  };
  // p0 is taken to be in poly already, so k starts at 1. At k = 16 u is 0 and the curve ends
  // exactly on p3.
  auto cubic = [&](glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
    for (int k = 1; k <= 16; ++k) {
      const float t = float(k) / 16.f, u = 1 - t;
      poly.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
  };
  while (i < d.size()) {
    while (i < d.size() && (std::isspace(uint8_t(d[i])) || d[i] == ',')) ++i;
    if (i >= d.size()) break;
    // Without a letter the last command repeats with new numbers: "L 1 1 2 2" draws two lines.
    if (std::isalpha(uint8_t(d[i]))) cmd = d[i++];
    const bool rel = std::islower(uint8_t(cmd));
    // All points of a relative command count from where it began, so base is fixed before cur
    // moves.
    const glm::vec2 base = rel ? cur : glm::vec2(0);
    float a, b, c, e, f, g;
    switch (std::toupper(uint8_t(cmd))) {
      case 'M':
        if (!number(a) || !number(b)) return false;
        flush();
        cur = base + glm::vec2(a, b);
        start = cur;
        poly.push_back(cur);
        // Further pairs after a move are lines: "M 0 0 10 0" draws one to (10, 0). The case is
        // kept, so relative stays relative.
        cmd = rel ? 'l' : 'L';
        break;
      case 'L':
        if (!number(a) || !number(b)) return false;
        cur = base + glm::vec2(a, b);
        poly.push_back(cur);
        break;
      case 'H':
        if (!number(a)) return false;
        cur.x = (rel ? cur.x : 0) + a;
        poly.push_back(cur);
        break;
      case 'V':
        if (!number(a)) return false;
        cur.y = (rel ? cur.y : 0) + a;
        poly.push_back(cur);
        break;
      case 'C': {
        if (!number(a) || !number(b) || !number(c) || !number(e) || !number(f) || !number(g)) return false;
        const glm::vec2 p1 = base + glm::vec2(a, b), p2 = base + glm::vec2(c, e), p3 = base + glm::vec2(f, g);
        cubic(cur, p1, p2, p3);
        lastCtrl = p2;
        cur = p3;
        break;
      }
      case 'S': {
        if (!number(c) || !number(e) || !number(f) || !number(g)) return false;
        const glm::vec2 p1 = 2.f * cur - lastCtrl, p2 = base + glm::vec2(c, e), p3 = base + glm::vec2(f, g);
        cubic(cur, p1, p2, p3);
        lastCtrl = p2;
        cur = p3;
        break;
      }
      case 'Q': {
        if (!number(a) || !number(b) || !number(f) || !number(g)) return false;
        const glm::vec2 q = base + glm::vec2(a, b), p3 = base + glm::vec2(f, g);
        // The same curve as a cubic: each inner control point lies two thirds of the way from an
        // end to q. Ends (0, 0) and (6, 0) with q at (3, 3) give (2, 2) and (4, 2).
        cubic(cur, cur + 2.f / 3.f * (q - cur), p3 + 2.f / 3.f * (q - p3), p3);
        lastCtrl = q;
        cur = p3;
        break;
      }
      case 'Z':
        // Drawing may go on after Z without an M, so the next subpath opens with the point this
        // one started from.
        cur = start;
        flush();
        poly.push_back(cur);
        break;
      default:
        errors.push_back(std::string("path command ") + cmd + " is not supported; use M L H V C S Q Z");
        return false;
    }
  }
  flush();
  return true;
}

// A stroke as one closed polygon per segment plus round caps, all turning the same way, so nonzero filling unites them.
void StrokePolys(const std::vector<Poly>& lines, bool closed, float width, std::vector<Poly>& out) {
  const float r = width / 2;
  for (const Poly& l : lines) {
    const size_t n = l.size();
    // n points make n - 1 segments; a closed line has one more, which % n leads back to the first
    // point.
    for (size_t k = 0; k + 1 < n + (closed ? 1 : 0); ++k) {
      const glm::vec2 a = l[k], b = l[(k + 1) % n];
      glm::vec2 dir = b - a;
      const float len = glm::length(dir);
      // Repeated points have no direction and would divide by zero. They get no quad, but their
      // circle is still added below.
      if (len < 1e-6f) continue;
      dir /= len;
      const glm::vec2 nrm(-dir.y * r, dir.x * r);
      out.push_back({a + nrm, b + nrm, b - nrm, a - nrm});
    }
    // These circles round the joints as well as the ends, filling the wedge two quads leave open
    // on the outside of a bend.
    for (const glm::vec2& p : l) Circle(out, p, r, r, 20);
  }
}

// Shoelace sum, of which Fill uses only the sign. The square (0,0), (1,0), (1,1), (0,1) gives +1,
// and the reverse order -1.
float SignedArea(const Poly& p) {
  float s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 &a = p[i], &b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s * 0.5f;
}

// ---------------------------------------------------------------- rendering

class Renderer {
 public:
  Renderer(int w, int h, std::vector<std::string>& errors) : w_(w), h_(h), errors_(errors), canvas_(size_t(w) * h, glm::vec4(0)) {}

  // Goes down through groups as well as defs, so a gradient may stand before or after the shape
  // that uses it. A later one with the same id replaces the earlier, and one without an id is
  // dropped.
  void Defs(const Element& e) {
    for (const Element& c : e.children) {
      if (c.tag == "linearGradient") {
        Gradient g;
        auto num = [&](const char* k, float def) {
          auto it = c.attrs.find(k);
          if (it == c.attrs.end()) return def;
          float v = std::strtof(it->second.c_str(), nullptr);
          if (it->second.find('%') != std::string::npos) v /= 100.f;
          return v;
        };
        g.p1 = {num("x1", 0), num("y1", 0)};
        g.p2 = {num("x2", 1), num("y2", 0)};
        auto u = c.attrs.find("gradientUnits");
        g.userSpace = u != c.attrs.end() && u->second == "userSpaceOnUse";
        for (const Element& s : c.children) {
          if (s.tag != "stop") continue;
          Stop st{0, {0, 0, 0, 1}};
          if (auto it = s.attrs.find("offset"); it != s.attrs.end()) {
            st.offset = std::strtof(it->second.c_str(), nullptr);
            if (it->second.find('%') != std::string::npos) st.offset /= 100.f;
          }
          if (auto it = s.attrs.find("stop-color"); it != s.attrs.end() && !ParseColor(it->second, st.color))
            errors_.push_back("stop-color " + it->second + " is not a colour");
          // Multiplied, so that an alpha already in the colour, as in #rrggbbaa, still counts.
          if (auto it = s.attrs.find("stop-opacity"); it != s.attrs.end())
            st.color.a *= std::strtof(it->second.c_str(), nullptr);
          g.stops.push_back(st);
        }
        if (auto it = c.attrs.find("id"); it != c.attrs.end()) gradients_[it->second] = g;
      } else {
        Defs(c);
      }
    }
  }

  // e arrives with its parent's matrix and style. An unsupported element is reported and left out,
  // and its siblings are still drawn.
  void Draw(const Element& e, Affine m, Style st) {
    if (e.tag == "defs" || e.tag == "linearGradient" || e.tag == "title" || e.tag == "desc") return;
    // The element's own transform acts on its points first, its parents' afterwards.
    if (auto it = e.attrs.find("transform"); it != e.attrs.end()) m = ParseTransform(it->second, errors_).Then(m);
    ApplyStyle(e, st);
    if (e.tag == "g" || e.tag == "svg") {
      for (const Element& c : e.children) Draw(c, m, st);
      return;
    }
    auto num = [&](const char* k, float def = 0) {
      auto it = e.attrs.find(k);
      return it == e.attrs.end() ? def : std::strtof(it->second.c_str(), nullptr);
    };
    std::vector<Poly> shape;
    // Matters only to the stroke; Fill joins the ends of every polygon itself.
    bool closed = true;
    if (e.tag == "rect") {
      // One radius serves for both when the other is absent: rx = 4 alone gives 4 and 4.
      const float rx = num("rx", num("ry")), ry = num("ry", rx);
      RoundRect(shape, num("x"), num("y"), num("width"), num("height"), rx, ry);
    } else if (e.tag == "circle") {
      Circle(shape, {num("cx"), num("cy")}, num("r"), num("r"));
    } else if (e.tag == "ellipse") {
      Circle(shape, {num("cx"), num("cy")}, num("rx"), num("ry"));
    } else if (e.tag == "line") {
      shape.push_back({{num("x1"), num("y1")}, {num("x2"), num("y2")}});
      closed = false;
    } else if (e.tag == "polygon" || e.tag == "polyline") {
      auto it = e.attrs.find("points");
      const std::vector<float> n = it == e.attrs.end() ? std::vector<float>{} : Numbers(it->second);
      Poly p;
      // A last coordinate without a partner is dropped.
      for (size_t k = 0; k + 1 < n.size(); k += 2) p.push_back({n[k], n[k + 1]});
      shape.push_back(p);
      closed = e.tag == "polygon";
    } else if (e.tag == "path") {
      auto it = e.attrs.find("d");
      if (it == e.attrs.end() || !PathPolys(it->second, shape, errors_)) errors_.push_back("a <path> has bad path data");
      closed = it != e.attrs.end() && it->second.find_first_of("zZ") != std::string::npos;
    } else {
      errors_.push_back("<" + e.tag + "> is not supported; use rect, circle, ellipse, line, polyline, polygon, path or g");
      return;
    }
    // Bounding box in the shape's own units, for gradients in bounding-box units.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Poly& p : shape)
      for (const glm::vec2& v : p) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
    if (!st.fill.none && (e.tag != "line" && e.tag != "polyline")) Fill(shape, m, st.fill, st.opacity * st.fillOpacity, lo, hi);
    // Drawn after the fill so that it lies on top. The outline is built in the shape's own units
    // and transformed by Fill, so scale(2) doubles its width too.
    if (!st.stroke.none && st.strokeWidth > 0) {
      std::vector<Poly> stroke;
      StrokePolys(shape, closed, st.strokeWidth, stroke);
      Fill(stroke, m, st.stroke, st.opacity * st.strokeOpacity, lo, hi);
    }
  }

  void Output(SvgImage& out) const {
    out.width = w_;
    out.height = h_;
    out.rgba.resize(size_t(w_) * h_ * 4);
    for (size_t i = 0; i < canvas_.size(); ++i) {
      const glm::vec4 c = canvas_[i];  // premultiplied
      const float a = std::clamp(c.a, 0.f, 1.f);
      // Dividing by alpha gives straight colour: a premultiplied red of 0.25 at alpha 0.5 is
      // stored as 128 with alpha 128. Pixels close to transparent become black, which avoids
      // dividing by almost nothing.
      const glm::vec3 rgb = a > 1e-5f ? glm::vec3(c) / a : glm::vec3(0);
      for (int k = 0; k < 3; ++k) out.rgba[i * 4 + k] = uint8_t(std::clamp(rgb[k], 0.f, 1.f) * 255.f + 0.5f);
      out.rgba[i * 4 + 3] = uint8_t(a * 255.f + 0.5f);
    }
  }

  // From user units to output pixels.
  Affine viewTransform;

 private:
  // Attributes replace what was inherited, except opacity, which multiplies: a group at 0.5 with a
  // child at 0.5 draws the child at 0.25.
  void ApplyStyle(const Element& e, Style& st) {
    auto paint = [&](const std::string& v, Paint& p) {
      if (v == "none") {
        p.none = true;
        return;
      }
      p.none = false;
      // Otherwise a gradient inherited from the group would hide a plain colour set here.
      p.gradient.clear();
      if (v.rfind("url(#", 0) == 0) {
        // The id follows the five characters of "url(#": in url(#sky) the bracket is at 8, which
        // leaves 3 characters.
        p.gradient = v.substr(5, v.find(')') - 5);
        if (!gradients_.count(p.gradient)) errors_.push_back("gradient " + p.gradient + " is not defined");
        return;
      }
      if (!ParseColor(v, p.color)) errors_.push_back("colour " + v + " is not understood; use #rrggbb");
    };
    for (const auto& [k, v] : e.attrs) {
      if (k == "fill") paint(v, st.fill);
      else if (k == "stroke") paint(v, st.stroke);
      else if (k == "stroke-width") st.strokeWidth = std::strtof(v.c_str(), nullptr);
      else if (k == "opacity") st.opacity *= std::strtof(v.c_str(), nullptr);
      else if (k == "fill-opacity") st.fillOpacity = std::strtof(v.c_str(), nullptr);
      else if (k == "stroke-opacity") st.strokeOpacity = std::strtof(v.c_str(), nullptr);
    }
  }

  glm::vec4 PaintAt(const Paint& p, glm::vec2 local, glm::vec2 lo, glm::vec2 hi) const {
    if (p.gradient.empty()) return p.color;
    auto it = gradients_.find(p.gradient);
    if (it == gradients_.end() || it->second.stops.empty()) return p.color;
    const Gradient& g = it->second;
    glm::vec2 q = local;
    // In a box from x = 10 to 30, x = 15 becomes 0.25. The floor keeps a shape without width or
    // height, such as a level line, from dividing by zero.
    if (!g.userSpace) q = (local - lo) / glm::max(hi - lo, glm::vec2(1e-6f));
    const glm::vec2 axis = g.p2 - g.p1;
    // Projects q onto the axis, so points straight across from each other share a colour. The
    // clamp carries the end colours on past p1 and p2.
    const float t = std::clamp(glm::dot(q - g.p1, axis) / std::max(glm::dot(axis, axis), 1e-9f), 0.f, 1.f);
    const auto& s = g.stops;
    if (t <= s.front().offset) return s.front().color;
    // Reaching k means t is past all earlier offsets, so s[k - 1] and s[k] enclose it. Two stops
    // at one offset make a hard edge.
    for (size_t k = 1; k < s.size(); ++k)
      if (t <= s[k].offset) {
        const float u = (t - s[k - 1].offset) / std::max(s[k].offset - s[k - 1].offset, 1e-6f);
        return glm::mix(s[k - 1].color, s[k].color, u);
      }
    return s.back().color;
  }

  // Finds the share of each pixel's 16 samples that lies inside the polygons, then blends the
  // paint by it. One call has one coverage buffer, so the overlapping quads and circles of a
  // translucent stroke do not darken each other.
  void Fill(const std::vector<Poly>& polys, const Affine& m, const Paint& paint, float opacity, glm::vec2 lo, glm::vec2 hi) {
    // Edges in pixels, each polygon turned counter-clockwise so overlapping parts add up.
    struct Edge {
      glm::vec2 a, b;
      int dir;
    };
    std::vector<Edge> edges;
    const Affine full = m.Then(viewTransform);
    for (const Poly& p0 : polys) {
      if (p0.size() < 3) continue;
      Poly p;
      for (const glm::vec2& v : p0) p.push_back(full.Apply(v));
      // Measured after the transform, because a mirroring one such as scale(-1 1) reverses the
      // turn.
      if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
      for (size_t k = 0; k < p.size(); ++k) {
        const glm::vec2 a = p[k], b = p[(k + 1) % p.size()];
        // A level edge crosses no sample row, and b.y - a.y would be a zero divisor below.
        if (a.y == b.y) continue;
        edges.push_back(a.y < b.y ? Edge{a, b, 1} : Edge{b, a, -1});
      }
    }
    if (edges.empty()) return;
    constexpr int kSub = 4;
    std::vector<float> cover(size_t(w_) * h_, 0.f);
    std::vector<std::pair<float, int>> xs;
    for (int y = 0; y < h_; ++y)
      for (int sy = 0; sy < kSub; ++sy) {
        const float fy = float(y) + (float(sy) + 0.5f) / kSub;
        xs.clear();
        // The top end counts and the bottom end does not, so a corner where one edge hands over to
        // the next is crossed once, not twice.
        for (const Edge& e : edges)
          if (fy >= e.a.y && fy < e.b.y) xs.push_back({e.a.x + (fy - e.a.y) / (e.b.y - e.a.y) * (e.b.x - e.a.x), e.dir});
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
          wind += xs[k].second;
          if (wind == 0) continue;
          // Subsamples at x + (sx + 0.5) / kSub inside [x0, x1).
          const float x0 = xs[k].first, x1 = xs[k + 1].first;
          // From x0 = 1.2 to x1 = 2 this gives s = 5, 6, 7, the samples at 1.375, 1.625 and 1.875,
          // all in pixel 1. The limits clip the span to the canvas.
          const int s0 = std::max(0, int(std::ceil(x0 * kSub - 0.5f))), s1 = std::min(w_ * kSub, int(std::ceil(x1 * kSub - 0.5f)));
          for (int s = s0; s < s1; ++s) cover[size_t(y) * w_ + s / kSub] += 1.f / (kSub * kSub);
        }
      }
    // The inverse map, to find each pixel's point in the shape's own space for gradients.
    Affine inv;
    const float det = full.a * full.d - full.b * full.c;
    // A map that squashes the shape flat has no inverse, and inv stays the identity.
    if (std::abs(det) > 1e-12f) {
      inv.a = full.d / det;
      inv.b = -full.b / det;
      inv.c = -full.c / det;
      inv.d = full.a / det;
      // Chosen so that the inverse takes (full.e, full.f) back to the origin.
      inv.e = -(inv.a * full.e + inv.c * full.f);
      inv.f = -(inv.b * full.e + inv.d * full.f);
    }
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const float cv = std::min(cover[size_t(y) * w_ + x], 1.f);
        if (cv <= 0) continue;
        // The colour is taken once, at the pixel's centre; only the coverage is supersampled.
        glm::vec4 c = PaintAt(paint, inv.Apply({float(x) + 0.5f, float(y) + 0.5f}), lo, hi);
        const float a = c.a * cv * opacity;
        glm::vec4& d = canvas_[size_t(y) * w_ + x];
        // Source over destination, premultiplied: white over half of an opaque black pixel gives
        // 0.5 grey with alpha 1.
        d = glm::vec4(glm::vec3(c) * a, a) + d * (1.f - a);
      }
  }

  int w_, h_;
  std::vector<std::string>& errors_;
  std::vector<glm::vec4> canvas_;
  std::map<std::string, Gradient> gradients_;
};
}  // namespace

// The early returns leave out untouched. Once drawing has begun out is filled, even when the
// result is false.
bool RasterizeSvg(const std::string& text, float scale, SvgImage& out, std::vector<std::string>& errors) {
  // The list may already hold the caller's messages, so only new ones count as failure.
  const size_t before = errors.size();
  Element root;
  if (!Xml(text, errors).Parse(root)) return false;
  if (root.tag != "svg") {
    errors.push_back("the root element is <" + root.tag + ">, not <svg>");
    return false;
  }
  auto num = [&](const char* k, float def) {
    auto it = root.attrs.find(k);
    return it == root.attrs.end() ? def : std::strtof(it->second.c_str(), nullptr);
  };
  std::vector<float> vb;
  if (auto it = root.attrs.find("viewBox"); it != root.attrs.end()) vb = Numbers(it->second);
  // The attributes win over the viewBox size, and a viewBox without exactly four numbers is
  // ignored.
  const float w = num("width", vb.size() == 4 ? vb[2] : 0), h = num("height", vb.size() == 4 ? vb[3] : 0);
  if (w <= 0 || h <= 0) {
    errors.push_back("the <svg> needs width and height (or a viewBox)");
    return false;
  }
  const int pw = std::max(1, int(std::lround(w * scale))), ph = std::max(1, int(std::lround(h * scale)));
  Renderer r(pw, ph, errors);
  if (vb.size() == 4) {
    // A viewBox of "10 0 24 24" on 48 pixels gives a = 2 and e = -20, so x = 10 lands on 0 and x =
    // 34 on 48. Dividing the rounded pixel size makes the box fill the image exactly, each axis on
    // its own.
    r.viewTransform.a = float(pw) / vb[2];
    r.viewTransform.d = float(ph) / vb[3];
    r.viewTransform.e = -vb[0] * r.viewTransform.a;
    r.viewTransform.f = -vb[1] * r.viewTransform.d;
  } else {
    r.viewTransform.a = r.viewTransform.d = scale;
  }
  r.Defs(root);
  Style st;
  for (const Element& c : root.children) r.Draw(c, Affine{}, st);
  r.Output(out);
  return errors.size() == before;
}
