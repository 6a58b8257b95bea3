// The per-step driver of the nonlinear elements, in its fixed visiting order.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ElementStore.h"
#include "LocatedHistoryElements.h"
#include "hysteresis/ElementUpdate.h"
#include "solvercore/catalogue.h"
#include "solvercore/recordstore.h"
#include "solvercore/state.h"
#include "structure/StiffnessAssembly.h"

namespace hyst {

namespace detail {

// The core's column product, which skips the zeros outside the spans bit for bit. Operands too
// short for the block (never the case for the frame and transfer matrices, which are built at
// their size) are taken column by column as far as they reach.
void MultiplyOverSpans(const std::vector<double>& A, int ld, int n, const std::vector<double>& x, std::vector<double>& y,
                       const core::ColumnSpans* spans) {
  const std::size_t rows = static_cast<std::size_t>(n > 0 ? n : 0);
  if (rows > 0 && ld >= n && x.size() >= rows &&
      A.size() >= static_cast<std::size_t>(ld) * (rows - 1) + rows) {
    y.resize(rows);
    if (spans != nullptr)
      core::MultiplyMatrixVector(ld, 1, n, A.data(), *spans, x.data(), y.data());
    else
      core::MultiplyMatrixVector(ld, 1, n, A.data(), x.data(), y.data());
    return;
  }
  y.assign(rows, 0.0);
  const std::size_t step = static_cast<std::size_t>(ld > 0 ? ld : 0);
  for (std::size_t c = 0; c < std::min(rows, x.size()); ++c) {
    const std::size_t first = step * c;
    if (first >= A.size()) break;
    const std::size_t reach = std::min(rows, A.size() - first);
    for (std::size_t r = 0; r < reach; ++r) y[r] += A[first + r] * x[c];
  }
}

}  // namespace detail

// The elements the passes visit, located once for a case and reused at every step of it: within
// a case the model's topology and the record store's layout stay as they are, so an element's
// position and the place of its fields in the units' copies do not change. All of it is located
// again at a case's first step (a step number that does not follow the last one seen), for
// another store, and whenever a unit's copy has moved or changed size (a re-layout); a frame's
// levels or elements, and the floor elements, again when their count is not the one located.
struct ElementLocations {
  // Items 1 .. n of one kind, located with the kind's spans.
  struct Set {
    bool located = false;
    detail::Fields::KindSpans spans;
    std::vector<detail::Fields> items;
    std::vector<KeptMaxima> maxima;  // item i's maxima columns at i - 1, kept with the items
    unsigned generation = 0;         // counts the times the set was located
    // The set of `count` items of `kind` (item i at address(i)), located unless it is already.
    template <typename AddressOf>
    std::span<const detail::Fields> Of(core::CoreState& core, int kind, int count, AddressOf address) {
      const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
      if (located && items.size() == n) return items;
      spans = detail::Fields::SpansOf(core, kind);
      items.clear();
      items.reserve(n);
      for (int i = 1; i <= count; ++i) items.emplace_back(core, address(i), spans);
      maxima.resize(n);
      for (std::size_t k = 0; k < n; ++k) maxima[k] = KeepMaxima(items[k]);
      located = true;
      ++generation;
      return items;
    }
  };
  // An element's angle, kept where its level is among the located levels (the frame elements'
  // end fields and the levels' angles are model data, which a case does not change).
  struct Angle {
    double angle = 0.0;
    bool kept = false;
  };
  struct Frame {
    std::vector<detail::Fields> frame;  // the frame itself once located (one entry)
    Set levels, elements;
    std::vector<Angle> angles;  // element e's at e - 1, found with the levels and elements above
    // Element e's resultant target at e - 1, found with its angle and the floor elements.
    std::vector<detail::KeptResultantTarget> targets;
    // The elements' angles and targets, found again whenever the levels, the elements or the
    // floor elements were located anew.
    std::span<const Angle> Angles(const Set& floor) {
      const std::array<unsigned, 3> now{levels.generation, elements.generation, floor.generation};
      if (anglesFor != now) {
        angles.resize(elements.items.size());
        targets.resize(elements.items.size());
        for (std::size_t k = 0; k < angles.size(); ++k) {
          angles[k].kept = KeptFrameElementAngle(elements.items[k], levels.items, angles[k].angle);
          KeepResultantTarget(elements.items[k], floor.items, angles[k].kept ? &angles[k].angle : nullptr, targets[k]);
        }
        anglesFor = now;
      }
      return angles;
    }
    std::array<unsigned, 3> anglesFor{};  // the generations the angles and targets were found with
    // Element e's ends at e - 1 as the pass resolves them in order from the elements' fields
    // 42-44 (model data), found again whenever the elements were located anew; none where an
    // element's fields are not all held (the pass then resolves them at each step).
    std::vector<ElementEnds> ends;
    bool endsKept = false;
    unsigned endsFor = 0;  // the generation of the elements they were found with
    const std::vector<ElementEnds>* Ends() {
      if (endsFor != elements.generation) {
        endsFor = elements.generation;
        ends.clear();
        endsKept = true;
        ElementEnds previous{};
        for (const detail::Fields& el : elements.items) {
          const detail::Fields::Column<std::int16_t> model = el.LocatedColumnOf<std::int16_t>(23);
          if (!model.Has(core::ELEMENT_END_1) || !model.Has(core::ELEMENT_END_ORDER)) {
            endsKept = false;
            ends.clear();
            break;
          }
          previous = ResolveEnds(model(core::ELEMENT_END_1), model(core::ELEMENT_END_2), model(core::ELEMENT_END_ORDER),
                                 previous);
          ends.push_back(previous);
        }
      }
      return endsKept ? &ends : nullptr;
    }
    // Element e's columns at e - 1, found again whenever the elements were located anew.
    std::vector<detail::HeldFields> held;
    unsigned heldFor = 0;  // the generation of the elements they were found with
    std::span<const detail::HeldFields> Held() {
      if (heldFor != elements.generation) {
        held.clear();
        held.reserve(elements.items.size());
        for (const detail::Fields& el : elements.items) held.emplace_back(el);
        heldFor = elements.generation;
      }
      return held;
    }
    // Level j's read at j - 1 (kept false: read at each step), found again whenever the levels
    // were located anew.
    struct LevelRead {
      KeptLevelRead read;
      bool kept = false;
    };
    std::vector<LevelRead> levelReads;
    unsigned levelReadsFor = 0;  // the generation of the levels they were found with
    std::span<const LevelRead> LevelReads(const core::CoreState& c) {
      if (levelReadsFor != levels.generation) {
        levelReads.resize(levels.items.size());
        for (std::size_t k = 0; k < levelReads.size(); ++k)
          levelReads[k].kept = KeepLevelRead(c, levels.items[k], levelReads[k].read);
        levelReadsFor = levels.generation;
      }
      return levelReads;
    }
  };
  const core::CoreState* core = nullptr;
  std::array<const void*, 5> copies{};
  std::array<std::size_t, 5> sizes{};
  std::int32_t step = 0;
  Set floorElements;
  // The floor elements' ends, found with the floor elements above (their fields 1-3 are model data
  // and the freedom numbering is the case's): found again whenever those are located anew.
  using KeptEnds = KeptFloorElementEnds;
  std::vector<KeptEnds> floorEnds;
  unsigned floorEndsFor = 0;  // the generation of the floor elements they were found with
  std::span<const KeptEnds> FloorEnds(const core::CoreState& c) {
    if (floorEndsFor != floorElements.generation) {
      floorEnds.resize(floorElements.items.size());
      for (std::size_t k = 0; k < floorEnds.size(); ++k)
        floorEnds[k].kept = FloorElementEndsOf(c, floorElements.items[k], floorEnds[k].ends);
      floorEndsFor = floorElements.generation;
    }
    return floorEnds;
  }
  // The floor elements' walks, planned again whenever the floor elements were located anew.
  FloorElementWalks floorWalks;
  unsigned floorWalksFor = 0;  // the generation of the floor elements they were planned with
  const FloorElementWalks& FloorWalks(const core::CoreState& c) {
    if (floorWalksFor != floorElements.generation) {
      PlanFloorElementWalks(floorElements.items, FloorEnds(c), floorElements.maxima, floorWalks);
      floorWalksFor = floorElements.generation;
    }
    return floorWalks;
  }
  std::vector<Frame> frames;

