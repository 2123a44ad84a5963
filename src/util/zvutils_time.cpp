// The UTC calendar breakdown of the application clock (proleptic Gregorian calendar),
// computed arithmetically from the day count so that any int64 time takes the same few steps.
#include "util/zvutils.h"

namespace zvutils {

_timeData& gettime(_timeData& out, int64_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  const int64_t seconds = milliseconds / 1000;
  const int64_t days = seconds / 86400;
  const int64_t rest = seconds % 86400;
  out.hour = static_cast<int32_t>(rest / 3600);
  out.min = static_cast<int32_t>((rest % 3600) / 60);
  out.sec = static_cast<int32_t>(rest % 60);
  out.msec = static_cast<int32_t>(milliseconds % 1000);

  // Days are counted in 400-year eras (146097 days each) of years that start on 1 March, so
  // that the leap day is the last day of a year; 719468 is the day number of 1970-01-01 in
  // that count from 0000-03-01. All values are non-negative here.
  const int64_t shifted = days + 719468;
  const int64_t era = shifted / 146097;
  const int64_t dayOfEra = shifted - era * 146097;  // 0..146096
  // 0..399: the era's leap days (every 4th year, not the 100th, the 400th again) taken out.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // 0..365
  const int64_t marchMonth = (5 * dayOfYear + 2) / 153;  // 0 = March .. 11 = February
  const int64_t day = dayOfYear - (153 * marchMonth + 2) / 5 + 1;
  const int64_t month = marchMonth < 10 ? marchMonth + 2 : marchMonth - 10;  // 0 = January
  const int64_t year = yearOfEra + era * 400 + (month <= 1 ? 1 : 0);

  out.day = static_cast<int32_t>(day);
  out.month = static_cast<int32_t>(month);
  out.year = static_cast<int32_t>(year);
  return out;
}

}  // namespace zvutils
