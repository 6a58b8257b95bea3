#include "integration/ElementForces.h"

#include <array>
#include <cmath>
#include <immintrin.h>

#include "devices/DeviceConventions.h"
#include "hysteresis/ElementUpdate.h"
#include "integration/TimeIntegration.h"
#include "linalg/DenseKernels.h"
#include "solvercore/constants.h"
#include "solvercore/elementfields.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "structure/StoreAccess.h"

namespace dynamics {
namespace {

int16_t Short(core::CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetShort(s, core::UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
}
double Real(core::CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetReal(s, core::UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
}
double Current(core::CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetReal(s, core::UNIT_RESULT_REAL, kind, field, item, sub1, sub2);
}

// A field of n items that follow one another in a unit's tables (items 1..n of a kind addressed
// by item, or sub-indexes 1..n of one mapped item: their positions are consecutive, and so are
// their records) as a run of the unit's copy in memory; null when the unit is not held or one of
// them lies outside its tables, and the record store is then asked item by item (it reports the
// bad address). The two ends inside make every record between them inside.
template <typename T>
T* HeldRun(core::StoreCopy<T>& copy, const core::RecordStore& store, int unit, const core::RecordStoreItem& first,
           int field, int n) {
  if (copy.empty() || n < 1) return nullptr;
  const int32_t r = RecordStoreItemRecord(store, unit, first, field);
  core::RecordStoreItem last = first;
  last.position += n - 1;
  if (r == 0 || RecordStoreItemRecord(store, unit, last, field) == 0) return nullptr;
  if (static_cast<size_t>(r) + static_cast<size_t>(n) - 1 > copy.size()) return nullptr;
  return copy.data() + (r - 1);
}

// Field `field` of unit 33 for the items whose address differs in one index (`varying`: 0 the
// item, 1 the first sub-index, 2 the second), from 1 to n.
class ResultRun {
 public:
  ResultRun(core::CoreState& s, int kind, int field, int n, int varying, int item = 1, int sub1 = 0, int sub2 = 0)
      : s_(s), kind_(kind), field_(field), varying_(varying), address_{item, sub1, sub2} {
    address_[static_cast<size_t>(varying)] = 1;
    const core::RecordStoreItem first = RecordStoreItemOf(s, kind, address_[0], address_[1], address_[2]);
    run_ = HeldRun(s.store.copy33, s.store, core::UNIT_RESULT_REAL, first, field, n);
  }
  double Get(int j) const { return run_ != nullptr ? run_[j - 1] : GetThroughStore(j); }
  void Put(int j, double value) {
    if (run_ != nullptr) run_[j - 1] = value;
    else PutThroughStore(j, value);
  }

 private:
  [[gnu::noinline]] double GetThroughStore(int j) const {
    std::array<int, 3> a = address_;
    a[static_cast<size_t>(varying_)] = j;
    return Current(s_, kind_, field_, a[0], a[1], a[2]);
  }
  [[gnu::noinline]] void PutThroughStore(int j, double value) const {
    std::array<int, 3> a = address_;
    a[static_cast<size_t>(varying_)] = j;
    core::RecordStorePutReal(s_, core::UNIT_RESULT_REAL, kind_, field_, a[0], a[1], a[2], value);
  }
  core::CoreState& s_;
  int kind_, field_, varying_;
  std::array<int, 3> address_;
  double* run_ = nullptr;
};

// The field that holds an element's force for the mode; 0 when the element gives nothing.
int ForceField(int kind, int mode, int deviceFlag, int direction) {
  if (mode == 1 && deviceFlag != 0) return 0;
  if (mode >= 2 && mode <= 4 && deviceFlag != 1) return 0;
  if (mode < 1 || mode > 4) return 0;
  if (kind == core::TABLE_MUSS || kind == core::TABLE_BMSS) {
    const int y = (core::MSS_RESULT_Y_FORCE - core::MSS_RESULT_X_FORCE) * (direction - 1);
    return y + (mode <= 2   ? core::MSS_RESULT_X_FORCE
                : mode == 3 ? core::MSS_RESULT_X_SUMMED_FORCE_1
                            : core::MSS_RESULT_X_SUMMED_FORCE_2);
  }
  const int o = devices::DeviceFieldOffset(kind);
  return mode <= 2 ? core::RESULT_FORCE : (mode == 3 ? o + core::RESULT_SUMMED_FORCE_1 : o + core::RESULT_SUMMED_FORCE_2);
}

double ElementForce(core::CoreState& s, int mode, int kind, int item, int sub1, int sub2, int direction = 1) {
  const int flag = Short(s, kind, core::DEVICE_ELEMENT_FLAG_FIELD, item, sub1, sub2);
  const int field = ForceField(kind, mode, flag, direction);
  return field == 0 ? 0.0 : Current(s, kind, field, item, sub1, sub2);
}

// The element force F of a spring at the base, node or rocking freedoms (projection mode 2 or 3).
void Angled(const core::CoreState& s, int mode, int direction, double angle, double lever, std::vector<double>& r,
            double F) {
  hyst::ProjectAngledSpring(s, mode, direction, angle, lever, r, F);
}
void Node(const core::CoreState& s, int mode, int floor, int direction, double angle, double lever,
          std::vector<double>& r, double F) {
  hyst::ProjectNodeSpring(s, mode, floor, direction, angle, lever, r, F);
}

}  // namespace

FrameForceWork::FrameForceWork(const core::DimensionLimits& limits)
    : elementValues(size_t(limits(core::LIMIT_FRAME_MEMBERS)) * 4, 0.0),
      nodeForces(size_t(limits(core::LIMIT_FRAME_MEMBERS)), 0.0),
      memberWork(size_t(limits(core::LIMIT_FRAME_MEMBERS)) * 4, 0.0),
      frames_(size_t(limits(core::LIMIT_FRAMES))),
      members_(2 * size_t(limits(core::LIMIT_FRAMES))) {}

std::vector<double>& FrameForceWork::Members(int direction, int frame) {
  return members_.at(size_t(direction - 1) * frames_ + size_t(frame - 1));
}

void AssembleElementForces(core::CoreState& state, int mode, const core::ModelCountTables& counts,
                           std::vector<double>& r, FrameForceWork& work) {
  const core::DofGroups& g = state.dofs;
  core::FillVector(g.wholeOrder, 1, g.wholeOrder, 0.0, r.data());
  const bool theta = g.count[3] > 0;
  const bool baseTheta = g.baseOrder >= 1 && g.count[6] == 1;
  const bool baseXY = g.baseOrder >= 1 && (g.count[4] == 1 || g.count[5] == 1);
  const size_t firstTheta = size_t(g.first[3]), firstBaseTheta = size_t(g.first[6]);
  if (g.baseOrder >= 1) {
    if (g.count[6] == 1)
      for (int e = 1; e <= state.header(core::HEADER_BASE_TORSION_SPRINGS); ++e)
        r[firstBaseTheta - 1] += ElementForce(state, mode, core::TABLE_BATO, e, 0, 0);
    if (baseXY) {
      for (int e = 1; e <= state.header(core::HEADER_BASE_MSS_ELEMENTS); ++e)
        for (int u = 1; u <= 2; ++u) {
          const double F = ElementForce(state, mode, core::TABLE_BMSS, e, 0, 0, u);
          const double lever = baseTheta ? core::structure::ModelMssLever(state, core::TABLE_BMSS, 2, u, e) : 0.0;
          Angled(state, 2, u, 0.0, lever, r, F);
          if (baseTheta) Angled(state, 3, u, 0.0, lever, r, F);
        }
      for (int p = g.swayFirst; p <= g.swayLast; ++p)
        for (int j = 1; j <= state.header(core::HeaderSwayWord(p)); ++j) {
          const double F = ElementForce(state, mode, core::TABLE_SWAY, p, j, 0);
          const double angle = Real(state, core::TABLE_SWAY, core::ELEMENT_SPRING_ANGLE, p, j);
          const double lever = baseTheta ? Real(state, core::TABLE_SWAY, core::ELEMENT_SPRING_LEVER, p, j) : 0.0;
          Angled(state, 2, p, angle, lever, r, F);
          if (baseTheta) Angled(state, 3, p, angle, lever, r, F);
        }
    }
    if (g.count[7] == 1 || g.count[8] == 1)
      for (int p = g.rockFirst; p <= g.rockLast; ++p)
        for (int j = 1; j <= state.header(core::HeaderRockingWord(p)); ++j) {
          double F = ElementForce(state, mode, core::TABLE_ROCK, p, j, 0);
          hyst::ProjectBaseSpring(state, 2, p, Real(state, core::TABLE_ROCK, core::ELEMENT_SPRING_ANGLE, p, j), r, F);
        }
  }
  if (theta)
    for (int k = 1; k <= state.header(core::HEADER_FLOORS); ++k)
      for (int j = 1; j <= counts.FloorItemCounts(k, 1); ++j) {
        const double F = ElementForce(state, mode, core::TABLE_FLTO, k, j, 0);
        r[firstTheta + size_t(k) - 2] += F;
        if (baseTheta) r[firstBaseTheta - 1] -= F;
      }
  if (g.count[1] == 0 && g.count[2] == 0) return;
  for (int e = 1; e <= state.header(core::HEADER_MSS_ELEMENTS); ++e) {
    const int end1 = Short(state, core::TABLE_MUSS, core::ELEMENT_END_1, e);
    const int end2 = Short(state, core::TABLE_MUSS, core::ELEMENT_END_2, e);
    const int orient = Short(state, core::TABLE_MUSS, core::ELEMENT_END_ORDER, e);
    const int A = orient == 3 || orient == 4 ? end1 : end2;
    const int B = orient == 3 || orient == 4 ? end2 : end1;
    for (int u = 1; u <= 2; ++u) {
      const double F = ElementForce(state, mode, core::TABLE_MUSS, e, 0, 0, u);
      // Each end takes the force at the lever from its own floor's centre (the base's under an
      // element from the ground): end 1's at the floor given first, end 2's at the other.
      const double lever1 = theta ? core::structure::ModelMssLever(state, core::TABLE_MUSS, 1, u, e) : 0.0;
      const double lever2 = theta ? core::structure::ModelMssLever(state, core::TABLE_MUSS, 2, u, e) : 0.0;
      auto lever = [&](int floor) { return floor == end1 ? lever1 : lever2; };
      for (int m : {2, 3}) {
        if (m == 3 && !theta) break;
        auto toFloor = [&](int floor, double value) {
          if (floor >= 1) {
            Node(state, m, floor, u, 0.0, lever(floor), r, value);
          } else if (baseXY && (m == 2 || baseTheta)) {
            Angled(state, m, u, 0.0, lever(floor), r, value);
          }
        };
        toFloor(A, F);
        toFloor(B, -F);
      }
    }
  }
  for (int p = g.frameFirst; p <= g.frameLast; ++p)
    for (int fr = 1; fr <= state.header(core::HeaderFramesWord(p)); ++fr) {
      // Member forces from the frame matrices: the rotations take the frame's member moments.
      const bool members = Short(state, core::TABLE_FRAM, core::FRAME_LOADER, p, fr) == 1;
      const double sign = p == 1 ? -1.0 : 1.0;
      const int levels = counts.FrameSizeTable(p, fr, 1), elements = counts.FrameSizeTable(p, fr, 2);
      for (int j = 1; j <= elements; ++j)
        work.elementValues[size_t(j - 1)] = ElementForce(state, mode, core::TABLE_FREL, p, fr, j);
      double baseReaction = 0.0, baseMoment = 0.0;
      hyst::AddFrameNodeForces(state, p, fr, counts, work.elementValues, work.nodeForces, baseReaction);
      std::vector<double>& memberValues = work.Members(p, fr);
      // Modes 2 to 4 keep the member moments of the last mode-1 call and have no base moment.
      if (members && mode == 1)
        hyst::ComputeFrameMemberForces(state, p, fr, counts, work.elementValues, work.memberWork, memberValues,
                                       baseMoment, work.incidence, work.moments);
      for (int j = 1; j <= levels; ++j) {
        const int L = Short(state, core::TABLE_FRMA, core::FRAME_LEVEL_FLOOR, p, fr, j);
        if (L < 1) continue;
        const double angle = Real(state, core::TABLE_FRMA, core::FRAME_ANGLE, p, fr, j);
        const double lever = theta ? Real(state, core::TABLE_FRMA, core::FRAME_LEVER, p, fr, j) : 0.0;
        const double node = work.nodeForces[size_t(j - 1)];
        Node(state, 2, L, p, angle, lever, r, node);
        if (theta) {
          if (members)
            Node(state, 3, L, p, angle, sign, r, size_t(j) <= memberValues.size() ? memberValues[size_t(j - 1)] : 0.0);
          else
            Node(state, 3, L, p, angle, lever, r, node);
        }
      }
      if (baseXY) {
        const double angle = Real(state, core::TABLE_FRAM, core::FRAME_ANGLE, p, fr);
        const double lever = theta ? Real(state, core::TABLE_FRAM, core::FRAME_LEVER, p, fr) : 0.0;
        Angled(state, 2, p, angle, lever, r, baseReaction);
        if (baseTheta) {
          if (members)
            Angled(state, 3, p, angle, sign, r, baseMoment);
          else
            Angled(state, 3, p, angle, lever, r, baseReaction);
        }
      }
    }
}

namespace {
// The vertical springs' stiffness against the two rockings, as the stiffness assembly sums it:
// their current stiffness over their levers about their centre, the coupling rxy included.
void VerticalSpringRocking(core::CoreState& state, double& rx, double& ry, double& rxy) {
  rx = ry = rxy = 0.0;
  double xg = 0.0, yg = 0.0;
  core::structure::VerticalSpringCentre(state, xg, yg);
  for (int e = 1; e <= state.header(core::HEADER_VERTICAL_SPRINGS); ++e) {
    if (core::structure::IsDevice(state, core::TABLE_VERT, e)) continue;
    const double k = Current(state, core::TABLE_VERT, core::RESULT_TANGENT_STIFFNESS, e);
    const double dx = Real(state, core::TABLE_VERT, core::VERTICAL_SPRING_X, e) - xg;
    const double dy = Real(state, core::TABLE_VERT, core::VERTICAL_SPRING_Y, e) - yg;
    rx += k * dx * dx;
    ry += k * dy * dy;
    rxy += k * dx * dy;
  }
}
}  // namespace

void AddVerticalSpringMoments(core::CoreState& state, const double* x, double* result) {
  const core::DofGroups& g = state.dofs;
  if (g.baseOrder < 1 || (g.count[7] != 1 && g.count[8] != 1)) return;
  if (state.options(core::OPTION_ANALYSIS_KIND) == 3) {
    // Each spring's force from its own rule, about the centre its deformation is taken from.
    double xg = 0.0, yg = 0.0;
    core::structure::VerticalSpringCentre(state, xg, yg);
    for (int e = 1; e <= state.header(core::HEADER_VERTICAL_SPRINGS); ++e) {
      if (core::structure::IsDevice(state, core::TABLE_VERT, e)) continue;
      const double F = Current(state, core::TABLE_VERT, core::RESULT_FORCE, e);
      const double lx = Real(state, core::TABLE_VERT, core::VERTICAL_SPRING_X, e) - xg;
      const double ly = Real(state, core::TABLE_VERT, core::VERTICAL_SPRING_Y, e) - yg;
      if (g.count[7] == 1) result[g.first[7] - 1] += F * lx;
      if (g.count[8] == 1) result[g.first[8] - 1] += F * ly;
    }
    return;
  }
  double rx = 0.0, ry = 0.0, rxy = 0.0;
  VerticalSpringRocking(state, rx, ry, rxy);
  const bool both = g.count[7] == 1 && g.count[8] == 1;
  if (g.count[7] == 1) {
    result[g.first[7] - 1] += rx * x[g.first[7] - 1];
    if (both) result[g.first[7] - 1] += rxy * x[g.first[8] - 1];
  }
  if (g.count[8] == 1) {
    result[g.first[8] - 1] += ry * x[g.first[8] - 1];
    if (both) result[g.first[8] - 1] += rxy * x[g.first[7] - 1];
  }
}

void StoreFloorRestoringForces(core::CoreState& state, const double* Fs, const double* D2) {
  const bool devices = state.options(core::OPTION_ADDED_DAMPING_SWITCH) > 0;
  const int floors = state.header(core::HEADER_FLOORS);
  // Floors are items of their kind: each of the three fields is one run over the floors.
  ResultRun runs[3] = {{state, core::TABLE_FLOR, core::FloorRestoringForceField(1), floors, 0},
                       {state, core::TABLE_FLOR, core::FloorRestoringForceField(2), floors, 0},
                       {state, core::TABLE_FLOR, core::FloorRestoringForceField(3), floors, 0}};
  for (int k = 1; k <= floors; ++k)
    for (int d = 1; d <= 3; ++d) {
      double value = 0.0;
      if (state.dofs.count[size_t(d)] > 0) {
        const int i = state.dofs.first[size_t(d)] + k - 1;
        value = Fs[i - 1] + (devices ? D2[i - 1] : 0.0);
      }
      runs[d - 1].Put(k, value);
    }
}

void AccumulateEnergies(core::CoreState& state, const core::ModelCountTables& counts, double dt, const double* M,
                        const double* g, const double* a, const double* v, const double* x, const double* Fp,
                        EnergySums& e, double* floorEnergy, double* work, const core::ColumnSpans* spansM) {
  const core::DofGroups& G = state.dofs;
  const int floors = state.header(core::HEADER_FLOORS);
  for (int k = 1; k <= floors; ++k) floorEnergy[k - 1] = 0.0;
  double B[7] = {};  // B65 ... B70 at 1 ... 6
  double m = 0.0;
  // Each group's energies (RESULT_ENERGY, or the multi-shear X and Y energies) are read as runs of
  // the result store; the sums run in the order they always have.
  if (G.baseOrder >= 1) {
    if (G.count[6] == 1) {
      const int n = state.header(core::HEADER_BASE_TORSION_SPRINGS);
      const ResultRun energy(state, core::TABLE_BATO, core::RESULT_ENERGY, n, 0);
      for (int j = 1; j <= n; ++j) {
        const double w = energy.Get(j);
        m += w;
        B[3] += w;
      }
    }
    if (G.count[4] == 1 || G.count[5] == 1) {
      const int n = state.header(core::HEADER_BASE_MSS_ELEMENTS);
      const ResultRun energyX(state, core::TABLE_BMSS, core::MSS_RESULT_X_ENERGY, n, 0);
      const ResultRun energyY(state, core::TABLE_BMSS, core::MSS_RESULT_Y_ENERGY, n, 0);
      for (int j = 1; j <= n; ++j) {
        const double w1 = energyX.Get(j), w2 = energyY.Get(j);
        B[1] += w1;
        B[2] += w2;
        m += w1 + w2;
      }
      for (int p = G.swayFirst; p <= G.swayLast; ++p) {
        const int springs = state.header(core::HeaderSwayWord(p));
        const ResultRun energy(state, core::TABLE_SWAY, core::RESULT_ENERGY, springs, 1, p);
        for (int j = 1; j <= springs; ++j) {
          const double w = energy.Get(j);
          m += w;
          B[p] += w;  // B(64 + p)
        }
      }
    }
    if (G.count[7] == 1 || G.count[8] == 1) {
      for (int p = G.rockFirst; p <= G.rockLast; ++p) {
        const int springs = state.header(core::HeaderRockingWord(p));
        const ResultRun energy(state, core::TABLE_ROCK, core::RESULT_ENERGY, springs, 1, p);
        for (int j = 1; j <= springs; ++j) {
          const double w = energy.Get(j);
          m += w;
          B[3 + p] += w;  // B(67 + p)
        }
      }
      const int n = state.header(core::HEADER_VERTICAL_SPRINGS);
      const ResultRun energy(state, core::TABLE_VERT, core::RESULT_ENERGY, n, 0);
      for (int j = 1; j <= n; ++j) {
        const double w = energy.Get(j);
        m += w;
        B[6] += w;
      }
    }
  }
  if (G.count[3] > 0)
    for (int k = 1; k <= floors; ++k) {
      const int n = counts.FloorItemCounts(k, 1);
      const ResultRun energy(state, core::TABLE_FLTO, core::RESULT_ENERGY, n, 1, k);
      for (int j = 1; j <= n; ++j) {
        const double w = energy.Get(j);
        m += w;
        floorEnergy[k - 1] += w;
      }
    }
  if (G.count[1] > 0 || G.count[2] > 0) {
    const int n = state.header(core::HEADER_MSS_ELEMENTS);
    const ResultRun energyX(state, core::TABLE_MUSS, core::MSS_RESULT_X_ENERGY, n, 0);
    const ResultRun energyY(state, core::TABLE_MUSS, core::MSS_RESULT_Y_ENERGY, n, 0);
    for (int j = 1; j <= n; ++j) m += energyX.Get(j) + energyY.Get(j);
    for (int p = G.frameFirst; p <= G.frameLast; ++p)
      for (int fr = 1; fr <= state.header(core::HeaderFramesWord(p)); ++fr) {
        const int n = counts.FrameSizeTable(p, fr, 2);
        const ResultRun energy(state, core::TABLE_FREL, core::RESULT_ENERGY, n, 2, p, fr);
        for (int j = 1; j <= n; ++j) m += energy.Get(j);
      }
  }
  e.E4 = m;
  const core::RecordStoreItem building = RecordStoreItemOf(state, core::TABLE_BUILDING, 1, 0, 0);
  for (int f = 65; f <= 70; ++f) core::RecordStorePutReal(state, core::UNIT_RESULT_REAL, building, f, B[f - 64]);
  ResultRun torsionEnergy(state, core::TABLE_FLOR, core::FLOOR_RESULT_TORSION_ENERGY, floors, 0);
  for (int k = 1; k <= floors; ++k) torsionEnergy.Put(k, floorEnergy[k - 1]);
  const int n = state.limits(core::LIMIT_DOFS), N = G.wholeOrder;
  double s = 0.0;
  // The spans give the products' bits exactly (a lumped mass then goes row by row over its diagonal).
  const core::ColumnSpans none;
  const core::ColumnSpans& spans = spansM != nullptr ? *spansM : none;
  core::MultiplyMatrixVector(n, 1, N, M, spans, g, work);
  core::DotProduct(n, 1, N, v, work, s);
  e.E1 -= dt * s;
  core::MultiplyMatrixVector(n, 1, N, M, spans, a, work);
  core::DotProduct(n, 1, N, v, work, s);
  e.E2 += dt * s;
  // The loads' stiffness never changes, so their work from rest is half the displacement times
  // their force, exactly; a sum of each step's end power would leave its error in E3.
  if (state.options(core::OPTION_PDELTA_SWITCH) == 1) {
    core::DotProduct(n, 1, N, x, Fp, s);
    e.E5 = 0.5 * s;
  }
  e.E3 = e.E1 - e.E2 - e.E4 - e.E5;
}

namespace {
// The freedoms' maxima (kind 28, unit 33) and their times (unit 32) of the fields whose values are
// given (values[f - 1] for field f, null for a field not kept): straight in the units' copies,
// where the freedoms' fields lie one after another. False, with nothing changed, when a field's
// run is not all held there.
//
// A field's records are the first field's moved by the kind's item count, in step with the field:
// where the first freedom's lowest field and the last freedom's highest one lie in the unit and
// its copy, so does every field's run between them, as HeldRun would find for each field alone.
template <typename T>
[[gnu::always_inline]] inline T* HeldFieldRuns(core::StoreCopy<T>& copy, const core::RecordStore& store, int unit,
                                               const core::RecordStoreItem& first, int lowest, int highest, int n,
                                               size_t& step) {
  if (copy.empty() || n < 1) return nullptr;
  const int32_t r = RecordStoreItemRecord(store, unit, first, lowest);
  core::RecordStoreItem last = first;
  last.position += n - 1;
  if (r == 0 || RecordStoreItemRecord(store, unit, last, highest) == 0) return nullptr;
  step = static_cast<size_t>(store.TableItemCounts[static_cast<size_t>(first.kind)]);
  if (static_cast<size_t>(r) + static_cast<size_t>(highest - lowest) * step + static_cast<size_t>(n) - 1 > copy.size())
    return nullptr;
  return copy.data() + (r - 1);
}

// Freedom i keeps the magnitude of x[i] and the time t where it is larger than the one kept (an
// ordered comparison: a NaN is never kept).
[[gnu::always_inline]] inline void KeepLarger(const double* x, double* kept, int32_t* when, int i, int32_t t) {
  const double v = std::fabs(x[i]);
  if (std::fabs(kept[i]) < v) {
    kept[i] = v;
    when[i] = t;
  }
}

// The kept maxima of one field over many freedoms, four freedoms a test: the same ordered
// comparison of the magnitudes (false for a NaN), and the same keeping of each freedom, as the
// pairs below. For processors with the wider registers only (KeepFreedomMaxima asks).
[[gnu::target("avx2")]] void KeepLargerOfMany(const double* x, double* kept, int32_t* when, int n, int32_t t) {
  auto keep = [&](int i) { KeepLarger(x, kept, when, i, t); };
  const __m256d sign = _mm256_set1_pd(-0.0);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d value = _mm256_andnot_pd(sign, _mm256_loadu_pd(x + i));
    const __m256d held = _mm256_andnot_pd(sign, _mm256_loadu_pd(kept + i));
    if (_mm256_movemask_pd(_mm256_cmp_pd(held, value, _CMP_LT_OQ)) == 0) continue;
    keep(i);
    keep(i + 1);
    keep(i + 2);
    keep(i + 3);
  }
  for (; i < n; ++i) keep(i);
}

// Below this many freedoms a field's maxima stay in line, two freedoms a test.
constexpr int kManyFreedoms = 16;

bool WideRegisters() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}

template <bool kMany>
bool KeepFreedomMaxima(core::CoreState& state, int32_t t, int n, const std::array<const double*, 6>& values) {
  core::RecordStore& st = state.store;
  int lowest = 0, highest = 0;
  for (size_t f = 0; f < values.size(); ++f) {
    if (values[f] == nullptr) continue;
    if (lowest == 0) lowest = static_cast<int>(f) + 1;
    highest = static_cast<int>(f) + 1;
  }
  if (lowest == 0) return true;
  const core::RecordStoreItem first = RecordStoreItemOf(state, core::TABLE_EIGEN_ALL, 1, 0, 0);
  size_t maximaStep = 0, timesStep = 0;
  double* const maxima = HeldFieldRuns(st.copy33, st, core::UNIT_RESULT_REAL, first, lowest, highest, n, maximaStep);
  int32_t* const times = HeldFieldRuns(st.copy32, st, core::UNIT_RESULT_LONG, first, lowest, highest, n, timesStep);
  if (maxima == nullptr || times == nullptr) return false;
  for (size_t f = 0; f < values.size(); ++f) {
    const double* x = values[f];
    if (x == nullptr) continue;
    const size_t from = f + 1 - static_cast<size_t>(lowest);
    double* kept = maxima + from * maximaStep;
    int32_t* when = times + from * timesStep;
    if (kMany) {
      KeepLargerOfMany(x, kept, when, n, t);
      continue;
    }
    auto keep = [&](int i) { KeepLarger(x, kept, when, i, t); };
    // Two freedoms a test: the same ordered comparison of the magnitudes (false for a NaN), and
    // only a pair with a larger value goes on to keep it.
    const __m128d sign = _mm_set1_pd(-0.0);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
      const __m128d value = _mm_andnot_pd(sign, _mm_loadu_pd(x + i));
      const __m128d held = _mm_andnot_pd(sign, _mm_loadu_pd(kept + i));
      if (_mm_movemask_pd(_mm_cmplt_pd(held, value)) == 0) continue;
      keep(i);
      keep(i + 1);
    }
    for (; i < n; ++i) keep(i);
  }
  return true;
}
}  // namespace