  // Keeps what was located when it still stands at this step of `c`, otherwise drops it all.
  void Check(const core::CoreState& c, std::int32_t stepNumber) {
    const core::RecordStore& st = c.store;
    const std::array<const void*, 5> now{st.copy23.data(), st.copy25.data(), st.copy31.data(), st.copy32.data(),
                                         st.copy33.data()};
    const std::array<std::size_t, 5> nowSizes{st.copy23.size(), st.copy25.size(), st.copy31.size(),
                                              st.copy32.size(), st.copy33.size()};
    const bool same = core == &c && copies == now && sizes == nowSizes && stepNumber > 1 && stepNumber == step + 1;
    step = stepNumber;
    if (same) return;
    core = &c;
    copies = now;
    sizes = nowSizes;
    floorElements = Set{};
    floorEnds.clear();
    floorEndsFor = 0;
    floorWalks = FloorElementWalks{};
    floorWalksFor = 0;
    frames.clear();
  }
  Frame& FrameAt(std::size_t k) {
    if (frames.size() <= k) frames.resize(k + 1);
    return frames[k];
  }
};

namespace {

// The frame's inverted element incidence and the spans of its leading NL x NL block, built
// once and kept in the work space.
ElementUpdateWork::FrameProducts& KeptFrameIncidence(ElementUpdateWork& wk, core::CoreState& core,
                                                     const core::ModelCountTables& counts, int d, int f) {
  const int NL = counts.FrameSizeTable(d, f, 1), NE = counts.FrameSizeTable(d, f, 2);
  const int ld = std::max<int>(core.limits(core::LIMIT_FRAME_MEMBERS), std::max(NL, NE));
  const std::size_t frames = static_cast<std::size_t>(std::max<int>(core.limits(core::LIMIT_FRAMES), f));
  const std::size_t k = static_cast<std::size_t>(d - 1) * frames + static_cast<std::size_t>(f - 1);
  if (wk.frames.size() < 2 * frames) wk.frames.resize(2 * frames);
  ElementUpdateWork::FrameProducts& p = wk.frames[k];
  if (p.ld != ld) {
    p.badPivots = BuildFrameElementIncidence(core, 4, d, f, counts, ld, p.T);
    p.ld = ld;
    p.spans = core::ColumnSpans(NL);
    if (NL > 0 && p.T.size() >= static_cast<std::size_t>(ld) * static_cast<std::size_t>(NL))
      core::FindColumnSpans(ld, 1, NL, p.T.data(), p.spans, 1);
  }
  return p;
}

ElementLocations& LocationsOf(ElementUpdateWork& wk) {
  if (!wk.locations) wk.locations = std::make_shared<ElementLocations>();
  return *wk.locations;
}

enum class Loader {
  kSpring,
  kNone
};

struct Driver {
  ElementStepContext& ctx;
  core::CoreState& core;
  HysteresisState s;
  MultiShearWork w;
  LoadContext lc;
  std::optional<ElementUpdateWork> own;  // only for a caller that keeps no work
  ElementUpdateWork& wk;
  FrameWork& fw;
  ElementLocations& loc;
  const bool outputStep;
  // The caller's yield flags, or a table of the thread's own for a caller that keeps none
  // (looked up once per step: the thread-local needs a guard at each use).
  YieldFlagTables& flags;
  // The floor elements, and the levels and elements of the frame in hand, as located for the
  // case (in `loc`), for the passes and the bookkeeping that come back to them.
  std::span<const detail::Fields> floorElements, levels, frameElements;
  detail::LocatedElements Located() const { return {floorElements, levels}; }

  explicit Driver(ElementStepContext& c)
      : ctx(c),
        core(c.core),
        lc{c.core, c.step, c.vectors},
        wk(c.work != nullptr ? *c.work : own.emplace()),
        fw(wk.fw),
        loc(LocationsOf(wk)),
        outputStep(IsOutputStep(c.window, c.time)),
        flags(c.flags != nullptr ? *c.flags : Unkept()) {}

  static YieldFlagTables& Unkept() {
    static thread_local YieldFlagTables none;
    return none;
  }
  YieldFlagTables& Flags() const { return flags; }

  // The element's histories, when the step is an output step (worked out once per step).
  void Histories(const ElementAddress& at, int mode) {
    if (outputStep) WriteOutputStepHistories(core, ctx.time, ctx.window, at, mode, s, w);
  }
  // The same for an element of kind kKind in mode kMode.
  template <int kKind, int kMode>
  void HistoriesOf(const ElementAddress& at) {
    if (outputStep) WriteOutputStepHistories<kKind, kMode>(core, ctx.time, ctx.window, at, s, w);
  }

