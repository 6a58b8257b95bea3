/*
 * Carries out the launcher's window requests on the main frame and runs the structural-data choice
 * as a modal dialog. SelectStructuralData copies the request into the dialog's logic object and
 * copies the choices back only after OK, so a cancel leaves the request unchanged.
 */
#include "WxLauncherHost.h"

#include "PVDataSelectDlg.h"
#include "WxPVDataSelectDlg.h"
#include "platform/ui/events.h"
#include "platform/ui/wxservices.h"

plat::WindowHandle CWxLauncherHost::GetMainWindowHandle() { return plat::ui::ToHandle(frame_); }

void CWxLauncherHost::MinimiseMainWindow() { frame_->Iconize(true); }

void CWxLauncherHost::RestoreMainWindow() { plat::ui::BringToFront(frame_); }

bool CWxLauncherHost::SelectStructuralData(StructuralDataRequest& request) {
  CPVDataSelectDlg dialog(&app_);
  dialog.chosenName = request.chosenName;
  dialog.chosenPath = request.chosenPath;
  dialog.rootFolder = request.rootFolder;
  dialog.showOptions = request.showOptions;
  dialog.discardExisting = request.discardModelling;
  dialog.preferInput = request.preferInputValues;
  if (DoModalPVDataSelectDlg(dialog, frame_) != PVDATA_DLG_OK) return false;
  request.chosenName = dialog.chosenName;
  request.chosenPath = dialog.chosenPath;
  // The floor and span counts only come back; the root folder and the options flag only go in.
  request.floors = dialog.floors;
  request.xSpans = dialog.xSpans;
  request.ySpans = dialog.ySpans;
  request.discardModelling = dialog.discardExisting;
  request.preferInputValues = dialog.preferInput;
  return true;
}
