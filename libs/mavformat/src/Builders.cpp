// Record builders: each renders one data line from values with its keyword's line format and
// stores it through the keyword's ParseLine, exactly as a line read from a file is stored.
#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string>
#include <string_view>

#include "MavData.h"
#include "Pallix.h"

using namespace pallix;

namespace {

// One value of a line. A text is viewed, not copied: the values live for the call that builds
// the line, and the texts they view (literals, a caller's texts, rendered temporaries) as well.
struct Value {
  // The constructors convert implicitly, so a builder can put ints, reals and texts in one braced
  // list. The C++ type of each argument decides the kind: an int passed for a real column stays
  // kInt, and Build then reports the line as not matching the layout.
  Value(int v) : kind(ColumnKind::kInt), i(v) {}
  Value(double v) : kind(ColumnKind::kReal), d(v) {}
  // A null text becomes an empty one, so a null name writes an empty column; a string_view made
  // straight from a null pointer would be undefined.
  Value(const char* v) : kind(ColumnKind::kText), s(v ? v : "") {}
  // A Value made from a temporary string is good only until the end of the full expression that
  // calls Build. Kept in a named variable beyond that, its view would dangle.
  Value(const std::string& v) : kind(ColumnKind::kText), s(v) {}

  // A real for a text column, as RenderReal writes it: rendered straight into the line.
  static Value RealText(double v) {
    // The kind stays kReal, so Build renders the number itself and needs no temporary string; only
    // the flag marks the column as text.
    Value value(v);
    value.realText = true;
    return value;
  }
  // The kind to compare with the layout, which for RealText differs from the kind that picks the
  // rendering branch in Build.
  ColumnKind ColumnKindOf() const { return realText ? ColumnKind::kText : kind; }

