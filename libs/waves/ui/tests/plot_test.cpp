/*
 * Checks the numbers behind the wave plot: the axes, the layout and the points. ComputeAxisScale
 * rounds a duration or a peak up to a maximum, with a step and a number of intervals.
 * BuildWavePlot fills four layers (frame, time labels, acceleration labels, wave lines) and a list
 * of wave points, and PaintWavePlot draws the layers. Positions are whole pixels with fractions
 * dropped, so the expected numbers can be worked out from the frame size and the axes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "recording_surface.h"
#include "SeismicWaveInfo.h"
#include "WavePlot.h"

namespace {

using namespace ondrel;

struct Axis {
  double maximum;
  int intervals;
  double step;
};

// ComputeAxisScale takes the peak in its maximum argument and overwrites it with the end of the
// axis. The minimum must come back as the negated maximum for a symmetric axis and as 0 otherwise.
Axis Scale(bool symmetric, double maximum) {
  double minimum = 0;
  Axis a{maximum, 0, 0};
  a.step = ComputeAxisScale(symmetric, minimum, a.maximum, a.intervals);
  EXPECT_EQ(minimum, symmetric ? -a.maximum : 0.0) << maximum;
  return a;
}

TEST(AxisScale, RoundsToTheOneTwoFiveSeries) {
  struct Case {
    double input;
    Axis time, acceleration;
  };
  // Intervals times step is the maximum; a symmetric axis counts the intervals of one half. 40.95
  // gives 5 steps of 10 for time but 3 steps of 20 for acceleration.
  const Case cases[] = {
      {0, {10, 5, 2}, {10, 2, 5}},
      {0.5, {0.5, 5, 0.1}, {0.6, 3, 0.2}},
      {2.5, {3, 6, 0.5}, {3, 3, 1}},
      {19.99, {20, 4, 5}, {20, 4, 5}},
      {40.95, {50, 5, 10}, {60, 3, 20}},
      {81.91, {100, 5, 20}, {100, 2, 50}},
      {333, {400, 8, 50}, {400, 4, 100}},
      {1234.5, {2000, 4, 500}, {2000, 4, 500}},
  };
  for (const Case& c : cases) {
    const Axis t = Scale(false, c.input), a = Scale(true, c.input);
    EXPECT_NEAR(t.maximum, c.time.maximum, 1e-9) << c.input;
    EXPECT_EQ(t.intervals, c.time.intervals) << c.input;
    EXPECT_NEAR(t.step, c.time.step, 1e-12) << c.input;
    EXPECT_NEAR(a.maximum, c.acceleration.maximum, 1e-9) << c.input;
    EXPECT_EQ(a.intervals, c.acceleration.intervals) << c.input;
    EXPECT_NEAR(a.step, c.acceleration.step, 1e-12) << c.input;
  }
}

TEST(AxisScale, PeaksBeyondADrawableSizeGiveTheDefaultAxisAtOnce) {
  // Each of these once overflowed the search's powers of ten, or lost them below the
  // normal doubles, and the search never returned.
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {inf, -inf, std::numeric_limits<double>::quiet_NaN(), -5.0, 1e308, 1.5e308,
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), 2e-310, 1e-300,
                     1e31}) {
    for (bool symmetric : {false, true}) {
      // Negative, non-finite, tiny and huge peaks get the same axis as a zero peak.
      const Axis a = Scale(symmetric, bad);
      EXPECT_EQ(a.maximum, 10.0) << bad;
      EXPECT_EQ(a.intervals, symmetric ? 2 : 5) << bad;
      EXPECT_TRUE(std::isfinite(a.step)) << bad;
    }
  }
  // The ends of the drawable range still get their own axis.
  for (double end : {1e30, 1e-30}) {
    const Axis a = Scale(false, end);
    EXPECT_GE(a.maximum, end * (1 - 1e-12));
    EXPECT_LE(a.maximum, end * 2);
  }
}

std::vector<std::string> Texts(const CLayer& layer) {
  std::vector<std::string> out;
  for (size_t i = 0; i < layer.ChildCount(); ++i) out.push_back(static_cast<const CText*>(layer.ChildAt(i))->text);
  return out;
}

TEST(WavePlot, LayoutOfA460By200Frame) {
  CSeismicWaveInfo wave;
  wave.timeStep = 0.05;
  wave.sampleCount = 820;
  wave.duration = 40.95;
  // Equals the largest sample times the read scale, 166.5 * 2 = 333, which gives an axis to 400 in
  // 4 steps of 100.
  wave.maxAcceleration = 333;
  wave.scale = 2.0;
  std::vector<double> samples(820, 0.0);
  samples[1] = 166.5;
  samples[2] = -100;

  WavePlot plot;
  BuildWavePlot(plot, 460, 200, wave, samples.data(), 820);
  EXPECT_EQ(plot.timeMaximum, 50.0);
  EXPECT_EQ(plot.timeIntervals, 5);
  EXPECT_EQ(plot.xTickSpacing, 80);
  EXPECT_EQ(plot.accelerationMinimum, -400.0);
  EXPECT_EQ(plot.accelerationStep, 100.0);
  // The height from 25 to 180 is 155 and half of it 77, so the centre is 25 + 77 = 102. Four steps
  // in those 77 units give 19 each.
  EXPECT_EQ(plot.centreY, 102);
  EXPECT_EQ(plot.yTickSpacing, 19);
  EXPECT_EQ(plot.bottomY, 25);
  EXPECT_EQ(plot.topY, 180);
  EXPECT_EQ(plot.rightX, 445);

  ASSERT_EQ(plot.layers.layers.size(), 4u);
  const CLayer& frame = *plot.layers.layers[0];
  // Ticks are drawn between the ends: 5 - 1 = 4 for time and 2 * (4 - 1) = 6 for acceleration. The
  // first time tick is at 45 + 80 = 125, the first pair of acceleration ticks at 102 + 19 and 102
  // - 19.
  ASSERT_EQ(frame.ChildCount(), 5u + 4u + 6u);  // edges and zero line, time ticks, two sets of acceleration ticks
  EXPECT_EQ(frame.ChildAt(4)->points, (std::vector<IPoint>{{40, 102}, {450, 102}}));
  EXPECT_EQ(frame.ChildAt(5)->points, (std::vector<IPoint>{{125, 25}, {125, 20}}));
  EXPECT_EQ(frame.ChildAt(9)->points, (std::vector<IPoint>{{45, 121}, {40, 121}}));
  EXPECT_EQ(frame.ChildAt(10)->points, (std::vector<IPoint>{{45, 83}, {40, 83}}));

  const CLayer& times = *plot.layers.layers[1];
  EXPECT_EQ(Texts(times), (std::vector<std::string>{"0.00", "10.00", "20.00", "30.00", "40.00", "50.00"}));
  EXPECT_EQ(times.ChildAt(5)->points[0], (IPoint{445, 20}));
  EXPECT_EQ(times.ChildAt(5)->GetLongProp(kLpAnchor), 2);
  EXPECT_EQ(times.ChildAt(5)->GetLongProp(kLpSize), 7);
  EXPECT_EQ(times.ChildAt(5)->GetLongProp(kLpDeviceOffsets), 1);

  const CLayer& accelerations = *plot.layers.layers[2];
  EXPECT_EQ(Texts(accelerations), (std::vector<std::string>{"0.00", "100.00", "-100.00", "200.00", "-200.00", "300.00",
                                                            "-300.00", "400.00", "-400.00"}));
  EXPECT_EQ(accelerations.ChildAt(7)->points[0], (IPoint{40, 102 + 4 * 19}));
  EXPECT_EQ(accelerations.ChildAt(8)->points[0], (IPoint{40, 102 - 4 * 19}));
  EXPECT_EQ(accelerations.ChildAt(8)->GetLongProp(kLpAnchor), 4);

  // Every sample multiplied by the read scale; positive accelerations above the zero line.
  ASSERT_EQ(plot.wavePoints.size(), 820u);
  EXPECT_EQ(plot.wavePoints[0], (IPoint{45, 102}));
  // 333 / 400 of the 77 units is 64.1, kept as 64, and 200 / 400 is 38.5, kept as 38. Both x
  // offsets stay under one pixel: 0.1 s of 50 s across 400 pixels is 0.8. The last sample is at
  // 40.95 / 50 * 400 = 327.6, so 327.
  EXPECT_EQ(plot.wavePoints[1], (IPoint{45, 102 + 64}));
  EXPECT_EQ(plot.wavePoints[2], (IPoint{45, 102 - 38}));
  EXPECT_EQ(plot.wavePoints[819], (IPoint{45 + 327, 102}));
  const CLayer& waveLayer = *plot.layers.layers[3];
  ASSERT_EQ(waveLayer.ChildCount(), 819u);
  EXPECT_EQ(waveLayer.ChildAt(0)->GetLongProp(kLpPenColour), 0xFF0000);

  // Drawn at scale 1 into the frame, y turned downward.
  testui::RecordingSurface dc;
  PaintWavePlot(plot, dc, {0, 0, 460, 200});
  const auto polys = dc.Of(testui::Op::kPolygon);
  // The 15 frame lines are painted first, so index 15 is the first of the 819 wave segments, one
  // fewer than the samples.
  ASSERT_EQ(polys.size(), 15u + 819u);
  const testui::Op& first = polys[15];
  EXPECT_EQ(first.pen.colour, 0xFF0000u);
  EXPECT_EQ(first.points, (std::vector<IPoint>{{45, 200 - 102}, {45, 200 - 166}}));
  EXPECT_EQ(dc.Of(testui::Op::kText).size(), 6u + 9u);
}

TEST(WavePlot, PointsFarOffTheAxisStayInsideThirtyTwoBits) {
  // A scale of 1e300 once wrapped the points round (a signed overflow).
  CSeismicWaveInfo wave;
  wave.timeStep = 0.01;
  wave.sampleCount = 3;
  wave.duration = 0.02;
  wave.maxAcceleration = 1;
  wave.scale = 1e300;
  const double samples[3] = {1, -1, 0};
  WavePlot plot;
  BuildWavePlot(plot, 460, 200, wave, samples, 3);
  ASSERT_EQ(plot.wavePoints.size(), 3u);
  // Values beyond the range are held at the int32 limits, while 0 times the scale stays on the
  // zero line.
  EXPECT_EQ(plot.wavePoints[0].y, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(plot.wavePoints[1].y, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(plot.wavePoints[2].y, plot.centreY);
}

TEST(WavePlot, OneSampleAndZeroPeak) {
  CSeismicWaveInfo wave;
  wave.timeStep = 0.01;
  wave.sampleCount = 1;
  wave.duration = 0;
  wave.maxAcceleration = 0;
  const double one = 0.0;
  WavePlot plot;
  // One point makes no segment, and a zero duration and a zero peak each give the default axis to
  // 10.
  BuildWavePlot(plot, 460, 200, wave, &one, 1);
  EXPECT_EQ(plot.timeMaximum, 10.0);
  EXPECT_EQ(plot.timeIntervals, 5);
  EXPECT_EQ(plot.layers.layers[3]->ChildCount(), 0u);
  EXPECT_EQ(plot.accelerationMaximum, 10.0);
  EXPECT_EQ(Texts(*plot.layers.layers[2]), (std::vector<std::string>{"0.00", "5.00", "-5.00", "10.00", "-10.00"}));

  // A rebuild starts from a clean plot.
  BuildWavePlot(plot, 460, 200, wave, &one, 1);
  // Four layers again and not eight: building clears the earlier contents.
  EXPECT_EQ(plot.layers.layers.size(), 4u);
  EXPECT_EQ(plot.layers.layers[1]->ChildCount(), 6u);
  ClearPlot(plot);
  EXPECT_TRUE(plot.wavePoints.empty());
  EXPECT_EQ(plot.centreY, 0);
}

}  // namespace
