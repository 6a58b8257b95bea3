/*
 * Holds the figure tree that a renderer walks. A figure keeps its attributes in two arrays, one of
 * doubles and one of 32-bit integers, reached by index through checked accessors; scale, origin,
 * font and colours are views onto these slots. A parent owns its children, while parent and owner
 * are plain back pointers. AddLine and AddText build a figure, copy attributes from a prototype,
 * set its points and pass it to Adopt, which links it into the layer.
 */
#include "Figure.h"

#include <cmath>
#include <cstdlib>

#include "OndrelApp.h"
#include "platform/textfile.h"

namespace ondrel {

const char kDefaultFontName[] = "ＭＳ ゴシック";

// A changed count resets the whole array to zero; an unchanged one keeps the values.
void CFigureData::SizeStore(int doubles, int longs) {
  if (DoubleCount() != doubles) doubles_.assign(static_cast<size_t>(doubles), 0.0);
  if (LongCount() != longs) longs_.assign(static_cast<size_t>(longs), 0);
}

// A bad index is reported and returns 0 without storing. The getters treat one silently and return
// zero.
int CFigureData::SetLongProp(int i, int32_t value) {
  if (i < 0 || i >= LongCount()) {
    OndrelError(plat::Format("SET LNG %d", i));
    return 0;
  }
  longs_[static_cast<size_t>(i)] = value;
  return 1;
}

int CFigureData::SetDoubleProp(int i, double value) {
  if (i < 0 || i >= DoubleCount()) {
    OndrelError(plat::Format("SET DBL %d", i));
    return 0;
  }
  doubles_[static_cast<size_t>(i)] = value;
  return 1;
}

int32_t CFigureData::GetLongProp(int i) const {
  return i >= 0 && i < LongCount() ? longs_[static_cast<size_t>(i)] : 0;
}

double CFigureData::GetDoubleProp(int i) const {
  return i >= 0 && i < DoubleCount() ? doubles_[static_cast<size_t>(i)] : 0.0;
}

CFigure::CFigure() {
  // The arrays must have their size before the first property is set, or each setter below would
  // report a bad index.
  SizeStore(kFigureDoubles, kFigureLongs);
  SetLongProp(kLpDisplay, kShowShown);
  SetLongProp(kLpPenWidth, 1);
  SetLongProp(kLpBrushColour, Rgb(0, 255, 0));
  SetLongProp(kLpHighlightColour, 200);
  SetLongProp(kLpBackgroundMode, kBkTransparent);
  SetDoubleProp(0, 1.0);
  SetDoubleProp(1, 1.0);
}

CFigure::~CFigure() = default;

// A plain figure has no font: the setters do nothing, and GetLogFont leaves the caller's FontDesc
// untouched.
void CFigure::SetLogFont(const DrawSurface*, const FontDesc&) {}
void CFigure::SetFontName(const std::string&) {}
void CFigure::SetTextColor(ColorRef) {}
ColorRef CFigure::GetTextColor() const { return 0; }
void CFigure::GetLogFont(const DrawSurface*, FontDesc&) const {}

// The hidden bit wins over the shown bit, and a figure with neither is not shown.
bool CFigure::IsShown() const {
  const int32_t display = GetLongProp(kLpDisplay);
  return (display & kShowHidden) == 0 && (display & kShowShown) != 0;
}

void CFigure::SetScale(double sx, double sy) {
  SetDoubleProp(0, sx);
  SetDoubleProp(1, sy);
}

void CFigure::GetScale(double& sx, double& sy) const {
  sx = GetDoubleProp(0);
  sy = GetDoubleProp(1);
}

// Returns the old origin, so a caller can put it back afterwards.
IPoint CFigure::SetOrigin(int32_t x, int32_t y) {
  const IPoint previous = GetOrigin();
  SetLongProp(kLpOriginX, x);
  SetLongProp(kLpOriginY, y);
  return previous;
}

IPoint CFigure::GetOrigin() const { return {GetLongProp(kLpOriginX), GetLongProp(kLpOriginY)}; }

// Steps through the children with a cursor kept in the figure. At the end it returns null once and
// rewinds, so the next call starts over. A loop left early resumes where it stopped, and two walks
// over the same figure would disturb each other.
CFigure* CFigure::NextChild() {
  if (cursor_ < children_.size()) return children_[cursor_++].get();
  cursor_ = 0;
  return nullptr;
}

void CFontFigure::SetLogFont(const DrawSurface* dc, const FontDesc& font) {
  fontName = font.faceName;
  const int height = std::abs(font.height);
  const int lpy = dc ? dc->LogPixelsY() : 0;
  // With a surface the height is stored in points, cut to a whole number: at 96 pixels per inch,
  // 16 pixels become 12 and 15 become 11. Without one, or with a resolution of 0 that would divide
  // by zero, it is stored unconverted.
  SetLongProp(kLpSize, dc && lpy > 0 ? height * 72 / lpy : height);
  SetLongProp(kLpEscapement, font.escapement);
  SetLongProp(kLpItalic, font.italic);
  SetLongProp(kLpUnderline, font.underline);
  SetLongProp(kLpStrikeOut, font.strikeOut);
  SetLongProp(kLpFontWidth, font.width);
  SetLongProp(kLpWeight, font.weight);
}

// Reverses SetLogFont, rounding to the nearest pixel: 11 points at 96 pixels per inch give 14.67,
// so 15. The height comes back positive whatever sign was set, and orientation is left as the
// caller had it.
void CFontFigure::GetLogFont(const DrawSurface* dc, FontDesc& font) const {
  font.faceName = fontName;
  const int points = GetLongProp(kLpSize);
  font.height = dc ? static_cast<int>(std::lround(points * dc->LogPixelsY() / 72.0)) : points;
  font.escapement = GetLongProp(kLpEscapement);
  font.italic = GetLongProp(kLpItalic);
  font.underline = GetLongProp(kLpUnderline);
  font.strikeOut = GetLongProp(kLpStrikeOut);
  font.width = GetLongProp(kLpFontWidth);
  font.weight = GetLongProp(kLpWeight);
}

void CFontFigure::SetTextColor(ColorRef colour) { SetLongProp(kLpTextColour, static_cast<int32_t>(colour)); }

ColorRef CFontFigure::GetTextColor() const { return static_cast<ColorRef>(GetLongProp(kLpTextColour)); }

CText::CText() {
  SetKind(kKindText);
  SetLongProp(kLpSize, 7);
}

CLayer::CLayer() {
  SetKind(kKindLayer);
  SetLongProp(kLpSize, 7);
  SetLongProp(kLpFixedTextSize, 1);
  // A layer is its own owner; Adopt passes this pointer on to the figures added to it.
  owner = this;
}

// Clears the children here so that they are destroyed before the members of the screen and its
// base classes.
CScreen::~CScreen() { ClearChildren(*this); }

// Copies only as many slots as both figures have, so the prototype may be of another kind; further
// slots keep their values. Points and children are not copied.
void CopyProperties(const CFigureData& prototype, CFigureData& figure) {
  figure.index = prototype.index;
  figure.name = prototype.name;
  for (int i = 0; i < prototype.DoubleCount() && i < figure.DoubleCount(); ++i)
    figure.SetDoubleProp(i, prototype.GetDoubleProp(i));
  for (int i = 0; i < prototype.LongCount() && i < figure.LongCount(); ++i)
    figure.SetLongProp(i, prototype.GetLongProp(i));
}

void SetPoints(CFigure& figure, size_t count, const IPoint* points) {
  figure.points.assign(points, points + count);
}

// Takes ownership. The parent must be set before the move, which leaves figure empty. Owner and
// index are left to Adopt.
void AddChild(std::unique_ptr<CFigure> figure, CFigure& parent) {
  figure->parent = &parent;
  parent.children_.push_back(std::move(figure));
}

void ClearChildren(CFigure& figure) {
  // Destroyed one by one in insertion order, as they were added.
  for (auto& child : figure.children_) child.reset();
  figure.children_.clear();
  figure.cursor_ = 0;
}

namespace {
template <typename Figure>
Figure* Adopt(CLayer& layer, std::unique_ptr<Figure> figure) {
  // Taken before the move empties the pointer. The layer owns the figure, so the returned pointer
  // is valid only until its children are cleared.
  Figure* raw = figure.get();
  raw->owner = layer.owner;
  AddChild(std::move(figure), layer);
  // Counted after the insertion, so the first child gets 1. This replaces any index copied from
  // the prototype.
  raw->index = static_cast<int32_t>(layer.ChildCount());
  return raw;
}
}  // namespace

CLineFig* AddLine(CLayer& layer, IPoint from, IPoint to, const CFigureData* prototype) {
  auto line = std::make_unique<CLineFig>();
  if (prototype) {
    CopyProperties(*prototype, *line);
  } else {
    // Without a prototype, a line takes the attributes of a plain CFigure.
    const CFigure defaults;
    CopyProperties(defaults, *line);
  }
  const IPoint ends[2] = {from, to};
  SetPoints(*line, 2, ends);
  return Adopt(layer, std::move(line));
}

// Without a prototype, the text keeps what its constructor set, such as size 7. The font name is
// the default one in either case.
CText* AddText(CLayer& layer, const std::string& text, const CFigureData* prototype, int32_t x, int32_t y) {
  auto figure = std::make_unique<CText>();
  if (prototype) CopyProperties(*prototype, *figure);
  figure->SetFontName(kDefaultFontName);
  figure->text = text;
  // Only the first of the five points holds the position; the other four start at zero.
  const IPoint anchor[5] = {{x, y}, {}, {}, {}, {}};
  SetPoints(*figure, 5, anchor);
  return Adopt(layer, std::move(figure));
}

}  // namespace ondrel
