// A floor inserted or deleted in the middle of the building. The element groups, the
// multi-shear springs and the panels name floors by their position from the bottom (1 the lowest
// floor, 0 the base), so every such reference follows its floor; what stood on a deleted floor goes with it,
// and nothing is moved onto a pair of floors it did not name before.
#include <algorithm>
#include <vector>

#include "Morrant.h"
#include "VK08Data.h"

namespace {

using vk08::L;
// Record numbers of groups; a std::set here would export its template code from the library.
using Groups = std::vector<int32_t>;
bool Has(const Groups& groups, int32_t no) { return std::find(groups.begin(), groups.end(), no) != groups.end(); }
using vk08::SetL;

std::vector<int32_t> FloorNumbers(const CVK08Data& model) {
  std::vector<int32_t> numbers;
  for (int i = 0; model.flor && i < model.flor->Count(); ++i) numbers.push_back(GetCData2No(model.flor->At(i)));
  return numbers;
}

// Old floor position (from 1) -> new position, 0 for a floor that is gone. The base (0) and a
// position the model never had stay as they are.
class FloorMap {
 public:
  FloorMap(const std::vector<int32_t>& before, const std::vector<int32_t>& after) : to_(before.size() + 1, 0) {
    for (size_t i = 0; i < before.size(); ++i) {
      auto it = std::find(after.begin(), after.end(), before[i]);
      if (it != after.end()) to_[i + 1] = static_cast<int>(it - after.begin()) + 1;
    }
    for (size_t j = 0; j < after.size(); ++j)
      if (std::find(before.begin(), before.end(), after[j]) == before.end()) added_.push_back(static_cast<int>(j));
  }
  bool Gone(int position) const { return Known(position) && to_[position] == 0; }
  int To(int position) const { return Known(position) ? to_[position] : position; }
  int OldCount() const { return static_cast<int>(to_.size()) - 1; }
  // New floors by their index, lowest first.
  const std::vector<int>& Added() const { return added_; }
  // Old indexes of the floors that went, highest first.
  std::vector<int> Removed() const {
    std::vector<int> removed;
    for (int p = OldCount(); p >= 1; --p)
      if (to_[p] == 0) removed.push_back(p - 1);
    return removed;
  }

