// The one-line debug log: every line goes to standard error and to any sinks added (a log file, a test capture).
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Log {
// printf-style; the text is one line ("SUBSYSTEM: what failed, where, how to fix" for bad data).
void Write(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void WriteLine(std::string_view line);

// A sink sees every line after it was added. Returns an id for RemoveSink.
int AddSink(std::function<void(std::string_view)> sink);
void RemoveSink(int id);
// Silences standard error (tests that expect errors keep their output readable); sinks still see lines.
void SetQuiet(bool quiet);
}  // namespace Log
