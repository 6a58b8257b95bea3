// Solver inputs of small buildings drawn from seeds (chain/seeded_input.h), each taken through the
// desktop as the engineer takes it: opened as new data, then written for a run. The run of the
// written file must give what the run of the engineer's file gives, byte for byte in every table
// and report the engineer reads; and the written file, opened and written again, must come out
// the same (the desktop's writing is a fixed point).
//
// The fixed seeds below run in ctest; SEEDED_ROUNDTRIP_SEEDS="first-last" runs others (hundreds
// locally when the model's reader or writer changes); SEEDED_ROUNDTRIP_KEEP keeps what differs.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chain/chain_folder.h"
#include "chain/import_trip.h"
#include "chain/seeded_input.h"
#include "platform/textfile.h"

namespace doctest {
namespace {

namespace fs = std::filesystem;

// The files of a run the engineer reads: every file of the data folder but the input itself,
// the programs' console and the solver's own folders, by their path below it.
std::map<std::string, std::string> ResultFiles(const std::string& folder, const std::string& name) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), folder).string();
    const std::string top = relative.substr(0, relative.find('/'));
    if (top == "Solv" || top == "work" || top == "waves" || relative == "console.txt" || relative == name + ".mav")
      continue;
    files[relative] = testsupport::ReadBytes(entry.path().string());
  }
  return files;
}

// The wave of each case, (group, case) -> wave number, as the "*CaseWave" lines of a solver input
// give them (a later line for a case replaces an earlier one).
// The data lines of a keyword's blocks in a solver input, in the order of the file.
std::vector<std::string> DataLines(const std::string& text, const std::string& of) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line, keyword;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == 'C' || line[0] == 'c' || line[0] == '/') continue;
    if (line[0] == '*') keyword = line;
    else if (keyword == of) lines.push_back(line);
  }
  return lines;
}

std::map<std::pair<int, int>, int> CaseWaves(const std::string& text) {
  std::map<std::pair<int, int>, int> waves;
  for (const std::string& line : DataLines(text, "*CaseWave")) {
    int g = 0, c = 0, w = 0;
    if (std::sscanf(line.c_str(), "%d,%d,%d", &g, &c, &w) == 3) waves[{g, c}] = w;
  }
  return waves;
}

// The folder of a wave's time histories, by the wave's number, and the number of such a folder
// (0 for any other path).
std::string HistoryFolder(int wave) { return "History(" + std::to_string(wave) + ")"; }
int HistoryWave(const std::string& relative) {
  int wave = 0;
  return std::sscanf(relative.c_str(), "History(%d)/", &wave) == 1 ? wave : 0;
}

// The response program's warnings by the wave they are of (the lines "解析ケース<n>: ...", one per
// wave run), each without its number.
std::map<int, std::string> WarningsByWave(const std::string& text) {
  std::map<int, std::string> warnings;
  const std::string head = "解析ケース";
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    int wave = 0, used = 0;
    if (line.compare(0, head.size(), head) == 0 && std::sscanf(line.c_str() + head.size(), "%d%n", &wave, &used) == 1)
      warnings[wave] += line.substr(head.size() + static_cast<size_t>(used)) + "\n";
    else
      warnings[0] += line + "\n";
  }
  return warnings;
}

// The response program's cases that stopped because their response diverged, each once, without
// the case's number: " Case <n> is stopped: <why>" lines of the programs' console.
std::set<std::string> DivergedCases(const std::string& console) {
  std::set<std::string> stopped;
  std::istringstream in(console);
  std::string line;
  while (std::getline(in, line))
    if (const size_t at = line.find(" is stopped: "); at != std::string::npos && line.find("発散") != std::string::npos)
      stopped.insert(line.substr(at));
  return stopped;
}

// The seeds to run: the fixed set, or those SEEDED_ROUNDTRIP_SEEDS names ("first-last").
std::vector<uint32_t> Seeds() {
  if (std::getenv("SEEDED_ROUNDTRIP_SEEDS")) return chainfolder::SeedsOfTheEnvironment("SEEDED_ROUNDTRIP_SEEDS");
  // Buildings that between them met every fault these runs found: unnamed frame elements, sway
  // and multi-shear springs, floors placed on no grid line, a group given as 0 or by no line at
  // all (11), case counts given twice, a group no case line reaches (1, 9, 11, 13), an unnamed
  // base multi-shear spring whose history is written (20); and the springs of the base's and the
  // floors' other freedoms (2, 3, 6) and frames given by their matrix (6, 9). Among them and the
  // last two, every keyword of the fourth stream: cases of two groups on one wave (2, 6),
  // flexural-shear members (2, 13; with damping coefficients 59), the base springs' places,
  // definitions and ductility (2, 13, 20, 524) and the torsion springs' (524).
  return {1, 2, 3, 5, 6, 9, 11, 13, 14, 20, 22, 59, 524};
}

class SeededRoundTrip : public ImportTrip {
 protected:
  SeededRoundTrip() {
    // The installed base data of new data.
    testsupport::WriteBytes(app.install + "/base.xml", testsupport::ReadBytes(RUN_INSTALLED_BASE_DATA));
  }

