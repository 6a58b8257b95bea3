// The parameters of every restoring-force code, each declared once: the definition field it
// fills, the engineer's words and unit of its grid column, the values the pre-check takes, what a
// value left 0 becomes, and for the values the solvers read by name, that name. The line layout
// of the solver input (RestDataLayouts.h), the device grids, the pre-check's defaults and the
// device models' reads follow from this table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace pallix {

// The unit in which a parameter is typed and written. The data's units: forces in the data's
// force unit (kN or tf, "*Unit"), lengths in cm. Fixed units are taken as stated whatever the data
// and converted by the pre-check.
enum class ParameterUnit : uint8_t {
  // Also holds dimensionless quantities such as strains and exponents, and reserved columns; its
  // heading shows no unit and its value stays the same between kN and tf data.
  kNone,  // a count, a switch, a ratio, a factor
  kForce,
  kStiffness,
  // Used by code 90 for R3 and R5. Its I5 says how they are read: 0 makes them ratios to K0, the
  // other two settings make them stiffnesses multiplied by R6, so both readings must appear in the
  // heading.
  kStiffnessOrRatio,  // a stiffness or, by the code's form switch, a ratio to the first
  kDamping,
  kInertance,
  kStress,
  // Multiplying by the square of an area, cm4, gives tf/cm, which is a stiffness.
  kForcePerCm5,  // a stiffness per square of an area
  // The whole dimension depends on the exponents beside the coefficient, so just the force part is
  // named. That part is what a change between kN and tf scales.
  kForceBased,   // a coefficient of a law that gives a force: it follows the data's force unit
  kLength,
  kArea,
  kVelocity,
  kDegree,
  // None of the temperature columns has a default, so one left blank stays 0 ℃ and is not replaced
  // by a room temperature.
  kCelsius,
  kSecond,
  // Fixed units.
  kMetre,
  // Not interchangeable with kArea, which is in cm2: the default 1.0 of codes 11 and 31 is 1 m2,
  // or 10000 cm2.
  kSquareMetre,
  kMetrePerSecond,
  kTonnePerCubicMetre,
  // Unlike kForce this does not follow the data. The default 1.96 of code 93 stays 1.96 in tf
  // data, where a kForce default would be divided to about 0.2.
  kKiloNewton,
  // HoldsDataForce is false for it, so the default 1.0 of code 1021 R5 is the same in kN and tf
  // data.
  kKiloNewtonBased,  // a coefficient of a law that gives a force in kN
  kNewtonPerSquareMm,
};

