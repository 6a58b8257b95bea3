// The commands of the solver input: one object per keyword block, holding the block's data
// lines as line records of a data-tree list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MavFormat.h"
#include "MavTree.h"

class CQuorStrTok;

namespace plat {
class TextWriter;
}

// Problems met while building or writing lines (a text value that would split its line,
// panel ranges beyond the table), reported on standard error. A line that a builder refused
// holds the file back: it is not written while the refused line's command stands.
class CMavLog {
 public:
  void Add(const std::string& message);
  void Refuse(const std::string& keyword, const std::string& message);
  // The command was emptied: its refused lines no longer matter.
  void Forget(const std::string& keyword);
  void ForgetAll() { m_refused.clear(); }
  bool HasRefusals() const { return !m_refused.empty(); }

 private:
  std::vector<std::string> m_refused;  // keywords, once per refused line
};

// What becomes of a stored line when its command is written.
enum class LineOutcome {
  kWritten,
  kSkipped,
  kRefused
};

class CBaseData {
 public:
  CBaseData(const char* keyword, const char* lineFormat);
  virtual ~CBaseData();
  CBaseData(const CBaseData&) = delete;
  CBaseData& operator=(const CBaseData&) = delete;

  // Appends one line record holding the text in string 0 and its columns in the slots.
  virtual CData2* ParseLine(const std::string& text);
  // Append a line whose record is made only when the line list is asked for, so that the lines
  // of a command emptied before it is written are never parsed. A built line is one a builder
  // rendered from one value per column of the line format, each of the column's kind: the
  // writer can take its text as it stands where the keyword's rules allow.
  void AddReadLine(std::string_view text) { AddPendingLine(text, PendingKind::kRead); }
  void AddBuiltLine(std::string_view text, bool valuesMatchColumns) {
    AddPendingLine(text, valuesMatchColumns ? PendingKind::kBuilt : PendingKind::kRead);
  }
  // Writes the keyword line and the data lines; 0, or -1 when a line cannot be written as it
  // stands (nothing of it is written).
  virtual int WriteCommand(plat::TextWriter& file);
  virtual void CreateLineList();
  virtual void DeleteLineList();
  // The last line whose first integer column equals the number.
  virtual CData2* FindLineByNo(int number);
  virtual std::string GetLineFormat(int modelCode);

  // Appends copies of this command's lines to the other command; gives the other.
  CBaseData* AppendLinesTo(CBaseData* other);

  const std::string& GetKeyword() const { return m_strKeyword; }
  // Lines of the command: those with records and those kept as text.
  int TotalLineCount() const { return pallix::LineCount(m_pLineList) + static_cast<int>(m_pendingCount); }
  // Line `index` parsed into `into` (a line record) as its record holds it, without making the
  // command's records: one line at a time costs no more than the line. False when there is none.
  bool CopyLineTo(int index, CData2* into);
  // The line list with every line added so far. A list once handed out gets its records at
  // once from then on, so that whoever holds it sees each line as it is added.
  CData2Ext* GetLineList();
  // The columns of the line format (code 0).
  const std::vector<pallix::Column>& LineColumns();
  // The long slot of an output switch that a builder writes as -1 when it is given 0 (the data's
  // "off"); -1 for none. A 0 read from a file is the solvers' "on" and stays 0.
  virtual int BuiltZeroAsMinusOne() const { return -1; }
  int GetEmptyFlags() const { return m_nEmptyFlags; }
  void SetEmptyFlags(int flags) { m_nEmptyFlags = flags; }
  int GetColumnMask() const { return m_nColumnMask; }
  void SetColumnMask(int mask) { m_nColumnMask = mask; }
  void SetLog(CMavLog* log) { m_pLog = log; }

 protected:
  enum class PendingKind : unsigned char {
    kRead,
    kBuilt
  };

  void Log(const std::string& message);
  // A keyword whose parsing changes the command itself parses each line as it comes.
  virtual bool DefersParse() const { return true; }
  // Makes the records of the pending lines, in order, after those already in the list.
  void ParsePending();
  size_t PendingCount() const { return m_pendingCount; }
  // Hands the pending lines' texts (and whether a builder made them) to `f` in order while it
  // gives true; false when it stopped.
  template <class F>
  bool ForEachPending(F f) const;
  // The text parsed into a record of the command's own, as ParseLine parses it into the list,
  // without adding it there; valid until the next call.
  CData2* ParseScratch(std::string_view text);
  // Whether lines were given records (the list handed out, or a parse that could not wait).
  bool HasRecords() const { return pallix::LineCount(m_pLineList) > 0 || m_listHandedOut; }
  // Appends the texts of another command's pending lines, as they are.
  void AppendPendingOf(const CBaseData& other);

