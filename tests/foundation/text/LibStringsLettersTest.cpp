/*
 * Pins down how LibStrings treats single letters: Polish case mapping, sort keys, stripped
 * diacritics, HTML references, code pages, a caseless byte search and the capitals of names. Where
 * a test has a table, one loop runs its rows, and SCOPED_TRACE puts the failing row's text into
 * the report. The tests share only the two letter constants and can run in any order.
 */
#include "foundation/text/LibStrings.h"
#include "tests/foundation/text/QStringPrint.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Both constants list the nine letters in the same order, so comparing whole strings checks each
// pair by position; the references expected in HtmlReferences follow this order too.
const QString kPolishSmall = QStringLiteral("ąćęłńóśźż");
const QString kPolishCapital = QStringLiteral("ĄĆĘŁŃÓŚŹŻ");

}  // namespace

TEST(LibStringsCase, PolishLetterCase) {
  EXPECT_EQ(UpperCasePL("żółć"), "ŻÓŁĆ");
  EXPECT_EQ(LowerCasePL("ŻÓŁĆ"), "żółć");
  EXPECT_EQ(UpperCasePL(kPolishSmall), kPolishCapital);
  EXPECT_EQ(LowerCasePL(kPolishCapital), kPolishSmall);
  EXPECT_EQ(UpperCasePL("abc xyz 123"), "ABC XYZ 123");
  EXPECT_EQ(UpperCasePL("ž ç ň ř ţ"), "ž ç ň ř ţ") << "letters without a pair keep their case";
  EXPECT_EQ(UpperCasePL("ß ÿ"), "ß ÿ") << "no letter ever changes the length";
  EXPECT_EQ(UpperCaseCharPL(u'ś'), QChar(u'Ś'));
  EXPECT_EQ(UpperCaseCharPL(u'Ś'), QChar(u'Ś'));
  EXPECT_EQ(UpperCaseCharPL(u'ж'), QChar(u'ж'));
  EXPECT_EQ(FirstUpper("źDŹBŁO"), "Źdźbło");
  EXPECT_EQ(FirstUpper(""), "");
}

// Every pair of the table agrees with Unicode's own case mapping, and the
// mapping never touches anything outside the table.
TEST(LibStringsCase, PairsAgreeWithUnicode) {
  const QString unpaired = QStringLiteral("çňřţžÇŇŘŢŽ");
  int pairs = 0;
  for (char16_t c = 0; c < 0x0180; ++c) {
    const QChar ch(c);
    const QChar up = UpperCaseCharPL(ch);
    const QChar down = LowerCasePL(QString(ch))[0];
    // Only a small letter with a pair gets here, since a capital maps to itself, so each pair
    // counts once.
    if (up != ch) {
      ++pairs;
      EXPECT_EQ(up, ch.toUpper()) << int(c);
      EXPECT_EQ(LowerCasePL(QString(up))[0], ch) << int(c);
    }
    if (down != ch) EXPECT_EQ(down, ch.toLower()) << int(c);
    if (unpaired.contains(ch)) {
      EXPECT_EQ(up, ch);
      EXPECT_EQ(down, ch);
    }
  }
  // The total of 61 catches a pair added to or dropped from the table, which the checks in the
  // loop could let through.
  EXPECT_EQ(pairs, 26 + 35);
}

TEST(LibStringsCase, PolishSortKey) {
  // In these keys ą becomes B, ć becomes D and ó becomes P, each one past the capital of the base
  // letter, and ź and ż become [, the character after Z in ASCII.
  EXPECT_EQ(PolishSortKey("łąka"), "[BKA");
  EXPECT_EQ(PolishSortKey("Łąka"), "ŁBKA");
  EXPECT_EQ(PolishSortKey("ćma źdźbło żółw"), "DMA [D[B[O [P[W");
  // The keys order small Polish letters after their base letter.
  const QStringList words = {"zyx", "ża", "ab", "ąb", "ac", "źa"};
  QStringList sorted = words;
  // The keys of ża and źa are both "[A", so only a stable sort is sure to keep them in input
  // order.
  std::stable_sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return PolishSortKey(a) < PolishSortKey(b); });
  EXPECT_EQ(sorted, QStringList({"ab", "ac", "ąb", "zyx", "ża", "źa"}));
}

