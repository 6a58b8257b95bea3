// Solver input -> model: the check that closes a read. The solver input the model writes back is
// compared with the file read, item by item and column by column as the solvers read them; a
// line whose values would not come back the same is reported, so that nothing the model cannot
// hold is dropped without a word.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "DimensionLimits.h"
#include "MavReader.h"
#include "MavWriter.h"
#include "QuorStrTok.h"
#include "VK08Services.h"
#include "platform/blanks.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace vk08read {

namespace {

// ---- a solver input as the solvers read its blocks ----

// A data line, trimmed, as a view into the one buffer that holds the kept lines; its address
// names it (a view without one is no line).
using Line = std::string_view;

// The data lines of the compared keywords, held once: each line followed by '\n' in `text`,
// and per keyword the pieces of `text` its blocks took, one after the other. A line is split
// into its columns only while it is looked at, so that a long block costs its bytes alone.
struct Blocks {
  struct Piece {
    size_t begin = 0, end = 0;
  };
  std::string text;
  std::map<std::string, std::vector<Piece>> pieces;
};

// The lines of one keyword.
class Lines {
 public:
  Lines(const std::string& text, const std::vector<Blocks::Piece>* pieces) : text_(text), pieces_(pieces) {}
  bool empty() const {
    if (pieces_)
      for (const Blocks::Piece& piece : *pieces_)
        if (piece.end > piece.begin) return false;
    return true;
  }
  template <class Visit>
  void ForEach(Visit visit) const {
    if (!pieces_) return;
    for (const Blocks::Piece& piece : *pieces_)
      for (size_t at = piece.begin; at < piece.end;) {
        const size_t end = text_.find('\n', at);
        visit(Line(text_).substr(at, end - at));
        at = end + 1;
      }
  }
  // The last line; none when there is none.
  Line back() const {
    if (pieces_)
      for (auto it = pieces_->rbegin(); it != pieces_->rend(); ++it) {
        if (it->end <= it->begin) continue;
        const size_t last = it->end - 1;  // its '\n'
        size_t from = it->begin;
        if (const size_t before = last > from ? text_.rfind('\n', last - 1) : std::string::npos;
            before != std::string::npos && before >= from)
          from = before + 1;
        return Line(text_).substr(from, last - from);
      }
    return Line();
  }

 private:
  const std::string& text_;
  const std::vector<Blocks::Piece>* pieces_;
};

// The columns of a line: blanks trimmed, enclosing quotes taken off.
std::vector<std::string> Columns(Line line) {
  std::vector<std::string> columns;
  if (!line.data()) return columns;
  CQuorStrTok tok;
  tok.Tokenize(std::string(line), ",");
  columns.reserve(tok.GetCount());
  for (size_t k = 0; k < tok.GetCount(); ++k)
    columns.emplace_back(plat::Trim(tok.GetToken(k), plat::Blanks::AsciiWhite));
  return columns;
}

// Sets the value of a key, replacing the one it had; gives the value held. (The tables' own
// brackets would make the library export a symbol of the standard library.)
template <class Map, class Value>
typename Map::mapped_type& Put(Map& map, const typename Map::key_type& key, Value value) {
  auto [it, fresh] = map.insert(typename Map::value_type(key, value));
  if (!fresh) it->second = std::move(value);
  return it->second;
}

bool Compared(const std::string& keyword);

// Only the blocks of the keywords the check compares are kept: a large block the model carries
// for the solvers unread (or any other) costs no memory here.
bool ReadBlocks(const std::string& path, Blocks& blocks) {
  plat::TextReader file;
  if (!file.Open(path)) return false;
  // Room for the whole file at once: what is not filled is never touched, and the kept lines
  // are not copied again as they grow.
  if (const int64_t size = plat::FileSize(path); size > 0) blocks.text.reserve(static_cast<size_t>(size));
  std::vector<Blocks::Piece>* current = nullptr;
  std::string raw;
  while (file.ReadLine(raw)) {
    const std::string_view line = plat::Trim(raw, plat::Blanks::AsciiWhite);
    if (line.empty() || line[0] == 'C' || line[0] == 'c' || line[0] == '/') continue;
    if (line[0] == '*') {
      // A keyword given again goes on with its block, as the reader takes it.
      const std::string keyword(line);
      current = Compared(keyword) ? &blocks.pieces.insert({keyword, std::vector<Blocks::Piece>()}).first->second
                                  : nullptr;
      if (current) current->push_back({blocks.text.size(), blocks.text.size()});
      continue;
    }
    if (!current) continue;
    blocks.text.append(line);
    blocks.text.push_back('\n');
    current->back().end = blocks.text.size();
  }
  return !file.Failed();
}

Lines LinesOf(const Blocks& blocks, const std::string& keyword) {
  assert(Compared(keyword) && "a keyword the check reads must be among those ReadBlocks keeps");
  auto it = blocks.pieces.find(keyword);
  return Lines(blocks.text, it == blocks.pieces.end() ? nullptr : &it->second);
}

// Column k as an integer field reads it (a blank or missing field reads 0).
long long Int(const std::vector<std::string>& columns, size_t k) {
  return k < columns.size() ? std::strtoll(columns[k].c_str(), nullptr, 10) : 0;
}

// A column as the solvers compare it: a number by its value, an empty column as 0, a text as it
// stands.
std::string Value(const std::string& column) {
  if (column.empty()) return "0";
  char* end = nullptr;
  const double value = std::strtod(column.c_str(), &end);
  if (end != column.c_str() && *end == '\0') return plat::Format("%.17g", value == 0.0 ? 0.0 : value);
  return column;
}

// A count the size pass takes: above 0 and up to its dimension limit (pallix::LIMIT_*), otherwise
// none.
int Taken(long long value, int limitNumber) {
  const int32_t most = pallix::StandardDimensionLimit(limitNumber);
  return value > 0 && value <= most ? static_cast<int>(value) : 0;
}

// The count the size pass keeps from a keyword's lines: each line in turn, a count outside its
// range leaves the earlier one.
int TakenCount(const Blocks& blocks, const char* keyword, size_t k, int limitNumber) {
  int count = 0;
  LinesOf(blocks, keyword).ForEach([&](Line line) {
    if (int n = Taken(Int(Columns(line), k), limitNumber)) count = n;
  });
  return count;
}

// The groups the solvers analyse: the last positive "*Grop" count, one where no line gives one.
int GroupCount(const Blocks& blocks) {
  const int n = TakenCount(blocks, "*Grop", 0, pallix::LIMIT_GROUPS);
  return n == 0 ? 1 : n;
}

long long LastInt(const Blocks& blocks, const char* keyword, size_t k) {
  return Int(Columns(LinesOf(blocks, keyword).back()), k);
}

// ---- how many items of each kind the solvers read from a file ----

// Two numbers as a key (a local type, so that the tables built on it stay inside the library).
struct Pair {
  long long a = 0, b = 0;
  auto operator<=>(const Pair&) const = default;
};

// The items from the smaller to the larger of two numbers, within 1 .. count.
template <class Visit>
void ForRange(long long a, long long b, long long count, Visit visit) {
  for (long long k = std::max(1LL, std::min(a, b)); k <= std::min(count, std::max(a, b)); ++k) visit(k);
}

struct Counts {
  int floors = 0, floorElements = 0, panels = 0, mss = 0, bmss = 0, rest = 0;
  int frames[2] = {0, 0}, sway[2] = {0, 0}, grid[3] = {0, 0, 0};
  std::map<Pair, int> nodes, elements;  // (direction, frame)
  std::map<Pair, int> points;           // (floor, 0)
  int duct = 0;                         // "*Duct"

