// A tool's command line read against its table of options: what does not fit is listed, never guessed.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ToolOption {
  std::string_view name;   // "--size"
  std::string_view value;  // what the value is called in the usage ("WxH"); empty: a flag without a value
  std::string_view help;
};

struct ToolCommandLine {
  std::vector<std::string> positionals;
  std::vector<std::pair<std::string, std::string>> given;  // options in the order given; flags hold ""
  bool help = false;                                       // --help or -h
  std::vector<std::string> errors;

  bool Has(std::string_view name) const;
  // The last value given for the option; null when it was not given.
  const std::string* Value(std::string_view name) const;
};

// Options may come before, between or after the positionals; "--name=value" and "--name value" both work,
// and "--" makes every later argument a positional. An unknown option, a missing value, a value given to a
// flag and a positional count outside [minPositionals, maxPositionals] are errors.
ToolCommandLine ParseToolCommandLine(const std::vector<std::string>& args, std::span<const ToolOption> options,
                                     size_t minPositionals, size_t maxPositionals);

// "usage: SYNOPSIS", the text about the tool, then one line per option (and --help).
std::string ToolUsage(std::string_view synopsis, std::string_view about, std::span<const ToolOption> options);

// The common ending of a tool's parse: with --help prints the usage to stdout and returns 0; with errors
// prints each, prefixed by the tool's name, and the usage to stderr and returns 2; otherwise returns -1 and
// the tool goes on.
int ToolCommandLineVerdict(const ToolCommandLine& cl, std::string_view tool, const std::string& usage);
