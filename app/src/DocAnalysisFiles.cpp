// The files the document writes for the solver programs and reads back from them.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "CoreText.h"
#include "DocPaths.h"
#include "Lodric.h"
#include "Morrant.h"
#include "Ondrel.h"
#include "Velkora08Doc.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/uiservices.h"
#include "solvercore/filenames.h"

namespace {

using coretext::Message;
using coretext::WithReadProblem;

// RAII for the wait box around a read.
class WaitBox {
 public:
  WaitBox(CFrameServices* frame, const std::string& text) : frame_(frame) {
    if (frame_) frame_->ShowWaitDialog(text);
  }
  ~WaitBox() {
    if (frame_) frame_->HideWaitDialog();
  }
  WaitBox(const WaitBox&) = delete;
  WaitBox& operator=(const WaitBox&) = delete;

 private:
  CFrameServices* frame_;
};

constexpr const char* kNoWave = "指定しない";

// The text with, on a line of its own, why the last file write on this thread failed.
std::string WithWriteProblem(const std::string& text) {
  const std::string problem = plat::LastFileWriteProblem();
  return problem.empty() ? text : text + "\n" + problem;
}

// Control characters are single bytes below 0x20 (and DEL), never trail bytes.
bool HoldsControlCharacters(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

// The text on one line, each control character written out ("\n", "\x1B").
std::string ShownAsData(const std::string& text) {
  std::string shown;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\n') shown += "\\n";
    else if (b == '\r') shown += "\\r";
    else if (b == '\t') shown += "\\t";
    else if (b < 0x20 || b == 0x7F) shown += plat::Format("\\x%02X", b);
    else shown += c;
  }
  return shown;
}

// The path without "." and ".." parts, as the file system would take it; as given when it cannot
// be converted.
std::string LexicallyNormal(const std::string& path) {
  std::string native, normal;
  if (!plat::ToNativePath(path, native)) return path;
  const std::string cleaned = std::filesystem::path(native).lexically_normal().string();
  return plat::FromNativePath(cleaned, normal) ? normal : path;
}

// For one write of the solver input: data that say no unit system go by the one their solver
// input said when they were opened (what the forms and grids show). A unit chosen, written into
// the solver input and then undone would otherwise stay in the file, and the solvers would compute
// in the unit taken back: the model then says the unit it goes by while it is written. A unit the
// engineer put into the file by other means stays, as everything the model does not hold.
class UnitGoneBy {
 public:
  UnitGoneBy(CVK08Data* model, const std::string& mav, int goneBy, int written) {
    CData2Ext* base = GetVK08BaseData(model);
    header_ = base ? AsCData2(base) : nullptr;
    if (!header_ || GetCData2ArraySize(header_, CDATA2_ARRAY_LONG) <= MODEL_BASE_UNIT_SLOT ||
        GetCData2LongData(header_, MODEL_BASE_UNIT_SLOT) != MODEL_UNIT_NOT_SAID)
      return;
    // No "*Unit" line is kN to the solvers.
    const int says = CVelkora08Doc::ReadSolverInputUnit(mav) == 1 ? 1 : 0;
    if (says == goneBy || says != written) return;
    SetCData2LongData(header_, MODEL_BASE_UNIT_SLOT, goneBy == 1 ? MODEL_UNIT_TF : MODEL_UNIT_KN);
    said_ = true;
  }
  ~UnitGoneBy() {
    if (said_) SetCData2LongData(header_, MODEL_BASE_UNIT_SLOT, MODEL_UNIT_NOT_SAID);
  }
  UnitGoneBy(const UnitGoneBy&) = delete;
  UnitGoneBy& operator=(const UnitGoneBy&) = delete;

  // The "*Unit" value the write gives the file, -1 when it keeps the file's.
  int Writes() const {
    if (!header_ || GetCData2ArraySize(header_, CDATA2_ARRAY_LONG) <= MODEL_BASE_UNIT_SLOT) return -1;
    const int said = GetCData2LongData(header_, MODEL_BASE_UNIT_SLOT);
    if (said == MODEL_UNIT_TF) return 1;
    if (said == MODEL_UNIT_KN) return 0;
    return -1;
  }

 private:
  CData2* header_ = nullptr;
  bool said_ = false;
};

}  // namespace