  std::string m_strKeyword;
  std::string m_strLineFormat;
  int m_nEmptyFlags = 0;
  int m_nColumnMask = 0xFFFF;
  CData2Ext* m_pLineList = nullptr;
  CMavLog* m_pLog = nullptr;

 private:
  void AddPendingLine(std::string_view text, PendingKind kind);

  // Lines after those of the list, not parsed yet: each its length, doubled, plus 1 for a built
  // line (seven bits a byte, the last byte below 128) and its bytes, one after the other in
  // blocks of a fixed size, so that a growing command never moves what it holds and a short line
  // costs a byte beyond its text.
  std::vector<std::string> m_pendingBlocks;
  size_t m_pendingCount = 0;
  // Where each pending line starts (block << 32 | offset), made when a line is asked by number.
  std::vector<uint64_t> m_pendingIndex;
  CData2Ext* m_scratch = nullptr;
  bool m_parsingScratch = false;
  bool m_listHandedOut = false;
  std::vector<pallix::Column> m_lineColumns;
  bool m_lineColumnsKnown = false;
};

// How a formatted keyword departs from the common reading and writing rules.
struct MavLineRules {
  const char* parseFormat = nullptr;  // the layout read, when it differs from the line format
  bool firstLineOnly = false;         // only the first line is written
  int zeroAsMinusOne = -1;            // long a builder writes as -1 when it is given 0
};

// A keyword written from its stored values in its line format.
class CFormattedData : public CBaseData {
 public:
  CFormattedData(const char* keyword, const char* lineFormat, MavLineRules rules = {});

  CData2* ParseLine(const std::string& text) override;
  int WriteCommand(plat::TextWriter& file) override;
  int BuiltZeroAsMinusOne() const override { return m_rules.zeroAsMinusOne; }

 protected:
  // Stores the columns of the layout from the split line.
  static void StoreColumns(CQuorStrTok& tok, const std::vector<pallix::Column>& layout, CData2* line);
  // The text of one line, or why it is not written.
  virtual LineOutcome RenderLine(CData2* line, std::string& out);
  // The same for a built line, from the text the builder made: what its record would write.
  virtual LineOutcome RenderBuilt(std::string_view built, std::string& out);
  // Whether RenderBuilt serves this keyword; the others write every line from its record.
  virtual bool WritesBuiltLines() const { return true; }
  // Renders the values of the line format. A text that cannot stand in a data line is written
  // as it was read when it was read in quotes; otherwise it refuses the line.
  LineOutcome RenderColumns(CData2* line, const std::vector<pallix::Column>& layout, std::string& out);

  MavLineRules m_rules;
  std::vector<pallix::Column> m_writeLayout;
  std::vector<pallix::Column> m_parseLayout;
};

// Lines kept and written exactly as read, every byte of them (a NUL included).
class CVerbatimData : public CBaseData {
 public:
  explicit CVerbatimData(const char* keyword) : CBaseData(keyword, "") {}
  CData2* ParseLine(const std::string& text) override;
  int WriteCommand(plat::TextWriter& file) override;
};

// "*Disp" and "*Fram": the first line of another file's command fills the zero columns.
class CFirstLineMergeData : public CFormattedData {
 public:
  CFirstLineMergeData(const char* keyword, const char* lineFormat, std::vector<int> mergedLongs);
  virtual int MergeFirstLine(CBaseData* other);

 private:
  std::vector<int> m_mergedLongs;
};

class CDispData final : public CFirstLineMergeData {
 public:
  CDispData();
};

class CFramData final : public CFirstLineMergeData {
 public:
  CFramData();
};

class CFlorWeigData final : public CFormattedData {
 public:
  CFlorWeigData();

 protected:
  LineOutcome RenderLine(CData2* line, std::string& out) override;
  bool WritesBuiltLines() const override { return false; }
};

// "*FrElYild" and "*FrESStif": four reals in text columns, written as the column mask says.
class CMaskedRealData : public CFormattedData {
 public:
  explicit CMaskedRealData(const char* keyword);