  explicit Counts(const Blocks& b) {
    floors = TakenCount(b, "*Flor", 0, pallix::LIMIT_FLOORS);
    floorElements = TakenCount(b, "*FlorElem", 0, pallix::LIMIT_FLOORS);
    panels = TakenCount(b, "*Panl", 0, pallix::LIMIT_PANELS);
    mss = TakenCount(b, "*MuSS", 0, pallix::LIMIT_MSS_ELEMENTS);
    bmss = TakenCount(b, "*BaseMuSS", 0, pallix::LIMIT_BASE_MSS_ELEMENTS);
    rest = TakenCount(b, "*Rest", 0, pallix::LIMIT_RESTORING_FORCES);
    duct = static_cast<int>(LastInt(b, "*Duct", 0));
    for (int d = 0; d < 2; ++d) {
      frames[d] = TakenCount(b, "*Fram", static_cast<size_t>(d), pallix::LIMIT_FRAMES);
      sway[d] = TakenCount(b, "*Sway", static_cast<size_t>(d), pallix::LIMIT_SWAY_ROCKING);
    }
    for (int a = 0; a < 3; ++a) grid[a] = TakenCount(b, "*Grid", static_cast<size_t>(a), pallix::LIMIT_GRID_LINES);
    LinesOf(b, "*FramMaEl").ForEach([&](Line line) {
      const std::vector<std::string> c = Columns(line);
      const long long d = Int(c, 0);
      if (d != 1 && d != 2) return;
      ForRange(Int(c, 1), Int(c, 2), frames[d - 1], [&](long long f) {
        const int n = Taken(Int(c, 3), pallix::LIMIT_FRAME_MEMBERS), e = Taken(Int(c, 4), pallix::LIMIT_FRAME_MEMBERS);
        if (n > 0) Put(nodes, Pair{d, f}, n);
        if (e > 0) Put(elements, Pair{d, f}, e);
      });
    });
    LinesOf(b, "*FlorPont").ForEach([&](Line line) {
      const std::vector<std::string> c = Columns(line);
      ForRange(Int(c, 0), Int(c, 1), floors, [&](long long f) {
        if (int n = Taken(Int(c, 2), pallix::LIMIT_FLOOR_POINTS)) Put(points, Pair{f, 0}, n);
      });
    });
  }

