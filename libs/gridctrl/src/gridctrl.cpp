// The grid control's flat interface over GridCore and GridWindow.
#include "gridctrl.h"

#include <wx/window.h>

#include <algorithm>
#include <cstring>

#include "GridCore.h"
#include "GridWindow.h"
#include "platform/encoding.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "platform/ui/events.h"

using plat::ui::grid::GridCore;
using plat::ui::grid::GridWindow;

// Ties one grid's core, which holds the definition and the data, to the window that shows it, if
// any. The functions below accept a null grid, and those that need no window work on the core
// alone. A definition must be read before CreateCGridCtrl makes a window, and added blocks become
// rows when MakeLatticorGridCtrl builds. What the core reports is posted to the owner window. Rows
// and columns count from 1 here and from 0 in the window.
class CLatticorHelper {
 public:
  CLatticorHelper() {
    core.SetNotifier([this](unsigned message, int low, int high) {
      // There is no owner until CreateCGridCtrl, so whatever the core reports before then is
      // dropped.
      if (owner == nullptr) return;
      // Each value keeps only its low 16 bits: row 2 and column 3 travel as 0x00030002.
      const intptr_t lparam = static_cast<intptr_t>((static_cast<uint32_t>(low) & 0xFFFF) |
                                                    ((static_cast<uint32_t>(high) & 0xFFFF) << 16));
      // Posting to a handle whose window is gone fails: a grid that outlives its owner tells no one.
      plat::ui::PostToWindow(owner, plat::MakeMessage(plat::kMsgGrid, message), static_cast<uintptr_t>(id), lparam);
    });
  }
  ~CLatticorHelper() {
    if (window) {
      // The window holds the address of this object's window field, so it is told to let go before
      // it is deleted. The core is still alive here, since members are destroyed after this body.
      window->SetDestroyedFlag(nullptr);
      delete window;
    }
  }

  GridCore core;
  GridWindow* window = nullptr;
  // The owner by its handle, never by its address: the owner may be destroyed before the grid, and
  // a window made later at its address must not receive what was meant for it.
  plat::WindowHandle owner = nullptr;
  int id = 0;
};

namespace {

// The window of a grid, null when it has none (not made yet, or gone with its parent).
GridWindow* Window(CLatticorHelper* grid) { return grid ? grid->window : nullptr; }

}  // namespace

CLatticorHelper* CreateCLatticorHelper() { return new CLatticorHelper; }

void DeleteCLatticorHelper(CLatticorHelper* grid) { delete grid; }

// A null argument gives the same -101 as a file that is missing. The window is rebuilt only after
// success, because a refused definition leaves the core as it was.
int ReadLatticorGridCtrl(CLatticorHelper* grid, const char* path) {
  if (grid == nullptr || path == nullptr) return -101;
  const int result = grid->core.ReadDefinition(path);
  if (result == 0 && grid->window) grid->window->Rebuild(false);
  return result;
}

CData2Ext* GetLatticorGridCtrlInfo(CLatticorHelper* grid) { return grid ? grid->core.Definition() : nullptr; }

int SetLatticorGeriCtrlInfoLngData(CLatticorHelper* grid, int record, int item, int32_t value) {
  return grid ? grid->core.SetDefinitionLong(record, item, value) : 0;
}

// Refuses a second window while one exists, and any window before a definition has been read. Once
// the parent has destroyed the window the field is null again and another can be made.
wxWindow* CreateCGridCtrl(CLatticorHelper* grid, wxWindow* parent, int id, const wxRect& rect) {
  if (grid == nullptr || parent == nullptr || grid->window || !grid->core.HasDefinition()) return nullptr;
  grid->owner = plat::ui::ToHandle(parent);
  grid->id = id;
  grid->window = new GridWindow(grid->core, parent, id, rect);
  // The parent may destroy the window first; the grid then forgets it.
  grid->window->SetDestroyedFlag(reinterpret_cast<wxWindow**>(&grid->window));
  return grid->window;
}