  // Each element is located once per pass (`el`) and handed on by reference.
  void Finish(const detail::Fields& el) {
    StoreHysteresisState(core, el, 0, s, Located());
    UpdateElementMaxima(core, ctx.time, el, 0, s, w);
    Histories(el.at, 0);
  }

  // One hysteresis element: load, rule or device, flags, store, maxima and histories, and with
  // `resultants` its shares of the resultants (modes 2 and 3).
  void ElementStep(const ElementAddress& at, bool deviceDriver, bool resultants = false) {
    ClearHysteresisState(s);
    const detail::Fields el(core, at);
    const int flag = el.S(23, core::DEVICE_ELEMENT_FLAG_FIELD);
    if (flag == 0) {
      LoadSpringResponse(lc, el, s);
      DispatchHysteresis(core, at, ctx.step, ctx.dispatch, s, 0);
      RecordYieldFlags(core, at, 1, s, Flags());
    } else if (flag == 1 && core.options(core::OPTION_ADDED_DAMPING_SWITCH) >= 1 && deviceDriver) {
      UpdateSpringDevices(lc, at, ctx.devices, s);
      RecordYieldFlags(core, at, 2, s, Flags());
      s.I(kTransitionLevel) = 0;
    }
    Finish(el);
    if (resultants) UpdateElementResultants(core, el, s, w);
  }

  void MultiShearPass(int kind, int springKind, int e, int springs) {
    const ElementAddress at{kind, static_cast<std::int16_t>(e), 0, 0};
    const detail::Fields el(core, at);
    const int flag = el.S(23, core::DEVICE_ELEMENT_FLAG_FIELD);
    w.Clear();
    if (flag == 0) LoadMultiShearResponse(lc, el, w);
    if (flag == 1) UpdateMultiShearElement(lc, at, w);
    for (int sp = 1; sp <= springs; ++sp) {
      const ElementAddress spring{springKind, static_cast<std::int16_t>(e), static_cast<std::int16_t>(sp), 0};
      const detail::Fields sf(core, spring);
      ClearHysteresisState(s);
      if (flag == 0) {
        LoadShearSpringResponse(lc, sf, w, s);
        DispatchHysteresis(core, spring, ctx.step, ctx.dispatch, s, static_cast<std::int16_t>(springs));
        RecordYieldFlags(core, spring, 1, s, Flags());
      } else if (flag == 1 && core.options(core::OPTION_ADDED_DAMPING_SWITCH) >= 1) {
        UpdateShearSpringDevices(lc, spring, w, s);
        RecordYieldFlags(core, spring, 2, s, Flags());
        s.I(kTransitionLevel) = 0;
      }
      StoreHysteresisState(core, sf, 0, s);
      UpdateElementMaxima(core, ctx.time, sf, 0, s, w);
      double c = 1.0, sn = 0.0;
      detail::CosSin(sf.Rv(25, core::MSS_SPRING_ANGLE), c, sn, true);
      w.W(MSS_W_X_FORCE) += c * s.R(kForce);
      w.W(MSS_W_X_SUMMED_FORCE_1) += c * s.R(kSummedForce1);
      w.W(MSS_W_X_SUMMED_FORCE_2) += c * s.R(kSummedForce2);
      w.W(MSS_W_X_TANGENT_STIFFNESS) += c * c * s.R(kTangentStiffness);
      w.W(MSS_W_X_SUMMED_SECOND_STIFFNESS) += c * c * s.R(kSummedSecondStiffness);
      w.W(MSS_W_Y_FORCE) += sn * s.R(kForce);
      w.W(MSS_W_Y_SUMMED_FORCE_1) += sn * s.R(kSummedForce1);
      w.W(MSS_W_Y_SUMMED_FORCE_2) += sn * s.R(kSummedForce2);
      w.W(MSS_W_Y_TANGENT_STIFFNESS) += sn * sn * s.R(kTangentStiffness);
      w.W(MSS_W_Y_SUMMED_SECOND_STIFFNESS) += sn * sn * s.R(kSummedSecondStiffness);
      w.W(MSS_W_XY_TANGENT_STIFFNESS) += c * sn * s.R(kTangentStiffness);
      w.W(MSS_W_XY_SUMMED_SECOND_STIFFNESS) += c * sn * s.R(kSummedSecondStiffness);
    }
    w.W(MSS_W_X_ENERGY) += 0.5 * (w.W(MSS_W_X_FORCE) + w.W(MSS_W_X_PREVIOUS_FORCE)) *
                           (w.W(MSS_W_X_RELATIVE_DEFORMATION) - w.W(MSS_W_X_PREVIOUS_DEFORMATION));
    w.W(MSS_W_Y_ENERGY) += 0.5 * (w.W(MSS_W_Y_FORCE) + w.W(MSS_W_Y_PREVIOUS_FORCE)) *
                           (w.W(MSS_W_Y_RELATIVE_DEFORMATION) - w.W(MSS_W_Y_PREVIOUS_DEFORMATION));
    if (kind == core::TABLE_MUSS) {
      const int f = el.S(23, core::ELEMENT_FLOOR_ELEMENT);
      if (f >= 1) {
        const ElementAddress feAt{core::TABLE_FLEL, static_cast<std::int16_t>(f), 0, 0};
        const detail::Fields* held = detail::LocatedElements::Find(floorElements, feAt, f);
        const detail::Fields fe = held != nullptr ? *held : detail::At(core, feAt);
        fe.PutR(33, core::FLOOR_ELEMENT_RESULT_X_ENERGY,
                fe.Rv(33, core::FLOOR_ELEMENT_RESULT_X_ENERGY) + w.W(MSS_W_X_ENERGY));
        fe.PutR(33, core::FLOOR_ELEMENT_RESULT_Y_ENERGY,
                fe.Rv(33, core::FLOOR_ELEMENT_RESULT_Y_ENERGY) + w.W(MSS_W_Y_ENERGY));
      }
    }
    el.PutR(33, core::MSS_RESULT_X_FORCE, w.W(MSS_W_X_FORCE));
    el.PutR(33, core::MSS_RESULT_X_DEFORMATION, w.W(MSS_W_X_RELATIVE_DEFORMATION));
    el.PutR(33, core::MSS_RESULT_X_ENERGY, w.W(MSS_W_X_ENERGY));
    el.PutR(33, core::MSS_RESULT_Y_FORCE, w.W(MSS_W_Y_FORCE));
    el.PutR(33, core::MSS_RESULT_Y_DEFORMATION, w.W(MSS_W_Y_RELATIVE_DEFORMATION));
    el.PutR(33, core::MSS_RESULT_Y_ENERGY, w.W(MSS_W_Y_ENERGY));
    if (core.options(core::OPTION_ANALYSIS_KIND) == 3) {
      el.PutR(33, core::MSS_RESULT_X_SUMMED_FORCE_1, w.W(MSS_W_X_SUMMED_FORCE_1));
      el.PutR(33, core::MSS_RESULT_X_SUMMED_FORCE_2, w.W(MSS_W_X_SUMMED_FORCE_2));
      el.PutR(33, core::MSS_RESULT_X_TANGENT_STIFFNESS, w.W(MSS_W_X_TANGENT_STIFFNESS));
      el.PutR(33, core::MSS_RESULT_X_SUMMED_SECOND_STIFFNESS, w.W(MSS_W_X_SUMMED_SECOND_STIFFNESS));
      el.PutR(33, core::MSS_RESULT_Y_SUMMED_FORCE_1, w.W(MSS_W_Y_SUMMED_FORCE_1));
      el.PutR(33, core::MSS_RESULT_Y_SUMMED_FORCE_2, w.W(MSS_W_Y_SUMMED_FORCE_2));
      el.PutR(33, core::MSS_RESULT_Y_TANGENT_STIFFNESS, w.W(MSS_W_Y_TANGENT_STIFFNESS));
      el.PutR(33, core::MSS_RESULT_Y_SUMMED_SECOND_STIFFNESS, w.W(MSS_W_Y_SUMMED_SECOND_STIFFNESS));
      el.PutR(33, core::MSS_RESULT_XY_TANGENT_STIFFNESS, w.W(MSS_W_XY_TANGENT_STIFFNESS));
      el.PutR(33, core::MSS_RESULT_XY_SUMMED_SECOND_STIFFNESS, w.W(MSS_W_XY_SUMMED_SECOND_STIFFNESS));
    }
    ClearHysteresisState(s);
    UpdateElementMaxima(core, ctx.time, el, 0, s, w);
    Histories(at, 0);
    UpdateElementResultants(core, el, s, w, Located());
  }

