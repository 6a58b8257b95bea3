// The messages the solver programs write for the engineer, each declared once in
// SOLVER_MESSAGES: its name, the words the program writes, the values that follow the item in a
// definition line, and the words the desktop shows for them. The report's own words are English,
// as its line forms have them; the desktop knows a line by them and shows the Japanese. Where a
// program writes the engineer's words already, the shown words are null: the same words.
// In the words and values, "%d" stands for a whole number and "%s" for a text; the shown words
// take the same values in the same order. A new message is one more row.
//
// The line forms are composed and read back here too, so that the programs and the desktop
// share them:
//   input line  "<line, 5 columns> -line : <words> (<keyword field, 10 columns>)"
//   item        "<words> (kind K, item I-S1-S2, field F)"
//   definition  "<words> (kind K, item I-S1-S2, definition N[, <values>])"
//   wave        "<words> (wave W, component C)"
//   text        "<words>"
//   stop        "<words>: <why>" (the why is the stopping routine's own text)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// clang-format off
#define SOLVER_MESSAGES(M) \
  /* A line of the solver input. */ \
  M(SyntaxError, "Syntax error", "", "書式が正しくないか、値が大きすぎます") \
  M(MissingWaveFile, "Wave file not exist", "", "地震波ファイルがありません") \
  M(WaveNotScalable, "Wave not scalable", "", "地震波を入力の大きさに合わせられません（合わせる最大値か、地震波のその最大値が0です）") \
  M(AnalysisTimeShorterThanStep, "Analysis time shorter than one step", "", "解析終了時刻が解析開始時刻から1ステップ以上後にありません（応答が求まりません）") \
  M(AnalysisStartsAfterWave, "Analysis starts after the wave ends", "", "解析開始時刻が地震波の終わり以降です（地面が動きません）") \
  M(WaveWithoutFreedom, "Wave in no direction of the model", "", "地震波の方向に建物の自由度がありません（応答が0になります）") \
  M(ValueOutOfRange, "Value out of range", "", "値が範囲外です") \
  M(MissingSection, "Section missing", "", "必要なデータがありません") \
  M(TooManyFreedoms, "Too many degrees of freedom", "", "自由度の数が上限を超えています") \
  M(TooManyFrameLevels, "Too many frame levels", "", "フレームの層数が上限を超えています") \
  M(TooManyShearSprings, "Too many shear springs", "", "せん断ばねの数が上限を超えています") \
  M(NegativeWeight, "Negative weight", "", "重量が負です") \
  M(NegativeStiffness, "Negative stiffness", "", "剛性が負です") \
  M(StoreAddressOutOfRange, "Store address out of range", "", "値を書き込む番地（単位・種類・項目の番号）が範囲外です") \
  M(DevicesNeedElastoPlasticAnalysis, "装置要素（付加減衰）は弾塑性解析（解析種別3）でのみ扱えます。解析種別%dでは装置の力が初期値のままになるため解析できません。", "", nullptr) \
  M(DevicesNeedNewmark, "装置要素（付加減衰）はニューマーク法でのみ扱えます。ルンゲ・クッタ法（積分法0）では装置の力が運動に入らないため解析できません。", "", nullptr) \
  /* An item of the model. */ \
  M(ValueNotFinite, "Value not finite", "", "求めた値が数値になりません（0で割る入力値があります）") \
  M(GridLineNotFound, "Grid line not found", "", "指定された通り芯がありません") \
  M(FloorElementsMismatch, "Floor elements do not match the floors", "", "剛床要素の数と並びが層と合いません") \
  M(TooManyComponentSprings, "Too many component springs", "", "装置を構成するばねの数が上限を超えています") \
  M(SkeletonPointsOutOfRange, "Skeleton points out of range", "", "骨格曲線の点の数が範囲外です") \
  M(CatalogueEntryNotUsable, "Catalogue entry not usable", "", "カタログに装置番号がないか、その装置の特性表が使えません") \
  /* An element's restoring-force definition. */ \
  M(CatalogueEntryNotFound, "catalogue entry not found", "code %d, entry %d", "コード%dのカタログに装置番号%dがありません") \
  M(CatalogueEntryType, "catalogue entry type not handled", "code %d, entry %d, type %d", "コード%dの装置番号%dの種類%dは扱えません") \
  M(CatalogueTable, "catalogue entry has an unusable table", "code %d, entry %d", "コード%dの装置番号%dの特性表が使えません") \
  M(UnloadingRuleRefused, "unloading rule refused", "code %d, rule %d", "コード%dでは除荷則%dは使えません") \
  M(DefinitionRefused, "restoring-force definition refused", "%s", "値が正しくありません（%s）") \
  M(DeviceWithoutModel, "restoring-force code without a device model", "code %d", "コード%dの装置は解析モデルがないため使えません") \
  M(DefinitionNotFound, "restoring-force definition not found", "", "復元力特性がありません") \
  M(DefinitionWithoutCode, "restoring-force definition without a usable code", "", "復元力特性の種類が設定されていません") \
  /* The model as a whole. */ \
  M(FrameWithoutElementForces, "%s方向のフレーム%dの要素と層の対応から要素の力を求められません（同じ層の間に並ぶ要素があるか、地面からの要素がないか、要素の順が層の順と合いません）。", "", nullptr) \
  M(MatrixFrameWithoutElementForces, "%s方向のフレーム%dは剛性行列で与えられていますが、要素が層ごとに1つずつのフレーム（フレームモデル1）ではないため、行列の力を要素と層のせん断力に分けられません。", "", nullptr) \
  M(FloorElementsWithoutForces, "剛床要素と層の対応から剛床要素の力を求められません（同じ層の間に並ぶ要素があるか、要素の順が層の順と合いません）。", "", nullptr) \
  /* What ended a run, on standard error (and the last line of the report). */ \
  M(RunStopped, "Run stopped", "", "解析を中止しました") \
  M(CaseStopped, "Case %d is stopped", "", "解析ケース%dを中止しました") \
  M(UnexpectedFailure, "Unexpected failure", "", "予期しない理由で中止しました")