wxWindow* GetLatticorWnd(CLatticorHelper* grid) { return Window(grid); }

// The id outlives the window in the field, so the window is what decides whether it is reported.
int GetLatticorGridDlgCtrlID(CLatticorHelper* grid) { return Window(grid) ? grid->id : 0; }

void MoveWindowLatticor(CLatticorHelper* grid, const wxRect& rect) {
  if (GridWindow* w = Window(grid)) w->SetSize(rect);
}

void ShowWindowLatticor(CLatticorHelper* grid, int show) {
  if (GridWindow* w = Window(grid)) w->Show(show != 0);
}

void SetLatticorFocus(CLatticorHelper* grid) {
  if (GridWindow* w = Window(grid)) w->SetFocus();
}

void SetLatticorNextWnd(CLatticorHelper* grid, wxWindow* next) {
  if (GridWindow* w = Window(grid)) w->SetNextWindow(next);
}

void SetLatticorPrevWnd(CLatticorHelper* grid, wxWindow* previous) {
  if (GridWindow* w = Window(grid)) w->SetPreviousWindow(previous);
}

int OnCmdMsgGridCtrl(CLatticorHelper* grid, int id) {
  GridWindow* w = Window(grid);
  if (w == nullptr) return 0;
  // The ids handled here must match those in CanCmdMsgGridCtrl; 0 tells the caller that the
  // command was not taken.
  switch (id) {
    case 57634: w->CopySelection(); return 1;
    case 57637: w->PasteClipboard(); return 1;
    default: return 0;
  }
}

int CanCmdMsgGridCtrl(CLatticorHelper* grid, int id) { return Window(grid) != nullptr && (id == 57634 || id == 57637); }

int PumpLatticorMessage(CLatticorHelper* grid) {
  // Disabling a wxGrid editor saves its value into the cell before closing it, so a half-typed
  // entry is committed here.
  if (GridWindow* w = Window(grid))
    if (w->IsCellEditControlEnabled()) w->DisableCellEditControl();
  return 0;
}

void ClearLatticorAllData(CLatticorHelper* grid) {
  if (grid) grid->core.ClearBlocks();
}

// Blocks are numbered in the order they are added: the first supplies the rows, and a choice
// column names its list by that number.
void AddLatticorData2Ext(CLatticorHelper* grid, CData2Ext* table) {
  if (grid && table) grid->core.AddBlock(table);
}

void AddLatticorData2(CLatticorHelper* grid, CData2* record) {
  if (grid && record) grid->core.AddBlock(record);
}

void MakeLatticorGridCtrl(CLatticorHelper* grid, int, int reset) {
  if (grid == nullptr) return;
  // The editor is hidden without saving, since the row it stands on may show another record after
  // the build.
  if (GridWindow* w = Window(grid))
    if (w->IsCellEditControlEnabled()) w->HideCellEditControl();
  // A reset drops the owner's marks on cells; without it they are kept.
  grid->core.Build(reset != 0);
  if (GridWindow* w = Window(grid)) w->Rebuild(true);
}

int SetLatticorCellItem(CLatticorHelper* grid, const LatticorCellItem* item) {
  if (grid == nullptr || item == nullptr) return 0;
  if (!grid->core.SetCellItem(item->row, item->column, item->mask, item->state, item->bkColour)) return 0;
  if (GridWindow* w = Window(grid)) w->Repaint();
  return 1;
}

unsigned GetLatticorItemState(CLatticorHelper* grid, int row, int column) {
  return grid ? grid->core.ItemState(row, column) : 0;
}

int SetLatticorItemState(CLatticorHelper* grid, int row, int column, unsigned state) {
  if (grid == nullptr || !grid->core.SetItemState(row, column, state)) return 0;
  // The core keeps the state, and the window's selection is made to agree. Cell 2, 3 is 1, 2 in
  // the window, and the last argument of SelectBlock adds to the selection instead of replacing
  // it.
  if (GridWindow* w = Window(grid)) {
    if (state & LATTICOR_STATE_SELECTED)
      w->SelectBlock(row - 1, column - 1, row - 1, column - 1, true);
    else if (w->IsInSelection(row - 1, column - 1))
      w->DeselectCell(row - 1, column - 1);
    w->Repaint();
  }
  return 1;
}

