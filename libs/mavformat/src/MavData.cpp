/*
 * Holds the blocks of a solver input file and moves them between disk and memory. A fixed table
 * gives each known keyword a slot, whose number is both the index into m_commands and the write
 * position; blocks under other keywords sit in m_carried in the order they were opened. Read hands
 * each data line to the block opened by the latest keyword line, builders reach the slots through
 * BuilderCommand, and Write sends the blocks out through their own WriteCommand. The commands
 * share m_log, and a refusal held there stops Write before it touches the disk.
 */
#include "MavData.h"

#include <algorithm>
#include <new>
#include <unordered_map>

#include "Pallix.h"
#include "platform/file.h"
#include "platform/textfile.h"

namespace {

// One row per slot: row 0 is "*Disp", row 1 "*Weig", row 92 "*RestData". Moving a row therefore
// moves its block in the written file.
struct KeywordEntry {
  const char* keyword;
  CBaseData* (*create)();
};

// Gives every command class the same function type, so that the table can hold it. Null comes back
// when there is no memory for the object; otherwise the caller owns it.
template <class T>
CBaseData* Make() {
  return new (std::nothrow) T();
}

// The keywords in the order they are written, each with its command class.
// clang-format off
const KeywordEntry kKeywords[kMavKeywordCount] = {
    {"*Disp", Make<CDispData>},         {"*Weig", Make<CWeigData>},
    {"*Modl", Make<CModlData>},         {"*Flor", Make<CFlorData>},
    {"*Fram", Make<CFramData>},         {"*FramMaEl", Make<CFramMaElData>},
    {"*Grid", Make<CGridData>},         {"*Panl", Make<CPanlData>},
    {"*FlorPont", Make<CFlorPontData>}, {"*Titl", Make<CTitlData>},
    {"*FlorName", Make<CFlorNameData>}, {"*Unit", Make<CUnitData>},
    {"*Eign", Make<CEignData>},         {"*Damp", Make<CDampData>},
    {"*Resp", Make<CRespData>},         {"*Wave", Make<CWave>},
    {"*Grop", Make<CGrop>},             {"*Case", Make<CCase>},
    {"*PanlData", Make<CPanlDataData>}, {"*GridLeng", Make<CGridLengData>},
    {"*PanlCord", Make<CPanlCordData>}, {"*FlPoCord", Make<CFlPoCordData>},
    {"*FlorWeig", Make<CFlorWeigData>}, {"*BaseWeig", Make<CBaseWeigData>},
    {"*PanlWeig", Make<CPanlWeigData>}, {"*FlorCord", Make<CFlorCordData>},
    {"*BaseCord", Make<CBaseCordData>}, {"*FrMaCord", Make<CFrMaCordData>},
    {"*ModeDamp1", Make<CModeDamp1Data>}, {"*FrElSkel", Make<CFrElSkelData>},
    {"*RockSkel", Make<CRockSkelData>}, {"*FlorHeig", Make<CFlorHeigData>},
    {"*FlorDamp3", Make<CFlorDamp3>},   {"*FlorStep", Make<CFlorStep>},
    {"*Sway", Make<CSwayData>},         {"*Rock", Make<CRockData>},
    {"*MuSS", Make<CMuSS>},             {"*BaseMuSS", Make<CBaseMuSSData>},
    {"*FlorElem", Make<CFlorElem>},     {"*FlElData", Make<CFlElData>},
    {"*FramName", Make<CFramNameData>}, {"*FrMaData", Make<CFrMaData>},
    {"*FrElData", Make<CFrElData>},     {"*FrElName", Make<CFrElName>},
    {"*FrElModl", Make<CFrElModl>},     {"*FrElDamp4", Make<CFrElDamp4>},
    {"*FrElDamp5", Make<CFrElDamp5>},   {"*FrElDuct", Make<CFrElDuct>},
    {"*FrElStep", Make<CFrElStep>},     {"*FrElRest", Make<CFrElRest>},
    {"*GropName", Make<CGropName>},     {"*CaseName", Make<CCaseName>},
    {"*WaveData", Make<CWaveData>},     {"*WaveTime", Make<CWaveTime>},
    {"*CaseWave", Make<CCaseWave>},     {"*WaveStep", Make<CWaveStep>},
    {"*GridName", Make<CGridName>},     {"*BMSSCord", Make<CBMSSCordData>},
    {"*FramModl", Make<CFramModlData>}, {"*FrElType", Make<CFrElType>},
    {"*FrElStif", Make<CFrElStifData>}, {"*FrElYild", Make<CFrElYild>},
    {"*FrElDisp", Make<CFrElDisp>},     {"*FrElPlas", Make<CFrElPlas>},
    {"*FrESPlas", Make<CFrESPlas>},     {"*FrEBStif", Make<CFrEBStif>},
    {"*FrESStif", Make<CFrESStif>},     {"*Rest", Make<CRest>},
    {"*RestName", Make<CRestName>},     {"*BMSSRest", Make<CBMSSRest>},
    {"*BaseStep", Make<CBaseStep>},     {"*BMSSStep", Make<CBMSSStep>},
    {"*FlElStep", Make<CFlElStep>},     {"*SwayCord", Make<CSwayCord>},
    {"*SwayName", Make<CSwayName>},     {"*SwayStep", Make<CSwayStep>},
    {"*SwayRest", Make<CSwayRest>},     {"*SwayDamp4", Make<CSwayDamp4>},
    {"*SwayDamp5", Make<CSwayDamp5>},   {"*SwayStif", Make<CSwayStif>},
    {"*BMSSName", Make<CBMSSName>},     {"*MuSSStep", Make<CMuSSStep>},
    {"*MuSSName", Make<CMuSSName>},     {"*MuSSData", Make<CMuSSData>},
    {"*MuSSCord", Make<CMuSSCord>},     {"*MuSSType", Make<CMuSSType>},
    {"*MuSSStif", Make<CMuSSStif>},     {"*MuSSYild", Make<CMuSSYild>},
    {"*MuSSPlas", Make<CMuSSPlas>},     {"*MuSSDamp4", Make<CMuSSDamp4>},
    {"*MuSSDamp5", Make<CMuSSDamp5>},   {"*MuSSDuct", Make<CMuSSDuct>},
    {"*RestData", Make<CRestData>},
};
// clang-format on

// The blocks a restoring-force modeller's file contributes.
const char* const kModelerKeywords[] = {"*FramModl", "*FrElYild", "*FrElPlas", "*FrESPlas",
                                        "*FrElType", "*FrElDisp", "*FrESStif", "*FrEBStif"};

// Compares the whole keyword, so one with trailing text does not match.
bool IsModelerKeyword(const std::string& keyword) {
  for (const char* k : kModelerKeywords) {
    if (keyword == k) return true;
  }
  return false;
}

}  // namespace

