// The model data file: the conditions block, masses, damping and floor elements; the element
// tables that follow are in elementtables.cpp.
#include "Sorvane.h"
#include "csvexporter.h"
#include "platform/textfile.h"
#include "solvercore/constants.h"

namespace tabbrel {

namespace {

// Gives the first two cells, number and label, with no comma after them, so callers put a comma in
// front of each cell they add.
std::string FloorRow(int f) { return plat::Format("%d,", f) + Label(core::TABLE_FLOR, f); }
}  // namespace

// Damping settings of the analysis conditions that take the elements' damping constants
// (internal viscous and strain-energy-proportional) and the one that takes their coefficients.
bool CsvExporter::ConstantsTables() const { return dampingType_ == 21 || dampingType_ == 22 || dampingType_ == 23; }
bool CsvExporter::CoefficientsTables() const { return dampingType_ == 31; }

// Writes the whole file in one pass: the order of the calls is the order of the tables. A failed
// open returns -1 before any line is written; otherwise the result is whatever CloseFile reports.
int CsvExporter::WriteModelDataCsv() {
  if (OpenTableFile(modelBase_ + ".csv") != 0) return -1;
  WriteConditionsBlock();
  if (floors_ > 0) WriteMassTable();
  // Only types 24 and 11 have a table of floor or mode values here; every other type passes
  // through without one.
  if (dampingType_ == 24) {
    WriteKineticDampingTable();
  } else if (dampingType_ == 11) {
    WriteModalDampingTable();
  }
  // Base codes are a separate set from dampingType_, though the numbers overlap: 24 there is
  // kinetic-energy damping, while here it is a ratio and period with c=2hk/w. Base types 0 and 1
  // get no table.
  bool base_constants = baseDampingType_ == 11 || (baseDampingType_ >= 21 && baseDampingType_ <= 24);
  if (base_constants || baseDampingType_ == 31) WriteBaseDampingTable();
  if (floorElements_ > 0) WriteFloorElementTable();
  if (frames_[1] > 0 || frames_[2] > 0) WriteFrameTables();
  if (mss_ > 0) WriteMssTables();
  WriteBaseTables();
  return CloseFile();
}

void CsvExporter::WriteConditionsBlock() {
  Line("振動モデルの解析データ");
  Line("");
  Line("名称");
  Line("タイトル," + Name(core::TABLE_BUILDING, 1, 0));
  Line("サブタイトル," + Name(core::TABLE_BUILDING, 2, 0));
  Line("利用者," + Name(core::TABLE_BUILDING, 3, 0));
  Line("");
  Line("解析条件");

  // Slot 0 is a filler so that the index equals the number passed to GetFre1Data. baseFlag_ is
  // read with the same numbers further down, such as 7 and 8 for rocking.
  static const char* const kGroups[9] = {"", "X", "Y", "θ", "Xo", "Yo", "θo", "Rx", "Ry"};
  std::string groups;
  for (int g = 1; g <= 8; ++g) {
    if (GetFre1Data(g) <= 0) continue;
    // The separator goes in only once a name is present, so flags 1 and 3 alone give "X・θ" with
    // nothing leading or trailing.
    if (!groups.empty()) groups += "・";
    groups += kGroups[g];
  }
  Line("考慮する変位自由度は" + groups + "とする");

  Line(std::string("標準の置換振動系は") + (GetCal1Data(31) == 0 ? "等価" : "等価曲げ") + "せん断型モデルとする");

  // Uses the setting's code as a position in the list. A code outside the list gives an empty
  // string instead of reading past its end, so choices must stay in code order.
  auto pick = [](int value, std::initializer_list<const char*> choices) -> std::string {
    if (value < 0 || value >= static_cast<int>(choices.size())) return std::string();
    return *(choices.begin() + value);
  };
  int eigen = GetCal1Data(41);
  // The text for 0 is already a full predicate, so the closing words are added only for the other
  // codes.
  Line("固有値解析は" + pick(eigen, {"行わない", "Givens-Householder法", "Jacobi法"}) + (eigen == 0 ? "" : "で行なう"));

  // The damping sentences end in their own words; a closing word would repeat them.
  const char* damping = "";
  switch (dampingType_) {
    case 0: damping = "減衰（粘性減衰）は考慮しない"; break;
    case 1: damping = "1次の減衰定数を指定した質量比例型とする"; break;
    case 2: damping = "1次の減衰定数を指定した剛性比例型とする"; break;
    case 3: damping = "1,2次の減衰定数を指定したレーリー型減衰とする"; break;
    case 4: damping = "質量,剛性マトリックスの係数を指定したレーリー型減衰とする"; break;
    case 11: damping = "各次の減衰定数を指定したモード比例型減衰とする"; break;
    case 21: damping = "要素の減衰定数を指定した内部粘性型各部別減衰とする"; break;
    case 22: damping = "要素の減衰定数と周期を指定した内部粘性型各部別減衰とする"; break;
    case 23: damping = "要素の減衰定数を指定した歪みエネルギー比例型各部別減衰とする"; break;
    case 24: damping = "剛床の減衰定数を指定した運動エネルギー比例型各部別減衰とする"; break;
    case 31: damping = "要素の減衰係数を指定する"; break;
    case 41: damping = "フレームの[C]を入力する"; break;
    // An unlisted code leaves the text empty, yet the line is still written, so the lines after it
    // keep their place.
    default: break;
  }
  Line(damping);
  const char* base = "";
  switch (baseDampingType_) {
    case 0: base = "基礎部減衰（粘性減衰）は考慮しない"; break;
    case 1: base = "全体系の減衰マトリックスを直接作成する"; break;
    case 11: base = "基礎部の減衰定数を指定して質点部の減衰マトリックスを拡張する（c=2h√(mk）)"; break;
    case 21: base = "基礎部の減衰定数を指定して質点部の減衰マトリックスを拡張する（c=2hmw）"; break;
    case 22: base = "基礎部の減衰定数を指定して質点部の減衰マトリックスを拡張する（c=2hk/w）"; break;
    case 23: base = "基礎部の減衰定数と周期を指定して質点部の減衰マトリックスを拡張する（c=2hmw）"; break;
    case 24: base = "基礎部の減衰定数と周期を指定して質点部の減衰マトリックスを拡張する（c=2hk/w）"; break;
    case 31: base = "基礎部の減衰係数を指定して質点部の減衰マトリックスを拡張する"; break;
    default: break;
  }
  Line(base);

  // Each choice is cut so that the shared ending "する" completes it; a new choice must end the same
  // way.
  Line("瞬間減衰マトリックスは" +
       pick(GetCal1Data(67), {"初期減衰マトリックスのままと", "瞬間剛性マトリックスの変化を考慮し逐次作成",
                              "瞬間剛性マトリックスと瞬間円振動数の変化を考慮し逐次作成"}) +
       "する");
  Line("瞬間減衰力は" + pick(GetCal1Data(68), {"瞬間速度から直接", "瞬間減衰力増分を逐次累加して"}) + "計算する");
  int kind = GetCal1Data(61);
  Line("応答解析は" +
       pick(kind, {"行わない", "弾性解析(モード合成法)", "弾性解析(直接積分法)", "弾塑性解析(直接積分法)"}) +
       (kind == 0 ? "" : "で行なう"));
  // Any code above 0 integrates by Newmark with beta 1/code: one without a name of its own is
  // told by its beta, never as Runge-Kutta, which only 0 runs.
  const int code = GetCal1Data(62);
  std::string integrator = "Runge-Kutta法";
  switch (code) {
    case -1: integrator = "Newmark-β法(衝撃加速度法)"; break;
    case 4: integrator = "Newmark-β法(平均加速度法)"; break;
    case 6: integrator = "Newmark-β法(線形加速度法)"; break;
    case 8: integrator = "Newmark-β法(段階加速度法)"; break;
    default:
      // The named codes are matched first, so code 4 keeps its own name while code 5 comes out as
      // β=1/5.
      if (code > 0) integrator = plat::Format("Newmark-β法(β=1/%d)", code);
      break;
  }
  Line("積分は" + integrator + "で行なう");
  // The word is the number of samples the curve passes through: the desktop's cubic curve is 4,
  // so the degree the line names is one less.
  int curve = GetCal1Data(64);
  // A setting of 4 prints as a curve of degree 3; 0 means straight-line interpolation and prints
  // no degree.
  Line("地動加速度の中間値は" +
       (curve == 0 ? std::string("直線補間") : "曲線補間" + plat::Format("( %d 次曲線)", curve - 1)) + "して計算する");
}

void CsvExporter::WriteMassTable() {
  Line("");
  Line("質点（剛床・基礎部）のデータ");
  Line(Heading({"質点No", "質点名", "高さ(cm)", "X-重心位置(cm)", "Y-重心位置(cm)", "重量(tf)", "重量回転慣性(tf･cm2)"}));
  // Floors run from the highest number down to 1, as in the other floor table.
  for (int f = floors_; f >= 1; --f) {
    std::string row = FloorRow(f);
    // The fields are listed in heading order: height, the two centre positions, then weight. The
    // rotational inertia follows separately because it is printed in exponent form.
    for (int field : {8, 9, 10, 21}) row += "," + Fixed("%6.2f", Real(core::TABLE_FLOR, field, f));
    row += "," + FormatExponent(Real(core::TABLE_FLOR, 23, f));
    Line(row);
  }
  if (baseFlag_[4] || baseFlag_[5]) {
    // The comma at the end, together with the one the loop puts first, leaves the height cell
    // empty, so the sway values fall under the X and Y positions and the weight.
    std::string row = ",スウェイ,";
    for (int field : {7, 8, 21}) row += "," + Fixed("%6.2f", Real(core::TABLE_BUILDING, field, 1));
    Line(row + "," + FormatExponent(Real(core::TABLE_BUILDING, 23, 1)));
  }
  // Rocking has only a rotational inertia; the run of commas skips four cells to put it in the
  // seventh column.
  if (baseFlag_[7]) Line(",X-ロッキング,,,,," + FormatExponent(Real(core::TABLE_BUILDING, 24, 1)));
  if (baseFlag_[8]) Line(",Y-ロッキング,,,,," + FormatExponent(Real(core::TABLE_BUILDING, 25, 1)));
}

void CsvExporter::WriteKineticDampingTable() {
  Line("");
  Line("質点（剛床・基礎部）の減衰定数（運動エネルギー比例減衰）");
  Line(Heading({"質点No", "質点名", "X-減衰定数", "Y-減衰定数", "θ-減衰定数"}));
  for (int f = floors_; f >= 1; --f) {
    std::string row = FloorRow(f);
    for (int field : {31, 32, 33}) row += "," + Fixed("%6.4f", Real(core::TABLE_FLOR, field, f));
    Line(row);
  }
  if (baseFlag_[4] || baseFlag_[5]) {
    // No trailing comma here, unlike the sway row of the mass table, because the X ratio directly
    // follows the name.
    std::string row = ",スウェイ";
    for (int field : {33, 34, 35}) row += "," + Fixed("%6.4f", Real(core::TABLE_BUILDING, field, 1));
    Line(row);
  }
  if (baseFlag_[7] || baseFlag_[8]) {
    // Either rocking flag writes both values. The last comma keeps an empty θ cell, so the row has
    // five cells like the heading.
    Line(",ロッキング," + Fixed("%6.4f", Real(core::TABLE_BUILDING, 36, 1)) + "," +
         Fixed("%6.4f", Real(core::TABLE_BUILDING, 37, 1)) + ",");
  }
}

void CsvExporter::WriteModalDampingTable() {
  Line("");
  Line("各次の減衰定数（各次の減衰定数を指定した比例減衰）");
  Line(Heading({"次数", "減衰定数"}));
  for (int m = 1; m <= upperDof_; ++m) Line(plat::Format("%d,", m) + Fixed("%6.4f", Real(core::TABLE_MODE, 1, m)));
}

void CsvExporter::WriteBaseDampingTable() {
  // Leaves before the blank line and title, so a model without a base adds nothing to the file.
  if (!anyBase_) return;
  bool coefficients = baseDampingType_ == 31;
  Line("");
  if (coefficients) {
    Line("基礎部の減衰係数");
    Line(Heading({"質点No", "質点名", "X-減衰係数(tf･sec/cm:tf･cm･sec/rad)", "Y-減衰係数(tf･sec/cm:tf･cm･sec/rad)",
                  "θ-減衰係数(tf･sec/cm:tf･cm･sec/rad)"}));
  } else {
    Line("基礎部の減衰定数");
    Line(Heading({"質点No", "質点名", "X-減衰定数", "Y-減衰定数", "θ-減衰定数"}));
  }
  // The values the analysis takes for these base damping types, as they were given: the ratios
  // of the base damping given by ratios, the coefficients of that given by coefficients.
  int first = coefficients ? 43 : 38;
  // The comma is written even when the flag is off, so an unused direction becomes an empty cell
  // and the later ones stay in their columns.
  auto cell = [&](int group, int field) {
    return "," + (baseFlag_[group] ? Fixed("%6.4f", Real(core::TABLE_BUILDING, field, 1)) : std::string());
  };
  if (baseFlag_[4] || baseFlag_[5] || baseFlag_[6]) {
    Line(",スウェイ" + cell(4, first) + cell(5, first + 1) + cell(6, first + 2));
  }
  if (baseFlag_[7] || baseFlag_[8]) Line(",ロッキング" + cell(7, first + 3) + cell(8, first + 4) + ",");
}

void CsvExporter::WriteFloorElementTable() {
  Line("");
  Line("要素（剛床間）のデータ");
  Line(Heading({"要素No", "要素名", "I-質点番号", "J-質点番号", "長さ(cm)"}));
  for (int e = floorElements_; e >= 1; --e) {
    // Field numbers count separately for Short and Real: field 1 is the I-end node in the first
    // and the length in the second.
    Line(plat::Format("%d,", e) + Label(core::TABLE_FLEL, e) +
         plat::Format(",%d,%d,", Short(core::TABLE_FLEL, 1, e), Short(core::TABLE_FLEL, 2, e)) +
         Fixed("%6.4f", Real(core::TABLE_FLEL, 1, e)));
  }
}

}  // namespace tabbrel