  static int Of(const std::map<Pair, int>& table, long long a, long long b) {
    auto it = table.find({a, b});
    return it == table.end() ? 0 : it->second;
  }
};

// ---- the keywords the model writes, as the solvers address and read them ----

// How a line names its items.
enum class Keys {
  kNone,         // one item, the last line
  kNumber,       // one number
  kRange,        // first and last number
  kDirRange,     // direction, first and last number
  kFrameRange,   // direction, first and last frame, first and last element or member
  kFloorPoints,  // first and last floor, first and last point
};
enum class Items {
  kOne,
  kTitles,
  kFloors,
  kFloorElements,
  kPanels,
  kModes,
  kMss,
  kBmss,
  kRest,
  kGrid,
  kSway,
  kFrames,
  kElements,
  kNodes,
  kPoints
};

struct KeywordRule {
  const char* keyword;
  Keys keys;
  Items items;
  int values;                 // the columns after the keys that the solvers read
  bool elementValue = false;  // left out of the model on purpose by kKeepElementValues
};

// Frame keywords: a read that keeps the model's frames or its modeller values leaves them out.
bool FrameKeyword(const std::string& keyword) {
  return keyword.rfind("*Fr", 0) == 0;
}

const KeywordRule kKeywordRules[] = {
    {"*Titl", Keys::kNumber, Items::kTitles, 1},
    {"*Grid", Keys::kNone, Items::kOne, 3},
    {"*GridLeng", Keys::kDirRange, Items::kGrid, 1},
    {"*Flor", Keys::kNone, Items::kOne, 1},
    {"*FlorElem", Keys::kNone, Items::kOne, 1},
    {"*FlorName", Keys::kRange, Items::kFloors, 1},
    {"*FlorHeig", Keys::kRange, Items::kFloors, 2},
    {"*FlorWeig", Keys::kRange, Items::kFloors, 3},
    {"*FlorCord", Keys::kRange, Items::kFloors, 4},
    {"*FlorStep", Keys::kRange, Items::kFloors, 1},
    {"*FlorDamp3", Keys::kRange, Items::kFloors, 3},
    {"*FlorPont", Keys::kRange, Items::kFloors, 1},
    {"*FlPoCord", Keys::kFloorPoints, Items::kPoints, 4},
    {"*FlElData", Keys::kRange, Items::kFloorElements, 3},
    {"*FlElStep", Keys::kRange, Items::kFloorElements, 1},
    {"*Fram", Keys::kNone, Items::kOne, 2},
    {"*FramName", Keys::kDirRange, Items::kFrames, 1},
    {"*FramModl", Keys::kDirRange, Items::kFrames, 2, true},
    {"*FramMaEl", Keys::kDirRange, Items::kFrames, 2},
    {"*FrMaData", Keys::kFrameRange, Items::kNodes, 1},
    {"*FrMaCord", Keys::kFrameRange, Items::kNodes, 10},
    {"*FrElData", Keys::kFrameRange, Items::kElements, 4, true},
    {"*FrElName", Keys::kFrameRange, Items::kElements, 1},
    {"*FrElModl", Keys::kFrameRange, Items::kElements, 2},
    {"*FrElStif", Keys::kFrameRange, Items::kElements, 4, true},
    {"*FrElDamp4", Keys::kFrameRange, Items::kElements, 2},
    {"*FrElDamp5", Keys::kFrameRange, Items::kElements, 1},
    {"*FrElStep", Keys::kFrameRange, Items::kElements, 1},
    {"*FrElType", Keys::kFrameRange, Items::kElements, 2, true},
    {"*FrElYild", Keys::kFrameRange, Items::kElements, 4, true},
    {"*FrElDuct", Keys::kFrameRange, Items::kElements, 2},
    {"*FrElPlas", Keys::kFrameRange, Items::kElements, 3, true},
    {"*FrESPlas", Keys::kFrameRange, Items::kElements, 3, true},
    {"*FrESStif", Keys::kFrameRange, Items::kElements, 4, true},
    {"*FrEBStif", Keys::kFrameRange, Items::kElements, 2, true},
    {"*FrElRest", Keys::kFrameRange, Items::kElements, 2},
    {"*Panl", Keys::kNone, Items::kOne, 1},
    {"*PanlData", Keys::kRange, Items::kPanels, 1},
    {"*PanlCord", Keys::kRange, Items::kPanels, 4},
    {"*PanlWeig", Keys::kRange, Items::kPanels, 5},
    {"*BaseMuSS", Keys::kNone, Items::kOne, 1},
    {"*BMSSCord", Keys::kRange, Items::kBmss, 5},
    {"*BMSSName", Keys::kRange, Items::kBmss, 1},
    {"*BMSSRest", Keys::kRange, Items::kBmss, 2},
    {"*BMSSStep", Keys::kRange, Items::kBmss, 1},
    {"*BMSSStif", Keys::kRange, Items::kBmss, 3},
    {"*BMSSType", Keys::kRange, Items::kBmss, 2},
    {"*BMSSYild", Keys::kRange, Items::kBmss, 4},
    {"*BMSSPlas", Keys::kRange, Items::kBmss, 3},
    {"*BMSSDuct", Keys::kRange, Items::kBmss, 2},
    {"*BMSSDamp4", Keys::kRange, Items::kBmss, 2},
    {"*BMSSDamp5", Keys::kRange, Items::kBmss, 1},
    {"*BaseWeig", Keys::kNone, Items::kOne, 5},
    {"*BaseStep", Keys::kNone, Items::kOne, 1},
    {"*BaseCord", Keys::kNone, Items::kOne, 4},
    {"*Rest", Keys::kNone, Items::kOne, 1},
    {"*RestName", Keys::kRange, Items::kRest, 1},
    {"*RestData", Keys::kRange, Items::kRest, 40},
    {"*ModeDamp1", Keys::kRange, Items::kModes, 1},
    {"*Rock", Keys::kNone, Items::kOne, 2},
    {"*Sway", Keys::kNone, Items::kOne, 2},
    {"*SwayRest", Keys::kDirRange, Items::kSway, 2},
    {"*SwayCord", Keys::kDirRange, Items::kSway, 10},
    {"*SwayName", Keys::kDirRange, Items::kSway, 1},
    {"*SwayStep", Keys::kDirRange, Items::kSway, 1},
    {"*SwayStif", Keys::kDirRange, Items::kSway, 3},
    {"*SwayDamp4", Keys::kDirRange, Items::kSway, 2},
    {"*SwayDamp5", Keys::kDirRange, Items::kSway, 1},
    {"*SwayType", Keys::kDirRange, Items::kSway, 2},
    {"*SwayYild", Keys::kDirRange, Items::kSway, 4},
    {"*SwayPlas", Keys::kDirRange, Items::kSway, 3},
    {"*SwayDuct", Keys::kDirRange, Items::kSway, 2},
    {"*MuSS", Keys::kNone, Items::kOne, 1},
    {"*MuSSStep", Keys::kRange, Items::kMss, 1},
    {"*MuSSName", Keys::kRange, Items::kMss, 1},
    {"*MuSSData", Keys::kRange, Items::kMss, 4},
    {"*MuSSCord", Keys::kRange, Items::kMss, 5},
    {"*MuSSType", Keys::kRange, Items::kMss, 2},
    {"*MuSSStif", Keys::kRange, Items::kMss, 3},
    {"*MuSSYild", Keys::kRange, Items::kMss, 4},
    {"*MuSSPlas", Keys::kRange, Items::kMss, 3},
    {"*MuSSDamp4", Keys::kRange, Items::kMss, 2},
    {"*MuSSDamp5", Keys::kRange, Items::kMss, 1},
    {"*MuSSDuct", Keys::kRange, Items::kMss, 2},
    {"*MuSSRest", Keys::kRange, Items::kMss, 2},
    {"*Disp", Keys::kNone, Items::kOne, 8},
    {"*Weig", Keys::kNone, Items::kOne, 3},
    {"*Modl", Keys::kNone, Items::kOne, 5},
    {"*Eign", Keys::kNone, Items::kOne, 5},
    {"*Damp", Keys::kNone, Items::kOne, 2},
    {"*Resp", Keys::kNone, Items::kOne, 8},
};

// The keywords the check reads beside those of the rules: the model-wide ductility and the waves,
// groups and cases it compares case by case.
const char* const kOtherComparedKeywords[] = {"*Duct", "*Wave", "*WaveData", "*WaveStep", "*WaveTime",
                                              "*Grop", "*GropName", "*Case", "*CaseName", "*CaseWave"};

// Asked once a keyword line: a search of the two tables (a set held in a static would make the
// library export a symbol of the standard library).
bool Compared(const std::string& keyword) {
  for (const char* other : kOtherComparedKeywords)
    if (keyword == other) return true;
  for (const KeywordRule& rule : kKeywordRules)
    if (keyword == rule.keyword) return true;
  return false;
}

size_t KeyColumns(Keys keys) {
  switch (keys) {
    case Keys::kNone: return 0;
    case Keys::kNumber: return 1;
    case Keys::kRange: return 2;
    case Keys::kDirRange: return 3;
    case Keys::kFrameRange: return 5;
    case Keys::kFloorPoints: return 4;
  }
  return 0;
}

// An item: up to three numbers (direction, frame, element and the like).
struct Key {
  long long k[3] = {0, 0, 0};
  auto operator<=>(const Key&) const = default;
  long long operator[](int i) const { return k[i]; }
};

// The items a line names, as the solvers clip them to the file's own counts.
template <class Visit>
void ForItems(const KeywordRule& rule, const std::vector<std::string>& c, const Counts& n, Visit visit) {
  auto count = [&](Items items, long long d) -> long long {
    switch (items) {
      case Items::kOne: return 1;
      case Items::kTitles: return 5;
      case Items::kFloors: return n.floors;
      case Items::kFloorElements: return n.floorElements;
      case Items::kPanels: return n.panels;
      case Items::kModes: return std::min(215, 3 * n.floors + 5);
      case Items::kMss: return n.mss;
      case Items::kBmss: return n.bmss;
      case Items::kRest: return n.rest;
      case Items::kGrid: return d >= 1 && d <= 3 ? n.grid[d - 1] : 0;
      case Items::kSway: return d == 1 || d == 2 ? n.sway[d - 1] : 0;
      case Items::kFrames: return d == 1 || d == 2 ? n.frames[d - 1] : 0;
      default: return 0;
    }
  };
  switch (rule.keys) {
    case Keys::kNone: visit(Key{}); break;
    case Keys::kNumber:
      ForRange(Int(c, 0), Int(c, 0), count(rule.items, 0), [&](long long k) { visit(Key{{k}}); });
      break;
    case Keys::kRange:
      ForRange(Int(c, 0), Int(c, 1), count(rule.items, 0), [&](long long k) { visit(Key{{k}}); });
      break;
    case Keys::kDirRange: {
      const long long d = Int(c, 0);
      ForRange(Int(c, 1), Int(c, 2), count(rule.items, d), [&](long long k) { visit(Key{{d, k}}); });
      break;
    }
    case Keys::kFrameRange: {
      const long long d = Int(c, 0);
      if (d != 1 && d != 2) break;
      ForRange(Int(c, 1), Int(c, 2), n.frames[d - 1], [&](long long f) {
        const int inner = Counts::Of(rule.items == Items::kNodes ? n.nodes : n.elements, d, f);
        ForRange(Int(c, 3), Int(c, 4), inner, [&](long long e) { visit(Key{{d, f, e}}); });
      });
      break;
    }
    case Keys::kFloorPoints:
      ForRange(Int(c, 0), Int(c, 1), n.floors, [&](long long f) {
        ForRange(Int(c, 2), Int(c, 3), Counts::Of(n.points, f, 0), [&](long long p) { visit(Key{{f, p}}); });
      });
      break;
  }
}

// One file: its blocks, counts and, per keyword, the values of each item (the last line wins).
struct File {
  Blocks blocks;
  std::unique_ptr<Counts> counts;
  struct Item {
    std::vector<std::string> values;
    Line line;
  };
  std::map<std::string, std::map<Key, Item>> items;

