// The grid window over wxGrid: shows a GridCore and turns keys, clicks, the cell editors and
// the context menu into calls of the core.
#pragma once

#include <wx/grid.h>

#include <functional>
#include <string>
#include <vector>

#include "GridCore.h"

namespace plat::ui::grid {

class GridWindow : public wxGrid {
 public:
  GridWindow(GridCore& core, wxWindow* parent, int id, const wxRect& rect);
  ~GridWindow() override;

  // Brings the window in line with the core after a build: row and column counts, widths,
  // labels; `repaint` repaints at once.
  void Rebuild(bool repaint);
  // Applies the core's widths to the columns.
  void ApplyWidths();
  // The width a column is shown with: `width`, widened to its header when it is the definition's.
  int ShownWidth(int col, int width) const;
  // Repaints the cells the core changed (a value or a state): wxGrid keeps the attributes
  // of the cell it used last, which may no longer be true.
  void Repaint();
  // The cells take their attributes (read-only marks) from the core anew, nothing repainted.
  void ReadAttributesAgain() { ClearAttrCache(); }

  // What the engineer does, callable without a key or a mouse (tests, menu commands).
  void EnterKey();
  bool TabKey(bool backward);  // true when the focus left the grid
  void CopySelection();
  void PasteText(const std::string& cp932);
  void PasteClipboard();
  void InsertSelectedRows();
  void AppendRows();
  void DeleteSelectedRows();
  void ToggleCheck(int row, int column);

  // Focus targets of Tab after the last cell and Shift+Tab before the first one.
  void SetNextWindow(wxWindow* next) { next_ = next; }
  void SetPreviousWindow(wxWindow* previous) { previous_ = previous; }
  // Set while the window dies, so that its owner can forget it.
  void SetDestroyedFlag(wxWindow** holder) { holder_ = holder; }

 private:
  // The first selected row and how many follow it; the cursor row when no row is selected.
  void SelectedRows(int& row, int& count) const;
  // Runs a row request of the core on the selected rows.
  void RowRequest(const std::function<bool(int row, int count)>& request);
  void OnKey(wxKeyEvent& event);
  void OnTabbing(wxGridEvent& event);
  void OnLeftClick(wxGridEvent& event);
  void OnRightClick(wxGridEvent& event);
  // The context menu of the rows and the clipboard, for a cell (row, col from 0) or, with -1,
  // for the body around the cells.
  void ShowRowMenu(int row, int col);
  // Whether an entry of the context menu can run now.
  bool MenuEntryEnabled(int id) const;
  void OnColumnSized(wxGridSizeEvent& event);

  // What the window shows of the core, as far as a rebuild can change it: the layout, the
  // labels and every cell's text and colour.
  struct Shown {
    int rows = -1;
    int columns = -1;
    int rowLabelWidth = -1;
    std::vector<int> widths;
    std::vector<std::string> labels;  // column headers with their kinds, then row headers
    std::vector<std::string> texts;
    std::vector<int64_t> backgrounds;
    bool SameLayout(const Shown& other) const {
      return rows == other.rows && columns == other.columns && rowLabelWidth == other.rowLabelWidth &&
             widths == other.widths && labels == other.labels;
    }
  };
  Shown CaptureShown() const;
  // Notes what a paint of the cells' window draws: the cells in its region, as the core has them.
  void NotePainted(const wxRegion& region);
  // Refreshes what a rebuild changed: the whole grid when its layout or labels changed, else the
  // cells whose text or colour did.
  void RefreshChanged();

  GridCore& core_;
  Shown shown_;
  wxWindow* next_ = nullptr;
  wxWindow* previous_ = nullptr;
  wxWindow** holder_ = nullptr;
};

// Turns typed text into CP932, with full-width digits, signs and points made ASCII for number
// columns (the Japanese input method often gives those).
std::string TypedText(const wxString& text, bool number);

}  // namespace plat::ui::grid
