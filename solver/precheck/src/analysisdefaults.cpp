/*
 * Fills the model fields that the input left zero or blank with their defaults. Defaults::Run goes
 * from the building to the groups in a fixed order, because later steps read what earlier ones
 * stored: springs and frame elements take their ends from the floor elements. Zero stands for
 * unset here, so the input codes for an explicit zero, such as 10 or -1, must still be in place
 * and are turned into plain values afterwards. The item counts in the header and the count tables
 * must be set before, since they bound the loops.
 */
#include "precheck/analysisdefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "DeviceParameters.h"
#include "hysteresis/ModelCodes.h"
#include "itemaccess.h"
#include "platform/textfile.h"
#include "solvercore/constants.h"
#include "solvercore/elementfields.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "solvercore/elementfields.h"

namespace precheck {

using namespace core;

// Writes the default into the store that `unit` selects, using the one value argument that fits
// it; other units write nothing. A value already there stays: with default 3, a short 2 remains 2
// and a short 0 becomes 3. An empty string counts as blank too. Names are cut or padded to 60
// characters, labels to 5.
void PutDefaultValue(CoreState& core, int unit, int kind, int field, int item, int sub1, int sub2,
                     const std::string& label, const std::string& name, int16_t shortValue, int32_t,
                     double realValue) {
  auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
  switch (unit) {
    case UNIT_NAMES:
      if (blank(RecordStoreGetName(core, unit, kind, field, item, sub1, sub2))) {
        std::string text = name.substr(0, 60);
        text.resize(60, ' ');
        RecordStorePutName(core, unit, kind, field, item, sub1, sub2, text);
      }
      break;
    case UNIT_LABELS:
      if (blank(RecordStoreGetLabel(core, unit, kind, field, item, sub1, sub2))) {
        std::string text = label.substr(0, 5);
        text.resize(5, ' ');
        RecordStorePutLabel(core, unit, kind, field, item, sub1, sub2, text);
      }
      break;
    case UNIT_MODEL_SHORT:
      if (RecordStoreGetShort(core, unit, kind, field, item, sub1, sub2) == 0) {
        RecordStorePutShort(core, unit, kind, field, item, sub1, sub2, shortValue);
      }
      break;
    case UNIT_MODEL_REAL:
      // == 0.0 holds for a stored minus zero as well.
      if (RecordStoreGetReal(core, unit, kind, field, item, sub1, sub2) == 0.0) {
        RecordStorePutReal(core, unit, kind, field, item, sub1, sub2, realValue);
      }
      break;
    default:
      break;
  }
}

// Overwrites columns first to last, counted from 1 and both included, with the number set to the
// right. NumberedText("FM   ", 3, 5, 7) has width 3 and gives "FM  7". A number that is too wide
// becomes asterisks, so 100 in two columns gives "**" and the neighbouring columns stay intact.
std::string NumberedText(std::string text, int first, int last, int number) {
  size_t width = static_cast<size_t>(last - first + 1);
  std::string digits = std::to_string(number);
  if (digits.size() > width) digits.assign(width, '*');
  digits.insert(0, width - digits.size(), ' ');
  text.replace(static_cast<size_t>(first - 1), width, digits);
  return text;
}

void WriteNonFiniteValue(PreCheckReport& report, int kind, int item, int sub1, int sub2, int field) {
  // Not tied to an input line: the line names the item's address instead.
  WriteItemError(report, core::Message::kValueNotFinite, {kind, item, sub1, sub2}, field);
}

namespace {

class Defaults {
 public:
  explicit Defaults(PreCheckState& state) : s_(state), c_(state.core), h_(state.core.header) {}

  void Run() {
    Building();
    Floors();
    FloorElements();
    Springs();
    Frames();
    Restoring();
    for (int i = 1; i <= h_(HEADER_PANELS); ++i)
      Mirror(Item(TABLE_PANL, i), core::PANEL_X_WEIGHT, core::PANEL_Y_WEIGHT);
    Groups();
  }

