#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Kinovar.h"
#include "fixture.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

using sorvanetest::AnalysisFolder;
using sorvanetest::CurrentFolder;
using sorvanetest::HistoryValue;

// Little-endian bytes built value by value, the way the expected files are written out here.
struct Bytes {
  std::string b;
  Bytes& Short(int v) {
    uint16_t u = static_cast<uint16_t>(v);
    b += static_cast<char>(u & 0xFF);
    b += static_cast<char>(u >> 8);
    return *this;
  }
  Bytes& Long(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b += static_cast<char>((u >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& Float(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return Long(static_cast<int32_t>(u));
  }
  Bytes& Double(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b += static_cast<char>((u >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& Text(const std::string& text, size_t field) {
    std::string t = text.substr(0, field);
    t.resize(field, '\0');
    b += t;
    return *this;
  }
};

int32_t Export(const std::string& analysis, const std::string& out, const std::string& base = "BLDG") {
  CurrentFolder here(analysis);
  return Kinovar3DFile(out.c_str(), base.c_str());
}

// The expected history file of a wave of the standard folder (3 floors, base sway X and Y).
std::string ExpectedHistory(int wave, const std::string& label, int32_t start, int32_t interval, int steps,
                            bool y_ground) {
  Bytes e;
  e.Text("３Ｄ変位履歴", 32).Text(label, 64).Text("BLDG.ST3", 256).Short(3).Long(steps).Double(interval * 0.000001);
  e.Short(1).Short(70);
  for (int s = 0; s < steps; ++s) {
    e.Float(HistoryValue(wave, 21, 1, 1, s)).Float(y_ground ? HistoryValue(wave, 21, 2, 1, s) : 0.0f);
    e.Float(HistoryValue(wave, 1, 4, 1, s)).Float(HistoryValue(wave, 1, 9, 1, s));
    e.Float(0).Float(0).Float(0);  // no rocking, no base rotation
    for (int f = 1; f <= 3; ++f) {
      int p = 3 - f + 1;
      e.Short(0).Float(HistoryValue(wave, 2, 4, p, s)).Float(HistoryValue(wave, 2, 9, p, s));
      e.Float(HistoryValue(wave, 2, 14, p, s));
    }
  }
  (void)start;
  (void)interval;
  return e.b;
}

struct KinovarTest : ::testing::Test {
  testsupport::ScratchDir dir;
  std::string analysis = dir.file("analysis");
  std::string out = dir.file("out");
  KinovarTest() { plat::CreateDirectories(out); }
  std::string Read(const std::string& name) { return testsupport::ReadBytes(out + "/" + name); }
  bool Exists(const std::string& name) { return plat::FileExists(out + "/" + name); }
};

TEST_F(KinovarTest, StandardFolderGivesEveryFileByteForByte) {
  AnalysisFolder folder(analysis);
  sorvanetest::BuildStandardFolder(folder);
  ASSERT_EQ(Export(analysis, out), KINOVAR_OK);

  std::string h11 = Read("Histry(1-1).DA3");
  EXPECT_EQ(h11.size(), 370u + 5 * 70);
  EXPECT_EQ(testsupport::Hex(h11),
            testsupport::Hex(ExpectedHistory(3, "[X]EL CENTRO NS [Y]EL CENTRO EW", 0, 10000, 5, true)));
  // The same wave in another group: a file of its own with the same contents.
  EXPECT_EQ(Read("Histry(2-1).DA3"), h11);
  // Wave 12 has an X component only; its window runs 10,000 to 50,000 by 20,000.
  EXPECT_EQ(testsupport::Hex(Read("Histry(1-2).DA3")),
            testsupport::Hex(ExpectedHistory(12, "[X]TAFT EW [Y]", 10000, 20000, 3, false)));
  EXPECT_FALSE(Exists("Histry(1-3).DA3"));  // the case names no wave
  EXPECT_FALSE(Exists("Histry(2-2).DA3"));  // wave 5 kept no histories

  Bytes floor;
  floor.Text("３Ｄ床面形状", 24).Short(1).Text("", 6).Short(3);
  floor.Short(1).Short(1).Short(4).Short(0);
  for (int i = 1; i <= 4; ++i) floor.Short(1000 * i).Short(-10 * i);
  floor.Short(2).Short(1).Short(0).Short(0);  // no points: 8 bytes
  floor.Short(3).Short(1).Short(2).Short(0).Short(1234).Short(0).Short(32767).Short(-32768);
  EXPECT_EQ(testsupport::Hex(Read("BLDG.FL3")), testsupport::Hex(floor.b));

  Bytes building;
  building.Text("３Ｄ建物形状", 32).Short(3).Text("BLDG.FL3", 256);
  struct Row {
    const char* label;
    int link, height, dx, dy;
  };
  const Row rows[] = {{"1FL", 0, 300, 0, 0}, {"ROOF", 1, 601, 100, -50}, {"  B1", 1, 901, 200, -100}};
  int f = 0;
  for (const Row& r : rows) {
    ++f;
    building.Text(r.label, 12).Short(r.link).Short(r.height).Short(f).Short(f).Short(r.dx).Short(r.dy).Short(0);
  }
  EXPECT_EQ(building.b.size(), 368u);
  EXPECT_EQ(testsupport::Hex(Read("BLDG.ST3")), testsupport::Hex(building.b));

  Bytes mode;
  mode.Text("３Ｄモード・データ", 32).Text("MODE NAME", 64).Text("BLDG.ST3", 256).Short(3).Short(9).Long(48);
  for (int m = 1; m <= 9; ++m) {
    mode.Float(0).Float(0).Float(0);
    for (int fl = 1; fl <= 3; ++fl) {
      for (int d = 0; d < 3; ++d) mode.Float(static_cast<float>(10.0 * (3 * d + fl) + m / 100.0));
    }
  }
  EXPECT_EQ(mode.b.size(), 792u);
  EXPECT_EQ(testsupport::Hex(Read("BLDG.MDV")), testsupport::Hex(mode.b));
}

TEST_F(KinovarTest, WithoutFloorRotationTheBaseRotationTurnsEveryFloor) {
  AnalysisFolder folder(analysis);
  sorvanetest::ModelSpec spec;
  spec.floors = 2;
  spec.floorPoints = {0, 0};
  spec.floorElements = 1;
  for (int w = 1; w <= 8; ++w) spec.dof[w] = 0;
  spec.dof[1] = spec.dof[2] = spec.dof[6] = 1;  // floors X and Y, base rotation
  sorvanetest::BuildStandardFolder(folder, spec);
  ASSERT_EQ(Export(analysis, out), KINOVAR_OK);

  std::string h = Read("Histry(1-1).DA3");
  ASSERT_EQ(h.size(), 370u + 5 * 56);
  auto float_at = [&](size_t at) {
    float v;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(h[at + i])) << (8 * i);
    std::memcpy(&v, &u, 4);
    return v;
  };
  const size_t step = 2;
  const size_t record = 370 + 56 * step;
  EXPECT_EQ(float_at(record + 8), 0.0f);                              // no sway
  EXPECT_EQ(float_at(record + 24), HistoryValue(3, 1, 14, 1, step));  // base rotation column
  for (int f = 1; f <= 2; ++f) {
    size_t at = record + 28 + 14 * (f - 1);
    EXPECT_EQ(float_at(at + 2), HistoryValue(3, 2, 4, 2 - f + 1, step));
    EXPECT_EQ(float_at(at + 10), HistoryValue(3, 1, 14, 1, step)) << f;
  }

  // Modes 1 to 6 of the 4 freedoms: rotations and modes beyond the order are 0.
  std::string m = Read("BLDG.MDV");
  ASSERT_EQ(m.size(), 360u + 6 * 36);
  h = m;
  for (int mode = 1; mode <= 6; ++mode) {
    size_t at = 360 + 36 * static_cast<size_t>(mode - 1);
    for (int fl = 1; fl <= 2; ++fl) {
      size_t p = at + 12 + 12 * static_cast<size_t>(fl - 1);
      float x = mode <= 4 ? static_cast<float>(10.0 * fl + mode / 100.0) : 0.0f;
      float y = mode <= 4 ? static_cast<float>(10.0 * (2 + fl) + mode / 100.0) : 0.0f;
      EXPECT_EQ(float_at(p), x) << mode << " " << fl;
      EXPECT_EQ(float_at(p + 4), y) << mode << " " << fl;
      EXPECT_EQ(float_at(p + 8), 0.0f) << mode << " " << fl;
    }
  }
}

// Rocking in X and Y and the base rotation with the floors' own rotation: each base column
// carries its own field of the base (24, 29, 14), the sway columns stay 0, and every floor keeps
// its own rotation.
TEST_F(KinovarTest, RockingAndBaseRotationColumnsReadTheirOwnFields) {
  AnalysisFolder folder(analysis);
  sorvanetest::ModelSpec spec;
  spec.floors = 2;
  spec.floorPoints = {0, 0};
  spec.floorElements = 1;
  for (int w = 1; w <= 8; ++w) spec.dof[w] = 0;
  for (int w : {1, 2, 3, 6, 7, 8}) spec.dof[w] = 1;  // X, Y, θ; θo, Rx, Ry
  sorvanetest::BuildStandardFolder(folder, spec);
  ASSERT_EQ(Export(analysis, out), KINOVAR_OK);

  const std::string h = Read("Histry(1-1).DA3");
  const size_t record_bytes = 14 * 2 + 28;
  ASSERT_EQ(h.size(), 370u + 5 * record_bytes);
  auto float_at = [&](size_t at) {
    float v;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(h[at + i])) << (8 * i);
    std::memcpy(&v, &u, 4);
    return v;
  };
  for (size_t step = 0; step < 5; ++step) {
    const size_t record = 370 + record_bytes * step;
    const int s = static_cast<int>(step);
    EXPECT_EQ(float_at(record + 8), 0.0f) << step;   // no sway X
    EXPECT_EQ(float_at(record + 12), 0.0f) << step;  // no sway Y
    EXPECT_EQ(float_at(record + 16), HistoryValue(3, 1, 24, 1, s)) << step;
    EXPECT_EQ(float_at(record + 20), HistoryValue(3, 1, 29, 1, s)) << step;
    EXPECT_EQ(float_at(record + 24), HistoryValue(3, 1, 14, 1, s)) << step;
    for (int f = 1; f <= 2; ++f) {
      const size_t at = record + 28 + 14 * static_cast<size_t>(f - 1);
      const int p = 2 - f + 1;
      EXPECT_EQ(float_at(at + 2), HistoryValue(3, 2, 4, p, s)) << step << " " << f;
      EXPECT_EQ(float_at(at + 6), HistoryValue(3, 2, 9, p, s)) << step << " " << f;
      EXPECT_EQ(float_at(at + 10), HistoryValue(3, 2, 14, p, s)) << step << " " << f;
    }
  }
}

TEST_F(KinovarTest, OutputFolderFormsAndRefusedArguments) {
  AnalysisFolder folder(analysis);
  sorvanetest::BuildStandardFolder(folder);
  ASSERT_EQ(Export(analysis, out), KINOVAR_OK);
  const std::string reference = Read("Histry(1-1).DA3");
  struct Case {
    std::string folder;
    std::string base;
    int32_t status;
  };
  const Case cases[] = {
      {out + "/", "BLDG", KINOVAR_OK},
      {"  " + out + "\t", " BLDG\r\n", KINOVAR_OK},
      {"", "BLDG", KINOVAR_BAD_ARGUMENTS},
      {"   ", "BLDG", KINOVAR_BAD_ARGUMENTS},
      {out, "../BLDG", KINOVAR_BAD_ARGUMENTS},
      {out, "sub\\BLDG", KINOVAR_BAD_ARGUMENTS},
  };
  for (const Case& c : cases) {
    for (const std::string& name : plat::ListDirectory(out)) plat::RemoveFile(out + "/" + name);
    EXPECT_EQ(Export(analysis, c.folder, c.base), c.status) << "[" << c.folder << "]";
    if (c.status == KINOVAR_OK) {
      EXPECT_EQ(Read("Histry(1-1).DA3"), reference);
      EXPECT_TRUE(Exists("BLDG.MDV"));
    } else {
      EXPECT_TRUE(plat::ListDirectory(out).empty());
    }
  }
  EXPECT_FALSE(plat::FileExists(dir.file("BLDG.MDV")));
}

TEST_F(KinovarTest, EachFileKindReportsItsOwnFailure) {
  AnalysisFolder folder(analysis);
  sorvanetest::BuildStandardFolder(folder);
  testsupport::WriteBytes(dir.file("plain"), "a file, not a folder");
  struct Case {
    std::string blocker;
    std::string folder;
    std::string base;
    int32_t status;
    const char* left;
  };
  const Case cases[] = {
      {"", dir.file("plain") + "/out", "BLDG", KINOVAR_HISTORY_CREATE, nullptr},
      {"Histry(1-2).DA3", out, "BLDG", KINOVAR_HISTORY_CREATE, "Histry(1-1).DA3"},
      {"BLDG.FL3", out, "BLDG", KINOVAR_FLOOR_CREATE, "Histry(2-1).DA3"},
      {"BLDG.ST3", out, "BLDG", KINOVAR_BUILDING_CREATE, "BLDG.FL3"},
      {"BLDG.MDV", out, "BLDG", KINOVAR_MODE_CREATE, "BLDG.ST3"},
      {"", out, std::string(252, 'B'), KINOVAR_HISTORY_HEADER, nullptr},  // its ".ST3" name does not fit
  };
  for (const Case& c : cases) {
    plat::RemoveTree(out);
    plat::CreateDirectories(out);
    if (!c.blocker.empty()) plat::CreateDirectories(out + "/" + c.blocker);  // a folder where a file goes
    EXPECT_EQ(Export(analysis, c.folder, c.base), c.status) << c.blocker;
    if (c.left != nullptr) {
      EXPECT_TRUE(Exists(c.left)) << c.left;
    }
    if (c.status == KINOVAR_HISTORY_CREATE || c.status == KINOVAR_HISTORY_HEADER) {
      EXPECT_FALSE(Exists("BLDG.FL3"));
    }
    if (c.status == KINOVAR_FLOOR_CREATE) {
      EXPECT_FALSE(Exists("BLDG.ST3"));
    }
  }
}

// A file that cannot be written whole (a disk that fills) ends the export with its status and
// takes no name: the file the last export left there stays as it was, and nothing is left beside.
TEST_F(KinovarTest, AFileThatCannotBeWrittenWholeLeavesTheOldOne) {
  AnalysisFolder folder(analysis);
  sorvanetest::BuildStandardFolder(folder);
  ASSERT_EQ(Export(analysis, out), KINOVAR_OK);
  std::map<std::string, std::string> written;
  for (const std::string& name : plat::ListDirectory(out)) written[name] = Read(name);
  ASSERT_EQ(written.at("Histry(1-1).DA3").size(), 720u);
  ASSERT_EQ(written.at("BLDG.MDV").size(), 792u);
  struct Case {
    uint64_t limit;
    int32_t status;
    const char* failed;
  } cases[] = {
      {500, KINOVAR_HISTORY_RECORD, "Histry(1-1).DA3"},  // the first history file is too long
      {750, KINOVAR_MODE_RECORD, "BLDG.MDV"},            // all but the mode file fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failed);
    for (const auto& [name, bytes] : written) testsupport::WriteBytes(out + "/" + name, "old " + name);
    int32_t status = 0;
    {
      testsupport::FileSizeLimit limit(c.limit);
      status = Export(analysis, out);
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Read(c.failed), std::string("old ") + c.failed);
    for (const std::string& name : plat::ListDirectory(out)) {
      ASSERT_TRUE(written.count(name)) << "left beside: " << name;
      const std::string bytes = Read(name);
      EXPECT_TRUE(bytes == written[name] || bytes == "old " + name) << name;
    }
  }
}

// A wave whose histories are off or whose window has no steps gets no file, and a file an earlier
// run left under the case's name goes with it.
TEST_F(KinovarTest, WavesWithoutHistoriesOrStepsWriteNothingForThem) {
  // clang-format off
  struct Case { int32_t historyFlag, interval, start, end; int32_t status; bool written; };
  const Case cases[] = {
      {0, 10000, 0, 40000, KINOVAR_OK, false},             // no histories anywhere: no file at all
      {1, 0, 0, 40000, KINOVAR_WAVE_SKIPPED, false},       // no interval
      {1, 10000, 50000, 40000, KINOVAR_WAVE_SKIPPED, false},  // the end before the start
      {1, 40000, 0, 40000, KINOVAR_OK, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    testsupport::ScratchDir scratch;
    AnalysisFolder folder(scratch.file("a"));
    sorvanetest::ModelSpec spec;
    spec.waveNumbers = 1;
    spec.groups = {{1}};
    folder.CreateModel(spec);
    sorvanetest::WaveSpec w;
    w.x = {"ELX", std::string(70, 'E')};
    w.historyFlag = c.historyFlag;
    w.interval = c.interval;
    w.writeHistories = c.written;
    folder.AddWave(1, w);
    folder.PutWaveTable(5, 1, 4, c.start);  // the output window
    folder.PutWaveTable(6, 1, 4, c.end);
    folder.Finish();
    plat::RemoveTree(out);
    plat::CreateDirectories(out);
    // The case's file of an earlier run goes: it is not this run's.
    testsupport::WriteBytes(out + "/Histry(1-1).DA3", "old");
    EXPECT_EQ(Export(scratch.file("a"), out), c.status) << c.interval << " " << c.start;
    EXPECT_EQ(Exists("Histry(1-1).DA3"), c.written);
    EXPECT_EQ(Exists("BLDG.FL3"), c.written);
    if (c.written) {
      std::string h = Read("Histry(1-1).DA3");
      EXPECT_EQ(h.size(), 370u + 2 * 70);
      // A label of 64 bytes or more fills its field without a terminating zero.
      EXPECT_EQ(h.substr(32, 64), "[X]" + std::string(61, 'E'));
      EXPECT_EQ(h.substr(96, 9), std::string("BLDG.ST3") + '\0');
    }
  }
}

TEST_F(KinovarTest, MissingHistoryPositionsSkipTheWave) {
  struct Case {
    bool floors, ground, base;
  };
  for (const Case& c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
    testsupport::ScratchDir scratch;
    AnalysisFolder folder(scratch.file("a"));
    sorvanetest::ModelSpec spec;
    spec.floorHistories = c.floors;
    spec.groundHistory = c.ground;
    spec.baseHistory = c.base;
    sorvanetest::BuildStandardFolder(folder, spec);
    plat::RemoveTree(out);
    plat::CreateDirectories(out);
    EXPECT_EQ(Export(scratch.file("a"), out), KINOVAR_OK);
    EXPECT_TRUE(plat::ListDirectory(out).empty()) << c.floors << c.ground << c.base;
  }
}

TEST_F(KinovarTest, ResultsThatAreNotCompleteGiveNoFile) {
  // A run whose stage is not complete, and a history file that is missing or cut short: the
  // export stops with its status and a warning naming the file and what failed, and writes no file
  // from them.
  struct Case {
    const char* what;
    int runStage;
    const char* file;  // removed or cut
    bool cut;
    int32_t status;
    const char* named;
  } cases[] = {
      {"stage 2", 2, nullptr, false, KINOVAR_INCOMPLETE_RUN, "応答解析が完了していない"},
      {"values missing", 3, "W03Stp03.KX5", false, KINOVAR_RESULT_FILE, "W03Stp03.KX5\": file not found"},
      {"values cut short", 3, "W03Stp03.KX5", true, KINOVAR_RESULT_FILE, "W03Stp03.KX5\": cut short"},
      {"states cut short", 3, "W03Stp01.KX5", true, KINOVAR_RESULT_FILE, "W03Stp01.KX5\": cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDir scratch;
    AnalysisFolder folder(scratch.file("a"));
    sorvanetest::ModelSpec spec;
    spec.runStage = c.runStage;
    sorvanetest::BuildStandardFolder(folder, spec);
    if (c.file != nullptr) {
      const std::string path = folder.work() + "/" + c.file;
      if (c.cut) {
        std::string bytes = testsupport::ReadBytes(path);
        ASSERT_GT(bytes.size(), 2u);
        testsupport::WriteBytes(path, bytes.substr(0, bytes.size() - 2));
      } else {
        ASSERT_TRUE(plat::RemoveFile(path));
      }
    }
    plat::RemoveTree(out);
    plat::CreateDirectories(out);
    testsupport::MessageRecorder recorder;
    EXPECT_EQ(Export(scratch.file("a"), out), c.status);
    EXPECT_TRUE(plat::ListDirectory(out).empty());
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(recorder.boxes[0].text.find(c.named), std::string::npos) << recorder.boxes[0].text;
  }
}

TEST_F(KinovarTest, WithoutAnAnalysisFolderTheTableCannotBeBuilt) {
  plat::CreateDirectories(analysis);
  EXPECT_EQ(Export(analysis, out), KINOVAR_NO_CASE_TABLE);
  EXPECT_TRUE(plat::ListDirectory(out).empty());
}

TEST(KinovarExports, OnlyTheOneFunction) {
  EXPECT_EQ(testsupport::ExportedFunctions(KINOVAR_LIBRARY_FILE), std::set<std::string>{"Kinovar3DFile"});
}

}  // namespace
