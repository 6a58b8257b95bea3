/*
 * Draws a control's layers of figures into a rectangle of a surface. Coordinates pass through
 * three stages: plot units become drawing units by the owner layer's scale and origin offset, and
 * a mapping built for the mapping mode then turns those into surface pixels. DrawLayerCtrl fixes
 * the mapping, a common origin and one scale first, because the renderer reads them back from the
 * layers while it walks each figure tree into a memory surface that is copied at the end. Drawing
 * also writes to the figures: layer origins and scales, passed-down display flags and the corner
 * points of texts keep their new values afterwards.
 */
#include "LayerCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace ondrel {

namespace {

constexpr double kPi = 3.14159;  // the angle conversion the figures were drawn with

// Half is added away from zero before the cut, so that negative values round like positive ones:
// 2.5 gives 3 and -2.5 gives -3.
int32_t Round32(double v) { return TruncToInt32(v < 0 ? v - 0.5 : v + 0.5); }

IRect Normalised(IRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Pixels per drawing unit of the fixed mapping modes, from the surface's resolution.
double UnitsPerInch(int mode) {
  // The result is drawing units per inch. Zero marks the modes without a physical unit, and
  // callers test for it to tell pixel-like modes from fixed ones.
  switch (mode) {
    case kMmLoMetric: return 254.0;
    case kMmHiMetric: return 2540.0;
    case kMmLoEnglish: return 100.0;
    case kMmHiEnglish: return 1000.0;
    case kMmTwips: return 1440.0;
    default: return 0.0;
  }
}

}  // namespace

// Modes without a physical unit keep the default of one pixel per unit with y downward. For a
// fixed mode at 96 pixels per inch, kMmLoMetric gives 96 / 254, about 0.378 pixels per unit, and
// the negative y factor is what YUp later reports.
Mapping Mapping::For(int mode, const DrawSurface& dc, int32_t originX, int32_t originY) {
  Mapping m;
  m.mode = mode;
  m.originX = originX;
  m.originY = originY;
  const double perInch = UnitsPerInch(mode);
  if (perInch > 0) {
    // The fixed modes run y upward.
    m.pixelsPerUnitX = dc.LogPixelsX() / perInch;
    m.pixelsPerUnitY = -dc.LogPixelsY() / perInch;
  }
  return m;
}

IPoint Mapping::ToPixels(IPoint p) const {
  // The scaled offset is rounded before the origin is added, so moving the rectangle shifts a
  // drawing by whole pixels without changing its shape.
  return {TruncToInt32(originX + std::round(p.x * pixelsPerUnitX)), TruncToInt32(originY + std::round(p.y * pixelsPerUnitY))};
}

IPoint Mapping::ToUnits(IPoint px) const {
  // Dividing by the signed y factor also undoes the flip: with the origin at the bottom, a pixel
  // above it gets a positive y in the fixed modes.
  return {Round32((px.x - originX) / pixelsPerUnitX), Round32((px.y - originY) / pixelsPerUnitY)};
}

// A y-up mapping swaps top and bottom, so the corners are put back in order before the surface
// gets them.
IRect Mapping::ToPixels(const IRect& r) const {
  const IPoint a = ToPixels(IPoint{r.left, r.top});
  const IPoint b = ToPixels(IPoint{r.right, r.bottom});
  return Normalised(IRect{a.x, a.y, b.x, b.y});
}

// Lengths have no direction, hence the absolute value. The y factor serves horizontal lengths as
// well, such as the widths of measured text.
int32_t Mapping::LengthToPixels(int32_t units) const { return Round32(units * std::fabs(pixelsPerUnitY)); }

int32_t Mapping::LengthToUnits(int32_t pixels) const { return Round32(pixels / std::fabs(pixelsPerUnitY)); }

CLayerCtrl::CLayerCtrl() : CObjID(kKindLayerCtrl), screen(std::make_unique<CScreen>()) {}

// Clearing here destroys the layers before the screen, which member order alone would not do.
CLayerCtrl::~CLayerCtrl() { ClearLayers(*this); }

CLayer* AddLayer(CLayerCtrl& ctrl) {
  ctrl.layers.push_back(std::make_unique<CLayer>());
  return ctrl.layers.back().get();
}

// Layers are destroyed from first to last, and pointers obtained from AddLayer or GetLayerAt are
// dangling afterwards.
void ClearLayers(CLayerCtrl& ctrl) {
  for (auto& layer : ctrl.layers) layer.reset();
  ctrl.layers.clear();
}

// Only the layers, the screen and the kind start afresh; size, mapping mode, label and view keep
// their values. Pointers to the old screen become invalid too.
void ResetLayers(CLayerCtrl& ctrl) {
  ClearLayers(ctrl);
  ctrl.screen.reset();
  ctrl.SetKind(kKindLayerCtrl);
  ctrl.screen = std::make_unique<CScreen>();
}

// Only the hidden bit is tested, whereas drawing asks IsShown, which also needs the shown bit; a
// layer with neither bit is counted here but not drawn. With the first of three layers hidden, n =
// 2 gives the third. Zero, negative and too large n give null.
CLayer* GetLayerAt(CLayerCtrl& ctrl, int n) {
  int seen = 0;
  for (auto& layer : ctrl.layers) {
    if (layer->GetLongProp(kLpDisplay) & kShowHidden) continue;
    if (++seen == n) return layer.get();
  }
  return nullptr;
}

CText* AddTextToLayer(CLayerCtrl& ctrl, int n, const std::string& text, const CFigureData* prototype, int32_t x,
                      int32_t y) {
  CLayer* layer = GetLayerAt(ctrl, n);
  return layer ? AddText(*layer, text, prototype, x, y) : nullptr;
}

// The scaled value is cut to an integer before the unscaled origin is added. With scale 0.5,
// origin (10, 20), height 400 and point (101, 60), x is 50 + 10 = 60; y is 400 - 30 - 20 = 350 in
// pixel mode and 20 + 30 = 50 in a fixed metric mode.
IPoint PlotToDevice(const CFigure& owner, IPoint p, int mode, int32_t height) {
  double sx, sy;
  owner.GetScale(sx, sy);
  const IPoint origin = owner.GetOrigin();
  const int32_t x = TruncToInt32(origin.x + static_cast<double>(TruncToInt32(sx * p.x)));
  const int32_t dy = TruncToInt32(sy * p.y);
  // Pixel mode (and the scaled modes, which run y downward like it) turns y against the
  // control's height, so that plot y runs upward on the screen.
  const bool yDown = mode == kMmText || mode == kMmIsotropic || mode == kMmAnisotropic || UnitsPerInch(mode) == 0;
  const int32_t y = yDown ? TruncToInt32(static_cast<double>(height) - dy - origin.y) : TruncToInt32(static_cast<double>(origin.y) + dy);
  return {x, y};
}

// A point counts as 0.3528 mm, and the result is truncated. Ten points give 13 in pixel mode at 96
// pixels per inch and 35 in kMmLoMetric, while the scaled modes take the point count as it is.
int32_t FontHeightForMode(int points, int mode, int logPixelsY) {
  switch (mode) {
    case kMmText: return TruncToInt32(points * 0.3528 / 25.4 * logPixelsY);
    case kMmLoMetric: return TruncToInt32(points * 0.3528 * 10);
    case kMmHiMetric: return TruncToInt32(points * 0.3528 * 100);
    case kMmLoEnglish: return TruncToInt32(points * 0.3528 / 25.4 * 100);
    case kMmHiEnglish: return TruncToInt32(points * 0.3528 / 25.4 * 1000);
    case kMmIsotropic:
    case kMmAnisotropic: return points;
    default: return 0;
  }
}

// Code 0 centres the box on the anchor; 1 to 8 name the part of the box that lies on it, clockwise
// from the top-left corner. A 40 x 10 box with code 5 at (100, 100) spans x 60 to 100, with its
// top at 90 when y runs down and at 110 when it runs up. Halves are cut toward zero, so a width of
// 41 puts 20 units left of the anchor and 21 right.
IRect PlaceTextBox(IPoint anchor, ISize size, int code, bool yUp) {
  const int32_t w = size.cx, h = size.cy;
  int32_t dx = 0, dy = 0;  // from the anchor to the box's top-left corner, y downward on screen
  switch (code) {
    case 0:
      dx = -w / 2;
      dy = -h / 2;
      break;
    case 2: dx = -w / 2; break;
    case 3: dx = -w; break;
    case 4:
      dx = -w;
      dy = -h / 2;
      break;
    case 5:
      dx = -w;
      dy = -h;
      break;
    case 6:
      dx = -w / 2;
      dy = -h;
      break;
    case 7: dy = -h; break;
    case 8: dy = -h / 2; break;
    default: break;  // 1, and anything else
  }
  const int32_t down = yUp ? -1 : 1;
  IRect box;
  box.left = anchor.x + dx;
  box.right = box.left + w;
  box.top = anchor.y + down * dy;
  box.bottom = box.top + down * h;
  return box;
}

namespace {

// Walks the figure trees and issues the surface calls. Surface and mapping are held by reference,
// so both must outlive the renderer, and SetClip must come before DrawLayer, which restores that
// clip after a layer with its own clip rectangles.
class Renderer {
 public:
  Renderer(DrawSurface& dc, const Mapping& mapping, int32_t height) : dc_(dc), m_(mapping), height_(height) {}

