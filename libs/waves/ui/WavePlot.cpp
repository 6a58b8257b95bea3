/*
 * Turns the samples of a wave into the lines and labels of an acceleration-time plot and paints
 * them. BuildWavePlot clears the old values, rounds both axes through ComputeAxisScale, lays out
 * the frame with y growing upwards from the bottom edge, and fills four fresh layers. The sample
 * points are scaled by the rounded axis maxima, not by the wave's own peaks, so the axes have to
 * be computed first. PaintWavePlot computes no geometry; it hands the finished layers to the
 * drawing surface.
 */
#include "WavePlot.h"

#include <cmath>

#include "SeismicWaveInfo.h"
#include "platform/textfile.h"

namespace ondrel {

namespace {

constexpr int kTimeIntervalLimit = 8;
constexpr int kAccelerationIntervalLimit = 4;

// Plot layout in plot units from the frame's edges.
constexpr int32_t kFrameLeft = 45;
constexpr int32_t kFrameBottom = 25;
constexpr int32_t kFrameTopMargin = 20;
constexpr int32_t kFrameRightMargin = 15;
constexpr int32_t kTickLength = 5;

// The maxima whose axis the search below finds exactly; beyond them its powers of ten overflow
// or lose their digits (a peak of 1e308, a denormal), and the default axis is drawn instead.
constexpr double kAxisSmallest = 1e-30;
constexpr double kAxisLargest = 1e30;

// Up to the next whole number: truncated, plus one when something was cut off.
double RoundUp(double v) {
  const double whole = std::trunc(v);
  return v - whole > 0 ? whole + 1 : whole;
}

// The maximum taken up to one significant digit.
double OneDigitCeiling(double maximum) {
  // Zero has no leading digit and would keep the loop below multiplying for ever, so it gets an
  // axis to 10.
  if (maximum == 0.0) return 10.0;
  if (maximum < 1.0) {
    // 0.034 stops at d = 100 with 3.4, which goes up to 4 and comes back as 0.04.
    double d = 10.0;
    while (maximum * d <= 1.0) d *= 10.0;
    return RoundUp(maximum * d) / d;
  }
  double power = 10.0;
  while (power <= maximum) power *= 10.0;
  // 347 stops at power = 1000, so p = 100, and 3.47 goes up to 4 and gives 400. An exact 10 stays
  // 10, because the loop still runs on while power equals the maximum.
  const double p = power / 10.0;
  return RoundUp(maximum / p) * p;
}

int IntervalsFor(double t, double step) {
  // The 0.005 lifts a quotient that rounding left just under a whole number, such as 5.9999, to
  // that number. What still sticks out past the last step gets one more interval: 0.03 in steps of
  // 0.02 gives 2.
  int n = static_cast<int>(std::trunc(t / step + 0.005));
  if (t - step * n > 0) ++n;
  return n;
}

}  // namespace

// Tries a fifth, a half and the whole of a power of ten v as the step, finest first, and moves v
// by a factor of ten when none fits. A duration of 30 starts at v = 10: steps of 2 would need 15
// intervals, steps of 5 need 6, so 5 is taken.
double ComputeAxisScale(bool symmetric, double& minimum, double& maximum, int& intervals) {
  const int limit = symmetric ? kAccelerationIntervalLimit : kTimeIntervalLimit;
  // A peak that is no number of a drawable size (a damaged source) is drawn on the default
  // axis rather than searched for forever.
  const double input = maximum >= kAxisSmallest && maximum <= kAxisLargest ? maximum : 0.0;
  const double t = OneDigitCeiling(input);
  double c = 1.0;
  while (c < t) c *= 10.0;
  double v = c / 10.0;

  double step = v;
  int n = 0;
  for (;;) {
    const int fifth = IntervalsFor(t, v / 5);
    if (fifth <= limit) {
      if (fifth >= limit / 2) {
        step = v / 5;
        n = fifth;
        break;
      }
      // The step is too coarse, as can happen below 1, where v starts at 0.1: 0.03 gets only 2
      // steps of 0.02, so v drops to 0.01 and 6 steps of 0.005 are taken.
      v /= 10.0;
      continue;
    }
    const int half = IntervalsFor(t, v / 2);
    if (half <= limit) {
      step = v / 2;
      n = half;
      break;
    }
    const int whole = IntervalsFor(t, v);
    if (whole <= limit) {
      step = v;
      n = whole;
      break;
    }
    // A time of 10 starts at v = 1 and needs 10 whole steps, over the 8 allowed; with v = 10 a
    // fifth gives 5 steps of 2.
    v *= 10.0;
  }
  maximum = step * n;
  minimum = symmetric ? -maximum : 0.0;
  intervals = n;
  return step;
}

// Leaves the layers alone: BuildWavePlot resets those itself before it adds new ones.
void ClearPlot(WavePlot& plot) {
  plot.bottomY = plot.centreY = plot.topY = 0;
  plot.leftX = plot.rightX = 0;
  plot.xTickSpacing = plot.yTickSpacing = 0;
  plot.wavePoints.clear();
  plot.wavePoints.shrink_to_fit();
  plot.timeMinimum = plot.timeMaximum = plot.timeStep = 0;
  plot.timeIntervals = 0;
  plot.accelerationMinimum = plot.accelerationMaximum = plot.accelerationStep = 0;
  plot.accelerationIntervals = 0;
}

void BuildWavePlot(WavePlot& plot, int32_t width, int32_t height, const CSeismicWaveInfo& wave, const double* samples,
                   int count) {
  ClearPlot(plot);
  plot.timeMinimum = 0;
  plot.timeMaximum = wave.duration;
  plot.timeStep = ComputeAxisScale(false, plot.timeMinimum, plot.timeMaximum, plot.timeIntervals);
  plot.accelerationMaximum = wave.maxAcceleration;
  plot.accelerationMinimum = -wave.maxAcceleration;
  plot.accelerationStep =
      ComputeAxisScale(true, plot.accelerationMinimum, plot.accelerationMaximum, plot.accelerationIntervals);

  CLayerCtrl& ctrl = plot.layers;
  if (!ctrl.layers.empty()) ResetLayers(ctrl);
  for (int i = 0; i < 4; ++i) AddLayer(ctrl);

  const int32_t w = width, h = height;
  plot.bottomY = kFrameBottom;
  plot.topY = h - kFrameTopMargin;
  plot.centreY = (h - (kFrameBottom + kFrameTopMargin)) / 2 + kFrameBottom;
  plot.leftX = kFrameLeft;
  plot.rightX = w - kFrameRightMargin;
  const int32_t left = plot.leftX, right = plot.rightX, bottom = plot.bottomY, top = plot.topY;
  const int32_t centre = plot.centreY;

  // The vector is indexed from 0, while the layer numbers 2 and 3 given to AddTextToLayer below
  // count from 1.
  CLayer& frame = *ctrl.layers[0];
  AddLine(frame, {left, bottom}, {left, top}, nullptr);
  AddLine(frame, {left, bottom}, {right, bottom}, nullptr);
  AddLine(frame, {left, top}, {right, top}, nullptr);
  AddLine(frame, {right, bottom}, {right, top}, nullptr);
  AddLine(frame, {left - kTickLength, centre}, {right + kTickLength, centre}, nullptr);

  const int32_t plotWidth = w - (kFrameLeft + kFrameRightMargin);
  // Whole units: 340 units over 6 intervals give 56 each. The tick loops run from 1 to the last
  // but one, because the frame's own edges mark the ends.
  plot.xTickSpacing = plot.timeIntervals > 0 ? plotWidth / plot.timeIntervals : 0;
  for (int i = 1; i < plot.timeIntervals; ++i) {
    const int32_t x = left + i * plot.xTickSpacing;
    AddLine(frame, {x, bottom}, {x, bottom - kTickLength}, nullptr);
  }
  const int32_t halfHeight = (h - (kFrameBottom + kFrameTopMargin)) / 2;
  plot.yTickSpacing = plot.accelerationIntervals > 0 ? halfHeight / plot.accelerationIntervals : 0;
  for (int i = 1; i < plot.accelerationIntervals; ++i) {
    const int32_t dy = i * plot.yTickSpacing;
    AddLine(frame, {left, centre + dy}, {left - kTickLength, centre + dy}, nullptr);
    AddLine(frame, {left, centre - dy}, {left - kTickLength, centre - dy}, nullptr);
  }

  CFigure label;
  label.SetLongProp(kLpBackgroundMode, kBkTransparent);
  label.SetLongProp(kLpBrushFlags, kBrushHollow);
  label.SetLongProp(kLpBrushColour, 0);
  label.SetLongProp(kLpPenColour, 0);
  label.SetLongProp(kLpSize, 7);
  label.SetLongProp(kLpEscapement, 0);
  label.SetLongProp(kLpFontWidth, 0);
  label.SetLongProp(kLpFixedTextSize, 1);
  label.SetLongProp(kLpDeviceOffsets, 1);
  label.SetLongProp(kLpTextColour, 0);
  for (int i = 0; i <= plot.timeIntervals; ++i) {
    CText* t = AddTextToLayer(ctrl, 2, plat::Format("%.2f", i * plot.timeStep), &label,
                              left + i * plot.xTickSpacing, bottom - kTickLength);
    // Set on each text, since the labels of the two axes need different anchors and share one set
    // of properties.
    t->SetLongProp(kLpAnchor, 2);
  }
  for (int i = 0; i <= plot.accelerationIntervals; ++i) {
    const int32_t dy = i * plot.yTickSpacing;
    CText* up = AddTextToLayer(ctrl, 3, plat::Format("%.2f", i * plot.accelerationStep), &label,
                               left - kTickLength, centre + dy);
    up->SetLongProp(kLpAnchor, 4);
    // Zero is labelled once, by the upward half.
    if (i == 0) continue;
    CText* down = AddTextToLayer(ctrl, 3, plat::Format("%.2f", -(plot.accelerationStep * i)), &label,
                                 left - kTickLength, centre - dy);
    down->SetLongProp(kLpAnchor, 4);
  }

  if (count > 0 && samples != nullptr) {
    plot.wavePoints.resize(static_cast<size_t>(count));
    // The plot height spans minus to plus the maximum: with an axis to 400 and 200 units of
    // height, a scaled value of 200 lies 200 * 200 / 800 = 50 above the centre. A zero peak has an
    // axis to 10 by now, so the divisor is not zero.
    const double yRange = plot.accelerationMaximum * 2.0;
    for (int i = 0; i < count; ++i) {
      // Summed in doubles: a point far off the axis saturates instead of wrapping round.
      plot.wavePoints[static_cast<size_t>(i)] = {
          TruncToInt32(left + std::trunc(plotWidth * wave.timeStep * i / plot.timeMaximum)),
          TruncToInt32(centre + std::trunc(wave.scale * samples[i] * (top - bottom) / yRange))};
    }
    CFigure pen;
    pen.SetLongProp(kLpPenColour, static_cast<int32_t>(Rgb(0, 0, 255)));
    CLayer& waveLayer = *ctrl.layers[3];
    for (int i = 0; i + 1 < count; ++i)
      AddLine(waveLayer, plot.wavePoints[static_cast<size_t>(i)], plot.wavePoints[static_cast<size_t>(i) + 1], &pen);
  }
}

void PaintWavePlot(WavePlot& plot, DrawSurface& dc, const IRect& frame) {
  plot.layers.width = frame.Width();
  plot.layers.height = frame.Height();
  DrawLayerCtrl(&plot.layers, dc, kMmText, frame.left, frame.top, frame.right, frame.bottom);
}

}  // namespace ondrel
