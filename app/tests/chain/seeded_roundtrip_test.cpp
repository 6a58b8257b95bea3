// Solver inputs of small buildings drawn from seeds (chain/seeded_input.h), each taken through the
// desktop as the engineer takes it: opened as new data, then written for a run. The run of the
// written file must give what the run of the engineer's file gives, byte for byte in every table
// and report the engineer reads; and the written file, opened and written again, must come out
// the same (the desktop's writing is a fixed point).
//
// The fixed seeds below run in ctest; SEEDED_ROUNDTRIP_SEEDS="first-last" runs others (hundreds
// locally when the model's reader or writer changes).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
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

// The seeds to run: the fixed set, or those SEEDED_ROUNDTRIP_SEEDS names ("first-last").
std::vector<uint32_t> Seeds() {
  if (const char* range = std::getenv("SEEDED_ROUNDTRIP_SEEDS")) {
    const std::string text = range;
    const size_t dash = text.find('-');
    const uint32_t first = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    const uint32_t last =
        dash == std::string::npos ? first : static_cast<uint32_t>(std::strtoul(text.c_str() + dash + 1, nullptr, 10));
    std::vector<uint32_t> seeds;
    for (uint32_t s = first; s <= last; ++s) seeds.push_back(s);
    return seeds;
  }
  // Buildings that between them met every fault these runs found: unnamed frame elements, sway
  // and multi-shear springs, floors placed on no grid line, a group given as 0 or by no line at
  // all (11), case counts given twice, a group no case line reaches (1, 9, 11, 13), an unnamed
  // base multi-shear spring whose history is written (20); and the springs of the base's and the
  // floors' other freedoms (2, 3, 6) and frames given by their matrix (6, 9).
  return {1, 2, 3, 5, 6, 9, 11, 13, 14, 20, 22};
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
  void Trip(uint32_t seed, int& drawn, int& refused) {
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
    // The import lists nothing it could not keep.
    EXPECT_EQ(Shown(), "");
    if (!Shown().empty()) std::printf("SEED %u: not kept (%s): %s\n", seed, summary.c_str(), Shown().c_str());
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
    const bool ranOriginal = chainfolder::RunChain(original, name, reportOriginal, false);
    if (!ranOriginal) std::printf("SEED %u: the engineer's file did not run\n", seed);
    ASSERT_TRUE(ranOriginal) << reportOriginal;
    const bool ranWritten = chainfolder::RunChain(again, name, reportWritten, false);
    if (!ranWritten) std::printf("SEED %u: the written file did not run\n", seed);
    ASSERT_TRUE(ranWritten) << reportWritten << "\n"
                            << written;
    const auto before = ResultFiles(original, name), after = ResultFiles(again, name);
    ASSERT_GT(before.size(), 3u);
    std::vector<std::string> differing;
    for (const auto& [file, bytes] : before) {
      auto it = after.find(file);
      if (it == after.end() || it->second != bytes) differing.push_back(file);
    }
    for (const auto& [file, bytes] : after)
      if (!before.count(file)) differing.push_back(file + " (only after)");
    EXPECT_TRUE(differing.empty()) << differing.size() << " files differ, the first " << differing.front()
                                   << "\nwritten:\n"
                                   << written;
    if (differing.empty() && rewritten == written) fs::remove_all(root);
    else std::printf("SEED %u: %zu files differ%s%s, written %s (%s)\n", seed, differing.size(),
                     differing.empty() ? "" : ", the first ", differing.empty() ? "" : differing.front().c_str(),
                     rewritten == written ? "again the same" : "again otherwise", summary.c_str());
  }
};

TEST_F(SeededRoundTrip, WrittenInputRunsAsTheEngineersFile) {
  int refused = 0, drawn = 0;
  for (uint32_t seed : Seeds()) Trip(seed, drawn, refused);
  std::printf("%d buildings drawn, %d refused by the pre-check\n", drawn, refused);
  // The generator stays useful: most of what it draws runs.
  EXPECT_LE(refused * 4, drawn);
}

}  // namespace
}  // namespace doctest
