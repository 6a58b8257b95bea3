#include "GridWindow.h"

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/renderer.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "gridctrl.h"
#include "platform/ui/wxtext.h"

namespace plat::ui::grid {

namespace {

constexpr int kMenuInsert = wxID_HIGHEST + 1;
constexpr int kMenuAppend = wxID_HIGHEST + 2;
constexpr int kMenuDelete = wxID_HIGHEST + 3;
constexpr int kMenuCopy = wxID_HIGHEST + 4;
constexpr int kMenuPaste = wxID_HIGHEST + 5;
// Room beside a header's text: the header's frame and a little air.
constexpr int kHeaderPadding = 12;

wxColour FromColourRef(uint32_t colour) { return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

bool IsNumber(const ColumnDef& c) { return c.kind == ValueKind::kDouble || c.kind == ValueKind::kLong; }

// A combo box over its cell: as tall as the toolkit draws it, centred on the row, and from the
// cell's left edge on, so that it covers its own cell and not its neighbour's.
void PlaceOverCell(wxControl* control, const wxRect& cell) {
  wxRect rect = cell;
  const wxSize best = control->GetBestSize();
  if (best.y > rect.height) {
    rect.y -= (best.y - rect.height) / 2;
    rect.height = best.y;
  }
  control->SetSize(rect, wxSIZE_ALLOW_MINUS_ONE);
}

// A choice cell: the list is the row's own, filled when the editor opens; what is applied is
// the position picked, so two choices with one label stay apart. A choice may also be typed:
// its text, or the number it stands for; anything else is refused with the reason.
class ChoiceEditor : public wxGridCellChoiceEditor {
 public:
  explicit ChoiceEditor(GridCore& core) : wxGridCellChoiceEditor(wxArrayString(), true), core_(core) {}

  wxGridCellEditor* Clone() const override { return new ChoiceEditor(core_); }

  void SetSize(const wxRect& rect) override { PlaceOverCell(Combo(), rect); }

  void BeginEdit(int row, int col, wxGrid* grid) override {
    wxArrayString labels;
    for (const Choice& c : core_.Choices(row + 1, col + 1)) labels.Add(ToWx(c.label));
    Combo()->Set(labels);
    // A value that no choice carries shows no choice, so that leaving the list changes nothing.
    start_ = core_.CurrentChoice(row + 1, col + 1);
    wxGridCellChoiceEditor::BeginEdit(row, col, grid);
    if (start_ == wxNOT_FOUND) Combo()->SetValue(grid->GetCellValue(row, col));
    startText_ = Combo()->GetValue();
  }

  bool EndEdit(int, int, const wxGrid*, const wxString&, wxString* newval) override {
    typed_.clear();
    const wxString text = Combo()->GetValue();
    chosen_ = Combo()->GetSelection();
    // A text typed over the list, or a pick whose label the entry still shows.
    if (chosen_ == wxNOT_FOUND || Combo()->GetString(chosen_) != text) chosen_ = Combo()->FindString(text, true);
    if (chosen_ == wxNOT_FOUND) {
      if (text == startText_ || text.empty()) return false;
      typed_ = text;
      if (newval) *newval = text;
      return true;
    }
    if (chosen_ == start_) return false;
    if (newval) *newval = Combo()->GetString(chosen_);
    return true;
  }

  void ApplyEdit(int row, int col, wxGrid* grid) override {
    if (!typed_.empty())
      core_.Enter(row + 1, col + 1, TypedText(typed_, false));
    else
      core_.Choose(row + 1, col + 1, chosen_);
    static_cast<GridWindow*>(grid)->Repaint();
  }

  // A key typed on the cell starts the edit with that character, as in a text cell.
  void StartingKey(wxKeyEvent& event) override {
    const wxChar ch = static_cast<wxChar>(event.GetUnicodeKey());
    if (ch == WXK_NONE || ch < ' ') {
      event.Skip();
      return;
    }
    Combo()->SetValue(wxString(ch));
    Combo()->SetInsertionPointEnd();
  }

  void Reset() override {
    Combo()->SetSelection(start_);
    if (start_ == wxNOT_FOUND) Combo()->SetValue(startText_);
  }

 private:
  GridCore& core_;
  int start_ = wxNOT_FOUND;
  wxString startText_;
  int chosen_ = wxNOT_FOUND;
  wxString typed_;
};

// The cells as the core has them. The row and column counts are those the grid was last told
// of, so that wxGrid and the table never disagree between a build and the next Rebuild.
// An entry-list cell: any text may be typed, and the column's own texts are offered.
class EntryListEditor : public wxGridCellChoiceEditor {
 public:
  explicit EntryListEditor(GridCore& core) : wxGridCellChoiceEditor(wxArrayString(), true), core_(core) {}

  wxGridCellEditor* Clone() const override { return new EntryListEditor(core_); }

  void SetSize(const wxRect& rect) override { PlaceOverCell(Combo(), rect); }

  void BeginEdit(int row, int col, wxGrid* grid) override {
    wxArrayString labels;
    for (const Choice& c : core_.Choices(row + 1, col + 1)) labels.Add(ToWx(c.label));
    Combo()->Set(labels);
    wxGridCellChoiceEditor::BeginEdit(row, col, grid);
  }

 private:
  GridCore& core_;
};

// A tick box drawn from an image of the desktop theme's box made once per look: drawing the box
// through the theme for every cell at every paint costs most of a large grid's repaint.
class CheckRenderer : public wxGridCellBoolRenderer {
 public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override {
    // The cell's background and selection as every cell has them.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    int flags = wxCONTROL_CELL;
    if (wxGridCellBoolEditor::IsTrueValue(grid.GetTable()->GetValue(row, col))) flags |= wxCONTROL_CHECKED;
    if (!grid.IsThisEnabled()) flags |= wxCONTROL_DISABLED;
    const wxSize size = wxRendererNative::Get().GetCheckBoxSize(&grid, wxCONTROL_CELL);
    wxBitmap& image = images_[flags];
    if (!image.IsOk() || image.GetSize() != size) image = Render(grid, size, flags);
    dc.DrawBitmap(image, rect.x + (rect.width - size.x) / 2, rect.y + (rect.height - size.y) / 2, true);
  }

  wxGridCellRenderer* Clone() const override { return new CheckRenderer(); }

 private:
  static wxBitmap Render(wxWindow& window, const wxSize& size, int flags) {
    wxImage clear(size);
    clear.InitAlpha();
    std::memset(clear.GetAlpha(), 0, static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
    wxBitmap image(clear);
    {
      wxMemoryDC memory(image);
      wxRendererNative::Get().DrawCheckBox(&window, memory, wxRect(size), flags);
    }
    return image;
  }

  std::map<int, wxBitmap> images_;
};

class GridTable : public wxGridTableBase {
 public:
  explicit GridTable(GridCore& core) : core_(core) {
    choiceEditor_ = new ChoiceEditor(core);
    entryListEditor_ = new EntryListEditor(core);
    checkRenderer_ = new CheckRenderer;
  }
  ~GridTable() override {
    choiceEditor_->DecRef();
    entryListEditor_->DecRef();
    checkRenderer_->DecRef();
  }

  int GetNumberRows() override { return rows_; }
  int GetNumberCols() override { return columns_; }

  // Tells the grid of the core's counts.
  void Sync() {
    const int rows = core_.IsBuilt() ? core_.RowCount() : 0;
    const int columns = core_.IsBuilt() ? core_.ColumnCount() : 0;
    Resize(rows, columns);
  }

  wxString GetValue(int row, int col) override { return ToWx(core_.CellText(row + 1, col + 1)); }

  void SetValue(int row, int col, const wxString& value) override {
    if (!Inside(row, col)) return;
    core_.Enter(row + 1, col + 1, TypedText(value, IsNumber(core_.Column(col + 1))));
    // A change may show in other cells of the row: a rule's grey, a choice's label.
    if (GetView()) static_cast<GridWindow*>(GetView())->Repaint();
  }

  wxString GetColLabelValue(int col) override { return ToWx(core_.DisplayText(0, col + 1)); }
  wxString GetRowLabelValue(int row) override { return ToWx(core_.DisplayText(row + 1, 0)); }

  bool CanHaveAttributes() override { return true; }

  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
    if (!Inside(row, col)) return nullptr;
    auto* attr = new wxGridCellAttr;
    const ColumnDef& c = core_.Column(col + 1);
    const bool readOnly = core_.IsReadOnly(row + 1, col + 1) || !core_.IsEditable();
    if (c.editor == Editor::kNumber || c.kind == ValueKind::kRecordNo) attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    switch (c.editor) {
      case Editor::kCheck:
        // Ticked by a click or the space key, never through an editor.
        checkRenderer_->IncRef();
        attr->SetRenderer(checkRenderer_);
        attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        attr->SetReadOnly(true);
        break;
      case Editor::kChoice:
        choiceEditor_->IncRef();
        attr->SetEditor(choiceEditor_);
        break;
      case Editor::kEntryList:
        entryListEditor_->IncRef();
        attr->SetEditor(entryListEditor_);
        break;
      default: break;
    }
    if (readOnly) attr->SetReadOnly(true);
    const int64_t background = core_.Background(row + 1, col + 1);
    if (background >= 0) attr->SetBackgroundColour(FromColourRef(static_cast<uint32_t>(background)));
    return attr;
  }

 private:
  bool Inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < columns_; }

  void Resize(int rows, int columns) {
    Adjust(columns_, columns, wxGRIDTABLE_NOTIFY_COLS_DELETED, wxGRIDTABLE_NOTIFY_COLS_APPENDED);
    Adjust(rows_, rows, wxGRIDTABLE_NOTIFY_ROWS_DELETED, wxGRIDTABLE_NOTIFY_ROWS_APPENDED);
  }

  // Brings one count to `wanted` and tells the grid: deletions name a position and a count,
  // appends the count alone.
  void Adjust(int& count, int wanted, int deleted, int appended) {
    if (wanted == count) return;
    const int old = count;
    count = wanted;
    wxGrid* view = GetView();
    if (view == nullptr) return;
    wxGridTableMessage message = wanted < old ? wxGridTableMessage(this, deleted, wanted, old - wanted)
                                              : wxGridTableMessage(this, appended, wanted - old, 0);
    view->ProcessTableMessage(message);
  }

  GridCore& core_;
  int rows_ = 0;
  int columns_ = 0;
  ChoiceEditor* choiceEditor_;
  EntryListEditor* entryListEditor_;
  wxGridCellBoolRenderer* checkRenderer_;
};

}  // namespace

std::string TypedText(const wxString& text, bool number) {
  if (!number) return FromWx(text);
  wxString ascii;
  for (wxUniChar ch : text) {
    const unsigned u = ch.GetValue();
    if (u >= 0xFF10 && u <= 0xFF19)
      ascii += wxUniChar('0' + (u - 0xFF10));
    else if (u == 0xFF0E)
      ascii += '.';
    else if (u == 0xFF0D || u == 0x2212)
      ascii += '-';
    else if (u == 0xFF0B)
      ascii += '+';
    else if (u == 0xFF45 || u == 0xFF25)
      ascii += 'e';
    else if (u == 0x3000)
      ascii += ' ';
    else
      ascii += ch;
  }
  return FromWx(ascii);
}

GridWindow::GridWindow(GridCore& core, wxWindow* parent, int id, const wxRect& rect)
    : wxGrid(parent, id, rect.GetPosition(), rect.GetSize(), wxWANTS_CHARS | wxBORDER_SUNKEN), core_(core) {
  SetTable(new GridTable(core_), true, wxGridSelectCells);
  SetTabBehaviour(Tab_Wrap);
  SetRowLabelSize(core_.RowHeaderWidth());
  // A value wider than its cell shows its beginning and an ellipsis, never a cut-off middle part.
  SetDefaultCellFitMode(wxGridFitMode::Ellipsize(wxELLIPSIZE_END));
  Bind(wxEVT_KEY_DOWN, &GridWindow::OnKey, this);
  Bind(wxEVT_GRID_TABBING, &GridWindow::OnTabbing, this);
  Bind(wxEVT_GRID_CELL_LEFT_CLICK, &GridWindow::OnLeftClick, this);
  Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &GridWindow::OnRightClick, this);
  Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &GridWindow::OnRightClick, this);
  Bind(wxEVT_GRID_COL_SIZE, &GridWindow::OnColumnSized, this);
  // A column that has a note tells it while one of its cells is the current one.
  Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
    event.Skip();
    core_.TellNote(event.GetRow() + 1, event.GetCol() + 1);
  });
  // The grid's body below and beside its cells (all of it in a grid without rows) has the same
  // menu as a cell.
  GetGridWindow()->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
    const wxPoint at = CalcUnscrolledPosition(event.GetPosition());
    if (XToCol(at.x) != wxNOT_FOUND && YToRow(at.y) != wxNOT_FOUND) {
      event.Skip();
      return;
    }
    ShowRowMenu(-1, -1);
  });
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { InsertSelectedRows(); }, kMenuInsert);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { AppendRows(); }, kMenuAppend);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { DeleteSelectedRows(); }, kMenuDelete);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { CopySelection(); }, kMenuCopy);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { PasteClipboard(); }, kMenuPaste);
  // The popup's entries answer their own enable pass, before any window above the grid does.
  Bind(
      wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(MenuEntryEnabled(event.GetId())); },
      kMenuInsert, kMenuPaste);
  GetGridWindow()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    NotePainted(GetGridWindow()->GetUpdateRegion());
    event.Skip();
  });
  if (core_.IsBuilt()) Rebuild(false);
}