  void Index() {
    counts = std::make_unique<Counts>(blocks);
    for (const KeywordRule& rule : kKeywordRules) {
      auto& byKey = Put(items, std::string(rule.keyword), std::map<Key, Item>());
      auto index = [&](Line line) {
        const std::vector<std::string> columns = Columns(line);
        std::vector<std::string> values;
        const size_t first = KeyColumns(rule.keys);
        for (size_t k = first; k < columns.size() && k < first + static_cast<size_t>(rule.values); ++k)
          values.push_back(columns[k]);
        ForItems(rule, columns, *counts, [&](const Key& key) { Put(byKey, key, Item{values, line}); });
      };
      const Lines lines = LinesOf(blocks, rule.keyword);
      if (rule.keys != Keys::kNone)
        lines.ForEach(index);
      else if (!lines.empty())
        index(lines.back());
    }
  }
  const Item* Find(const std::string& keyword, const Key& key) const {
    auto k = items.find(keyword);
    if (k == items.end()) return nullptr;
    auto it = k->second.find(key);
    return it == k->second.end() ? nullptr : &it->second;
  }
  std::string At(const std::string& keyword, const Key& key, size_t column) const {
    const Item* item = Find(keyword, key);
    return item && column < item->values.size() ? item->values[column] : std::string();
  }
};

// ---- what the solvers make of a value ----

std::string Num(long long v) { return plat::Format("%lld", v); }

// 0 and 10 state a spring, 1 and 11 a flexural-shear member; other codes stand as they are.
long long FrameForm(long long code) { return code == 10 ? 0 : (code == 11 ? 1 : code); }

// The switch of an output keyword: the wave, the base, floors and floor elements are written
// unless turned off with -1; the other items only when turned on with 1.
long long Switch(const std::string& keyword, long long v) {
  const bool onByDefault =
      keyword == "*FlorStep" || keyword == "*FlElStep" || keyword == "*BaseStep" || keyword == "*WaveStep";
  return onByDefault ? (v == -1 ? 0 : 1) : (v == 1 ? 1 : 0);
}

// The node of a frame element's end: the node the line names (-1 and below the base), or, for
// 0 or none, the node on the floor of its floor element's end, as the pre-check derives it.
long long ElementEnd(const File& file, const Key& key, size_t column, long long floorElement) {
  const std::string given = file.At("*FrElData", key, column);
  const long long node = given.empty() ? 0 : std::strtoll(given.c_str(), nullptr, 10);
  if (node != 0) return node < 0 ? 0 : node;
  // The floor element's ends, or the defaults of the pre-check for a floor element no line gives.
  const Counts& n = *file.counts;
  if (floorElement == 0) floorElement = std::min<long long>(key[2], n.floorElements);
  long long floor = 0;
  if (floorElement >= 1 && floorElement <= n.floorElements) {
    const File::Item* item = file.Find("*FlElData", Key{{floorElement}});
    floor = item ? Int(item->values, column == 1 ? 0 : 1) : 0;
    if (floor == 0) floor = std::min<long long>(column == 1 ? floorElement - 1 : floorElement, n.floors);
  }
  if (floor < 1) return 0;
  for (long long m = 1; m <= Counts::Of(n.nodes, key[0], key[1]); ++m)
    if (Int({file.At("*FrMaData", Key{{key[0], key[1], m}}, 0)}, 0) == floor) return m;
  return 0;
}

// The axis (0 X, 1 Y) of a grid-line column among the values of a placement keyword, -1 for none.
int GridAxis(const std::string& keyword, size_t column) {
  if (keyword == "*FrMaCord" || keyword == "*SwayCord") {
    if (column == 2 || column == 6) return 0;
    if (column == 3 || column == 7) return 1;
  }
  if (keyword == "*MuSSCord" || keyword == "*BMSSCord") {
    if (column == 1) return 0;
    if (column == 2) return 1;
  }
  if (keyword == "*PanlCord" || keyword == "*FlPoCord") {
    if (column == 0) return 0;
    if (column == 1) return 1;
  }
  return -1;
}

// The level of a floor (its height), 0 below the first.
double FloorLevel(const File& file, long long floor) {
  if (floor < 1) return 0.0;
  const File::Item* item = file.Find("*FlorHeig", Key{{floor}});
  return item && item->values.size() > 1 ? std::strtod(item->values[1].c_str(), nullptr) : 0.0;
}

// The way an element stands between its lower and upper floor, as the solvers take its code:
// 1 and 2 one way, 3 and 4 the other; another code is worked out from the two levels.
std::string Stance(const File& file, long long code, long long lower, long long upper) {
  if (code < 1 || code > 4) {
    const double rise = FloorLevel(file, upper) - FloorLevel(file, lower);
    code = rise > 0.0 ? 2 : (rise < 0.0 ? 4 : 1);
  }
  return code <= 2 ? "up" : "down";
}

// Value `column` (after the keys) of an item as the solvers take it; "" leaves the column out of
// the comparison.
std::string Effective(const File& file, const std::string& keyword, const Key& key, size_t column,
                      const std::vector<std::string>& values) {
  const std::string raw = column < values.size() ? values[column] : std::string();
  const long long v = Int(values, column);
  if (keyword == "*FramModl" && column == 0) return Num(FrameForm(v));
  if (keyword == "*FrElModl" && column == 0) {
    // 0 takes the form of the element's frame.
    const long long frame = FrameForm(Int({file.At("*FramModl", Key{{key[0], key[1]}}, 0)}, 0));
    return Num(v == 0 ? frame : FrameForm(v));
  }
  if (keyword == "*FrElData" && (column == 1 || column == 2)) return Num(ElementEnd(file, key, column, Int(values, 0)));
  // The way an element stands: a code of 1 to 4 as given, otherwise worked out from its ends.
  if (keyword == "*FrElData" && column == 3) {
    const Counts& n = *file.counts;
    auto floorOf = [&](long long node) {
      return node >= 1 && node <= Counts::Of(n.nodes, key[0], key[1])
                 ? Int({file.At("*FrMaData", Key{{key[0], key[1], node}}, 0)}, 0)
                 : 0;
    };
    return Stance(file, v, floorOf(ElementEnd(file, key, 1, Int(values, 0))),
                  floorOf(ElementEnd(file, key, 2, Int(values, 0))));
  }
  if (keyword == "*FlElData" && column == 2) {
    const Counts& n = *file.counts;
    long long lower = Int(values, 0), upper = Int(values, 1);
    if (lower == 0) lower = std::min<long long>(key[0] - 1, n.floors);
    if (upper == 0) upper = std::min<long long>(key[0], n.floors);
    return Stance(file, v, lower, upper);
  }
  // A node left without its placement takes the pre-check's own: only the kind counts.
  if (keyword == "*FrMaCord" && column > 0 && Int({file.At(keyword, key, 0)}, 0) == 0) return "";
  // A beam's modulus and second moment go into its stiffness as their product; a shear
  // modulus of 0 is the default 1.
  if (keyword == "*FrEBStif" && column == 0) return "";
  if (keyword == "*FrEBStif" && column == 1) {
    const double modulus = std::strtod(values.empty() ? "0" : values[0].c_str(), nullptr);
    return Value(plat::Format("%.17g", (modulus == 0.0 ? 1.0 : modulus) * std::strtod(raw.c_str(), nullptr)));
  }
  if (keyword == "*FrESStif" && column == 0) {
    const double modulus = std::strtod(raw.c_str(), nullptr);
    return Value(plat::Format("%.17g", modulus == 0.0 ? 1.0 : modulus));
  }
  if ((keyword == "*FrElDuct" || keyword == "*MuSSDuct" || keyword == "*SwayDuct" ||
       keyword == "*BMSSDuct") &&
      column == 0) {
    // 10 to 12 state 0 to 2; 0 takes the model's "*Duct".
    return Num(v >= 10 && v <= 12 ? v - 10 : (v == 0 ? file.counts->duct : v));
  }
  // A grid line the axis does not have places the item by its offsets alone, as line 0 does.
  if (const int axis = GridAxis(keyword, column); axis >= 0) return Num(v >= 1 && v <= file.counts->grid[axis] ? v : 0);
  if (keyword.size() > 4 && keyword.compare(keyword.size() - 4, 4, "Step") == 0) return Num(Switch(keyword, v));
  return Value(raw);
}

// ---- the waves, groups and cases: compared case by case, whatever the wave numbers ----

struct CaseWaves {
  std::map<Pair, long long> wave;  // (group, case) -> wave number
  std::map<Pair, Line> line;
  std::map<Pair, int> cases;  // (group, 0) -> count

