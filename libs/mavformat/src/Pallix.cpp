// The exported face of the library: file-level functions, control files and the panel file.
#include "Pallix.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MavData.h"
#include "platform/path.h"
#include "platform/textfile.h"

using namespace pallix;

namespace {

// Constructing a std::string from a null pointer is undefined, so a null argument from a C caller
// becomes an empty text.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

extern "C" {

// The nothrow form gives a null pointer when the object's memory cannot be had, so the caller has
// a result to test.
CPallixMavData* CreateCPallixMavData() { return new (std::nothrow) CPallixMavData(); }

void DeleteCPallixMavData(CPallixMavData* mav) { delete mav; }

int ReadCPallixMavFile(CPallixMavData* mav, const char* path) { return mav->Read(Text(path), false); }

int ReadCPallixMavFileModeler(CPallixMavData* mav, const char* path) { return mav->Read(Text(path), true); }

int WriteCPallixMavFile(CPallixMavData* mav, const char* path, int withEnd) {
  return mav->Write(Text(path), withEnd != 0);
}

// The destination is opened first: -1 means it could not be opened or written, -2 that the source
// could not be opened or read to its end.
int AddCPallixMavFile(const char* destination, const char* source) {
  const std::string to = Text(destination);
  plat::TextWriter out;
  if (!out.Open(to, true)) return -1;
  plat::TextReader in;
  if (!in.Open(Text(source))) {
    out.Close();
    return -2;
  }
  // A source that stops part way is taken back out: the destination never ends in half a file.
  const int64_t before = plat::FileSize(to);
  // The size was taken after opening for append and before the first write, so it marks where the
  // copied lines begin.
  std::string line;
  while (in.ReadLine(line)) out.Write(line + "\n");
  const bool whole = !in.Failed();
  in.Close();
  // Closed before the cut below, so that text still held by the writer cannot land in the file
  // after it was shortened.
  const bool written = out.Close();
  if (!whole) {
    // A negative size is no length to cut back to; the destination is then left as it is.
    if (before >= 0) plat::TruncateFile(to, before);
    return -2;
  }
  return written ? 0 : -1;
}

int AddCPallixMavFileString(const char* path, const char* text) {
  plat::TextWriter out;
  if (!out.Open(Text(path), true)) return -1;
  out.Write(Text(text) + "\n");
  return out.Close() ? 0 : -1;
}

// Only the first object is changed. A null cast skips a keyword it lacks, and the second loop
// needs the keyword in both, so lines found only in the second object are not brought over.
int ComposeCPallixMavBivane(CPallixMavData* first, CPallixMavData* second) {
  for (const char* keyword : {"*Disp", "*Fram"}) {
    auto* mine = dynamic_cast<CFirstLineMergeData*>(first->GetCommand(keyword, 0));
    if (mine) mine->MergeFirstLine(second->GetCommand(keyword, 0));
  }
  for (const char* keyword : {"*FrElSkel", "*FrElStif", "*RockSkel"}) {
    CBaseData* mine = first->GetCommand(keyword, 0);
    CBaseData* theirs = second->GetCommand(keyword, 0);
    if (mine && theirs) theirs->AppendLinesTo(mine);
  }
  return 0;
}

int ComposeCPallixMavOrrisk(CPallixMavData* first, CPallixMavData* second) {
  CBaseData* mine = first->GetCommand("*GridLeng", 0);
  CBaseData* theirs = second->GetCommand("*GridLeng", 0);
  if (mine && theirs) theirs->AppendLinesTo(mine);
  return 0;
}

// Flags go straight to GetCommand: with 0 a keyword without a command gives null, while
// MAV_COMMAND_CREATE asks for one to be made.
CData2Ext* GetCPallixCommand(CPallixMavData* mav, int /*reserved*/, const char* keyword, int flags) {
  CBaseData* command = mav->GetCommand(Text(keyword), flags);
  return command ? command->GetLineList() : nullptr;
}

int GetCPallixCommandLineNum(CPallixMavData* mav, const char* keyword) {
  CBaseData* command = mav->GetCommand(Text(keyword), 0);
  return command ? command->TotalLineCount() : 0;
}

// The result is -1 both for a missing command and for a line that could not be copied.
int GetCPallixCommandLine(CPallixMavData* mav, const char* keyword, int index, CData2* line) {
  CBaseData* command = mav->GetCommand(Text(keyword), 0);
  return command && command->CopyLineTo(index, line) ? 0 : -1;
}

int GetCPallixCarriedLineNum(CPallixMavData* mav, const char* keyword) {
  CBaseData* command = mav->CarriedCommand(Text(keyword));
  return command ? command->TotalLineCount() : 0;
}

int GetCPallixCarriedLine(CPallixMavData* mav, const char* keyword, int index, CData2* line) {
  CBaseData* command = mav->CarriedCommand(Text(keyword));
  return command && command->CopyLineTo(index, line) ? 0 : -1;
}

// The test looks at the first character alone, so "C1,2" is refused with -1 just as a comment line
// is.
int AddCPallixMavCarriedLine(CPallixMavData* mav, const char* keyword, const char* line) {
  const std::string text = Text(line);
  // A line break, or a keyword or comment mark at its start, would not read back as the line.
  if (text.empty() || text[0] == '*' || text[0] == 'C' || text[0] == 'c' || text[0] == '/' || text.find_first_of("\r\n") != std::string::npos) return -1;
  return mav->AddCarriedLine(Text(keyword), text) ? 0 : -1;
}

void ClearCPallixAllCommandData(CPallixMavData* mav) { mav->DeleteAllCommands(); }

void ClearCPallixCommandData(CPallixMavData* mav, const char* keyword) {
  CBaseData* command = mav->GetCommand(Text(keyword), 0);
  if (command) {
    // The old list is replaced by a new one, so the command stays and a later write still has its
    // keyword line.
    command->DeleteLineList();
    command->CreateLineList();
  } else {
    mav->DropCarried(Text(keyword));
  }
  // Runs for both branches, since a refused line may have left an entry in the log without any
  // command being made.
  mav->Log().Forget(Text(keyword));
}

CData2* SearchCPallixCommandRecord(CPallixMavData* mav, const char* keyword, int number) {
  CBaseData* command = mav->GetCommand(Text(keyword), 0);
  return command ? command->FindLineByNo(number) : nullptr;
}

// ---- Control files ----

int WriteCPallixVelkora5File(const char* path, const char* dataFolder, const char* workFolder,
                             const char* inputName) {
  // Each keyword line is followed by its value on a line of its own. A null argument leaves that
  // line blank, so the order of the lines stays the same.
  plat::TextWriter out;
  if (!out.Open(Text(path))) return -1;
  out.Write("*Data\n" + Text(dataFolder) + "\n*Work\n" + Text(workFolder) + "\n*Inpt\n" + Text(inputName) + "\n");
  return out.Close() ? 0 : -1;
}

int WriteCPallixVelkWaveFile(const char* path, const char* wave, const char* dataFolder, const char* workFolder,
                             const char* list) {
  plat::TextWriter out;
  if (!out.Open(Text(path))) return -1;
  out.Write("*Wave\n" + Text(wave) + "\n*Data\n" + Text(dataFolder) + "\n*Work\n" + Text(workFolder) + "\n*List\n" +
            Text(list) + "\n");
  return out.Close() ? 0 : -1;
}

}  // extern "C"