  static void Multiply(const std::vector<double>& A, int ld, int n, const std::vector<double>& x,
                       std::vector<double>& y, const core::ColumnSpans* spans = nullptr) {
    detail::MultiplyOverSpans(A, ld, n, x, y, spans);
  }

  // The frame's level stiffness (order NL, leading dimension NL) as the record store holds it
  // now, with its spans: found again only when the stiffness read gives other bits than the last.
  const std::vector<double>& LevelStiffness(ElementUpdateWork::FrameProducts& p, int d, int f, int NL) {
    const std::size_t order = static_cast<std::size_t>(NL > 0 ? NL : 0);
    // The read writes every entry of the block (both triangles): nothing to clear first.
    wk.K.resize(order * order);
    core::RecordStoreTransferSymmetricMatrix(core, NL, 1, 34, 33, 1, d, f, 0, 1, NL, wk.K.data());
    const bool same = p.K.size() == wk.K.size() &&
                      (wk.K.empty() || std::memcmp(p.K.data(), wk.K.data(), wk.K.size() * sizeof(double)) == 0);
    if (!same) {
      std::swap(p.K, wk.K);
      p.stiffnessSpans = core::ColumnSpans(NL);
      if (NL > 0) core::FindColumnSpans(NL, 1, NL, p.K.data(), p.stiffnessSpans, 1);
    }
    return p.K;
  }

