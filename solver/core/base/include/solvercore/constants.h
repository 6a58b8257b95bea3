// Numbers that fix the layout of the solver's work files and that every solver program, the
// result reader and their tests share: file units, table kinds, fixed fields and limits.
#pragma once

#include <cstdint>

#include "DimensionLimits.h"
#include "solvercore/headerwords.h"

namespace core {

// ---- File units ----------------------------------------------------------------------------
// Unit numbers name the files; the record store takes the unit as part of every address.
inline constexpr int UNIT_VELKORA5 = 11;         // control file, formatted
inline constexpr int UNIT_VELKWAVE = 12;         // wave control file, formatted
inline constexpr int UNIT_WAVE_LIST = 16;        // VlkWave1 of the wave folder (result reader)
inline constexpr int UNIT_WAVE_RECORD = 18;      // wave record files, binary sequential
inline constexpr int UNIT_MODEL_HEADER = 20;     // VlkCal00: 4-byte records
inline constexpr int UNIT_NAMES = 21;            // VlkCal01: 60-character texts
inline constexpr int UNIT_LABELS = 22;           // VlkCal02: 5-character texts
inline constexpr int UNIT_MODEL_SHORT = 23;      // VlkCal03: 16-bit integers
inline constexpr int UNIT_WAVE_TABLE = 24;       // VlkCal04: 32-bit integers (kind 0 only)
inline constexpr int UNIT_MODEL_REAL = 25;       // VlkCal05: 64-bit reals
inline constexpr int UNIT_MODEL_PAIR = 26;       // VlkCal06: 64-bit reals of the pair tables
inline constexpr int UNIT_RESULT_SHORT = 31;     // W##Rsp01: 16-bit integers
inline constexpr int UNIT_RESULT_LONG = 32;      // W##Rsp02: 32-bit integers
inline constexpr int UNIT_RESULT_REAL = 33;      // W##Rsp03: 64-bit reals
inline constexpr int UNIT_RESULT_PAIR = 34;      // W##Rsp04: 64-bit reals of the pair tables
inline constexpr int UNIT_HISTORY_SHORT = 36;    // W##Stp01: 16-bit element states
inline constexpr int UNIT_HISTORY_LONG = 37;     // addressed, never opened
inline constexpr int UNIT_HISTORY_REAL = 38;     // W##Stp03: 32-bit reals
inline constexpr int UNIT_HISTORY_EMPTY = 39;    // W##Stp04: no fields, stays empty
inline constexpr int UNIT_TEXT_INPUT = 41;       // catalogue files and the solver input text
inline constexpr int UNIT_PRECHECK_REPORT = 42;  // PreCheck.txt
inline constexpr int UNIT_ELEMENT_HISTORY = 51;  // per-element history work files

// Record lengths in bytes.
inline constexpr int RECL_MODEL_HEADER = 4;
inline constexpr int RECL_NAMES = 60;
inline constexpr int RECL_LABELS = 5;
inline constexpr int RECL_SHORT = 2;
inline constexpr int RECL_LONG = 4;
inline constexpr int RECL_REAL = 8;
inline constexpr int RECL_HISTORY_REAL = 4;
inline constexpr int RECL_ELEMENT_HISTORY = 8;

// ---- Table kinds -----------------------------------------------------------------------------
inline constexpr int TABLE_WAVE_CASES = 0;  // kind 0 of unit 24: the case wave table
inline constexpr int TABLE_BUILDING = 1;
inline constexpr int TABLE_FLOR = 2;
inline constexpr int TABLE_FLEL = 3;
inline constexpr int TABLE_MUSS = 4;
inline constexpr int TABLE_BMSS = 5;
inline constexpr int TABLE_MUSS_SPRING = 6;
inline constexpr int TABLE_BMSS_SPRING = 7;
inline constexpr int TABLE_FLTO = 8;
inline constexpr int TABLE_BATO = 9;
inline constexpr int TABLE_SWAY = 10;
inline constexpr int TABLE_ROCK = 11;
inline constexpr int TABLE_FRAM = 12;
inline constexpr int TABLE_FRMA = 13;
inline constexpr int TABLE_FREL = 14;
inline constexpr int TABLE_VERT = 15;
inline constexpr int TABLE_REST = 16;
inline constexpr int TABLE_PANL = 17;
inline constexpr int TABLE_GRID = 18;
inline constexpr int TABLE_FLPO = 19;
inline constexpr int TABLE_MODE = 20;
inline constexpr int TABLE_WAVE = 21;
inline constexpr int TABLE_GROP = 22;
inline constexpr int TABLE_CASE = 23;
inline constexpr int TABLE_EIGEN_UPPER = 27;
inline constexpr int TABLE_EIGEN_ALL = 28;
inline constexpr int TABLE_MATRIX_UPPER = 29;
inline constexpr int TABLE_MATRIX_ALL = 30;

// Pair kinds (symmetric matrices stored once as the packed lower triangle).
inline constexpr int PAIR_MEMBER_2 = 31;       // 2 x 2 per frame member
inline constexpr int PAIR_MEMBER_4 = 32;       // 4 x 4 per frame member
inline constexpr int PAIR_FRAME_MEMBER = 33;   // per frame
inline constexpr int PAIR_FRAME_COUPLED = 34;  // per frame
inline constexpr int PAIR_MUSS = 35;           // 2 x 2 per multi-shear-spring element
inline constexpr int PAIR_FLOOR = 41;          // floor order
inline constexpr int PAIR_UPPER = 42;          // superstructure order
inline constexpr int PAIR_BASE = 43;           // base order
inline constexpr int PAIR_ALL = 44;            // whole-structure order

// History kinds are the table kinds they describe; their counts are COUNT(60 + kind).
inline constexpr int HISTORY_COUNT_OFFSET = 60;

// ---- Fixed fields ------------------------------------------------------------------------------
// Fields of TABLE_BUILDING in unit 23.
inline constexpr int ANALYSIS_OPTION_COUNT = 100;  // fields 1-100: the AnalysisOptions words
inline constexpr int RUN_STAGE_FIELD = 111;        // 1 pre-check, 2 eigenvalues, 3 response done
inline constexpr int ERROR_COUNT_FIELD = 116;      // input errors found by the pre-check
// Field of an element's own table in unit 23: 1 when the device drivers step the element.
inline constexpr int DEVICE_ELEMENT_FLAG_FIELD = 5;
// Field 90 of TABLE_BUILDING in unit 33: first circular frequency of the case.
inline constexpr int FIRST_CIRCULAR_FREQUENCY_FIELD = 90;

// AnalysisOptions words the programs read.
// Where the mass, damping and stiffness matrices come from: 0 assembled from the elements, 1 the
// stored matrix (unit 26, pair kind 44, fields 1, 3 and 2), any other value none (left zero).
inline constexpr int OPTION_MASS_SOURCE = 1;
inline constexpr int OPTION_DAMPING_SOURCE = 2;
inline constexpr int OPTION_STIFFNESS_SOURCE = 3;
// "*Weig": 1 takes the floors' weights and centres of mass from the panels; the floor and the base
// rotational inertia: 1 the panels' own values, 2 the panels' weights about the centre, 3 and 4
// from the floor's extent.
inline constexpr int OPTION_PANEL_WEIGHTS = 11;
inline constexpr int OPTION_FLOOR_INERTIA_METHOD = 12;
inline constexpr int OPTION_BASE_INERTIA_METHOD = 13;
inline constexpr int OPTION_FLOOR_ELEMENT_INCIDENCE = 21;  // 1: as many floor elements as floors
inline constexpr int OPTION_FRAME_RANK = 22;               // a frame's rank where its input gives none
// A frame's model where its input gives none: 0 equivalent shear, otherwise equivalent bending.
inline constexpr int OPTION_FRAME_MODEL = 31;
// Which two quantities of a skeleton break point the input gives: 0 forces and ratios, 1 forces
// and stiffnesses, 2 displacements and ratios, 3 displacements and stiffnesses.
inline constexpr int OPTION_SKELETON_INPUT_MODE = 32;
inline constexpr int OPTION_ADDED_DAMPING_SWITCH = 33;
inline constexpr int OPTION_FACTOR_MODE = 34;
inline constexpr int OPTION_PDELTA_SWITCH = 35;
inline constexpr int OPTION_EIGEN_ITERATION_RULE = 36;
inline constexpr int OPTION_EIGEN_METHOD = 41;
inline constexpr int OPTION_EIGEN_TOLERANCE_EXPONENT = 42;
inline constexpr int OPTION_EIGEN_ITERATION_EXPONENT = 43;
inline constexpr int OPTION_SUPERPOSITION_MODE_COUNT = 45;
inline constexpr int OPTION_DAMPING_TYPE = 51;
inline constexpr int OPTION_BASE_DAMPING_TYPE = 52;
inline constexpr int OPTION_ANALYSIS_KIND = 61;
inline constexpr int OPTION_INTEGRATOR_CODE = 62;
inline constexpr int OPTION_NEWMARK_FORM = 63;
inline constexpr int OPTION_GROUND_POINTS = 64;
// The most samples the curve between two samples of the ground is fitted through.
inline constexpr int GROUND_POINTS_MOST = 20;
// 0: the step's direction from the deformation increment, 1: from the deformation velocity.
inline constexpr int OPTION_DIRECTION_SELECTOR = 65;
inline constexpr int OPTION_ROCKING_ACCUMULATION = 66;
inline constexpr int OPTION_DAMPING_REBUILD = 67;
inline constexpr int OPTION_DAMPING_FORCE_MODE = 68;
// Words that only the pre-check's defaults fill and no program reads; named by the "*Eign",
// "*Levl" and "*Seis" fields they take, as no meaning beyond that is known.
inline constexpr int OPTION_EIGEN_FOURTH_FIELD = 44;  // default: the superstructure order
inline constexpr int OPTION_LEVL_SECOND_FIELD = 72;   // default 50
inline constexpr int OPTION_SEIS_SECOND_FIELD = 82;   // default 100
inline constexpr int OPTION_SEIS_THIRD_FIELD = 83;    // default 2
inline constexpr int OPTION_DUCTILITY = 91;           // "*Duct": an element's ductility kind where its input gives none
inline constexpr int OPTION_UNIT_SWITCH = 96;

// ---- Limits and factors ------------------------------------------------------------------------
// The twenty dimension limits and their names, DimensionLimits(n) = STANDARD_DIMENSION_LIMITS[n - 1],
// live with the solver input format, whose counts they bound (DimensionLimits.h).
using pallix::DIMENSION_LIMIT_COUNT;
using pallix::STANDARD_DIMENSION_LIMITS;
using pallix::LIMIT_FLOORS;
using pallix::LIMIT_FRAMES;
using pallix::LIMIT_FRAME_MEMBERS;
using pallix::LIMIT_SWAY_ROCKING;
using pallix::LIMIT_VERTICAL_SPRINGS;
using pallix::LIMIT_MSS_ELEMENTS;
using pallix::LIMIT_BASE_MSS_ELEMENTS;
using pallix::LIMIT_SHEAR_SPRINGS;
using pallix::LIMIT_TORSION_SPRINGS;
using pallix::LIMIT_RESTORING_FORCES;
using pallix::LIMIT_PANELS;
using pallix::LIMIT_GRID_LINES;
using pallix::LIMIT_FLOOR_POINTS;
using pallix::LIMIT_DOFS;
using pallix::LIMIT_WAVES;
using pallix::LIMIT_GROUPS;
using pallix::LIMIT_GROUP_CASES;
using pallix::StandardDimensionLimit;
inline constexpr int CONTROL_SLOT_COUNT = 40;
inline constexpr int CONTROL_SLOT_WIDTH = 256;
inline constexpr int MODEL_HEADER_WORDS = 40;
inline constexpr int TABLE_ITEM_COUNT_ENTRIES = 90;
inline constexpr int TEXT_LINE_WIDTH = 1000;  // formatted lines are cut here

// In-memory copy limits of the record store, in records.
inline constexpr int32_t CACHE_LIMIT_UNIT23 = 75000;
inline constexpr int32_t CACHE_LIMIT_UNIT25 = 200000;
inline constexpr int32_t CACHE_LIMIT_UNIT26 = 300000;
inline constexpr int32_t CACHE_LIMIT_UNIT31 = 10000;
inline constexpr int32_t CACHE_LIMIT_UNIT32 = 30000;
inline constexpr int32_t CACHE_LIMIT_UNIT33 = 100000;
inline constexpr int32_t CACHE_LIMIT_UNIT34 = 150000;

// Case numbers must fit the two digits of "W##".
inline constexpr int MAX_CASE_NUMBER = 99;

// The analysis step of a case (wave table block 4, field 3, microseconds) and the steps it makes
// of the case's time: smaller steps or more steps than these are refused, as input errors by the
// pre-check and when a case starts by the response program (a wrong step would otherwise make a
// run hundreds of times longer without a word).
inline constexpr int32_t MIN_ANALYSIS_STEP_US = 1;
inline constexpr int64_t MAX_ANALYSIS_STEPS = 2000000;

// Samples of one wave direction the response program can hold.
inline constexpr int32_t WAVE_SAMPLE_CAPACITY = 131072;

// 1 / 9.80665: catalogue forces and stiffnesses into the other unit system.
inline constexpr double UNIT_FACTOR = 0.10197162129779283;
inline constexpr double GRAVITY_FACTOR = 9.80665;

// Entry integer of a keyword catalogue entry that holds its unit system.
inline constexpr int CATALOGUE_UNIT_FLAG = 4;

}  // namespace core
