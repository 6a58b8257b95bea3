#include "Tabbrel.h"

#include <new>

#include "csvexporter.h"
#include "platform/message.h"

extern "C" TABBREL_API int32_t CsvMakeStart(const char* eigen_base, const char* response_base,
                                            const char* model_base, const char* history_root) {
  int32_t result = -1;
  tabbrel::Failure failure = tabbrel::Failure::kMemory;
  try {
    tabbrel::CsvExporter exporter(eigen_base, response_base, model_base, history_root);
    result = exporter.Run();
    failure = exporter.failure();
  } catch (const std::bad_alloc&) {
    result = -1;
    failure = tabbrel::Failure::kMemory;
  }
  if (result != 0) {
    plat::MessageBox(nullptr, tabbrel::FailureText(failure), tabbrel::kWarningCaption,
                     plat::kMbOk | plat::kMbIconWarning);
  }
  return result;
}