GridWindow::~GridWindow() {
  if (holder_) *holder_ = nullptr;
}

void GridWindow::Rebuild(bool repaint) {
  if (IsCellEditControlEnabled()) HideCellEditControl();
  ClearSelection();
  // A rebuild keeps what the engineer sees; the owner moves it when it wants to.
  int x = 0;
  int y = 0;
  GetViewStart(&x, &y);
  static_cast<GridTable*>(GetTable())->Sync();
  if (GetRowLabelSize() != core_.RowHeaderWidth()) SetRowLabelSize(core_.RowHeaderWidth());
  ApplyWidths();
  if (GetNumberRows() > 0 && GetNumberCols() > 0) {
    const int row = std::clamp(GetGridCursorRow(), 0, GetNumberRows() - 1);
    const int col = std::clamp(GetGridCursorCol(), 0, GetNumberCols() - 1);
    SetGridCursor(row, col);
  }
  Scroll(x, y);
  ClearAttrCache();
  RefreshChanged();
  if (repaint) Update();
}

GridWindow::Shown GridWindow::CaptureShown() const {
  Shown shown;
  shown.rows = GetNumberRows();
  shown.columns = GetNumberCols();
  shown.rowLabelWidth = GetRowLabelSize();
  for (int c = 0; c < shown.columns; ++c) {
    shown.widths.push_back(GetColSize(c));
    const ColumnDef& column = core_.Column(c + 1);
    shown.labels.push_back(core_.DisplayText(0, c + 1) + '\t' + std::to_string(static_cast<int>(column.editor)) + '\t' +
                           std::to_string(static_cast<int>(column.kind)));
  }
  for (int r = 0; r < shown.rows; ++r) shown.labels.push_back(core_.DisplayText(r + 1, 0));
  const size_t cells = static_cast<size_t>(shown.rows) * static_cast<size_t>(shown.columns);
  shown.texts.reserve(cells);
  shown.backgrounds.reserve(cells);
  for (int r = 1; r <= shown.rows; ++r) {
    for (int c = 1; c <= shown.columns; ++c) {
      shown.texts.push_back(core_.CellText(r, c));
      shown.backgrounds.push_back(core_.Background(r, c));
    }
  }
  return shown;
}

