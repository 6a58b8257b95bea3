// The element tables of the model data file: frames, multi-shear-spring elements between
// floors and the base elements.
#include <vector>

#include "Sorvane.h"
#include "csvexporter.h"
#include "platform/textfile.h"
#include "solvercore/constants.h"

namespace tabbrel {

namespace {

// Maps a rule number to its display text by position, so the order of the array is the order of
// the numbers. A number outside 0 to 11 gives an empty string, and the row keeps its column with
// nothing in it.
const char* RuleLabel(int rule) {
  static const char* const kLabels[] = {"(線形)", "標準型", "原点指向型", "最大点指向型", "スリップ型", "逆行型",
                                        "スリップ（木構造）型", "DTriLinear型(1)", "DTriLinear型(2)",
                                        "DTriLinear型(3)", "DTriLinear型(4)", "修正PSモデル型"};
  return rule >= 0 && rule <= 11 ? kLabels[rule] : "";
}
// Same scheme as RuleLabel for numbers 0 to 2; anything else leaves the cell empty.
const char* SkeletonLabel(int skeleton) {
  static const char* const kLabels[] = {"(線形)", "バイリニア", "トリリニア"};
  return skeleton >= 0 && skeleton <= 2 ? kLabels[skeleton] : "";
}
// Takes the same point number u that BasePointField takes, so the label and the value beside it go
// together: u = 1 shows the second text and reads field 11. For u = 3 both helpers find nothing
// and both cells stay empty.
const char* BasePointLabel(int point) {
  static const char* const kLabels[] = {"直接指定", "第１点", "第２点"};
  return point >= 0 && point <= 2 ? kLabels[point] : "";
}
// The field of the ductility base point u; 0 when u has none.
int BasePointField(int u) { return u == 0 ? 39 : (u == 1 ? 11 : (u == 2 ? 12 : 0)); }

// The indices of one element in the form Real and Short take them. Indices an element kind doesn't
// use stay 0, which equals the default arguments of those readers.
struct Item {
  int item, sub1, sub2;
};
}  // namespace

// Writes the frames of direction 1 before those of direction 2; slot 0 of frames_ is not read. The
// label comes from (d, f), but the callee takes f before d, so keep the order in mind when
// changing the call.
void CsvExporter::WriteFrameTables() {
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= frames_[d]; ++f) WriteFrameTablesOf(Label(core::TABLE_FRAM, d, f), f, d);
  }
}

