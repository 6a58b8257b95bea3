// Sectory: the damper catalogue. A modeless dialog shows the catalogue of the installed
// catalogue folder in two grids (the models of the chosen tab, and the strokes); the engineer
// picks a model and a stroke and presses Copy, which stores the choice in the current
// SectoryData and posts that record's command id to the dialog's parent window as a command
// message (plat::MakeMessage(plat::kMsgCommand, id)). Texts are CP932; folders use '/'.
#pragma once

#include <cstdint>

#include "platform/message.h"

#if defined(SECTORY_API_BUILD)
#define SECTORY_API __attribute__((visibility("default")))
#else
#define SECTORY_API
#endif

// The caller's record of a choice: the chosen text, a value of the caller's and the command id
// that Copy posts. Made only by CleateSectoryData and freed only by DeleteSectoryData.
class SectoryData;

extern "C" {

// A new record: empty text, command id 0, value 0. Null when memory is exhausted.
SECTORY_API SectoryData* CleateSectoryData();
// Frees the record (null is ignored); there is no current record afterwards, whichever it was.
SECTORY_API void DeleteSectoryData(SectoryData* data);
// Makes the record the one Copy writes into. Gives the record.
SECTORY_API SectoryData* SetSectoryData(SectoryData* data);

// The chosen text copied into `buffer` of `size` bytes with its terminator (cut between
// characters); gives the text's whole length. An empty text for null.
SECTORY_API int GetSectorySeleteStrData(SectoryData* data, char* buffer, int size);
SECTORY_API void SetSectorySeleteStrData(SectoryData* data, const char* text);
// A value of the caller's, kept unchanged. 0 for null.
SECTORY_API SectoryData* SetSectoryItemData(SectoryData* data, intptr_t value);
SECTORY_API intptr_t GetSectoryItemData(SectoryData* data);
// The command id that Copy posts to the dialog's parent.
SECTORY_API SectoryData* SetSectoryPostIDData(SectoryData* data, int id);

// Opens the catalogue dialog over `parent` (the caller's window; may be null) with the index
// files "Sectory.xml" and "Sectory2.xml" of `folder`. Gives the dialog's handle, or null after
// a message when an index file cannot be read or the window cannot be made. Each call makes a
// new dialog; the dialog lives until it is closed (Close, Esc, the window's close box) or
// CloseSectoryDlg1VB. Needs the caller's running GUI.
SECTORY_API plat::WindowHandle ShowSectoryDlg1VB(plat::WindowHandle parent, const char* caption, const char* folder,
                                                 const char* helpFile, int helpContext);
// Destroys the catalogue dialog of the handle; nothing for null or for a handle that is no
// catalogue dialog. Gives 0.
SECTORY_API int CloseSectoryDlg1VB(plat::WindowHandle dialog);

}  // extern "C"
