#pragma once
// Shades derived in a hue-lightness-saturation space (each 0..255), colour
// blending, and recognising an empty or "null" value text.

#include <QString>

#include "platform/ui/Graphics.h"

// The null value text, and the reply format's sub-field separator and
// line-break sign.
inline const QString NullValueText = QStringLiteral("null");
inline const QString SubFieldSeparator = QStringLiteral("{$}");
inline const QString LineBreakSign = QStringLiteral("{@}");

void RGBToHLS(int R, int G, int B, int& H, int& L, int& S);
void HLSToRGB(int H, int L, int S, int& R, int& G, int& B);
double MaxOf3(double A, double B, double C);
double MinOf3(double A, double B, double C);
// Each change added to hue, lightness and saturation, each sum kept in 0..255.
TColor AdjustColorHLS(TColor AColor, int AHue, int ALightness, int ASaturation);
// Lightness raised to ALeast, then lowered to AGreatest; hue and saturation kept.
TColor ClampColorLightness(TColor AColor, int ALeast, int AGreatest);
// Each component (a + b) div 2.
TColor BlendColors(TColor A, TColor B);
// Empty, or "null" in any case (no blanks around it).
bool IsNullValue(const QString& AText);