  void DrawLayer(CLayer& layer) {
    layer.ResetChildWalk();
    if (!layer.clipRects.empty()) {
      // The rectangles act one after another on the current clip: in mode 1 only their common area
      // remains, in other modes each one is cut out.
      for (const IRect& r : layer.clipRects) {
        const IPoint a = ToUnits(layer, IPoint{r.left, r.top});
        const IPoint b = ToUnits(layer, IPoint{r.right, r.bottom});
        const IRect px = m_.ToPixels(IRect{a.x, a.y, b.x, b.y});
        if (layer.clipMode == 1)
          dc_.IntersectClipRect(px);
        else
          dc_.ExcludeClipRect(px);
      }
    }
    RenderChildren(layer, layer);
    // Without this the next layer would inherit this layer's clipping.
    if (!layer.clipRects.empty()) dc_.SetClipRect(clip_);
  }

  void SetClip(const IRect& clip) { clip_ = clip; }

 private:
  IPoint ToUnits(const CFigure& owner, IPoint p) const { return PlotToDevice(owner, p, m_.mode, height_); }

  void RenderChildren(CFigure& figure, CLayer& owner) {
    // The owner layer's filter: 0 draws each shown child, -1 none, and a positive n only the child
    // at position n, hidden ones being counted. It is applied again at deeper levels, so 2 also
    // selects the second child within that second child.
    const int32_t filter = owner.GetLongProp(kLpChildFilter);
    for (size_t i = 0; i < figure.ChildCount(); ++i) {
      CFigure& child = *figure.ChildAt(i);
      if (!child.IsShown()) continue;
      if (filter == -1 || (filter > 0 && static_cast<size_t>(filter) != i + 1)) continue;
      // The parent's flags, highlighting included, are stored in the child for good and not just
      // for this drawing. Since this follows the IsShown test, it cannot reveal a hidden child;
      // since it precedes Render, the child can pass the flags on to its own children.
      if ((figure.GetLongProp(kLpGeometry) & kGeoPassDisplay) && !(child.GetLongProp(kLpGeometry) & kGeoKeepDisplay))
        child.SetLongProp(kLpDisplay, figure.GetLongProp(kLpDisplay));
      Render(child, owner);
    }
  }

