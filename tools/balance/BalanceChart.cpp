// Drawing the balance chart as SVG text.
#include "BalanceChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Builds the whole chart as one string of SVG elements, appended in painting order, so what comes
// later covers what came earlier. BalanceSvg first sets up an Axes for the win-rate panel and one
// for the clear-time panel. Frame uses them for the grid and labels, and the same mapping turns
// table values into points that Series joins and Marker stamps. The verdict passed in supplies the
// pale mean curve and the closing words, while the table supplies the hero curves and run counts.
// SVG y coordinates grow downwards, so a panel's top is the smaller number.
constexpr double kWidth = 1000, kHeight = 840;
constexpr double kLeft = 80, kRight = 760;  // plot area, both panels
constexpr double kWinTop = 90, kWinBottom = 390;
constexpr double kTimeTop = 480, kTimeBottom = 780;
constexpr double kLegendX = 790;

// Distinct for the common kinds of colour blindness, and each hero has its own marker as well.
const char* const kColors[] = {"#0072B2", "#E69F00", "#009E73", "#CC79A7", "#D55E00", "#56B4E9", "#000000", "#8C6D00"};
constexpr int kColorCount = 8;

// Serves both coordinates and axis labels, so a change of precision here alters both: 237.05 units
// or seconds keep one decimal.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// "97%": a target as the chart prints it.
std::string Percent0(double rate) { return std::to_string(static_cast<int>(std::lround(rate * 100.0))) + "%"; }

// Works in one pass over the input, so the ampersands it writes are not escaped again. Other bytes
// pass unchanged, which keeps multi-byte UTF-8 characters whole.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// Only s is escaped. The extra attributes go into the tag as they are, so callers must pass
// well-formed attribute text.
std::string Text(double x, double y, const std::string& s, const char* extra = "") {
  return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" " + extra + ">" + Escape(s) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const char* style) {
  return "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\" " + style +
         "/>\n";
}

// One marker shape per hero index, centred on (x, y).
std::string Marker(int index, double x, double y, const char* color) {
  // The shapes below give their corners as multiples of r, so this one number scales them
  // together; the square's half side is 0.9 * 4.5 = 4.05.
  const double r = 4.5;
  const std::string fill = std::string("fill=\"") + color + "\" stroke=\"white\" stroke-width=\"1\"";
  auto poly = [&](std::initializer_list<std::pair<double, double>> pts) {
    std::string p = "<polygon points=\"";
    for (auto [dx, dy] : pts) p += Num(x + dx * r) + "," + Num(y + dy * r) + " ";
    return p + "\" " + fill + "/>\n";
  };
  // Takes the ends in pairs: move alternates between starting a segment and drawing it, so the
  // list needs an even number of points.
  auto strokes = [&](std::initializer_list<std::pair<double, double>> ends) {
    std::string p = "<path d=\"";
    bool move = true;
    for (auto [dx, dy] : ends) {
      p += move ? 'M' : 'L';
      p += Num(x + dx * r);
      p += ' ';
      p += Num(y + dy * r);
      p += ' ';
      move = !move;
    }
    return p + "\" stroke=\"" + color + "\" stroke-width=\"2.5\" fill=\"none\"/>\n";
  };
  // Index 8 is a circle again. The palette also has eight entries, so two heroes eight numbers
  // apart share both shape and colour. A negative remainder lands in the default case.
  switch (index % 8) {
    case 0: return "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"" + Num(r) + "\" " + fill + "/>\n";
    case 1: return poly({{-0.9, -0.9}, {0.9, -0.9}, {0.9, 0.9}, {-0.9, 0.9}});
    case 2: return poly({{0, -1.3}, {1.3, 0}, {0, 1.3}, {-1.3, 0}});
    case 3: return poly({{0, -1.2}, {1.1, 0.9}, {-1.1, 0.9}});
    case 4: return poly({{0, 1.2}, {1.1, -0.9}, {-1.1, -0.9}});
    case 5: return poly({{1.1, 0}, {0.55, 0.95}, {-0.55, 0.95}, {-1.1, 0}, {-0.55, -0.95}, {0.55, -0.95}});
    case 6: return strokes({{-1.2, 0}, {1.2, 0}, {0, -1.2}, {0, 1.2}});
    default: return strokes({{-1, -1}, {1, 1}, {-1, 1}, {1, -1}});
  }
}

