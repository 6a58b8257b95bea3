#pragma once
// Helpers shared by the structure assemblies: store access in the assemblies' terms, the input
// checks and the report of non-finite matrix entries.

#include <string>

#include "solvercore/elementfields.h"
#include "solvercore/recordstore.h"
#include "solvercore/state.h"
#include "structure/StoreAccess.h"

namespace core::structure {

inline constexpr double kPi = 3.141592653589793;

// Period of the first mode of the superstructure (kind 27) or of the whole structure (kind 28).
inline double FirstPeriod(CoreState& s, int eigenKind) { return ModelReal(s, eigenKind, EIGEN_PERIOD, 1); }

// A console line about input that the assembly had to leave out.
void ReportInput(CoreState& s, const std::string& text);
// Reports every non-finite entry of rows and columns 1..order (one line per matrix, with the
// first such entry) and returns their number.
int CheckFinite(CoreState& s, const char* what, int ld, int order, const double* A);

// Reads a floor field (the relative centre FLOOR_RELATIVE_X, _Y or FLOOR_HEIGHT) into v[0..floors-1].
void ReadFloorValues(CoreState& s, int field, double* v);

// Symmetric block transfers of the pair tables (mode 1 read, 2 write).
inline void Transfer(CoreState& s, int ld, int mode, int unit, int kind, int field, int item, int sub1, int sub2,
                     int order, double* A) {
  RecordStoreTransferSymmetricMatrix(s, ld, mode, unit, kind, field, item, sub1, sub2, 1, order, A);
}

}  // namespace core::structure
