/*
 * Builds and runs a modeless dialog that joins a clicked model and a clicked stroke into one text
 * and hands it to the caller's record. Two index files name the grid definitions and the row
 * files; FillGrid loads the rows into a grid. Clicks come back as posted grid messages through
 * OnGridMessage to OnGridClick, and ShowSelection joins the parts for OnCopy. ReadIndexFiles must
 * succeed before CreateWindow, since tabs, definitions and rows all come from the indexes. Both
 * grid helpers are null after a failed definition, so later methods test them.
 */
#include "SectoryDlg1.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Lodric.h"
#include "SectoryData.h"
#include "gridctrl.h"
#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"

using plat::ui::ToWx;

namespace {

constexpr const char* kIndexFile = "Sectory.xml";
constexpr const char* kStrokeIndexFile = "Sectory2.xml";
// The stroke as the selection takes it: every plus-minus sign becomes a minus sign.
std::string StrokeText(const std::string& cell) {
  static const std::string plusMinus = "±";
  std::string out;
  for (size_t i = 0; i < cell.size();) {
    // A lead byte takes its trail byte along, so a trail byte is never compared as a character of
    // its own. A lead byte that ends the text is copied alone. A cell "±50" gives "-50".
    const size_t step = plat::IsCp932LeadByte(static_cast<unsigned char>(cell[i])) && i + 1 < cell.size() ? 2 : 1;
    if (cell.compare(i, step, plusMinus) == 0)
      out += '-';
    else
      out.append(cell, i, step);
    i += step;
  }
  return out;
}

}  // namespace

// Only the helpers and row containers are made here. The window waits for CreateWindow, so a
// failed index read can drop the object before anything is shown.
CSectoryDlg1::CSectoryDlg1(plat::WindowHandle parent, std::string folder, std::string helpFile, int helpContext)
    : parent_(parent), folder_(std::move(folder)), helpFile_(std::move(helpFile)), helpContext_(helpContext) {
  modelGrid_ = CreateCLatticorHelper();
  strokeGrid_ = CreateCLatticorHelper();
  modelIndex_ = CreateCData2Ext();
  strokeIndex_ = CreateCData2Ext();
  modelRows_ = CreateCData2Ext();
  strokeRows_ = CreateCData2Ext();
}

CSectoryDlg1::~CSectoryDlg1() {
  // Several dialogs can be open at once; closing an older one must not clear the pointer to a
  // newer one.
  if (sectory::CurrentDialog() == this) sectory::CurrentDialog() = nullptr;
  // The grids go first: they show the rows.
  DeleteCLatticorHelper(modelGrid_);
  DeleteCLatticorHelper(strokeGrid_);
  DeleteCData2Ext(modelIndex_);
  DeleteCData2Ext(strokeIndex_);
  DeleteCData2Ext(modelRows_);
  DeleteCData2Ext(strokeRows_);
}

std::string CSectoryDlg1::PathOf(const std::string& name) const { return plat::JoinPath(folder_, name); }

// Stops at the first index that fails, after telling the user. The message is placed over the
// caller's window because the dialog has none yet.
bool CSectoryDlg1::ReadIndexFiles() {
  for (auto [index, name] : {std::pair{modelIndex_, kIndexFile}, std::pair{strokeIndex_, kStrokeIndexFile}}) {
    if (ReadCData2ExtXml(index, PathOf(name).c_str()) != 0) {
      plat::MessageBox(parent_, "設定ファイルの読み込みに失敗しました", "", plat::kMbOk);
      return false;
    }
  }
  return true;
}

