// Names of the fields of the element records: the model's 16-bit and 64-bit values (units 23 and
// 25), which the pre-check writes and the response program reads, and the response's results of
// an element (units 31 and 33). The number beside each name is the field's place in the record,
// fixed by the work files: it must not change. Fields whose meaning depends on the table kind
// carry the kind in their name.
#pragma once

#include <cmath>

#include "solvercore/constants.h"

namespace core {

// ---- Elements (multi-shear-spring elements and their springs, torsion, sway, rocking and
// vertical springs, frame elements) ----
// ---- Unit 23 ----
inline constexpr int ELEMENT_DEFINITION = 1;               // its special restoring-force definition (TABLE_REST item, 0 none)
inline constexpr int ELEMENT_RULE_TYPE = 2;                // hysteresis rule type (a frame element's FrameRuleType)
inline constexpr int ELEMENT_SKELETON_TYPE = 3;            // 0 linear, 1 bilinear, 2 trilinear
inline constexpr int ELEMENT_DUCTILITY = 4;                // ductility kind ("*Duct" where the input gives none)
inline constexpr int FRAME_ELEMENT_SECOND_DUCTILITY = 54;  // a frame element's second set's ("*FrESDuct")
// Field 5 is DEVICE_ELEMENT_FLAG_FIELD (constants.h): 1 when the device drivers step the element.
inline constexpr int ELEMENT_DEPENDENCE_ROW = 6;         // row of the dependence table (code 97, devices)
inline constexpr int ELEMENT_RESTORING_FORCE_CODE = 21;  // 0 for a frame element on its own values
// A number the restoring-force code takes: of the spring-set codes (1000-1199, 2000-2099) the
// number of component sets, of code 10 the form of its law, of code 97 the catalogue entry; the
// spring-set codes' second count from 23.
inline constexpr int ELEMENT_CODE_PARAMETER = 22;
inline constexpr int ELEMENT_CODE_SECOND_PARAMETER = 23;
inline constexpr int ELEMENT_COUPLING_SWITCH = 26;  // spring-set codes: 1 couples the component sets
inline constexpr int ELEMENT_HISTORY_DEVICE = 36;   // the element's number among the device histories
inline constexpr int ELEMENT_FLOOR_ELEMENT = 41;    // the floor element the element belongs to (0 none)
// The two ends: levels of the frame (frame elements) or floors (multi-shear-spring elements),
// below 1 the base; the end order code says which is the lower: 1 and 2 the first, 3 and 4 the
// second (any other code keeps the ends of the element before).
inline constexpr int ELEMENT_END_1 = 42;
inline constexpr int ELEMENT_END_2 = 43;
inline constexpr int ELEMENT_END_ORDER = 44;
inline constexpr int FRAME_ELEMENT_FORM = 45;     // frame elements: 0 spring, 1 beam
inline constexpr int FRAME_ELEMENT_FOLLOWS = 46;  // frame elements: the element of the frame it follows (0 none)

// ---- Floor elements (TABLE_FLEL): the two floors and their order code, as ELEMENT_END_* ----
inline constexpr int FLOOR_ELEMENT_FLOOR_1 = 1;
inline constexpr int FLOOR_ELEMENT_FLOOR_2 = 2;
inline constexpr int FLOOR_ELEMENT_END_ORDER = 3;

// ---- Frames (TABLE_FRAM) and their levels (TABLE_FRMA) ----
// The frame model ("*Rank"; 0 until set: 1 when levels and elements are as many, else 2): 1 the
// element forces through the frame's element incidence, 2 beams with end rotations.
inline constexpr int FRAME_MODEL = 1;
inline constexpr int FRAME_PLACEMENT = 2;  // frames and levels: 1 along a line, 2 at an angle
// "*FramModl" L (3: a frame without elements gives its levels only). The solver builds the frame
// from it: 0 springs only (the lateral matrix), 1 with the members' rotations (the full matrix
// condensed), 3 the frame's given matrix; any other value builds nothing.
inline constexpr int FRAME_LOADING_MODE = 7;
// "*FramModl" P: 0 elements from the level vectors, 1 projected. The assemblies: 0 place the
// frame matrix through its levels, 1 place the frame's springs one by one (with their offsets).
inline constexpr int FRAME_LOADER = 8;
inline constexpr int FRAME_LEVEL_FLOOR = 1;  // the floor of a level
inline constexpr int SPRING_PLACEMENT = 41;  // sway and rocking springs: as FRAME_PLACEMENT
inline constexpr int PANEL_FLOOR = 1;        // panels (TABLE_PANL): the floor of the panel, 0 the base

// ---- Building (TABLE_BUILDING) ----
inline constexpr int BUILDING_HISTORY_DEVICES = 76;  // how many devices keep a history

// ---- Unit 25 ----
// A skeleton the input gives directly: the stiffnesses K1 .. K3 from 1 and the forces from 6 as
// given, times their enlargement factors (the frame elements' second set: stiffnesses from 102,
// factor 105), give the skeleton's fields below.
inline constexpr int ELEMENT_INPUT_STIFFNESSES = 1;
inline constexpr int ELEMENT_STIFFNESS_FACTOR = 4;
inline constexpr int ELEMENT_INPUT_FORCES = 6;
inline constexpr int ELEMENT_FORCE_FACTOR = 10;
inline constexpr int FRAME_ELEMENT_SECOND_INPUT_STIFFNESSES = 102;
inline constexpr int FRAME_ELEMENT_SECOND_STIFFNESS_FACTOR = 105;
// Skeleton of an element: the break deformations, the three stiffness ratios from 16, the
// stiffnesses of its branches from the initial one and the break forces (frame elements' second
// set: 121, 122, ratios from 126, stiffnesses from 106); code 98: its gap. Codes 80 and 81 take a
// third break point and a fourth branch, whose falling force stops at ELEMENT_80_LEAST_FORCE.
inline constexpr int ELEMENT_FIRST_BREAK_DEFORMATION = 11;
inline constexpr int ELEMENT_SECOND_BREAK_DEFORMATION = 12;
inline constexpr int ELEMENT_THIRD_BREAK_DEFORMATION = 13;
inline constexpr int ELEMENT_STIFFNESS_RATIOS = 16;
inline constexpr int ELEMENT_98_GAP = 18;
// The real given with the element's restoring-force number on its input line: the factor of the
// code-90 and code-93 conversions of the pre-check.
inline constexpr int ELEMENT_REST_FACTOR = 20;
inline constexpr int ELEMENT_INITIAL_STIFFNESS = 21;  // of a device: its elastic stiffness
inline constexpr int ELEMENT_SECOND_STIFFNESS = 22;
inline constexpr int ELEMENT_THIRD_STIFFNESS = 23;
inline constexpr int ELEMENT_FOURTH_STIFFNESS = 24;
inline constexpr int ELEMENT_FIRST_BREAK_FORCE = 26;
inline constexpr int ELEMENT_SECOND_BREAK_FORCE = 27;
inline constexpr int ELEMENT_THIRD_BREAK_FORCE = 28;
inline constexpr int ELEMENT_80_LEAST_FORCE = 29;
// Devices of codes 4000-4009, 5001 and 5002: the value the structure matrices take for them, left
// by the pre-check's initialisation (other elements: the skeleton's third break force).
inline constexpr int DEVICE_ASSEMBLY_VALUE = 28;
// Damping of the element-wise damping types: ratio h ("*...Damp4" first), coefficient c
// ("*...Damp5"), period T ("*...Damp4" second).
inline constexpr int ELEMENT_DAMPING_RATIO = 31;
inline constexpr int ELEMENT_DAMPING_COEFFICIENT = 32;
inline constexpr int ELEMENT_DAMPING_PERIOD = 33;
// P-delta: the axial force N (a negative value is a factor on the reference load, a weight of
// FloorElementWeightField or BuildingWeightField) and the height h (0 or less: the frame element's
// length or the multi-shear-spring element's height).
inline constexpr int ELEMENT_AXIAL_FORCE = 34;
inline constexpr int ELEMENT_PDELTA_HEIGHT = 35;
// The design amplitude ("*...InDi") and the force and the secant stiffness at it, which the
// pre-check's device initialisers work out; with the stiffness a non-device element enters the
// assembled stiffness; codes 4000-4009 keep their third parameter in 38.
inline constexpr int ELEMENT_DESIGN_AMPLITUDE = 36;
inline constexpr int ELEMENT_EQUIVALENT_FORCE = 37;
inline constexpr int ELEMENT_EQUIVALENT_STIFFNESS = 38;
inline constexpr int ELEMENT_INITIAL_FORCE = 40;  // "*...InFo": the force the element starts each wave with
// Spring-set codes below 3000 carrying the device flag: the value the mode-0 device assembly hands
// the springs' Maxwell terms as their step h (the response program hands its own step).
inline constexpr int ELEMENT_SPRING_SET_ASSEMBLY_STEP = 57;
inline constexpr int FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS = 121;
inline constexpr int FRAME_ELEMENT_SECOND_STIFFNESSES = 107;  // 107, 108: the second set's K2 and K3
// The second set's design amplitude ("*FrESInDi"), at which the beam's shear spring is evaluated.
inline constexpr int FRAME_ELEMENT_SECOND_DESIGN_AMPLITUDE = 116;
inline constexpr int FRAME_ELEMENT_SECOND_STIFFNESS_RATIOS = 126;
// The divisor of the ratio of the element's largest deformation kept at the wave's end (result
// field 6; the second direction of a beam: 119); taken as the input gives it.
inline constexpr int ELEMENT_RATIO_DIVISOR = 39;
inline constexpr int FRAME_ELEMENT_SECOND_RATIO_DIVISOR = 119;
inline constexpr int ELEMENT_SPRING_ANGLE = 71;  // sway and rocking springs: angle of the spring (radians)
inline constexpr int ELEMENT_SPRING_LEVER = 72;  // sway and rocking springs: lever arm (eccentricity)
// Sway and rocking springs as the input places them (SPRING_PLACEMENT): the angle in degrees (2: a
// point and an angle) and the two points x1, y1, x2, y2 from 66 (1: along a line; 2: the first).
inline constexpr int SPRING_INPUT_ANGLE = 61;
inline constexpr int SPRING_POINTS = 66;
// Vertical springs: the plan position (grid line plus offset); the rocking stiffness takes them
// about the springs' stiffness centre.
inline constexpr int VERTICAL_SPRING_X = 63;
inline constexpr int VERTICAL_SPRING_Y = 64;
// Frame elements: length and angle between the ends' floors, offsets at the two ends (63 at
// ELEMENT_END_2, 64 at ELEMENT_END_1), lever arm about the floor rotation, section values and the
// reference stiffness of the second set.
inline constexpr int FRAME_ELEMENT_LENGTH = 61;
inline constexpr int FRAME_ELEMENT_ANGLE = 62;
inline constexpr int FRAME_ELEMENT_OFFSET_AT_END_2 = 63;
inline constexpr int FRAME_ELEMENT_OFFSET_AT_END_1 = 64;
inline constexpr int FRAME_ELEMENT_LEVER = 67;
// A spring-form frame element: the value given with its stiffnesses ("R65") and the same times
// the stiffness factor, whose ratio to the initial stiffness is the square of FRAME_ELEMENT_LEVER.
inline constexpr int FRAME_ELEMENT_INPUT_LEVER_STIFFNESS = 65;
inline constexpr int FRAME_ELEMENT_LEVER_STIFFNESS = 66;
// A beam's second moment as given and its factor (their product FRAME_ELEMENT_SECOND_MOMENT).
inline constexpr int FRAME_ELEMENT_INPUT_SECOND_MOMENT = 82;
inline constexpr int FRAME_ELEMENT_SECOND_MOMENT_FACTOR = 85;
inline constexpr int FRAME_ELEMENT_YOUNG_MODULUS = 81;
inline constexpr int FRAME_ELEMENT_SECOND_MOMENT = 86;
inline constexpr int FRAME_ELEMENT_SHEAR_MODULUS = 101;
inline constexpr int FRAME_ELEMENT_SECOND_REFERENCE_STIFFNESS = 106;
inline constexpr int FRAME_ELEMENT_SHEAR_AREA = 118;  // a beam of code 0: its shear area A'
// A beam's damping coefficients of bending ("*FrEBDamp5") and shear ("*FrESDamp5"): the damping
// type 31 builds the beam's matrix with them in place of I and A' (E = G = 1).
inline constexpr int FRAME_ELEMENT_BENDING_DAMPING_COEFFICIENT = 92;
inline constexpr int FRAME_ELEMENT_SHEAR_DAMPING_COEFFICIENT = 112;
// Multi-shear-spring elements: lever arms in X and Y from the centre of the floor of ELEMENT_END_2
// (67, 68: MssLeverField; a base element's only ones) and of ELEMENT_END_1 (79, 80:
// MssEnd1LeverField), the height and angle between the ends' floors, the equivalent stiffness in X
// and Y (75, 76: MssEquivalentStiffnessField); their shear springs: the spring's angle in radians.
// The element's angle in degrees as given, its position and that angle in radians, from which
// the lever arms are measured.
inline constexpr int MSS_ELEMENT_INPUT_ANGLE = 61;
inline constexpr int MSS_ELEMENT_POSITION_X = 64;
inline constexpr int MSS_ELEMENT_POSITION_Y = 65;
inline constexpr int MSS_ELEMENT_DIRECTION = 66;
inline constexpr int MSS_ELEMENT_LEVER_X = 67;
inline constexpr int MSS_ELEMENT_HEIGHT = 69;
inline constexpr int MSS_ELEMENT_ANGLE = 70;
inline constexpr int MSS_ELEMENT_DESIGN_AMPLITUDE_X = 71;  // "*MuSSInDi", "*BMSSInDi": X, and Y at 72
// "*MuSSInFo", "*BMSSInFo": the force in X (and Y at 78) the element starts each wave with,
// which the pre-check shares out to its springs' ELEMENT_INITIAL_FORCE.
inline constexpr int MSS_ELEMENT_INITIAL_FORCE_X = 77;
inline constexpr int MSS_ELEMENT_EQUIVALENT_STIFFNESS_X = 75;
inline constexpr int MSS_ELEMENT_END_1_LEVER_X = 79;
inline constexpr int MSS_SPRING_ANGLE = 61;
constexpr int MssLeverField(int direction) { return MSS_ELEMENT_LEVER_X - 1 + direction; }
constexpr int MssEnd1LeverField(int direction) { return MSS_ELEMENT_END_1_LEVER_X - 1 + direction; }
// The lever field of a direction at end 1 or end 2 (a base element's one pair is end 2's).
constexpr int MssEndLeverField(int end, int direction) {
  return end == 1 ? MssEnd1LeverField(direction) : MssLeverField(direction);
}
// The lever arms are kept in the element's turned axes, but a floor turns the element through
// its place in plan, whatever its angle (MSS_ELEMENT_DIRECTION, radians): the lever of a direction
// from the stored pair, turned back. An element at angle 0 keeps its stored values as they are.
inline double MssPlanLever(double leverX, double leverY, double angle, int direction) {
  if (angle == 0.0) return direction == 1 ? leverX : leverY;
  const double c = std::cos(angle), s = std::sin(angle);
  return direction == 1 ? leverX * c + leverY * s : leverY * c - leverX * s;
}
constexpr int MssEquivalentStiffnessField(int direction) { return MSS_ELEMENT_EQUIVALENT_STIFFNESS_X - 1 + direction; }
// Frames and frame levels: the angle (radians) and lever arm of their placement, from the angle
// in degrees and the two points x1, y1, x2, y2 from 6 as the input places them (FRAME_PLACEMENT).
inline constexpr int FRAME_ANGLE = 10;
inline constexpr int FRAME_LEVER = 11;
inline constexpr int FRAME_INPUT_ANGLE = 1;
inline constexpr int FRAME_POINTS = 6;
// Floor elements: the height and angle between the two floors (the height the divisor of the
// ratios of result fields 4 .. 49) and the weight the element carries in X and Y (the floors'
// weights above it), the divisor of the ratios of result fields 11 and 31 and the P-delta
// reference load (FloorElementWeightField).
inline constexpr int FLOOR_ELEMENT_HEIGHT = 1;
inline constexpr int FLOOR_ELEMENT_ANGLE = 2;
inline constexpr int FLOOR_ELEMENT_X_WEIGHT = 6;
inline constexpr int FLOOR_ELEMENT_Y_WEIGHT = 7;
constexpr int FloorElementWeightField(int direction) { return FLOOR_ELEMENT_X_WEIGHT - 1 + direction; }
// Floors (TABLE_FLOR): the height above the base (the rocking mapping of the structure matrices),
// the centre (of the panels' weights, or as the input places it), the centre relative to the base's
// centre (BASE_CENTRE_X, Y; the base-relative mapping), the extent (x1, y1, x2, y2 from 13), and the
// weights in X and Y and the rotational inertia (FloorMassField) with their damping ratios
// (FloorDampingRatioField, damping type 24).
inline constexpr int FLOOR_LEVEL_LINE = 1;  // unit 23: the Z grid line of the floor's level (default its number)
inline constexpr int FLOOR_HEIGHT = 8;
inline constexpr int FLOOR_CENTRE_X = 9;
inline constexpr int FLOOR_CENTRE_Y = 10;
inline constexpr int FLOOR_RELATIVE_X = 11;
inline constexpr int FLOOR_RELATIVE_Y = 12;
inline constexpr int FLOOR_EXTENT = 13;
inline constexpr int FLOOR_X_WEIGHT = 21;
inline constexpr int FLOOR_Y_WEIGHT = 22;
inline constexpr int FLOOR_ROTATIONAL_INERTIA = 23;
inline constexpr int FLOOR_DAMPING_RATIOS = 31;
constexpr int FloorMassField(int group) { return FLOOR_X_WEIGHT - 1 + group; }  // group 1 X, 2 Y, 3 rotation
constexpr int FloorDampingRatioField(int group) { return FLOOR_DAMPING_RATIOS - 1 + group; }
// The base (TABLE_BUILDING): its centre, its extent (x1, y1, x2, y2 from 9), its weights in X and Y
// and rotational inertia (21 to 23, as the floors') and the two rocking inertias.
inline constexpr int BASE_CENTRE_X = 7;
inline constexpr int BASE_CENTRE_Y = 8;
inline constexpr int BASE_EXTENT = 9;
inline constexpr int BASE_X_WEIGHT = 21;
inline constexpr int BASE_Y_WEIGHT = 22;
inline constexpr int BASE_ROTATIONAL_INERTIA = 23;
inline constexpr int BASE_ROCKING_INERTIA_X = 24;
inline constexpr int BASE_ROCKING_INERTIA_Y = 25;
// Grid lines (TABLE_GRID): the spacing from the line before and the position summed from them.
inline constexpr int GRID_SPACING = 1;
inline constexpr int GRID_POSITION = 2;
// Panels (TABLE_PANL): the position, the weights in X and Y, the rotational inertia and the two
// rocking inertias (a base panel's), each given or, by the "*Weig" method, worked out about the
// centre of its floor or of the base.
inline constexpr int PANEL_X = 3;
inline constexpr int PANEL_Y = 4;
inline constexpr int PANEL_X_WEIGHT = 6;
inline constexpr int PANEL_Y_WEIGHT = 7;
inline constexpr int PANEL_ROTATIONAL_INERTIA = 8;
inline constexpr int PANEL_ROCKING_INERTIA_X = 9;
inline constexpr int PANEL_ROCKING_INERTIA_Y = 10;
// The eigen results of the superstructure and of the whole structure (TABLE_EIGEN_UPPER,
// TABLE_EIGEN_ALL), one item per mode: eigenvalue, circular frequency, period (mode 1's is the
// first period the element-wise damping types scale with), frequency, participation factors in X, Y and
// rotation, generalised mass and stiffness, the mode's damping ratio (as the damping matrix was
// built) and the generalised damping.
inline constexpr int EIGEN_VALUE = 1;
inline constexpr int EIGEN_CIRCULAR_FREQUENCY = 2;
inline constexpr int EIGEN_PERIOD = 3;
inline constexpr int EIGEN_FREQUENCY = 4;
inline constexpr int EIGEN_PARTICIPATION_X = 5;
inline constexpr int EIGEN_PARTICIPATION_Y = 6;
inline constexpr int EIGEN_PARTICIPATION_R = 7;
inline constexpr int EIGEN_GENERALISED_MASS = 8;
inline constexpr int EIGEN_GENERALISED_STIFFNESS = 9;
inline constexpr int EIGEN_DAMPING_RATIO = 10;
inline constexpr int EIGEN_GENERALISED_DAMPING = 11;
// The building: its total weight in X and Y (the base's and every floor's), the divisor of the
// ratios of result fields 8 and 18 and the P-delta reference load of the base springs
// (BuildingWeightField); the first circular frequency of the eigenvalue analysis.
inline constexpr int BUILDING_X_WEIGHT = 48;
inline constexpr int BUILDING_Y_WEIGHT = 49;
constexpr int BuildingWeightField(int direction) { return BUILDING_X_WEIGHT - 1 + direction; }
inline constexpr int BUILDING_EIGEN_CIRCULAR_FREQUENCY = 50;

// ---- Unit 31 ----
inline constexpr int RESULT_DIRECTION_WORD_1 = 1;  // the rule's direction words of the previous step
inline constexpr int RESULT_DIRECTION_WORD_2 = 2;
inline constexpr int RESULT_RULE_INTEGERS = 3;  // fields 3 to 10: the rule's integer state I(16) to I(23)
// The branch the element is on and the branches it enters at the positive and the negative
// target (I(16) to I(18)); every element starts on branch 0 bound for 1 and -1 (code 98: 11, 0, 0).
inline constexpr int RESULT_BRANCH_CODE = 3;
inline constexpr int RESULT_POSITIVE_NEXT_BRANCH = 4;
inline constexpr int RESULT_NEGATIVE_NEXT_BRANCH = 5;
// I(20): the skeleton branch a spring set (codes 1000-1199, 2000-2099) is on, from 1; a frame
// element of code 0 starts at 1 as well.
inline constexpr int RESULT_SKELETON_BRANCH = 7;
// Code 1032 devices of a spring set: the direction and the friction state.
inline constexpr int RESULT_1032_DIRECTION = 9;
inline constexpr int RESULT_1032_FRICTION_STATE = 10;

// ---- Unit 33 ----
// Of every element: the device's deformation acceleration, velocity and deformation, the force,
// the frame pass's force, the relative deformation, the energy and the tangent stiffness at the end
// of the step (the previous step's at the next); fields 22 to 40 the rule's work values.
inline constexpr int RESULT_DEFORMATION_ACCELERATION = 12;
inline constexpr int RESULT_DEFORMATION_VELOCITY = 13;
inline constexpr int RESULT_DEFORMATION = 14;
inline constexpr int RESULT_FORCE = 15;
inline constexpr int RESULT_FRAME_PASS_FORCE = 16;
inline constexpr int RESULT_RELATIVE_DEFORMATION = 19;
inline constexpr int RESULT_ENERGY = 20;
inline constexpr int RESULT_TANGENT_STIFFNESS = 21;
// Fields 21 to 40 are the rule's state: the tangent stiffness above and its ratio to the initial
// one, the targets (where the current line ends on each side; code 98: its gap), the rule's own
// upper and lower points and two stiffnesses, and a frame element's reference tangent (the
// reference stiffness times the ratio). The wave's start lays them out: the targets at the first
// break point, the rule's points at the second (96, 97: the first), the stiffnesses at the initial
// one; code 95 keeps its largest and smallest reversal points in 35 to 38 instead.
inline constexpr int RESULT_STIFFNESS_RATIO = 22;
inline constexpr int RESULT_POSITIVE_TARGET_FORCE = 23;
inline constexpr int RESULT_POSITIVE_TARGET_DEFORMATION = 24;
inline constexpr int RESULT_NEGATIVE_TARGET_FORCE = 25;
inline constexpr int RESULT_NEGATIVE_TARGET_DEFORMATION = 26;
inline constexpr int RESULT_RULE_UPPER_FORCE = 31;
inline constexpr int RESULT_RULE_UPPER_DEFORMATION = 32;
inline constexpr int RESULT_RULE_LOWER_FORCE = 33;
inline constexpr int RESULT_RULE_LOWER_DEFORMATION = 34;
inline constexpr int RESULT_RULE_FIRST_STIFFNESS = 35;
inline constexpr int RESULT_RULE_SECOND_STIFFNESS = 36;
inline constexpr int RESULT_95_LARGEST_REVERSAL_FORCE = 35;
inline constexpr int RESULT_95_LARGEST_REVERSAL_DEFORMATION = 36;
inline constexpr int RESULT_95_SMALLEST_REVERSAL_FORCE = 37;
inline constexpr int RESULT_95_SMALLEST_REVERSAL_DEFORMATION = 38;
inline constexpr int RESULT_REFERENCE_TANGENT = 40;
// Spring-set codes (1000-1199, 2000-2099) of springs: the component sets' values V1 .. Vn from 51
// (at most ten), and two values the wave's start writes over 56 and 59: of codes 1000-1199 V1
// again and the definition's real 1, of codes 2000-2099 zero. A frame element's lie 40 higher
// (DeviceFieldOffset of the devices).
inline constexpr int SPRING_SET_RESULT_VALUES = 51;
inline constexpr int SPRING_SET_RESULT_FIRST_VALUE = 56;
inline constexpr int SPRING_SET_RESULT_FIRST_REAL = 59;
inline constexpr int RESULT_BEAM_SHEAR_AREA = 40;          // a beam of code 0: its current shear area
inline constexpr int RESULT_SUMMED_SECOND_STIFFNESS = 44;  // device springs: R(131)
inline constexpr int RESULT_SUMMED_FORCE_1 = 46;           // device springs: R(136)
inline constexpr int RESULT_SUMMED_FORCE_2 = 50;           // device springs: what D4 takes (D3 takes 46)
// Frame elements: the shear area the stiffness assembly last built the beam with (its own and its
// springs'), which the rule takes as its section factor.
inline constexpr int RESULT_SECTION_FACTOR = 80;
// Codes 4000-4009: the device's current stiffness (of a multi-shear-spring element X; Y at 54);
// codes 5001 and 5002: the value the structure matrices take. A frame element's device fields lie
// 40 higher (DeviceFieldOffset of the devices).
inline constexpr int RESULT_4000_STIFFNESS = 44;
inline constexpr int MSS_RESULT_Y_4000_STIFFNESS = 54;
inline constexpr int RESULT_5000_ASSEMBLY_VALUE = 66;
inline constexpr int RESULT_FRAME_ELEMENT_MEMBER_FORCE = 81;  // frame elements: what the member moments take
// Frame elements: the device's deformation acceleration, velocity and deformation over the
// element's relative ones, and their increments over the step.
inline constexpr int RESULT_FRAME_ELEMENT_ACCELERATION_RATIO = 52;
inline constexpr int RESULT_FRAME_ELEMENT_VELOCITY_RATIO = 53;
inline constexpr int RESULT_FRAME_ELEMENT_DEFORMATION_RATIO = 54;
inline constexpr int RESULT_FRAME_ELEMENT_ACCELERATION_INCREMENT = 57;
inline constexpr int RESULT_FRAME_ELEMENT_VELOCITY_INCREMENT = 58;
inline constexpr int RESULT_FRAME_ELEMENT_DEFORMATION_INCREMENT = 59;
// Code 1032 devices of a spring set: the deformation of the step before the last, the last
// deformation and velocity, amplitude, bounds, friction force and the three branch values from 36.
inline constexpr int RESULT_1032_PREVIOUS_DEFORMATION = 26;
inline constexpr int RESULT_1032_DEFORMATION = 27;
inline constexpr int RESULT_1032_VELOCITY = 28;
inline constexpr int RESULT_1032_AMPLITUDE = 31;
inline constexpr int RESULT_1032_UPPER = 32;
inline constexpr int RESULT_1032_LOWER = 33;
inline constexpr int RESULT_1032_FRICTION_FORCE = 34;
// Multi-shear-spring elements, X (Y at the field 20 higher): the sums of the springs' tangent
// stiffness (11) and of R(131) (41, Y 51), the force (15), the sums of R(136) (16) and R(137)
// (20), the deformation (18) and the energy (19); the coupling sums 48 and 49.
inline constexpr int MSS_RESULT_X_TANGENT_STIFFNESS = 11, MSS_RESULT_Y_TANGENT_STIFFNESS = 31;
inline constexpr int MSS_RESULT_X_SUMMED_SECOND_STIFFNESS = 41, MSS_RESULT_Y_SUMMED_SECOND_STIFFNESS = 51;
inline constexpr int MSS_RESULT_X_FORCE = 15, MSS_RESULT_Y_FORCE = 35;
inline constexpr int MSS_RESULT_X_SUMMED_FORCE_1 = 16, MSS_RESULT_Y_SUMMED_FORCE_1 = 36;
inline constexpr int MSS_RESULT_X_DEFORMATION = 18, MSS_RESULT_Y_DEFORMATION = 38;
inline constexpr int MSS_RESULT_X_ENERGY = 19, MSS_RESULT_Y_ENERGY = 39;
inline constexpr int MSS_RESULT_X_SUMMED_FORCE_2 = 20, MSS_RESULT_Y_SUMMED_FORCE_2 = 40;
inline constexpr int MSS_RESULT_XY_TANGENT_STIFFNESS = 48, MSS_RESULT_XY_SUMMED_SECOND_STIFFNESS = 49;
// Spring-set codes of multi-shear-spring elements: the component sets' values from 41 (X) and 51
// (Y), the first of them the sums of R(131) above; 46 and 56 as SPRING_SET_RESULT_FIRST_VALUE.
inline constexpr int MSS_RESULT_X_SPRING_SET_VALUES = 41, MSS_RESULT_Y_SPRING_SET_VALUES = 51;
inline constexpr int MSS_RESULT_X_SPRING_SET_FIRST_VALUE = 46, MSS_RESULT_Y_SPRING_SET_FIRST_VALUE = 56;
// Floor elements' resultants, in blocks of 20: X from 61, Y from 81 and the X-Y magnitude from
// 101 (FloorElementResultField). In a block: the element's own quantities 1-4 (absolute
// acceleration, then acceleration, velocity and deformation, relative or with the rocking), from
// 66 the largest in size of those quantities of the elements on it; X and Y only: the sum of its
// elements' forces (71), the force sums through the floor elements' transfer matrix (73) and the
// energies its multi-shear-spring and frame elements add (79). Field 114 holds the floor rotation
// between its ends; the step clears fields 61 to 120.
inline constexpr int FLOOR_ELEMENT_RESULT_STRIDE = 20;
inline constexpr int FLOOR_ELEMENT_RESULT_X_QUANTITIES = 61, FLOOR_ELEMENT_RESULT_Y_QUANTITIES = 81,
                     FLOOR_ELEMENT_RESULT_R_QUANTITIES = 101;
inline constexpr int FLOOR_ELEMENT_RESULT_X_LARGEST = 66, FLOOR_ELEMENT_RESULT_Y_LARGEST = 86,
                     FLOOR_ELEMENT_RESULT_R_LARGEST = 106;
inline constexpr int FLOOR_ELEMENT_RESULT_X_FORCE_SUM = 71, FLOOR_ELEMENT_RESULT_Y_FORCE_SUM = 91;
inline constexpr int FLOOR_ELEMENT_RESULT_X_TRANSFERRED_FORCE = 73, FLOOR_ELEMENT_RESULT_Y_TRANSFERRED_FORCE = 93;
inline constexpr int FLOOR_ELEMENT_RESULT_X_ENERGY = 79, FLOOR_ELEMENT_RESULT_Y_ENERGY = 99;
inline constexpr int FLOOR_ELEMENT_RESULT_FLOOR_ROTATION = 114;
inline constexpr int FLOOR_ELEMENT_RESULT_LAST = 120;
// The field of direction k (1 X, 2 Y, 3 the magnitude) of a quantity given by its X field.
constexpr int FloorElementResultField(int xField, int k) { return xField + FLOOR_ELEMENT_RESULT_STRIDE * (k - 1); }
// The building's resultants (TABLE_BUILDING), in blocks of 5: the largest in size of quantities
// 1-4 of the base's elements, X from 71, Y from 76 and the magnitude from 81; after each of the
// first two the sum of their forces (75, 80); the rocking springs' force sums in X and Y (86, 87).
// The step clears fields 71 to 89 (90 is FIRST_CIRCULAR_FREQUENCY_FIELD).
inline constexpr int BUILDING_RESULT_STRIDE = 5;
inline constexpr int BUILDING_RESULT_X_LARGEST = 71, BUILDING_RESULT_Y_LARGEST = 76, BUILDING_RESULT_R_LARGEST = 81;
inline constexpr int BUILDING_RESULT_X_FORCE_SUM = 75, BUILDING_RESULT_Y_FORCE_SUM = 80;
inline constexpr int BUILDING_RESULT_X_ROCKING_FORCE_SUM = 86, BUILDING_RESULT_Y_ROCKING_FORCE_SUM = 87;
constexpr int BuildingResultField(int xField, int k) { return xField + BUILDING_RESULT_STRIDE * (k - 1); }
// Floors (TABLE_FLOR): the restoring force on the floor's freedoms in X, Y and rotation (10, 20,
// 30: FloorRestoringForceField; with the added damping the devices' force D2 added), which the
// floor factor table divides by the floor's weight, stored at each step of factor mode 1; and the
// energy the floor's torsion springs hold, summed at each step.
inline constexpr int FLOOR_RESULT_X_RESTORING_FORCE = 10, FLOOR_RESULT_Y_RESTORING_FORCE = 20,
                     FLOOR_RESULT_R_RESTORING_FORCE = 30;
inline constexpr int FLOOR_RESULT_TORSION_ENERGY = 29;
// group 1 X, 2 Y, 3 rotation
constexpr int FloorRestoringForceField(int group) { return FLOOR_RESULT_X_RESTORING_FORCE * group; }
static_assert(FLOOR_ELEMENT_RESULT_Y_QUANTITIES == FloorElementResultField(FLOOR_ELEMENT_RESULT_X_QUANTITIES, 2) &&
              FLOOR_ELEMENT_RESULT_R_QUANTITIES == FloorElementResultField(FLOOR_ELEMENT_RESULT_X_QUANTITIES, 3) &&
              FLOOR_ELEMENT_RESULT_Y_LARGEST == FloorElementResultField(FLOOR_ELEMENT_RESULT_X_LARGEST, 2) &&
              FLOOR_ELEMENT_RESULT_R_LARGEST == FloorElementResultField(FLOOR_ELEMENT_RESULT_X_LARGEST, 3) &&
              FLOOR_ELEMENT_RESULT_Y_FORCE_SUM == FloorElementResultField(FLOOR_ELEMENT_RESULT_X_FORCE_SUM, 2) &&
              FLOOR_ELEMENT_RESULT_Y_TRANSFERRED_FORCE ==
                  FloorElementResultField(FLOOR_ELEMENT_RESULT_X_TRANSFERRED_FORCE, 2) &&
              FLOOR_ELEMENT_RESULT_Y_ENERGY == FloorElementResultField(FLOOR_ELEMENT_RESULT_X_ENERGY, 2) &&
              BUILDING_RESULT_Y_LARGEST == BuildingResultField(BUILDING_RESULT_X_LARGEST, 2) &&
              BUILDING_RESULT_R_LARGEST == BuildingResultField(BUILDING_RESULT_X_LARGEST, 3) &&
              BUILDING_RESULT_Y_FORCE_SUM == BuildingResultField(BUILDING_RESULT_X_FORCE_SUM, 2) &&
              FLOOR_RESULT_Y_RESTORING_FORCE == FloorRestoringForceField(2) &&
              FLOOR_RESULT_R_RESTORING_FORCE == FloorRestoringForceField(3));

}  // namespace core
