// Model store access in the terms of the structure assemblies, shared by every assembly of the
// solver core.
#pragma once

#include "solvercore/elementfields.h"
#include "solvercore/headerwords.h"
#include "solvercore/recordstore.h"
#include "solvercore/state.h"

namespace core::structure {

inline int16_t Short(CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetShort(s, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
}
inline double Real(CoreState& s, int unit, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetReal(s, unit, kind, field, item, sub1, sub2);
}
inline double ModelReal(CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return Real(s, UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
}
// A multi-shear-spring element's lever of a direction at end 1 or end 2 (a base element's one pair
// is end 2's), in plan.
inline double ModelMssLever(CoreState& s, int kind, int end, int direction, int item) {
  return MssPlanLever(ModelReal(s, kind, MssEndLeverField(end, 1), item), ModelReal(s, kind, MssEndLeverField(end, 2), item),
                      ModelReal(s, kind, MSS_ELEMENT_DIRECTION, item), direction);
}
inline bool IsDevice(CoreState& s, int kind, int item, int sub1 = 0, int sub2 = 0) {
  return Short(s, kind, DEVICE_ELEMENT_FLAG_FIELD, item, sub1, sub2) == 1;
}
// The point the vertical springs turn about with the base: the centre of their elastic
// stiffnesses (the origin when these sum to 0). It stays where it is as springs yield, so that a
// spring's deformation, its moment and its share of the rocking stiffness all take one lever.
inline void VerticalSpringCentre(CoreState& s, double& xg, double& yg) {
  double sk = 0.0, skx = 0.0, sky = 0.0;
  for (int e = 1; e <= s.header(HEADER_VERTICAL_SPRINGS); ++e) {
    const double k = ModelReal(s, TABLE_VERT, ELEMENT_INITIAL_STIFFNESS, e);
    sk += k;
    skx += k * ModelReal(s, TABLE_VERT, VERTICAL_SPRING_X, e);
    sky += k * ModelReal(s, TABLE_VERT, VERTICAL_SPRING_Y, e);
  }
  xg = sk != 0.0 ? skx / sk : 0.0;
  yg = sk != 0.0 ? sky / sk : 0.0;
}
inline int GroupCount(const CoreState& s, int g) { return s.dofs.count[static_cast<size_t>(g)]; }
inline int GroupFirst(const CoreState& s, int g) { return s.dofs.first[static_cast<size_t>(g)]; }
inline bool HasBase(const CoreState& s) { return s.dofs.baseOrder > 0; }
inline bool HasSwayOrTorsion(const CoreState& s) {
  return GroupCount(s, 4) > 0 || GroupCount(s, 5) > 0 || GroupCount(s, 6) > 0;
}
inline bool HasRocking(const CoreState& s) { return GroupCount(s, 7) > 0 || GroupCount(s, 8) > 0; }
inline int Floors(const CoreState& s) { return s.header(core::HEADER_FLOORS); }

}  // namespace core::structure