  explicit CaseWaves(const Blocks& b) {
    const int groups = GroupCount(b);
    LinesOf(b, "*Case").ForEach([&](Line l) {
      const std::vector<std::string> c = Columns(l);
      ForRange(Int(c, 0), Int(c, 1), groups, [&](long long g) {
        if (int n = Taken(Int(c, 2), pallix::LIMIT_GROUP_CASES)) Put(cases, Pair{g, 0}, n);
      });
    });
    // A group no line reaches has a case for every wave.
    const int waves = TakenCount(b, "*Wave", 0, pallix::LIMIT_WAVES);
    for (int g = 1; g <= groups; ++g)
      if (!Counts::Of(cases, g, 0)) Put(cases, Pair{g, 0}, waves ? waves : kDefaultWaveCount);
    LinesOf(b, "*CaseWave").ForEach([&](Line l) {
      const std::vector<std::string> c = Columns(l);
      const long long g = Int(c, 0), k = Int(c, 1);
      if (g < 1 || g > groups || k < 1 || k > Counts::Of(cases, g, 0)) return;
      Put(wave, Pair{g, k}, Int(c, 2));
      Put(line, Pair{g, k}, l);
    });
  }
};

// The values of a wave's lines of one keyword: per component for "*WaveData" (key columns: wave,
// component), the time window for "*WaveTime" (key column: the wave's signed number).
struct Component {
  long long number = 0;
  auto operator<=>(const Component&) const = default;
};
// A wave number, and where a line starts (local types, as above).
struct Wave {
  long long number = 0;
  auto operator<=>(const Wave&) const = default;
};
struct LineStart {
  const char* at = nullptr;
  auto operator<=>(const LineStart&) const = default;
};
struct WaveLines {
  std::map<Component, std::vector<std::string>> values;
  Line first;  // the first line of the wave
};
// The wave lines of one keyword for each of `waves` (a wave no line gives has none), in one
// pass over the keyword's lines.
std::map<long long, WaveLines> WaveValues(const Blocks& b, const char* keyword, const std::set<Wave>& waves) {
  std::map<long long, WaveLines> found;
  const bool data = std::string(keyword) == "*WaveData";
  LinesOf(b, keyword).ForEach([&](Line l) {
    const std::vector<std::string> c = Columns(l);
    const long long w = Int(c, 0);
    const long long wave = data ? w : std::llabs(w);
    if (wave == 0 || !waves.count(Wave{wave})) return;
    const size_t first = data ? 2 : 1;
    std::vector<std::string> v;
    if (!data) v.push_back(w < 0 ? "-1" : "1");
    for (size_t k = first; k < c.size() && k < first + 7; ++k) v.push_back(Value(c[k]));
    while (!v.empty() && v.back() == "0") v.pop_back();
    WaveLines& lines = found.insert({wave, WaveLines()}).first->second;
    Put(lines.values, Component{data ? Int(c, 1) : 0}, v);
    if (!lines.first.data()) lines.first = l;
  });
  return found;
}

// Per item of its key columns the name the last line gives (column `name`).
std::map<Pair, std::string> LastNames(const Blocks& b, const char* keyword, size_t second, size_t name) {
  std::map<Pair, std::string> names;
  LinesOf(b, keyword).ForEach([&](Line l) {
    const std::vector<std::string> c = Columns(l);
    Put(names, Pair{Int(c, 0), second ? Int(c, second) : 0}, c.size() > name ? c[name] : std::string());
  });
  return names;
}

}  // namespace

