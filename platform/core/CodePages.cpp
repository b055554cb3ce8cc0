/*
 * Converts between UTF-16 text and single-byte code pages by table lookup. Decoding indexes a
 * 128-entry upper half with the byte. Encoding looks the character up in a 65536-entry reverse
 * table, which is filled from the same half, so the two directions agree. The forms taking QString
 * and QByteArray size a buffer for the longest possible result and hand it to the raw pointer
 * forms. EncodeText and DecodeText choose by encoding: code pages go to those functions, UTF-8 to
 * Qt, and ASCII is handled on the spot. The only lasting state is the reverse tables, built on
 * first use.
 */
#include "platform/core/CodePages.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Upper halves (bytes 0x80-0xFF) of the code pages; the lower halves are ASCII.
// Windows-1250 bytes 0x81 0x83 0x88 0x90 0x98 are undefined and kept as the
// control characters of the same number.
constexpr char16_t kWindows1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};
// Position i holds the character of byte 0x80 + i. No entry in the three tables is below 0x80,
// which the reverse tables rely on.
constexpr char16_t kCp852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8
};
// Bytes 0x80 to 0x9F map to the characters of the same number, so here too no entry is left empty.
constexpr char16_t kIso8859_2[128] = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087,  // 80
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,  // 88
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,  // 90
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,  // 98
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // A0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // A8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // B0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// The result points to 128 static entries, to be indexed with the byte minus 0x80.
const char16_t* UpperHalf(TCodePage ACodePage) {
  switch (ACodePage) {
    case TCodePage::Windows1250: return kWindows1250;
    case TCodePage::Cp852: return kCp852;
    case TCodePage::Iso8859_2: return kIso8859_2;
  }
  // Reached only by a value outside the enumeration, such as one made by a cast.
  return kWindows1250;
}

// Character -> byte for characters from 0x80 on; 0 marks a character the code
// page lacks (no character from 0x80 on maps to a byte below 0x80).
using TReverseTable = std::array<unsigned char, 0x10000>;

// Inverts one upper half. In Windows-1250, index 0x39 holds 0x0105, so entry 0x0105 becomes 0x80 +
// 0x39 = 0xB9. The bytes stored run from 0x80 to 0xFF, which leaves 0 free as the mark for a
// missing character. The table takes 64 KB, hence the heap.
std::unique_ptr<TReverseTable> MakeReverse(TCodePage ACodePage) {
  auto table = std::make_unique<TReverseTable>();
  table->fill(0);
  const char16_t* half = UpperHalf(ACodePage);
  for (int i = 0; i < 128; ++i) (*table)[half[i]] = static_cast<unsigned char>(0x80 + i);
  return table;
}

// The first call builds the three tables, whichever page it asks for; later calls only read them.
// C++ guarantees that a local static is initialised once even when threads arrive together.
const TReverseTable& Reverse(TCodePage ACodePage) {
  static const std::unique_ptr<TReverseTable> win = MakeReverse(TCodePage::Windows1250);
  static const std::unique_ptr<TReverseTable> dos = MakeReverse(TCodePage::Cp852);
  static const std::unique_ptr<TReverseTable> iso = MakeReverse(TCodePage::Iso8859_2);
  switch (ACodePage) {
    case TCodePage::Windows1250: return *win;
    case TCodePage::Cp852: return *dos;
    case TCodePage::Iso8859_2: return *iso;
  }
  return *win;
}

// A high surrogate followed by a low one forms a single character beyond the 16-bit range; either
// half alone is not a character.
bool IsHighSurrogate(char16_t ACh) { return ACh >= 0xD800 && ACh <= 0xDBFF; }
bool IsLowSurrogate(char16_t ACh) { return ACh >= 0xDC00 && ACh <= 0xDFFF; }

}  // namespace

// Another code page needs a case here, in UpperHalf and in Reverse, and one in EncodeText and
// DecodeText if files are to use it.
std::optional<TCodePage> CodePageFromNumber(int ANumber) {
  switch (ANumber) {
    case 1250: return TCodePage::Windows1250;
    case 852: return TCodePage::Cp852;
    case 28592: return TCodePage::Iso8859_2;
    default: return std::nullopt;
  }
}

char16_t CodePageChar(TCodePage ACodePage, unsigned char ACode) {
  return ACode < 0x80 ? char16_t(ACode) : UpperHalf(ACodePage)[ACode - 0x80];
}

int CodePageByte(TCodePage ACodePage, char16_t ACh) {
  // ASCII must be answered before the lookup: the reverse table holds 0 for it, which would read
  // as missing. Character 0 therefore gives byte 0, not -1.
  if (ACh < 0x80) return ACh;
  const unsigned char b = Reverse(ACodePage)[ACh];
  return b == 0 ? -1 : b;
}

