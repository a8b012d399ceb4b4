// Shortest round-trip float text and locale-independent float parsing with the <charconv> calling shape,
// for standard libraries that have only the integer overloads of std::to_chars / std::from_chars.
#pragma once
#include <charconv>

namespace FloatChars {
// As std::to_chars(first, last, v): the shortest text that reads back as the same float.
std::to_chars_result ToChars(char* first, char* last, float v);
// As std::from_chars(first, last, v) in the general format: no leading space, no '+', no hex prefix.
std::from_chars_result FromChars(const char* first, const char* last, float& v);

// The fallback itself, compiled everywhere so it is tested against the standard library where one exists.
std::to_chars_result FallbackToChars(char* first, char* last, float v);
std::from_chars_result FallbackFromChars(const char* first, const char* last, float& v);
}  // namespace FloatChars
