/*
 * Checks how figures keep their properties and children. A figure holds a fixed-size store of
 * longs and doubles, read and written by index, whose defaults depend on the kind of figure. Lines
 * and texts added to a layer are numbered, owned and walked through it. Fonts pass between a
 * text's properties and a font description, with sizes converted by the resolution of a recording
 * surface.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Figure.h"
#include "recording_surface.h"
#include "testsupport.h"

namespace {

using namespace ondrel;

TEST(FigureStore, SettersKeepTheStoreSize) {
  testsupport::MessageRecorder rec;
  CFigure f;
  EXPECT_EQ(f.LongCount(), 30);
  EXPECT_EQ(f.DoubleCount(), 10);
  EXPECT_EQ(f.SetLongProp(29, 77), 1);
  EXPECT_EQ(f.GetLongProp(29), 77);
  EXPECT_TRUE(rec.boxes.empty());

  // Valid indexes run from 0 to 29 for longs and 0 to 9 for doubles. A set outside them returns 0,
  // reports the index in a message box and must not enlarge the store.
  EXPECT_EQ(f.SetLongProp(30, 5), 0);
  EXPECT_EQ(f.SetLongProp(-1, 5), 0);
  EXPECT_EQ(f.SetDoubleProp(10, 2.0), 0);
  ASSERT_EQ(rec.boxes.size(), 3u);
  EXPECT_EQ(rec.boxes[0].text, "SET LNG 30");
  EXPECT_EQ(rec.boxes[1].text, "SET LNG -1");
  EXPECT_EQ(rec.boxes[2].text, "SET DBL 10");
  EXPECT_EQ(f.LongCount(), 30);
  EXPECT_EQ(f.DoubleCount(), 10);
  // Reading outside the store is silent.
  EXPECT_EQ(f.GetLongProp(30), 0);
  EXPECT_EQ(f.GetDoubleProp(-1), 0.0);
  EXPECT_EQ(rec.boxes.size(), 3u);
}

TEST(FigureStore, DefaultsOfFiguresAndLayers) {
  const CFigure f;
  const CLayer layer;
  const CText text;
  struct Case {
    int index;
    int32_t figure, layer, text;
  };
  // clang-format off
  const Case cases[] = {
      {kLpDisplay, 2, 2, 2},          {kLpPenColour, 0, 0, 0},    {kLpPenWidth, 1, 1, 1},
      {kLpBrushColour, 0x00FF00, 0x00FF00, 0x00FF00},                {kLpHighlightColour, 200, 200, 200},
      {kLpBackgroundMode, 1, 1, 1},   {kLpSize, 0, 7, 7},         {kLpFixedTextSize, 0, 1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(f.GetLongProp(c.index), c.figure) << c.index;
    EXPECT_EQ(layer.GetLongProp(c.index), c.layer) << c.index;
    EXPECT_EQ(text.GetLongProp(c.index), c.text) << c.index;
  }
  EXPECT_EQ(f.GetDoubleProp(0), 1.0);
  EXPECT_EQ(f.GetDoubleProp(1), 1.0);
  EXPECT_EQ(f.figureCode, 10001);
  EXPECT_EQ(f.GetKind(), 0);
  EXPECT_EQ(layer.GetKind(), kKindLayer);
  EXPECT_EQ(CScreen().GetKind(), kKindScreen);
  EXPECT_EQ(text.GetKind(), kKindText);
  // A layer is its own owner; figures added to it get the layer as theirs.
  EXPECT_EQ(layer.owner, &layer);
  EXPECT_EQ(layer.fontName, "ＭＳ ゴシック");
}

TEST(FigureStore, ShownNeedsShownAndNotHidden) {
  // Bit 2 shows and bit 1 hides, and hiding wins: 6 (4 + 2) is shown, 3 (2 + 1) is not.
  const std::pair<int32_t, bool> cases[] = {{2, true}, {6, true}, {3, false}, {0, false}, {1, false}, {4, false}};
  for (auto [display, shown] : cases) {
    CFigure f;
    f.SetLongProp(kLpDisplay, display);
    EXPECT_EQ(f.IsShown(), shown) << display;
  }
}

TEST(FigureTree, AddedFiguresAreNumberedAndOwnedByTheLayer) {
  CLayer layer;
  // Three lines come first so that the line made from the prototype takes position 4; numbering
  // starts at 1.
  for (int i = 0; i < 3; ++i) AddLine(layer, {0, 0}, {1, 1}, nullptr);
  CFigure proto;
  proto.name = "proto";
  proto.index = 42;
  proto.SetLongProp(kLpPenColour, 0xFF0000);
  CLineFig* line = AddLine(layer, {1, 2}, {3, 4}, &proto);
  EXPECT_EQ(line->index, 4);  // the prototype's index is overwritten by the position
  EXPECT_EQ(line->name, "proto");
  EXPECT_EQ(line->GetLongProp(kLpPenColour), 0xFF0000);
  EXPECT_EQ(line->owner, &layer);
  EXPECT_EQ(line->parent, &layer);
  EXPECT_EQ(line->points, (std::vector<IPoint>{{1, 2}, {3, 4}}));

  CText* text = AddText(layer, "abc", nullptr, 5, 6);
  EXPECT_EQ(text->index, 5);
  EXPECT_EQ(text->GetLongProp(kLpSize), 7);
  EXPECT_EQ(text->fontName, "ＭＳ ゴシック");
  // Point 0 is the anchor; the other four are room for the corners of the drawn box.
  EXPECT_EQ(text->points.size(), 5u);
  EXPECT_EQ(text->points[0], (IPoint{5, 6}));

  // The walk gives every child once, then null, then starts again.
  layer.ResetChildWalk();
  int walked = 0;
  while (layer.NextChild()) ++walked;
  EXPECT_EQ(walked, 5);
  // The null that ended the loop also rewound the walk, so this call returns the first child.
  EXPECT_EQ(layer.NextChild(), layer.ChildAt(0));

  ClearChildren(layer);
  EXPECT_EQ(layer.ChildCount(), 0u);
}

TEST(FigureTree, FontDescriptionRoundTripsThroughPoints) {
  testui::RecordingSurface dc(96);
  CText text;
  FontDesc font;
  font.faceName = "Gothic";
  font.height = -16;
  font.escapement = 900;
  font.italic = 1;
  font.weight = 700;
  text.SetLogFont(&dc, font);
  EXPECT_EQ(text.fontName, "Gothic");
  // The sign of the height is dropped and pixels become points: 16 * 72 / 96 = 12. Reading back
  // therefore gives 16, not -16.
  EXPECT_EQ(text.GetLongProp(kLpSize), 12);  // 16 pixels at 96 dpi
  EXPECT_EQ(text.GetLongProp(kLpEscapement), 900);
  EXPECT_EQ(text.GetLongProp(kLpWeight), 700);

  FontDesc back;
  text.GetLogFont(&dc, back);
  EXPECT_EQ(back.height, 16);
  EXPECT_EQ(back.italic, 1);
  // Without a surface there is no resolution to convert with, so the stored 12 comes back
  // unchanged.
  text.GetLogFont(nullptr, back);
  EXPECT_EQ(back.height, 12);

  // Plain figures keep no font.
  CLineFig line;
  line.SetTextColor(0x123456);
  EXPECT_EQ(line.GetTextColor(), 0u);
  text.SetTextColor(0x123456);
  EXPECT_EQ(text.GetTextColor(), 0x123456u);
  EXPECT_EQ(text.GetLongProp(kLpTextColour), 0x123456);
}

}  // namespace
