/*
 * Writes a complete analysis folder to disk through the solver core's own storing routines, for
 * the reader to be tested on. The constructor lays out the folders and path files, CreateModel
 * creates the work files from the header and counts, and the Put methods and AddWave fill them.
 * Finish must come last, because it closes the files. The model description kept from CreateModel
 * also decides which histories AddWave writes. CurrentFolder is separate: it switches the working
 * directory for the length of a scope.
 */
#include "fixture.h"

#include <stdexcept>

#include "platform/path.h"
#include "solvercore/control.h"
#include "solvercore/fileunits.h"
#include "solvercore/historyfields.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testsupport.h"

namespace sorvanetest {

// Each argument shifts the value, so a read from the wrong record shows. Kind 2, wave 3, field 7,
// position 1, step 2 gives 2307.375. Quarters and sixteenths are exact in a float at this size, so
// tests can compare for equality.
float HistoryValue(int wave, int kind, int field, int position, int step) {
  return static_cast<float>(kind * 1000 + wave * 100 + field + position * 0.25 + step * 0.0625);
}

AnalysisFolder::AnalysisFolder(const std::string& root) : root_(root) {
  plat::CreateDirectories(work());
  plat::CreateDirectories(waves());
  testsupport::WriteBytes(root_ + "/VELKORA5.KX5",
                          "*Data\r\n" + root_ + "\r\n*Work\r\n" + work() + "\r\n*Inpt\r\ninput.mav\r\n");
  testsupport::WriteBytes(root_ + "/VELKWAVE.KX5",
                          "*Wave\r\n3\r\n*Data\r\n" + root_ + "\r\n*Work\r\n" + waves() + "\r\n*List\r\nlist\r\n");
  state_.SilentMode = 1;
  core::SetDimensionLimits(state_.limits, core::STANDARD_DIMENSION_LIMITS);
  // The paths are set in the state directly, without reading back the files written above. Each is
  // padded with blanks to 256 bytes and must not be longer, since the unsigned subtraction would
  // wrap.
  state_.slots(2) = work() + std::string(256 - work().size(), ' ');
  state_.slots(5) = waves() + std::string(256 - waves().size(), ' ');
}

// Closes the files also when a test leaves before reaching Finish.
AnalysisFolder::~AnalysisFolder() { state_.files.CloseAll(); }

void AnalysisFolder::CreateModel(const ModelSpec& spec) {
  spec_ = spec;
  core::HeaderImage image(state_.limits);
  counts_.Resize(state_.limits);
  for (int w = 1; w <= 8; ++w) image.SetWord(w, spec.dof[w]);
  image.SetWord(11, spec.floors);
  image.SetWord(12, spec.floorElements);
  image.SetWord(31, spec.verticalSprings);
  image.SetWord(32, spec.mssSprings > 0 ? 1 : 0);
  image.SetWord(21, spec.frameLevels > 0 ? 1 : 0);
  if (spec.frameLevels > 0) {
    counts_.FrameSizeTable(1, 1, 1) = static_cast<int16_t>(spec.frameLevels);
    counts_.FrameSizeTable(1, 1, 2) = static_cast<int16_t>(spec.frameElements);
  }
  image.SetWord(39, spec.waveNumbers);
  image.SetWord(40, static_cast<int>(spec.groups.size()));
  if (spec.mssSprings > 0) counts_.MssSpringCounts(1) = static_cast<int16_t>(spec.mssSprings);
  for (size_t f = 0; f < spec.floorPoints.size(); ++f) {
    counts_.FloorItemCounts(static_cast<int>(f) + 1, 2) = static_cast<int16_t>(spec.floorPoints[f]);
  }
  for (size_t g = 0; g < spec.groups.size(); ++g) {
    // A count given apart from the list lets a test store a header that disagrees with the cases
    // listed.
    int count = spec.groupCaseCounts.empty() ? static_cast<int>(spec.groups[g].size()) : spec.groupCaseCounts[g];
    counts_.GroupCaseCounts(static_cast<int>(g) + 1) = static_cast<int16_t>(count);
  }
  image.SetCounts(counts_);
  image.DeriveItemCounts(counts_);
  if (spec.baseHistory) image.SetHistoryOutput(1, 1, 1);
  // With three floors, floor 1 gets output number 3 and floor 3 gets number 1.
  if (spec.floorHistories) {
    // Output numbers in reverse floor order, so that a position is never mistaken for a floor.
    for (int f = 1; f <= spec.floors; ++f) image.SetHistoryOutput(2, f, spec.floors - f + 1);
  }
  if (spec.groundHistory) image.SetHistoryOutput(21, 1, 1);
  if (spec.verticalSprings > 0) image.SetHistoryOutput(15, 1, 1);
  // The files are created from the image and the counts, so both must be complete by now; the Put
  // calls below in turn need the files.
  core::CreateModelWorkFiles(state_, image, counts_);
  open_ = true;
  PutShort(core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 1, 0, 0, static_cast<int16_t>(spec.runStage));
  for (size_t g = 0; g < spec.groups.size(); ++g) {
    for (size_t k = 0; k < spec.groups[g].size(); ++k) {
      int count = counts_.GroupCaseCounts(static_cast<int>(g) + 1);
      // Cases past the stored count are left out of the file.
      if (static_cast<int>(k) < count) {
        PutShort(core::TABLE_CASE, 1, static_cast<int>(g) + 1, static_cast<int>(k) + 1, 0, spec.groups[g][k]);
      }
    }
  }
}

// The five Put methods differ in the unit they write to: 23 for shorts, 25 for reals, 21 for
// names, 22 for labels and 24 for longs. They work only between CreateModel and Finish.
void AnalysisFolder::PutShort(int kind, int field, int item, int sub1, int sub2, int16_t value) {
  core::RecordStorePutShort(state_, 23, kind, field, item, sub1, sub2, value);
}

void AnalysisFolder::PutReal(int kind, int field, int item, int sub1, int sub2, double value) {
  core::RecordStorePutReal(state_, 25, kind, field, item, sub1, sub2, value);
}

void AnalysisFolder::PutName(int kind, int field, int item, int sub1, const std::string& text) {
  core::RecordStorePutName(state_, 21, kind, field, item, sub1, 0, text);
}

void AnalysisFolder::PutLabel(int kind, int field, int item, int sub1, const std::string& text) {
  core::RecordStorePutLabel(state_, 22, kind, field, item, sub1, 0, text);
}

// Blocks 1 to 3 belong to the directions X, Y and rotation; block 4 holds the analysis times, the
// output window and the switch.
void AnalysisFolder::PutWaveTable(int field, int wave, int block, int32_t value) {
  core::RecordStorePutLong(state_, 24, 0, field, wave, block, 0, value);
}

// The record opens with five blank-padded blocks of 256 bytes. The title must fit the first,
// because the second is then overwritten with its own text.
void AnalysisFolder::WriteWaveRecord(const std::string& name, const std::string& title) {
  std::string bytes(5 * 256, ' ');
  bytes.replace(0, title.size(), title);
  bytes.replace(256, 6, "second");
  bytes += std::string(20 + 40, '\0');
  testsupport::WriteBytes(waves() + "/" + name + ".kx5", bytes);
}

void AnalysisFolder::AddWave(int wave, const WaveSpec& w) {
  const Component* parts[3] = {&w.x, &w.y, &w.r};
  for (int b = 1; b <= 3; ++b) {
    if (parts[b - 1]->file.empty()) continue;
    PutWaveTable(1, wave, b, 1);
    PutName(core::TABLE_WAVE, b, wave, 0, parts[b - 1]->file);
    // An empty title writes no record, which is how a test gets a wave that is named but has no
    // file.
    if (!parts[b - 1]->title.empty()) WriteWaveRecord(parts[b - 1]->file, parts[b - 1]->title);
  }
  PutWaveTable(1, wave, 4, w.start);
  PutWaveTable(2, wave, 4, w.end);
  PutWaveTable(3, wave, 4, w.step);
  PutWaveTable(4, wave, 4, w.historyFlag);
  PutWaveTable(5, wave, 4, w.start);
  // A window end of 0 stands for the end of the analysis.
  PutWaveTable(6, wave, 4, w.windowEnd != 0 ? w.windowEnd : w.end);
  PutWaveTable(7, wave, 4, w.interval);
  PutWaveTable(20, wave, 4, 1);  // the case is switched on, as a positive wave number stores
  if (w.writeHistories) WriteHistories(wave, w);
}

void AnalysisFolder::WriteHistories(int wave, const WaveSpec& w) {
  core::OpenResultFiles(state_, 0, wave, 1);
  const int32_t t0 = w.start, dt = w.interval;
  int steps = w.steps;
  // Both ends of the window count. From 10000 to 50000 at 20000 there are 40000 / 20000 + 1 = 3
  // slots: 10000, 30000 and 50000. The interval must not be 0 here.
  if (steps == 0) steps = (std::min(w.end, w.windowEnd != 0 ? w.windowEnd : w.end) - t0) / dt + 1;
  auto put = [&](int kind, int field, int p, int s) {
    core::TimeHistoryPutReal(state_, 38, kind, field, p, t0 + s * dt, t0, dt, HistoryValue(wave, kind, field, p, s));
  };
  // The fields the animation export reads: the ground's accelerations, the base's and the
  // floors' displacements (the others stay 0, so that a read of a neighbour's record shows).
  for (int s = 0; s < steps; ++s) {
    if (spec_.groundHistory) {
      for (int field : kGroundFields) put(core::TABLE_WAVE, field, 1, s);
    }
    if (spec_.baseHistory) {
      for (int field : kBaseFields) put(core::TABLE_BUILDING, field, 1, s);
    }
    if (spec_.floorHistories) {
      // `p` is the output number, not the floor: with three floors, position 1 belongs to floor 3.
      for (int p = 1; p <= spec_.floors; ++p) {
        for (int field : kFloorFields) put(core::TABLE_FLOR, field, p, s);
      }
    }
    if (spec_.verticalSprings > 0) {
      core::TimeHistoryPutShort(state_, 36, core::TABLE_VERT, 3, 1, t0 + s * dt, t0, dt,
                                static_cast<int16_t>(wave * 10 + s));
    }
  }
  // A result value of each result unit, so that the reader's result getters have something.
  core::RecordStorePutShort(state_, 31, core::TABLE_MUSS_SPRING, 2, 1, 2, 0, static_cast<int16_t>(wave + 30));
  core::RecordStorePutResultLong(state_, 32, core::TABLE_BUILDING, 5, 1, 0, 0, 320000 + wave);
  core::RecordStorePutReal(state_, 33, core::TABLE_FLOR, 7, 2, 0, 0, wave + 0.5);
  core::OpenResultFiles(state_, 1, wave, 1);
}

// A second call does nothing, so a caller may finish a folder that is already finished.
void AnalysisFolder::Finish() {
  if (!open_) return;
  core::CloseModelWorkFiles(state_);
  state_.files.CloseAll();
  open_ = false;
}

// Exactly 60 characters, with a closing Z that shows whether the last one survives.
const char* const kFullGroupName = "GROUP-TWO-WITH-A-NAME-THAT-FILLS-THE-WHOLE-SIXTY-CHARACTERSZ";

void BuildStandardFolder(AnalysisFolder& folder, const ModelSpec& spec) {
  folder.CreateModel(spec);
  const char* labels[] = {"1FL", "ROOF5", "  B1"};
  for (int f = 1; f <= spec.floors; ++f) {
    folder.PutReal(core::TABLE_FLOR, 8, f, 0, 0, 300.5 * f);
    folder.PutReal(core::TABLE_FLOR, 9, f, 0, 0, 100.0 * f);
    folder.PutReal(core::TABLE_FLOR, 10, f, 0, 0, -50.0 * f);
    if (f <= 3) folder.PutLabel(core::TABLE_FLOR, 1, f, 0, labels[f - 1]);
  }
  for (int f = 1; f <= spec.floors && f <= static_cast<int>(spec.floorPoints.size()); ++f) {
    for (int i = 1; i <= spec.floorPoints[static_cast<size_t>(f - 1)]; ++i) {
      double dx = 1000.0 * i + 0.75, dy = -10.0 * i - 0.5;
      // Floor 3 gets offsets at the edges: 1234.9 and -0.5 tell rounding from truncation, and
      // 40000 lies outside the range of a 16-bit integer.
      if (f == 3) {
        dx = i == 1 ? 1234.9 : 40000.0;
        dy = i == 1 ? -0.5 : -40000.0;
      }
      // Points are stored as absolute positions, the floor's own fields 9 and 10 plus the offset:
      // point 1 of floor 3 lies at 300 + 1234.9 = 1534.9.
      folder.PutReal(core::TABLE_FLPO, 3, f, i, 0, 100.0 * f + dx);
      folder.PutReal(core::TABLE_FLPO, 4, f, i, 0, -50.0 * f + dy);
    }
  }
  const int16_t elements[3][3] = {{1, 2, 1}, {2, 3, 2}, {3, 1, 4}};
  for (int e = 1; e <= spec.floorElements && e <= 3; ++e) {
    for (int field = 1; field <= 3; ++field) folder.PutShort(core::TABLE_FLEL, field, e, 0, 0, elements[e - 1][field - 1]);
  }
  if (spec.mssSprings > 0) folder.PutLabel(core::TABLE_MUSS, 1, 1, 0, "MS001");
  folder.PutShort(core::TABLE_BUILDING, 61, 1, 0, 0, 3);
  folder.PutShort(core::TABLE_BUILDING, 100, 1, 0, 0, -7);
  if (spec.groups.size() >= 1) folder.PutName(core::TABLE_GROP, 1, 1, 0, "GROUP-ONE");
  if (spec.groups.size() >= 2) folder.PutName(core::TABLE_GROP, 1, 2, 0, kFullGroupName);
  int order = 0;
  for (int d = 1; d <= 3; ++d) order += spec.dof[d] * spec.floors;
  // Row and column can be read off each value: row 2, column 3 holds 20.03.
  for (int dof = 1; dof <= order; ++dof) {
    for (int m = 1; m <= order; ++m) folder.PutReal(core::TABLE_MATRIX_UPPER, 2, dof, m, 0, 10.0 * dof + m / 100.0);
  }
  // Models with fewer wave numbers get no waves, since wave 12 would not fit.
  if (spec.waveNumbers >= 12) {
    WaveSpec w3;
    w3.x = {"ELX", "EL CENTRO NS"};
    w3.y = {"ELY", "EL CENTRO EW"};
    folder.AddWave(3, w3);
    WaveSpec w12;
    w12.x = {"TAFT", "TAFT EW"};
    w12.start = 10000;
    w12.end = 60000;
    w12.windowEnd = 50000;
    w12.interval = 20000;
    folder.AddWave(12, w12);
    WaveSpec w5;
    // Wave 5 shares the record name of wave 3; its empty title leaves that record as wave 3 wrote
    // it.
    w5.x = {"ELX", ""};
    w5.historyFlag = 0;
    w5.writeHistories = false;
    folder.AddWave(5, w5);
  }
  folder.Finish();
}

// The working directory belongs to the whole process, so these guards must nest. If entering
// fails, the constructor throws with the previous folder still current, and nothing needs
// restoring.
CurrentFolder::CurrentFolder(const std::string& path) : previous_(plat::CurrentDirectory()) {
  if (!plat::SetCurrentDirectory(path)) throw std::runtime_error("cannot enter " + path);
}

CurrentFolder::~CurrentFolder() { plat::SetCurrentDirectory(previous_); }

}  // namespace sorvanetest
