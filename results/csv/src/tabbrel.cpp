/*
 * Offers the CSV export as C functions. One runs an exporter on the given paths and shows a
 * warning with the reason and file if the result is not zero; the other passes a folder to
 * ExportFiles. Both catch std::bad_alloc, so running out of memory does not reach the caller as an
 * exception.
 */
#include "Tabbrel.h"

#include <new>
#include <string>

#include "csvexporter.h"
#include "exportfiles.h"
#include "platform/message.h"

extern "C" TABBREL_API int32_t CsvMakeStart(const char* eigen_base, const char* response_base,
                                            const char* model_base, const char* history_root) {
  int32_t result = -1;
  tabbrel::Failure failure = tabbrel::Failure::kMemory;
  std::string file;
  try {
    tabbrel::CsvExporter exporter(eigen_base, response_base, model_base, history_root);
    result = exporter.Run();
    // Kept outside the block because the exporter is gone when the message is put together.
    failure = exporter.failure();
    file = exporter.failedFile();
  } catch (const std::bad_alloc&) {
    result = -1;
    failure = tabbrel::Failure::kMemory;
  }
  if (result != 0) {
    std::string text = tabbrel::FailureText(failure);
    if (!file.empty()) text += "\n" + file;
    plat::MessageBox(nullptr, text, tabbrel::kWarningCaption, plat::kMbOk | plat::kMbIconWarning);
  }
  return result;
}

extern "C" TABBREL_API void CsvTakeUpLeftovers(const char* folder) {
  if (folder == nullptr || *folder == '\0') return;
  try {
    tabbrel::ExportFiles::TakeUpLeftovers(folder);
  } catch (const std::bad_alloc&) {
    // Left for the next export, which takes them up as well.
  }
}
