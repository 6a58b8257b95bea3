/*
 * Builds the wizard's window out of wxWidgets controls and ties it to the page and sheet objects
 * in WaveWizard, which hold the state. Each page window registers its controls by id and makes
 * itself the view of its page; through that pointer the page's values, control states and redraws
 * reach the screen. Control events go the other way, into handlers of the page. The sheet window
 * hands button presses to the wizard's sheet, whose onChange callback brings the new page, title
 * and button states back. The WaveWizard must outlive the window, because the destructors write to
 * it.
 */
#include "WxWizard.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cctype>
#include <climits>
#include <map>

#include "OndrelApp.h"
#include "WxSurface.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/wrap.h"
#include "platform/ui/wxtext.h"

namespace ondrel {

namespace {

using plat::ui::ToWx;

// A control that can leave the tab order.
template <class Base>
class TabStop : public Base {
 public:
  using Base::Base;
  // Keyboard navigation asks this method, while a click does not, so a control with tabStop off
  // can still take the focus by mouse.
  bool AcceptsFocusFromKeyboard() const override { return tabStop && Base::AcceptsFocusFromKeyboard(); }
  bool tabStop = true;
};
using Edit = TabStop<wxTextCtrl>;
using Button = TabStop<wxButton>;

// An integer as the class library's exchange reads one: blanks, a sign, digits, blanks.
bool ParseWholeInt(const std::string& text, int& value) {
  // The range check matters where long has 64 bits: 3000000000 fits a long but is refused here
  // instead of being cut down to an int. On failure value is not written, so a bound field keeps
  // its last good number.
  long v = 0;
  if (!plat::ParseInt(text, v) || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

// The window of one page: its controls by id, and the exchange of the page's fields with them.
class WxPage : public wxPanel, public PageView {
 public:
  // The page holds a raw pointer to this window. The destructor clears it, so a page that outlives
  // its window does not call into a deleted one.
  WxPage(wxWindow* parent, CHomePropPage& page) : wxPanel(parent), page_(page) { page_.view = this; }
  ~WxPage() override { page_.view = nullptr; }

  // Saving moves the controls into the fields, otherwise the fields go to the controls. A binding
  // without a control on this page is skipped. Saving carries on after an unreadable number, so
  // the fields behind it are still taken, and the result is false if at least one was refused.
  bool Exchange(bool save) override {
    bool ok = true;
    for (const FieldBinding& b : page_.Bindings()) {
      if (b.kind == FieldBinding::kRadio) {
        int& index = *static_cast<int*>(b.member);
        // The buttons of a group have consecutive ids, so the offset from b.id is the stored
        // index: with button b.id + 3 checked, index becomes 3. If none is checked while saving,
        // index keeps its value.
        for (int i = 0; i < b.radioCount; ++i) {
          auto* radio = dynamic_cast<wxRadioButton*>(Control(b.id + i));
          if (radio == nullptr) continue;
          if (!save)
            radio->SetValue(i == index);
          else if (radio->GetValue())
            index = i;
        }
        continue;
      }
      wxWindow* w = Control(b.id);
      if (w == nullptr) continue;
      auto* edit = dynamic_cast<wxTextCtrl*>(w);
      if (!save) {
        std::string text;
        switch (b.kind) {
          case FieldBinding::kText: text = *static_cast<std::string*>(b.member); break;
          case FieldBinding::kInt: text = plat::Format("%d", *static_cast<int*>(b.member)); break;
          // Fifteen significant digits; a negative zero shows as zero.
          default: text = plat::Format("%.15g", *static_cast<double*>(b.member) + 0.0); break;
        }
        const wxString shown = ToWx(text);
        if (edit) {
          // ChangeValue sends no text event, unlike SetValue; with one, filling the fields would
          // run the handlers meant for typing. Equal text is left alone so that the caret stays
          // where the user is typing.
          if (edit->GetValue() != shown) edit->ChangeValue(shown);
        } else if (w->GetLabel() != shown) {
          w->SetLabel(shown);
        }
        continue;
      }
      if (edit == nullptr) continue;  // labels are only shown
      // A read-only edit gets this far too, so its shown text is also written back to the bound
      // field.
      const std::string text = plat::ui::FromWx(edit->GetValue());
      switch (b.kind) {
        case FieldBinding::kText: *static_cast<std::string*>(b.member) = text; break;
        case FieldBinding::kInt:
          // Refuse stands on the left of && so that it runs even when an earlier field has already
          // made ok false.
          if (!ParseWholeInt(text, *static_cast<int*>(b.member))) ok = Refuse(edit, "整数を入力してください。") && ok;
          break;
        default: {
          double v = 0;
          if (plat::ParseDouble(text, v))
            *static_cast<double*>(b.member) = v;
          else
            ok = Refuse(edit, "数値を入力してください。") && ok;
          break;
        }
      }
    }
    return ok;
  }

  // Applies the page's state to each registered control. The state overrides the readOnly flag
  // given to AddEdit, so a field created read-only can become editable later.
  void ControlsChanged() override {
    for (auto& [id, w] : controls_) {
      const ControlState st = page_.Control(id);
      w->Show(st.shown);
      w->Enable(st.enabled);
      // The casts find the types that carry a tabStop flag; labels, radio buttons and the plot
      // frame are just shown and enabled.
      if (auto* edit = dynamic_cast<Edit*>(w)) {
        edit->SetEditable(!st.readOnly);
        edit->tabStop = st.tabStop;
      }
      if (auto* button = dynamic_cast<Button*>(w)) button->tabStop = st.tabStop;
    }
    // Sizers give hidden controls no space, so the rows have to be placed again after Show.
    Layout();
  }

  void Redraw() override {
    // Refresh merely marks the frame as stale, and Update then paints it before returning. A page
    // without a plot frame does nothing here.
    if (wxWindow* frame = Control(idc::kPlotFrame)) {
      frame->Refresh();
      frame->Update();
    }
  }

  wxWindow* Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
  }

  // Exchanges started by typing or moving the focus stay silent; a field that cannot be read
  // is reported when the page is left.
  bool quiet = false;

 protected:
  // The new control belongs to this panel, which deletes it; controls_ just refers to it. The Add
  // helpers below work the same way, and an id used twice on one page would leave the later
  // control in the map.
  Edit* AddEdit(int id, bool readOnly = false) {
    auto* e = new Edit(this, id, wxEmptyString, wxDefaultPosition, wxSize(160, -1), readOnly ? wxTE_READONLY : 0);
    controls_[id] = e;
    return e;
  }
  wxStaticText* AddStatic(int id, const char* text) {
    auto* s = new wxStaticText(this, id, ToWx(text));
    // Labels made with wxID_ANY share one id value, so they are not registered and cannot be
    // addressed by the page.
    if (id != wxID_ANY) controls_[id] = s;
    return s;
  }
  wxRadioButton* AddRadio(int id, const char* text, bool first) {
    // wxRB_GROUP opens a new group, and the buttons created after it join that group until the
    // next button with the flag. Creation order therefore decides which buttons exclude each
    // other.
    auto* r = new wxRadioButton(this, id, ToWx(text), wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
    controls_[id] = r;
    return r;
  }
  Button* AddButton(int id, const char* text) {
    auto* b = new Button(this, id, ToWx(text));
    controls_[id] = b;
    return b;
  }
  void Row(wxFlexGridSizer* grid, wxWindow* label, wxWindow* control, const char* unit = nullptr) {
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
    // The grid has three columns, so a row without a unit still adds an empty text; without it the
    // next label would slide into the unit column.
    grid->Add(new wxStaticText(this, wxID_ANY, unit ? ToWx(unit) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
  }
  void Row(wxFlexGridSizer* grid, const char* label, int id, const char* unit = nullptr, bool readOnly = false) {
    Row(grid, new wxStaticText(this, wxID_ANY, ToWx(label)), AddEdit(id, readOnly), unit);
  }
  static wxFlexGridSizer* Grid() {
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    // Column 1 holds the controls and takes the spare width; labels and units keep their natural
    // width.
    grid->AddGrowableCol(1);
    return grid;
  }
  // Runs a handler of the page for an event, with the page's exchanges kept silent.
  template <typename F>
  void Quietly(F f) {
    // A half-typed number such as "-" then makes an exchange return false without a message box
    // and without moving the focus.
    quiet = true;
    f();
    quiet = false;
  }

  // Filled by the constructors of the derived pages. Exchange and ControlsChanged can reach just
  // the controls entered here.
  std::map<int, wxWindow*> controls_;

 private:
  // Returns false in both modes, so the caller can fold it straight into its result.
  bool Refuse(wxWindow* control, const char* message) {
    if (!quiet) {
      OndrelError(message);
      control->SetFocus();
    }
    return false;
  }

  CHomePropPage& page_;
};

// The plot frame of the first page; painting draws what the plot holds.
class PlotFrame : public wxPanel {
 public:
  PlotFrame(wxWindow* parent, CTabWaveInfo1& page)
      : wxPanel(parent, idc::kPlotFrame, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), page_(page) {
    // wxAutoBufferedPaintDC requires this style. It also stops the system from erasing the
    // background, which is why the handler clears the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The plot size is meant for the inside of the sunken border. GetSize then gives the outer
    // size, border included, as the minimum, so the sizer does not squeeze the plot.
    SetClientSize(page.plotWidth, page.plotHeight);
    SetMinSize(GetSize());
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      const wxSize size = GetClientSize();
      WxSurface surface(dc);
      page_.Paint(surface, IRect{0, 0, size.x, size.y});
    });
  }

 private:
  CTabWaveInfo1& page_;
};

// Used for both the first and the last page of the sheet. What differs between the two has to come
// from their CTabWaveInfo1 objects, through bindings and control states.
class SummaryPage : public WxPage {
 public:
  SummaryPage(wxWindow* parent, CTabWaveInfo1& page) : WxPage(parent, page) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(AddStatic(idc::kFinishText, "[完了]ボタンでファイルを保存して処理を終了します。"), 0, wxBOTTOM, 6);
    auto* frame = new PlotFrame(this, page);
    // The frame is not made by an Add helper, so it is registered by hand; Redraw looks it up by
    // this id.
    controls_[idc::kPlotFrame] = frame;
    top->Add(frame, 0, wxBOTTOM, 8);
    auto* grid = Grid();
    Row(grid, AddStatic(idc::kNameLabel, "地震波名(&W)："), AddEdit(idc::kName));
    Row(grid, AddStatic(idc::kKindLabel, "種別："), AddEdit(idc::kKind, true));
    Row(grid, "データ数：", idc::kCount, nullptr, true);
    Row(grid, "時間間隔：", idc::kTimeStep, "(s)", true);
    Row(grid, "継続時間：", idc::kDuration, "(s)", true);
    Row(grid, "最大加速度：", idc::kMaxAcceleration, "(cm/s2)", true);
    Row(grid, "最大速度：", idc::kMaxVelocity, "(cm/s)", true);
    Row(grid, "最大変位：", idc::kMaxDisplacement, "(cm)", true);
    top->Add(grid, 0, wxEXPAND);
    SetSizer(top);
    // The plot is built for the frame's own size.
    const wxSize client = frame->GetClientSize();
    page.plotWidth = client.x;
    page.plotHeight = client.y;
  }
};

class SourcePage : public WxPage {
 public:
  SourcePage(wxWindow* parent, CTabWaveInfo2& page) : WxPage(parent, page), page_(page) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, ToWx("変換(読み込み)を行うファイル名(&F)：")));
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(AddEdit(idc::kSourcePath), 1, wxEXPAND);
    pathRow->Add(AddButton(idc::kBrowse, "..."), 0, wxLEFT, 4);
    top->Add(pathRow, 0, wxEXPAND | wxBOTTOM, 8);

