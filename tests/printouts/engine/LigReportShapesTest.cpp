// Shapes, rules and images on the report canvas, and the HTML copy that the
// canvas operations write.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <sys/stat.h>

#include "platform/core/CodePages.h"
#include "platform/ui/Graphics.h"
#include "tests/printouts/engine/ReportFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// A bitmap of one colour.
TBitmap Picture(int AWidth, int AHeight, TColor AColor = clRed) {
  TBitmap b(AWidth, AHeight);
  b.Canvas().Brush().SetColor(AColor);
  b.Canvas().FillRect(Rect(0, 0, AWidth, AHeight));
  return b;
}

// The pictures drawn on one page, counted from 0, in the order they were drawn. The tests rely on
// that order when they pick a picture by index.
std::vector<TCanvasOp> Images(const TLigReport& R, int APage) {
  return R.Pages()->GetPage(APage)->Ops.OfKind(TCanvasOp::StretchDraw);
}

// Restores a canvas hook when it goes.
template <class H>
struct HookScope {
  H& Hook;
  H Saved;
  // Saved takes the old value in the initialiser list, before the body replaces it. Hook is a
  // reference, so the assignment changes the global itself.
  explicit HookScope(H& AHook, H AValue) : Hook(AHook), Saved(AHook) { Hook = std::move(AValue); }
  // Runs on an early return from a failed ASSERT too, so a test's hook never outlives the locals
  // it captured.
  ~HookScope() { Hook = Saved; }
};

TEST_F(LigReportTest, ShapesInMillimetres) {
  UiTest::MessageCapture capture;
  TLigReport* r = NewReport();
  r->BeginDoc();
  // Shape parameters are millimetres from the start of the print area, while recorded operations
  // hold page pixels, so the margins are added to the expected values.
  const int left = r->pcStartingLeft(), top = r->pcStartingTop();
  r->DrawLine(QStringLiteral("10, 10, 100, 10"));
  r->DrawRectangle(QStringLiteral("10,20,50,40,2,blue"));
  r->DrawRectangle(QStringLiteral("10,20,50,40,2,blue,yellow"));
  r->DrawEllipse(QStringLiteral("10 50 30 60"));
  r->DrawTriangle(QStringLiteral("0,0,10,0,5,8,1,red,lime"));
  // Three numbers for a line and four for a triangle are too few. Each call draws nothing and
  // shows one message, so the counts below stay at one line and one polygon.
  r->DrawLine(QStringLiteral("1,2,3"));
  r->DrawTriangle(QStringLiteral("1,2,3,4"));
  r->EndDoc(false);
  const TCanvasRecording& ops = r->Pages()->GetPage(0)->Ops;
  // CompareWithGolden returns an empty string when the texts match, and otherwise something to
  // show in the failure.
  EXPECT_EQ(UiTest::CompareWithGolden(ops.ToText(), Golden("shapes")), QString());

  const auto lines = ops.OfKind(TCanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].PenWidth, 5);
  EXPECT_EQ(lines[0].PenColor, clBlack);
  EXPECT_EQ(lines[0].PenStyle, psSolid);
  EXPECT_EQ(lines[0].R, Rect(left + r->MM_ToPixelsH(10), top + r->MM_ToPixelsV(10), left + r->MM_ToPixelsH(100),
                             top + r->MM_ToPixelsV(10)));
  // From 10 to 100 mm is 90 mm. The tolerance covers rounding to whole pixels, one of which is
  // about 0.085 mm at 300 dpi.
  EXPECT_NEAR(r->PixelsToMM_H(lines[0].R.Right - lines[0].R.Left), 90, 0.1);

  const auto rects = ops.OfKind(TCanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].BrushStyle, bsClear);  // six items: no fill
  EXPECT_EQ(rects[1].BrushStyle, bsSolid);  // seven: the seventh fills it
  EXPECT_EQ(rects[1].BrushColor, clYellow);
  EXPECT_EQ(rects[1].PenColor, clBlue);
  EXPECT_EQ(rects[1].PenWidth, 6);  // round(2 x 3.125)
  ASSERT_EQ(ops.OfKind(TCanvasOp::Polygon).size(), 1u);
  EXPECT_EQ(ops.OfKind(TCanvasOp::Polygon)[0].Points.size(), 3u);

  // The messages come in call order: first the line, then the triangle.
  ASSERT_EQ(capture.Calls().size(), 2u);
  EXPECT_EQ(capture.Calls()[0].Text, QStringLiteral("(TLigReport.DrawLine) Brak 4 współrzędnych do narysowania lini!"));
  EXPECT_EQ(capture.Calls()[1].Function, QStringLiteral("MsgWarning"));
}

