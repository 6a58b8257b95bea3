/*
 * Fills a test's folder with a small model, its waves and their results, the options choosing the
 * variants. Most numbers come from a formula of their field and index, or of kind, field and step,
 * so a cell read back shows which record it came from. The order matters: the header image and
 * count tables are completed first, the work files are created from them, and the records then go
 * through the same `state`. Each wave's results are put between two OpenResultFiles calls, the
 * first with 0 and the second with 1, and all files are closed at the end.
 */
#include "csvfixture.h"

#include <algorithm>
#include <initializer_list>

#include "solvercore/constants.h"
#include "solvercore/historyfields.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "solvercore/workfilebuilder.h"

namespace tabbreltest {

// The field is the whole part and the index the tenths: field 21 of item 2 holds 21.2. Values tell
// fields apart only for indices up to 9, since field 1 at index 11 gives 2.1, the same as field 2
// at index 1.
double ModelValue(int field, int index) { return field + index / 10.0; }

// Kind 2, field 3, step 0 gives 10203. Steps count from 1 in the value, so even the first differs
// from an empty cell; kind and field stay readable while each is below 100.
double HistoryValue(int kind, int field, int step) { return (step + 1) * 10000 + kind * 100 + field; }

namespace {

// The index goes into the value only, not into the record's key, so the caller must pass one that
// tells its items apart.
void PutReals(sorvanetest::AnalysisFolder& folder, int kind, std::initializer_list<int> fields, int item, int sub1,
              int sub2, int index) {
  for (int field : fields) {
    core::RecordStorePutReal(folder.state(), 25, kind, field, item, sub1, sub2, ModelValue(field, index));
  }
}

}  // namespace

void BuildSmallFolder(sorvanetest::AnalysisFolder& folder, const Options& o) {
  core::CoreState& state = folder.state();
  core::HeaderImage image(state.limits);
  core::ModelCountTables counts(state.limits);
  const int dof[9] = {0, 1, 1, 1, 1, 0, 0, 1, 0};  // X, Y, θ; Xo and Rx
  for (int w = 1; w <= 8; ++w) image.SetWord(w, dof[w]);
  if (o.allBaseFreedoms) {
    // Raises the base freedoms from two to five. With three freedoms on each of two floors the
    // whole structure then has 11 instead of 8, which `whole` below must match.
    for (int w : {5, 6, 8}) image.SetWord(w, 1);
  }
  image.SetWord(11, 2);  // floors
  image.SetWord(12, 2);  // floor elements
  image.SetWord(21, 1);  // one X frame
  image.SetWord(23, 1);  // one X sway spring
  // The header's side of the option: the spring's records are put much further down, under the
  // same condition.
  if (o.ySwaySpring) image.SetWord(24, 1);
  image.SetWord(25, 1);  // one X rocking spring
  image.SetWord(32, 1);  // one multi-shear-spring element
  image.SetWord(39, o.caseCap);
  image.SetWord(40, static_cast<int>(o.groups.size()));
  // Both sizes of the frame are 2, which the loop over its nodes and elements below relies on.
  counts.FrameSizeTable(1, 1, 1) = 2;
  counts.FrameSizeTable(1, 1, 2) = 2;
  counts.MssSpringCounts(1) = 2;
  for (size_t g = 0; g < o.groups.size(); ++g) {
    // Groups are numbered from 1 in the tables and from 0 in the options, here and wherever groups
    // are put.
    counts.GroupCaseCounts(static_cast<int>(g) + 1) = static_cast<int16_t>(o.groups[g].size());
  }
  image.SetCounts(counts);
  image.DeriveItemCounts(counts);
  image.SetHistoryOutput(1, 1, 1);
  image.SetHistoryOutput(2, 1, 1);
  image.SetHistoryOutput(2, 2, 2);
  // The last argument is the output number, not the item: the histories of floor element 2 are
  // stored under number 1. The same goes for frame node 2 below.
  image.SetHistoryOutput(3, 2, 1);  // floor element 2 only
  image.SetHistoryOutput(4, 1, 1);
  image.SetHistoryOutput(10, 1, 1);  // sway X-1
  image.SetHistoryOutput(11, 1, 1);  // rocking X-1
  image.SetHistoryOutput(13, 2, 1);  // frame node 2
  image.SetHistoryOutput(14, 1, 1);  // frame element 1
  image.SetHistoryOutput(21, 1, 1);
  // The image and the counts must be complete by now, as the files are made from them; the records
  // put from here on need those files.
  core::CreateModelWorkFiles(state, image, counts);

  // The value comes last, after the whole key, and is narrowed to 16 bits.
  auto put_short = [&](int kind, int field, int item, int sub1, int sub2, int value) {
    core::RecordStorePutShort(state, 23, kind, field, item, sub1, sub2, static_cast<int16_t>(value));
  };
  for (size_t g = 0; g < o.groups.size(); ++g) {
    for (size_t k = 0; k < o.groups[g].size(); ++k) {
      put_short(core::TABLE_CASE, 1, static_cast<int>(g) + 1, static_cast<int>(k) + 1, 0, o.groups[g][k]);
    }
  }
  // Analysis conditions.
  put_short(1, 111, 1, 0, 0, o.runStage);
  put_short(1, 96, 1, 0, 0, o.unitSystem);
  put_short(1, 41, 1, 0, 0, 1);
  put_short(1, 51, 1, 0, 0, o.dampingType);
  put_short(1, 52, 1, 0, 0, o.baseDampingType);
  put_short(1, 61, 1, 0, 0, o.analysisKind);
  put_short(1, 62, 1, 0, 0, 4);
  put_short(1, 64, 1, 0, 0, o.groundPoints);
  put_short(1, 67, 1, 0, 0, 1);
  // Put after the fixed conditions: an entry for word 62, say, goes to the same key as the 4 above
  // and is the later of the two.
  for (const auto& [word, value] : o.conditionWords) put_short(1, word, 1, 0, 0, value);
  folder.PutName(core::TABLE_BUILDING, 1, 0, 0, "SMALL BUILDING");
  folder.PutName(core::TABLE_BUILDING, 2, 0, 0, "");
  folder.PutName(core::TABLE_BUILDING, 3, 0, 0, "ENGINEER");
  PutReals(folder, core::TABLE_BUILDING,
           {7, 8, 21, 23, 24, 25, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}, 1, 0, 0, 0);

  // Floors: the second one's label has five characters and is cut to four.
  folder.PutLabel(core::TABLE_FLOR, 1, 1, 0, o.floorLabel);
  folder.PutLabel(core::TABLE_FLOR, 1, 2, 0, "ROOF5");
  for (int f = 1; f <= 2; ++f) PutReals(folder, core::TABLE_FLOR, {8, 9, 10, 21, 23, 31, 32, 33}, f, 0, 0, f);
  for (int e = 1; e <= 2; ++e) {
    folder.PutLabel(core::TABLE_FLEL, 1, e, 0, e == 1 ? "S1" : "S2");
    put_short(core::TABLE_FLEL, 1, e, 0, 0, e - 1);
    put_short(core::TABLE_FLEL, 2, e, 0, 0, e);
    PutReals(folder, core::TABLE_FLEL, {1}, e, 0, 0, e);
  }
  for (int m = 1; m <= 6; ++m) PutReals(folder, core::TABLE_MODE, {1}, m, 0, 0, m);

  // The X frame: element 1 a spring (member type 0), element 2 a bending member.
  core::RecordStorePutLabel(state, 22, core::TABLE_FRAM, 1, 1, 1, 0, "FRAME");
  put_short(core::TABLE_FRAM, 7, 1, 1, 0, o.frameSetting);
  for (int i = 1; i <= 2; ++i) {
    // Crossing swaps the two numbers, 3 - i giving 2 for node 1 and 1 for node 2, so both are
    // still used once.
    put_short(core::TABLE_FRMA, 1, 1, 1, i, o.frameNodesCrossed ? 3 - i : i);
    PutReals(folder, core::TABLE_FRMA, {10, 11}, 1, 1, i, i);
    core::RecordStorePutLabel(state, 22, core::TABLE_FREL, 1, 1, 1, i, i == 1 ? "C1" : "B2");
    put_short(core::TABLE_FREL, 41, 1, 1, i, i);
    put_short(core::TABLE_FREL, 42, 1, 1, i, i - 1);
    put_short(core::TABLE_FREL, 43, 1, 1, i, i);
    put_short(core::TABLE_FREL, 45, 1, 1, i, i - 1);
    put_short(core::TABLE_FREL, 2, 1, 1, i, i == 1 ? 1 : 4);  // rules 標準型 and スリップ型
    put_short(core::TABLE_FREL, 3, 1, 1, i, 2);               // trilinear: rule 4 does not match it
    put_short(core::TABLE_FREL, 4, 1, 1, i, i);
    PutReals(folder, core::TABLE_FREL,
             {11, 12, 16, 17, 18, 21, 26, 27, 31, 32, 39, 81, 86, 92, 101, 106, 112, 119, 121, 122, 126, 127, 128}, 1, 1, i,
             i);
  }

  // The multi-shear-spring element and the base springs.
  folder.PutLabel(core::TABLE_MUSS, 1, 1, 0, "MS001");
  put_short(core::TABLE_MUSS, 41, 1, 0, 0, 2);
  put_short(core::TABLE_MUSS, 42, 1, 0, 0, 1);
  put_short(core::TABLE_MUSS, 43, 1, 0, 0, 2);
  put_short(core::TABLE_MUSS, 2, 1, 0, 0, 0);
  put_short(core::TABLE_MUSS, 3, 1, 0, 0, 0);
  PutReals(folder, core::TABLE_MUSS, {11, 12, 16, 17, 18, 21, 26, 27, 31, 32, 39, 66, 67, 68}, 1, 0, 0, 1);
  // ModelValue knows no kind, so the sway and the rocking spring hold equal reals (field 11 is
  // 11.1 in both); only their labels differ.
  for (int kind : {core::TABLE_SWAY, core::TABLE_ROCK}) {
    core::RecordStorePutLabel(state, 22, kind, 1, 1, 1, 0, kind == core::TABLE_SWAY ? "SW1" : "RK1");
    put_short(kind, 2, 1, 1, 0, 11);
    put_short(kind, 3, 1, 1, 0, 1);
    put_short(kind, 4, 1, 1, 0, 2);
    PutReals(folder, kind, {11, 12, 16, 17, 18, 21, 26, 27, 31, 32, 39, 71, 72}, 1, 1, 0, 1);
  }
  if (o.ySwaySpring) {
    core::RecordStorePutLabel(state, 22, core::TABLE_SWAY, 1, 2, 1, 0, "SWY");
    // This spring has 2 as its first key where the X spring has 1, and only these three reals:
    // 21.2, 71.2 and 72.2.
    PutReals(folder, core::TABLE_SWAY, {21, 71, 72}, 2, 1, 0, 2);
  }

  // Eigen results: field + mode / 10 (results); field * 1000 + dof * 10 + mode (vectors, negative for
  // the whole structure).
  // With every base freedom: 6 floor and 5 base freedoms, and a vector value's dof in its own
  // digits, as modes reach 11.
  const int upper = 6, whole = o.allBaseFreedoms ? 11 : 8, dof_digits = o.allBaseFreedoms ? 100 : 10;
  for (int m = 1; m <= whole; ++m) {
    // The upper structure has only the first six modes. The whole structure's values lie 100
    // higher: field 3 of mode 2 is 3.2 in the one and 103.2 in the other.
    for (int field : {1, 2, 3, 4, 5, 6, 7, 10}) {
      if (m <= upper) core::RecordStorePutReal(state, 25, core::TABLE_EIGEN_UPPER, field, m, 0, 0, ModelValue(field, m));
      core::RecordStorePutReal(state, 25, core::TABLE_EIGEN_ALL, field, m, 0, 0, 100 + ModelValue(field, m));
    }
    for (int dof_number = 1; dof_number <= whole; ++dof_number) {
      for (int field : {1, 2}) {
        // With 11 modes, field 2, dof 11, mode 11 gives 20000 + 1100 + 11 = 21111. A factor of 10
        // would make dof 1, mode 11 equal to dof 2, mode 1.
        double v = field * 100 * dof_digits + dof_number * dof_digits + m;
        if (m <= upper && dof_number <= upper) {
          core::RecordStorePutReal(state, 25, core::TABLE_MATRIX_UPPER, field, dof_number, m, 0, v);
        }
        core::RecordStorePutReal(state, 25, core::TABLE_MATRIX_ALL, field, dof_number, m, 0, -v);
      }
    }
  }

  // Groups and waves.
  for (size_t g = 0; g < o.groups.size(); ++g) {
    folder.PutName(core::TABLE_GROP, 1, static_cast<int>(g) + 1, 0, "GROUP" + std::to_string(g + 1));
  }
  sorvanetest::WaveSpec w2;
  w2.x = {"ELX", o.waveTitle};
  if (o.wave2AllComponents) {
    w2.y = {"ELY", "EL CENTRO EW"};
    w2.r = {"ELR", "EL CENTRO RT"};
  }
  w2.start = o.start;
  // Three steps leave the end at 30000 and the window's end at 20000; six raise both to 50000. The
  // last history slot then lies within the window for a start of 0 and an interval of 10000, the
  // spacing assumed here.
  w2.end = std::max(30000, 10000 * (o.historySteps - 1));
  w2.windowEnd = std::max(20000, 10000 * (o.historySteps - 1));
  w2.step = o.step;
  w2.interval = o.interval;
  w2.historyFlag = o.histories ? 1 : 0;
  // The histories are put by the loops further down, which choose their values and states.
  w2.writeHistories = false;
  folder.AddWave(2, w2);
  folder.PutWaveTable(1, 2, 4, o.analysisStart);
  for (int field = 3; field <= 15; ++field) folder.PutWaveTable(field, 2, 1, field * 10000 + 1234);
  if (o.wave2AllComponents) {
    for (int c = 2; c <= 3; ++c) {
      // Each component is shifted by 100: field 3 is 31234 for the first, 31334 for the second and
      // 31434 for the third.
      for (int field = 3; field <= 15; ++field) folder.PutWaveTable(field, 2, c, field * 10000 + 1234 + 100 * (c - 1));
    }
  }
  // Only a Y component, so its table values go to component 2. Start, interval and end give three
  // slots: 10000, 30000 and 50000.
  sorvanetest::WaveSpec w3;
  w3.y = {"TFY", "TAFT EW"};
  w3.start = 10000;
  w3.end = 50000;
  w3.step = 10000;
  w3.interval = 20000;
  w3.historyFlag = o.wave3Histories ? 1 : 0;
  w3.writeHistories = false;
  folder.AddWave(3, w3);
  for (int field = 3; field <= 15; ++field) folder.PutWaveTable(field, 3, 2, field * 20000);

  // Results of wave 2: maxima of a few cells, and the histories of the three steps.
  core::OpenResultFiles(state, 0, 2, o.histories ? 1 : 0);
  core::RecordStorePutReal(state, 33, core::TABLE_FLOR, 1, 2, 0, 0, 123.25);
  core::RecordStorePutResultLong(state, 32, core::TABLE_FLOR, 1, 2, 0, 0, 1250000);
  core::RecordStorePutReal(state, 33, core::TABLE_BUILDING, 34, 1, 0, 0, 0.5);
  core::RecordStorePutResultLong(state, 32, core::TABLE_BUILDING, 34, 1, 0, 0, 2000000);
  // Here the value and its time have different field numbers, 46 and 16, which is why an
  // Options::Maximum carries both `field` and `timeField`.
  core::RecordStorePutReal(state, 33, core::TABLE_FREL, 46, 1, 1, 2, 3.5);  // ductility 0 of setting 1
  core::RecordStorePutResultLong(state, 32, core::TABLE_FREL, 16, 1, 1, 2, 500000);
  core::RecordStorePutReal(state, 33, core::TABLE_MUSS, 25, 1, 0, 0, -42.0);  // Y shear
  core::RecordStorePutResultLong(state, 32, core::TABLE_MUSS, 15, 1, 0, 0, 750000);
  for (const Options::Maximum& m : o.maxima) {
    core::RecordStorePutReal(state, 33, m.kind, m.field, m.item, m.sub1, m.sub2, m.value);
    core::RecordStorePutResultLong(state, 32, m.kind, m.timeField, m.item, m.sub1, m.sub2, m.time);
  }
  if (o.histories) {
    // Every slot of the window is written, whether or not an analysis step falls on it.
    const int32_t t0 = o.start, dt = o.interval > 0 ? o.interval : 10000;
    const auto value = o.historyValue != nullptr ? o.historyValue : HistoryValue;
    // Slot s lies s intervals after the start. An interval of zero or less is replaced by 10000,
    // as otherwise all steps would fall on one time.
    auto put = [&](int kind, int field, int p, int s) {
      core::TimeHistoryPutReal(state, 38, kind, field, p, t0 + s * dt, t0, dt, value(kind, field, s));
    };
    const int16_t frame_states[3] = {0, 1, -1}, spring_states[3] = {1, 0, 0};
    // From step 3 on the states repeat every six steps, the spring's half a cycle from the
    // frame's: steps 3, 4, 5 give 0, 1, 1 for the frame and 1, 2, 2 for the spring. The -1 occurs
    // only at the frame's step 2.
    const int16_t later_states[6] = {1, 2, 2, 0, 1, 1};
    auto frame_state = [&](int s) { return s < 3 ? frame_states[s] : later_states[s % 6]; };
    auto spring_state = [&](int s) { return s < 3 ? spring_states[s] : later_states[(s + 3) % 6]; };
    // Every field of every item with an output number, as many as the files give its kind.
    auto put_item = [&](int kind, int p, int s) {
      for (int field = 1; field <= core::HistoryFieldCount(core::UNIT_HISTORY_REAL, kind); ++field) put(kind, field, p, s);
    };
    for (int s = 0; s < o.historySteps; ++s) {
      put_item(core::TABLE_BUILDING, 1, s);
      // Both floors have an output number; the kinds after them are put under number 1 alone.
      for (int p = 1; p <= 2; ++p) put_item(core::TABLE_FLOR, p, s);
      for (int kind : {core::TABLE_FLEL, core::TABLE_MUSS, core::TABLE_SWAY, core::TABLE_ROCK, core::TABLE_FRMA,
                       core::TABLE_FREL, core::TABLE_WAVE})
        put_item(kind, 1, s);
      core::TimeHistoryPutShort(state, 36, 14, 1, 1, t0 + s * dt, t0, dt, frame_state(s));
      core::TimeHistoryPutShort(state, 36, 10, 1, 1, t0 + s * dt, t0, dt, spring_state(s));
      // The rocking spring stays in state 0 at every step while the other two change.
      core::TimeHistoryPutShort(state, 36, 11, 1, 1, t0 + s * dt, t0, dt, 0);
    }
  }
  core::OpenResultFiles(state, 1, 2, o.histories ? 1 : 0);
  // Wave 3 ran too: its result files hold no maxima (the floors' histories when it keeps them).
  core::OpenResultFiles(state, 0, 3, o.wave3Histories ? 1 : 0);
  if (o.wave3Histories) {
    for (int s = 0; s < 3; ++s) {
      for (int p = 1; p <= 2; ++p) {
        for (int field = 1; field <= core::HistoryFieldCount(core::UNIT_HISTORY_REAL, core::TABLE_FLOR); ++field) {
          // These follow HistoryValue even when the options give wave 2 a function of its own, so
          // floor field 1 at step 2 is 30201, at time 50000.
          core::TimeHistoryPutReal(state, 38, 2, field, p, 10000 + s * 20000, 10000, 20000, HistoryValue(2, field, s));
        }
      }
    }
  }
  core::OpenResultFiles(state, 1, 3, o.wave3Histories ? 1 : 0);
  core::CloseModelWorkFiles(state);
  state.files.CloseAll();
}

}  // namespace tabbreltest
