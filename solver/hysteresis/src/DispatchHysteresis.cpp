// The switch between the element update and the restoring-force rules.
#include <iostream>
#include <string>

#include "devices/Device90_93.h"
#include "devices/Hdk1.h"
#include "hysteresis/CatalogueFamilies.h"
#include "hysteresis/ElementUpdate.h"
#include "hysteresis/Model10.h"
#include "hysteresis/Model20_30.h"
#include "hysteresis/Model80.h"
#include "hysteresis/Model95.h"
#include "hysteresis/Model96_97.h"
#include "hysteresis/ModelCodes.h"
#include "hysteresis/SpringModelContext.h"
#include "solvercore/catalogue.h"
#include "solvercore/factortables.h"
#include "solvercore/fileunits.h"
#include "solvercore/state.h"

namespace hyst {

// A copy of the options as they stand now; DispatchHysteresis takes a new one at each call, so a
// changed option takes effect at the next dispatch.
HysteresisOptions HysteresisOptionsOf(const core::CoreState& core) {
  HysteresisOptions o;
  o.analysisKind = core.options(core::OPTION_ANALYSIS_KIND);
  o.directionSelector = core.options(core::OPTION_DIRECTION_SELECTOR);
  o.silentMode = static_cast<std::int16_t>(core.SilentMode);
  return o;
}

// Null also when the context has no catalogues, so RequireCatalogue needs a single test for both
// cases.
core::CatalogueTableSet* DispatchContext::Catalogue(int code) const {
  return catalogues != nullptr ? catalogues->Find(code) : nullptr;
}

namespace {

// The routine names and the dispatch both switch on this, so the code numbers are listed in one
// place, RouteOf. A new rule needs its enumerator, its codes there, and a case in both switches.
enum class Route {
  kNone,
  kFrame,
  kModel10,
  kModel20,
  kModel80,
  kDevice91,
  kDevice92,
  kModel95,
  kModel96,
  kModel97,
  kHdr1,
  kLpr1,
  kLpr2,
  kLpr3,
  kSnr1,
  kErb1,
  kHdr1History,
  kLpr1History,
  kDevice300,
};

// Numbers are listed singly, since the families have gaps: 113 and 117 are LPR1, while 114 to 116
// are not.
Route RouteOf(int code) {
  switch (code) {
    case 0:
    case 98: return Route::kFrame;
    case 10: return Route::kModel10;
    case 20:
    case 30: return Route::kModel20;
    // The named codes share the switch with the literal ones, so giving one of them a number
    // already listed fails to compile.
    case kModel80Code:
    case kModel81Code: return Route::kModel80;
    case 91: return Route::kDevice91;
    case 92: return Route::kDevice92;
    case 95: return Route::kModel95;
    case kModel96Code: return Route::kModel96;
    case kModel97Code: return Route::kModel97;
    case 100:
    case 101:
    case 102:
    case 103: return Route::kHdr1;
    case 110:
    case 111:
    case 112:
    case 113:
    case 117: return Route::kLpr1;
    case 120:
    case 121:
    case 122: return Route::kLpr2;
    case 130:
    case 131: return Route::kLpr3;
    case 140:
    case 141:
    case 142:
    case 143: return Route::kSnr1;
    case 150:
    case 151: return Route::kErb1;
    // The history codes are 100 above the plain ones of the same family (203 beside 103, 217
    // beside 117) but run a different routine.
    case 200:
    case 201:
    case 202:
    case 203: return Route::kHdr1History;
    case 210:
    case 211:
    case 212:
    case 213:
    case 217: return Route::kLpr1History;
    case 300:
    case 301: return Route::kDevice300;
    default: return Route::kNone;
  }
}

// The catalogue set of a family code; a code routed to a family without its set is a fault of
// the program's set-up, not of the input, and ends the run.
core::CatalogueTableSet& RequireCatalogue(const DispatchContext& context, int code) {
  // Evaluated as an argument of the rule's call, so a missing set throws before the rule has
  // touched the element's state.
  core::CatalogueTableSet* set = context.Catalogue(code);
  if (set == nullptr) {
    throw core::FatalError(0, "", "復元力特性コード" + std::to_string(code) + "のカタログがありません");
  }
  return *set;
}

}  // namespace

// The strings are literals, so the caller may keep the pointer and must not free it. Code 112
// gives "RunLpr1Family", and 20 and 30 both give "RunModel20". A code without a route gives an
// empty string, not null.
const char* DispatchRoutineName(int code) {
  switch (RouteOf(code)) {
    case Route::kFrame: return "FrameHysteresis";
    case Route::kModel10: return "RunModel10";
    case Route::kModel20: return "RunModel20";
    case Route::kModel80: return "RunModel80";
    case Route::kDevice91: return "UpdateDevice91";
    case Route::kDevice92: return "UpdateDevice92";
    case Route::kModel95: return "RunModel95";
    case Route::kModel96: return "RunModel96";
    case Route::kModel97: return "RunModel97";
    case Route::kHdr1: return "RunHdr1Family";
    case Route::kLpr1: return "RunLpr1Family";
    case Route::kLpr2: return "RunLpr2Family";
    case Route::kLpr3: return "RunLpr3Family";
    case Route::kSnr1: return "RunSnr1Family";
    case Route::kErb1: return "RunErb1Family";
    case Route::kHdr1History: return "RunHdr1HistoryFamily";
    case Route::kLpr1History: return "RunLpr1HistoryFamily";
    case Route::kDevice300: return "UpdateDevice300";
    case Route::kNone: break;
  }
  return "";
}

// Runs one step of the rule named by the code in s, which must be loaded beforehand; the rules
// work on s in place. springCount reaches model 97 only.
void DispatchHysteresis(core::CoreState& core, const ElementAddress& at, std::int32_t step, DispatchContext& context,
                        HysteresisState& s, std::int16_t springCount) {
  const int code = s.I(kRestoringForceCode);
  std::ostream& console = context.console != nullptr ? *context.console : std::cout;
  // The frame rule, which most elements of a building take, needs only the analysis options.
  if (code == 0 || code == 98) {
    // Returning here spares these elements the parameter reader and the spring context built
    // below. A further code routed to kFrame in RouteOf would still be served by the switch, only
    // without this short cut.
    FrameHysteresis(step, s, HysteresisOptionsOf(core), console);
    return;
  }
  const Route route = RouteOf(code);
  // A code without a rule here is not an error: s is left as it came in, and nothing is reported.
  if (route == Route::kNone) return;
  const ElementKey key{at.kind, at.item, at.sub1, at.sub2};
  // The same four numbers as the key, in the address type the device routines take.
  const devices::ElementAddress device{at.kind, at.item, at.sub1, at.sub2};
  RecordStoreElementParameters parameters(core);
  SpringModelContext spring;
  spring.options = HysteresisOptionsOf(core);
  spring.console = &console;
  // The context holds pointers to locals of this call, so a rule must not keep them after it
  // returns. The history and searches, in contrast, belong to whatever the caller's context points
  // at.
  spring.parameters = &parameters;
  spring.history = context.history;
  spring.searches = context.searches;
  switch (route) {
    case Route::kFrame: FrameHysteresis(step, s, spring.options, console); break;
    case Route::kModel10: RunModel10(key, step, s, spring); break;
    case Route::kModel20: RunModel20(key, step, s, spring); break;
    case Route::kModel80: RunModel80(key, step, s, spring); break;
    // The device routines get the bare start of the integer and real slots, without a length, so
    // they depend on the slot layout of HysteresisState; changing that layout means changing them
    // too.
    case Route::kDevice91: devices::UpdateDevice91(core, device, s.ints.data(), s.reals.data()); break;
    case Route::kDevice92: devices::UpdateDevice92(core, device, s.ints.data(), s.reals.data()); break;
    case Route::kModel95: RunModel95(key, step, s, spring); break;
    case Route::kModel96: RunModel96(key, step, s, spring); break;
    case Route::kModel97: {
      // RunModel97 takes both tables by reference, so an absent one needs an object to stand for
      // it. These empty ones are constructed once and shared by all calls.
      static const core::FactorTable kNoDependence;
      static const core::DependenceTable kNoCatalogue;
      RunModel97(key, step, s, spring, context.dependenceRows,
                 context.dependence != nullptr ? *context.dependence : kNoDependence,
                 context.model97Catalogue != nullptr ? *context.model97Catalogue : kNoCatalogue, springCount);
      break;
    }
    // The set is looked up by the element's own code, not by its family: code 102 asks for 102 and
    // the history code 202 for 202. The context must therefore answer for each code in use, even
    // where several share a set.
    case Route::kHdr1: RunHdr1Family(core, at, step, RequireCatalogue(context, code), s, console); break;
    case Route::kLpr1: RunLpr1Family(core, at, step, RequireCatalogue(context, code), s, console); break;
    case Route::kLpr2: RunLpr2Family(core, at, step, RequireCatalogue(context, code), s, console); break;
    case Route::kLpr3: RunLpr3Family(core, at, step, RequireCatalogue(context, code), s, console); break;
    case Route::kSnr1: RunSnr1Family(core, at, step, RequireCatalogue(context, code), s, console); break;
    case Route::kErb1: RunErb1Family(core, at, step, RequireCatalogue(context, code), s, console); break;
    case Route::kHdr1History:
      RunHdr1HistoryFamily(core, at, step, RequireCatalogue(context, code), s, console);
      break;
    case Route::kLpr1History:
      RunLpr1HistoryFamily(core, at, step, RequireCatalogue(context, code), s, console);
      break;
    case Route::kDevice300:
      // Unlike devices 91 and 92, this one needs a catalogue, so a missing set ends the run here
      // as it does for the families.
      devices::UpdateDevice300(core, device, RequireCatalogue(context, code), s.ints.data(), s.reals.data());
      break;
    // Already returned above; listed so that the switch names every route.
    case Route::kNone: break;
  }
}

}  // namespace hyst
