#include "StoreyQuestion.h"

#include <algorithm>

#include "Lodric.h"
#include "Morrant.h"
#include "platform/message.h"
#include "platform/textfile.h"

bool ConfirmDelete(const std::string& what, const std::string& detail) {
  return plat::MessageBox(nullptr,
                          what + "を削除します。" + detail + "よろしいですか？\n（［編集］→［元に戻す］で取り消せます）",
                          "", plat::kMbYesNo | plat::kMbIconQuestion) == plat::kIdYes;
}

namespace {

// Whether a floor position (from 1, the lowest floor; 0 is the base, which never goes) is one of
// the floors at `indexes`.
bool OnFloors(const std::vector<int>& indexes, long position) {
  return std::find(indexes.begin(), indexes.end(), static_cast<int>(position) - 1) != indexes.end();
}

// The element groups that name any of the floors, and their elements with them.
std::string GroupsOnFloorsText(CVK08Data* model, const std::vector<int>& indexes) {
  std::string names;
  CData2Ext* groups = GetVK08ElmGroupData(model);
  for (int i = 0; groups && i < GetCData2ExtSize(groups); ++i) {
    CData2* g = GetCData2ExtData(groups, i);
    if (!OnFloors(indexes, GetCData2LongData(g, 1)) && !OnFloors(indexes, GetCData2LongData(g, 2))) continue;
    names += (names.empty() ? "" : "、") + ("「" + CData2Text(g, 0) + "」");
  }
  return names.empty() ? std::string() : "\n要素群" + names + "とその要素も削除されます。\n";
}

// The nodes that stand on any of the floors, by their numbers in the node grid.
std::string NodesOnFloorsText(CVK08Data* model, const std::vector<int>& indexes) {
  std::string numbers;
  CData2Ext* nodes = GetVK08SettenData(model);
  for (int i = 0; nodes && i < GetCData2ExtSize(nodes); ++i) {
    if (!OnFloors(indexes, GetCData2LongData(GetCData2ExtData(nodes, i), 0))) continue;
    numbers += (numbers.empty() ? "" : "、") + std::to_string(i + 1);
  }
  return numbers.empty() ? std::string() : "\n節点" + numbers + "も削除されます。\n";
}

}  // namespace

std::string StoreyDependentsText(CVK08Data* model, const std::vector<int>& indexes) {
  const std::string groups = GroupsOnFloorsText(model, indexes);
  const std::string nodes = NodesOnFloorsText(model, indexes);
  if (groups.empty() || nodes.empty()) return groups + nodes;
  // One line each: the groups' closing line break starts the nodes' line.
  return groups + nodes.substr(1);
}

bool ConfirmStoreyDelete(CVK08Data* model, const std::vector<int>& indexes) {
  CData2Ext* floors = GetVK08FlorData(model);
  const int count = GetVK08FlorDataNum(model);
  std::string what;
  for (int index : indexes) {
    CData2* floor = index >= 0 && index < count ? GetCData2ExtData(floors, index) : nullptr;
    const std::string name = floor ? CData2Text(floor, 0) : std::string();
    what += (what.empty() ? "" : "、") +
            (name.empty() ? plat::Format("上から%d番目の層", count - index) : "層「" + name + "」");
  }
  return ConfirmDelete(what, StoreyDependentsText(model, indexes));
}
