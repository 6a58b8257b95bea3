// The drawing surface over a wx device context. Colours arrive as Windows colour values and
// become wxColour only here.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/region.h>

#include "DrawSurface.h"

namespace ondrel {

class WxSurface : public DrawSurface {
 public:
  // `ppi` 0 takes the device context's own resolution.
  explicit WxSurface(wxDC& dc, int ppi = 0);

  int LogPixelsX() const override { return ppi_; }
  int LogPixelsY() const override { return ppi_; }
  std::unique_ptr<DrawSurface> CreateMemorySurface(const IRect& area) override;
  void Blit(DrawSurface& memory) override;
  void SetClipRect(const IRect& r) override;
  void IntersectClipRect(const IRect& r) override;
  void ExcludeClipRect(const IRect& r) override;
  void ResetClip() override;
  void FillRect(const IRect& r, ColorRef colour) override;
  void SetPen(const PenDesc& pen) override;
  void SetBrush(const BrushDesc& brush) override;
  void SetBackgroundMode(int mode) override;
  void SetTextColour(ColorRef colour) override;
  void SetTextBackground(ColorRef colour) override;
  void Polygon(const IPoint* points, size_t count) override;
  void Ellipse(const IRect& r) override;
  void Rectangle(const IRect& r) override;
  void Line(IPoint from, IPoint to) override;
  bool SetFont(const FontDesc& font) override;
  ISize TextExtent(std::string_view line) override;
  void DrawText(std::string_view text, const IRect& box, unsigned flags, int escapement) override;

  wxDC& Dc() { return dc_; }

 protected:
  // Drawing coordinates start at `origin` of the device (memory surfaces cover a part).
  void SetOrigin(IPoint origin);

 private:
  void ApplyClip();

  wxDC& dc_;
  int ppi_;
  IPoint origin_;
  wxRegion clip_;
  bool clipped_ = false;
  PenDesc pen_;
  bool penSet_ = false;
};

wxColour ToWxColour(ColorRef colour);

}  // namespace ondrel
