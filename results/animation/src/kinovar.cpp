#include "Kinovar.h"

#include "animationexporter.h"

extern "C" KINOVAR_API int32_t Kinovar3DFile(const char* folder, const char* base_name) {
  try {
    kinovar::AnimationExporter exporter(folder, base_name);
    return exporter.Run();
  } catch (...) {
    // Out of memory: the export cannot prepare its data.
    return KINOVAR_NO_CASE_TABLE;
  }
}
