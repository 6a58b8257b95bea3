// The retained drawing module of the wave plot: figures (lines, texts, markers) kept in a tree
// under layers, each with its drawing attributes in a numbered property store. Geometry is in
// signed 32-bit plot units, origin bottom left, y upward.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawSurface.h"

namespace ondrel {

// Object kinds.
enum ObjKind {
  kKindLayerCtrl = 0,
  kKindLayerView = 1,
  kKindScreen = 2,
  kKindLayer = 3,
  kKindLine = 4,
  kKindPolarLine = 5,
  kKindCircle = 6,
  kKindSquare = 7,
  kKindText = 8,
  kKindCentredLine = 9,
};

// Indices of the long properties. Some serve different figures differently.
enum LongProp {
  kLpDisplay = 0,    // kShow* bits
  kLpTextFlags = 1,  // kText* bits
  kLpPenColour = 2,
  kLpPenStyle = 3,
  kLpPenWidth = 4,
  kLpBrushColour = 5,
  kLpTextBackground = 6,
  kLpHighlightColour = 7,
  kLpBackgroundMode = 8,  // kBkTransparent, kBkOpaque
  kLpBrushFlags = 9,      // kBrush* bits
  kLpHatchStyle = 10,
  kLpGeometry = 11,    // kGeo* bits
  kLpSize = 16,        // font size in points; angle in degrees (5, 9); half size (6, 7)
  kLpEscapement = 17,  // tenths of a degree; length (5, 9); device-unit size (6, 7)
  kLpItalic = 18,      // length in device units (5, 9)
  kLpUnderline = 19,   // x offset of the start in device units (5, 9)
  kLpStrikeOut = 20,   // y offset of the start (5, 9)
  kLpFontWidth = 21,
  kLpWeight = 22,
  kLpFixedTextSize = 23,
  kLpTextColour = 24,
  kLpOriginX = 25,        // layers; texts: the anchor code
  kLpOriginY = 26,        // layers; texts: x offset
  kLpChildFilter = 27,    // layers; texts: y offset
  kLpDeviceOffsets = 28,  // texts
};
constexpr int kLpAnchor = kLpOriginX;
constexpr int kLpTextOffsetX = kLpOriginY;
constexpr int kLpTextOffsetY = kLpChildFilter;

enum DisplayFlags {
  kShowHidden = 1,
  kShowShown = 2,
  kShowHighlighted = 4
};
enum TextFlags {
  kTextColourFromLayer = 1,
  kTextFontFromLayer = 0x80
};
enum BrushFlags {
  kBrushHollow = 1,
  kBrushHatched = 2
};
enum GeometryFlags {
  kGeoRelative = 1,
  kGeoPassDisplay = 4,
  kGeoKeepDisplay = 8,
  kGeoHatchHighlight = 0x20
};

constexpr int kFigureDoubles = 10;
constexpr int kFigureLongs = 30;
constexpr int kFigureCode = 10001;
extern const char kDefaultFontName[];  // "ＭＳ ゴシック"

class CObjID {
 public:
  explicit CObjID(int kind = 0) : kind_(kind) {}
  virtual ~CObjID() = default;
  virtual void SetKind(int kind) { kind_ = kind; }
  virtual int GetKind() const { return kind_; }

 private:
  int32_t kind_;
};

// Numbered double and long properties of a fixed count.
class CFigureData {
 public:
  CFigureData() = default;
  virtual ~CFigureData() = default;

  // Replaces the arrays by zeroed ones of these sizes unless they already have them.
  void SizeStore(int doubles, int longs);
  // 1, or 0 after the message "SET LNG %d" / "SET DBL %d" when the index is outside the store.
  int SetLongProp(int index, int32_t value);
  int SetDoubleProp(int index, double value);
  // 0 for an index outside the store.
  int32_t GetLongProp(int index) const;
  double GetDoubleProp(int index) const;
  int DoubleCount() const { return static_cast<int>(doubles_.size()); }
  int LongCount() const { return static_cast<int>(longs_.size()); }

  int32_t index = 0;  // 1-based position in the parent, set when added
  std::string name;

 private:
  std::vector<double> doubles_;
  std::vector<int32_t> longs_;
};

class CLayer;

class CFigure : public CObjID, public CFigureData {
 public:
  CFigure();
  ~CFigure() override;
  CFigure(const CFigure&) = delete;
  CFigure& operator=(const CFigure&) = delete;

  // Font and text colour; only layers and texts keep them.
  virtual void SetLogFont(const DrawSurface* dc, const FontDesc& font);
  virtual void SetFontName(const std::string& fontName);
  virtual void SetTextColor(ColorRef colour);
  virtual ColorRef GetTextColor() const;
  virtual void GetLogFont(const DrawSurface* dc, FontDesc& font) const;

  // Long 0 has "shown" and not "hidden".
  bool IsShown() const;
  void SetScale(double sx, double sy);
  void GetScale(double& sx, double& sy) const;
  // Gives the previous origin offset.
  IPoint SetOrigin(int32_t x, int32_t y);
  IPoint GetOrigin() const;

  size_t ChildCount() const { return children_.size(); }
  CFigure* ChildAt(size_t i) const { return children_[i].get(); }
  // Walks the children one by one: after ResetChildWalk, NextChild gives each in turn and
  // then null, when the walk starts again from the first.
  void ResetChildWalk() { cursor_ = 0; }
  CFigure* NextChild();

  std::vector<IPoint> points;
  int32_t figureCode = kFigureCode;
  CLayer* owner = nullptr;
  CFigure* parent = nullptr;

 private:
  friend void AddChild(std::unique_ptr<CFigure> figure, CFigure& parent);
  friend void ClearChildren(CFigure& figure);
  std::vector<std::unique_ptr<CFigure>> children_;
  size_t cursor_ = 0;
};

class CLineFig : public CFigure {
 public:
  CLineFig() { SetKind(kKindLine); }
};

// Font name and text colour of texts and layers, kept alike.
class CFontFigure : public CFigure {
 public:
  void SetLogFont(const DrawSurface* dc, const FontDesc& font) override;
  void SetFontName(const std::string& fontName) override { this->fontName = fontName; }
  void SetTextColor(ColorRef colour) override;
  ColorRef GetTextColor() const override;
  void GetLogFont(const DrawSurface* dc, FontDesc& font) const override;

  std::string fontName = kDefaultFontName;
};

class CText : public CFontFigure {
 public:
  // Without a prototype the text takes the figure defaults with a font size of 7 points.
  CText();
  std::string text;
};

class CLayer : public CFontFigure {
 public:
  CLayer();
  std::vector<IRect> clipRects;  // plot units
  int32_t clipMode = 1;          // 1 intersect, 0 exclude
};

// The root layer of a layer control.
class CScreen : public CLayer {
 public:
  CScreen() { SetKind(kKindScreen); }
  ~CScreen() override;
};

// The figure takes the prototype's index, name and every property its store holds.
void CopyProperties(const CFigureData& prototype, CFigureData& figure);
void SetPoints(CFigure& figure, size_t count, const IPoint* points);
// The parent owns the figure from then on.
void AddChild(std::unique_ptr<CFigure> figure, CFigure& parent);
void ClearChildren(CFigure& figure);

// A line of two points with the prototype's properties (the figure defaults without one),
// owned by the layer.
CLineFig* AddLine(CLayer& layer, IPoint from, IPoint to, const CFigureData* prototype);
// A text anchored at (x, y); points 1 to 4 are left for the box corners the renderer finds.
CText* AddText(CLayer& layer, const std::string& text, const CFigureData* prototype, int32_t x, int32_t y);

}  // namespace ondrel
