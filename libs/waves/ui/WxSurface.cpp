/*
 * Draws on a wxDC from GDI-style pens, brushes, fonts and rectangles. Callers use logical
 * coordinates, and SetOrigin shifts them so that the origin lands on device pixel 0,0. The clip is
 * kept as a logical region and handed to the DC afresh by ApplyClip after every change. For
 * drawing without flicker, CreateMemorySurface gives a bitmap surface that accepts the same
 * coordinates as the window, and Blit copies it back to the same place.
 */
#include "WxSurface.h"

#include <wx/fontenum.h>

#include <map>
#include <vector>

#include "platform/ui/wxtext.h"

namespace ondrel {

namespace {

// Right and bottom are exclusive: 10,20,110,70 becomes a rectangle at 10,20 of size 100 by 50.
wxRect ToWxRect(const IRect& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

wxPenStyle PenStyleOf(int style) {
  switch (style) {
    case kPsDash: return wxPENSTYLE_LONG_DASH;
    case kPsDot: return wxPENSTYLE_DOT;
    case kPsDashDot:
    case kPsDashDotDot: return wxPENSTYLE_DOT_DASH;
    case kPsNull: return wxPENSTYLE_TRANSPARENT;
    default: return wxPENSTYLE_SOLID;
  }
}

wxBrushStyle HatchOf(int hatch) {
  switch (hatch) {
    case kHsVertical: return wxBRUSHSTYLE_VERTICAL_HATCH;
    case kHsFDiagonal: return wxBRUSHSTYLE_FDIAGONAL_HATCH;
    case kHsBDiagonal: return wxBRUSHSTYLE_BDIAGONAL_HATCH;
    case kHsCross: return wxBRUSHSTYLE_CROSS_HATCH;
    case kHsDiagCross: return wxBRUSHSTYLE_CROSSDIAG_HATCH;
    default: return wxBRUSHSTYLE_HORIZONTAL_HATCH;
  }
}

// Whether the system has a face of this name; asked once per name, since asking walks every
// installed font.
bool HasFace(const std::string& face) {
  // Answers last as long as the process, so a font installed later is not noticed. An empty name
  // is stored as false without asking the system.
  static std::map<std::string, bool> known;
  auto it = known.find(face);
  if (it != known.end()) return it->second;
  const bool has = !face.empty() && wxFontEnumerator::IsValidFacename(plat::ui::ToWx(face));
  known.emplace(face, has);
  return has;
}

// The memory bitmap a drawing goes to before it reaches the window.
struct MemoryTarget {
  explicit MemoryTarget(const IRect& area) : bitmap(area.right - area.left, area.bottom - area.top), dc(bitmap) {}
  wxBitmap bitmap;
  wxMemoryDC dc;
};

// MemoryTarget must stay the first base: bases are built in order, and WxSurface takes a reference
// to its dc and uses it in the constructor.
class WxMemorySurface : private MemoryTarget, public WxSurface {
 public:
  WxMemorySurface(const IRect& area, int ppi) : MemoryTarget(area), WxSurface(MemoryTarget::dc, ppi), area_(area) {
    // With an area starting at x 100, drawing at x 100 lands in bitmap column 0.
    SetOrigin({area.left, area.top});
  }
  bool IsOk() const { return bitmap.IsOk() && MemoryTarget::dc.IsOk(); }
  const IRect& Area() const { return area_; }
  wxMemoryDC& MemoryDc() { return MemoryTarget::dc; }

 private:
  IRect area_;
};

}  // namespace

wxColour ToWxColour(ColorRef c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c)); }

// The resolution is the one given, else the device's, else 96.
WxSurface::WxSurface(wxDC& dc, int ppi) : dc_(dc), ppi_(ppi) {
  if (ppi_ <= 0) ppi_ = dc.GetPPI().y;
  if (ppi_ <= 0) ppi_ = 96;
}

void WxSurface::SetOrigin(IPoint origin) {
  origin_ = origin;
  dc_.SetDeviceOrigin(-origin.x, -origin.y);
}

// Gives null for an empty area or when the bitmap cannot be made, so callers must check the
// result.
std::unique_ptr<DrawSurface> WxSurface::CreateMemorySurface(const IRect& area) {
  if (area.right <= area.left || area.bottom <= area.top) return nullptr;
  auto memory = std::make_unique<WxMemorySurface>(area, ppi_);
  if (!memory->IsOk()) return nullptr;
  return memory;
}

void WxSurface::Blit(DrawSurface& memory) {
  // The cast is unchecked: memory must come from CreateMemorySurface. Its clip is dropped so that
  // the whole area is copied.
  auto& m = static_cast<WxMemorySurface&>(memory);
  m.MemoryDc().DestroyClippingRegion();
  const IRect& a = m.Area();
  dc_.Blit(a.left, a.top, a.right - a.left, a.bottom - a.top, &m.MemoryDc(), a.left, a.top);
}

void WxSurface::ApplyClip() {
  // wx intersects a new clipping region with the current one, so the old one must go first or the
  // clip could only shrink.
  dc_.DestroyClippingRegion();
  if (!clipped_) return;
  wxRegion device(clip_);
  // Only the copy is moved to device pixels; with origin 100, a clip edge at 120 becomes 20.
  device.Offset(-origin_.x, -origin_.y);
  dc_.SetDeviceClippingRegion(device);
}

void WxSurface::SetClipRect(const IRect& r) {
  clip_ = wxRegion(ToWxRect(r));
  clipped_ = true;
  ApplyClip();
}

void WxSurface::IntersectClipRect(const IRect& r) {
  if (!clipped_) return SetClipRect(r);
  clip_.Intersect(ToWxRect(r));
  ApplyClip();
}