  // The frame pass: level response, base correction, and for frame model 1 the element step and
  // the element forces back through the frame's incidence. Frame model 2 is reduced to its levels.
  void FramePass(int d, int f) {
    const int NL = ctx.counts.FrameSizeTable(d, f, 1);
    const int NE = ctx.counts.FrameSizeTable(d, f, 2);
    const std::size_t frames = static_cast<std::size_t>(std::max<int>(core.limits(core::LIMIT_FRAMES), f));
    ElementLocations::Frame& located =
        loc.FrameAt(static_cast<std::size_t>(d - 1) * frames + static_cast<std::size_t>(f - 1));
    const ElementAddress frameAt{core::TABLE_FRAM, static_cast<std::int16_t>(d), static_cast<std::int16_t>(f), 0};
    if (located.frame.empty()) located.frame.emplace_back(core, frameAt);
    const detail::Fields& frame = located.frame.front();
    const int model = frame.S(23, core::FRAME_MODEL), L = frame.S(23, core::FRAME_LOADING_MODE),
              P = frame.S(23, core::FRAME_LOADER);
    const bool full = core.options(core::OPTION_ANALYSIS_KIND) == 3;
    constexpr int kSlots[10] = {41, 42, 43, 44, 57, 58, 59, 82, 83, 84};
    // The levels below write every entry of the vectors they fill; the others stay zero.
    const std::size_t nl = static_cast<std::size_t>(NL > 0 ? NL : 0);
    for (int q = 0; q < 10; ++q) {
      if (q < (full ? 10 : 7))
        fw.LV[static_cast<std::size_t>(q)].resize(nl);
      else
        fw.LV[static_cast<std::size_t>(q)].assign(nl, 0.0);
    }
    // A level's load writes the same response slots for every level and nothing else, and what
    // follows only reads the state: clearing it once before the levels leaves every level with
    // exactly the state a clear of its own would give.
    ClearHysteresisState(s);
    // Level j and element e of the frame.
    auto inFrame = [d, f](int kind) {
      return [kind, d, f](int i) {
        return ElementAddress{kind, static_cast<std::int16_t>(d), static_cast<std::int16_t>(f),
                              static_cast<std::int16_t>(i)};
      };
    };
    levels = located.levels.Of(core, core::TABLE_FRMA, NL, inFrame(core::TABLE_FRMA));
    const std::span<const ElementLocations::Frame::LevelRead> reads = located.LevelReads(core);
    const int vectors = full ? 10 : 7;
    double* lv[10];
    for (int q = 0; q < 10; ++q) lv[q] = fw.LV[static_cast<std::size_t>(q)].data();
    // Between two levels' histories only the level's load and maxima run: nothing uses the image.
    HistoryChain levelChain;
    for (int j = 1; j <= NL; ++j) {
      const detail::Fields& el = levels[static_cast<std::size_t>(j - 1)];
      const ElementLocations::Frame::LevelRead& read = reads[static_cast<std::size_t>(j - 1)];
      if (read.kept) LoadKeptLevelResponse(lc, read.read, s);
      else LoadSpringResponse(lc, el, s);
      KeepMaximaAndWrite<core::TABLE_FRMA>(core, ctx.time, ctx.window, outputStep, el,
                                           located.levels.maxima[static_cast<std::size_t>(j - 1)], s, w, levelChain);
      for (int q = 0; q < vectors; ++q) lv[q][j - 1] = s.R(kSlots[q]);
    }
    if (L == 3 && NE == 0) return;
    const core::DofGroups& g = core.dofs;
    if (g.baseOrder > 0 && (g.count[4] == 1 || g.count[5] == 1)) {
      ClearHysteresisState(s);
      LoadSpringResponse(lc, frame, s);
      for (int q = 0; q < (full ? 10 : 7); ++q)
        for (double& v : fw.LV[static_cast<std::size_t>(q)]) v -= s.R(kSlots[q]);
    }
    if (model == 2) {
      FrameModel2(d, f, NL, NE, L);
      return;
    }
    if (model != 1) return;
    ElementUpdateWork::FrameProducts& incidence = KeptFrameIncidence(wk, core, ctx.counts, d, f);
    const int ld = incidence.ld;
    const std::vector<double>& T = incidence.T;
    if (L == 1 || L == 3) {
      const std::vector<double>& K = LevelStiffness(incidence, d, f, NL);
      Multiply(K, NL, NL, full ? fw.LV[9] : fw.LV[3], wk.product, &incidence.stiffnessSpans);
      Multiply(T, ld, NL, wk.product, full ? fw.F4 : fw.F2, &incidence.spans);
    }
    // The elements write F2 and F5 at 1..NE before they are read: only the rest is cleared.
    const std::size_t ne = static_cast<std::size_t>(NE > 0 ? NE : 0);
    std::vector<double>& F2 = wk.F2;
    F2.resize(std::max(nl, ne));
    std::fill(F2.begin() + static_cast<std::ptrdiff_t>(ne), F2.end(), 0.0);
    fw.F5.resize(F2.size());
    std::fill(fw.F5.begin() + static_cast<std::ptrdiff_t>(full ? ne : 0), fw.F5.end(), 0.0);
    fw.previousEnds = ElementEnds{};
    frameElements = located.elements.Of(core, core::TABLE_FREL, NE, inFrame(core::TABLE_FREL));
    const std::span<const ElementLocations::Angle> angles = located.Angles(loc.floorElements);
    const std::vector<KeptMaxima>& elementMaxima = located.elements.maxima;
    // Each element's ends, as the loads and the output pass see them (from its fields 42-44 and
    // the ends of the element before, which nothing in the step changes).
    const std::vector<ElementEnds>* keptEnds = located.Ends();
    std::vector<ElementEnds>& ends = keptEnds != nullptr ? located.ends : wk.elementEnds;
    ends.resize(ne);
    // A plain element (flag 0, the frame's own loader, an analysis not of kind 3) writes the same
    // slots of the state as every other plain element of the frame (which ones depends on L
    // alone), reads no slot it writes before writing it, and runs no rule: its code slot is never
    // loaded and stays 0, whose frame rule does nothing outside kind 3, and yield flags are kept
    // in kind 3 only. After a clear and plain elements the state is what a clear and the last
    // one's writes give: a plain element after a plain one needs no clear of its own, and neither
    // the dispatch nor the flags have anything to do for it.
    const bool plainFrame = !full && P == 0;
    bool plainBefore = false;  // the state holds a clear and plain elements' writes only
    const std::span<const detail::HeldFields> held = located.Held();
    // The level vectors keep their lengths through the elements (nothing below writes them).
    const bool vectorsAgree = VectorsAgree(fw, full);
    // Between two plain elements' histories only their load, store-back, maxima and resultants run:
    // nothing uses the image. An element that is not plain runs its rule or devices first.
    HistoryChain elementChain;
    for (int e = 1; e <= NE; ++e) {
      const detail::Fields& el = frameElements[static_cast<std::size_t>(e - 1)];
      const ElementAddress& at = el.at;
      ElementEnds& own = ends[static_cast<std::size_t>(e - 1)];
      if (keptEnds == nullptr)
        own = ResolveEnds(el.S(23, core::ELEMENT_END_1), el.S(23, core::ELEMENT_END_2),
                          el.S(23, core::ELEMENT_END_ORDER), fw.previousEnds);
      const detail::HeldFields& columns = held[static_cast<std::size_t>(e - 1)];
      const int flag = columns.c23.Has(core::DEVICE_ELEMENT_FLAG_FIELD) ? columns.c23(core::DEVICE_ELEMENT_FLAG_FIELD)
                                                                        : el.S(23, core::DEVICE_ELEMENT_FLAG_FIELD);
      const bool plain = plainFrame && flag == 0;
      if (!plain) elementChain.straight = false;
      if (!plain || !plainBefore) ClearHysteresisState(s);
      plainBefore = plain;
      if (plain) {
        LoadFrameElementModel1(lc, el, columns, own, L, fw, vectorsAgree, s);
      } else if (flag == 0) {
        if (P == 0) LoadFrameElementModel1(lc, el, columns, own, L, fw, vectorsAgree, s);
        if (P == 1) {
          ElementEnds ends = fw.previousEnds;
          LoadProjectedFrameElement(lc, el, ends, s);
        }
        DispatchHysteresis(core, at, ctx.step, ctx.dispatch, s, 0);
        RecordYieldFlags(core, at, 1, s, Flags());
      } else if (flag == 1 && core.options(core::OPTION_ADDED_DAMPING_SWITCH) >= 1) {
        UpdateFrameDevicesType1(lc, at, 0, fw, ctx.devices, s);
        RecordYieldFlags(core, at, 2, s, Flags());
        s.I(kTransitionLevel) = 0;
      }
      fw.previousEnds = own;
      const ElementLocations::Angle& angle = angles[static_cast<std::size_t>(e - 1)];
      const detail::LocatedElements kept{floorElements, levels, angle.kept ? &angle.angle : nullptr,
                                         &located.targets[static_cast<std::size_t>(e - 1)]};
      StoreFrameElementState(core, el, columns, s, kept);
      KeepMaximaAndWrite<core::TABLE_FREL>(core, ctx.time, ctx.window, outputStep, el,
                                           elementMaxima[static_cast<std::size_t>(e - 1)], s, w, elementChain);
      UpdateElementResultants(core, el, s, w, kept);
      F2[static_cast<std::size_t>(e - 1)] = s.R(kForce);
      if (full) fw.F5[static_cast<std::size_t>(e - 1)] = s.R(kOriginForce);
    }
    std::vector<double>& F10 = wk.F10;
    F10.resize(nl);
    for (int e = 1; e <= NL; ++e) {
      const ElementAddress at{core::TABLE_FREL, static_cast<std::int16_t>(d), static_cast<std::int16_t>(f),
                              static_cast<std::int16_t>(e)};
      const detail::Fields* held = detail::LocatedElements::Find(frameElements, at, e);
      F10[static_cast<std::size_t>(e - 1)] = held != nullptr ? held->Rv(25, core::FRAME_ELEMENT_LENGTH)
                                                             : detail::At(core, at).Rv(25, core::FRAME_ELEMENT_LENGTH);
    }
    std::vector<double>& F11 = wk.F11;
    F11.resize(F10.size());
    for (std::size_t k = 0; k < F11.size(); ++k) F11[k] = F2[k] * F10[k];
    Multiply(T, ld, NL, F11, fw.F6, &incidence.spans);
    if (full && Flags().stiffness.Frame(d, f) > 0) {
      for (std::size_t k = 0; k < F11.size(); ++k) F11[k] = fw.F5[k] * F10[k];
      Multiply(T, ld, NL, F11, fw.F7, &incidence.spans);
    } else {
      fw.F7.assign(fw.F6.size(), 0.0);
    }
    WatchMemberValues(d, f, NE, fw.F6, fw.F7);
    fw.previousEnds = ElementEnds{};
    // The output load (mode 1) writes the same slots for every element and nothing else, and
    // what follows only reads the state: one clear serves them all, as for the levels.
    ClearHysteresisState(s);
    if (NE > 0) {
      UpdateFrameOutputLoads(core, ctx.time, ctx.window, outputStep, frameElements, ends, elementMaxima, fw, s, w);
      fw.previousEnds = ends[static_cast<std::size_t>(NE - 1)];
    }
  }

