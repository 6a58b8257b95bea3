// Solver input -> model: the round trip of the reference model, the error log, the reading
// modes and flags, the family rules and the restoring-force file reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Pallix.h"
#include "mav_helpers.h"
#include "platform/textfile.h"

namespace {

using namespace mt;
using testsupport::ScratchDir;

std::string Val(const CData2* r, char kind, int i) {
  if (!r) return "<no row>";
  if (kind == 'L') return std::to_string(L(r, i));
  if (kind == 'D') return plat::Format("%g", D(r, i));
  return Str(r, i);
}

// One field of a row; `expected` empty means "as the original model holds it".
struct Field {
  const char* what;
  std::function<CData2*(CVK08Data*)> row;
  char kind;
  int index;
  const char* expected;
};

CData2* Base(CVK08Data* m) { return AsCData2(GetVK08BaseData(m)); }

// The solver input the model writes, read back.
MavText Written(CVK08Data* m) {
  ScratchDir out;
  EXPECT_EQ(WriteVK08MavFile(m, out.file("w.mav").c_str(), 0), 1);
  return ReadMav(out.file("w.mav"));
}

std::vector<Field> Fields() {
  auto grid = [](int axis, int k) { return [=](CVK08Data* m) { return Row(GetVK08GridData(m, axis), k); }; };
  auto floor = [](int k) { return [=](CVK08Data* m) { return Row(GetVK08FlorData(m), k); }; };
  auto point = [](int k) {
    return [=](CVK08Data* m) {
      return Row(GetVK08HatenData(m, GetCData2No(Row(GetVK08FlorData(m), 0)), 30), k);
    };
  };
  auto frame = [](int isX, int k) { return [=](CVK08Data* m) { return Row(GetVK08FramData(m, isX), k); }; };
  auto elem = [](int isX, int f, int k) { return [=](CVK08Data* m) { return Row(GetVK08FramElement(m, isX, f), k); }; };
  auto dev = [](int isX, int f, int k) { return [=](CVK08Data* m) { return Row(GetVK08FramElmDevice(m, isX, f), k); }; };
  auto sway = [](int isX) { return [=](CVK08Data* m) { return Row(GetVK08SwayData(m, isX), 0); }; };
  auto rock = [](int row) { return [=](CVK08Data* m) { return Row(GetVK08RockData(m, 1), row); }; };
  auto bmss = [](CVK08Data* m) { return Row(GetVK08BaseMssData(m), 0); };
  auto mss = [](CVK08Data* m) { return Row(GetVK08MssData(m), 0); };
  auto mssDevice = [](CVK08Data* m) { return Row(GetVK08MssDataElmDevice(m), 0); };
  auto swayDevice = [](CVK08Data* m) { return Row(GetVK08SwayDataElmDevice(m, 1), 0); };
  auto panel = [](CVK08Data* m) { return Row(GetVK08SettenData(m), 0); };
  auto kiso = [](CVK08Data* m) { return Row(GetVK08KisoData(m), 0); };
  auto mode = [](int k) { return [=](CVK08Data* m) { return Row(GetVK08ModeData(m), k); }; };
  auto rest = [](int k) { return [=](CVK08Data* m) { return Row(GetVK08RestData(m), k); }; };
  std::vector<Field> f = {
      {"title 1", Base, 'S', 0, nullptr},
      {"title 2", Base, 'S', 1, nullptr},
      {"title 3", Base, 'S', 2, nullptr},
      {"display switches", Base, 'L', 21, nullptr},
      {"display switches", Base, 'L', 28, nullptr},
      {"weights", Base, 'L', 31, nullptr},
      {"weights", Base, 'L', 33, nullptr},
      {"model kind", Base, 'L', 38, nullptr},
      {"eigen count written as 2 for 0", Base, 'L', 41, "2"},
      {"damping", Base, 'L', 46, nullptr},
      {"damping", Base, 'L', 47, nullptr},
      {"response switch via damping", Base, 'L', 48, nullptr},
      {"response 1 written as 3 for 0", Base, 'L', 51, "3"},
      {"response 2 written as 4 for 0", Base, 'L', 52, "4"},
      {"response 4", Base, 'L', 54, nullptr},
      {"response 6", Base, 'L', 56, nullptr},
      {"response 7 carries long 48", Base, 'L', 57, "5"},
      {"response 8", Base, 'L', 58, nullptr},
      // Spacings: X and Y keep theirs on the line before the gap's end; the last line has none.
      {"X spacing 1", grid(0, 0), 'D', 0, nullptr},
      {"X spacing 2", grid(0, 1), 'D', 0, nullptr},
      {"X last line", grid(0, 2), 'D', 0, "0"},
      {"Y spacing", grid(1, 0), 'D', 0, nullptr},
      {"Y last line", grid(1, 1), 'D', 0, "0"},
      {"Z spacing 1", grid(2, 0), 'D', 0, nullptr},
      {"Z spacing 2", grid(2, 1), 'D', 0, nullptr},
      {"floor name", floor(0), 'S', 0, nullptr},
      {"floor weight", floor(0), 'D', 4, nullptr},
      {"floor weight 3", floor(0), 'D', 5, nullptr},
      {"floor weight 2", floor(1), 'D', 7, nullptr},
      {"floor x", floor(1), 'D', 0, nullptr},
      {"floor y", floor(1), 'D', 1, nullptr},
      {"floor step 1", floor(0), 'L', 3, nullptr},
      {"floor step other than 1 comes back off", floor(1), 'L', 3, "0"},
      {"floor point count", floor(0), 'L', 1, "2"},
      {"point grid x", point(1), 'L', 0, nullptr},
      {"point grid y", point(1), 'L', 1, nullptr},
      {"point x", point(1), 'D', 2, nullptr},
      {"point y with its decimals", point(1), 'D', 3, nullptr},
      {"panel data", panel, 'L', 0, nullptr},
      {"panel cord", panel, 'L', 2, nullptr},
      {"panel cord", panel, 'D', 3, nullptr},
      {"panel weight kind", panel, 'L', 3, nullptr},
      {"panel weight", panel, 'D', 4, nullptr},
      {"panel weight 9", panel, 'D', 9, nullptr},
      {"panel weight 2", panel, 'D', 10, nullptr},
      {"panel weight 5", panel, 'D', 13, nullptr},
      {"foundation weight", kiso, 'D', 4, nullptr},
      {"foundation step", kiso, 'L', 3, nullptr},
      {"foundation x", kiso, 'D', 0, nullptr},
      {"foundation y", kiso, 'D', 1, nullptr},
      {"mode damping", mode(1), 'D', 0, nullptr},
      // Frames: kind 1 keeps its grid lines and only its own pair.
      {"X frame name", frame(1, 0), 'S', 0, nullptr},
      {"X frame modeller flag", frame(1, 0), 'L', 1, nullptr},
      {"X frame kind", frame(1, 0), 'L', 2, nullptr},
      {"X frame element count", frame(1, 0), 'L', 3, nullptr},
      {"X frame grid ref", frame(1, 0), 'L', 4, nullptr},
      {"X frame grid ref", frame(1, 0), 'L', 7, nullptr},
      {"X frame other pair", frame(1, 0), 'D', 0, "0"},
      {"X frame position", frame(1, 0), 'D', 2, nullptr},
      {"X frame pair", frame(1, 0), 'D', 3, nullptr},
      {"X frame pair", frame(1, 0), 'D', 4, nullptr},
      {"X frame tail", frame(1, 0), 'D', 6, nullptr},
      {"Y frame kind 2", frame(0, 0), 'L', 2, nullptr},
      {"Y frame pair", frame(0, 0), 'D', 0, nullptr},
      {"Y frame pair", frame(0, 0), 'D', 1, nullptr},
      {"Y frame position with its decimals", frame(0, 0), 'D', 2, nullptr},
      {"Y frame kind 3 is written as 0", frame(0, 1), 'L', 2, "0"},
      // Elements: a spring in a frame of flexural-shear members stays a spring, and names the
      // member it belongs to.
      {"element group", elem(1, 0, 0), 'L', 1, nullptr},
      {"spring of a frame of members", elem(1, 0, 0), 'L', 2, nullptr},
      {"the member it belongs to", elem(1, 0, 0), 'L', 3, nullptr},
      {"element stiffness", elem(1, 0, 0), 'D', 1, nullptr},
      {"element stiffness text", elem(1, 0, 0), 'S', 1, "100.00"},
      {"element rest ref", elem(1, 0, 0), 'S', 3, nullptr},
      {"element rest factor", elem(1, 0, 0), 'D', 8, nullptr},
      {"device stiffness", dev(1, 0, 0), 'D', 0, "100"},
      {"device stiffness text", dev(1, 0, 0), 'S', 1, "0.00"},
      {"device type 1", dev(1, 0, 0), 'L', 1, nullptr},
      {"device type 2", dev(1, 0, 0), 'L', 2, nullptr},
      {"device yield", dev(1, 0, 0), 'D', 1, nullptr},
      {"device yield 2", dev(1, 0, 0), 'D', 3, nullptr},
      {"device plastic", dev(1, 0, 0), 'D', 2, nullptr},
      {"device plastic 2", dev(1, 0, 0), 'D', 4, nullptr},
      {"device plastic 3", dev(1, 0, 0), 'D', 5, nullptr},
      {"device shear plastic", dev(1, 0, 0), 'D', 10, nullptr},
      {"device shear plastic", dev(1, 0, 0), 'D', 11, nullptr},
      {"device ductility", dev(1, 0, 0), 'S', 0, nullptr},
      {"outside element base stiffness", elem(1, 0, 1), 'D', 0, nullptr},
      {"outside element shear stiffness", elem(1, 0, 1), 'D', 2, nullptr},
      {"outside element shear stiffness text", elem(1, 0, 1), 'S', 2, "20.00"},
      {"a member belongs to no member", elem(1, 0, 1), 'L', 3, "-1"},
      {"ductility value as text", dev(1, 0, 1), 'S', 0, "2.500000"},
      {"element name", elem(1, 0, 0), 'S', 0, nullptr},
      {"element damping", elem(1, 0, 0), 'D', 5, nullptr},
      {"element damping", elem(1, 0, 0), 'D', 6, nullptr},
      {"element damping 5", elem(1, 0, 0), 'D', 7, nullptr},
      {"element history switch", elem(1, 0, 0), 'L', 4, nullptr},
      {"floor height position", floor(1), 'L', 2, nullptr},
      {"floor height", floor(1), 'D', 3, nullptr},
      {"floor damping", floor(0), 'D', 6, nullptr},
      {"element group floors", [](CVK08Data* m) { return Row(GetVK08ElmGroupData(m), 3); }, 'L', 1, nullptr},
      {"element group history switch", [](CVK08Data* m) { return Row(GetVK08ElmGroupData(m), 3); }, 'L', 4, nullptr},
      {"Y element group", elem(0, 0, 0), 'L', 1, nullptr},
      {"Y element rest ref", elem(0, 0, 0), 'S', 3, nullptr},
      // Springs.
      {"MSS definition", mss, 'S', 3, nullptr},
      {"base MSS name", bmss, 'S', 0, nullptr},
      {"base MSS cord", bmss, 'L', 8, nullptr},
      {"base MSS cord", bmss, 'L', 9, nullptr},
      {"base MSS cord", bmss, 'D', 3, nullptr},
      {"base MSS cord", bmss, 'D', 5, nullptr},
      {"base MSS step", bmss, 'L', 4, nullptr},
      {"base MSS factor", bmss, 'D', 20, nullptr},
      {"base MSS damping h, not the factor", bmss, 'D', 6, "0.02"},
      {"base MSS damping T", bmss, 'D', 7, nullptr},
      {"base MSS damping c", bmss, 'D', 8, nullptr},
      {"base MSS empty rest ref", bmss, 'S', 3, "0"},
      {"MSS name", mss, 'S', 0, nullptr},
      {"MSS device typed by hand", mss, 'L', 0, nullptr},
      {"MSS group", mss, 'L', 1, nullptr},
      {"MSS step", mss, 'L', 4, nullptr},
      {"MSS on grid lines", mss, 'L', 7, nullptr},
      {"MSS grid line X", mss, 'L', 8, nullptr},
      {"MSS grid line Y", mss, 'L', 9, nullptr},
      {"MSS offset X", mss, 'D', 3, nullptr},
      {"MSS offset Y", mss, 'D', 4, nullptr},
      {"MSS stiffness text", mss, 'S', 1, "123.500000"},
      {"MSS damping", mss, 'D', 5, nullptr},
      {"MSS damping", mss, 'D', 6, nullptr},
      {"MSS damping 5", mss, 'D', 7, nullptr},
      {"MSS device type 1", mssDevice, 'L', 1, nullptr},
      {"MSS device type 2 as given", mssDevice, 'L', 2, nullptr},
      {"MSS yield", mssDevice, 'D', 1, nullptr},
      {"MSS yield 2", mssDevice, 'D', 3, nullptr},
      {"MSS plastic", mssDevice, 'D', 2, nullptr},
      {"MSS plastic 2", mssDevice, 'D', 4, nullptr},
      {"MSS plastic 3", mssDevice, 'D', 5, nullptr},
      {"MSS ductility without its blanks", mssDevice, 'S', 0, "第2折れ点"},
      // The solver input names the spring's definition, not its device: a read row keeps the
      // device of a new one, unless the file gives the spring a skeleton of its own.
      {"X sway device, a skeleton of its own", sway(1), 'L', 0, "100"},
      {"Y sway device", sway(0), 'L', 0, "0"},
      {"X sway rule", swayDevice, 'L', 1, nullptr},
      {"X sway skeleton", swayDevice, 'L', 2, nullptr},
      {"X sway second break force", swayDevice, 'D', 3, nullptr},
      {"X sway third ratio", swayDevice, 'D', 5, nullptr},
      {"X sway rest text", sway(1), 'S', 3, nullptr},
      {"X sway kind", sway(1), 'L', 7, nullptr},
      {"X sway pair", sway(1), 'D', 3, nullptr},
      {"X sway other pair", sway(1), 'D', 0, "0"},
      {"X sway position", sway(1), 'D', 2, nullptr},
      {"X sway grid", sway(1), 'L', 9, nullptr},
      {"X sway tail", sway(1), 'D', 6, nullptr},
      {"X sway name", sway(1), 'S', 0, nullptr},
      {"X sway step", sway(1), 'L', 4, nullptr},
      {"X sway stiffness text", sway(1), 'S', 1, "1000.000000"},
      {"X sway stiffness", sway(1), 'D', 10, "1000"},
      {"X sway stiffness 2", sway(1), 'D', 11, nullptr},
      {"X sway stiffness 3 written from 2", sway(1), 'D', 12, "0.125"},
      {"X sway damping", sway(1), 'D', 8, nullptr},
      {"X sway damping 5", sway(1), 'D', 9, nullptr},
      {"Y sway pair", sway(0), 'D', 1, nullptr},
      {"Y sway other pair", sway(0), 'D', 4, "0"},
      {"Y sway step", sway(0), 'L', 4, nullptr},
      {"Y sway stiffness in its text 2", sway(0), 'S', 2, "2000.000000"},
      {"rest name", rest(0), 'S', 0, nullptr},
      {"rest name", rest(1), 'S', 0, nullptr},
      {"X rocking name", rock(0), 'S', 0, nullptr},
      {"X rocking stiffness text", rock(0), 'S', 1, "45000000.500000"},
      {"X rocking rest text", rock(0), 'S', 3, nullptr},
      {"X rocking step", rock(0), 'L', 4, nullptr},
      {"X rocking damping h", rock(0), 'D', 5, nullptr},
      {"X rocking damping T", rock(0), 'D', 6, nullptr},
      {"X rocking damping c", rock(0), 'D', 7, nullptr},
      {"X rocking new row's name", rock(1), 'S', 0, nullptr},
      // Standard: no line, and the standard rule read back.
      {"X rocking new row's rest", rock(1), 'S', 3, nullptr},
  };
  return f;
}

std::vector<std::string> NotKept(CVK08Data* m) {
  std::vector<std::string> texts;
  char text[512];
  for (int i = 0; i < GetVK08MavNotKeptNum(m); ++i) {
    GetVK08MavNotKept(m, i, text, sizeof text);
    texts.push_back(text);
  }
  return texts;
}

struct RoundTrip {
  ScratchDir dir;
  Model original = ReferenceModel();
  Model read = Full();
  std::string path = dir.file("model.mav");
  int result = 0;
  RoundTrip() {
    EXPECT_EQ(WriteVK08MavFile(original.get(), path.c_str(), 1), 1);
    result = ReadVK08MavFile(read.get(), path.c_str(), 0, 0);
  }
};

TEST(ReadMav, RoundTripKeepsEveryFieldReadBack) {
  RoundTrip t;
  ASSERT_EQ(t.result, 1);
  for (const Field& f : Fields()) {
    std::string want = f.expected ? f.expected : Val(f.row(t.original.get()), f.kind, f.index);
    EXPECT_EQ(Val(f.row(t.read.get()), f.kind, f.index), want) << f.what << " (" << f.kind << f.index << ")";
  }
  // Table sizes: the floor count sizes stories, element groups and modes.
  struct Count {
    const char* what;
    int got, want;
  } counts[] = {
      {"X grid", GetVK08GridDataNum(t.read.get(), 0), 3},
      {"Y grid", GetVK08GridDataNum(t.read.get(), 1), 2},
      {"Z grid", GetVK08GridDataNum(t.read.get(), 2), 2},
      {"floors", GetVK08FlorDataNum(t.read.get()), 2},
      {"stories", GetVK08KaiDataNum(t.read.get()), 2},
      {"element groups as the file counts them", GetVK08ElmGroupDataNum(t.read.get()),
       GetVK08ElmGroupDataNum(t.original.get())},
      {"modes 3 * floors + 5", GetVK08ModeDataNum(t.read.get()), 11},
      {"X frames", GetVK08FramDataNum(t.read.get(), 1), 1},
      {"Y frames", GetVK08FramDataNum(t.read.get(), 0), 2},
      {"X1 elements", GetVK08FramElementNum(t.read.get(), 1, 0), 3},
      {"panels", GetVK08SettenDataNum(t.read.get()), 1},
      {"base MSS", GetVK08BaseMssDataNum(t.read.get()), 1},
      {"X sway", GetVK08SwayDataNum(t.read.get(), 1), 1},
      {"Y sway", GetVK08SwayDataNum(t.read.get(), 0), 1},
      {"rests", GetVK08RestDataNum(t.read.get()), 2},
      {"MSS", GetVK08MssDataNum(t.read.get()), 1},
      {"X rocking count", GetVK08RockDataNum(t.read.get(), 1), GetVK08RockDataNum(t.original.get(), 1)},
      {"Y rocking count", GetVK08RockDataNum(t.read.get(), 0), GetVK08RockDataNum(t.original.get(), 0)},
  };
  for (const Count& c : counts) EXPECT_EQ(c.got, c.want) << c.what;
  // Every line comes back, the definitions aside: the model of this test has no device list.
  std::vector<std::string> notKept = NotKept(t.read.get());
  std::erase_if(notKept, [](const std::string& text) { return text.rfind("*RestData", 0) == 0; });
  EXPECT_EQ(notKept, std::vector<std::string>{});
}

// The further values of a foundation's weight (those of a sway-rocking foundation) come back
// each in its own place, whichever of them are 0.
TEST(ReadMav, FoundationWeightValuesComeBackInTheirPlaces) {
  const double sets[][4] = {{2.0e6, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 7.25}, {1.5, 0.0, 3.5, 0.0}, {1.5, 2.5, 3.5, 4.5}};
  for (const auto& values : sets) {
    SCOPED_TRACE(values[3]);
    ScratchDir dir;
    Model original = ReferenceModel(), read = Full();
    CData2* kiso = Row(GetVK08KisoData(original.get()), 0);
    for (int k = 0; k < 4; ++k) SetD(kiso, 50 + k, values[k]);
    const std::string path = dir.file("model.mav");
    ASSERT_EQ(WriteVK08MavFile(original.get(), path.c_str(), 1), 1);
    ASSERT_EQ(ReadVK08MavFile(read.get(), path.c_str(), 0, 0), 1);
    const CData2* back = Row(GetVK08KisoData(read.get()), 0);
    EXPECT_EQ(D(back, 4), 2100.5);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(D(back, 50 + k), values[k]) << "value " << k + 2;
  }
}

// ---- reading small inputs ----

// Reads `text` as a solver input file; keeps the result and the log lines without their time.
struct Read {
  ScratchDir dir;
  int result = 0;
  std::string logBytes;
  std::vector<std::string> log;  // "context,line,message"
  Read(CVK08Data* m, const std::string& text, int mode = 0, int flags = 0) {
    std::string path = dir.file("in.mav");
    testsupport::WriteBytes(path, text);
    result = ReadVK08MavFile(m, path.c_str(), mode, flags);
    logBytes = testsupport::ReadBytes(dir.file("error.log"));
    static const std::regex kLine(R"((\d{4}/\d\d/\d\d \d\d:\d\d:\d\d),(.*)\r)");
    size_t start = 0;
    for (size_t end; (end = logBytes.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = logBytes.substr(start, end - start);
      std::smatch match;
      if (std::regex_match(line, match, kLine))
        log.push_back(match[2]);
      else
        log.push_back("<malformed> " + line);
    }
    if (start != logBytes.size()) log.push_back("<unterminated> " + logBytes.substr(start));
  }
};

Model WithFloors(int n) {
  Model m = Full();
  SetVK08FlorDataItemNum(m.get(), n);
  return m;
}

TEST(ReadMav, ErrorLogLines) {
  struct Case {
    const char* what;
    int floors;  // before the read; "*Flor" sizes the table again
    std::string text;
    std::vector<std::string> log;
  } cases[] = {
      {"floor above the table", 8, "*Flor\n8\n*FlorName\n9,9,NINE\n", {"FlorName,9,9,NINE,存在しないFlorNo.です"}},
      // The spacing before the first X line is kept beside the first line.
      {"spacing before the first X line", 0, "*Grid\n3,1,1\n*GridLeng\n1,1,1,6.0\n", {}},
      {"negative Z length",
       0,
       "*Grid\n1,1,1\n*GridLeng\n3,1,1,-2.0\n",
       {"GridLeng,3,1,1,-2.0,長さが0.0より小さいです"}},
      {"negative span",
       0,
       "*Grid\n3,1,1\n*GridLeng\n1,2,2,-1.0\n",
       {"GridLeng,1,2,2,-1.0,スパン長が0.0より小さいです"}},
      {"grid line outside", 0, "*Grid\n3,1,1\n*GridLeng\n2,4,4,1.0\n", {"GridLeng,2,4,4,1.0,存在しない軸No.です"}},
      {"sway above the table", 0, "*Sway\n3,0\n*SwayStep\n1,4,4,1\n", {"SwayStep,1,4,4,1,存在しないSwayNo.です"}},
      {"panel below 1", 0, "*Panl\n1\n*PanlData\n0,1,5\n", {"PanlData,0,1,5,存在しないPanlNo.です"}},
      {"frame element of a frame outside the table",
       0,
       "*Fram\n5,0\n*FramMaEl\n1,1,5,1,2\n*FrElModl\n1,7,7,1,3,10,0\n",
       // The model counts a frame's floors from its elements' groups: one floor is not kept.
       {"FrElModl,1,7,7,1,3,10,0,Not Data(VK12)", "FramMaEl,1,1,5,1,2,モデルに同じ値で保てない行です"}},
      {"base MSS row outside",
       0,
       "*BaseMuSS\n1\n*BMSSCord\n1,2,0.5,1,1,0,0\n",
       {"BMSSCord,1,2,0.5,1,1,0,0,Not Data(VK12)"}},
      // A point numbered 0 has no row: told, and the points 1 and 2 of the line are still read.
      {"floor point numbered 0",
       0,
       "*Flor\n1\n*FlPoCord\n1,1,0,2,1,1,0.5,0.25\n",
       {"FlPoCord,1,1,0,2,1,1,0.5,0.25,Not Data(VK12)"}},
      // A huge range walks only the rows the table has, and is reported once.
      {"huge range", 2, "*Flor\n2\n*FlorName\n1,2000000000,ALL\n", {"FlorName,1,2000000000,ALL,存在しないFlorNo.です"}},
      {"huge count", 0, "*Panl\n2000000000\n", {"Panl,2000000000,件数が範囲外です"}},
      {"negative count", 0, "*Rest\n-3\n", {"Rest,-3,件数が範囲外です"}},
      {"clean input", 2, "*Flor\n2\n*FlorName\n1,2,A\n", {}},
  };
  for (const Case& c : cases) {
    Model m = WithFloors(c.floors);
    Read r(m.get(), c.text);
    EXPECT_EQ(r.result, 1) << c.what;
    EXPECT_EQ(r.log, c.log) << c.what;
  }
  // The floor of the line numbered 0 holds the line's other two points.
  Model m = WithFloors(0);
  Read r(m.get(), "*Flor\n1\n*FlPoCord\n1,1,0,2,1,1,0.5,0.25\n");
  EXPECT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08FlorData(m.get()), 0), 1), 2);
}

