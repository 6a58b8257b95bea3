// The panel data file: the panel keywords gathered into one data-tree record per panel.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "MavData.h"
#include "Pallix.h"

using namespace pallix;

namespace {

constexpr int kItemDoubles = 100;
constexpr int kItemLongs = 100;
constexpr int kItemStrings = 10;
// The panel table holds at most this many panels; numbers beyond it in a range are not stored.
constexpr size_t kMaxPanels = 65536;

struct RangeLine {
  int64_t first, last;
  double doubles[kLineDoubles];
  int longs[kLineLongs];
};

std::vector<RangeLine> Lines(CBaseData* command) {
  std::vector<RangeLine> out;
  CData2Ext* list = command->GetLineList();
  const int count = LineCount(list);
  for (int i = 0; i < count; ++i) {
    CData2* line = LineAt(list, i);
    RangeLine r;
    const int a = GetLong(line, 0), b = GetLong(line, 1);
    r.first = std::min(a, b);
    r.last = std::max(a, b);
    for (int k = 0; k < kLineDoubles; ++k) r.doubles[k] = GetDouble(line, k);
    for (int k = 0; k < kLineLongs; ++k) r.longs[k] = GetLong(line, k);
    out.push_back(r);
  }
  return out;
}

void CopyInto(CData2* item, const RangeLine& line, int offset) {
  for (int k = 0; k < kLineDoubles; ++k) SetDouble(item, offset + k, line.doubles[k]);
  for (int k = 0; k < kLineLongs; ++k) SetLong(item, offset + k, line.longs[k]);
}

}  // namespace

extern "C" {

int WriteCPallixPanlDataBinaryFile(CPallixMavData* mav, const char* path) {
  mav->GetCommand("*Panl", MAV_COMMAND_CREATE);
  const std::vector<RangeLine> weights = Lines(mav->GetCommand("*PanlWeig", MAV_COMMAND_CREATE));
  const std::vector<RangeLine> data = Lines(mav->GetCommand("*PanlData", MAV_COMMAND_CREATE));
  const std::vector<RangeLine> cords = Lines(mav->GetCommand("*PanlCord", MAV_COMMAND_CREATE));

  CData2Ext* table = CreateCData2Ext();
  CData2* header = AsCData2(table);
  SetCData2(header, 10, 100, 10);
  SetLong(header, 0, 1);
  SetLong(header, 1, kItemDoubles);
  SetLong(header, 2, kItemLongs);
  SetLong(header, 3, kItemStrings);

  // Keyed by the whole panel number.
  std::map<int64_t, CData2*> items;
  bool reportedFull = false;
  for (const RangeLine& w : weights) {
    for (int64_t j = w.first; j <= w.last;) {
      auto found = items.find(j);
      CData2* item;
      if (found != items.end()) {
        item = found->second;
      } else if (items.size() < kMaxPanels) {
        item = AddCData2ExtDataType3(table, kItemDoubles, kItemLongs, kItemStrings);
        SetCData2No(item, static_cast<int>(j));
        items.emplace(j, item);
      } else {
        if (!reportedFull) {
          mav->Log().Add("*PanlWeig: more than 65536 panels; the panels beyond are not stored");
          reportedFull = true;
        }
        // Only panels already in the table can still be met in this range.
        auto next = items.lower_bound(j);
        if (next == items.end() || next->first > w.last) break;
        j = next->first;
        continue;
      }
      CopyInto(item, w, 60);
      for (const RangeLine& d : data) {
        if (d.first <= j && j <= d.last) CopyInto(item, d, 20);
      }
      for (const RangeLine& c : cords) {
        if (c.first <= j && j <= c.last) CopyInto(item, c, 40);
      }
      ++j;
    }
  }
  const int ok = WriteCData2ExtFile(table, path);
  DeleteCData2Ext(table);
  return ok ? 0 : -1;
}

int ReadCPallixPanlDataBinaryFile(CData2Ext* list, const char* path) {
  // A damaged file raises the data tree's archive error; it must not leave this C interface.
  try {
    return ReadCData2ExtFile(list, path) ? 0 : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // extern "C"
