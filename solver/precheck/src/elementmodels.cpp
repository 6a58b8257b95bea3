// The element preparation pass: every nonlinear element, table by table, from its definition or
// input skeleton to its spring shares and equivalent values; then the history-device numbers.
#include <cmath>

#include "elementwrites.h"
#include "precheck/elementmodels.h"
#include "precheck/report.h"
#include "precheck/restoringforce.h"
#include "solvercore/refusals.h"
#include "solvercore/elementfields.h"

namespace precheck {

using namespace core;

namespace {

// The indexes change meaning with kind: for TABLE_FREL, item is d, sub1 the frame and sub2 the
// element, while for TABLE_FLTO item is the floor and sub1 the position on it.
struct Address {
  int kind, item, sub1, sub2;
};

// Visits the elements of one kind in the preparation order. Sub-indexes a kind does not use
// are 1.
template <typename F>
void ForElementsOf(PreCheckState& s, int kind, F f) {
  CoreState& c = s.core;
  // The loop bounds are read again on each step, so f must not change the counts. A kind without a
  // case visits nothing.
  switch (kind) {
    case TABLE_MUSS:
    case TABLE_BMSS:
    case TABLE_BATO:
    case TABLE_VERT: {
      const int word = kind == TABLE_MUSS   ? HEADER_MSS_ELEMENTS
                       : kind == TABLE_BMSS ? HEADER_BASE_MSS_ELEMENTS
                       : kind == TABLE_BATO ? HEADER_BASE_TORSION_SPRINGS
                                            : HEADER_VERTICAL_SPRINGS;
      for (int e = 1; e <= c.header(word); ++e) f(Address{kind, e, 1, 1});
      break;
    }
    case TABLE_FLTO:
      for (int fl = 1; fl <= c.header(HEADER_FLOORS); ++fl) {
        for (int j = 1; j <= s.counts.FloorItemCounts(fl, 1); ++j) f(Address{kind, fl, j, 1});
      }
      break;
    case TABLE_SWAY:
      for (int d = c.dofs.swayFirst; d <= c.dofs.swayLast; ++d) {
        for (int j = 1; j <= c.header(HeaderSwayWord(d)); ++j) f(Address{kind, d, j, 1});
      }
      break;
    case TABLE_ROCK:
      for (int d = c.dofs.rockFirst; d <= c.dofs.rockLast; ++d) {
        for (int j = 1; j <= c.header(HeaderRockingWord(d)); ++j) f(Address{kind, d, j, 1});
      }
      break;
    case TABLE_FREL:
      for (int d = c.dofs.frameFirst; d <= c.dofs.frameLast; ++d) {
        for (int fr = 1; fr <= c.header(HeaderFramesWord(d)); ++fr) {
          // Column 2 of FrameSizeTable is the element count. Two frames with 3 and 1 elements
          // under one d are visited as (1,1), (1,2), (1,3), (2,1).
          for (int e = 1; e <= s.counts.FrameSizeTable(d, fr, 2); ++e) f(Address{kind, d, fr, e});
        }
      }
      break;
    default:
      break;
  }
}

// A kind left out here would be neither prepared nor searched by
// RefuseDevicesTheAnalysisLeavesOut.
constexpr int kPreparationOrder[] = {TABLE_MUSS, TABLE_BMSS, TABLE_FLTO, TABLE_BATO,
                                     TABLE_SWAY, TABLE_ROCK, TABLE_FREL, TABLE_VERT};

// Each call has its own writer, so two products that are not finite on one element give two report
// lines.
void Multiply(PreCheckState& s, const ItemRef& it, int a, int b, int target) {
  elem::GuardedWriter(s).Put(it, target, it.R(a) * it.R(b));
}

// Takes one element from its definition or input skeleton to its parameters. Both routes store
// their results in the element's record, and the calls at the end work from there, so the skeleton
// has to come first.
void PrepareElement(PreCheckState& s, const Address& a, DeviceCatalogueTables& families, NumberedCatalogues& numbered,
                    ElementModelWork& work) {
  const int16_t item = static_cast<int16_t>(a.item), sub1 = static_cast<int16_t>(a.sub1),
                sub2 = static_cast<int16_t>(a.sub2);
  const ItemRef it = elem::Item(s, a.kind, a.item, a.sub1, a.sub2);
  const bool mss = a.kind == TABLE_MUSS || a.kind == TABLE_BMSS;
  // Shear springs beyond the work arrays cannot be prepared at all.
  if (mss && elem::ShearSpringCount(s, a.kind, a.item) > static_cast<int>(work.capacity())) {
    elem::ReportElement(s, core::Message::kTooManyShearSprings, a.kind, a.item, 1, 1, 0);
    return;
  }
  const int16_t number = it.S(core::ELEMENT_DEFINITION);
  // The form field is read for frame elements only; other kinds get 0.
  const int16_t model = a.kind == TABLE_FREL ? it.S(core::FRAME_ELEMENT_FORM) : 0;
  // Without a definition both stay 0, so an element described by the input takes the flag == 0
  // path below.
  int16_t code = 0, flag = 0;
  if (number == 0) {
    if (a.kind != TABLE_FREL) {
      // Scaling comes first because completion reads the scaled initial stiffness and break forces
      // back from the record.
      ScaleInputSkeleton(s, a.kind, item, sub1, sub2);
      CompleteInputSkeleton(s, a.kind, item, sub1, sub2);
    } else if (model == 0) {
      ScaleInputSkeleton(s, a.kind, item, sub1, sub2);
      CompleteInputSkeleton(s, a.kind, item, sub1, sub2);
      Multiply(s, it, core::FRAME_ELEMENT_INPUT_LEVER_STIFFNESS, core::ELEMENT_STIFFNESS_FACTOR,
               core::FRAME_ELEMENT_LEVER_STIFFNESS);
      // The lever is the square root of lever stiffness over initial stiffness. Inputs 450 and 50
      // with factor 2 become 900 and 100, which gives 3; the shared factor cancels out. An initial
      // stiffness that is not positive gives 0 instead of a division.
      const double k1 = it.R(core::ELEMENT_INITIAL_STIFFNESS);
      elem::GuardedWriter(s).Put(it, core::FRAME_ELEMENT_LEVER,
                                 k1 > 0.0 ? std::sqrt(it.R(core::FRAME_ELEMENT_LEVER_STIFFNESS) / k1) : 0.0);
    } else if (model == 1) {
      Multiply(s, it, core::FRAME_ELEMENT_INPUT_SECOND_MOMENT, core::FRAME_ELEMENT_SECOND_MOMENT_FACTOR,
               core::FRAME_ELEMENT_SECOND_MOMENT);
      ScaleFrESInputSkeleton(s, a.kind, item, sub1, sub2);
      CompleteFrESInputSkeleton(s, a.kind, item, sub1, sub2);
    }
  } else {
    if (a.kind == TABLE_FREL && model == 1) Multiply(s, it, 82, 85, 86);
    ApplyRestoringForceDefinition(s, a.kind, a.item, a.sub1, a.sub2, number, families, numbered, code, flag);
    InitModelSkeleton(s, a.kind, a.item, a.sub1, a.sub2, code, families);
    // The definition has to be applied first, since the check reads the element's own record. A
    // refused set skips the parameter calls below.
    if (!elem::SpringSetAccepted(s, it)) return;
  }
  // Flag 0 sets spring and element parameters, flag 1 spring parameters only, and another value
  // neither; FinishElementModel runs in each case. These calls share work, so keep their order.
  if (mss) {
    if (flag == 0) {
      SetSpringModelParameters(s, a.kind, item, code, flag, work);
      SetElementModelParameters(s, a.kind, item, sub1, sub2, families, work);
    } else if (flag == 1) {
      SetSpringModelParameters(s, a.kind, item, code, flag, work);
    }
    FinishElementModel(s, a.kind, item, work);
  } else if (flag == 0) {
    SetElementModelParameters(s, a.kind, item, sub1, sub2, families, work);
  }
}

}  // namespace

void PrepareElementModels(PreCheckState& s, DeviceCatalogueTables& families, NumberedCatalogues& numbered,
                          ElementModelWork& work) {
  // Elements are handled one after another with the same work arrays, so nothing in work may be
  // relied on from one element to the next. A refused element does not stop the pass.
  for (int kind : kPreparationOrder) {
    ForElementsOf(s, kind, [&](const Address& a) { PrepareElement(s, a, families, numbered, work); });
  }
}

void RefuseDevicesTheAnalysisLeavesOut(PreCheckState& s) {
  const core::AnalysisOptions& o = s.core.options;
  const int kind = o(core::OPTION_ANALYSIS_KIND);
  const bool rungeKutta = kind == 3 && o(core::OPTION_INTEGRATOR_CODE) == 0;
  // Kinds 1 and 2 are checked with any integrator code, kind 3 only with code 0. Without added
  // damping nothing is refused.
  if (o(core::OPTION_ADDED_DAMPING_SWITCH) <= 0 || (kind != 1 && kind != 2 && !rungeKutta)) return;
  bool devices = false;
  for (int k : kPreparationOrder)
    ForElementsOf(s, k, [&](const Address& a) {
      // Once a device is found the short circuit saves further record reads, and one line is
      // reported however many devices there are.
      devices = devices || elem::Item(s, a.kind, a.item, a.sub1, a.sub2).S(core::DEVICE_ELEMENT_FLAG_FIELD) == 1;
    });
  if (!devices) return;
  if (rungeKutta)
    WriteErrorLine(s.report, 0, core::Message::kDevicesNeedNewmark, "*Resp");
  else
    WriteErrorLine(s.report, 0, core::Message::kDevicesNeedElastoPlasticAnalysis, "*Resp", {kind});
}

void RefuseTakedaRuleWithoutDefinition(PreCheckState& s) {
  // Writes one line for each frame element that has the rule but definition number 0, so two such
  // elements raise two lines.
  ForElementsOf(s, TABLE_FREL, [&](const Address& a) {
    const ItemRef it = elem::Item(s, a.kind, a.item, a.sub1, a.sub2);
    if (it.S(core::ELEMENT_RULE_TYPE) == kTakedaRule && it.S(core::ELEMENT_DEFINITION) == 0)
      WriteErrorLine(s.report, 0, core::Message::kValueOutOfRange, "*FrElType");
  });
}

// Numbers run from 1 through the sway elements and on through the frame elements without
// restarting. The restoring-force codes must already be stored. Codes 3011 and 1001 in sway and
// 3013 in a frame give 1, no number and 2, with a building total of 2.
void NumberHistoryDevices(PreCheckState& s) {
  int16_t n = 0;
  for (int kind : {TABLE_SWAY, TABLE_FREL}) {
    ForElementsOf(s, kind, [&](const Address& a) {
      const ItemRef it = elem::Item(s, a.kind, a.item, a.sub1, a.sub2);
      if (it.S(core::ELEMENT_DEFINITION) == 0) return;
      const int code = it.S(core::ELEMENT_RESTORING_FORCE_CODE);
      if (code != 3011 && code != 3013) return;
      ++n;
      it.SetS(core::ELEMENT_HISTORY_DEVICE, n);
    });
  }
  // The total is written even when it is 0.
  elem::Item(s, TABLE_BUILDING, 1).SetS(core::BUILDING_HISTORY_DEVICES, n);
}

}  // namespace precheck