TEST(ReadMav, CountsThatMultiplyAreHeldToTheirLimitsBeforeAnythingIsSized) {
  // Frames times elements, floors times points, groups times cases: a count beyond its limit
  // refuses the whole file, logged, and the model keeps what it had. The two damaged files
  // asked for tables of 5 GB and 22 GB.
  auto fixture = [](const char* name) { return testsupport::ReadBytes(std::string(SUITE_TEST_DATA) + "/" + name); };
  struct Case {
    const char* what;
    std::string text;
    int mode;
    std::string logged;  // "" when the file is read
  } cases[] = {
      {"100 X frames of 30000 elements", fixture("mav-frames-100x30000.mav"), 0, "Fram,100,0,件数が上限(50)を超えています"},
      {"30000 frames each way", fixture("mav-frames-30000x30000.mav"), 0, "Fram,30000,30000,件数が上限(50)を超えています"},
      {"the same in the frames-only mode", fixture("mav-frames-30000x30000.mav"), 1,
       "Fram,30000,30000,件数が上限(50)を超えています"},
      {"51 Y frames", "*Fram\n1,51\n", 0, "Fram,1,51,件数が上限(50)を超えています"},
      {"101 elements", "*Fram\n2,0\n*FramMaEl\n1,1,2,1,101\n", 0, "FramMaEl,1,1,2,1,101,件数が上限(100)を超えています"},
      {"201 floors", "*Flor\n201\n", 0, "Flor,201,件数が上限(200)を超えています"},
      {"point 41", "*Flor\n1\n*FlPoCord\n1,1,1,41,1,1,0,0\n", 0,
       "FlPoCord,1,1,1,41,1,1,0,0,件数が上限(40)を超えています"},
      {"21 groups", "*Grop\n21\n", 0, "Grop,21,件数が上限(20)を超えています"},
      {"21 cases of a group", "*Grop\n2\n*Case\n1,2,12\n2,2,21\n", 0, "Case,2,2,21,件数が上限(20)を超えています"},
      {"every limit just reached, a later case line replacing an earlier one",
       "*Fram\n50,50\n*FramMaEl\n1,1,50,1,100\n*Flor\n200\n*FlPoCord\n1,200,40,40,1,1,0,0\n"
       "*Grop\n20\n*Case\n1,20,12\n1,20,20\n",
       0, ""},
      {"case lines of one group that would add up past 20", "*Grop\n2\n*Case\n1,2,12\n2,2,9\n", 0, ""},
      {"floors are not counted in the frames-only mode", "*Flor\n201\n", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = WithFloors(3);
    Read r(m.get(), c.text, c.mode);
    if (c.logged.empty()) {
      EXPECT_EQ(r.result, 1);
      continue;
    }
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.log, std::vector<std::string>{c.logged});
    EXPECT_EQ(GetVK08FlorDataNum(m.get()), 3);
    EXPECT_EQ(GetVK08FramDataNum(m.get(), 1), 0);
  }
  Model m = Full();
  Read edge(m.get(), cases[9].text);
  EXPECT_EQ(GetVK08FramElementNum(m.get(), 1, 49), 100);
  EXPECT_EQ(GetVK08WaveCaseDataNum(m.get(), 19), 20);
}

