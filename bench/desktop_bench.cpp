// The desktop program's document on large models, run by hand: an edit of one cell of a frame's
// element table, its undo and the save of the data set, each timed (milliseconds, the median of
// the runs), with the bytes of the edit's undo snapshot and the growth of the resident memory over
// 20 edits. The models: a shear building of 200 storeys and the frame building at the format
// limit (100 floors, 50 X and 50 Y frames of 100 members), read from their solver input as the
// program reads any.
//
//   desktop_bench [--out DIR] [--models shear200,frame100x50] [--runs N] [--windows] [--install DIR]
//
// The document works without windows (no view, tree or grid takes part): what an edit, undo and
// save cost the document itself. --windows then also starts the program itself on the display,
// from a copy of the release install that it makes and removes (the program writes its run-time
// files into the folder it runs from), and times the steps as the engineer makes them, every tree
// and view taking part: the saved data set opened (with the basic-data window, as the Open
// command does), then with the frame element grid of frame X1 a value entered in the grid, Undo
// and Redo and Save from the menu, each until the windows have repainted and the menus' enable
// pass has run (wall clock and the processor time of the process).
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "BuildingStructTreeWnd.h"
#include "ChildFrame.h"
#include "Command.h"
#include "DesktopUi.h"
#include "EditorView.h"
#include "GridCtrlView.h"
#include "Lodric.h"
#include "MainFrame.h"
#include "MenuIds.h"
#include "Morrant.h"
#include "NavigationWnd.h"
#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "Velkora08App.h"
#include "Velkora08Doc.h"
#include "gridctrl.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "shear_building.h"
#include "tool_app.h"

namespace fs = std::filesystem;

namespace {

double Clock(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}
double Now() { return Clock(CLOCK_MONOTONIC); }
double Cpu() { return Clock(CLOCK_PROCESS_CPUTIME_ID); }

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

// Where a model's data set lies once the document has saved it.
fs::path DataSetOf(const fs::path& out, const Model& m) { return out / m.name / "data" / (m.name + ".vkpd"); }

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
  if (!Done(doc.OnNewDocument()) || !Done(doc.ReadMavFile(mav, 0, 0))) return false;
  doc.SetPathName(DataSetOf(out, m).string(), false);
  const double start = Now();
  if (!Done(doc.SaveDataFile())) return false;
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
    if (!Done(doc.SaveDataFile())) return false;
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
  (void)doc.CloseData();
  return true;
}

// ---- The program on the display -----------------------------------------------------------------

struct Timed {
  std::vector<double> wall, cpu;
  void Add(double w, double c) {
    wall.push_back(w);
    cpu.push_back(c);
  }
};

// Runs what the toolkit has queued, the repaint of every window and the idle time's enable pass,
// as the program's event loop does after each input.
void Settle(CMainFrame* frame) {
  for (int k = 0; k < 3; ++k) {
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
    frame->Update();
    wxTheApp->ProcessIdle();
  }
}

// A menu choice, as the menu sends it.
void Command(CMainFrame* frame, int id) {
  wxCommandEvent event(wxEVT_MENU, WxId(id));
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
}

// One step and its aftermath, timed.
template <class Step>
void Time(Timed& into, CMainFrame* frame, Step&& step) {
  const double w = Now(), c = Cpu();
  step();
  Settle(frame);
  into.Add(Now() - w, Cpu() - c);
}

// The steps, each a function of its own that a profile can single out
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*EnterValue*').
[[gnu::noinline]] void EnterValue(CGridViewBase* grid, const std::string& text) {
  SetCellDispText(grid->GetGridHandle(), 1, 6, text.c_str());
}
[[gnu::noinline]] void MenuUndo(CMainFrame* frame) { Command(frame, ID_EDIT_UNDO); }
[[gnu::noinline]] void MenuRedo(CMainFrame* frame) { Command(frame, ID_EDIT_REDO); }
[[gnu::noinline]] void MenuSave(CMainFrame* frame) { Command(frame, ID_FILE_SAVE); }