// Writes all blocks of one frame. Each block runs from the highest number down to 1. The reader
// calls inside address an item as d, f, i, the reverse of the parameter order here.
void CsvExporter::WriteFrameTablesOf(const std::string& frame, int f, int d) {
  const int nodes = FrameCount(d, f, 1), elements = FrameCount(d, f, 2);
  auto title = [&](const char* text) {
    Line("");
    Line(frame + text);
  };
  // The frame's label is put in front of the element's own, so the name column tells apart
  // elements of different frames.
  auto element_name = [&](int i) { return frame + "-" + Label(core::TABLE_FREL, d, f, i); };
  auto real = [&](int field, int i) { return Real(core::TABLE_FREL, field, d, f, i); };

  if (nodes > 0) {
    title("フレームの質点データ");
    Line(Heading({"フレーム質点No", "質点(剛床)No", "フレーム質点名", "重心からの距離(cm)", "傾斜角度(rad)"}));
    // The name of a node comes from the floor number in field 1, not from its own index i, so the
    // two numbers printed at the start of the row may differ.
    for (int i = nodes; i >= 1; --i) {
      int floor = Short(core::TABLE_FRMA, 1, d, f, i);
      Line(plat::Format("%d,%d,", i, floor) + frame + "-" + Label(core::TABLE_FLOR, floor) + "," +
           Fixed("%6.2f", Real(core::TABLE_FRMA, 11, d, f, i)) + "," +
           Fixed("%4.2f", Real(core::TABLE_FRMA, 10, d, f, i)));
    }
  }
  // A frame without elements ends here, after its node table if it has nodes; every table below
  // has one row an element.
  if (elements <= 0) return;
  title("フレームの要素データ");
  Line(Heading({"フレーム要素No", "要素(剛床間)No", "I-フレーム質点番号", "J-フレーム質点番号", "フレーム要素名"}));
  for (int i = elements; i >= 1; --i) {
    Line(plat::Format("%d,%d,%d,%d,", i, Short(core::TABLE_FREL, 41, d, f, i), Short(core::TABLE_FREL, 42, d, f, i),
                      Short(core::TABLE_FREL, 43, d, f, i)) +
         element_name(i));
  }

  title("フレームの初期剛性");
  Line(Heading({"フレーム要素No", "フレーム要素名", "等価せん断バネ定数(tf/cm)", "ヤング係数(tf/cm2)",
                "等価断面2次モーメント(cm4)", "せん断弾性係数(tf/cm2)", "等価せん断変形断面積(cm2)"}));
  for (int i = elements; i >= 1; --i) {
    std::string row = plat::Format("%d,", i) + element_name(i);
    // Field 45 decides which columns are filled: 0 is a shear spring with one stiffness, otherwise
    // the four bending and shear values are given. Both branches must yield seven cells to match
    // the heading: number, name, one value and four empty cells, or number, name, one empty cell
    // and four values.
    if (Short(core::TABLE_FREL, 45, d, f, i) == 0) {
      row += "," + Fixed("%4.2f", real(21, i)) + ",,,,";
    } else {
      row += ",," + Fixed("%6.4f", real(81, i)) + "," + FormatExponent(real(86, i)) + "," + Fixed("%6.4f", real(101, i)) +
             "," + FormatExponent(real(106, i));
    }
    Line(row);
  }

  // A bending member is damped as a whole: with damping constants its bending and shear
  // stiffness both take the element's damping constant; with damping coefficients the
  // bending and shear coefficients are fields 92 and 112.
  if (ConstantsTables() || CoefficientsTables()) {
    // Constants are asked for first, so they win if both kinds of damping table apply. The flag
    // then picks title, headings and fields together for the whole block.
    bool constants = ConstantsTables();
    if (constants) {
      title("フレームの減衰定数(歪みエネルギー比例減衰)");
      Line(Heading({"フレーム要素No", "フレーム要素名", "減衰定数", "曲げ剛性に関する減衰定数",
                    "せん断剛性に関する減衰定数"}));
    } else {
      title("フレームの減衰係数");
      Line(Heading({"フレーム要素No", "フレーム要素名", "減衰係数", "曲げ剛性に関する減衰係数",
                    "せん断剛性に関する減衰係数"}));
    }
    for (int i = elements; i >= 1; --i) {
      std::string row = plat::Format("%d,", i) + element_name(i);
      // Five cells in either case: a spring fills the third and leaves the last two empty, a
      // bending member does the opposite.
      if (Short(core::TABLE_FREL, 45, d, f, i) == 0) {
        row += "," + Fixed("%6.2f", real(constants ? 31 : 32, i)) + ",,";
      } else if (constants) {
        row += ",," + Fixed("%6.2f", real(31, i)) + "," + Fixed("%6.2f", real(31, i));
      } else {
        row += ",," + Fixed("%6.2f", real(92, i)) + "," + Fixed("%6.2f", real(112, i));
      }
      Line(row);
    }
  }

  // Setting 3 prints 0.00 for every element, as zeroDuctility_ does; settings 0 and 1 read a value
  // from the element. With any other setting, such as 2, the value cell stays empty while the
  // rule, skeleton and base point are still shown.
  const int setting = Short(core::TABLE_FRAM, 7, d, f);
  // Filled in this table's row order, highest element first, and used again by the last table of
  // the frame. Both loops must keep the same direction for the indices to match.
  std::vector<int> rules, skeletons;
  title("フレームの復元力特性定義データ");
  Line(Heading({"フレーム要素No", "フレーム要素名", "履歴タイプ", "塑性タイプ", "塑性率計算基点", "(cm)"}));
  for (int i = elements; i >= 1; --i) {
    int rule = Short(core::TABLE_FREL, 2, d, f, i), skeleton = Short(core::TABLE_FREL, 3, d, f, i);
    int u = Short(core::TABLE_FREL, 4, d, f, i);
    rules.push_back(rule);
    skeletons.push_back(skeleton);
    std::string value;
    if (zeroDuctility_ || setting == 3) {
      value = "0.00";
    } else if ((setting == 0 || setting == 1) && BasePointField(u) != 0) {
      // Only a beam has a second set; a shear spring of a frame of setting 1 keeps its base
      // point on its own fields, as the response program's ductility takes it.
      const bool second = setting == 1 && Short(core::TABLE_FREL, 45, d, f, i) == 1;
      // The shift to the second set differs by base point: u = 0 goes from field 39 to 119, u = 1
      // from 11 to 121 and u = 2 from 12 to 122.
      int field = BasePointField(u) + (second ? (u == 0 ? 80 : 110) : 0);
      value = Fixed("%4.2f", real(field, i));
    }
    Line(plat::Format("%d,", i) + element_name(i) + "," + RuleLabel(rule) + "," + SkeletonLabel(skeleton) + "," +
         BasePointLabel(u) + "," + value);
  }

  title("フレームの復元力特性データ");
  Line(Heading({"フレーム要素No", "フレーム要素名", "降伏応力１(tf)", "剛性低下率１", "降伏応力２(tf)", "剛性低下率２",
                "除荷時パラメータ"}));
  for (int i = elements; i >= 1; --i) {
    // Turns the descending element number back into the position of its push_back: with 5
    // elements, i = 5 is at 0 and i = 1 at 4.
    size_t at = static_cast<size_t>(elements - i);
    std::string row = plat::Format("%d,", i) + element_name(i);
    bool spring = Short(core::TABLE_FREL, 45, d, f, i) == 0;
    // The two strengths are in fields 26 and 27 for both member types; the other three values lie
    // 110 higher for a bending member, for example 126 instead of 16.
    const int fields[5] = {26, spring ? 16 : 126, 27, spring ? 17 : 127, spring ? 18 : 128};
    const char* formats[5] = {"%6.2f", "%6.4f", "%6.2f", "%6.4f", "%6.2f"};
    bool show = RuleSkeletonMatches(rules[at], skeletons[at]);
    // Every comma is written even when the values are withheld, so a hidden row still has all
    // seven columns.
    for (int c = 0; c < 5; ++c) row += "," + (show ? Fixed(formats[c], real(fields[c], i)) : std::string());
    Line(row);
  }
}

