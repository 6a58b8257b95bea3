/*
 * Checks how a layer control is drawn, using a surface that records operations in place of a
 * screen. Drawing picks one scale for all layers from the control size, the rectangle and the
 * largest origin offsets, paints the figures off screen and copies the result once. The tests
 * build a control, add figures, draw it and compare the recorded points, pens, brushes and text
 * boxes. Plot y runs upward, so in text mode an expected row is the rectangle's bottom minus the
 * scaled y.
 */
#include <gtest/gtest.h>

#include "LayerCtrl.h"
#include "recording_surface.h"

namespace {

using namespace ondrel;
using testui::Op;
using testui::RecordingSurface;

// A control of w x h with one layer.
struct OneLayer {
  OneLayer(int32_t w, int32_t h) {
    ctrl.width = w;
    ctrl.height = h;
    layer = AddLayer(ctrl);
  }
  CLayerCtrl ctrl;
  CLayer* layer;
};

TEST(LayerCtrl, ScaleFitsTheControlIntoTheRectangle) {
  struct Case {
    int32_t w, h;
    IRect rect;
    IPoint offset;
    double scale;
  };
  // The scale is the smaller of (width - x offset) / w and (height - y offset) / h. Fourth case:
  // (200 - 10) / 100 = 1.9 and (100 - 20) / 40 = 2, so 1.9. Last case: (100 - 100) / 100 = 0,
  // which is replaced by 1.
  const Case cases[] = {
      {200, 100, {0, 0, 200, 100}, {0, 0}, 1.0},
      {200, 100, {0, 0, 100, 50}, {0, 0}, 0.5},
      {200, 100, {0, 0, 400, 100}, {0, 0}, 1.0},    // the smaller of the two ratios
      {100, 40, {0, 0, 200, 100}, {10, 20}, 1.9},   // room for the largest origin offsets
      {100, 100, {0, 0, 100, 100}, {100, 0}, 1.0},  // a ratio of 0 becomes 1
  };
  for (const Case& c : cases) {
    OneLayer one(c.w, c.h);
    one.layer->SetOrigin(c.offset.x, c.offset.y);
    CLayer* second = AddLayer(one.ctrl);
    RecordingSurface dc;
    const DrawScale s = DrawLayerCtrl(&one.ctrl, dc, kMmText, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    EXPECT_DOUBLE_EQ(s.x, c.scale) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(s.y, c.scale);
    double sx, sy;
    second->GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sx, c.scale);
    // Every layer takes the largest offsets.
    EXPECT_EQ(second->GetOrigin(), c.offset);
  }
  EXPECT_EQ(DrawLayerCtrl(nullptr, *std::make_unique<RecordingSurface>(), kMmText, 0, 0, 1, 1).x, 0.0);
}

TEST(LayerCtrl, DrawsOffScreenThenCopiesOnce) {
  OneLayer one(200, 100);
  AddLine(*one.layer, {10, 20}, {30, 40}, nullptr);
  RecordingSurface dc;
  DrawLayerCtrl(&one.ctrl, dc, kMmText, 0, 0, 200, 100);
  EXPECT_EQ(dc.memorySurfaces, 1);
  ASSERT_GE(dc.ops.size(), 4u);
  // The recorder lists the clip and the copy ahead of the off-screen fill and line, so list order
  // is not painting order.
  EXPECT_EQ(dc.ops[0].kind, Op::kClip);
  EXPECT_EQ(dc.ops[1].kind, Op::kBlit);
  EXPECT_EQ(dc.ops[1].rect, (IRect{0, 0, 200, 100}));
  const auto fills = dc.Of(Op::kFill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].colour, 0xFFFFFFu);
  const auto lines = dc.Of(Op::kPolygon);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].memoryDepth, 1);
  // Plot y runs upward from the bottom of the rectangle.
  EXPECT_EQ(lines[0].points, (std::vector<IPoint>{{10, 80}, {30, 60}}));
  EXPECT_EQ(lines[0].pen.colour, 0u);
  EXPECT_EQ(lines[0].pen.width, 1);

  // Without a memory surface nothing is drawn.
  RecordingSurface failing;
  failing.failMemory = true;
  EXPECT_EQ(DrawLayerCtrl(&one.ctrl, failing, kMmText, 0, 0, 200, 100).x, 1.0);
  EXPECT_TRUE(failing.Of(Op::kPolygon).empty());
}

