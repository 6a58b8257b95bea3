// The skeleton block of a nonlinear element from its restoring-force record: the single-curve
// codes directly from the record's reals, the isolator catalogue families through the entry
// loaders and property evaluators of the hysteresis rules, HDK1 through its device routine.
#include <string>

#include "definitionstore.h"
#include "devices/Hdk1.h"
#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/ModelCodes.h"
#include "platform/textfile.h"
#include "precheck/definitionconverters.h"
#include "precheck/restoringforce.h"
#include "solvercore/elementfields.h"

namespace precheck {

namespace {

// Skeleton block fields (unit 25) and the two unit-23 fields some families set.
enum : int {
  // Local short names used by the methods below. Break n lies at deformation Dn and force Fn,
  // branch n has stiffness Kn, and A2 and A3 are K2 and K3 divided by K1, stored in neighbouring
  // fields. F4 is the exception: it is a least force, not the force of a fourth break.
  D1 = core::ELEMENT_FIRST_BREAK_DEFORMATION,
  D2 = core::ELEMENT_SECOND_BREAK_DEFORMATION,
  D3 = core::ELEMENT_THIRD_BREAK_DEFORMATION,
  A2 = core::ELEMENT_STIFFNESS_RATIOS,
  A3 = core::ELEMENT_STIFFNESS_RATIOS + 1,
  GAP = core::ELEMENT_98_GAP,
  K1 = core::ELEMENT_INITIAL_STIFFNESS,
  K2 = core::ELEMENT_SECOND_STIFFNESS,
  K3 = core::ELEMENT_THIRD_STIFFNESS,
  K4 = core::ELEMENT_FOURTH_STIFFNESS,
  F1 = core::ELEMENT_FIRST_BREAK_FORCE,
  F2 = core::ELEMENT_SECOND_BREAK_FORCE,
  F3 = core::ELEMENT_THIRD_BREAK_FORCE,
  F4 = core::ELEMENT_80_LEAST_FORCE,
  RULE = core::ELEMENT_RULE_TYPE,
  TYPE = core::ELEMENT_SKELETON_TYPE,
};

// Works on one element at a time and puts the results straight into its fields, with no batch in
// between. A method that can refuse its input therefore does so before its first Put; keep that
// order, or a refused element would be left with half a skeleton.
class Skeleton {
 public:
  Skeleton(PreCheckState& state, int kind, int item, int sub1, int sub2)
      : s_(state), el_(state, kind, item, sub1, sub2) {}

  void Code10();
  void Code96();
  void Code97();
  void Code98();
  void Code80(int16_t code);
  void Catalogue(int16_t code, const core::CatalogueTableSet* set);
  void Hdk1(const core::CatalogueTableSet* set);

 private:
  // The argument of f and i is a position in the restoring-force record, counted from 1, and not a
  // field number: f(16), for example, reads field 56.
  double f(int n) const { return el_.R(devices::RestRealField(n)); }
  int16_t i(int n) const { return el_.S(devices::RestIntegerField(n)); }
  void Put(int field, double v) { el_.PutR(field, v); }

  // The hysteresis loaders get the item and sub-indices narrowed to 16 bits, so these must fit an
  // int16_t; Device() passes them on unchanged.
  hyst::ElementAddress At() const {
    return {el_.kind, static_cast<int16_t>(el_.item), static_cast<int16_t>(el_.sub1), static_cast<int16_t>(el_.sub2)};
  }
  devices::ElementAddress Device() const { return {el_.kind, el_.item, el_.sub1, el_.sub2}; }
  void Error(core::Message message, const core::MessageValues& values) {
    WriteDefinitionError(s_.report, message, {el_.kind, el_.item, el_.sub1, el_.sub2}, el_.S(core::ELEMENT_DEFINITION),
                         values);
  }
  // False when the entry cannot be evaluated; a table without usable segments is reported.
  bool Loaded(hyst::EntryLoad load, int16_t code) {
    // A bad segment count is reported against the table and whatever else fails as an entry not
    // found. Both reports carry the code and record integer 3, the entry number that Hdk1 tests as
    // well.
    if (load == hyst::EntryLoad::Loaded) return true;
    // An entry outside the catalogue's 20 would leave the isolator without a skeleton.
    Error(load == hyst::EntryLoad::BadSegmentCount ? core::Message::kCatalogueTable : core::Message::kCatalogueEntryNotFound,
          {code, i(3)});
    // Callers return at once on false, so none of their Puts follows a failed load.
    return false;
  }

