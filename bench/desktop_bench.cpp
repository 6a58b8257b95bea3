// The desktop program's document on large models, run by hand: an edit of one cell of a frame's
// element table, its undo and the save of the data set, each timed (milliseconds, the median of
// the runs), with the bytes of the edit's undo snapshot and the growth of the resident memory over
// 20 edits. The models: a shear building of 200 storeys and the frame building at the format
// limit (100 floors, 50 X and 50 Y frames of 100 members), read from their solver input as the
// program reads any.
//
//   desktop_bench [--out DIR] [--models shear200,frame100x50] [--runs N]
//
// The document works without windows (no view, tree or grid takes part): what an edit, undo and
// save cost the document itself.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "platform/message.h"
#include "shear_building.h"
#include "tool_app.h"

namespace fs = std::filesystem;

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Resident memory of this process in MiB.
double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0.0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Model {
  std::string name, input;
};

// One model: read in and saved once, then `runs` rounds of edit, undo and save, then 20 edits.
bool Measure(const fs::path& out, const Model& m, int runs) {
  const fs::path folder = out / m.name, data = folder / "data";
  fs::remove_all(folder);
  fs::create_directories(data);
  const std::string mav = (data / (m.name + ".mav")).string();
  std::ofstream(mav, std::ios::binary) << m.input;
  ToolApp app(BENCH_SETTINGS, (folder / ".work").string());
  if (!app.ok) return false;
  CVelkora08Doc doc(&app, nullptr);
  if (!doc.OnNewDocument() || doc.ReadMavFile(mav, 0, 0) != 1) return false;
  doc.SetPathName((data / (m.name + ".vkpd")).string(), false);
  const double start = Now();
  if (doc.SaveDataFile() != 0) return false;
  const double firstSave = Now() - start;

  // The frame element grid's copy of X frame 1, as the editor loads it, and the cell it edits.
  CVK08Data* copy = CreateVK08Data(-1);
  CData2Ext* elements = GetVK08Lodric(doc.GetModel(), copy, UPDATE_FRAM_ELEMENT_X, 0, 0);
  CData2* row = elements != nullptr && GetCData2ExtSize(elements) > 0 ? GetCData2ExtData(elements, 0) : nullptr;
  if (row == nullptr) return false;
  int value = 0;
  auto edit = [&] {
    SetCData2DoubleData(row, 0, 100.0 + ++value);
    doc.UpdateModel(nullptr, copy, UPDATE_FRAM_ELEMENT_X, 0, -1, -1, 0);
  };
  std::vector<double> edits, undos, saves;
  size_t snapshot = 0;
  for (int k = 0; k < runs; ++k) {
    double t = Now();
    edit();
    edits.push_back(Now() - t);
    CUndoRedoDoc* store = doc.GetUndoStore();
    snapshot = fs::file_size(store->GetCommand(store->GetPosition() - 1)->GetUndoFileName());
    t = Now();
    doc.Undo(nullptr);
    undos.push_back(Now() - t);
    t = Now();
    if (doc.SaveDataFile() != 0) return false;
    saves.push_back(Now() - t);
  }
  const double before = ResidentMiB();
  for (int k = 0; k < 20; ++k) edit();
  const double after = ResidentMiB();
  std::printf("| %s | %.0f | %.1f | %.1f | %.1f | %.2f | %.1f | %.2f |\n", m.name.c_str(), firstSave * 1e3,
              Median(edits) * 1e3, Median(undos) * 1e3, Median(saves) * 1e3, snapshot / 1048576.0, after,
              (after - before) / 20.0);
  std::fflush(stdout);
  DeleteVK08Data(copy);
  doc.SetModifiedFlag(false);  // the edits are the bench's own: nothing to ask about
  doc.CloseData();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out = fs::temp_directory_path() / "desktop_bench";
  std::vector<std::string> names{"shear200", "frame100x50"};
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 < argc && a == "--out") out = argv[++i];
    else if (i + 1 < argc && a == "--runs") runs = std::max(1, std::atoi(argv[++i]));
    else if (i + 1 < argc && a == "--models") {
      names.clear();
      std::istringstream list(argv[++i]);
      for (std::string n; std::getline(list, n, ',');) names.push_back(n);
    } else {
      std::fprintf(stderr, "usage: %s [--out DIR] [--models shear200,frame100x50] [--runs N]\n", argv[0]);
      return 2;
    }
  }
  // A message box of the document is a failure of the run: shown, answered and counted.
  int boxes = 0;
  plat::SetMessageBoxHandler([&](plat::WindowHandle, std::string_view text, std::string_view, unsigned) {
    std::fprintf(stderr, "desktop_bench: %.*s\n", static_cast<int>(text.size()), text.data());
    ++boxes;
    return plat::kIdOk;
  });
  std::printf("| model | first save ms | edit ms | undo ms | save ms | snapshot MiB | RSS MiB after 20 edits | MiB per edit |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const std::string& name : names) {
    Model m{name, ""};
    int storeys = 0, frames = 0;
    if (std::sscanf(name.c_str(), "shear%d", &storeys) == 1) {
      m.input = examples::ShearBuildingInput(storeys, false, 0.01);
    } else if (std::sscanf(name.c_str(), "frame%dx%d", &storeys, &frames) == 2) {
      m.input = examples::FrameBuildingInput(storeys, frames, false, 0.01);
    } else {
      std::fprintf(stderr, "desktop_bench: no model %s (shearN or frameNxF)\n", name.c_str());
      return 2;
    }
    if (!Measure(out, m, runs)) {
      std::fprintf(stderr, "desktop_bench: %s could not be measured\n", name.c_str());
      return 1;
    }
  }
  return boxes == 0 ? 0 : 1;
}
