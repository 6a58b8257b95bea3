/*
 * Holds the data lines of keyword blocks and turns them back into file text. An added line is
 * normally packed as raw text in blocks and gets a record only when something needs the list
 * itself; a command's lines are therefore its records followed by its pending texts, and every
 * path here keeps that order. Each keyword's ParseLine fills a record's slots from the
 * comma-separated columns, and its RenderLine or WriteCommand reads the same slots back. Writing
 * visits the records first, then the pending texts, parsing those one at a time into a scratch
 * record or copying their text where the keyword allows. A refused line makes the formatted
 * keywords write nothing at all.
 */
#include "MavCommand.h"

#include <algorithm>
#include <cstdio>

#include "Pallix.h"
#include "QuorStrTok.h"
#include "platform/textfile.h"
#include "RestDataLayouts.h"

using namespace pallix;

// The message is an argument and not the format, so a percent sign in a keyword or text prints as
// it is.
void CMavLog::Add(const std::string& message) { std::fprintf(stderr, "Pallix: %s\n", message.c_str()); }

void CMavLog::Refuse(const std::string& keyword, const std::string& message) {
  Add(message);
  m_refused.push_back(keyword);
}

// Removes every entry of the keyword, however many of its lines were refused; refusals of other
// keywords still hold the file back.
void CMavLog::Forget(const std::string& keyword) { std::erase(m_refused, keyword); }

// ---- CBaseData ----

CBaseData::CBaseData(const char* keyword, const char* lineFormat)
    : m_strKeyword(keyword), m_strLineFormat(lineFormat) {
  // A virtual call in a constructor reaches CBaseData's own version, as does DeleteLineList in the
  // destructor; an override in a derived class would not run at either point.
  CreateLineList();
}

CBaseData::~CBaseData() {
  DeleteLineList();
  DeleteCData2Ext(m_scratch);
}

CData2* CBaseData::ParseLine(const std::string& text) {
  // Earlier pending lines must become records before this one is appended, or the order of the
  // block would change. During a scratch parse this is skipped: the list is swapped out then, and
  // the pending blocks may be in the middle of a walk.
  if (!m_parsingScratch) ParsePending();
  CData2* line = AppendLine(m_pLineList);
  // The raw text stays in string 0 beside the parsed columns; verbatim writing and the recovery of
  // quoted fields both read it there.
  SetString(line, 0, text);
  return line;
}

int CBaseData::WriteCommand(plat::TextWriter& file) {
  ParsePending();
  file.Write(m_strKeyword + "\n");
  const int count = LineCount(m_pLineList);
  for (int i = 0; i < count; ++i) file.Write(GetString(LineAt(m_pLineList, i), 0) + "\n");
  return 0;
}

// Overwrites the pointer without freeing a former list, so on a command in use DeleteLineList goes
// first. Clearing the flag lets new lines be kept as text again.
void CBaseData::CreateLineList() {
  m_pLineList = NewLineList();
  m_listHandedOut = false;
}

// Drops the pending texts along with the records and leaves the list null; CreateLineList has to
// follow before lines are parsed again.
void CBaseData::DeleteLineList() {
  DeleteCData2Ext(m_pLineList);
  m_pLineList = nullptr;
  m_pendingBlocks.clear();
  m_pendingIndex.clear();
  m_pendingCount = 0;
}

CData2Ext* CBaseData::GetLineList() {
  ParsePending();
  m_listHandedOut = true;
  return m_pLineList;
}

// Parsed at the first call and kept. By then the object is complete, so the virtual GetLineFormat
// reaches the keyword's own override.
const std::vector<Column>& CBaseData::LineColumns() {
  if (!m_lineColumnsKnown) {
    m_lineColumns = ParseLineFormat(GetLineFormat(0));
    m_lineColumnsKnown = true;
  }
  return m_lineColumns;
}

