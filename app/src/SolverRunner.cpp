/*
 * Runs an external program as a child process, keeps the window alive meanwhile and words the
 * outcome for the engineer. CSolverProcessRunner::Run describes the process and supplies a
 * watcher; RunProgramAndWait calls that watcher on each pass of its wait loop, collects standard
 * error and returns a result that DescribeProgramFailure turns into text. PrepareSolverFolder
 * stands apart and sets up the folder on disk.
 */
#include "SolverRunner.h"

#include <unistd.h>

#include "Morrant.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/uiservices.h"
#include "solvercore/filenames.h"

namespace {

// What is kept of a program's standard error for the message: its last lines.
constexpr size_t kErrorKeep = 4096;
constexpr int kErrorLines = 5;

// Empty lines are dropped and do not count, and a carriage return before the line feed goes too:
// "a\r\n\nb\nc" with a count of 2 gives "b\nc".
std::string LastLines(const std::string& text, int count) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  for (char c : text) {
    if (c == '\n') flush();
    else line += c;
  }
  // The text may end without a line feed; its last line is taken here.
  flush();
  std::string out;
  // Comparing before subtracting keeps the unsigned index from wrapping: 7 lines with a count of 5
  // start at 2, 3 lines start at 0.
  for (size_t i = lines.size() > static_cast<size_t>(count) ? lines.size() - count : 0; i < lines.size(); ++i)
    out += (out.empty() ? "" : "\n") + lines[i];
  return out;
}

}  // namespace

// Meant for after a failed start: it tests the likely causes in turn, and the first that holds
// gives the message. The system's own reason is used only when none does.
std::string DescribeStartFailure(const plat::ProcessSpec& spec, const std::string& systemReason) {
  const char* program = spec.program.c_str();
  if (!plat::FileExists(spec.program)) return plat::Format("プログラム %s が見つかりません。", program);
  if (!spec.folder.empty() && !plat::DirectoryExists(spec.folder))
    return plat::Format("作業フォルダ %s が見つかりません。", spec.folder.c_str());
  std::string native;
  if (plat::ToNativePath(spec.program, native) && ::access(native.c_str(), X_OK) != 0)
    return plat::Format("プログラム %s を実行する権限がありません。", program);
  // The platform words the rare rest with the native (UTF-8) path.
  return plat::Format("プログラム %s を実行できません（%s）。", program, plat::Cp932(systemReason).c_str());
}

// Blocks until the program has ended. Messages are pumped inside the loop, so the busy scope must
// last for the whole call to keep other commands out.
ProgramRunResult RunProgramAndWait(const plat::ProcessSpec& spec, const std::string& waitText,
                                   const std::function<void()>& onPass) {
  ProgramRunResult result;
  plat::BusyScope busy;
  plat::Ui().ShowWait(waitText, true);

  // Declared before `child` and so destroyed after it: the sink holds a reference to this string.
  std::string errors;
  plat::ChildProcess child;
  child.SetOutputSink([&errors](plat::ChildProcess::Stream stream, std::string_view bytes) {
    if (stream != plat::ChildProcess::kStderr) return;
    errors.append(bytes);
    // Trimming waits for twice the kept size, so it does not run on every chunk: at 9000 bytes the
    // first 4904 go and 4096 stay.
    if (errors.size() > 2 * kErrorKeep) errors.erase(0, errors.size() - kErrorKeep);
  });
  std::string error;
  if (!child.Start(spec, &error)) {
    result.error = DescribeStartFailure(spec, error);
    plat::Ui().HideWait();
    return result;
  }
  result.started = true;

  for (bool ended = false; !ended;) {
    // The rest of the pass still runs once the end is seen, so `onPass` gets a last look at files
    // written just before it.
    ended = child.Wait(10);
    if (onPass) onPass();
    plat::Ui().PumpMessages();
    // A cancel request after the end is ignored, so a finished run is not reported as stopped.
    // After Cancel the loop still waits for the child to end.
    if (!ended && !child.Cancelled() && plat::Ui().CancelRequested()) child.Cancel();
  }
  result.cancelled = child.Cancelled();
  result.exitCode = child.ExitCode();
  result.signal = child.TermSignal();
  result.errorTail = LastLines(errors, kErrorLines);
  plat::Ui().HideWait();
  return result;
}

// An empty text means success. Cancellation is tested before signal and exit code, because a
// stopped program may end with either and would then be told as a crash.
std::string DescribeProgramFailure(const std::string& name, const ProgramRunResult& result) {
  std::string text;
  if (!result.started) {
    text = plat::Format("%sを起動できませんでした。\n%s", name.c_str(), result.error.c_str());
  } else if (result.cancelled) {
    text = plat::Format("%sを中止しました。", name.c_str());
  } else if (result.signal != 0) {
    text = plat::Format("%sが異常終了しました（シグナル %d）。", name.c_str(), result.signal);
  } else if (result.exitCode != 0) {
    text = plat::Format("%sが異常終了しました（終了コード %d）。", name.c_str(), result.exitCode);
  } else {
    return {};
  }
  if (result.started && !result.errorTail.empty()) text += "\n" + result.errorTail;
  return text;
}

ProgramRunResult CSolverProcessRunner::Run(const std::string& program, const std::string& watchFolder,
                                           CVK08Data* model) {
  // The current directory is not set back here after the run.
  plat::SetCurrentDirectory(solverFolder_);
  plat::ProcessSpec spec;
  spec.program = plat::JoinPath(programFolder_, program);
  spec.folder = solverFolder_;

  // The response program creates the first result file of a case when it starts that case.
  // It is looked for at every pass, whatever the program writes: a case that starts after the
  // program's last line of output is shown too.
  int next = 1;
  // Existence alone counts, so a result file already there when the program starts is taken as a
  // started case.
  auto started = [&](int c) {
    return plat::FileExists(plat::JoinPath(
        watchFolder, plat::Format("%s%02d%s", core::RESULT_FILE_PREFIX, c, core::RESULT_SHORT_FILE_PART)));
  };
  // `next` is the lowest case not yet shown or passed over. If it is 2 and only case 3 has a file,
  // case 3 is shown and `next` becomes 4. The wave list counts from 0, hence c - 1, and an empty
  // name ends the search.
  auto watch = [&] {
    char name[512];
    int at = started(next) ? next : 0;
    // A case switched off never gets its files: a later case's file tells that it was passed over.
    for (int c = next + 1; at == 0 && c <= 99; ++c) {
      GetVK08WaveName(model, c - 1, name, sizeof name);
      if (name[0] == '\0') break;
      if (started(c)) at = c;
    }
    if (at == 0) return;
    GetVK08WaveName(model, at - 1, name, sizeof name);
    next = at + 1;
    plat::Ui().ShowWait(name, true);
  };
  // With no folder to watch, the empty function is skipped on each pass and `model` is not used.
  return RunProgramAndWait(spec, "解析中…", watchFolder.empty() ? std::function<void()>() : watch);
}

// The first failing step ends the work, and `error` may be null. The link failure's reason comes
// from the platform and is converted to the program's encoding.
bool PrepareSolverFolder(const std::string& programFolder, const std::string& solverFolder, std::string* error) {
  const std::string waves = plat::JoinPath(solverFolder, "tmp");
  if (!plat::CreateDirectories(waves)) {
    if (error) *error = waves + ": " + "作成できません";
    return false;
  }
  std::string why;
  if (!plat::LinkFolderFiles(programFolder, solverFolder, {core::CONTROL_FILE_NAME, core::WAVE_CONTROL_FILE_NAME},
                             &why)) {
    if (error) *error = plat::Cp932(why);
    return false;
  }
  return true;
}