  // Tells which one of i, d and s holds the value; the other two keep their defaults.
  ColumnKind kind;
  int i = 0;
  double d = 0.0;
  std::string_view s;
  // Set by RealText only. It also makes Build ignore the column's own decimals and start from six.
  bool realText = false;
};

// Appends one line to the keyword's command; null when nothing was appended. A text value
// with a comma would read back as two columns and shift the rest of the line, so such a
// line is refused, and the file object will not write the file while the command stands.
CBaseData* Build(CPallixMavData* mav, const char* keyword, std::initializer_list<Value> values) {
  // All texts are checked before the command is fetched or the shared buffer is touched, so a
  // refused line leaves no half-written text behind. RealText values are kReal here and skip the
  // check, while strings from OptionalInt and RenderReal go through it.
  for (const Value& v : values) {
    if (v.kind == ColumnKind::kText && BreaksDataLine(v.s)) {
      mav->Log().Refuse(keyword, std::string(keyword) + ": line not added, its text \"" + std::string(v.s) +
                                     "\" holds a comma, a line break or a double quote at its start or end");
      return nullptr;
    }
  }
  CBaseData* command = mav->BuilderCommand(keyword);
  if (command == nullptr) return nullptr;
  // The columns give each position its kind, its decimals and its slot. The value count may differ
  // from the column count, so every use of layout[k] below needs a bound on k.
  const std::vector<Column>& layout = command->LineColumns();
  // One buffer for every line of the file: a frame building builds a hundred thousand. Numbers
  // are rendered straight into it.
  std::string& text = mav->LineBuffer();
  // Length of the line so far. The size of the buffer says nothing about it, as the buffer keeps
  // its size and old bytes from earlier lines.
  size_t used = 0;
  // Returns the place right after the used bytes with at least the asked room behind it, without
  // advancing used; the caller does that after writing. It may reallocate the buffer, so a pointer
  // from an earlier call must not be used after the next one.
  auto room = [&](size_t bytes) {
    // Growing to at least double keeps reallocations rare. With 100 bytes in the buffer, 98 used
    // and 16 asked for, 114 are needed and the buffer grows to 200.
    if (text.size() < used + bytes) text.resize(std::max(used + bytes, 2 * text.size()));
    return text.data() + used;
  };
  // Stays true only if the counts agree and, by the check at the end of the loop, each value has
  // the kind of its column.
  bool matching = values.size() == layout.size();
  // The slot of the one integer column in which a zero is written as -1; a negative number means
  // the command has no such column.
  const int zeroAsMinusOne = command->BuiltZeroAsMinusOne();
  size_t k = 0;
  for (const Value& v : values) {
    // The comma goes before every value but the first, so an empty last value still leaves its
    // column in the line as a trailing comma.
    if (k > 0) *room(1) = ',', ++used;
    switch (v.kind) {
      case ColumnKind::kInt: {
        // True only for a zero in the integer column with the marked slot. If that slot is 3, a 0
        // there is written as -1 and a 5 stays 5, while a 0 in a column with another slot stays 0.
        const bool off = v.i == 0 && zeroAsMinusOne >= 0 && k < layout.size() &&
                         layout[k].kind == ColumnKind::kInt && layout[k].slot == zeroAsMinusOne;
        // A 32-bit int takes at most 11 characters, as in -2147483648, so the conversion cannot
        // run out of room and its error code needs no test.
        char* at = room(16);
        used = static_cast<size_t>(std::to_chars(at, at + 16, off ? -1 : v.i).ptr - text.data());
        break;
      }
      case ColumnKind::kReal: {
        // Six decimals serve for RealText values and for values beyond the last column, where
        // there is no layout entry to read.
        const int precision = !v.realText && k < layout.size() ? layout[k].precision : 6;
        // Fixed notation can need far more than 64 characters: 1e300 has 301 digits before the
        // point. to_chars then reports an error, and the value takes the fallback below.
        char* at = room(64);
        const auto written = std::to_chars(at, at + 64, v.d, std::chars_format::fixed, precision);
        // The column's decimals serve where they keep the value; any other value is written as
        // AppendReal writes it.
        if (written.ec == std::errc() && FixedKeepsValue(at, written.ptr, v.d)) {
          used = static_cast<size_t>(written.ptr - text.data());
        } else {
          // used has not moved since the first attempt, so this text overwrites it from the same
          // position. Room is asked for again because the text may be longer than 64 characters;
          // that call may move the buffer, so the pointer "at" is not used any more.
          std::string real;
          AppendReal(real, v.d, precision);
          std::copy(real.begin(), real.end(), room(real.size()));
          used += real.size();
        }
        break;
      }
      case ColumnKind::kText:
        // An empty text copies nothing and leaves two commas side by side, which is how an empty
        // column is written.
        std::copy(v.s.begin(), v.s.end(), room(v.s.size()));
        used += v.s.size();
        break;
    }
    // The index is in range because matching can be true only when both counts are equal; testing
    // matching first is what guards the access.
    if (matching && layout[k].kind != v.ColumnKindOf()) matching = false;
    ++k;
  }
  // The view covers only the used bytes of the shared buffer, and the next line built for the same
  // file object writes over them. A line that does not match is still handed over, with the flag
  // telling so, and the command is returned all the same.
  command->AddBuiltLine(std::string_view(text.data(), used), matching);
  return command;
}

// Gives an optional integer as text, so that MAV_EMPTY_INT can become an empty column. Build sees
// the result as kText, so the columns must be text columns to match, and the zero-to--1 rule does
// not reach them: a 0 is rendered as an ordinary number.
std::string OptionalInt(int value) { return value != MAV_EMPTY_INT ? RenderInt(value) : std::string(); }

// Shared by the frame element keywords whose line is five integers and four reals in text columns,
// with a column mask beside it. The reals go through RealText, so they are rendered without the
// column's decimals.
void BuildMaskedReals(CPallixMavData* mav, const char* keyword, int a, int b, int c, int d, int e, double r1,
                      double r2, double r3, double r4, int mask) {
  // The mask is a setting of the whole command; every real is kept in the line itself.
  CBaseData* command = Build(mav, keyword,
                             {a, b, c, d, e, Value::RealText(r1), Value::RealText(r2), Value::RealText(r3),
                              Value::RealText(r4)});
  // Build returns null for a refused line or when there is no command; the mask is then not passed
  // on.
  if (command) command->SetColumnMask(mask);
}

}  // namespace