  void Render(CFigure& f, CLayer& fallbackOwner) {
    // A figure's own layer decides its scale, origin and filter; the layer being walked stands in
    // only when no owner is set.
    CLayer& owner = f.owner ? *f.owner : fallbackOwner;
    switch (f.GetKind()) {
      case kKindLine: DrawPolygon(f, owner); break;
      case kKindPolarLine: DrawPolarLine(f, owner, false); break;
      case kKindCircle:
      case kKindSquare: DrawMarker(f, owner); break;
      case kKindText: DrawTextFigure(f, owner); break;
      case kKindCentredLine: DrawPolarLine(f, owner, true); break;
      default: break;
    }
    // Children come after their parent and so lie on top of it. Kinds that draw nothing themselves
    // still have their children drawn.
    RenderChildren(f, owner);
  }

  static bool Highlighted(const CFigure& f) { return (f.GetLongProp(kLpDisplay) & kShowHighlighted) != 0; }
  static bool HatchWhenHighlighted(const CFigure& f) {
    return Highlighted(f) && (f.GetLongProp(kLpGeometry) & kGeoHatchHighlight);
  }

  // Highlighting replaces the pen colour only; the brush keeps its own. When both brush flags are
  // set, hollow wins over hatched.
  void SelectPenAndBrush(const CFigure& f) {
    dc_.SetBackgroundMode(f.GetLongProp(kLpBackgroundMode));
    PenDesc pen;
    pen.style = f.GetLongProp(kLpPenStyle);
    pen.width = m_.LengthToPixels(f.GetLongProp(kLpPenWidth));
    pen.colour = static_cast<ColorRef>(Highlighted(f) ? f.GetLongProp(kLpHighlightColour) : f.GetLongProp(kLpPenColour));
    dc_.SetPen(pen);
    BrushDesc brush;
    const int32_t flags = f.GetLongProp(kLpBrushFlags);
    brush.colour = static_cast<ColorRef>(f.GetLongProp(kLpBrushColour));
    if (flags & kBrushHollow) {
      brush.kind = BrushDesc::kHollow;
    } else if (flags & kBrushHatched) {
      brush.kind = BrushDesc::kHatched;
      brush.hatch = f.GetLongProp(kLpHatchStyle);
    }
    dc_.SetBrush(brush);
  }