// Gives false only when the dialog window itself cannot be made. Missing tabs or grid definitions
// are reported, and the dialog still opens without them.
bool CSectoryDlg1::CreateWindow(const std::string& caption) {
  wxWindow* parent = plat::ui::FromHandle(parent_);
  if (!Create(parent, wxID_ANY, ToWx(caption), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
    return false;
  SetSize(ConvertDialogToPixels(wxSize(324, 350)));

  tabs_ = new wxNotebook(this, SECTORY_ID_TAB);
  auto* label = new wxStaticText(this, wxID_ANY, ToWx("現在選択中の型式とストローク："));
  selectionEdit_ = new wxTextCtrl(this, SECTORY_ID_SELECTION, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxTE_READONLY);
  copyButton_ = new wxButton(this, SECTORY_ID_COPY, ToWx("コピー(&C)"));
  copyButton_->Disable();
  auto* close = new wxButton(this, SECTORY_ID_CLOSE, ToWx("閉じる(&X)"));
  auto* note = new wxStaticText(this, wxID_ANY,
                                ToWx("最大減衰力は，'052’=500kN，'102'=1000kN，'152'=1500ｋN，'202'=2000kN\n"
                                     "リリーフ荷重Frは最大減衰力の80%に設定"));
  auto* help = new wxButton(this, SECTORY_ID_HELP, ToWx("ヘルプ(&H)"));

  MakeTabs();
  wxWindow* modelWindow = nullptr;
  wxWindow* strokeWindow = nullptr;
  // Without either definition the dialog has no grids.
  if (!ReadGridDefinition(modelGrid_, modelIndex_) || !ReadGridDefinition(strokeGrid_, strokeIndex_)) {
    // One failed definition drops both grids, since a selection needs a model and a stroke.
    // Setting the pointers to null keeps the destructor from freeing the helpers again and turns
    // the fill and click methods into no-ops.
    DeleteCLatticorHelper(modelGrid_);
    DeleteCLatticorHelper(strokeGrid_);
    modelGrid_ = nullptr;
    strokeGrid_ = nullptr;
  }
  if (modelGrid_ && strokeGrid_) {
    modelWindow = CreateCGridCtrl(modelGrid_, this, SECTORY_ID_MODEL_GRID, wxRect(0, 0, 400, 300));
    strokeWindow = CreateCGridCtrl(strokeGrid_, this, SECTORY_ID_STROKE_GRID, wxRect(0, 0, 400, 60));
  }

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(tabs_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  if (modelWindow) top->Add(modelWindow, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  if (strokeWindow) {
    strokeWindow->SetMinSize(wxSize(-1, 56));
    top->Add(strokeWindow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  }
  auto* selectionRow = new wxBoxSizer(wxHORIZONTAL);
  selectionRow->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  selectionRow->Add(selectionEdit_, 1, wxALIGN_CENTER_VERTICAL);
  top->Add(selectionRow, 0, wxEXPAND | wxALL, 8);
  top->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(copyButton_, 0, wxRIGHT, 4);
  buttons->Add(close, 0, wxRIGHT, 4);
  buttons->Add(help, 0);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
  // Made smaller by the engineer, the dialog still shows the note and the buttons.
  SetMinClientSize(top->GetMinSize());
  Layout();

  if (modelWindow && strokeWindow) {
    // The tabs must exist by now: the selected page number picks the row file. The page event is
    // not bound yet, so the first fill is called directly.
    FillModelGrid(tabs_->GetSelection());
    FillStrokeGrid();
    // Tab leaves the models for the strokes, and the strokes for Copy.
    SetLatticorNextWnd(modelGrid_, strokeWindow);
    SetLatticorPrevWnd(modelGrid_, tabs_);
    SetLatticorNextWnd(strokeGrid_, copyButton_);
    SetLatticorPrevWnd(strokeGrid_, modelWindow);
    // Tab order follows creation order, and the grids were made after the edit field and the
    // buttons. These moves put the field, Copy, Close and Help behind the strokes.
    selectionEdit_->MoveAfterInTabOrder(strokeWindow);
  }
  copyButton_->MoveAfterInTabOrder(selectionEdit_);
  close->MoveAfterInTabOrder(copyButton_);
  help->MoveAfterInTabOrder(close);

  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    if (event.GetEventObject() == tabs_) OnTabChanged();
  });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopy(); }, SECTORY_ID_COPY);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, SECTORY_ID_CLOSE);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, SECTORY_ID_HELP);
  // A modeless dialog that is closed goes for good (a hidden one would linger unseen).
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
  Bind(wxEVT_CHAR_HOOK, &CSectoryDlg1::OnKey, this);
  Bind(plat::ui::EVT_GRID_MESSAGE, &CSectoryDlg1::OnGridMessage, this);
  return true;
}