void GridWindow::RefreshChanged() {
  Shown now = CaptureShown();
  // A rebuild mostly shows what was there before, or one changed value: repainting every cell
  // of a large grid for it is most of what an undo or a save waits for. The comparison is with
  // what is on the screen or due on it: a cell that differs is invalidated here, and the next
  // paint that exposes it draws the core as it then is (and notes what it drew).
  if (!now.SameLayout(shown_)) {
    ForceRefresh();
  } else {
    for (size_t k = 0; k < now.texts.size(); ++k) {
      if (now.texts[k] == shown_.texts[k] && now.backgrounds[k] == shown_.backgrounds[k]) continue;
      const int row = static_cast<int>(k / static_cast<size_t>(now.columns));
      const int col = static_cast<int>(k % static_cast<size_t>(now.columns));
      RefreshBlock(row, col, row, col);
    }
  }
  shown_ = std::move(now);
}

void GridWindow::NotePainted(const wxRegion& region) {
  // A grid whose rows or columns changed since the last note is taken whole, once.
  if (shown_.rows != GetNumberRows() || shown_.columns != GetNumberCols()) {
    shown_ = CaptureShown();
    return;
  }
  // Only the cells the paint draws: scrolling a large grid draws a strip of it.
  shown_.rowLabelWidth = GetRowLabelSize();
  for (int c = 0; c < shown_.columns && c < static_cast<int>(shown_.widths.size()); ++c)
    shown_.widths[static_cast<size_t>(c)] = GetColSize(c);
  const wxGridCellCoordsArray cells = CalcCellsExposed(region);
  for (size_t i = 0; i < cells.GetCount(); ++i) {
    const int row = cells[i].GetRow(), col = cells[i].GetCol();
    if (row < 0 || row >= shown_.rows || col < 0 || col >= shown_.columns) continue;
    const size_t k = static_cast<size_t>(row) * static_cast<size_t>(shown_.columns) + static_cast<size_t>(col);
    shown_.texts[k] = core_.CellText(row + 1, col + 1);
    shown_.backgrounds[k] = core_.Background(row + 1, col + 1);
  }
}