  // Changes just the brush, so the outline of the second pass keeps the pen chosen by
  // SelectPenAndBrush, which must have run before.
  void SelectHighlightHatch(const CFigure& f) {
    BrushDesc hatch;
    hatch.kind = BrushDesc::kHatched;
    hatch.hatch = kHsDiagCross;
    hatch.colour = static_cast<ColorRef>(f.GetLongProp(kLpHighlightColour));
    dc_.SetBrush(hatch);
  }

  // The parent's first point, which relative figures are placed from.
  static IPoint RelativeBase(const CFigure& f) {
    if ((f.GetLongProp(kLpGeometry) & kGeoRelative) && f.parent && !f.parent->points.empty())
      return f.parent->points.front();
    return {};
  }

  void DrawPolygon(const CFigure& f, const CLayer& owner) {
    if (f.points.empty()) return;
    const IPoint base = RelativeBase(f);
    std::vector<IPoint> px;
    px.reserve(f.points.size());
    // The parent's point is added in plot units, before scaling, so the distance between parent
    // and child scales with the rest.
    for (IPoint p : f.points) px.push_back(m_.ToPixels(ToUnits(owner, IPoint{p.x + base.x, p.y + base.y})));
    SelectPenAndBrush(f);
    dc_.Polygon(px.data(), px.size());
    if (HatchWhenHighlighted(f)) {
      SelectHighlightHatch(f);
      dc_.Polygon(px.data(), px.size());
    }
  }

