// One solver input file in memory: a command slot per keyword, in the order the file is written.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MavCommand.h"

constexpr int kMavKeywordCount = 93;

class CPallixMavData {
 public:
  CPallixMavData();
  virtual ~CPallixMavData();
  CPallixMavData(const CPallixMavData&) = delete;
  CPallixMavData& operator=(const CPallixMavData&) = delete;

  // The command of the keyword (compared byte for byte) as the flags ask; null for a keyword
  // outside the 93 and for "*End".
  CBaseData* GetCommand(const std::string& keyword, int flags);
  CBaseData* OpenCommand(const std::string& keyword) { return GetCommand(keyword, 3); }
  CBaseData* CreateCommandObject(int slot);
  void DeleteCommandObject(int slot);
  void DeleteAllCommands();

  // The command in write position `slot` (0 to 92), or null.
  CBaseData* CommandAt(int slot) const { return m_commands[slot].get(); }
  static const char* KeywordAt(int slot);
  // Write position of the keyword, -1 when it is none of the 93.
  static int SlotOf(const std::string& keyword);

  // Reads the file's commands into the object: 0, or -1 when the file cannot be opened (the
  // object is unchanged) or was not read to its end (a file past the text bounds; the object is
  // emptied, so that no part of the file passes for it). A keyword of the file replaces what
  // the object held of it; given again in the file, it goes on with its block, as the solvers
  // read it.
  int Read(const std::string& path, bool modelerOnly);
  int Write(const std::string& path, bool withEnd);

  CMavLog& Log() { return m_log; }
  // The buffer the record builders render a line into, kept for the next line.
  std::string& LineBuffer() { return m_lineBuffer; }
  // The command of a builder's keyword (a literal of the builders), made when missing: the
  // builders name the same keyword line after line.
  CBaseData* BuilderCommand(const char* keyword);

  // Keywords outside the 93 that the file held: the solvers read more keywords than this
  // library knows, and the file must not lose them. Kept as read, written before "*RestData".
  CBaseData* CarriedCommand(const std::string& keyword) const;
  int CarriedCount() const { return static_cast<int>(m_carried.size()); }
  CBaseData* CarriedAt(int index) const { return m_carried[static_cast<size_t>(index)].get(); }
  // A line added to a carried block, made when missing; false for a keyword of the 93.
  bool AddCarriedLine(const std::string& keyword, std::string_view line);
  void DropCarried(const std::string& keyword);

 private:
  CBaseData* OpenCarriedCommand(const std::string& keyword);

  std::array<std::unique_ptr<CBaseData>, kMavKeywordCount> m_commands;
  std::vector<std::unique_ptr<CBaseData>> m_carried;
  CMavLog m_log;
  std::string m_lineBuffer;
  // The slots of the builders' keyword literals by address: a frame building's lines name some
  // fifteen keywords in turn, and hashing the text for every line was a tenth of a save.
  std::unordered_map<const char*, int> m_builderSlots;
};
