// The custom numeric pattern, for whole numbers: sections, placeholders, grouping, scaling, literals.
#include "ui/MoneyFormat.h"

#include <vector>

namespace {

enum class Kind { Zero, Hash, Comma, Point, Percent, Literal };

struct Token {
  Kind kind;
  std::string text;  // Literal only
};

// The sections of a pattern, split at ';' outside quotes and escapes (kept raw; Tokenize reads them).
std::vector<std::string_view> Sections(std::string_view p) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      out.push_back(p.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(p.substr(start));
  return out;
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  auto literal = [&out](std::string_view text) {
    if (text.empty()) return;
    if (!out.empty() && out.back().kind == Kind::Literal) out.back().text.append(text);
    else out.push_back({Kind::Literal, std::string(text)});
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (c) {
      case '0': out.push_back({Kind::Zero, {}}); break;
      case '#': out.push_back({Kind::Hash, {}}); break;
      case ',': out.push_back({Kind::Comma, {}}); break;
      case '.': out.push_back({Kind::Point, {}}); break;
      case '%': out.push_back({Kind::Percent, {}}); break;
      case '\\':
        if (i + 1 < s.size()) literal(s.substr(++i, 1));
        break;
      case '\'':
      case '"': {
        const size_t end = s.find(c, i + 1);
        const size_t stop = end == std::string_view::npos ? s.size() : end;
        literal(s.substr(i + 1, stop - i - 1));
        i = stop;
        break;
      }
      default: literal(s.substr(i, 1));
    }
  }
  return out;
}

// What the placeholders of one section ask for.
struct Shape {
  int integral = 0;     // integral placeholders
  int minIntegral = 0;  // from the leftmost integral 0 to the decimal point
  bool grouping = false;
  int scaling = 0;  // each divides by 1000
  int minFraction = 0;  // up to the rightmost fractional 0
  int percents = 0;
};

Shape Analyse(const std::vector<Token>& tokens) {
  Shape shape;
  bool fraction = false;
  int fractionIndex = 0;
  int firstZero = -1;  // index among integral placeholders
  int pendingCommas = 0;
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Kind::Zero:
      case Kind::Hash:
        if (fraction) {
          ++fractionIndex;
          if (t.kind == Kind::Zero) shape.minFraction = fractionIndex;
          break;
        }
        if (pendingCommas > 0) shape.grouping = true;
        pendingCommas = 0;
        if (t.kind == Kind::Zero && firstZero < 0) firstZero = shape.integral;
        ++shape.integral;
        break;
      case Kind::Comma:
        if (!fraction && shape.integral > 0) ++pendingCommas;
        break;
      case Kind::Point:
        if (!fraction) {
          shape.scaling = pendingCommas;
          pendingCommas = 0;
          fraction = true;
        }
        break;
      case Kind::Percent: ++shape.percents; break;
      case Kind::Literal: break;
    }
  }
  if (!fraction) shape.scaling = pendingCommas;
  if (firstZero >= 0) shape.minIntegral = shape.integral - firstZero;
  return shape;
}

std::string Digits(unsigned __int128 m) {
  std::string s;
  while (m > 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  }
  return s;
}

std::string Render(const std::vector<Token>& tokens, uint64_t magnitude, bool minus) {
  const Shape shape = Analyse(tokens);
  unsigned __int128 m = magnitude;
  for (int i = 0; i < shape.percents; ++i) m *= 100;
  for (int i = 0; i < shape.scaling; ++i) m = (m + 500) / 1000;  // half away from zero
  std::string digits = Digits(m);
  if (static_cast<int>(digits.size()) < shape.minIntegral)
    digits.insert(0, static_cast<size_t>(shape.minIntegral) - digits.size(), '0');
  const int len = static_cast<int>(digits.size());

  std::string out;
  if (minus && m != 0) out += '-';
  // One digit of the integral string, followed by a separator where a group of three begins.
  auto digit = [&](int j) {
    out += digits[static_cast<size_t>(j)];
    const int after = len - 1 - j;
    if (shape.grouping && after > 0 && after % 3 == 0) out += ',';
  };
  int integralIndex = 0;
  int fractionIndex = 0;
  bool fraction = false;
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Kind::Zero:
      case Kind::Hash:
        if (fraction) {
          if (fractionIndex++ < shape.minFraction) out += '0';
          break;
        }
        // Digits beyond the placeholders all go where the first placeholder stands.
        if (integralIndex == 0)
          for (int j = 0; j < len - shape.integral; ++j) digit(j);
        if (const int j = len - shape.integral + integralIndex; j >= 0) digit(j);
        ++integralIndex;
        break;
      case Kind::Point:
        if (fraction) break;
        fraction = true;
        if (shape.integral == 0)
          for (int j = 0; j < len; ++j) digit(j);
        if (shape.minFraction > 0) out += '.';
        break;
      case Kind::Percent: out += '%'; break;
      case Kind::Literal: out += t.text; break;
      case Kind::Comma: break;
    }
  }
  return out;
}

}  // namespace

std::string FormatMoney(int64_t value, std::string_view pattern) {
  if (pattern.empty()) return std::to_string(value);
  const uint64_t magnitude = value < 0 ? 0ull - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::vector<std::string_view> sections = Sections(pattern);
  std::string_view section = sections[0];
  bool minus = value < 0;
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    minus = false;
  } else if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
    section = sections[2];
  }
  return Render(Tokenize(section), magnitude, minus);
}
