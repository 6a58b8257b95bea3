// The five calculation-condition forms: weights and inertia, damping, the response analysis,
// the displacement degrees of freedom and the Takeda model's parameter. Each condition is one
// value of the base-data list header; a form shows the values of its own model copy and hands
// every change to CVelkora08Doc::UpdateModel as one UPDATE_BASE edit.
#pragma once

#include <wx/scrolwin.h>

#include <array>
#include <string>
#include <vector>

#include "CalcConditionMaps.h"
#include "FormControls.h"
#include "ModelObserver.h"

class CCommand;
class CData2;
class CVK08Data;
class CVelkora08Doc;
class wxCheckBox;
class wxSizer;
class wxTextCtrl;

// Form 5's edit.
constexpr int IDC_CALC_TAKEDA = 1120;

// What the forms share: the model copy, the update rules, the initial update and the submit. A
// form scrolls when its window is smaller than its controls.
class CCalcConditionFormView : public wxScrolledWindow, public CModelObserver {
 public:
  ~CCalcConditionFormView() override;
  CCalcConditionFormView(const CCalcConditionFormView&) = delete;
  CCalcConditionFormView& operator=(const CCalcConditionFormView&) = delete;

  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override { OnUpdate(sender, kind, command); }
  void OnOwnEditTaken(CVK08Data* copy, uint64_t before, uint64_t after) override {
    if (copy == model_) step_.Followed(before, after);
  }
  // Loads the document's model and fills the form; names the frame and gives it the document.
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CUpdateSender* sender, int hint, CCommand* command);
  // Reads the values from the copy and shows them.
  virtual void Fill() = 0;

  CVelkora08Doc* GetDocument() const { return document_; }
  CVK08Data* GetModelCopy() const { return model_; }
  const std::string& GetTitle() const { return title_; }

 protected:
  // `alwaysCopyPart`: an edit's part is copied even into a copy without base data (the
  // response-analysis form); the others then take the whole document model.
  CCalcConditionFormView(wxWindow* parent, CVelkora08Doc* document, std::string title, bool alwaysCopyPart);

  // A radio group on the form, with the index it showed or took last (0 in a new form).
  struct RadioGroup {
    const CalcRadioGroup* group = nullptr;
    RadioChoice buttons;
    int index = 0;
  };
  // A group box of radio buttons with the group's texts; the buttons report their clicks to
  // OnGroupClicked.
  wxSizer* AddRadioGroup(RadioGroup& radio, const CalcRadioGroup& group, const char* caption,
                         const std::vector<const char*>& texts);
  wxCheckBox* AddCheckBox(wxWindow* parent, int id, const char* text);
  virtual void OnGroupClicked(RadioGroup&) {}
  virtual void OnCheckClicked(int) {}
  // A button the engineer can see stays where it is when it takes the focus: scrolling its group
  // box into view under the pressed mouse would move the button away before the release, and the
  // click would be lost. Keys still bring a hidden control into view.
  bool ShouldScrollToChildOnFocus(wxWindow* child) override;

  // The base-data list header of the copy, null without base data.
  CData2* BaseHeader() const;
  int BaseLong(int index) const;
  void SetBaseLong(int index, int value);
  // One UPDATE_BASE edit of the whole copy.
  void Submit();
  void SetCaption(const std::string& text);

 private:
  CVelkora08Doc* document_;
  CVK08Data* model_;
  std::string title_;
  bool alwaysCopyPart_;
  bool registered_ = false;
  // Where the form's copy stands against the model: a refresh that finds it current loads nothing.
  CModelStep step_;
};

// Radio-group forms (1 to 3): a click pulls every group, and stores the clicked group's value
// when it differs from the stored one.
class CCalcConditionRadioForm : public CCalcConditionFormView {
 public:
  void Fill() override;

 protected:
  using CCalcConditionFormView::CCalcConditionFormView;
  void OnGroupClicked(RadioGroup& radio) override;
  // The form's groups, for the shared fill and click.
  std::vector<RadioGroup*> groups_;
};

// "重量の設定条件"
class CCalcCondition1FormView : public CCalcConditionRadioForm {
 public:
  CCalcCondition1FormView(wxWindow* parent, CVelkora08Doc* document);

 private:
  RadioGroup weight_, centroid_, rocking_;
};

// "減衰の指定条件"
class CCalcCondition2FormView : public CCalcConditionRadioForm {
 public:
  CCalcCondition2FormView(wxWindow* parent, CVelkora08Doc* document);

 private:
  RadioGroup type_, base_, instant_;
};

// "応答解析の条件", with the check box of the additional damping elements.
class CCalcCondition3FormView : public CCalcConditionRadioForm {
 public:
  CCalcCondition3FormView(wxWindow* parent, CVelkora08Doc* document);
  void Fill() override;

 protected:
  void OnGroupClicked(RadioGroup& radio) override;
  void OnCheckClicked(int id) override;

 private:
  // Takes the check box into its member as the group clicks do.
  void PullCheck();
  RadioGroup integration_, ground_, rocking_;
  wxCheckBox* addedDamping_ = nullptr;
  int addedDampingChecked_ = 0;
};

// "変位自由度の設定": eight check boxes; every click stores all eight and submits.
class CCalcCondition4FormView : public CCalcConditionFormView {
 public:
  CCalcCondition4FormView(wxWindow* parent, CVelkora08Doc* document);
  // Also disables the superstructure's θ and both rocking boxes for data of the
  // isolation-design mode, once.
  void OnInitialUpdate() override;
  void Fill() override;

 protected:
  void OnCheckClicked(int id) override;

 private:
  std::array<wxCheckBox*, kDofBoxCount> boxes_{};
};

// "TAKEDAモデルの条件": the internal loop parameter, 0 to 1, taken when the edit is left.
class CCalcCondition5FormView : public CCalcConditionFormView {
 public:
  CCalcCondition5FormView(wxWindow* parent, CVelkora08Doc* document);
  void Fill() override;
  // Leaving the edit.
  void OnEditLeft();

 private:
  wxTextCtrl* edit_ = nullptr;
};
