#include "ViewKeyItems.h"

#include <cstdint>

#include "platform/blanks.h"

int GetCommaListItem(std::string_view list, int index) {
  if (index < 0) return -1;
  // Commas are below 0x40 and never a trail byte of CP932: a byte search is safe.
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) return -1;
    start = comma + 1;
  }
  size_t end = list.find(',', start);
  std::string_view item = list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);

  size_t at = 0;
  while (at < item.size() && plat::IsBlank(item[at], plat::Blanks::AsciiWhite)) ++at;
  bool negative = false;
  if (at < item.size() && (item[at] == '+' || item[at] == '-')) negative = item[at++] == '-';
  int64_t value = 0;
  for (; at < item.size() && item[at] >= '0' && item[at] <= '9'; ++at) {
    value = value * 10 + (item[at] - '0');
    if (value > INT32_MAX) break;  // what does not fit is no key of ours
  }
  if (value > INT32_MAX) return negative ? INT32_MIN : INT32_MAX;
  return static_cast<int>(negative ? -value : value);
}

int WindowSlot(int inView1No, int inView2No) {
  // Grid numbers count from 1: a negative one would land among the template slots.
  if (inView2No < 0) return -1;
  int64_t slot = inView2No == 0 ? inView1No : static_cast<int64_t>(inView2No) + kGridSlotBase;
  return slot >= 0 && slot < kWindowSlotCount ? static_cast<int>(slot) : -1;
}
