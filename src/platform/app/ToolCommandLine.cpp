// A tool's command line read against its table of options.
#include "platform/app/ToolCommandLine.h"

#include <algorithm>
#include <cstdio>

namespace {
// Reads a tool's arguments against its option table, sorting them into positionals, given options
// and error messages. Parsing does not stop at the first mistake, so the user sees them all at
// once. The verdict function then turns the result into an exit code or a signal to carry on,
// printing the usage text where needed.
const ToolOption* Find(std::span<const ToolOption> options, std::string_view name) {
  for (const ToolOption& o : options)
    if (o.name == name) return &o;
  return nullptr;
}
}  // namespace

bool ToolCommandLine::Has(std::string_view name) const { return Value(name) != nullptr; }

// Searches from the back, so the last of several wins: "--n 1 --n 2" yields "2". A given flag
// yields a pointer to an empty string, and null means not given, which is what Has relies on.
const std::string* ToolCommandLine::Value(std::string_view name) const {
  for (auto it = given.rbegin(); it != given.rend(); ++it)
    if (it->first == name) return &it->second;
  return nullptr;
}

ToolCommandLine ParseToolCommandLine(const std::vector<std::string>& args, std::span<const ToolOption> options,
                                     size_t minPositionals, size_t maxPositionals) {
  ToolCommandLine cl;
  bool onlyPositionals = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is a positional (a conventional name for standard input or output).
    if (onlyPositionals || a.size() < 2 || a[0] != '-') {
      cl.positionals.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyPositionals = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      cl.help = true;
      continue;
    }
    // Only the first '=' splits, so "--out=a=b" gives the name "--out" and the value "a=b".
    // Without one, substr takes the whole argument.
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const ToolOption* o = Find(options, name);
    if (!o) {
      cl.errors.push_back("unknown option " + name + " (--help lists the options)");
      continue;
    }
    // An empty value label in the table marks a flag, for which even "--flag=" is an error.
    if (o->value.empty()) {
      if (eq != std::string::npos) cl.errors.push_back(name + " takes no value");
      else cl.given.emplace_back(name, std::string());
      continue;
    }
    if (eq != std::string::npos) {
      cl.given.emplace_back(name, a.substr(eq + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so "--help" or "--" here becomes the
      // value. Advancing i keeps it from being read again.
      cl.given.emplace_back(name, args[++i]);
    } else {
      cl.errors.push_back(name + " needs a value (" + std::string(o->value) + ")");
    }
  }
  const size_t n = cl.positionals.size();
  // A request for help is not also blamed for missing arguments.
  if (!cl.help && (n < minPositionals || n > maxPositionals)) {
    std::string want = minPositionals == maxPositionals ? std::to_string(minPositionals)
                                                        : std::to_string(minPositionals) + " to " + std::to_string(maxPositionals);
    cl.errors.push_back("takes " + want + " argument(s) besides the options, not " + std::to_string(n));
  }
  return cl;
}

std::string ToolUsage(std::string_view synopsis, std::string_view about, std::span<const ToolOption> options) {
  std::string u = "usage: " + std::string(synopsis) + "\n" + std::string(about);
  if (!about.empty() && about.back() != '\n') u += '\n';
  size_t width = 6;  // "--help"
  // The extra 1 is the space between name and value label: "--out" with "FILE" needs 10 columns.
  for (const ToolOption& o : options) width = std::max(width, o.name.size() + (o.value.empty() ? 0 : o.value.size() + 1));
  auto line = [&](std::string head, std::string_view help) {
    head.resize(width, ' ');
    u += "  " + head + "  " + std::string(help) + "\n";
  };
  for (const ToolOption& o : options)
    line(std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value)), o.help);
  line("--help", "print this and exit");
  return u;
}

int ToolCommandLineVerdict(const ToolCommandLine& cl, std::string_view tool, const std::string& usage) {
  if (cl.help) {
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  // -1 tells the caller to run the tool; 0 and 2 are exit codes. Help is tested first, so it wins
  // over errors on the same line.
  if (cl.errors.empty()) return -1;
  for (const std::string& e : cl.errors)
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(tool.size()), tool.data(), e.c_str());
  std::fputs(usage.c_str(), stderr);
  return 2;
}
