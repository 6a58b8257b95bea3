// The seismic waves from the engineer's records to the ground motion the response program applies:
// records of their own sample steps and units, each direction scaled by a factor or to a peak
// acceleration, input ended before or after the record ends, two horizontal directions under a
// direction angle and factors, analysis steps between the samples, linear and curve interpolation,
// several cases in several groups in one run. The ground accelerations the CSV export prints at
// every output step, and the wave table of each case, are checked against the records' own
// values worked through the rules by hand here: every step of the rounding the files keep, the
// scaling, the end of each direction's input and the interpolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Chain;
using chaintest::Number;

// Whole numbers as the files keep values: nearest, halves away from zero, after the small bias.
long long Nearest(double v) { return std::llround(v + 1e-10); }

// A record as the engineer has it: lines "time <tab> value", in a unit of its own that the scale
// turns into cm/s2.
struct Record {
  std::string name;
  double step;   // s
  int count;     // samples
  double scale;  // the record's unit to cm/s2
  int seed;      // makes every record's values its own
  // The record's peak velocity and displacement (cm/s, cm) as the engineer gave them; when 0 the
  // record is converted by the example tool, which gives none, else the test writes its wave
  // record file itself.
  double velocity = 0.0, displacement = 0.0;
};

// The record's values as written in its text (four decimals), and the text.
std::vector<double> RecordValues(const Record& r) {
  std::vector<double> v;
  for (int k = 0; k < r.count; ++k) {
    const double x = 37.0 * std::sin(0.37 * (k + r.seed)) + 11.0 * std::cos(1.9 * k + r.seed) + 0.5 * r.seed;
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", x);
    v.push_back(std::strtod(text, nullptr));
  }
  return v;
}

std::string RecordText(const Record& r) {
  std::string t;
  const std::vector<double> v = RecordValues(r);
  for (int k = 0; k < r.count; ++k) {
    char line[64];
    std::snprintf(line, sizeof line, "%.4f\t%.4f\r\n", k * r.step, v[size_t(k)]);
    t += line;
  }
  return t;
}

// What the solver holds of a record: its samples in cm/s2 kept to 1/10000, its peak, duration and
// step, and the times (microseconds) the pre-check keeps of them.
struct Held {
  std::vector<double> samples;
  long long peak;                    // cm/s2 x 10000
  long long velocity, displacement;  // cm/s, cm x 10000
  long long duration;                // microseconds
  long long step;                    // microseconds
};

Held Hold(const Record& r) {
  Held h;
  double top = 0.0;
  for (double x : RecordValues(r)) {
    h.samples.push_back(Nearest(r.scale * x * 10000.0) / 10000.0);
    top = std::max(top, std::fabs(x));
  }
  h.peak = Nearest(r.scale * top * 10000.0);
  h.velocity = Nearest(r.velocity * 10000.0);
  h.displacement = Nearest(r.displacement * 10000.0);
  const double step = static_cast<double>(Nearest(r.step * 10000.0)) / 10000.0;
  h.step = Nearest(step * 1e6);
  const double duration = static_cast<double>(Nearest((r.count - 1) * r.step * 10000.0)) / 10000.0;
  h.duration = Nearest(duration * 1e6);
  return h;
}

// The wave record file of a record with its peak velocity and displacement, byte by byte: five
// texts of 256 bytes (the name in the first), ten 16-bit words (the count split at 32768 in the
// sixth and seventh), ten 32-bit values (duration, step and the three peaks) and the samples, all
// values in units of 1/10000.
std::string RecordFile(const Record& r, const Held& h) {
  std::string bytes(1340, '\0');
  bytes.replace(0, r.name.size(), r.name);
  auto put = [&](size_t at, long long v, int size) {
    for (int b = 0; b < size; ++b) bytes[at + size_t(b)] = static_cast<char>((static_cast<unsigned long long>(v) >> (8 * b)) & 0xff);
  };
  for (int w = 1; w <= 4; ++w) put(1280 + 2 * size_t(w), 1, 2);
  put(1280 + 10, r.count % 32768, 2);
  put(1280 + 12, r.count / 32768, 2);
  const long long values[5] = {h.duration / 100, h.step / 100, h.peak, h.velocity, h.displacement};
  for (int i = 0; i < 5; ++i) put(1300 + 4 * size_t(i), values[i], 4);
  bytes.resize(1340 + 4 * h.samples.size());
  for (size_t k = 0; k < h.samples.size(); ++k) put(1340 + 4 * k, Nearest(h.samples[k] * 10000.0), 4);
  return bytes;
}