  // The member values the frame pass gives its elements' outputs: one that is no number is told
  // to the main routine, whatever the analysis kind (an element whose rule runs is watched by
  // RecordYieldFlags).
  void WatchMemberValues(int d, int f, int NE, const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = static_cast<std::size_t>(std::max(NE, 0));
    for (std::size_t k = 0; k < n; ++k) {
      const double x = k < a.size() ? a[k] : 0.0, y = k < b.size() ? b[k] : 0.0;
      if (!std::isfinite(x) || !std::isfinite(y)) {
        Flags().watch.NoteNotFinite({core::TABLE_FREL, static_cast<std::int16_t>(d), static_cast<std::int16_t>(f),
                                     static_cast<std::int16_t>(k + 1)});
        return;
      }
    }
  }

  // A model-2 frame's system of levels: a bad pivot is told to the main routine, which stops
  // the case (the solution would be no number).
  void SolveLevels(int d, int f, int NL, const std::vector<double>& v, int ldM, std::vector<double>& w) {
    if (SolveFrameSystemFromVector(NL, v, frameM, ldM, w) > 0) Flags().watch.NoteSingularFrame(d, f);
  }

  // Work matrices of the model-2 frames, kept between frames and steps.
  std::vector<double>&frameK = wk.frameK, &frameM = wk.frameM, &lateralWork = wk.lateralWork,
  &fullWork = wk.fullWork, &levelForces = wk.levelForces;

  void ReadCoupledMatrix(int d, int f, int NL, int ldM) {
    frameM.assign(static_cast<std::size_t>(ldM) * static_cast<std::size_t>(ldM), 0.0);
    core::RecordStoreTransferSymmetricMatrix(core, ldM, 1, 34, core::PAIR_FRAME_COUPLED, 1, d, f, 0, 1, 2 * NL,
                                             frameM.data());
  }

