// What the engineer does to a view's grid, as the grid control reports it to the view.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/grid.h>

#include <cstdint>
#include <string>

#include "GridCtrlView.h"
#include "gridctrl.h"
#include "platform/ui/events.h"

namespace viewtest {

inline wxGrid* GridOf(CGridViewBase* view) {
  return static_cast<wxGrid*>(GetLatticorWnd(view->GetGridHandle()));
}

// A grid notification `message` with its two numbers, handled at once.
inline void Notify(CGridViewBase* view, unsigned message, int low, int high) {
  plat::ui::PostToWindow(plat::ui::ToHandle(view), plat::MakeMessage(plat::kMsgGrid, message),
                         static_cast<uintptr_t>(kGridControlId), low | (high << 16));
  wxTheApp->ProcessPendingEvents();
}

// Enters a cell as the engineer would, and lets the notifications be handled.
inline void Enter(CGridViewBase* view, int row, int column, const std::string& text) {
  ASSERT_EQ(SetCellDispText(view->GetGridHandle(), row, column, text.c_str()), 1) << text;
  wxTheApp->ProcessPendingEvents();
}

}  // namespace viewtest