TEST(LayerCtrl, PlotToDeviceFollowsScaleOffsetsAndRectangle) {
  OneLayer one(100, 50);
  one.layer->SetScale(2.0, 3.0);
  one.layer->SetOrigin(5, 7);
  // x is 10 * 2 + 5 = 25 and the scaled y is 10 * 3 + 7 = 37. Text mode measures down from the
  // height of 50, giving 13; the metric mode runs upward and keeps 37.
  EXPECT_EQ(PlotToDevice(*one.layer, {10, 10}, kMmText, 50), (IPoint{25, 50 - 30 - 7}));
  EXPECT_EQ(PlotToDevice(*one.layer, {10, 10}, kMmLoMetric, 50), (IPoint{25, 37}));

  // A rectangle away from the origin moves the drawing with it.
  AddLine(*one.layer, {0, 0}, {100, 50}, nullptr);
  one.layer->SetOrigin(0, 0);
  RecordingSurface dc;
  // Drawing replaces the scales of 2 and 3 set above with 100 / 100 = 1. Plot (0, 0) lands on the
  // rectangle's lower left (30, 70), and (100, 50) on its upper right (130, 20).
  DrawLayerCtrl(&one.ctrl, dc, kMmText, 30, 20, 130, 70);
  const auto lines = dc.Of(Op::kPolygon);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points, (std::vector<IPoint>{{30, 70}, {130, 20}}));
}

TEST(LayerCtrl, HiddenLayersAreSkipped) {
  CLayerCtrl ctrl;
  ctrl.width = ctrl.height = 100;
  CLayer* hidden = AddLayer(ctrl);
  hidden->SetLongProp(kLpDisplay, 3);  // hidden and shown: hidden
  CLayer* off = AddLayer(ctrl);
  off->SetLongProp(kLpDisplay, 0);  // not shown, yet counted
  CLayer* on = AddLayer(ctrl);
  // Layer numbers start at 1 and pass over hidden layers but not those merely switched off, so
  // number 3 does not exist here.
  EXPECT_EQ(GetLayerAt(ctrl, 1), off);
  EXPECT_EQ(GetLayerAt(ctrl, 2), on);
  EXPECT_EQ(GetLayerAt(ctrl, 3), nullptr);
  for (CLayer* l : {hidden, off, on}) AddLine(*l, {0, 0}, {1, 1}, nullptr);
  RecordingSurface dc;
  DrawLayerCtrl(&ctrl, dc, kMmText, 0, 0, 100, 100);
  EXPECT_EQ(dc.Of(Op::kPolygon).size(), 1u);

  ResetLayers(ctrl);
  EXPECT_TRUE(ctrl.layers.empty());
  ASSERT_NE(ctrl.screen, nullptr);
}

TEST(LayerCtrl, ChildFilterAndPassedDisplayFlags) {
  for (int32_t filter : {0, 2, -1}) {
    OneLayer one(100, 100);
    one.layer->SetLongProp(kLpChildFilter, filter);
    for (int i = 0; i < 3; ++i) AddLine(*one.layer, {i, 0}, {i, 10}, nullptr);
    RecordingSurface dc;
    DrawLayerCtrl(&one.ctrl, dc, kMmText, 0, 0, 100, 100);
    const auto lines = dc.Of(Op::kPolygon);
    // 0 draws all children, -1 none, and a positive filter just the child with that number,
    // counting from 1. Filter 2 therefore leaves the line at x = 1.
    const size_t expected = filter == 0 ? 3 : (filter == -1 ? 0 : 1);
    ASSERT_EQ(lines.size(), expected) << filter;
    if (filter == 2) {
      EXPECT_EQ(lines[0].points[0].x, 1);
    }
  }

  // A figure that passes its display flags on highlights the children that do not keep theirs.
  OneLayer one(100, 100);
  CLineFig* parent = AddLine(*one.layer, {0, 0}, {1, 1}, nullptr);
  parent->SetLongProp(kLpDisplay, kShowShown | kShowHighlighted);
  parent->SetLongProp(kLpGeometry, kGeoPassDisplay);
  // The first child takes over the parent's highlight and is drawn in the default highlight colour
  // 200; the second keeps its own flags and so its own pen colour. The recorded order is the
  // parent, then the children as added.
  for (int32_t keep : {0, int32_t{kGeoKeepDisplay}}) {
    auto child = std::make_unique<CLineFig>();
    child->points = {{5, 5}, {6, 6}};
    child->SetLongProp(kLpGeometry, keep);
    child->SetLongProp(kLpPenColour, 0x0000FF);
    AddChild(std::move(child), *parent);
  }
  RecordingSurface dc;
  DrawLayerCtrl(&one.ctrl, dc, kMmText, 0, 0, 100, 100);
  const auto lines = dc.Of(Op::kPolygon);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].pen.colour, 200u);  // the parent, highlighted
  EXPECT_EQ(lines[1].pen.colour, 200u);
  EXPECT_EQ(lines[2].pen.colour, 0x0000FFu);
}

