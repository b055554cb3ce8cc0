#pragma once
// Colour arithmetic and the gradient and shading routines the owner-drawn
// controls, the grid, the report canvas and the timetable paint with. Every
// routine that splits a colour converts a system colour to RGB first. The
// gradient routines do nothing for a run shorter than one step or longer than
// 6000 pixels.

#include <QString>
#include <cstdint>

#include "platform/ui/Graphics.h"

// red + green * 256 + blue * 65536, without clamping.
TColor MakeColor(int R, int G, int B);
int GetRValue(TColor AColor);
int GetGValue(TColor AColor);
int GetBValue(TColor AColor);
void SplitColorBytes(TColor AColor, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);
void SplitColor(TColor AColor, int& R, int& G, int& B);
// (red + green + blue) div 3.
int ColorGrayLevel(TColor AColor);
// The mean of the components is 128 or less.
bool IsDarkColor(TColor AColor);
// Each component (a + b) div 2.
TColor MixColors(TColor A, TColor B);
// AAmount added to every component, clamped at 0 for a negative amount and
// at 255 otherwise.
TColor AdjustColor(TColor AColor, int AAmount);
TColor AdjustColorRGB(TColor AColor, int ARed, int AGreen, int ABlue);
// Edges included.
bool PointInRect(int X, int Y, const TRect& R);
TRect GrowRect(const TRect& R, int DX, int DY);

// The width of the text in the font, measured on a scratch bitmap; -1 when
// measuring fails.
int GetTextWidth(const TFont& AFont, const QString& AText);
// The height a self-sizing, word-wrapping label of that width needs for the text.
int GetWrappedTextHeight(const TFont& AFont, int AWidth, const QString& AText);

void FillRectColor(TCanvas& ACanvas, TColor AColor, const TRect& R);
// Pixels X1..X2 of row Y, X1 in the start colour and X2 in the end colour.
void DrawGradientLineH(TCanvas& ACanvas, int X1, int X2, int Y, TColor AStart, TColor AEnd);
void DrawGradientLineV(TCanvas& ACanvas, int Y1, int Y2, int X, TColor AStart, TColor AEnd);
// From the edge colour at both ends to the middle colour in the middle.
void DrawGradientLineSymmetric(TCanvas& ACanvas, int X1, int X2, int Y, TColor AEdge, TColor AMiddle);
void DrawGradientVertical(TCanvas& ACanvas, const TRect& R, TColor ATop, TColor ABottom);
// The gloss gradient of panels and grid headers.
void DrawGradientVerticalLimited(TCanvas& ACanvas, const TRect& R, TColor ATop, TColor ABottom);
void DrawGradientFromEdges(TCanvas& ACanvas, const TRect& R, TColor AEdge, TColor AMiddle, int AFirstRow);
void DrawGradientHorizontal(TCanvas& ACanvas, const TRect& R, TColor ALeft, TColor ARight);
void DrawGradientHorizontalFromEdges(TCanvas& ACanvas, const TRect& R, TColor AEdge, TColor AMiddle);
void DrawGradientFrame(TCanvas& ACanvas, const TRect& R, int AThickness, TColor ATop, TColor ABottom);
void DrawGradientSkew(TCanvas& ACanvas, const TRect& R, TColor AStart, TColor AEnd);
void DrawGradientRadial(TCanvas& ACanvas, const TRect& R, TColor AOuter, TColor AInner);
// The inner colour is the canvas's brush colour.
void DrawGradientOval(TCanvas& ACanvas, const TRect& R, int ARadius, TColor AOuter);
// The group box's caption tab, fading into the backgrounds at its sides.
void DrawCaptionTab(TCanvas& ACanvas, const TRect& R, TColor ABox, TColor ALeftBack, TColor ARightBack, int AFade);
// The text at (X, Y), clipped to R, over a clear brush: four shadow copies
// one or two pixels off (light shades under a dark text, dark shades under
// a light one), then the text in AColor. The canvas's font and brush come
// back as they were.
void DrawShadowedText(TCanvas& ACanvas, const TRect& R, int X, const QString& AText, TColor AColor, int Y);
// Kind 1 down, 2 up, 3 right, 4 left; any other kind draws the box alone.
void DrawArrowBox(TCanvas& ACanvas, const TRect& R, int AKind, TColor AFrame, TColor AFaceEdge, TColor AFaceMiddle,
                  TColor AArrowBrush, TColor AArrowPen);
// Fills the disabled (and hot) states of a glyph bitmap from its normal state.
void MakeGlyphStates(TBitmap& ABitmap, bool AWithHot);