 private:
  bool Known(int position) const { return position >= 1 && position <= OldCount(); }
  std::vector<int> to_;
  std::vector<int> added_;
};

// Groups that name a floor that went are removed; the others follow their floors. Returns the
// record numbers of the removed groups.
Groups KeepGroups(CVK08ElmGroup* groups, const FloorMap& map) {
  Groups removed;
  for (int i = groups ? groups->Count() - 1 : -1; i >= 0; --i) {
    CData2* g = groups->At(i);
    if (map.Gone(L(g, 1)) || map.Gone(L(g, 2))) {
      removed.push_back(GetCData2No(g));
      groups->DeleteItem(i);
      continue;
    }
    SetL(g, 1, map.To(L(g, 1)));
    SetL(g, 2, map.To(L(g, 2)));
  }
  return removed;
}

// A spring of a removed group, or one whose own floors name a floor that went, goes with it.
void KeepMultiShearSprings(CVK08Mss* springs, const FloorMap& map, const Groups& removed) {
  for (int i = springs ? springs->Count() - 1 : -1; i >= 0; --i) {
    CData2* e = springs->At(i);
    const int group = L(e, 1);
    const int own = L(e, kMssOwnFloorsGroupLong);
    const bool ownGone = own != 0 && (map.Gone(L(e, kMssOwnFloorsLong)) || map.Gone(L(e, kMssOwnFloorsLong + 1)));
    if (Has(removed, group) || (ownGone && own == group)) {
      springs->DeleteItem(i);
      continue;
    }
    if (own == 0) continue;
    if (ownGone) {
      // Kept floors of another group that can never be written again.
      SetL(e, kMssOwnFloorsGroupLong, 0);
      continue;
    }
    SetL(e, kMssOwnFloorsLong, map.To(L(e, kMssOwnFloorsLong)));
    SetL(e, kMssOwnFloorsLong + 1, map.To(L(e, kMssOwnFloorsLong + 1)));
  }
}

// The elements of a removed group leave every frame; the frame's element count follows.
void KeepFrameElements(CVK08Fram* frames, const Groups& removed) {
  for (int f = 0; frames && !removed.empty() && f < frames->Count(); ++f) {
    CData2* frame = frames->At(f);
    CVK08Element* elements = frames->GetElementTable(GetCData2No(frame));
    if (!elements) continue;
    const int counted = L(frame, 3);
    int left = counted;
    for (int i = elements->Count() - 1; i >= 0; --i) {
      if (!Has(removed, L(elements->At(i), 1))) continue;
      if (i < counted) --left;
      elements->DeleteItem(i);
    }
    if (L(frame, 0) == counted) SetL(frame, 0, left);
    SetL(frame, 3, left);
  }
}

// A panel names its floor by position (0 the base): it follows it, and goes with a deleted one.
void KeepPanels(CVK08Setten* panels, const FloorMap& map) {
  for (int i = panels ? panels->Count() - 1 : -1; i >= 0; --i) {
    CData2* panel = panels->At(i);
    if (map.Gone(L(panel, 0)))
      panels->DeleteItem(i);
    else
      SetL(panel, 0, map.To(L(panel, 0)));
  }
}

// The stories and the modes follow the floors while their counts are the ones the floors give.
void KeepStoriesAndModes(CVK08Data& model, const FloorMap& map, int storiesBefore, int modesBefore) {
  const int before = map.OldCount();
  const int after = model.flor ? model.flor->Count() : 0;
  if (model.kai && storiesBefore == before) {
    for (int index : map.Removed()) model.kai->DeleteItem(index);
    for (int index : map.Added())
      if (CData2* story = model.kai->InsertItem(index, model.parentWnd))
        vk08::SetStr(story, 0, vk08::FormatInt("%dF(insert)", index));
  }
  if (model.mode && modesBefore == 3 * before + 5) model.mode->SetItemNum(3 * after + 5, model.parentWnd);
}

void KeepFloorReferences(CVK08Data& model, const std::vector<int32_t>& before, int storiesBefore, int modesBefore) {
  const FloorMap map(before, FloorNumbers(model));
  const Groups removed = KeepGroups(model.elmGroup.get(), map);
  KeepMultiShearSprings(model.mss.get(), map, removed);
  for (auto& frames : model.fram) KeepFrameElements(frames.get(), removed);
  KeepPanels(model.setten.get(), map);
  KeepStoriesAndModes(model, map, storiesBefore, modesBefore);
}

template <class Edit>
auto EditStorey(CVK08Data* model, Edit edit) {
  const std::vector<int32_t> before = FloorNumbers(*model);
  const int stories = model->kai ? model->kai->Count() : 0;
  const int modes = model->mode ? model->mode->Count() : 0;
  auto result = edit();
  KeepFloorReferences(*model, before, stories, modes);
  return result;
}

}  // namespace

CData2* InsertVK08Storey(CVK08Data* m, int index) {
  if (!m || !m->flor) return nullptr;
  return EditStorey(m, [&] { return m->flor->InsertItem(index, m->parentWnd); });
}

void CopyVK08DataStoreyTables(CVK08Data* source, CVK08Data* destination) {
  CopyVK08DataKai(source, destination);
  CopyVK08DataElmGroup(source, destination);
  CopyVK08DataMode(source, destination);
  CopyVK08DataMss(source, destination);
  CopyVK08DataSetten(source, destination);
  CopyVK08DataFram(source, destination, 1);
  CopyVK08DataFram(source, destination, 0);
}

int DeleteVK08Storey(CVK08Data* m, int index) {
  if (!m || !m->flor || !m->flor->At(index)) return 0;
  return EditStorey(m, [&] { return m->flor->DeleteItem(index); });
}