void CBaseData::AddPendingLine(std::string_view text, PendingKind kind) {
  // Once a holder has the list, or when parsing changes the command itself, the line cannot wait
  // as text.
  if (m_listHandedOut || !DefersParse()) {
    ParseLine(std::string(text));
    return;
  }
  constexpr size_t kBlockBytes = size_t(64) << 10;
  // Ten bytes are enough for the head: a 64-bit number at seven bits a byte takes at most ten.
  const size_t need = text.size() + 10;
  // A block without room is left as it is and a new one begun, so appending never reallocates a
  // block. A line longer than the usual block size gets a block reserved to its own need.
  if (m_pendingBlocks.empty() || m_pendingBlocks.back().capacity() - m_pendingBlocks.back().size() < need) {
    m_pendingBlocks.emplace_back();
    m_pendingBlocks.back().reserve(std::max(kBlockBytes, need));
  }
  std::string& block = m_pendingBlocks.back();
  // Low seven bits first, with the high bit set while more follow. A built text of 100 bytes has
  // head 201, stored as 0xC9 0x01; PendingHead reads 73 + 128 = 201, so size 100 and built. Texts
  // up to 63 bytes need a single head byte.
  for (size_t head = text.size() * 2 + (kind == PendingKind::kBuilt ? 1 : 0);; head >>= 7) {
    if (head < 0x80) {
      block.push_back(static_cast<char>(head));
      break;
    }
    block.push_back(static_cast<char>(0x80 | (head & 0x7F)));
  }
  block += text;
  ++m_pendingCount;
}

void CBaseData::AppendPendingOf(const CBaseData& other) {
  // Goes line by line through AddPendingLine and not by copying blocks, so the receiving command
  // still decides whether a line may wait, and the built mark travels with it.
  other.ForEachPending([&](std::string_view text, bool built) {
    AddPendingLine(text, built ? PendingKind::kBuilt : PendingKind::kRead);
    return true;
  });
}

CData2* CBaseData::ParseScratch(std::string_view text) {
  if (!m_scratch) m_scratch = NewLineList();
  while (LineCount(m_scratch) > 0) EraseCData2ExtData(m_scratch, 0);
  // ParseLine is virtual and appends to m_pLineList, so the scratch list takes its place for the
  // call. Both swaps and the flag belong together: without the flag, ParseLine would turn the
  // pending lines into records in the scratch list.
  std::swap(m_pLineList, m_scratch);
  m_parsingScratch = true;
  CData2* line = ParseLine(std::string(text));
  m_parsingScratch = false;
  std::swap(m_pLineList, m_scratch);
  return line;
}

bool CBaseData::CopyLineTo(int index, CData2* into) {
  const int records = LineCount(m_pLineList);
  if (index < 0 || index >= TotalLineCount() || !into) return false;
  // Records come first in the numbering: with 3 records and 5 pending texts, index 4 is pending
  // text 1, counted from 0.
  if (index < records) {
    CopyCData2(LineAt(m_pLineList, index), into);
    return true;
  }
  if (m_pendingIndex.size() != m_pendingCount) {
    m_pendingIndex.clear();
    m_pendingIndex.reserve(m_pendingCount);
    for (size_t b = 0; b < m_pendingBlocks.size(); ++b)
      for (size_t at = 0; at < m_pendingBlocks[b].size();) {
        m_pendingIndex.push_back(static_cast<uint64_t>(b) << 32 | at);
        bool built = false;
        // The right side of += is evaluated first, so PendingHead has already moved the offset
        // past the head when the text's size is added, and the offset lands on the next head.
        at += pallix::PendingHead(m_pendingBlocks[b], at, built);
      }
  }
  const uint64_t where = m_pendingIndex[static_cast<size_t>(index - records)];
  const std::string& block = m_pendingBlocks[static_cast<size_t>(where >> 32)];
  size_t at = static_cast<size_t>(where & 0xFFFFFFFFu);
  bool built = false;
  const size_t size = pallix::PendingHead(block, at, built);
  // The scratch record is erased by the next ParseScratch, hence the copy into the caller's
  // record.
  CopyCData2(ParseScratch(std::string_view(block).substr(at, size)), into);
  return true;
}

