// The eigenvalue file and the maximum-response files, one per analysis group.
#include "Sorvane.h"
#include "csvexporter.h"
#include "platform/textfile.h"
#include "resultcases/exportnames.h"
#include "solvercore/constants.h"

namespace tabbrel {

namespace {
const char* const kModeGap = "              ";  // fourteen blanks before the mode heading
}  // namespace

// Opens the wave's real and integer result files as a pair. Zero means both are open. At the first
// failure the pair is closed again and the path of the file that failed is reported. resultsWave_
// is not touched here, so a caller of this method has to close the pair itself with CloseResults.
int CsvExporter::OpenResults(int wave) {
  for (int unit : {core::UNIT_RESULT_REAL, core::UNIT_RESULT_LONG}) {
    if (OpenRspFile(wave, unit) != 0) {
      CloseResults(wave);
      return FailOnFile(resultcases::ResultFilePath(wave, unit));
    }
  }
  return 0;
}

void CsvExporter::CloseResults(int wave) {
  CloseRspFile(wave, core::UNIT_RESULT_REAL);
  CloseRspFile(wave, core::UNIT_RESULT_LONG);
}

// Keeps one wave's pair of result files open between reads: a repeated call for the same wave
// returns at once, and a call for another wave closes the old pair first. resultsWave_ holds the
// open wave, with 0 for none, which works because the waves passed in are greater than zero.
void CsvExporter::UseResults(int wave) {
  if (wave == resultsWave_) return;
  ReleaseResults();
  OpenRspFile(wave, core::UNIT_RESULT_REAL);
  OpenRspFile(wave, core::UNIT_RESULT_LONG);
  resultsWave_ = wave;
}

void CsvExporter::ReleaseResults() {
  if (resultsWave_ == 0) return;
  CloseResults(resultsWave_);
  resultsWave_ = 0;
}

// Builds the case table on the first call and reuses it afterwards. A failed build leaves
// tableBuilt_ false, so the next call tries again.
bool CsvExporter::BuildCaseTable() {
  if (!tableBuilt_) tableBuilt_ = table_.Build(false);
  return tableBuilt_;
}

// Remembers each count under its three keys, as the frame tables ask for the same one once per
// quantity: four times for the nodes, seven for the elements. A linear search does for the list.
int CsvExporter::FrameCount(int d, int f, int c) {
  for (const auto& known : frameCounts_) {
    if (known[0] == d && known[1] == f && known[2] == c) return known[3];
  }
  const int count = GetVol12Data(d, f, c);
  frameCounts_.push_back({d, f, c, count});
  return count;
}

// One row of a maximum table: the label and the address of the maximum and of its time. A
// row marked zero shows 0 for both (ductility of an elastic analysis).
struct CsvExporter::MaxRow {
  std::string label;
  // The value and its time have separate field numbers because they differ for some rows, such as
  // ductilities. Indexes a table does not use stay 0.
  int kind = 0, field = 0, timeField = 0, item = 0, sub1 = 0, sub2 = 0;
  const char* timeFormat = "%.4f";
  bool zero = false;
};

int CsvExporter::WriteEigenCsv() {
  if (OpenTableFile(eigenBase_ + ".csv") != 0) return -1;
  WriteEigenTables();
  return CloseFile();
}

// Writes two blocks, the superstructure and then the whole structure. Each has a table of scalar
// results per mode followed by two tables of vectors, with one column per mode and one row per
// degree of freedom.
void CsvExporter::WriteEigenTables() {
  // Damping is printed in one of the two blocks: the whole structure's if there is a base and its
  // damping type is 1, otherwise the superstructure's. The other block keeps the row with empty
  // cells.
  const bool damping_in_whole = anyBase_ && baseDampingType_ == 1;
  // Without base freedoms the whole structure is the superstructure, whose results alone the
  // eigenvalue program stores: the second pass shows them, with the same rows as the first,
  // rather than the zeros of tables never written.
  const bool whole_stored = totalDof_ > upperDof_;
  for (int pass = 1; pass <= 2; ++pass) {
    // Selects where the numbers are read from, not which heading is printed. In the second pass
    // without base freedoms it stays true, so tables 27 and 29 are read again under the second
    // heading.
    const bool upper = pass == 1 || !whole_stored;
    const int kind = upper ? 27 : 28, matrix = upper ? 29 : 30;
    const int n = pass == 1 ? upperDof_ : totalDof_;
    if (pass == 1) {
      Line("［上部構造の固有値解析結果］");
    } else {
      Line("");
      Line("［上部構造+基礎部の固有値解析結果］");
    }
    std::string modes = kModeGap;
    for (int m = 1; m <= n; ++m) modes += plat::Format(",%2d次", m);
    Line(modes);
    struct Result {
      const char* label;
      int field;
      bool shown;
    };
    // Participation factors are shown for the directions that are switched on: dof_[1] to dof_[3]
    // for the floors, dof_[4] to dof_[6] for the base translations and rotation when the whole
    // structure is read.
    const int first_switch = upper ? 1 : 4;
    const Result results[] = {{"固有値", 1, true},
                              {"固有円振動数", 2, true},
                              {"固有周期(sec)", 3, true},
                              {"固有振動数(Hz)", 4, true},
                              {"刺激係数(Ｘ)", 5, dof_[first_switch] == 1},
                              {"刺激係数(Ｙ)", 6, dof_[first_switch + 1] == 1},
                              {"刺激係数(θ)", 7, dof_[first_switch + 2] == 1},
                              {"減衰定数", 10, true}};
    for (const Result& r : results) {
      if (!r.shown) continue;
      // For the damping row the comparison is true in pass 2 if damping belongs to the whole
      // structure, and in pass 1 if it does not. Other rows have values in both passes.
      bool values = r.field != 10 || (pass == 2) == damping_in_whole;
      std::string row = r.label;
      // Without values the comma is still written, so the row keeps its n columns.
      for (int m = 1; m <= n; ++m) row += "," + (values ? FormatExponent(Real(kind, r.field, m)) : std::string());
      Line(row);
    }

    // Degree-of-freedom numbers: floors X, Y, θ, then the base freedoms Xo, Yo, θo, Rx, Ry.
    const int nx = dof_[1] ? floors_ : 0, ny = dof_[2] ? floors_ : 0;
    int base_dof[9] = {};
    int next = upperDof_;
    // Base freedoms are numbered on from the last superstructure freedom, skipping those switched
    // off. With upperDof_ 15 and only groups 4 and 7 on, they get 16 and 17, and the rest stay 0.
    for (int g = 4; g <= 8; ++g) base_dof[g] = dof_[g] ? ++next : 0;
    struct VectorRow {
      std::string label;
      int dof;
    };
    std::vector<VectorRow> rows;
    // Adds the floors from the top down, while their freedom numbers count upwards within the
    // direction. With five floors and X and Y both on, Y starts at offset 5, so its rows run from
    // freedom 10 down to 6.
    auto floor_rows = [&](const char* prefix, int group, int offset) {
      if (!dof_[group]) return;
      for (int f = floors_; f >= 1; --f) rows.push_back({prefix + Label(core::TABLE_FLOR, f), offset + f});
    };
    // Base freedoms belong to the whole structure alone, so the first pass leaves their rows out.
    auto base_row = [&](const char* label, int group) {
      if (pass == 2 && dof_[group]) rows.push_back({label, base_dof[group]});
    };
    // Rows are grouped by direction, each base row following the floors of its own direction,
    // whereas the freedom numbers put all floors before the base. That is why each row carries its
    // own number.
    floor_rows("Ｘ-", 1, 0);
    base_row("Ｘ-SWAY", 4);
    base_row("Ｘ-ROCK", 7);
    floor_rows("Ｙ-", 2, nx);
    base_row("Ｙ-SWAY", 5);
    base_row("Ｙ-ROCK", 8);
    floor_rows("θ-", 3, nx + ny);
    base_row("θ-BASE", 6);
    // Field 1 of the matrix table holds the mode vectors and field 2 the participation functions.
    // Both are addressed by freedom and then mode, over the same rows.
    for (int field = 1; field <= 2; ++field) {
      Line((field == 1 ? "固有ベクトル" : "刺激関数") + modes);
      for (const VectorRow& r : rows) {
        std::string row = r.label;
        for (int m = 1; m <= n; ++m) row += "," + FormatExponent(Real(matrix, field, r.dof, m));
        Line(row);
      }
    }
  }
}

// Writes one file per analysis group, in the order of the case table. It stops with -1 at the
// first group that fails, leaving the later groups unwritten.
int CsvExporter::WriteResponseCsvs() {
  if (!BuildCaseTable()) return Fail(Failure::kMemory);
  int result = 0;
  for (int g = 1; g <= table_.GroupCount(); ++g) {
    casePositions_.clear();
    caseWaves_.clear();
    const resultcases::AnalysisGroupEntry* entry = table_.Group(g);
    for (size_t k = 0; k < entry->waves.size(); ++k) {
      // A case switched off has no results: it has no column, and the other cases keep their numbers.
      if (entry->waves[k] <= 0 || !table_.WaveRan(entry->waves[k])) continue;
      // The position is the place in the group's full list, counted from 1. With waves 3, 0 and 7,
      // the cases kept are numbered 1 and 3. Both lists grow together, so the same index means the
      // same case in each.
      casePositions_.push_back(static_cast<int>(k) + 1);
      caseWaves_.push_back(entry->waves[k]);
    }
    // A group with no case left gets no file, but it still uses up its number g, so the names of
    // later files do not shift.
    if (caseWaves_.empty()) continue;
    // Every result file of the group is checked before its table is made: no table is written
    // from a file that is missing or cut short, and the export, whose tables go as one set, stops.
    for (int wave : caseWaves_) {
      const bool complete = OpenResults(wave) == 0;
      // Closed straight after the check, also when it failed; the tables open the files again
      // through UseResults.
      CloseResults(wave);
      if (!complete) return -1;
    }
    if (OpenTableFile(resultcases::ResponseTableName(responseBase_, g)) != 0) return -1;
    group_ = g;
    // WriteMaximumTable prints this header above every quantity, so it has to be set before the
    // first of the maximum tables below.
    groupHeader_ = table_.GroupCaseHeader(g, false);
    WriteResponseConditions(g);
    WriteCentreMaxima();
    WriteStoryMaxima();
    WriteFrameNodeMaxima();
    WriteFrameElementMaxima();
    WriteMssMaxima();
    WriteSwayMaxima();
    WriteBaseMssMaxima();
    WriteRockingMaxima();
    // The last wave read must be released before the next group. The check there opens and closes
    // files without changing resultsWave_, so a wave still recorded as open could be closed behind
    // it, and UseResults would then skip opening it.
    ReleaseResults();
    if (CloseFile() != 0) return -1;
  }
  return result;
}

// Writes the head of the group's file: group name, case numbers, analysis times, and then a block
// on the input wave for each direction in use. The columns follow casePositions_ and caseWaves_,
// one per case.
void CsvExporter::WriteResponseConditions(int group) {
  Line("［応答解析条件］");
  Line(plat::Format("応答解析グループ-%d,", group) + Name(22, 1, group));
  std::string row = "ケース番号";
  for (int k : casePositions_) row += plat::Format(",%d", k);
  Line(row);
  // The start shown is that of the output window whose end the next line shows.
  struct Time {
    const char* label;
    int32_t (resultcases::CaseWaveTable::*value)(int) const;
  };
  const Time times[] = {{"解析開始時刻(sec)", &resultcases::CaseWaveTable::WaveOutputStart},
                        {"解析終了時刻(sec)", &resultcases::CaseWaveTable::WaveOutputEnd},
                        {"解析時間間隔(sec)", &resultcases::CaseWaveTable::WaveAnalysisStep}};
  for (const Time& t : times) {
    row = t.label;
    // Calls the getter through its member pointer. Times are stored as whole millionths of a
    // second, so 10000 prints as 0.0100.
    for (int w : caseWaves_) row += "," + Fixed("%.4f", (table_.*t.value)(w)*0.000001);
    Line(row);
  }
  // The rotation's wave is an angular record: its levels are in rad/sec2, rad/sec and rad. Its
  // displacements are stored to 0.0001 rad and printed to that digit: two decimals, as the
  // translations' centimetres, would print nearly every ground rotation as 0.00.
  struct Value {
    const char* label;
    const char* rotationLabel;
    int field;
    double scale;
    const char* format;  // null: exponent form
    const char* rotationFormat;
  };
  const Value values[] = {{"入力地動最大加速度(cm/sec2)", "入力地動最大加速度(rad/sec2)", 3, 0.0001, nullptr, nullptr},
                          {"入力地動最大速度(cm/sec)", "入力地動最大速度(rad/sec)", 4, 0.0001, nullptr, nullptr},
                          {"入力地動最大変位(cm)", "入力地動最大変位(rad)", 5, 0.0001, "%.2f", "%.4f"},
                          {"入力終了時刻(sec)", "入力終了時刻(sec)", 7, 0.000001, "%.4f", "%.4f"},
                          {"地震波継続時間(sec)", "地震波継続時間(sec)", 11, 0.000001, "%.4f", "%.4f"},
                          {"地震波時間間隔(sec)", "地震波時間間隔(sec)", 12, 0.000001, "%.4f", "%.4f"},
                          {"地震波最大加速度(cm/sec2)", "地震波最大加速度(rad/sec2)", 13, 0.0001, nullptr, nullptr},
                          {"地震波最大速度(cm/sec)", "地震波最大速度(rad/sec)", 14, 0.0001, nullptr, nullptr},
                          {"地震波最大変位(cm)", "地震波最大変位(rad)", 15, 0.0001, "%.2f", "%.4f"}};
  const char* prefixes[4] = {"", "Ｘ-", "Ｙ-", "θ-"};
  for (int c = 1; c <= 3; ++c) {
    // A direction's block is left out when no case of the group has a wave in it. If at least one
    // has, the block is written with a column for every case.
    bool any = false;
    for (int w : caseWaves_) any = any || GetLongData(core::UNIT_WAVE_TABLE, 0, 1, w, c, 0) > 0;
    if (!any) continue;
    row = std::string(prefixes[c]) + "地震波名";
    for (int w : caseWaves_) {
      row += ",";
      // A case without a wave in this direction gets an empty name cell, which keeps the later
      // columns in place.
      if (GetLongData(core::UNIT_WAVE_TABLE, 0, 1, w, c, 0) > 0) row += table_.WaveTitle(c, w, false);
    }
    Line(row);
    for (const Value& v : values) {
      row = std::string(prefixes[c]) + (c == 3 ? v.rotationLabel : v.label);
      for (int w : caseWaves_) {
        // Stored integers become real values by the row's scale: 3412345 at 0.0001 is 341.2345.
        double x = GetLongData(core::UNIT_WAVE_TABLE, 0, v.field, w, c, 0) * v.scale;
        const char* format = c == 3 ? v.rotationFormat : v.format;
        row += "," + (format ? Fixed(format, x) : FormatExponent(x));
      }
      Line(row);
    }
  }
}

// Shared by all the maximum tables. rows needs one list per quantity, in the same order as
// quantities. Each quantity gives a heading line and then one line per row, with a value and a
// time for each case. An empty list still gives the heading.
void CsvExporter::WriteMaximumTable(const char* title, const std::vector<std::string>& quantities,
                                    const std::vector<std::vector<MaxRow>>& rows) {
  Line("");
  Line(title);
  const std::string& header = groupHeader_;
  for (size_t q = 0; q < quantities.size(); ++q) {
    Line(Convert(quantities[q]) + "," + header);
    // The lines are collected here first because they are filled column by column but written row
    // by row. Each case adds its pair to every line, so the order of caseWaves_ fixes the order of
    // the columns.
    std::vector<std::string> lines;
    for (const MaxRow& r : rows[q]) lines.push_back(r.label);
    // Case by case, so that each case's result files are opened once, not once a value.
    for (int w : caseWaves_) {
      for (size_t k = 0; k < rows[q].size(); ++k) {
        const MaxRow& r = rows[q][k];
        double value = 0.0;
        int32_t time = 0;
        // A zero row reads nothing, so its field numbers are not used and it does not cause a file
        // to be opened.
        if (!r.zero) {
          // Cheap inside the loop, since it returns at once while the wave stays the same. In a
          // group with a single case the files stay open from one quantity and table to the next.
          UseResults(w);
          value = GetDoubleData(core::UNIT_RESULT_REAL, r.kind, r.field, r.item, r.sub1, r.sub2);
          time = GetLongData(core::UNIT_RESULT_LONG, r.kind, r.timeField, r.item, r.sub1, r.sub2);
        }
        lines[k] += "," + FormatExponent(value) + "," + Fixed(r.timeFormat, time * 0.000001);
      }
    }
    for (const std::string& line : lines) Line(line);
  }
}

// Builds the rows for the floor centres and the base. The field number is the quantity's number
// plus a step for the direction: 0 for X, 10 for Y, 20 for rotation, 30 for X rocking and 40 for Y
// rocking. Maximum displacement, the fourth quantity, is thus at 4, 14, 24, 34 and 44.
void CsvExporter::WriteCentreMaxima() {
  const std::vector<std::string> quantities = {"最大絶対加速度(cm/sec2:rad/sec2)", "最大相対加速度(cm/sec2:rad/sec2)",
                                               "最大速度(cm/sec:rad/sec)", "最大変位(cm:rad)",
                                               "最大減衰力(tf:tf･cm)", "最大復元力(tf:tf･cm)",
                                               "最大震度係数"};
  std::vector<std::vector<MaxRow>> rows(quantities.size());
  for (int q = 0; q < static_cast<int>(quantities.size()); ++q) {
    const int base = q + 1;  // field of the X quantity
    // The seismic coefficient has rows for the translations alone: floors and sway in X and Y,
    // with no rocking and no rotation.
    const bool seismic = q == 6;
    auto& list = rows[static_cast<size_t>(q)];
    auto floors = [&](const char* prefix, int group, int field, const char* format) {
      if (!dof_[group]) return;
      for (int f = floors_; f >= 1; --f) {
        MaxRow r;
        r.label = prefix + Label(core::TABLE_FLOR, f);
        r.kind = core::TABLE_FLOR;
        r.field = r.timeField = field;
        r.item = f;
        r.timeFormat = format;
        list.push_back(r);
      }
    };
    // The base is a single item of the building table, so the indexes stay 0 and the field number
    // alone tells the rows apart.
    auto base_row = [&](const char* label, int group, int field, const char* format) {
      if (!dof_[group]) return;
      MaxRow r;
      r.label = label;
      r.kind = core::TABLE_BUILDING;
      r.field = r.timeField = field;
      r.timeFormat = format;
      list.push_back(r);
    };
    // X times are printed with six decimals and the others with four: 12.34 seconds appears as
    // 12.340000 here and as 12.3400 in the Y rows.
    floors("Ｘ-", 1, base, "%f");
    base_row("Ｘ-SWAY", 4, base, "%f");
    if (!seismic) base_row("Ｘ-ROCK", 7, 30 + base, "%f");
    floors("Ｙ-", 2, 10 + base, "%.4f");
    base_row("Ｙ-SWAY", 5, 10 + base, "%.4f");
    if (!seismic) base_row("Ｙ-ROCK", 8, 40 + base, "%.4f");
    if (!seismic) {
      floors("θ-", 3, 20 + base, "%.4f");
      base_row("θ-BASE", 6, 20 + base, "%.4f");
    }
  }
  WriteMaximumTable("［重心（剛床・基礎部）に関する最大応答値］", quantities, rows);
}

// Builds the rows between floors, taking X completely before Y: floor elements from the top down,
// then sway, then rocking. Field numbers follow no common step here, so they come from the table
// below.
void CsvExporter::WriteStoryMaxima() {
  const std::vector<std::string> quantities = {"最大変位(層間変位)(cm:rad)", "最大せん断力(tf:tf･cm)",
                                               "最大転倒モーメント(tf･cm)", "最大せん断力係数", "最大層間変形角(rad)"};
  // Fields per quantity: floor element X, Y; sway X, Y; rocking X, Y (0: no row).
  const int fields[5][6] = {
      {4, 24, 4, 14, 34, 44},
      {11, 31, 8, 18, 38, 48},
      {13, 33, 0, 0, 0, 0},
      {12, 32, 0, 0, 0, 0},
      {5, 25, 0, 0, 0, 0},
  };
  std::vector<std::vector<MaxRow>> rows(quantities.size());
  for (size_t q = 0; q < quantities.size(); ++q) {
    for (int d = 1; d <= 2; ++d) {
      const char* prefix = d == 1 ? "Ｘ-" : "Ｙ-";
      if (dof_[d]) {
        for (int e = floorElements_; e >= 1; --e) {
          MaxRow r;
          r.label = prefix + Label(core::TABLE_FLEL, e);
          r.kind = core::TABLE_FLEL;
          r.field = r.timeField = fields[q][d - 1];
          r.item = e;
          rows[q].push_back(r);
        }
      }
      // Columns 2 and 3 hold the sway fields and columns 4 and 5 the rocking fields, so d = 2
      // picks 3 and 5. The matching switches are dof_[4] and dof_[5] for sway, dof_[7] and dof_[8]
      // for rocking.
      const int sway_field = fields[q][1 + d], rock_field = fields[q][3 + d];
      // Both conditions are needed: the quantity must exist for the base, and the base freedom
      // must be switched on. Overturning moment, shear coefficient and drift angle have no base
      // rows.
      if (sway_field != 0 && dof_[3 + d]) {
        MaxRow r;
        r.label = std::string(prefix) + "SWAY";
        r.kind = core::TABLE_BUILDING;
        r.field = r.timeField = sway_field;
        rows[q].push_back(r);
      }
      if (rock_field != 0 && dof_[6 + d]) {
        MaxRow r;
        r.label = std::string(prefix) + "ROCK";
        r.kind = core::TABLE_BUILDING;
        r.field = r.timeField = rock_field;
        rows[q].push_back(r);
      }
    }
  }
  WriteMaximumTable("［重心間（剛床間・基礎部）に関する最大応答値］", quantities, rows);
}

void CsvExporter::WriteFrameNodeMaxima() {
  const std::vector<std::string> quantities = {"最大絶対加速度(cm/sec2:rad/sec2)", "最大相対加速度(cm/sec2:rad/sec2)",
                                               "最大速度(cm/sec:rad/sec)", "最大変位(cm:rad)"};
  std::vector<std::vector<MaxRow>> rows(quantities.size());
  for (size_t q = 0; q < quantities.size(); ++q) {
    for (int d = 1; d <= 2; ++d) {
      for (int f = 1; f <= frames_[d]; ++f) {
        const std::string frame = Label(core::TABLE_FRAM, d, f);
        for (int i = FrameCount(d, f, 1); i >= 1; --i) {
          MaxRow r;
          // A node is labelled by the floor it belongs to, which is looked up in the node table,
          // as a frame's node number need not be the floor number.
          r.label = frame + "-" + Label(core::TABLE_FLOR, Short(core::TABLE_FRMA, 1, d, f, i));
          r.kind = core::TABLE_FRMA;
          r.field = r.timeField = static_cast<int>(q) + 1;
          r.item = d;
          r.sub1 = f;
          r.sub2 = i;
          rows[q].push_back(r);
        }
      }
    }
  }
  WriteMaximumTable("［フレーム質点に関する最大応答値］", quantities, rows);
}

// Rows of the frame elements, addressed by direction, frame and element, from the top element
// down. The first four quantities use their listed field for both value and time; the three
// ductilities shift it by the frame's setting.
void CsvExporter::WriteFrameElementMaxima() {
  const std::vector<std::string> quantities = {"最大層間変位(cm)", "最大せん断力(tf)", "最大転倒モーメント(tf･cm)",
                                               "最大層間変形角(rad)", "最大塑性率０", "最大塑性率１", "最大塑性率２"};
  const int fields[] = {4, 5, 10, 9, 6, 7, 8};
  std::vector<std::vector<MaxRow>> rows(quantities.size());
  for (size_t q = 0; q < quantities.size(); ++q) {
    const bool ductility = q >= 4;
    for (int d = 1; d <= 2; ++d) {
      for (int f = 1; f <= frames_[d]; ++f) {
        const std::string frame = Label(core::TABLE_FRAM, d, f);
        const int setting = Short(core::TABLE_FRAM, 7, d, f);
        for (int i = FrameCount(d, f, 2); i >= 1; --i) {
          MaxRow r;
          r.label = frame + "-" + Label(core::TABLE_FREL, d, f, i);
          r.kind = core::TABLE_FREL;
          r.field = r.timeField = fields[q];
          if (ductility) {
            // The setting moves the value by 40 and the time by 10 per step. For the first
            // ductility, field 6, setting 2 reads the value from 86 and the time from 26.
            r.field += 40 * setting;
            r.timeField += 10 * setting;
            // Setting 3 shows zeros whatever the analysis, so the shifted fields are not read for
            // it.
            r.zero = zeroDuctility_ || setting == 3;
          }
          r.item = d;
          r.sub1 = f;
          r.sub2 = i;
          rows[q].push_back(r);
        }
      }
    }
  }
  WriteMaximumTable("［フレーム要素に関する最大応答値］", quantities, rows);
}

namespace {
// Rows of X and then Y maxima of one spring kind; the Y time field lies 10 below its value.
std::vector<std::vector<CsvExporter::MaxRow>> SpringRows(int kind, const int (&counts)[3], bool by_direction,
                                                         const std::vector<int>& x_fields,
                                                         const std::vector<int>& y_fields, size_t first_ductility,
                                                         bool zero_ductility);
}  // namespace

// The springs between floors are numbered once for both directions, so X and Y have the same count
// and differ in their fields. Ductility starts at index 3, after the drift angle. Entry 0 of
// counts is unused because directions start at 1.
void CsvExporter::WriteMssMaxima() {
  const std::vector<std::string> quantities = {"最大層間変位(cm)", "最大せん断力(tf)", "最大層間変形角(rad)",
                                               "最大塑性率０", "最大塑性率１", "最大塑性率２"};
  const int counts[3] = {0, mss_, mss_};
  WriteMaximumTable(
      "［剛床間MSS要素に関する最大応答値］", quantities,
      SpringRows(core::TABLE_MUSS, counts, false, {4, 5, 9, 6, 7, 8}, {24, 25, 29, 26, 27, 28}, 3, zeroDuctility_));
}

// Sway springs are counted separately for X and Y, and the direction is part of their address.
// Both directions therefore use the same fields. With no drift angle in the list, ductility starts
// at index 2.
void CsvExporter::WriteSwayMaxima() {
  const std::vector<std::string> quantities = {"最大変位(cm)", "最大せん断力(tf)", "最大塑性率０", "最大塑性率１",
                                               "最大塑性率２"};
  const int counts[3] = {0, sways_[1], sways_[2]};
  WriteMaximumTable("［スウェイ要素に関する最大応答値］", quantities,
                    SpringRows(core::TABLE_SWAY, counts, true, {4, 5, 6, 7, 8}, {4, 5, 6, 7, 8}, 2, zeroDuctility_));
}

// Addressed like the springs between floors, with one count and separate X and Y fields, but with
// the five quantities of the sway table.
void CsvExporter::WriteBaseMssMaxima() {
  const std::vector<std::string> quantities = {"最大変位(cm)", "最大せん断力(tf)", "最大塑性率０", "最大塑性率１",
                                               "最大塑性率２"};
  const int counts[3] = {0, baseMss_, baseMss_};
  WriteMaximumTable(
      "基礎部MSS要素に関する最大応答値", quantities,
      SpringRows(core::TABLE_BMSS, counts, false, {4, 5, 6, 7, 8}, {24, 25, 26, 27, 28}, 2, zeroDuctility_));
}

// Addressed like the sway springs, by direction and number; the deformation is an angle and the
// force a moment.
void CsvExporter::WriteRockingMaxima() {
  const std::vector<std::string> quantities = {"最大変位(rad)", "最大モーメント(tf･cm)", "最大塑性率０", "最大塑性率１",
                                               "最大塑性率２"};
  const int counts[3] = {0, rockings_[1], rockings_[2]};
  WriteMaximumTable("［ロッキング要素に関する最大応答値］", quantities,
                    SpringRows(core::TABLE_ROCK, counts, true, {4, 5, 6, 7, 8}, {4, 5, 6, 7, 8}, 2, zeroDuctility_));
}

namespace {
// Makes one list per quantity, all X springs before the Y springs, numbered upwards. x_fields sets
// the number of lists, so it has to match the caller's quantities, and y_fields must be as long
// when by_direction is false. first_ductility is the index of the first quantity that
// zero_ductility blanks to 0.
std::vector<std::vector<CsvExporter::MaxRow>> SpringRows(int kind, const int (&counts)[3], bool by_direction,
                                                         const std::vector<int>& x_fields,
                                                         const std::vector<int>& y_fields, size_t first_ductility,
                                                         bool zero_ductility) {
  std::vector<std::vector<CsvExporter::MaxRow>> rows(x_fields.size());
  for (size_t q = 0; q < x_fields.size(); ++q) {
    for (int d = 1; d <= 2; ++d) {
      for (int j = 1; j <= counts[d]; ++j) {
        CsvExporter::MaxRow r;
        r.label = (d == 1 ? "Ｘ-" : "Ｙ-") + (by_direction ? Label(kind, d, j) : Label(kind, j));
        r.kind = kind;
        if (by_direction) {
          // The direction goes into the item index and the spring number into sub1, so y_fields is
          // not used in this case.
          r.field = r.timeField = x_fields[q];
          r.item = d;
          r.sub1 = j;
        } else {
          r.field = d == 1 ? x_fields[q] : y_fields[q];
          // For Y, a value in field 24 has its time in field 14. For X, value and time share the
          // number.
          r.timeField = d == 1 ? r.field : r.field - 10;
          r.item = j;
        }
        r.zero = zero_ductility && q >= first_ductility;
        rows[q].push_back(r);
      }
    }
  }
  return rows;
}
}  // namespace

}  // namespace tabbrel
