// The UTC calendar breakdown of the application clock (Gregorian leap years).
#include "util/zvutils.h"

namespace zvutils {
namespace {
bool isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
}  // namespace

_timeData& gettime(_timeData& out, int64_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  const int64_t seconds = milliseconds / 1000;
  int64_t days = seconds / 86400;
  const int64_t rest = seconds % 86400;
  out.hour = static_cast<int32_t>(rest / 3600);
  out.min = static_cast<int32_t>((rest % 3600) / 60);
  out.sec = static_cast<int32_t>(rest % 60);
  out.msec = static_cast<int32_t>(milliseconds % 1000);

  int64_t year = 1970;
  for (;;) {
    const int64_t length = isLeapYear(year) ? 366 : 365;
    if (days < length) break;
    days -= length;
    ++year;
  }
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  for (;;) {
    const int length = (month == 1 && isLeapYear(year)) ? 29 : kMonthDays[month];
    if (days < length || month == 11) break;
    days -= length;
    ++month;
  }
  out.day = static_cast<int32_t>(days + 1);
  out.month = month;
  out.year = static_cast<int32_t>(year);
  return out;
}

}  // namespace zvutils