TEST(LayerCtrl, PensAndBrushesFromProperties) {
  struct Case {
    int32_t brushFlags;
    BrushDesc::Kind kind;
  };
  for (const Case& c : {Case{0, BrushDesc::kSolid}, Case{kBrushHollow, BrushDesc::kHollow},
                        Case{kBrushHatched, BrushDesc::kHatched}}) {
    OneLayer one(100, 100);
    CLineFig* f = AddLine(*one.layer, {0, 0}, {10, 0}, nullptr);
    f->points.push_back({10, 10});
    f->SetLongProp(kLpBrushFlags, c.brushFlags);
    f->SetLongProp(kLpHatchStyle, kHsCross);
    f->SetLongProp(kLpBrushColour, 0x00AA00);
    f->SetLongProp(kLpPenStyle, kPsDot);
    f->SetLongProp(kLpPenWidth, 3);
    f->SetLongProp(kLpDisplay, kShowShown | kShowHighlighted);
    // With this flag a highlighted figure is drawn twice: first with its own brush, then with a
    // diagonal cross hatch in the highlight colour. The pen takes the highlight colour but keeps
    // its style and width.
    f->SetLongProp(kLpGeometry, kGeoHatchHighlight);
    RecordingSurface dc;
    DrawLayerCtrl(&one.ctrl, dc, kMmText, 0, 0, 100, 100);
    const auto polys = dc.Of(Op::kPolygon);
    ASSERT_EQ(polys.size(), 2u);  // again with the highlight hatching
    EXPECT_EQ(polys[0].brush.kind, c.kind);
    if (c.kind != BrushDesc::kHollow) {
      EXPECT_EQ(polys[0].brush.colour, 0x00AA00u);
    }
    if (c.kind == BrushDesc::kHatched) {
      EXPECT_EQ(polys[0].brush.hatch, kHsCross);
    }
    EXPECT_EQ(polys[0].pen.style, kPsDot);
    EXPECT_EQ(polys[0].pen.width, 3);
    EXPECT_EQ(polys[0].pen.colour, 200u);
    EXPECT_EQ(polys[1].brush.kind, BrushDesc::kHatched);
    EXPECT_EQ(polys[1].brush.hatch, kHsDiagCross);
    EXPECT_EQ(polys[1].brush.colour, 200u);
  }
}

TEST(LayerCtrl, MarkersAndAngledLines) {
  OneLayer one(200, 100);  // drawn at scale 2
  // For these markers kLpEscapement is no angle: 0 scales the size with the plot, 1 takes it as
  // drawing units.
  auto add = [&](int kind, IPoint p, int32_t size, int32_t deviceSize) {
    auto f = std::make_unique<CFigure>();
    f->SetKind(kind);
    f->points = {p};
    f->SetLongProp(kLpSize, size);
    f->SetLongProp(kLpEscapement, deviceSize);
    f->owner = one.layer;
    AddChild(std::move(f), *one.layer);
  };
  add(kKindCircle, {50, 50}, 5, 0);  // half size in plot units, scaled
  add(kKindSquare, {50, 50}, 5, 1);  // in drawing units
  RecordingSurface dc;
  // At scale 2 the centre (50, 50) falls on (100, 200 - 100). The circle reaches 5 * 2 = 10 to
  // each side, the square 5.
  DrawLayerCtrl(&one.ctrl, dc, kMmText, 0, 0, 400, 200);
  ASSERT_EQ(dc.Of(Op::kEllipse).size(), 1u);
  EXPECT_EQ(dc.Of(Op::kEllipse)[0].rect, (IRect{90, 90, 110, 110}));
  ASSERT_EQ(dc.Of(Op::kRectangle).size(), 1u);
  EXPECT_EQ(dc.Of(Op::kRectangle)[0].rect, (IRect{95, 95, 105, 105}));

  // Angle 90 and length 10 in drawing units goes up the screen; angle 0 means 360.
  OneLayer lines(100, 100);
  // A polar line takes its angle from kLpSize and its length from kLpEscapement. From (10, 100 -
  // 10) an angle of 90 ends at (10, 80), and 0 ends at (20, 90).
  for (int32_t angle : {90, 0}) {
    auto f = std::make_unique<CFigure>();
    f->SetKind(kKindPolarLine);
    f->points = {{10, 10}};
    f->SetLongProp(kLpSize, angle);
    f->SetLongProp(kLpEscapement, 10);
    f->SetLongProp(kLpItalic, 1);
    AddChild(std::move(f), *lines.layer);
  }
  RecordingSurface dc2;
  DrawLayerCtrl(&lines.ctrl, dc2, kMmText, 0, 0, 100, 100);
  const auto drawn = dc2.Of(Op::kLine);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].points, (std::vector<IPoint>{{10, 90}, {10, 80}}));
  EXPECT_EQ(drawn[1].points, (std::vector<IPoint>{{10, 90}, {20, 90}}));
}