void GridWindow::ApplyWidths() {
  const std::vector<int>& widths = core_.Widths();
  // A column set to the width it has would be repainted all the same.
  for (int c = 0; c < GetNumberCols() && c < static_cast<int>(widths.size()); ++c) {
    const int width = ShownWidth(c, widths[c]);
    if (GetColSize(c) != width) SetColSize(c, width);
  }
}

int GridWindow::ShownWidth(int col, int width) const {
  // The definition's width is at least that of the column's header, so that no header is cut;
  // a width the engineer set (dragged and kept in the profile) stays as it is.
  if (width <= 0 || width != core_.Column(col + 1).width) return width;
  wxClientDC dc(const_cast<GridWindow*>(this));
  dc.SetFont(GetLabelFont());
  wxCoord textWidth = 0;
  wxCoord textHeight = 0;
  dc.GetMultiLineTextExtent(ToWx(core_.DisplayText(0, col + 1)), &textWidth, &textHeight);
  return std::max(width, textWidth + kHeaderPadding);
}

void GridWindow::Repaint() {
  ClearAttrCache();
  // A value typed in or a state set shows in a few cells (the cell, a rule's grey or a choice's
  // label in its row): those are repainted, not the whole grid.
  RefreshChanged();
}

void GridWindow::EnterKey() {
  if (IsCellEditControlEnabled()) DisableCellEditControl();
  const int rows = GetNumberRows();
  const int cols = GetNumberCols();
  if (rows == 0 || cols == 0) return;
  int row = GetGridCursorRow();
  int col = GetGridCursorCol();
  if (core_.EnterDown()) {
    if (row + 1 < rows) ++row;
  } else {
    // Across: the next visible column, then the first one of the next row.
    int next = col + 1;
    while (next < cols && !IsColShown(next)) ++next;
    if (next < cols) {
      col = next;
    } else if (row + 1 < rows) {
      ++row;
      col = 0;
      while (col < cols - 1 && !IsColShown(col)) ++col;
    }
  }
  GoToCell(row, col);
}