    auto* kindBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("データの種別"));
    // The box is registered as well, so that the page can hide or disable the frame around the
    // radio buttons along with them.
    controls_[idc::kDataKindGroup] = kindBox->GetStaticBox();
    kindBox->Add(AddRadio(idc::kIndividual, "個別データ(&S)", true));
    kindBox->Add(AddRadio(idc::kCommon, "共通データ(&C)", false));
    top->Add(kindBox, 0, wxEXPAND | wxBOTTOM, 8);

    auto* typeBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("ファイルの種別"));
    const char* types[] = {"カンマ,スペース,タブでデータが区切られたファイル(&0)", "固定長によりデータが区切られたファイル(&1)",
                           "QT47 accファイル(&2)", "Pellifold 変換済ファイル(&3)", "Velkora 変換済ファイル(&4)"};
    // Exchange turns ids into indexes by their offset, so the order of these texts is the order of
    // the stored source type, 0 to 4. The flag on the first one separates this group from the data
    // kind above.
    for (int i = 0; i < 5; ++i) typeBox->Add(AddRadio(idc::kFirstSourceType + i, types[i], i == 0));
    top->Add(typeBox, 0, wxEXPAND);
    SetSizer(top);

    // Radio events travel up from the buttons to the panel, so one binding here serves both
    // groups.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Quietly([this] { page_.OnFieldChanged(); }); });
    Control(idc::kSourcePath)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Quietly([this] { page_.OnFieldChanged(); }); });
    Control(idc::kBrowse)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
  }

 private:
  void Browse() {
    std::string native;
    wxString folder;
    // An initial folder that is no existing directory is taken as a file path and cut to its
    // parent, so "/data/src.csv" opens "/data". If the conversion fails, folder stays empty and
    // the dialog picks its own start.
    if (plat::ToNativePath(page_.initialFolder, native)) {
      folder = wxString::FromUTF8(native.c_str());
      if (!wxFileName::DirExists(folder)) folder = wxFileName(folder).GetPath();
    }
    wxFileDialog dialog(this, ToWx("変換を行うファイルを開く"), folder, wxEmptyString,
                        ToWx("すべてのファイル(*.*)|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    std::string chosen;
    // The chosen name must be convertible to the program's own path encoding. If it is not, the
    // page keeps the path it had.
    if (!plat::FromNativePath(std::string(dialog.GetPath().utf8_str()), chosen)) {
      OndrelError("このファイル名はシフトJISで表せない文字を含むため扱えません。");
      return;
    }
    page_.SetBrowsedPath(chosen);
  }

  // The same object as the private reference in WxPage, but with its own type, so that the
  // handlers can call functions specific to this page.
  CTabWaveInfo2& page_;
};

// Pages 108 and 109: the presets, the duration that follows count and step, the step's format.
class ParamPage : public WxPage {
 public:
  ParamPage(wxWindow* parent, CReadParamPage& page) : WxPage(parent, page), page_(page) {}

 protected:
  void AddPresets(wxSizer* top) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // By the rule in the note below, this label stands for 2000 / 8388608, about 0.000238 gal per
    // count. The button passes just its id, and the page chooses the scale.
    row->Add(AddButton(idc::kPreset1, "2000(gal)/8388608"), 0, wxRIGHT, 4);
    row->Add(AddButton(idc::kPreset2, "3920(gal)/6182761"), 0, wxRIGHT, 4);
    row->Add(AddButton(idc::kPreset3, "2000(gal)/6182761"));
    top->Add(row, 0, wxTOP, 8);
    // What the buttons are for, where they are.
    auto* note = new wxStaticText(this, wxID_ANY,
                                  ToWx("記録が整数のカウント値のときの読み込み倍率です。記録計のフルスケールの加速度(gal)を"
                                       "フルスケールのカウント値で割った値を「読み込み倍率」に入れます。記録が加速度(gal)"
                                       "なら倍率は1、g単位なら980.665です。"));
    plat::ui::WrapLabel(note, FromDIP(420));
    top->Add(note, 0, wxTOP, 4);
    for (int id : {idc::kPreset1, idc::kPreset2, idc::kPreset3})
      Control(id)->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { Quietly([this, id] { page_.OnScalePreset(id); }); });
  }
  // Call this after both edits have been added, since Control gives null for an unknown id and the
  // result is used unchecked.
  void Follow(int countId, int stepId) {
    for (int id : {countId, stepId})
      Control(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Quietly([this] { page_.RecomputeDuration(); }); });
    Control(stepId)->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      Quietly([this] { page_.OnTimeStepKillFocus(); });
      // Without Skip the native control would not see the focus change, and its caret handling
      // could break.
      e.Skip();
    });
  }

  CReadParamPage& page_;
};

