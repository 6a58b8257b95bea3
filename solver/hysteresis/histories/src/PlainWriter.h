// The plain writer: one item's values at an output step put field by field through the history
// units' record buffers, as the record store's rules place them. It is the reference: every other
// way in this folder writes what it would write (the same bytes, the same marks in the step image),
// and the tests hold them to it.
#pragma once

#include <cstdint>
#include <optional>

#include "hysteresis/Histories.h"
#include "solvercore/constants.h"
#include "solvercore/resultfiles.h"
#include "solvercore/state.h"

namespace hyst {
namespace {

[[maybe_unused]] bool IsSpringKind(int kind) {
  return (kind >= core::TABLE_MUSS_SPRING && kind <= core::TABLE_ROCK) || kind == core::TABLE_VERT;
}

// The item's records at this output step are worked out once for all its fields, and its values
// go out together when the writer is done (Write). Most kinds have no 16-bit states: their
// records are worked out only when one is put.
struct HistoryWriter {
  // `claim`: the values go straight into the step image's block. An item that writes again
  // records the step holds already gathers them instead and hands them over at Write (the same
  // bytes; the claim would only be refused).
  HistoryWriter(core::CoreState& c, const HistoryOutputWindow& window, std::int32_t time, int kind, std::int32_t p,
                bool claim = true)
      : core(c),
        window(window),
        time(time),
        kind(kind),
        p(p),
        reals(c,
              core::TimeHistoryRecordsOf(c, core::UNIT_HISTORY_REAL, kind, p, time, window.first, window.interval,
                                         window.image),
              false, claim ? window.image : nullptr) {}
  core::CoreState& core;
  const HistoryOutputWindow& window;
  std::int32_t time;
  int kind;
  std::int32_t p;
  core::TimeHistoryItemBuffer reals;
  std::optional<core::TimeHistoryItemBuffer> shorts;
  void Real(int field, double value) { reals.PutReal(field, value); }
  // Fields first .. first + n - 1 at once.
  void Reals(int first, const double* values, int n) { reals.PutReals(first, values, n); }
  // True when fields 1 .. last are all gathered: they may then be put in any order.
  bool Takes(int last) const { return reals.TakesReals(last); }
  void Short(int field, std::int16_t value) { Shorts().PutShort(field, value); }
  void Shorts(int first, const std::int16_t* values, int n) { Shorts().PutShorts(first, values, n); }
  core::TimeHistoryItemBuffer& Shorts() {
    if (!shorts)
      shorts.emplace(core,
                     core::TimeHistoryRecordsOf(core, core::UNIT_HISTORY_SHORT, kind, p, time, window.first,
                                                window.interval, window.image),
                     true, window.image);
    return *shorts;
  }
  void Write() {
    if (shorts) shorts->Write();
    reals.Write(window.image);
  }
};

// Fields 1 .. n of an item (after its states 1 .. ns where it has some) through a writer: one put
// of each run is the puts of each in turn. Out of line: the step's block takes most items.
[[gnu::noinline]] inline void WriteItemThroughWriter(core::CoreState& core, std::int32_t time,
                                                     const HistoryOutputWindow& window, int kind, std::int32_t p,
                                                     const double* values, int n, const std::int16_t* states, int ns) {
  HistoryWriter h{core, window, time, kind, p};
  if (ns > 0) h.Shorts(1, states, ns);
  h.Reals(1, values, n);
  h.Write();
}

}  // namespace
}  // namespace hyst