// A width with a percent sign is a share of the print width and is capped at all of it; without
// the sign it is in millimetres. A rule is centred unless X gives its start.
TEST_F(LigReportTest, RulesFromParameters) {
  TLigReport* r = NewReport();
  r->BeginDoc();
  const int width = r->pcPixelPrintWidth(), left = r->pcStartingLeft();
  struct {
    const char* Params;
    // Pixels from the left edge of the print area; the margin is added in the checks.
    int Left, Right;
  } cases[] = {
      {"WIDTH=150%", 0, width},
      {"WIDTH = 50", (width - r->MM_ToPixelsH(50)) / 2, (width - r->MM_ToPixelsH(50)) / 2 + r->MM_ToPixelsH(50)},
      {"X=10 WIDTH=50%", r->MM_ToPixelsH(10), r->MM_ToPixelsH(10) + width / 2},
  };
  for (const auto& c : cases) {
    // The rules collect on one page, so the lines already there are counted first and the new ones
    // are found after them.
    const int before = int(r->Pages()->GetPage(0)->Ops.OfKind(TCanvasOp::LineTo).size());
    const int y = r->CursorY();
    r->cmd_HorRule(QString::fromLatin1(c.Params));
    const auto lines = r->Pages()->GetPage(0)->Ops.OfKind(TCanvasOp::LineTo);
    ASSERT_EQ(int(lines.size()), before + 3) << c.Params;
    const TColor colours[] = {RGB(140, 140, 140), clBlack, RGB(190, 190, 190)};
    // A rule is three lines, each one pixel thick and one pixel below the last: grey, black, light
    // grey. The first lies half a line below the cursor.
    for (int k = 0; k < 3; ++k) {
      const TCanvasOp& l = lines[size_t(before + k)];
      EXPECT_EQ(l.R.Left, left + c.Left) << c.Params;
      EXPECT_EQ(l.R.Right, left + c.Right) << c.Params;
      EXPECT_EQ(l.PenColor, colours[k]);
      EXPECT_EQ(l.PenWidth, 1);
      EXPECT_EQ(l.R.Top, r->pcStartingTop() + y + r->LineSpace() / 2 + k);
    }
    EXPECT_EQ(r->CursorY(), y + r->LineSpace()) << c.Params;  // the rule ends its line
  }
  r->EndDoc(false);
}

TEST_F(LigReportTest, HeaderAndFooterRules) {
  TLigReport* r = NewReport();
  // Both rules are asked for before BeginDoc, so the first page carries them as well as the
  // second.
  r->HeaderHR();
  r->FooterHR();
  r->BeginDoc();
  r->NewPage();
  r->EndDoc(false);
  ASSERT_EQ(r->PageCount(), 2);
  EXPECT_EQ(UiTest::CompareWithGolden(PagesText(*r), Golden("running-rules")), QString());
  for (int p = 0; p < 2; ++p) {
    const auto lines = r->Pages()->GetPage(p)->Ops.OfKind(TCanvasOp::LineTo);
    // Two rules of three lines each. Indexes 0 to 2 are the header, above the print area, and 3 to
    // 5 the footer, which starts no higher than the last text line.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_LT(lines[0].R.Top, r->pcStartingTop());
    EXPECT_GT(lines[3].R.Top, r->pcStartingTop() + r->pcPixelPrintHeight() - r->LineSpace());
  }
}

