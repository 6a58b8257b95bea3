// Controls the program's forms and dialogs share: a radio group that can show no choice, and
// the grid of the eight displacement degrees of freedom.
#pragma once

#include <array>
#include <functional>
#include <vector>

class wxCheckBox;
class wxRadioButton;
class wxSizer;
class wxStaticBoxSizer;
class wxWindow;

// A radio group as the platform's data exchange sees it: the index of the checked button in
// tab order, -1 when none is. The toolkit keeps one button of a group checked, so a hidden
// last button stands for "none".
class RadioChoice {
 public:
  // The buttons with their ids and texts (CP932), children of `parent`, each added to `sizer`;
  // the first starts the group. `clicked` runs when the engineer checks one of them.
  void Create(wxWindow* parent, wxSizer* sizer, const std::vector<int>& ids, const std::vector<const char*>& texts,
              std::function<void()> clicked = {});
  void Set(int index);
  int Get() const;
  wxRadioButton* Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  int Count() const { return static_cast<int>(buttons_.size()); }

 private:
  std::vector<wxRadioButton*> buttons_;
  wxRadioButton* none_ = nullptr;
};

// The group "考慮する変位自由度": check boxes 1098 to 1105 under the rows 上部構造, 基礎部スウェイ,
// 基礎部ロッキング and the columns ｘ, ｙ, θ (rocking has no θ), with the two notes. Box n is
// boxes[n].
constexpr int kDofBoxCount = 8;
constexpr int kDofFirstBoxId = 1098;
wxStaticBoxSizer* CreateDofGroup(wxWindow* parent, std::array<wxCheckBox*, kDofBoxCount>& boxes);
