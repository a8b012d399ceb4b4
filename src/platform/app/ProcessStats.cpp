// Process memory figures from the operating system.
#include "platform/app/ProcessStats.h"

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace ProcessStats {
int64_t ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  if (n != 2) return 0;
  return static_cast<int64_t>(resident) * (sysconf(_SC_PAGESIZE) / 1024);
}

int64_t PeakResidentKb() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return static_cast<int64_t>(u.ru_maxrss);  // KiB on Linux
}
}  // namespace ProcessStats
