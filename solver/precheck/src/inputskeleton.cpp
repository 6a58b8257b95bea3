// The skeleton of an element that the input describes directly (no restoring-force definition):
// stiffnesses and forces times their enlargement factors, then the pairs of break values that
// the skeleton input mode leaves open.
#include "elementwrites.h"
#include "precheck/elementmodels.h"
#include "precheck/skeleton.h"
#include "solvercore/elementfields.h"

namespace precheck {

using namespace core;

namespace {

// Each mode from 0 to 3 gives two of the four pairs: 0 forces and ratios, 1 stiffnesses and
// forces, 2 displacements and ratios, 3 stiffnesses and displacements. The other two pairs are
// open and have to be computed.
int32_t InputMode(const PreCheckState& s) { return s.core.options(OPTION_SKELETON_INPUT_MODE); }
bool StiffnessesGiven(int32_t m) { return m == 1 || m == 3; }
bool ForcesGiven(int32_t m) { return m == 0 || m == 1; }
bool DisplacementsGiven(int32_t m) { return m == 2 || m == 3; }
bool RatiosGiven(int32_t m) { return m == 0 || m == 2; }

// The fields of the four pairs of one skeleton set.
struct SkeletonFields {
  // These are field numbers in the element's record, not values; Pairs holds the values.
  int K1, K2, K3, F1, F2, D1, D2, a2, a3;
};
constexpr SkeletonFields kFirstSet{ELEMENT_INITIAL_STIFFNESS,
                                   ELEMENT_SECOND_STIFFNESS,
                                   ELEMENT_THIRD_STIFFNESS,
                                   ELEMENT_FIRST_BREAK_FORCE,
                                   ELEMENT_SECOND_BREAK_FORCE,
                                   ELEMENT_FIRST_BREAK_DEFORMATION,
                                   ELEMENT_SECOND_BREAK_DEFORMATION,
                                   ELEMENT_STIFFNESS_RATIOS,
                                   ELEMENT_STIFFNESS_RATIOS + 1};
// The break forces are the same fields as in the first set. Stiffnesses, deformations and ratios
// have their own fields, so both sets can stand side by side in one record.
constexpr SkeletonFields kSecondSet{FRAME_ELEMENT_SECOND_REFERENCE_STIFFNESS,
                                    FRAME_ELEMENT_SECOND_STIFFNESSES,
                                    FRAME_ELEMENT_SECOND_STIFFNESSES + 1,
                                    ELEMENT_FIRST_BREAK_FORCE,
                                    ELEMENT_SECOND_BREAK_FORCE,
                                    FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS,
                                    FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS + 1,
                                    FRAME_ELEMENT_SECOND_STIFFNESS_RATIOS,
                                    FRAME_ELEMENT_SECOND_STIFFNESS_RATIOS + 1};

struct Pairs {
  // A pair that is not given stays 0 until the skeleton routine fills it.
  double K2 = 0.0, K3 = 0.0, F1 = 0.0, F2 = 0.0, a2 = 0.0, a3 = 0.0, D1 = 0.0, D2 = 0.0;
};

void ReadPair(const ItemRef& it, bool given, int16_t t, int f1, int f2, double& v1, double& v2) {
  if (!given) return;
  v1 = it.R(f1);
  // Only skeleton type 2 has a second value; for type 1 it stays 0.
  if (t == 2) v2 = it.R(f2);
}

// The pairs the mode gives; only the first value of each on a bilinear skeleton.
Pairs ReadGivenPairs(const ItemRef& it, int32_t m, int16_t t, const SkeletonFields& f) {
  Pairs p;
  ReadPair(it, StiffnessesGiven(m), t, f.K2, f.K3, p.K2, p.K3);
  ReadPair(it, ForcesGiven(m), t, f.F1, f.F2, p.F1, p.F2);
  ReadPair(it, DisplacementsGiven(m), t, f.D1, f.D2, p.D1, p.D2);
  ReadPair(it, RatiosGiven(m), t, f.a2, f.a3, p.a2, p.a3);
  return p;
}

void WritePair(elem::GuardedWriter& w, const ItemRef& it, bool open, int16_t t, int f1, int f2, double v1, double v2) {
  if (!open) return;
  w.Put(it, f1, v1);
  if (t == 2) w.Put(it, f2, v2);
}

// Exactly the pairs the mode did not give.
void WriteOpenPairs(elem::GuardedWriter& w, const ItemRef& it, int32_t m, int16_t t, const SkeletonFields& f,
                    const Pairs& p) {
  // Outside 0 to 3 no pair counts as given, so without this test all four would be taken as open
  // and overwritten.
  if (m < 0 || m > 3) return;
  WritePair(w, it, !StiffnessesGiven(m), t, f.K2, f.K3, p.K2, p.K3);
  WritePair(w, it, !ForcesGiven(m), t, f.F1, f.F2, p.F1, p.F2);
  WritePair(w, it, !DisplacementsGiven(m), t, f.D1, f.D2, p.D1, p.D2);
  WritePair(w, it, !RatiosGiven(m), t, f.a2, f.a3, p.a2, p.a3);
}

// The caller passes its writer in, so one element gives at most one report line for all its
// products.
void Product(elem::GuardedWriter& w, const ItemRef& it, int a, int b, int target) {
  w.Put(it, target, it.R(a) * it.R(b));
}

// The initial stiffness is scaled in every mode, the other values only when the mode gives them.
// Input stiffnesses lie in three consecutive fields, and K1 + 1 and K1 + 2 must be the fields that
// the matching SkeletonFields set names as K2 and K3.
void Scale(PreCheckState& s, const ItemRef& it, int stiffnessFirst, int factor, int K1) {
  const int32_t m = InputMode(s);
  elem::GuardedWriter w(s);
  Product(w, it, stiffnessFirst, factor, K1);
  if (StiffnessesGiven(m)) {
    Product(w, it, stiffnessFirst + 1, factor, K1 + 1);
    Product(w, it, stiffnessFirst + 2, factor, K1 + 2);
  }
  if (ForcesGiven(m)) {
    // Four consecutive forces share one factor: an input of 10 with factor 1.5 is stored as 15.
    for (int j = 0; j < 4; ++j)
      Product(w, it, ELEMENT_INPUT_FORCES + j, ELEMENT_FORCE_FACTOR, ELEMENT_FIRST_BREAK_FORCE + j);
  }
}

}  // namespace

void ScaleInputSkeleton(PreCheckState& s, int32_t kind, int16_t item, int16_t sub1, int16_t sub2) {
  Scale(s, elem::Item(s, kind, item, sub1, sub2), ELEMENT_INPUT_STIFFNESSES, ELEMENT_STIFFNESS_FACTOR,
        ELEMENT_INITIAL_STIFFNESS);
}

// The second set has its own input stiffnesses and factor, but its forces use the same input,
// factor and target fields as ScaleInputSkeleton.
void ScaleFrESInputSkeleton(PreCheckState& s, int32_t kind, int16_t item, int16_t sub1, int16_t sub2) {
  Scale(s, elem::Item(s, kind, item, sub1, sub2), FRAME_ELEMENT_SECOND_INPUT_STIFFNESSES,
        FRAME_ELEMENT_SECOND_STIFFNESS_FACTOR, FRAME_ELEMENT_SECOND_REFERENCE_STIFFNESS);
}

// Needs ScaleInputSkeleton to have run. In mode 1 with skeleton type 2 it reads K2, K3, F1 and F2
// and writes D1, D2, a2 and a3; the given values are never written back.
void CompleteInputSkeleton(PreCheckState& s, int32_t kind, int16_t item, int16_t sub1, int16_t sub2) {
  const ItemRef it = elem::Item(s, kind, item, sub1, sub2);
  const int16_t t = it.S(ELEMENT_SKELETON_TYPE);
  // Other skeleton types have no pairs to complete and keep just their scaled values.
  if (t != 1 && t != 2) return;
  const int32_t m = InputMode(s);
  Pairs p = ReadGivenPairs(it, m, t, kFirstSet);
  double K1 = it.R(ELEMENT_INITIAL_STIFFNESS);
  // Written as a negated comparison so that a NaN is turned away as well as zero and negative
  // values. The open pairs are then left as they were.
  if (!(K1 > 0.0)) return;
  SkeletonFromInputMode(m, t, K1, p.K2, p.K3, p.F1, p.F2, p.a2, p.a3, p.D1, p.D2);
  elem::GuardedWriter w(s);
  WriteOpenPairs(w, it, m, t, kFirstSet, p);
}

void CompleteFrESInputSkeleton(PreCheckState& s, int32_t kind, int16_t item, int16_t sub1, int16_t sub2) {
  const ItemRef it = elem::Item(s, kind, item, sub1, sub2);
  const int16_t t = it.S(ELEMENT_SKELETON_TYPE);
  const double P = it.R(FRAME_ELEMENT_LENGTH), Q = it.R(FRAME_ELEMENT_SHEAR_MODULUS);
  // Both length and shear modulus must be positive; otherwise nothing is written, not even the
  // initial stiffness.
  if (!(P > 0.0) || !(Q > 0.0)) return;
  const int32_t m = InputMode(s);
  const bool skeleton = t == 1 || t == 2;
  // Without a type 1 or 2 skeleton the pairs stay zero, but the call below is still made because
  // k1 is needed in any case.
  Pairs p = skeleton ? ReadGivenPairs(it, m, t, kSecondSet) : Pairs{};
  double K1 = it.R(FRAME_ELEMENT_SECOND_REFERENCE_STIFFNESS), k1 = 0.0, k2 = 0.0, k3 = 0.0;
  FrESSkeletonFromInputMode(m, t, P, Q, K1, p.K2, p.K3, p.F1, p.F2, p.a2, p.a3, p.D1, p.D2, k1, k2, k3);
  elem::GuardedWriter w(s);
  if (skeleton) WriteOpenPairs(w, it, m, t, kSecondSet, p);
  // The results k1, k2 and k3 go to the stiffness fields of the first set, while the open pairs
  // went to the second. Type 1 writes k1 and k2, type 2 all three, and other types k1 alone.
  w.Put(it, ELEMENT_INITIAL_STIFFNESS, k1);
  if (skeleton) w.Put(it, ELEMENT_SECOND_STIFFNESS, k2);
  if (t == 2) w.Put(it, ELEMENT_THIRD_STIFFNESS, k3);
}

}  // namespace precheck