 private:
  ItemRef Item(int kind, int item, int sub1 = 1, int sub2 = 1) { return ItemRef{c_, kind, item, sub1, sub2}; }
  int Duct() const { return c_.options(OPTION_DUCTILITY); }

  // Lets one given weight serve both directions. With a = 0 and b = 120 the first line sets a to
  // 120 and the second leaves b alone; with a given and b = 0 the second line does the work. Two
  // given values stay different, and two zeros stay zero.
  static void Mirror(const ItemRef& it, int a, int b) {
    it.DefR(a, it.R(b));
    it.DefR(b, it.R(a));
  }
  static void SpringCommon(const ItemRef& it, int duct) {
    it.DefS(core::ELEMENT_DUCTILITY, duct);
    it.DefR(core::ELEMENT_STIFFNESS_FACTOR, 1.0);
    it.DefR(core::ELEMENT_FORCE_FACTOR, 1.0);
  }

  void Building() {
    ItemRef b = Item(TABLE_BUILDING, 1);
    Mirror(b, core::BASE_X_WEIGHT, core::BASE_Y_WEIGHT);
    for (int f = 51; f <= 53; ++f) b.DefR(f, 1.0);
    b.DefR(61, 2.5);
    b.DefR(62, 2.0);
    b.DefR(63, 0.5);
    b.DefR(64, 180.0);
    // Must follow the default of real 64, which it reads back: the default 180 gives 12, a given
    // 150 gives 10.
    b.DefR(65, b.R(64) / 15.0);
    b.DefR(66, 1.0);
  }

  void Floors() {
    for (int f = 1; f <= h_(HEADER_FLOORS); ++f) {
      ItemRef it = Item(TABLE_FLOR, f);
      it.DefLabel(NumberedText("  FL ", 1, 2, f));
      it.DefS(core::FLOOR_LEVEL_LINE, f);
      Mirror(it, core::FLOOR_X_WEIGHT, core::FLOOR_Y_WEIGHT);
    }
  }

  void FloorElements() {
    int floors = h_(HEADER_FLOORS);
    for (int e = 1; e <= h_(HEADER_FLOOR_ELEMENTS); ++e) {
      ItemRef it = Item(TABLE_FLEL, e);
      it.DefLabel(NumberedText("     ", 1, 2, e));
      // Element e joins floors e - 1 and e, so element 1 starts at floor 0. Both are capped at the
      // top floor: with 5 floors, element 7 gets 5 and 5.
      it.DefS(core::FLOOR_ELEMENT_FLOOR_1, std::min(e - 1, floors));
      it.DefS(core::FLOOR_ELEMENT_FLOOR_2, std::min(e, floors));
      Mirror(it, core::FLOOR_ELEMENT_X_WEIGHT, core::FLOOR_ELEMENT_Y_WEIGHT);
    }
  }