void CBaseData::ParsePending() {
  if (m_pendingCount == 0) return;
  // Taken out first: ParseLine comes back here.
  CBaseData pending(m_strKeyword.c_str(), "");
  // The temporary object owns the texts during the walk, so the views stay valid while ParseLine
  // works on this object, and they are freed with it at the end.
  pending.m_pendingBlocks.swap(m_pendingBlocks);
  pending.m_pendingCount = m_pendingCount;
  m_pendingCount = 0;
  pending.ForEachPending([&](std::string_view text, bool) {
    ParseLine(std::string(text));
    return true;
  });
}

// Searches from the end, so of several lines with the same number the latest is found. The pending
// lines get records, but the list does not count as handed out: lines added afterwards may again
// wait as text.
CData2* CBaseData::FindLineByNo(int number) {
  ParsePending();
  for (int i = LineCount(m_pLineList) - 1; i >= 0; --i) {
    CData2* line = LineAt(m_pLineList, i);
    if (GetLong(line, 0) == number) return line;
  }
  return nullptr;
}

std::string CBaseData::GetLineFormat(int /*modelCode*/) { return m_strLineFormat; }

CBaseData* CBaseData::AppendLinesTo(CBaseData* other) {
  // Lines that neither side has made records of go over as they are.
  if (!HasRecords() && !other->HasRecords()) {
    other->AppendPendingOf(*this);
    return other;
  }
  ParsePending();
  // The other command's waiting lines come before the copies; without records of their own by now
  // they would end up behind them.
  other->ParsePending();
  const int count = LineCount(m_pLineList);
  for (int i = 0; i < count; ++i) AddCData2ExtDataType1(other->m_pLineList, LineAt(m_pLineList, i));
  return other;
}

void CBaseData::Log(const std::string& message) {
  // Without a log the message is dropped, but the caller still returns its refusal.
  if (m_pLog) m_pLog->Add(message);
}

// ---- CFormattedData ----

CFormattedData::CFormattedData(const char* keyword, const char* lineFormat, MavLineRules rules)
    : CBaseData(keyword, lineFormat),
      m_rules(rules),
      m_writeLayout(ParseLineFormat(lineFormat)),
      m_parseLayout(ParseLineFormat(rules.parseFormat ? rules.parseFormat : lineFormat)) {}

// Position k is the column in the line, while slots count separately for each kind: in
// "%d,%d,%.6f,%f,%.2f" columns 2, 3 and 4 are reals 0, 1 and 2.
void CFormattedData::StoreColumns(CQuorStrTok& tok, const std::vector<Column>& layout, CData2* line) {
  for (size_t k = 0; k < layout.size(); ++k) {
    const Column& c = layout[k];
    switch (c.kind) {
      case ColumnKind::kInt: SetLong(line, c.slot, tok.GetInt(k)); break;
      case ColumnKind::kReal: SetDouble(line, c.slot, tok.GetDouble(k, 0.0)); break;
      case ColumnKind::kText: SetString(line, c.slot, tok.GetString(k)); break;
    }
  }
}

CData2* CFormattedData::ParseLine(const std::string& text) {
  CData2* line = CBaseData::ParseLine(text);
  CQuorStrTok tok;
  tok.Tokenize(text, ",");
  StoreColumns(tok, m_parseLayout, line);
  return line;
}

namespace {

// The raw text of field k of the line as read, when it was a quoted field; empty otherwise.
std::string QuotedAsRead(CData2* line, size_t k) {
  CQuorStrTok tok;
  tok.Tokenize(GetString(line, 0), ",");
  if (k >= tok.GetCount()) return std::string();
  const std::string& raw = tok.GetRawToken(k);
  // The length check keeps a lone quote character from counting as both the opening and the
  // closing one.
  return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"' ? raw : std::string();
}

}  // namespace