  void DrawMarker(const CFigure& f, const CLayer& owner) {
    if (f.points.empty()) return;
    // A relative marker sits exactly on the parent's first point and ignores its own coordinates,
    // though it still needs a point of its own to get past the test above.
    const IPoint centre = (f.GetLongProp(kLpGeometry) & kGeoRelative) && f.parent && !f.parent->points.empty()
                              ? f.parent->points.front()
                              : f.points.front();
    const int32_t half = f.GetLongProp(kLpSize);
    IRect units;
    // A non-zero value takes the half size in drawing units, independent of the scale. With half
    // size 5, scale 0.5 and centre 100, that marker is 10 units wide; otherwise its edges 95 and
    // 105 scale to 47 and 52, making it 5 wide.
    if (f.GetLongProp(kLpEscapement) != 0) {
      const IPoint c = ToUnits(owner, centre);
      units = IRect{c.x - half, c.y - half, c.x + half, c.y + half};
    } else {
      const IPoint a = ToUnits(owner, IPoint{centre.x - half, centre.y - half});
      const IPoint b = ToUnits(owner, IPoint{centre.x + half, centre.y + half});
      units = IRect{a.x, a.y, b.x, b.y};
    }
    const IRect px = m_.ToPixels(units);
    SelectPenAndBrush(f);
    const bool circle = f.GetKind() == kKindCircle;
    circle ? dc_.Ellipse(px) : dc_.Rectangle(px);
    if (HatchWhenHighlighted(f)) {
      SelectHighlightHatch(f);
      circle ? dc_.Ellipse(px) : dc_.Rectangle(px);
    }
  }

  // Kind 5 from point 0 at an angle; kind 9 centred on point 0.
  void DrawPolarLine(const CFigure& f, const CLayer& owner, bool centred) {
    if (f.points.empty()) return;
    const IPoint p0 = f.points.front();
    // An unset angle of 0 is taken as a full turn, which points the same way.
    const int32_t degrees = f.GetLongProp(kLpSize) == 0 ? 360 : f.GetLongProp(kLpSize);
    const double radians = degrees / 180.0 * kPi;
    const double length = f.GetLongProp(kLpEscapement);
    const IPoint shift{f.GetLongProp(kLpUnderline), f.GetLongProp(kLpStrikeOut)};
    const double c = std::cos(radians), s = std::sin(radians);
    const double from = centred ? -0.5 : 0.0, to = centred ? 0.5 : 1.0;
    IPoint a, b;
    if (f.GetLongProp(kLpItalic) != 0) {
      // Length in drawing units; the sine runs upward on the screen.
      const IPoint start = ToUnits(owner, p0);
      // In y-down modes the sine is negated, so 90 degrees with length 100 ends at start.y - 100,
      // higher on the screen. The other branch needs no sign, since it works in plot units and
      // PlotToDevice turns y.
      const double up = m_.YUp() ? 1.0 : -1.0;
      a = {Round32(start.x + c * length * from), Round32(start.y + up * s * length * from)};
      b = {Round32(start.x + c * length * to), Round32(start.y + up * s * length * to)};
    } else {
      a = ToUnits(owner, IPoint{Round32(p0.x + c * length * from), Round32(p0.y + s * length * from)});
      b = ToUnits(owner, IPoint{Round32(p0.x + c * length * to), Round32(p0.y + s * length * to)});
    }
    // The shift is added after scaling, in drawing units, so it stays the same at each scale.
    a = {a.x + shift.x, a.y + shift.y};
    b = {b.x + shift.x, b.y + shift.y};
    SelectPenAndBrush(f);
    dc_.Line(m_.ToPixels(a), m_.ToPixels(b));
  }

