// The exported functions of Sectory.
#include "Sectory.h"

#include <wx/app.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "SectoryData.h"
#include "SectoryDlg1.h"
#include "platform/encoding.h"
#include "platform/ui/events.h"

namespace sectory {

// The reference to a function-local static lets callers both read and assign the pointer.
// SetSectoryData and DeleteSectoryData change it, and the dialog's Copy reads it at the moment of
// the press.
SectoryData*& CurrentData() {
  static SectoryData* current = nullptr;
  return current;
}

CSectoryDlg1*& CurrentDialog() {
  static CSectoryDlg1* current = nullptr;
  return current;
}

}  // namespace sectory

extern "C" {

SectoryData* CleateSectoryData() { return new (std::nothrow) SectoryData; }

void DeleteSectoryData(SectoryData* data) {
  delete data;
  // Otherwise Copy could write through a pointer to the freed record. If another record was
  // current, SetSectoryData must be called again for it.
  sectory::CurrentData() = nullptr;
}

SectoryData* SetSectoryData(SectoryData* data) {
  sectory::CurrentData() = data;
  return data;
}

// A null buffer or a size of 0 or less only asks for the length. For a text of 6 bytes the call
// gives 6, so the whole text needs a buffer of 7.
int GetSectorySeleteStrData(SectoryData* data, char* buffer, int size) {
  const std::string text = data ? data->SeleteStr : std::string();
  if (buffer == nullptr || size <= 0) return static_cast<int>(text.size());
  plat::CopyCp932(text, buffer, size);
  return static_cast<int>(text.size());
}

void SetSectorySeleteStrData(SectoryData* data, const char* text) {
  if (data) data->SeleteStr = text ? text : "";
}

SectoryData* SetSectoryItemData(SectoryData* data, intptr_t value) {
  if (data) data->ItemData = value;
  return data;
}

intptr_t GetSectoryItemData(SectoryData* data) { return data ? data->ItemData : 0; }

SectoryData* SetSectoryPostIDData(SectoryData* data, int id) {
  if (data) data->PostID = id;
  return data;
}

plat::WindowHandle ShowSectoryDlg1VB(plat::WindowHandle parent, const char* caption, const char* folder,
                                     const char* helpFile, int helpContext) {
  // The dialog needs the caller's running GUI.
  if (wxTheApp == nullptr) return nullptr;
  // Building a std::string from a null pointer is undefined, so null arguments become empty texts
  // here.
  auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
  auto* dialog = new CSectoryDlg1(parent, text(folder), text(helpFile), helpContext);
  sectory::CurrentDialog() = dialog;
  if (!dialog->ReadIndexFiles()) {
    // No window exists yet, so a plain delete is enough; the destructor also clears CurrentDialog.
    delete dialog;
    return nullptr;
  }
  if (!dialog->CreateWindow(text(caption))) {
    plat::MessageBox(parent, "失敗しました", "", plat::kMbOk);
    delete dialog;
    return nullptr;
  }
  dialog->CentreOnParent();
  dialog->Show();
  return plat::ui::ToHandle(dialog);
}

int CloseSectoryDlg1VB(plat::WindowHandle handle) {
  // The cast gives null for a window of another class, so only a catalogue dialog is destroyed.
  if (auto* dialog = dynamic_cast<CSectoryDlg1*>(plat::ui::FromHandle(handle))) dialog->Destroy();
  return 0;
}

}  // extern "C"