void WxSurface::ExcludeClipRect(const IRect& r) {
  // No clip means everything, which a region cannot express, so subtraction starts from the
  // visible surface: origin 100,50 and size 300 by 200 cover x 100 to 400 and y 50 to 250.
  if (!clipped_) {
    const wxSize size = dc_.GetSize();
    clip_ = wxRegion(origin_.x, origin_.y, size.x, size.y);
    clipped_ = true;
  }
  clip_.Subtract(ToWxRect(r));
  ApplyClip();
}

void WxSurface::ResetClip() {
  clipped_ = false;
  ApplyClip();
}

void WxSurface::FillRect(const IRect& r, ColorRef colour) {
  dc_.SetPen(*wxTRANSPARENT_PEN);
  dc_.SetBrush(wxBrush(ToWxColour(colour)));
  dc_.DrawRectangle(ToWxRect(r));
  // The transparent pen replaced the cached one, so the next SetPen must not take its shortcut.
  // The fill brush also stays selected, so set a brush before the next filled shape.
  penSet_ = false;
}

void WxSurface::SetPen(const PenDesc& pen) {
  // Thousands of wave segments share one pen; make it once.
  if (penSet_ && pen.style == pen_.style && pen.width == pen_.width && pen.colour == pen_.colour) return;
  pen_ = pen;
  penSet_ = true;
  dc_.SetPen(wxPen(ToWxColour(pen.colour), pen.width > 0 ? pen.width : 1, PenStyleOf(pen.style)));
}

void WxSurface::SetBrush(const BrushDesc& brush) {
  switch (brush.kind) {
    case BrushDesc::kHollow: dc_.SetBrush(*wxTRANSPARENT_BRUSH); break;
    case BrushDesc::kHatched: dc_.SetBrush(wxBrush(ToWxColour(brush.colour), HatchOf(brush.hatch))); break;
    default: dc_.SetBrush(wxBrush(ToWxColour(brush.colour))); break;
  }
}

void WxSurface::SetBackgroundMode(int mode) {
  dc_.SetBackgroundMode(mode == kBkOpaque ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
}

void WxSurface::SetTextColour(ColorRef colour) { dc_.SetTextForeground(ToWxColour(colour)); }

void WxSurface::SetTextBackground(ColorRef colour) { dc_.SetTextBackground(ToWxColour(colour)); }

void WxSurface::Polygon(const IPoint* points, size_t count) {
  if (count == 0) return;
  // Too few points for a polygon; with a single point, points[count - 1] is the first again and
  // the line starts and ends there.
  if (count <= 2) {
    const IPoint b = points[count - 1];
    dc_.DrawLine(points[0].x, points[0].y, b.x, b.y);
    return;
  }
  std::vector<wxPoint> p;
  p.reserve(count);
  for (size_t i = 0; i < count; ++i) p.emplace_back(points[i].x, points[i].y);
  dc_.DrawPolygon(static_cast<int>(p.size()), p.data());
}

void WxSurface::Ellipse(const IRect& r) { dc_.DrawEllipse(ToWxRect(r)); }

void WxSurface::Rectangle(const IRect& r) { dc_.DrawRectangle(ToWxRect(r)); }

void WxSurface::Line(IPoint from, IPoint to) { dc_.DrawLine(from.x, from.y, to.x, to.y); }

bool WxSurface::SetFont(const FontDesc& font) {
  // The size is in pixels, with width 0 leaving the character width to the font. On failure the
  // previous font stays selected.
  wxFontInfo info(wxSize(0, font.height > 0 ? font.height : 1));
  info.Family(wxFONTFAMILY_SWISS).Italic(font.italic != 0).Underlined(font.underline != 0);
  info.Strikethrough(font.strikeOut != 0);
  if (font.weight > 0) info.Weight(font.weight);
  // A face the system lacks falls back to the family; characters it cannot show come from
  // whatever font has them.
  if (HasFace(font.faceName)) info.FaceName(plat::ui::ToWx(font.faceName));
  const wxFont made(info);
  if (!made.IsOk()) return false;
  dc_.SetFont(made);
  return true;
}

ISize WxSurface::TextExtent(std::string_view line) {
  wxCoord w = 0, h = 0;
  dc_.GetTextExtent(plat::ui::ToWx(line), &w, &h);
  return {w, h};
}

void WxSurface::DrawText(std::string_view text, const IRect& box, unsigned, int escapement) {
  // Escapement is in tenths of a degree and is brought into 0 to 3599: -900 gives 2700, drawn at
  // 270 degrees from the top right corner. Angles other than quarter turns start at the top left.
  const int angle = ((escapement % 3600) + 3600) % 3600;
  if (angle != 0) {
    // The text starts from the box corner its first line begins at.
    wxPoint at(box.left, box.top);
    if (angle == 900) at = wxPoint(box.left, box.bottom);
    if (angle == 1800) at = wxPoint(box.right, box.bottom);
    if (angle == 2700) at = wxPoint(box.right, box.top);
    dc_.DrawRotatedText(plat::ui::ToWx(text), at, angle / 10.0);
    return;
  }
  int32_t y = box.top;
  // The <= lets a trailing newline yield a last empty line: "a\n" gives "a", then "" at start 2,
  // and start 3 ends the loop.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    dc_.DrawText(plat::ui::ToWx(line), box.left, y);
    // An empty string may measure no height, so a blank line advances by the height of a space.
    y += TextExtent(line.empty() ? std::string_view(" ") : line).cy;
    start = end + 1;
  }
}

}  // namespace ondrel