// Lines whose ranges overlap, wide or repeated: every row ends with what its last line gave it,
// and what rows share (a restoring-force row two elements mirror into) ends as the lines in turn
// would leave it.
TEST(ReadMav, EachRowEndsWithItsLastLineHoweverTheRangesOverlap) {
  struct Case {
    const char* what;
    std::string text;
    std::function<std::string(CVK08Data*)> got;
    std::string want;
  } cases[] = {
      {"multi-shear stiffness over overlapping ranges",
       "*Flor\n1\n*MuSS\n5\n*MuSSStif\n1,5,10.0,0,0\n4,2,20.0,0,0\n3,3,30.0,0,0\n",
       [](CVK08Data* m) {
         std::string out;
         for (int k = 0; k < 5; ++k) out += Val(Row(GetVK08MssData(m), k), 'D', 1) + " ";
         return out;
       },
       "10 20 30 20 10 "},
      {"a place by coordinates and one by grid lines are kept apart",
       "*Flor\n1\n*MuSS\n1\n*MuSSCord\n1,1,0.5,1,1,100.0,200.0\n1,1,0.25,2,3,1.5,2.5\n",
       [](CVK08Data* m) {
         CData2* E = Row(GetVK08MssData(m), 0);
         return Val(E, 'L', 7) + " " + Val(E, 'D', 8) + "," + Val(E, 'D', 9) + " " + Val(E, 'D', 3) + "," +
                Val(E, 'D', 4);
       },
       "1 100,200 1.5,2.5"},
      {"sway steps, numbers in either order", "*Sway\n4,0\n*SwayStep\n1,1,4,1\n1,3,2,2\n",
       [](CVK08Data* m) {
         std::string out;
         for (int k = 0; k < 4; ++k) out += Val(Row(GetVK08SwayData(m, 1), k), 'L', 4) + " ";
         return out;
       },
       "1 2 2 1 "},
      {"a negative spacing changes nothing and hides no earlier line",
       "*Grid\n4,1,1\n*GridLeng\n1,2,4,5.0\n1,3,3,-1.0\n1,4,4,6.0\n",
       [](CVK08Data* m) {
         std::string out;
         for (int k = 0; k < 3; ++k) out += Val(Row(GetVK08GridData(m, 0), k), 'D', 0) + " ";
         return out;
       },
       "5 5 6 "},
      {"two elements mirroring into one row: the later line's last element",
       "*Rest\n3\n*Fram\n1,0\n*FramMaEl\n1,1,1,1,2\n*FrElStif\n1,1,1,1,2,100.0,0,0,0\n1,1,1,1,1,200.0,0,0,0\n",
       [](CVK08Data* m) { return Val(Row(GetVK08RestData(m), 2), 'D', 11); }, "200"},
      {"the same, the wider line last",
       "*Rest\n3\n*Fram\n1,0\n*FramMaEl\n1,1,1,1,2\n*FrElStif\n1,1,1,1,1,200.0,0,0,0\n1,1,1,2,1,100.0,0,0,0\n",
       [](CVK08Data* m) { return Val(Row(GetVK08RestData(m), 2), 'D', 11); }, "100"},
      {"group names over groups the file adds", "*Grop\n3\n*GropName\n1,3,A\n2,2,B\n",
       [](CVK08Data* m) {
         std::string out;
         for (int k = 0; k < GetVK08WaveGroupDataNum(m); ++k) out += Val(Row(GetVK08WaveGroupData(m), k), 'S', 0) + " ";
         return out;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = Full();
    // Both elements of the frame name restoring-force row 3 with the mirror code.
    SetVK08RestDataItemNum(m.get(), 3);
    SetVK08FramDataItemNum(m.get(), 1, 1);
    SetCData2LongData(Row(GetVK08FramData(m.get(), 1), 0), 3, 2);
    SetVK08FramDataItemElementNum(m.get(), 1, 0, 2);
    for (int e = 0; e < 2; ++e) {
      CData2* E = Row(GetVK08FramElement(m.get(), 1, 0), e);
      SetCData2LongData(E, 14, 155), SetCData2LongData(E, 15, 3);
    }
    Read r(m.get(), c.text);
    ASSERT_EQ(r.result, 1);
    if (c.want.empty()) {
      // Groups the model had stay first, unnamed by the file.
      const int n = GetVK08WaveGroupDataNum(m.get());
      ASSERT_GE(n, 3);
      EXPECT_EQ(Val(Row(GetVK08WaveGroupData(m.get()), n - 3), 'S', 0), "A");
      EXPECT_EQ(Val(Row(GetVK08WaveGroupData(m.get()), n - 2), 'S', 0), "B");
      EXPECT_EQ(Val(Row(GetVK08WaveGroupData(m.get()), n - 1), 'S', 0), "A");
      continue;
    }
    EXPECT_EQ(c.got(m.get()), c.want);
  }
}

// A keyword whose block is given in two parts is read whole, as the solvers read it: the first
// floors keep their weights and the first storeys their stiffness.
TEST(ReadMav, ABlockGivenInTwoPartsIsReadWhole) {
  Model m = Full();
  ScratchDir dir;
  const std::string path = std::string(SUITE_TEST_DATA) + "/shear3-blocks-given-twice.mav";
  ASSERT_EQ(ReadVK08MavFile(m.get(), path.c_str(), 0, 0), 1);
  ASSERT_EQ(GetVK08FlorDataNum(m.get()), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(D(Row(GetVK08FlorData(m.get()), k), 4), 981.0 + k) << "floor " << k + 1;
    EXPECT_EQ(D(Row(GetVK08FlorData(m.get()), k), 7), 981.0 + k) << "floor " << k + 1;
  }
  const double stiffness[] = {2000.0, 1500.0, 1000.0};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(D(Row(GetVK08FramElement(m.get(), 1, 0), k), 1), stiffness[k]) << k + 1;
  // Written back as one block each.
  ASSERT_EQ(WriteVK08MavFile(m.get(), dir.file("w.mav").c_str(), 0), 1);
  MavText written = ReadMav(dir.file("w.mav"));
  EXPECT_EQ(written.Of("*FlorWeig").size(), 3u);
  EXPECT_EQ(written.Of("*FrElStif").size(), 3u);
  EXPECT_EQ(std::count(written.order.begin(), written.order.end(), "*FlorWeig"), 1);
}

// The damaged inputs of a fault pass: a problem repeated on every line is logged for its first
// lines and then counted; ranges as wide as the tables cost the rows once, not once per line.
TEST(ReadMav, RepeatedProblemsAreCountedAndWideRangesReadOnce) {
  auto fixture = [](const char* name) { return testsupport::ReadBytes(std::string(SUITE_TEST_DATA) + "/" + name); };
  {
    Model m = Full();
    Read r(m.get(), fixture("gridleng-negative-lengths.mav"));
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.log.size(), 101u);
    for (size_t i = 0; i < 100; ++i) EXPECT_EQ(r.log[i], "GridLeng,1,1,30000,-1.0,スパン長が0.0より小さいです");
    EXPECT_EQ(r.log[100], "GridLeng,,スパン長が0.0より小さいです (ほかに同じ問題の行が 900 行あります)");
    EXPECT_EQ(GetVK08GridDataNum(m.get(), 0), 30000);
  }
  {
    Model m = Full();
    Read r(m.get(), fixture("muss-range-lines.mav"));
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(GetVK08MssDataNum(m.get()), 30000);
    for (int k : {0, 14999, 29999}) EXPECT_EQ(D(Row(GetVK08MssData(m.get()), k), 1), 100.0) << k;
  }
}

// Files of very many short lines (a fault pass made them of tens of MB): read and written back,
// every line stays, the solvers' own ones byte for byte.
TEST(ReadMav, ManyShortLinesAreReadAndKept) {
  ScratchDir dir;
  const std::string path = dir.file("short.mav");
  std::string carried;
  for (int i = 0; i < 200000; ++i) carried += "1\r\n";
  std::string weights;
  for (int i = 0; i < 50000; ++i) weights += "1,1,1.0,,1.0\r\n";
  testsupport::WriteBytes(path, "*Flor\r\n2\r\n*FlorWeig\r\n" + weights + "2,2,2.5,,3.5\r\n*Zzzz\r\n" + carried);
  Model m = Full();
  ASSERT_EQ(ReadVK08MavFile(m.get(), path.c_str(), 0, 0), 1);
  EXPECT_EQ(D(Row(GetVK08FlorData(m.get()), 0), 4), 1.0);
  EXPECT_EQ(D(Row(GetVK08FlorData(m.get()), 1), 4), 2.5);
  EXPECT_EQ(D(Row(GetVK08FlorData(m.get()), 1), 5), 3.5);
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 0), 1);
  const std::string written = testsupport::ReadBytes(path);
  EXPECT_NE(written.find("*Zzzz\r\n" + carried), std::string::npos);
  EXPECT_EQ(ReadMav(path).Of("*FlorWeig").size(), 2u) << "the model writes its floors' weights";
}

TEST(ReadMav, HugeNumbersAreClampedToTheTables) {
  Model m = WithFloors(2);
  Read r(m.get(), "*Flor\n2\n*FlorName\n1,2000000000,ALL\n*Panl\n2000000000\n*Grid\n0,0,0\n");
  EXPECT_EQ(Str(Row(GetVK08FlorData(m.get()), 1), 0), "ALL");
  EXPECT_EQ(GetVK08SettenDataNum(m.get()), MODEL_RECORD_LIMIT);
}

TEST(ReadMav, LogGoesBesideTheInputOrIntoTheCurrentFolder) {
  ScratchDir dir;
  Model m = Full();
  testsupport::WriteBytes(dir.file("a.mav"), "*FlorName\n3,3,X\n");
  ASSERT_EQ(ReadVK08MavFile(m.get(), dir.file("a.mav").c_str(), 0, 0), 1);
  EXPECT_NE(testsupport::ReadBytes(dir.file("error.log")).find(",FlorName,3,3,X,存在しないFlorNo.です\r\n"),
            std::string::npos);
  // A bare file name: the current folder, never the root.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  testsupport::WriteBytes("b.mav", "*Titl\n1,T\n");
  std::remove("error.log");
  EXPECT_EQ(ReadVK08MavFile(m.get(), "b.mav", 0, 0), 1);
  EXPECT_EQ(ReadVK08MavRestFile(m.get(), "b.mav", 0), 1);
  EXPECT_EQ(chdir(cwd), 0);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("error.log")), "");
  EXPECT_EQ(testsupport::ReadBytes(dir.file("errorRest.log")), "");
  EXPECT_EQ(Str(AsCData2(GetVK08BaseData(m.get())), 0), "T");
}

TEST(ReadMav, AnUnreadableInputLeavesTheModelAlone) {
  Model m = ReferenceModel();
  SetVK08KaiDataItemNum(m.get(), 2);
  ScratchDir dir;
  testsupport::WriteBytes(dir.file("error.log"), "old\r\n");
  EXPECT_EQ(ReadVK08MavFile(m.get(), dir.file("missing.mav").c_str(), 0, 0), 0);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("error.log")), "");
  // clang-format off
  struct Count {
    const char* what;
    int got, want;
  } counts[] = {
      {"grid", GetVK08GridDataNum(m.get(), 0), 3},       {"stories", GetVK08KaiDataNum(m.get()), 2},
      {"floors", GetVK08FlorDataNum(m.get()), 2},        {"groups", GetVK08ElmGroupDataNum(m.get()), 5},
      {"panels", GetVK08SettenDataNum(m.get()), 1},      {"base MSS", GetVK08BaseMssDataNum(m.get()), 1},
      {"rests", GetVK08RestDataNum(m.get()), 2},         {"sway", GetVK08SwayDataNum(m.get(), 1), 1},
      {"X frames", GetVK08FramDataNum(m.get(), 1), 1},   {"modes", GetVK08ModeDataNum(m.get()), 2},
  };
  // clang-format on
  for (const Count& c : counts) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(D(Row(GetVK08KisoData(m.get()), 0), 4), 2100.5);
  EXPECT_EQ(ReadVK08MavRestFile(m.get(), dir.file("missing.mav").c_str(), 0), 0);
}

TEST(ReadMav, ModesChooseTheFamilies) {
  const std::string text = "*Titl\n1,NEW\n*Fram\n1,0\n*FramName\n1,1,1,F1\n*Flor\n3\n";
  struct Case {
    int mode;
    const char* title;
    int frames, floors;
  } cases[] = {{0, "NEW", 1, 3}, {1, "old", 1, 0}, {3, "old", 1, 0}, {2, "old", 0, 0}};
  for (const Case& c : cases) {
    Model m = Full();
    SetCData2StrData(AsCData2(GetVK08BaseData(m.get())), 0, "old");
    Read r(m.get(), text, c.mode);
    EXPECT_EQ(r.result, 1) << c.mode;
    EXPECT_EQ(Str(AsCData2(GetVK08BaseData(m.get())), 0), c.title) << c.mode;
    EXPECT_EQ(GetVK08FramDataNum(m.get(), 1), c.frames) << c.mode;
    EXPECT_EQ(GetVK08FlorDataNum(m.get()), c.floors) << c.mode;
    if (c.frames) {
      EXPECT_EQ(Str(Row(GetVK08FramData(m.get(), 1), 0), 0), "F1") << c.mode;
    }
  }
}

// The data takes the units its solver input says, from the last "*Unit" line as the solvers
// read it, when every family is read; an input that says none, or a value the solvers do not
// know, says none.
TEST(ReadMav, TheUnitLineSetsTheUnitsTheDataSays) {
  struct Case {
    const char* unit;  // the "*Unit" command, or "" for none
    int mode;
    int32_t said;
  } cases[] = {
      {"", 0, MODEL_UNIT_NOT_SAID},
      {"*Unit\n0\n", 0, MODEL_UNIT_KN},
      {"*Unit\n1 , tf cm\n", 0, MODEL_UNIT_TF},
      {"*Unit\nC the switch\n1\n", 0, MODEL_UNIT_TF},
      {"*Unit\n0\n1\n", 0, MODEL_UNIT_TF},
      {"*Unit\n1\n0\n", 0, MODEL_UNIT_KN},
      {"*Unit\n2\n", 0, MODEL_UNIT_NOT_SAID},
      // The frames alone leave the base data as it was.
      {"*Unit\n0\n", 1, MODEL_UNIT_TF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << " mode " << c.mode);
    Model m = Full();
    CData2* base = AsCData2(GetVK08BaseData(m.get()));
    if (GetCData2ArraySize(base, CDATA2_ARRAY_LONG) <= MODEL_BASE_UNIT_SLOT)
      SetCData2LongArray(base, MODEL_BASE_UNIT_SLOT + 1);
    SetCData2LongData(base, MODEL_BASE_UNIT_SLOT, MODEL_UNIT_TF);
    Read r(m.get(), std::string("*Titl\n1,x\n*Fram\n1,0\n") + c.unit, c.mode);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(L(base, MODEL_BASE_UNIT_SLOT), c.said);
  }
}

TEST(ReadMav, BuildingLevelRules) {
  {
    // Reversed numbering columns address the same floors.
    Model m = Full();
    Read r(m.get(), "*Flor\n6\n*FlorName\n5,3,MID\n");
    std::vector<std::string> names;
    for (int k = 0; k < 6; ++k) names.push_back(Str(Row(GetVK08FlorData(m.get()), k), 0));
    EXPECT_EQ(names[1], "2FL");
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(names[k], "MID") << k;
    EXPECT_NE(names[5], "MID");
    EXPECT_EQ(GetVK08ModeDataNum(m.get()), 23);
    EXPECT_EQ(L(Row(GetVK08ElmGroupData(m.get()), 5), 0), 6);
  }
  {
    // Without "*Grid" the spacings size every axis: X to its highest line, the others to nothing.
    Model m = ReferenceModel();
    Read r(m.get(), "*GridLeng\n1,2,6,4.0\n");
    EXPECT_EQ(GetVK08GridDataNum(m.get(), 0), 6);
    EXPECT_EQ(GetVK08GridDataNum(m.get(), 1), 0);
    EXPECT_EQ(GetVK08GridDataNum(m.get(), 2), 0);
    EXPECT_EQ(D(Row(GetVK08GridData(m.get(), 0), 4), 0), 4.0);
    EXPECT_EQ(D(Row(GetVK08GridData(m.get(), 0), 5), 0), 0.0);
  }
  {
    // "*Resp" column 7 is the instantaneous damping switch the writer writes from long 48: it
    // reaches long 48 with or without a "*Damp" line; a "*Damp" line alone takes long 57 as held.
    struct Case {
      const char* text;
      int long48, long57;
    } cases[] = {{"*Resp\n1,2,3,4,5,6,9,8\n", 9, 9},
                 {"*Resp\n1,2,3,4,5,6,9,8\n*Damp\n1,2\n", 9, 9},
                 {"*Damp\n1,2\n", 66, 66},
                 {"*Disp\n1,1,1,0,0,0,0,0\n", 77, 66}};
    for (const Case& c : cases) {
      Model m = Full();
      SetCData2LongData(AsCData2(GetVK08BaseData(m.get())), 48, 77);
      SetCData2LongData(AsCData2(GetVK08BaseData(m.get())), 57, 66);
      Read r(m.get(), c.text);
      EXPECT_EQ(L(AsCData2(GetVK08BaseData(m.get())), 48), c.long48) << c.text;
      EXPECT_EQ(L(AsCData2(GetVK08BaseData(m.get())), 57), c.long57) << c.text;
    }
  }
}

// A model with one X frame of two elements, for the frame flags.
const char* const kFrameInput =
    "*Fram\n1,0\n*FramName\n1,1,1,NEWNAME\n*FramModl\n1,1,1,11,0\n*FramMaEl\n1,1,1,1,2\n"
    "*FrMaCord\n1,1,1,1,2,1,0.5,3,4,1.5,2.5,5,6,3.5,4.5\n"
    "*FrElModl\n1,1,1,1,1,10,2\n1,1,1,2,2,11,0\n*FrElStif\n1,1,1,1,1,1234.5,0,0,0\n*FrElYild\n1,1,1,1,1,11.0,13.0,,\n"
    "*FrElPlas\n1,1,1,1,1,12.0,14.0,15.0\n*FrElType\n1,1,1,1,1,3,4\n"
    "*FrElDuct\n1,1,1,2,2,12,0.0\n1,1,1,1,1,10,1.5\n*FrElRest\n1,1,1,1,2,3,0.5\n";

