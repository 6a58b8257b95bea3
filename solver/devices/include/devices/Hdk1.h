// Codes 300-309: devices whose properties come from an HDK1 catalogue entry. The force is a
// skeleton (secant stiffness from strain-dependent property tables) while the device is loaded
// beyond every earlier excursion, and exponential inner branches after reversals; the open
// loops are a stack of turning points kept in the element's history file.
#pragma once

#include <array>
#include <string>

#include "devices/DeviceConventions.h"
#include "solvercore/catalogue.h"
#include "solvercore/state.h"

namespace devices {

// Working copy of one catalogue entry: the row counts of tables 1-5 and the first 14 values of
// every row. T(t, r, v), all indexes from 1.
struct Hdk1EntryTable {
  std::array<int, 6> n{};  // n[1]..n[5]
  std::array<double, 5 * 5 * 14> values{};
  double T(int t, int r, int v) const { return values.at(static_cast<size_t>(((t - 1) * 5 + (r - 1)) * 14 + (v - 1))); }
  double& T(int t, int r, int v) { return values.at(static_cast<size_t>(((t - 1) * 5 + (r - 1)) * 14 + (v - 1))); }
};
inline constexpr int HDK1_ENTRY_COUNT = 20;
// False, leaving the table empty, for an entry number outside 1-20.
bool CopyHdk1Entry(const core::CatalogueTableSet& set, int entry, Hdk1EntryTable& table);

// Property k (1-4) at strain gamma; 0 for a table without rows.
double Hdk1PropertyAtStrain(const Hdk1EntryTable& table, int k, double gamma);
// The loop exponent b of (1 - exp(-2b)) / b = 1 - g2 pi / (2 g), at most bmax.
double Hdk1LoopExponent(double g, double g2, double bmax);
inline constexpr int HDK1_LOOP_EXPONENT_STEPS = 100;

// The device's own record values.
struct Hdk1Device {
  double A = 0.0, h = 0.0, p3 = 0.0, p4 = 0.0, p5 = 0.0;
};
struct Hdk1Force {
  double F = 0.0, F1 = 0.0, F2 = 0.0, K = 0.0;
};
Hdk1Force Device300Skeleton(const Hdk1EntryTable& table, const Hdk1Device& d, double x);
Hdk1Force Device300LoopBranch(const Hdk1EntryTable& table, const Hdk1Device& d, double xamp, double Famp, double xa,
                              double Ta, double xb, double Tb, double x);

// The stack of turning points: level k holds xP, TP, xQ, TQ.
class Hdk1TurningPoints {
 public:
  virtual ~Hdk1TurningPoints() = default;
  virtual std::array<double, 4> Read(int level) = 0;
  virtual void Write(int level, const std::array<double, 4>& point) = 0;
};

// The state block words of the family (integers 16-19, reals 21-33).
struct Hdk1State {
  int direction = 0, reversal = 0, branch = 0, level = 0;
  double tangent = 0.0, xP = 0.0, Fpos = 0.0, TP = 0.0, xQ = 0.0, Fneg = 0.0, TQ = 0.0, xmax = 0.0, Fmax = 0.0,
         xmin = 0.0, Fmin = 0.0, xo = 0.0, Fo = 0.0;
};
// One step to deformation x; returns the force.
double Device300Step(const Hdk1EntryTable& table, const Hdk1Device& d, double x, Hdk1State& s,
                     Hdk1TurningPoints& stack);

// Refusal of the pre-check ("" when valid): entry number, empty property tables, zero height.
std::string CheckDevice300Record(core::CoreState& state, const ElementAddress& element,
                                 const core::CatalogueTableSet& set);

// Record-store routines.
void InitDevice300(core::CoreState& state, const ElementAddress& element);
// One step on the hysteresis words; nothing unless the analysis is elasto-plastic (option 61 is
// 3) and integer 1 is 300-309. An entry number outside 1-20 gives a zero force.
void UpdateDevice300(core::CoreState& state, const ElementAddress& element, const core::CatalogueTableSet& set,
                     int16_t* integers, double* reals);
void PrepareDevice300(core::CoreState& state, const ElementAddress& element, const core::CatalogueTableSet& set);
void Device300EquivalentStiffness(core::CoreState& state, const ElementAddress& element,
                                  const core::CatalogueTableSet& set);
// Pre-check, element of kind 4 or 5 with n springs; false for another kind or a direction set
// that cannot carry a spread value.
bool ExpandDevice300Springs(core::CoreState& state, const ElementAddress& element, int n);
void Device300MssEquivalentStiffness(core::CoreState& state, const ElementAddress& element, int n,
                                     const core::CatalogueTableSet& set);

}  // namespace devices
