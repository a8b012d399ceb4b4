// The <charconv> float path where the library has it, printf / strtof in the "C" form elsewhere.
#include "platform/core/FloatChars.h"

#include <cerrno>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace {
// The text is built with '.' whatever the process locale says, so files written in one read in another.
void UseDot(char* s) {
  for (; *s; ++s)
    if (*s == ',') *s = '.';
}

}  // namespace

// Whether this library has the float overloads (libc++ gained them after release 14).
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#define GAME_STANDARD_FLOAT_CHARS 0
#else
#define GAME_STANDARD_FLOAT_CHARS 1
#endif

namespace FloatChars {

std::to_chars_result FallbackToChars(char* first, char* last, float v) {
  char buf[48];
  if (std::isnan(v)) {
    std::snprintf(buf, sizeof buf, "%s", std::signbit(v) ? "-nan" : "nan");
  } else if (std::isinf(v)) {
    std::snprintf(buf, sizeof buf, "%s", v < 0 ? "-inf" : "inf");
  } else {
    // The fewest significant digits that read back exactly (nine always do for a float), then the
    // shorter of the fixed and the scientific spelling of them, fixed on a tie, as the standard form picks.
    int digits = 1;
    for (; digits < 9; ++digits) {
      std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
      UseDot(buf);
      float back = 0.f;
      if (FallbackFromChars(buf, buf + std::strlen(buf), back).ec == std::errc() && back == v) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    UseDot(buf);
    // The fixed spelling is made from the same digits, "1.25e+02" is "125", "1.5e-03" is "0.0015", except a
    // whole number past its shortest digits, which the standard form writes out exactly (34123288, not 34123290).
    const char* e = std::strchr(buf, 'e');
    const int exponent = std::atoi(e + 1);
    std::string sig;
    for (const char* c = buf; c < e; ++c)
      if (*c >= '0' && *c <= '9') sig += *c;
    std::string fixed = v < 0 || std::signbit(v) ? "-" : "";
    if (exponent >= 0) {
      const size_t whole = static_cast<size_t>(exponent) + 1;
      if (sig.size() <= whole) {
        char exact[64];
        std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(v));
        fixed = exact;
      } else {
        fixed += sig.substr(0, whole) + "." + sig.substr(whole);
      }
    } else {
      fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + sig;
    }
    if (fixed.size() <= std::strlen(buf)) std::snprintf(buf, sizeof buf, "%s", fixed.c_str());
  }
  const size_t n = std::strlen(buf);
  if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, buf, n);
  return {first + n, std::errc()};
}

std::from_chars_result FallbackFromChars(const char* first, const char* last, float& v) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  if (first >= last || *first == '+' || space(*first)) return {first, std::errc::invalid_argument};
  const char* p = first;
  if (*p == '-') ++p;
  if (p >= last || *p == '+' || space(*p)) return {first, std::errc::invalid_argument};
  // strtof reads a hexadecimal float after "0x"; the general format takes the "0" and stops there.
  const char* end = last;
  if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) end = p + 1;
  // strtof reads the locale's decimal mark; the text is copied with its '.' turned into that mark.
  std::string text(first, end);
  const char mark = *std::localeconv()->decimal_point;
  if (mark != '.') {
    // The locale's own mark is not a decimal point to from_chars: the number ends before it.
    if (const size_t at = text.find(mark); at != std::string::npos) text.resize(at);
    for (char& c : text)
      if (c == '.') c = mark;
  }
  errno = 0;
  char* parsedEnd = nullptr;
  const float parsed = std::strtof(text.c_str(), &parsedEnd);
  if (parsedEnd == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (parsedEnd - text.c_str());
  // strtof also flags a subnormal result, which from_chars returns as a value.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.f)) return {stop, std::errc::result_out_of_range};
  v = parsed;
  return {stop, std::errc()};
}

std::to_chars_result ToChars(char* first, char* last, float v) {
#if GAME_STANDARD_FLOAT_CHARS
  return std::to_chars(first, last, v);
#else
  return FallbackToChars(first, last, v);
#endif
}

std::from_chars_result FromChars(const char* first, const char* last, float& v) {
#if GAME_STANDARD_FLOAT_CHARS
  return std::from_chars(first, last, v);
#else
  return FallbackFromChars(first, last, v);
#endif
}

}  // namespace FloatChars
