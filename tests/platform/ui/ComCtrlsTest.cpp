// The status bar, the rich-text control, the clipboard and image lists, on
// real offscreen windows.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/UiTest.h"

namespace {

TForm* NewForm(int W, int H) {
  TForm* f = Make<TForm>(nullptr);
  f->SetBounds(0, 0, W, H);
  return f;
}

TEST(StatusBar, PanelsShareTheWidthAndPaintTheirText) {
  TForm* form = NewForm(400, 100);
  auto* bar = Make<TStatusBar>(form);
  bar->SetName(QStringLiteral("sbMain"));
  bar->SetParent(form);
  for (int w : {100, 50, 0}) bar->AddPanel()->SetWidth(w);
  bar->Panels(1)->SetText(QStringLiteral("Proszę czekać..."));
  bool ownerDrawn = false;
  bar->Panels(2)->Style = psOwnerDraw;
  bar->OnDrawPanel = [&](TStatusBar* B, TStatusPanel* P, const TRect& R) {
    ownerDrawn = P == B->Panels(2);
    B->Canvas().Brush().SetColor(clRed);
    B->Canvas().FillRect(R);
  };
  UiTest::ShowAndWait(form);
  EXPECT_EQ(bar->BoundsRect(), Rect(0, 81, 400, 100));  // aligned to the bottom
  EXPECT_EQ(bar->PanelRect(0), Rect(0, 0, 100, 19));
  EXPECT_EQ(bar->PanelRect(2), Rect(150, 0, 400, 19));

  UiTest::PaintRecorder rec;
  const QImage img = UiTest::Grab(bar);
  EXPECT_TRUE(ownerDrawn);
  EXPECT_EQ(UiTest::PixelAt(img, 300, 10), clRed);
  bool textDrawn = false;
  for (const auto& op : rec.OfKind(TCanvasOp::DrawText, QStringLiteral("sbMain")))
    textDrawn |= op.Text == QStringLiteral("Proszę czekać...") && op.R.Left == 103;
  EXPECT_TRUE(textDrawn);
  EXPECT_THROW(bar->Panels(3), EInvalidOperation);

  bar->SetSimplePanel(true);
  bar->SetSimpleText(QStringLiteral("Gotowe"));
  rec.Clear();
  UiTest::Grab(bar);
  EXPECT_EQ(rec.OfKind(TCanvasOp::DrawText, QStringLiteral("sbMain")).at(0).Text, QStringLiteral("Gotowe"));
  form->Free();
}

TEST(RichEdit, SelectionsCarryFormattingAndLineBreaksCountOnce) {
  TForm* form = NewForm(300, 200);
  auto* rich = Make<TRichEdit>(form);
  rich->SetParent(form);
  rich->SetBounds(0, 0, 200, 100);
  rich->SetText(QStringLiteral("Uwaga:\r\nPole <b>Nazwisko</b> jest puste"));
  EXPECT_EQ(rich->LineCount(), 2);
  EXPECT_EQ(rich->Lines().at(1), QStringLiteral("Pole <b>Nazwisko</b> jest puste"));

  // The tag begins after 6 characters, one line break and "Pole ".
  rich->SetSelStart(12);
  rich->SetSelLength(3);
  EXPECT_EQ(rich->SelText(), QStringLiteral("<b>"));
  rich->SetSelText(QString());
  rich->SetSelStart(12);
  rich->SetSelLength(8);
  EXPECT_EQ(rich->SelText(), QStringLiteral("Nazwisko"));
  TTextAttributes bold;
  bold.Style = fsBold;
  bold.Color = clRed;
  bold.Size = 12;
  rich->SetSelAttributes(bold);
  const TTextAttributes got = rich->SelAttributes();
  EXPECT_EQ(got.Style, TFontStyles(fsBold));
  EXPECT_EQ(got.Color, clRed);
  EXPECT_EQ(got.Size, 12);
  rich->SetSelStart(20);
  rich->SetSelLength(4);
  rich->SetSelText(QString());
  EXPECT_EQ(rich->Text(), QStringLiteral("Uwaga:\nPole Nazwisko jest puste"));

  // Selections are kept inside the text.
  rich->SetSelStart(1000);
  EXPECT_EQ(rich->SelStart(), int(rich->Text().size()));
  rich->SetSelLength(5);
  EXPECT_EQ(rich->SelLength(), 0);

  // Plain-text mode takes no formatting.
  rich->PlainText = true;
  rich->SetSelStart(0);
  rich->SetSelLength(5);
  TTextAttributes italic;
  italic.Style = fsItalic;
  rich->SetSelAttributes(italic);
  EXPECT_EQ(rich->SelAttributes().Style & fsItalic, 0u);
  form->Free();
}

TEST(RichEdit, DisplayLinesFollowTheWidthAndThePaintShowsTheText) {
  TForm* form = NewForm(300, 200);
  form->SetColor(clWhite);
  auto* rich = Make<TRichEdit>(form);
  rich->SetParent(form);
  rich->SetBounds(0, 0, 300, 150);
  const QString text = QStringLiteral("Jeden dwa trzy cztery pięć sześć siedem osiem dziewięć dziesięć");
  rich->SetText(text);
  rich->SetWidth(700);
  const int wide = rich->DisplayLineCount();
  rich->SetWidth(80);
  const int narrow = rich->DisplayLineCount();
  EXPECT_EQ(wide, 1);
  EXPECT_GT(narrow, 3);
  rich->SetText(QStringLiteral("a\nb\n"));
  EXPECT_EQ(rich->DisplayLineCount(), 2);
  rich->SetText(QString());
  EXPECT_EQ(rich->LineCount(), 0);

  rich->SetText(QStringLiteral("Tekst"));
  rich->SetWidth(300);
  UiTest::ShowAndWait(form);
  const QImage img = UiTest::Grab(rich);
  int dark = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (UiTest::PixelAt(img, x, y) != ColorToRGB(clWindow)) ++dark;
  EXPECT_GT(dark, 10);
  form->Free();
}

TEST(Clipboard, TextAndPicturesRoundTrip) {
  TClipboard* cb = Clipboard();
  cb->Clear();
  EXPECT_FALSE(cb->HasFormat(CF_TEXT));
  cb->SetAsText(QStringLiteral("Zażółć gęślą jaźń\r\ndruga"));
  EXPECT_TRUE(cb->HasFormat(CF_TEXT));
  EXPECT_EQ(cb->AsText(), QStringLiteral("Zażółć gęślą jaźń\r\ndruga"));
  TBitmap pic(3, 2);
  pic.SetPixel(1, 1, clBlue);
  cb->Assign(pic);
  EXPECT_TRUE(cb->HasFormat(CF_BITMAP));
  TBitmap back;
  ASSERT_TRUE(cb->GetBitmap(back));
  EXPECT_EQ(back.Pixel(1, 1), clBlue);
  cb->Clear();
  EXPECT_FALSE(cb->GetBitmap(back));
}

TEST(ImageList, StripsSplitIntoImagesDrawnWithoutTheirMaskedPixels) {
  TImageList list(nullptr);
  list.SetSize(4, 4);
  TBitmap strip(12, 4);
  strip.Canvas().Brush().SetColor(clFuchsia);
  strip.Canvas().FillRect(Rect(0, 0, 12, 4));
  strip.SetPixel(1, 1, clRed);     // image 0
  strip.SetPixel(9, 2, clYellow);  // image 2
  EXPECT_EQ(list.AddMasked(strip, clFuchsia), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.AddMasked(TBitmap(), clFuchsia), -1);

  TBitmap target(10, 10);
  target.Canvas().Brush().SetColor(clWhite);
  target.Canvas().FillRect(Rect(0, 0, 10, 10));
  list.Draw(target.Canvas(), 2, 2, 2);
  EXPECT_EQ(target.Pixel(3, 4), clYellow);
  EXPECT_EQ(target.Pixel(2, 2), clWhite);  // masked: the background stays
  list.Draw(target.Canvas(), 5, 5, 0, false);
  const TColor grey = target.Pixel(6, 6);
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);  // disabled: greyed
  EXPECT_NE(grey, clRed);
  list.Draw(target.Canvas(), 0, 0, 7);  // bad index: nothing

  TBitmap one;
  ASSERT_TRUE(list.GetBitmap(0, one));
  EXPECT_EQ(one.Width(), 4);
  EXPECT_EQ(one.Pixel(1, 1), clRed);
  list.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.Delete(5), EInvalidOperation);
  EXPECT_THROW(list.SetSize(0, 4), EInvalidOperation);
}

}  // namespace