std::string GetCellDispText(CLatticorHelper* grid, int row, int column) {
  return grid ? grid->core.DisplayText(row, column) : std::string();
}

// The text takes the same path as an entry, so it can be refused and the owner is notified.
// Returns 1 also when the value was already there, and 0 for refused or read-only.
int SetCellDispText(CLatticorHelper* grid, int row, int column, const char* text) {
  if (grid == nullptr || text == nullptr) return 0;
  const auto result = grid->core.Enter(row, column, text);
  if (GridWindow* w = Window(grid)) w->Repaint();
  return result == plat::ui::grid::CommitResult::kChanged || result == plat::ui::grid::CommitResult::kUnchanged;
}

void SetLatticorItemBkColour(CLatticorHelper* grid, int row, int column, uint32_t colour) {
  if (grid == nullptr) return;
  // Column 0 stands for the whole row. For a single cell the mask names only the colour, so the
  // state passed as 0 is not applied.
  if (column == 0)
    grid->core.SetRowColour(row, colour);
  else
    grid->core.SetCellItem(row, column, LATTICOR_MASK_BKCOLOUR, 0, colour);
  if (GridWindow* w = Window(grid)) w->Repaint();
}

void SetLatticorAllReadOnly(CLatticorHelper* grid) {
  if (grid == nullptr) return;
  grid->core.SetAllReadOnly();
  if (GridWindow* w = Window(grid)) {
    // Hidden and not disabled: saving an open entry now would meet cells that have just become
    // read-only.
    if (w->IsCellEditControlEnabled()) w->HideCellEditControl();
    w->Repaint();
  }
}

void SetLatticorEditable(CLatticorHelper* grid, int editable) {
  if (grid == nullptr) return;
  grid->core.SetEditable(editable != 0);
  // Nothing of it shows: the cells only take their read-only marks anew. (The views switch it
  // off and on around every showing of a grid; a repaint each time was two of a large grid.)
  if (GridWindow* w = Window(grid)) w->ReadAttributesAgain();
}

int GetLatticorRowCount(CLatticorHelper* grid) { return grid ? grid->core.RowCount() : 0; }

int GetLatticorScrollPosY(CLatticorHelper* grid) {
  GridWindow* w = Window(grid);
  // Row 1 is the answer whenever no row can be named: no window, no rows, or none fully visible.
  if (w == nullptr || w->GetNumberRows() == 0) return 1;
  const int row = w->GetFirstFullyVisibleRow();
  return row < 0 ? 1 : row + 1;
}

void SetLatticorScrollPosY(CLatticorHelper* grid, int row) {
  GridWindow* w = Window(grid);
  if (w == nullptr || row < 1 || row > w->GetNumberRows()) return;
  int unitX = 0;
  int unitY = 0;
  w->GetScrollPixelsPerUnit(&unitX, &unitY);
  int x = 0;
  int y = 0;
  w->GetViewStart(&x, &y);
  // The cell's top is in pixels and Scroll takes units. With a top of 200 and a unit of 15 it
  // scrolls to unit 13, pixel 195; rounding down keeps the row's upper edge in view.
  if (unitY > 0) w->Scroll(x, w->CellToRect(row - 1, 0).GetTop() / unitY);
}

int GetGridScrollPos(CLatticorHelper* grid, int bar, int) {
  GridWindow* w = Window(grid);
  if (w == nullptr) return 0;
  int x = 0;
  int y = 0;
  // Positions are in scroll units, not rows. Bar 1 is the vertical one and any other value means
  // the horizontal.
  w->GetViewStart(&x, &y);
  return bar == 1 ? y : x;
}