// clang-format on

enum class Message : uint16_t {
#define CORE_MESSAGE_KEY(name, words, values, shown) k##name,
  SOLVER_MESSAGES(CORE_MESSAGE_KEY)
#undef CORE_MESSAGE_KEY
};

struct MessageText {
  Message key;
  const char* name;
  const char* words;   // what the program writes
  const char* values;  // the values after the item in a definition line ("" when none)
  const char* shown;   // what the desktop shows; null: the words themselves
};

inline constexpr MessageText SOLVER_MESSAGE_TEXTS[] = {
#define CORE_MESSAGE_TEXT(name, words, values, shown) {Message::k##name, #name, words, values, shown},
    SOLVER_MESSAGES(CORE_MESSAGE_TEXT)
#undef CORE_MESSAGE_TEXT
};

constexpr const MessageText& TextOf(Message m) { return SOLVER_MESSAGE_TEXTS[static_cast<size_t>(m)]; }

// One value of a message: a whole number or a text.
struct MessageValue {
  MessageValue(int v) : text(std::to_string(v)) {}
  MessageValue(long v) : text(std::to_string(v)) {}
  MessageValue(long long v) : text(std::to_string(v)) {}
  MessageValue(const char* t) : text(t) {}
  MessageValue(std::string t) : text(std::move(t)) {}
  std::string text;
};
using MessageValues = std::vector<MessageValue>;

// The number of values ("%d", "%s") a pattern takes.
int PatternValueCount(std::string_view pattern);
// `pattern` with its values put in, in order; a value not given is left empty.
std::string FillPattern(std::string_view pattern, const std::vector<std::string>& values);
// The values of `text` written with `pattern`, appended to `values`; false (values as they
// were) when the text is not of the pattern. A "%d" is an optional minus and digits; a "%s" the
// shortest text up to what follows it in the pattern.
bool ReadPattern(std::string_view pattern, std::string_view text, std::vector<std::string>& values);

// A message's words and values, filled; the values go to the words first.
std::string MessageWords(Message m, const MessageValues& values = {});
std::string MessageValuesText(Message m, const MessageValues& values = {});
// What the desktop shows for a message with the values read from a line.
std::string ShownText(Message m, const std::vector<std::string>& values);

// The item a line names: table kind, item and its two sub-items.
struct ReportItem {
  int kind = 0, item = 0, sub1 = 0, sub2 = 0;
};

std::string InputLineReport(int32_t line, Message m, std::string_view keywordField, const MessageValues& values = {});
std::string ItemReport(Message m, const ReportItem& at, int field);
std::string DefinitionReport(Message m, const ReportItem& at, int definition, const MessageValues& values = {});
std::string WaveReport(Message m, int wave, int component);
std::string TextReport(Message m, const MessageValues& values = {});
std::string StopLine(Message m, std::string_view why, const MessageValues& values = {});

enum class ReportForm {
  kInputLine,
  kItem,
  kDefinition,
  kWave,
  kText,
  kStop
};

// A line read back: its form, the words as written and the message they are, with its values,
// and what the form names.
struct ReportLine {
  ReportForm form = ReportForm::kText;
  std::string words;
  bool known = false;  // the words are a message's: `message` and `values` hold
  Message message = Message::kSyntaxError;
  std::vector<std::string> values;
  int32_t line = 0;             // input line
  std::string keyword;          // input line: the keyword field without its trailing blanks
  ReportItem at;                // item, definition
  int field = 0;                // item
  int definition = 0;           // definition
  std::string valuesText;       // definition: the values after the item, as written
  int wave = 0, component = 0;  // wave
  std::string why;              // stop
};

// Reads a line of one of the forms; false for any other line (the report's summary, a line of
// another program), `out` then unspecified. A line of a form with words that are no message's
// (a newer program's) is read with `known` false; a text line only as a message's.
bool ReadReportLine(std::string_view text, ReportLine& out);

}  // namespace core