bool GridWindow::TabKey(bool backward) {
  const int rows = GetNumberRows();
  const int cols = GetNumberCols();
  int row = GetGridCursorRow();
  int col = GetGridCursorCol();
  auto step = [&](int& r, int& c) {
    do {
      c += backward ? -1 : 1;
      if (c >= cols) {
        c = 0;
        ++r;
      } else if (c < 0) {
        c = cols - 1;
        --r;
      }
    } while (r >= 0 && r < rows && !IsColShown(c));
  };
  int r = row;
  int c = col;
  if (rows > 0 && cols > 0) step(r, c);
  if (rows > 0 && cols > 0 && r >= 0 && r < rows) {
    if (IsCellEditControlEnabled()) DisableCellEditControl();
    GoToCell(r, c);
    return false;
  }
  if (IsCellEditControlEnabled()) DisableCellEditControl();
  if (!backward) core_.Notify(LATTICOR_TAB_OUT, row + 1, col + 1);
  wxWindow* target = backward ? previous_ : next_;
  if (target)
    target->SetFocus();
  else
    Navigate(backward ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
  return true;
}

void GridWindow::SelectedRows(int& row, int& count) const {
  wxArrayInt rows = GetSelectedRows();
  if (rows.empty()) {
    row = GetNumberRows() == 0 ? 1 : GetGridCursorRow() + 1;
    count = 1;
    return;
  }
  rows.Sort([](int* a, int* b) { return *a - *b; });
  row = rows[0] + 1;
  count = 1;
  while (count < static_cast<int>(rows.size()) && rows[count] == rows[0] + count) ++count;
}

void GridWindow::CopySelection() {
  int top = GetGridCursorRow() + 1;
  int left = GetGridCursorCol() + 1;
  int bottom = top;
  int right = left;
  for (const wxGridBlockCoords& block : GetSelectedBlocks()) {
    top = block.GetTopRow() + 1;
    left = block.GetLeftCol() + 1;
    bottom = block.GetBottomRow() + 1;
    right = block.GetRightCol() + 1;
    break;
  }
  if (top < 1 || left < 1) return;
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(ToWx(core_.CopyText(top, left, bottom, right))));
    wxTheClipboard->Close();
  }
}