extern "C" {

// ---- Title, grid, floor, base and panel ----

void AddCPallixMavFlorRecord(CPallixMavData* mav, int count) { Build(mav, "*Flor", {count}); }
// As in the other builders, the order in the braces is the column order of the line: 3, 4 and 2
// are passed on as three integer columns in that order.
void AddCPallixMavGridRecord(CPallixMavData* mav, int x, int y, int z) { Build(mav, "*Grid", {x, y, z}); }
void AddCPallixMavPanlRecord(CPallixMavData* mav, int count) { Build(mav, "*Panl", {count}); }
void AddCPallixMavFlorPontRecord(CPallixMavData* mav, int first, int last, int points) {
  Build(mav, "*FlorPont", {first, last, points});
}
// The title is one column, so a title with a comma is refused as a whole and not split or cut.
void AddCPallixMavTitlRecord(CPallixMavData* mav, int line, const char* title) {
  Build(mav, "*Titl", {line, title});
}
void AddCPallixMavFlorNameRecord(CPallixMavData* mav, int first, int last, const char* name) {
  Build(mav, "*FlorName", {first, last, name});
}
void AddCPallixMavPanlDataRecord(CPallixMavData* mav, int first, int last, int i1) {
  Build(mav, "*PanlData", {first, last, i1});
}
void AddCPallixMavGridLengRecord(CPallixMavData* mav, int axis, int first, int last, double length) {
  Build(mav, "*GridLeng", {axis, first, last, length});
}
void AddCPallixMavPanlCordRecord(CPallixMavData* mav, int first, int last, int i1, int i2, double d1, double d2) {
  Build(mav, "*PanlCord", {first, last, i1, i2, d1, d2});
}
// The exported name ends in Corda but the keyword is *FlPoCord. The functions have C linkage, so
// callers bind to the name as it is spelled here.
void AddCPallixMavFlPoCordaRecord(CPallixMavData* mav, int first, int last, int pointFirst, int pointLast, int i1,
                                  int i2, double d1, double d2) {
  Build(mav, "*FlPoCord", {first, last, pointFirst, pointLast, i1, i2, d1, d2});
}
// Two zeros are treated differently: a zero w1 or w3 is written as a number, a zero w2 leaves the
// fourth column empty. A non-zero w2 is rendered by RenderReal and so does not take its decimals
// from the layout.
void AddCPallixMavFlorWeigRecord(CPallixMavData* mav, int first, int last, double w1, double w2, double w3) {
  // The second weight is a text column: empty when it is zero (negative zero included).
  Build(mav, "*FlorWeig", {first, last, w1, w2 == 0.0 ? std::string() : RenderReal(w2), w3});
}
void AddCPallixMavBaseWeigRecord(CPallixMavData* mav, double weight) { Build(mav, "*BaseWeig", {weight}); }
// Thirteen columns, with the integer i1 standing eighth between two groups of five reals.
void AddCPallixMavPanlWeigRecord(CPallixMavData* mav, int first, int last, double d1, double d2, double d3,
                                 double d4, double d5, int i1, double d6, double d7, double d8, double d9,
                                 double d10) {
  Build(mav, "*PanlWeig", {first, last, d1, d2, d3, d4, d5, i1, d6, d7, d8, d9, d10});
}
void AddCPallixMavFlorCordRecord(CPallixMavData* mav, int first, int last, int i1, int i2, double x, double y) {
  Build(mav, "*FlorCord", {first, last, i1, i2, x, y});
}
void AddCPallixMavBaseCordRecord(CPallixMavData* mav, int first, int last, double x, double y) {
  Build(mav, "*BaseCord", {first, last, x, y});
}
void AddCPallixMavFlorHeigRecord(CPallixMavData* mav, int first, int last, int position, double height) {
  Build(mav, "*FlorHeig", {first, last, position, height});
}
void AddCPallixMavFlorDamp3Record(CPallixMavData* mav, int first, int last, double d1, double d2, double d3,
                                  int emptyFlags) {
  // The flags replace what parsing gathered: a set bit writes that column of every line empty.
  CBaseData* command = Build(mav, "*FlorDamp3", {first, last, d1, d2, d3});
  // This has to follow Build, since storing the line gathers flags of its own, which would
  // otherwise be the last word.
  if (command) command->SetEmptyFlags(emptyFlags);
}
void AddCPallixMavFlorStepRecord(CPallixMavData* mav, int first, int last, int output) {
  Build(mav, "*FlorStep", {first, last, output});
}
void AddCPallixMavFlorElemRecord(CPallixMavData* mav, int count) { Build(mav, "*FlorElem", {count}); }
void AddCPallixMavFlElData(CPallixMavData* mav, int first, int last, int i1, int i2, int i3) {
  Build(mav, "*FlElData", {first, last, i1, i2, i3});
}
void AddCPallixMavGridNameRecord(CPallixMavData* mav, int axis, int first, int last, const char* name) {
  Build(mav, "*GridName", {axis, first, last, name});
}
void AddCPallixMavBaseStepRecord(CPallixMavData* mav, int output) { Build(mav, "*BaseStep", {output}); }
void AddCPallixMavFlElStep(CPallixMavData* mav, int first, int last, int output) {
  Build(mav, "*FlElStep", {first, last, output});
}

// ---- Frames, frame members and frame elements ----

void AddCPallixMavFramRecord(CPallixMavData* mav, int countX, int countY) { Build(mav, "*Fram", {countX, countY}); }
void AddCPallixMavFramMaElRecord(CPallixMavData* mav, int dir, int first, int last, int points, int elements) {
  Build(mav, "*FramMaEl", {dir, first, last, points, elements});
}
// Fifteen columns that mix integers and reals. C++ converts between int and double silently, so a
// swapped pair of arguments compiles; keep this order, the braces and the layout in step.
void AddCPallixMavFrMaCordRecord(CPallixMavData* mav, int dir, int first, int last, int pointFirst, int pointLast,
                                 int i1, double d1, int i2, int i3, double d2, double d3, int i4, int i5, double d4,
                                 double d5) {
  Build(mav, "*FrMaCord", {dir, first, last, pointFirst, pointLast, i1, d1, i2, i3, d2, d3, i4, i5, d4, d5});
}
void AddCPallixMavFramNameRecord(CPallixMavData* mav, int dir, int first, int last, const char* name) {
  Build(mav, "*FramName", {dir, first, last, name});
}
void AddCPallixMavFrMaDataRecord(CPallixMavData* mav, int dir, int first, int last, int pointFirst, int pointLast,
                                 int floor) {
  Build(mav, "*FrMaData", {dir, first, last, pointFirst, pointLast, floor});
}
// The three options may each be MAV_EMPTY_INT. With opt1 empty, opt2 0 and opt3 7, the line ends
// in the group followed by ",,0,7", so the later options keep their columns.
void AddCPallixMavFrElDataRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 int group, int opt1, int opt2, int opt3) {
  Build(mav, "*FrElData",
        {dir, first, last, elemFirst, elemLast, group, OptionalInt(opt1), OptionalInt(opt2), OptionalInt(opt3)});
}
void AddCPallixMavFrElNameRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 const char* name) {
  Build(mav, "*FrElName", {dir, first, last, elemFirst, elemLast, name});
}
void AddCPallixMavFrElModlRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 int model, int i1) {
  Build(mav, "*FrElModl", {dir, first, last, elemFirst, elemLast, model, i1});
}
void AddCPallixMavFrElDamp4Record(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                  double d1, double d2) {
  Build(mav, "*FrElDamp4", {dir, first, last, elemFirst, elemLast, d1, d2});
}
void AddCPallixMavFrElDamp5Record(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                  double d1) {
  Build(mav, "*FrElDamp5", {dir, first, last, elemFirst, elemLast, d1});
}
void AddCPallixMavFrElDuctRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 int code, double ductility) {
  Build(mav, "*FrElDuct", {dir, first, last, elemFirst, elemLast, code, ductility});
}
void AddCPallixMavFrElStepRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 int output) {
  Build(mav, "*FrElStep", {dir, first, last, elemFirst, elemLast, output});
}
void AddCPallixMavFrElRest(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast, int rest,
                           double value) {
  Build(mav, "*FrElRest", {dir, first, last, elemFirst, elemLast, rest, value});
}
void AddCPallixMavFramModlRecord(CPallixMavData* mav, int dir, int first, int last, int model, int i1) {
  Build(mav, "*FramModl", {dir, first, last, model, i1});
}
void AddCPallixMavFrElTypeRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 int type1, int type2) {
  Build(mav, "*FrElType", {dir, first, last, elemFirst, elemLast, type1, type2});
}
// These four reals are plain real columns with the layout's decimals and no mask, unlike those of
// *FrElYild and *FrESStif.
void AddCPallixMavFrElStifRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 double d1, double d2, double d3, double d4) {
  Build(mav, "*FrElStif", {dir, first, last, elemFirst, elemLast, d1, d2, d3, d4});
}
// The mask belongs to the command and not to this line, so callers adding several lines should
// pass the same mask each time.
void AddCPallixMavFrElYildRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 double d1, double d2, double d3, double d4, int mask) {
  BuildMaskedReals(mav, "*FrElYild", dir, first, last, elemFirst, elemLast, d1, d2, d3, d4, mask);
}
void AddCPallixMavFrElPlasRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 double d1, double d2, double d3) {
  Build(mav, "*FrElPlas", {dir, first, last, elemFirst, elemLast, d1, d2, d3});
}
// Takes the same arguments as the *FrElPlas builder and differs only in the keyword, so the two
// are easy to mix up.
void AddCPallixMavFrESPlasRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 double d1, double d2, double d3) {
  Build(mav, "*FrESPlas", {dir, first, last, elemFirst, elemLast, d1, d2, d3});
}
void AddCPallixMavFrEBStifRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 double d1, double d2) {
  Build(mav, "*FrEBStif", {dir, first, last, elemFirst, elemLast, d1, d2});
}
// Follows the same path as *FrElYild, with the mask passed on after the line is stored.
void AddCPallixMavFrESStifRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst, int elemLast,
                                 double d1, double d2, double d3, double d4, int mask) {
  BuildMaskedReals(mav, "*FrESStif", dir, first, last, elemFirst, elemLast, d1, d2, d3, d4, mask);
}