// The numeric ids count per page: 2007 is the number of samples here but the start column on the
// fixed-width page. They do not collide because each page looks controls up in its own map.
class DelimitedPage : public ParamPage {
 public:
  DelimitedPage(wxWindow* parent, CTabWaveInfo3& page) : ParamPage(parent, page) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = Grid();
    Row(grid, "読み込み開始行(&R)：", idc::kStartRow);
    Row(grid, "読み込みデータ数(&M)：", 2007);
    Row(grid, "波形の時間間隔(&I)：", 2008, "(s)");
    Row(grid, "波形の継続時間：", 2009, "(s)", true);
    Row(grid, "読み込み倍率(&F)：", 2010);
    top->Add(grid, 0, wxEXPAND);
    AddPresets(top);
    SetSizer(top);
    Follow(2007, 2008);
  }
};

class FixedWidthPage : public ParamPage {
 public:
  FixedWidthPage(wxWindow* parent, CTabWaveInfo4& page) : ParamPage(parent, page) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = Grid();
    Row(grid, "読み込み開始行(&R)：", idc::kStartRow);
    Row(grid, "読み込み開始列(&C)：", 2007);
    Row(grid, "1行のデータ数(&D)：", 2008);
    Row(grid, "1データの桁数(&K)：", 2009);
    Row(grid, "読み込みデータ数(&M)：", 2010);
    Row(grid, "波形の時間間隔(&I)：", 2011, "(s)");
    Row(grid, "波形の継続時間：", 2012, "(s)", true);
    Row(grid, "読み込み倍率(&F)：", 2013);
    top->Add(grid, 0, wxEXPAND);
    AddPresets(top);
    SetSizer(top);
    // Here 2010 is the sample count and 2011 the time step; the read-only duration in 2012 follows
    // them.
    Follow(2010, 2011);
  }
};

