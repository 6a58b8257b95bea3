// Model services shared by the exports and the solver-input writer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "VK08Data.h"

namespace vk08svc {

// Log kinds and message numbers of the model log.
enum LogKind {
  kLogLog = 0,
  kLogError = 1,
  kLogWarning = 2,
  kLogEtc = 3
};
enum LogMessage {
  kMsgText = 0,
  kMsgNoElmGroup = 1
};

void AddLog(CVK08Data& model, int kind, int n1, int n2, int n3, int n4, int message, const std::string& text);

// Every element row that may name a restoring-force definition in string 3, in the fixed order:
// X frames, Y frames, MSS, base MSS, X sway, Y sway, X rocking, Y rocking.
void ForEachRestRef(CVK08Data& model, const std::function<void(CData2*)>& visit);

// A wave name that would lead a wave path out of its folder.
bool IsUnsafeWaveName(const std::string& name);

// The "no wave" name of a case direction.
extern const char* const kNoWave;

// Texts that the solver input takes as text columns. A text holding a comma or a line break,
// or a double quote at either end, cannot stand in such a column (it would split or join its
// line), so the model refuses it where it is set and before the solver input is written.
struct SolverTexts {
  const char* item;        // the row's kind, as the model log names it
  std::vector<int> slots;  // its string slots that go into the solver input
};
extern const SolverTexts kTitleTexts, kFloorTexts, kFrameTexts, kFrameElementTexts, kSwayTexts, kMssTexts,
    kBaseMssTexts, kRestTexts, kGroupTexts, kCaseTexts;
bool FitsSolverText(const std::string& text);
// True when every text of the record fits; otherwise one ERROR line in the model log per text
// that does not, naming the item, its row (from 1) and the text.
bool SolverTextsFit(CVK08Data& model, const CData2* record, const SolverTexts& texts, const std::string& where, int row);
// The same for every row of a table that is to be set (`header` with the table's own record).
bool SolverTextsFit(CVK08Data& model, CData2Ext* rows, const SolverTexts& texts, bool header = false);
// Every text of the model that the solver input takes, checked as above; false when one does
// not fit.
bool ModelSolverTextsFit(CVK08Data& model);

// The ductility column pair from a device row's text: 11 / 12 for the two named break points,
// 0 (the model-wide base) for no text, otherwise 10 and the text's value.
// The code and value of a device row's ductility: the code its solver input gave while the text
// is the one made of it, otherwise the code of the text.
void DeviceDuctility(const CData2* device, int& code, double& value);
void DuctilityCode(const std::string& text, int& code, double& value);

}  // namespace vk08svc