TEST_F(LigReportTest, ImagesAtTheCursor) {
  TLigReport* r = NewReport();
  r->BeginDoc();
  const int width = r->pcPixelPrintWidth(), height = r->pcPixelPrintHeight();
  // One image pixel is 1/300 inch, so one printer pixel here.
  r->PutImage(Picture(200, 100), 1);
  ASSERT_EQ(Images(*r, 0).size(), 1u);
  EXPECT_EQ(Images(*r, 0)[0].R, Bounds(r->pcStartingLeft(), r->pcStartingTop(), 200, 100));
  // Placing a picture moves the cursor down by its height.
  EXPECT_EQ(r->CursorY(), 100);
  // Scales that are no positive number draw at scale 1.
  r->PutImage(Picture(10, 10), 0);
  r->PutImage(Picture(10, 10), std::nan(""));
  // Index 2 is the picture with the NaN scale, after the first one and the one with scale 0.
  EXPECT_EQ(Images(*r, 0)[2].R.Width(), 10);
  // Wider than the line: shrunk to the print width.
  r->PutImage(Picture(width * 2, 100), 1);
  EXPECT_EQ(Images(*r, 0)[3].R.Width(), width);
  EXPECT_EQ(Images(*r, 0)[3].R.Height(), 50);

  // Taller than the room left: on the next page.
  r->MoveCursorY(200);
  r->PutImage(Picture(100, height / 2 + 10), 1);
  ASSERT_EQ(r->PageCount(), 2);
  ASSERT_EQ(Images(*r, 1).size(), 1u);
  // The cursor now stands below the picture, so its top is the cursor less the picture's height.
  // This holds wherever the new page puts its first line.
  EXPECT_EQ(Images(*r, 1)[0].R.Top, r->pcStartingTop() + r->CursorY() - (height / 2 + 10));
  // Taller than a page: cut to the printable height.
  r->PutImage(Picture(100, height * 2), 1);
  const auto third = Images(*r, r->PageCount() - 1);
  ASSERT_FALSE(third.empty());
  EXPECT_EQ(third.back().R.Height(), height);
  EXPECT_EQ(third.back().R.Width(), 50);

  // A background image leaves the cursor alone.
  const int y = r->CursorY();
  // The first flag centres the picture across the print width. The second, used further down,
  // stretches it over the whole print area whatever its own size.
  r->PutBGImage(Picture(300, 300), true, false);
  EXPECT_EQ(r->CursorY(), y);
  const TRect bg = Images(*r, r->PageCount() - 1).back().R;
  EXPECT_EQ(bg.Left, r->pcStartingLeft() + (width - 300) / 2);
  r->PutBGImage(Picture(30, 30), false, true);
  EXPECT_EQ(Images(*r, r->PageCount() - 1).back().R, Bounds(r->pcStartingLeft(), r->pcStartingTop(), width, height));
  r->EndDoc(false);

  // Here a picture pixel counts as 1/96 inch: 96 pixels are one inch, or 300 printer pixels.
  // PutImage above takes them one to one.
  EXPECT_EQ(r->ImagePixelWidth(Picture(96, 10)), 300);
}

