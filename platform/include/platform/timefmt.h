// Local-time formatting ("%Y/%m/%d %H:%M:%S" and the like).
#pragma once

#include <ctime>
#include <string>

namespace plat {

std::string FormatLocalTime(const char* format, std::time_t t);
std::string FormatNow(const char* format);

}  // namespace plat