  // Elements of a frame of model 2: the end values from the frame's coupled system, the element
  // step, the member moments, and after a stiffness change in the step the two solves that carry
  // the moments to the origin of the new branch with the old matrices and on with the new ones.
  void FrameModel2(int d, int f, int NL, int NE, int L) {
    const bool full = core.options(core::OPTION_ANALYSIS_KIND) == 3;
    const int ld = std::max<int>(core.limits(core::LIMIT_FRAME_MEMBERS), std::max(NL, NE)), ldM = 2 * ld;
    const std::size_t nl2 = static_cast<std::size_t>(2 * std::max(NL, 0)), ne = static_cast<std::size_t>(std::max(NE, 0));
    fw.F8.assign(nl2, 0.0);
    fw.F9.assign(nl2, 0.0);
    if (L == 1 && NL > 0) {
      frameK.assign(static_cast<std::size_t>(ld) * static_cast<std::size_t>(ld), 0.0);
      core::RecordStoreTransferSymmetricMatrix(core, ld, 1, 34, core::PAIR_FRAME_MEMBER, 1, d, f, 0, 1, NL,
                                               frameK.data());
      ReadCoupledMatrix(d, f, NL, ldM);
      if (SolveFrameSystemFromProduct(NL, frameK, ld, full ? fw.LV[9] : fw.LV[3], frameM, ldM, full ? fw.F9 : fw.F8,
                                      levelForces) > 0)
        Flags().watch.NoteSingularFrame(d, f);
    }
    fw.F2.assign(ne, 0.0);
    fw.F5.assign(ne, 0.0);
    fw.F6.assign(ne, 0.0);
    fw.F7.assign(ne, 0.0);
    // Only a step that may solve the frame again needs the areas the elements start it with.
    const bool resolves = full && L == 1;
    if (resolves) fw.areaBefore.assign(ne, 0.0);
    std::vector<double>& F11 = wk.F11;
    F11.assign(ne, 0.0);
    fw.previousEnds = ElementEnds{};
    auto element = [&](int e) {
      return ElementAddress{core::TABLE_FREL, static_cast<std::int16_t>(d), static_cast<std::int16_t>(f),
                            static_cast<std::int16_t>(e)};
    };
    for (int e = 1; e <= NE; ++e) {
      const ElementAddress at = element(e);
      const detail::Fields el(core, at);
      if (resolves)
        fw.areaBefore[static_cast<std::size_t>(e - 1)] = detail::BeamShearArea(
            el, el.S(23, core::ELEMENT_RESTORING_FORCE_CODE), el.Rv(33, core::RESULT_TANGENT_STIFFNESS),
            el.Rv(25, core::FRAME_ELEMENT_LENGTH), el.Rv(25, core::FRAME_ELEMENT_SHEAR_MODULUS));
      ClearHysteresisState(s);
      const int flag = el.S(23, core::DEVICE_ELEMENT_FLAG_FIELD);
      if (flag == 0) {
        LoadFrameElementModel2(lc, at, 0, L, NL, fw, s);
        DispatchHysteresis(core, at, ctx.step, ctx.dispatch, s, 0);
        RecordYieldFlags(core, at, 1, s, Flags());
      } else if (flag == 1 && core.options(core::OPTION_ADDED_DAMPING_SWITCH) >= 1) {
        UpdateFrameDevicesType2(lc, at, 0, fw, ctx.devices, s);
        RecordYieldFlags(core, at, 2, s, Flags());
        s.I(kTransitionLevel) = 0;
      }
      fw.previousEnds = ResolveEnds(el.S(23, core::ELEMENT_END_1), el.S(23, core::ELEMENT_END_2),
                                    el.S(23, core::ELEMENT_END_ORDER), fw.previousEnds);
      Finish(el);
      UpdateElementResultants(core, el, s, w, Located());
      const std::size_t k = static_cast<std::size_t>(e - 1);
      fw.F6[k] = s.R(kFramePassForce);
      if (full) {
        F11[k] = s.R(kPreviousForce);
        fw.F2[k] = s.R(kForce);
        fw.F5[k] = s.R(kOriginForce);
      }
    }
    if (L != 1) return;
    auto outputPass = [&](int mode) {
      for (int e = 1; e <= NE; ++e) {
        const ElementAddress at = element(e);
        const detail::Fields el(core, at);
        ClearHysteresisState(s);
        LoadFrameElementModel2(lc, at, mode, L, NL, fw, s);
        if (!std::isfinite(s.R(kFramePassForce))) Flags().watch.NoteNotFinite(at);
        StoreHysteresisState(core, el, 1, s);
        UpdateElementMaxima(core, ctx.time, el, 1, s, w);
        Histories(at, 1);
      }
    };
    if (!full || Flags().stiffness.Frame(d, f) <= 0) {
      outputPass(1);
      return;
    }
    double base = 0.0;
    // Up to the origin of each element's new branch, with the matrices of the previous stiffness.
    for (std::size_t k = 0; k < ne; ++k) F11[k] = fw.F5[k] - F11[k];
    AddFrameNodeForces(core, d, f, ctx.counts, F11, levelForces, base);
    ReadCoupledMatrix(d, f, NL, ldM);
    SolveLevels(d, f, NL, levelForces, ldM, fw.F9);
    for (int e = 1; e <= NE; ++e) {
      ClearHysteresisState(s);
      LoadFrameElementModel2(lc, element(e), 2, L, NL, fw, s);
    }
    // From the origin to the end of the step, with the matrices of the new stiffness. Only this
    // frame is rebuilt here; its flag stays raised for the main routine's own assembly.
    for (std::size_t k = 0; k < ne; ++k) F11[k] = fw.F2[k] - fw.F5[k];
    AddFrameNodeForces(core, d, f, ctx.counts, F11, levelForces, base);
    core::RebuildFlags rebuild(std::max<int>(core.limits(core::LIMIT_FRAMES), f));
    rebuild.Frame(d, f) = 1;
    lateralWork.assign(static_cast<std::size_t>(ld) * static_cast<std::size_t>(ld), 0.0);
    fullWork.assign(static_cast<std::size_t>(ldM) * static_cast<std::size_t>(ldM), 0.0);
    core::AssembleFrameElementStiffness(core, 1, core::ASSEMBLY_STIFFNESS, ctx.counts, rebuild, lateralWork.data(),
                                        fullWork.data());
    ReadCoupledMatrix(d, f, NL, ldM);
    SolveLevels(d, f, NL, levelForces, ldM, fw.F9);
    outputPass(3);
  }