// The unit as a grid column heads it, written with "tf" for the data's force unit (a grid of
// data in kN reads "kN" there); empty for kNone.
constexpr const char* ParameterUnitText(ParameterUnit unit) {
  // The switch has no default label on purpose of checking: compilers that warn about unhandled
  // enumerators then point here when a unit is added without its text.
  switch (unit) {
    case ParameterUnit::kNone: return "";
    case ParameterUnit::kForce: return "tf";
    case ParameterUnit::kStiffness: return "tf/cm";
    case ParameterUnit::kStiffnessOrRatio: return "比またはtf/cm";
    case ParameterUnit::kDamping: return "tf･s/cm";
    case ParameterUnit::kInertance: return "tf･s2/cm";
    case ParameterUnit::kStress: return "tf/cm2";
    case ParameterUnit::kForcePerCm5: return "tf/cm5";
    case ParameterUnit::kForceBased: return "tf系";
    case ParameterUnit::kLength: return "cm";
    case ParameterUnit::kArea: return "cm2";
    case ParameterUnit::kVelocity: return "cm/s";
    case ParameterUnit::kDegree: return "度";
    case ParameterUnit::kCelsius: return "℃";
    case ParameterUnit::kSecond: return "s";
    case ParameterUnit::kMetre: return "m";
    case ParameterUnit::kSquareMetre: return "m2";
    case ParameterUnit::kMetrePerSecond: return "m/s";
    case ParameterUnit::kTonnePerCubicMetre: return "t/m3";
    case ParameterUnit::kKiloNewton: return "kN";
    case ParameterUnit::kKiloNewtonBased: return "kN系";
    case ParameterUnit::kNewtonPerSquareMm: return "N/mm2";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from a number. It
  // gives every path a result and a heading without a unit.
  return "";
}

// True for a unit that holds the data's force unit once: the same value in data of tf is the
// value in data of kN divided by 9.80665. (A stiffness-or-ratio is a stiffness here.)
constexpr bool HoldsDataForce(ParameterUnit unit) {
  // This decides whether a default is divided for tf data: 40 in tf/cm5 (code 1101 R1) becomes 40
  // / 9.80665 = 4.079, while a length of 2.0 stays 2.0. Velocities, lengths and the fixed units
  // must not be listed.
  switch (unit) {
    case ParameterUnit::kForce:
    case ParameterUnit::kStiffness:
    case ParameterUnit::kStiffnessOrRatio:
    case ParameterUnit::kDamping:
    case ParameterUnit::kInertance:
    case ParameterUnit::kStress:
    case ParameterUnit::kForcePerCm5:
    case ParameterUnit::kForceBased:
      return true;
    // A new unit falls in here without a compiler warning. If it contains the data's force unit,
    // add it to the list above, or its defaults stay in kN when the data is in tf.
    default:
      return false;
  }
}

// How a multi-shear-spring element that carries the device passes a value to each of its shear
// springs: not at all, whole to every spring, or spread over the springs' directions so that
// they carry the element's value together (the modes of the spreading: a stiffness-like value
// shared by the sum of sin2, a force-like value by the sum of sin, the ratio of the two sums).
enum class ShearSpringShare : uint8_t {
  // As the default of DeviceParameter::share it also marks a forgotten share: ReusesComplete
  // refuses it for the codes in kShearSpringSharedCodes.
  kNotPassed,
  // For values that do not add up over the springs, such as a temperature, an exponent or a count.
  kWhole,
  // If four springs stood at 0, 45, 90 and 135 degrees, the sum of sin2 would be 0 + 0.5 + 1 + 0.5
  // = 2, and a stiffness of 100 would go to each spring as 50. Damping coefficients are shared the
  // same way.
  kStiffness,
  // With the same four directions the sum of sin is 0 + 0.707 + 1 + 0.707 = 2.414, so a force of
  // 100 goes to each spring as 41.4.
  kForce,
  // For the lengths and velocities at which the law changes. A force shared by 2.414 over a length
  // scaled by 2 / 2.414 = 0.828 gives a stiffness shared by 2, which agrees with kStiffness in the
  // same four-spring example.
  kRatio,
};

// The tables fill this by position, so the order of the members is the order inside every brace
// below. A new member belongs at the end with a default value; one put in the middle would shift
// the values of the existing rows. The texts are string literals, so the pointers stay valid for
// the whole run.
struct DeviceParameter {
  // WellFormed refuses other letters. Integers and reals are numbered apart, so 'I' 3 and 'R' 3 of
  // one code are two different fields.
  char type;          // 'I' a definition integer, 'R' a definition real
  // The number counts from 1: 2 to 10 for integers, 1 to 19 for reals. It is independent of the
  // row's place in the table, which gives the column on the line.
  int16_t field;      // which one
  const char* words;  // the heading of its grid column, without the unit
  ParameterUnit unit;
  // The values the pre-check takes, in the grid's notation ("0:2", "0,1", "!0"); "" any.
  const char* values = "";
  // What the pre-check makes of a value left 0, in data of kN (divided by 9.80665 in data of tf
  // when the unit holds the force unit); 0 leaves it 0.
  double defaultValue = 0.0;
  // The name the device models read it by, where they do; "entry" names the column that gives the
  // entry of the code's device catalogue (or, for 117, 217 and 151, the type their entry 1 takes).
  const char* key = nullptr;
  // For a code whose multi-shear-spring elements pass their values to their springs.
  ShearSpringShare share = ShearSpringShare::kNotPassed;
};

// A code's parameters in the order of its solver input line (after the first and last definition
// number and the code), and the definition integer that the code fixes whatever the line holds.
struct DeviceDeclaration {
  // Integer 1 of the definition, which is why no parameter row may fill that field.
  int32_t code;
  // A view of a static table, not a copy. Several codes may share one table, as 100 to 103 do with
  // k100, so an edit to a shared table changes the line layout of all of them.
  std::span<const DeviceParameter> parameters;
  // 0 can stand for none because the parameter integers start at 2.
  int16_t constantInteger = 0;  // 0: none
  // Meaningful only when constantInteger is not 0. A value of 0 is a real setting there: code 2000
  // fixes integer 3 at 0.
  int16_t constantValue = 0;
  // False for a code the solvers read but have no device model for: refused where it is chosen
  // and by the pre-check.
  bool modelled = true;
};

namespace device_parameters {

// clang-format off
inline constexpr DeviceParameter k10[] = {
    {'I', 2, "指数の形(0:β 1:β+1)", ParameterUnit::kNone, "0,1"},
    {'R', 1, "初期剛性K0", ParameterUnit::kStiffness},
    {'R', 2, "基準耐力Fy", ParameterUnit::kForce},
    {'R', 3, "係数α", ParameterUnit::kNone},
    {'R', 4, "指数β", ParameterUnit::kNone},
};
// All rows carry a key, so models can ask for a field by name. R4 is the inverse of the reference
// strain: a strain of 0.001 is entered as 1000. The units are fixed ones, so this soil-like input
// reads the same in kN and tf data.
inline constexpr DeviceParameter k11[] = {
    {'R', 1, "層厚H", ParameterUnit::kMetre, "", 0.0, "thickness"},
    {'R', 2, "密度ρ", ParameterUnit::kTonnePerCubicMetre, "", 0.0, "density"},
    {'R', 3, "せん断波速度Vs", ParameterUnit::kMetrePerSecond, "", 0.0, "waveSpeed"},
    {'R', 4, "基準ひずみの逆数1/γr", ParameterUnit::kNone, "", 0.0, "inverseStrain"},
    {'R', 5, "係数α", ParameterUnit::kNone, "", 0.0, "alpha"},
    {'R', 6, "指数β", ParameterUnit::kNone, "", 0.0, "beta"},
    {'R', 7, "断面積A", ParameterUnit::kSquareMetre, "", 1.0, "area"},
};
// Much like k11, but R4 takes the strain itself, 0.001 and not 1000. The key differs too
// ("strain", not "inverseStrain"), so a read by the wrong name fails to compile instead of giving
// the reciprocal. A minimum damping left 0 becomes 0.02.
inline constexpr DeviceParameter k31[] = {
    {'R', 1, "層厚H", ParameterUnit::kMetre, "", 0.0, "thickness"},
    {'R', 2, "密度ρ", ParameterUnit::kTonnePerCubicMetre, "", 0.0, "density"},
    {'R', 3, "せん断波速度Vs", ParameterUnit::kMetrePerSecond, "", 0.0, "waveSpeed"},
    {'R', 4, "基準ひずみγr", ParameterUnit::kNone, "", 0.0, "strain"},
    {'R', 5, "最小減衰定数hmin", ParameterUnit::kNone, "", 0.02, "hMin"},
    {'R', 6, "最大減衰定数hmax", ParameterUnit::kNone, "", 0.0, "hMax"},
    {'R', 7, "断面積A", ParameterUnit::kSquareMetre, "", 1.0, "area"},
};
// The same first two fields as k30, without its two damping ratios.
inline constexpr DeviceParameter k20[] = {
    {'R', 1, "初期剛性K0", ParameterUnit::kStiffness},
    {'R', 2, "最大耐力Fm", ParameterUnit::kForce},
};
// Both values are in fixed units, metres and kN, so a line of this code holds the same numbers
// whatever the data's force unit.
inline constexpr DeviceParameter k93[] = {
    {'R', 1, "長さL", ParameterUnit::kMetre},
    {'R', 2, "強度S", ParameterUnit::kKiloNewton, "", 1.96},
};
// The minimum damping ratio has no default here, unlike in k31, where a 0 becomes 0.02; a blank R3
// means 0.
inline constexpr DeviceParameter k30[] = {
    {'R', 1, "初期剛性K0", ParameterUnit::kStiffness},
    {'R', 2, "最大耐力Fm", ParameterUnit::kForce},
    {'R', 3, "最小減衰定数hmin", ParameterUnit::kNone},
    {'R', 4, "最大減衰定数hmax", ParameterUnit::kNone},
};
// R3, R5 and R7 are stiffness ratios without a unit, and R2, R4, R6 and R8 are forces that follow
// the data's unit. The four rows R9 to R12 have defaults, so a blank does not mean a zero exponent
// or factor.
inline constexpr DeviceParameter k80[] = {
    {'I', 2, "折れ線数(0～3)", ParameterUnit::kNone, "0:3", 2.0},
    {'I', 3, "再載荷の形(0:直接 1,2:スリップ)", ParameterUnit::kNone, "0:2"},
    {'I', 4, "目標点(0:同じ側 1:大きい側)", ParameterUnit::kNone, "0,1"},
    {'R', 1, "初期剛性K1", ParameterUnit::kStiffness},
    {'R', 2, "第1折点耐力F1", ParameterUnit::kForce},
    {'R', 3, "第2剛性比a2", ParameterUnit::kNone},
    {'R', 4, "第2折点耐力F2", ParameterUnit::kForce},
    {'R', 5, "第3剛性比a3", ParameterUnit::kNone},
    {'R', 6, "第3折点耐力F3", ParameterUnit::kForce},
    {'R', 7, "第4剛性比a4", ParameterUnit::kNone},
    {'R', 8, "残留耐力F4", ParameterUnit::kForce},
    {'R', 9, "除荷剛性低下指数α", ParameterUnit::kNone, "", 0.4},
    {'R', 10, "スリップ指数γ", ParameterUnit::kNone, "", 0.8},
    {'R', 11, "スリップ割合β", ParameterUnit::kNone, "", 1.0},
    {'R', 12, "再載荷剛性の下限係数μ", ParameterUnit::kNone, "", 0.7},
};
// The first part is as in k80, but points 3 and 4 are given as pairs of force and displacement.
// From R5 on a field number therefore means something else: R5 is a ratio in k80 and a force here,
// and R6 is a force there and a length here.
inline constexpr DeviceParameter k81[] = {
    {'I', 2, "折れ線数(0～3)", ParameterUnit::kNone, "0:3", 2.0},
    {'I', 3, "再載荷の形(0:直接 1,2:スリップ)", ParameterUnit::kNone, "0:2"},
    {'I', 4, "目標点(0:同じ側 1:大きい側)", ParameterUnit::kNone, "0,1"},
    {'R', 1, "初期剛性K1", ParameterUnit::kStiffness},
    {'R', 2, "第1折点耐力F1", ParameterUnit::kForce},
    {'R', 3, "第2剛性比a2", ParameterUnit::kNone},
    {'R', 4, "第2折点耐力F2", ParameterUnit::kForce},
    {'R', 5, "第3折点耐力F3", ParameterUnit::kForce},
    {'R', 6, "第3折点変位D3", ParameterUnit::kLength},
    {'R', 7, "第4折点耐力F4", ParameterUnit::kForce},
    {'R', 8, "第4折点変位D4", ParameterUnit::kLength},
    {'R', 9, "除荷剛性低下指数α", ParameterUnit::kNone, "", 0.4},
    {'R', 10, "スリップ指数γ", ParameterUnit::kNone, "", 0.8},
    {'R', 11, "スリップ割合β", ParameterUnit::kNone, "", 1.0},
    {'R', 12, "再載荷剛性の下限係数μ", ParameterUnit::kNone, "", 0.7},
};
// Differs from k80 in one value: the exponent R9 has no default, so a 0 stays 0 where k80 makes it
// 0.4. Merging the two tables would change blank exponents of one of the codes.
inline constexpr DeviceParameter k82[] = {
    {'I', 2, "折れ線数(0～3)", ParameterUnit::kNone, "0:3", 2.0},
    {'I', 3, "再載荷の形(0:直接 1,2:スリップ)", ParameterUnit::kNone, "0:2"},
    {'I', 4, "目標点(0:同じ側 1:大きい側)", ParameterUnit::kNone, "0,1"},
    {'R', 1, "初期剛性K1", ParameterUnit::kStiffness},
    {'R', 2, "第1折点耐力F1", ParameterUnit::kForce},
    {'R', 3, "第2剛性比a2", ParameterUnit::kNone},
    {'R', 4, "第2折点耐力F2", ParameterUnit::kForce},
    {'R', 5, "第3剛性比a3", ParameterUnit::kNone},
    {'R', 6, "第3折点耐力F3", ParameterUnit::kForce},
    {'R', 7, "第4剛性比a4", ParameterUnit::kNone},
    {'R', 8, "残留耐力F4", ParameterUnit::kForce},
    {'R', 9, "除荷剛性低下指数α", ParameterUnit::kNone},
    {'R', 10, "スリップ指数γ", ParameterUnit::kNone, "", 0.8},
    {'R', 11, "スリップ割合β", ParameterUnit::kNone, "", 1.0},
    {'R', 12, "再載荷剛性の下限係数μ", ParameterUnit::kNone, "", 0.7},
};
// Rows follow the solver line, not the field numbers: after the code come I2, R1, I3, I4, I5, R2
// and so on. Sorting them by field would make existing lines read into the wrong fields. I4 may be
// negative, and 0, which names no form, becomes 1. A count or factor left blank becomes 1, so a
// blank does not remove the device.
inline constexpr DeviceParameter k90[] = {
    {'I', 2, "初期剛性の形(0:R1×R6 1:R1×R7×ρ 2:R1)", ParameterUnit::kNone, "0:2"},
    {'R', 1, "初期剛性", ParameterUnit::kStiffness},
    {'I', 3, "骨格形(0:線形 1:バイリニア 2:トリリニア)", ParameterUnit::kNone, "0:2"},
    {'I', 4, "折点の形(±1:耐力 ±2:切片)", ParameterUnit::kNone, "-2:2", 1.0},
    {'I', 5, "剛性の形(0:K0比 1:×R6 2:×R6×ρ)", ParameterUnit::kNone, "0:2"},
    {'R', 2, "第1折点耐力(折点の形±2では切片Qd)", ParameterUnit::kForce},
    {'R', 3, "第2剛性", ParameterUnit::kStiffnessOrRatio},
    {'R', 4, "第2折点耐力(折点の形±2では切片)", ParameterUnit::kForce},
    {'R', 5, "第3剛性", ParameterUnit::kStiffnessOrRatio},
    {'R', 6, "剛性の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 7, "耐力の倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 6, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 8, "直列ばね剛性", ParameterUnit::kStiffness},
    {'R', 9, "設置角度", ParameterUnit::kDegree},
    {'R', 10, "台数の倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 7, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// The base point I2 accepts 0 as a blank and makes it 1, the yield point. The series spring needs
// both columns: I3 switches it on and R7 gives its stiffness, for which there is no default.
inline constexpr DeviceParameter k91[] = {
    {'R', 1, "初期剛性K0", ParameterUnit::kStiffness},
    {'R', 2, "降伏耐力F1", ParameterUnit::kForce},
    {'R', 3, "第2剛性比r", ParameterUnit::kNone},
    {'R', 4, "最大耐力Fmax", ParameterUnit::kForce},
    {'I', 2, "再降伏の基点(1:降伏点 2:切片)", ParameterUnit::kNone, "0:2", 1.0},
    {'R', 5, "再降伏線の剛性K3", ParameterUnit::kStiffness},
    {'R', 6, "倍率m", ParameterUnit::kNone, "", 1.0},
    {'I', 3, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 7, "直列ばね剛性", ParameterUnit::kStiffness},
    {'R', 8, "設置角度", ParameterUnit::kDegree},
    {'R', 9, "台数の倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// Two springs in one line: R1 to R3 describe spring A with one break, R4 to R8 spring B with two.
// No row has a default, so a blank column goes on as 0.
inline constexpr DeviceParameter k92[] = {
    {'R', 1, "ばねAの剛性a1", ParameterUnit::kStiffness},
    {'R', 2, "ばねAの降伏耐力a2", ParameterUnit::kForce},
    {'R', 3, "ばねAの第2剛性比a3", ParameterUnit::kNone},
    {'R', 4, "ばねBの初期剛性a4", ParameterUnit::kStiffness},
    {'R', 5, "ばねBの第1折点耐力a5", ParameterUnit::kForce},
    {'R', 6, "ばねBの第2剛性比a6", ParameterUnit::kNone},
    {'R', 7, "ばねBの第2折点耐力a7", ParameterUnit::kForce},
    {'R', 8, "ばねBの第3剛性比a8", ParameterUnit::kNone},
};
// R3, R4 and R5 have units of force, force per cm and force per cm2, as the coefficients of rising
// powers of a deformation would. kStress is used for R5 for that dimension, so that it is scaled
// with the force unit.
inline constexpr DeviceParameter k95[] = {
    {'R', 1, "初期剛性E0", ParameterUnit::kStiffness},
    {'R', 2, "降伏後剛性比b", ParameterUnit::kNone},
    {'R', 3, "限界耐力q0", ParameterUnit::kForce},
    {'R', 4, "限界耐力の係数q1", ParameterUnit::kStiffness},
    {'R', 5, "限界耐力の係数q2", ParameterUnit::kStress},
    {'R', 6, "曲率指数R0", ParameterUnit::kNone, "", 1.0},
    {'R', 7, "曲率係数A1", ParameterUnit::kNone},
    {'R', 8, "曲率係数A2", ParameterUnit::kNone, "", 1.0},
    {'R', 9, "反転判定比ρ", ParameterUnit::kNone},
};
// The default of R4 is written 1.0 / 75.0, about 0.0133, as a division of reals; 1 / 75 between
// integers would be 0.
inline constexpr DeviceParameter k96[] = {
    {'R', 1, "初期剛性k0", ParameterUnit::kStiffness},
    {'R', 2, "第1折点耐力F1", ParameterUnit::kForce},
    {'R', 3, "降伏後剛性比r", ParameterUnit::kNone},
    {'R', 4, "下降線の剛性比c", ParameterUnit::kNone, "", 1.0 / 75.0},
    {'I', 2, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 5, "直列ばね剛性", ParameterUnit::kStiffness},
};
// The catalogue number may be 0 here and stays 0. It carries no key, so DeclaredInteger(97,
// "entry") does not compile.
inline constexpr DeviceParameter k97[] = {
    {'R', 1, "初期剛性k0", ParameterUnit::kStiffness},
    {'R', 2, "基準値a", ParameterUnit::kNone},
    {'R', 3, "耐力s", ParameterUnit::kForce},
    {'R', 4, "尺度d", ParameterUnit::kNone},
    {'I', 2, "カタログ番号", ParameterUnit::kNone, "0:20"},
};
// The gap R1 is a length and comes before the stiffness on the line, so the force fields start at
// R3, one later than in k80.
inline constexpr DeviceParameter k98[] = {
    {'I', 2, "骨格形(0:線形 1:バイリニア 2:トリリニア)", ParameterUnit::kNone, "0:2"},
    {'R', 1, "ギャップ", ParameterUnit::kLength},
    {'R', 2, "初期剛性K1", ParameterUnit::kStiffness},
    {'R', 3, "第1折点耐力F1", ParameterUnit::kForce},
    {'R', 4, "第2剛性比a2", ParameterUnit::kNone},
    {'R', 5, "第2折点耐力F2", ParameterUnit::kForce},
    {'R', 6, "第3剛性比a3", ParameterUnit::kNone},
};
// Shared by codes 100 to 103. The entry has no default and its range starts at 1, so a blank is
// outside the accepted values; a blank count, in contrast, becomes 1. The reserved I2 has to keep
// its row, because dropping it would move every later column one place to the left.
inline constexpr DeviceParameter k100[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "断面積", ParameterUnit::kArea},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 3, "剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 4, "等価減衰の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "除荷の係数", ParameterUnit::kNone},
    {'I', 5, "除荷則(1,2)", ParameterUnit::kNone, "0:2", 1.0},
    {'R', 6, "硬化剛性比α", ParameterUnit::kNone},
};
// Shared by codes 110 to 113. The factors R4 and R5 default to 1, which leaves the computed
// stiffness and load as they are, while a blank R6 becomes a stiffness ratio of 13 and a blank R7
// a strain of 0.1.
inline constexpr DeviceParameter k110[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "ゴムの断面積", ParameterUnit::kArea},
    {'R', 3, "プラグの断面積", ParameterUnit::kArea},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 4, "二次剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "切片荷重の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "初期剛性比α", ParameterUnit::kNone, "", 13.0},
    {'R', 7, "設計ひずみ", ParameterUnit::kNone, "", 0.1},
};
// Has the columns of k110 but its own table for two reasons: I3 takes a plug type, 4 or 6, where
// k110 takes a number from 1 to 20, and the stiffness ratio R6 has no default, so a blank stays 0
// where k110 makes it 13.
inline constexpr DeviceParameter k117[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "ゴムの断面積", ParameterUnit::kArea},
    {'R', 3, "プラグの断面積", ParameterUnit::kArea},
    {'I', 3, "プラグの種別(4,6)", ParameterUnit::kNone, "4,6", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 4, "二次剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "切片荷重の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "初期剛性比α", ParameterUnit::kNone},
    {'R', 7, "設計ひずみ", ParameterUnit::kNone, "", 0.1},
};
// Shared by codes 120 to 122. Rubber and plug have separate stiffness factors here, so the load
// factor is R6 and the initial stiffness ratio R7, each one field later than in k110.
inline constexpr DeviceParameter k120[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "ゴムの断面積", ParameterUnit::kArea},
    {'R', 3, "プラグの断面積", ParameterUnit::kArea},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 4, "ゴム剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "プラグ剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "切片荷重の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 7, "初期剛性比", ParameterUnit::kNone, "", 15.0},
};
// Shared by codes 130 and 131. The reserved R3 and R5 hold their columns on the line, so the areas
// after them stay at R4, R6 and R7. The shear modulus R2 is in the data's force unit. The default
// design strain is 0.05, half that of k110.
inline constexpr DeviceParameter k130[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "せん断弾性率G", ParameterUnit::kStress},
    {'R', 3, "予備(R3)", ParameterUnit::kNone},
    {'R', 4, "断面積", ParameterUnit::kArea},
    {'R', 5, "予備(R5)", ParameterUnit::kNone},
    {'R', 6, "ゴムの断面係数", ParameterUnit::kArea},
    {'R', 7, "プラグの断面積", ParameterUnit::kArea},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 8, "二次剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 9, "切片荷重の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 10, "除荷剛性比α", ParameterUnit::kNone, "", 20.0},
    {'R', 11, "再載荷剛性比β", ParameterUnit::kNone, "", 3.0},
    {'R', 12, "剛性比の下限", ParameterUnit::kNone, "", 0.7},
    {'R', 13, "設計ひずみ", ParameterUnit::kNone, "", 0.05},
};
// Shared by codes 140 to 143. The columns of k110 plus a kind of added stiffness in I5: its range
// also admits -1, and a 0 becomes 2. The default stiffness ratio is 112, far above the 13 of k110,
// so a blank R6 has a very different effect in the two tables.
inline constexpr DeviceParameter k140[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "ゴムの断面積", ParameterUnit::kArea},
    {'R', 3, "プラグの断面積", ParameterUnit::kArea},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 4, "二次剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "切片荷重の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "初期剛性比α", ParameterUnit::kNone, "", 112.0},
    {'R', 7, "設計ひずみ", ParameterUnit::kNone, "", 0.1},
    {'I', 5, "付加剛性の種別(1,2)", ParameterUnit::kNone, "-1:2", 2.0},
};
// The last columns match k110, but the design strain is missing and a blank stiffness ratio
// becomes 10.
inline constexpr DeviceParameter k150[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "ゴムの断面積", ParameterUnit::kArea},
    {'R', 3, "すべり材の断面積", ParameterUnit::kArea},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 4, "二次剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "切片荷重の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "初期剛性比α", ParameterUnit::kNone, "", 10.0},
};
// The contact pressure R4 is in N/mm2 whatever the data's unit and pushes the factors back: the
// second-stiffness factor is R5 here and R4 in k150. "entry" holds a material kind, 0 or 4, and
// the ratio R7 has no default.
inline constexpr DeviceParameter k151[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "ゴムの断面積", ParameterUnit::kArea},
    {'R', 3, "すべり材の断面積", ParameterUnit::kArea},
    {'R', 4, "面圧", ParameterUnit::kNewtonPerSquareMm},
    {'I', 3, "材料の種別(4)", ParameterUnit::kNone, "0,4", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 5, "二次剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "切片荷重の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 7, "初期剛性比α", ParameterUnit::kNone},
};
// Shared by codes 200 to 203. It adds R7 to the columns of k100 and swaps two defaults: the
// unloading rule I5 has none here and 1 there, while the hardening ratio R6 becomes 10 here and
// stays 0 there. A common table would change what blanks mean.
inline constexpr DeviceParameter k200[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "断面積", ParameterUnit::kArea},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 3, "剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 4, "等価減衰の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "除荷の係数", ParameterUnit::kNone},
    {'I', 5, "除荷則(1,2)", ParameterUnit::kNone, "0:2"},
    {'R', 6, "硬化剛性比α", ParameterUnit::kNone, "", 10.0},
    {'R', 7, "履歴の係数", ParameterUnit::kNone},
};
// Shared by codes 210 to 213. The first ten rows equal k110, followed by the hysteresis kind I5,
// which has no upper limit and becomes 2 when 0, and its two coefficients, of which only R8 has a
// default.
inline constexpr DeviceParameter k210[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "ゴムの断面積", ParameterUnit::kArea},
    {'R', 3, "プラグの断面積", ParameterUnit::kArea},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 4, "二次剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "切片荷重の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "初期剛性比α", ParameterUnit::kNone, "", 13.0},
    {'R', 7, "設計ひずみ", ParameterUnit::kNone, "", 0.1},
    {'I', 5, "履歴の種別", ParameterUnit::kNone, "0:", 2.0},
    {'R', 8, "履歴の係数1", ParameterUnit::kNone, "", 10.0},
    {'R', 9, "履歴の係数2", ParameterUnit::kNone},
};
// k117 with hysteresis columns. The kind becomes 3 when left 0, not 2 as in k210, and there is a
// third coefficient, R10, that becomes 120.
inline constexpr DeviceParameter k217[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "ゴム総厚H", ParameterUnit::kLength},
    {'R', 2, "ゴムの断面積", ParameterUnit::kArea},
    {'R', 3, "プラグの断面積", ParameterUnit::kArea},
    {'I', 3, "プラグの種別(4,6)", ParameterUnit::kNone, "4,6", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 4, "二次剛性の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "切片荷重の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "初期剛性比α", ParameterUnit::kNone},
    {'R', 7, "設計ひずみ", ParameterUnit::kNone, "", 0.1},
    {'I', 5, "履歴の種別", ParameterUnit::kNone, "0:", 3.0},
    {'R', 8, "履歴の係数1", ParameterUnit::kNone, "", 10.0},
    {'R', 9, "履歴の係数2", ParameterUnit::kNone},
    {'R', 10, "履歴の係数3", ParameterUnit::kNone, "", 120.0},
};
// Shared by codes 300 and 301. The factors of characteristics 1 and 2 default to 1, the third has
// no default and stays 0.
inline constexpr DeviceParameter k300[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'R', 1, "高さh", ParameterUnit::kLength},
    {'R', 2, "1台の断面積", ParameterUnit::kArea},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 3, "特性1の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 4, "特性2の係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "特性3の係数", ParameterUnit::kNone},
};
// Shared by codes 1000 and 1100, which differ in the integer 2 their declarations fix, 2 or 1.
// That is why the rows begin at I3. The 25 columns run I3, R1 to R10, I6 to I8, R11 to R17, I9,
// R18, I10, R19 and reach the highest fields WellFormed admits; I4 and I5 are not on the line.
// Break n has its displacement in R(2n+1) and the stiffness after it in R(2n+2): break 4 in R9 and
// R10.
inline constexpr DeviceParameter k1000[] = {
    {'I', 3, "骨格の折れ点数(1～4)", ParameterUnit::kNone, "1:4"},
    {'R', 1, "ばね剛性k", ParameterUnit::kStiffness},
    {'R', 2, "減衰係数c", ParameterUnit::kDamping},
    {'R', 3, "折れ点1の変位", ParameterUnit::kLength},
    {'R', 4, "折れ点1以降の剛性", ParameterUnit::kStiffness},
    {'R', 5, "折れ点2の変位", ParameterUnit::kLength},
    {'R', 6, "折れ点2以降の剛性", ParameterUnit::kStiffness},
    {'R', 7, "折れ点3の変位", ParameterUnit::kLength},
    {'R', 8, "折れ点3以降の剛性", ParameterUnit::kStiffness},
    {'R', 9, "折れ点4の変位", ParameterUnit::kLength},
    {'R', 10, "折れ点4以降の剛性", ParameterUnit::kStiffness},
    {'I', 6, "速度依存(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'I', 7, "予備(I7)", ParameterUnit::kNone},
    {'I', 8, "予備(I8)", ParameterUnit::kNone},
    {'R', 11, "速度依存の基準値", ParameterUnit::kForceBased},
    {'R', 12, "予備(R12)", ParameterUnit::kNone},
    {'R', 13, "予備(R13)", ParameterUnit::kNone},
    {'R', 14, "予備(R14)", ParameterUnit::kNone},
    {'R', 15, "予備(R15)", ParameterUnit::kNone},
    {'R', 16, "予備(R16)", ParameterUnit::kNone},
    {'R', 17, "予備(R17)", ParameterUnit::kNone},
    {'I', 9, "変形の限界(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 18, "変形の限界の倍率", ParameterUnit::kNone},
    {'I', 10, "骨格の形(3:ずれあり)", ParameterUnit::kNone, "0:3"},
    {'R', 19, "骨格のずれ", ParameterUnit::kLength},
};
// Shared by codes 1010 and 1110. The 21 columns have the order of the first 21 of k1000, with the
// reserved rows filling the places this law does not use. P1, P2 and P7 follow the data's force
// unit, and the others have no unit.
inline constexpr DeviceParameter k1010[] = {
    {'I', 3, "骨格の点数(1)", ParameterUnit::kNone, "0:1", 1.0},
    {'R', 1, "ばね剛性k", ParameterUnit::kStiffness},
    {'R', 2, "基準変位x1", ParameterUnit::kLength},
    {'R', 3, "係数P1", ParameterUnit::kForceBased},
    {'R', 4, "係数P2", ParameterUnit::kForceBased},
    {'R', 5, "係数P3", ParameterUnit::kNone},
    {'R', 6, "係数P4", ParameterUnit::kNone},
    {'R', 7, "係数P5", ParameterUnit::kNone},
    {'R', 8, "係数P6", ParameterUnit::kNone},
    {'R', 9, "係数P7", ParameterUnit::kForceBased},
    {'R', 10, "予備(R10)", ParameterUnit::kNone},
    {'I', 6, "速度依存(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'I', 7, "予備(I7)", ParameterUnit::kNone},
    {'I', 8, "予備(I8)", ParameterUnit::kNone},
    {'R', 11, "速度依存の基準値", ParameterUnit::kForceBased},
    {'R', 12, "予備(R12)", ParameterUnit::kNone},
    {'R', 13, "予備(R13)", ParameterUnit::kNone},
    {'R', 14, "予備(R14)", ParameterUnit::kNone},
    {'R', 15, "予備(R15)", ParameterUnit::kNone},
    {'R', 16, "予備(R16)", ParameterUnit::kNone},
    {'R', 17, "予備(R17)", ParameterUnit::kNone},
};
// Shared by codes 1020 and 1120. Point n starts at R(4n-2) with displacement, K, B and C, so point
// 4 is R14 to R17. Point 3 is cut in two on the line: R10 comes before I6 to I8 and R11 to R13
// after them, so read a point by field number and not by neighbouring columns.
inline constexpr DeviceParameter k1020[] = {
    {'I', 3, "骨格の点数(1～4)", ParameterUnit::kNone, "0:4", 1.0},
    {'R', 1, "ばね剛性k", ParameterUnit::kStiffness},
    {'R', 2, "点1の変位", ParameterUnit::kLength},
    {'R', 3, "点1の係数K", ParameterUnit::kForceBased},
    {'R', 4, "点1の指数B", ParameterUnit::kNone},
    {'R', 5, "点1の指数C", ParameterUnit::kNone},
    {'R', 6, "点2の変位", ParameterUnit::kLength},
    {'R', 7, "点2の係数K", ParameterUnit::kForceBased},
    {'R', 8, "点2の指数B", ParameterUnit::kNone},
    {'R', 9, "点2の指数C", ParameterUnit::kNone},
    {'R', 10, "点3の変位", ParameterUnit::kLength},
    {'I', 6, "速度依存(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'I', 7, "予備(I7)", ParameterUnit::kNone},
    {'I', 8, "予備(I8)", ParameterUnit::kNone},
    {'R', 11, "点3の係数K", ParameterUnit::kForceBased},
    {'R', 12, "点3の指数B", ParameterUnit::kNone},
    {'R', 13, "点3の指数C", ParameterUnit::kNone},
    {'R', 14, "点4の変位", ParameterUnit::kLength},
    {'R', 15, "点4の係数K", ParameterUnit::kForceBased},
    {'R', 16, "点4の指数B", ParameterUnit::kNone},
    {'R', 17, "点4の指数C", ParameterUnit::kNone},
};
// Shared by codes 1030 and 1130. Just R1, R2, I6 and R11 have a meaning; the reserved rows keep
// these at the same columns as in k1000.
inline constexpr DeviceParameter k1030[] = {
    {'I', 3, "予備(I3)", ParameterUnit::kNone},
    {'R', 1, "ばね剛性k", ParameterUnit::kStiffness},
    {'R', 2, "減衰係数c", ParameterUnit::kDamping},
    {'R', 3, "予備(R3)", ParameterUnit::kNone},
    {'R', 4, "予備(R4)", ParameterUnit::kNone},
    {'R', 5, "予備(R5)", ParameterUnit::kNone},
    {'R', 6, "予備(R6)", ParameterUnit::kNone},
    {'R', 7, "予備(R7)", ParameterUnit::kNone},
    {'R', 8, "予備(R8)", ParameterUnit::kNone},
    {'R', 9, "予備(R9)", ParameterUnit::kNone},
    {'R', 10, "予備(R10)", ParameterUnit::kNone},
    {'I', 6, "速度依存(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'I', 7, "予備(I7)", ParameterUnit::kNone},
    {'I', 8, "予備(I8)", ParameterUnit::kNone},
    {'R', 11, "速度依存の基準値", ParameterUnit::kForceBased},
    {'R', 12, "予備(R12)", ParameterUnit::kNone},
    {'R', 13, "予備(R13)", ParameterUnit::kNone},
    {'R', 14, "予備(R14)", ParameterUnit::kNone},
    {'R', 15, "予備(R15)", ParameterUnit::kNone},
    {'R', 16, "予備(R16)", ParameterUnit::kNone},
    {'R', 17, "予備(R17)", ParameterUnit::kNone},
};
// Term n takes R(2n-1) as its spring stiffness and R(2n) as its damping, so term 5 is R9 and R10.
// The number of terms becomes 1 when left 0. I3 has no row because the declaration of code 2000
// fixes it at 0.
inline constexpr DeviceParameter k2000[] = {
    {'I', 2, "項の数(1～5)", ParameterUnit::kNone, "0:5", 1.0},
    {'R', 1, "項1のばね剛性", ParameterUnit::kStiffness},
    {'R', 2, "項1の減衰係数", ParameterUnit::kDamping},
    {'R', 3, "項2のばね剛性", ParameterUnit::kStiffness},
    {'R', 4, "項2の減衰係数", ParameterUnit::kDamping},
    {'R', 5, "項3のばね剛性", ParameterUnit::kStiffness},
    {'R', 6, "項3の減衰係数", ParameterUnit::kDamping},
    {'R', 7, "項4のばね剛性", ParameterUnit::kStiffness},
    {'R', 8, "項4の減衰係数", ParameterUnit::kDamping},
    {'R', 9, "項5のばね剛性", ParameterUnit::kStiffness},
    {'R', 10, "項5の減衰係数", ParameterUnit::kDamping},
    {'I', 6, "速度依存(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'I', 7, "予備(I7)", ParameterUnit::kNone},
    {'I', 8, "予備(I8)", ParameterUnit::kNone},
    {'R', 11, "速度依存の基準値", ParameterUnit::kForceBased},
    {'R', 12, "予備(R12)", ParameterUnit::kNone},
    {'R', 13, "予備(R13)", ParameterUnit::kNone},
    {'R', 14, "予備(R14)", ParameterUnit::kNone},
    {'R', 15, "予備(R15)", ParameterUnit::kNone},
    {'R', 16, "予備(R16)", ParameterUnit::kNone},
    {'R', 17, "予備(R17)", ParameterUnit::kNone},
};
// The first two defaults hold the force unit: in tf data 40 becomes 4.079 and 200 becomes 20.39.
// The ratio and the two dimensions in cm stay as written.
inline constexpr DeviceParameter k1101[] = {
    {'R', 1, "剛性の係数", ParameterUnit::kForcePerCm5, "", 40.0},
    {'R', 2, "耐力の係数", ParameterUnit::kStress, "", 200.0},
    {'R', 3, "剛性比", ParameterUnit::kNone, "", 0.1},
    {'R', 4, "寸法1", ParameterUnit::kLength, "", 2.0},
    {'R', 5, "寸法2", ParameterUnit::kLength, "", 0.75},
    {'I', 2, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// Two stiffness coefficients instead of one, so the strength moves from R2 to R3, and the count
// comes first and not last. Despite the similar words a line of one code cannot be read with the
// other's table.
inline constexpr DeviceParameter k1102[] = {
    {'I', 2, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 1, "剛性の係数1", ParameterUnit::kForcePerCm5, "", 40.0},
    {'R', 2, "剛性の係数2", ParameterUnit::kForcePerCm5, "", 4.0},
    {'R', 3, "耐力の係数", ParameterUnit::kStress, "", 200.0},
    {'R', 4, "寸法1", ParameterUnit::kLength, "", 2.0},
    {'R', 5, "寸法2", ParameterUnit::kLength, "", 0.75},
};
// Mixes units: the support stiffness R4 follows the data's force unit, the coefficient R5 belongs
// to a law in kN. Its default of 1.0 is therefore not divided for tf data.
inline constexpr DeviceParameter k1021[] = {
    {'I', 2, "せん断面の数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 1, "せん断面の寸法", ParameterUnit::kLength},
    {'R', 2, "基準速度", ParameterUnit::kVelocity},
    {'R', 3, "温度", ParameterUnit::kCelsius},
    {'I', 3, "支持ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 4, "支持ばね剛性", ParameterUnit::kStiffness},
    {'R', 5, "粘性体の係数", ParameterUnit::kKiloNewtonBased, "", 1.0},
    {'R', 6, "設置角度", ParameterUnit::kDegree},
    {'R', 7, "倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// A blank exponent R3 becomes 0.3. The force coefficient R1 and the reference velocity R2 have no
// default and stay 0.
inline constexpr DeviceParameter k1022[] = {
    {'R', 1, "減衰力の係数", ParameterUnit::kForce},
    {'R', 2, "基準速度", ParameterUnit::kVelocity},
    {'R', 3, "速度指数α", ParameterUnit::kNone, "", 0.3},
    {'R', 4, "減衰力の倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 2, "支持ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 5, "支持ばね剛性", ParameterUnit::kStiffness},
    {'R', 6, "設置角度", ParameterUnit::kDegree},
    {'R', 7, "倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 3, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// A material number left 0 becomes 111, the one other value accepted. R4 goes with the setting of
// I4 that takes a period, R5 with the series spring switched by I5.
inline constexpr DeviceParameter k1031[] = {
    {'I', 2, "材料番号(111)", ParameterUnit::kNone, "0,111", 111.0},
    {'R', 1, "面積A", ParameterUnit::kArea},
    {'R', 2, "厚さt", ParameterUnit::kLength},
    {'I', 3, "温度の扱い(0:一定 1:発熱)", ParameterUnit::kNone, "0,1"},
    {'R', 3, "温度T0", ParameterUnit::kCelsius},
    {'I', 4, "振動数(0:固有 1:周期)", ParameterUnit::kNone, "0,1"},
    {'R', 4, "周期", ParameterUnit::kSecond},
    {'I', 5, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 5, "直列ばね剛性", ParameterUnit::kStiffness},
    {'R', 6, "剛性の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 7, "設置角度", ParameterUnit::kDegree},
    {'R', 8, "倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 6, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// The entry accepts 0 and becomes 1, whereas k100 and its like refuse a blank entry. The frequency
// setting I3 has meanings for 1 to 3, so its 0 is free to stand for a blank and becomes 2.
inline constexpr DeviceParameter k1032[] = {
    {'I', 2, "カタログ番号(1～20)", ParameterUnit::kNone, "0:20", 1.0, "entry"},
    {'R', 1, "面積A", ParameterUnit::kArea},
    {'R', 2, "厚さt", ParameterUnit::kLength},
    {'R', 3, "温度", ParameterUnit::kCelsius},
    {'I', 3, "振動数(1:周期 2:固有 3:応答)", ParameterUnit::kNone, "0:3", 2.0},
    {'R', 4, "周期", ParameterUnit::kSecond},
    {'I', 4, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 5, "直列ばね剛性", ParameterUnit::kStiffness},
    // No default: an angle left blank is 0 (along the element), as for every other device; one of
    // 1 degree would turn the device off its element without a word, and 0 could not be typed.
    {'R', 6, "設置角度", ParameterUnit::kDegree},
    {'R', 7, "予備(R7)", ParameterUnit::kNone},
    {'R', 8, "倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 9, "設計ひずみ", ParameterUnit::kNone},
    {'I', 5, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// Shared by codes 2001 and 2002. The count I4 stands between the area and the thickness, so the
// reals are not consecutive on the line.
inline constexpr DeviceParameter k2001[] = {
    {'I', 2, "予備", ParameterUnit::kNone},
    {'I', 3, "カタログ番号(1～20)", ParameterUnit::kNone, "1:20", 0.0, "entry"},
    {'R', 1, "面積A", ParameterUnit::kArea},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 2, "厚さt", ParameterUnit::kLength},
    {'R', 3, "温度", ParameterUnit::kCelsius},
    {'I', 5, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 4, "直列ばね剛性", ParameterUnit::kStiffness},
    {'R', 5, "設置角度", ParameterUnit::kDegree},
    {'R', 6, "剛性の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 7, "減衰の倍率", ParameterUnit::kNone, "", 1.0},
};
// Two counts with different roles: I3 goes with the area R1 and I5 with the output. Both become 1
// when blank. Area and height have defaults of 3200 cm2 and 1.6 cm, so leaving them empty still
// describes a device.
inline constexpr DeviceParameter k3011[] = {
    {'I', 2, "モデル(3)", ParameterUnit::kNone, "0,3", 3.0},
    {'R', 1, "1台の面積", ParameterUnit::kArea, "", 3200.0},
    {'R', 2, "高さ", ParameterUnit::kLength, "", 1.6},
    {'I', 3, "面積の台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 3, "温度", ParameterUnit::kCelsius},
    {'R', 4, "材料の係数P", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 5, "直列ばね剛性Ks", ParameterUnit::kStiffness},
    {'R', 6, "設置角度", ParameterUnit::kDegree},
    {'R', 7, "出力の倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 5, "出力の台数", ParameterUnit::kNone, "0:", 1.0},
};
// Area and thickness are marked "!0" and have no default, so the pre-check refuses a blank instead
// of passing on a zero area or thickness.
inline constexpr DeviceParameter k3012[] = {
    {'I', 2, "材料の種別(1,2)", ParameterUnit::kNone, "0:2", 1.0},
    {'R', 1, "面積A", ParameterUnit::kArea, "!0"},
    {'R', 2, "厚さt", ParameterUnit::kLength, "!0"},
    {'R', 3, "温度", ParameterUnit::kCelsius},
    {'R', 4, "材料の入力値1", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "材料の入力値2", ParameterUnit::kNone, "", 1.0},
    {'I', 3, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 6, "直列ばね剛性", ParameterUnit::kStiffness},
    {'R', 7, "設置角度", ParameterUnit::kDegree},
    {'R', 8, "倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// The area is given in parts: R1 has the unit cm2, while R4 and R8 are factors without one that
// become 1 when left blank, so that a line with R1 alone is enough.
inline constexpr DeviceParameter k3013[] = {
    {'I', 2, "材料番号(1)", ParameterUnit::kNone, "0,1", 1.0},
    {'R', 1, "面積の係数1", ParameterUnit::kArea},
    {'R', 2, "層の厚さt", ParameterUnit::kLength},
    {'I', 3, "発熱(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 3, "初期温度T0", ParameterUnit::kCelsius},
    {'R', 4, "面積の係数2", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "速度成分(0:なし 1:あり)", ParameterUnit::kNone, "0,1", 1.0},
    {'I', 5, "振幅依存(0:なし 1:あり)", ParameterUnit::kNone, "0,1", 1.0},
    {'I', 6, "振動数(0:周期 1,2)", ParameterUnit::kNone, "0:2", 1.0},
    {'R', 5, "周期", ParameterUnit::kSecond},
    {'I', 7, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 6, "支持ばね剛性", ParameterUnit::kStiffness},
    {'R', 7, "設置角度", ParameterUnit::kDegree},
    {'R', 8, "面積の係数3", ParameterUnit::kNone, "", 1.0},
    {'I', 8, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// The keys are also the rule parameters that k4005As4000 must supply; renaming one here without
// changing it there stops the build. All three values are stiffness-like, damping included, hence
// the same share for each.
inline constexpr DeviceParameter k4000[] = {
    {'R', 1, "弾性係数", ParameterUnit::kStiffness, "", 0.0, "elastic", ShearSpringShare::kStiffness},
    {'R', 2, "速度係数", ParameterUnit::kDamping, "", 0.0, "viscous", ShearSpringShare::kStiffness},
    {'R', 3, "等価剛性", ParameterUnit::kStiffness, "", 0.0, "equivalent", ShearSpringShare::kStiffness},
};
// Lengths and velocities that place a point of the law go as ratios, the force coefficient as a
// force, and temperature, area and count whole. Even the reserved I2 and R10 state a share,
// because ReusesComplete refuses a row without one. They have no key, so models cannot read them
// by name.
inline constexpr DeviceParameter k4005[] = {
    {'R', 1, "寸法1", ParameterUnit::kLength, "!0", 0.0, "length1", ShearSpringShare::kRatio},
    // The coefficient makes the device's forces: spread as a force, so that the springs together
    // give the element the device's stiffness whatever their number (the lengths beside it go as
    // ratios, and the stiffness coefficient over the first length is the stiffness).
    {'R', 2, "剛性の係数", ParameterUnit::kForceBased, "", 0.0, "stiffness", ShearSpringShare::kForce},
    {'R', 3, "係数B1", ParameterUnit::kNone, "", 0.047, "b1", ShearSpringShare::kWhole},
    {'I', 2, "予備", ParameterUnit::kNone, "", 0.0, nullptr, ShearSpringShare::kWhole},
    {'R', 4, "温度", ParameterUnit::kCelsius, "", 0.0, "temperature", ShearSpringShare::kWhole},
    {'R', 5, "寸法2", ParameterUnit::kLength, "", 1.0, "length2", ShearSpringShare::kWhole},
    {'R', 6, "係数B2", ParameterUnit::kNone, "", 1.0, "b2", ShearSpringShare::kWhole},
    {'R', 7, "面積", ParameterUnit::kArea, "", 1.0, "area", ShearSpringShare::kWhole},
    {'I', 3, "台数", ParameterUnit::kNone, "0:", 1.0, "count", ShearSpringShare::kWhole},
    {'R', 8, "線形の限界速度", ParameterUnit::kVelocity, "", 0.5, "linearVelocity", ShearSpringShare::kRatio},
    {'R', 9, "等価剛性の除数", ParameterUnit::kLength, "", 0.1, "equivalentDivisor", ShearSpringShare::kRatio},
    {'R', 10, "予備(R10)", ParameterUnit::kNone, "", 40.0, nullptr, ShearSpringShare::kRatio},
};
// I2 decides what R3 is: an exponent for the power law, a second slope ratio for the bilinear one.
// The factors R8 to R11 belong to R1, R4, R5 and R6 in that order and become 1 when blank, so the
// value per device is used unchanged.
inline constexpr DeviceParameter k5001[] = {
    {'R', 1, "1台の減衰係数", ParameterUnit::kDamping},
    {'I', 2, "減衰則(0:線形 1:バイリニア 2:べき乗)", ParameterUnit::kNone, "0:2"},
    {'R', 2, "限界速度", ParameterUnit::kVelocity},
    {'R', 3, "指数または第2勾配比", ParameterUnit::kNone},
    {'R', 4, "1台の慣性質量", ParameterUnit::kInertance},
    {'I', 3, "支持ばねのすべり(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 5, "1台のすべり荷重", ParameterUnit::kForce},
    {'I', 4, "支持剛性の扱い(0～3)", ParameterUnit::kNone, "0:3"},
    {'R', 6, "1台の支持ばね剛性", ParameterUnit::kStiffness},
    {'R', 7, "第2支持剛性", ParameterUnit::kStiffness},
    {'R', 8, "減衰係数の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 9, "慣性質量の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 10, "すべり荷重の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 11, "支持剛性の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 12, "設置角度", ParameterUnit::kDegree},
    {'I', 5, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 13, "台数の倍率", ParameterUnit::kNone, "", 1.0},
};
// The support stiffness R6 is meant for I6 = 1, the setting for a typed value; with 0 it is to be
// computed. The slip load R5 likewise goes with I5 = 1.
inline constexpr DeviceParameter k5002[] = {
    {'I', 2, "材料番号(1,2)", ParameterUnit::kNone, "0:2", 1.0},
    {'R', 1, "面積の係数1", ParameterUnit::kArea},
    {'R', 2, "厚さt", ParameterUnit::kLength},
    {'I', 3, "振動数(0:周期 1:固有)", ParameterUnit::kNone, "0,1"},
    {'R', 3, "周期", ParameterUnit::kSecond},
    {'I', 4, "予備", ParameterUnit::kNone},
    {'R', 4, "温度", ParameterUnit::kCelsius},
    {'I', 5, "支持ばねのすべり(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 5, "1台のすべり荷重", ParameterUnit::kForce},
    {'I', 6, "支持剛性の扱い(0:算定 1:入力)", ParameterUnit::kNone, "0,1"},
    {'R', 6, "1台の支持ばね剛性", ParameterUnit::kStiffness},
    {'R', 7, "面積の係数2", ParameterUnit::kNone, "", 1.0},
    {'R', 8, "すべり荷重の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 9, "設置角度", ParameterUnit::kDegree},
    {'I', 7, "台数", ParameterUnit::kNone, "0:", 1.0},
    {'R', 10, "台数の倍率", ParameterUnit::kNone, "", 1.0},
};
// The only code declared with modelled = false. The table still gives the columns of its line, so
// the line can be read and written although the code cannot be chosen. The headings just repeat
// the field numbers.
inline constexpr DeviceParameter k5003[] = {
    {'I', 2, "入力値I2", ParameterUnit::kNone, "", 1.0},
    {'R', 1, "入力値R1", ParameterUnit::kNone},
    {'R', 2, "入力値R2", ParameterUnit::kNone},
    {'R', 3, "入力値R3", ParameterUnit::kNone},
    {'R', 4, "入力値R4", ParameterUnit::kNone},
    {'R', 5, "入力値R5", ParameterUnit::kNone},
    {'I', 3, "入力値I3", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "入力値R6", ParameterUnit::kNone},
    {'R', 7, "入力値R7", ParameterUnit::kNone},
    {'R', 8, "入力値R8", ParameterUnit::kNone},
    {'R', 9, "入力値R9", ParameterUnit::kNone},
    {'R', 10, "入力値R10", ParameterUnit::kNone},
    {'R', 11, "入力値R11", ParameterUnit::kNone},
    {'R', 12, "入力値R12", ParameterUnit::kNone},
    {'R', 13, "入力値R13", ParameterUnit::kNone},
    {'R', 14, "入力値R14", ParameterUnit::kNone},
    {'R', 15, "入力値R15", ParameterUnit::kNone},
    {'I', 4, "入力値I4", ParameterUnit::kNone, "", 1.0},
    {'R', 16, "入力値R16", ParameterUnit::kNone, "", 1.0},
};
// The entry has an empty range, so the declaration sets no limit on it and a blank stays 0. The
// angle R2 stands before the factors.
inline constexpr DeviceParameter k10051[] = {
    {'R', 1, "基準耐力F", ParameterUnit::kForce},
    {'I', 2, "カタログ番号", ParameterUnit::kNone, "", 0.0, "entry"},
    {'I', 3, "種別", ParameterUnit::kNone},
    {'R', 2, "取付角度", ParameterUnit::kDegree},
    {'R', 3, "係数", ParameterUnit::kNone, "", 1.0},
    {'R', 4, "耐力の倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// Has no stiffness or strength of the device itself, just a catalogue number, a factor, the series
// spring and the installation values; the stiffness R2 is that of the series spring.
inline constexpr DeviceParameter k10911[] = {
    {'I', 2, "カタログ番号", ParameterUnit::kNone, "", 0.0, "entry"},
    {'R', 1, "倍率m", ParameterUnit::kNone, "", 1.0},
    {'I', 3, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 2, "直列ばね剛性", ParameterUnit::kStiffness},
    {'R', 3, "設置角度", ParameterUnit::kDegree},
    {'R', 4, "台数の倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// Shared by codes 11101 to 11105. The first four reals are factors on values, not the values, so
// they have no unit and a blank becomes 1, which changes nothing.
inline constexpr DeviceParameter k11101[] = {
    {'I', 2, "カタログ番号", ParameterUnit::kNone, "", 0.0, "entry"},
    {'R', 1, "第1減衰係数の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 2, "第2減衰係数の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 3, "リリーフ速度の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 4, "第3の値の倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 3, "支持ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 5, "支持ばね剛性", ParameterUnit::kStiffness},
    {'R', 6, "設置角度", ParameterUnit::kDegree},
    {'R', 7, "倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// Shared by codes 11011 and 11012. Separate switches say whether viscosity (I4) and gap (I5) come
// from the catalogue or from R2 and R3. A number typed in R2 with I4 at 0 is thus marked as not to
// be used.
inline constexpr DeviceParameter k11011[] = {
    {'I', 2, "カタログ番号", ParameterUnit::kNone, "", 0.0, "entry"},
    {'I', 3, "支持ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 1, "支持ばね剛性", ParameterUnit::kStiffness},
    {'I', 4, "粘度(0:カタログ 1:入力)", ParameterUnit::kNone, "0,1"},
    {'R', 2, "粘度", ParameterUnit::kNone},
    {'I', 5, "隙間(0:カタログ 1:入力)", ParameterUnit::kNone, "0,1"},
    {'R', 3, "隙間", ParameterUnit::kLength},
    {'R', 4, "温度", ParameterUnit::kCelsius},
    {'R', 5, "係数", ParameterUnit::kNone, "", 1.0},
    {'R', 6, "設置角度", ParameterUnit::kDegree},
    {'R', 7, "倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 6, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// Like k11011 without the gap and the last factor, so the temperature is R3 and not R4, and the
// count is I5 and not I6.
inline constexpr DeviceParameter k11021[] = {
    {'I', 2, "カタログ番号", ParameterUnit::kNone, "", 0.0, "entry"},
    {'I', 3, "支持ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 1, "支持ばね剛性", ParameterUnit::kStiffness},
    {'I', 4, "粘度(0:カタログ 1:入力)", ParameterUnit::kNone, "0,1"},
    {'R', 2, "粘度", ParameterUnit::kNone},
    {'R', 3, "温度", ParameterUnit::kCelsius},
    {'R', 4, "係数", ParameterUnit::kNone, "", 1.0},
    {'R', 5, "設置角度", ParameterUnit::kDegree},
    {'I', 5, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// The shortest of the catalogue dampers with a support spring: no viscosity or temperature, so the
// coefficient follows the spring stiffness as R2.
inline constexpr DeviceParameter k11121[] = {
    {'I', 2, "カタログ番号", ParameterUnit::kNone, "", 0.0, "entry"},
    {'I', 3, "支持ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 1, "支持ばね剛性", ParameterUnit::kStiffness},
    {'R', 2, "係数", ParameterUnit::kNone, "", 1.0},
    {'R', 3, "設置角度", ParameterUnit::kDegree},
    {'R', 4, "倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// The series stiffness R1 is stated for one device, and the count I4 and the factor R5 are given
// apart from it.
inline constexpr DeviceParameter k13001[] = {
    {'I', 2, "カタログ番号", ParameterUnit::kNone, "", 0.0, "entry"},
    {'I', 3, "直列ばね(0:なし 1:あり)", ParameterUnit::kNone, "0,1"},
    {'R', 1, "1台の直列ばね剛性", ParameterUnit::kStiffness},
    {'R', 2, "温度", ParameterUnit::kCelsius},
    {'R', 3, "力の倍率", ParameterUnit::kNone, "", 1.0},
    {'R', 4, "設置角度", ParameterUnit::kDegree},
    {'R', 5, "1台あたりの倍率", ParameterUnit::kNone, "", 1.0},
    {'I', 4, "台数", ParameterUnit::kNone, "0:", 1.0},
};
// clang-format on

}  // namespace device_parameters

// The rows are not in numerical order, so a lookup has to scan them. The third and fourth values
// give an integer the code fixes and its value: 1000 and 1100 share k1000 and differ in integer 2
// being 2 or 1. Code 5003 writes 0, 0 just to reach the last member. A new code needs a row here,
// and WellFormed then checks its table.
inline constexpr DeviceDeclaration kDeviceDeclarations[] = {
    {10, device_parameters::k10},
    {11, device_parameters::k11},
    {31, device_parameters::k31},
    {20, device_parameters::k20},
    {93, device_parameters::k93},
    {30, device_parameters::k30},
    {80, device_parameters::k80},
    {81, device_parameters::k81},
    {82, device_parameters::k82},
    {90, device_parameters::k90},
    {91, device_parameters::k91},
    {92, device_parameters::k92},
    {95, device_parameters::k95},
    {96, device_parameters::k96},
    {97, device_parameters::k97},
    {98, device_parameters::k98},
    {100, device_parameters::k100},
    {101, device_parameters::k100},
    {102, device_parameters::k100},
    {103, device_parameters::k100},
    {110, device_parameters::k110},
    {111, device_parameters::k110},
    {112, device_parameters::k110},
    {113, device_parameters::k110},
    {117, device_parameters::k117},
    {120, device_parameters::k120},
    {121, device_parameters::k120},
    {122, device_parameters::k120},
    {130, device_parameters::k130},
    {131, device_parameters::k130},
    {140, device_parameters::k140},
    {141, device_parameters::k140},
    {142, device_parameters::k140},
    {143, device_parameters::k140},
    {150, device_parameters::k150},
    {151, device_parameters::k151},
    {200, device_parameters::k200},
    {201, device_parameters::k200},
    {202, device_parameters::k200},
    {203, device_parameters::k200},
    {210, device_parameters::k210},
    {211, device_parameters::k210},
    {212, device_parameters::k210},
    {213, device_parameters::k210},
    {217, device_parameters::k217},
    {300, device_parameters::k300},
    {301, device_parameters::k300},
    {1000, device_parameters::k1000, 2, 2},
    {1100, device_parameters::k1000, 2, 1},
    {1010, device_parameters::k1010, 2, 2},
    {1020, device_parameters::k1020, 2, 2},
    {1030, device_parameters::k1030, 2, 2},
    {1110, device_parameters::k1010, 2, 1},
    {1120, device_parameters::k1020, 2, 1},
    {1130, device_parameters::k1030, 2, 1},
    {2000, device_parameters::k2000, 3, 0},
    {1101, device_parameters::k1101},
    {1102, device_parameters::k1102},
    {1021, device_parameters::k1021},
    {1022, device_parameters::k1022},
    {1031, device_parameters::k1031},
    {1032, device_parameters::k1032},
    {2001, device_parameters::k2001},
    {2002, device_parameters::k2001},
    {3011, device_parameters::k3011},
    {3012, device_parameters::k3012},
    {3013, device_parameters::k3013},
    {4000, device_parameters::k4000},
    {4005, device_parameters::k4005},
    {5001, device_parameters::k5001},
    {5002, device_parameters::k5002},
    {5003, device_parameters::k5003, 0, 0, false},
    {10051, device_parameters::k10051},
    {10911, device_parameters::k10911},
    {11101, device_parameters::k11101},
    {11102, device_parameters::k11101},
    {11103, device_parameters::k11101},
    {11104, device_parameters::k11101},
    {11105, device_parameters::k11101},
    {11011, device_parameters::k11011},
    {11012, device_parameters::k11011},
    {11021, device_parameters::k11021},
    {11121, device_parameters::k11121},
    {13001, device_parameters::k13001},
};

namespace device_parameters {
// Indexes rather than pointers in the compile-time lookups (-1: none).
constexpr int DeclarationIndex(int32_t code) {
  // 0 means no code, so it is answered before the search; a row with code 0 would not be found.
  if (code == 0) return -1;
  // The first match is the only one, as WellFormed admits each code once. The index is a place in
  // kDeviceDeclarations and changes when rows are moved, so it must not be stored.
  for (size_t i = 0; i < std::size(kDeviceDeclarations); ++i)
    if (kDeviceDeclarations[i].code == code) return static_cast<int>(i);
  return -1;
}
// Compares the text and not the pointers, since equal literals may have different addresses. The
// null test comes first because a string_view cannot be made from a null pointer; a parameter
// without a key matches no name, not even an empty one.
constexpr bool SameKey(const char* a, std::string_view b) { return a != nullptr && std::string_view(a) == b; }
// Gives the row in the code's table, not the field number: for code 151 "entry" is row 5, counted
// from 0, and that row fills integer 3. An unknown code and an unknown name both give -1.
constexpr int ParameterIndex(int32_t code, std::string_view key) {
  const int d = DeclarationIndex(code);
  // Has to come before the subscript, since -1 cast to size_t would be a huge index.
  if (d < 0) return -1;
  const std::span<const DeviceParameter> parameters = kDeviceDeclarations[static_cast<size_t>(d)].parameters;
  for (size_t i = 0; i < parameters.size(); ++i)
    if (SameKey(parameters[i].key, key)) return static_cast<int>(i);
  return -1;
}
// Needs a code that is declared and an index that ParameterIndex gave for the same code; nothing
// is checked here. In constant evaluation a wrong index is a compile error, at run time it is
// undefined. The reference is to a static table and stays valid.
constexpr const DeviceParameter& Parameter(int32_t code, int index) {
  return kDeviceDeclarations[static_cast<size_t>(DeclarationIndex(code))].parameters[static_cast<size_t>(index)];
}
}  // namespace device_parameters

// The declaration of a code (exact match), nullptr when the code has none.
constexpr const DeviceDeclaration* FindDeviceDeclaration(int32_t code) {
  // Meant for codes known only at run time, hence a pointer and not a compile error. The result
  // points into the static table and must not be freed. A code that is found may still have
  // modelled = false, as 5003 does, so callers that need a model must test that as well.
  const int d = device_parameters::DeclarationIndex(code);
  return d < 0 ? nullptr : &kDeviceDeclarations[static_cast<size_t>(d)];
}

// The definition real that a code's parameter `key` fills; a name the code does not declare does
// not compile.
consteval int16_t DeclaredReal(int32_t code, std::string_view key) {
  // As the function is consteval, a throw that is reached makes the call no constant expression
  // and so stops the build; nothing is thrown at run time. DeclaredReal(4005, "stiffness") is 2,
  // while "count" of the same code does not compile, being an integer. The test for i < 0 must
  // stay first, because Parameter does not check its index.
  const int i = device_parameters::ParameterIndex(code, key);
  if (i < 0 || device_parameters::Parameter(code, i).type != 'R') throw "no such real parameter";
  return device_parameters::Parameter(code, i).field;
}
consteval int16_t DeclaredInteger(int32_t code, std::string_view key) {
  // The integer counterpart. It spares the models from knowing where a code keeps its catalogue
  // entry: "entry" is integer 3 for code 100 and integer 2 for code 1032.
  const int i = device_parameters::ParameterIndex(code, key);
  if (i < 0 || device_parameters::Parameter(code, i).type != 'I') throw "no such integer parameter";
  return device_parameters::Parameter(code, i).field;
}

namespace device_parameters {
// Every code declared once; within a code each definition field filled once, integers 2 to 10
// (integer 1 is the code) and reals 1 to 19, the integer the code fixes not on the line, and
// every name given once.
constexpr bool WellFormed() {
  // Runs in the compiler through the static_assert below, so the nested loops cost nothing at run
  // time.
  for (const DeviceDeclaration& d : kDeviceDeclarations) {
    int codes = 0;
    // The count includes the row itself, so a code declared once gives 1 and a repeated one at
    // least 2.
    for (const DeviceDeclaration& e : kDeviceDeclarations) codes += e.code == d.code ? 1 : 0;
    if (codes != 1 || d.parameters.empty()) return false;
    for (size_t i = 0; i < d.parameters.size(); ++i) {
      const DeviceParameter& p = d.parameters[i];
      // The else branch also catches a wrong letter: a type that is neither 'I' nor 'R' fails at
      // once, whatever its field.
      if (p.type == 'I' ? (p.field < 2 || p.field > 10) : (p.type != 'R' || p.field < 1 || p.field > 19)) return false;
      // A fixed integer that also had a column would have two sources. With constantInteger at 0
      // this cannot match, because the line above has already limited integers to 2 and up.
      if (p.type == 'I' && p.field == d.constantInteger) return false;
      // Comparing with the earlier rows alone is enough to meet every pair once.
      for (size_t j = 0; j < i; ++j) {
        const DeviceParameter& q = d.parameters[j];
        // Kind and number must both agree to clash, so I3 and R3 may stand in one table.
        if (q.type == p.type && q.field == p.field) return false;
        // Many rows have no key and must not count as equal; the null test also keeps SameKey from
        // building a string_view from a null pointer. The kind is not compared, so a name is
        // unique across integers and reals and ParameterIndex can have just one answer.
        if (p.key != nullptr && SameKey(q.key, p.key)) return false;
      }
    }
  }
  return true;
}
// Checked in every source that includes this header, so a faulty row stops the build before a line
// can be read into a wrong field.
static_assert(WellFormed(), "a device parameter declared twice or outside the definition's fields");
}  // namespace device_parameters

// A device whose multi-shear-spring elements' springs are set up by another code's rule: each of
// the rule's parameters is one of the device's own fields.
struct RuleSource {
  // Has to match a key in the rule's table letter for letter; ReusesComplete finds a misspelled
  // one.
  const char* ruleKey;  // the rule's parameter
  // Must equal the type of the rule's own parameter, not just exist in the device's table.
  char type;            // the device's field that holds it
  int16_t field;
};
// The sources are a view of a static table, like DeviceDeclaration::parameters. Both codes need a
// declaration.
struct RuleReuse {
  int32_t device;
  int32_t rule;
  std::span<const RuleSource> sources;
};

namespace device_parameters {
// The springs of code 4005 take the code-4000 initialiser for their stored values.
inline constexpr RuleSource k4005As4000[] = {{"elastic", 'R', 1}, {"viscous", 'R', 2}, {"equivalent", 'R', 3}};
}  // namespace device_parameters

// A further device that borrows a rule gets its own source table and a row here. ReusesComplete
// then checks that the kinds of the fields agree, but it does not compare units or shares.
inline constexpr RuleReuse kRuleReuses[] = {{4005, 4000, device_parameters::k4005As4000}};

// The codes whose multi-shear-spring elements pass their values to their springs by the
// declarations' shares.
inline constexpr int32_t kShearSpringSharedCodes[] = {4000, 4005};

// The device's field that gives the rule's parameter `key` to the springs of `reuse`; a rule
// parameter without a source does not compile.
consteval int16_t RuleSourceField(const RuleReuse& reuse, std::string_view key) {
  // For the reuse of 4000 by 4005 the key "viscous" gives 2, real 2 of the device. Only the number
  // is returned; the kind is that of the rule's parameter, which ReusesComplete guarantees.
  for (const RuleSource& source : reuse.sources)
    if (device_parameters::SameKey(source.ruleKey, key)) return source.field;
  // Reached at compile time only, where it turns a missing source into a build error.
  throw "the rule's parameter has no source in the device";
}
// The order of the arguments matters: (4005, 4000) is found, (4000, 4005) does not compile. The
// reference is to the static table, so it can be passed straight to RuleSourceField.
consteval const RuleReuse& FindRuleReuse(int32_t device, int32_t rule) {
  for (const RuleReuse& reuse : kRuleReuses)
    if (reuse.device == device && reuse.rule == rule) return reuse;
  throw "no such reuse";
}

namespace device_parameters {
// Every parameter of a reused rule comes from exactly one field the device declares, of the same
// kind; every value of a code that passes its values to springs says how.
constexpr bool ReusesComplete() {
  // Starts from the rule's parameters and looks for their sources, so a parameter added to a
  // reused rule breaks the build until each device that borrows it names a field.
  for (const RuleReuse& reuse : kRuleReuses) {
    const int ruleIndex = DeclarationIndex(reuse.rule), deviceIndex = DeclarationIndex(reuse.device);
    if (ruleIndex < 0 || deviceIndex < 0) return false;
    const DeviceDeclaration& rule = kDeviceDeclarations[static_cast<size_t>(ruleIndex)];
    const DeviceDeclaration& device = kDeviceDeclarations[static_cast<size_t>(deviceIndex)];
    for (const DeviceParameter& p : rule.parameters) {
      // Must end at exactly 1: 0 is a parameter without a value, 2 would leave open which field
      // counts.
      int sources = 0;
      for (const RuleSource& source : reuse.sources) {
        // A rule parameter without a key matches no source and ends with a count of 0, so every
        // parameter of a reused rule has to be named.
        if (!SameKey(p.key, source.ruleKey)) continue;
        ++sources;
        bool declared = false;
        // The device must have the field on its own line; a field that exists in the definition
        // but is not declared for this code would hold nothing the user typed.
        for (const DeviceParameter& q : device.parameters) declared |= q.type == source.type && q.field == source.field;
        if (!declared || source.type != p.type) return false;
      }
      if (sources != 1) return false;
    }
    // The loop above skips a source whose key the rule does not have. As each rule parameter has
    // exactly one source by now, any extra entry shows up here as a difference in number; for 4005
    // both are 3.
    if (reuse.sources.size() != rule.parameters.size()) return false;
  }
  // Covers the whole table of each code, reserved rows too, so a column added to 4000 or 4005 must
  // state how the springs get it.
  for (int32_t code : kShearSpringSharedCodes) {
    const int d = DeclarationIndex(code);
    if (d < 0) return false;
    for (const DeviceParameter& p : kDeviceDeclarations[static_cast<size_t>(d)].parameters)
      if (p.share == ShearSpringShare::kNotPassed) return false;
  }
  return true;
}
// Placed after both tables and the list of codes because it reads all of them. A failure names no
// row, so look first at the latest change to the codes 4000 and 4005.
static_assert(ReusesComplete(), "a reused rule's parameter without a source, or a spring value without its share");
}  // namespace device_parameters

}  // namespace pallix