TEST(LibStringsDiacritics, BaseLettersAndAscii) {
  struct Case {
    // RemoveDiacritics must give base and ToASCIIText must give ascii. In these rows only the
    // second lengthens a text, as in ß to Ss and Đ to Dj.
    QString text, base, ascii;
  } cases[] = {
      {"Łódź", "Lodz", "Lodz"},
      {"Zażółć gęślą jaźń", "Zazolc gesla jazn", "Zazolc gesla jazn"},
      {"ž", "ž", "z"},
      {"Straße", "Straße", "StraSse"},
      {"Đorđe", "Dorde", "Djordje"},
      {"ÀÆÇÑØÞÿ", "ÀÆÇÑØÞÿ", "AACNOBy"},
      {"Ťť Ůů Ľľ", "Tt Uu Ll", "Ťť Ůů Ľľ"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(RemoveDiacritics(c.text), c.base);
    QString inPlace = c.text;
    EXPECT_EQ(RemoveDiacriticsInPlace(inPlace), c.base);
    EXPECT_EQ(inPlace, c.base);
    EXPECT_EQ(ToASCIIText(c.text), c.ascii);
  }
  EXPECT_EQ(BaseLetter(u'Ő'), QChar(u'O'));
  EXPECT_EQ(ASCIICharText(u'ß'), "Ss");
}

TEST(LibStringsEncodings, HtmlReferences) {
  EXPECT_EQ(HtmlEncodePL("a<ó"), "a<&#243;");
  EXPECT_EQ(HtmlEncodePL(kPolishSmall + kPolishCapital),
            "&#261;&#263;&#281;&#322;&#324;&#243;&#347;&#378;&#380;"
            "&#260;&#262;&#280;&#321;&#323;&#211;&#346;&#377;&#379;");
  EXPECT_EQ(HtmlEncodePL("A & B > C"), "A & B > C");
  // Escaping does not touch the ampersands it inserts: ł ends as &#322;, not &amp;#322;.
  EXPECT_EQ(HtmlEscapePL("Kowalski & <Syn> \"ł\" 'x'"),
            "Kowalski &amp; &lt;Syn&gt; &quot;&#322;&quot; &#39;x&#39;");
}

// Written out in Windows-1250, the converted text reads as ISO-8859-2.
TEST(LibStringsEncodings, ToISO88592ReadsAsIsoWhenWrittenInWindows1250) {
  const QString text = QStringLiteral("Zażółć GĘŚLĄ jaźń ŹRÓDŁO Świątek ąŚź");
  // ą is byte B1 in ISO-8859-2, and B1 in Windows-1250 is ±, so ToISO88592 has to turn ą into ±
  // for the written byte to come out right.
  const QByteArray written = EncodeCodePage(ToISO88592(text), TCodePage::Windows1250);
  EXPECT_EQ(DecodeCodePage(written, TCodePage::Iso8859_2), text);
  EXPECT_EQ(written, EncodeCodePage(text, TCodePage::Iso8859_2));
}

TEST(LibStringsEncodings, ToCodePage) {
  QByteArray all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = char(i);
  const QString decoded = FromAnsi(all);
  EXPECT_EQ(ToCodePage(decoded, 1250), all) << "every Windows-1250 byte survives the round trip";

  EXPECT_EQ(ToCodePage("żółć", 1250), QByteArray("\xBF\xF3\xB3\xE6"));
  EXPECT_EQ(ToCodePage("żółć", 852), QByteArray("\xBE\xA2\x88\x86"));
  EXPECT_EQ(ToCodePage("żółć", 28592), QByteArray("\xBF\xF3\xB3\xE6"));
  // The żółć bytes are the same in both pages, so ą and ś, B9 and 9C in Windows-1250, are what
  // tells 28592 from 1250.
  EXPECT_EQ(ToCodePage("ąś", 28592), QByteArray("\xB1\xB6"));
  EXPECT_EQ(ToCodePage("a€ж", 28592), QByteArray("a??"));
  EXPECT_THROW(ToCodePage("a", 437), EConvertError);
}

TEST(LibStringsEncodings, PosNoCasePL) {
  struct Case {
    QString sub, text;
    int expected;
  } cases[] = {
      {"ŁÓDŹ", "miasto łódź", 8}, {"żÓł", "ŻÓŁW", 1}, {"x", "abc", 0}, {"", "abc", 0}, {"abcd", "abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub.toStdString());
    // Positions count from 1. ANSI has one byte per letter, so a byte position equals a letter
    // position.
    EXPECT_EQ(PosNoCasePL(ToAnsi(c.sub), ToAnsi(c.text)), c.expected);
  }
}

TEST(LibStringsNames, StrAsSurname) {
  struct Case {
    QString text;
    // When set, a word part made of Roman digits keeps its capitals: XIV and IIC stay, while IIB
    // holds a B and becomes Iib.
    bool roman;
    QString expected;
  } cases[] = {
      {"", false, ""},
      {"x", false, "X"},
      {"o'brien", false, "O'Brien"},
      {"ALFA BETA", false, "Alfa Beta"},
      {"ALFA-BETA", false, "Alfa-Beta"},
      {"ŻÓŁTY-ŚLĄSKI", false, "Żółty-Śląski"},
      {"BIURO NR XIV", true, "Biuro Nr XIV"},
      {"BIURO NR XIV", false, "Biuro Nr Xiv"},
      {"FIRMA HANDLOWA SP. Z O.O.", false, "Firma Handlowa Sp. z o.o."},
      {"firma sp.z o.o.", false, "Firma Sp.z o.o."},
      {"SZKOŁA IM. JANA W KRAKOWIE", false, "Szkoła im. Jana w Krakowie"},
      {"UL. DŁUGA 5A", false, "ul. Długa 5A"},
      {"KOWALSKI I SYN SA", false, "Kowalski i Syn Sa"},
      {"KOWALSKI SA SP. J.", false, "Kowalski SA Sp. J."},
      {"ZESPÓŁ 2/IIC", true, "Zespół 2/IIC"},
      {"ZESPÓŁ 2/IIB", true, "Zespół 2/Iib"},
      {"A  B", true, "A  B"},
      {"(warszawa) (praga)", false, "(warszawa) (Praga)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(StrAsSurname(c.text, c.roman), c.expected);
  }
}
