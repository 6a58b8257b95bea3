/*
 * Serves the platform layer's user interface requests with wxWidgets: file choosers, the wait box,
 * the busy cursor, the status text and the opening of outside targets. Paths are converted between
 * the program's form and the native one at this boundary, and a chosen name that does not convert
 * is refused with a message. A press of Cancel in the wait box only sets a flag, which is set
 * while events are pumped and read through CancelRequested, so long work has to do both. BeginBusy
 * and EndBusy count and must be paired.
 */
#include "platform/ui/wxservices.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdlib>

#include "platform/encoding.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/ui/wxtext.h"

namespace plat::ui {

// The float style needs a parent to float on, so it is left out when there is none.
WaitBox::WaitBox(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxBORDER_RAISED | wxFRAME_NO_TASKBAR | (parent ? wxFRAME_FLOAT_ON_PARENT : 0)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, ToWx("しばらくお待ちください")), 0, wxALL | wxALIGN_CENTER, 12);
  message_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(320, -1)),
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  sizer->Add(message_, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 12);
  cancel_ = new wxButton(this, wxID_CANCEL, ToWx("キャンセル"));
  sizer->Add(cancel_, 0, wxBOTTOM | wxALIGN_CENTER, 12);
  // The event is not skipped, so the dialog's own treatment of wxID_CANCEL does not run and the
  // box stays up until HideWait.
  cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { cancel_pressed_ = true; });
  cancel_->Hide();
  // Escape and closing do not end a wait; only the Cancel button asks to stop.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& e) {
    if (e.CanVeto()) e.Veto();
  });
  SetSizerAndFit(sizer);
}

void WaitBox::SetMessage(std::string_view text) {
  message_->SetLabel(ToWx(text));
  Layout();
}

std::string WaitBox::Message() const { return FromWx(message_->GetLabel()); }

void WaitBox::SetCancellable(bool cancellable) {
  if (cancel_->IsShown() == cancellable) return;
  cancel_->Show(cancellable);
  // The box was sized with the button hidden, so it must be fitted again when the button comes or
  // goes.
  GetSizer()->Fit(this);
}

bool WaitBox::Cancellable() const { return cancel_->IsShown(); }

// Trailing bars would read as one more, empty filter: "Text|*.txt||" becomes "Text|*.txt". An
// empty filter becomes "*", which shows all files.
wxString WildcardOf(std::string_view filter) {
  wxString wildcard = ToWx(filter);
  while (wildcard.EndsWith("|")) wildcard.RemoveLast();
  return wildcard.empty() ? wxString("*") : wildcard;
}

namespace {

// A chooser given no folder starts in the user's home, not in the process's current folder (the
// solver folder, after a run).
wxString NativeFolder(std::string_view folder) {
  std::string native;
  // A folder that does not convert to a native path also falls back to the home.
  return !folder.empty() && ToNativePath(folder, native) ? wxString::FromUTF8(native) : wxGetHomeDir();
}

}  // namespace

WxUiServices::WxUiServices(wxWindow* main) : main_(main) {}

// Closes any BeginBusy still open, so the busy cursor does not outlast this object. The last
// EndBusy calls on_busy_changed, whose target must therefore still exist.
WxUiServices::~WxUiServices() {
  if (wait_) wait_->Destroy();  // unless it went with its parent already
  while (busy_ > 0) EndBusy();
}