// ---- Multi-shear springs ----

void AddCPallixMavMuSSRecord(CPallixMavData* mav, int count) { Build(mav, "*MuSS", {count}); }
void AddCPallixMavBaseMuSSRecord(CPallixMavData* mav, int count) { Build(mav, "*BaseMuSS", {count}); }
// The real d1 comes before the two integers here, and d2 and d3 after them; *MuSSCord uses the
// same order.
void AddCPallixMavBMSSCordRecord(CPallixMavData* mav, int first, int last, double d1, int i1, int i2, double d2,
                                 double d3) {
  Build(mav, "*BMSSCord", {first, last, d1, i1, i2, d2, d3});
}
void AddCPallixMavBMSSRestRecord(CPallixMavData* mav, int first, int last, int rest, double value) {
  Build(mav, "*BMSSRest", {first, last, rest, value});
}
void AddCPallixMavBMSSStepRecord(CPallixMavData* mav, int first, int last, int output) {
  Build(mav, "*BMSSStep", {first, last, output});
}
void AddCPallixMavBMSSNameRecord(CPallixMavData* mav, int first, int last, const char* name) {
  Build(mav, "*BMSSName", {first, last, name});
}
void AddCPallixMavMuSSStep(CPallixMavData* mav, int first, int last, int output) {
  Build(mav, "*MuSSStep", {first, last, output});
}
void AddCPallixMavMuSSName(CPallixMavData* mav, int first, int last, const char* name) {
  Build(mav, "*MuSSName", {first, last, name});
}
void AddCPallixMavMuSSData(CPallixMavData* mav, int first, int last, int i1, int i2, int i3, int i4) {
  Build(mav, "*MuSSData", {first, last, i1, i2, i3, i4});
}
void AddCPallixMavMuSSCord(CPallixMavData* mav, int first, int last, double d1, int i1, int i2, double d2,
                           double d3) {
  Build(mav, "*MuSSCord", {first, last, d1, i1, i2, d2, d3});
}
void AddCPallixMavMuSSType(CPallixMavData* mav, int first, int last, int type1, int type2) {
  Build(mav, "*MuSSType", {first, last, type1, type2});
}
void AddCPallixMavMuSSStif(CPallixMavData* mav, int first, int last, double d1, double d2, double d3) {
  Build(mav, "*MuSSStif", {first, last, d1, d2, d3});
}
// The four reals go to Build directly as real columns, without the text rendering and the mask
// that *FrElYild has.
void AddCPallixMavMuSSYild(CPallixMavData* mav, int first, int last, double d1, double d2, double d3, double d4) {
  Build(mav, "*MuSSYild", {first, last, d1, d2, d3, d4});
}
void AddCPallixMavMuSSPlas(CPallixMavData* mav, int first, int last, double d1, double d2, double d3) {
  Build(mav, "*MuSSPlas", {first, last, d1, d2, d3});
}
void AddCPallixMavMuSSDamp4(CPallixMavData* mav, int first, int last, double d1, double d2) {
  Build(mav, "*MuSSDamp4", {first, last, d1, d2});
}
void AddCPallixMavMuSSDamp5(CPallixMavData* mav, int first, int last, double d1) {
  Build(mav, "*MuSSDamp5", {first, last, d1});
}
void AddCPallixMavMuSSDuct(CPallixMavData* mav, int first, int last, int code, double ductility) {
  Build(mav, "*MuSSDuct", {first, last, code, ductility});
}

