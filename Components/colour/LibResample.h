#pragma once
// Scaling one bitmap into the size of another with a reconstruction filter:
// the separable two-pass resampling (horizontally, then vertically), each
// output pixel the weighted sum of the source pixels under the filter, with
// the weights of every output pixel summing to one.

#include <QString>

#include "platform/ui/Graphics.h"

using TFilterProc = float (*)(float);

float BoxFilter(float X);
float TriangleFilter(float X);
float HermiteFilter(float X);
float BellFilter(float X);
float SplineFilter(float X);
float Lanczos3Filter(float X);
float MitchellFilter(float X);

struct TResampleFilter {
  const char* Name;
  TFilterProc Filter;
  float Support;
};
// "Box", "Triangle", "Hermite", "Bell", "B-Spline", "Lanczos3", "Mitchell".
extern const TResampleFilter ResampleFilters[7];
const TResampleFilter* FindResampleFilter(const QString& AName);

// Scales ASrc into ADst's current size; ADst keeps its size and gets the
// pixels, both become 24-bit. An empty source raises "Source bitmap too
// small"; a destination one pixel wide or high taken from a larger source is
// refused with "Destination bitmap too small" before anything is written.
void StretchBitmap(TBitmap& ASrc, TBitmap& ADst, TFilterProc AFilter, float ASupport);