CPallixMavData::CPallixMavData() = default;

// Members are destroyed in reverse order, which would end m_log before the commands that were
// given its address. Emptying the object here lets them go while the log still exists.
CPallixMavData::~CPallixMavData() { DeleteAllCommands(); }

const char* CPallixMavData::KeywordAt(int slot) { return kKeywords[slot].keyword; }

// The map from keyword to slot is built once, on the first call, and shared by all objects.
int CPallixMavData::SlotOf(const std::string& keyword) {
  static const std::unordered_map<std::string, int> index = [] {
    std::unordered_map<std::string, int> m;
    for (int i = 0; i < kMavKeywordCount; ++i) m.emplace(kKeywords[i].keyword, i);
    return m;
  }();
  auto it = index.find(keyword);
  return it == index.end() ? -1 : it->second;
}

// The old command goes first, so when allocation fails the slot is left empty and null is
// returned. The slot is not range-checked: it must be 0 to 92.
CBaseData* CPallixMavData::CreateCommandObject(int slot) {
  DeleteCommandObject(slot);
  CBaseData* command = kKeywords[slot].create();
  if (command) command->SetLog(&m_log);
  m_commands[slot].reset(command);
  return command;
}

void CPallixMavData::DeleteCommandObject(int slot) {
  m_commands[slot].reset();
  m_log.Forget(kKeywords[slot].keyword);
}

