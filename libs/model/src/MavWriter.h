// Model -> solver input: one routine per record family. Each empties the commands it owns and
// fills them again from the model; every other command of the file is left as it was read.
#pragma once

#include <initializer_list>
#include <string>

#include "Pallix.h"
#include "VK08Data.h"

namespace vk08mav {

// The base settings record: the header record of the base table (null without the table).
CData2* BaseSettings(const CVK08Data& model);
// Row count of a table, 0 when the table is missing.
int RowCount(const CVK08Part* table);
// The last line the builders gave a keyword, null when it has none; and values set into its
// longs from `first` on, for columns the builders do not take.
CData2* LastWrittenLine(CPallixMavData* mav, const char* keyword);
void SetLastLineLongs(CPallixMavData* mav, const char* keyword, int first, std::initializer_list<int> values);
// The solvers number the grid lines of an axis (0 X, 1 Y) from 1; the model names them by record
// number. 0 for a record the axis does not have.
int GridLine(const CVK08Data& model, int axis, int32_t record);
// The same for the element groups, which the elements name by record number: the group's row
// (from 1) and its record, or `record` itself and null when the model has no such group, so that
// a dangling number stays as it was.
int GroupNumber(const CVK08Data& model, int32_t record);
CData2* GroupOf(const CVK08Data& model, int32_t record);
// The base settings switch that adds the extra definition after the table's rows.
bool TakedaSwitch(const CVK08Data& model);
// The definition the rule column (string 3) of an element row names: the TAKEDA model's, appended
// after the table's rows when the switch is on, or the number the column holds ("標準": none).
int NamedDefinition(const CData2* row, bool takeda, int restCount);
extern const char* const kTakedaName;
// Reals as a line carried for the solvers gives them, each with every digit it holds, joined by
// commas.
std::string RealsText(std::initializer_list<double> values);
// Adds to the carried block of `keyword` the line of the keys `at` (each ended by a comma) and the
// reals, unless every real is 0: a line of zeros says what no line says, so a solver input read
// in comes back without lines it did not have.
void AddCarriedRealsLine(CPallixMavData* mav, const char* keyword, const std::string& at,
                         std::initializer_list<double> values);

// Building level (MavWriteBuilding.cpp).
int WriteTitle(CVK08Data& model, CPallixMavData* mav);
int WriteGridCount(CVK08Data& model, CPallixMavData* mav);
int WriteGridLength(CVK08Data& model, CPallixMavData* mav);
int WriteFloorCount(CVK08Data& model, CPallixMavData* mav);
int WriteFloorElementCount(CVK08Data& model, CPallixMavData* mav);
int WriteFloors(CVK08Data& model, CPallixMavData* mav);
int WritePanels(CVK08Data& model, CPallixMavData* mav);
int WriteFoundation(CVK08Data& model, CPallixMavData* mav);
int WriteModeDamping(CVK08Data& model, CPallixMavData* mav);
int WriteConditions(CVK08Data& model, CPallixMavData* mav);
int WriteUnit(CVK08Data& model, CPallixMavData* mav);

// Frames (MavWriteFrames.cpp).
int WriteFrameCount(CVK08Data& model, CPallixMavData* mav);
int WriteFrameNames(CVK08Data& model, CPallixMavData* mav);
int WriteFloorElements(CVK08Data& model, CPallixMavData* mav);
int WriteFrameMembers(CVK08Data& model, CPallixMavData* mav);
int WriteFrameElements(CVK08Data& model, CPallixMavData* mav);

// Springs and restoring-force names (MavWriteSprings.cpp).
int WriteSway(CVK08Data& model, CPallixMavData* mav);
int WriteRocking(CVK08Data& model, CPallixMavData* mav);
// The rocking springs' own keywords beside the count: the solvers read them, the format library
// carries them as blocks of their own.
inline constexpr const char* kRockingKeywords[] = {"*RockName", "*RockStif", "*RockRest",
                                                   "*RockStep", "*RockDamp4", "*RockDamp5"};
// The skeleton of a sway, rocking or base multi-shear spring on the device of its own values (the
// direct-input rows): rule and skeleton type, break forces, stiffness ratios and ductility, after
// the family's prefix ("*Sway", "*Rock", "*BMSS"). The format library carries them as blocks of
// their own, as it does "*BMSSStif".
inline constexpr const char* kOwnSkeletonSuffixes[] = {"Type", "Yild", "Plas", "Duct"};
int WriteMultiShear(CVK08Data& model, CPallixMavData* mav);

// The damping form keeps the base's choice as its index (base long 47); the solvers take a code
// in the second column of "*Damp". Index 1, the base's damping constant (c = 2h√mk), is their 11
// and index 5, the whole structure's matrix, their 1; 0 is 0 for both. The other indices (the
// constant with periods, the coefficients) have no values in the program and go as they are,
// which the pre-check refuses. A code read that is no index's is kept as it is, or above
// kBaseDampingKeptOffset where it is an index's (5), so that every code goes back as read.
constexpr int kBaseDampingKeptOffset = 100000;
int BaseDampingCode(int kept);
int BaseDampingKept(int code);
// The foundation's damping constant (double 6 of its row, its damping grid) goes to the solvers
// for each base freedom in "*BaseDamp6" (the five constants, then five periods of 0), with the
// index-1 choice, for which the solvers read it.
constexpr int kFoundationDampingDouble = 6;
// The multi-shear-spring keywords the model writes: the count first, then one line per spring each.
inline constexpr const char* kMultiShearKeywords[] = {"*MuSS", "*MuSSStep", "*MuSSName", "*MuSSData",
                                                      "*MuSSCord", "*MuSSType", "*MuSSStif", "*MuSSYild",
                                                      "*MuSSPlas", "*MuSSDamp4", "*MuSSDamp5", "*MuSSDuct",
                                                      "*MuSSRest"};
int WriteBaseMultiShear(CVK08Data& model, CPallixMavData* mav);
int WriteRestNames(CVK08Data& model, CPallixMavData* mav);

// Restoring-force data lines (MavWriteRestData.cpp).
// The "*RestData" text of one definition row at its 1-based position.
std::string RestDataLine(CPallixMavData* mav, const CData2* row, int position);
int WriteRestData(CVK08Data& model, CPallixMavData* mav);

// Waves, groups and cases; rebuilds the model's wave-name list (MavWriteWaves.cpp).
int WriteWaves(CVK08Data& model, CPallixMavData* mav);

// Every family in turn into the in-memory file (MavWriteDriver.cpp).
void BuildFamilies(CVK08Data& model, CPallixMavData* mav);
// The whole conversion (MavWriteDriver.cpp): 1 written, 0 failed.
int WriteMavFile(CVK08Data& model, const std::string& path, int withEnd);

}  // namespace vk08mav