// ---- Sway and rocking springs ----

void AddCPallixMavSwayRecord(CPallixMavData* mav, int countX, int countY) { Build(mav, "*Sway", {countX, countY}); }
void AddCPallixMavRockRecord(CPallixMavData* mav, int countX, int countY) { Build(mav, "*Rock", {countX, countY}); }
// Thirteen columns in which integers and reals alternate in groups; the order of the parameters is
// the order in the line.
void AddCPallixMavSwayCord(CPallixMavData* mav, int dir, int first, int last, int i1, double d1, int i2, int i3,
                           double d2, double d3, int i4, int i5, double d4, double d5) {
  Build(mav, "*SwayCord", {dir, first, last, i1, d1, i2, i3, d2, d3, i4, i5, d4, d5});
}
void AddCPallixMavSwayName(CPallixMavData* mav, int dir, int first, int last, const char* name) {
  Build(mav, "*SwayName", {dir, first, last, name});
}
void AddCPallixMavSwayStep(CPallixMavData* mav, int dir, int first, int last, int output) {
  Build(mav, "*SwayStep", {dir, first, last, output});
}
void AddCPallixMavSwayRest(CPallixMavData* mav, int dir, int first, int last, int rest, double value) {
  Build(mav, "*SwayRest", {dir, first, last, rest, value});
}
void AddCPallixMavSwayDamp4(CPallixMavData* mav, int dir, int first, int last, double d1, double d2) {
  Build(mav, "*SwayDamp4", {dir, first, last, d1, d2});
}
void AddCPallixMavSwayDamp5(CPallixMavData* mav, int dir, int first, int last, double d1) {
  Build(mav, "*SwayDamp5", {dir, first, last, d1});
}
void AddCPallixMavSwayStif(CPallixMavData* mav, int dir, int first, int last, double d1, double d2, double d3) {
  Build(mav, "*SwayStif", {dir, first, last, d1, d2, d3});
}