TEST(ReadMav, FrameFlagsProtectWhatTheModellerKeeps) {
  struct Case {
    int flags;
    int frames;             // X frame count after the read
    const char* name;       // frame name
    int modellerFlag;       // frame long 1
    const char* stiffness;  // element string 1
    bool member;            // element long 3 names the second element (-1 the new row's default)
    const char* ductility;  // device string 0 of element 1
    int type1;              // device long 1
    std::vector<std::string> log;
  } cases[] = {
      // Reported: the frame's floor count, which the model takes from its elements' groups (this
      // model has none), and its grid lines, which this model has none of. With 0x10 the frame
      // stays one of springs, whose springs belong to no member: the member a line names goes
      // back as it was given.
      {0,
       1,
       "NEWNAME",
       1,
       "1234.50",
       true,
       "1.500000",
       3,
       {"FramMaEl,1,1,1,1,2,モデルに同じ値で保てない行です",
        "FrMaCord,1,1,1,1,2,1,0.5,3,4,1.5,2.5,5,6,3.5,4.5,モデルに同じ値で保てない行です"}},
      {0x10,
       1,
       "NEWNAME",
       0,
       "",
       true,
       "1.500000",
       0,
       {"FramMaEl,1,1,1,1,2,モデルに同じ値で保てない行です",
        "FrMaCord,1,1,1,1,2,1,0.5,3,4,1.5,2.5,5,6,3.5,4.5,モデルに同じ値で保てない行です"}},
      {0x20, 2, "OLD", 1, "1234.50", false, "keep", 0, {}},
      {0x40, 1, "NEWNAME", 1, "1234.50", false, "keep", 0, {}},
  };
  for (const Case& c : cases) {
    Model m = Full();
    SetVK08FramDataItemNum(m.get(), 1, 2);
    CData2* frame = Row(GetVK08FramData(m.get(), 1), 0);
    SetCData2StrData(frame, 0, "OLD");
    SetCData2LongData(frame, 3, 2);
    SetVK08FramDataItemElementNum(m.get(), 1, 0, 2);
    SetCData2StrData(Row(GetVK08FramElement(m.get(), 1, 0), 0), 1, "");
    SetCData2StrData(Row(GetVK08FramElmDevice(m.get(), 1, 0), 0), 0, "keep");
    SetCData2LongData(Row(GetVK08FramElmDevice(m.get(), 1, 0), 0), 1, 0);
    Read r(m.get(), kFrameInput, 0, c.flags);
    EXPECT_EQ(r.log, c.log) << c.flags;
    frame = Row(GetVK08FramData(m.get(), 1), 0);
    CData2* e = Row(GetVK08FramElement(m.get(), 1, 0), 0);
    CData2* v = Row(GetVK08FramElmDevice(m.get(), 1, 0), 0);
    EXPECT_EQ(GetVK08FramDataNum(m.get(), 1), c.frames) << c.flags;
    EXPECT_EQ(Str(frame, 0), c.name) << c.flags;
    EXPECT_EQ(L(frame, 1), c.modellerFlag) << c.flags;
    EXPECT_EQ(Str(e, 1), c.stiffness) << c.flags;
    EXPECT_EQ(L(e, 3), c.member ? GetCData2No(Row(GetVK08FramElement(m.get(), 1, 0), 1)) : -1) << c.flags;
    EXPECT_EQ(Str(v, 0), c.ductility) << c.flags;
    EXPECT_EQ(L(v, 1), c.type1) << c.flags;
    // Each element is what its own "*FrElModl" line says: a spring and a member.
    EXPECT_EQ(L(e, 2), 0) << c.flags;
    EXPECT_EQ(L(Row(GetVK08FramElement(m.get(), 1, 0), 1), 2), 1) << c.flags;
    EXPECT_EQ(Str(e, 3), "3") << c.flags;
    if (c.flags == 0) {
      EXPECT_EQ(Str(Row(GetVK08FramElmDevice(m.get(), 1, 0), 1), 0), "第2折れ点");
      EXPECT_EQ(D(e, 1), 1234.5);
      EXPECT_EQ(D(v, 0), 1234.5);
      EXPECT_EQ(D(v, 1), 11.0);
      EXPECT_EQ(D(v, 5), 15.0);
      EXPECT_EQ(L(v, 2), 4);
      EXPECT_EQ(L(frame, 2), 1);
      EXPECT_EQ(D(frame, 3), 1.5);
      for (int k = 4; k <= 7; ++k) EXPECT_EQ(L(frame, k), -1) << k;
    }
  }
}

TEST(ReadMav, ElementValuesMirrorIntoTheirRestoringForceRow) {
  Model m = Full();
  SetVK08RestDataItemNum(m.get(), 3);
  SetVK08FramDataItemNum(m.get(), 1, 1);
  CData2* frame = Row(GetVK08FramData(m.get(), 1), 0);
  SetCData2LongData(frame, 3, 2);
  SetVK08FramDataItemElementNum(m.get(), 1, 0, 2);
  CData2* e = Row(GetVK08FramElement(m.get(), 1, 0), 0);
  CData2* v = Row(GetVK08FramElmDevice(m.get(), 1, 0), 0);
  SetCData2LongData(e, 14, 155), SetCData2LongData(e, 15, 3);
  SetCData2LongData(v, 48, 155), SetCData2LongData(v, 49, 2);
  // The second element names row 3 without the code: nothing is mirrored from it.
  SetCData2LongData(Row(GetVK08FramElement(m.get(), 1, 0), 1), 15, 3);
  Read r(m.get(),
         "*Rest\n3\n*Fram\n1,0\n*FramMaEl\n1,1,1,1,2\n*FrElStif\n1,1,1,1,1,1234.5,0,0,0\n1,1,1,2,2,99,0,0,0\n"
         "*FrElYild\n1,1,1,1,1,11.0,13.0,,\n*FrElPlas\n1,1,1,1,1,12.0,14.0,15.0\n",
         0, 0);
  CData2* r2 = Row(GetVK08RestData(m.get()), 1);
  CData2* r3 = Row(GetVK08RestData(m.get()), 2);
  EXPECT_EQ(D(r3, 11), 1234.5);
  EXPECT_EQ(D(r2, 12), 11.0);
  EXPECT_EQ(D(r2, 13), 12.0);
  EXPECT_EQ(D(r2, 15), 14.0);
  EXPECT_EQ(D(r2, 19), 15.0);
  EXPECT_EQ(D(r2, 11), 0.0);
}

TEST(ReadMav, BaseMultiShearSpringNames) {
  const std::string head = "*Grid\n3,12,0\n*BaseMuSS\n1\n*BMSSCord\n1,1,0.5,3,12,0.1,0.2\n";
  struct Case {
    const char* what;
    std::string text;
    const char* name;
  } cases[] = {
      {"named", head + "*BMSSName\n1,1,BASE\n", "BASE"},
      {"named twice: the last line", head + "*BMSSName\n1,1,FIRST\n1,1,LAST\n", "LAST"},
      {"named by a range", head + "*BMSSName\n1,3,RANGE\n", "RANGE"},
      {"named by a range written backwards", head + "*BMSSName\n2,1,BACK\n", "BACK"},
      // Unnamed, or named by blanks: no name of the desktop's making, whatever its place or its
      // definition's name, so that the solvers label it ("BM  1") as in the engineer's file.
      {"a line of another spring", head + "*BMSSName\n2,2,OTHER\n", ""},
      {"empty name", head + "*BMSSName\n1,1,\n*BMSSRest\n1,1,2,1.0\n*Rest\n2\n*RestName\n1,1,A\n2,2,N\n", ""},
      {"blank name", head + "*BMSSName\n1,1,BASE\n1,1,   \n", ""},
      {"a definition of a name", head + "*BMSSRest\n1,1,2,1.0\n*Rest\n2\n*RestName\n1,1,A\n2,2,N\n", ""},
      {"a definition without a name", head + "*BMSSRest\n1,1,2,1.0\n*Rest\n2\n*RestName\n1,1,A\n", ""},
      {"no definition", head, ""},
  };
  for (const Case& c : cases) {
    Model m = Full();
    Read r(m.get(), c.text);
    CData2* row = Row(GetVK08BaseMssData(m.get()), 0);
    EXPECT_EQ(Str(row, 0), c.name) << c.what;
    // X line 3 by its record number.
    EXPECT_EQ(L(row, 8), GetCData2No(Row(GetVK08GridData(m.get(), 0), 2))) << c.what;
    EXPECT_EQ(D(row, 5), 0.5) << c.what;
    // Written back as read: the name, or a blank one for the solvers to give theirs.
    const std::vector<std::string> names = Written(m.get()).Of("*BMSSName");
    ASSERT_EQ(names.size(), 1u) << c.what;
    EXPECT_EQ(names[0], std::string("1,1,") + (*c.name ? c.name : " ")) << c.what;
  }
}

// Multi-shear springs come back with every value the solvers read from their lines, the ones
// their grids do not show included; a line the program would write back otherwise is reported.
TEST(ReadMav, MultiShearSpringsComeBackAsTheyStood) {
  Model m = Full();
  Read r(m.get(),
         "*Flor\n2\n*Grid\n3,3,0\n*MuSS\n3\n*MuSSName\n1,3,WALL\n"
         // Springs 1 and 2 in group 1 on its floors, spring 3 in group 2 on floors of its own.
         "*MuSSData\n1,2,1,0,1,2\n3,3,2,0,2,0\n"
         // The later line wins for spring 3: grid lines 2 and 3 instead of coordinates.
         "*MuSSCord\n1,3,0.25,1,1,100.0,200.0\n3,3,0.0,2,3,1.5,-2.5\n"
         "*MuSSStif\n1,3,500.0,0.125,0.0625\n*MuSSType\n1,3,3,1\n*MuSSYild\n1,3,10.0,20.0,30.0,40.0\n"
         "*MuSSPlas\n1,3,0.1,0.2,0.3\n"
         // A ductility of three decimals and a code the model has no text for, kept as given.
         "*MuSSDuct\n1,1,11,0.0\n2,2,10,1.234\n3,3,13,2.0\n"
         "*MuSSDamp4\n1,3,0.02,0.5\n*MuSSDamp5\n1,3,0.03\n*MuSSStep\n1,3,1\n");
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(GetVK08MssDataNum(m.get()), 3);
  EXPECT_EQ(NotKept(m.get()), std::vector<std::string>{});

  ScratchDir out;
  ASSERT_EQ(WriteVK08MavFile(m.get(), out.file("w.mav").c_str(), 0), 1);
  MavText written = ReadMav(out.file("w.mav"));
  struct Expected {
    const char* keyword;
    std::vector<std::string> lines;
  } expected[] = {
      {"*MuSS", {"3"}},
      {"*MuSSName", {"1,1,WALL", "2,2,WALL", "3,3,WALL"}},
      {"*MuSSData", {"1,1,1,0,1,2", "2,2,1,0,1,2", "3,3,2,0,2,0"}},
      {"*MuSSCord",
       {"1,1,0.250000,1,1,100.000000,200.000000", "2,2,0.250000,1,1,100.000000,200.000000",
        "3,3,0.000000,2,3,1.500000,-2.500000"}},
      {"*MuSSStif",
       {"1,1,500.000000,0.125000,0.062500", "2,2,500.000000,0.125000,0.062500", "3,3,500.000000,0.125000,0.062500"}},
      {"*MuSSType", {"1,1,3,1", "2,2,3,1", "3,3,3,1"}},
      {"*MuSSYild",
       {"1,1,10.000000,20.000000,30.000000,40.000000", "2,2,10.000000,20.000000,30.000000,40.000000",
        "3,3,10.000000,20.000000,30.000000,40.000000"}},
      {"*MuSSDuct", {"1,1,11,0.000000", "2,2,10,1.234000", "3,3,13,2.000000"}},
      {"*MuSSDamp4", {"1,1,0.020000,0.500000", "2,2,0.020000,0.500000", "3,3,0.020000,0.500000"}},
      {"*MuSSStep", {"1,1,1", "2,2,1", "3,3,1"}},
  };
  for (const Expected& e : expected) EXPECT_EQ(written.Of(e.keyword), e.lines) << e.keyword;

  // Moved to another group, the spring takes that group's floors.
  SetL(Row(GetVK08MssData(m.get()), 2), 1, 1);
  ASSERT_EQ(WriteVK08MavFile(m.get(), out.file("moved.mav").c_str(), 0), 1);
  EXPECT_EQ(ReadMav(out.file("moved.mav")).Of("*MuSSData").back(), "3,3,1,0,1,0");
}