// A round top for the time axis: 1, 2 or 5 times a power of ten per step, five steps at most.
double NiceTop(double maxValue, double& step) {
  // With no clear times the maximum is 0, whose logarithm is not finite; 1 gives an empty panel a
  // usable scale.
  if (maxValue <= 0) maxValue = 1;
  const double raw = maxValue / 5.0;
  // For a maximum of 63, raw is 12.6 and p is 10. The loop rejects 10, takes 20 as the step, and
  // the top becomes ceil(3.15) * 20 = 80.
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  step = p;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) {
      step = m * p;
      break;
    }
  // The small subtraction stops a quotient that rounding left just above a whole number from
  // adding an extra step.
  return std::ceil(maxValue / step - 1e-9) * step;
}

// Maps level numbers and values to SVG coordinates for one panel. yMax must be above zero because
// Y divides by it.
struct Axes {
  double top, bottom, yMax;
  int firstLevel, lastLevel;
  double X(double level) const {
    // A single level would divide by zero below, so it sits in the middle of the plot at 420.
    if (lastLevel == firstLevel) return (kLeft + kRight) * 0.5;
    const double pad = 24;
    // Spacing follows the level numbers, not their positions in the list. For levels 1 to 20 the
    // ends are at 104 and 736, and level 5 is at 104 + 4 * 632 / 19, about 237.1.
    return kLeft + pad + (level - firstLevel) * (kRight - kLeft - 2 * pad) / (lastLevel - firstLevel);
  }
  double Y(double v) const { return bottom - v / yMax * (bottom - top); }
};

std::string Frame(const Axes& a, const std::vector<int>& levels, const std::string& title, double step,
                  const char* unit, bool percent) {
  std::string s;
  s += Text(kLeft, a.top - 14, title, "font-size=\"16\" font-weight=\"bold\"");
  // v is a running sum and may end a hair above yMax; the allowance keeps the top grid line. The
  // step must be positive or the loop would not end.
  for (double v = 0; v <= a.yMax + 1e-9; v += step) {
    const double y = a.Y(v);
    s += Line(kLeft, y, kRight, y, "stroke=\"#e3e3e3\" stroke-width=\"1\"");
    // Steps below 1 need the decimal, or neighbouring labels such as 0.2 and 0.4 would both read
    // 0. The unit is added only to labels that are not percentages.
    const std::string label = percent ? std::to_string(static_cast<int>(std::lround(v * 100))) + "%"
                                      : (step < 1 ? Num(v) : std::to_string(static_cast<long>(std::lround(v)))) + unit;
    s += Text(kLeft - 8, y + 4, label, "font-size=\"12\" text-anchor=\"end\" fill=\"#444\"");
  }
  // With many level numbers every label would touch its neighbour: label every nth, tick all.
  const size_t every = std::max<size_t>(1, (levels.size() + 19) / 20);
  // The division above rounds up: 20 levels give 1, 21 give 2 and 45 give 3. The last level is
  // labelled whatever its position, so the end of the range can be read.
  for (size_t i = 0; i < levels.size(); ++i) {
    const double x = a.X(levels[i]);
    s += Line(x, a.bottom, x, a.bottom + 5, "stroke=\"#444\" stroke-width=\"1\"");
    if (i % every == 0 || i + 1 == levels.size())
      s += Text(x, a.bottom + 19, std::to_string(levels[i]), "font-size=\"12\" text-anchor=\"middle\" fill=\"#444\"");
  }
  s += Line(kLeft, a.bottom, kRight, a.bottom, "stroke=\"#444\" stroke-width=\"1\"");
  s += Line(kLeft, a.top, kLeft, a.bottom, "stroke=\"#444\" stroke-width=\"1\"");
  s += Text((kLeft + kRight) * 0.5, a.bottom + 38, "level number", "font-size=\"13\" text-anchor=\"middle\" fill=\"#444\"");
  return s;
}