// Column k of the layout is also taken as field k of the text as read when a quoted field is
// looked up. After a refusal, out holds only the columns before the refused one and must not be
// used.
LineOutcome CFormattedData::RenderColumns(CData2* line, const std::vector<Column>& layout, std::string& out) {
  out.clear();
  for (size_t k = 0; k < layout.size(); ++k) {
    const Column& c = layout[k];
    if (k > 0) out += ',';
    switch (c.kind) {
      case ColumnKind::kInt: out += RenderInt(GetLong(line, c.slot)); break;
      case ColumnKind::kReal: out += RenderReal(GetDouble(line, c.slot), c.precision); break;
      case ColumnKind::kText: {
        const std::string text = GetString(line, c.slot);
        if (BreaksDataLine(text)) {
          // A field read in quotes goes back as it was read, so long as it still holds that text.
          const std::string quoted = QuotedAsRead(line, k);
          // Compares what stands between the quotes: for the raw field "a,b" that is 3 characters
          // from position 1. If the record's text was changed to a,c after reading, the comparison
          // fails and the line is refused.
          if (!quoted.empty() && quoted.compare(1, quoted.size() - 2, text) == 0) {
            out += quoted;
            break;
          }
          Log(m_strKeyword + ": line not written, its text \"" + text +
              "\" holds a comma, a line break or a double quote at its start or end");
          return LineOutcome::kRefused;
        }
        out += text;
        break;
      }
    }
  }
  return LineOutcome::kWritten;
}

LineOutcome CFormattedData::RenderLine(CData2* line, std::string& out) {
  return RenderColumns(line, m_writeLayout, out);
}

LineOutcome CFormattedData::RenderBuilt(std::string_view built, std::string& out) {
  // Numbers read back to the values that render them so, and a text without a comma, a line
  // break or a quote at its ends to itself; but an empty last column reads as a missing one,
  // which is written as a blank.
  out.assign(built);
  // For "%d,%s" a built "7," becomes "7, ". Looking at the last character needs a text that is not
  // empty, which holds with several columns because a built line has at least the commas between
  // them.
  if (!m_writeLayout.empty() && m_writeLayout.back().kind == ColumnKind::kText &&
      (m_writeLayout.size() == 1 ? built.empty() : built.back() == ','))
    out += ' ';
  return LineOutcome::kWritten;
}

int CFormattedData::WriteCommand(plat::TextWriter& file) {
  const int listed = LineCount(m_pLineList);
  // Counts lines still to be taken, records and pending together. With firstLineOnly the first
  // record is used, or the first pending text when there are no records.
  size_t left = m_rules.firstLineOnly ? 1 : static_cast<size_t>(listed) + PendingCount();
  // Every line is rendered before the command is written, so a refused line leaves no part of
  // the command in the file; the lines end in CR LF already, so the block goes out in one write.
  std::string text = m_strKeyword + "\r\n", one;
  // A skipped line adds nothing but still counts as handled; only a refusal gives false and ends
  // the writing.
  auto add = [&](LineOutcome outcome) {
    if (outcome == LineOutcome::kRefused) return false;
    if (outcome == LineOutcome::kWritten) {
      text += one;
      text += "\r\n";
    }
    return true;
  };
  for (int i = 0; i < listed && left > 0; ++i, --left)
    if (!add(RenderLine(LineAt(m_pLineList, i), one))) return -1;
  // A line kept as text is rendered from its text when a builder made it and the keyword's
  // rules allow, otherwise from a record made for it alone: no line needs a record of its own.
  const bool whole = ForEachPending([&](std::string_view text, bool built) {
    // Gives true although nothing is left to do, because false would be taken for a refused line
    // below.
    if (left == 0) return true;
    --left;
    return add(built && WritesBuiltLines() ? RenderBuilt(text, one) : RenderLine(ParseScratch(text), one));
  });
  if (!whole) return -1;
  // Without data lines, or with all of them skipped, the keyword line alone is written.
  file.Write(text);
  return 0;
}

// ---- Verbatim keywords ----

CData2* CVerbatimData::ParseLine(const std::string& text) {
  CData2* line = CBaseData::ParseLine(text);
  CQuorStrTok tok;
  tok.Tokenize(text, ",");
  // Only the first integer is stored, which is what FindLineByNo compares; writing uses the text
  // in string 0.
  SetLong(line, 0, tok.GetInt(0));
  return line;
}