class PeaksPage : public WxPage {
 public:
  PeaksPage(wxWindow* parent, CTabWaveInfo5& page) : WxPage(parent, page) {
    auto* grid = Grid();
    Row(grid, "最大加速度(&A)：", idc::kPeakAcceleration, "(cm/s2)");
    Row(grid, "最大速度(&V)：", idc::kPeakVelocity, "(cm/s)");
    Row(grid, "最大変位(&D)：", idc::kPeakDisplacement, "(cm)");
    SetSizer(grid);
    for (int id : {idc::kPeakAcceleration, idc::kPeakVelocity, idc::kPeakDisplacement})
      Control(id)->Bind(wxEVT_KILL_FOCUS, [this, &page, id](wxFocusEvent& e) {
        // page is a reference to the wizard's own object, so capturing it by reference stays valid
        // after this constructor has returned.
        Quietly([&page, id] { page.OnPeakKillFocus(id); });
        e.Skip();
      });
  }
};

}  // namespace

WxWaveSheet::WxWaveSheet(wxWindow* parent, WaveWizard& wizard)
    : wxDialog(parent, wxID_ANY, ToWx(wizard.sheet.caption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      wizard_(wizard) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  book_ = new wxSimplebook(this);
  // The order must match the page indexes of the wizard's sheet, because ShowSheetState uses
  // ActiveIndex directly as the book's page. Each entry must derive from WxPage, since PageControl
  // casts without a check.
  pages_ = {new SummaryPage(book_, wizard.first), new SourcePage(book_, wizard.source),
            new DelimitedPage(book_, wizard.delimited), new FixedWidthPage(book_, wizard.fixedWidth),
            new PeaksPage(book_, wizard.peaks), new SummaryPage(book_, wizard.last)};
  for (wxWindow* page : pages_) book_->AddPage(page, wxEmptyString);
  top->Add(book_, 1, wxEXPAND | wxALL, 10);
  top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  const std::pair<int, const char*> specs[] = {{kIdWizBack, "< 戻る(&B)"},
                                               {kIdWizNext, "次へ(&N) >"},
                                               {kIdWizFinish, "完了"},
                                               {wxID_CANCEL, "キャンセル"},
                                               {kIdHelp, "ヘルプ"}};
  for (auto [id, text] : specs) {
    auto* b = new wxButton(this, id, ToWx(text));
    buttons->Add(b, 0, wxLEFT, 6);
    // The capture id = id makes a plain copy, as C++17 does not let a lambda capture a structured
    // binding directly.
    b->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { Press(id); });
  }
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);

  SheetButton(kIdHelp)->Show(wizard.sheet.helpButtons);
  // The accelerator arrives as a menu event and not through the button, so F1 asks for help even
  // while the Help button is hidden.
  wxAcceleratorEntry help(wxACCEL_NORMAL, WXK_F1, kIdHelp);
  SetAcceleratorTable(wxAcceleratorTable(1, &help));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { Press(kIdHelp); }, kIdHelp);
  // The window's close box takes the same path as Cancel, so the sheet learns of it too.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Press(wxID_CANCEL); });
  // Connected last, because ShowSheetState uses the book and the buttons without null checks.
  wizard_.sheet.onChange = [this] { ShowSheetState(); };
}