TEST_F(LigReportTest, ImageFiles) {
  TempDir dir;
  const QString bmp = dir.File(QStringLiteral("logo.bmp"));
  Picture(40, 20).SaveToFile(bmp);
  const QString fifo = dir.File(QStringLiteral("pipe.bmp"));
  // Opening a FIFO for reading blocks until something opens it for writing, so a loader that tried
  // would hang the test.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  // A stored Windows path falls back to the bare name under the program's Data folder.
  QDir app(QCoreApplication::applicationDirPath());
  ASSERT_TRUE(app.mkpath(QStringLiteral("Data")));
  const QString fallback = app.filePath(QStringLiteral("Data/tarvo-canvas-test.bmp"));
  Picture(30, 15).SaveToFile(fallback);
  // The fallback file lies in the program's own folder, not in the temporary one, so it is removed
  // here even when an ASSERT leaves the test early.
  struct Cleanup {
    QString F;
    ~Cleanup() { QFile::remove(F); }
  } cleanup{fallback};

  // Width is looked at only when a picture is expected. The stored path has backslashes and a
  // drive letter, so just its last part can be found, and 30 shows that the file from the Data
  // folder was drawn. A missing file, a FIFO, a folder and an empty name draw nothing.
  struct {
    QString Name;
    int Drawn;
    int Width;
  } cases[] = {
      {bmp, 1, 40},
      {QStringLiteral("C:\\Dziekanat\\Szablony\\tarvo-canvas-test.bmp"), 1, 30},
      {dir.File(QStringLiteral("missing.bmp")), 0, 0},
      {fifo, 0, 0},
      {dir.Path(), 0, 0},
      {QString(), 0, 0},
  };
  for (const auto& c : cases) {
    // The capture and the report are new for each case, so pictures and messages cannot carry
    // over.
    UiTest::MessageCapture capture;
    TLigReport* r = NewReport();
    r->BeginDoc();
    QElapsedTimer t;
    t.start();
    r->LoadPutImage(c.Name, 1);
    EXPECT_LT(t.elapsed(), 5000) << c.Name.toStdString();  // a FIFO is not opened
    const auto images = Images(*r, 0);
    ASSERT_EQ(int(images.size()), c.Drawn) << c.Name.toStdString();
    if (c.Drawn) {
      EXPECT_EQ(images[0].R.Width(), c.Width);
    }
    // LoadPutImage passes over a file it cannot use without a message, unlike the background
    // picture below.
    EXPECT_TRUE(capture.Calls().empty()) << c.Name.toStdString();
    r->EndDoc(false);
    r->Free();
  }

  UiTest::MessageCapture capture;
  TLigReport* r = NewReport();
  r->BeginDoc();
  // The FIFO is reported as a file that does not exist and draws nothing; the bitmap after it is
  // still drawn.
  r->LoadPutBGImage(fifo, false, false);
  r->LoadPutBGImage(bmp, false, false);
  EXPECT_EQ(Images(*r, 0).size(), 1u);
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Text, QStringLiteral("Plik ") + fifo + QStringLiteral(" nie istnieje!"));
  r->EndDoc(false);
}