// One direction of a case: the record, and how it is scaled ("*WaveData" mode 0 to a peak
// acceleration, 1 to a peak velocity, 2 to a peak displacement, 3 by a factor; a value of 0 takes
// the level of "*Levl", or the factor 1) and when its input ends (0: with the record).
struct Direction {
  int record = -1;  // index into the run's records; -1: no wave
  int mode = 3;
  double value = 1.0;  // the factor or the peak
  double end = 0.0;    // s
};

struct Case {
  int group;
  Direction x, y, r;
  double start, end, step;                     // the analysis, s
  double outputStart, outputEnd, outputEvery;  // the histories, s
};

struct WaveRun {
  const char* name;
  std::vector<Record> records;
  std::vector<Case> cases;
  int points = 0;  // curve interpolation through this many samples (0: linear)
  double fX = 1.0, fY = 1.0, angle = 0.0, fR = 1.0;
  int levels[3] = {0, 0, 0};  // "*Levl": acceleration, velocity and displacement
};

void PrintTo(const WaveRun& r, std::ostream* os) { *os << r.name; }

// The input peaks of a direction as the pre-check keeps them (acceleration, velocity,
// displacement and the factor, x 10000): the one the mode gives (or its level), the factor it
// makes of the record's peak of that kind, and the others the factor makes of the record's.
std::vector<long long> InputPeaks(const Direction& d, const Held& h, const int levels[3]) {
  const long long recorded[3] = {h.peak, h.velocity, h.displacement};
  std::vector<long long> in(4, 0);
  const int given = d.mode;
  in[size_t(given)] = d.value != 0.0 ? Nearest(d.value * 10000.0) : given == 3 ? 10000
                                                                               : levels[given] * 10000LL;
  double x = given == 3 ? in[3] / 10000.0 : recorded[given] != 0 ? in[size_t(given)] / 10000.0 / (recorded[given] / 10000.0)
                                                                 : 0.0;
  for (int k = 0; k < 3; ++k)
    if (k != given) in[size_t(k)] = Nearest(x * (recorded[k] / 10000.0) * 10000.0);
  if (given != 3) in[3] = Nearest(x * 10000.0);
  return in;
}

// The scale the response program applies to a direction: the peak acceleration it is scaled to
// over the record's, both as the pre-check keeps them.
double Scale(const Direction& d, const Held& h, const int levels[3]) {
  return static_cast<double>(InputPeaks(d, h, levels)[0]) / static_cast<double>(h.peak);
}

// The record's value at t (microseconds): on a sample the sample, between two samples the straight
// line or, with `points`, the polynomial through that many samples around t (Lagrange form), only
// samples up to the analysis end taken; past the record's last sample the record is 0.
double RecordAt(const Held& h, long long t, int points, long long analysisEnd) {
  auto y = [&](long long j) { return j >= 1 && j <= static_cast<long long>(h.samples.size()) ? h.samples[size_t(j - 1)] : 0.0; };
  const double s = static_cast<double>(t) / static_cast<double>(h.step) + 1.0;
  const long long i = static_cast<long long>(s);
  const double phi = s - static_cast<double>(i);
  if (phi == 0.0) return y(i);
  if (points == 0) return y(i) + phi * (y(i + 1) - y(i));
  const long long last = analysisEnd / h.step + 1;
  std::vector<double> xs, ys;
  for (int k = 1; k <= points; ++k) {
    const long long j = i - points / 2 + k;
    if (j <= 0) continue;
    if (j > last) break;
    xs.push_back(static_cast<double>((j - 1) * h.step) / 1e6);
    ys.push_back(y(j));
  }
  const double tau = static_cast<double>(t) / 1e6;
  double value = 0.0;
  for (size_t a = 0; a < xs.size(); ++a) {
    double l = 1.0;
    for (size_t b = 0; b < xs.size(); ++b)
      if (b != a) l *= (tau - xs[b]) / (xs[a] - xs[b]);
    value += l * ys[a];
  }
  return value;
}

