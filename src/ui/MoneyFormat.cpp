// The custom numeric pattern, for whole numbers: sections, placeholders, grouping, scaling, literals.
#include "ui/MoneyFormat.h"


namespace {

enum class Kind { Zero, Hash, Comma, Point, Percent, Literal };

// The first three sections of a pattern, split at ';' outside quotes and escapes (kept raw; the token
// walk reads them). Sections past the third are never chosen, so they are not kept.
struct Sections {
  std::string_view at[3];
  int count = 0;
};

Sections Split(std::string_view p) {
  Sections out;
  size_t start = 0;
  char quote = 0;
  auto push = [&out](std::string_view s) {
    if (out.count < 3) out.at[out.count] = s;
    ++out.count;
  };
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      push(p.substr(start, i - start));
      start = i + 1;
    }
  }
  push(p.substr(start));
  return out;
}

// Walks the tokens of one section, calling f(kind, literalText); literal text is a view into the
// pattern, so nothing is copied (the counter is formatted on every coin change).
template <class F>
void ForEachToken(std::string_view s, F&& f) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (c) {
      case '0': f(Kind::Zero, std::string_view{}); break;
      case '#': f(Kind::Hash, std::string_view{}); break;
      case ',': f(Kind::Comma, std::string_view{}); break;
      case '.': f(Kind::Point, std::string_view{}); break;
      case '%': f(Kind::Percent, std::string_view{}); break;
      case '\\':
        if (i + 1 < s.size()) f(Kind::Literal, s.substr(++i, 1));
        break;
      case '\'':
      case '"': {
        const size_t end = s.find(c, i + 1);
        const size_t stop = end == std::string_view::npos ? s.size() : end;
        if (stop > i + 1) f(Kind::Literal, s.substr(i + 1, stop - i - 1));
        i = stop;
        break;
      }
      default: f(Kind::Literal, s.substr(i, 1));
    }
  }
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

Shape Analyse(std::string_view section) {
  Shape shape;
  bool fraction = false;
  int fractionIndex = 0;
  int firstZero = -1;  // index among integral placeholders
  int pendingCommas = 0;
  ForEachToken(section, [&](Kind kind, std::string_view) {
    switch (kind) {
      case Kind::Zero:
      case Kind::Hash:
        if (fraction) {
          ++fractionIndex;
          if (kind == Kind::Zero) shape.minFraction = fractionIndex;
          break;
        }
        if (pendingCommas > 0) shape.grouping = true;
        pendingCommas = 0;
        if (kind == Kind::Zero && firstZero < 0) firstZero = shape.integral;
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
  });
  if (!fraction) shape.scaling = pendingCommas;
  if (firstZero >= 0) shape.minIntegral = shape.integral - firstZero;
  return shape;
}

// The significant digits of a value, most significant first; 128 bits never need more than 39.
// Leading zeros asked for by the pattern are added by position, not stored, so any width fits.
struct Digits {
  char d[40];
  int n = 0;
  int len = 0;  // n plus the leading zeros
  char At(int j) const { return j < len - n ? '0' : d[j - (len - n)]; }
};

Digits MakeDigits(unsigned __int128 m, int minIntegral) {
  Digits out;
  char rev[40];
  while (m > 0) {
    rev[out.n++] = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  }
  for (int i = 0; i < out.n; ++i) out.d[i] = rev[out.n - 1 - i];
  out.len = out.n < minIntegral ? minIntegral : out.n;
  return out;
}

void Render(std::string& out, std::string_view section, uint64_t magnitude, bool minus) {
  const Shape shape = Analyse(section);
  unsigned __int128 m = magnitude;
  for (int i = 0; i < shape.percents; ++i) m *= 100;
  for (int i = 0; i < shape.scaling; ++i) m = (m + 500) / 1000;  // half away from zero
  const Digits digits = MakeDigits(m, shape.minIntegral);
  const int len = digits.len;

  if (minus && m != 0) out += '-';
  auto digit = [&](int j) {
    out += digits.At(j);
    const int after = len - 1 - j;
    if (shape.grouping && after > 0 && after % 3 == 0) out += ',';
  };
  int integralIndex = 0;
  int fractionIndex = 0;
  bool fraction = false;
  ForEachToken(section, [&](Kind kind, std::string_view text) {
    switch (kind) {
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
      case Kind::Literal: out.append(text); break;
      case Kind::Comma: break;
    }
  });
}

}  // namespace

void FormatMoneyInto(std::string& out, int64_t value, std::string_view pattern) {
  out.clear();
  const uint64_t magnitude = value < 0 ? 0ull - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (pattern.empty()) {
    // The plain number, as the one-section rules print it with a lone 0 placeholder.
    Render(out, "0", magnitude, value < 0);
    return;
  }
  const Sections sections = Split(pattern);
  std::string_view section = sections.at[0];
  bool minus = value < 0;
  if (value < 0 && sections.count >= 2 && !sections.at[1].empty()) {
    section = sections.at[1];
    minus = false;
  } else if (value == 0 && sections.count >= 3 && !sections.at[2].empty()) {
    section = sections.at[2];
  }
  Render(out, section, magnitude, minus);
}

std::string FormatMoney(int64_t value, std::string_view pattern) {
  std::string out;
  FormatMoneyInto(out, value, pattern);
  return out;
}