int CVerbatimData::WriteCommand(plat::TextWriter& file) {
  // Lines nobody asked for as records go out byte for byte from their texts, in blocks.
  if (HasRecords()) return CBaseData::WriteCommand(file);
  std::string text = m_strKeyword + "\r\n";
  ForEachPending([&](std::string_view line, bool) {
    text += line;
    text += "\r\n";
    // Flushed whenever 1 MiB has gathered, which bounds the memory used. Writing piecemeal is
    // possible because no line here can be refused.
    if (text.size() >= (size_t(1) << 20)) {
      file.WriteBytes(text);
      text.clear();
    }
    return true;
  });
  file.WriteBytes(text);
  return 0;
}

// ---- "*Disp" and "*Fram" ----

CFirstLineMergeData::CFirstLineMergeData(const char* keyword, const char* lineFormat, std::vector<int> mergedLongs)
    : CFormattedData(keyword, lineFormat, MavLineRules{.firstLineOnly = true}), m_mergedLongs(std::move(mergedLongs)) {}

int CFirstLineMergeData::MergeFirstLine(CBaseData* other) {
  if (other == nullptr) return -1;
  ParsePending();
  // An empty command on either side is no error: nothing is merged and the result is still 0.
  // Asking for the other's list also makes its records.
  if (LineCount(m_pLineList) == 0 || LineCount(other->GetLineList()) == 0) return 0;
  CData2* mine = LineAt(m_pLineList, 0);
  CData2* theirs = LineAt(other->GetLineList(), 0);
  for (int index : m_mergedLongs) {
    // Only a 0 is filled; a value already there wins. For "*Fram", own 0,5 with the other's 3,4
    // gives 3,5.
    if (GetLong(mine, index) == 0) SetLong(mine, index, GetLong(theirs, index));
  }
  return 0;
}

// Columns 2 and 5 are not among the merged ones, so a 0 there stays whatever the other command
// holds.
CDispData::CDispData() : CFirstLineMergeData("*Disp", "%d,%d,%d,%d,%d,%d,%d,%d", {0, 1, 3, 4, 6, 7}) {}

CFramData::CFramData() : CFirstLineMergeData("*Fram", "%d,%d", {0, 1}) {}

// ---- "*FlorWeig": the second weight in a text column, empty when zero ----

CFlorWeigData::CFlorWeigData()
    : CFormattedData("*FlorWeig", "%d,%d,%.6f,%s,%.2f", MavLineRules{.parseFormat = "%d,%d,%.6f,%f,%.2f"}) {}

LineOutcome CFlorWeigData::RenderLine(CData2* line, std::string& out) {
  const double second = GetDouble(line, 1);
  // A zero leaves an empty field but keeps its commas, so the last column stays fifth.
  out = RenderInt(GetLong(line, 0)) + "," + RenderInt(GetLong(line, 1)) + "," + RenderReal(GetDouble(line, 0), 6) +
        "," + (second == 0.0 ? std::string() : RenderReal(second)) + "," + RenderReal(GetDouble(line, 2), 2);
  return LineOutcome::kWritten;
}

// ---- "*FrElYild" and "*FrESStif" ----

CMaskedRealData::CMaskedRealData(const char* keyword)
    : CFormattedData(keyword, "%d,%d,%d,%d,%d,%s,%s,%s,%s",
                     MavLineRules{.parseFormat = "%d,%d,%d,%d,%d,%f,%f,%f,%f"}) {}

// Bit k of the mask governs real k. Mask 5 writes reals 0 and 2 and leaves the other two empty, so
// the four end as "a,,c,". The mask is the command's and is read at writing, so it applies to all
// its lines, whenever they were added.
LineOutcome CMaskedRealData::RenderLine(CData2* line, std::string& out) {
  out.clear();
  for (int i = 0; i < 5; ++i) out += RenderInt(GetLong(line, i)) + ",";
  for (int k = 0; k < 4; ++k) {
    if (k > 0) out += ',';
    if (m_nColumnMask & (1 << k)) out += RenderReal(GetDouble(line, k));
  }
  return LineOutcome::kWritten;
}