// The wizard lives on after the window, so the callback that captures this must go. The page
// windows are deleted afterwards by the base class and detach themselves in the same way.
WxWaveSheet::~WxWaveSheet() { wizard_.sheet.onChange = nullptr; }

void WxWaveSheet::Begin() {
  wizard_.sheet.Start();
  // Start can change which controls are shown, so the size is fitted after it and the centring
  // uses the final size.
  Fit();
  CentreOnParent();
}

wxButton* WxWaveSheet::SheetButton(int id) const { return dynamic_cast<wxButton*>(FindWindow(id)); }

wxWindow* WxWaveSheet::PageControl(int index, int id) const {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
  return static_cast<WxPage*>(pages_[static_cast<size_t>(index)])->Control(id);
}

void WxWaveSheet::ShowSheetState() {
  const CWaveSheet& sheet = wizard_.sheet;
  if (!sheet.title.empty()) SetTitle(ToWx(sheet.title));
  // ActiveIndex is negative while no page is active, and the book then stays as it is.
  // ChangeSelection switches without sending page events.
  if (sheet.ActiveIndex() >= 0 && book_->GetSelection() != sheet.ActiveIndex()) book_->ChangeSelection(sheet.ActiveIndex());
  // Next and Finish take turns: with kWizBack and kWizFinish set, Back is enabled, Next is hidden
  // and Finish appears.
  const bool finish = (sheet.buttons & kWizFinish) != 0;
  SheetButton(kIdWizBack)->Enable((sheet.buttons & kWizBack) != 0);
  SheetButton(kIdWizNext)->Show(!finish);
  SheetButton(kIdWizNext)->Enable((sheet.buttons & kWizNext) != 0);
  SheetButton(kIdWizFinish)->Show(finish);
  Layout();
}

void WxWaveSheet::Press(int id) {
  CWaveSheet& sheet = wizard_.sheet;
  switch (id) {
    case kIdWizBack: sheet.Back(); break;
    case kIdWizNext: sheet.Next(); break;
    case kIdWizFinish:
      // A refused Finish leaves the dialog open. EndModal is allowed just for a modal dialog, so
      // the check lets Press work on a sheet that was merely created or shown.
      if (sheet.Finish() && IsModal()) EndModal(wxID_OK);
      break;
    case wxID_CANCEL:
      sheet.Cancel();
      if (IsModal()) EndModal(wxID_CANCEL);
      break;
    case kIdHelp: sheet.OnHelp(); break;
    default: break;
  }
}

bool RunWaveWizardModal(WaveWizard& wizard, wxWindow* parent) {
  WxWaveSheet sheet(parent, wizard);
  sheet.Begin();
  // Both the dialog's result and the sheet's outcome must agree. The window is gone on return,
  // while the wizard still holds its results for the caller.
  return sheet.ShowModal() == wxID_OK && wizard.sheet.outcome == CWaveSheet::kFinished;
}

}  // namespace ondrel