// Read and written again, a solver input gives back every value the solvers read from its
// lines; each line that cannot come back the same is listed, and only those.
TEST(ReadMav, LinesComeBackAsTheSolversReadThemOrAreListed) {
  const std::string frame = "*Flor\n2\n*Fram\n1,0\n*FramMaEl\n1,1,1,2,3\n";
  struct Case {
    const char* what;
    std::string text;
    std::map<std::string, std::vector<std::string>> written;
    std::vector<std::string> notKept;  // the lines, without the message
  } cases[] = {
      {"a spring that belongs to a flexural-shear member, a frame placed spring by spring",
       frame + "*FramModl\n1,1,1,1,1\n*FrElModl\n1,1,1,1,2,11,0\n1,1,1,3,3,10,2\n",
       {{"*FramModl", {"1,1,1,1,1"}}, {"*FrElModl", {"1,1,1,1,1,11,0", "1,1,1,2,2,11,0", "1,1,1,3,3,10,2"}}},
       {}},
      // A member named in a frame of springs, and codes the solvers read alike, go back as given.
      {"a frame of springs: no member to belong to",
       frame + "*FramModl\n1,1,1,0,0\n*FrElModl\n1,1,1,3,3,10,1\n",
       {{"*FramModl", {"1,1,1,0,0"}}, {"*FrElModl", {"1,1,1,1,1,10,0", "1,1,1,2,2,10,0", "1,1,1,3,3,10,1"}}},
       {}},
      {"skeletons given by stiffnesses",
       frame + "*Modl\n0,1,0,1,1\n*Eign\n1,6\n*FrElStif\n1,1,1,1,1,2000.0,400.0,100.0,7.0\n"
               "*FrElYild\n1,1,1,1,3,150.0,300.0,350.0,400.0\n*FrElType\n1,1,1,1,1,,2\n",
       {{"*Modl", {"0,1,0,1,1"}},
        {"*Eign", {"1,6"}},
        {"*FrElStif",
         {"1,1,1,1,1,2000.000000,400.000000,100.000000,7.000000", "1,1,1,2,2,0.000000,0.000000,0.000000,0.000000",
          "1,1,1,3,3,0.000000,0.000000,0.000000,0.000000"}},
        {"*FrElYild",
         {"1,1,1,1,1,150.000000,300.000000,350.000000,400.000000",
          "1,1,1,2,2,150.000000,300.000000,350.000000,400.000000",
          "1,1,1,3,3,150.000000,300.000000,350.000000,400.000000"}},
        // An empty rule column is no rule to the solvers.
        {"*FrElType", {"1,1,1,1,1,0,2", "1,1,1,2,2,0,0", "1,1,1,3,3,0,0"}}},
       {}},
      // Values the grids do not show: a title line beyond the third, a frame code the solvers
      // read as that of springs, the spacing before the first grid line.
      {"values the grids do not show",
       frame + "*Titl\n4,FOURTH\n*FramModl\n1,1,1,3,0\n*Grid\n3,1,1\n*GridLeng\n1,1,1,6.0\n",
       {{"*Titl", {"1,Untitled", "2, ", "3, ", "4,FOURTH"}}, {"*FramModl", {"1,1,1,3,0"}}, {"*GridLeng", {"1,1,1,6.0", "1,2,2,0.0", "1,3,3,0.0", "3,1,1,0.0"}}},
       {}},
      // More decimals than the columns' formats show are written as they are.
      {"decimals",
       frame + "*FlorHeig\n1,1,1,350.1234567\n*FlorCord\n1,1,1,1,12.25,0.125\n",
       {{"*FlorHeig", {"1,1,1,350.1234567", "2,2,2,0.000000"}},
        {"*FlorCord", {"1,1,1,1,12.25,0.125", "2,2,0,0,0.0,0.0"}}},
       {}},
      // A ductility code of 0 takes the model-wide "*Duct": it goes back as given, and the model
      // leaves it to the model-wide one where the file gave none.
      {"a ductility left to the model-wide one of 0",
       frame + "*FrElDuct\n1,1,1,1,1,0,1.5\n",
       {{"*FrElDuct", {"1,1,1,1,1,0,1.500000", "1,1,1,2,2,0,0.000000", "1,1,1,3,3,0,0.000000"}}},
       {}},
      {"a ductility left to a model-wide one of 1",
       frame + "*Duct\n1\n*FrElDuct\n1,1,1,1,1,0,1.5\n",
       {{"*FrElDuct", {"1,1,1,1,1,0,1.500000", "1,1,1,2,2,0,0.000000", "1,1,1,3,3,0,0.000000"}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = Full();
    Read r(m.get(), c.text);
    ASSERT_EQ(r.result, 1);
    std::vector<std::string> lines;
    for (std::string text : NotKept(m.get())) lines.push_back(text.substr(0, text.find(" : ")));
    EXPECT_EQ(lines, c.notKept);
    const MavText written = Written(m.get());
    for (const auto& [keyword, expected] : c.written) EXPECT_EQ(written.Of(keyword), expected) << keyword;
  }
}

void AddDevice(CVK08Data* m, int no, int l0, int l1, int code);

// Values the grids do not show, or show only as a product, come back as the solver input gave
// them: every line read, written again, is the line read. The model keeps what the solvers take
// from them (the product of modulus and section, an output switch, a form).
TEST(ReadMav, EveryValueComesBackAsGiven) {
  const std::string frame =
      "*Flor\n2\n*Grid\n2,2,2\n*Fram\n1,0\n*FramMaEl\n1,1,1,2,3\n*FramModl\n1,1,1,11,0\n*FlorElem\n2\n"
      "*FlElData\n1,1,-1,1\n2,2,1,2\n*FrMaData\n1,1,1,1,1,1\n1,1,1,2,2,2\n";
  struct Case {
    const char* what;
    std::string text;
    // Lines written back, by keyword (all of them).
    std::map<std::string, std::vector<std::string>> written;
  } cases[] = {
      {"shear and bending stiffness of flexural-shear members: modulus and section as given",
       frame + "*FrEBStif\n1,1,1,1,1,2.0500001,7.1234567\n1,1,1,2,2,0.000000,3.5\n1,1,1,3,3,1.000000,2.25\n"
               "*FrESStif\n1,1,1,1,1,78.5000003,12.1234567,,\n1,1,1,2,2,0.000000,3.5,,\n1,1,1,3,3,1.000000,2.25,,\n",
       {{"*FrEBStif", {"1,1,1,1,1,2.0500001,7.1234567", "1,1,1,2,2,0.000000,3.500000", "1,1,1,3,3,1.000000,2.250000"}},
        {"*FrESStif", {"1,1,1,1,1,78.5000003,12.1234567,,", "1,1,1,2,2,0.000000,3.500000,,", "1,1,1,3,3,1.000000,2.250000,,"}}}},
      {"the third and fourth shear values are written for every member when one has them",
       frame + "*FrESStif\n1,1,1,1,1,2.5,4.0,0.25,0.125\n1,1,1,2,2,1.5,3.0,,\n",
       {{"*FrESStif", {"1,1,1,1,1,2.500000,4.000000,0.250000,0.125000", "1,1,1,2,2,1.500000,3.000000,0.000000,0.000000", "1,1,1,3,3,1.000000,0.000000,0.000000,0.000000"}}}},
      {"floor centres on grid lines 0, and damping of three values",
       frame + "*FlorCord\n1,1,0,0,12.5,-3.25\n2,2,2,1,1.5,2.5\n*BaseCord\n0,2,7.5,8.5\n"
               "*FlorDamp3\n1,1,0.02,0.0312345,0.05\n2,2,0.03,0.0412345,0.06\n",
       {{"*FlorCord", {"1,1,0,0,12.5,-3.25", "2,2,2,1,1.5,2.5"}},
        {"*BaseCord", {"0,2,7.500000,8.500000"}},
        {"*FlorDamp3", {"1,1,0.020000,0.0312345,0.050000", "2,2,0.030000,0.0412345,0.060000"}}}},
      {"output switches of 0 and codes of the solvers' own defaults",
       frame + "*FlorStep\n1,1,0\n2,2,2\n*FlElStep\n1,1,0\n2,2,-1\n*BaseStep\n0\n*Eign\n0\n*Resp\n0,0,0,0,0,0,0,0\n",
       {{"*FlorStep", {"1,1,0", "2,2,2"}},
        {"*FlElStep", {"1,1,0", "2,2,-1"}},
        {"*BaseStep", {"0"}},
        {"*Eign", {"0"}},
        {"*Resp", {"0,0,0,0,0,0,0,0"}}}},
      {"element ends and codes as given: the ground (-1), the floor element's (empty), a code",
       frame + "*FrElData\n1,1,1,1,1,1,-1,,1\n1,1,1,2,2,2,,,\n1,1,1,3,3,1,-1,1,3\n",
       {{"*FrElData", {"1,1,1,1,1,1,-1,,1", "1,1,1,2,2,2,,,", "1,1,1,3,3,1,-1,1,3"}},
        {"*FlElData", {"1,1,-1,1", "2,2,1,2"}}}},
      {"restoring-force parameters of seven decimals",
       frame + "*Rest\n1\n*RestName\n1,1,D93\n*RestData\n1,1,93,3.1234567,120.7654321,\n",
       {{"*RestData", {"1,1,93,3.1234567,120.7654321,"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = Full();
    AddDevice(m.get(), 7, 11, 12, 93);
    Read r(m.get(), c.text);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(NotKept(m.get()), std::vector<std::string>{});
    const MavText written = Written(m.get());
    for (const auto& [keyword, expected] : c.written) EXPECT_EQ(written.Of(keyword), expected) << keyword;
  }
}

// The members' stiffnesses the grids show are the products the solvers take: a shear modulus
// of 78.5 makes the member 78.5 times as stiff in shear as its area alone. Changed in the grid,
// the product is written with the modulus 1.
TEST(ReadMav, MemberStiffnessIsModulusTimesSection) {
  struct Case {
    double modulus, section, product;
  } cases[] = {{78.5, 12.0, 942.0}, {0.0, 3.5, 3.5}, {1.0, 2.25, 2.25}, {8100.0, 0.3125, 2531.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modulus);
    Model m = Full();
    Read r(m.get(), plat::Format("*Flor\n1\n*Fram\n1,0\n*FramMaEl\n1,1,1,1,1\n*FramModl\n1,1,1,11,0\n"
                                 "*FrEBStif\n1,1,1,1,1,%.6f,%.6f\n*FrESStif\n1,1,1,1,1,%.6f,%.6f,,\n",
                                 c.modulus, c.section * 2, c.modulus, c.section));
    ASSERT_EQ(r.result, 1);
    CData2* e = Row(GetVK08FramElement(m.get(), 1, 0), 0);
    EXPECT_EQ(D(e, 2), c.product);
    EXPECT_EQ(D(e, 0), 2 * c.product);
    ScratchDir out;
    SetCData2DoubleData(e, 2, 500.0);
    ASSERT_EQ(WriteVK08MavFile(m.get(), out.file("w.mav").c_str(), 0), 1);
    const MavText written = ReadMav(out.file("w.mav"));
    EXPECT_EQ(written.Of("*FrESStif"), std::vector<std::string>{"1,1,1,1,1,1.000000,500.000000,,"});
    EXPECT_EQ(written.Of("*FrEBStif"),
              std::vector<std::string>{plat::Format("1,1,1,1,1,%.6f,%.6f", c.modulus, c.section * 2)});
  }
}

TEST(ReadMav, SwayLinesAddressXOrY) {
  Model m = Full();
  Read r(m.get(), "*Sway\n3,3\n*SwayName\n2,1,3,YNAME\n1,2,2,XNAME\n3,1,1,CODE3\n");
  // Code 3 is no direction the solvers read: the line changes nothing.
  EXPECT_EQ(Str(Row(GetVK08SwayData(m.get(), 0), 0), 0), "YNAME");
  EXPECT_EQ(Str(Row(GetVK08SwayData(m.get(), 0), 2), 0), "YNAME");
  EXPECT_EQ(Str(Row(GetVK08SwayData(m.get(), 1), 1), 0), "XNAME");
  EXPECT_NE(Str(Row(GetVK08SwayData(m.get(), 1), 0), 0), "XNAME");
}

// Sway and rocking springs of their own skeletons: each line reaches the device rows of the
// springs it names, which are then on the device of their own values, and comes back a line a
// spring; a line of zeros says what no line says.
TEST(ReadMav, SwayAndRockingSkeletonsOfTheirOwnValuesComeBack) {
  struct Family {
    const char* prefix;
    CData2Ext* (*rows)(CVK08Data*, int);
    CData2Ext* (*devices)(CVK08Data*, int);
  } families[] = {{"Sway", GetVK08SwayData, GetVK08SwayDataElmDevice},
                  {"Rock", GetVK08RockData, GetVK08RockDataElmDevice}};
  for (const Family& f : families) {
    SCOPED_TRACE(f.prefix);
    const std::string p = std::string("*") + f.prefix;
    Model m = Full();
    Read r(m.get(), p + "\n2,1\n" + p + "Type\n1,1,2,2,1\n2,1,1,9,2\n" + p +
                        "Yild\n1,1,1,41.5,43.25,0.0,0.0\n1,2,2,51.5,53.25,61.125,62.0\n" + p +
                        "Plas\n1,1,2,0.3,0.05,0.4\n2,1,1,0.0,0.0,0.0\n" + p + "Duct\n1,2,2,11,0.0\n2,1,1,10,2.5\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.log, std::vector<std::string>{});
    CData2* x2 = Row(f.rows(m.get(), 1), 1);
    CData2* v = Row(f.devices(m.get(), 1), 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(L(x2, 0), 100);
    EXPECT_EQ(L(v, 1), 2);
    EXPECT_EQ(L(v, 2), 1);
    EXPECT_EQ(D(v, 1), 51.5);
    EXPECT_EQ(D(v, 3), 53.25);
    EXPECT_EQ(D(v, 2), 0.3);
    EXPECT_EQ(D(v, 5), 0.4);
    EXPECT_EQ(Str(v, 0), "第1折れ点");
    EXPECT_EQ(L(Row(f.rows(m.get(), 0), 0), 0), 100);
    EXPECT_EQ(L(Row(f.devices(m.get(), 0), 0), 1), 9);

    ScratchDir out;
    ASSERT_EQ(WriteVK08MavFile(m.get(), out.file("w.mav").c_str(), 0), 1);
    const MavText written = ReadMav(out.file("w.mav"));
    using Lines = std::vector<std::string>;
    EXPECT_EQ(written.Of(p + "Type"), (Lines{"1,1,1,2,1", "1,2,2,2,1", "2,1,1,9,2"}));
    EXPECT_EQ(written.Of(p + "Yild"), (Lines{"1,1,1,41.500000,43.250000,0.000000,0.000000",
                                             "1,2,2,51.500000,53.250000,61.125000,62.000000"}));
    EXPECT_EQ(written.Of(p + "Plas"), (Lines{"1,1,1,0.300000,0.050000,0.400000", "1,2,2,0.300000,0.050000,0.400000"}));
    EXPECT_EQ(written.Of(p + "Duct"), (Lines{"1,2,2,11,0.000000", "2,1,1,10,2.500000"}));

    // Read again, the written file lists nothing and writes the same lines.
    Model again = Full();
    Read back(again.get(), testsupport::ReadBytes(out.file("w.mav")));
    EXPECT_EQ(back.log, std::vector<std::string>{});
    ASSERT_EQ(WriteVK08MavFile(again.get(), out.file("w2.mav").c_str(), 0), 1);
    const MavText second = ReadMav(out.file("w2.mav"));
    for (const char* suffix : {"Type", "Yild", "Plas", "Duct"})
      EXPECT_EQ(second.Of(p + suffix), written.Of(p + suffix)) << suffix;
  }
}

// A base multi-shear spring that the file gives values of its own is on the device of its own
// values, whatever definition its "*BMSSRest" names, and comes back as given.
TEST(ReadMav, BaseMultiShearSpringsOfTheirOwnValuesComeBack) {
  Model m = Full();
  Read r(m.get(),
         "*BaseMuSS\n3\n*BMSSRest\n1,3,2,0.5\n*BMSSStif\n1,2,400.125,0.0,0.0\n*BMSSType\n2,2,9,2\n"
         "*BMSSYild\n2,2,30.0,60.0,0.0,0.0\n*BMSSPlas\n2,2,0.25,0.05,0.4\n*BMSSDuct\n2,2,12,0.0\n");
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.log, std::vector<std::string>{});
  CData2Ext* rows = GetVK08BaseMssData(m.get());
  EXPECT_EQ(L(Row(rows, 0), 0), 100);
  EXPECT_EQ(L(Row(rows, 1), 0), 100);
  EXPECT_EQ(L(Row(rows, 2), 0), 2);
  EXPECT_EQ(Str(Row(rows, 1), 1), "400.125000");
  EXPECT_EQ(L(Row(GetVK08BaseMssDataElmDevice(m.get()), 1), 1), 9);
  const MavText written = Written(m.get());
  using Lines = std::vector<std::string>;
  EXPECT_EQ(written.Of("*BMSSRest"), (Lines{"1,1,2,0.500000", "2,2,2,0.500000", "3,3,2,0.500000"}));
  EXPECT_EQ(written.Of("*BMSSStif"),
            (Lines{"1,1,400.125000,0.000000,0.000000", "2,2,400.125000,0.000000,0.000000"}));
  EXPECT_EQ(written.Of("*BMSSType"), Lines{"2,2,9,2"});
  EXPECT_EQ(written.Of("*BMSSYild"), Lines{"2,2,30.000000,60.000000,0.000000,0.000000"});
  EXPECT_EQ(written.Of("*BMSSPlas"), Lines{"2,2,0.250000,0.050000,0.400000"});
  EXPECT_EQ(written.Of("*BMSSDuct"), Lines{"2,2,12,0.000000"});
}

// The base damping code of "*Damp" as the damping form keeps its choice, and back as read; the
// foundation's damping constant from "*BaseDamp6" where the line holds one for every freedom.
TEST(ReadMav, BaseDampingCodesAndTheFoundationsConstantComeBack) {
  struct Case {
    int code;           // second column of "*Damp"
    int kept;           // base long 47
    const char* damp6;  // "*BaseDamp6" line, or none
    double constant;    // the foundation's damping constant read
  } cases[] = {
      {0, 0, nullptr, 0.0},
      {11, 1, "0.05,0.05,0.05,0.05,0.05,0.0,0.0,0.0,0.0,0.0", 0.05},
      {1, 5, nullptr, 0.0},
      {11, 1, "0.05,0.04,0.05,0.05,0.05,0.0,0.0,0.0,0.0,0.0", 0.0},
      {23, 23, "0.05,0.05,0.05,0.05,0.05,1.5,1.5,1.5,1.5,1.5", 0.0},
      {31, 31, nullptr, 0.0},
      {21, 21, nullptr, 0.0},
      // Codes the pre-check refuses stay as given, one of them an index's.
      {2, 2, nullptr, 0.0},
      {5, 100005, nullptr, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Model m = Full();
    std::string text = plat::Format("*Damp\n3,%d\n", c.code);
    if (c.damp6) text += std::string("*BaseDamp6\n") + c.damp6 + "\n";
    Read r(m.get(), text);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.log, std::vector<std::string>{});
    EXPECT_EQ(L(Base(m.get()), 47), c.kept);
    EXPECT_EQ(D(Row(GetVK08KisoData(m.get()), 0), 6), c.constant);
    const MavText written = Written(m.get());
    EXPECT_EQ(written.Of("*Damp"), std::vector<std::string>{plat::Format("3,%d", c.code)});
    // Written again from the constant; other lines stay in the data set's solver input as given
    // (the model alone writes none of them).
    if (c.constant != 0.0)
      EXPECT_EQ(written.Of("*BaseDamp6"),
                std::vector<std::string>{
                    "0.050000,0.050000,0.050000,0.050000,0.050000,0.000000,0.000000,0.000000,0.000000,0.000000"});
    else
      EXPECT_FALSE(written.Has("*BaseDamp6"));
  }
  // The form's choices as the solvers take them; the constant only with the choice that reads it.
  for (const int choice : {1, 5, 2}) {
    SCOPED_TRACE(choice);
    Model m = Full();
    SetCData2LongData(Base(m.get()), 47, choice);
    SetCData2DoubleData(Row(GetVK08KisoData(m.get()), 0), 6, 0.035);
    const MavText written = Written(m.get());
    ASSERT_EQ(written.Of("*Damp").size(), 1u);
    EXPECT_EQ(written.Of("*Damp")[0].substr(written.Of("*Damp")[0].find(',') + 1),
              std::to_string(choice == 1 ? 11 : (choice == 5 ? 1 : 2)));
    EXPECT_EQ(written.Has("*BaseDamp6"), choice == 1);
  }
}

TEST(ReadMav, WavesGroupsAndCases) {
  const std::string waves =
      "*CaseWave\n1,1,1\n1,2,2\n2,1,3\n"
      "*WaveData\n1,1,EL,3,0,0,0,1.5,40\n2,2,TA,1,0,2,0,0,50\n3,3,HA,0,1,0,0,0,60\n"
      "*WaveTime\n1,0,10,0.01,0,0,10,0.02\n2,0,20,0.005,0,0,20,0.01\n3,0,30,0.02,0,0,30,0.04\n";
  Model m = Full();
  AddVK08WaveGroupDataItem(m.get());
  int before = GetVK08WaveGroupDataNum(m.get());
  ASSERT_EQ(before, 1);
  int firstCases = GetVK08WaveCaseDataNum(m.get(), 0);
  // The file's groups 1 and 2 follow the groups the model has; its case numbers count in them.
  Read r(m.get(), "*Grop\n2\n*Case\n1,1,2\n2,2,1\n" + waves);
  ASSERT_EQ(GetVK08WaveGroupDataNum(m.get()), before + 2);
  EXPECT_EQ(GetVK08WaveCaseDataNum(m.get(), 0), firstCases);
  int g1 = before, g2 = before + 1;
  ASSERT_EQ(GetVK08WaveCaseDataNum(m.get(), g1), 2);
  ASSERT_EQ(GetVK08WaveCaseDataNum(m.get(), g2), 1);
  struct Check {
    int group, caseNo;  // case number as the file counts it
    int dir;
    const char* wave;
    int kind;
    double start, step, end;  // the case's own wave time line
  } checks[] = {
      {g1, 1, 1, "EL", 2, 10, 0.01, 0.02},
      {g1, 2, 2, "TA", 1, 20, 0.005, 0.01},
      {g2, 1, 3, "HA", 0, 30, 0.02, 0.04},
  };
  for (const Check& c : checks) {
    CData2* cs = GetVK08WaveCaseDataItem(m.get(), c.group, c.caseNo - 1);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(Str(cs, c.dir), c.wave);
    EXPECT_EQ(L(cs, 10 * c.dir + 1), 1) << c.wave;
    EXPECT_EQ(L(cs, 10 * c.dir + 2), c.kind) << c.wave;
    EXPECT_EQ(D(cs, 0), c.start) << c.wave;
    EXPECT_EQ(D(cs, 1), c.step) << c.wave;
    EXPECT_EQ(D(cs, 2), c.end) << c.wave;
  }
  // Without a "*Grop" line, as with "*Grop" 0, the file has the one group the solvers analyse,
  // with the cases its "*Case" line gives; a file that says nothing of waves adds no group.
  const std::string rest = "*Case\n1,1,3\n" + waves;
  const struct {
    std::string grop, rest;
    int groups, cases;
  } counts[] = {{"", rest, 2, 3},
                {"*Grop\n0\n", rest, 2, 3},
                {"*Grop\n0\n*Grop\n0\n", rest, 2, 3},
                {"", "*Flor\n1\n", 1, 0}};
  for (const auto& c : counts) {
    Model n = Full();
    AddVK08WaveGroupDataItem(n.get());
    AddVK08WaveCaseDataItem(n.get(), 0);
    ASSERT_EQ(GetVK08WaveCaseDataNum(n.get(), 0), 1);
    std::string before0 = Str(GetVK08WaveCaseDataItem(n.get(), 0, 0), 1);
    Read rn(n.get(), c.grop + c.rest);
    ASSERT_EQ(GetVK08WaveGroupDataNum(n.get()), c.groups) << c.grop;
    EXPECT_EQ(GetVK08WaveCaseDataNum(n.get(), 0), 1) << c.grop;
    EXPECT_EQ(Str(GetVK08WaveCaseDataItem(n.get(), 0, 0), 1), before0) << c.grop;
    if (c.groups == 2) {
      ASSERT_EQ(GetVK08WaveCaseDataNum(n.get(), 1), c.cases) << c.grop;
      EXPECT_EQ(Str(GetVK08WaveCaseDataItem(n.get(), 1, 0), 1), "EL") << c.grop;
    }
  }
}

// A group's cases are those of the last "*Case" line that names it, as the solvers count them:
// lines of one group replace each other, a line of no case changes nothing, a range reaches each
// group it names, backwards as forwards.
TEST(ReadMav, LastCaseLineOfAGroupGivesItsCases) {
  const struct {
    const char* lines;
    int first, second;  // cases of the file's groups 1 and 2
  } rows[] = {
      {"1,1,2\n1,1,3\n2,2,1\n", 3, 1},
      {"1,1,3\n1,1,2\n2,2,1\n", 2, 1},
      {"1,2,2\n2,2,4\n", 2, 4},
      {"2,1,3\n1,1,0\n", 3, 3},
      {"1,1,1\n2,2,2\n2,1,1\n", 1, 1},
  };
  for (const auto& row : rows) {
    Model m = Full();
    const int before = GetVK08WaveGroupDataNum(m.get());
    Read r(m.get(), std::string("*Grop\n2\n*Case\n") + row.lines);
    ASSERT_EQ(GetVK08WaveGroupDataNum(m.get()), before + 2) << row.lines;
    EXPECT_EQ(GetVK08WaveCaseDataNum(m.get(), before), row.first) << row.lines;
    EXPECT_EQ(GetVK08WaveCaseDataNum(m.get(), before + 1), row.second) << row.lines;
  }
}

// A group that no "*Case" line reaches has, as the solvers count it, a case for every wave: the
// last "*Wave" count within their bound of 20, and 5 where no line gives one.
TEST(ReadMav, GroupNoCaseLineReachesHasACaseForEveryWave) {
  const struct {
    const char* text;
    int first, second;  // cases of the file's groups 1 and 2 (second -1: one group)
  } rows[] = {
      {"*Wave\n3\n*Grop\n2\n*Case\n2,2,1\n", 3, 1},
      {"*Grop\n2\n*Case\n2,2,1\n", 5, 1},
      {"*Wave\n4\n*Grop\n2\n*Case\n2,2,1\n1,1,2\n", 2, 1},
      {"*Wave\n2\n*Wave\n0\n*Grop\n2\n*Case\n1,1,1\n", 1, 2},
      {"*Wave\n2\n*Wave\n21\n*Grop\n1\n", 2, -1},
      {"*Wave\n21\n*Grop\n1\n", 5, -1},
      {"*Wave\n3\n", 3, -1},
      {"*Wave\n3\n*Case\n1,1,0\n", 3, -1},
  };
  for (const auto& row : rows) {
    Model m = Full();
    const int before = GetVK08WaveGroupDataNum(m.get());
    Read r(m.get(), row.text);
    ASSERT_EQ(GetVK08WaveGroupDataNum(m.get()), before + (row.second < 0 ? 1 : 2)) << row.text;
    EXPECT_EQ(GetVK08WaveCaseDataNum(m.get(), before), row.first) << row.text;
    if (row.second >= 0) {
      EXPECT_EQ(GetVK08WaveCaseDataNum(m.get(), before + 1), row.second) << row.text;
    }
  }
  // Such a group's cases that name a wave come back under a "*Case" line of its own; the one that
  // names none is left out, as the solvers pass it by.
  Model m = Full();
  Read r(m.get(),
         "*Wave\n3\n*Grop\n2\n*Case\n2,2,1\n*CaseWave\n2,1,3\n1,1,1\n1,2,2\n"
         "*WaveData\n1,1,EL,3,0,0,0,1.5,40\n2,1,TA,0,300,0,0,0,50\n3,1,HA,3,0,0,0,0.5,60\n"
         "*WaveTime\n1,0,10,0.01,1,0,10,0.01\n2,0,20,0.005,1,0,20,0.005\n3,0,30,0.01,1,0,30,0.01\n");
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(NotKept(m.get()), std::vector<std::string>{});
  const MavText written = Written(m.get());
  EXPECT_EQ(written.Of("*Wave"), std::vector<std::string>{"3"});
  EXPECT_EQ(written.Of("*Grop"), std::vector<std::string>{"2"});
  EXPECT_EQ(written.Of("*Case"), (std::vector<std::string>{"1,1,2", "2,2,1"}));
  EXPECT_EQ(written.Of("*CaseWave"), (std::vector<std::string>{"1,1,1", "1,2,2", "2,1,3"}));
  ASSERT_EQ(written.Of("*WaveData").size(), 3u);
  EXPECT_EQ(written.Of("*WaveData")[2].substr(0, 7), "3,1,HA,");
}

// The check that closes a read counts a group's cases as the solvers do: a case of a group that
// no "*Case" line reaches is told as not kept where it would be with the line (its wave has no
// line of its own, so the model holds no wave for it).
TEST(ReadMav, CasesOfAGroupNoCaseLineReachesAreChecked) {
  const std::string waves =
      "*CaseWave\n1,1,1\n1,2,2\n*WaveData\n1,1,EL,3,0,0,0,1.5,40\n*WaveTime\n1,0,10,0.01,1,0,10,0.01\n";
  const struct {
    const char* counts;
    std::vector<std::string> notKept;  // the lines told, without their message
  } rows[] = {
      {"*Wave\n2\n*Grop\n1\n*Case\n1,1,2\n", {"*Wave 2", "*Case 1,1,2", "*CaseWave 1,2,2"}},
      {"*Wave\n2\n*Grop\n1\n", {"*Wave 2", "*CaseWave 1,2,2"}},
  };
  for (const auto& row : rows) {
    Model m = Full();
    Read r(m.get(), row.counts + waves);
    ASSERT_EQ(r.result, 1);
    std::vector<std::string> lines;
    for (const std::string& text : NotKept(m.get())) lines.push_back(text.substr(0, text.find(" : ")));
    EXPECT_EQ(lines, row.notKept) << row.counts;
  }
}

// The model numbers its cases' waves one by one. A file whose cases share a wave, or number
// their waves otherwise, has them renumbered; where a case takes a number that another wave of
// the file had, the results kept under that number (History(n)) are another wave's, and the
// case's line is told, with or without a "*Wave" line. A renumbering onto no number of the file
// tells nothing.
TEST(ReadMav, ACaseTakingAnotherWavesNumberIsTold) {
  const std::string waves =
      "*WaveData\n1,1,EL,3,0,0,0,1.5,40\n2,1,TA,3,0,0,0,1.0,20\n"
      "*WaveTime\n1,0,40,0.01,1,0,40,0.01\n2,0,20,0.01,1,0,20,0.01\n";
  const std::string renumbered =
      " : このケースの地震波番号は 1 から 2 に変わります（これまでの結果の History(2) は別の地震波のものです）";
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> told;
    std::vector<std::string> caseWaves;  // as written again
  } rows[] = {
      {"two groups on one wave, no count of waves",
       "*Grop\n2\n*Case\n1,1,1\n2,2,2\n*CaseWave\n1,1,1\n2,1,1\n2,2,2\n" + waves,
       {"*CaseWave 2,1,1" + renumbered},
       {"1,1,1", "2,1,2", "2,2,3"}},
      {"two groups on one wave, with a count of waves",
       "*Wave\n2\n*Grop\n2\n*Case\n1,1,1\n2,2,2\n*CaseWave\n1,1,1\n2,1,1\n2,2,2\n" + waves,
       {"*Wave 2 : モデルに同じ値で保てない行です", "*CaseWave 2,1,1" + renumbered},
       {"1,1,1", "2,1,2", "2,2,3"}},
      {"the shared wave last: no number of the file taken",
       "*Grop\n2\n*Case\n1,1,1\n2,2,1\n*CaseWave\n1,1,1\n2,1,1\n" + waves,
       {},
       {"1,1,1", "2,1,2"}},
      {"waves numbered backwards",
       "*Grop\n1\n*Case\n1,1,2\n*CaseWave\n1,1,2\n1,2,1\n" + waves,
       {"*CaseWave 1,1,2 : このケースの地震波番号は 2 から 1 に変わります（これまでの結果の History(1) は別の地震波のものです）",
        "*CaseWave 1,2,1" + renumbered},
       {"1,1,1", "1,2,2"}},
      {"waves numbered as the model numbers them", "*Grop\n1\n*Case\n1,1,2\n*CaseWave\n1,1,1\n1,2,2\n" + waves, {}, {"1,1,1", "1,2,2"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Model m = Full();
    Read r(m.get(), row.text);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(NotKept(m.get()), row.told);
    EXPECT_EQ(Written(m.get()).Of("*CaseWave"), row.caseWaves);
  }
}

// A floor or a foundation that no line places has its centre where the solvers put it: at its
// offsets alone (grid lines 0), also where the building has no grid line at all; a line that
// places it keeps its grid lines.
TEST(ReadMav, CentresNoLinePlacesStayAtTheirOffsets) {
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> floors, base;
  } rows[] = {
      {"no grid, no lines", "*Flor\n2\n", {"1,1,0,0,0.0,0.0", "2,2,0,0,0.0,0.0"}, {"0,0,0.000000,0.000000"}},
      {"a grid, one floor placed", "*Flor\n2\n*Grid\n2,2,0\n*GridLeng\n1,1,1,150.0\n*FlorCord\n2,2,2,1,5.0,6.0\n", {"1,1,0,0,0.0,0.0", "2,2,2,1,5.0,6.0"}, {"0,0,0.000000,0.000000"}},
      {"the foundation placed", "*Flor\n1\n*Grid\n2,2,0\n*BaseCord\n1,2,3.0,4.0\n", {"1,1,0,0,0.0,0.0"}, {"1,2,3.000000,4.000000"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Model m = Full();
    Read r(m.get(), row.text);
    ASSERT_EQ(r.result, 1);
    const MavText written = Written(m.get());
    EXPECT_EQ(written.Of("*FlorCord"), row.floors);
    EXPECT_EQ(written.Of("*BaseCord"), row.base);
  }
}

// An element, multi-shear spring or sway spring is named only by its name line, as the solvers
// read them: one the file does not name keeps no name of the desktop's making (the solvers give
// it theirs: a blank text), one it names keeps its name, by range as one by one.
TEST(ReadMav, ItemsTheFileDoesNotNameHaveNoName) {
  const std::string frame = "*Flor\n2\n*Fram\n1,0\n*FramMaEl\n1,1,1,2,3\n";
  const struct {
    const char* what;
    std::string text;
    const char* keyword;
    std::vector<std::string> names;
  } rows[] = {
      {"frame elements", frame + "*FrElName\n1,1,1,3,2,E\n", "*FrElName", {"1,1,1,1,1, ", "1,1,1,2,2,E", "1,1,1,3,3,E"}},
      {"frame elements without names", frame, "*FrElName", {"1,1,1,1,1, ", "1,1,1,2,2, ", "1,1,1,3,3, "}},
      {"multi-shear springs", "*Flor\n2\n*FlorElem\n2\n*MuSS\n3\n*MuSSName\n2,2,M2\n", "*MuSSName", {"1,1, ", "2,2,M2", "3,3, "}},
      {"sway springs", "*Flor\n1\n*Disp\n1,1,0,1,1,0,0,0\n*Sway\n2,1\n*SwayName\n1,2,2,SX\n", "*SwayName", {"1,1,1, ", "1,2,2,SX", "2,1,1, "}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Model m = Full();
    Read r(m.get(), row.text);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(Written(m.get()).Of(row.keyword), row.names);
  }
}

TEST(ReadMav, WavesRoundTrip) {
  RoundTrip t;
  int before = GetVK08WaveGroupDataNum(Full().get());
  ASSERT_EQ(GetVK08WaveGroupDataNum(t.read.get()), before + 2);
  // Cases without a wave are not written: group 1 comes back with EL and TA, group 2 with HA.
  ASSERT_EQ(GetVK08WaveCaseDataNum(t.read.get(), before), 2);
  ASSERT_EQ(GetVK08WaveCaseDataNum(t.read.get(), before + 1), 1);
  CData2* el = GetVK08WaveCaseDataItem(t.read.get(), before, 0);
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(Str(el, 1), "ELCENTRO");
  EXPECT_EQ(Str(el, 3), "ELUD");
  EXPECT_EQ(L(el, 32), 1);
  CData2* ta = GetVK08WaveCaseDataItem(t.read.get(), before, 1);
  EXPECT_EQ(Str(ta, 2), "TAFT");
  EXPECT_EQ(L(ta, 22), 2);
  EXPECT_EQ(D(ta, 0), 20.0);
  EXPECT_EQ(D(ta, 1), 0.005);
  EXPECT_EQ(D(ta, 2), 0.01);
  EXPECT_EQ(Str(GetVK08WaveCaseDataItem(t.read.get(), before + 1, 0), 3), "HACHI");
}

// A case read from a solver input whose analysis end is then typed anew, or taken from its waves:
// an output window that ran to the end the line gave runs to the new end, as a case made in the
// program writes it; a window of its own, and a case left as read, keep theirs.
TEST(ReadMav, AnOutputWindowToTheGivenEndFollowsTheCasesNewEnd) {
  struct Case {
    const char* what;
    const char* time;  // the "*WaveTime" line read
    int mode;          // then the case's analysis time mode: 0 the longest wave, 1 typed; -1 as read
    double typed;
    const char* written;
  } cases[] = {
      {"as read", "1,0.0,30.0,0.01,1,0.0,30.0,0.02", -1, 0, "1,0.000000,30.000000,0.010000,1,0.000000,30.000000,0.020000"},
      {"typed longer", "1,0.0,30.0,0.01,1,0.0,30.0,0.02", 1, 45.5,
       "1,0.000000,45.500000,0.010000,1,0.000000,45.500000,0.020000"},
      {"typed shorter", "1,0.0,30.0,0.01,1,0.0,30.0,0.02", 1, 12.0,
       "1,0.000000,12.000000,0.010000,1,0.000000,12.000000,0.020000"},
      {"the longest wave", "1,0.0,30.0,0.01,1,0.0,30.0,0.02", 0, 0,
       "1,0.000000,60.000000,0.010000,1,0.000000,60.000000,0.020000"},
      {"a window past the end", "1,0.0,30.0,0.01,1,0.0,99.0,0.02", 1, 45.5,
       "1,0.000000,45.500000,0.010000,1,0.000000,45.500000,0.020000"},
      {"a window of its own", "1,0.0,30.0,0.01,1,5.0,20.0,0.02", 1, 45.5,
       "1,0.000000,45.500000,0.010000,1,5.000000,20.000000,0.020000"},
      {"the wave's own end", "1,0.0,0.0,0.01,1,0.0,0.0,0.02", 1, 45.5,
       "1,0.000000,45.500000,0.010000,1,0.000000,0.000000,0.020000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = Full();
    Read r(m.get(), std::string("*Grop\n1\n*Case\n1,1,1\n*CaseWave\n1,1,1\n*WaveData\n1,1,EL,3,0,0,0,1.5,60\n*WaveTime\n") +
                        c.time + "\n");
    CData2* cs = GetVK08WaveCaseDataItem(m.get(), GetVK08WaveGroupDataNum(m.get()) - 1, 0);
    ASSERT_NE(cs, nullptr);
    if (c.mode >= 0) SetCData2LongData(cs, 0, c.mode);
    if (c.mode == 1) SetCData2DoubleData(cs, 0, c.typed);
    EXPECT_EQ(Written(m.get()).Of("*WaveTime"), std::vector<std::string>{c.written});
  }
}

// ---- restoring-force data ----

void AddDevice(CVK08Data* m, int no, int l0, int l1, int code) {
  CData2* d = AddCData2ExtDataType3(GetVK08DeviceListData(m), 10, 10, 5);
  SetCData2No(d, no);
  SetCData2LongData(d, 0, l0);
  SetCData2LongData(d, 1, l1);
  SetCData2LongData(d, 2, code);
}

TEST(ReadMav, RestDataLinesFillTheRowsOfTheirDevice) {
  RoundTrip t;
  Model m = Full();
  AddDevice(m.get(), 7, 11, 12, 93);
  AddDevice(m.get(), 191, 21, 22, 100);
  Read r(m.get(), testsupport::ReadBytes(t.path));
  CData2* r1 = Row(GetVK08RestData(m.get()), 0);
  CData2* r2 = Row(GetVK08RestData(m.get()), 1);
  EXPECT_EQ(L(r1, 0), 11);
  EXPECT_EQ(L(r1, 1), 12);
  EXPECT_EQ(L(r1, 2), 7);
  EXPECT_EQ(L(r1, 7), 93);
  CData2* o1 = Row(GetVK08RestData(t.original.get()), 0);
  CData2* o2 = Row(GetVK08RestData(t.original.get()), 1);
  for (int k = 10; k <= 11; ++k) EXPECT_EQ(D(r1, k), D(o1, k)) << k;
  EXPECT_EQ(L(r2, 2), 191);
  EXPECT_EQ(L(r2, 7), 100);
  for (int k = 10; k <= 13; ++k) EXPECT_EQ(L(r2, k), L(o2, k)) << k;
  for (int k = 10; k <= 15; ++k) EXPECT_EQ(D(r2, k), D(o2, k)) << k;
  // Read on its own into the rows a model already has.
  Model rest = Full();
  AddDevice(rest.get(), 7, 11, 12, 93);
  SetVK08RestDataItemNum(rest.get(), 3);
  ScratchDir dir;
  testsupport::WriteBytes(dir.file("r.mav"),
                          "*RestData\n1,1,93,1.5,0.25,\n3,2,93,9.0,8.0,\n3,3,20,7.0,6.5\n2,2,555,7.0,\n");
  EXPECT_EQ(ReadVK08MavRestFile(rest.get(), dir.file("r.mav").c_str(), 0), 1);
  CData2* first = Row(GetVK08RestData(rest.get()), 0);
  EXPECT_EQ(L(first, 7), 93);
  EXPECT_EQ(D(first, 10), 1.5);
  EXPECT_EQ(D(first, 11), 0.25);
  // The numbers in either order, as the solvers read them.
  EXPECT_EQ(D(Row(GetVK08RestData(rest.get()), 2), 10), 7.0) << "the later line wins";
  // A code the device list lacks keeps its code and parameters, and the log says so; so does
  // a code the solvers have no layout for.
  CData2* third = Row(GetVK08RestData(rest.get()), 2);
  EXPECT_EQ(L(third, 7), 20);
  EXPECT_EQ(L(third, 2), 0);
  EXPECT_EQ(D(third, 11), 6.5);
  CData2* second = Row(GetVK08RestData(rest.get()), 1);
  EXPECT_EQ(L(second, 7), 555);
  const std::string log = testsupport::ReadBytes(dir.file("errorRest.log"));
  EXPECT_NE(log.find(",RestData,3,3,20,7.0,6.5,装置リストにない復元力特性コードです"), std::string::npos) << log;
  EXPECT_NE(log.find(",RestData,2,2,555,7.0,,解析プログラムが読まない復元力特性コードです"), std::string::npos) << log;
  EXPECT_EQ(GetVK08RestDataNum(rest.get()), 3);
}

TEST(ReadMav, TakedaDefinitionComesBackAsARow) {
  Model m = ReferenceModel();
  CData2* base = AsCData2(GetVK08BaseData(m.get()));
  SetCData2LongData(base, 3, 1);
  SetCData2StrData(Row(GetVK08FramElement(m.get(), 1, 0), 0), 3, "TAKEDAモデル");
  ScratchDir dir;
  std::string path = dir.file("t.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  Model read = Full();
  ASSERT_EQ(ReadVK08MavFile(read.get(), path.c_str(), 0, 0), 1);
  // The written count includes the extra definition, and the element names it by number.
  ASSERT_EQ(GetVK08RestDataNum(read.get()), 3);
  EXPECT_EQ(Str(Row(GetVK08RestData(read.get()), 2), 0), "TAKEDAモデル");
  EXPECT_EQ(Str(Row(GetVK08FramElement(read.get(), 1, 0), 0), 3), "3");
}

}  // namespace

namespace {

// The analysis conditions of a solver input, each column its own value, come back as given
// when the data is written for the solvers, also from an input that leaves other condition
// lines out.
TEST(ReadMav, ConditionLinesComeBackAsGiven) {
  struct Case {
    const char* what;
    std::string text;
    std::map<std::string, std::vector<std::string>> written;
  } cases[] = {
      {"response line without a damping line", "*Resp\n3,6,0,4,0,1,2,5\n", {{"*Resp", {"3,6,0,4,0,1,2,5"}}}},
      {"response line after a damping line", "*Damp\n2,3\n*Resp\n3,8,0,4,0,1,1,5\n", {{"*Resp", {"3,8,0,4,0,1,1,5"}}, {"*Damp", {"2,3"}}}},
      {"two response lines: the last", "*Resp\n3,6,0,4,0,1,2,5\n3,4,0,0,0,0,1,0\n", {{"*Resp", {"3,4,0,0,0,0,1,0"}}}},
      {"displacement switches", "*Disp\n1,2,3,4,5,6,7,8\n", {{"*Disp", {"1,2,3,4,5,6,7,8"}}}},
      {"weights", "*Weig\n1,2,3\n", {{"*Weig", {"1,2,3"}}}},
      {"model switches", "*Modl\n1,2,3,4,5\n", {{"*Modl", {"1,2,3,4,5"}}}},
      {"eigen settings", "*Eign\n3,4,5,6,7\n", {{"*Eign", {"3,4,5,6,7"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = Full();
    Read r(m.get(), "*Flor\n1\n" + c.text);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(NotKept(m.get()), std::vector<std::string>{});
    const MavText written = Written(m.get());
    for (const auto& [keyword, expected] : c.written) EXPECT_EQ(written.Of(keyword), expected) << keyword;
  }
}

}  // namespace

namespace {

// Every floor takes its three weights from the last "*FlorWeig" line that reaches it, whichever
// way the line's range runs, as the solvers read them; written back as one line per floor.
TEST(ReadMav, FloorWeightsComeFromTheLastLineThatReachesTheFloor) {
  struct Case {
    const char* what;
    std::string lines;
    std::vector<std::string> written;
  } cases[] = {
      {"one line per floor", "1,1,100.0,5.0,1.0\n2,2,200.0,6.0,2.0\n3,3,300.0,,3.0\n", {"1,1,100.000000,5.000000,1.00", "2,2,200.000000,6.000000,2.00", "3,3,300.000000,,3.00"}},
      {"a floor given again", "1,1,100.0,5.0,1.0\n2,2,200.0,6.0,2.0\n3,3,300.0,8.0,3.0\n1,1,150.0,7.0,4.0\n", {"1,1,150.000000,7.000000,4.00", "2,2,200.000000,6.000000,2.00", "3,3,300.000000,8.000000,3.00"}},
      {"a range run backwards", "3,1,100.0,5.0,1.0\n", {"1,1,100.000000,5.000000,1.00", "2,2,100.000000,5.000000,1.00", "3,3,100.000000,5.000000,1.00"}},
      {"an empty second weight after one", "1,3,100.0,5.0,1.0\n2,2,250.0,,2.5\n", {"1,1,100.000000,5.000000,1.00", "2,2,250.000000,,2.50", "3,3,100.000000,5.000000,1.00"}},
      {"a range beyond the floors", "2,9,120.0,9.5,1.5\n1,1,110.0,4.5,0.5\n", {"1,1,110.000000,4.500000,0.50", "2,2,120.000000,9.500000,1.50", "3,3,120.000000,9.500000,1.50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = Full();
    Read r(m.get(), "*Flor\n3\n*FlorWeig\n" + c.lines);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(NotKept(m.get()), std::vector<std::string>{});
    EXPECT_EQ(Written(m.get()).Of("*FlorWeig"), c.written);
  }
}

}  // namespace

namespace {

// The springs' own lines that the data keeps as the solvers read them reach every spring of
// their range, also of a range written backwards (3,1), as the solvers take it.
TEST(ReadMav, SpringLinesOfABackwardRangeReachTheirSprings) {
  struct Case {
    const char* what;
    std::string text;
    const char* keyword;
    std::vector<std::string> written;
  } cases[] = {
      {"multi-shear springs' definitions", "*MuSS\n3\n*MuSSRest\n3,1,2,0.5\n", "*MuSSRest", {"1,1,2,0.500000", "2,2,2,0.500000", "3,3,2,0.500000"}},
      {"multi-shear springs' definitions, forward", "*MuSS\n3\n*MuSSRest\n2,3,4,0.25\n", "*MuSSRest", {"2,2,4,0.250000", "3,3,4,0.250000"}},
      {"rocking stiffness in Y", "*Rock\n1,3\n*RockStif\n2,3,2,1000.5,2.0,3.0\n", "*RockStif", {"2,2,2,1000.500000,2.000000,3.000000", "2,3,3,1000.500000,2.000000,3.000000"}},
      {"base multi-shear springs' damping", "*BaseMuSS\n3\n*BMSSDamp5\n3,1,0.5\n", "*BMSSDamp5", {"1,1,0.500000", "2,2,0.500000", "3,3,0.500000"}},
      {"base multi-shear springs' stiffness", "*BaseMuSS\n2\n*BMSSStif\n2,1,150.0,2.5,3.5\n", "*BMSSStif", {"1,1,150.000000,2.500000,3.500000", "2,2,150.000000,2.500000,3.500000"}},
      {"sway springs' skeleton type in X", "*Sway\n3,0\n*SwayType\n1,3,2,2,3\n", "*SwayType", {"1,2,2,2,3", "1,3,3,2,3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = Full();
    Read r(m.get(), "*Flor\n1\n" + c.text);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(NotKept(m.get()), std::vector<std::string>{});
    EXPECT_EQ(Written(m.get()).Of(c.keyword), c.written);
  }
}

}  // namespace

namespace {

// A line's range of numbers reaches the same rows either way round (3,1 as 1,3), and a blank
// last number reaches from 1 to the first, as the solvers read them: modal damping, the
// restoring-force definitions and names, and the wave groups' names of such lines come back.
TEST(ReadMav, RangesWrittenBackwardsReachTheirRows) {
  const std::string waves =
      "*Wave\n2\n*Grop\n2\n*Case\n1,2,1\n*WaveData\n1,1,W1,3,0,0,0,1.0,10.0\n2,1,W2,3,0,0,0,1.0,10.0\n"
      "*WaveTime\n1,0.0,10.0,0.01,1,0.0,10.0,0.01\n2,0.0,10.0,0.01,1,0.0,10.0,0.01\n*CaseWave\n1,1,1\n2,1,2\n";
  const std::string rest = "*Rest\n3\n*RestName\n1,1,A\n2,2,B\n3,3,C\n";
  struct Case {
    const char* what;
    std::string text;
    const char* keyword;
    std::vector<std::string> written;
  } cases[] = {
      {"modal damping", "*ModeDamp1\n3,1,0.05\n5,4,0.0625\n", "*ModeDamp1", {"1,1,0.050000", "2,2,0.050000", "3,3,0.050000", "4,4,0.062500", "5,5,0.062500", "6,6,0.000000", "7,7,0.000000", "8,8,0.000000"}},
      {"restoring-force definitions", rest + "*RestData\n3,2,93,3.5,1.25,\n1,1,93,2.5,0.75,\n", "*RestData", {"1,1,93,2.500000,0.750000,", "2,2,93,3.500000,1.250000,", "3,3,93,3.500000,1.250000,"}},
      {"restoring-force definitions with a blank last number", rest + "*RestData\n2,,93,4.5,0.5,\n", "*RestData", {"1,1,93,4.500000,0.500000,", "2,2,93,4.500000,0.500000,", "3,3,0,"}},
      {"restoring-force names", "*Rest\n3\n*RestName\n3,2,NM\n1,1,A\n", "*RestName", {"1,1,A", "2,2,NM", "3,3,NM"}},
      {"wave group names", waves + "*GropName\n2,1,GN\n", "*GropName", {"1,1,GN", "2,2,GN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = Full();
    AddDevice(m.get(), 7, 11, 12, 93);
    Read r(m.get(), "*Flor\n1\n" + c.text);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(NotKept(m.get()), std::vector<std::string>{});
    EXPECT_EQ(Written(m.get()).Of(c.keyword), c.written);
  }
}

}  // namespace

namespace {

// A sway or rocking spring line whose direction is neither 1 (X) nor 2 (Y) changes nothing for
// the solvers: read in, it changes nothing the data writes for them either.
TEST(ReadMav, SpringLinesOfAnotherDirectionChangeNothing) {
  const std::string base = "*Flor\n1\n*Sway\n1,1\n*Rock\n1,1\n";
  const char* const lines[] = {
      "*SwayStif\n3,1,1,999.0,2.0,3.0\n",
      "*SwayName\n3,1,1,ZZ\n",
      "*SwayCord\n0,1,1,2,1.5,1,1,2.5,3.5,1,1,0.5,0.25\n",
      "*SwayStep\n3,1,1,1\n",
      "*SwayDamp4\n3,1,1,0.5,0.25\n",
      "*SwayDamp5\n3,1,1,0.125\n",
      "*SwayRest\n3,1,1,2,0.5\n",
      "*SwayType\n3,1,1,2,3\n",
      "*RockStif\n3,1,1,999.0,2.0,3.0\n",
      "*RockName\n3,1,1,ZZ\n",
      "*RockDamp5\n0,1,1,0.125\n",
      "*RockYild\n3,1,1,1.5,2.5,,\n",
  };
  auto written = [](const std::string& text) {
    Model m = Full();
    Read r(m.get(), text);
    EXPECT_EQ(r.result, 1);
    ScratchDir out;
    EXPECT_EQ(WriteVK08MavFile(m.get(), out.file("w.mav").c_str(), 0), 1);
    return ReadMav(out.file("w.mav")).lines;
  };
  const auto expected = written(base);
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(written(base + line), expected);
  }
}

}  // namespace

namespace {

// Every line's ranges reach the same rows written either way round, as the solvers read them: a
// solver input whose ranges run backwards is read into the same data, which writes the same
// solver input, and nothing is listed as not kept.
TEST(ReadMav, EveryRangeReadsTheSameEitherWayRound) {
  const std::string base =
      "*Flor\n3\n*Grid\n3,3,3\n*FlorElem\n3\n*Panl\n3\n*Sway\n3,3\n*Rock\n3,3\n*MuSS\n3\n*BaseMuSS\n3\n"
      "*Fram\n2,2\n*FramMaEl\n1,1,2,3,3\n2,1,2,3,3\n*Rest\n3\n";
  // Lines with their ranges first to last; `swap` lists the pairs of columns (from 1) to reverse.
  struct Case {
    std::string line;
    std::vector<std::pair<int, int>> swap;
  } cases[] = {
      {"*FlorName\n1,3,NM\n", {{1, 2}}},
      {"*FlorWeig\n1,3,100.5,2.5,1.25\n", {{1, 2}}},
      {"*FlorStep\n1,3,0\n", {{1, 2}}},
      {"*FlorHeig\n1,3,2,3.5\n", {{1, 2}}},
      {"*FlorDamp3\n1,3,0.02,0.03,0.04\n", {{1, 2}}},
      {"*FlorCord\n1,3,2,3,1.5,2.5\n", {{1, 2}}},
      {"*FlPoCord\n1,3,1,2,2,3,0.5,0.25\n", {{1, 2}, {3, 4}}},
      {"*PanlData\n1,3,2\n", {{1, 2}}},
      {"*PanlCord\n1,3,2,3,1.5,2.5\n", {{1, 2}}},
      {"*FlElData\n1,3,1,2\n", {{1, 2}}},
      {"*FlElStep\n1,3,-1\n", {{1, 2}}},
      {"*GridLeng\n1,2,3,4.5\n", {{2, 3}}},
      {"*ModeDamp1\n1,3,0.05\n", {{1, 2}}},
      {"*SwayStif\n2,1,3,100.5,2.5,3.5\n", {{2, 3}}},
      {"*SwayName\n1,1,3,SW\n", {{2, 3}}},
      {"*RockStif\n2,1,3,100.5,2.5,3.5\n", {{2, 3}}},
      {"*MuSSName\n1,3,MS\n", {{1, 2}}},
      {"*MuSSStif\n1,3,100.5,2.5,3.5\n", {{1, 2}}},
      {"*MuSSRest\n1,3,2,0.5\n", {{1, 2}}},
      {"*BMSSName\n1,3,BM\n", {{1, 2}}},
      {"*BMSSStep\n1,3,1\n", {{1, 2}}},
      {"*BMSSDamp4\n1,3,0.02,0.5\n", {{1, 2}}},
      {"*FramName\n2,1,2,FR\n", {{2, 3}}},
      {"*FrElStif\n1,1,2,1,3,100.5,2.5,0,0\n", {{2, 3}, {4, 5}}},
      {"*FrElName\n2,1,2,1,3,EL\n", {{2, 3}, {4, 5}}},
      {"*FrElDamp5\n1,1,2,1,3,0.25\n", {{2, 3}, {4, 5}}},
      {"*RestName\n1,3,RN\n", {{1, 2}}},
  };
  auto reversed = [](const std::string& text, const std::vector<std::pair<int, int>>& swap) {
    const size_t eol = text.find('\n');
    std::vector<std::string> c;
    std::string data = text.substr(eol + 1, text.size() - eol - 2);
    for (size_t from = 0;;) {
      const size_t comma = data.find(',', from);
      c.push_back(data.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    for (const auto& [a, b] : swap) std::swap(c[static_cast<size_t>(a - 1)], c[static_cast<size_t>(b - 1)]);
    std::string line = text.substr(0, eol + 1);
    for (size_t k = 0; k < c.size(); ++k) line += (k ? "," : "") + c[k];
    return line + "\n";
  };
  auto written = [&](const std::string& text, std::vector<std::string>& notKept) {
    Model m = Full();
    Read r(m.get(), text);
    EXPECT_EQ(r.result, 1);
    notKept = NotKept(m.get());
    ScratchDir out;
    EXPECT_EQ(WriteVK08MavFile(m.get(), out.file("w.mav").c_str(), 0), 1);
    return ReadMav(out.file("w.mav")).lines;
  };
  for (const Case& c : cases) {
    const std::string back = reversed(c.line, c.swap);
    SCOPED_TRACE(back);
    std::vector<std::string> forwardNotKept, backNotKept;
    const auto forward = written(base + c.line, forwardNotKept);
    EXPECT_EQ(written(base + back, backNotKept), forward);
    EXPECT_EQ(backNotKept.size(), forwardNotKept.size());
  }
}

}  // namespace

namespace {

// A row reached by two lines takes every value of the later one, as the solvers read them: the
// data read from a line over rows 1 to 3 and a later line for row 2 writes what it writes from
// the same values given row by row.
TEST(ReadMav, EveryRowTakesTheValuesOfItsLastLine) {
  const std::string base =
      "*Flor\n3\n*Grid\n3,3,3\n*FlorElem\n3\n*Panl\n3\n*Sway\n3,3\n*Rock\n3,3\n*MuSS\n3\n*BaseMuSS\n3\n"
      "*Fram\n2,2\n*FramMaEl\n1,1,2,3,3\n2,1,2,3,3\n*Rest\n3\n";
  struct Case {
    const char* keyword;
    int at;  // the first column of the range that differs between the lines
    const char* earlier;
    const char* later;
  } cases[] = {
      {"*FlorName", 1, "1,3,AA", "2,2,BB"},
      {"*FlorWeig", 1, "1,3,100.5,2.5,1.25", "2,2,200.5,3.5,2.25"},
      {"*FlorStep", 1, "1,3,-1", "2,2,1"},
      {"*FlorHeig", 1, "1,3,2,3.5", "2,2,3,4.5"},
      {"*FlorDamp3", 1, "1,3,0.02,0.03,0.04", "2,2,0.05,0.06,0.07"},
      {"*FlorCord", 1, "1,3,2,3,1.5,2.5", "2,2,3,2,3.5,4.5"},
      {"*FlPoCord", 1, "1,3,1,2,2,3,0.5,0.25", "2,2,1,2,3,1,1.5,1.25"},
      {"*PanlData", 1, "1,3,2", "2,2,3"},
      {"*PanlCord", 1, "1,3,2,3,1.5,2.5", "2,2,3,1,3.5,4.5"},
      {"*PanlWeig", 1, "1,3,1.5,1,2,3,4,5,6,7,8,9,10", "2,2,2.5,2,3,4,5,6,7,8,9,10,11"},
      {"*FlElData", 1, "1,3,1,2", "2,2,2,3"},
      {"*FlElStep", 1, "1,3,-1", "2,2,1"},
      {"*GridLeng", 2, "1,2,3,4.5", "1,3,3,5.5"},
      {"*ModeDamp1", 1, "1,3,0.05", "2,2,0.06"},
      {"*SwayStif", 2, "2,1,3,100.5,2.5,3.5", "2,2,2,200.5,4.5,5.5"},
      {"*SwayCord", 2, "1,1,3,1,1.5,1,2,2.5,3.5,2,3,0.5,0.25", "1,2,2,2,2.5,2,3,3.5,4.5,3,1,1.5,1.25"},
      {"*SwayDamp4", 2, "2,1,3,0.02,0.5", "2,2,2,0.03,0.6"},
      {"*RockStif", 2, "2,1,3,100.5,2.5,3.5", "2,2,2,200.5,4.5,5.5"},
      {"*RockDamp4", 2, "1,1,3,0.02,0.5", "1,2,2,0.03,0.6"},
      {"*MuSSStif", 1, "1,3,100.5,2.5,3.5", "2,2,200.5,4.5,5.5"},
      {"*MuSSPlas", 1, "1,3,0.5,0.25,1.5", "2,2,0.75,0.125,2.5"},
      {"*MuSSRest", 1, "1,3,2,0.5", "2,2,3,0.75"},
      {"*BMSSCord", 1, "1,3,0.5,2,3,1.5,2.5", "2,2,0.75,3,2,3.5,4.5"},
      {"*BMSSName", 1, "1,3,BM", "2,2,CC"},
      {"*BMSSRest", 1, "1,3,2,0.5", "2,2,3,0.75"},
      {"*BMSSDamp4", 1, "1,3,0.02,0.5", "2,2,0.03,0.6"},
      {"*FramName", 2, "2,1,2,FR", "2,2,2,GG"},
      {"*FrMaCord", 2, "1,1,2,1,3,1,0.5,2,1,1.5,2.5,3,2,3.5,4.5", "1,2,2,1,3,2,0.75,1,2,2.5,3.5,2,3,4.5,5.5"},
      {"*FrElStif", 4, "1,1,2,1,3,100.5,2.5,0,0", "1,1,2,2,2,200.5,3.5,0,0"},
      {"*FrElYild", 4, "1,1,2,1,3,10.5,20.5,,", "1,1,2,2,2,11.5,21.5,,"},
      {"*FrElPlas", 4, "1,1,2,1,3,0.5,0.25,1.5", "1,1,2,2,2,0.75,0.125,2.5"},
      {"*FrElDamp4", 4, "1,1,2,1,3,0.02,0.5", "1,1,2,2,2,0.03,0.6"},
      {"*FrElRest", 4, "1,1,2,1,3,2,0.5", "1,1,2,2,2,3,0.75"},
      {"*RestName", 1, "1,3,RN", "2,2,SS"},
      {"*RestData", 1, "1,3,93,1.5,2.5,", "2,2,93,3.5,4.5,"},
  };
  auto written = [&](const std::string& text) {
    Model m = Full();
    AddDevice(m.get(), 7, 11, 12, 93);
    Read r(m.get(), text);
    EXPECT_EQ(r.result, 1);
    ScratchDir out;
    EXPECT_EQ(WriteVK08MavFile(m.get(), out.file("w.mav").c_str(), 0), 1);
    return ReadMav(out.file("w.mav")).lines;
  };
  // The line with its range (the pair of columns from `at`, from 1) set to first..last.
  auto ranged = [](const std::string& line, int at, int first, int last) {
    std::vector<std::string> c;
    for (size_t from = 0;;) {
      const size_t comma = line.find(',', from);
      c.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    c[static_cast<size_t>(at - 1)] = std::to_string(first);
    c[static_cast<size_t>(at)] = std::to_string(last);
    std::string text;
    for (size_t k = 0; k < c.size(); ++k) text += (k ? "," : "") + c[k];
    return text + "\n";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    const std::string k = std::string(c.keyword) + "\n";
    const auto both = written(base + k + ranged(c.earlier, c.at, 1, 3) + ranged(c.later, c.at, 2, 2));
    const auto rowByRow = written(base + k + ranged(c.earlier, c.at, 1, 1) + ranged(c.later, c.at, 2, 2) +
                                  ranged(c.earlier, c.at, 3, 3));
    EXPECT_EQ(both, rowByRow);
    EXPECT_NE(both, written(base + k + ranged(c.earlier, c.at, 1, 3))) << "the later line changes the data";
  }
}

}  // namespace

// A count given on several lines ends as the solvers' size pass takes it: each line in turn, a
// count of 0 (or below) leaves the earlier one, column by column. "*Sway 2,2" then "*Sway 0,0"
// keeps two springs a side for the solvers, so the model must not drop them.
TEST(ReadMav, CountLinesGivenTwiceEndAsTheSolversTakeThem) {
  using Counts = std::vector<int>;
  const auto sway = [](CVK08Data* m) { return Counts{GetVK08SwayDataNum(m, 1), GetVK08SwayDataNum(m, 0)}; };
  const auto rock = [](CVK08Data* m) { return Counts{GetVK08RockDataNum(m, 1), GetVK08RockDataNum(m, 0)}; };
  const auto frames = [](CVK08Data* m) { return Counts{GetVK08FramDataNum(m, 1), GetVK08FramDataNum(m, 0)}; };
  const auto grid = [](CVK08Data* m) {
    return Counts{GetVK08GridDataNum(m, 0), GetVK08GridDataNum(m, 1), GetVK08GridDataNum(m, 2)};
  };
  const auto floors = [](CVK08Data* m) { return Counts{GetVK08KaiDataNum(m), GetVK08FlorDataNum(m)}; };
  const auto one = [](int (*get)(CVK08Data*)) { return [get](CVK08Data* m) { return Counts{get(m)}; }; };
  struct Case {
    const char* text;
    std::function<Counts(CVK08Data*)> counts;
    Counts expected;
    size_t logLines;
  } cases[] = {
      {"*Sway\n2,3\n*Sway\n0,0\n", sway, {2, 3}, 0},
      {"*Sway\n2,3\n*Sway\n0,4\n", sway, {2, 4}, 0},
      {"*Sway\n2,3\n*Sway\n-1,0\n", sway, {2, 3}, 1},
      {"*Sway\n0,0\n", sway, {0, 0}, 0},
      {"*Rock\n2,3\n*Rock\n0,0\n", rock, {2, 3}, 0},
      {"*Rock\n2,3\n*Rock\n4,0\n", rock, {4, 3}, 0},
      {"*Fram\n2,3\n*Fram\n0,0\n", frames, {2, 3}, 0},
      {"*Grid\n4,5,6\n*Grid\n0,7,0\n", grid, {4, 7, 6}, 0},
      {"*Flor\n4\n*Flor\n0\n", floors, {4, 4}, 0},
      {"*Panl\n3\n*Panl\n0\n", one(GetVK08SettenDataNum), {3}, 0},
      {"*MuSS\n3\n*MuSS\n0\n", one(GetVK08MssDataNum), {3}, 0},
      {"*BaseMuSS\n2\n*BaseMuSS\n0\n", one(GetVK08BaseMssDataNum), {2}, 0},
      {"*Rest\n3\n*Rest\n0\n", one(GetVK08RestDataNum), {3}, 0},
  };
  for (const Case& c : cases) {
    Model m = Full();
    Read r(m.get(), c.text);
    EXPECT_EQ(c.counts(m.get()), c.expected) << c.text;
    // A negative count is told; the line of 0 is listed only as a line not kept as written.
    const auto outOfRange = std::count_if(r.log.begin(), r.log.end(), [](const std::string& line) {
      return line.find("件数が範囲外です") != std::string::npos;
    });
    EXPECT_EQ(static_cast<size_t>(outOfRange), c.logLines) << c.text;
  }
  // The file's groups follow the model's own.
  Model m = Full();
  const int before = GetVK08WaveGroupDataNum(m.get());
  Read r(m.get(), "*Grop\n2\n*Grop\n0\n");
  EXPECT_EQ(GetVK08WaveGroupDataNum(m.get()), before + 2);
}
