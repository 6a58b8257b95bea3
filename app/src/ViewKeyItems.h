// The view key's comma lists and the window slot an editor window takes in the main frame's
// table of open windows.
#pragma once

#include <string_view>

// Slots of the main frame's table of open editor windows.
constexpr int kWindowSlotCount = 3000;
// Views without a grid-definition number share the slots below this; grid views take the
// slots from kGridSlotBase + 1 on, by their grid-definition number.
constexpr int kGridSlotBase = 50;

// Item `index` of a comma-separated list as a decimal integer: items are split at every comma
// with empty ones kept; -1 for a negative index or one beyond the items; an empty or
// non-numeric item gives 0 (leading blanks and a sign are taken, digits up to the first other
// character).
int GetCommaListItem(std::string_view list, int index);

// The window slot of a view key: INVIEW1NO when INVIEW2NO is 0, else INVIEW2NO + 50; -1 when
// that lies outside the table or INVIEW2NO is negative (the grid number comes from menu files
// and may be anything).
int WindowSlot(int inView1No, int inView2No);
