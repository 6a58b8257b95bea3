// Shared pieces of the element preparation: element addresses, report lines that name an
// element, and a guarded write that never stores a value that is not finite.
#pragma once

#include <cstdint>

#include "itemaccess.h"
#include "precheck/elementmodels.h"
#include "precheck/report.h"
#include "precheck/state.h"

namespace precheck::elem {

inline ItemRef Item(PreCheckState& s, int kind, int item, int sub1 = 1, int sub2 = 1) {
  return ItemRef{s.core, kind, item, sub1, sub2};
}

// The shear-spring kind of a multi-shear-spring kind (0 for any other kind).
inline int SpringKindOf(int kind) {
  return kind == core::TABLE_MUSS ? core::TABLE_MUSS_SPRING : (kind == core::TABLE_BMSS ? core::TABLE_BMSS_SPRING : 0);
}
// Shear spring j of element `item`.
inline ItemRef Spring(PreCheckState& s, int springKind, int item, int j) { return ItemRef{s.core, springKind, item, j, 0}; }

// The shear-spring count of a multi-shear-spring element; 0 for another kind or an item outside
// the count table.
int ShearSpringCount(const PreCheckState& s, int kind, int item);

// One report line "message (kind K, item I-S1-S2, field F)", error count + 1.
void ReportElement(PreCheckState& s, core::Message message, int kind, int item, int sub1, int sub2, int field);
// The largest component-spring count of a spring-set device.
inline constexpr int kMaxComponentSprings = 5;

// A spring-set device (codes 1000-1199, 2000-2099) with more component springs than the solvers
// keep, or more skeleton points than its record holds, is reported; true when it is usable (or
// not a spring-set device).
bool SpringSetAccepted(PreCheckState& s, const ItemRef& it);

// Real writes of one routine on one element. A value that is not finite (a division by an input
// zero) is reported instead of stored; one line per routine and element is enough to point the
// engineer at the input, so later ones are dropped silently.
class GuardedWriter {
 public:
  explicit GuardedWriter(PreCheckState& s) : s_(s) {}
  bool Put(const ItemRef& it, int field, double v);
  // Reports the address without a value (a spread that cannot be formed).
  void Fail(const ItemRef& it, int field);
  bool failed() const { return failed_; }

 private:
  PreCheckState& s_;
  bool failed_ = false;
};

// Equivalent force and stiffness of one element or shear spring at displacement x.
struct Equivalent {
  double F = 0.0, K = 0.0;
  bool valid = false;  // false: nothing to write (catalogue entry not usable)
};

// The single-element laws, reading the element's (or spring's) own fields. `first` is the field
// of the first law parameter: devices::RestRealField(1) for an element, ELEMENT_INITIAL_STIFFNESS
// for a shear spring.
Equivalent Model0Law(const ItemRef& it, double x);
Equivalent Model10Law(const ItemRef& it, double x, int first);
Equivalent Model20Law(const ItemRef& it, double x, int first);
Equivalent Model80Law(const ItemRef& it, double x);
Equivalent Model95Law(const ItemRef& it, double x, int first);
Equivalent Model96Law(const ItemRef& it, double x);
Equivalent Model98Law(const ItemRef& it, double x);
// Catalogue families; `bilinearBelowD2` selects the shear-spring form of LPR1, SNR1 and ERB1
// (bilinear up to D2 instead of elastic up to D1). A catalogue entry that cannot be used is
// reported.
enum class CatalogueLaw {
  Hdr1,
  Lpr1,
  Lpr2,
  Lpr3,
  Snr1,
  Erb1
};
Equivalent CatalogueFamilyLaw(PreCheckState& s, CatalogueLaw law, const ItemRef& it, double x,
                              const core::CatalogueTableSet& set, bool bilinearBelowD2);
// The catalogue law of a code (none for a code outside the catalogue families).
bool CatalogueLawOf(int code, CatalogueLaw& law);

// The multi-shear-spring branch of SetElementModelParameters.
void SetMssElementParameters(PreCheckState& s, int kind, int item, core::DeviceCatalogueTables& families,
                             ElementModelWork& work);

}  // namespace precheck::elem