// May return null when there is no window yet; the choosers then open without a parent.
wxWindow* WxUiServices::Main() const {
  if (main_) return main_;
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

bool WxUiServices::ChosenPath(const wxString& chosen, std::string& path) {
  // The buffer must stay alive in a named variable while the string view points into it.
  const wxScopedCharBuffer native = chosen.utf8_str();
  if (FromNativePath(std::string_view(native.data(), native.length()), path)) return true;
  plat::MessageBox(nullptr,
                   "このファイル名には使用できない文字が含まれています。\n" + FromWx(chosen), "",
                   plat::kMbOk | plat::kMbIconWarning);
  return false;
}

bool WxUiServices::ChooseFileToOpen(const plat::FileDialogSpec& spec, std::string& path) {
  wxFileDialog dialog(Main(), ToWx(spec.title), NativeFolder(spec.folder), ToWx(spec.name), WildcardOf(spec.filter),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  // After a cancelled dialog the conversion is not reached, so path keeps what the caller had in
  // it.
  return dialog.ShowModal() == wxID_OK && ChosenPath(dialog.GetPath(), path);
}

bool WxUiServices::ChooseFileToSave(const plat::FileDialogSpec& spec, std::string& path) {
  wxFileDialog dialog(Main(), ToWx(spec.title), NativeFolder(spec.folder), ToWx(spec.name), WildcardOf(spec.filter),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  return dialog.ShowModal() == wxID_OK && ChosenPath(dialog.GetPath(), path);
}

bool WxUiServices::ChooseFolder(std::string_view title, std::string_view start, std::string& folder) {
  wxDirDialog dialog(Main(), ToWx(title), NativeFolder(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  return dialog.ShowModal() == wxID_OK && ChosenPath(dialog.GetPath(), folder);
}

void WxUiServices::ShowWait(std::string_view text, bool cancellable) {
  if (wait_) {
    // Lets clicks already waiting on the box reach it before the next step changes it.
    PumpMessages();
  } else {
    wait_ = new WaitBox(Main());
  }
  // While the box stays up from step to step, an earlier press of Cancel remains in force; it is
  // cleared only when a hidden box is shown again.
  if (!wait_->IsShown()) wait_->ResetCancel();  // a new wait starts without a cancel
  // Work the engineer may stop keeps its Cancel whatever step shows the box.
  wait_->SetCancellable(cancellable || plat::CancellableWork::UnderWay());
  wait_->SetMessage(text);
  wait_->CentreOnParent();
  wait_->Show();
  wait_->Refresh();
  // Paints now, because the caller may go on working without returning to the event loop.
  wait_->Update();
  wait_->SetFocus();
  PumpMessages();
}

void WxUiServices::HideWait() {
  if (!wait_) return;
  // Takes in a last click on Cancel before the box goes; CancelRequested still reports it
  // afterwards.
  PumpMessages();
  wait_->Hide();
}

bool WxUiServices::CancelRequested() { return wait_ && wait_->CancelPressed(); }

// Calls may nest: only the step from 0 to 1 sets the cursor and reports the change, and only the
// step back from 1 to 0 undoes it.
void WxUiServices::BeginBusy() {
  if (busy_++ > 0) return;
  wxBeginBusyCursor();
  if (on_busy_changed) on_busy_changed(true);
}

void WxUiServices::EndBusy() {
  // At zero the test stops before the decrement, so a surplus call is ignored and the count never
  // goes negative.
  if (busy_ == 0 || --busy_ > 0) return;
  wxEndBusyCursor();
  if (on_busy_changed) on_busy_changed(false);
}

void WxUiServices::SetStatusText(std::string_view text) {
  auto* frame = dynamic_cast<wxFrame*>(Main());
  // Without a frame that has a status bar, the text is dropped.
  if (frame && frame->GetStatusBar()) frame->SetStatusText(ToWx(text), 0);
}

void WxUiServices::SetCaptionText(std::string_view) {}

void WxUiServices::PumpMessages() {
  // With true, a call made inside another yield returns quietly instead of raising an assertion.
  // Handlers can run during this call, so callers must expect state to change across it.
  if (wxTheApp) wxTheApp->Yield(true);
}

bool WxUiServices::OpenExternal(std::string_view target) {
  // "://" holds no trail bytes (all below 0x40), so a byte search is safe.
  if (target.find("://") != std::string_view::npos || target.substr(0, 7) == "mailto:")
    return wxLaunchDefaultBrowser(ToWx(target));
  // Whatever is not a web or mail address is taken as a path and opened with the desktop's program
  // for its type; false if it does not convert.
  std::string native;
  return ToNativePath(target, native) && wxLaunchDefaultApplication(wxString::FromUTF8(native));
}

void BringToFront(wxTopLevelWindow* window) {
  if (!window) return;
  // A minimised window has to be restored first, since raising alone would not bring it into view.
  if (window->IsIconized()) window->Iconize(false);
  window->Show();
  window->Raise();
  window->RequestUserAttention();
}

// The last argument 0 keeps a value the user has already set. GTK reads the variable itself, so
// this must run before the windows with scroll bars are made.
void UseFixedScrollBars() { ::setenv("GTK_OVERLAY_SCROLLING", "0", 0); }

}  // namespace plat::ui
