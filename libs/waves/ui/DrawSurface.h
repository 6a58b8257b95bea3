// What the figure renderer needs of a device context: pens, brushes, fonts, a few shapes and
// text, clipping, and an off-screen copy that is put back in one transfer. Coordinates are
// device pixels with y downward. Colours stay Windows colour values (0x00BBGGRR) throughout
// the drawing module; only a concrete surface turns them into its toolkit's colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace ondrel {

using ColorRef = uint32_t;

constexpr ColorRef Rgb(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return c & 0xFF; }
constexpr int GreenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(ColorRef c) { return (c >> 16) & 0xFF; }

// Truncation toward zero that stays inside 32 bits whatever the value (0 for NaN).
inline int32_t TruncToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

struct IPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const IPoint&) const = default;
};

struct IRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const IRect&) const = default;
};

struct ISize {
  int32_t cx = 0;
  int32_t cy = 0;
};

// A font as the figures describe it (the fields of a Windows LOGFONT that they keep).
struct FontDesc {
  int height = 0;  // cell height; device pixels when handed to a surface
  int width = 0;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int orientation = 0;
  int weight = 0;
  int italic = 0;
  int underline = 0;
  int strikeOut = 0;
  std::string faceName;  // CP932
};

// Windows pen and hatch styles, the values the figures store.
enum PenStyle {
  kPsSolid = 0,
  kPsDash = 1,
  kPsDot = 2,
  kPsDashDot = 3,
  kPsDashDotDot = 4,
  kPsNull = 5
};
enum HatchStyle {
  kHsHorizontal = 0,
  kHsVertical = 1,
  kHsFDiagonal = 2,
  kHsBDiagonal = 3,
  kHsCross = 4,
  kHsDiagCross = 5
};
enum BackgroundMode {
  kBkTransparent = 1,
  kBkOpaque = 2
};

// DrawText flags the renderer passes.
constexpr unsigned kDtVCenter = 0x0004;
constexpr unsigned kDtNoClip = 0x0100;

struct PenDesc {
  int style = kPsSolid;
  int width = 1;
  ColorRef colour = 0;
};

struct BrushDesc {
  enum Kind {
    kSolid,
    kHatched,
    kHollow
  };
  Kind kind = kSolid;
  int hatch = kHsHorizontal;
  ColorRef colour = 0;
};

class DrawSurface {
 public:
  virtual ~DrawSurface() = default;

  virtual int LogPixelsX() const = 0;
  virtual int LogPixelsY() const = 0;

  // An off-screen surface covering `area` of this one (same coordinates), or null when it
  // cannot be made. Blit copies it back onto that area.
  virtual std::unique_ptr<DrawSurface> CreateMemorySurface(const IRect& area) = 0;
  virtual void Blit(DrawSurface& memory) = 0;

  virtual void SetClipRect(const IRect& r) = 0;  // the clip region becomes r
  virtual void IntersectClipRect(const IRect& r) = 0;
  virtual void ExcludeClipRect(const IRect& r) = 0;
  virtual void ResetClip() = 0;

  virtual void FillRect(const IRect& r, ColorRef colour) = 0;
  virtual void SetPen(const PenDesc& pen) = 0;
  virtual void SetBrush(const BrushDesc& brush) = 0;
  virtual void SetBackgroundMode(int mode) = 0;
  virtual void SetTextColour(ColorRef colour) = 0;
  virtual void SetTextBackground(ColorRef colour) = 0;

  // A closed polygon with the current pen and brush; two points draw a line.
  virtual void Polygon(const IPoint* points, size_t count) = 0;
  virtual void Ellipse(const IRect& r) = 0;
  virtual void Rectangle(const IRect& r) = 0;
  virtual void Line(IPoint from, IPoint to) = 0;

  // Selects a font whose height is in device pixels; false when it cannot be made.
  virtual bool SetFont(const FontDesc& font) = 0;
  // Extent of one line of CP932 text in the current font.
  virtual ISize TextExtent(std::string_view line) = 0;
  // Text (lines split at line feeds) into `box`, turned by `escapement` tenths of a degree.
  virtual void DrawText(std::string_view text, const IRect& box, unsigned flags, int escapement) = 0;
};

}  // namespace ondrel