DocResult CVelkora08Doc::WriteSolverInput(const std::string& folder, const std::string& restFile) {
  const DocResult failed = DocResult::kFailed;
  if (!model_) return failed;
  std::string f = folder.empty() ? GetDataFolder() : folder;
  std::string name = GetDataName();
  std::string mav = plat::JoinPath(f, name + ".mav");
  std::string mav13 = plat::JoinPath(f, name + ".mav13");

  // The solvers read .mav13: it is composed only from a .mav written now, and the result is a
  // success only when every step of the composition succeeded.
  plat::ClearTextReadProblem();
  plat::ClearFileWriteProblem();
  int written = 0;
  {
    const UnitGoneBy unit(model_, mav, inputUnit_, unitWritten_);
    written = WriteVK08MavFile(model_, mav.c_str(), 0);
    if (written == 1 && unit.Writes() >= 0) unitWritten_ = unit.Writes();
  }
  if (written != 1) {
    // Stopped from the wait box while the old file was read: nothing to tell.
    if (plat::CancellableWork::Cancelled()) return DocResult::kCancelled;
    // A solver input that stands there but cannot be read is never written over from the model
    // alone: what only it holds (the solvers' own keywords, "*Unit") would be gone.
    const std::string problem = plat::LastTextReadProblem();
    if (plat::FileExists(mav) && !problem.empty())
      Message(
          plat::Format("mavファイルを読み込めないため、書き換えませんでした。\n%s\n%s", mav.c_str(), problem.c_str()));
    else
      Message(WithWriteProblem(plat::Format("mavファイルの作成に失敗しました。\n%s", mav.c_str())));
    return failed;
  }
  // Composed beside its place and put there whole. An appended file is read only when it is a
  // file within the text bounds; the message says why one was refused.
  auto append = [&](const std::string& temp) {
    plat::ClearTextReadProblem();
    if (!restFile.empty() && AddVK08MavFile(temp.c_str(), restFile.c_str()) != 0) {
      Message(WithReadProblem(
          plat::Format("合成するmavファイルにエラーがありました-3\n%s\n%s", mav13.c_str(), restFile.c_str())));
      return false;
    }
    CData2* base = AsCData2(GetVK08BaseData(model_));
    std::string merge;
    if (base && GetCData2LongData(base, 2) == 1 && MergeFileAgreed(CData2Text(base, 3), merge)) {
      plat::ClearTextReadProblem();
      if (AddVK08MavFile(temp.c_str(), merge.c_str()) != 0) {
        Message(WithReadProblem(
            plat::Format("合成するmavファイルにエラーがありました-2\n%s\n%s", mav13.c_str(), merge.c_str())));
        return false;
      }
      if (AddVK08MavFileString(temp.c_str(), "*End") != 0) {
        Message(plat::Format("合成するmavファイルにエラーがありました-1\n%s\n%s", mav13.c_str(), merge.c_str()));
        return false;
      }
    }
    return true;
  };
  if (!coretext::ComposeSolverInput(mav, mav13, append)) return failed;
  if (restFile.empty()) SetCData2StrData(GetMorrantData(model_), 3, GetFileTimeText(mav).c_str());
  return DocResult::kDone;
}

void CVelkora08Doc::AgreeMergeFile(const std::string& path) {
  mergeAnswered_ = path;
  mergeAgreed_ = !path.empty();
}

std::string CVelkora08Doc::MergeFilePath(const std::string& name) const {
  // '/' and '.' lie below 0x40: never trail bytes, so the name's first byte tells.
  const bool relative = !name.empty() && name[0] != '/' && name[0] != '\\';
  return relative ? LexicallyNormal(plat::JoinPath(GetDataFolder(), name)) : LexicallyNormal(name);
}

bool CVelkora08Doc::MergeFileAgreed(const std::string& name, std::string& path) {
  path = MergeFilePath(name);
  // A name with a line break would write its own lines into the question: it is never appended.
  if (HoldsControlCharacters(name)) {
    if (mergeAnswered_ != name)
      Message(plat::Format("結合するmavファイルの名前に制御文字（改行など）が含まれているため、このファイルは結合しません。\n"
                           "名前: 「%s」\n"
                           "（設定は「mavファイルの結合」で変えられます）",
                           ShownAsData(name).c_str()),
              plat::kMbOk | plat::kMbIconWarning);
    mergeAnswered_ = name;
    mergeAgreed_ = false;
    return false;
  }
  if (!mergeAnswered_.empty() && mergeAnswered_ == name) return mergeAgreed_;
  const int answer = plat::MessageBox(
      nullptr,
      plat::Format("このデータは、解析に使うmavファイルに次のファイルを結合する設定になっています。\n"
                   "ファイル: 「%s」\n"
                   "フォルダ: 「%s」\n\n"
                   "このファイルを結合しますか？\n"
                   "はい: 結合します\n"
                   "いいえ: 結合しません（設定は「mavファイルの結合」で変えられます）",
                   docpath::FileName(path).c_str(), docpath::Folder(path).c_str()),
      "", plat::kMbYesNo | plat::kMbIconQuestion);
  mergeAnswered_ = name;
  mergeAgreed_ = answer == plat::kIdYes;
  return mergeAgreed_;
}

