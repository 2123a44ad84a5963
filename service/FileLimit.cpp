// Raising the open-file limit.
#include "FileLimit.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>

namespace vs {
namespace {

// Raises the process's open-file limit in two steps, first the hard limit where that is allowed,
// then the soft limit up to it, and turns the result into a connection count. A refused step
// leaves the earlier limit in force.
constexpr std::size_t kReservedFiles = 64;
constexpr rlim_t kWantedFiles = 1u << 20;

}  // namespace

std::size_t raiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kWantedFiles) {
    // Past the hard limit only a privileged process may go, and never past the system's.
    rlim_t ceiling = kWantedFiles;
    std::ifstream open("/proc/sys/fs/nr_open");
    unsigned long long systemMost = 0;
    if (open >> systemMost && systemMost > 0) ceiling = std::min<rlim_t>(ceiling, static_cast<rlim_t>(systemMost));
    const rlimit raised{ceiling, ceiling};
    // Skipped when the system's ceiling is no higher than the present hard limit, so this never
    // lowers it.
    if (ceiling > limit.rlim_max && setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit soft = limit;
    soft.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kWantedFiles : limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &soft) == 0) limit = soft;
  }
  getrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_cur == RLIM_INFINITY ? static_cast<std::size_t>(kWantedFiles) : static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t connectionsForFiles(std::size_t files) {
  // 1024 files give 960 connections and 100 give 50; the two rules meet at 128, which gives 64.
  return files > kReservedFiles * 2 ? files - kReservedFiles : files / 2;
}

}  // namespace vs