// Writes one unit per byte, so i is the position in both buffers. They must not overlap, since the
// output grows twice as fast as the input is read. Each round takes the ASCII runs first and then
// one byte singly, so after a non-ASCII byte the fast loops are tried again.
void DecodeCodePage(const char* ASource, qsizetype ALength, TCodePage ACodePage, char16_t* ADest) {
  const char16_t* half = UpperHalf(ACodePage);
  qsizetype i = 0;
  while (i < ALength) {
    // Most text is ASCII: a run of it sixteen or eight bytes at a time,
    // widened as it is.
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // At least 16 bytes must remain, so the load stays inside the source; it needs no alignment.
    for (; ALength - i >= 16; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ASource + i));
      // The mask gathers the top bit of the 16 bytes. Nonzero means some byte is 0x80 or above; i
      // stays put and the smaller steps take over this block.
      if (_mm_movemask_epi8(bytes)) break;
      // Interleaving with zeros puts a zero high byte after each text byte: 0x41 becomes 0x0041.
      // The low half gives the first eight units, the high half the next eight.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ADest + i), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ADest + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    // Serves builds without SSE2, remainders of 8 to 15 bytes, and the ASCII start of a block
    // refused above. The copy through memcpy avoids an unaligned read, and testing the top bit of
    // all eight bytes does not depend on byte order.
    for (std::uint64_t w; ALength - i >= 8; i += 8) {
      std::memcpy(&w, ASource + i, 8);
      if (w & 0x8080808080808080ULL) break;
      for (int k = 0; k < 8; ++k) ADest[i + k] = char16_t(static_cast<unsigned char>(ASource[i + k]));
    }
    // The runs may have ended exactly at ALength; without this test the next line would read past
    // the source.
    if (i >= ALength) break;
    const auto b = static_cast<unsigned char>(ASource[i]);
    ADest[i] = b < 0x80 ? char16_t(b) : half[b - 0x80];
    ++i;
  }
}

// At most one byte is written per unit read, so out never passes i and ALength bytes are enough.
qsizetype EncodeCodePage(const char16_t* ASource, qsizetype ALength, TCodePage ACodePage, char* ADest) {
  const TReverseTable& rev = Reverse(ACodePage);
  qsizetype out = 0;
  for (qsizetype i = 0; i < ALength; ++i) {
    const char16_t ch = ASource[i];
    if (ch < 0x80) {
      ADest[out++] = static_cast<char>(ch);
      continue;
    }
    // Surrogates appear in none of the tables, so both halves give 0 here and go on to the pair
    // test.
    const unsigned char b = rev[ch];
    if (b != 0) {
      ADest[out++] = static_cast<char>(b);
      continue;
    }
    // A whole surrogate pair is one character: one '?'.
    if (IsHighSurrogate(ch) && i + 1 < ALength && IsLowSurrogate(ASource[i + 1])) ++i;
    // Also covers a lone surrogate. The units of "a", a pair and "b" are four and give the three
    // bytes "a?b".
    ADest[out++] = '?';
  }
  return out;
}

QByteArray EncodeCodePage(const QString& AText, TCodePage ACodePage) {
  QByteArray result(AText.size(), Qt::Uninitialized);
  const qsizetype n = EncodeCodePage(reinterpret_cast<const char16_t*>(AText.utf16()), AText.size(),
                                     ACodePage, result.data());
  // The buffer was sized for one byte per unit; each surrogate pair leaves it one byte too long.
  result.truncate(n);
  return result;
}

QString DecodeCodePage(const QByteArray& ABytes, TCodePage ACodePage) {
  // One byte gives exactly one unit, so the size is final and nothing is cut afterwards.
  QString result(ABytes.size(), Qt::Uninitialized);
  DecodeCodePage(ABytes.constData(), ABytes.size(), ACodePage, reinterpret_cast<char16_t*>(result.data()));
  return result;
}

// Returns the bytes of the text alone; no byte order mark is put in front.
QByteArray EncodeText(const QString& AText, TTextEncoding AEncoding) {
  switch (AEncoding) {
    case TTextEncoding::Ansi: return EncodeCodePage(AText, AnsiCodePage);
    case TTextEncoding::Windows1250: return EncodeCodePage(AText, TCodePage::Windows1250);
    case TTextEncoding::Cp852: return EncodeCodePage(AText, TCodePage::Cp852);
    case TTextEncoding::Iso8859_2: return EncodeCodePage(AText, TCodePage::Iso8859_2);
    case TTextEncoding::Utf8: return AText.toUtf8();
    case TTextEncoding::Ascii: {
      QByteArray result;
      result.reserve(AText.size());
      for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t ch = AText.at(i).unicode();
        if (ch < 0x80) {
          result.append(static_cast<char>(ch));
        } else {
          // Steps over the second half, so a pair gives one '?' as in EncodeCodePage.
          if (IsHighSurrogate(ch) && i + 1 < AText.size() && IsLowSurrogate(AText.at(i + 1).unicode())) ++i;
          result.append('?');
        }
      }
      return result;
    }
  }
  return EncodeCodePage(AText, AnsiCodePage);
}

QString DecodeText(const QByteArray& ABytes, TTextEncoding AEncoding) {
  switch (AEncoding) {
    case TTextEncoding::Ansi: return DecodeCodePage(ABytes, AnsiCodePage);
    case TTextEncoding::Windows1250: return DecodeCodePage(ABytes, TCodePage::Windows1250);
    case TTextEncoding::Cp852: return DecodeCodePage(ABytes, TCodePage::Cp852);
    case TTextEncoding::Iso8859_2: return DecodeCodePage(ABytes, TCodePage::Iso8859_2);
    case TTextEncoding::Utf8: return QString::fromUtf8(ABytes);
    case TTextEncoding::Ascii: {
      QString result(ABytes.size(), Qt::Uninitialized);
      for (qsizetype i = 0; i < ABytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(ABytes[i]);
        result[i] = QChar(b < 0x80 ? char16_t(b) : u'?');
      }
      return result;
    }
  }
  return DecodeCodePage(ABytes, AnsiCodePage);
}
