// Solver inputs generated from the keyword and layout tables, every field of every keyword the
// model reads given a value of its own (reals of seven decimals, moduli and factors other than 1,
// switches other than 0, every restoring-force code of the layout table, every rule on each
// skeleton type), taken through the document the way the engineer takes them: new data from the
// solver input (saved by the import), closed, opened again, saved, saved under another name and
// written for an analysis. Every line comes back as it was given, and the import lists nothing
// as not kept.
// Two rows: codes as the program writes them, and codes the solvers read alike to those.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "Pallix.h"
#include "RestDataLayouts.h"
#include "chain/generated_input.h"
#include "chain/import_trip.h"
#include "sibling_fixtures.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace doctest {
namespace {

namespace fs = std::filesystem;

using generated::Blocks;
using generated::Codes;
using generated::FirstDifference;
using generated::Input;
using generated::kModelKeywords;
using generated::KeywordColumns;

// ---- the trip through the document ----

class GeneratedRoundTrip : public ImportTrip, public ::testing::WithParamInterface<Codes> {
 protected:
  GeneratedRoundTrip() {
    // The installed base data of new data.
    testsupport::WriteBytes(app.install + "/base.xml", testsupport::ReadBytes(RUN_INSTALLED_BASE_DATA));
  }
};

TEST_P(GeneratedRoundTrip, EveryLineComesBackAsGiven) {
  const std::string name = "generated";
  const std::string source = dir.file("source"), data = dir.file("data/" + name);
  fs::create_directories(source);
  fs::create_directories(data);
  const std::string original = source + "/" + name + ".mav", written = data + "/" + name + ".mav";
  const std::string given = Input(GetParam()).Text();
  testsupport::WriteBytes(original, given);
  // The files of the first case's waves beside it: the import finds them.
  for (const char* wave : {"WAVE11", "WAVE12"})
    testsupport::WriteBytes(source + "/" + wave + ".vkwv", WaveFileBytes());

  // New data from the solver input, saved by the import: nothing it could not keep.
  Host host(*this);
  ImportAsNewData(host, original, data, name);
  ASSERT_TRUE(host.doc) << Shown();
  EXPECT_EQ(Shown(), "") << "nothing the import could not keep";
  EXPECT_EQ(GetVK08MavNotKeptNum(host.doc->GetModel()), 0);
  // The case shows the duration of the wave file found beside it where the line gave 0.
  const CData2* first = GetVK08WaveCaseDataItem(host.doc->GetModel(), 0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_GT(GetCData2DoubleData(first, 11), 0.0);
  EXPECT_TRUE(testsupport::ReadBytes(written) == given) << FirstDifference(given, testsupport::ReadBytes(written));

  // Closed, opened again and saved, saved under another name, written for an analysis.
  auto check = [&](const std::string& path, const std::string& save) {
    const std::string bytes = testsupport::ReadBytes(path);
    EXPECT_TRUE(bytes == given) << save << ": " << FirstDifference(given, bytes);
  };
  ASSERT_NO_FATAL_FAILURE(CloseOpenAndSave(host, data, name, dir.file("copy"), check));
  EXPECT_EQ(Shown(), "");
}

// The restoring-force definitions of one case of a sibling product's analysis: the given lines
// with every value after the numbering and the code moved by `shift`, so that each case's values
// are its own.
std::vector<std::string> CaseDefinitions(const std::vector<std::string>& lines, int shift) {
  std::vector<std::string> moved;
  for (const std::string& line : lines) {
    std::string out;
    int column = 0;
    for (size_t from = 0;; ++column) {
      const size_t comma = line.find(',', from);
      std::string value = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      if (column >= 3 && !value.empty()) {
        const size_t dot = value.find('.');
        const std::string whole = value.substr(0, dot);
        value = std::to_string(std::stoll(whole) + shift) + (dot == std::string::npos ? "" : value.substr(dot));
      }
      out += (column ? "," : "") + value;
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    moved.push_back(out);
  }
  return moved;
}

// A line with column `n` (from 1) set to `value`.
std::string Column(const std::string& line, int n, const std::string& value) {
  size_t from = 0;
  for (int c = 1; c < n; ++c) from = line.find(',', from) + 1;
  const size_t comma = line.find(',', from);
  return line.substr(0, from) + value + (comma == std::string::npos ? "" : line.substr(comma));
}

// The same solver input as the analysed data of the sibling product, with the restoring-force
// definitions of its three cases each of its own: the import takes the standard case's into the
// data set, a re-read of the same file gives the same data set, and each case's standard data
// holds the data set with that case's definitions. Every line comes back as given.
TEST_P(GeneratedRoundTrip, SiblingDataComesBackWithEachCasesDefinitions) {
  const std::string name = "sibling";
  const std::string source = dir.file("sibling"), data = dir.file("data/" + name);
  fs::create_directories(source);
  fs::create_directories(data);
  const Input input(GetParam());
  testsupport::WriteBytes(source + "/B.mav", input.Text());
  // Isolation-design data takes the foundation's sway into account (the displacement degrees of
  // freedom 4 to 6 and the second weight option), whatever the file said.
  Input::Replaced isolation;
  std::vector<std::string> disp = input.Lines().at("*Disp"), weig = input.Lines().at("*Weig");
  for (std::string& line : disp) line = Column(Column(Column(line, 4, "1"), 5, "1"), 6, "1");
  for (std::string& line : weig) line = Column(line, 2, "2");
  isolation["*Disp"] = disp;
  isolation["*Weig"] = weig;
  // Its frame members may take the Takeda model, a definition after the table's own.
  const size_t definitions = input.Lines().at("*RestData").size();
  isolation["*Rest"] = {std::to_string(definitions + 1)};
  isolation["*RestName"] = input.Lines().at("*RestName");
  isolation["*RestName"].push_back(plat::Format("%zu,%zu,TAKEDAモデル", definitions + 1, definitions + 1));
  // Its frame elements keep the numbered definitions they name, as its springs do.
  std::map<std::string, std::string> expected;  // the data set's solver input with each case's definitions
  int shift = 1000;
  for (const char* c : {"N", "H", "S"}) {
    const std::vector<std::string> lines = CaseDefinitions(input.Lines().at("*RestData"), shift);
    shift += 1000;
    std::string rest = "*RestData\r\n";
    for (const std::string& line : lines) rest += line + "\r\n";
    fs::create_directories(source + "/" + c);
    testsupport::WriteBytes(source + "/" + c + "/" + c + "-RestData.mav", rest);
    Input::Replaced replaced = isolation;
    replaced["*RestData"] = lines;
    expected[c] = input.Text(replaced);
  }
  siblingtest::DamperonFile file;
  file.version = 2100;
  testsupport::WriteBytes(source + "/B.dmrd", file.Bytes());

  Host host(*this);
  app.chooserResult = 1;
  app.chosenFolder = data;
  app.chosenName = name;
  ui.open_choices.push_back(source + "/B.dmrd");
  ASSERT_EQ(NewFromDamperonData(host), DocResult::kDone) << Shown();
  EXPECT_EQ(Shown(), "") << "nothing the import could not keep";
  const std::string written = data + "/" + name + ".mav";
  std::string bytes = testsupport::ReadBytes(written);
  EXPECT_TRUE(bytes == expected["N"]) << "the import: " << FirstDifference(expected["N"], bytes);

  // Read again from the same file: the same data set, its waves once, and none of their lines
  // listed as not kept.
  ui.open_choices.push_back(source + "/B.dmrd");
  ASSERT_EQ(ReloadDamperonData(host, &host.mainWindow), DocResult::kDone) << Shown();
  ASSERT_EQ(host.doc->SaveDataFile(), DocResult::kDone) << Shown();
  bytes = testsupport::ReadBytes(written);
  EXPECT_TRUE(bytes == expected["N"]) << "the re-read: " << FirstDifference(expected["N"], bytes);
  const std::string log = testsupport::ReadBytes(data + "/" + name + ".log");
  for (const char* wave : {"*Wave ", "*Grop ", "*Case ", "*CaseWave ", "*WaveData ", "*WaveTime ", "*GropName ",
                           "*CaseName ", "*WaveStep "})
    EXPECT_EQ(log.find(wave), std::string::npos) << wave << " listed as not kept";
  // What it does list is what isolation-design data writes otherwise: the definitions' count with
  // the Takeda model's; never the elements' definitions.
  EXPECT_EQ(Shown().rfind("次の ", 0), 0u) << Shown();
  EXPECT_EQ(log.find("*FrElRest"), std::string::npos) << "*FrElRest listed as not kept";
  boxes.boxes.clear();
  ui.events.clear();
  // Read again without the upper structure's stiffness: the data set keeps its own.
  host.stiffness = 0;
  ui.open_choices.push_back(source + "/B.dmrd");
  ASSERT_EQ(ReloadDamperonData(host, &host.mainWindow), DocResult::kDone) << Shown();
  ASSERT_EQ(host.doc->SaveDataFile(), DocResult::kDone) << Shown();
  bytes = testsupport::ReadBytes(written);
  EXPECT_TRUE(bytes == expected["N"]) << "the re-read without stiffness: " << FirstDifference(expected["N"], bytes);
  boxes.boxes.clear();
  ui.events.clear();

  // Each case's standard data, saved as the engineer saves it: the data set with the case's
  // definitions.
  for (const char* c : {"N", "H", "S"}) {
    SCOPED_TRACE(c);
    ASSERT_EQ(host.doc->MakeStandardCaseData(c), DocResult::kDone) << Shown();
    CVelkora08Doc made(&app, &frame);
    const std::string vkp = data + "/" + c + "/VKP/" + name;
    ASSERT_EQ(made.LoadDataFile(vkp + ".vkpd"), DocResult::kDone) << Shown();
    ASSERT_EQ(made.SaveDataFile(), DocResult::kDone) << Shown();
    auto given = Blocks(expected[c]), got = Blocks(testsupport::ReadBytes(vkp + ".mav"));
    // The Takeda model's definition comes after the case's own; standard data holds it as a row
    // of the table.
    ASSERT_EQ(got["*RestData"].size(), definitions + 1);
    got["*RestData"].pop_back();
    for (const auto& [keyword, lines] : given) EXPECT_EQ(got[keyword], lines) << keyword;
    EXPECT_EQ(got.size(), given.size());
  }
  EXPECT_EQ(Shown(), "");
}

// The inputs cover what they claim: every keyword the model reads, each line with the columns of
// its layout, and every value column given something other than 0 or nothing in some line.
TEST(GeneratedInputs, GiveEveryFieldOfEveryKeywordAValue) {
  // The keywords the format library carries as read have no line format of its own: their
  // columns as the solvers read them.
  const std::map<std::string, size_t> carried = {
      {"*SwayType", 5}, {"*SwayYild", 7}, {"*SwayPlas", 6}, {"*SwayDuct", 5}, {"*RockName", 4}, {"*RockStif", 6}, {"*RockRest", 5}, {"*RockStep", 4}, {"*RockDamp4", 5}, {"*RockDamp5", 4}, {"*RockType", 5}, {"*RockYild", 7}, {"*RockPlas", 6}, {"*RockDuct", 5}, {"*BMSSStif", 5}, {"*BMSSType", 4}, {"*BMSSYild", 6}, {"*BMSSPlas", 5}, {"*BMSSDuct", 4}, {"*BMSSDamp4", 4}, {"*BMSSDamp5", 3}, {"*BaseDamp6", 10}, {"*MuSSRest", 4}};
  std::map<std::string, std::vector<std::string>> lines;
  for (Codes codes : {Codes::kAsWritten, Codes::kReadAlike}) {
    const Input input(codes);
    for (const auto& [keyword, given] : input.Lines())
      lines[keyword].insert(lines[keyword].end(), given.begin(), given.end());
  }
  CPallixMavData* mav = CreateCPallixMavData();
  for (const KeywordColumns& k : kModelKeywords) {
    SCOPED_TRACE(k.keyword);
    auto it = lines.find(k.keyword);
    ASSERT_NE(it, lines.end());
    char format[512] = {0};
    const auto columnsCarried = carried.find(k.keyword);
    if (columnsCarried == carried.end()) {
      ASSERT_EQ(GetCPallixMavLineFormat(k.keyword, format, sizeof format), 0);
    }
    std::vector<bool> valued;
    for (const std::string& line : it->second) {
      std::vector<std::string> columns;
      for (size_t from = 0;;) {
        const size_t comma = line.find(',', from);
        columns.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      std::string layout = format;
      if (std::string(k.keyword) == "*RestData") {
        // Its lines end in a comma; the layout is the model code's.
        columns.pop_back();
        GetCPallixMavRestDataFmt(mav, std::atoi(columns[2].c_str()), format, sizeof format);
        layout = format;
      }
      const size_t expected = columnsCarried != carried.end() ? columnsCarried->second
                              : layout.empty()                ? 1
                                                              : std::count(layout.begin(), layout.end(), ',') + 1;
      // "*Modl" and "*Eign" carry five values as the solvers read them, "*BaseWeig" the four of a
      // sway-rocking foundation beyond its weight, "*FlElData" may leave its code out.
      const std::string keyword = k.keyword;
      if (keyword == "*Modl" || keyword == "*Eign" || keyword == "*BaseWeig")
        EXPECT_EQ(columns.size(), 5u) << line;
      else if (keyword == "*FlElData")
        EXPECT_GE(columns.size() + 1, expected) << line;
      else
        EXPECT_EQ(columns.size(), expected) << line;
      if (valued.size() < columns.size()) valued.resize(columns.size(), false);
      for (size_t c = 0; c < columns.size(); ++c) {
        const std::string& v = columns[c];
        if (!v.empty() && v != "0" && std::strtod(v.c_str(), nullptr) != 0.0) valued[c] = true;
        if (!v.empty() && std::strtod(v.c_str(), nullptr) == 0.0 && v.find_first_not_of("0.-") != std::string::npos)
          valued[c] = true;  // a text
      }
    }
    for (size_t c = static_cast<size_t>(k.keys); c < valued.size(); ++c)
      EXPECT_TRUE(valued[c]) << "column " << c + 1 << " never has a value";
  }
  DeleteCPallixMavData(mav);
}

INSTANTIATE_TEST_SUITE_P(Codes, GeneratedRoundTrip, ::testing::Values(Codes::kAsWritten, Codes::kReadAlike),
                         [](const auto& info) {
                           return info.param == Codes::kAsWritten ? std::string("AsTheProgramWritesThem")
                                                                  : std::string("ReadAlikeByTheSolvers");
                         });

}  // namespace
}  // namespace doctest
