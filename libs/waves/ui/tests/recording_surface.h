// A drawing surface that records what is drawn, for checking the renderer's geometry without
// a display.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DrawSurface.h"

namespace testui {

// One recorded call, with the pen, brush and font in force when it was made, so a later SetPen or
// SetFont does not alter it. Polygons and lines fill points; the other kinds fill rect and leave
// points empty.
struct Op {
  enum Kind {
    kFill,
    kPolygon,
    kEllipse,
    kRectangle,
    kLine,
    kText,
    kBlit,
    kClip
  } kind;
  std::vector<ondrel::IPoint> points;
  ondrel::IRect rect;
  ondrel::PenDesc pen;
  ondrel::BrushDesc brush;
  ondrel::ColorRef colour = 0;  // fill colour, text colour
  ondrel::FontDesc font;
  std::string text;
  unsigned flags = 0;
  int memoryDepth = 0;  // 1 when drawn into a memory surface
};

// Setters only remember state; drawing and clip calls append an Op to ops, so the vector gives the
// order of drawing. The background mode, the text background and ResetClip leave no trace.
class RecordingSurface : public ondrel::DrawSurface {
 public:
  explicit RecordingSurface(int dpi = 96, int depth = 0) : dpi_(dpi), depth_(depth) {}

  std::vector<Op> ops;
  int memorySurfaces = 0;
  bool failMemory = false;
  // Each character of a text is this wide; a line is font height tall.
  int charWidth = 6;

  int LogPixelsX() const override { return dpi_; }
  int LogPixelsY() const override { return dpi_; }
  std::unique_ptr<ondrel::DrawSurface> CreateMemorySurface(const ondrel::IRect& area) override {
    // Refused before the count goes up, so memorySurfaces counts the surfaces handed out and not
    // the attempts.
    if (failMemory) return nullptr;
    ++memorySurfaces;
    // The memory surface starts with its own default pen, brush, font and charWidth; only the dpi
    // is passed on, and the depth grows by one per nesting.
    auto memory = std::make_unique<RecordingSurface>(dpi_, depth_ + 1);
    memory->area = area;
    return memory;
  }
  void Blit(ondrel::DrawSurface& memory) override {
    // The cast is unchecked: memory must be a RecordingSurface, as those from CreateMemorySurface
    // are.
    auto& m = static_cast<RecordingSurface&>(memory);
    Op op = Base(Op::kBlit);
    op.rect = m.area;
    ops.push_back(op);
    // The contents follow their kBlit marker and keep their own memoryDepth. They stay in the
    // memory surface too, so a second Blit records them again.
    ops.insert(ops.end(), m.ops.begin(), m.ops.end());
  }
  void SetClipRect(const ondrel::IRect& r) override {
    Op op = Base(Op::kClip);
    op.rect = r;
    ops.push_back(op);
  }
  // Recorded as a plain kClip, so a test cannot tell setting, intersecting and excluding apart.
  void IntersectClipRect(const ondrel::IRect& r) override { SetClipRect(r); }
  void ExcludeClipRect(const ondrel::IRect& r) override { SetClipRect(r); }
  void ResetClip() override {}
  void FillRect(const ondrel::IRect& r, ondrel::ColorRef c) override {
    Op op = Base(Op::kFill);
    op.rect = r;
    op.colour = c;
    ops.push_back(op);
  }
  void SetPen(const ondrel::PenDesc& p) override { pen_ = p; }
  void SetBrush(const ondrel::BrushDesc& b) override { brush_ = b; }
  void SetBackgroundMode(int) override {}
  void SetTextColour(ondrel::ColorRef c) override { textColour_ = c; }
  void SetTextBackground(ondrel::ColorRef) override {}
  void Polygon(const ondrel::IPoint* p, size_t n) override {
    Op op = Base(Op::kPolygon);
    op.points.assign(p, p + n);
    ops.push_back(op);
  }
  void Ellipse(const ondrel::IRect& r) override {
    Op op = Base(Op::kEllipse);
    op.rect = r;
    ops.push_back(op);
  }
  void Rectangle(const ondrel::IRect& r) override {
    Op op = Base(Op::kRectangle);
    op.rect = r;
    ops.push_back(op);
  }
  void Line(ondrel::IPoint a, ondrel::IPoint b) override {
    Op op = Base(Op::kLine);
    op.points = {a, b};
    ops.push_back(op);
  }
  bool SetFont(const ondrel::FontDesc& f) override {
    font_ = f;
    return true;
  }
  ondrel::ISize TextExtent(std::string_view line) override {
    // The width counts bytes, not glyphs: "10.000" is 6 x 6 = 36 wide, and a character stored in
    // three bytes takes 18.
    return {static_cast<int32_t>(line.size()) * charWidth, font_.height};
  }
  void DrawText(std::string_view text, const ondrel::IRect& box, unsigned flags, int) override {
    Op op = Base(Op::kText);
    op.text = std::string(text);
    op.rect = box;
    op.flags = flags;
    op.colour = textColour_;
    ops.push_back(op);
  }

  std::vector<Op> Of(Op::Kind kind) const {
    std::vector<Op> out;
    for (const Op& op : ops)
      if (op.kind == kind) out.push_back(op);
    return out;
  }

  ondrel::IRect area;

 private:
  Op Base(Op::Kind kind) const {
    // The values are matched to Op's members by position, so a member added or moved there must be
    // added or moved here.
    Op op{kind, {}, {}, pen_, brush_, 0, font_, {}, 0, depth_};
    return op;
  }
  int dpi_;
  int depth_;
  ondrel::PenDesc pen_;
  ondrel::BrushDesc brush_;
  ondrel::FontDesc font_;
  ondrel::ColorRef textColour_ = 0;
};

}  // namespace testui