// The input text of a one-storey building in X under the run's cases.
std::string RunInput(const WaveRun& run) {
  // The record of each case, per group.
  std::vector<std::vector<int>> groups;
  for (size_t w = 0; w < run.cases.size(); ++w) {
    groups.resize(std::max(groups.size(), size_t(run.cases[w].group)));
    groups[size_t(run.cases[w].group - 1)].push_back(int(w + 1));
  }
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  for (const char* l : {"*Titl", "1,Ground waves", "*Unit", "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "1", "*Fram", "1,0",
                        "*FramMaEl", "1,1,1,1,1"})
    line(l);
  t += chaintest::CasesAndAnalysisText(run.cases.size(), groups, "2,0", "2,4,0," + std::to_string(run.points) + ",0,0,0,0");
  t += chaintest::StoreyFrameText(1, "980.0");
  for (const char* l : {"*FrElType", "1,1,1,1,1,1,0", "*FrElStif", "1,1,1,1,1,2500.0", "*ModeDamp1", "1,1,0.02"})
    line(l);
  line("*Levl");
  line(std::to_string(run.levels[0]) + "," + std::to_string(run.levels[1]) + "," + std::to_string(run.levels[2]));
  line("*AcclEnlr");
  line(Number(run.fX) + "," + Number(run.fY) + "," + Number(run.fR));
  line("*AcclAngl");
  line(Number(run.angle));
  line("*WaveData");
  for (size_t w = 0; w < run.cases.size(); ++w) {
    const Case& c = run.cases[w];
    int d = 1;
    for (const Direction* dir : {&c.x, &c.y, &c.r}) {
      if (dir->record >= 0) {
        std::string values;
        for (int k = 0; k < 4; ++k) values += "," + Number(dir->mode == k ? dir->value : 0.0);
        line(std::to_string(w + 1) + "," + std::to_string(d) + "," + run.records[size_t(dir->record)].name + "," +
             std::to_string(dir->mode) + values + "," + Number(dir->end));
      }
      ++d;
    }
  }
  line("*WaveTime");
  for (size_t w = 0; w < run.cases.size(); ++w) {
    const Case& c = run.cases[w];
    line(std::to_string(w + 1) + "," + Number(c.start) + "," + Number(c.end) + "," + Number(c.step) + ",1," +
         Number(c.outputStart) + "," + Number(c.outputEnd) + "," + Number(c.outputEvery));
  }
  line("*CaseWave");
  std::map<int, int> within;
  for (size_t w = 0; w < run.cases.size(); ++w) {
    const int g = run.cases[w].group;
    line(std::to_string(g) + "," + std::to_string(++within[g]) + "," + std::to_string(w + 1));
  }
  return t;
}

using chaintest::Cells;

// The cells after the label of the line that starts with `label` in a CSV file's lines.
std::vector<std::string> Row(const std::vector<std::string>& lines, const std::string& label) {
  for (const std::string& l : lines) {
    std::vector<std::string> c = Cells(l);
    if (!c.empty() && c[0] == label) return std::vector<std::string>(c.begin() + 1, c.end());
  }
  ADD_FAILURE() << "no line " << label;
  return {};
}

class GroundWavesTable : public testing::TestWithParam<WaveRun> {};