TEST(LayerCtrl, TextBoxPlacement) {
  // A 20 x 10 box against the point (100, 50), as seen on the screen (y downward).
  struct Case {
    // Code 0 centres the box on the point. Code 1 puts it below and to the right, and the codes up
    // to 8 go on clockwise round the point as seen on the screen; 9 gives the same box as 1. Code
    // 4, for example, ends at x 100 and spans y 50 - 5 to 50 + 5.
    int code;
    IRect box;
  };
  // clang-format off
  const Case cases[] = {
      {0, {90, 45, 110, 55}}, {1, {100, 50, 120, 60}}, {2, {90, 50, 110, 60}},
      {3, {80, 50, 100, 60}}, {4, {80, 45, 100, 55}},  {5, {80, 40, 100, 50}},
      {6, {90, 40, 110, 50}}, {7, {100, 40, 120, 50}}, {8, {100, 45, 120, 55}},
      {9, {100, 50, 120, 60}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(PlaceTextBox({100, 50}, {20, 10}, c.code, false), c.box) << c.code;
  // With y upward the box still lies below the point on the screen.
  EXPECT_EQ(PlaceTextBox({100, 50}, {20, 10}, 2, true), (IRect{90, 50, 110, 40}));
}

TEST(LayerCtrl, TextFontHeightAnchorAndCorners) {
  // Heights are truncated: 7 points are 7 * 96 / 72 = 9.33 pixels, so 9, and 7 * 254 / 72 = 24.7
  // tenths of a millimetre, so 24. The isotropic mode keeps 7 and the twips mode gives 0.
  EXPECT_EQ(FontHeightForMode(7, kMmText, 96), 9);
  EXPECT_EQ(FontHeightForMode(7, kMmLoMetric, 96), 24);
  EXPECT_EQ(FontHeightForMode(7, kMmIsotropic, 96), 7);
  EXPECT_EQ(FontHeightForMode(7, kMmTwips, 96), 0);

  OneLayer one(200, 100);
  CText* below = AddText(*one.layer, "0.00", nullptr, 100, 50);
  below->SetLongProp(kLpAnchor, 2);
  CText* left = AddText(*one.layer, "-5.00", nullptr, 40, 50);
  // Anchor 4 puts the box left of the point: 5 characters of 6 pixels give x 10 to 40, and half of
  // the height 9, truncated to 4, puts the top at 50 - 4 = 46.
  left->SetLongProp(kLpAnchor, 4);
  left->SetLongProp(kLpTextColour, 0x0000FF);
  RecordingSurface dc(96);
  DrawLayerCtrl(&one.ctrl, dc, kMmText, 0, 0, 200, 100);
  const auto texts = dc.Of(Op::kText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].font.height, 9);  // 7 points on a 96 dpi screen
  EXPECT_EQ(texts[0].font.faceName, "ＭＳ ゴシック");
  // Below the point, centred: 4 characters of 6 pixels, 9 pixels high.
  EXPECT_EQ(texts[0].rect, (IRect{88, 50, 112, 59}));
  EXPECT_EQ(texts[0].flags, kDtNoClip | kDtVCenter);
  // Left of the point, centred vertically.
  EXPECT_EQ(texts[1].rect, (IRect{10, 46, 40, 55}));
  EXPECT_EQ(texts[1].colour, 0x0000FFu);
  // The corners are kept in the text's points 1 to 4.
  EXPECT_EQ(below->points[1], (IPoint{88, 50}));
  EXPECT_EQ(below->points[3], (IPoint{112, 59}));
}

}  // namespace
