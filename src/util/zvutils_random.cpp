// The process-wide random generator: two 32-bit words advanced additively.
#include "util/zvutils.h"

#include <ctime>

namespace zvutils {
namespace {
constexpr uint32_t kSeedMix = 0x49616E42u;
uint32_t g_s1 = 1;
uint32_t g_s2 = 1u ^ kSeedMix;
}  // namespace

void srand(uint32_t seconds) {
  g_s1 = seconds;
  g_s2 = seconds ^ kSeedMix;
}

void srand() { srand(static_cast<uint32_t>(std::time(nullptr))); }

uint32_t rand() {
  const uint32_t r = (g_s1 >> 2) + (g_s1 << 2) + g_s2;
  g_s1 = r;
  g_s2 = r + g_s2;
  return r;
}

}  // namespace zvutils
