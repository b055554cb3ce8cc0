#include "Components/colour/LibResample.h"

#include "platform/core/RtlMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

float Sinc(float X) {
  if (X == 0.0f) return 1.0f;
  const float px = float(M_PI) * X;
  return std::sin(px) / px;
}

struct TContributor {
  int Pixel;
  float Weight;
};
using TContributorList = std::vector<std::vector<TContributor>>;

// The weights of the source pixels for every destination pixel along one
// axis, normalised. Mirrored indexes are kept inside the source, so a source one pixel
// wide never reads outside itself.
TContributorList Contributors(int ADstSize, int ASrcSize, float AScale, TFilterProc AFilter, float ASupport) {
  TContributorList list;
  list.resize(size_t(ADstSize));
  for (int i = 0; i < ADstSize; ++i) {
    const float center = float(i) / AScale;
    const bool enlarge = AScale >= 1.0f;
    const float width = enlarge ? ASupport : ASupport / AScale;
    const int left = int(std::floor(center - width)), right = int(std::ceil(center + width));
    for (int j = left; j <= right; ++j) {
      const float w = enlarge ? AFilter(center - float(j)) : AFilter((center - float(j)) * AScale) * AScale;
      if (w == 0.0f) continue;
      int n = j;
      if (n < 0) n = -n;
      if (n >= ASrcSize) n = 2 * ASrcSize - 1 - n;
      n = std::clamp(n, 0, ASrcSize - 1);
      list[size_t(i)].push_back({n, w});
    }
    // The weights are made to sum to one, so that a uniform area stays
    // uniform whatever the filter and the scale.
    float sum = 0;
    for (const TContributor& c : list[size_t(i)]) sum += c.Weight;
    if (sum != 0.0f)
      for (TContributor& c : list[size_t(i)]) c.Weight /= sum;
  }
  return list;
}

std::uint8_t ToByte(float V) { return std::uint8_t(std::clamp(int(Round(V)), 0, 255)); }

float Scale(int ADst, int ASrc) {
  return ASrc == 1 ? float(ADst) / float(ASrc) : float(ADst - 1) / float(ASrc - 1);
}

}  // namespace

float BoxFilter(float X) { return (X > -0.5f && X <= 0.5f) ? 1.0f : 0.0f; }

float TriangleFilter(float X) {
  X = std::fabs(X);
  return X < 1.0f ? 1.0f - X : 0.0f;
}

float HermiteFilter(float X) {
  X = std::fabs(X);
  return X < 1.0f ? (2.0f * X - 3.0f) * X * X + 1.0f : 0.0f;
}

float BellFilter(float X) {
  X = std::fabs(X);
  if (X < 0.5f) return 0.75f - X * X;
  if (X < 1.5f) {
    const float t = X - 1.5f;
    return 0.5f * t * t;
  }
  return 0.0f;
}

float SplineFilter(float X) {
  X = std::fabs(X);
  if (X < 1.0f) return 0.5f * X * X * X - X * X + 2.0f / 3.0f;
  if (X < 2.0f) {
    const float t = 2.0f - X;
    return t * t * t / 6.0f;
  }
  return 0.0f;
}

float Lanczos3Filter(float X) {
  if (std::fabs(X) < 3.0f) return Sinc(X) * Sinc(X / 3.0f);
  return 0.0f;
}

float MitchellFilter(float X) {
  constexpr float B = 1.0f / 3.0f, C = 1.0f / 3.0f;
  X = std::fabs(X);
  const float x2 = X * X;
  if (X < 1.0f)
    return ((12.0f - 9.0f * B - 6.0f * C) * x2 * X + (-18.0f + 12.0f * B + 6.0f * C) * x2 + (6.0f - 2.0f * B)) / 6.0f;
  if (X < 2.0f)
    return ((-B - 6.0f * C) * x2 * X + (6.0f * B + 30.0f * C) * x2 + (-12.0f * B - 48.0f * C) * X +
            (8.0f * B + 24.0f * C)) /
           6.0f;
  return 0.0f;
}

const TResampleFilter ResampleFilters[7] = {
    {"Box", BoxFilter, 0.5f},          {"Triangle", TriangleFilter, 1.0f}, {"Hermite", HermiteFilter, 1.0f},
    {"Bell", BellFilter, 1.5f},        {"B-Spline", SplineFilter, 2.0f},   {"Lanczos3", Lanczos3Filter, 3.0f},
    {"Mitchell", MitchellFilter, 2.0f}};

const TResampleFilter* FindResampleFilter(const QString& AName) {
  for (const auto& f : ResampleFilters)
    if (AName.compare(QLatin1String(f.Name), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

void StretchBitmap(TBitmap& ASrc, TBitmap& ADst, TFilterProc AFilter, float ASupport) {
  const int dw = ADst.Width(), dh = ADst.Height();
  const int sw = ASrc.Width(), sh = ASrc.Height();
  if (sw <= 0 || sh <= 0) throw Exception(QStringLiteral("Source bitmap too small"));
  if (!AFilter) throw Exception(QStringLiteral("No resampling filter given"));
  ASrc.SetPixelFormat(pf24bit);
  ADst.SetPixelFormat(pf24bit);
  if (dw <= 0 || dh <= 0) return;
  const float xscale = Scale(dw, sw), yscale = Scale(dh, sh);
  // A one-pixel destination from a larger source has no scale to divide by.
  if (xscale <= 0.0f || yscale <= 0.0f) throw Exception(QStringLiteral("Destination bitmap too small"));

  const TContributorList horizontal = Contributors(dw, sw, xscale, AFilter, ASupport);
  const TContributorList vertical = Contributors(dh, sh, yscale, AFilter, ASupport);

  // First pass: as high as the source, as wide as the destination.
  std::vector<std::uint8_t> work(size_t(dw) * size_t(sh) * 3);
  for (int y = 0; y < sh; ++y) {
    const std::uint32_t* line = ASrc.ScanLine(y);
    for (int x = 0; x < dw; ++x) {
      float r = 0, g = 0, b = 0;
      for (const TContributor& c : horizontal[size_t(x)]) {
        const std::uint32_t p = line[c.Pixel];
        r += float((p >> 16) & 0xFF) * c.Weight;
        g += float((p >> 8) & 0xFF) * c.Weight;
        b += float(p & 0xFF) * c.Weight;
      }
      std::uint8_t* out = &work[(size_t(y) * size_t(dw) + size_t(x)) * 3];
      out[0] = ToByte(r);
      out[1] = ToByte(g);
      out[2] = ToByte(b);
    }
  }
  // Second pass: down the columns of the intermediate image.
  // Built apart, then handed to the destination whole.
  TBitmap dst(dw, dh);
  for (int y = 0; y < dh; ++y) {
    std::uint32_t* line = dst.ScanLine(y);
    for (int x = 0; x < dw; ++x) {
      float r = 0, g = 0, b = 0;
      for (const TContributor& c : vertical[size_t(y)]) {
        const std::uint8_t* in = &work[(size_t(c.Pixel) * size_t(dw) + size_t(x)) * 3];
        r += float(in[0]) * c.Weight;
        g += float(in[1]) * c.Weight;
        b += float(in[2]) * c.Weight;
      }
      line[x] = 0xFF000000u | std::uint32_t(ToByte(r)) << 16 | std::uint32_t(ToByte(g)) << 8 | ToByte(b);
    }
  }
  ADst.AssignPixels(dst, Rect(0, 0, dw, dh));
}
