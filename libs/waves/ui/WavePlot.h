// The acceleration-time plot of the conversion wizard's first page: a framed plot area with a
// zero line, ticks, time labels below, acceleration labels at the left and the wave as a blue
// line through every sample multiplied by the read scale.
#pragma once

#include <vector>

#include "LayerCtrl.h"

class CSeismicWaveInfo;

namespace ondrel {

// Rounds an axis to a step of the 1-2-5 series with at most 8 intervals (time axis, from 0)
// or 4 intervals on each side of 0 (symmetric acceleration axis). In: maximum >= 0. Out:
// minimum, maximum and intervals; gives the step.
double ComputeAxisScale(bool symmetric, double& minimum, double& maximum, int& intervals);

struct WavePlot {
  CLayerCtrl layers;  // 1 frame, zero line and ticks; 2 time labels; 3 acceleration labels; 4 the wave
  int32_t bottomY = 0, centreY = 0, topY = 0;
  int32_t leftX = 0, rightX = 0;
  int32_t xTickSpacing = 0, yTickSpacing = 0;
  std::vector<IPoint> wavePoints;
  double timeMinimum = 0, timeMaximum = 0, timeStep = 0;
  int timeIntervals = 0;
  double accelerationMinimum = 0, accelerationMaximum = 0, accelerationStep = 0;
  int accelerationIntervals = 0;
};

void ClearPlot(WavePlot& plot);
// Builds the plot of `count` samples of the wave in a frame of width x height pixels.
void BuildWavePlot(WavePlot& plot, int32_t width, int32_t height, const CSeismicWaveInfo& wave, const double* samples,
                   int count);
// Draws what the plot holds into the frame's rectangle.
void PaintWavePlot(WavePlot& plot, DrawSurface& dc, const IRect& frame);

}  // namespace ondrel