DocResult CVelkora08Doc::ReadMavFile(const std::string& path, int mode, int flags, CVK08Data* into) {
  CVK08Data* model = into ? into : model_;
  if (!model) return DocResult::kFailed;
  WaitBox wait(frame_, plat::Format("Read:[%s]", path.c_str()));
  plat::ClearTextReadProblem();
  // The read sets the units the solver input says (MODEL_BASE_UNIT_SLOT).
  const int read = ReadVK08MavFile(model, path.c_str(), mode, flags);
  // Read into the model past the edit entry: no view's copy matches it any more.
  if (model == model_) ++revision_;
  return read == 1 ? DocResult::kDone : DocResult::kFailed;
}

DocResult CVelkora08Doc::ReadRestDataFile(const std::string& path, int option, int caseCode, CVK08Data* into) {
  CVK08Data* model = into ? into : model_;
  if (!model) return DocResult::kFailed;
  int read = 0;
  {
    WaitBox wait(frame_, plat::Format("Read:[%s]", path.c_str()));
    plat::ClearTextReadProblem();
    read = ReadVK08MavRestFile(model, path.c_str(), option);
  }
  if (model == model_) ++revision_;
  // The grids name the case whose data the table holds: it changes only when the case was read.
  if (read == 1 && model == model_) restCase_ = caseCode;
  return read == 1 ? DocResult::kDone : DocResult::kFailed;
}

DocResult CVelkora08Doc::WriteAnalysisWaveFiles(const std::string& target) {
  const DocResult failed = DocResult::kFailed;
  waveFileProblem_.clear();
  if (!model_) return failed;
  std::string out = target.empty() ? GetDataFolder() : target;
  static const char* const kDirection[] = {"X", "Y", "Z"};
  // Output name (case folded, as the solvers' file system may fold it) -> the source written there.
  std::map<std::string, std::string> written;
  const std::string folders[3] = {GetDataFolder(), app_ ? app_->GetWaveFolder() : std::string(),
                                  app_ ? app_->GetDefaultWaveFolder() : std::string()};

  int groups = GetVK08WaveGroupDataNum(model_);
  for (int g = 0; g < groups; ++g) {
    int cases = GetVK08WaveCaseDataNum(model_, g);
    for (int c = 0; c < cases; ++c) {
      CData2* record = GetVK08WaveCaseDataItem(model_, g, c);
      if (!record) continue;
      for (int d = 1; d <= 3; ++d) {
        std::string wave = CData2Text(record, d);
        if (wave == kNoWave) continue;
        const std::string where = plat::Format("[GroupNo.%d CaseNo.%d %s方向 ", g + 1, c + 1, kDirection[d - 1]);
        auto fail = [&](const std::string& head, const std::string& text, const std::string& reason = "") {
          waveFileProblem_ = head + "\n" + where + text + "]" + (reason.empty() ? "" : "\n" + reason);
          return failed;
        };
        // The name becomes a file of the solvers' wave folder: it must stay a plain file name.
        if (!docpath::IsPlainFileName(wave)) return fail("地震波名をファイル名にできません。", wave);
        std::string stored = CData2Text(record, d + 3);
        std::string source;
        if (stored.empty()) {
          // A wave the data set has no file of yet (as data made from a solver input): its own
          // file in the data folder, the wave folder or the folder of standard waves, in that order.
          const std::string file = wave + ".vkwv";
          for (const std::string& folder : folders)
            if (source.empty() && !folder.empty() && plat::FileExists(plat::JoinPath(folder, file)))
              source = plat::JoinPath(folder, file);
          if (source.empty())
            return fail("地震波ファイルが存在しません。", plat::JoinPath(folders[0], file),
                        plat::Format("地震波「%s」の波形ファイル %s をデータフォルダ、地震波フォルダ(%s)または"
                                     "標準地震波フォルダ(%s)に置くか、地震波ケースの入力で地震波を選び直してください。",
                                     wave.c_str(), file.c_str(), folders[1].c_str(), folders[2].c_str()));
        } else {
          std::string file = docpath::FileName(stored);
          switch (GetCData2LongData(record, 10 * d + 3)) {
            case 0: source = plat::JoinPath(folders[0], file); break;
            case 1: source = plat::JoinPath(folders[1], file); break;
            case 2: source = plat::JoinPath(folders[2], file); break;
            default: source = stored; break;
          }
          if (!plat::FileExists(source)) {
            // Only a file is a wave: a folder or a device of that name is said to be one.
            if (!file.empty() && plat::DirectoryExists(source)) return fail("地震波ファイルの場所はフォルダです。", source);
            if (!file.empty() && plat::PathExists(source))
              return fail("地震波ファイルの場所は通常のファイルではありません。", source);
            return fail("地震波ファイルが存在しません。", source,
                        plat::Format("地震波「%s」の波形ファイルを置き直すか、地震波ケースの入力で地震波を選び直してください。",
                                     wave.c_str()));
          }
        }
        std::string key = plat::ToUpperAscii(wave);
        auto [at, fresh] = written.emplace(key, source);
        // Two different waves under one output name would overwrite each other's record.
        if (!fresh && at->second != source) return fail("地震波名が重複しています。", wave);
        CSeismicWaveInfo* info = CreateCSeismicWaveInfo();
        if (!info) return fail("地震波ファイルを読み込めませんでした。", source, "メモリが足りません。");
        // The wave library tells its own reasons; they go into the one message of the failure.
        std::string told;
        plat::MessageBoxHandler before = plat::SetMessageBoxHandler(
            [&told](plat::WindowHandle, std::string_view text, std::string_view, unsigned) {
              told += (told.empty() ? "" : "\n") + std::string(text);
              return static_cast<int>(plat::kIdOk);
            });
        const std::string output = plat::JoinPath(out, wave + ".kx5");
        const bool read = ReadCSeismicWaveInfoFile(info, source.c_str()) == 1;
        const bool write = read && WriteCSeismicWaveKX5File(info, output.c_str()) == 1;
        const int error = errno;
        plat::SetMessageBoxHandler(before);
        DeleteCSeismicWaveInfo(info);
        if (!read)
          return fail("地震波ファイルを読み込めませんでした。", source,
                      told.empty() ? "地震波ファイルの形式ではないか、壊れています。" : told);
        if (!write)
          return fail("解析用の地震波ファイルを書き込めませんでした。", output,
                      !told.empty() ? told : plat::FileErrorText(plat::CauseOfErrno(error), output));
      }
    }
  }
  return DocResult::kDone;
}

