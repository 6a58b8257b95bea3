// Equivalent values of a multi-shear-spring element: each shear spring is evaluated at the
// component of the element's design amplitude along it, and the springs' forces and stiffnesses
// are summed back onto X and Y. The element's initial force is shared out to the springs so that
// they sum back to it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "devices/Hdk1.h"
#include "devices/ShearSpringDirections.h"
#include "elementwrites.h"
#include "hysteresis/ModelCodes.h"
#include "precheck/elementmodels.h"
#include "solvercore/elementfields.h"

namespace precheck {

using namespace core;

namespace elem {

namespace {

enum class MssLaw {
  None,
  Model0,
  Model10,
  Model20,
  Model80,
  Model95,
  Model96,
  Model98,
  Catalogue,
  Device300
};

MssLaw MssLawOf(int code, CatalogueLaw& law) {
  if (code == 0) return MssLaw::Model0;
  if (code == 10) return MssLaw::Model10;
  if (code == 20 || code == 30) return MssLaw::Model20;
  if (code == hyst::kModel80Code || code == hyst::kModel81Code) return MssLaw::Model80;
  if (code == 95) return MssLaw::Model95;
  if (code == hyst::kModel96Code || code == hyst::kModel97Code) return MssLaw::Model96;
  if (code == 98) return MssLaw::Model98;
  if (code == 300 || code == 301) return MssLaw::Device300;
  if (CatalogueLawOf(code, law)) return MssLaw::Catalogue;
  return MssLaw::None;
}

}  // namespace

void SetMssElementParameters(PreCheckState& s, int kind, int item, DeviceCatalogueTables& families,
                             ElementModelWork& work) {
  const ItemRef element = Item(s, kind, item);
  const int code = element.S(core::ELEMENT_RESTORING_FORCE_CODE);
  CatalogueLaw catalogue = CatalogueLaw::Hdr1;
  const MssLaw law = MssLawOf(code, catalogue);
  if (law == MssLaw::None) return;
  const CatalogueTableSet* set = nullptr;
  if (law == MssLaw::Catalogue || law == MssLaw::Device300) {
    set = families.Find(code);
    if (set == nullptr) return;
  }
  const int n = ShearSpringCount(s, kind, item);
  if (n > static_cast<int>(work.capacity())) {
    ReportElement(s, core::Message::kTooManyShearSprings, kind, item, 1, 1, 0);
    return;
  }
  if (law == MssLaw::Device300) {
    devices::Device300MssEquivalentStiffness(s.core, devices::ElementAddress{kind, item, 1, 1}, n, *set);
    return;
  }
  const int sk = SpringKindOf(kind);
  const double ux = element.R(core::MSS_ELEMENT_DESIGN_AMPLITUDE_X),
               uy = element.R(core::MSS_ELEMENT_DESIGN_AMPLITUDE_X + 1);
  GuardedWriter w(s);
  for (int k = 1; k <= n; ++k) {
    const ItemRef spring = Spring(s, sk, item, k);
    double x = 0.0;
    devices::ShearSpringComponent(1, n, k, ux, uy, x);
    w.Put(spring, core::ELEMENT_DESIGN_AMPLITUDE, x);
    Equivalent e;
    switch (law) {
      case MssLaw::Model0: e = Model0Law(spring, x); break;
      case MssLaw::Model10: e = Model10Law(spring, x, core::ELEMENT_INITIAL_STIFFNESS); break;
      case MssLaw::Model20: e = Model20Law(spring, x, core::ELEMENT_INITIAL_STIFFNESS); break;
      case MssLaw::Model80: e = Model80Law(spring, x); break;
      case MssLaw::Model95: e = Model95Law(spring, x, core::ELEMENT_INITIAL_STIFFNESS); break;
      case MssLaw::Model96: e = Model96Law(spring, x); break;
      case MssLaw::Model98: e = Model98Law(spring, x); break;
      case MssLaw::Catalogue:
        e = CatalogueFamilyLaw(s, catalogue, spring, x, *set,
                               catalogue == CatalogueLaw::Lpr1 || catalogue == CatalogueLaw::Snr1 ||
                                   catalogue == CatalogueLaw::Erb1);
        break;
      default: break;
    }
    // A spring without a usable law adds nothing to the sums.
    if (!e.valid || !std::isfinite(e.F) || !std::isfinite(e.K)) {
      if (e.valid) w.Fail(spring, std::isfinite(e.F) ? 38 : 37);
      e.F = 0.0;
      e.K = 0.0;
    } else {
      w.Put(spring, 37, e.F);
      w.Put(spring, 38, e.K);
    }
    work.angles[static_cast<size_t>(k - 1)] = e.F;
    work.values[static_cast<size_t>(k - 1)] = e.K;
  }
  double A = 0.0, B = 0.0;
  devices::ShearSpringDirectionSums(2, static_cast<int>(work.capacity()), n, work.angles.data(), A, B);
  w.Put(element, 73, A);
  w.Put(element, 74, B);
  devices::ShearSpringDirectionSums(1, static_cast<int>(work.capacity()), n, work.values.data(), A, B);
  w.Put(element, 75, A);
  w.Put(element, 76, B);
}

}  // namespace elem

void FinishElementModel(PreCheckState& s, int32_t kind, int16_t item, ElementModelWork& work) {
  const int sk = elem::SpringKindOf(kind);
  if (sk == 0) return;
  const int n = elem::ShearSpringCount(s, kind, item);
  if (n > static_cast<int>(work.capacity())) {
    elem::ReportElement(s, core::Message::kTooManyShearSprings, kind, item, 1, 1, 0);
    return;
  }
  const ItemRef element = elem::Item(s, kind, item);
  // Each spring takes its component of the element's force over the sum of the squared cosines
  // (sines) of the springs' axes: the springs' forces summed back along X and Y are then the
  // element's, whatever the spring count (the plain components would give n / 2 times it).
  double C = 0.0, S = 0.0;
  const std::vector<double> ones(static_cast<size_t>(std::max(n, 0)), 1.0);
  devices::ShearSpringDirectionSums(1, n, n, ones.data(), C, S);
  const double Fx = element.R(core::MSS_ELEMENT_INITIAL_FORCE_X), Fy = element.R(core::MSS_ELEMENT_INITIAL_FORCE_X + 1);
  devices::ShearSpringComponents(2, static_cast<int>(work.capacity()), n, C > 0.0 ? Fx / C : 0.0, S > 0.0 ? Fy / S : 0.0,
                                 work.angles.data());
  elem::GuardedWriter w(s);
  for (int k = 1; k <= n; ++k)
    w.Put(elem::Spring(s, sk, item, k), core::ELEMENT_INITIAL_FORCE, work.angles[static_cast<size_t>(k - 1)]);
}

}  // namespace precheck