  void DrawTextFigure(CFigure& f, CLayer& owner) {
    const auto* text = dynamic_cast<const CText*>(&f);
    const CFigure& fontSource = (f.GetLongProp(kLpTextFlags) & kTextFontFromLayer) ? owner : f;
    const CFigure& colourSource = (f.GetLongProp(kLpTextFlags) & kTextColourFromLayer) ? owner : f;
    const ColorRef colour =
        Highlighted(f) ? static_cast<ColorRef>(f.GetLongProp(kLpHighlightColour)) : colourSource.GetTextColor();
    // Point 0 is the anchor, and room is needed for the four corners written below.
    if (f.points.size() < 5) f.points.resize(5);

    dc_.SetTextBackground(static_cast<ColorRef>(fontSource.GetLongProp(kLpTextBackground)));
    dc_.SetBackgroundMode(fontSource.GetLongProp(kLpBackgroundMode));
    dc_.SetTextColour(colour);

    int32_t height = FontHeightForMode(fontSource.GetLongProp(kLpSize), m_.mode, dc_.LogPixelsY());
    // Unless the size is fixed, text follows the layer's scale: a height of 13 at scale 0.5
    // becomes 6.
    if (fontSource.GetLongProp(kLpFixedTextSize) == 0) {
      double sx, sy;
      owner.GetScale(sx, sy);
      height = TruncToInt32(height * sy);
    }
    const bool metric = m_.mode >= kMmLoMetric && m_.mode <= kMmHiEnglish;
    FontDesc font;
    fontSource.GetLogFont(nullptr, font);  // face name and the flags
    font.height = m_.LengthToPixels(height);
    font.width = 0;
    // The metric and English modes reverse the turning sense, so 900 becomes 2700. The box and
    // corner steps below use this converted value, not the stored property.
    font.escapement = metric ? 3600 - fontSource.GetLongProp(kLpEscapement) : fontSource.GetLongProp(kLpEscapement);
    font.orientation = fontSource.GetLongProp(kLpFontWidth);
    // On failure the corner points keep what they held before, and no text is drawn.
    if (!dc_.SetFont(font)) return;

    const std::string_view body = text ? std::string_view(text->text) : std::string_view();
    ISize extent;
    // The box takes the widest line and the sum of the line heights. The <= lets an empty text, or
    // the empty line after a final line feed, be measured as a line too.
    for (size_t start = 0; start <= body.size();) {
      // A line feed is never part of a two-byte character.
      size_t end = body.find('\n', start);
      if (end == std::string_view::npos) end = body.size();
      const ISize line = dc_.TextExtent(body.substr(start, end - start));
      extent.cx = std::max(extent.cx, m_.LengthToUnits(line.cx));
      extent.cy += m_.LengthToUnits(line.cy);
      start = end + 1;
    }
    // Brings the angle into 0 to 3599, so 3600 becomes 0 and -900 becomes 2700. Only exact quarter
    // turns get special handling; at other angles the box is that of unturned text.
    const int escapement = ((font.escapement % 3600) + 3600) % 3600;
    const bool upright = escapement == 900 || escapement == 2700;
    const ISize boxSize = upright ? ISize{extent.cy, extent.cx} : extent;

    IPoint anchor = f.points.front();
    const IPoint base = RelativeBase(f);
    anchor = ToUnits(owner, IPoint{anchor.x + base.x, anchor.y + base.y});
    IRect box = PlaceTextBox(anchor, boxSize, f.GetLongProp(kLpAnchor), m_.YUp());
    double sx = 1.0, sy = 1.0;
    // Offsets are scaled with the layer unless the figure asks for device offsets. A positive y
    // offset moves the text up the screen in both y directions, hence the sign below.
    if (f.GetLongProp(kLpDeviceOffsets) == 0) owner.GetScale(sx, sy);
    const int32_t offX = TruncToInt32(f.GetLongProp(kLpTextOffsetX) * sx);
    const int32_t offY = TruncToInt32(f.GetLongProp(kLpTextOffsetY) * sy) * (m_.YUp() ? 1 : -1);
    box = IRect{box.left + offX, box.top + offY, box.right + offX, box.bottom + offY};

    // The corners, first the one the text starts from, then round the text as it reads.
    const IPoint tl{box.left, box.top}, tr{box.right, box.top}, br{box.right, box.bottom}, bl{box.left, box.bottom};
    const IPoint* order[4] = {&tl, &tr, &br, &bl};
    if (escapement == 900) {
      order[0] = &bl, order[1] = &tl, order[2] = &tr, order[3] = &br;
    } else if (escapement == 1800) {
      order[0] = &br, order[1] = &bl, order[2] = &tl, order[3] = &tr;
    } else if (escapement == 2700) {
      order[0] = &tr, order[1] = &br, order[2] = &bl, order[3] = &tl;
    }
    // These corners are in drawing units while point 0 stays in plot units, so they hold only for
    // the latest drawing. They are stored even when the text is empty.
    for (int i = 0; i < 4; ++i) f.points[static_cast<size_t>(i) + 1] = *order[i];

    if (!body.empty())
      dc_.DrawText(body, m_.ToPixels(box), upright ? kDtNoClip : (kDtNoClip | kDtVCenter), font.escapement);
  }