  // Opens `source` as new data `name` in the folder `data` and writes it for a run: the solver
  // input the programs read (empty when the desktop failed).
  std::string Written(Host& host, const std::string& source, const std::string& data, const std::string& name) {
    fs::create_directories(data);
    ImportAsNewData(host, source, data, name);
    if (!host.doc) return {};
    if (host.doc->WriteSolverInput("", "") != DocResult::kDone) return {};
    std::string written = testsupport::ReadBytes(data + "/" + name + ".mav13");
    host.CloseDocument(host.doc.get());
    return written;
  }

  // One seed's building through the desktop and both runs; fatal failures end this seed only.
  void Trip(uint32_t seed, int& drawn, int& refused, int& diverged) {
    const std::string name = "gen";
    // A building the pre-check takes: drawn again from the same seed when it refuses one.
    std::string text, report, summary;
    bool accepted = false;
    for (uint32_t attempt = 0; attempt < 8 && !accepted; ++attempt) {
      seeded::Generator generator(seed, attempt);
      text = generator.Text();
      summary = generator.Summary();
      ++drawn;
      const std::string pre = dir.file("pre-" + std::to_string(seed) + "-" + std::to_string(attempt));
      fs::create_directories(pre);
      testsupport::WriteBytes(pre + "/" + name + ".mav", text);
      accepted = chainfolder::RunChain(pre, name, report, true) && report.find(" 0 error(s).") != std::string::npos;
      if (!accepted) {
        ++refused;
        if (std::getenv("SEEDED_ROUNDTRIP_REFUSALS")) std::printf("seed %u attempt %u refused:\n%s\n%s\n", seed, attempt, report.c_str(), text.c_str());
      }
      fs::remove_all(pre);
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + text);
    if (!accepted) std::printf("SEED %u: refused (%s)\n", seed, summary.c_str());
    ASSERT_TRUE(accepted) << report;

    const std::string root = dir.file("seed-" + std::to_string(seed));
    const std::string source = root + "/source", original = root + "/run-original", again = root + "/run-written";
    for (const std::string& d : {source, original, again}) fs::create_directories(d);
    testsupport::WriteBytes(source + "/" + name + ".mav", text);
    testsupport::WriteBytes(original + "/" + name + ".mav", text);

    Host host(*this);
    const std::string written = Written(host, source + "/" + name + ".mav", root + "/data", name);
    if (written.empty()) std::printf("SEED %u: the desktop did not write\n", seed);
    ASSERT_FALSE(written.empty()) << Shown();
    // The import lists nothing it could not keep, but where cases of two groups share a wave: the
    // desktop writes a wave for each case, so the count of the waves changes, and a case that
    // takes the number another wave of the file had is told (the results kept under that number
    // are the other wave's).
    const std::vector<std::string> waveCount = DataLines(text, "*Wave");
    const bool shared = summary.find("on one wave") != std::string::npos;
    std::vector<std::string> toldLines;
    if (shared && !waveCount.empty()) toldLines.push_back("*Wave " + waveCount.back() + " : モデルに同じ値で保てない行です");
    {
      const auto from = CaseWaves(text), to = CaseWaves(written);
      std::set<int> numbers;
      for (const auto& [at, wave] : from) numbers.insert(wave);
      std::map<std::pair<int, int>, std::string> lineOf;  // the last line of each case
      for (const std::string& line : DataLines(text, "*CaseWave")) {
        int g = 0, c = 0;
        if (std::sscanf(line.c_str(), "%d,%d", &g, &c) == 2) lineOf[{g, c}] = line;
      }
      for (const auto& [at, wave] : from) {
        auto it = to.find(at);
        if (it == to.end() || it->second == wave || !numbers.count(it->second)) continue;
        const std::string now = std::to_string(it->second);
        toldLines.push_back("*CaseWave " + lineOf[at] + " : このケースの地震波番号は " + std::to_string(wave) + " から " +
                            now + " に変わります（これまでの結果の History(" + now + ") は別の地震波のものです）");
      }
    }
    std::string told;
    if (!toldLines.empty())
      told = "次の " + std::to_string(toldLines.size()) + " 行はデータに取り込めませんでした(モデルログにも記録しました)\n\n";
    for (const std::string& line : toldLines) told += line + "\n";
    EXPECT_EQ(Shown(), told);
    if (Shown() != told) std::printf("SEED %u: not kept (%s): %s\n", seed, summary.c_str(), Shown().c_str());
    boxes.boxes.clear();
    ui.events.clear();
    testsupport::WriteBytes(again + "/" + name + ".mav", written);

    // The written file opened and written again: the same bytes.
    testsupport::WriteBytes(root + "/rewritten.mav", written);
    const std::string rewritten = Written(host, root + "/rewritten.mav", root + "/data2", name);
    EXPECT_TRUE(rewritten == written) << "written again differs:\n"
                                      << written << "\n----\n"
                                      << rewritten;
    boxes.boxes.clear();
    ui.events.clear();

    std::string reportOriginal, reportWritten;
    const bool ranOriginal = chainfolder::RunChain(original, name, reportOriginal, false, false);
    // The schemes that are stable only for steps short against the periods (beta 1/6 and 1/8)
    // may diverge on a stiff mode: then the written file must stop the same way.
    if (const std::set<std::string> stopped = DivergedCases(testsupport::ReadBytes(original + "/console.txt"));
        !ranOriginal && !stopped.empty()) {
      ++diverged;
      const bool ranWritten = chainfolder::RunChain(again, name, reportWritten, false, false);
      const std::string console = testsupport::ReadBytes(again + "/console.txt");
      EXPECT_FALSE(ranWritten);
      EXPECT_EQ(DivergedCases(console), stopped) << console;
      if (ranWritten || DivergedCases(console) != stopped) std::printf("SEED %u: the written file did not diverge alike\n", seed);
      return;
    }
    if (!ranOriginal) std::printf("SEED %u: the engineer's file did not run\n", seed);
    ASSERT_TRUE(ranOriginal) << reportOriginal << testsupport::ReadBytes(original + "/console.txt");
    const bool ranWritten = chainfolder::RunChain(again, name, reportWritten, false);
    if (!ranWritten) std::printf("SEED %u: the written file did not run\n", seed);
    ASSERT_TRUE(ranWritten) << reportWritten << "\n"
                            << written;
    const auto before = ResultFiles(original, name), after = ResultFiles(again, name);
    ASSERT_GT(before.size(), 3u);
    // The desktop gives every case a wave of its own, numbered case by case: a wave that cases of
    // several groups share in the engineer's file is written once for each of them. The time
    // histories of each case are then found under its own wave's number.
    std::map<int, std::set<int>> writtenWaves;  // the engineer's wave -> the written waves of its cases
    const auto wavesBefore = CaseWaves(text), wavesAfter = CaseWaves(written);
    for (const auto& [at, wave] : wavesBefore)
      if (auto it = wavesAfter.find(at); it != wavesAfter.end()) writtenWaves[wave].insert(it->second);
    std::vector<std::string> differing;
    std::set<std::string> matched;
    auto renumbered = [&](const std::map<int, std::string>& byWave) {
      std::map<int, std::string> written;
      for (const auto& [wave, lines] : byWave) {
        auto it = writtenWaves.find(wave);
        if (wave == 0 || it == writtenWaves.end()) written[wave] += lines;
        else
          for (int target : it->second) written[target] += lines;
      }
      return written;
    };
    for (const auto& [file, bytes] : before) {
      if (file == "ResponseWarning.txt") {
        // One line per wave run: the engineer's line of a wave stands for each of its cases' waves.
        auto it = after.find(file);
        matched.insert(file);
        if (it == after.end() || renumbered(WarningsByWave(bytes)) != WarningsByWave(it->second)) differing.push_back(file);
        continue;
      }
      const int wave = HistoryWave(file);
      std::set<int> targets = {wave};
      if (auto it = writtenWaves.find(wave); wave != 0 && it != writtenWaves.end()) targets = it->second;
      for (int target : targets) {
        const std::string there =
            wave == 0 ? file : HistoryFolder(target) + file.substr(HistoryFolder(wave).size());
        matched.insert(there);
        auto it = after.find(there);
        if (it == after.end() || it->second != bytes) differing.push_back(file + (there == file ? "" : " as " + there));
      }
    }
    for (const auto& [file, bytes] : after)
      if (!matched.count(file)) differing.push_back(file + " (only after)");
    EXPECT_TRUE(differing.empty()) << differing.size() << " files differ, the first " << differing.front()
                                   << "\nwritten:\n"
                                   << written;
    // SEEDED_ROUNDTRIP_KEEP names a folder that keeps the runs of the seeds that differ.
    if (const char* keep = std::getenv("SEEDED_ROUNDTRIP_KEEP"); keep && !(differing.empty() && rewritten == written))
      fs::copy(root, std::string(keep) + "/seed-" + std::to_string(seed), fs::copy_options::recursive);
    if (differing.empty() && rewritten == written) fs::remove_all(root);
    else std::printf("SEED %u: %zu files differ%s%s, written %s (%s)\n", seed, differing.size(),
                     differing.empty() ? "" : ", the first ", differing.empty() ? "" : differing.front().c_str(),
                     rewritten == written ? "again the same" : "again otherwise", summary.c_str());
  }
};

TEST_F(SeededRoundTrip, WrittenInputRunsAsTheEngineersFile) {
  int refused = 0, drawn = 0, diverged = 0;
  for (uint32_t seed : Seeds()) Trip(seed, drawn, refused, diverged);
  std::printf("%d buildings drawn, %d refused by the pre-check, %d diverged\n", drawn, refused, diverged);
  // The generator stays useful: most of what it draws runs to its end.
  EXPECT_LE(refused * 4, drawn);
  EXPECT_LE(diverged * 20, drawn);
}

}  // namespace
}  // namespace doctest