  // Fields 71 and 91 of the floor elements, weighted, through the transfer matrix into fields 73
  // and 93. Both passes read before either writes (they share no field). With `putLater` the
  // products are left in the work (wk.transferOut) for the floor elements' walk to put; true where
  // they were.
  bool FloorElementTransfer(bool putLater = false) {
    const int n = core.header(core::HEADER_FLOOR_ELEMENTS);
    if (n <= 0 || ctx.floorElementMatrix == nullptr || ctx.floorElementWeights == nullptr) return false;
    const int ld = core.limits(core::LIMIT_FLOORS);
    constexpr int kFrom[2] = {71, 91}, kTo[2] = {73, 93};
    // Floor elements 1 .. n in order, as the superstructure's pass located them (n of them) before.
    auto forEach = [&](auto visit) {
      for (int e = 1; e <= n; ++e) visit(e, floorElements[static_cast<std::size_t>(e - 1)]);
    };
    // Every entry is written below before the products read it.
    for (auto& x : wk.transferIn) x.resize(static_cast<std::size_t>(n));
    forEach([&](int e, const detail::Fields& el) {
      const double weight = static_cast<std::size_t>(e) <= ctx.floorElementWeights->size()
                                ? (*ctx.floorElementWeights)[static_cast<std::size_t>(e - 1)]
                                : 0.0;
      const detail::RealFields results(el, 33);
      for (int pass = 0; pass < 2; ++pass)
        wk.transferIn[static_cast<std::size_t>(pass)][static_cast<std::size_t>(e - 1)] = results.Get(kFrom[pass]) * weight;
    });
    // The spans noted for this matrix by the code that built it (none: the whole block).
    const core::ColumnSpans* noted =
        wk.floorMatrix == ctx.floorElementMatrix->data() && wk.floorLd == ld ? &wk.floorSpans : nullptr;
    for (int pass = 0; pass < 2; ++pass)
      Multiply(*ctx.floorElementMatrix, ld, n, wk.transferIn[static_cast<std::size_t>(pass)],
               wk.transferOut[static_cast<std::size_t>(pass)], noted);
    if (putLater) return true;
    forEach([&](int r, const detail::Fields& el) {
      const detail::RealFields results(el, 33);
      for (int pass = 0; pass < 2; ++pass)
        results.Put(kTo[pass], wk.transferOut[static_cast<std::size_t>(pass)][static_cast<std::size_t>(r - 1)]);
    });
    return false;
  }
};

}  // namespace

int KeepFrameIncidence(ElementUpdateWork& work, core::CoreState& core, const core::ModelCountTables& counts, int d,
                       int f) {
  return KeptFrameIncidence(work, core, counts, d, f).badPivots;
}

void NoteFloorElementMatrix(ElementUpdateWork& work, const std::vector<double>& matrix, int ld, int n) {
  work.floorMatrix = nullptr;
  work.floorSpans = core::ColumnSpans(n);
  if (n <= 0 || ld < n || matrix.size() < static_cast<std::size_t>(ld) * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(n))
    return;
  core::FindColumnSpans(ld, 1, n, matrix.data(), work.floorSpans, 1);
  work.floorMatrix = matrix.data();
  work.floorLd = ld;
}

void UpdateElementsStep(ElementStepContext& ctx) {
  // The caller counts steps from the case start; a caller that does not gets the count from t = 0.
  if (ctx.devices.stepNumber <= 0 && ctx.step > 0) ctx.devices.stepNumber = ctx.time / ctx.step + 1;
  if (ctx.devices.ved1 == nullptr && ctx.dispatch.catalogues != nullptr)
    ctx.devices.ved1 = ctx.dispatch.catalogues->Find(core::VED1_CATALOGUE_CODE);
  if (ctx.devices.dependence == nullptr) ctx.devices.dependence = ctx.dispatch.dependence;
  if (ctx.devices.counts == nullptr) ctx.devices.counts = &ctx.counts;
  Driver drv(ctx);
  core::CoreState& core = ctx.core;
  drv.loc.Check(core, ctx.devices.stepNumber);
  const core::DofGroups& g = core.dofs;
  const core::ModelHeader& h = core.header;
  const ElementAddress building{core::TABLE_BUILDING, 1, 0, 0};
  auto addr = [](int kind, int item, int sub1 = 0, int sub2 = 0) {
    return ElementAddress{kind, static_cast<std::int16_t>(item), static_cast<std::int16_t>(sub1),
                          static_cast<std::int16_t>(sub2)};
  };
  // Base block.
  if (g.baseOrder > 0) {
    const detail::Fields base(core, building);
    UpdateResultantResponse(core, base, 0, drv.s, drv.w);
    if (g.count[6] == 1)
      for (int e = 1; e <= h(core::HEADER_BASE_TORSION_SPRINGS); ++e) drv.ElementStep(addr(core::TABLE_BATO, e), false);
    if (g.count[4] == 1 || g.count[5] == 1) {
      for (int e = 1; e <= h(core::HEADER_BASE_MSS_ELEMENTS); ++e)
        drv.MultiShearPass(core::TABLE_BMSS, core::TABLE_BMSS_SPRING, e, ctx.counts.BmssSpringCounts(e));
      for (int d = g.swayFirst; d <= g.swayLast; ++d) {
        for (int sp = 1; sp <= h(core::HeaderSwayWord(d)); ++sp) {
          drv.ElementStep(addr(core::TABLE_SWAY, d, sp), true, true);
        }
      }
    }
    if (g.count[7] == 1 || g.count[8] == 1) {
      for (int d = g.rockFirst; d <= g.rockLast; ++d) {
        for (int sp = 1; sp <= h(core::HeaderRockingWord(d)); ++sp) {
          // Mode 2 leaves a rocking spring's resultants alone: modes 2 and 3 are mode 3.
          drv.ElementStep(addr(core::TABLE_ROCK, d, sp), false, true);
        }
      }
      for (int e = 1; e <= h(core::HEADER_VERTICAL_SPRINGS); ++e) drv.ElementStep(addr(core::TABLE_VERT, e), false);
    }
    UpdateFloorElementResponse(core, base, 2, *ctx.vectors, drv.w);
    ClearHysteresisState(drv.s);
    UpdateElementMaxima(core, ctx.time, base, 0, drv.s, drv.w);
  }
  // Floor torsion springs.
  if (g.count[3] > 0) {
    for (int f = 1; f <= h(core::HEADER_FLOORS); ++f)
      for (int sp = 1; sp <= ctx.counts.FloorItemCounts(f, 1); ++sp) drv.ElementStep(addr(core::TABLE_FLTO, f, sp), false);
  }
  // Superstructure.
  if (g.count[1] > 0 || g.count[2] > 0) {
    // Locating an element writes nothing; an element's modes touch only its own fields.
    ElementLocations::Set& floor = drv.loc.floorElements;
    drv.floorElements = floor.Of(core, core::TABLE_FLEL, h(core::HEADER_FLOOR_ELEMENTS),
                                 [&](int e) { return addr(core::TABLE_FLEL, e); });
    // Where the floor elements can be walked once, mode 1 waits for the final loop's walk (see
    // UpdateFloorElementsInOneWalk: nothing between reads or writes what it writes), and the clear
    // leaves the fields the walk writes. (A failure that ends the run in between leaves them
    // unwritten, but the result copy goes to its file only at a case's regular end.)
    const FloorElementWalks& walks = drv.loc.FloorWalks(core);
    const bool walkable = FloorElementWalksFit(walks, *ctx.vectors, true);
    const bool resultantsCleared = ClearFloorElementResultants(floor.spans, drv.floorElements, walkable);
    const bool walk = walkable && resultantsCleared;
    // Modes 0 and 1 of the resultants leave the work alone: one clear serves every floor element.
    ClearElementWork(drv.w);
    if (!walk)
      UpdateFloorElementsRelative(core, drv.floorElements, drv.loc.FloorEnds(core), *ctx.vectors, drv.s, drv.w,
                                  resultantsCleared);
    for (int e = 1; e <= h(core::HEADER_MSS_ELEMENTS); ++e)
      drv.MultiShearPass(core::TABLE_MUSS, core::TABLE_MUSS_SPRING, e, ctx.counts.MssSpringCounts(e));
    for (int d = g.frameFirst; d <= g.frameLast; ++d)
      for (int f = 1; f <= h(core::HeaderFramesWord(d)); ++f) drv.FramePass(d, f);
    // The walk puts the transfer's products in fields 73 and 93 as it comes to each element.
    const bool transferred = core.options(core::OPTION_FLOOR_ELEMENT_INCIDENCE) == 1 && drv.FloorElementTransfer(walk);
    if (walk) {
      UpdateFloorElementsInOneWalk(core, ctx.time, ctx.window, drv.outputStep, drv.floorElements, walks, *ctx.vectors,
                                   transferred ? &drv.wk.transferOut : nullptr);
    } else {
      // Nothing in this loop writes the element state, nor the work but mode 2 itself: one clear of
      // each serves every floor element.
      ClearHysteresisState(drv.s);
      ClearElementWork(drv.w);
      for (std::size_t k = 0; k < drv.floorElements.size(); ++k) {
        const detail::Fields& el = drv.floorElements[k];
        UpdateFloorElementResponse(core, el, 2, *ctx.vectors, drv.w, true);
        UpdateKeptMaxima<core::TABLE_FLEL>(core, ctx.time, el, floor.maxima[k], 0, drv.s, drv.w);
        drv.HistoriesOf<core::TABLE_FLEL, 0>(el.at);
      }
    }
  }
}

}  // namespace hyst