void SetGridScrollPos(CLatticorHelper* grid, int bar, int position, int redraw) {
  GridWindow* w = Window(grid);
  if (w == nullptr) return;
  int x = 0;
  int y = 0;
  // The present position is read first so that the other direction stays where it is.
  w->GetViewStart(&x, &y);
  if (bar == 1)
    y = position;
  else
    x = position;
  w->Scroll(x, y);
  if (redraw) w->Refresh();
}

void SetLatticorFocusCell(CLatticorHelper* grid, int row, int column) {
  GridWindow* w = Window(grid);
  if (w == nullptr || row < 1 || row > w->GetNumberRows() || column < 1 || column > w->GetNumberCols()) return;
  w->GoToCell(row - 1, column - 1);
}

void SetLatticorInsDelFlg(CLatticorHelper* grid, int allowed) {
  if (grid) grid->core.SetInsDelAllowed(allowed != 0);
}

void SetLatticorUseInsDelFlg(CLatticorHelper* grid, int use) {
  // Record 0 of the definition describes the grid itself; its columns follow from record 1.
  if (grid) grid->core.SetDefinitionLong(0, plat::ui::grid::kDefGridInserts, use != 0 ? 1 : 0);
}

void SetLatticorEnterDir(CLatticorHelper* grid, int direction) {
  if (grid) grid->core.SetEnterDown(direction == 1);
}

void SetLatticorColumnWidth(CLatticorHelper* grid, const char* name, const char* section) {
  if (grid == nullptr || name == nullptr || section == nullptr) return;
  // Only the core takes these widths; ReadLatticorColumnWidth also applies them to the window. The
  // profile call wants the section first, the reverse of the parameters here.
  grid->core.SetWidthsText(plat::GetProfileString(section, name));
}

void ReadLatticorColumnWidth(CLatticorHelper* grid, const char* name, const char* section) {
  if (grid == nullptr || name == nullptr || section == nullptr) return;
  if (grid->core.SetWidthsText(plat::GetProfileString(section, name)))
    if (GridWindow* w = Window(grid)) w->ApplyWidths();
}

void SaveLatticorColumnWidth(CLatticorHelper* grid, const char* name, const char* section) {
  // Without a definition there are no columns, and writing would replace the stored widths with a
  // list that fits none.
  if (grid == nullptr || name == nullptr || section == nullptr || !grid->core.HasDefinition()) return;
  plat::WriteProfileString(section, name, grid->core.WidthsText());
}

void SetLatticorGridColumnWidth(CLatticorHelper* grid, int column, int width) {
  if (grid == nullptr) return;
  grid->core.SetWidth(column, width);
  // A negative width becomes 0 because wxGrid gives -1 a meaning of its own, fitting the column to
  // its label.
  if (GridWindow* w = Window(grid))
    if (column >= 1 && column <= w->GetNumberCols()) w->SetColSize(column - 1, width < 0 ? 0 : width);
}

void SetLatticorCellCheck(CLatticorHelper* grid, LatticorCellCheck check) {
  if (grid) grid->core.SetCellCheck(std::move(check));
}

void SetLatticorRowRecords(CLatticorHelper* grid, const std::vector<int>* indexes) {
  // Null goes back to showing all records. The rows change at the next build.
  if (grid) grid->core.SetRowRecords(indexes);
}

void SetLatticorUnitSystem(CLatticorHelper* grid, int system) {
  if (grid == nullptr || grid->core.UnitSystem() == system) return;
  grid->core.SetUnitSystem(system);
  // The unit appears in the column headers, so the cells need no repaint.
  if (GridWindow* w = Window(grid)) w->GetGridColLabelWindow()->Refresh();
}

int GetLatticorUnitSystem(CLatticorHelper* grid) { return grid ? grid->core.UnitSystem() : 1; }

int GetLatticorActiveMessage(CLatticorHelper* grid, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // A null grid passes on an empty text, so the caller's buffer is still handled by the copy.
  const std::string text = grid ? grid->core.Message() : std::string();
  return static_cast<int>(plat::CopyCp932(text, buffer, size));
}