void RecordStepOutput(core::CoreState& state, int32_t t, const hyst::HistoryOutputWindow& window,
                      const hyst::ResponseVectors& r, const double* Fd, const double* Fs, double aX, double aY,
                      double aR, const EnergySums& e) {
  const int rocking = state.options(core::OPTION_ROCKING_ACCUMULATION);
  // V1 absolute acceleration, V2-V4 relative responses with rocking, V5-V7 a, v, x
  const std::vector<double>& absAcc = r.v[0];
  const int n = state.dofs.wholeOrder;
  const bool motion = rocking == 0 || rocking == 1;
  const size_t from = rocking == 0 ? 1 : 4;
  const std::array<const double*, 6> values = {absAcc.data(),
                                               motion ? r.v[from].data() : nullptr,
                                               motion ? r.v[from + 1].data() : nullptr,
                                               motion ? r.v[from + 2].data() : nullptr,
                                               Fd,
                                               Fs};
  const bool kept = n < 1 || (n >= kManyFreedoms && WideRegisters() ? KeepFreedomMaxima<true>(state, t, n, values)
                                                                    : KeepFreedomMaxima<false>(state, t, n, values));
  if (!kept) {
    for (int i = 1; i <= n; ++i) {
      const size_t k = size_t(i - 1);
      if (motion) {
        hyst::UpdateResponseMaxima(
            state, core::TABLE_EIGEN_ALL, t, i, 0, 0,
            {{1, absAcc[k]}, {2, r.v[from][k]}, {3, r.v[from + 1][k]}, {4, r.v[from + 2][k]}, {5, Fd[k]}, {6, Fs[k]}});
      } else {
        hyst::UpdateResponseMaxima(state, core::TABLE_EIGEN_ALL, t, i, 0, 0, {{1, absAcc[k]}, {5, Fd[k]}, {6, Fs[k]}});
      }
    }
  }
  hyst::WriteFloorHistories(state, t, window, core::TABLE_BUILDING, 1, r);
  hyst::WriteStoreyHistories(state, t, window, state.header(core::HEADER_FLOORS), r);
  hyst::WriteSystemHistories(state, t, window, core::TABLE_WAVE, 1, {aX, aY, aR, e.E1, e.E2, e.E3, e.E4, e.E5});
}

}  // namespace dynamics
