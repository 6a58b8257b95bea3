// What the spring model drivers (restoring-force codes 10, 20, 30, 80/81, 95, 96, 97) need
// beyond the element's HysteresisState: the analysis settings, the element's own model values,
// its history work file, the console and the report of root searches that stopped at a cap.
#pragma once

#include <cstdint>
#include <ostream>

#include "hysteresis/FrameHysteresis.h"
#include "hysteresis/HysteresisState.h"
#include "hysteresis/RootSearch.h"

namespace core {
struct CoreState;
class ElementHistoryFile;
}  // namespace core

namespace hyst {

// The element's own model values: 16-bit integers of unit 23 and 64-bit reals of unit 25 under
// the element's address.
class ElementParameters {
 public:
  virtual ~ElementParameters() = default;
  virtual std::int16_t Short(const ElementKey& element, int field) = 0;
  virtual double Real(const ElementKey& element, int field) = 0;
};

// The same values read through the record store of the running program.
class RecordStoreElementParameters final : public ElementParameters {
 public:
  explicit RecordStoreElementParameters(core::CoreState& state) : state_(state) {}
  std::int16_t Short(const ElementKey& element, int field) override;
  double Real(const ElementKey& element, int field) override;

 private:
  core::CoreState& state_;
};

struct SpringModelContext {
  HysteresisOptions options;
  std::ostream* console = nullptr;              // transition reports and search reports
  ElementParameters* parameters = nullptr;      // the element's model values
  core::ElementHistoryFile* history = nullptr;  // turning-point stacks (codes 10, 20, 30, 95)
  RootSearchReport* searches = nullptr;         // searches that stopped at their cap
};

// Restoring-force codes of the spring models.
enum SpringModelCode : std::int16_t {
  RF_MODEL_10 = 10,
  RF_MODEL_20 = 20,
  RF_MODEL_30 = 30,
  RF_MODEL_80 = 80,
  RF_MODEL_81 = 81,
  RF_MODEL_95 = 95,
  RF_MODEL_96 = 96,
  RF_MODEL_97 = 97,
};

}  // namespace hyst