// Deleting the slots makes the log forget only keywords of the table, so ForgetAll is needed for
// the carried ones too.
void CPallixMavData::DeleteAllCommands() {
  for (int i = 0; i < kMavKeywordCount; ++i) DeleteCommandObject(i);
  m_carried.clear();
  m_log.ForgetAll();
}

// Replace is handled before create: with both flags the caller gets a fresh command, with create
// alone an existing one is kept, and with replace alone the slot ends empty and null is returned.
CBaseData* CPallixMavData::GetCommand(const std::string& keyword, int flags) {
  const int slot = SlotOf(keyword);
  if (slot < 0) return nullptr;
  if (flags & MAV_COMMAND_REPLACE) DeleteCommandObject(slot);
  if (m_commands[slot] == nullptr && (flags & MAV_COMMAND_CREATE)) return CreateCommandObject(slot);
  return m_commands[slot].get();
}

// The cache compares the pointer, not the text. A buffer reused for another keyword would get the
// slot of the first one, so pass only literals. Unknown keywords are cached as -1. Unlike
// OpenCommand, this keeps a command that already exists.
CBaseData* CPallixMavData::BuilderCommand(const char* keyword) {
  auto known = m_builderSlots.find(keyword);
  if (known == m_builderSlots.end()) known = m_builderSlots.emplace(keyword, SlotOf(keyword)).first;
  const int slot = known->second;
  if (slot < 0) return nullptr;
  return m_commands[slot] ? m_commands[slot].get() : CreateCommandObject(slot);
}

CBaseData* CPallixMavData::CarriedCommand(const std::string& keyword) const {
  for (const auto& command : m_carried)
    if (command->GetKeyword() == keyword) return command.get();
  return nullptr;
}

CBaseData* CPallixMavData::OpenCarriedCommand(const std::string& keyword) {
  // "*End" closes the data: nothing after it is read.
  if (keyword.rfind("*End", 0) == 0) return nullptr;
  // Dropping the old block first keeps keywords unique in m_carried; a reopened block moves to the
  // end of the carried order.
  std::erase_if(m_carried, [&](const auto& command) { return command->GetKeyword() == keyword; });
  CBaseData* command = new (std::nothrow) CVerbatimData(keyword.c_str());
  if (!command) return nullptr;
  command->SetLog(&m_log);
  m_carried.emplace_back(command);
  return command;
}

// Adds to a block that is already there instead of replacing it. "*End" also gives false, because
// no block can be opened for it.
bool CPallixMavData::AddCarriedLine(const std::string& keyword, std::string_view line) {
  if (SlotOf(keyword) >= 0 || keyword.empty() || keyword[0] != '*') return false;
  CBaseData* command = CarriedCommand(keyword);
  if (!command) command = OpenCarriedCommand(keyword);
  if (!command) return false;
  command->AddReadLine(line);
  return true;
}

void CPallixMavData::DropCarried(const std::string& keyword) {
  std::erase_if(m_carried, [&](const auto& command) { return command->GetKeyword() == keyword; });
}

