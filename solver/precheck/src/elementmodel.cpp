// Equivalent force and stiffness of a nonlinear element at its design amplitude: the force on
// its restoring-force law there and the secant stiffness, with which the eigenvalue analysis
// takes the element into the structure stiffness.
#include <algorithm>
#include <cmath>
#include <limits>

#include "devices/Device90_93.h"
#include "devices/DeviceConventions.h"
#include "devices/Hdk1.h"
#include "elementwrites.h"
#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/Model10.h"
#include "hysteresis/ModelCodes.h"
#include "platform/textfile.h"
#include "precheck/analysisdefaults.h"
#include "precheck/elementmodels.h"
#include "precheck/skeleton.h"
#include "solvercore/fileunits.h"
#include "solvercore/elementfields.h"

namespace precheck {

using namespace core;
using devices::RestRealField;

namespace elem {

// Gives 0 for an item outside the count table and for a table without shear springs, so an item
// number is checked before it is used as an index.
int ShearSpringCount(const PreCheckState& s, int kind, int item) {
  if (item < 1) return 0;
  const size_t i = static_cast<size_t>(item);
  if (kind == TABLE_MUSS) return i <= s.counts.mssSize() ? s.counts.MssSpringCounts(item) : 0;
  if (kind == TABLE_BMSS) return i <= s.counts.bmssSize() ? s.counts.BmssSpringCounts(item) : 0;
  return 0;
}

void ReportElement(PreCheckState& s, core::Message message, int kind, int item, int sub1, int sub2, int field) {
  WriteItemError(s.report, message, {kind, item, sub1, sub2}, field);
}

// A rejected value leaves the field as it was. The result lets a caller stop before it writes
// values that depend on this one.
bool GuardedWriter::Put(const ItemRef& it, int field, double v) {
  if (std::isfinite(v)) {
    it.SetR(field, v);
    return true;
  }
  Fail(it, field);
  return false;
}

void GuardedWriter::Fail(const ItemRef& it, int field) {
  // One writer reports only its first failure, so an element with several bad values gives a
  // single error. Later finite values are still stored.
  if (!failed_) WriteNonFiniteValue(s_.report, it.kind, it.item, it.sub1, it.sub2, field);
  failed_ = true;
}

namespace {

// Sets the valid flag, without which Store writes nothing.
Equivalent Done(double F, double K) { return Equivalent{F, K, true}; }

}  // namespace

// The linear, bilinear or trilinear law chosen by the skeleton type. Break points and stiffnesses
// the type does not use are passed as 0, so leftover input in those fields has no effect.
Equivalent Model0Law(const ItemRef& it, double x) {
  const int16_t t = it.S(core::ELEMENT_SKELETON_TYPE);
  const double K1 = it.R(ELEMENT_INITIAL_STIFFNESS);
  double K2 = 0.0, F1 = 0.0, D1 = 0.0, K3 = 0.0, F2 = 0.0, D2 = 0.0;
  if (t == 1 || t == 2) {
    K2 = it.R(ELEMENT_SECOND_STIFFNESS);
    F1 = it.R(ELEMENT_FIRST_BREAK_FORCE);
    D1 = it.R(ELEMENT_FIRST_BREAK_DEFORMATION);
  }
  if (t == 2) {
    K3 = it.R(ELEMENT_THIRD_STIFFNESS);
    F2 = it.R(ELEMENT_SECOND_BREAK_FORCE);
    D2 = it.R(ELEMENT_SECOND_BREAK_DEFORMATION);
  }
  Equivalent e{0.0, 0.0, true};
  EvaluateSkeleton(t, D1, D2, F1, F2, K1, K2, K3, x, e.F, e.K);
  return e;
}

// Only the first parameter's field is chosen by the caller; the other three are read from fixed
// fields.
Equivalent Model10Law(const ItemRef& it, double x, int first) {
  const double p1 = it.R(first), p2 = it.R(RestRealField(2)), p3 = it.R(RestRealField(3)), p4 = it.R(RestRealField(4));
  // At zero amplitude the secant F / x would be 0 / 0, so the first parameter stands in as the
  // stiffness.
  if (x == 0.0) return Done(0.0, p1);
  // The search stops on the displacement: 1e-10 absolute, but relative below a unit amplitude,
  // or a shear spring almost across the amplitude (x about 1e-17) gets any force in its bracket
  // and a secant stiffness that is nothing but noise.
  const double tolerance = 1e-10 * std::min(1.0, std::fabs(x));
  // An amplitude of 5 keeps the tolerance 1e-10, one of 1e-17 gets 1e-27. The search works on the
  // copy xx, and the secant below divides by the amplitude as given.
  double F = 0.0, tangent = 0.0, xx = x;
  hyst::Model10Bisection(it.S(core::ELEMENT_CODE_PARAMETER), 0, p1, p2, p3, p4, xx, F, tangent, tolerance);
  return Done(F, F / x);
}

Equivalent Model20Law(const ItemRef& it, double x, int first) {
  const double K0 = it.R(first), Fu = it.R(RestRealField(2));
  if (x == 0.0) return Done(0.0, K0);
  // A hyperbola that starts with slope K0 and levels off towards Fu. With K0 = 100, Fu = 50 and x
  // = 0.5 the divisor is 0.01 + 0.01, so F = 25 and the secant is 50. The absolute value makes the
  // force change sign with x.
  const double F = x / (1.0 / K0 + std::fabs(x) / Fu);
  return Done(F, F / x);
}

Equivalent Model80Law(const ItemRef& it, double x) {
  Equivalent e{0.0, 0.0, true};
  EvaluateSkeletonWithFloor(it.S(core::ELEMENT_SKELETON_TYPE), it.R(ELEMENT_FIRST_BREAK_DEFORMATION),
                            it.R(ELEMENT_SECOND_BREAK_DEFORMATION), it.R(ELEMENT_THIRD_BREAK_DEFORMATION),
                            it.R(ELEMENT_FIRST_BREAK_FORCE), it.R(ELEMENT_SECOND_BREAK_FORCE),
                            it.R(ELEMENT_THIRD_BREAK_FORCE), it.R(ELEMENT_80_LEAST_FORCE),
                            it.R(ELEMENT_INITIAL_STIFFNESS), it.R(ELEMENT_SECOND_STIFFNESS),
                            it.R(ELEMENT_THIRD_STIFFNESS), it.R(ELEMENT_FOURTH_STIFFNESS), x, e.F, e.K);
  return e;
}

Equivalent Model95Law(const ItemRef& it, double x, int first) {
  const double A = it.R(first), B = it.R(RestRealField(2)), C = it.R(RestRealField(3)), D = it.R(RestRealField(4)),
               E = it.R(RestRealField(5)), N = it.R(RestRealField(6));
  if (x == 0.0) return Done(0.0, A);
  const double K2 = A * B;
  // The bound is C + D x + E x^2 and the elastic line is A x. They meet where E x^2 + (D - A) x +
  // C = 0, and r is the root taken.
  const double Dp = D - A;
  double r;
  if (E == 0.0) {
    // Without the square term the crossing is direct: A = 100, C = 10 and D = 0 give r = 0.1.
    r = -C / Dp;
  } else {
    // The root nearest the linear crossing -C / D', whichever way the bound bends: the elastic
    // line meets the bound there first, as the response program's branches take it.
    const double s = Dp < 0.0 ? -1.0 : 1.0;
    // When line and bound do not meet, the square root is of a negative number. The result is then
    // not finite, and Store reports it instead of storing it.
    r = (s * std::sqrt(Dp * Dp - 4.0 * E * C) - Dp) / (2.0 * E);
  }
  // Blends from stiffness A near zero to K2 far beyond r, with N setting how sharp the bend is.
  // With A = 100, B = 0.1, r = 0.1, N = 1 and x = 0.1 the force is 1 + 9 / 2 = 5.5 and the secant
  // 55.
  const double F = K2 * x + (A - K2) * x / std::pow(1.0 + std::pow(std::fabs(x / r), N), 1.0 / N);
  return Done(F, F / x);
}

Equivalent Model96Law(const ItemRef& it, double x) {
  Equivalent e{0.0, 0.0, true};
  // The law is taken as bilinear whatever skeleton type the element holds, so the type field is
  // not read.
  EvaluateSkeleton(1, it.R(ELEMENT_FIRST_BREAK_DEFORMATION), 0.0, it.R(ELEMENT_FIRST_BREAK_FORCE), 0.0,
                   it.R(ELEMENT_INITIAL_STIFFNESS), it.R(ELEMENT_SECOND_STIFFNESS), 0.0, x, e.F, e.K);
  return e;
}

Equivalent Model98Law(const ItemRef& it, double x) {
  const double g = it.R(ELEMENT_98_GAP);
  // Within the gap there is no contact, so force and stiffness are both 0. This also covers x = 0
  // when the gap is 0, which keeps the division below defined.
  if (x <= g) return Done(0.0, 0.0);
  Equivalent e{0.0, 0.0, true};
  double Ks = 0.0;
  // The skeleton starts where the gap ends, so the amplitude and both break deformations are
  // shifted by the gap.
  EvaluateSkeleton(it.S(core::ELEMENT_SKELETON_TYPE), it.R(ELEMENT_FIRST_BREAK_DEFORMATION) - g,
                   it.R(ELEMENT_SECOND_BREAK_DEFORMATION) - g, it.R(ELEMENT_FIRST_BREAK_FORCE),
                   it.R(ELEMENT_SECOND_BREAK_FORCE), it.R(ELEMENT_INITIAL_STIFFNESS), it.R(ELEMENT_SECOND_STIFFNESS),
                   it.R(ELEMENT_THIRD_STIFFNESS), x - g, e.F, Ks);
  // The secant is taken from the origin and not from the end of the gap. With a gap of 2, an
  // initial stiffness of 10 and x = 5 short of the first break, F = 30 and K = 6, where Ks would
  // be 10.
  e.K = e.F / x;
  return e;
}

// Sorts a catalogue code into the family whose tables and formulas it uses. On false the law is
// left untouched, so it may be read only after a true result.
bool CatalogueLawOf(int code, CatalogueLaw& law) {
  if ((code >= 100 && code <= 103) || (code >= 200 && code <= 203)) {
    law = CatalogueLaw::Hdr1;
  } else if ((code >= 110 && code <= 113) || code == 117 || (code >= 210 && code <= 213) || code == 217) {
    law = CatalogueLaw::Lpr1;
  } else if (code >= 120 && code <= 122) {
    law = CatalogueLaw::Lpr2;
  } else if (code == 130 || code == 131) {
    law = CatalogueLaw::Lpr3;
  } else if (code >= 140 && code <= 143) {
    law = CatalogueLaw::Snr1;
  } else if (code == 150 || code == 151) {
    law = CatalogueLaw::Erb1;
  } else {
    return false;
  }
  return true;
}

// Works in three stages: a closed form for small amplitudes in the families with a yield point,
// then loading the catalogue entry, then evaluating the entry at the amplitude. The flag
// bilinearBelowD2 matters only to Lpr1, Snr1 and Erb1.
Equivalent CatalogueFamilyLaw(PreCheckState& s, CatalogueLaw law, const ItemRef& it, double x,
                              const CatalogueTableSet& set, bool bilinearBelowD2) {
  const double D1 = it.R(ELEMENT_FIRST_BREAK_DEFORMATION), D2 = it.R(ELEMENT_SECOND_BREAK_DEFORMATION),
               K1 = it.R(ELEMENT_INITIAL_STIFFNESS);
  // The elastic or bilinear start of the families with a yield point.
  switch (law) {
    case CatalogueLaw::Lpr1:
    case CatalogueLaw::Snr1:
    case CatalogueLaw::Erb1:
      // With the flag the start is bilinear up to D2, without it elastic up to D1. An amplitude
      // within the start returns before the catalogue entry is loaded, so an unusable entry is not
      // reported for it.
      if (bilinearBelowD2 ? std::fabs(x) < D2 : std::fabs(x) < D1) {
        Equivalent e{0.0, 0.0, true};
        if (bilinearBelowD2) {
          EvaluateSkeleton(1, D1, D2, it.R(ELEMENT_FIRST_BREAK_FORCE), 0.0, K1, it.R(ELEMENT_SECOND_STIFFNESS), 0.0, x,
                           e.F, e.K);
        } else {
          EvaluateSkeleton(0, 0.0, 0.0, 0.0, 0.0, K1, 0.0, 0.0, x, e.F, e.K);
        }
        return e;
      }
      break;
    case CatalogueLaw::Lpr2:
      if (std::fabs(x) < D1) {
        Equivalent e{0.0, 0.0, true};
        EvaluateSkeleton(0, 0.0, 0.0, 0.0, 0.0, K1, 0.0, 0.0, x, e.F, e.K);
        return e;
      }
      break;
    case CatalogueLaw::Lpr3:
      // This family always has the bilinear start, and the limit D2 itself still belongs to it.
      if (std::fabs(x) <= D2) {
        Equivalent e{0.0, 0.0, true};
        EvaluateSkeleton(1, D1, D2, it.R(ELEMENT_FIRST_BREAK_FORCE), 0.0, K1, it.R(ELEMENT_SECOND_STIFFNESS), 0.0, x,
                         e.F, e.K);
        return e;
      }
      break;
    // This family has no separate start, so its tables are used at every amplitude.
    case CatalogueLaw::Hdr1:
      break;
  }
  const hyst::ElementAddress at{it.kind, static_cast<int16_t>(it.item), static_cast<int16_t>(it.sub1),
                                static_cast<int16_t>(it.sub2)};
  hyst::CatalogueEntry entry;
  // Starts as a failure, so only a loader that succeeded lets the evaluation go on.
  hyst::EntryLoad load = hyst::EntryLoad::IndexOutOfRange;
  switch (law) {
    case CatalogueLaw::Hdr1: load = hyst::LoadHdr1Entry(s.core, at, set, entry); break;
    case CatalogueLaw::Lpr1: load = hyst::LoadLpr1Entry(s.core, at, set, entry); break;
    case CatalogueLaw::Lpr2: load = hyst::LoadLpr2Entry(s.core, at, set, entry); break;
    case CatalogueLaw::Lpr3: load = hyst::LoadLpr3Entry(s.core, at, set, entry); break;
    case CatalogueLaw::Snr1: load = hyst::LoadSnr1Entry(s.core, at, set, entry); break;
    case CatalogueLaw::Erb1: load = hyst::LoadErb1Entry(s.core, at, set, entry); break;
  }
  if (load != hyst::EntryLoad::Loaded) {
    // An element naming an entry the catalogue does not hold (or one without usable tables) has
    // no law to evaluate: an input error rather than a zero stiffness in the eigen analysis.
    ReportElement(s, core::Message::kCatalogueEntryNotUsable, it.kind, it.item, it.sub1, it.sub2, 23);
    return Equivalent{};
  }
  // The property routines get a copy of the amplitude, which keeps x as given for the Kp term
  // below.
  double gamma = 0.0, xx = x;
  switch (law) {
    case CatalogueLaw::Hdr1: {
      const hyst::Hdr1Properties p = hyst::Hdr1PropertiesAtStrain(entry, 1, gamma, xx);
      return Done(p.F, p.Ks);
    }
    case CatalogueLaw::Lpr1:
    case CatalogueLaw::Snr1: {
      const hyst::BilinearProperties p = hyst::Lpr1PropertiesAtStrain(entry, 1, gamma, xx);
      if (law == CatalogueLaw::Lpr1) return Done(p.Fsk, p.Keq);
      const double Kp = it.R(RestRealField(19));
      // A linear spring Kp acts beside the bilinear part, so it adds to both values. Fsk = 40, Keq
      // = 20, Kp = 5 and x = 2 give F = 50 and K = 25, which still agree as F / x.
      return Done(p.Fsk + Kp * x, p.Keq + Kp);
    }
    case CatalogueLaw::Erb1: {
      const hyst::BilinearProperties p = hyst::Erb1PropertiesAtStrain(entry, 1, gamma, xx);
      return Done(p.Fsk, p.Keq);
    }
    case CatalogueLaw::Lpr2: {
      const hyst::Lpr2Properties p = hyst::Lpr2PropertiesAtStrain(entry, 1, gamma, xx);
      return Done(p.Fsk, p.Keq);
    }
    case CatalogueLaw::Lpr3: {
      const hyst::Lpr3Properties p = hyst::Lpr3PropertiesAtStrain(entry, 1, gamma, xx);
      return Done(p.Fsk, p.Keq);
    }
  }
  return Equivalent{};
}

}  // namespace elem

namespace {

using elem::Equivalent;

// A result that is not valid leaves the stored pair as it was, without a further report here.
void Store(PreCheckState& s, const ItemRef& it, const Equivalent& e) {
  if (!e.valid) return;
  elem::GuardedWriter w(s);
  // Both or neither: a force without its stiffness would leave the pair inconsistent.
  if (!std::isfinite(e.F)) return w.Fail(it, ELEMENT_EQUIVALENT_FORCE);
  if (!std::isfinite(e.K)) return w.Fail(it, ELEMENT_EQUIVALENT_STIFFNESS);
  w.Put(it, ELEMENT_EQUIVALENT_FORCE, e.F);
  w.Put(it, ELEMENT_EQUIVALENT_STIFFNESS, e.K);
}

// The form 1 law of a frame element. It takes its amplitude and break deformations from the second
// set of fields, not from those Model0Law and the design amplitude use, and it yields a shear area
// beside force and stiffness.
void FrameShearSpringModel(PreCheckState& s, const ItemRef& it) {
  const int16_t t = it.S(core::ELEMENT_SKELETON_TYPE);
  double K2 = 0.0, F1 = 0.0, D1 = 0.0, K3 = 0.0, F2 = 0.0, D2 = 0.0;
  if (t == 1 || t == 2) {
    K2 = it.R(FRAME_ELEMENT_SECOND_STIFFNESSES);
    F1 = it.R(ELEMENT_FIRST_BREAK_FORCE);
    D1 = it.R(FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS);
  }
  if (t == 2) {
    K3 = it.R(FRAME_ELEMENT_SECOND_STIFFNESSES + 1);
    F2 = it.R(ELEMENT_SECOND_BREAK_FORCE);
    D2 = it.R(FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS + 1);
  }
  double F = 0.0, Ke = 0.0, Ks = 0.0;
  EvaluateFrESSkeleton(t, D1, D2, F1, F2, it.R(FRAME_ELEMENT_LENGTH), it.R(FRAME_ELEMENT_SHEAR_MODULUS),
                       it.R(FRAME_ELEMENT_SECOND_REFERENCE_STIFFNESS), K2, K3,
                       it.R(FRAME_ELEMENT_SECOND_DESIGN_AMPLITUDE), F, Ke, Ks);
  // All three values are tested before the first is written, so the element gets the full set or
  // keeps its old one.
  elem::GuardedWriter w(s);
  if (!std::isfinite(F)) return w.Fail(it, ELEMENT_EQUIVALENT_FORCE);
  if (!std::isfinite(Ke)) return w.Fail(it, ELEMENT_EQUIVALENT_STIFFNESS);
  if (!std::isfinite(Ks)) return w.Fail(it, FRAME_ELEMENT_SHEAR_AREA);
  w.Put(it, ELEMENT_EQUIVALENT_FORCE, F);
  w.Put(it, ELEMENT_EQUIVALENT_STIFFNESS, Ke);
  w.Put(it, FRAME_ELEMENT_SHEAR_AREA, Ks);
}

// The device routines write their values themselves: one that is not finite is taken back and
// reported, like those of the laws here.
template <typename Call>
void GuardDevice(PreCheckState& s, const ItemRef& it, Call call) {
  // The pair is saved before the call, because the routine writes straight into the store.
  const double F = it.R(ELEMENT_EQUIVALENT_FORCE), K = it.R(ELEMENT_EQUIVALENT_STIFFNESS);
  call();
  for (int field : {ELEMENT_EQUIVALENT_FORCE, ELEMENT_EQUIVALENT_STIFFNESS}) {
    if (std::isfinite(it.R(field))) continue;
    // One bad value takes back both, so that a new force never stands beside an old stiffness. The
    // return keeps it to one report per element.
    it.SetR(ELEMENT_EQUIVALENT_FORCE, F);
    it.SetR(ELEMENT_EQUIVALENT_STIFFNESS, K);
    elem::GuardedWriter(s).Fail(it, field);
    return;
  }
}

}  // namespace

// Picks the law from the element's restoring-force code and stores its force and secant stiffness
// at the design amplitude. Codes without a branch here leave the element unchanged.
void SetElementModelParameters(PreCheckState& s, int32_t kind, int16_t item, int16_t sub1, int16_t sub2,
                               DeviceCatalogueTables& families, ElementModelWork& work) {
  // These two kinds have a routine of their own, and sub1 and sub2 are not used for them.
  if (kind == TABLE_MUSS || kind == TABLE_BMSS) {
    elem::SetMssElementParameters(s, kind, item, families, work);
    return;
  }
  switch (kind) {
    case TABLE_FLTO:
    case TABLE_BATO:
    case TABLE_SWAY:
    case TABLE_ROCK:
    case TABLE_FREL:
    case TABLE_VERT: break;
    // Any other table is passed over without an error.
    default: return;
  }
  const ItemRef it = elem::Item(s, kind, item, sub1, sub2);
  const int code = it.S(core::ELEMENT_RESTORING_FORCE_CODE);
  const double x = it.R(ELEMENT_DESIGN_AMPLITUDE);
  const devices::ElementAddress at{kind, item, sub1, sub2};
  elem::CatalogueLaw law;
  if (code == 0) {
    // Only frame elements have a form; the other kinds take the skeleton law of form 0. A form
    // other than 0 or 1 stores nothing here.
    const int16_t model = kind == TABLE_FREL ? it.S(core::FRAME_ELEMENT_FORM) : 0;
    if (model == 0) Store(s, it, elem::Model0Law(it, x));
    if (model == 1) FrameShearSpringModel(s, it);
  } else if (code == 10) {
    Store(s, it, elem::Model10Law(it, x, RestRealField(1)));
  } else if (code == 20 || code == 30) {
    Store(s, it, elem::Model20Law(it, x, RestRealField(1)));
  } else if (code == hyst::kModel80Code || code == hyst::kModel81Code) {
    Store(s, it, elem::Model80Law(it, x));
  } else if (code == 91) {
    GuardDevice(s, it, [&] { devices::Device91EquivalentStiffness(s.core, at); });
  } else if (code == 92) {
    GuardDevice(s, it, [&] { devices::Device92EquivalentStiffness(s.core, at); });
  } else if (code == 95) {
    Store(s, it, elem::Model95Law(it, x, RestRealField(1)));
  } else if (code == hyst::kModel96Code || code == hyst::kModel97Code) {
    Store(s, it, elem::Model96Law(it, x));
  } else if (code == 98) {
    Store(s, it, elem::Model98Law(it, x));
  } else if (elem::CatalogueLawOf(code, law)) {
    // Without a table set for the code nothing is stored and nothing is reported at this point.
    // The false asks for the elastic start below D1.
    if (const CatalogueTableSet* set = families.Find(code))
      Store(s, it, elem::CatalogueFamilyLaw(s, law, it, x, *set, false));
  } else if (code == 300 || code == 301) {
    if (const CatalogueTableSet* set = families.Find(code))
      GuardDevice(s, it, [&] { devices::Device300EquivalentStiffness(s.core, at, *set); });
  }
}

}  // namespace precheck