// ---- Analysis conditions, waves, groups and cases ----

void AddCPallixMavDispRecord(CPallixMavData* mav, int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8) {
  Build(mav, "*Disp", {i1, i2, i3, i4, i5, i6, i7, i8});
}
void AddCPallixMavWeigRecord(CPallixMavData* mav, int i1, int i2, int i3) { Build(mav, "*Weig", {i1, i2, i3}); }
void AddCPallixMavModlRecord(CPallixMavData* mav, int i1, int i2, int i3) { Build(mav, "*Modl", {i1, i2, i3}); }
void AddCPallixMavEignRecord(CPallixMavData* mav, int i1) { Build(mav, "*Eign", {i1}); }
void AddCPallixMavDampRecord(CPallixMavData* mav, int dampingType, int i2) { Build(mav, "*Damp", {dampingType, i2}); }
void AddCPallixMavRespRecord(CPallixMavData* mav, int analysisKind, int integrator, int i3, int i4, int i5, int i6,
                             int i7, int i8) {
  Build(mav, "*Resp", {analysisKind, integrator, i3, i4, i5, i6, i7, i8});
}
// Adds one line to each of three commands. With wave 2, group 1 and step 10 these are the
// one-column lines of *Wave, *Grop and *WaveStep; the case count goes into none of them.
void AddCPallixMavWaveGropCaseWaveStepRecord(CPallixMavData* mav, int wave, int group, int /*caseCount*/,
                                             int waveStep) {
  // The cases have a builder of their own.
  Build(mav, "*Wave", {wave});
  // Each Build stands by itself: a null from one does not keep the next from running.
  Build(mav, "*Grop", {group});
  Build(mav, "*WaveStep", {waveStep});
}
void AddCPallixMavCaseRecord(CPallixMavData* mav, int first, int last, int cases) {
  Build(mav, "*Case", {first, last, cases});
}
void AddCPallixMavModeDamp1Record(CPallixMavData* mav, int first, int last, double damping) {
  Build(mav, "*ModeDamp1", {first, last, damping});
}
void AddCPallixMavGropNameRecord(CPallixMavData* mav, int first, int last, const char* name) {
  Build(mav, "*GropName", {first, last, name});
}
void AddCPallixMavCaseNameRecord(CPallixMavData* mav, int groupFirst, int groupLast, int caseFirst, int caseLast,
                                 const char* name) {
  Build(mav, "*CaseName", {groupFirst, groupLast, caseFirst, caseLast, name});
}
// The name is the third of nine columns, with numbers after it. A name such as "A,B" would make
// ten columns and move kind and the five reals one place on, so Build refuses it; a null name
// leaves the column empty.
void AddCPallixMavWaveDataRecord(CPallixMavData* mav, int wave, int dir, const char* name, int kind, double d1,
                                 double d2, double d3, double d4, double d5) {
  Build(mav, "*WaveData", {wave, dir, name, kind, d1, d2, d3, d4, d5});
}
// The integer flag stands fifth, between two groups of three reals.
void AddCPallixMavWaveTimeRecord(CPallixMavData* mav, int wave, double t1, double t2, double t3, int flag, double t4,
                                 double t5, double t6) {
  Build(mav, "*WaveTime", {wave, t1, t2, t3, flag, t4, t5, t6});
}
void AddCPallixMavCaseWaveRecord(CPallixMavData* mav, int group, int caseNo, int wave) {
  Build(mav, "*CaseWave", {group, caseNo, wave});
}