  void Springs() {
    int duct = Duct();
    for (int i = 1; i <= h_(HEADER_MSS_ELEMENTS); ++i) {
      ItemRef it = Item(TABLE_MUSS, i);
      it.DefLabel(NumberedText("FM   ", 3, 5, i));
      it.DefS(core::ELEMENT_DUCTILITY, duct);
      it.DefS(core::ELEMENT_FLOOR_ELEMENT, i);
      // Read back after the default, so n is the input's floor element or, where none was given,
      // the spring's own number i. The ends copied below rely on FloorElements having run.
      int n = it.S(core::ELEMENT_FLOOR_ELEMENT);
      // A floor element number the input gave beyond the floor elements has no fields to copy.
      if (n >= 1 && n <= h_(HEADER_FLOOR_ELEMENTS)) {
        ItemRef fe = Item(TABLE_FLEL, n);
        it.DefS(core::ELEMENT_END_1, fe.S(core::FLOOR_ELEMENT_FLOOR_1));
        it.DefS(core::ELEMENT_END_2, fe.S(core::FLOOR_ELEMENT_FLOOR_2));
        it.DefS(core::ELEMENT_END_ORDER, fe.S(core::FLOOR_ELEMENT_END_ORDER));
      }
      it.DefR(core::ELEMENT_STIFFNESS_FACTOR, 1.0);
      it.DefR(core::ELEMENT_FORCE_FACTOR, 1.0);
    }
    for (int i = 1; i <= h_(HEADER_BASE_MSS_ELEMENTS); ++i) {
      ItemRef it = Item(TABLE_BMSS, i);
      it.DefLabel(NumberedText("BM   ", 3, 5, i));
      SpringCommon(it, duct);
    }
    for (int f = 1; f <= h_(HEADER_FLOORS); ++f) {
      for (int j = 1; j <= s_.counts.FloorItemCounts(f, 1); ++j) {
        ItemRef it = Item(TABLE_FLTO, f, j);
        it.DefLabel(NumberedText("TO   ", 3, 4, j));
        SpringCommon(it, duct);
      }
    }
    for (int i = 1; i <= h_(HEADER_BASE_TORSION_SPRINGS); ++i) {
      ItemRef it = Item(TABLE_BATO, i);
      it.DefLabel(NumberedText("TO   ", 3, 4, i));
      SpringCommon(it, duct);
    }
    for (int d = c_.dofs.swayFirst; d <= c_.dofs.swayLast; ++d) {
      for (int j = 1; j <= h_(HeaderSwayWord(d)); ++j) {
        ItemRef it = Item(TABLE_SWAY, d, j);
        it.DefLabel(NumberedText("SW   ", 3, 4, j));
        SpringCommon(it, duct);
      }
    }
    for (int d = c_.dofs.rockFirst; d <= c_.dofs.rockLast; ++d) {
      for (int j = 1; j <= h_(HeaderRockingWord(d)); ++j) {
        ItemRef it = Item(TABLE_ROCK, d, j);
        it.DefLabel(NumberedText("RC   ", 3, 4, j));
        SpringCommon(it, duct);
      }
    }
    for (int i = 1; i <= h_(HEADER_VERTICAL_SPRINGS); ++i) {
      ItemRef it = Item(TABLE_VERT, i);
      it.DefLabel(NumberedText("VE   ", 3, 4, i));
      SpringCommon(it, duct);
    }
  }

  void Frames() {
    int floors = h_(HEADER_FLOORS), duct = Duct();
    for (int d = c_.dofs.frameFirst; d <= c_.dofs.frameLast; ++d) {
      for (int j = 1; j <= h_(HeaderFramesWord(d)); ++j) {
        ItemRef frame = Item(TABLE_FRAM, d, j);
        frame.DefLabel(NumberedText(d == 1 ? "X-   " : "Y-   ", 3, 4, j));
        frame.DefS(core::FRAME_MODEL, c_.options(OPTION_FRAME_RANK));
        frame.DefS(core::FRAME_LOADING_MODE, c_.options(OPTION_FRAME_MODEL));
        int nodes = s_.counts.FrameSizeTable(d, j, 1);
        for (int m = 1; m <= nodes; ++m) {
          ItemRef node = Item(TABLE_FRMA, d, j, m);
          node.DefS(core::FRAME_LEVEL_FLOOR, std::min(m, floors));
          // A node without a placement gets the whole set at once, with plain writes that also
          // clear whatever was typed in the other placement fields. Frame 2 of direction 1 gets
          // integers 3 and 4 as 1 and 2; in the other direction they are 2 and 1.
          if (node.S(core::FRAME_PLACEMENT) == 0) {
            node.SetS(core::FRAME_PLACEMENT, 2);
            node.SetS(3, d == 1 ? 1 : j);
            node.SetS(4, d == 1 ? j : 1);
            node.SetS(5, 0);
            node.SetS(6, 0);
            for (int f = 1; f <= 5; ++f) node.SetR(f, 0.0);
          }
        }
        // A frame without nodes has no first node to take its placement from.
        if (frame.S(core::FRAME_PLACEMENT) == 0 && nodes >= 1) {
          // Runs after the node loop, so the first node has its placement by now, given or
          // default. The copy replaces integers 2 to 6 and reals 1 to 5 of the frame as one set.
          ItemRef first = Item(TABLE_FRMA, d, j, 1);
          for (int f = 2; f <= 6; ++f) frame.SetS(f, first.S(f));
          for (int f = 1; f <= 5; ++f) frame.SetR(f, first.R(f));
        }
        FrameElements(d, j, nodes, duct);
      }
    }
  }