LineOutcome CMaskedRealData::RenderBuilt(std::string_view built, std::string& out) {
  // Five integers, then the four reals as the builder rendered them; the mask chooses.
  out.clear();
  size_t begin = 0;
  for (int k = 0; k < 9; ++k) {
    // Past the last comma the field runs to the end of the text, and begin then stays at the end,
    // so columns missing from the text come out empty and the line still has nine.
    const size_t comma = built.find(',', begin);
    const std::string_view field = built.substr(begin, comma == std::string_view::npos ? comma : comma - begin);
    if (k > 0) out += ',';
    if (k < 5 || (m_nColumnMask & (1 << (k - 5)))) out += field;
    begin = comma == std::string_view::npos ? built.size() : comma + 1;
  }
  return LineOutcome::kWritten;
}

// ---- "*FrElData": three optional integers in text columns ----

CFrElData::CFrElData() : CFormattedData("*FrElData", "%d,%d,%d,%d,%d,%d,%s,%s,%s") {}

CData2* CFrElData::ParseLine(const std::string& text) {
  // Calls the base version and not CFormattedData's, which would store the last three columns as
  // texts, while RenderLine expects them in longs 6 to 8.
  CData2* line = CBaseData::ParseLine(text);
  CQuorStrTok tok;
  tok.Tokenize(text, ",");
  for (int i = 0; i < 6; ++i) SetLong(line, i, tok.GetInt(i));
  // An empty column and a stated -1 differ: -1 is the ground, an empty end the floor element's.
  for (int i = 6; i < 9; ++i) {
    // The marker is set first and replaced only by a field that exists and is not blank: with
    // "-1,," as the last three columns, long 6 is -1 and longs 7 and 8 keep the marker.
    SetLong(line, i, MAV_EMPTY_INT);
    if (tok.GetCount() > static_cast<size_t>(i) && !plat::Trim(tok.GetToken(i), pallix::kInputBlanks).empty())
      SetLong(line, i, tok.GetInt(i));
  }
  return line;
}

LineOutcome CFrElData::RenderLine(CData2* line, std::string& out) {
  out.clear();
  for (int i = 0; i < 6; ++i) out += RenderInt(GetLong(line, i)) + ",";
  for (int i = 6; i < 9; ++i) {
    if (i > 6) out += ',';
    const int value = GetLong(line, i);
    if (value != MAV_EMPTY_INT) out += RenderInt(value);
  }
  return LineOutcome::kWritten;
}

LineOutcome CFrElData::RenderBuilt(std::string_view built, std::string& out) {
  // The builder leaves an absent number empty and writes a present one, as the record would.
  out.assign(built);
  return LineOutcome::kWritten;
}

// ---- "*FlorDamp3": a set flag bit marks an empty column ----

CFlorDamp3::CFlorDamp3() : CFormattedData("*FlorDamp3", "%d,%d,%f,%f,%f") {}

CData2* CFlorDamp3::ParseLine(const std::string& text) {
  CData2* line = CFormattedData::ParseLine(text);
  CQuorStrTok tok;
  tok.Tokenize(text, ",");
  static const int kBits[3] = {1, 2, 4};
  for (int k = 0; k < 3; ++k) {
    const size_t field = 2 + static_cast<size_t>(k);
    // The flags belong to the command and gather over its lines: "1,2,,,0.5" adds 1 and 2, and a
    // later line without gaps clears neither.
    if (tok.GetCount() <= field || plat::Trim(tok.GetToken(field), pallix::kInputBlanks).empty()) m_nEmptyFlags |= kBits[k];
  }
  return line;
}

