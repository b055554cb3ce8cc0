#pragma once

// The search for one character in UTF-16 text that the reply readers make
// for every separator of a reply: eight characters at a time where the
// processor has SSE2, without the call and checks of QString::indexOf,
// which cost more than the search itself over the short cells of a reply.

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The position of the first AChar in AText[AFrom, ALength), or -1.
inline qsizetype FindChar16(const char16_t* AText, qsizetype AFrom, qsizetype ALength, char16_t AChar) {
  qsizetype i = AFrom < 0 ? 0 : AFrom;
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi16(static_cast<short>(AChar));
  for (; ALength - i >= 8; i += 8) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + i));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, needle));
    if (hits) return i + (__builtin_ctz(static_cast<unsigned>(hits)) >> 1);
  }
#endif
  for (; i < ALength; ++i)
    if (AText[i] == AChar) return i;
  return -1;
}