TEST_P(GroundWavesTable, PrintedGroundIsTheRecordsThroughTheRules) {
  const WaveRun& run = GetParam();
  Chain chain(Chain::FromText{}, "waves", RunInput(run));
  std::vector<Held> held;
  for (const Record& r : run.records) {
    const std::string text = chain.dir.file(r.name + ".txt");
    testsupport::WriteBytes(text, RecordText(r));
    held.push_back(Hold(r));
    if (r.velocity != 0.0 || r.displacement != 0.0) {
      testsupport::WriteBytes(chain.waves + "/" + r.name + ".kx5", RecordFile(r, held.back()));
      continue;
    }
    std::string out;
    ASSERT_EQ(chain.Run(CHAIN_WAVE_RECORD, "'" + text + "' '" + chain.waves + "' " + r.name + " " + Number(r.scale), &out),
              0)
        << out;
  }
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;

  const double th = run.angle * 3.141592653589793 / 180.0;
  std::map<int, int> column;  // the case's column pair in its group's response table
  for (size_t w = 0; w < run.cases.size(); ++w) {
    SCOPED_TRACE("case of wave " + std::to_string(w + 1));
    const Case& c = run.cases[w];
    const int pair = column[c.group]++;
    const Direction* dirs[3] = {&c.x, &c.y, &c.r};
    // An end of 0 is the longest of the case's records.
    long long end = Nearest(c.end * 1e6);
    for (const Direction* d : dirs)
      if (c.end == 0.0 && d->record >= 0) end = std::max(end, held[size_t(d->record)].duration);
    double scale[3] = {0.0, 0.0, 0.0};
    long long inputEnd[3] = {0, 0, 0};
    for (int d = 0; d < 3; ++d) {
      if (dirs[d]->record < 0) continue;
      const Held& h = held[size_t(dirs[d]->record)];
      scale[d] = Scale(*dirs[d], h, run.levels);
      inputEnd[d] = dirs[d]->end > 0.0 ? Nearest(dirs[d]->end * 1e6) : h.duration;
    }

    // The ground table's head: each direction's wave and its input peak acceleration.
    const std::string groundTable = chain.data + "/History(" + std::to_string(w + 1) + ")/Wave.csv";
    const std::vector<std::string> head = testsupport::CrLfLines(testsupport::ReadBytes(groundTable));
    ASSERT_GE(head.size(), 2u);
    ASSERT_GE(head.size(), 3u);
    const std::vector<std::string> titles = Cells(head[0]), peaks = Cells(head[1]);
    ASSERT_EQ(titles.size(), 4u);
    ASSERT_EQ(peaks.size(), 4u);
    EXPECT_EQ(peaks[0], "入力最大加速度");
    // The rotation's record is angular: its accelerations are in rad/sec2.
    const char* marks[3] = {"(X)", "(Y)", "(θ)"};
    const char* accelerationUnits[3] = {"(cm/sec2)", "(cm/sec2)", "(rad/sec2)"};
    EXPECT_EQ(head[2], "解析時刻(sec),(X)入力加速度(cm/sec2),(Y)入力加速度(cm/sec2),(θ)入力加速度(rad/sec2)");
    // The energy table takes the same wave lines.
    const std::vector<std::string> energyHead = testsupport::CrLfLines(testsupport::ReadBytes(
        chain.data + "/History(" + std::to_string(w + 1) + ")/Energy.csv"));
    ASSERT_GE(energyHead.size(), 2u);
    EXPECT_EQ(energyHead[0], head[0]);
    EXPECT_EQ(energyHead[1], head[1]);
    for (int d = 0; d < 3; ++d) {
      if (dirs[d]->record < 0) {
        EXPECT_EQ(titles[size_t(d + 1)], "") << d;
        EXPECT_EQ(peaks[size_t(d + 1)], "") << d;
        continue;
      }
      EXPECT_EQ(titles[size_t(d + 1)], marks[d] + run.records[size_t(dirs[d]->record)].name);
      const double input = scale[d] * held[size_t(dirs[d]->record)].peak / 10000.0;
      EXPECT_NEAR(std::atof(peaks[size_t(d + 1)].c_str()), input, 1e-4 * input) << d;
      const std::string unit = accelerationUnits[d];
      EXPECT_EQ(peaks[size_t(d + 1)].substr(peaks[size_t(d + 1)].size() - std::min(unit.size(), peaks[size_t(d + 1)].size())), unit) << d;
    }

    // Every output step's ground acceleration in X, Y and the rotation.
    const std::vector<std::vector<double>> rows = chaintest::HistoryRows(groundTable, 0);
    // An output start of 0 is the analysis start; the output lies within the analysis.
    const long long start = Nearest(c.start * 1e6);
    const long long first = c.outputStart == 0.0 ? start : std::clamp(Nearest(c.outputStart * 1e6), start, end),
                    last = c.outputEnd == 0.0 ? end : std::min(Nearest(c.outputEnd * 1e6), end), every = Nearest(c.outputEvery * 1e6);
    ASSERT_EQ(rows.size(), size_t((last - first) / every + 1));
    for (size_t k = 0; k < rows.size(); ++k) {
      const long long t = first + static_cast<long long>(k) * every;
      double u[3] = {0.0, 0.0, 0.0};
      for (int d = 0; d < 3; ++d)
        if (dirs[d]->record >= 0 && t <= inputEnd[d])
          u[d] = RecordAt(held[size_t(dirs[d]->record)], t, run.points, end) * scale[d];
      const double aX = run.fX * (std::cos(th) * u[0] + std::sin(th) * u[1]);
      const double aY = run.fY * (std::cos(th) * u[1] + std::sin(th) * u[0]);
      const double aR = run.fR * u[2];
      ASSERT_GE(rows[k].size(), 4u);
      EXPECT_NEAR(rows[k][0], t / 1e6, 1e-9) << "row " << k;
      EXPECT_NEAR(rows[k][1], aX, 1e-4 * (1.0 + std::fabs(aX))) << "X at " << t / 1e6 << " s";
      EXPECT_NEAR(rows[k][2], aY, 1e-4 * (1.0 + std::fabs(aY))) << "Y at " << t / 1e6 << " s";
      EXPECT_NEAR(rows[k][3], aR, 1e-4 * (1.0 + std::fabs(aR))) << "R at " << t / 1e6 << " s";
    }

    // The case's wave table in its group's response table.
    const std::vector<std::string> table =
        testsupport::CrLfLines(testsupport::ReadBytes(chain.data + "/応答 " + std::to_string(c.group) + ".csv"));
    auto caseCell = [&](const std::string& label) {
      const std::vector<std::string> r = Row(table, label);
      return size_t(pair) < r.size() ? std::atof(r[size_t(pair)].c_str()) : -1.0;
    };
    EXPECT_NEAR(caseCell("解析開始時刻(sec)"), first / 1e6, 1e-9);
    EXPECT_NEAR(caseCell("解析終了時刻(sec)"), last / 1e6, 1e-9);
    EXPECT_NEAR(caseCell("解析時間間隔(sec)"), c.step, 1e-9);
    const char* prefixes[3] = {"Ｘ-", "Ｙ-", "θ-"};
    for (int d = 0; d < 3; ++d) {
      if (dirs[d]->record < 0) continue;
      SCOPED_TRACE(prefixes[d]);
      const Held& h = held[size_t(dirs[d]->record)];
      const std::string p = prefixes[d];
      // The rotation's levels are angular: rad/sec2, rad/sec and rad.
      const std::string acceleration = d == 2 ? "(rad/sec2)" : "(cm/sec2)", velocity = d == 2 ? "(rad/sec)" : "(cm/sec)",
                        displacement = d == 2 ? "(rad)" : "(cm)";
      auto cell = [&](const std::string& label) {
        const std::vector<std::string> r = Row(table, p + label);
        return size_t(pair) < r.size() ? r[size_t(pair)] : std::string("(none)");
      };
      EXPECT_EQ(cell("地震波名"), run.records[size_t(dirs[d]->record)].name);
      const double peak = h.peak / 10000.0;
      EXPECT_NEAR(std::atof(cell("地震波最大加速度" + acceleration).c_str()), peak, 1e-3 * peak);
      EXPECT_NEAR(std::atof(cell("入力地動最大加速度" + acceleration).c_str()), scale[d] * peak, 1e-3 * scale[d] * peak);
      const std::vector<long long> in = InputPeaks(*dirs[d], h, run.levels);
      EXPECT_NEAR(std::atof(cell("入力地動最大速度" + velocity).c_str()), in[1] / 1e4, 1e-3 * in[1] / 1e4);
      // Displacements are stored to 1e-4 (cm or rad); the rotation's are printed to that digit.
      const double printed = d == 2 ? 0.00005 : 0.005;
      EXPECT_NEAR(std::atof(cell("入力地動最大変位" + displacement).c_str()), in[2] / 1e4, printed);
      EXPECT_NEAR(std::atof(cell("地震波最大速度" + velocity).c_str()), h.velocity / 1e4, 1e-3 * h.velocity / 1e4);
      EXPECT_NEAR(std::atof(cell("地震波最大変位" + displacement).c_str()), h.displacement / 1e4, printed);
      EXPECT_NEAR(std::atof(cell("地震波時間間隔(sec)").c_str()), h.step / 1e6, 1e-9);
      EXPECT_NEAR(std::atof(cell("地震波継続時間(sec)").c_str()), h.duration / 1e6, 1e-9);
      EXPECT_NEAR(std::atof(cell("入力終了時刻(sec)").c_str()), inputEnd[d] / 1e6, 1e-9);
    }
  }
}