// With flags 5 a line comes out as "1,2,,x,": both commas are written even where the real beside
// them is not.
LineOutcome CFlorDamp3::RenderLine(CData2* line, std::string& out) {
  if (m_nEmptyFlags == 0) return CFormattedData::RenderLine(line, out);
  out = RenderInt(GetLong(line, 0)) + "," + RenderInt(GetLong(line, 1)) + ",";
  if (!(m_nEmptyFlags & 1)) out += RenderReal(GetDouble(line, 0));
  out += ',';
  if (!(m_nEmptyFlags & 2)) out += RenderReal(GetDouble(line, 1));
  out += ',';
  if (!(m_nEmptyFlags & 4)) out += RenderReal(GetDouble(line, 2));
  return LineOutcome::kWritten;
}

// ---- "*FrElType": an empty type code 1 reads as 1 ----

CFrElType::CFrElType() : CFormattedData("*FrElType", "%d,%d,%d,%d,%d,%d,%d") {}

CData2* CFrElType::ParseLine(const std::string& text) {
  CData2* line = CFormattedData::ParseLine(text);
  CQuorStrTok tok;
  tok.Tokenize(text, ",");
  // Runs after the common parse, which has already filled long 5. A stated 0 is not blank and
  // stays 0.
  if (tok.GetCount() <= 5 || plat::Trim(tok.GetToken(5), pallix::kInputBlanks).empty()) SetLong(line, 5, 1);
  return line;
}

// ---- "*FlElData": a negative fifth column is left out ----

CFlElData::CFlElData() : CFormattedData("*FlElData", "%d,%d,%d,%d,%d") {}

// The column goes together with its comma: 1,2,3,4,-1 is written as "1,2,3,4".
LineOutcome CFlElData::RenderLine(CData2* line, std::string& out) {
  if (GetLong(line, 4) >= 0) return CFormattedData::RenderLine(line, out);
  out.clear();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += ',';
    out += RenderInt(GetLong(line, i));
  }
  return LineOutcome::kWritten;
}

// ---- "*BaseWeig" ----

LineOutcome CBaseWeigData::RenderLine(CData2* line, std::string& out) {
  const LineOutcome outcome = CFormattedData::RenderLine(line, out);
  // Finds the last real that is not 0, and zeros before it are written to hold their places: for
  // w,0,3,0,0 last is 2, so two values follow the weight.
  int last = 4;
  while (last > 0 && GetDouble(line, last) == 0.0) --last;
  for (int k = 1; k <= last; ++k) out += "," + RenderRestReal(GetDouble(line, k));
  return outcome;
}

// ---- "*Modl" and "*Eign" ----

LineOutcome CTrailingIntsData::RenderLine(CData2* line, std::string& out) {
  const LineOutcome outcome = CFormattedData::RenderLine(line, out);
  // The line format has already written this many columns. For "*Eign" that is 1, so 4,0,7,0,0
  // gives last = 2 and "4,0,7"; when the rest are all 0, last ends at given - 1 and nothing is
  // added.
  const int given = static_cast<int>(LineColumns().size());
  int last = 4;
  while (last >= given && GetLong(line, last) == 0) --last;
  for (int k = given; k <= last; ++k) out += "," + RenderInt(GetLong(line, k));
  return outcome;
}

// ---- "*SwayRest": a real of 0 is left out ----

LineOutcome CSwayRest::RenderLine(CData2* line, std::string& out) {
  out.clear();
  for (int i = 0; i < 4; ++i) out += (i ? "," : "") + RenderInt(GetLong(line, i));
  if (GetDouble(line, 0) != 0.0) out += "," + RenderReal(GetDouble(line, 0));
  return LineOutcome::kWritten;
}

// ---- "*FrElRest": lines without a restoring-force definition are not written ----

CFrElRest::CFrElRest() : CFormattedData("*FrElRest", "%d,%d,%d,%d,%d,%d,%f") {}

LineOutcome CFrElRest::RenderLine(CData2* line, std::string& out) {
  // Long 5 is the sixth column; RenderBuilt has to apply the same test to the text, or a line
  // would be kept or dropped depending on whether it had a record.
  if (GetLong(line, 5) == 0) return LineOutcome::kSkipped;
  return CFormattedData::RenderLine(line, out);
}

