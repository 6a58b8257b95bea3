// What the small dialogs of the program decide without a window: when the merge-file and
// result-set dialogs may close, which result sets exist, the output-mode spin, the options kept
// in the profile, and the device-list display settings with their moves. The dialogs
// themselves (app/ui/WxSmallDialogs.h) show and forward.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ModelObserver.h"

class CData2;
class CVK08Data;
class CVelkora08Doc;

// ---- mav merge file ----
// OK closes the dialog when no merge is asked for or something exists at the path; otherwise
// `message` gets the text to show and the dialog stays.
bool MavMergeCanClose(int merge, const std::string& path, std::string& message);
constexpr const char* kMavMergeFilter = "mavファイル (*.mav)|*.mav|すべてのファイル(*.*)|*.*||";
constexpr const char* kMavMergeBrowseTitle = "データを開く";

// ---- result set of isolation-design data ----
constexpr const char* kNoResultsMessage = "計算結果がありません";
// The sets in order: 0 standard (folder N), 1 positive side (H), 2 negative side (S).
constexpr std::array<const char*, 3> kResultSetFolders = {"N", "H", "S"};
// "{folder}/{case}/{name}.mav13": the solver input a set's results were computed from.
std::string ResultSetInputPath(const std::string& folder, const std::string& name, int set);
struct ResultSets {
  std::array<bool, 3> present{};
  int first = 0;  // the first present set, 0 when none is
};
ResultSets FindResultSets(const std::string& folder, const std::string& name);

// ---- output mode ----
// The mode number after one step of the spin: a change of 0 or less (the upper arrow) raises
// the edit's number up to 100, a positive one lowers it down to 1. Text that is not a number
// counts as 0.
int StepOutputMode(const std::string& text, int change);

// ---- options (profile section TOOL) ----
constexpr const char* kProfileSectionTool = "TOOL";
constexpr const char* kProfileKeyGridDirection = "GRIDDIR";
constexpr const char* kProfileKeyWavePath = "WAVEPATH";
constexpr const char* kProfileKeyDmrSaveMode = "DMRSAVEMODE";
// Enter moves down a column until the engineer chooses otherwise: values are typed a column at
// a time (the heights, then the weights, ...), as the grids' rows are floors and elements.
constexpr int kGridDirectionDefault = 1;
// The Enter direction of the grids: 1 down, 0 across.
int GridEnterDirection();
struct ProgramOptions {
  int gridDirection = kGridDirectionDefault;  // 0 across, 1 down; -1 when neither button is checked
  std::string waveFolder;
  int saveMode = 0;  // 1 on, 0 off
};
// The profile's values; the wave folder defaults to `defaultWaveFolder`, a save mode other than 1
// reads as 0.
ProgramOptions ReadProgramOptions(const std::string& defaultWaveFolder);
void WriteProgramOptions(const ProgramOptions& options);

// ---- device-list display ----
// The device list of a copy of the document's model, one tab per device kind 1 to 4. A row
// shows a device of the tab's kind: its name, its index in the device list and its display
// flag (long 1). The copy goes to the document as one edit on OK.
class CModeViewDevices : public CUpdateSender {
 public:
  static constexpr int kTabs = 4;
  static const std::array<const char*, kTabs>& TabTexts();

  struct Row {
    std::string text;
    int index;  // in the device list
    bool checked;
  };

  // Null document: an empty list, and OK changes nothing.
  explicit CModeViewDevices(CVelkora08Doc* document);
  ~CModeViewDevices() override;
  CModeViewDevices(const CModeViewDevices&) = delete;
  CModeViewDevices& operator=(const CModeViewDevices&) = delete;

  // The rows of tab `tab`, in device-list order.
  std::vector<Row> Rows(int tab) const;
  // Row i of the tab takes checks[i] into its device's display flag.
  void Store(int tab, const std::vector<bool>& checks);
  // Exchanges the devices of the selected row and the row above (below) in the device list;
  // the row that is selected afterwards, or -1 when nothing moved. Stores `checks` first.
  int MoveUp(int tab, const std::vector<bool>& checks, int selected);
  int MoveDown(int tab, const std::vector<bool>& checks, int selected);
  // Stores `checks` of the tab shown and submits the copy to the document.
  void Commit(int tab, const std::vector<bool>& checks);

  CVK08Data* GetWorkingModel() const { return model_; }

 private:
  std::vector<CData2*> TabRecords(int tab) const;
  int Swap(int tab, int selected, int other);

  CVelkora08Doc* document_;
  CVK08Data* model_;
};
