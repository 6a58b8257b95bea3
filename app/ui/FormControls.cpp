/*
 * Builds two shared pieces of form. RadioChoice translates between an index and the checked
 * button, with a hidden extra button in the group standing for no choice; Create must run before
 * Set, which may need that button. CreateDofGroup lays the check boxes out in a grid of four
 * columns and hands them back by number.
 */
#include "FormControls.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/ui/wxtext.h"

using plat::ui::ToWx;

void RadioChoice::Create(wxWindow* parent, wxSizer* sizer, const std::vector<int>& ids,
                         const std::vector<const char*>& texts, std::function<void()> clicked) {
  for (size_t i = 0; i < ids.size(); ++i) {
    auto* button = new wxRadioButton(parent, ids[i], ToWx(texts[i]), wxDefaultPosition, wxDefaultSize,
                                     i == 0 ? wxRB_GROUP : 0);
    if (clicked) button->Bind(wxEVT_RADIOBUTTON, [clicked](wxCommandEvent&) { clicked(); });
    buttons_.push_back(button);
    sizer->Add(button, 0, wxALL, 3);
  }
  // Created straight after the visible buttons and without wxRB_GROUP, so that it joins their
  // group and checking it clears them.
  none_ = new wxRadioButton(parent, wxID_ANY, wxString());
  none_->Hide();
}

// Any index out of range clears the choice, not only -1: with three buttons, 3 does so too.
void RadioChoice::Set(int index) {
  if (index >= 0 && index < Count())
    buttons_[static_cast<size_t>(index)]->SetValue(true);
  else
    none_->SetValue(true);
}

// The hidden button is not in buttons_, so when it is the checked one the loop finds nothing and
// the result is -1.
int RadioChoice::Get() const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->GetValue()) return static_cast<int>(i);
  return -1;
}

wxStaticBoxSizer* CreateDofGroup(wxWindow* parent, std::array<wxCheckBox*, kDofBoxCount>& boxes) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, ToWx("考慮する変位自由度"));
  wxWindow* box = group->GetStaticBox();
  auto label = [box](const char* text) { return new wxStaticText(box, wxID_ANY, ToWx(text)); };
  auto* grid = new wxFlexGridSizer(4, wxSize(16, 6));
  grid->Add(0, 0);
  for (const char* column : {"ｘ", "ｙ", "θ"}) grid->Add(label(column), 0, wxALIGN_CENTER);
  size_t n = 0;
  for (const char* row : {"上部構造", "基礎部スウェイ", "基礎部ロッキング"}) {
    grid->Add(label(row), 0, wxALIGN_CENTER_VERTICAL);
    // Rocking has no θ.
    const int columns = n == 6 ? 2 : 3;
    // n runs on across the rows: the first takes boxes 0 to 2, the second 3 to 5, the third 6 and
    // 7, which makes the ids 1098 to 1105.
    for (int column = 0; column < columns; ++column, ++n) {
      boxes[n] = new wxCheckBox(box, kDofFirstBoxId + static_cast<int>(n), wxString());
      grid->Add(boxes[n], 0, wxALIGN_CENTER);
    }
    if (columns == 2) grid->Add(0, 0);
  }
  group->Add(grid, 0, wxALL, 8);
  group->Add(label("θはZ軸まわりの回転変位"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  group->Add(label("ロッキングのx(y)は回転によって上部構造にx(y)方向の変位を生じさせる"), 0, wxALL, 8);
  return group;
}