LineOutcome CFrElRest::RenderBuilt(std::string_view built, std::string& out) {
  size_t begin = 0;
  // Steps over five commas to the start of the sixth field. In "1,1,1,1,1,0,2.5" that field is
  // exactly "0", so the line is skipped. A text with fewer commas leaves begin at npos and goes
  // out as it is.
  for (int k = 0; k < 5 && begin != std::string_view::npos; ++k) {
    begin = built.find(',', begin);
    if (begin != std::string_view::npos) ++begin;
  }
  if (begin != std::string_view::npos && built.substr(begin, built.find(',', begin) - begin) == "0")
    return LineOutcome::kSkipped;
  return CFormattedData::RenderBuilt(built, out);
}

// ---- "*RestData": columns laid out by the restoring-force model code ----

CRestData::CRestData() : CBaseData("*RestData", "%d,%d,%d") {}

std::string CRestData::GetLineFormat(int modelCode) {
  const pallix::RestDataLayoutText* layout = pallix::FindRestDataLayoutText(modelCode);
  if (!layout) return m_strLineFormat;
  std::string format = m_strLineFormat;
  // Each field of the code's layout adds one column after the three fixed ones: an 'I' an integer,
  // anything else a real.
  pallix::ForEachRestDataField(*layout, [&](char type, int) { format += type == 'I' ? ",%d" : ",%f"; });
  return format;
}

CData2* CRestData::ParseLine(const std::string& text) {
  CData2* line = CBaseData::ParseLine(text);
  CQuorStrTok tok;
  tok.Tokenize(text, ",");
  // Must come before the layout is chosen, since long 2 is the model code that selects it.
  for (int i = 0; i < 3; ++i) SetLong(line, i, tok.GetInt(i));
  const std::vector<Column> layout = ParseLineFormat(GetLineFormat(GetLong(line, 2)));
  // The three fixed columns take longs 0 to 2, so further integers start at 3 and reals at 0. With
  // "%d,%d,%d,%f,%d,%f" columns 3 and 5 become reals 0 and 1, column 4 long 3. WriteCommand counts
  // the same way and has to stay in step.
  int nextLong = 3, nextDouble = 0;
  for (size_t k = 3; k < layout.size(); ++k) {
    if (layout[k].kind == ColumnKind::kInt) {
      SetLong(line, nextLong++, tok.GetInt(k));
    } else {
      SetDouble(line, nextDouble++, tok.GetDouble(k, 0.0));
    }
  }
  return line;
}

int CRestData::WriteCommand(plat::TextWriter& file) {
  file.Write(m_strKeyword + "\n");
  auto write = [&](CData2* line) {
    // The solvers read nothing beyond the three first columns of a code without a layout:
    // the line goes back as it came, so that nothing the file held is lost on the way.
    if (!pallix::FindRestDataLayoutText(GetLong(line, 2))) {
      file.Write(GetString(line, 0) + "\n");
      return true;
    }
    std::string text;
    for (int j = 0; j < 3; ++j) text += RenderInt(GetLong(line, j)) + ",";
    const std::vector<Column> layout = ParseLineFormat(GetLineFormat(GetLong(line, 2)));
    int nextLong = 3, nextDouble = 0;
    for (size_t k = 3; k < layout.size(); ++k) {
      if (layout[k].kind == ColumnKind::kInt) {
        text += RenderInt(GetLong(line, nextLong++));
      } else {
        text += RenderRestReal(GetDouble(line, nextDouble++));
      }
      // Follows every column, the last included, so a line with a layout ends in a comma.
      text += ',';
    }
    file.Write(text + "\n");
    return true;
  };
  const int count = LineCount(m_pLineList);
  for (int i = 0; i < count; ++i) write(LineAt(m_pLineList, i));
  // Pending texts follow the records, each parsed into the scratch record just long enough to be
  // written.
  ForEachPending([&](std::string_view text, bool) { return write(ParseScratch(text)); });
  return 0;
}
