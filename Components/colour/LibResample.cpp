#include "Components/colour/LibResample.h"

#include "platform/core/RtlMath.h"

#include <algorithm>
#include <cmath>
#include <memory>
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

// The weights of an axis as Contributors gives them, kept for the last few
// axes (a thread): pictures of one size (the photos of a register) scaled
// to one size share them.
std::shared_ptr<const TContributorList> KeptContributors(int ADstSize, int ASrcSize, float AScale,
                                                         TFilterProc AFilter, float ASupport) {
  struct TKept {
    int Dst, Src;
    float Scale, Support;
    TFilterProc Filter;
    std::shared_ptr<const TContributorList> List;
  };
  thread_local std::vector<TKept> kept;
  for (const TKept& k : kept)
    if (k.Dst == ADstSize && k.Src == ASrcSize && k.Scale == AScale && k.Support == ASupport && k.Filter == AFilter)
      return k.List;
  if (kept.size() >= 8) kept.erase(kept.begin());
  kept.push_back({ADstSize, ASrcSize, AScale, ASupport, AFilter,
                  std::make_shared<const TContributorList>(Contributors(ADstSize, ASrcSize, AScale, AFilter, ASupport))});
  return kept.back().List;
}

// A channel's sum as a byte: rounded half to even, as Round rounds, and
// held to 0..255. Done here, not through Round, for it runs three times a
// pixel of both passes; only a value that is no number goes to Round (which
// raises for it).
std::uint8_t ToByte(float V) {
  if (V <= 0.0f) return 0;
  if (V >= 255.0f) return 255;
  if (V != V) return std::uint8_t(std::clamp(int(Round(V)), 0, 255));
  const double d = V, f = std::floor(d), diff = d - f;
  const int i = int(f);
  return std::uint8_t(diff > 0.5 || (diff == 0.5 && (i & 1)) ? i + 1 : i);
}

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

  const auto horizontalKept = KeptContributors(dw, sw, xscale, AFilter, ASupport);
  const auto verticalKept = KeptContributors(dh, sh, yscale, AFilter, ASupport);
  const TContributorList& horizontal = *horizontalKept;
  const TContributorList& vertical = *verticalKept;

  // First pass: as high as the source, as wide as the destination. Each
  // source line is split into its channels once, and the intermediate
  // image keeps each channel's rounded bytes as numbers in a plane of its
  // own, so that the second pass runs along whole rows. The sums are those
  // of the plain loops, in the same order.
  const size_t plane = size_t(dw) * size_t(sh);
  std::vector<float> work(plane * 3);
  float* const workR = work.data();
  float* const workG = workR + plane;
  float* const workB = workG + plane;
  std::vector<float> source(size_t(sw) * 3);
  float* const srcR = source.data();
  float* const srcG = srcR + sw;
  float* const srcB = srcG + sw;
  for (int y = 0; y < sh; ++y) {
    const std::uint32_t* line = ASrc.ScanLine(y);
    for (int x = 0; x < sw; ++x) {
      const std::uint32_t p = line[x];
      srcR[x] = float((p >> 16) & 0xFF);
      srcG[x] = float((p >> 8) & 0xFF);
      srcB[x] = float(p & 0xFF);
    }
    const size_t row = size_t(y) * size_t(dw);
    for (int x = 0; x < dw; ++x) {
      float r = 0, g = 0, b = 0;
      for (const TContributor& c : horizontal[size_t(x)]) {
        r += srcR[c.Pixel] * c.Weight;
        g += srcG[c.Pixel] * c.Weight;
        b += srcB[c.Pixel] * c.Weight;
      }
      workR[row + size_t(x)] = ToByte(r);
      workG[row + size_t(x)] = ToByte(g);
      workB[row + size_t(x)] = ToByte(b);
    }
  }
  // Second pass: down the columns of the intermediate image, a row of sums
  // at a time. Built apart, then handed to the destination whole.
  TBitmap dst(dw, dh);
  std::vector<float> sums(size_t(dw) * 3);
  float* const sumR = sums.data();
  float* const sumG = sumR + dw;
  float* const sumB = sumG + dw;
  for (int y = 0; y < dh; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (const TContributor& c : vertical[size_t(y)]) {
      const size_t row = size_t(c.Pixel) * size_t(dw);
      const float w = c.Weight;
      const float* inR = workR + row;
      const float* inG = workG + row;
      const float* inB = workB + row;
      for (int x = 0; x < dw; ++x) {
        sumR[x] += inR[x] * w;
        sumG[x] += inG[x] * w;
        sumB[x] += inB[x] * w;
      }
    }
    std::uint32_t* line = dst.ScanLine(y);
    for (int x = 0; x < dw; ++x)
      line[x] = 0xFF000000u | std::uint32_t(ToByte(sumR[x])) << 16 | std::uint32_t(ToByte(sumG[x])) << 8 |
                ToByte(sumB[x]);
  }
  ADst.AssignPixels(dst, Rect(0, 0, dw, dh));
}
