// The layer control: an ordered set of layers of figures drawn into a rectangle of a surface,
// off screen first and then copied in one transfer, so that thousands of line figures do not
// flicker.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DrawSurface.h"
#include "Figure.h"

namespace ondrel {

// Mapping modes, the Windows values.
enum MapMode {
  kMmText = 1,
  kMmLoMetric = 2,
  kMmHiMetric = 3,
  kMmLoEnglish = 4,
  kMmHiEnglish = 5,
  kMmTwips = 6,
  kMmIsotropic = 7,
  kMmAnisotropic = 8,
};

// How the control's drawing units (the "device units" of the figures: the logical units of
// the mapping mode) reach surface pixels.
struct Mapping {
  int mode = kMmText;
  double pixelsPerUnitX = 1.0;
  double pixelsPerUnitY = 1.0;  // negative where y runs upward
  int32_t originX = 0;          // viewport origin in pixels
  int32_t originY = 0;

  static Mapping For(int mode, const DrawSurface& dc, int32_t originX, int32_t originY);
  IPoint ToPixels(IPoint p) const;
  IPoint ToUnits(IPoint pixel) const;
  IRect ToPixels(const IRect& r) const;  // normalised: left < right, top < bottom
  int32_t LengthToPixels(int32_t units) const;
  int32_t LengthToUnits(int32_t pixels) const;
  bool YUp() const { return pixelsPerUnitY < 0; }
};

class CLayerView : public CObjID {
 public:
  CLayerView() : CObjID(kKindLayerView) {}
  int mapMode = 0;
  double angle = 0.0;  // not changed by anything
  DrawSurface* dc = nullptr;
  IRect rect;
  IRect rect2;
  ColorRef background = Rgb(255, 255, 255);
  int32_t width = 0;
  int32_t height = 0;
  Mapping mapping;
};

class CLayerCtrl : public CObjID {
 public:
  CLayerCtrl();
  ~CLayerCtrl() override;
  CLayerCtrl(const CLayerCtrl&) = delete;
  CLayerCtrl& operator=(const CLayerCtrl&) = delete;

  std::vector<std::unique_ptr<CLayer>> layers;
  CLayerView view;
  int32_t width = 0;  // the control's logical size, set by the caller before drawing
  int32_t height = 0;
  int mapMode = 0;  // used when a drawing asks for mode -1
  std::unique_ptr<CScreen> screen;
  std::string label;
};

CLayer* AddLayer(CLayerCtrl& ctrl);
void ClearLayers(CLayerCtrl& ctrl);
void ResetLayers(CLayerCtrl& ctrl);
// The n-th layer counting from 1 among those not hidden, or null.
CLayer* GetLayerAt(CLayerCtrl& ctrl, int n);
CText* AddTextToLayer(CLayerCtrl& ctrl, int n, const std::string& text, const CFigureData* prototype,
                      int32_t x, int32_t y);

struct DrawScale {
  double x = 0.0;
  double y = 0.0;
};
// Draws every shown layer into the rectangle (surface pixels) with the mapping mode (-1 the
// control's own). A null control draws nothing and gives (0, 0).
DrawScale DrawLayerCtrl(CLayerCtrl* ctrl, DrawSurface& dc, int mode, int32_t left, int32_t top, int32_t right,
                        int32_t bottom);

// A point of a figure in drawing units, by its owner layer's scale and origin offset; `height`
// is the control's height, against which pixel mode turns y downward.
IPoint PlotToDevice(const CFigure& owner, IPoint p, int mode, int32_t height);
// Text height in drawing units for a size in points.
int32_t FontHeightForMode(int points, int mode, int logPixelsY);
// The box of a w x h text placed by its anchor code relative to `anchor`, as seen on the
// screen, in drawing units (y upward when `yUp`). The box is given top-left / bottom-right
// as seen on the screen.
IRect PlaceTextBox(IPoint anchor, ISize size, int code, bool yUp);

}  // namespace ondrel
