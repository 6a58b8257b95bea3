// Data sets made from the analysed isolation-design data of a sibling product (Damperon's
// .dmrd, TRV2's .dmr, each with the solver input the product wrote beside it) or from a solver
// input text alone, and the re-reading of the sibling data into such a data set.
//
// A data set made from sibling data is in the isolation-design mode (bit 0 of long 3 of the
// base data). For data folder D, data name A, source folder F and source name B it holds:
//   D/A.mav                 the solver input, copied from F/B.mav
//   D/DMR/B.mav             a second copy of F/B.mav
//   D/B.mavorg              F/B.mav as it was imported, kept untouched
//   D/N, D/H, D/S           the standard, positive-side and negative-side cases, each with its
//   D/c/c-RestData.mav      restoring-force solver input, copied from F/c/c-RestData.mav
//
// The main frame's menu handlers call the three commands below; the frame provides the host
// and opens the editor windows once a command is over. While a command reads, the wait box has a
// Cancel button that stops it (plat::CancellableWork).
#pragma once

#include <string>

#include "DocResult.h"

class CAppServices;
class CData2;
class CUpdateSender;
class CVelkora08Doc;

// Profile keys of section "環境": the folders the two file choices start in.
constexpr const char* kProfileKeyDmrFolder = "DMRデータフォルダ";
constexpr const char* kProfileKeyMavFolder = "MAVデータフォルダ";

// What the imports need of the application and the main window.
class CImportHost {
 public:
  virtual ~CImportHost() = default;

  virtual CAppServices* GetApp() = 0;
  // The open document, or null.
  virtual CVelkora08Doc* GetCurrentDocument() = 0;
  // A new document from the first template, initialised as new data and made current; null
  // when that failed.
  virtual CVelkora08Doc* NewDocument() = 0;
  // Closes the document through CVelkora08Doc::CloseData and deletes it when it closed; false
  // when the engineer kept it open.
  virtual bool CloseDocument(CVelkora08Doc* doc) = 0;
  // Whether to read the upper structure's stiffness data: -1 cancelled, 0 no, 1 yes.
  virtual int AskReadStiffnessData() = 0;
  // The main window, the sender of the imports' model updates.
  virtual CUpdateSender* GetMainWindow() = 0;
};

// What the commands did: kDone the data set was made (saved and open) or read again; kCancelled
// the engineer stopped it (a file choice, a question or the wait box's Cancel; the data set made
// so far is closed again, except the saved, empty one left open when the stiffness question was
// cancelled); kFailed after the failure was told.
//
// "Damperon/TRV2データから新規データを作成": a new data set from sibling data.
DocResult NewFromDamperonData(CImportHost& host);
// "velkoraオリジナルファイルから新規データを作成": a new data set from a solver input text and
// the wave files beside it. It makes no case folders and leaves the base data unmarked.
DocResult NewFromMavFile(CImportHost& host);
// Reads the sibling data again into the current document; `sender` sends the model update.
// Called by the re-read command (with the main window), and by the analysis run and Open when
// the solver input changed on disk. Whatever refuses or fails leaves the data set as it was.
DocResult ReloadDamperonData(CImportHost& host, CUpdateSender* sender);
// The re-read command is enabled only for an open data set in the isolation-design mode.
bool CanReloadDamperonData(CImportHost& host);

// Writes the import's fields into the base data's own record: the isolation-design mode,
// long 32 = 2, the foundation sway degrees of freedom x, y and θ, long 4 and strings 4 to 6
// from the import record, and with `withVersion` long 12 = the file's format version.
void SetSiblingImportFields(CData2* baseHeader, const CData2* record, bool withVersion);
