#pragma once
// Text widths measured away from any painting (a caption's or a label's
// room), on one canvas kept for it: the fonts' metrics and the widths
// measured before are not made again.

#include <QString>

#include "platform/ui/Graphics.h"

int MeasureTextWidth(const TFont& AFont, const QString& AText);
// The height of a line of text in AFont (TCanvas::TextHeight).
int MeasureTextHeight(const TFont& AFont);