// These elements are numbered by a single index, without direction or frame. With mss_ at 0 the
// loops write no rows, but titles and headings still come out.
void CsvExporter::WriteMssTables() {
  auto title = [&](const char* text) {
    Line("");
    Line(text);
  };
  // Gives the first two cells without a comma after them, so whatever is appended must begin with
  // one.
  auto name = [](int i) { return plat::Format("%d,", i) + Label(core::TABLE_MUSS, i); };
  title("質点間ＭＳＳ要素のデータ");
  Line(Heading({"質点間MSS要素No", "質点間MSS要素名", "要素(剛床間)No", "I-質点番号", "J-質点番号",
                "重心からのX-距離(cm)", "重心からのY-距離(cm)", "傾斜角度(rad)"}));
  for (int i = mss_; i >= 1; --i) {
    Line(name(i) +
         plat::Format(",%d,%d,%d,", Short(core::TABLE_MUSS, 41, i), Short(core::TABLE_MUSS, 42, i),
                      Short(core::TABLE_MUSS, 43, i)) +
         Fixed("%6.2f", Real(core::TABLE_MUSS, 67, i)) + "," + Fixed("%6.2f", Real(core::TABLE_MUSS, 68, i)) + "," +
         Fixed("%4.2f", Real(core::TABLE_MUSS, 66, i)));
  }
  title("質点間ＭＳＳ要素の初期剛性");
  Line(Heading({"質点間MSS要素No", "質点間MSS要素名", "等価せん断バネ定数(tf/cm)"}));
  for (int i = mss_; i >= 1; --i) Line(name(i) + "," + Fixed("%7.2f", Real(core::TABLE_MUSS, 21, i)));
  if (ConstantsTables()) {
    title("質点間ＭＳＳ要素の減衰定数(歪みエネルギー比例減衰)");
    Line(Heading({"質点間MSS要素No", "質点間MSS要素名", "減衰定数"}));
    for (int i = mss_; i >= 1; --i) Line(name(i) + "," + Fixed("%6.4f", Real(core::TABLE_MUSS, 31, i)));
  } else if (CoefficientsTables()) {
    title("質点間ＭＳＳ要素の減衰係数");
    Line(Heading({"質点間MSS要素No", "質点間MSS要素名", "減衰係数(tf･sec/cm)"}));
    for (int i = mss_; i >= 1; --i) Line(name(i) + "," + Fixed("%6.4f", Real(core::TABLE_MUSS, 32, i)));
  }
  title("質点間ＭＳＳ要素の復元力特性定義データ");
  Line(Heading({"質点間MSS要素No", "質点間MSS要素名", "履歴タイプ", "塑性タイプ", "塑性率計算基点", "(cm)"}));
  for (int i = mss_; i >= 1; --i) {
    int u = Short(core::TABLE_MUSS, 4, i);
    // zeroDuctility_ is tested before the base point, so it prints 0.00 even for a point that has
    // no field. Unlike the frames, there is no setting or second set to consider here.
    std::string value = zeroDuctility_           ? "0.00"
                        : BasePointField(u) != 0 ? Fixed("%4.2f", Real(core::TABLE_MUSS, BasePointField(u), i))
                                                 : std::string();
    Line(name(i) + "," + RuleLabel(Short(core::TABLE_MUSS, 2, i)) + "," + SkeletonLabel(Short(core::TABLE_MUSS, 3, i)) +
         "," + BasePointLabel(u) + "," + value);
  }
  title("質点間ＭＳＳ要素の復元力特性データ");
  Line(Heading({"質点間MSS要素No", "質点間MSS要素名", "降伏応力１(tf)", "剛性低下率１", "降伏応力２(tf)", "剛性低下率２",
                "除荷時パラメータ"}));
  for (int i = mss_; i >= 1; --i) {
    // The rule and skeleton are read again for each row rather than kept from the table before, so
    // this block does not depend on the order of that one.
    bool show = RuleSkeletonMatches(Short(core::TABLE_MUSS, 2, i), Short(core::TABLE_MUSS, 3, i));
    std::string row = name(i);
    const int fields[5] = {26, 16, 27, 17, 18};
    const char* formats[5] = {"%6.2f", "%6.4f", "%6.2f", "%6.4f", "%6.2f"};
    for (int c = 0; c < 5; ++c)
      row += "," + (show ? Fixed(formats[c], Real(core::TABLE_MUSS, fields[c], i)) : std::string());
    Line(row);
  }
}