  DrawSurface& dc_;
  const Mapping& m_;
  int32_t height_;
  IRect clip_;
};

}  // namespace

DrawScale DrawLayerCtrl(CLayerCtrl* ctrl, DrawSurface& dc, int mode, int32_t left, int32_t top, int32_t right,
                        int32_t bottom) {
  if (ctrl == nullptr) return {};
  if (mode == -1) mode = ctrl->mapMode;

  // Pixel mode puts the control's bottom on the rectangle's; the fixed modes start from the
  // bottom left, y upward; the scaled modes keep one unit per pixel from the top left.
  int32_t originY = top;
  // PlotToDevice puts plot y 0 at the control's height, so with bottom 500 and height 400 the
  // origin is 100 and plot y 0 lands on pixel row 500.
  if (mode == kMmText)
    originY = bottom - ctrl->height;
  else if (UnitsPerInch(mode) > 0)
    originY = bottom;
  const Mapping m = Mapping::For(mode, dc, left, originY);
  const IRect pixels = Normalised(IRect{left, top, right, bottom});
  const IPoint a = m.ToUnits(IPoint{left, top}), b = m.ToUnits(IPoint{right, bottom});
  const IRect units{a.x, a.y, b.x, b.y};
  dc.SetClipRect(pixels);

  IPoint largest;
  // Layers share the largest offset in each direction so that they stay aligned: (30, 0) and (10,
  // 20) both become (30, 20). Hidden layers take part, and the result is written back to them as
  // well.
  for (auto& layer : ctrl->layers) {
    const IPoint o = layer->GetOrigin();
    largest.x = std::max(largest.x, o.x);
    largest.y = std::max(largest.y, o.y);
  }
  for (auto& layer : ctrl->layers) layer->SetOrigin(largest.x, largest.y);

  double scale = 1.0;
  // The smaller ratio fits both directions and keeps the proportions: a 1000 x 1000 control in an
  // 800 x 600 pixel area gets 0.6. Offsets are taken off first because they are not scaled.
  // Without a positive size the scale stays 1.
  if (ctrl->width > 0 && ctrl->height > 0) {
    scale = std::min((std::abs(units.bottom - units.top) - largest.y) / static_cast<double>(ctrl->height),
                     (std::abs(units.right - units.left) - largest.x) / static_cast<double>(ctrl->width));
    if (scale == 0.0) scale = 1.0;
  }

  std::unique_ptr<DrawSurface> memory = dc.CreateMemorySurface(pixels);
  // If no memory surface can be had, nothing is drawn and the layers keep their old scale, yet the
  // computed scale is still returned.
  if (memory) {
    memory->SetClipRect(pixels);
    std::vector<CLayer*> shown;
    for (auto& layer : ctrl->layers)
      if (layer->IsShown()) shown.push_back(layer.get());
    // The scale must be set before rendering, as PlotToDevice reads it from the layers. Layers not
    // shown keep their earlier one.
    for (CLayer* layer : shown) layer->SetScale(scale, scale);

    CLayerView& view = ctrl->view;
    view.mapMode = mode;
    view.width = ctrl->width;
    view.height = ctrl->height;
    view.rect = units;
    view.rect2 = units;
    view.dc = memory.get();
    view.mapping = m;
    memory->FillRect(pixels, view.background);
    Renderer renderer(*memory, m, ctrl->height);
    renderer.SetClip(pixels);
    for (CLayer* layer : shown) renderer.DrawLayer(*layer);
    // The memory surface ends with this block, so the view must not keep a pointer to it.
    view.dc = nullptr;

    for (auto& layer : ctrl->layers) layer->SetOrigin(largest.x, largest.y);
    dc.Blit(*memory);
  }
  return {scale, scale};
}

}  // namespace ondrel