int CPallixMavData::Read(const std::string& path, bool modelerOnly) {
  plat::TextReader file;
  if (!file.Open(path)) return -1;
  const bool gridLengGuard = path.find("tvkp.mav") != std::string::npos;
  // A keyword given again in one file goes on with its block, as the solvers read it: the
  // blocks are one. A keyword the object held before the file replaces what it held.
  std::array<bool, kMavKeywordCount> openedHere{};
  std::vector<std::string> carriedHere;
  // If the object held "*Disp" and the file gives "*Disp", "*Weig", "*Disp", the first one
  // replaces the held block and the third line returns to the block made by the first.
  auto open = [&](const std::string& keyword) -> CBaseData* {
    const int slot = SlotOf(keyword);
    if (slot < 0) return nullptr;
    if (openedHere[static_cast<size_t>(slot)]) return GetCommand(keyword, 0);
    openedHere[static_cast<size_t>(slot)] = true;
    return OpenCommand(keyword);
  };
  auto openCarried = [&](const std::string& keyword) -> CBaseData* {
    if (std::find(carriedHere.begin(), carriedHere.end(), keyword) != carriedHere.end()) return CarriedCommand(keyword);
    CBaseData* command = OpenCarriedCommand(keyword);
    if (command) carriedHere.push_back(keyword);
    return command;
  };
  CBaseData* current = nullptr;
  bool skipping = false, carried = false;
  std::string raw;
  while (file.ReadLine(raw)) {
    const std::string_view line = plat::Trim(raw, pallix::kInputBlanks);
    if (line.empty()) continue;
    const char first = line[0];
    if (first == 'C' || first == 'c' || first == '/') continue;
    if (first == '*') {
      // The keyword is the whole trimmed line, so "*Disp 1" is not "*Disp" and becomes a carried
      // block of its own.
      const std::string keyword(line);
      carried = false;
      if (modelerOnly) {
        // Other keywords set current to null, so their lines are passed over and nothing is
        // carried.
        current = IsModelerKeyword(keyword) ? open(keyword) : nullptr;
        skipping = false;
      } else if (keyword.rfind("*GridLeng", 0) == 0 && gridLengGuard && GetCommand("*GridLeng", 0) != nullptr &&
                 !openedHere[static_cast<size_t>(SlotOf("*GridLeng"))]) {
        // A template file must not replace the grid spacing already read.
        skipping = true;
      } else {
        current = open(keyword);
        carried = current == nullptr;
        if (carried) current = openCarried(keyword);
        skipping = false;
      }
      continue;
    }
    // The skip flag is needed because a guarded "*GridLeng" leaves current on the previous block,
    // which would otherwise take its lines.
    if (current == nullptr || skipping) continue;
    // Blocks the library does not know may be laid out in fixed columns: their lines keep their
    // leading blanks.
    if (carried) {
      current->AddReadLine(plat::Trim(raw, pallix::kInputBlanks, plat::Ends::Back));
    } else {
      current->AddReadLine(line);
    }
  }
  // A file not read to its end leaves nothing, as one that cannot be opened: a part of it
  // would pass for the whole.
  if (file.Failed()) {
    // This also removes what the object held before the call.
    DeleteAllCommands();
    return -1;
  }
  file.Close();
  return 0;
}

int CPallixMavData::Write(const std::string& path, bool withEnd) {
  // A line that a builder refused or that cannot be written leaves the whole file unwritten:
  // the file holds commands the model does not own, so it is never replaced by a part of it.
  if (m_log.HasRefusals()) {
    m_log.Add(path + ": not written, a line was refused");
    return -1;
  }
  // Declared before the writer, so that on an early return the writer is destroyed first.
  plat::FileReplacement replacement;
  plat::TextWriter file;
  if (!replacement.Begin(path) || !file.Open(replacement.TempPath())) return -1;
  int result = 0;
  // Carried blocks go out when the loop reaches this slot, even if it holds no command.
  const int restData = SlotOf("*RestData");
  for (int i = 0; i < kMavKeywordCount && result == 0; ++i) {
    // "*RestData" stays last: a definition appended after the file is read as one of its lines.
    if (i == restData)
      for (size_t k = 0; k < m_carried.size() && result == 0; ++k) result = m_carried[k]->WriteCommand(file);
    if (m_commands[i] && result == 0) result = m_commands[i]->WriteCommand(file);
  }
  file.Write("\n");
  if (withEnd) file.Write("*End\n");
  // Close comes first in the test so that it runs even after a failed command, and before Commit
  // puts the new file in place.
  if (!file.Close() || result != 0) {
    if (result != 0) m_log.Add(path + ": not written, a line cannot be written");
    return -1;
  }
  return replacement.Commit() ? 0 : -1;
}
