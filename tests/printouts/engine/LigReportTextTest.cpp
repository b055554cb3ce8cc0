// Text on the report canvas: the pages that direct calls leave, compared
// with golden operation lists, and the font, colour and cursor rules.
#include <gtest/gtest.h>

#include <functional>

#include "tests/printouts/engine/ReportFixture.h"

namespace {

// A narrow column (90 mm) so that paragraphs wrap after a few words.
void NarrowPage(TLigReport& R) {
  // Has to run before BeginDoc, because the top and left margin setters throw once a document is
  // open.
  R.SetMarginTop(30);
  R.SetMarginLeft(60);
  R.SetMarginRight(60);
}

// The leading "1. " gives the hanging indent and "~" is a hard space;
// ParagraphIsIndentedAndJustified relies on both.
const char* const LongParagraph =
    "1. Student składa podanie o przedłużenie sesji do dziekana wydziału w terminie czternastu dni od "
    "ogłoszenia wyników; do podania dołącza zaświadczenie~lekarskie lub inne dokumenty uzasadniające prośbę.";

// Golden names the expected file. Write holds just the drawing calls, since the test opens and
// closes the document around it.
struct TPageCase {
  const char* Golden;
  std::function<void(TLigReport&)> Write;
};

// "{@}" breaks a line inside a text. A WriteLine without woBreakLine leaves the line open, so the
// next text continues on it.
const TPageCase PageCases[] = {
    {"paragraph", [](TLigReport& R) { R.WriteLine(QString::fromUtf8(LongParagraph), woBreakLine); }},
    {"line-breaks", [](TLigReport& R) { R.WriteLine(QStringLiteral("pierwsza{@}druga"), woBreakLine); }},
    {"clipped",
     [](TLigReport& R) {
       // The same paragraph as in the first case, now without wrapping. The text after it records
       // where the cursor went once the long line was finished.
       R.WordWrap = false;
       R.WriteLine(QString::fromUtf8(LongParagraph), woBreakLine);
       R.WriteLine(QStringLiteral("następny"), woBreakLine);
     }},
    {"word-moved",
     [](TLigReport& R) {
       // The first call leaves the line open and partly filled, so the long word that follows has
       // to be measured against the space left, not against the full column.
       R.WriteLine(QStringLiteral("Wydział Prawa i Administracji "));
       R.WriteLine(QStringLiteral("Konstantynopolitańczykowianeczka ma"), woBreakLine);
     }},
    {"format-tags",
     [](TLigReport& R) {
       // The first text mixes lower-case tags with an upper-case one. The second has only the
       // upper-case tag, which HasFormatTags does not count, so it is treated as text without
       // formatting.
       R.WriteLine(QStringLiteral("zwykły <b>gruby</b> <i>pochyły</i> <B>pominięty</B>"), woBreakLine);
       R.WriteLine(QStringLiteral("<B>jako tekst</B>"), woBreakLine);
     }},
    {"aligned",
     [](TLigReport& R) {
       // Alignment comes in two ways: as an argument for a single call, and as a setting that
       // later WriteLine calls follow.
       R.WriteLineAligned(taRightJustify, QStringLiteral("do prawej"));
       R.SetTextAlignmentSTR(QStringLiteral("środek"));
       R.WriteLine(QStringLiteral("na środku"), woBreakLine);
     }},
    {"dots",
     [](TLigReport& R) {
       R.WriteDots(QStringLiteral("Imię i nazwisko"), QString(), false, false, false);
       R.WriteDots(QStringLiteral("Data"), QStringLiteral("40"), false, true, false);
     }},
    {"angle",
     [](TLigReport& R) {
       R.WriteAngle(QStringLiteral("obrócony"), 90);
       R.WriteAngle(QStringLiteral("a{@}b"), 45);
     }},
    {"superscript",
     [](TLigReport& R) {
       // The raised digit sits between two pieces of one open line, so the text after it has to
       // return to the normal size and height.
       R.WriteLine(QStringLiteral("100 m"));
       R.WriteUpScr(QStringLiteral("2"));
       R.WriteLine(QStringLiteral(" powierzchni"), woBreakLine);
     }},
    {"header-lines",
     [](TLigReport& R) {
       R.Header(QStringLiteral("L1{@}L2{@}L3"), QStringLiteral("Środek"), QStringLiteral("P1{@}P2"));
       R.WriteLine(QStringLiteral("treść"), woBreakLine);
     }},
};

TEST_F(LigReportTest, PagesOfDirectCallsMatchTheirGoldenFiles) {
  // Each case gets a report of its own, freed at the end, so fonts, alignment and WordWrap set by
  // one case cannot reach the next.
  for (const auto& c : PageCases) {
    SCOPED_TRACE(c.Golden);
    UiTest::MessageCapture capture;
    TLigReport* r = NewReport();
    NarrowPage(*r);
    r->BeginDoc();
    r->SetFontName(QStringLiteral("Arial"));
    r->SetFontSize(11);
    c.Write(*r);
    r->EndDoc(false);
    // The comparison returns an empty string on a match and otherwise a description, which the
    // failure then prints.
    EXPECT_EQ(UiTest::CompareWithGolden(PagesText(*r), Golden(c.Golden)), QString());
    // A message raised while drawing fails the case even if the page matches. The streamed part
    // runs only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(capture.Calls().empty()) << capture.Calls().front().Text.toStdString();
    r->Free();
  }
}

TEST_F(LigReportTest, ParagraphIsIndentedAndJustified) {
  TLigReport* r = NewReport();
  NarrowPage(*r);
  r->BeginDoc();
  r->SetFontSize(11);
  const int left = r->pcStartingLeft();
  // Measured after the font size is set, because the indent is the width of the number in the
  // paragraph's own font.
  const int indent = r->TextWidth(QStringLiteral("1. "));
  r->WriteLine(QString::fromUtf8(LongParagraph), woBreakLine);
  r->EndDoc(false);
  const auto texts = r->Pages()->GetPage(0)->Ops.OfKind(TCanvasOp::TextOut);
  // A first, a middle and a last line are needed below, and the indexing relies on this stop.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0].R.Left, left);
  // Lines after the first start under the text that follows "1. ", not under the number.
  for (size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(texts[i].R.Left, left + indent) << i;
  // Justified lines carry widened gaps; the last line does not.
  EXPECT_TRUE(texts[0].Text.contains(QStringLiteral("  ")));
  EXPECT_FALSE(texts.back().Text.contains(QStringLiteral("  ")));
  // The hard space is one blank wherever it lands.
  QString all;
  // The pieces are joined with nothing between them, so the blank found in the phrase comes from
  // the stored texts themselves.
  for (const auto& t : texts) all += t.Text;
  EXPECT_TRUE(all.contains(QStringLiteral("zaświadczenie lekarskie")));
  EXPECT_FALSE(all.contains(QLatin1Char('~')));
}

TEST_F(LigReportTest, HeaderListsEndOnOneBaseline) {
  TLigReport* r = NewReport();
  r->SetMarginTop(30);
  r->BeginDoc();
  r->Header(QStringLiteral("L1{@}L2{@}L3"), QStringLiteral("Środek"), QStringLiteral("P1{@}P2"));
  r->EndDoc(false);
  // -1 means the text was not found. The check above zero catches a missing "L3", and the
  // equalities then catch the other two.
  int y[3] = {-1, -1, -1};
  for (const auto& op : r->Pages()->GetPage(0)->Ops.OfKind(TCanvasOp::TextOut)) {
    if (op.Text == QLatin1String("L3")) y[0] = op.R.Top;
    if (op.Text == QStringLiteral("Środek")) y[1] = op.R.Top;
    if (op.Text == QLatin1String("P2")) y[2] = op.R.Top;
  }
  EXPECT_GT(y[0], 0);
  EXPECT_EQ(y[0], y[1]);
  EXPECT_EQ(y[1], y[2]);
  // The header has to end above the place where body text starts.
  EXPECT_LT(y[0], r->pcStartingTop());
}

TEST_F(LigReportTest, WrapGuardStopsAfterFortyLines) {
  UiTest::MessageCapture capture;
  TLigReport* r = NewReport();
  NarrowPage(*r);
  r->BeginDoc();
  r->SetFontSize(11);
  QStringList words;
  // 246 numbered words of equal length. Even with six on a line they need 41 lines, one more than
  // the guard allows.
  for (int i = 0; i < 41 * 6; ++i) words << QStringLiteral("słowo%1").arg(i, 3, 10, QLatin1Char('0'));
  r->WriteLine(words.join(QLatin1Char(' ')), woBreakLine);
  r->EndDoc(false);
  // One message, not one per remaining word: the guard leaves the loop when it trips.
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Function, QStringLiteral("MsgError"));
  EXPECT_TRUE(capture.Calls()[0].Text.startsWith(
      QStringLiteral("Zawijanie linii tekstu zapętliło się. Awaryjne wyjście z pętli. Bufor: ")));
  // Each line is one TextOut. They are summed over all pages because the paragraph may run past
  // the first one.
  int lines = 0;
  for (int p = 0; p < r->PageCount(); ++p) lines += int(r->Pages()->GetPage(p)->Ops.OfKind(TCanvasOp::TextOut).size());
  EXPECT_EQ(lines, 40);
}

// Only the eight style tags count, opening or closing, anywhere in the text.
TEST(LigReportFormatTags, TextsWithAndWithoutTags) {
  // "2 < 3 <i>" shows that the search goes on after a "<" that starts no tag, and the lone "<"
  // that it stops at the end of the text.
  const struct {
    const char* Text;
    bool Tags;
  } cases[] = {{"", false},          {"zwykły tekst", false}, {"a < b > c", false}, {"<x>y</x>", false},
               {"<b>gruby", true},   {"koniec</s>", true},    {"a<u>b", true},      {"<B>", false},
               {"2 < 3 <i>", true}, {"<", false}};
  for (const auto& c : cases)
    EXPECT_EQ(TLigReport::HasFormatTags(QString::fromUtf8(c.Text)), c.Tags) << c.Text;
}

TEST_F(LigReportTest, ColourNames) {
  // A colour that no row with a recognised name or number gives, so a fall back to the default
  // cannot be mistaken for a parsed value.
  const TColor def = RGB(1, 2, 3);
  // Names ignore case and surrounding blanks. Hexadecimal text reads red, green, blue, while a
  // decimal number is a raw TColor with red in the lowest byte, so 255 is red and 16711680 (255 *
  // 65536) is blue.
  struct {
    const char* Name;
    TColor Want;
  } cases[] = {
      {"red", RGB(255, 0, 0)},        {" Brown ", RGB(110, 60, 0)},   {"skyblue", RGB(166, 202, 240)},
      {"MEDGRAY", RGB(160, 160, 164)}, {"grey", RGB(128, 128, 128)},  {"cream", RGB(255, 251, 240)},
      {"#FF0000", RGB(255, 0, 0)},    {"FF0000", RGB(255, 0, 0)},     {"$00ff80", RGB(0, 255, 128)},
      {"#0G0000", RGB(0, 0, 0)},      {"00FF00", def},                {"#FFF", def},
      {"255", RGB(255, 0, 0)},        {"16711680", RGB(0, 0, 255)},   {"nic", def},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLigReport::ColorByName(QString::fromUtf8(c.Name), def), c.Want) << c.Name;
}

TEST_F(LigReportTest, FontAndCursorCommands) {
  TLigReport* r = NewReport();
  r->BeginDoc();
  r->SetFontSize(12);
  const int pitch12 = r->LineSpace();
  // A size of zero is ignored and 12 stays, whereas too large a size is cut to 1000.
  r->SetFontSize(0);
  EXPECT_EQ(r->iFontSize, 12);
  r->SetFontSize(5000);
  EXPECT_EQ(r->iFontSize, 1000);
  r->SetFontSize(12);
  EXPECT_EQ(r->LineSpace(), pitch12);
  r->SetFontName(QStringLiteral("\"Arial\""));
  EXPECT_EQ(r->sFontName, QStringLiteral("Arial"));

  // The position is given in millimetres, moves the cursor in pixels and is also published as a
  // variable.
  r->cmd_SetCursorX(QStringLiteral("20"), 1);
  EXPECT_EQ(Var("CursorX"), QStringLiteral("20"));
  EXPECT_EQ(r->CursorX(), r->MM_ToPixelsH(20));
  r->cmd_SetCursorY(QStringLiteral("12,5"), 0);
  EXPECT_EQ(r->CursorY(), r->MM_ToPixelsV(12.5));
  r->cmd_SetOffset(QStringLiteral("10"));
  // Pixel 0 lies at the gutter, so the gutter is taken off the margin first. The offset is
  // converted separately, as rounding the sum could differ by a pixel.
  EXPECT_EQ(r->pcStartingLeft(), r->MM_ToPixelsH(r->MarginLeft() - r->GutterLeft()) + r->MM_ToPixelsH(10));

  // VSkip moves by the pitch of the size asked and keeps the font.
  r->MoveCursorY(50);
  const int y = r->CursorY();
  // The pitch of size 20 is measured directly, then 12 is restored before VSkip, so the test can
  // tell that VSkip itself leaves the font alone.
  r->SetFontSize(20);
  const int pitch20 = r->LineSpace();
  r->SetFontSize(12);
  r->VSkip(QStringLiteral("20"));
  EXPECT_EQ(r->CursorY(), y + pitch20);
  EXPECT_EQ(r->iFontSize, 12);
  EXPECT_EQ(r->LineSpace(), pitch12);
  r->EndDoc(false);
}

}  // namespace