// A copy of the install that the program runs from: it unpacks its settings and writes its run-time
// files into the folder it runs from, and the install stays as it was laid out. Removed with the
// object.
struct InstallCopy {
  fs::path folder;
  explicit InstallCopy(const fs::path& install) {
    std::string pattern = (fs::temp_directory_path() / "desktop_bench.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    std::error_code error;
    fs::copy(install, pattern, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
      std::fprintf(stderr, "desktop_bench: cannot copy %s: %s\n", install.c_str(), error.message().c_str());
      fs::remove_all(pattern, error);
      return;
    }
    folder = pattern;
  }
  ~InstallCopy() {
    std::error_code error;
    if (!folder.empty()) fs::remove_all(folder, error);
  }
  InstallCopy(const InstallCopy&) = delete;
  InstallCopy& operator=(const InstallCopy&) = delete;
};

// The data set opened as the program's Open does it (the basic-data window follows), until the
// windows have repainted and the enable pass has run.
[[gnu::noinline]] CVelkora08Doc* OpenDataSet(CVelkora08App& app, CMainFrame* frame, const fs::path& dataSet) {
  CVelkora08Doc* doc = app.CreateDocument();
  if (!Done(doc->LoadDataFile(dataSet.string()))) {
    (void)doc->CloseData();
    return nullptr;
  }
  frame->OpenEditorWindow({0, 0, 0, 0, "", "", "", 1});
  Settle(frame);
  return doc;
}

// The program started from a copy of the install, the model's data set opened `runs` times (each
// closed again but the last), then `runs` rounds of a value entered in X1's frame element grid,
// Undo, Redo and Save.
bool MeasureWindows(const fs::path& out, const fs::path& install, const Model& m, int runs) {
  const fs::path work = out / m.name / ".program";
  fs::remove_all(work);
  for (const char* sub : {"tmp", "lock"}) fs::create_directories(work / sub);
  InstallCopy copy(install);
  if (copy.folder.empty()) return false;
  StartupOptions options;
  options.programPath = (copy.folder / "Velkora").string();
  options.tempRoot = (work / "tmp").string();
  options.lockFolder = (work / "lock").string();
  options.splashMilliseconds = 0;
  CDesktopUi ui;
  plat::SetUi(&ui);
  auto app = std::make_unique<CVelkora08App>(options);
  bool ok = app->InitInstance();
  CMainFrame* frame = ok ? MainFrameOf(app->GetMainFrame()) : nullptr;
  ui.SetFrame(frame);
  CVelkora08Doc* doc = nullptr;
  CGridViewBase* grid = nullptr;
  Timed opens;
  if (frame != nullptr) {
    frame->SetSize(wxSize(1280, 900));
    Settle(frame);
    for (int k = 0; k < runs && ok; ++k) {
      if (doc != nullptr) {
        if (!Done(doc->CloseData())) {
          ok = false;
          break;
        }
        Settle(frame);
      }
      const double w = Now(), c = Cpu();
      doc = OpenDataSet(*app, frame, DataSetOf(out, m));
      opens.Add(Now() - w, Cpu() - c);
      ok = doc != nullptr;
    }
    auto* structure = dynamic_cast<CBuildingStructTreeWnd*>(frame->Navigation()->TreeWindow(kTreeBuildingStructure));
    // X1's frame element grid, as selecting its item opens it.
    CData2* item = ok && structure ? structure->Tree().GetNodeRecord(structure->Tree().FindNodeItem("0,3,0,0")) : nullptr;
    if (item != nullptr) frame->OpenEditorWindow(NodeViewKey(item, 1));
    Settle(frame);
    CEditorWindow* editor = frame->GetActiveEditor();
    grid = editor && editor->GetActiveView() ? dynamic_cast<CGridViewBase*>(editor->GetActiveView()->Window()) : nullptr;
    ok = ok && grid != nullptr && grid->GetGridHandle() != nullptr;
  }
  if (ok) {
    Timed edits, undos, redos, saves;
    int value = 0;
    for (int k = 0; k < runs && ok; ++k) {
      const int before = doc->GetUndoStore()->GetPosition();
      // Row 1, column 6: the first stiffness of the top element.
      const std::string text = std::to_string(200 + ++value);
      Time(edits, frame, [&] { EnterValue(grid, text); });
      ok = doc->GetUndoStore()->GetPosition() == before + 1;
      Time(undos, frame, [&] { MenuUndo(frame); });
      Time(redos, frame, [&] { MenuRedo(frame); });
      Time(saves, frame, [&] { MenuSave(frame); });
    }
    auto cell = [](const Timed& t) { return plat::Format("%.0f / %.0f", Median(t.wall) * 1e3, Median(t.cpu) * 1e3); };
    if (ok)
      std::printf("| %s | %s | %s | %s | %s | %s |\n", m.name.c_str(), cell(opens).c_str(), cell(edits).c_str(),
                  cell(undos).c_str(), cell(redos).c_str(), cell(saves).c_str());
    std::fflush(stdout);
  }
  if (doc) doc->SetModifiedFlag(false);
  if (frame) {
    ui.SetFrame(nullptr);
    delete frame;
    while (wxTheApp->HasPendingEvents()) wxTheApp->ProcessPendingEvents();
  }
  app->ExitInstance();
  app.reset();
  plat::SetUi(nullptr);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out = fs::temp_directory_path() / "desktop_bench", install = BENCH_DEFAULT_INSTALL;
  std::vector<std::string> names{"shear200", "frame100x50"};
  int runs = 5;
  bool windows = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 < argc && a == "--out") out = argv[++i];
    else if (i + 1 < argc && a == "--install") install = argv[++i];
    else if (i + 1 < argc && a == "--runs") runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--windows") windows = true;
    else if (i + 1 < argc && a == "--models") {
      names.clear();
      std::istringstream list(argv[++i]);
      for (std::string n; std::getline(list, n, ',');) names.push_back(n);
    } else {
      std::fprintf(stderr, "usage: %s [--out DIR] [--models shear200,frame100x50] [--runs N] [--windows] [--install DIR]\n",
                   argv[0]);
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
  plat::MemoryProfile profile;
  plat::SetProfileStore(&profile);
  std::vector<Model> models;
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
    models.push_back(std::move(m));
  }
  std::printf("| model | first save ms | edit ms | undo ms | save ms | snapshot MiB | RSS MiB after 20 edits | MiB per edit |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Model& m : models) {
    if (!Measure(out, m, runs)) {
      std::fprintf(stderr, "desktop_bench: %s could not be measured\n", m.name.c_str());
      return 1;
    }
  }
  if (windows) {
    wxApp::SetInstance(new wxApp);
    // The toolkit is given the program's name alone: the options are the bench's.
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
      std::fprintf(stderr, "desktop_bench: no display for --windows\n");
      return 1;
    }
    wxTheApp->SetExitOnFrameDelete(false);
    std::printf(
        "\n| model | open ms / cpu ms | edit ms / cpu ms | undo ms / cpu ms | redo ms / cpu ms | save ms / cpu ms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    bool measured = true;
    for (const Model& m : models) {
      if (MeasureWindows(out, install, m, runs)) continue;
      std::fprintf(stderr, "desktop_bench: %s could not be measured with windows\n", m.name.c_str());
      measured = false;
      break;
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (!measured) return 1;
  }
  plat::SetProfileStore(nullptr);
  return boxes == 0 ? 0 : 1;
}
