/*
 * Works out the quantities that follow from the model input and writes them back to the record
 * store the input came from, where later steps read them as ordinary fields. DeriveModelQuantities
 * runs the steps in an order that matters: grid positions give coordinates, floor heights give
 * element lengths and angles, panel sums give weights and centres, and the centres give inertias,
 * relative coordinates and lever arms. Apart from the store, the steps share the option words and
 * freedom counts in the core state. Errors go to the report and do not stop the sequence, so a
 * later step can run on a field that an earlier one left unchanged.
 */
#include "precheck/derivedquantities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "hysteresis/Projections.h"
#include "itemaccess.h"
#include "linalg/DenseKernels.h"
#include "platform/textfile.h"
#include "precheck/analysisdefaults.h"
#include "precheck/skeleton.h"
#include "solvercore/fileunits.h"
#include "solvercore/modelfiles.h"
#include "solvercore/refusals.h"
#include "solvercore/elementfields.h"

namespace precheck {

using namespace core;

namespace {

// Tables addressed by an item number alone leave both sub-indices at 1.
ItemRef Item(PreCheckState& s, int kind, int item, int sub1 = 1, int sub2 = 1) {
  return ItemRef{s.core, kind, item, sub1, sub2};
}
// The base has no table of its own. Its values lie in item 1 of the building table, beside the
// building totals that SumFloorValues writes.
ItemRef Base(PreCheckState& s) { return Item(s, TABLE_BUILDING, 1); }
ItemRef Floor(PreCheckState& s, int f) { return Item(s, TABLE_FLOR, f); }

// Writes a derived real; a non-finite one is reported instead.
void Put(PreCheckState& s, const ItemRef& it, int field, double v) {
  // A non-finite value leaves the field with its earlier contents, and the steps that follow read
  // those.
  if (std::isfinite(v)) {
    it.SetR(field, v);
  } else {
    WriteNonFiniteValue(s.report, it.kind, it.item, it.sub1, it.sub2, field);
  }
}

void WriteItemError(PreCheckReport& report, core::Message message, const ItemRef& it, int field) {
  precheck::WriteItemError(report, message, {it.kind, it.item, it.sub1, it.sub2}, field);
}

bool HasFreedom(const PreCheckState& s, int group) { return s.core.dofs.count[static_cast<size_t>(group)] > 0; }
// Floors count from 1, so the 0 that stands for the base or the ground fails this test, as does a
// negative number.
bool ValidFloor(const PreCheckState& s, int f) { return f >= 1 && f <= s.core.header(HEADER_FLOORS); }

template <typename F>
void ForFrames(PreCheckState& s, F f) {
  // An empty direction range, with frameFirst above frameLast, visits no frame. A return inside
  // the callback skips only the rest of that one frame.
  for (int d = s.core.dofs.frameFirst; d <= s.core.dofs.frameLast; ++d) {
    for (int j = 1; j <= s.core.header(HeaderFramesWord(d)); ++j) f(d, j);
  }
}

}  // namespace

// Fills in the incidence choices the input left at 0; a choice already made stays. SumFloorValues
// branches on the building's word and RefuseFramesWithoutElementForces on each frame's model, so
// this has to run before both.
void DeriveFloorFlags(PreCheckState& s) {
  CoreState& c = s.core;
  if (c.options(OPTION_FLOOR_ELEMENT_INCIDENCE) == 0) {
    // Equal counts give 1 and unequal counts 2: five floors with five elements give 1, five floors
    // with six elements give 2.
    c.options(OPTION_FLOOR_ELEMENT_INCIDENCE) = c.header(HEADER_FLOORS) == c.header(HEADER_FLOOR_ELEMENTS) ? 1 : 2;
    // The choice is kept twice, in the option word and in the stored building record, and the two
    // must agree.
    Base(s).SetS(OPTION_FLOOR_ELEMENT_INCIDENCE, c.options(OPTION_FLOOR_ELEMENT_INCIDENCE));
  }
  ForFrames(s, [&](int d, int j) {
    ItemRef frame = Item(s, TABLE_FRAM, d, j);
    // Frames follow the same rule as the building, with the frame's level count set against its
    // element count.
    if (frame.S(core::FRAME_MODEL) == 0)
      frame.SetS(core::FRAME_MODEL, s.counts.FrameSizeTable(d, j, 1) == s.counts.FrameSizeTable(d, j, 2) ? 1 : 2);
  });
}

// A frame of model 1 turns its level forces into element forces through the inverse of its
// element incidence, which the response program takes without pivoting: a bad pivot there leaves
// every member value of the frame no number, so such a frame is refused here. So is a frame given
// by its stiffness matrix whose model gives its elements none of the matrix's forces.
void RefuseFramesWithoutElementForces(PreCheckState& s) {
  // Declared outside the loop so that one buffer serves all the frames.
  std::vector<double> T;
  ForFrames(s, [&](int d, int j) {
    const ItemRef frame = Item(s, TABLE_FRAM, d, j);
    const int NL = s.counts.FrameSizeTable(d, j, 1), NE = s.counts.FrameSizeTable(d, j, 2);
    // Tested first and left with a return, so a frame gets at most one of the two errors.
    if (hyst::MatrixFrameWithoutElementForces(frame.S(core::FRAME_MODEL), frame.S(core::FRAME_LOADING_MODE))) {
      WriteTextError(s.report, core::Message::kMatrixFrameWithoutElementForces, {DirectionLetter(d), j});
      return;
    }
    // A frame that takes no element forces never needs the inverse, so a bad pivot in it would not
    // matter.
    if (!hyst::FrameTakesElementForces(frame.S(core::FRAME_MODEL), frame.S(core::FRAME_LOADING_MODE), NE)) return;
    if (hyst::BuildFrameElementIncidence(s.core, 4, d, j, s.counts, std::max(NL, NE), T) > 0)
      WriteTextError(s.report, core::Message::kFrameWithoutElementForces, {DirectionLetter(d), j});
  });
}

double GridCoordinate(PreCheckState& s, int direction, int line, double offset) {
  if (line < 1) return offset;
  if (line > s.core.header(HeaderGridsWord(direction))) {
    WriteItemError(s.report, core::Message::kGridLineNotFound, Item(s, TABLE_GRID, direction, line), 2);
    return offset;
  }
  return Item(s, TABLE_GRID, direction, line).R(GRID_POSITION) + offset;
}

void DeriveGridTotals(PreCheckState& s) {
  CoreState& c = s.core;
  for (int d = 1; d <= 3; ++d) {
    // Each line's position is the running sum of the spacings up to and including its own, so
    // spacings 0, 6, 6 give positions 0, 6, 12. All positions must be stored before the apply
    // calls below, which read them through GridCoordinate.
    double position = 0.0;
    for (int g = 1; g <= c.header(HeaderGridsWord(d)); ++g) {
      ItemRef line = Item(s, TABLE_GRID, d, g);
      position += line.R(GRID_SPACING);
      Put(s, line, GRID_POSITION, position);
    }
  }
  // Apart from the direction these are field numbers of the item: number is a short field holding
  // the grid line, offset and result are real fields.
  struct Pair {
    int direction, number, offset, result;
  };
  // No result field in the lists below is also an offset field, so the input offsets survive and a
  // second run gives the same coordinates.
  auto apply = [&](const ItemRef& it, std::initializer_list<Pair> pairs) {
    for (const Pair& p : pairs) Put(s, it, p.result, GridCoordinate(s, p.direction, it.S(p.number), it.R(p.offset)));
  };
  // The first entry reads as follows: direction 1, line number in short field 101, offset in real
  // field 1, coordinate written to real field 7.
  apply(Base(s), {{1, 101, 1, 7}, {1, 103, 3, 9}, {1, 105, 5, 11}, {2, 102, 2, 8}, {2, 104, 4, 10}, {2, 106, 6, 12}});
  for (int f = 1; f <= c.header(HEADER_FLOORS); ++f) {
    // Only floors also refer to lines of direction 3, in the last entry.
    apply(Floor(s, f),
          {{1, 2, 2, 9}, {1, 4, 4, 13}, {1, 6, 6, 15}, {2, 3, 3, 10}, {2, 5, 5, 14}, {2, 7, 7, 16}, {3, 1, 1, 8}});
  }
  for (int i = 1; i <= c.header(HEADER_MSS_ELEMENTS); ++i)
    apply(Item(s, TABLE_MUSS, i), {{1, 46, 62, 64}, {2, 47, 63, 65}});
  for (int i = 1; i <= c.header(HEADER_BASE_MSS_ELEMENTS); ++i)
    apply(Item(s, TABLE_BMSS, i), {{1, 46, 62, 64}, {2, 47, 63, 65}});
  // Sway and rocking items share one field layout. The function pointer gives the header word that
  // holds the item count of a direction, which lets one loop serve both tables.
  for (auto [kind, first, last, word] :
       {std::tuple{TABLE_SWAY, c.dofs.swayFirst, c.dofs.swayLast, &HeaderSwayWord},
        std::tuple{TABLE_ROCK, c.dofs.rockFirst, c.dofs.rockLast, &HeaderRockingWord}}) {
    for (int d = first; d <= last; ++d) {
      for (int j = 1; j <= c.header(word(d)); ++j) {
        apply(Item(s, kind, d, j), {{1, 42, 62, 66}, {1, 44, 64, 68}, {2, 43, 63, 67}, {2, 45, 65, 69}});
      }
    }
  }
  ForFrames(s, [&](int d, int j) {
    apply(Item(s, TABLE_FRAM, d, j), {{1, 3, 2, 6}, {1, 5, 4, 8}, {2, 4, 3, 7}, {2, 6, 5, 9}});
  });
  // The levels of a frame use the same field numbers as the frame itself.
  ForFrames(s, [&](int d, int j) {
    for (int m = 1; m <= s.counts.FrameSizeTable(d, j, 1); ++m) {
      apply(Item(s, TABLE_FRMA, d, j, m), {{1, 3, 2, 6}, {1, 5, 4, 8}, {2, 4, 3, 7}, {2, 6, 5, 9}});
    }
  });
  for (int i = 1; i <= c.header(HEADER_VERTICAL_SPRINGS); ++i)
    apply(Item(s, TABLE_VERT, i), {{1, 41, 61, 63}, {2, 42, 62, 64}});
  for (int i = 1; i <= c.header(HEADER_PANELS); ++i) apply(Item(s, TABLE_PANL, i), {{1, 2, 1, 3}, {2, 3, 2, 4}});
  for (int f = 1; f <= c.header(HEADER_FLOORS); ++f) {
    for (int p = 1; p <= s.counts.FloorItemCounts(f, 2); ++p) {
      apply(Item(s, TABLE_FLPO, f, p), {{1, 1, 1, 3}, {2, 2, 2, 4}});
    }
  }
}

// Gives floor elements, shear spring elements and frame elements their length and angle from the
// heights of the two floors they join, and settles their end order code.
void DeriveSpringOrientation(PreCheckState& s) {
  CoreState& c = s.core;
  // A floor number below 1 (or beyond the floors) stands at level 0.
  auto level = [&](int f) { return ValidFloor(s, f) ? Floor(s, f).R(FLOOR_HEIGHT) : 0.0; };
  auto orient = [&](const ItemRef& it, int lowerFloor, int upperFloor, int codeField, int lengthField,
                    int angleField) {
    // The code goes in as the input gave it and is stored back after the call.
    // RotateElementCoordinates later tells the top end from the bottom one by this stored value.
    int16_t code = it.S(codeField);
    double difference = 0.0, angle = 0.0;
    GetDirectionAngle(level(lowerFloor), level(upperFloor), code, difference, angle);
    it.SetS(codeField, code);
    // Only the magnitude is stored, so a length is not negative whichever end stands higher.
    Put(s, it, lengthField, std::fabs(difference));
    Put(s, it, angleField, angle);
  };
  for (int e = 1; e <= c.header(HEADER_FLOOR_ELEMENTS); ++e) {
    ItemRef it = Item(s, TABLE_FLEL, e);
    orient(it, it.S(core::FLOOR_ELEMENT_FLOOR_1), it.S(core::FLOOR_ELEMENT_FLOOR_2), core::FLOOR_ELEMENT_END_ORDER,
           core::FLOOR_ELEMENT_HEIGHT, core::FLOOR_ELEMENT_ANGLE);
  }
  for (int i = 1; i <= c.header(HEADER_MSS_ELEMENTS); ++i) {
    ItemRef it = Item(s, TABLE_MUSS, i);
    orient(it, it.S(core::ELEMENT_END_1), it.S(core::ELEMENT_END_2), core::ELEMENT_END_ORDER, core::MSS_ELEMENT_HEIGHT,
           core::MSS_ELEMENT_ANGLE);
  }
  ForFrames(s, [&](int d, int j) {
    int nodes = s.counts.FrameSizeTable(d, j, 1);
    // Frame elements name nodes, not floors, so the floor is looked up through the node. A node
    // number outside the frame gives floor 0, which stands at level 0.
    auto floorOf = [&](int m) {
      return (m >= 1 && m <= nodes) ? Item(s, TABLE_FRMA, d, j, m).S(core::FRAME_LEVEL_FLOOR) : 0;
    };
    for (int k = 1; k <= s.counts.FrameSizeTable(d, j, 2); ++k) {
      ItemRef it = Item(s, TABLE_FREL, d, j, k);
      orient(it, floorOf(it.S(core::ELEMENT_END_1)), floorOf(it.S(core::ELEMENT_END_2)), core::ELEMENT_END_ORDER,
             core::FRAME_ELEMENT_LENGTH, core::FRAME_ELEMENT_ANGLE);
    }
  });
}

namespace {
// Weights and first moments gathered per floor. The moment in mx is built with the Y weights and
// the one in my with the X weights, so mx is divided by wy and my by wx.
struct PanelSums {
  std::vector<double> wx, wy, mx, my;  // index 0 the base, f the floor
};
}  // namespace

// Replaces the weights and centres of the base and of all floors with sums over the panels, when
// the option asks for it. A floor without panels gets zeros, also over values given in the input.
void DeriveFloorCentroids(PreCheckState& s) {
  CoreState& c = s.core;
  if (c.header(HEADER_PANELS) <= 0 || c.options(OPTION_PANEL_WEIGHTS) != 1) return;
  int floors = c.header(HEADER_FLOORS);
  PanelSums p{std::vector<double>(floors + 1), std::vector<double>(floors + 1), std::vector<double>(floors + 1),
              std::vector<double>(floors + 1)};
  for (int i = 1; i <= c.header(HEADER_PANELS); ++i) {
    ItemRef panel = Item(s, TABLE_PANL, i);
    int f = panel.S(core::PANEL_FLOOR);
    // Floor 0 is the base. Any other number outside the model would index beyond the sums, so the
    // panel is left out.
    if (f < 0 || f > floors) continue;
    p.wx[f] += panel.R(PANEL_X_WEIGHT);
    p.wy[f] += panel.R(PANEL_Y_WEIGHT);
    // Two panels with Y weights 100 and 300 at X = 0 and 8 give a moment of 2400 over a weight of
    // 400, so the centre lies at X = 6.
    p.mx[f] += panel.R(PANEL_Y_WEIGHT) * panel.R(PANEL_X);
    p.my[f] += panel.R(PANEL_X_WEIGHT) * panel.R(PANEL_Y);
  }
  for (int f = 0; f <= floors; ++f) {
    ItemRef it = f == 0 ? Base(s) : Floor(s, f);
    Put(s, it, f == 0 ? BASE_X_WEIGHT : FLOOR_X_WEIGHT, p.wx[f]);
    Put(s, it, f == 0 ? BASE_Y_WEIGHT : FLOOR_Y_WEIGHT, p.wy[f]);
    // A floor without weight gets its centre at 0 instead of the undefined 0 / 0.
    Put(s, it, f == 0 ? BASE_CENTRE_X : FLOOR_CENTRE_X, p.wy[f] > 0.0 ? p.mx[f] / p.wy[f] : 0.0);
    Put(s, it, f == 0 ? BASE_CENTRE_Y : FLOOR_CENTRE_Y, p.wx[f] > 0.0 ? p.my[f] / p.wx[f] : 0.0);
  }
}

// Serves methods 1 and 2: method 1 adds up the rotational inertias given for the panels, method 2
// computes them from weight and distance to the floor's centre. It needs the centres, so it
// follows DeriveFloorCentroids. Methods 3 and 4 belong to DeriveFloorInertiaFromExtent.
void DeriveFloorInertia(PreCheckState& s) {
  CoreState& c = s.core;
  int method = c.options(OPTION_FLOOR_INERTIA_METHOD);
  if (c.header(HEADER_PANELS) <= 0 || (method != 1 && method != 2)) return;
  int floors = c.header(HEADER_FLOORS);
  std::vector<double> sum(static_cast<size_t>(floors) + 1, 0.0);
  for (int i = 1; i <= c.header(HEADER_PANELS); ++i) {
    ItemRef panel = Item(s, TABLE_PANL, i);
    int f = panel.S(core::PANEL_FLOOR);
    if (f < 0 || f > floors) continue;
    double contribution = panel.R(PANEL_ROTATIONAL_INERTIA);
    if (method == 2) {
      ItemRef centre = f == 0 ? Base(s) : Floor(s, f);
      double xc = centre.R(f == 0 ? BASE_CENTRE_X : FLOOR_CENTRE_X),
             yc = centre.R(f == 0 ? BASE_CENTRE_Y : FLOOR_CENTRE_Y);
      // A panel 2 from the centre in X and 1 in Y, with both weights 100, contributes 4 * 100 + 1
      // * 100 = 500. The value is weight times length squared, and the panel's own extent does not
      // enter.
      contribution = std::pow(panel.R(PANEL_X) - xc, 2) * panel.R(PANEL_Y_WEIGHT) +
                     std::pow(panel.R(PANEL_Y) - yc, 2) * panel.R(PANEL_X_WEIGHT);
      Put(s, panel, PANEL_ROTATIONAL_INERTIA, contribution);
    }
    sum[static_cast<size_t>(f)] += contribution;
  }
  // The sums reach the base and the floors only where the matching freedom exists; otherwise their
  // fields stay as they were. The panel values of method 2 are stored in either case.
  if (HasFreedom(s, 6)) Put(s, Base(s), BASE_ROTATIONAL_INERTIA, sum[0]);
  if (HasFreedom(s, 3)) {
    for (int f = 1; f <= floors; ++f) Put(s, Floor(s, f), FLOOR_ROTATIONAL_INERTIA, sum[static_cast<size_t>(f)]);
  }
}

void DeriveFloorInertiaFromExtent(PreCheckState& s) {
  CoreState& c = s.core;
  int method = c.options(OPTION_FLOOR_INERTIA_METHOD);
  if (method != 3 && method != 4) return;
  // The base's weights and inertia lie in the fields of the floors' (BASE_X_WEIGHT = FLOOR_X_WEIGHT, ...).
  auto inertia = [&](const ItemRef& it, int corner, int centre) {
    double wX = it.R(FLOOR_X_WEIGHT), wY = it.R(FLOOR_Y_WEIGHT);
    // The two corners take four consecutive fields in the order x1, y1, x2, y2.
    double x1 = it.R(corner), y1 = it.R(corner + 1), x2 = it.R(corner + 2), y2 = it.R(corner + 3);
    double xc = it.R(centre), yc = it.R(centre + 1);
    double v = 0.0;
    if (method == 3) {
      // A uniform rectangle about its middle: weights of 120 on a 10 by 6 floor give (120 * 100 +
      // 120 * 36) / 12 = 1360.
      v = (wX * (x2 - x1) * (x2 - x1) + wY * (y2 - y1) * (y2 - y1)) / 12.0;
    } else {
      // The same rectangle about the given centre, which need not be its middle, with the mean of
      // the two weights. With the centre in the middle the 10 by 6 floor gives 1360 again. An
      // extent of zero width or depth makes this 0 / 0, which Put reports.
      v = (wX + wY) / 2.0 *
          ((y2 - y1) * (std::pow(x2 - xc, 3) - std::pow(x1 - xc, 3)) +
           (x2 - x1) * (std::pow(y2 - yc, 3) - std::pow(y1 - yc, 3))) /
          (3.0 * (x2 - x1) * (y2 - y1));
    }
    Put(s, it, FLOOR_ROTATIONAL_INERTIA, v);
  };
  if (HasFreedom(s, 6)) inertia(Base(s), BASE_EXTENT, BASE_CENTRE_X);
  if (HasFreedom(s, 3)) {
    for (int f = 1; f <= c.header(HEADER_FLOORS); ++f) inertia(Floor(s, f), FLOOR_EXTENT, FLOOR_CENTRE_X);
  }
}

// The rocking counterpart of DeriveFloorInertia, over the panels of floor 0 only. Each direction
// pairs its own distance with its own weight. The results are written without a test for freedoms,
// and are 0 when no panel lies on the base.
void DeriveBaseInertia(PreCheckState& s) {
  CoreState& c = s.core;
  int method = c.options(OPTION_BASE_INERTIA_METHOD);
  if (c.header(HEADER_PANELS) <= 0 || (method != 1 && method != 2)) return;
  ItemRef base = Base(s);
  double first = 0.0, second = 0.0;
  for (int i = 1; i <= c.header(HEADER_PANELS); ++i) {
    ItemRef panel = Item(s, TABLE_PANL, i);
    if (panel.S(core::PANEL_FLOOR) != 0) continue;
    double a = panel.R(PANEL_ROCKING_INERTIA_X), b = panel.R(PANEL_ROCKING_INERTIA_Y);
    if (method == 2) {
      // A panel 3 away from the base centre in X with an X weight of 50 gives 450.
      a = std::pow(base.R(BASE_CENTRE_X) - panel.R(PANEL_X), 2) * panel.R(PANEL_X_WEIGHT);
      b = std::pow(base.R(BASE_CENTRE_Y) - panel.R(PANEL_Y), 2) * panel.R(PANEL_Y_WEIGHT);
      Put(s, panel, PANEL_ROCKING_INERTIA_X, a);
      Put(s, panel, PANEL_ROCKING_INERTIA_Y, b);
    }
    first += a;
    second += b;
  }
  Put(s, base, BASE_ROCKING_INERTIA_X, first);
  Put(s, base, BASE_ROCKING_INERTIA_Y, second);
}

void DeriveBaseInertiaFromExtent(PreCheckState& s) {
  int method = s.core.options(OPTION_BASE_INERTIA_METHOD);
  if (method != 3 && method != 4) return;
  ItemRef base = Base(s);
  auto inertia = [&](int weight, int low, int high, int centre, int result) {
    double w = base.R(weight), e = base.R(low), cc = base.R(high), h = base.R(centre);
    // Both forms are those of a uniform strip, method 3 about its middle and method 4 about the
    // given centre. A weight of 120 from 0 to 10 gives 1000 by method 3, and 1120 by method 4 with
    // the centre at 4. With a strip of no length method 3 gives 0, while method 4 gives 0 / 0,
    // which is reported.
    double v = method == 3 ? w * (cc - e) * (cc - e) / 12.0
                           : (std::pow(cc - h, 3) - std::pow(e - h, 3)) * w / (3.0 * (cc - e));
    Put(s, base, result, v);
  };
  // The extent's corners (x1, y1) and (x2, y2): X from BASE_EXTENT and BASE_EXTENT + 2, Y one on.
  inertia(BASE_X_WEIGHT, BASE_EXTENT, BASE_EXTENT + 2, BASE_CENTRE_X, BASE_ROCKING_INERTIA_X);
  inertia(BASE_Y_WEIGHT, BASE_EXTENT + 1, BASE_EXTENT + 3, BASE_CENTRE_Y, BASE_ROCKING_INERTIA_Y);
}

// Measures the floor centres from the base centre, so it has to follow DeriveFloorCentroids, which
// may replace both.
void DeriveRelativeFloorCoordinates(PreCheckState& s) {
  ItemRef base = Base(s);
  double x0 = base.R(BASE_CENTRE_X), y0 = base.R(BASE_CENTRE_Y);
  for (int f = 1; f <= s.core.header(HEADER_FLOORS); ++f) {
    ItemRef floor = Floor(s, f);
    Put(s, floor, FLOOR_RELATIVE_X, floor.R(FLOOR_CENTRE_X) - x0);
    Put(s, floor, FLOOR_RELATIVE_Y, floor.R(FLOOR_CENTRE_Y) - y0);
  }
}

// Adds up the building weight in each direction and, where there is one floor element per floor,
// the weight each element carries. It reads the floor weights after DeriveFloorCentroids may have
// replaced them.
void SumFloorValues(PreCheckState& s) {
  CoreState& c = s.core;
  int floors = c.header(HEADER_FLOORS), elements = c.header(HEADER_FLOOR_ELEMENTS);
  for (auto [floorField, baseField, totalField, elementField] :
       {std::tuple{FLOOR_X_WEIGHT, BASE_X_WEIGHT, BUILDING_X_WEIGHT, FLOOR_ELEMENT_X_WEIGHT},
        std::tuple{FLOOR_Y_WEIGHT, BASE_Y_WEIGHT, BUILDING_Y_WEIGHT, FLOOR_ELEMENT_Y_WEIGHT}}) {
    std::vector<double> w(static_cast<size_t>(floors) + 1, 0.0);
    // The total starts from the base weight, and it is stored below even when the carried weights
    // cannot be formed.
    double total = Base(s).R(baseField);
    for (int f = 1; f <= floors; ++f) {
      // Index 0 stays unused so that the index is the floor number.
      w[static_cast<size_t>(f)] = Floor(s, f).R(floorField);
      total += w[static_cast<size_t>(f)];
    }
    if (c.options(OPTION_FLOOR_ELEMENT_INCIDENCE) == 1) {
      // DeriveFloorFlags picks 1 only for equal counts, so a mismatch here comes from an input
      // that set 1 itself.
      if (floors != elements) {
        // Carried weights need one element per floor. One error for the model, said with the
        // first of the two weights.
        if (elementField == FLOOR_ELEMENT_X_WEIGHT)
          WriteItemError(s.report, core::Message::kFloorElementsMismatch, Base(s), OPTION_FLOOR_ELEMENT_INCIDENCE);
      } else if (floors > 0) {
        // The floor limit stays the leading dimension, but only the leading `floors` columns (as
        // many as elements) are built and read: the rest would be fresh memory cleared for nothing.
        const size_t ld = static_cast<size_t>(c.limits(LIMIT_FLOORS));
        std::vector<double> B(ld * static_cast<size_t>(std::clamp<int>(floors, 1, c.limits(LIMIT_FLOORS))), 0.0);
        if (BuildIncidenceMatrix(c, 4, B.data()) > 0) {
          // Said once, with the first of the two weights; nothing is carried.
          if (elementField == FLOOR_ELEMENT_X_WEIGHT) WriteTextError(s.report, core::Message::kFloorElementsWithoutForces);
        } else {
          for (int e = 1; e <= elements; ++e) {
            double carried = 0.0;
            // Elements are rows and floors are columns, stored column by column with the floor
            // limit as stride. A row of 0, 1, 1 with floor weights 10, 20, 30 gives a carried
            // weight of 50.
            for (int f = 1; f <= floors; ++f) carried += B[(e - 1) + (f - 1) * ld] * w[static_cast<size_t>(f)];
            Put(s, Item(s, TABLE_FLEL, e), elementField, carried);
          }
        }
      }
    }
    Put(s, Base(s), totalField, total);
  }
}

namespace {

// The angle and offset of an element placed by two points (kind 1) or by a point and an angle
// (kind 2) about a reference point; (0, 0) for any other kind.
void OffsetPair(int placement, int direction, double xr, double yr, double angleDegrees, double x1, double y1,
                double x2, double y2, double& angle, double& offset) {
  angle = 0.0;
  offset = 0.0;
  if (placement == 1) {
    GetPointLineOffset(static_cast<int16_t>(direction), xr, yr, x1, y1, x2, y2, angle, offset);
  } else if (placement == 2) {
    double u = 0.0, v = 0.0;
    angle = angleDegrees;
    // The angle goes in as the input's degrees, and the caller stores whatever the call leaves in
    // it. The second point is not read for this placement.
    RotateByAngle(0, x1 - xr, y1 - yr, angle, u, v);
    // The lever is the component across the element's own direction: v for direction 1, u for
    // direction 2.
    offset = direction == 1 ? v : u;
  }
}

void PlaceSpring(PreCheckState& s, const ItemRef& it, int direction, double xr, double yr) {
  double angle = 0.0, offset = 0.0;
  OffsetPair(it.S(core::SPRING_PLACEMENT), direction, xr, yr, it.R(SPRING_INPUT_ANGLE), it.R(SPRING_POINTS),
             it.R(SPRING_POINTS + 1), it.R(SPRING_POINTS + 2), it.R(SPRING_POINTS + 3), angle, offset);
  // Both fields are written for any placement, so one other than 1 or 2 sets them to zero.
  Put(s, it, ELEMENT_SPRING_ANGLE, angle);
  Put(s, it, ELEMENT_SPRING_LEVER, offset);
}

// Also serves the frame's levels, which hold their placement in the same fields as the frame.
void PlaceFrame(PreCheckState& s, const ItemRef& it, int direction, double xr, double yr) {
  double angle = 0.0, offset = 0.0;
  OffsetPair(it.S(core::FRAME_PLACEMENT), direction, xr, yr, it.R(FRAME_INPUT_ANGLE), it.R(FRAME_POINTS),
             it.R(FRAME_POINTS + 1), it.R(FRAME_POINTS + 2), it.R(FRAME_POINTS + 3), angle, offset);
  Put(s, it, FRAME_ANGLE, angle);
  Put(s, it, FRAME_LEVER, offset);
}

}  // namespace

// Gives elements their direction and their lever arms about the centres of the floors they act on.
// It relies on the centres from DeriveFloorCentroids and on the end order codes from
// DeriveSpringOrientation.
void RotateElementCoordinates(PreCheckState& s) {
  CoreState& c = s.core;
  ItemRef base = Base(s);
  const double x0 = base.R(BASE_CENTRE_X), y0 = base.R(BASE_CENTRE_Y);
  int baseFreedoms = 0;
  // With none of the groups 4 to 8 present, no base element is placed and its fields stay as they
  // were.
  for (int g = 4; g <= 8; ++g) baseFreedoms += c.dofs.count[static_cast<size_t>(g)];
  if (baseFreedoms > 0) {
    if (HasFreedom(s, 4) || HasFreedom(s, 5)) {
      for (int i = 1; i <= c.header(HEADER_BASE_MSS_ELEMENTS); ++i) {
        ItemRef it = Item(s, TABLE_BMSS, i);
        double angle = it.R(MSS_ELEMENT_INPUT_ANGLE), u = 0.0, v = 0.0;
        RotateByAngle(0, it.R(MSS_ELEMENT_POSITION_X) - x0, it.R(MSS_ELEMENT_POSITION_Y) - y0, angle, u, v);
        Put(s, it, MSS_ELEMENT_DIRECTION, angle);
        // As in OffsetPair, direction 1 takes the component v as its lever and direction 2 takes
        // u.
        Put(s, it, MssLeverField(1), v);
        Put(s, it, MssLeverField(2), u);
      }
      for (int d = c.dofs.swayFirst; d <= c.dofs.swayLast; ++d) {
        for (int j = 1; j <= c.header(HeaderSwayWord(d)); ++j) PlaceSpring(s, Item(s, TABLE_SWAY, d, j), d, x0, y0);
      }
    }
    if (HasFreedom(s, 7) || HasFreedom(s, 8)) {
      for (int d = c.dofs.rockFirst; d <= c.dofs.rockLast; ++d) {
        for (int j = 1; j <= c.header(HeaderRockingWord(d)); ++j) PlaceSpring(s, Item(s, TABLE_ROCK, d, j), d, x0, y0);
      }
    }
  }
  if (!HasFreedom(s, 1) && !HasFreedom(s, 2)) return;
  // The centre of floor f, the base's for a bottom end on the ground (0, or -1 as the lower
  // floor given second stays) when the base turns: the response reads that end from the base's
  // freedoms. False where there is none.
  auto centre = [&](int f, bool bottom, double& xc, double& yc) {
    if (ValidFloor(s, f)) {
      xc = Floor(s, f).R(FLOOR_CENTRE_X);
      yc = Floor(s, f).R(FLOOR_CENTRE_Y);
      return true;
    }
    if (bottom && f < 1 && HasFreedom(s, 6)) {
      xc = x0;
      yc = y0;
      return true;
    }
    return false;
  };
  for (int i = 1; i <= c.header(HEADER_MSS_ELEMENTS); ++i) {
    ItemRef it = Item(s, TABLE_MUSS, i);
    int code = it.S(core::ELEMENT_END_ORDER);
    // The input angle is in degrees and the stored direction in radians, so 90 becomes about
    // 1.5708. It is stored before the code is tested, so an element with another code still gets
    // it.
    double angleRadians = it.R(MSS_ELEMENT_INPUT_ANGLE) * kPi / 180.0;
    Put(s, it, MSS_ELEMENT_DIRECTION, angleRadians);
    if (code != 2 && code != 4) continue;
    // Code 2 puts end 2 on top and code 4 puts end 1 there.
    int top = code == 2 ? it.S(core::ELEMENT_END_2) : it.S(core::ELEMENT_END_1);
    auto end = [&](int floor, bool bottom, double& u, double& v) {
      // The degrees are read afresh for each end, so nothing the first rotation leaves in the
      // angle reaches the second.
      double xc = 0.0, yc = 0.0, angle = it.R(MSS_ELEMENT_INPUT_ANGLE);
      u = v = 0.0;
      if (centre(floor, bottom, xc, yc))
        RotateByAngle(0, it.R(MSS_ELEMENT_POSITION_X) - xc, it.R(MSS_ELEMENT_POSITION_Y) - yc, angle, u, v);
    };
    double u43 = 0.0, v43 = 0.0, u42 = 0.0, v42 = 0.0;
    // An end counts as the bottom one when its floor differs from the top floor. An end without a
    // centre keeps levers of 0.
    end(it.S(core::ELEMENT_END_2), it.S(core::ELEMENT_END_2) != top, u43, v43);
    end(it.S(core::ELEMENT_END_1), it.S(core::ELEMENT_END_1) != top, u42, v42);
    Put(s, it, MssLeverField(1), v43);
    Put(s, it, MssLeverField(2), u43);
    Put(s, it, MssEnd1LeverField(1), v42);
    Put(s, it, MssEnd1LeverField(2), u42);
  }
  ForFrames(s, [&](int d, int j) {
    ItemRef frame = Item(s, TABLE_FRAM, d, j);
    // The frame as a whole is measured from the base centre, while each of its levels below is
    // measured from the centre of its own floor.
    PlaceFrame(s, frame, d, x0, y0);
    int nodes = s.counts.FrameSizeTable(d, j, 1);
    for (int m = 1; m <= nodes; ++m) {
      ItemRef node = Item(s, TABLE_FRMA, d, j, m);
      double xc = 0.0, yc = 0.0;
      // A node on no floor has no centre to measure from.
      if (centre(node.S(core::FRAME_LEVEL_FLOOR), true, xc, yc)) PlaceFrame(s, node, d, xc, yc);
    }
    if (frame.S(core::FRAME_LOADER) != 1) return;
    auto across = [&](int f) { return Floor(s, f).R(d == 1 ? FLOOR_CENTRE_Y : FLOOR_CENTRE_X); };
    auto nodeFloor = [&](int m) {
      // A node outside the frame gives -1, which is no valid floor, so its offset becomes 0.
      return (m >= 1 && m <= nodes) ? Item(s, TABLE_FRMA, d, j, m).S(core::FRAME_LEVEL_FLOOR) : -1;
    };
    for (int k = 1; k <= s.counts.FrameSizeTable(d, j, 2); ++k) {
      ItemRef it = Item(s, TABLE_FREL, d, j, k);
      int code = it.S(core::ELEMENT_END_ORDER);
      if (code != 2 && code != 4) continue;
      int top = code == 2 ? it.S(core::ELEMENT_END_2) : it.S(core::ELEMENT_END_1);
      int bottom = code == 2 ? it.S(core::ELEMENT_END_1) : it.S(core::ELEMENT_END_2);
      int topFloor = nodeFloor(top);
      if (!ValidFloor(s, topFloor)) continue;
      // This lever was written by PlaceFrame in the node loop above, which therefore has to finish
      // before the elements are treated.
      double a = Item(s, TABLE_FRMA, d, j, top).R(FRAME_LEVER);
      auto offsetFrom = [&](int m) {
        // Node 0 as the bottom end is the ground. It is measured from the base centre only when
        // the base turns, and otherwise its offset is 0.
        if (m == bottom && m == 0 && HasFreedom(s, 6))
          return a + across(topFloor) - base.R(d == 1 ? BASE_CENTRE_Y : BASE_CENTRE_X);
        int f = nodeFloor(m);
        if (!ValidFloor(s, f)) return 0.0;
        // Moves the top node's lever to the centre of the other floor. A lever of 2.0 about a top
        // floor centred at 5.0 becomes 2.5 about a floor centred at 4.5, and at the top end itself
        // it stays 2.0.
        return a + across(topFloor) - across(f);
      };
      Put(s, it, core::FRAME_ELEMENT_OFFSET_AT_END_2, offsetFrom(it.S(core::ELEMENT_END_2)));
      Put(s, it, core::FRAME_ELEMENT_OFFSET_AT_END_1, offsetFrom(it.S(core::ELEMENT_END_1)));
    }
  });
}

void DeriveModelQuantities(PreCheckState& s) {
  DeriveFloorFlags(s);
  DeriveGridTotals(s);
  DeriveSpringOrientation(s);
  DeriveFloorCentroids(s);
  DeriveFloorInertia(s);
  DeriveFloorInertiaFromExtent(s);
  DeriveBaseInertia(s);
  DeriveBaseInertiaFromExtent(s);
  DeriveRelativeFloorCoordinates(s);
  SumFloorValues(s);
  RotateElementCoordinates(s);
  // With the element ends and their direction codes as the response program will take them.
  RefuseFramesWithoutElementForces(s);
}

}  // namespace precheck
