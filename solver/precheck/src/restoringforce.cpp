#include "precheck/restoringforce.h"

namespace precheck {

core::NumberedCatalogueTable* NumberedCatalogues::Find(int32_t code) {
  for (int i = 0; i < NUMBERED_CATALOGUE_COUNT; ++i)
    if (core::NUMBERED_CATALOGUE_ORDER[i] == code) return &tables[static_cast<size_t>(i)];
  return nullptr;
}

const core::NumberedCatalogueTable* NumberedCatalogues::Find(int32_t code) const {
  return const_cast<NumberedCatalogues*>(this)->Find(code);
}

void ApplyRestoringForceDefinition(PreCheckState&, int, int, int, int, int16_t, const core::DeviceCatalogueTables&,
                                   const NumberedCatalogues&, int16_t& convertedCode, int16_t& deviceFlag) {
  convertedCode = 0;
  deviceFlag = 0;
}

void InitModelSkeleton(PreCheckState&, int, int, int, int, int16_t, const core::DeviceCatalogueTables&) {}

}  // namespace precheck