// A record converted without a peak velocity (the example tool gives none) scaled to a peak
// velocity, and one scaled to a peak acceleration of 0 without a level: the directions would be
// shaken by nothing while the results read as an analysis. The pre-check reports both.
TEST(GroundWaves, DirectionsThatCannotBeScaledStopAtThePreCheck) {
  WaveRun run{"Unscalable", {{"NOVEL", 0.01, 150, 1.0, 2}}, {}};
  run.cases.push_back(Case{1, Direction{0, 1, 25.0, 0.0}, Direction{0, 0, 0.0, 0.0}, Direction{}, 0.0, 1.0, 0.01, 0.0,
                           1.0, 0.01});
  Chain chain(Chain::FromText{}, "waves", RunInput(run));
  const std::string text = chain.dir.file("NOVEL.txt");
  testsupport::WriteBytes(text, RecordText(run.records[0]));
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_WAVE_RECORD, "'" + text + "' '" + chain.waves + "' NOVEL 1.0", &out), 0) << out;
  chain.Run(CHAIN_CAVELL, "", &out);
  EXPECT_EQ(chain.Report(), (std::vector<std::string>{"Wave not scalable (wave 1, component 1)",
                                                      "Wave not scalable (wave 1, component 2)",
                                                      "waves.mav -     2 error(s)."}));
}