void GridWindow::PasteText(const std::string& cp932) {
  if (IsCellEditControlEnabled()) DisableCellEditControl();
  if (GetNumberRows() == 0 || GetNumberCols() == 0) return;
  core_.Paste(GetGridCursorRow() + 1, GetGridCursorCol() + 1, cp932);
  Repaint();
}

void GridWindow::PasteClipboard() {
  wxString text;
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = data.GetText();
    }
    wxTheClipboard->Close();
  }
  if (!text.empty()) PasteText(FromWx(text));
}

void GridWindow::InsertSelectedRows() {
  RowRequest([this](int row, int count) { return core_.InsertRows(row, count); });
}

void GridWindow::AppendRows() {
  RowRequest([this](int, int count) { return core_.AppendRows(count); });
}

void GridWindow::DeleteSelectedRows() {
  // The rows go only when the owner deletes their records and rebuilds.
  RowRequest([this](int row, int count) {
    core_.DeleteRows(row, count);
    return false;
  });
}

void GridWindow::RowRequest(const std::function<bool(int, int)>& request) {
  int row = 0;
  int count = 0;
  SelectedRows(row, count);
  if (IsCellEditControlEnabled()) DisableCellEditControl();
  // The grid inserted records itself: they show at once.
  if (request(row, count) && core_.RowCount() != GetNumberRows()) Rebuild(false);
}

void GridWindow::ToggleCheck(int row, int column) {
  if (core_.IsEditable() && core_.Toggle(row, column) == CommitResult::kChanged) Repaint();
}

void GridWindow::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
    EnterKey();
    return;
  }
  if (!IsCellEditControlEnabled()) {
    if (event.GetModifiers() == wxMOD_CONTROL && (key == 'C' || key == WXK_INSERT)) {
      CopySelection();
      return;
    }
    if ((event.GetModifiers() == wxMOD_CONTROL && key == 'V') ||
        (event.GetModifiers() == wxMOD_SHIFT && key == WXK_INSERT)) {
      PasteClipboard();
      return;
    }
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    if (key == WXK_SPACE && !event.HasAnyModifiers() && row >= 0 && col >= 0 &&
        core_.Column(col + 1).editor == Editor::kCheck) {
      ToggleCheck(row + 1, col + 1);
      return;
    }
  }
  event.Skip();
}

void GridWindow::OnTabbing(wxGridEvent& event) { TabKey(event.ShiftDown()); }

void GridWindow::OnLeftClick(wxGridEvent& event) {
  const int row = event.GetRow() + 1;
  const int col = event.GetCol() + 1;
  core_.Notify(LATTICOR_CELL_CLICKED, row, col);
  if (core_.IsBuilt() && col >= 1 && col <= core_.ColumnCount() && core_.Column(col).editor == Editor::kCheck)
    ToggleCheck(row, col);
  event.Skip();
}

void GridWindow::OnRightClick(wxGridEvent& event) { ShowRowMenu(event.GetRow(), event.GetCol()); }

void GridWindow::ShowRowMenu(int row, int col) {
  if (IsCellEditControlEnabled()) DisableCellEditControl();
  if (row >= 0 && col >= 0 && !IsInSelection(row, col)) SetGridCursor(row, col);
  wxMenu menu;
  menu.Append(kMenuInsert, ToWx("行挿入"));
  menu.Append(kMenuAppend, ToWx("行追加"));
  menu.Append(kMenuDelete, ToWx("行削除"));
  menu.AppendSeparator();
  menu.Append(kMenuCopy, ToWx("コピー"));
  menu.Append(kMenuPaste, ToWx("貼り付け"));
  for (int id = kMenuInsert; id <= kMenuPaste; ++id)
    if (menu.FindItem(id)) menu.Enable(id, MenuEntryEnabled(id));
  PopupMenu(&menu);
}

bool GridWindow::MenuEntryEnabled(int id) const {
  const bool rows = core_.InsertDeleteOffered() && core_.IsEditable();
  switch (id) {
    case kMenuInsert:
    case kMenuAppend: return rows;
    case kMenuDelete: return rows && GetNumberRows() > 0;
    case kMenuCopy: return GetNumberRows() > 0;
    case kMenuPaste: return GetNumberRows() > 0 && core_.IsEditable();
    default: return false;
  }
}

void GridWindow::OnColumnSized(wxGridSizeEvent& event) {
  const int col = event.GetRowOrCol();
  core_.SetWidth(col + 1, GetColSize(col));
  core_.Notify(LATTICOR_WIDTHS_CHANGED, 0, col + 1);
  event.Skip();
}

}  // namespace plat::ui::grid
