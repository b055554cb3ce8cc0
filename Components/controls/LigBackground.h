#pragma once
// The background a transparent control paints over, found once for a whole
// paint. GetBackgroundColorAt asks its way up the parents (frames, plain
// panels) for every point it is given; a strip painted pixel by pixel asks
// thousands of times for the same answer.

#include <functional>

#include "platform/ui/Graphics.h"

class TCanvas;
class TControl;
class TCustomLigPanel;

// Which of a point's coordinates its background colour depends on: a
// horizontal gradient changes along X only, a vertical one along Y only.
enum class TBackgroundAxis { Both, X, Y, None };

// The colour at a point, the walk that finds it done beforehand.
struct TBackgroundSampler {
  std::function<TColor(int X, int Y)> At;
  TBackgroundAxis DependsOn = TBackgroundAxis::Both;
  TColor operator()(int X, int Y) const { return At(X, Y); }
};

// APanel->BackgroundColorAt(X, Y) for every point of its client area.
TBackgroundSampler PanelBackgroundSampler(const TCustomLigPanel* APanel);
// GetBackgroundColorAt(AControl, X, Y) for every point (X, Y) of its parent.
TBackgroundSampler BackgroundSamplerOf(const TControl* AControl);
// Paints the points of R (AControl's own coordinates) in the colours
// GetBackgroundColorAt gives for them; neighbours of one colour on a line
// are filled together. The canvas's brush is left as it was.
void PaintBackgroundPoints(TCanvas& ACanvas, const TControl* AControl, const TRect& R);
// The same for a sampler found beforehand, whose point (0, 0) lies at
// (ALeft, ATop) of it. A colour that depends on one axis only is found once
// a column (or row) and filled as whole strips.
void PaintSampledPoints(TCanvas& ACanvas, const TBackgroundSampler& AAt, int ALeft, int ATop, const TRect& R);