// Records: an accelerogram in g at 0.02 s, one in m/s2 at 0.005 s, one in cm/s2 at 0.01 s and a
// short one at 0.015 s (analysis steps fall between their samples).
const std::vector<Record> kRecords = {{"NSG", 0.02, 120, 980.665 / 100.0, 1},
                                      {"EWMS", 0.005, 420, 100.0 / 40.0, 7},
                                      {"LONGCM", 0.01, 260, 1.0, 3},
                                      {"SHORT", 0.015, 60, 1.7, 11},
                                      {"VELO", 0.01, 200, 1.0, 5, 23.7, 8.45},
                                      {"DISP", 0.02, 110, 0.8, 13, 15.2, 4.3}};

INSTANTIATE_TEST_SUITE_P(
    GroundWaves, GroundWavesTable,
    testing::Values(
        // X by a factor and Y to a peak acceleration, Y's input ended early, the directions
        // turned and scaled; a second case on the same records at another analysis step, its
        // analysis starting into the records.
        WaveRun{"TwoDirectionsTurnedAndScaled",
                kRecords,
                {Case{1, Direction{0, 3, 1.25, 0.0}, Direction{1, 0, 180.0, 1.3}, Direction{}, 0.0, 2.2, 0.0075, 0.3, 2.1, 0.015},
                 Case{1, Direction{1, 3, 0.6, 0.0}, Direction{0, 0, 95.5, 0.0}, Direction{}, 0.36, 2.5, 0.004, 0.0, 2.5, 0.02}},
                0,
                1.3,
                0.8,
                25.0},
        // A long record in the first case, a short one in the second whose input is kept up
        // beyond its last sample: what lies past a record is nothing.
        WaveRun{"ShortRecordAfterALongOne",
                kRecords,
                {Case{1, Direction{2, 3, 0.9, 0.0}, Direction{1, 3, 1.1, 0.0}, Direction{}, 0.0, 2.5, 0.005, 0.0, 2.5, 0.005},
                 Case{2, Direction{3, 3, 1.4, 1.6}, Direction{}, Direction{}, 0.0, 1.8, 0.005, 0.0, 1.8, 0.005}},
                0},
        // The curve through four samples, a group of two cases and a group of one; the last
        // case's short record, after a longer one in X, with its analysis going on past the
        // record's end (the curve at the record's last samples reaches beyond them).
        WaveRun{"CurveInterpolation",
                kRecords,
                {Case{1, Direction{2, 3, 1.0, 0.0}, Direction{}, Direction{}, 0.0, 2.6, 0.0025, 0.0, 2.6, 0.0025},
                 Case{1, Direction{0, 0, 250.0, 0.0}, Direction{3, 3, 2.0, 0.0}, Direction{}, 0.0, 2.4, 0.005, 0.1, 2.0, 0.005},
                 Case{2, Direction{3, 3, 0.75, 0.0}, Direction{}, Direction{}, 0.0, 1.5, 0.0025, 0.0, 1.5, 0.0025}},
                4,
                0.7,
                1.2,
                0.0},
        // Curves through three samples (one before the time, two after it) and through six.
        WaveRun{"CurveThroughThree",
                kRecords,
                {Case{1, Direction{3, 3, 1.3, 0.0}, Direction{0, 3, 0.7, 0.0}, Direction{}, 0.0, 2.5, 0.005, 0.0, 2.5,
                      0.005}},
                3,
                1.0,
                1.0,
                0.0},
        WaveRun{"CurveThroughSix",
                kRecords,
                {Case{1, Direction{1, 3, 1.3, 0.0}, Direction{3, 3, 0.7, 0.0}, Direction{}, 0.0, 2.2, 0.0025, 0.0, 2.2,
                      0.0025}},
                6,
                1.0,
                1.0,
                0.0},
        // Scaled to a peak velocity and to a peak displacement, given and from "*Levl", a rotation
        // by the factor 1 that a factor of 0 stands for; a case without its end, which is then
        // its longest record's.
        WaveRun{"VelocityDisplacementAndRotation",
                kRecords,
                {Case{1, Direction{4, 1, 30.0, 0.0}, Direction{5, 2, 0.0, 0.0}, Direction{1, 3, 0.0, 0.0}, 0.0, 2.0, 0.005,
                      0.0, 2.0, 0.01},
                 Case{1, Direction{5, 2, 6.5, 0.0}, Direction{4, 1, 0.0, 0.0}, Direction{}, 0.0, 0.0, 0.01, 0.0, 0.0, 0.01},
                 Case{2, Direction{4, 0, 0.0, 0.0}, Direction{}, Direction{}, 0.0, 1.0, 0.01, 0.0, 1.0, 0.01}},
                0,
                0.9,
                1.15,
                40.0,
                0.6,
                {320, 45, 12}}),
    [](const testing::TestParamInfo<WaveRun>& info) { return std::string(info.param.name); });

}  // namespace