void ReportLinesNotKept(CVK08Data& model, const std::string& path, MavReadLog& log, int flags) {
  File original;
  if (!ReadBlocks(path, original.blocks)) return;
  original.Index();

  // The file the model would write, built from the model alone. The build leaves the model as
  // it was: its log and wave-name list are put back.
  const int logSize = model.logList ? GetCData2ExtSize(model.logList) : 0;
  const std::vector<std::string> waveNames = model.waveNames;
  CPallixMavData* mav = CreateCPallixMavData();
  if (!mav) return;
  vk08mav::BuildFamilies(model, mav);
  plat::FileReplacement scratch;
  File written;
  bool built = scratch.Begin(plat::JoinPath(plat::TempDirectory(), "mav")) &&
               WriteCPallixMavFile(mav, scratch.TempPath().c_str(), 0) == 0 &&
               ReadBlocks(scratch.TempPath(), written.blocks);
  DeleteCPallixMavData(mav);
  while (model.logList && GetCData2ExtSize(model.logList) > logSize)
    EraseCData2ExtData(model.logList, GetCData2ExtSize(model.logList) - 1);
  model.waveNames = waveNames;
  // A model the writer refuses is reported when it is written.
  if (!built) return;
  written.Index();
  // The data set's solver input keeps the keywords the model does not own, the model-wide
  // ductility among them.
  written.counts->duct = original.counts->duct;

  const bool keepValues = (flags & kKeepElementValues) != 0;
  std::set<LineStart> reported;
  auto report = [&](const char* keyword, Line line) {
    if (!line.data() || !reported.insert(LineStart{line.data()}).second) return;
    LogNotKept(model, log, Context(keyword), std::string(line), "モデルに同じ値で保てない行です");
  };

  const bool keepFrames = (flags & (kKeepFrames | kKeepModeller)) != 0;
  for (const KeywordRule& rule : kKeywordRules) {
    if ((keepValues && rule.elementValue) || (keepFrames && FrameKeyword(rule.keyword))) continue;
    auto it = original.items.find(rule.keyword);
    if (it == original.items.end()) continue;
    for (const auto& [key, item] : it->second) {
      const File::Item* back = written.Find(rule.keyword, key);
      static const std::vector<std::string> kNone;
      const std::vector<std::string>& b = back ? back->values : kNone;
      const size_t columns = std::max(item.values.size(), b.size());
      for (size_t k = 0; k < columns; ++k) {
        if (Effective(original, rule.keyword, key, k, item.values) != Effective(written, rule.keyword, key, k, b)) {
          report(rule.keyword, item.line);
          break;
        }
      }
    }
  }

  // Waves: each case keeps its wave's components, scaling and time window, its name and its
  // group's name; the counts of waves, groups and cases stay.
  const CaseWaves from(original.blocks), to(written.blocks);
  for (const char* keyword : {"*Wave", "*Grop", "*WaveStep"}) {
    const Line last = LinesOf(original.blocks, keyword).back();
    if (!last.data()) continue;
    long long a = Int(Columns(last), 0), b = LastInt(written.blocks, keyword, 0);
    if (std::string(keyword) == "*WaveStep") a = Switch(keyword, a), b = Switch(keyword, b);
    if (std::string(keyword) == "*Grop") a = GroupCount(original.blocks), b = GroupCount(written.blocks);
    if (a != b) report(keyword, last);
  }
  const int groups = GroupCount(original.blocks);
  LinesOf(original.blocks, "*Case").ForEach([&](Line l) {
    const std::vector<std::string> c = Columns(l);
    ForRange(Int(c, 0), Int(c, 1), groups, [&](long long g) {
      if (Counts::Of(to.cases, g, 0) != Counts::Of(from.cases, g, 0)) report("*Case", l);
    });
  });
  std::set<Wave> wavesFrom, wavesTo;
  for (const auto& [gc, wave] : from.wave)
    if (auto there = to.wave.find(gc); there != to.wave.end()) {
      wavesFrom.insert(Wave{wave});
      wavesTo.insert(Wave{there->second});
    }
  const char* const kWaveKeywords[] = {"*WaveData", "*WaveTime"};
  std::map<long long, WaveLines> mine[2], theirs[2];
  for (int k = 0; k < 2; ++k) {
    mine[k] = WaveValues(original.blocks, kWaveKeywords[k], wavesFrom);
    theirs[k] = WaveValues(written.blocks, kWaveKeywords[k], wavesTo);
  }
  for (const auto& [gc, wave] : from.wave) {
    auto there = to.wave.find(gc);
    if (there == to.wave.end()) {
      report("*CaseWave", from.line.at(gc));
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      static const WaveLines kNone;
      auto a = mine[k].find(wave), b = theirs[k].find(there->second);
      const WaveLines& given = a == mine[k].end() ? kNone : a->second;
      if (given.values != (b == theirs[k].end() ? kNone : b->second).values) report(kWaveKeywords[k], given.first);
    }
  }
  // The time histories of a run are kept per wave number (History(n)). The model gives each case
  // a number of its own, so a file whose cases share a wave, or number their waves otherwise,
  // has its cases renumbered: a case that takes the number another wave of the file had would
  // find that wave's results under its own number.
  std::set<Wave> numbers;
  for (const auto& [gc, wave] : from.wave) numbers.insert(Wave{wave});
  for (const auto& [gc, wave] : from.wave) {
    auto there = to.wave.find(gc);
    if (there == to.wave.end() || there->second == wave || !numbers.count(Wave{there->second})) continue;
    const std::string told = plat::Format(
        "このケースの地震波番号は %lld から %lld に変わります（これまでの結果の History(%lld) は別の地震波のものです）",
        wave, there->second, there->second);
    LogNotKept(model, log, Context("*CaseWave"), std::string(from.line.at(gc)), told.c_str());
  }
  // Names the file gives: the case's and its group's.
  const std::map<Pair, std::string> caseNames = LastNames(written.blocks, "*CaseName", 2, 4);
  LinesOf(original.blocks, "*CaseName").ForEach([&](Line l) {
    const std::vector<std::string> c = Columns(l);
    const Pair gc{Int(c, 0), Int(c, 2)};
    auto w = caseNames.find(gc);
    const bool same = w != caseNames.end() && w->second == (c.size() > 4 ? c[4] : std::string());
    if (from.wave.count(gc) && !same) report("*CaseName", l);
  });
  const std::map<Pair, std::string> groupNames = LastNames(written.blocks, "*GropName", 0, 2);
  LinesOf(original.blocks, "*GropName").ForEach([&](Line l) {
    const std::vector<std::string> c = Columns(l);
    const long long g = Int(c, 0);
    auto w = groupNames.find(Pair{g, 0});
    const bool same = w != groupNames.end() && w->second == (c.size() > 2 ? c[2] : std::string());
    if (Counts::Of(from.cases, g, 0) > 0 && !same) report("*GropName", l);
  });
}

}  // namespace vk08read