TEST_F(LigReportTest, DatabaseImagesThroughTheHook) {
  TJPEGImage photo;
  photo.Assign(Picture(120, 80, clBlue));
  QByteArray jpeg = photo.SaveToData();
  // Data shorter than 1000 bytes is not drawn, so the good picture must reach that size. Scattered
  // coloured pixels make the file larger.
  while (jpeg.size() < 1000) {  // a photo of one colour compresses well
    // The height may vary from 80 to 86, but the width stays 120, which the check on the drawn
    // picture needs.
    TBitmap noisy = Picture(120, 80 + jpeg.size() % 7, clBlue);
    for (int i = 0; i < 400; ++i) noisy.SetPixel((i * 37) % 120, (i * 11) % 80, RGB(i % 256, (i * 3) % 256, 7));
    photo.Assign(noisy);
    jpeg = photo.SaveToData();
  }
  // The four ways a read can end: drawn; 999 bytes, passed over in silence; long enough but no
  // JPEG, with a warning; no hook installed, with a message that names it.
  struct {
    const char* Name;
    QByteArray Data;
    bool Installed;
    int Drawn;
    const char* Message;
  } cases[] = {
      {"jpeg", jpeg, true, 1, nullptr},
      {"999 bytes", jpeg.left(999), true, 0, nullptr},
      {"no jpeg", QByteArray(2000, 'x'), true, 0, "Nieprawidłowy format pliku JPG.||||"},
      {"no hook", jpeg, false, 0, "Zmienna REP_SQLSelectBLOB nie została zainicjowana!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QStringList asked;
    TSelectBlobHook hook;
    // Otherwise the hook stays empty, and the scope below puts that empty function in the global.
    if (c.Installed)
      hook = [&](const QString& T, const QString& S, const QString& B, const QString& Id, const QString& K,
                 QByteArray& AData) {
        asked << T << S << B << Id << K;
        AData = c.Data;
        return true;
      };
    // Declared after asked, so the global is restored before the list that the hook writes to is
    // destroyed.
    HookScope<TSelectBlobHook> scope(REP_SQLSelectBLOB, hook);
    UiTest::MessageCapture capture;
    TLigReport* r = NewReport();
    r->BeginDoc();
    r->LoadFromDBPutImage(QStringLiteral(" S_PHOTOS "), QStringLiteral("PH_SIZE"), QStringLiteral("PH_DATA"),
                          QStringLiteral("17"), 1, QStringLiteral("STUD_ID"));
    r->EndDoc(false);
    EXPECT_EQ(int(Images(*r, 0).size()), c.Drawn);
    if (c.Drawn) {
      EXPECT_EQ(Images(*r, 0)[0].R.Width(), 120);
    }
    if (c.Installed) {
      // The table name was passed with blanks around it and reaches the hook trimmed. The
      // arguments keep their order, with the key field last.
      EXPECT_EQ(asked, QStringList({"S_PHOTOS", "PH_SIZE", "PH_DATA", "17", "STUD_ID"}));
    }
    if (c.Message) {
      ASSERT_EQ(capture.Calls().size(), 1u);
      EXPECT_TRUE(capture.Calls()[0].Text.startsWith(QString::fromUtf8(c.Message))) << capture.Calls()[0].Text.toStdString();
    } else {
      EXPECT_TRUE(capture.Calls().empty());
    }
    r->Free();
  }
}

TEST_F(LigReportTest, HtmlFragmentsOfTheOperations) {
  TLigReport* r = NewReport();
  r->BeginDoc();
  r->GenerateHTML = true;
  // The operations run on one report in this order and depend on it: size 12 writes nothing
  // because size 11 already gave HTML size 4, and the second bold writes nothing because bold is
  // on. A horizontal move writes one blank per 2.5 mm and one more, so 20 mm gives 8 + 1 = 9. A
  // position beyond the page is cut to the print width, and a negative one writes nothing.
  struct {
    const char* Name;
    std::function<void()> Op;
    QString Want;
  } cases[] = {
      {"font size", [&] { r->SetFontSize(11); }, QStringLiteral("<FONT size=4>\r\n")},
      {"same html size", [&] { r->SetFontSize(12); }, QString()},
      {"colour", [&] { r->SetFontColorSTR(QStringLiteral("red")); }, QStringLiteral("<FONT color=\"red\">\r\n")},
      {"quoted colour", [&] { r->SetFontColorSTR(QStringLiteral("x\" onload=\"y")); },
       QStringLiteral("<FONT color=\"x&quot; onload=&quot;y\">\r\n")},
      {"bold", [&] { r->SetBold(true); }, QStringLiteral(" <B> ")},
      {"bold again", [&] { r->SetBold(true); }, QString()},
      {"italic off", [&] { r->SetItalic(true); r->SetItalic(false); }, QStringLiteral(" <I>  </I> ")},
      {"underline", [&] { r->SetUnderline(true); }, QStringLiteral(" <U> ")},
      {"strikeout", [&] { r->SetStrikeout(true); }, QString()},
      {"alignment", [&] { r->SetTextAlignmentSTR(QStringLiteral("środek")); }, QStringLiteral("<DIV align=center>\r\n")},
      {"left", [&] { r->SetTextAlignmentSTR(QStringLiteral("cokolwiek")); }, QStringLiteral("<DIV align=left>\r\n")},
      {"cursor x", [&] { r->cmd_SetCursorX(QStringLiteral("20"), 1); }, QStringLiteral("&nbsp;").repeated(9)},
      {"cursor x beyond the page", [&] { r->cmd_SetCursorX(QStringLiteral("1e9"), 0); },
       QStringLiteral("&nbsp;").repeated(int(Round(r->PixelsToMM_H(r->pcPixelPrintWidth()) / 2.5)) + 1)},
      {"cursor x negative", [&] { r->cmd_SetCursorX(QStringLiteral("-5"), 0); }, QString()},
      {"cursor y", [&] { r->cmd_SetCursorY(QStringLiteral("20"), 1); }, QString()},
      {"text from data", [&] {
         // The moves before this case left the cursor elsewhere on the line; it is put back to the
         // start before the text is written.
         r->MoveCursorX(0);
         r->WriteLine(QStringLiteral("a<b & c>d"), woBreakLine);
       },
       QStringLiteral("a&lt;b &amp; c&gt;d <BR>")},
      {"text continued", [&] { r->WriteLine(QStringLiteral("x")); }, QStringLiteral("x")},
      {"new line", [&] { r->NewLine(true); }, QStringLiteral("<BR>\r\n")},
      {"quiet new line", [&] { r->NewLine(false); }, QString()},
      {"new page", [&] { r->NewPage(); }, QStringLiteral("<BR><BR><BR>\r\n")},
      {"rule", [&] { r->HR(QString(), QStringLiteral("WIDTH=50")); }, QStringLiteral("<HR>\r\n")},
      {"angle", [&] { r->WriteAngle(QStringLiteral("kąt"), 90); }, QStringLiteral("kąt <BR>")},
      {"counting", [&] { r->CountingPages = true; r->WriteLine(QStringLiteral("nic"), woBreakLine);
                         // While pages are being counted neither the text nor the line break adds
                         // HTML. The flag is cleared again before the report is closed.
                         r->NewLine(true); r->CountingPages = false; }, QString()},
  };
  for (const auto& c : cases) {
    // Emptied before each operation, so Want is just the fragment which that operation adds.
    r->HTML.clear();
    c.Op();
    EXPECT_EQ(r->HTML, c.Want) << c.Name;
  }
  r->EndDoc(false);
}

TEST_F(LigReportTest, TitleRowRepeatedOnANewPageStaysOutOfTheHtml) {
  TLigReport* r = NewReport();
  r->GenerateHTML = true;
  r->BeginDoc();
  int repeated = 0;
  // Stands in for the table code: it counts its calls and writes HTML as a real title row would.
  r->RepeatTitleRow = [&] {
    ++repeated;
    r->AddHTML(QStringLiteral("<TR><TD>Nazwisko</TD></TR>"));
  };
  r->NewPage();
  EXPECT_EQ(repeated, 0);  // only while a row is recorded
  r->SetTableMode(tmToMemory);
  // The first new page has written its line breaks already; they are removed so that the
  // comparison covers the second alone.
  r->HTML.clear();
  r->NewPage();
  EXPECT_EQ(repeated, 1);
  // The callback did run and did add its row, yet only the page break is left: what is written
  // during the repetition is dropped, since the HTML copy has the title row once already.
  EXPECT_EQ(r->HTML, QStringLiteral("<BR><BR><BR>\r\n"));
  r->SetTableMode(tmOff);
  r->EndDoc(false);
}

TEST_F(LigReportTest, HtmlCopySavedAtTheEnd) {
  TempDir dir;
  const QString file = dir.File(QStringLiteral("kopia.html"));
  QStringList asked;
  // Answers the save dialog with the file name and notes what the dialog was set up with.
  UiTest::SaveDialogResponder responder([&](const TSaveDialog& D) {
    asked << D.DefaultExt << D.Filter << D.Title;
    return file;
  });
  TLigReport* r = NewReport();
  r->GenerateHTML = true;
  r->BeginDoc();
  r->WriteLine(QStringLiteral("Zaświadczenie"), woBreakLine);
  r->EndDoc(false);
  EXPECT_TRUE(asked.isEmpty());  // only the last document saves
  r->EndDoc(true);
  // Three texts are noted per dialog, so three in all means it was opened once.
  ASSERT_EQ(asked.size(), 3);
  EXPECT_EQ(asked[0], QStringLiteral("HTML"));
  EXPECT_EQ(asked[2], QStringLiteral("Podaj nazwę pliku HTML"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file is in the code page its header names, not in UTF-8, so it has to be decoded before
  // the Polish letters can be compared.
  const QString saved = FromAnsi(f.readAll());
  EXPECT_EQ(saved, QStringLiteral("<html>\r\n<head>\r\n  <meta http-equiv=\"Content-Type\" content=\"text/html; "
                                  "charset=windows-1250\"></head>\r\n\r\n<BODY>\r\n <basefont face=\"Arial, "
                                  "Verdana, Tahoma\">\r\nZaświadczenie <BR>\r\n</body>\r\n</html>\r\n"));
}

TEST_F(LigReportTest, MailPerPerson) {
  {
    // With an empty mail hook, the first SendMail shows a message and turns EnableSendMail off for
    // this report.
    HookScope<TSendMailHook> none(REP_SQLSendMail, nullptr);
    // With mail off the copy is offered as a file at the end.
    UiTest::SaveDialogResponder cancel([](const TSaveDialog&) { return QString(); });
    UiTest::MessageCapture capture;
    TLigReport* r = NewReport();
    r->GenerateHTML = r->EnableSendMail = true;
    r->BeginDoc();
    r->SendMail(QStringLiteral("a@b.pl"), QStringLiteral("Temat"));
    EXPECT_FALSE(r->EnableSendMail);
    ASSERT_EQ(capture.Calls().size(), 1u);
    EXPECT_EQ(capture.Calls()[0].Text, QStringLiteral("Zmienna REP_SQLSendMail nie została zainicjowana!"));
    r->EndDoc(true);
    r->Free();
  }
  QStringList sent;
  HookScope<TSendMailHook> hook(REP_SQLSendMail, [&](const QString& To, const QString& A2, const QString& A3,
                                                      const QString& S, const QString& Html, const QString& B,
                                                      const QString& A7, QString&) {
    // The arguments become one line of text. Of the page only the part with index 6 is kept: the
    // HTML head and the opening of the body fill parts 0 to 5, so this is the first line of the
    // person's own text.
    sent << QStringList({To, A2, A3, S, Html, B.section(QStringLiteral("\r\n"), 6, 6), A7}).join(QLatin1Char('|'));
  });
  UiTest::MessageCapture capture;
  TLigReport* r = NewReport();
  r->GenerateHTML = r->EnableSendMail = true;
  r->BeginDoc();
  r->WriteLine(QStringLiteral("Anna"), woBreakLine);
  r->SendMail(QStringLiteral("anna@uczelnia.pl"), QStringLiteral("Decyzja"));
  r->WriteLine(QStringLiteral("Jan"), woBreakLine);
  // Without an address nothing is sent, but the person is still counted in the summary.
  r->SendMail(QString(), QStringLiteral("Decyzja"));
  r->EndDoc(true);
  EXPECT_EQ(sent, QStringList({QStringLiteral("anna@uczelnia.pl|||Decyzja|T|Anna <BR>|")}));
  // The one message is the summary shown at the end: two people, one of them without an address.
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_TRUE(capture.Calls()[0].Text.endsWith(
      QStringLiteral("Liczba osób zaznaczonych : 2  Liczba osób bez adresu   : 1")));
  // No text is left over after the last person.
  EXPECT_TRUE(r->HTML.isEmpty());
}

TEST_F(LigReportTest, WrittenPagesPrintToPdf) {
  TLigReport* r = NewReport();
  r->BeginDoc();
  r->SetFontSize(12);
  r->WriteLine(QStringLiteral("Protokół egzaminu{@}z chemii"), woBreakLine);
  r->DrawLine(QStringLiteral("10,30,100,30"));
  r->PutImage(Picture(300, 300), 1);
  r->NewPage();
  r->WriteLine(QStringLiteral("Strona druga"), woBreakLine);
  r->EndDoc(true);
  TempDir dir;
  // PrintedPdf gives the number of pages and the text found in the printed file.
  const auto [pages, out] = PrintedPdf(*r, dir.File(QStringLiteral("written.pdf")));
  EXPECT_EQ(pages, 2);
  // The pieces on either side of {@} are looked for separately, because the mark itself is not
  // part of the printed text.
  for (const char* want : {"Protokół egzaminu", "z chemii", "Strona druga"})
    EXPECT_TRUE(out.contains(QString::fromUtf8(want))) << want << "\n" << out.toStdString();
}

}  // namespace
