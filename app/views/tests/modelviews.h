// Fixture of the model grid editors' tests: the installed grid definitions under the settings
// items the navigation trees give, and a small building in the document's model.
#pragma once

#include <wx/grid.h>

#include <functional>
#include <string>
#include <vector>

#include "GridCtrlView.h"
#include "viewtest.h"

namespace viewtest {

// One submission as the tables compare it: sender (1 the view, 0 none), kind, index 1, index 2,
// flags.
using Sent = std::vector<int>;

class ModelViewTest : public ViewTest {
 public:
  template <class View>
  View* OpenView(TestFrame*& frame, int item, const std::string& strPos, int menuIndex, const std::string& key = {}) {
    return Open<View>(frame, item, strPos, menuIndex, key);
  }

 protected:
  ModelViewTest();

  CVK08Data* Model() { return doc->GetModel(); }
  // The fixture's floors, frames and springs: 3 floors, 2 X and 1 Y frames, 3 MSS, 2 base MSS,
  // 2 X and 1 Y sway springs, 1 X and 1 Y rocking spring.
  void SetRowCounts();
  // Sets the isolation-design mode of the document's data.
  void SetIsolationDesign(bool on);
  // The submissions since the last call, as the tables compare them.
  std::vector<Sent> TakeSent(CGridViewBase* view);
  // Closes a window at once.
  void Close(TestFrame* frame);
};

// A view of some class opened on a frame: what the tables of cases name.
using ViewMaker = std::function<CGridViewBase*(ModelViewTest&, TestFrame*&, int item, const std::string& strPos,
                                               int menuIndex)>;

template <class View>
ViewMaker Make() {
  return [](ModelViewTest& test, TestFrame*& frame, int item, const std::string& strPos, int menuIndex) {
    return static_cast<CGridViewBase*>(test.template OpenView<View>(frame, item, strPos, menuIndex));
  };
}

// Posts a grid notification to the view as its grid does and lets it be handled.
void Notify(CGridViewBase* view, unsigned message, int low, int high);
// Types `text` into a cell as the engineer would; false when the grid refused it.
bool Enter(CGridViewBase* view, int row, int column, const std::string& text);
wxGrid* GridOf(CGridViewBase* view);
// Record `index` of a model table.
CData2* Row(CData2Ext* table, int index);

}  // namespace viewtest