 protected:
  LineOutcome RenderLine(CData2* line, std::string& out) override;
  LineOutcome RenderBuilt(std::string_view built, std::string& out) override;
};

class CFrElYild final : public CMaskedRealData {
 public:
  CFrElYild() : CMaskedRealData("*FrElYild") {}
};

class CFrESStif final : public CMaskedRealData {
 public:
  CFrESStif() : CMaskedRealData("*FrESStif") {}
};

class CFrElData final : public CFormattedData {
 public:
  CFrElData();
  CData2* ParseLine(const std::string& text) override;

 protected:
  LineOutcome RenderLine(CData2* line, std::string& out) override;
  LineOutcome RenderBuilt(std::string_view built, std::string& out) override;
};

class CFlorDamp3 final : public CFormattedData {
 public:
  CFlorDamp3();
  CData2* ParseLine(const std::string& text) override;

 protected:
  LineOutcome RenderLine(CData2* line, std::string& out) override;
  // Parsing gathers the empty-column flags, which a builder then replaces.
  bool DefersParse() const override { return false; }
  bool WritesBuiltLines() const override { return false; }
};

class CFrElType final : public CFormattedData {
 public:
  CFrElType();
  CData2* ParseLine(const std::string& text) override;
};

class CFlElData final : public CFormattedData {
 public:
  CFlElData();

 protected:
  LineOutcome RenderLine(CData2* line, std::string& out) override;
  bool WritesBuiltLines() const override { return false; }
};

// "*SwayRest": the real after the definition number, which the solvers read as the other
// elements' restoring-force lines give it, is written when it is not 0.
class CSwayRest final : public CFormattedData {
 public:
  CSwayRest() : CFormattedData("*SwayRest", "%d,%d,%d,%d,%f") {}

 protected:
  LineOutcome RenderLine(CData2* line, std::string& out) override;
  bool WritesBuiltLines() const override { return false; }
};

class CFrElRest final : public CFormattedData {
 public:
  CFrElRest();

 protected:
  LineOutcome RenderLine(CData2* line, std::string& out) override;
  LineOutcome RenderBuilt(std::string_view built, std::string& out) override;
};

class CRestData final : public CBaseData {
 public:
  CRestData();
  CData2* ParseLine(const std::string& text) override;
  int WriteCommand(plat::TextWriter& file) override;
  // The layout of the code from the table the pre-check reads the lines with; "%d,%d,%d" for a
  // code that has none.
  std::string GetLineFormat(int modelCode) override;
};

// Plain keywords: their own class each, the rules of their line format.
#define PALLIX_FORMATTED_COMMAND(Class, Keyword, Format, ...)               \
  class Class final : public CFormattedData {                               \
   public:                                                                  \
    Class() : CFormattedData(Keyword, Format, MavLineRules{__VA_ARGS__}) {} \
  };
#define PALLIX_VERBATIM_COMMAND(Class, Keyword) \
  class Class final : public CVerbatimData {    \
   public:                                      \
    Class() : CVerbatimData(Keyword) {}         \
  };

PALLIX_VERBATIM_COMMAND(CUnitData, "*Unit")
PALLIX_VERBATIM_COMMAND(CFrElSkelData, "*FrElSkel")
PALLIX_VERBATIM_COMMAND(CRockSkelData, "*RockSkel")

PALLIX_FORMATTED_COMMAND(CWeigData, "*Weig", "%d,%d,%d", .firstLineOnly = true)
// "*Modl" and "*Eign": the solvers read five values; those beyond the line format are read too
// and written up to the last one that is not 0.
class CTrailingIntsData : public CFormattedData {
 public:
  CTrailingIntsData(const char* keyword, const char* lineFormat)
      : CFormattedData(keyword, lineFormat, MavLineRules{.parseFormat = "%d,%d,%d,%d,%d", .firstLineOnly = true}) {}

