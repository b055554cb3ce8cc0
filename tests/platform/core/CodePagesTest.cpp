/*
 * Checks the single-byte code page conversions against an independent source, glibc's iconv, and
 * against byte lists written by hand. For each page in kPages, all 256 bytes go through
 * DecodeCodePage and back through EncodeCodePage, and the text is then compared byte by byte with
 * IconvDecodeByte. Bytes that iconv leaves undefined are skipped there and pinned down by a test
 * of their own. The other tests cover runs of ASCII with one odd letter, characters that have no
 * place in a page, and the choice of encoding by TTextEncoding or by page number.
 */
#include "platform/core/CodePages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <vector>

namespace {

struct TPageCase {
  TCodePage Page;
  const char* IconvName;
};

const TPageCase kPages[] = {
    {TCodePage::Windows1250, "CP1250"},
    {TCodePage::Cp852, "IBM852"},
    {TCodePage::Iso8859_2, "ISO-8859-2"},
};

// One byte decoded by glibc's iconv, or -1 when iconv does not define it.
int IconvDecodeByte(const char* AName, unsigned char AByte) {
  // Naming the byte order keeps iconv from writing a byte order mark, so one character comes out
  // as exactly two bytes.
  iconv_t cd = iconv_open("UTF-16LE", AName);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << AName;
  char in[1] = {static_cast<char>(AByte)};
  unsigned char out[8] = {};
  char* pin = in;
  char* pout = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t rc = iconv(cd, &pin, &inLeft, &pout, &outLeft);
  iconv_close(cd);
  // outLeft counts down from 8, so a two-byte result leaves 6. The -1 cannot be mistaken for a
  // code unit, since those run from 0 to 65535.
  if (rc == static_cast<size_t>(-1) || sizeof out - outLeft != 2) return -1;
  // Low byte first: 0xB9 in CP1250 gives the bytes 05 01, which make 0x0105.
  return out[0] | (out[1] << 8);
}

QByteArray AllBytes() {
  QByteArray bytes(256, '\0');
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}

}  // namespace

// Long runs of ASCII are decoded sixteen or eight bytes at a time: a letter
// above ASCII at any place of a run, or in the short tail, still comes out
// as itself.
TEST(CodePages, LettersAboveAsciiAnywhereInARunOfAscii) {
  // The lengths sit on and around multiples of 8 and 16, so whole blocks and leftovers both occur:
  // 47 is two sixteens, one eight and a tail of 7.
  for (int length : {1, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 47}) {
    for (int at = 0; at < length; ++at) {
      QByteArray bytes(length, 'a');
      bytes[at] = '\xB9';  // Windows-1250 a with ogonek
      QString expected(length, u'a');
      expected[at] = QChar(0x0105);
      EXPECT_EQ(DecodeCodePage(bytes, TCodePage::Windows1250), expected) << length << " " << at;
    }
  }
}

TEST(CodePages, EveryByteRoundTripsAndAgreesWithIconv) {
  for (const auto& page : kPages) {
    SCOPED_TRACE(page.IconvName);
    const QString text = DecodeCodePage(AllBytes(), page.Page);
    // This has to stop the test, because text.at(b) below relies on 256 characters being there.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCodePage(text, page.Page), AllBytes());
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
      const int expected = IconvDecodeByte(page.IconvName, static_cast<unsigned char>(b));
      if (expected < 0) continue;  // the undefined bytes of Windows-1250
      ++compared;
      EXPECT_EQ(text.at(b).unicode(), expected) << "byte " << b;
      EXPECT_EQ(CodePageByte(page.Page, char16_t(expected)), b);
    }
    // Five undefined bytes leave 251 to compare. Without this floor, an iconv that refused every
    // byte would let the loop pass with nothing checked.
    EXPECT_GE(compared, 251);
  }
}

TEST(CodePages, UndefinedWindows1250BytesKeepTheirNumber) {
  // Byte and code unit are the same number here, 0x81 to U+0081 and back, which lets the round
  // trip of all 256 bytes hold for this page.
  for (unsigned char b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
    EXPECT_EQ(CodePageChar(TCodePage::Windows1250, b), char16_t(b));
    EXPECT_EQ(CodePageByte(TCodePage::Windows1250, char16_t(b)), b);
  }
}

TEST(CodePages, PolishLettersInEachPage) {
  // Each byte list below follows the order of these letters, so its first entry is always the
  // small a with ogonek: B9, B1 and A5.
  const QString letters = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
  struct {
    TCodePage Page;
    std::vector<unsigned char> Bytes;
  } cases[] = {
      {TCodePage::Windows1250, {0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF,
                                0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF}},
      {TCodePage::Iso8859_2, {0xB1, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0xB6, 0xBC, 0xBF,
                              0xA1, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0xA6, 0xAC, 0xAF}},
      {TCodePage::Cp852, {0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xAB, 0xBE,
                          0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0x8D, 0xBD}},
  };
  for (const auto& c : cases) {
    const QByteArray expected(reinterpret_cast<const char*>(c.Bytes.data()), qsizetype(c.Bytes.size()));
    EXPECT_EQ(EncodeCodePage(letters, c.Page), expected) << int(c.Page);
    EXPECT_EQ(DecodeCodePage(expected, c.Page), letters) << int(c.Page);
  }
}

TEST(CodePages, UnmappableCharactersBecomeOneQuestionMark) {
  // The count goes by character, not by UTF-16 unit: the emoji takes two units in the QString but
  // gives a single question mark, while half a pair on its own gives one as well.
  struct {
    TCodePage Page;
    QString Text;
    QByteArray Expected;
  } cases[] = {
      {TCodePage::Iso8859_2, QStringLiteral("5€"), "5?"},
      {TCodePage::Windows1250, QStringLiteral("a中b"), "a?b"},
      {TCodePage::Windows1250, QStringLiteral("x😀y"), "x?y"},  // surrogate pair
      {TCodePage::Windows1250, QString(QChar(0xD800)) + "z", "?z"},  // lone surrogate
      {TCodePage::Cp852, QStringLiteral("ñ"), "?"},
      {TCodePage::Windows1250, QString(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeCodePage(c.Text, c.Page), c.Expected) << c.Text.toStdString();
}

TEST(CodePages, EncodingSelector) {
  const QString text = QStringLiteral("Zażółć €");
  EXPECT_EQ(EncodeText(text, TTextEncoding::Ansi), EncodeCodePage(text, TCodePage::Windows1250));
  EXPECT_EQ(EncodeText(text, TTextEncoding::Utf8), text.toUtf8());
  // The four Polish letters in a row give four question marks, the space survives, and the euro
  // sign gives the fifth.
  EXPECT_EQ(EncodeText(text, TTextEncoding::Ascii), QByteArray("Za???? ?"));
  EXPECT_EQ(DecodeText(QByteArray("a\xB9z"), TTextEncoding::Ascii), QStringLiteral("a?z"));
  // Ascii is left out of this list because it would turn these letters into question marks.
  for (auto enc : {TTextEncoding::Ansi, TTextEncoding::Utf8, TTextEncoding::Windows1250, TTextEncoding::Iso8859_2,
                   TTextEncoding::Cp852})
    EXPECT_EQ(DecodeText(EncodeText(QStringLiteral("żółć"), enc), enc), QStringLiteral("żółć"));
  EXPECT_EQ(CodePageFromNumber(852), TCodePage::Cp852);
  EXPECT_EQ(CodePageFromNumber(28592), TCodePage::Iso8859_2);
  EXPECT_FALSE(CodePageFromNumber(1252).has_value());
}