void CVelkora08Doc::DeleteOldResults(const std::string& folder) {
  // The solvers' names, folded: a file system that kept another case still holds the same results.
  std::set<std::string> names;
  for (int i = 0; i <= 6; ++i) names.insert(plat::ToUpperAscii(plat::Format("VlkCal%02d.kx5", i)));
  int calcs = model_ ? GetVK08WaveCalcNum(model_) : 0;
  for (int k = 1; k <= calcs; ++k) {
    for (int j = 1; j <= 4; ++j) {
      for (const char* form : {"W%02dRsp%02d.kx5", "W%02dStp%02d.kx5"}) {
        const std::string name = plat::ToUpperAscii(plat::Format(form, k, j));
        names.insert(name);
        names.insert(name + core::SET_ASIDE_SUFFIX);  // left by a response run stopped before its close
      }
    }
  }
  for (const std::string& entry : plat::ListDirectory(folder)) {
    std::string path = plat::JoinPath(folder, entry);
    if (names.count(plat::ToUpperAscii(entry)) && plat::FileExists(path)) plat::RemoveFile(path);
  }
}

DocResult CVelkora08Doc::WriteRestData82File(const std::string& output, const std::string& rest) {
  if (!model_) return DocResult::kFailed;
  return WriteVK08MavFileRestData82(model_, output.c_str(), rest.c_str()) == 1 ? DocResult::kDone : DocResult::kFailed;
}

DocResult CVelkora08Doc::ReadPreCheckFile(const std::string& path) {
  preCheck_.clear();
  plat::TextReader reader;
  if (!reader.Open(path)) return DocResult::kFailed;
  std::string line;
  while (reader.ReadLine(line)) preCheck_.push_back(line);
  if (reader.Failed()) return DocResult::kFailed;
  // The report ends with its summary line: no line at all means the pre-check did not finish.
  return preCheck_.size() == 1 ? DocResult::kDone : DocResult::kFailed;
}
