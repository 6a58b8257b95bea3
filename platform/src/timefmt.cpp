/*
 * Formats times in the local zone; a result longer than 255 bytes does not fit and comes back
 * empty.
 */
#include "platform/timefmt.h"

namespace plat {

std::string FormatLocalTime(const char* format, std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[256];
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

std::string FormatNow(const char* format) { return FormatLocalTime(format, std::time(nullptr)); }

}  // namespace plat
