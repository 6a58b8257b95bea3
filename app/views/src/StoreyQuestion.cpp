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

std::string GroupsOnFloorsText(CVK08Data* model, const std::vector<int>& indexes) {
  auto named = [&](long position) {
    return std::find(indexes.begin(), indexes.end(), static_cast<int>(position) - 1) != indexes.end();
  };
  std::string names;
  CData2Ext* groups = GetVK08ElmGroupData(model);
  for (int i = 0; groups && i < GetCData2ExtSize(groups); ++i) {
    CData2* g = GetCData2ExtData(groups, i);
    // Positions count from 1, the lowest floor; 0 is the base, which never goes.
    if (!named(GetCData2LongData(g, 1)) && !named(GetCData2LongData(g, 2))) continue;
    names += (names.empty() ? "" : "、") + ("「" + CData2Text(g, 0) + "」");
  }
  return names.empty() ? std::string() : "\n要素群" + names + "とその要素も削除されます。\n";
}

std::string NodesOnFloorsText(CVK08Data* model, const std::vector<int>& indexes) {
  std::string numbers;
  CData2Ext* nodes = GetVK08SettenData(model);
  for (int i = 0; nodes && i < GetCData2ExtSize(nodes); ++i) {
    // A node names its floor by position from 1, the lowest floor; 0 is the base.
    const long position = GetCData2LongData(GetCData2ExtData(nodes, i), 0);
    if (std::find(indexes.begin(), indexes.end(), static_cast<int>(position) - 1) == indexes.end()) continue;
    numbers += (numbers.empty() ? "" : "、") + std::to_string(i + 1);
  }
  return numbers.empty() ? std::string() : "\n節点" + numbers + "も削除されます。\n";
}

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