// Page i stands for child i of the model index, and FillModelGrid relies on that match. A missing
// child therefore ends the loop instead of being skipped, which would shift the later pages.
void CSectoryDlg1::MakeTabs() {
  const int count = GetCData2ExtSize(modelIndex_);
  for (int i = 0; i < count; ++i) {
    const CData2* tab = GetCData2ExtData(modelIndex_, i);
    if (tab == nullptr) {
      plat::MessageBox(parent_, "タブの作成に失敗しました", "", plat::kMbOk);
      return;
    }
    // The pages stay empty: both grids serve every tab.
    auto* page = new wxPanel(tabs_, wxID_ANY, wxDefaultPosition, wxSize(1, 1));
    tabs_->AddPage(page, ToWx(CData2NameText(tab)));
  }
}

bool CSectoryDlg1::ReadGridDefinition(CLatticorHelper* grid, CData2Ext* index) {
  // Text 0 of the index's own record names the grid definition, while text 0 of a child names a
  // row file, as FillGrid uses it.
  const std::string path = PathOf(CData2Text(AsCData2(index), 0));
  if (ReadLatticorGridCtrl(grid, path.c_str()) == 0) return true;
  plat::MessageBox(parent_, plat::Format("%s 読み込みに失敗しました", path.c_str()), "", plat::kMbOk);
  return false;
}

// The grid is cleared before anything can fail and is rebuilt in every case, so after a failure it
// does not go on showing the previous tab's rows. A child of -1, the selection of a notebook
// without pages, is reported like a missing record.
bool CSectoryDlg1::FillGrid(CLatticorHelper* grid, CData2Ext* rows, CData2Ext* index, int child) {
  ClearLatticorAllData(grid);
  const CData2* record = child >= 0 ? GetCData2ExtData(index, child) : nullptr;
  bool filled = false;
  if (record == nullptr) {
    plat::MessageBox(parent_, "データファイルの取得に失敗しました", "", plat::kMbOk);
  } else if (ReadCData2ExtXml(rows, PathOf(CData2Text(record, 0)).c_str()) != 0) {
    plat::MessageBox(parent_, "データファイルの読み込みに失敗しました", "", plat::kMbOk);
  } else {
    AddLatticorData2Ext(grid, rows);
    filled = true;
  }
  MakeLatticorGridCtrl(grid, 0, 1);
  // The catalogue is read, never edited.
  SetLatticorAllReadOnly(grid);
  return filled;
}

void CSectoryDlg1::FillModelGrid(int tab) {
  if (modelGrid_ == nullptr || !FillGrid(modelGrid_, modelRows_, modelIndex_, tab)) return;
  const int count = GetCData2ExtSize(modelRows_);
  for (int i = 0; i < count; ++i) {
    const CData2* row = GetCData2ExtData(modelRows_, i);
    // Fields 2 to 4 hold red, green and blue. The mask keeps each to one byte, so that a value
    // such as 300 becomes 44 and does not spill into the next colour.
    const uint32_t red = static_cast<uint32_t>(GetCData2LongData(row, 2)) & 0xFF;
    const uint32_t green = static_cast<uint32_t>(GetCData2LongData(row, 3)) & 0xFF;
    const uint32_t blue = static_cast<uint32_t>(GetCData2LongData(row, 4)) & 0xFF;
    // Data row i is grid row i + 1. Red sits in the lowest byte: 255, 128, 0 gives 0x0080FF.
    SetLatticorItemBkColour(modelGrid_, i + 1, 0, red | (green << 8) | (blue << 16));
  }
}

void CSectoryDlg1::FillStrokeGrid() {
  // The strokes come from child 0 whatever the tab, so a tab change does not refill them.
  if (strokeGrid_) FillGrid(strokeGrid_, strokeRows_, strokeIndex_, 0);
}

