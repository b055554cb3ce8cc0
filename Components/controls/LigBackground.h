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

// The colour at a point, the walk that finds it done beforehand.
using TBackgroundSampler = std::function<TColor(int X, int Y)>;

// APanel->BackgroundColorAt(X, Y) for every point of its client area.
TBackgroundSampler PanelBackgroundSampler(const TCustomLigPanel* APanel);
// GetBackgroundColorAt(AControl, X, Y) for every point (X, Y) of its parent.
TBackgroundSampler BackgroundSamplerOf(const TControl* AControl);
// Paints the points of R (AControl's own coordinates) in the colours
// GetBackgroundColorAt gives for them; neighbours of one colour on a line
// are filled together. The canvas's brush is left as it was.
void PaintBackgroundPoints(TCanvas& ACanvas, const TControl* AControl, const TRect& R);