  void FrameElements(int d, int j, int nodes, int duct) {
    ItemRef frame = Item(TABLE_FRAM, d, j);
    for (int k = 1; k <= s_.counts.FrameSizeTable(d, j, 2); ++k) {
      ItemRef it = Item(TABLE_FREL, d, j, k);
      it.DefLabel(NumberedText("     ", 1, 2, k));
      it.DefS(core::ELEMENT_DUCTILITY, duct);
      it.DefS(core::ELEMENT_FLOOR_ELEMENT, std::min<int>(k, h_(HEADER_FLOOR_ELEMENTS)));
      int n = it.S(core::ELEMENT_FLOOR_ELEMENT);
      if (n >= 1 && n <= h_(HEADER_FLOOR_ELEMENTS)) {
        ItemRef fe = Item(TABLE_FLEL, n);
        // Finds the frame's node for a floor number. The lowest node wins when several share a
        // floor: with 5 floors and 7 nodes on default floors, nodes 5, 6 and 7 all lie on floor 5
        // and the result is 5. Without a match the result is 0, which leaves an unset end at 0.
        auto nodeOnFloor = [&](int floor) {
          for (int m = 1; m <= nodes; ++m) {
            if (Item(TABLE_FRMA, d, j, m).S(core::FRAME_LEVEL_FLOOR) == floor) return m;
          }
          return 0;
        };
        it.DefS(core::ELEMENT_END_1, nodeOnFloor(fe.S(core::FLOOR_ELEMENT_FLOOR_1)));
        it.DefS(core::ELEMENT_END_2, nodeOnFloor(fe.S(core::FLOOR_ELEMENT_FLOOR_2)));
        it.DefS(core::ELEMENT_END_ORDER, fe.S(core::FLOOR_ELEMENT_END_ORDER));
      }
      int model = frame.S(core::FRAME_LOADING_MODE);
      // The frame can still hold 10 or 11 here, the input's codes for an explicit 0 or 1, because
      // the codes are normalised after the defaults. Both spellings give the same form; other
      // modes pass through unchanged.
      it.DefS(core::FRAME_ELEMENT_FORM, (model == 0 || model == 10) ? 0 : ((model == 1 || model == 11) ? 1 : model));
      it.DefS(core::FRAME_ELEMENT_SECOND_DUCTILITY, duct);
      for (int f : {core::ELEMENT_STIFFNESS_FACTOR, core::ELEMENT_FORCE_FACTOR, core::FRAME_ELEMENT_YOUNG_MODULUS,
                    core::FRAME_ELEMENT_SECOND_MOMENT_FACTOR, core::FRAME_ELEMENT_SHEAR_MODULUS,
                    core::FRAME_ELEMENT_SECOND_STIFFNESS_FACTOR})
        it.DefR(f, 1.0);
    }
  }

  void Restoring() {
    for (int i = 1; i <= h_(HEADER_RESTORING_FORCES); ++i) {
      ItemRef it = Item(TABLE_REST, i);
      it.DefLabel(NumberedText("RE   ", 3, 4, i));
      RestDefaults(it);
    }
  }

  // x for "*Unit" 0, x / 9.80665 (the value given) for "*Unit" 1.
  double ByUnit(double x, double y) const { return c_.options(OPTION_UNIT_SWITCH) == 1 ? y : x; }