// ---- Restoring-force definitions ----

void AddCPallixMavRestRecord(CPallixMavData* mav, int count) { Build(mav, "*Rest", {count}); }
void AddCPallixMavRestNameRecord(CPallixMavData* mav, int first, int last, const char* name) {
  Build(mav, "*RestName", {first, last, name});
}
// The caller passes a finished line, because the columns of *RestData depend on the model code;
// GetCPallixMavRestDataFmt gives the format for a code. The line goes straight to ParseLine
// without Build's rendering or its check for commas in texts. A null line is parsed as an empty
// one.
void AddCPallixMavRestData(CPallixMavData* mav, const char* line) {
  CBaseData* command = mav->GetCommand("*RestData", MAV_COMMAND_CREATE);
  if (command) command->ParseLine(line ? line : "");
}
// Returns 0 with the format in the buffer, -1 for a null keyword or one that yields no command,
// and -2 when the buffer is null or too small. On -1 and -2 the buffer is left untouched.
int GetCPallixMavLineFormat(const char* keyword, char* buffer, int size) {
  // A temporary file object supplies the command, so the query needs no file of the caller's and
  // adds no command to one.
  CPallixMavData scratch;
  CBaseData* command = keyword ? scratch.GetCommand(keyword, MAV_COMMAND_CREATE) : nullptr;
  if (command == nullptr) return -1;
  const std::string format = command->GetLineFormat(0);
  // The size must count the terminating null: a format of 10 characters needs 11. Testing for zero
  // or less first matters, because a negative size cast to size_t would pass as a huge one.
  if (buffer == nullptr || size <= 0 || format.size() + 1 > static_cast<size_t>(size)) return -2;
  // std::string::copy writes no terminating null, so it is added separately.
  format.copy(buffer, format.size());
  buffer[format.size()] = '\0';
  return 0;
}

// Unlike GetCPallixMavLineFormat, this asks the caller's own file object for *RestData with the
// create flag, and passes the model code on to choose the format. There is no return value: with
// no command or no usable buffer nothing is written.
void GetCPallixMavRestDataFmt(CPallixMavData* mav, int modelCode, char* buffer, int size) {
  CBaseData* command = mav->GetCommand("*RestData", MAV_COMMAND_CREATE);
  if (command == nullptr || buffer == nullptr || size <= 0) return;
  const std::string format = command->GetLineFormat(modelCode);
  // A buffer too small for the whole format gets an empty text rather than a cut one.
  if (format.size() + 1 > static_cast<size_t>(size)) {
    // The size is known to be at least 1 here, so the first byte exists. Callers can tell this
    // case by the empty text.
    buffer[0] = '\0';
    return;
  }
  format.copy(buffer, format.size());
  buffer[format.size()] = '\0';
}

}  // extern "C"
