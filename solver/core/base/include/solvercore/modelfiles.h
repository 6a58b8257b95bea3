// The model header file VlkCal00.KX5 and the model store files VlkCal01.KX5 to VlkCal06.KX5 of
// the work folder: reading the header, the degree-of-freedom numbering, and the opening,
// preloading, writing back and closing of the store files.
#pragma once

#include <cstdint>

#include "solvercore/recordstore.h"
#include "solvercore/state.h"

namespace core {

// Mode 0 opens unit 20 on the work folder's VlkCal00.KX5 (it must exist); mode 1 closes it.
void OpenModelHeaderFile(CoreState& state, int mode);
// Reads the words, the five count tables (resized to the limits) and the item counts from the
// open header file, and checks every count against the limits: a header that does not fit
// them ends the run.
void ReadModelHeader(CoreState& state, ModelCountTables& counts);
void DeriveModelSizes(CoreState& state);
// The orders the header's freedom switches give: a freedom per floor for each of the floor
// switches X, Y and theta, and one for each base switch. In int, so that an order over the limits
// is seen as it is before it is kept in 16 bits.
int SuperstructureOrder(const ModelHeader& h);
int BaseOrder(const ModelHeader& h);
inline int WholeStructureOrder(const ModelHeader& h) { return SuperstructureOrder(h) + BaseOrder(h); }
// The programs' reading sequence: OpenModelHeaderFile(0), ReadModelHeader, DeriveModelSizes,
// CopyFieldsPerKind, ComputeRecordStoreOffsets (sizing the copies in `copies`), ReadPositionMap
// (unless `positionMap` is false: a reader of the history files alone needs no map), and
// OpenModelHeaderFile(1).
void LoadModelHeader(CoreState& state, ModelCountTables& counts, uint32_t copies = kEveryStoreCopy,
                     bool positionMap = true);
// Mode 1 loads the 100 AnalysisOptions words from TABLE_BUILDING of unit 23, mode 2 stores them.
void TransferAnalysisOptions(CoreState& state, int mode);

// Stores the run stage (RUN_STAGE_FIELD) and writes it to the model file on disk at once, so
// that the file says what the work and result files hold even when the program is stopped.
void StoreRunStage(CoreState& state, int16_t stage);

// The response program's store files (units 21, 23, 24, 25, 26).
void OpenModelFiles(CoreState& state, int mode, int16_t& errorCount);
// The eigenvalue program's store files (units 23, 25, 26); mode 2 writes back unit 26 only.
void OpenEigenModelFiles(CoreState& state, int mode, int16_t& errorCount);

// One store unit on its file in the work folder, with the unit's record length.
void OpenStoreUnit(CoreState& state, int unit, OpenStatus status);
// Reads records 1 to SIZE into the in-memory copy when the unit is held in memory.
void PreloadUnit(CoreState& state, int unit);
// Writes records 1 to SIZE from the in-memory copy when the unit is held in memory.
void WriteBackUnit(CoreState& state, int unit);
// Zero (or blank) fill: the copy when held in memory, else every record 1 to SIZE of the file.
void ZeroFillUnit(CoreState& state, int unit);
// File name and record length of a store or result unit.
const char* StoreUnitFileName(int unit);
int StoreUnitRecordLength(int unit);
// The file units' budget for a run over this model (WorkingSetBudget): the store and result
// files that no in-memory copy holds, rewritten all along, and one output step of the time
// histories streamed past them.
FileMemoryBudget ModelFileBudget(const RecordStore& store, uint64_t machineBytes);

// The floor-element incidence matrix Q (leading dimension DimensionLimits(1), column-major,
// Q(i, j) at q[(i-1) + (j-1)*ld]). Elements with a direction code outside 1-4 are rejected:
// they put nothing into Q. Modes 3 and 4 invert Q over the floors and give the number of bad
// (zero or not finite) pivots met, after which Q holds values that are no number; 0 otherwise.
int BuildIncidenceMatrix(CoreState& state, int mode, double* q);

}  // namespace core