// Writes sway, then multi-shear springs, then rocking. The middle part has no flag of its own:
// with baseMss_ at 0 it leaves just one empty line. The same happens to the sway part when flag 6
// alone is set, since only flags 4 and 5 give it rows.
void CsvExporter::WriteBaseTables() {
  if (!anyBase_) return;
  if (baseFlag_[4] || baseFlag_[5] || baseFlag_[6]) WriteBasePart(core::TABLE_SWAY);
  WriteBasePart(core::TABLE_BMSS);
  if (baseFlag_[7] || baseFlag_[8]) WriteBasePart(core::TABLE_ROCK);
}

// One routine serves the three kinds because most of their field numbers agree. `kind` is also the
// table id handed to the readers, so a new kind would need its own counts, titles and row
// addresses.
void CsvExporter::WriteBasePart(int kind) {
  const bool sway = kind == core::TABLE_SWAY, rocking = kind == core::TABLE_ROCK;
  // Slots 1 and 2 are the directions the row loop below goes through. The base multi-shear springs
  // put their whole count in slot 1, so the second pass adds nothing for them.
  int counts[3] = {0, 0, 0};
  if (sway) {
    counts[1] = baseFlag_[4] ? sways_[1] : 0;
    counts[2] = baseFlag_[5] ? sways_[2] : 0;
  } else if (rocking) {
    counts[1] = baseFlag_[7] ? rockings_[1] : 0;
    counts[2] = baseFlag_[8] ? rockings_[2] : 0;
  } else {
    counts[1] = baseMss_;
  }
  const std::string part = sway ? "基礎部スウェイ" : (rocking ? "基礎部ロッキング" : "基礎部ＭＳＳ要素");
  const char* number = sway ? "スウェイ要素No" : (rocking ? "ロッキング要素No" : "基礎部MSS要素No");
  const char* label = sway ? "スウェイ要素名" : (rocking ? "ロッキング要素名" : "基礎部MSS要素名");

  // Rows: X elements, then Y elements, each from 1 up; the base multi-shear springs have one
  // direction and no prefix.
  struct Row {
    // The finished number and name cells, made once and repeated at the start of the element's row
    // in each table.
    std::string head;
    Item at;
  };
  std::vector<Row> rows;
  for (int d = 1; d <= 2; ++d) {
    const char* prefix = d == 1 ? "X-" : "Y-";
    for (int j = 1; j <= counts[d]; ++j) {
      // The address differs as well as the text: a spring j is {j, 0, 0}, while a sway or rocking
      // element is {d, j, 0}. The direction prefix goes on both number and name, so the third X
      // element starts with "X-3,X-" and its label.
      if (kind == core::TABLE_BMSS) {
        rows.push_back({plat::Format("%d,", j) + Label(kind, j), {j, 0, 0}});
      } else {
        rows.push_back({plat::Format("%s%d,%s", prefix, j, prefix) + Label(kind, d, j), {d, j, 0}});
      }
    }
  }
  auto real = [&](int field, const Row& row) { return Real(kind, field, row.at.item, row.at.sub1, row.at.sub2); };
  auto shorts = [&](int field, const Row& row) { return Short(kind, field, row.at.item, row.at.sub1, row.at.sub2); };
  // Headings are taken by value because the two common columns are inserted ahead of them; a
  // caller passes only the columns that follow the row's head.
  auto table = [&](const std::string& title, std::vector<std::string> headings) {
    Line("");
    Line(title);
    headings.insert(headings.begin(), {number, label});
    Line(Heading(headings));
  };

  // Must come before the first call of table, or a part without elements would show titles and
  // headings with nothing below.
  if (rows.empty()) {
    Line("");  // the data table's leading empty line stands alone
    return;
  }
  if (sway) {
    table(part + "のデータ", {"重心から距離(cm)", "傾斜角度(rad)"});
    for (const Row& r : rows) Line(r.head + "," + Fixed("%6.2f", real(72, r)) + "," + Fixed("%4.2f", real(71, r)));
  } else if (rocking) {
    table(part + "のデータ", {"傾斜角度(rad)"});
    for (const Row& r : rows) Line(r.head + "," + Fixed("%4.2f", real(71, r)));
  } else {
    table(part + "のデータ", {"重心からのX-距離(cm)", "重心からのY-距離(cm)", "傾斜角度(rad)"});
    for (const Row& r : rows) {
      Line(r.head + "," + Fixed("%6.2f", real(67, r)) + "," + Fixed("%6.2f", real(68, r)) + "," +
           Fixed("%4.2f", real(66, r)));
    }
  }
  table(part + "の初期剛性", {sway ? "初期バネ定数(tf/cm)" : (rocking ? "初期バネ定数(tf･cm/rad)" : "等価せん断バネ定数(tf/cm)")});
  for (const Row& r : rows) Line(r.head + "," + Fixed("%7.2f", real(21, r)));
  if (ConstantsTables()) {
    table(part + "の減衰定数(歪みエネルギー比例減衰)", {"減衰定数"});
    for (const Row& r : rows) Line(r.head + "," + Fixed("%6.4f", real(31, r)));
  } else if (CoefficientsTables()) {
    table(part + "の減衰係数", {rocking ? "減衰係数(tf･sec･cm/rad)" : "減衰係数(tf･sec/cm)"});
    for (const Row& r : rows) Line(r.head + "," + Fixed("%6.4f", real(32, r)));
  }
  table(part + "の復元力特性定義データ", {"履歴タイプ", "塑性タイプ", "塑性率計算基点", rocking ? "(rad)" : "(cm)"});
  for (const Row& r : rows) {
    int u = shorts(4, r);
    std::string value = zeroDuctility_           ? "0.00"
                        : BasePointField(u) != 0 ? Fixed("%4.2f", real(BasePointField(u), r))
                                                 : std::string();
    Line(r.head + "," + RuleLabel(shorts(2, r)) + "," + SkeletonLabel(shorts(3, r)) + "," + BasePointLabel(u) + "," +
         value);
  }
  // Rocking strengths are moments, so their unit includes a length; the fields and formats are the
  // same for all three kinds.
  const char* force = rocking ? "(tf･cm)" : "(tf)";
  table(part + "の復元力特性データ", {std::string("降伏応力１") + force, "剛性低下率１", std::string("降伏応力２") + force,
                                      "剛性低下率２", "除荷時パラメータ"});
  for (const Row& r : rows) {
    bool show = RuleSkeletonMatches(shorts(2, r), shorts(3, r));
    std::string row = r.head;
    const int fields[5] = {26, 16, 27, 17, 18};
    const char* formats[5] = {"%6.2f", "%6.4f", "%6.2f", "%6.4f", "%6.2f"};
    // Blanks all five values together when the rule and skeleton don't match, keeping the commas.
    for (int c = 0; c < 5; ++c) row += "," + (show ? Fixed(formats[c], real(fields[c], r)) : std::string());
    Line(row);
  }
}

}  // namespace tabbrel
