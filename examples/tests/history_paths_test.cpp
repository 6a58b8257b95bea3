// The time-history tables of real runs: the export tool as the analysis run makes them (the
// history files read in large pieces by threads), and the same export with other batches, pieces
// and threads, must write byte for byte what the export writes from the reader's value-by-value
// getters, for buildings of every kind the chain takes: shear and frame buildings, frames in X and
// Y under both directions of the wave, members of five rules and flexural-shear members with their
// state rows, isolators and devices, a sway base, chattering steps, the three analysis kinds and
// three integrators, kN and tf, output at every step, further apart and off the analysis steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chain_run.h"
#include "csvexporter.h"
#include "platform/path.h"
#include "shear_building.h"

namespace {

using chaintest::Chain;
using chaintest::Number;
using chaintest::StoreyControlText;
using chaintest::StoreyElement;
using chaintest::StoreyFrameText;

// The analysis of a four-storey building made here, and how often it writes its histories.
struct Storeys {
  int kind = 3;        // 1 modal superposition, 2 elastic, 3 elasto-plastic direct integration
  int integrator = 4;  // 0 Runge-Kutta, N Newmark beta 1/N, -1 beta 0
  bool tf = false;
  bool yielding = true;  // trilinear storeys (rule 2)
  int damping = 11;      // *Damp: 11 modal, 2 stiffness, 3 Rayleigh
  int outputEvery = 1;   // output steps a step apart, or further
  double end = 8.0;      // of the analysis
};

// A wave's output window: start, end and interval in microseconds, which need not lie on the
// analysis steps.
struct Window {
  int64_t start = 0, end = 0, interval = 0;
};

// Where `waves` is not empty, its windows in place of the one wave written every outputEvery
// steps from 0 to the end: wave n a case of its own with the record scaled by 1.1 - 0.3 n.
std::string StoreysInput(const Storeys& s, const std::vector<Window>& waves = {}) {
  constexpr int kStoreys = 4;
  const double unit = s.tf ? 1.0 / 9.80665 : 1.0, step = 0.01, end = s.end;
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("C History paths: storeys");
  std::string control = StoreyControlText("History paths", kStoreys, s.tf);
  if (!waves.empty()) {
    const std::string n = std::to_string(waves.size());
    control.replace(control.find("*Wave\r\n1\r\n"), 10, "*Wave\r\n" + n + "\r\n");
    control.replace(control.find("*Case\r\n1,1,1\r\n"), 14, "*Case\r\n1,1," + n + "\r\n");
  }
  t += control;
  line("*Damp");
  line(std::to_string(s.damping) + ",0");
  line("*Resp");
  line(std::to_string(s.kind) + "," + std::to_string(s.integrator) + ",0,0,0,0,0,0");
  line("*Modl");
  line("0,0,0,0,0");
  t += StoreyFrameText(kStoreys, Number(980.0 * unit));
  line("*FrElType");
  for (int i = 1; i <= kStoreys; ++i) line(StoreyElement(i) + (s.yielding ? ",2,2" : ",1,0"));
  std::string stif, yild, plas;
  for (int i = 1; i <= kStoreys; ++i) {
    const double above = 980.0 * unit * (kStoreys - i + 1);
    stif += StoreyElement(i) + "," + Number(400.0 * unit * (kStoreys - i + 1)) + "\r\n";
    yild += StoreyElement(i) + "," + Number(0.1 * above) + "," + Number(0.25 * above) + "\r\n";
    plas += StoreyElement(i) + ",0.3,0.05,0.0\r\n";
  }
  t += "*FrElStif\r\n" + stif;
  if (s.yielding) t += "*FrElYild\r\n" + yild + "*FrElPlas\r\n" + plas;
  // Every storey's member in the histories: its rows, and a state row where it has yielded.
  line("*FrElStep");
  line("1,1,1,1," + std::to_string(kStoreys) + ",1");
  line("*ModeDamp1");
  line("1,4,0.03");
  if (waves.empty()) {
    line("*WaveData");
    line("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
    line("*WaveTime");
    line("1,0.0," + Number(end) + "," + Number(step) + ",1,0.0," + Number(end) + "," + Number(step * s.outputEvery));
    line("*CaseWave");
    line("1,1,1");
    return t;
  }
  std::string data, time, cases;
  for (size_t w = 1; w <= waves.size(); ++w) {
    const Window& o = waves[w - 1];
    const std::string n = std::to_string(w);
    data += n + ",1,ELCENTRO,3,0.0,0.0,0.0," + Number(1.1 - 0.3 * static_cast<double>(w)) + ",0.0\r\n";
    time += n + ",0.0," + Number(end) + "," + Number(step) + ",1," + Number(static_cast<double>(o.start) * 1e-6) + "," +
            Number(static_cast<double>(o.end) * 1e-6) + "," + Number(static_cast<double>(o.interval) * 1e-6) + "\r\n";
    cases += "1," + n + "," + n + "\r\n";
  }
  t += "*WaveData\r\n" + data + "*WaveTime\r\n" + time + "*CaseWave\r\n" + cases;
  return t;
}

// The history tables an in-process export writes into its own folder: "History(n)/name" and bytes.
std::map<std::string, std::string> ExportHistories(Chain& c, const std::string& name, bool bulk, size_t batch = 0,
                                                   size_t piece = 0, int threads = -1) {
  std::map<std::string, std::string> files;
  const std::string out = c.dir.file(name);
  plat::CreateDirectories(out);
  const std::string here = plat::CurrentDirectory();
  EXPECT_TRUE(plat::SetCurrentDirectory(c.solver));  // the control files are read from it
  {
    tabbrel::CsvExporter exporter(nullptr, nullptr, nullptr, out.c_str());
    exporter.set_bulkHistoryReads(bulk);
    exporter.set_historyBatchBytes(batch);
    exporter.set_historyReadBytes(piece);
    exporter.set_historyThreads(threads);
    EXPECT_EQ(exporter.Run(), 0) << name << ": " << static_cast<int>(exporter.failure());
  }
  plat::SetCurrentDirectory(here);
  for (const std::string& folder : plat::ListDirectory(out)) {
    if (folder.rfind("History(", 0) != 0) continue;
    for (const std::string& file : plat::ListDirectory(out + "/" + folder))
      files[folder + "/" + file] = testsupport::ReadBytes(out + "/" + folder + "/" + file);
  }
  return files;
}

void ExpectSameFiles(const std::map<std::string, std::string>& got, const std::map<std::string, std::string>& want,
                     const std::string& way) {
  SCOPED_TRACE(way);
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [name, bytes] : want) {
    const auto it = got.find(name);
    ASSERT_NE(it, got.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name;
  }
}

// The history tables the export tool writes into the analysis folder, as the analysis run calls it.
std::map<std::string, std::string> ToolHistories(Chain& c) {
  std::map<std::string, std::string> tool;
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  for (const std::string& folder : plat::ListDirectory(c.data)) {
    if (folder.rfind("History(", 0) != 0) continue;
    for (const std::string& file : plat::ListDirectory(c.data + "/" + folder))
      tool[folder + "/" + file] = testsupport::ReadBytes(c.data + "/" + folder + "/" + file);
  }
  return tool;
}

// A table's lines ahead of its rows, and its rows by their time in microseconds, each row with
// the "P" row written ahead of it.
struct TableRows {
  std::string head;
  std::vector<std::pair<int64_t, std::string>> rows;
};

TableRows SplitTable(const std::string& name, const std::string& bytes) {
  const bool ground = name.ends_with("/Wave.csv") || name.ends_with("/Energy.csv");
  const size_t head_lines = ground ? 3 : 2, time_field = ground ? 0 : 1;
  TableRows table;
  std::string pending;
  size_t n = 0;
  for (size_t from = 0, at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2, ++n) {
    const std::string line = bytes.substr(from, at + 2 - from);
    if (n < head_lines) {
      table.head += line;
      continue;
    }
    pending += line;
    size_t begin = 0;
    for (size_t f = 0; f < time_field; ++f) begin = line.find(',', begin) + 1;
    const std::string cell = line.substr(begin, line.find(',', begin) - begin);
    if (cell == "P") continue;
    table.rows.emplace_back(std::llround(std::strtod(cell.c_str(), nullptr) * 1e6), pending);
    pending.clear();
  }
  EXPECT_TRUE(pending.empty()) << name << ": a P row without its row";
  return table;
}

struct Case {
  std::string what;
  std::string example;                                          // of the examples, or
  std::string fixture;                                          // of the tests' data, or
  Storeys storeys;                                              // a storey building made here
  int members = 0;                                              // the X frame members put in the histories, 1 to this (example, fixture)
  std::vector<std::pair<std::string, std::string>> edits = {};  // of the example's input text
  std::string text = {};                                        // or a building's whole input, every history on
  // Where `period` is above 0: the rows' times, worked out by hand from the window and the
  // analysis step (microseconds): from `first` every `period` up to `end`.
  struct Rows {
    int64_t first = 0, period = 0, end = 0;
  } rows = {};
};

TEST(HistoryPaths, EveryWayOfReadingWritesWhatTheGettersGive) {
  Storeys rk;
  rk.integrator = 0;
  Storeys elastic_tf;
  elastic_tf.kind = 2;
  elastic_tf.yielding = false;
  elastic_tf.tf = true;
  elastic_tf.damping = 2;
  Storeys modal;
  modal.kind = 1;
  modal.yielding = false;
  modal.outputEvery = 2;
  Storeys beta0_rayleigh_tf;
  beta0_rayleigh_tf.integrator = -1;
  beta0_rayleigh_tf.damping = 3;
  beta0_rayleigh_tf.tf = true;
  beta0_rayleigh_tf.outputEvery = 3;
  const Case cases[] = {
      {"shear building", "shear3", "", {}},
      {"frame building", "frame2", "", {}, 2},
      {"frame rule and spring model members", "mixed2", "", {}, 2},
      {"isolator", "isolated3", "", {}},
      {"isolator, its members in the histories", "isolated3", "", {}, 3},
      {"sway base, its spring in the histories",
       "shear3",
       "",
       {},
       3,
       {{"*Disp\r\n1,0,0,0,0,0,0,0", "*Disp\r\n1,0,0,1,0,0,0,0\r\n*Sway\r\n1,0"},
        {"*FlorWeig", "*BaseWeig\r\n1470.0\r\n*SwayStif\r\n1,1,1,400.0\r\n*SwayStep\r\n1,1,1,1\r\n*FlorWeig"}}},
      {"chattering steps", "", "chatter", {}},
      {"flexural-shear members", "", "flexshear3", {}, 6},
      {"five rules", "", "rules5", {}, 5},
      {"yielding storeys, Newmark 1/4, kN", "", "", Storeys()},
      {"yielding storeys, Runge-Kutta", "", "", rk},
      {"elastic storeys, stiffness damping, tf", "", "", elastic_tf},
      {"modal superposition, every other step", "", "", modal},
      {"yielding storeys, beta 0, Rayleigh damping, tf, every third step", "", "", beta0_rayleigh_tf},
      {"yielding shear building of six storeys", "", "", {}, 0, {}, examples::ShearBuildingInput(6, true, 0.01, 6.0)},
      {"yielding frames in X and Y, both directions of the wave", "", "", {}, 0, {}, examples::FrameBuildingInput(3, 2, true, 0.01, 6.0)},
      // Windows off the analysis steps: the written slots of 0.005 + 0.025 k fall on steps of
      // 0.01 s at odd k; of 0.055 + 0.015 k at odd k; of 0.05 + 0.015 k at even k; of
      // 0.0025 + 0.0075 k on steps of 0.005 s at odd k. From an analysis start of 0.005 s the
      // steps lie at 0.005 + 0.01 n: every slot of 0.005 + 0.02 k is written, of 0.01 + 0.015 k
      // those of odd k.
      {"shear building, analysis and output from 0.005 s",
       "shear3",
       "",
       {},
       0,
       {{"1,0.0,20.0,0.01,1,0.0,20.0,0.02", "1,0.005,20.0,0.01,1,0.005,20.0,0.02"}},
       {},
       {5000, 20000, 20000000}},
      {"shear building, analysis from 0.005 s, output every 0.015 s from 0.01 s",
       "shear3",
       "",
       {},
       0,
       {{"1,0.0,20.0,0.01,1,0.0,20.0,0.02", "1,0.005,20.0,0.01,1,0.01,20.0,0.015"}},
       {},
       {25000, 30000, 20000000}},
      {"frame building, every 0.025 s from 0.005 s",
       "frame2",
       "",
       {},
       2,
       {{"1,0.0,20.0,0.01,1,0.0,20.0,0.02", "1,0.0,20.0,0.01,1,0.005,20.0,0.025"}},
       {},
       {30000, 50000, 20000000}},
      {"isolator, its members in the histories, every 0.015 s from 0.055 s",
       "isolated3",
       "",
       {},
       3,
       {{"1,0.0,20.0,0.01,1,0.0,20.0,0.02", "1,0.0,20.0,0.01,1,0.055,20.0,0.015"}},
       {},
       {70000, 30000, 20000000}},
      {"frame rule and spring model members, every 0.015 s from 0.05 s to 7 s",
       "mixed2",
       "",
       {},
       2,
       {{"1,0.0,20.0,0.01,1,0.0,20.0,0.02", "1,0.0,20.0,0.01,1,0.05,7.0,0.015"}},
       {},
       {50000, 30000, 7000000}},
      {"flexural-shear members, every 0.0075 s from 0.0025 s",
       "",
       "flexshear3",
       {},
       6,
       {{"1,0.0,10.0,0.005,1,0.0,10.0,0.005", "1,0.0,10.0,0.005,1,0.0025,10.0,0.0075"}},
       {},
       {10000, 15000, 10000000}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<Chain> made;
    if (!k.example.empty() || !k.fixture.empty()) {
      made = k.example.empty() ? std::make_unique<Chain>(Chain::FromFixture{}, k.fixture)
                               : std::make_unique<Chain>(k.example);
      const std::string input = made->data + "/" + k.example + k.fixture + ".mav";
      std::string text = testsupport::ReadBytes(input);
      for (const auto& [from, to] : k.edits) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
      }
      if (k.members > 0) text += "*FrElStep\r\n1,1,1,1," + std::to_string(k.members) + ",1\r\n";
      testsupport::WriteBytes(input, text);
    } else {
      made = std::make_unique<Chain>(Chain::FromText{}, "storeys",
                                     k.text.empty() ? StoreysInput(k.storeys) : k.text);
    }
    Chain& c = *made;
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    const std::map<std::string, std::string> getters = ExportHistories(c, "getters", false);
    ASSERT_FALSE(getters.empty());
    if (k.rows.period > 0) {
      const auto wave = getters.find("History(1)/Wave.csv");
      ASSERT_NE(wave, getters.end());
      std::vector<int64_t> got, want;
      for (const auto& row : SplitTable(wave->first, wave->second).rows) got.push_back(row.first);
      for (int64_t t = k.rows.first; t <= k.rows.end; t += k.rows.period) want.push_back(t);
      EXPECT_EQ(got, want);
    }
    // The export tool as the analysis run calls it.
    ExpectSameFiles(ToolHistories(c), getters, "the export tool");
    ExpectSameFiles(ExportHistories(c, "bulk", true), getters, "bulk reads as the export picks them");
    ExpectSameFiles(ExportHistories(c, "narrow", true, 4096, 2048, 3), getters, "narrow batches and pieces, 3 threads");
    ExpectSameFiles(ExportHistories(c, "single", true, 1, 1, 1), getters, "a file a batch, a step a piece, one thread");
  }
}

// Output windows off the analysis steps' grid (steps of 0.01 s): the response program writes only
// the slots an analysis step falls on. The tables hold rows at those steps only, each as the run
// that writes every step shows it at that time, whichever way the export reads the files; a
// window that meets no step gets no tables. Waves of one run take windows of their own, on the
// steps and off them, and records scaled apart.
TEST(HistoryPaths, OffTheAnalysisStepsRowsOnlyWhereAStepWasWritten) {
  constexpr int64_t kEnd = 3000000, kStep = 10000;
  const Window every_step{0, kEnd, kStep};
  Storeys all_steps;
  all_steps.end = 3.0;
  Chain all(Chain::FromText{}, "storeys", StoreysInput(all_steps, {every_step, every_step, every_step}));
  ASSERT_NO_FATAL_FAILURE(all.RunThroughResponse());
  const std::map<std::string, std::string> reference = ExportHistories(all, "getters", false);
  ASSERT_FALSE(reference.empty());
  struct Run {
    const char* what;
    std::vector<Window> waves;
  };
  const Run runs[] = {
      {"0.015 s from 0.05 s to 2 s", {{50000, 2000000, 15000}}},
      {"0.005 s from 0 to 2.5 s, raised to 0.01 s", {{0, 2500000, 5000}}},
      {"0.015 s from 0.055 s to 2.2 s; every step; 0.025 s from 0.005 s to 2.9 s",
       {{55000, 2200000, 15000}, every_step, {5000, 2900000, 25000}}},
      {"0.005 s from 0.055 s, raised to 0.01 s: no step on a slot; 0.035 s from 0.015 s to past the end",
       {{55000, 2200000, 5000}, {15000, 3500000, 35000}}},
      {"0.01 s from 0.055 s: no step on a slot; every other step from 0.04 s; 0.012 s from 0.006 s to 1 s",
       {{55000, 2200000, 10000}, {40000, 3000000, 20000}, {6000, 1000000, 12000}}},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.what);
    Chain c(Chain::FromText{}, "storeys", StoreysInput(all_steps, r.waves));
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    const std::map<std::string, std::string> getters = ExportHistories(c, "getters", false);
    size_t tables = 0;
    for (size_t w = 1; w <= r.waves.size(); ++w) {
      SCOPED_TRACE("wave " + std::to_string(w));
      const Window& o = r.waves[w - 1];
      // The analysis steps that are output slots, counted out: the pre-check raises an interval
      // finer than the analysis step to the step.
      const int64_t interval = std::max(o.interval, kStep);
      std::vector<int64_t> times;
      for (int64_t t = 0; t <= std::min(o.end, kEnd); t += kStep) {
        if (t >= o.start && (t - o.start) % interval == 0) times.push_back(t);
      }
      const std::string folder = "History(" + std::to_string(w) + ")/";
      for (const auto& [name, bytes] : reference) {
        if (name.rfind(folder, 0) != 0) continue;
        SCOPED_TRACE(name);
        const auto it = getters.find(name);
        if (times.empty()) {
          EXPECT_EQ(it, getters.end());
          continue;
        }
        ASSERT_NE(it, getters.end());
        ++tables;
        const TableRows every = SplitTable(name, bytes), got = SplitTable(name, it->second);
        EXPECT_TRUE(got.head == every.head);
        const std::map<int64_t, std::string> at(every.rows.begin(), every.rows.end());
        std::vector<std::pair<int64_t, std::string>> want;
        for (int64_t t : times) {
          if (const auto row = at.find(t); row != at.end()) want.push_back(*row);
        }
        // Every time has its row but where an element's state leaves it out in both runs.
        if (name.ends_with("/Wave.csv") || name.find("/Fl-") != std::string::npos) {
          EXPECT_EQ(want.size(), times.size());
        }
        ASSERT_EQ(got.rows.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
          EXPECT_EQ(got.rows[i].first, want[i].first) << i;
          EXPECT_TRUE(got.rows[i].second == want[i].second) << got.rows[i].second << " against " << want[i].second;
        }
      }
    }
    EXPECT_EQ(getters.size(), tables);
    ExpectSameFiles(ToolHistories(c), getters, "the export tool");
    ExpectSameFiles(ExportHistories(c, "bulk", true), getters, "bulk reads as the export picks them");
    ExpectSameFiles(ExportHistories(c, "narrow", true, 4096, 2048, 3), getters, "narrow batches and pieces, 3 threads");
    ExpectSameFiles(ExportHistories(c, "single", true, 1, 1, 1), getters, "a file a batch, a step a piece, one thread");
  }
}

}  // namespace