  void Hdr1(int16_t code, const core::CatalogueTableSet& set);
  void Lpr1(int16_t code, const core::CatalogueTableSet& set);
  void Lpr2(int16_t code, const core::CatalogueTableSet& set);
  void Lpr3(int16_t code, const core::CatalogueTableSet& set);
  void Snr1(int16_t code, const core::CatalogueTableSet& set);
  void Erb1(int16_t code, const core::CatalogueTableSet& set);

  PreCheckState& s_;
  CheckedItem el_;
};

void Skeleton::Code10() {
  // Only the initial stiffness, behind a first break at a vanishing displacement.
  Put(K1, f(1));
  // With f(1) = 500 the break lies at D1 = 1e-10 and F1 = 5e-8. F1 / D1 still gives K1, and D1 is
  // not zero.
  Put(D1, 1e-10);
  Put(F1, f(1) * 1e-10);
  // Written out as zeros so that no earlier value of these fields survives.
  for (int field : {D2, A2, A3, K2, K3, F2}) Put(field, 0.0);
}

void Skeleton::Code96() {
  Put(K1, f(1));
  Put(F1, f(2));
  Put(D1, f(2) / f(1));
  Put(A2, f(3));
  Put(K2, f(3) * f(1));
  for (int field : {D2, A3, K3, F2}) Put(field, 0.0);
}

// The break force is the product of two record reals, and the skeleton is flat beyond it. Reals of
// 100, 20 and 0.5 give F1 = 10 and D1 = 0.1. The spring routine relies on this product when it
// shares real 2 as a force and copies real 3 whole.
void Skeleton::Code97() {
  const double force = f(3) * f(2);
  Put(K1, f(1));
  Put(F1, force);
  Put(D1, force / f(1));
  for (int field : {D2, A2, A3, K2, K3, F2}) Put(field, 0.0);
}

// The element bears nothing until the gap is closed, so the break deformations are counted from
// there. With type 2, gap 5, k1 10, f1 100, a2 0.5, f2 150 and a3 0.1, the results are k2 = 5, d1
// = 100 / 10 + 5 = 15, d2 = 50 / 5 + 15 = 25 and k3 = 1.
void Skeleton::Code98() {
  const int16_t t = i(2);
  const double gap = f(1), k1 = f(2), f1 = f(3), a2 = f(4), f2 = f(5), a3 = f(6);
  // These are the values kept by a type other than 1 or 2: the first break sits at the gap itself,
  // and D2, K2 and K3 are 0. The forces and ratios are still stored as given.
  double d1 = gap, d2 = 0.0, k2 = 0.0, k3 = 0.0;
  if (t == 1 || t == 2) {
    k2 = a2 * k1;
    d1 = f1 / k1 + gap;
  }
  if (t == 2) {
    k3 = a3 * k1;
    // Starts from d1, which already contains the gap, so the gap must not be added a second time.
    d2 = (f2 - f1) / k2 + d1;
  }
  el_.PutS(RULE, 13);
  el_.PutS(TYPE, t);
  Put(D1, d1);
  Put(D2, d2);
  Put(A2, a2);
  Put(A3, a3);
  Put(GAP, gap);
  Put(K1, k1);
  Put(K2, k2);
  Put(K3, k3);
  Put(F1, f1);
  Put(F2, f2);
}

// Codes 80 and 81 share the first four record reals and differ in the last four: code 80 gives
// later branches by ratio and force, code 81 gives their end points by force and displacement.
// Either way the method ends with the complete set of breaks, stiffnesses and ratios that the type
// reaches.
void Skeleton::Code80(int16_t code) {
  const int16_t t = i(2);
  // A frame element of form 1 takes its stiffness factor from the second field; the force factor
  // comes from the same field in both cases.
  const bool secondSet = el_.kind == core::TABLE_FREL && el_.S(core::FRAME_ELEMENT_FORM) == 1;
  const double G = el_.R(secondSet ? core::FRAME_ELEMENT_SECOND_STIFFNESS_FACTOR : core::ELEMENT_STIFFNESS_FACTOR);
  const double E = el_.R(core::ELEMENT_FORCE_FACTOR);
  // Stiffnesses are scaled by G and forces by E. Ratios and the displacements given with code 81
  // are taken as they stand.
  const double k1 = G * f(1), f1 = E * f(2), a2 = f(3), f2 = E * f(4);
  double a3 = 0.0, a4 = 0.0, f3 = 0.0, f4 = 0.0, d3 = 0.0, d4 = 0.0;
  if (code == hyst::kModel80Code) {
    a3 = f(5), f3 = E * f(6), a4 = f(7), f4 = E * f(8);
  } else {
    f3 = E * f(5), d3 = f(6), f4 = E * f(7), d4 = f(8);
  }
  double k2 = 0.0, k3 = 0.0, k4 = 0.0, d1 = 0.0, d2 = 0.0;
  // The type is the number of breaks. Outside 1 to 3 the later stiffnesses and the first two break
  // deformations stay 0, while K1 and the given forces are still stored.
  if (t >= 1 && t <= 3) {
    k2 = a2 * k1;
    d1 = f1 / k1;
  }
  if (t == 2 || t == 3) {
    // With k1 = 100, f1 = 10, a2 = 0.5 and f2 = 20, d1 is 0.1, k2 is 50 and d2 is 10 / 50 + 0.1 =
    // 0.3. k2 must not be zero here.
    d2 = (f2 - f1) / k2 + d1;
    if (code == hyst::kModel80Code) {
      k3 = a3 * k1;
    } else {
      // Code 81 takes the slope between the second and third points. Continuing the numbers above
      // with f3 = 22 and d3 = 0.5, k3 = 2 / 0.2 = 10 and a3 = 0.1, the same branch code 80 gets
      // from a3 = 0.1. D3 must differ from D2.
      k3 = (f3 - f2) / (d3 - d2);
      a3 = k3 / k1;
    }
  }
  if (t == 3) {
    if (code == hyst::kModel80Code) {
      // Code 80 has no D3 in its record, so the third break is found by following the third branch
      // up to f3: 2 / 10 + 0.3 = 0.5.
      d3 = (f3 - f2) / k3 + d2;
      k4 = a4 * k1;
    } else {
      // The last slope may come out negative: f4 = 21 at d4 = 0.7 gives -1 / 0.2 = -5. The spring
      // routine looks at that sign to decide whether the least force is shared.
      k4 = (f4 - f3) / (d4 - d3);
      a4 = k4 / k1;
    }
  }
  // Values the type does not reach are 0; code 81 keeps its given D3 whatever the type.
  if (code == hyst::kModel80Code && t != 3) d3 = 0.0;
  if (code == hyst::kModel81Code) {
    if (t != 2 && t != 3) a3 = 0.0;
    if (t != 3) a4 = 0.0;
  }
  el_.PutS(RULE, code);
  el_.PutS(TYPE, t);
  Put(D1, d1);
  Put(D2, d2);
  Put(D3, d3);
  Put(K1, k1);
  Put(K2, k2);
  Put(K3, k3);
  Put(K4, k4);
  Put(F1, f1);
  Put(F2, f2);
  Put(F3, f3);
  Put(F4, f4);
  // The record of code 81 holds points instead of ratios, so the derived ratios are kept in record
  // reals 16 and 17, from where the spring routine copies them.
  if (code == hyst::kModel81Code) {
    Put(devices::RestRealField(16), a3);
    Put(devices::RestRealField(17), a4);
  }
}

// Picks the family by code. A null set, or a code in none of the ranges, writes nothing and
// reports nothing.
void Skeleton::Catalogue(int16_t code, const core::CatalogueTableSet* set) {
  if (set == nullptr) return;
  if ((code >= 100 && code <= 103) || (code >= 200 && code <= 203)) {
    Hdr1(code, *set);
  } else if ((code >= 110 && code <= 113) || code == 117 || (code >= 210 && code <= 213) || code == 217) {
    Lpr1(code, *set);
  } else if (code >= 120 && code <= 122) {
    Lpr2(code, *set);
  } else if (code == 130 || code == 131) {
    Lpr3(code, *set);
  } else if (code >= 140 && code <= 143) {
    Snr1(code, *set);
  } else if (code == 150 || code == 151) {
    Erb1(code, *set);
  }
}

// Builds a trilinear skeleton from the two ends of the entry's first strain table: the stiffness
// at the lowest strain, the chord between the ends, and the stiffness at the highest strain.
void Skeleton::Hdr1(int16_t code, const core::CatalogueTableSet& set) {
  hyst::CatalogueEntry e;
  if (!Loaded(hyst::LoadHdr1Entry(s_.core, At(), set, e), code)) return;
  // This test has to follow the load, because the rule number it checks comes from the entry.
  if (!hyst::Hdr1DefinitionValid(code, static_cast<int16_t>(e.P(6)))) {
    Error(core::Message::kUnloadingRuleRefused, {code, static_cast<int>(e.P(6))});
    return;
  }
  const hyst::StrainTable& table = e.Table(1);
  // The strains are the lower limit of the first segment and the upper limit of the last. x1 and
  // x2 receive their displacements from the two evaluations, which must therefore precede the
  // chord.
  double g1 = table.Lo(1), x1 = 0.0;
  double g2 = table.Hi(table.N), x2 = 0.0;
  const hyst::Hdr1Properties low = hyst::Hdr1PropertiesAtStrain(e, 0, g1, x1);
  const hyst::Hdr1Properties high = hyst::Hdr1PropertiesAtStrain(e, 0, g2, x2);
  // If the force is 10 at x1 = 20 and 40 at x2 = 220, the chord stiffness is 30 / 200 = 0.15. The
  // two displacements must differ.
  const double k2 = (high.F - low.F) / (x2 - x1);
  Put(D1, x1);
  Put(D2, x2);
  Put(K1, low.Kt);
  Put(K3, high.Kt);
  Put(F1, low.F);
  Put(F2, high.F);
  Put(K2, k2);
  Put(A2, k2 / low.Kt);
  Put(A3, high.Kt / low.Kt);
}

// Evaluates the entry at the strain in record real 7. The displacement x of that strain becomes
// the second break, with Fsk as its force. K3 and A3 are not written, and the spring routine takes
// A3 as 0 for this family.
void Skeleton::Lpr1(int16_t code, const core::CatalogueTableSet& set) {
  hyst::CatalogueEntry e;
  if (!Loaded(hyst::LoadLpr1Entry(s_.core, At(), set, e), code)) return;
  double g = f(7), x = 0.0;
  const hyst::BilinearProperties p = hyst::Lpr1PropertiesAtStrain(e, 0, g, x);
  Put(D1, p.delta_y);
  Put(D2, x);
  Put(K1, p.Ku);
  Put(K2, p.Kd);
  Put(A2, p.Kd / p.Ku);
  Put(F1, p.Fy);
  Put(F2, p.Fsk);
}

// Evaluates the entry at the lowest strain of its first table. There is a single break, so D2 and
// F2 are not written, and the spring routine completes this family as type 1.
void Skeleton::Lpr2(int16_t code, const core::CatalogueTableSet& set) {
  hyst::CatalogueEntry e;
  if (!Loaded(hyst::LoadLpr2Entry(s_.core, At(), set, e), code)) return;
  double g = e.Table(1).Lo(1), x = 0.0;
  const hyst::Lpr2Properties p = hyst::Lpr2PropertiesAtStrain(e, 0, g, x);
  Put(D1, p.delta_y);
  Put(K1, p.Ku);
  Put(K2, p.Kt);
  Put(A2, p.Kt / p.Ku);
  // The break force is formed from Ku and delta_y, which keeps the first break on the initial
  // line.
  Put(F1, p.Ku * p.delta_y);
}

void Skeleton::Lpr3(int16_t code, const core::CatalogueTableSet& set) {
  hyst::CatalogueEntry e;
  if (!Loaded(hyst::LoadLpr3Entry(s_.core, At(), set, e), code)) return;
  // The evaluation strain of this family is record real 13, where LPR1 and SNR1 use real 7.
  double g = f(13), x = 0.0;
  const hyst::Lpr3Properties p = hyst::Lpr3PropertiesAtStrain(e, 0, g, x);
  // A ratio r held at its bounds can put the second break before the first (below zero even):
  // such a skeleton would give the analyses stiffnesses of no isolator, so it is refused.
  if (!(p.e > 0.0 && p.v > p.e)) {
    // Because the condition is negated, a NaN in e or v is refused as well: comparisons with NaN
    // are false.
    Error(core::Message::kDefinitionRefused, {std::string("LPR3 の第2折点が第1折点を超えません")});
    return;
  }
  // The trilinear skeleton: initial Ku, then beta Kd up to the second break, then Kd.
  Put(D1, p.e);
  Put(D2, p.v);
  Put(K1, p.Ku);
  Put(K2, p.K3);
  Put(K3, p.Kd);
  Put(F1, p.Kue);
  Put(F2, p.Fv);
  Put(A2, p.K3 / p.Ku);
  Put(A3, p.Kd / p.Ku);
  // Reals 16 to 19 keep the design point and the yield point for the springs: reals 17 to 19 are
  // shared out, while real 16 is worked out anew from each spring's own skeleton.
  Put(devices::RestRealField(16), x);
  Put(devices::RestRealField(17), p.Fsk);
  Put(devices::RestRealField(18), p.delta_y);
  Put(devices::RestRealField(19), p.Fy);
}

// The bilinear skeleton of LPR1 with a linear stiffness dK1 acting in parallel. Variant 2 supplies
// dK1; with other accepted variants it is 0 and the LPR1 values remain.
void Skeleton::Snr1(int16_t code, const core::CatalogueTableSet& set) {
  hyst::CatalogueEntry e;
  if (!Loaded(hyst::LoadSnr1Entry(s_.core, At(), set, e), code)) return;
  const int16_t variant = i(5);
  // Kind 1 would deduct the rubber area times the unit count from a stiffness: a first stiffness
  // far below zero, and not the same building in kN and in tf.
  if (variant == 1) {
    Error(core::Message::kDefinitionRefused, {std::string("SNR1 の付加剛性の種別 1 は使えません")});
    return;
  }
  const double Ka = e.Q1, Kb = e.Q2;
  double Kr = 0.0;
  if (variant == 2) {
    // Kr is the Kd at the fixed strain 2.0, independent of the strain in record real 7 that shapes
    // the skeleton below.
    double g = 2.0, x = 0.0;
    Kr = hyst::Lpr1PropertiesAtStrain(e, 0, g, x).Kd;
  }
  const bool added = variant == 2;
  // With Ka = 12, Kb = 11 and Kr = 8, dK1 is 4 and dK2 is 3. The skeleton uses dK1 alone; dK2 is
  // just kept in record real 20.
  const double dK1 = added ? Ka - Kr : 0.0;
  const double dK2 = added ? Kb - Kr : 0.0;
  double g = f(7), x = 0.0;
  const hyst::BilinearProperties p = hyst::Lpr1PropertiesAtStrain(e, 0, g, x);
  const double k1 = p.Ku + dK1, k2 = p.Kd + dK1;
  Put(D1, p.delta_y);
  Put(D2, x);
  Put(K1, k1);
  Put(K2, k2);
  Put(A2, k2 / k1);
  // A parallel stiffness leaves the break displacements where they are and raises the forces by
  // dK1 times the displacement. With Ku = 80, delta_y = 10, Fy = 800 and dK1 = 4, F1 is 840, which
  // is the new K1 of 84 times 10.
  Put(F1, p.Fy + dK1 * p.delta_y);
  Put(F2, p.Fsk + dK1 * x);
  // No deducted stiffness without a variant that adds one.
  Put(devices::RestRealField(16), Kr);
  // Ka and Kb are stored whatever the variant; Kr, dK1 and dK2 are 0 unless the variant is 2.
  Put(devices::RestRealField(17), Ka);
  Put(devices::RestRealField(18), Kb);
  Put(devices::RestRealField(19), dK1);
  Put(devices::RestRealField(20), dK2);
}

// Like LPR1, but evaluated at the lowest strain of the entry's first table, since this family does
// not read a strain from the record.
void Skeleton::Erb1(int16_t code, const core::CatalogueTableSet& set) {
  hyst::CatalogueEntry e;
  if (!Loaded(hyst::LoadErb1Entry(s_.core, At(), set, e), code)) return;
  double g = e.Table(1).Lo(1), x = 0.0;
  const hyst::BilinearProperties p = hyst::Erb1PropertiesAtStrain(e, 0, g, x);
  Put(D1, p.delta_y);
  Put(D2, x);
  Put(K1, p.Ku);
  Put(K2, p.Kd);
  Put(A2, p.Kd / p.Ku);
  Put(F1, p.Fy);
  Put(F2, p.Fsk);
  // Keeps the strain used in record real 7, the place where LPR1 and SNR1 have theirs.
  Put(devices::RestRealField(7), g);
}

// Passes three tests before the device routine runs: a set must exist, the entry number must be in
// range, and the record must be accepted. A null set ends the work without a report.
void Skeleton::Hdk1(const core::CatalogueTableSet* set) {
  if (set == nullptr) return;
  if (i(3) < 1 || i(3) > core::CATALOGUE_ENTRIES) {
    Error(core::Message::kCatalogueEntryNotFound, {i(1), i(3)});
    return;
  }
  // An empty text means the record is accepted; otherwise the text itself goes into the report.
  const std::string refusal = devices::CheckDevice300Record(s_.core, Device(), *set);
  if (!refusal.empty()) {
    Error(core::Message::kDefinitionRefused, {refusal});
    return;
  }
  devices::PrepareDevice300(s_.core, Device(), *set);
}

}  // namespace

// Chooses the method by the converted code given by the caller. Nothing is returned: the outcome
// is in the element's fields and the report.
void InitModelSkeleton(PreCheckState& state, int kind, int item, int sub1, int sub2, int16_t convertedCode,
                       const core::DeviceCatalogueTables& families) {
  Skeleton s(state, kind, item, sub1, sub2);
  const int16_t code = convertedCode;
  switch (code) {
    case 10:
    case 20:
    case 30:
    case 95:
      s.Code10();
      return;
    case hyst::kModel80Code:
    case hyst::kModel81Code:
      s.Code80(code);
      return;
    case hyst::kModel96Code:
      s.Code96();
      return;
    case hyst::kModel97Code:
      s.Code97();
      return;
    case 98:
      s.Code98();
      return;
    case 300:
    case 301:
      s.Hdk1(FindFamilySet(families, code));
      return;
    default:
      // Also receives codes of no known family; Catalogue then leaves the element as it is.
      s.Catalogue(code, FindFamilySet(families, code));
      return;
  }
}

}  // namespace precheck
