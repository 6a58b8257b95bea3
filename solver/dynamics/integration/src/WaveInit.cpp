#include "integration/WaveInit.h"

#include <cmath>
#include <string>

#include "devices/DeviceConventions.h"
#include "devices/DeviceDispatch.h"
#include "hysteresis/ModelCodes.h"
#include "linalg/DenseKernels.h"
#include "solvercore/constants.h"
#include "solvercore/elementfields.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "structure/PairSlots.h"

namespace dynamics {
namespace {

enum class InitSet {
  kFull,
  kWithout5001,
  kReduced
};

int16_t Short(core::CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetShort(s, core::UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
}
double Real(core::CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetReal(s, core::UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
}

std::string Where(int kind, int item, int sub1, int sub2) {
  return "要素（種類" + std::to_string(kind) + " " + std::to_string(item) + "-" + std::to_string(sub1) + "-" +
         std::to_string(sub2) + "）";
}

// The device initialisers get the unit flag (codes 3001-3013) or dt (codes 4000 and above).
void RunDevice(core::CoreState& state, int kind, int item, int sub1, int sub2, int code, double dt) {
  const devices::ElementAddress e{kind, item, sub1, sub2};
  const double value = code >= 3000 && code < 4000 ? double(state.options(core::OPTION_UNIT_SWITCH)) : dt;
  devices::RunDeviceWaveInit(state, e, code, value);
}

bool HasOwnInitialiser(int code, InitSet set) {
  if (code == 91 || code == 92 || (code >= 300 && code <= 309) || code == 1032) return true;
  if (code < 3000) return false;
  if (code == 4000 || code == 4005) return true;
  if (set == InitSet::kReduced) return false;
  if (code == 3001 || code == 3011 || code == 3012 || code == 3013) return true;
  return code == 5001 && set == InitSet::kFull;
}

void InitElement(core::CoreState& state, InitSet set, int kind, int item, int sub1, int sub2, double dt) {
  const int code = Short(state, kind, core::ELEMENT_RESTORING_FORCE_CODE, item, sub1, sub2);
  if (HasOwnInitialiser(code, set))
    RunDevice(state, kind, item, sub1, sub2, code, dt);
  else
    InitSpringState(state, kind, item, sub1, sub2);  // also a code left without initialiser
}

// A multi-shear-spring element on a rule carries its springs' starting forces summed back along X
// and Y (each spring along its axis, tiny components taken as 0 as the element update does):
// the restoring force the case's first rebuild assembles takes the element's force fields, which
// must hold these and not the last case's forces.
void InitShearSpringElementForce(core::CoreState& state, int kind, int springKind, int item, int springs) {
  const int code = Short(state, kind, core::ELEMENT_RESTORING_FORCE_CODE, item);
  if (code >= 3000 || HasOwnInitialiser(code, InitSet::kReduced)) return;
  double fx = 0.0, fy = 0.0;
  for (int k = 1; k <= springs; ++k) {
    const double angle = Real(state, springKind, core::MSS_SPRING_ANGLE, item, k);
    const double f = Real(state, springKind, core::ELEMENT_INITIAL_FORCE, item, k);
    double c = std::cos(angle), sn = std::sin(angle);
    if (std::fabs(c) <= 1e-15) c = 0.0;
    if (std::fabs(sn) <= 1e-15) sn = 0.0;
    fx += c * f, fy += sn * f;
  }
  RecordStorePutReal(state, core::UNIT_RESULT_REAL, kind, core::MSS_RESULT_X_FORCE, item, 0, 0, fx);
  RecordStorePutReal(state, core::UNIT_RESULT_REAL, kind, core::MSS_RESULT_Y_FORCE, item, 0, 0, fy);
}

void InitFrameElement(core::CoreState& state, int d, int f, int e, double dt) {
  const int code = Short(state, core::TABLE_FREL, core::ELEMENT_RESTORING_FORCE_CODE, d, f, e);
  const int cls = Short(state, core::TABLE_FREL, core::FRAME_ELEMENT_FORM, d, f, e);
  const bool device = code == 91 || code == 92 || (code >= 300 && code <= 309) || code == 1032 ||
                      (cls == 0 && (code == 3001 || code == 3011 || code == 3012 || code == 3013 ||
                                    code == 4000 || code == 4005 || code == 5001 || code == 5002));
  if (device)
    RunDevice(state, core::TABLE_FREL, d, f, e, code, dt);
  else if (cls == 1 && code == 0)
    InitFrameElementState(state, core::TABLE_FREL, d, f, e);
  else
    InitSpringState(state, core::TABLE_FREL, d, f, e);
}

}  // namespace

void InitSpringState(core::CoreState& state, int kind, int item, int sub1, int sub2) {
  if (kind < core::TABLE_MUSS || (kind > core::TABLE_ROCK && kind != core::TABLE_FREL && kind != core::TABLE_VERT))
    return;
  auto R = [&](int field) { return Real(state, kind, field, item, sub1, sub2); };
  auto put = [&](int field, double v) {
    RecordStorePutReal(state, core::UNIT_RESULT_REAL, kind, field, item, sub1, sub2, v);
  };
  auto putShort = [&](int field, int v) {
    RecordStorePutShort(state, core::UNIT_RESULT_SHORT, kind, field, item, sub1, sub2, int16_t(v));
  };
  // The element's restoring-force definition: its reals 1 to 20.
  auto P = [&](int n) { return R(devices::RestRealField(n)); };
  const double p11 = R(core::ELEMENT_FIRST_BREAK_DEFORMATION), p12 = R(core::ELEMENT_SECOND_BREAK_DEFORMATION);
  const double k0 = R(core::ELEMENT_INITIAL_STIFFNESS);
  const double p26 = R(core::ELEMENT_FIRST_BREAK_FORCE), p27 = R(core::ELEMENT_SECOND_BREAK_FORCE);
  const int code = Short(state, kind, core::ELEMENT_RESTORING_FORCE_CODE, item, sub1, sub2);
  double x0 = 0.0, f0 = 0.0, p18 = 0.0, w1 = 0.0, w2 = 0.0;
  double values[20] = {};
  int count = 0;
  const bool spring1000 = code >= 1000 && code <= 1199;
  const bool spring2000 = code >= 2000 && code <= 2099;
  if (code == 95) {
    const double h = P(3), l = P(4), m = P(5);
    const double lp = l - k0;
    if (m == 0.0) {
      if (lp == 0.0) core::FailRun(Where(kind, item, sub1, sub2) + ": 復元力特性95の値44が剛性と同じです");
      x0 = -h / lp;
    } else {
      const double disc = lp * lp - 4.0 * m * h;
      if (!(disc >= 0.0)) core::FailRun(Where(kind, item, sub1, sub2) + ": 復元力特性95の初期点が実数になりません");
      // The root nearest the linear crossing -h / l', whichever way the bound bends: the elastic
      // line meets the bound there first (the other root of a bound that bends up lies far out).
      x0 = ((lp < 0.0 ? -1.0 : 1.0) * std::sqrt(disc) - lp) * 0.5 / m;
    }
    if (!std::isfinite(x0)) core::FailRun(Where(kind, item, sub1, sub2) + ": 復元力特性95の初期点が数値になりません");
    f0 = k0 * x0;
  } else if (code == 98) {
    p18 = R(core::ELEMENT_98_GAP);
  } else if (spring1000 || spring2000) {
    count = spring1000 ? 1 : Short(state, kind, core::ELEMENT_CODE_PARAMETER, item, sub1, sub2);
    if (count < 0) count = 0;
    if (count > 10) count = 10;  // the state holds at most ten values (SPRING_SET_RESULT_VALUES)
    for (int j = 1; j <= count; ++j) {
      const double e = P(2 + 2 * (j - 1));
      double v = e;
      if ((code >= 1010 && code <= 1019) || (code >= 1110 && code <= 1119)) {
        v = (P(3) + P(4) * std::pow(e, P(5))) / (P(6) + P(7) * std::pow(e, P(8))) + P(9) / e;
      } else if ((code >= 1020 && code <= 1029) || (code >= 1120 && code <= 1129)) {
        v = P(3) * std::pow(e, P(5) * std::log(e) + P(4) - 1.0);
      }
      values[j - 1] = v;
    }
    if (spring1000) {
      // The spring's current stiffness starts from its own stiffness (the definition's first
      // value), as the pre-check's and eigenvalue program's spring sets take it: the first value
      // of the springs is the dashpot's coefficient. A rule on the dashpot's rate starts its
      // first slope from that coefficient, where the first point of its law lies; taken from the
      // spring's stiffness it would move the relief of an oil damper, and the spring taken from
      // the coefficient would give a viscous damper without a spring (codes 1010, 1020) one.
      const bool rule = (code >= 1000 && code <= 1029) || (code >= 1100 && code <= 1129);
      w1 = P(1);
      w2 = rule ? values[0] : P(1);
    }
  }
  if (kind == core::TABLE_MUSS || kind == core::TABLE_BMSS) {
    put(core::MSS_RESULT_X_TANGENT_STIFFNESS, code == 98 ? 0.0 : k0);
    put(core::MSS_RESULT_Y_TANGENT_STIFFNESS, code == 98 ? 0.0 : k0);
    if (spring1000 || spring2000) {
      for (int j = 1; j <= count; ++j) {
        put(core::MSS_RESULT_X_SPRING_SET_VALUES - 1 + j, values[j - 1]);
        put(core::MSS_RESULT_Y_SPRING_SET_VALUES - 1 + j, values[j - 1]);
      }
      put(core::MSS_RESULT_X_SPRING_SET_FIRST_VALUE, w1);
      put(core::MSS_RESULT_Y_SPRING_SET_FIRST_VALUE, w1);
    }
    return;
  }
  const double p40 = R(core::ELEMENT_INITIAL_FORCE);
  // The direction words and the rule's integers (fields 1 to 10): on branch 0, bound for 1 and -1.
  for (int f = 1; f <= 10; ++f) putShort(f, 0);
  putShort(core::RESULT_POSITIVE_NEXT_BRANCH, 1);
  putShort(core::RESULT_NEGATIVE_NEXT_BRANCH, -1);
  put(core::RESULT_TANGENT_STIFFNESS, k0);
  put(core::RESULT_STIFFNESS_RATIO, 1.0);
  put(core::RESULT_POSITIVE_TARGET_FORCE, p26);
  put(core::RESULT_POSITIVE_TARGET_DEFORMATION, p11);
  put(core::RESULT_NEGATIVE_TARGET_FORCE, -p26);
  put(core::RESULT_NEGATIVE_TARGET_DEFORMATION, -p11);
  put(core::RESULT_RULE_UPPER_FORCE, p27);
  put(core::RESULT_RULE_UPPER_DEFORMATION, p12);
  put(core::RESULT_RULE_LOWER_FORCE, -p27);
  put(core::RESULT_RULE_LOWER_DEFORMATION, -p12);
  put(core::RESULT_RULE_FIRST_STIFFNESS, k0);
  put(core::RESULT_RULE_SECOND_STIFFNESS, k0);
  if (code == 95) {
    put(core::RESULT_95_LARGEST_REVERSAL_FORCE, f0);
    put(core::RESULT_95_LARGEST_REVERSAL_DEFORMATION, x0);
    put(core::RESULT_95_SMALLEST_REVERSAL_FORCE, -f0);
    put(core::RESULT_95_SMALLEST_REVERSAL_DEFORMATION, -x0);
  } else if (code == hyst::kModel96Code || code == hyst::kModel97Code) {
    put(core::RESULT_RULE_UPPER_FORCE, p26);
    put(core::RESULT_RULE_UPPER_DEFORMATION, p11);
    put(core::RESULT_RULE_LOWER_FORCE, -p26);
    put(core::RESULT_RULE_LOWER_DEFORMATION, -p11);
  } else if (code == 98) {
    putShort(core::RESULT_BRANCH_CODE, 11);
    putShort(core::RESULT_POSITIVE_NEXT_BRANCH, 0);
    putShort(core::RESULT_NEGATIVE_NEXT_BRANCH, 0);
    put(core::RESULT_TANGENT_STIFFNESS, 0.0);
    put(core::RESULT_STIFFNESS_RATIO, 0.0);
    put(core::RESULT_POSITIVE_TARGET_FORCE, 0.0);
    put(core::RESULT_NEGATIVE_TARGET_FORCE, 0.0);
    put(core::RESULT_POSITIVE_TARGET_DEFORMATION, p18);
    put(core::RESULT_NEGATIVE_TARGET_DEFORMATION, -p18);
  } else if (spring1000 || spring2000) {
    putShort(core::RESULT_SKELETON_BRANCH, 1);
    put(core::RESULT_TANGENT_STIFFNESS, P(11));
    const int offset = devices::DeviceFieldOffset(kind);
    for (int j = 1; j <= count; ++j) put(offset + core::SPRING_SET_RESULT_VALUES - 1 + j, values[j - 1]);
    put(offset + core::SPRING_SET_RESULT_FIRST_VALUE, w1);
    put(offset + core::SPRING_SET_RESULT_FIRST_REAL, w2);
  }
  // A spring that starts the wave with a force at no deformation stands on the elastic line
  // through (0, p40). Code 95 takes it as a turn there, the point its branches leave from; codes 80
  // and 96 run as the unloaded spring moved along its deformation by p40 / k0, their first targets
  // where that line reaches the break forces. Laid out from the unloaded origin instead, the spring
  // would lose the force as soon as it moves (95) or drop by it where it first yields (80, 96).
  if (p40 != 0.0 && k0 != 0.0) {
    if (code == 95) {
      // Both branches leave from the start, the anchors and the extreme turns are there too.
      const int anchors = kind == core::TABLE_FREL ? 81 : 41;
      for (int f : {core::RESULT_RULE_UPPER_FORCE, core::RESULT_RULE_LOWER_FORCE, core::RESULT_95_LARGEST_REVERSAL_FORCE,
                    core::RESULT_95_SMALLEST_REVERSAL_FORCE, anchors, anchors + 2}) {
        put(f, p40);
        put(f + 1, 0.0);
      }
    } else if (code == hyst::kModel96Code || code == hyst::kModel80Code || code == hyst::kModel81Code) {
      const double shift = p40 / k0;
      put(core::RESULT_POSITIVE_TARGET_DEFORMATION, p11 - shift);
      put(core::RESULT_NEGATIVE_TARGET_DEFORMATION, -p11 - shift);
      // Code 96's last yield points, where its reloading lines aim, start at its targets.
      if (code == hyst::kModel96Code) {
        put(core::RESULT_RULE_UPPER_DEFORMATION, p11 - shift);
        put(core::RESULT_RULE_LOWER_DEFORMATION, -p11 - shift);
      }
    }
  }
  put(core::RESULT_FORCE, p40);
}

void InitFrameElementState(core::CoreState& state, int kind, int item, int sub1, int sub2) {
  if (kind != core::TABLE_FREL) return;
  auto R = [&](int field) { return Real(state, kind, field, item, sub1, sub2); };
  auto put = [&](int field, double v) {
    RecordStorePutReal(state, core::UNIT_RESULT_REAL, kind, field, item, sub1, sub2, v);
  };
  auto putShort = [&](int field, int v) {
    RecordStorePutShort(state, core::UNIT_RESULT_SHORT, kind, field, item, sub1, sub2, int16_t(v));
  };
  // Fields 1 to 7 as a spring's, with the skeleton branch at 1; 8 to 10 are left as they are.
  for (int f = 1; f <= 7; ++f) putShort(f, 0);
  putShort(core::RESULT_POSITIVE_NEXT_BRANCH, 1);
  putShort(core::RESULT_NEGATIVE_NEXT_BRANCH, -1);
  putShort(core::RESULT_SKELETON_BRANCH, 1);
  const double a = R(core::FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS),
               b = R(core::FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS + 1);
  const double k0 = R(core::ELEMENT_INITIAL_STIFFNESS);
  const double p26 = R(core::ELEMENT_FIRST_BREAK_FORCE), p27 = R(core::ELEMENT_SECOND_BREAK_FORCE);
  put(core::RESULT_TANGENT_STIFFNESS, k0);
  put(core::RESULT_STIFFNESS_RATIO, 1.0);
  put(core::RESULT_POSITIVE_TARGET_FORCE, p26);
  put(core::RESULT_POSITIVE_TARGET_DEFORMATION, a);
  put(core::RESULT_NEGATIVE_TARGET_FORCE, -p26);
  put(core::RESULT_NEGATIVE_TARGET_DEFORMATION, -a);
  put(core::RESULT_RULE_UPPER_FORCE, p27);
  put(core::RESULT_RULE_UPPER_DEFORMATION, b);
  put(core::RESULT_RULE_LOWER_FORCE, -p27);
  put(core::RESULT_RULE_LOWER_DEFORMATION, -b);
  put(core::RESULT_REFERENCE_TANGENT, R(core::FRAME_ELEMENT_SECOND_REFERENCE_STIFFNESS));
  put(core::RESULT_FORCE, R(core::ELEMENT_INITIAL_FORCE));
}

void InitElementsForWave(core::CoreState& state, const core::ModelCountTables& counts, double dt, double* frameWork) {
  const core::DofGroups& g = state.dofs;
  if (g.baseOrder >= 1) {
    if (g.count[6] == 1)
      for (int e = 1; e <= state.header(core::HEADER_BASE_TORSION_SPRINGS); ++e)
        InitElement(state, InitSet::kFull, core::TABLE_BATO, e, 0, 0, dt);
    if (g.count[4] == 1 || g.count[5] == 1) {
      for (int e = 1; e <= state.header(core::HEADER_BASE_MSS_ELEMENTS); ++e) {
        InitElement(state, InitSet::kReduced, core::TABLE_BMSS, e, 0, 0, dt);
        for (int s = 1; s <= counts.BmssSpringCounts(e); ++s)
          InitElement(state, InitSet::kReduced, core::TABLE_BMSS_SPRING, e, s, 0, dt);
        InitShearSpringElementForce(state, core::TABLE_BMSS, core::TABLE_BMSS_SPRING, e, counts.BmssSpringCounts(e));
      }
      for (int d = g.swayFirst; d <= g.swayLast; ++d)
        for (int j = 1; j <= state.header(core::HeaderSwayWord(d)); ++j)
          InitElement(state, InitSet::kFull, core::TABLE_SWAY, d, j, 0, dt);
    }
    if (g.count[7] == 1 || g.count[8] == 1) {
      for (int d = g.rockFirst; d <= g.rockLast; ++d)
        for (int j = 1; j <= state.header(core::HeaderRockingWord(d)); ++j)
          InitElement(state, InitSet::kWithout5001, core::TABLE_ROCK, d, j, 0, dt);
      for (int e = 1; e <= state.header(core::HEADER_VERTICAL_SPRINGS); ++e)
        InitElement(state, InitSet::kWithout5001, core::TABLE_VERT, e, 0, 0, dt);
    }
  }
  if (g.count[3] > 0)
    for (int k = 1; k <= state.header(core::HEADER_FLOORS); ++k)
      for (int j = 1; j <= counts.FloorItemCounts(k, 1); ++j)
        InitElement(state, InitSet::kReduced, core::TABLE_FLTO, k, j, 0, dt);
  if (g.count[1] == 0 && g.count[2] == 0) return;
  for (int e = 1; e <= state.header(core::HEADER_MSS_ELEMENTS); ++e) {
    InitElement(state, InitSet::kReduced, core::TABLE_MUSS, e, 0, 0, dt);
    for (int s = 1; s <= counts.MssSpringCounts(e); ++s)
      InitElement(state, InitSet::kReduced, core::TABLE_MUSS_SPRING, e, s, 0, dt);
    InitShearSpringElementForce(state, core::TABLE_MUSS, core::TABLE_MUSS_SPRING, e, counts.MssSpringCounts(e));
  }
  const int ld = state.limits(core::LIMIT_FRAME_MEMBERS);
  for (int d = g.frameFirst; d <= g.frameLast; ++d)
    for (int f = 1; f <= state.header(core::HeaderFramesWord(d)); ++f) {
      const int type = Short(state, core::TABLE_FRAM, core::FRAME_LOADING_MODE, d, f);
      if (type == 0 || type == 1) {
        for (int e = 1; e <= counts.FrameSizeTable(d, f, 2); ++e) InitFrameElement(state, d, f, e, dt);
      } else if (type == 3) {
        const int order = counts.FrameSizeTable(d, f, 1);
        // The frame's given matrix, copied to the case's pair table.
        RecordStoreTransferSymmetricMatrix(state, ld, 1, core::UNIT_MODEL_PAIR, core::PAIR_FRAME_MEMBER,
                                           core::SLOT_FRAME_TYPE1, d, f, 0, 1, order, frameWork);
        RecordStoreTransferSymmetricMatrix(state, ld, 2, core::UNIT_RESULT_PAIR, core::PAIR_FRAME_MEMBER,
                                           core::SLOT_FRAME_TYPE1, d, f, 0, 1, order, frameWork);
      }
    }
}

void ResetWaveState(const core::CoreState& state, WaveResetData& data, core::RebuildFlagSets& flags,
                    double* const* vectors, int vectorCount) {
  data.stiffnessChanged = 0;
  flags.stiffness.RaiseAll();
  flags.damping.RaiseAll();
  flags.device.RaiseAll();
  data.dampingEigenMode = (state.dofs.baseOrder >= 1 && state.options(core::OPTION_BASE_DAMPING_TYPE) == 1) ? 1 : 0;
  for (auto& level : data.ground)
    for (double& a : level) a = 0.0;
  for (double& e : data.energy) e = 0.0;
  const int n = state.dofs.wholeOrder;
  for (int v = 0; v < vectorCount; ++v) core::FillVector(n, 1, n, 0.0, vectors[v]);
}

}  // namespace dynamics