 protected:
  LineOutcome RenderLine(CData2* line, std::string& out) override;
  bool WritesBuiltLines() const override { return false; }
};
class CModlData final : public CTrailingIntsData {
 public:
  CModlData() : CTrailingIntsData("*Modl", "%d,%d,%d") {}
};
class CEignData final : public CTrailingIntsData {
 public:
  CEignData() : CTrailingIntsData("*Eign", "%d") {}
};
PALLIX_FORMATTED_COMMAND(CDampData, "*Damp", "%d,%d", .firstLineOnly = true)
PALLIX_FORMATTED_COMMAND(CRespData, "*Resp", "%d,%d,%d,%d,%d,%d,%d,%d", .firstLineOnly = true)
PALLIX_FORMATTED_COMMAND(CFlorData, "*Flor", "%d")
PALLIX_FORMATTED_COMMAND(CFramMaElData, "*FramMaEl", "%d,%d,%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CGridData, "*Grid", "%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CPanlData, "*Panl", "%d")
PALLIX_FORMATTED_COMMAND(CFlorPontData, "*FlorPont", "%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CTitlData, "*Titl", "%d,%s")
PALLIX_FORMATTED_COMMAND(CFlorNameData, "*FlorName", "%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CWave, "*Wave", "%d")
PALLIX_FORMATTED_COMMAND(CGrop, "*Grop", "%d")
PALLIX_FORMATTED_COMMAND(CCase, "*Case", "%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CPanlDataData, "*PanlData", "%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CGridLengData, "*GridLeng", "%d,%d,%d,%.1f")
PALLIX_FORMATTED_COMMAND(CPanlCordData, "*PanlCord", "%d,%d,%d,%d,%f,%f")
PALLIX_FORMATTED_COMMAND(CFlPoCordData, "*FlPoCord", "%d,%d,%d,%d,%d,%d,%.1f,%.1f")
// "*BaseWeig": the foundation's weight, then up to four more values of a sway-rocking foundation
// that the solvers read; those are written only up to the last one that is not 0.
class CBaseWeigData final : public CFormattedData {
 public:
  CBaseWeigData() : CFormattedData("*BaseWeig", "%.2f", MavLineRules{.parseFormat = "%f,%f,%f,%f,%f"}) {}

 protected:
  LineOutcome RenderLine(CData2* line, std::string& out) override;
  bool WritesBuiltLines() const override { return false; }
};
PALLIX_FORMATTED_COMMAND(CPanlWeigData, "*PanlWeig", "%d,%d,%f,%f,%f,%f,%f,%d,%f,%f,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CFlorCordData, "*FlorCord", "%d,%d,%d,%d,%.1f,%.1f")
PALLIX_FORMATTED_COMMAND(CBaseCordData, "*BaseCord", "%d,%d,%f,%f")
PALLIX_FORMATTED_COMMAND(CFrMaCordData, "*FrMaCord", "%d,%d,%d,%d,%d,%d,%.1f,%d,%d,%.1f,%.1f,%d,%d,%.1f,%.1f")
PALLIX_FORMATTED_COMMAND(CModeDamp1Data, "*ModeDamp1", "%d,%d,%f")
PALLIX_FORMATTED_COMMAND(CFlorHeigData, "*FlorHeig", "%d,%d,%d,%f")
PALLIX_FORMATTED_COMMAND(CFlorStep, "*FlorStep", "%d,%d,%d", .zeroAsMinusOne = 2)
PALLIX_FORMATTED_COMMAND(CSwayData, "*Sway", "%d,%d")
PALLIX_FORMATTED_COMMAND(CRockData, "*Rock", "%d,%d")
PALLIX_FORMATTED_COMMAND(CMuSS, "*MuSS", "%d")
PALLIX_FORMATTED_COMMAND(CBaseMuSSData, "*BaseMuSS", "%d")
PALLIX_FORMATTED_COMMAND(CFlorElem, "*FlorElem", "%d")
PALLIX_FORMATTED_COMMAND(CFramNameData, "*FramName", "%d,%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CFrMaData, "*FrMaData", "%d,%d,%d,%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CFrElName, "*FrElName", "%d,%d,%d,%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CFrElModl, "*FrElModl", "%d,%d,%d,%d,%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CFrElDamp4, "*FrElDamp4", "%d,%d,%d,%d,%d,%f,%f")
PALLIX_FORMATTED_COMMAND(CFrElDamp5, "*FrElDamp5", "%d,%d,%d,%d,%d,%f")
PALLIX_FORMATTED_COMMAND(CFrElDuct, "*FrElDuct", "%d,%d,%d,%d,%d,%d,%f")
PALLIX_FORMATTED_COMMAND(CFrElStep, "*FrElStep", "%d,%d,%d,%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CGropName, "*GropName", "%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CCaseName, "*CaseName", "%d,%d,%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CWaveData, "*WaveData", "%d,%d,%s,%d,%f,%f,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CWaveTime, "*WaveTime", "%d,%f,%f,%f,%d,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CCaseWave, "*CaseWave", "%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CWaveStep, "*WaveStep", "%d", .zeroAsMinusOne = 0)
PALLIX_FORMATTED_COMMAND(CGridName, "*GridName", "%d,%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CBMSSCordData, "*BMSSCord", "%d,%d,%f,%d,%d,%f,%f")
PALLIX_FORMATTED_COMMAND(CFramModlData, "*FramModl", "%d,%d,%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CFrElStifData, "*FrElStif", "%d,%d,%d,%d,%d,%f,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CFrElDisp, "*FrElDisp", "%d,%d,%d,%d,%d,%f,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CFrElPlas, "*FrElPlas", "%d,%d,%d,%d,%d,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CFrESPlas, "*FrESPlas", "%d,%d,%d,%d,%d,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CFrEBStif, "*FrEBStif", "%d,%d,%d,%d,%d,%f,%f")
PALLIX_FORMATTED_COMMAND(CRest, "*Rest", "%d")
PALLIX_FORMATTED_COMMAND(CRestName, "*RestName", "%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CBMSSRest, "*BMSSRest", "%d,%d,%d,%f")
PALLIX_FORMATTED_COMMAND(CBaseStep, "*BaseStep", "%d", .zeroAsMinusOne = 0)
PALLIX_FORMATTED_COMMAND(CBMSSStep, "*BMSSStep", "%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CFlElStep, "*FlElStep", "%d,%d,%d", .zeroAsMinusOne = 2)
PALLIX_FORMATTED_COMMAND(CSwayCord, "*SwayCord", "%d,%d,%d,%d,%f,%d,%d,%f,%f,%d,%d,%f,%f")
PALLIX_FORMATTED_COMMAND(CSwayName, "*SwayName", "%d,%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CSwayStep, "*SwayStep", "%d,%d,%d,%d")

// A sixth column is read (the layout shared with "*SwayStif") but never written.
PALLIX_FORMATTED_COMMAND(CSwayDamp4, "*SwayDamp4", "%d,%d,%d,%f,%f", .parseFormat = "%d,%d,%d,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CSwayDamp5, "*SwayDamp5", "%d,%d,%d,%f")
PALLIX_FORMATTED_COMMAND(CSwayStif, "*SwayStif", "%d,%d,%d,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CBMSSName, "*BMSSName", "%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CMuSSStep, "*MuSSStep", "%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CMuSSName, "*MuSSName", "%d,%d,%s")
PALLIX_FORMATTED_COMMAND(CMuSSData, "*MuSSData", "%d,%d,%d,%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CMuSSCord, "*MuSSCord", "%d,%d,%f,%d,%d,%f,%f")
PALLIX_FORMATTED_COMMAND(CMuSSType, "*MuSSType", "%d,%d,%d,%d")
PALLIX_FORMATTED_COMMAND(CMuSSStif, "*MuSSStif", "%d,%d,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CMuSSYild, "*MuSSYild", "%d,%d,%f,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CMuSSPlas, "*MuSSPlas", "%d,%d,%f,%f,%f")
PALLIX_FORMATTED_COMMAND(CMuSSDamp4, "*MuSSDamp4", "%d,%d,%f,%f")
PALLIX_FORMATTED_COMMAND(CMuSSDamp5, "*MuSSDamp5", "%d,%d,%f")
PALLIX_FORMATTED_COMMAND(CMuSSDuct, "*MuSSDuct", "%d,%d,%d,%f")

#undef PALLIX_FORMATTED_COMMAND
#undef PALLIX_VERBATIM_COMMAND

namespace pallix {
// The length and kind at `at` of a block of pending lines; `at` moves to the line's bytes.
inline size_t PendingHead(const std::string& block, size_t& at, bool& built) {
  size_t head = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(block[at++]);
    head |= static_cast<size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  built = (head & 1) != 0;
  return head >> 1;
}
}  // namespace pallix

template <class F>
bool CBaseData::ForEachPending(F f) const {
  for (const std::string& block : m_pendingBlocks) {
    for (size_t at = 0; at < block.size();) {
      bool built = false;
      const size_t size = pallix::PendingHead(block, at, built);
      if (!f(std::string_view(block).substr(at, size), built)) return false;
      at += size;
    }
  }
  return true;
}