// Since stroke_ is kept, one click on a model of the new tab is enough for ShowSelection to enable
// Copy again.
void CSectoryDlg1::OnTabChanged() {
  FillModelGrid(tabs_->GetSelection());
  // A new tab needs a new model; the stroke stays chosen.
  model_.clear();
  selection_.clear();
  selectionEdit_->Clear();
  copyButton_->Disable();
}

void CSectoryDlg1::SelectTab(int tab) {
  const int count = static_cast<int>(tabs_->GetPageCount());
  if (count == 0) return;
  // The remainder of a negative number is negative in C++, hence the added count. With 4 tabs, -1
  // gives 3 and 4 gives 0, so stepping wraps at both ends.
  tab = (tab % count + count) % count;
  // ChangeSelection sends no event: the tab change runs once, here.
  tabs_->ChangeSelection(static_cast<size_t>(tab));
  OnTabChanged();
  tabs_->SetFocus();
}

// A click in any column of the model grid picks that row's model, while in the stroke grid the
// clicked cell itself is the stroke.
void CSectoryDlg1::OnGridClick(int grid, int row, int column) {
  if (grid == SECTORY_ID_MODEL_GRID && modelGrid_) {
    // The model is the row's name, shown in the row header.
    model_ = GetCellDispText(modelGrid_, row, 0);
  } else if (grid == SECTORY_ID_STROKE_GRID && strokeGrid_) {
    stroke_ = StrokeText(GetCellDispText(strokeGrid_, row, column));
  } else {
    return;
  }
  ShowSelection();
}

// The two clicks may come in either order; nothing is shown until both parts are there. Model "A"
// with stroke "-50" gives "A-50".
void CSectoryDlg1::ShowSelection() {
  if (model_.empty() || stroke_.empty()) return;
  selection_ = model_ + stroke_;
  selectionEdit_->SetValue(ToWx(selection_));
  copyButton_->Enable();
}

void CSectoryDlg1::OnCopy() {
  if (!selection_.empty()) {
    // The text control copies only its selected text to the clipboard, so everything is selected
    // first.
    selectionEdit_->SelectAll();
    selectionEdit_->Copy();
  }
  if (SectoryData* data = sectory::CurrentData()) {
    // Stored before the message is posted, so the parent finds the new text when it handles the
    // command. Without a current record, Copy fills only the clipboard.
    data->SeleteStr = selection_;
    // The dialog stays open: the caller closes it when it has taken the text.
    plat::PostMessage(parent_, plat::MakeMessage(plat::kMsgCommand, static_cast<unsigned>(data->PostID)),
                      static_cast<uintptr_t>(data->PostID), 0);
  }
}

void CSectoryDlg1::OnHelp() { plat::ShowHelp(helpFile_, helpContext_); }

// The message carries the grid's control id in WParam, the row in the low word and the column in
// the high word.
void CSectoryDlg1::OnGridMessage(plat::ui::PostedMessageEvent& event) {
  if (event.Number() == LATTICOR_CELL_CLICKED)
    OnGridClick(static_cast<int>(event.WParam()), static_cast<int>(event.LowWord()),
                static_cast<int>(event.HighWord()));
}

// The char hook sees a key before the focused control does. A key handled here ends here;
// event.Skip() at the end passes the others on to the grids and to Tab navigation.
void CSectoryDlg1::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Returning without Skip swallows plain Enter, so it neither presses a button nor reaches a
  // grid.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) return;
  if (key == WXK_F1 && !event.HasAnyModifiers()) {
    OnHelp();
    return;
  }
  if (key == WXK_ESCAPE && !event.HasAnyModifiers()) {
    Close();
    return;
  }
  if (event.GetModifiers() == wxMOD_CONTROL && (key == WXK_PAGEUP || key == WXK_PAGEDOWN)) {
    const int current = tabs_->GetSelection();
    // The step may leave the range by one at either end; SelectTab wraps it.
    SelectTab(current + (key == WXK_PAGEDOWN ? 1 : -1));
    return;
  }
  event.Skip();
}