  // The declared defaults of the definition's code first, then those that depend on other values
  // or lie beyond the code's line.
  void RestDefaults(const ItemRef& it) {
    const int code = it.S(1);
    if (const pallix::DeviceDeclaration* declaration = pallix::FindDeviceDeclaration(code)) {
      for (const pallix::DeviceParameter& p : declaration->parameters) {
        // An unset field already holds 0, so a zero default needs no write.
        if (p.defaultValue == 0.0) continue;
        if (p.type == 'I') {
          // A 0 typed on purpose looks the same as an unset field in the store. The set of typed
          // zeros, keyed by definition number, tells them apart and keeps the default from
          // replacing the user's choice.
          if (const auto typed = s_.typedZeroIntegers.find(it.item);
              typed != s_.typedZeroIntegers.end() && typed->second.count(p.field) != 0)
            continue;
          it.DefS(p.field, static_cast<int16_t>(p.defaultValue));
        } else {
          // Defaults in force units are divided by the gravity factor under unit switch 1, so a
          // declared 98.0665 becomes 10. Other units are stored as declared.
          it.DefR(p.field, pallix::HoldsDataForce(p.unit) ? ByUnit(p.defaultValue, p.defaultValue / GRAVITY_FACTOR)
                                                          : p.defaultValue);
        }
      }
    }
    auto in = [&](int lo, int hi) { return code >= lo && code <= hi; };
    if (code == 31) {
      it.DefR(6, it.R(5));
    } else if (code == hyst::kModel96Code) {
      it.DefR(8, 1.0);
    } else if (in(100, 103) || in(200, 203) || code == 300 || code == 301) {
      it.DefR(5, it.R(4));
    } else if (code == 117 || code == 217) {
      if (it.S(3) == 4) it.DefR(6, 13.0);
      if (it.S(3) == 6) it.DefR(6, 10.0);
    } else if (code == 130 || code == 131) {
      // Reals 4, 2 and 1 of 200, 50 and 10 give 200 * 50 / 10 / 1000 = 1. A zero in real 1 makes
      // the quotient infinite or not a number; that is reported instead of stored, and just when
      // real 6 was not given, since a given value makes the quotient irrelevant.
      double r6 = it.R(4) * it.R(2) / it.R(1) / 1000.0;
      if (it.R(6) == 0.0) {
        if (std::isfinite(r6)) {
          it.DefR(6, r6);
        } else {
          WriteNonFiniteValue(s_.report, it.kind, it.item, it.sub1, it.sub2, 6);
        }
      }
    } else if (in(140, 143)) {
      if (it.S(5) == -1) it.SetS(5, 0);
    } else if (code == 151) {
      if (it.S(3) == 4) it.DefR(7, 10.0);
    } else if (code == 10051) {
      int s2 = it.S(2);
      int cls = s2;
      // Derives the default of integer 3 from integer 2: 250 is in this list and gives 1, 1000
      // gives 2 and 2000 gives 4. A number in none of the lists stands for itself, so 300 gives
      // 300.
      for (int v : {11, 17, 21, 31, 41, 61, 82, 99, 133, 250, 385, 500, 780}) {
        if (s2 == v) cls = 1;
      }
      if (s2 == 1000 || s2 == 1560) cls = 2;
      if (s2 == 2000 || s2 == 3120) cls = 4;
      it.DefS(3, cls);
    } else if (code == 11021) {
      it.DefR(6, 1.0);
    }
  }

  void Groups() {
    for (int g = 1; g <= h_(HEADER_GROUPS); ++g) {
      Item(TABLE_GROP, g).DefName(NumberedText("Response Group   ", 16, 17, g));
    }
    for (int g = 1; g <= h_(HEADER_GROUPS); ++g) {
      for (int k = 1; k <= s_.counts.GroupCaseCounts(g); ++k) {
        // The inner call fills the group into columns 15 and 16, the outer one the case into 18
        // and 19: group 2, case 11 gives "Response Case  2-11".
        Item(TABLE_CASE, g, k).DefName(NumberedText(NumberedText("Response Case   -  ", 15, 16, g), 18, 19, k));
      }
    }
  }

  PreCheckState& s_;
  CoreState& c_;
  const ModelHeader& h_;
};

}  // namespace

void ApplyAnalysisDefaults(PreCheckState& state) { Defaults(state).Run(); }

}  // namespace precheck