// Connected runs of points; a level without a value breaks the line.
std::string Series(const std::vector<std::pair<double, double>>& pts, const std::vector<bool>& present,
                   const char* style) {
  std::string s;
  std::string d;
  // Counts the points in the open run. A run of one draws no path, so a lone value shows only if
  // the caller adds a marker.
  int inRun = 0;
  auto flush = [&] {
    if (inRun >= 2) s += "<path d=\"" + d + "\" fill=\"none\" " + style + "/>\n";
    d.clear();
    inRun = 0;
  };
  for (size_t i = 0; i < pts.size(); ++i) {
    if (!present[i]) {
      flush();
      continue;
    }
    d += inRun == 0 ? 'M' : 'L';
    d += Num(pts[i].first);
    d += ' ';
    d += Num(pts[i].second);
    d += ' ';
    ++inRun;
  }
  // The last run has no gap after it to close it.
  flush();
  return s;
}
}  // namespace

std::string BalanceSvg(const BalanceTable& t, const BalanceVerdict& v, const std::string& subtitle) {
  // The axis runs from the first to the last entry, so levels must be in ascending order. The
  // fallback avoids reading the ends of an empty list.
  const int first = t.levels.empty() ? 1 : t.levels.front();
  const int last = t.levels.empty() ? 1 : t.levels.back();
  double maxTime = 0;
  for (const BalanceCell& c : t.cells)
    if (c.HasClearTime()) maxTime = std::max(maxTime, c.MeanClearSeconds());
  double timeStep = 1;
  // Five percent of headroom keeps the highest point off the top edge: 60 s becomes 63 and the
  // axis ends at 80. This call also sets timeStep, which Frame needs later.
  const double timeTop = NiceTop(maxTime * 1.05, timeStep);
  const Axes win{kWinTop, kWinBottom, 1.0, first, last};
  const Axes time{kTimeTop, kTimeBottom, timeTop, first, last};

  std::string s;
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) +
       "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
       "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  s += Text(kLeft, 32, "Difficulty by level number and hero", "font-size=\"20\" font-weight=\"bold\"");
  s += Text(kLeft, 54, subtitle, "font-size=\"13\" fill=\"#555\"");

  s += Frame(win, t.levels, "Win rate (victories per counted run)", 0.2, "", true);
  s += Frame(time, t.levels, "Mean clear time of won levels (game seconds)", timeStep, " s", false);
  // Drawn after the frames but before the curves, so the data stays visible over it.
  const double target = win.Y(kLevelOneTarget);
  s += Line(kLeft, target, kRight, target, "stroke=\"#C00000\" stroke-width=\"1.2\" stroke-dasharray=\"6 4\"");
  s += Text(kLeft + 6, target + 14, Percent0(kLevelOneTarget) + ": the level 1 target", "font-size=\"11\" fill=\"#C00000\"");

  // The mean of all heroes underneath, wide and pale: the curve a designer reads first.
  {
    std::vector<std::pair<double, double>> wp, tp;
    std::vector<bool> wOk, tOk;
    for (const LevelMean& m : v.levels) {
      // Points are added even for levels without a value, to keep them in step with the flags;
      // Series skips those whose flag is false.
      wp.push_back({win.X(m.level), win.Y(m.winRate)});
      wOk.push_back(m.hasWinRate);
      tp.push_back({time.X(m.level), time.Y(m.clearSeconds)});
      tOk.push_back(m.hasClearTime);
    }
    const char* style = "stroke=\"#b8b8b8\" stroke-width=\"9\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    s += Series(wp, wOk, style);
    s += Series(tp, tOk, style);
  }

  // Equal values of several heroes would hide each other: each hero's points sit slightly apart.
  const size_t n = t.heroes.size();
  for (size_t hi = 0; hi < n; ++hi) {
    const int hero = t.heroes[hi];
    // Style comes from the hero number, not the place in the list, so a hero keeps its look when
    // only some heroes are charted.
    const int style = hero - 1;
    // The second modulo keeps the index in range for a negative style: hero 0 gives -1, which
    // becomes 7.
    const char* color = kColors[((style % kColorCount) + kColorCount) % kColorCount];
    // Centres the group on the level: three heroes sit at -2.5, 0 and 2.5, eight spread from -8.75
    // to 8.75.
    const double dx = (static_cast<double>(hi) - (n - 1) * 0.5) * 2.5;
    std::vector<std::pair<double, double>> wp, tp;
    std::vector<bool> wOk, tOk;
    for (int l : t.levels) {
      const BalanceCell* c = t.Find(hero, l);
      wOk.push_back(c && c->HasWinRate());
      tOk.push_back(c && c->HasClearTime());
      // The 0 for a missing cell is only a placeholder; its flag is false, so neither line nor
      // marker uses it.
      wp.push_back({win.X(l) + dx, win.Y(c ? c->WinRate() : 0)});
      tp.push_back({time.X(l) + dx, time.Y(c ? c->MeanClearSeconds() : 0)});
    }
    const std::string lineStyle = std::string("stroke=\"") + color + "\" stroke-width=\"1.8\" stroke-opacity=\"0.85\"";
    s += Series(wp, wOk, lineStyle.c_str());
    s += Series(tp, tOk, lineStyle.c_str());
    // Markers come after the hero's own lines so they lie on top, and they are what shows a value
    // with gaps on both sides.
    for (size_t i = 0; i < t.levels.size(); ++i) {
      if (wOk[i]) s += Marker(style, wp[i].first, wp[i].second, color);
      if (tOk[i]) s += Marker(style, tp[i].first, tp[i].second, color);
    }
  }

  // Legend.
  double ly = kWinTop + 6;
  s += Text(kLegendX, ly - 12, "hero", "font-size=\"13\" font-weight=\"bold\"");
  for (size_t hi = 0; hi < n; ++hi) {
    const int hero = t.heroes[hi];
    const int style = hero - 1;
    const char* color = kColors[((style % kColorCount) + kColorCount) % kColorCount];
    // ly is the running baseline. Rows move it down before drawing, so optional lines further on
    // leave no gap when absent.
    ly += 22;
    s += Line(kLegendX, ly - 4, kLegendX + 30, ly - 4,
              (std::string("stroke=\"") + color + "\" stroke-width=\"1.8\"").c_str());
    s += Marker(style, kLegendX + 15, ly - 4, color);
    s += Text(kLegendX + 40, ly, std::to_string(hero) + " " + HeroName(hero), "font-size=\"13\"");
  }
  ly += 26;
  s += Line(kLegendX, ly - 4, kLegendX + 30, ly - 4, "stroke=\"#b8b8b8\" stroke-width=\"9\" stroke-linecap=\"round\"");
  s += Text(kLegendX + 40, ly, "all heroes", "font-size=\"13\"");

  // The two questions the report answers, in words.
  ly += 40;
  s += Text(kLegendX, ly, (v.level1Ok ? "Level 1 \xE2\x89\xA5 " + Percent0(kLevelOneTarget) + " for every hero" : "Level 1 below " + Percent0(kLevelOneTarget) + ":"),
            v.level1Ok ? "font-size=\"12\" fill=\"#006400\"" : "font-size=\"12\" fill=\"#C00000\"");
  // Eight names at most, to bound the height of the column; further misses are not drawn.
  for (size_t i = 0; i < v.level1Misses.size() && i < 8; ++i) {
    ly += 16;
    s += Text(kLegendX + 8, ly, v.level1Misses[i], "font-size=\"12\" fill=\"#C00000\"");
  }
  ly += 22;
  s += Text(kLegendX, ly, v.rises ? "Difficulty rises with the level" : "Difficulty does not rise",
            v.rises ? "font-size=\"12\" fill=\"#006400\"" : "font-size=\"12\" fill=\"#C00000\"");
  int stuck = 0, failed = 0;
  for (const BalanceCell& c : t.cells) {
    stuck += c.stuck;
    failed += c.failed;
  }
  int defeats = 0;
  for (const BalanceCell& c : t.cells) defeats += c.defeats;
  // Stuck runs are counted apart from defeats, so this note and the next can both appear.
  if (defeats == 0) {
    ly += 22;
    s += Text(kLegendX, ly, "No run was lost: only the", "font-size=\"12\" fill=\"#555\"");
    ly += 16;
    s += Text(kLegendX, ly, "clear time shows difficulty", "font-size=\"12\" fill=\"#555\"");
  }
  if (stuck > 0) {
    ly += 22;
    s += Text(kLegendX, ly, std::to_string(stuck) + " run(s) stuck: the bot", "font-size=\"12\" fill=\"#555\"");
    ly += 16;
    s += Text(kLegendX, ly, "did not finish; not won", "font-size=\"12\" fill=\"#555\"");
  }
  if (failed > 0) {
    ly += 22;
    s += Text(kLegendX, ly, std::to_string(failed) + " run(s) failed, not counted", "font-size=\"12\" fill=\"#555\"");
  }
  s += "</svg>\n";
  return s;
}
