// The columns of the time-history tables, each with its heading and the history field it shows: the
// one declaration of a column. The tables' heading lines are made of these headings, their cells
// read these fields, and the tests check each column against the fields the response program
// writes and against the values the fixtures write.
#pragma once

#include <iterator>
#include <span>

#include "solvercore/constants.h"
#include "solvercore/historyfields.h"

namespace tabbrel {

// A column: its heading after `prefix` (null: the direction of the element's frame or spring,
// "X-" or "Y-"), the field of unit 38 whose value, times `scale`, is its cell. A field of 0 leaves
// the cell empty.
struct HistoryColumn {
  const char* prefix;
  const char* heading;
  int field;
  double scale;
};

// The tables of one kind of element: its history kind, the kind whose state (unit 36) gives a step
// its rows (0: one row a step), its columns, and the cells of its "P" rows (the state's second row,
// under the same headings).
struct HistoryColumnSet {
  const char* name;  // the tables' names, for the tests' messages
  int kind;
  int stateKind;
  std::span<const HistoryColumn> columns;
  std::span<const HistoryColumn> pColumns;
};

namespace columns {
using namespace core;
// The four quantities of a freedom's group starting at `group`, headed as `names` are.
#define TABBREL_MOTION(prefix, group, n0, n1, n2, n3)                                                                 \
  {prefix, n0, group + HISTORY_ABSOLUTE_ACCELERATION, 1.0}, {prefix, n1, group + HISTORY_RELATIVE_ACCELERATION, 1.0}, \
      {prefix, n2, group + HISTORY_VELOCITY, 1.0}, { prefix, n3, group + HISTORY_DISPLACEMENT, 1.0 }
// The rotation's velocity is in rad/sec, as its acceleration and displacement beside it are in
// rad: the heading once read cm/sec.
inline constexpr const char* kRotationVelocity = "回転速度(rad/sec)";
// clang-format off
inline constexpr HistoryColumn kFloor[] = {
    TABBREL_MOTION("X-", HISTORY_X, "絶対加速度(cm/sec2)", "相対加速度(cm/sec2)", "速度(cm/sec)", "変位(cm)"),
    TABBREL_MOTION("Y-", HISTORY_Y, "絶対加速度(cm/sec2)", "相対加速度(cm/sec2)", "速度(cm/sec)", "変位(cm)"),
    TABBREL_MOTION("Z-", HISTORY_ROTATION, "絶対回転加速度(rad/sec2)", "相対回転加速度(rad/sec2)", kRotationVelocity,
                   "回転変位(rad)"),
};
inline constexpr HistoryColumn kStorey[] = {
    {"X-", "層間変位(cm)", HISTORY_STOREY_X + HISTORY_DISPLACEMENT, 1.0},
    {"X-", "層せん断力(tf)", HISTORY_STOREY_X + HISTORY_STOREY_SHEAR, 1.0},
    {"X-", "歪みエネルギー(tf･m)", HISTORY_STOREY_X + HISTORY_STOREY_STRAIN_ENERGY, 0.01},
    {"Y-", "層間変位(cm)", HISTORY_STOREY_Y + HISTORY_DISPLACEMENT, 1.0},
    {"Y-", "層せん断力(tf)", HISTORY_STOREY_Y + HISTORY_STOREY_SHEAR, 1.0},
    {"Y-", "歪みエネルギー(tf･m)", HISTORY_STOREY_Y + HISTORY_STOREY_STRAIN_ENERGY, 0.01},
};
inline constexpr HistoryColumn kBaseSway[] = {
    TABBREL_MOTION("X-", HISTORY_X, "絶対加速度(cm/sec2)", "相対加速度(cm/sec2)", "速度(cm/sec)", "変位(cm)"),
    {"X-", "せん断力(tf)", HISTORY_X + HISTORY_GROUP_FIFTH, 1.0},
    TABBREL_MOTION("Y-", HISTORY_Y, "絶対加速度(cm/sec2)", "相対加速度(cm/sec2)", "速度(cm/sec)", "変位(cm)"),
    {"Y-", "せん断力(tf)", HISTORY_Y + HISTORY_GROUP_FIFTH, 1.0},
    TABBREL_MOTION("Z-", HISTORY_ROTATION, "絶対回転加速度(rad/sec2)", "相対回転加速度(rad/sec2)", kRotationVelocity,
                   "回転変位(rad)"),
};
// The rocking is a rotation of the base: its motion in rad like the base rotation's.
inline constexpr HistoryColumn kBaseRocking[] = {
    TABBREL_MOTION("X-", HISTORY_ROCKING_X, "絶対ロッキング加速度(rad/sec2)", "相対ロッキング加速度(rad/sec2)",
                   "ロッキング速度(rad/sec)", "ロッキング変位(rad)"),
    {"X-", "ロッキング･モーメント(tf･cm)", HISTORY_ROCKING_X + HISTORY_GROUP_FIFTH, 1.0},
    TABBREL_MOTION("Y-", HISTORY_ROCKING_Y, "絶対ロッキング加速度(rad/sec2)", "相対ロッキング加速度(rad/sec2)",
                   "ロッキング速度(rad/sec)", "ロッキング変位(rad)"),
    {"Y-", "ロッキング･モーメント(tf･cm)", HISTORY_ROCKING_Y + HISTORY_GROUP_FIFTH, 1.0},
};
inline constexpr HistoryColumn kFrameNode[] = {
    TABBREL_MOTION(nullptr, HISTORY_LEVEL, "絶対加速度(cm/sec2)", "相対加速度(cm/sec2)", "速度(cm/sec)", "変位(cm)"),
};
inline constexpr HistoryColumn kFrameElement[] = {
    {nullptr, "層間変位(cm)", HISTORY_ELEMENT + HISTORY_DISPLACEMENT, 1.0},
    {nullptr, "層間変位･EP(cm)", HISTORY_ELEMENT_DEFORMATION, 1.0},
    {nullptr, "層せん断力(tf)", HISTORY_ELEMENT_FORCE, 1.0},
    {nullptr, "歪みエネルギー(tf･m)", HISTORY_ELEMENT_STRAIN_ENERGY, 0.01},
    {nullptr, "バネ定数(tf/cm)", HISTORY_ELEMENT_TANGENT_STIFFNESS, 1.0},
};
// The "P" row: an empty cell, then the branch's origin and a field left 0, as the tables have
// always shown them.
inline constexpr HistoryColumn kFrameElementP[] = {
    {nullptr, nullptr, 0, 1.0},
    {nullptr, nullptr, HISTORY_ELEMENT_ORIGIN_DEFORMATION, 1.0},
    {nullptr, nullptr, HISTORY_ELEMENT_ORIGIN_FORCE, 1.0},
    {nullptr, nullptr, HISTORY_ELEMENT_P_ROW_ZERO, 1.0},
};
inline constexpr HistoryColumn kMss[] = {
    {"X-", "層間変位(cm)", HISTORY_MSS_X + HISTORY_DISPLACEMENT, 1.0},
    {"X-", "層せん断力(tf)", HISTORY_MSS_X + HISTORY_MSS_FORCE, 1.0},
    {"X-", "バネ定数(tf/cm)", HISTORY_MSS_X + HISTORY_MSS_TANGENT_STIFFNESS, 1.0},
    {"Y-", "層間変位(cm)", HISTORY_MSS_Y + HISTORY_DISPLACEMENT, 1.0},
    {"Y-", "層せん断力(tf)", HISTORY_MSS_Y + HISTORY_MSS_FORCE, 1.0},
    {"Y-", "バネ定数(tf/cm)", HISTORY_MSS_Y + HISTORY_MSS_TANGENT_STIFFNESS, 1.0},
};
inline constexpr HistoryColumn kBaseMss[] = {
    {"X-", "変位(cm)", HISTORY_MSS_X + HISTORY_DISPLACEMENT, 1.0},
    {"X-", "せん断力(tf)", HISTORY_MSS_X + HISTORY_MSS_FORCE, 1.0},
    {"X-", "バネ定数(tf/cm)", HISTORY_MSS_X + HISTORY_MSS_TANGENT_STIFFNESS, 1.0},
    {"Y-", "変位(cm)", HISTORY_MSS_Y + HISTORY_DISPLACEMENT, 1.0},
    {"Y-", "せん断力(tf)", HISTORY_MSS_Y + HISTORY_MSS_FORCE, 1.0},
    {"Y-", "バネ定数(tf/cm)", HISTORY_MSS_Y + HISTORY_MSS_TANGENT_STIFFNESS, 1.0},
};
inline constexpr HistoryColumn kSway[] = {
    {"", "変位(cm)", HISTORY_ELEMENT + HISTORY_DISPLACEMENT, 1.0},
    {"", "せん断力(tf)", HISTORY_ELEMENT_FORCE, 1.0},
    {"", "バネ定数(tf/cm)", HISTORY_ELEMENT_TANGENT_STIFFNESS, 1.0},
};
// The doubled ")" is what the tables have always carried; readers of them may match it. A rocking
// spring turns: its deformation in rad and its stiffness per rad, as the model file heads them.
inline constexpr HistoryColumn kRocking[] = {
    {"", "ロッキング変位(rad)", HISTORY_ELEMENT + HISTORY_DISPLACEMENT, 1.0},
    {"", "ロッキング･モーメント(tf･cm))", HISTORY_ELEMENT_FORCE, 1.0},
    {"", "バネ定数(tf･cm/rad)", HISTORY_ELEMENT_TANGENT_STIFFNESS, 1.0},
};
inline constexpr HistoryColumn kSpringP[] = {
    {nullptr, nullptr, HISTORY_ELEMENT_ORIGIN_DEFORMATION, 1.0},
    {nullptr, nullptr, HISTORY_ELEMENT_ORIGIN_FORCE, 1.0},
};
// The ground's rotation is applied to the floors' rotations: its acceleration is in rad/sec2.
inline constexpr HistoryColumn kWave[] = {
    {"", "(X)入力加速度(cm/sec2)", HISTORY_GROUND_X, 1.0},
    {"", "(Y)入力加速度(cm/sec2)", HISTORY_GROUND_Y, 1.0},
    {"", "(θ)入力加速度(rad/sec2)", HISTORY_GROUND_ROTATION, 1.0},
};
inline constexpr HistoryColumn kEnergy[] = {
    {"", "入力エネルギー(tf･m)", HISTORY_INPUT_ENERGY, 0.01},
    {"", "運動エネルギー(tf･m)", HISTORY_KINETIC_ENERGY, 0.01},
    {"", "減衰エネルギー(tf･m)", HISTORY_DAMPING_ENERGY, 0.01},
    {"", "歪みエネルギー(tf･m)", HISTORY_STRAIN_ENERGY, 0.01},
};
// clang-format on
#undef TABBREL_MOTION
}  // namespace columns

// Every kind of table, in the order a wave's tables are written.
inline constexpr HistoryColumnSet kHistoryColumnSets[] = {
    {"Fl", core::TABLE_FLOR, 0, columns::kFloor, {}},
    {"Fe", core::TABLE_FLEL, 0, columns::kStorey, {}},
    {"Base-Sw", core::TABLE_BUILDING, 0, columns::kBaseSway, {}},
    {"Base-Rc", core::TABLE_BUILDING, 0, columns::kBaseRocking, {}},
    {"Ma", core::TABLE_FRMA, 0, columns::kFrameNode, {}},
    {"El", core::TABLE_FREL, core::TABLE_FREL, columns::kFrameElement, columns::kFrameElementP},
    {"Fm", core::TABLE_MUSS, 0, columns::kMss, {}},
    {"Sw", core::TABLE_SWAY, core::TABLE_SWAY, columns::kSway, columns::kSpringP},
    {"Bm", core::TABLE_BMSS, 0, columns::kBaseMss, {}},
    {"Rc", core::TABLE_ROCK, core::TABLE_ROCK, columns::kRocking, columns::kSpringP},
    {"Wave", core::TABLE_WAVE, 0, columns::kWave, {}},
    {"Energy", core::TABLE_WAVE, 0, columns::kEnergy, {}},
};

}  // namespace tabbrel