// The example tool's record text: a time and an acceleration on every line. A record of more
// columns, or a line short of its value, is refused rather than read as pairs out of step.
TEST(GroundWaves, TheRecordToolTakesTimeAndValuePairsOnly) {
  struct Case {
    const char* what;
    const char* text;
    int status;
    const char* printed;  // the start of what the tool prints on success
  };
  const Case cases[] = {
      {"two columns", "0.00 1.5\n0.02 -3.25\n0.04 2.0\n", 0, "3 samples, step 0.0200 s, peak 6.50"},
      {"comma separated", "0.00,1.5\n0.02,-3.25\n0.04,2.0\n", 0, "3 samples, step 0.0200 s, peak 6.50"},
      {"three columns", "0.00 1.5 9.0\n0.02 -3.25 9.0\n0.04 2.0 9.0\n", 1, nullptr},
      {"a line without its value", "0.00 1.5\n0.02\n0.04 2.0\n", 1, nullptr},
  };
  Chain chain(Chain::FromText{}, "waves", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = chain.dir.file("REC.txt");
    testsupport::WriteBytes(text, c.text);
    std::string out;
    EXPECT_EQ(chain.Run(CHAIN_WAVE_RECORD, "'" + text + "' '" + chain.waves + "' REC 2.0", &out), c.status) << out;
    if (c.printed != nullptr) {
      EXPECT_NE(out.find(std::string("REC.kx5: ") + c.printed), std::string::npos) << out;
    }
  }
}
