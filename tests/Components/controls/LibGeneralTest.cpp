// Key filters, the control-tree walks, text fitting, list files, drop-down
// placement and window dragging.
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "Components/colour/LibColors.h"
#include "Components/controls/LigBackground.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "platform/core/Classes.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/controls/Fixtures.h"
#include "tests/support/TestEnv.h"

namespace {

// Drives the edit, panel and form helpers through tables of cases and checks what comes out. The
// fixture adds one edit to its form; the key tests give it a data type, a text and a caret, then
// type into it or call the filter directly, where a refusal shows as an EAbort and a cleared key.
// Prompts land in a MessageCapture and drawing calls in a TCanvasRecording, so their texts,
// colours and points can be compared. Painting and dragging tests show the form first and let the
// event loop run before they read a result.
class LibGeneralTest : public FormFixture {
protected:
  LibGeneralTest() : FormFixture("frmGeneral") {}
  // The base set-up runs before the edit is added, since Form comes from the base class.
  void SetUp() override {
    FormFixture::SetUp();
    Edit = Add<TTestEdit>(Form, Form, QStringLiteral("edValue"));
  }
  // googletest builds a new fixture for each test, so a text, caret or data type does not reach
  // the next test. Within one test they carry over, which is why the table loops set them again
  // for each case.
  TTestEdit* Edit = nullptr;
};

// Three refusals and one repair: a sixth digit and a letter leave the full code as it is, and a
// code without its dash is put right by the key that completes it.
TEST_F(LibGeneralTest, PostalCodeKeepsTheDash) {
  Edit->DataType = edtZIP;
  Edit->Type(QStringLiteral("12345"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("12-345"));
  // The inserted dash moves the caret as well: five digits and one dash put it at 6.
  EXPECT_EQ(Edit->Caret, 6);
  Edit->Type(QStringLiteral("6"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("12-345"));
  Edit->Type(QStringLiteral("a"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("12-345"));
  // A pasted code without its dash gets it at the next key.
  Edit->SetText(QStringLiteral("1234"));
  // Placed by hand so that the 5 lands behind 1234, wherever SetText leaves the caret. The dash
  // then goes in after the second digit: 12345 becomes 12-345.
  Edit->Caret = 4;
  Edit->Type(QStringLiteral("5"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("12-345"));
}

TEST_F(LibGeneralTest, DecimalKeysUnderACommaSeparator) {
  // The expected texts below hold for a comma only, so another separator ends the test here
  // instead of failing case after case.
  ASSERT_EQ(FormatSettings().DecimalSeparator, QChar(u','));
  struct TCase {
    TEditDataType Type;
    QString Keys, Result;
  };
  // Typing goes on after a refused key, so a result shows which keys dropped out: "-1,25" as
  // edtMoneyPositive loses just its minus and "12x,3" as edtMoney just its x.
  const std::vector<TCase> cases = {
      {edtFloat, ",", ""},          // no separator first
      {edtFloat, "-,", "-"},        // nor right after the minus
      {edtFloat, "-1,5", "-1,5"},
      {edtFloat, "1,5,2", "1,52"},  // a second separator refused
      {edtFloat, "1.5", "1,5"},     // "." types the "," it stands for
      {edtFloat, "1,5.2", "1,52"},  // and is a second separator after one
      {edtFloat, "1-2", "12"},      // a minus only at the start
      {edtMoneyPositive, "-1,25", "1,25"},
      {edtMoney, "12x,3", "12,3"},
  };
  for (const auto& c : cases) {
    // Text and caret start afresh because the rules for the minus and the separator depend on what
    // already stands in the edit.
    Edit->SetText(QString());
    Edit->Caret = 0;
    Edit->DataType = c.Type;
    Edit->Type(c.Keys);
    EXPECT_EQ(Edit->Text(), c.Result) << c.Keys.toStdString();
  }
}

// Calls the filter itself with a prepared text and caret, so one key is judged in one exact
// situation and nothing is typed.
TEST_F(LibGeneralTest, KeyFiltersByDataType) {
  struct TCase {
    TEditDataType Type;
    QString Text;
    int Caret;
    QChar Key;
    bool Accepted;
  };
  // The text around the caret decides as much as the key. For edtEMail an "@" passes after "jan"
  // but not after the single "j", nor when the text already has one. A "+" for edtPhone is refused
  // behind "48" and also in front of "+48", where it would be the second. Character 8, Backspace,
  // passes even for edtInteger.
  const std::vector<TCase> cases = {
      {edtInteger, "", 0, u'-', true},      {edtInteger, "1", 1, u'-', false},   {edtInteger, "1", 1, u'7', true},
      {edtCardinal, "", 0, u'-', false},    {edtAccount, "12-", 3, u'-', false}, {edtAccount, "12", 2, u'-', true},
      {edtPhone, "", 0, u'+', true},        {edtPhone, "+48", 0, u'+', false},   {edtPhone, "48", 2, u'+', false},
      {edtEMail, "jan", 3, u'@', true},     {edtEMail, "j", 1, u'@', false},     {edtEMail, "a@b", 3, u'@', false},
      {edtEMail, "jan", 3, u'ł', false},    {edtASCII, "", 0, u'~', true},       {edtASCII, "", 0, u'ą', false},
      {edtABCabc123, "", 0, u'-', false},   {edtABCabc123, "", 0, u'Z', true},   {edtCode, "", 0, u'_', true},
      {edtCode, "", 0, u'/', false},        {edtHour, "7", 1, u':', true},       {edtHour, "", 0, u':', false},
      {edtHour, "7:", 2, u':', false},      {edtString, "", 0, u'ż', true},      {edtInteger, "", 0, QChar(8), true},
  };
  for (const auto& c : cases) {
    Edit->DataType = c.Type;
    Edit->SetText(c.Text);
    Edit->Caret = c.Caret;
    // The filter takes the key by reference and may clear it, so it gets a copy and the table
    // keeps its own.
    QChar key = c.Key;
    bool aborted = false;
    try {
      KeyFilterForType(Edit, key, c.Type);
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(!aborted, c.Accepted) << int(c.Type) << " " << c.Text.toStdString() << " " << QString(c.Key).toStdString();
    // Refusal has two signs that must agree: the exception and a null key. An accepted key comes
    // back non-null.
    EXPECT_EQ(key.isNull(), !c.Accepted);
  }
}

// Digits close a prefix code: once one is there, other characters may not follow it, and a digit
// may not go in front of them. Unlike the refusals of a plain type, each of these tells the user
// why.
TEST_F(LibGeneralTest, PrefixCodesTakeDigitsLast) {
  UiTest::MessageCapture capture;
  Edit->DataType = edtPrefixCode;
  Edit->Type(QStringLiteral("AB-12"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("AB-12"));
  EXPECT_TRUE(capture.Calls().empty());
  // The caret stands behind the 12, so the C would follow digits: the text stays and the first
  // message appears.
  Edit->Type(QStringLiteral("C"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("AB-12"));
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Function, QStringLiteral("MsgInfo"));
  EXPECT_TRUE(capture.Calls()[0].Text.contains(QStringLiteral("<b>przed</b> cyframi")));
  // At the start of "AB-12" the 9 would come before the letters, which is the mirror case with a
  // message of its own.
  Edit->Caret = 0;
  Edit->Type(QStringLiteral("9"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("AB-12"));
  ASSERT_EQ(capture.Calls().size(), 2u);
  EXPECT_EQ(capture.Calls()[1].Text, QStringLiteral("W tym polu cyfry można wpisywać tylko <b>po</b> innych znakach."));
}

TEST_F(LibGeneralTest, PasteIsCheckedAgainstTheDataType) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The paste check gets the clipboard's text through this function, so it has to be set before
  // the first Ctrl+V below.
  SetClipboardTextProc([clipboard] { return clipboard->text(); });
  struct TCase {
    TEditDataType Type;
    QString Clip;
    bool Allowed;
  };
  // The clipboard text is judged as a whole. Blanks around a number are forgiven ("\t12 " passes
  // as edtCardinal), one wrong character is not ("12a"), and an empty clipboard is refused for
  // edtPhone. "1.5" fails as edtFloat although a typed "." is turned into the comma: pasted text
  // gets no such conversion.
  const std::vector<TCase> cases = {
      {edtABCabc123, "abc12", true}, {edtASCII, "ab cd", true},     {edtCardinal, "12a", false},
      {edtCardinal, "\t12 ", true},  {edtFloat, "-1,5", true},      {edtFloat, "1.5", false},
      {edtEMail, "Jan.Kowalski@uczelnia.pl", true}, {edtZIP, "12-345", true}, {edtPhone, "", false},
  };
  for (const auto& c : cases) {
    clipboard->setText(c.Clip);
    Edit->DataType = c.Type;
    QChar key(22);  // Ctrl+V
    bool aborted = false;
    try {
      KeyFilterForType(Edit, key, c.Type);
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(!aborted, c.Allowed) << c.Clip.toStdString();
    // The same question put without a key, so the filter and the direct check cannot drift apart.
    EXPECT_EQ(ClipboardTextInType(c.Type), c.Allowed) << c.Clip.toStdString();
  }
  // The function was set outside the fixture and would outlive this test, so it is taken out by
  // hand.
  SetClipboardTextProc(nullptr);
}

// The filter writes the text itself and then throws EAbort with a cleared key even on success, so
// the typed character is not added as well. An unknown key such as x counts as false.
TEST_F(LibGeneralTest, BooleanKeysSetTheDialectTexts) {
  const std::vector<std::pair<QChar, QString>> cases = {
      {u'1', "T"}, {u't', "T"}, {u'Y', "T"}, {u'0', "N"}, {u'f', "N"}, {u'n', "N"}, {u'x', "N"}};
  for (const auto& [k, text] : cases) {
    QChar key = k;
    EXPECT_THROW(KeyFilterBooleanWrap(Edit, key), EAbort);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(Edit->Text(), text);
  }
  QChar key = u'1';
  // Texts passed by the caller replace the defaults: the same key 1 now gives "t" instead of "T".
  EXPECT_THROW(KeyFilterBooleanWrap(Edit, key, QStringLiteral("t"), QStringLiteral("f")), EAbort);
  EXPECT_EQ(Edit->Text(), QStringLiteral("t"));
}

// Follows one failing edit per container and counts messages after each step, since a skipped
// field must neither fail the form nor raise a prompt.
TEST_F(LibGeneralTest, ValidationSkipsPagesWhoseTabIsHidden) {
  UiTest::MessageCapture capture;
  auto* page1 = Add<TTestPage>(Form, Form, QStringLiteral("tsMain"));
  auto* page2 = Add<TTestPage>(Form, Form, QStringLiteral("tsMore"), 1);
  // Required but filled in, so it passes and leaves the field on the other page as the one that
  // can fail.
  auto* ok = Add<TTestEdit>(Form, page1, QStringLiteral("edOk"));
  ok->SetRequired(true);
  ok->SetText(QStringLiteral("x"));
  auto* failing = Add<TTestEdit>(Form, page2, QStringLiteral("edFailing"));
  // The caption is what the message names, between the BB marks checked below.
  failing->SetCaption(QStringLiteral("Pesel"));
  failing->SetRequired(true);
  Form->Show();
  // The inactive page is hidden, but its tab shows: its fields count.
  page2->SetVisible(false);
  EXPECT_FALSE(ValidateAllControls(Form));
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Text, QStringLiteral("<B>Uwaga:</B> Pole <BB>Pesel</BB> nie może być puste!"));
  // With its tab hidden the page's only failing edit does not count.
  page2->Tab = false;
  EXPECT_TRUE(ValidateAllControls(Form));
  // The count has not moved from 1: a successful check stays silent.
  EXPECT_EQ(capture.Calls().size(), 1u);
  // Nor does a failing edit in a hidden panel.
  auto* panel = Add<TPanel>(Form, Form, QStringLiteral("pnlHidden"), 2);
  auto* inPanel = Add<TTestEdit>(panel, panel, QStringLiteral("edInPanel"));
  inPanel->SetRequired(true);
  panel->SetVisible(false);
  EXPECT_TRUE(ValidateAllControls(Form));
  panel->SetVisible(true);
  EXPECT_FALSE(ValidateAllControls(Form));
  // The second message belongs to the edit in the panel; the page with its tab off is still passed
  // over.
  EXPECT_EQ(capture.Calls().size(), 2u);
  // Without a root there is nothing to fail, so the result is true.
  EXPECT_TRUE(ValidateAllControls(nullptr));
}

// The walk has to go down through a panel and a frame: inFrame is reached by way of pnl and then
// FrameX, and is blocked like the edit that sits on the form.
TEST_F(LibGeneralTest, BlockingPassesThroughContainers) {
  auto* panel = Add<TPanel>(Form, Form, QStringLiteral("pnl"));
  auto* inner = Add<TTestEdit>(Form, panel, QStringLiteral("edInner"));
  auto* frame = Add<TLigFrame>(Form, panel, QStringLiteral("FrameX"));
  auto* inFrame = Add<TTestEdit>(frame, frame, QStringLiteral("edInFrame"));
  SetControlsBlocked(Form, true);
  EXPECT_TRUE(Edit->Blocked());
  EXPECT_TRUE(inner->Blocked());
  EXPECT_TRUE(frame->Blocked());
  EXPECT_TRUE(inFrame->Blocked());
  // Blocking also disables, which is why the state after unblocking is checked separately.
  EXPECT_FALSE(inFrame->Enabled());
  // Code that unblocks a form has to enable the controls again itself, as the two checks on inner
  // show.
  SetControlsBlocked(Form, false);
  EXPECT_FALSE(inner->Blocked());
  EXPECT_FALSE(inner->Enabled());  // unblocking does not enable
  // The search ignores case and goes into frames: the capitals find edInFrame, which the frame
  // owns and not the form.
  EXPECT_EQ(FindChildControl(Form, QStringLiteral("EDINFRAME")), inFrame);
  EXPECT_EQ(FindChildControl(Form, QStringLiteral("nothing")), nullptr);
}

// Limits are taken from the canvas that is tested, not written as pixel numbers, so the checks
// hold whatever the font measures on a given machine.
TEST_F(LibGeneralTest, ClippedLinesAndWordWrap) {
  TCanvas canvas;
  canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
  canvas.Font().SetSize(10);
  const QString text = QStringLiteral("Ala ma kota i psa");
  const int full = canvas.TextWidth(text);
  EXPECT_EQ(GetClippedLine(canvas, text, full), text);
  // One pixel has no room for the A, yet one character comes back instead of an empty string.
  EXPECT_EQ(GetClippedLine(canvas, text, 1), QStringLiteral("A"));
  const QString clipped = GetClippedLine(canvas, text, full / 2);
  EXPECT_TRUE(text.startsWith(clipped));
  EXPECT_LE(canvas.TextWidth(clipped), full / 2);
  // One more character would be too wide, so the result is the longest start of the text that fits
  // and not just some shorter one.
  EXPECT_GT(canvas.TextWidth(text.left(clipped.size() + 1)), full / 2);
  // A text of blanks alone is returned whole, even though it is wider than the limit.
  EXPECT_EQ(GetClippedLine(canvas, QStringLiteral("   "), 1), QStringLiteral("   "));

  // Word wrap: every line fits, no word is broken, nothing is lost.
  const QString words = QStringLiteral("Ala ma kota i psa oraz chomika");
  // Exactly as wide as the first three words, so the seven words need more than two lines.
  const int width = canvas.TextWidth(QStringLiteral("Ala ma kota"));
  QString rest = words, line;
  QStringList lines;
  while (!rest.isEmpty()) {
    // Takes the first line off rest and leaves the remainder there, so rest must get shorter with
    // each call for the loop to end.
    SplitLine(canvas, line, rest, true, width);
    // An empty line would mean no progress; the assertion leaves the test instead of looping
    // without end.
    ASSERT_FALSE(line.isEmpty());
    lines << line;
  }
  EXPECT_GT(lines.size(), 2);
  for (const QString& l : lines) {
    // Trimmed because a line may keep the blank it was broken at, and that blank does not count
    // towards the width.
    EXPECT_LE(canvas.TextWidth(l.trimmed()), width) << l.toStdString();
    for (const QString& w : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      EXPECT_TRUE(words.split(QLatin1Char(' ')).contains(w)) << w.toStdString();
  }
  QString joined;
  for (const QString& l : lines) joined += l + QLatin1Char(' ');
  // A blank is put after each line and simplified() folds double ones, so the comparison works
  // whether or not the breaks kept theirs.
  EXPECT_EQ(joined.simplified(), words);
  // The cut keeps the blank at the end of the first part. With no blank to cut at, the whole text
  // comes back.
  EXPECT_EQ(CutAtLastBlank(QStringLiteral("abc def")), QStringLiteral("abc "));
  EXPECT_EQ(CutAtLastBlank(QStringLiteral("abcdef")), QStringLiteral("abcdef"));
}

// A panel that counts its paints.
class TCountingPanel : public TLigPanel {
public:
  explicit TCountingPanel(TComponent* AOwner) : TLigPanel(AOwner) {}
  // Rises with each real paint; the test sets it back to 0 once the first showing is over.
  int Paints = 0;
  void Paint() override {
    ++Paints;
    TLigPanel::Paint();
  }
};

// The group box's resize repaints the plain panels on it (their background
// follows the box's); bevelled and gradient panels keep their own picture.
TEST_F(LibGeneralTest, InnerPanelsOfAGroupBox) {
  auto* box = Add<TLigGroupBox>(Form, Form, QStringLiteral("gbData"));
  box->SetBounds(10, 10, 400, 300);
  std::map<QString, TCountingPanel*> panels;
  int x = 10;
  for (const char* name : {"pPlain", "pPlain2", "pBevel", "pInner", "pGradient"}) {
    auto* p = Add<TCountingPanel>(Form, box, QString::fromLatin1(name));
    p->SetBounds(x, 40, 60, 60);
    // Each panel starts without a bevel, and three then get one trait each, so a panel that stays
    // unpainted shows which trait kept it out.
    p->BevelOuter = bvNone;
    // Steps of 70 for panels 60 wide leave gaps of 10, so repainting one panel does not touch its
    // neighbour.
    x += 70;
    panels[p->Name()] = p;
  }
  panels["pBevel"]->BevelOuter = bvRaised;
  panels["pInner"]->BevelInner = bvLowered;
  panels["pGradient"]->SetGradientKind(gkVertical);
  UiTest::ShowAndWait(Form);
  // Paints left over from the first showing have to run before the counters go to 0, or they would
  // pass for repaints.
  UiTest::ProcessEvents();
  for (auto& [name, p] : panels) p->Paints = 0;
  InvalidateInnerPanels(box);
  // The call above asks for repaints and the event loop carries them out, so the counters are read
  // after this.
  UiTest::ProcessEvents();
  for (auto& [name, p] : panels)
    EXPECT_EQ(p->Paints > 0, name.startsWith(QStringLiteral("pPlain"))) << name.toStdString();
  InvalidateInnerPanels(nullptr);  // no box, nothing to do
}

// A background that changes along one axis only is painted in whole
// strips; the points come out as the point-by-point painting gives them,
// for the panels' own gradients and for stepped ones, under any clip.
TEST_F(LibGeneralTest, StripPaintingMatchesPointByPoint) {
  auto* box = Add<TLigGroupBox>(Form, Form, QStringLiteral("gbBack"));
  box->SetBounds(5, 5, 420, 150);
  box->SetSkinPaintMode(vadIndependent);
  box->SetColor(RGB(250, 250, 250));
  box->SetGradientColor(RGB(10, 40, 160));
  auto* onBox = Add<TLigPanel>(Form, box, QStringLiteral("pOnBox"));
  onBox->SetBounds(12, 20, 380, 110);
  // Without bevels the panel shows the box's background, so its sampler follows the box's
  // gradient.
  onBox->BevelOuter = bvNone;
  onBox->BevelInner = bvNone;
  auto* gradient = Add<TLigPanel>(Form, Form, QStringLiteral("pGradient"));
  gradient->SetBounds(5, 170, 420, 120);
  gradient->SetGradientKind(gkHorizontal);
  gradient->SetSkinPaintMode(vadIndependent);
  gradient->SetColor(RGB(240, 200, 20));
  gradient->SetGradientColor(RGB(20, 120, 220));
  const TBackgroundSampler vertical = PanelBackgroundSampler(onBox);
  const TBackgroundSampler horizontal = PanelBackgroundSampler(gradient);
  // Makes sure the strip painting is really in use. A sampler depending on both axes would be
  // painted by points twice, and the comparison would prove nothing.
  ASSERT_EQ(vertical.DependsOn, TBackgroundAxis::Y);
  ASSERT_EQ(horizontal.DependsOn, TBackgroundAxis::X);
  // The stepped functions hold a colour for a few pixels and then jump: X from 0 to 2 gives red 0,
  // X from 3 to 5 gives 11. A strip that is off by one column or row therefore shows up at a jump.
  const TBackgroundSampler samplers[] = {
      vertical,
      horizontal,
      {[](int X, int) { return RGB((X / 3) * 11 % 256, 40, 90); }, TBackgroundAxis::X},
      {[](int, int Y) { return RGB(30, (Y / 4) * 13 % 256, 200); }, TBackgroundAxis::Y},
      {[](int, int) { return RGB(1, 2, 3); }, TBackgroundAxis::None},
  };
  struct TCase {
    TRect Area;
    TPoint Origin;
    TRect Clip;  // empty: none
  };
  // Single points, narrow columns, shifted and negative origins, and clips that cut through the
  // area, one of them a single row high (40 to 41).
  const TCase cases[] = {
      {Rect(0, 0, 60, 40), {0, 0}, {}},
      {Rect(0, 0, 1, 1), {7, 9}, {}},
      {Rect(3, 2, 97, 5), {30, 4}, {}},
      {Rect(2, 0, 4, 80), {-5, 60}, {}},
      {Rect(0, 0, 100, 80), {12, 20}, Rect(10, 15, 55, 33)},
      {Rect(5, 5, 90, 70), {200, 100}, Rect(0, 40, 100, 41)},
      {Rect(10, 10, 10, 50), {0, 0}, {}},  // empty
  };
  const auto paint = [](const TBackgroundSampler& AAt, const TCase& ACase) {
    TBitmap bmp(100, 80);
    // Both pictures start from the same loud colour, so a strip that runs too far or stops short
    // leaves a difference.
    bmp.Canvas().Brush().SetColor(RGB(255, 0, 255));
    bmp.Canvas().FillRect(Rect(0, 0, 100, 80));
    bmp.Canvas().Brush().SetColor(RGB(9, 9, 9));
    // A default clip has Right equal to Left, which stands for no clip at all.
    if (ACase.Clip.Right > ACase.Clip.Left) bmp.Canvas().SetClipRect(ACase.Clip);
    PaintSampledPoints(bmp.Canvas(), AAt, ACase.Origin.X, ACase.Origin.Y, ACase.Area);
    // The painting changes the brush as it goes and has to hand it back with the colour it found.
    EXPECT_EQ(bmp.Canvas().Brush().Color(), RGB(9, 9, 9));
    return bmp.Image();
  };
  int i = 0;
  for (const TBackgroundSampler& at : samplers) {
    // The same colour function declared to depend on both axes, which rules strips out and gives
    // the reference picture.
    const TBackgroundSampler pointwise{at.At, TBackgroundAxis::Both};
    for (const TCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << "sampler " << i << " area " << c.Area.Left << "," << c.Area.Top << ","
                                        << c.Area.Right << "," << c.Area.Bottom);
      const QImage strips = paint(at, c), points = paint(pointwise, c);
      EXPECT_TRUE(strips == points);
    }
    ++i;
  }
}

// StreamToString: a buffer's data wherever it stands, other devices read
// whole from the start, in the Windows-1250 text of the program or UTF-8.
TEST(StreamToString, BuffersFilesAndDevicesThatCannotBeRead) {
  // The Polish letters take one byte in Windows-1250 and two in UTF-8, so a mixed-up encoding
  // shows at once; the \r\n has to come through unchanged.
  const QString text = QStringLiteral("Zażółć gęślą jaźń\r\n2024");
  const QByteArray ansi = ToAnsi(text);
  TempDir dir;
  const QString path = dir.File(QStringLiteral("strumien.txt"));
  {
    // The inner block ends before anything is read, and QFile's destructor flushes and closes the
    // file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ansi);
  }
  QBuffer closed;
  closed.setData(ansi);
  EXPECT_EQ(StreamToString(closed), text) << "a buffer need not be open";
  QBuffer midway;
  midway.setData(ansi);
  ASSERT_TRUE(midway.open(QIODevice::ReadOnly));
  midway.seek(5);
  EXPECT_EQ(StreamToString(midway), text);
  EXPECT_EQ(midway.pos(), 5) << "a buffer keeps its place";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Moves three bytes in, so the full text below proves that the reading goes back to the start.
  file.read(3);
  EXPECT_EQ(StreamToString(file), text);
  // A file is left at its end, while the buffer above kept its position: code that reads on from a
  // file has to seek first.
  EXPECT_TRUE(file.atEnd());
  EXPECT_EQ(StreamToString(text.toUtf8(), TTextEncoding::Utf8), text);
  EXPECT_EQ(StreamToString(ansi), text);
  EXPECT_EQ(StreamToString(QByteArray()), QString());

  QFile notOpen(path);
  EXPECT_THROW(StreamToString(notOpen), EStreamError);
  QFile writeOnly(dir.File(QStringLiteral("zapis.txt")));
  ASSERT_TRUE(writeOnly.open(QIODevice::WriteOnly));
  EXPECT_THROW(StreamToString(writeOnly), EStreamError);
  // A pipe is readable but sequential, so it cannot be rewound. With "abc" already waiting in it,
  // the error comes from the missing way back and not from missing data.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abc", 3), 3);
  QFile pipeEnd;
  // AutoCloseHandle gives the reading end to the QFile; the writing end stays with the test, which
  // closes it at the end.
  ASSERT_TRUE(pipeEnd.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
  ASSERT_TRUE(pipeEnd.isSequential());
  try {
    StreamToString(pipeEnd);
    // Reached only if nothing was thrown. EXPECT_THROW would not give access to the message, which
    // must mention the start.
    ADD_FAILURE() << "a pipe cannot go back to its start";
  } catch (const EStreamError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("start"))) << e.Message().toStdString();
  }
  close(fds[1]);
}

TEST_F(LibGeneralTest, ListFilesAskBeforeRetrying) {
  UiTest::MessageCapture capture;
  TempDir dir;
  TStringList list;
  list.Add(QStringLiteral("zażółć"));
  // A path under a file can never be written: ask, retry on Yes, give up on No.
  QFile blocker(dir.File(QStringLiteral("blocker")));
  // A plain file stands where the path needs a directory, so the write fails even for root.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  int questions = 0;
  capture.Responder = [&](const TMessageCall& C) {
    if (C.Function == QLatin1String("MsgQuestion")) ++questions;
    // The first question brings the count to 1 and gets Yes, the second brings it to 2 and gets
    // No: two attempts, two questions, then false.
    return questions < 2 ? mrYes : mrNo;
  };
  EXPECT_FALSE(SaveListToFileRetry(&list, dir.File(QStringLiteral("blocker/x.txt"))));
  EXPECT_EQ(questions, 2);
  EXPECT_TRUE(capture.Calls()[0].Text.startsWith(QStringLiteral("Błąd podczas zapisu pliku!")));
  // No list gives false even though this path could be written.
  EXPECT_FALSE(SaveListToFileRetry(nullptr, dir.File(QStringLiteral("x.txt"))));

  const QString good = dir.File(QStringLiteral("lista.txt"));
  EXPECT_TRUE(SaveListToFileRetry(&list, good));
  TStringList back;
  // The save is given no encoding, and reading the Polish letters back as Windows-1250 shows which
  // one it uses.
  EXPECT_TRUE(LoadListFromFileRetry(&back, good, TTextEncoding::Windows1250));
  EXPECT_EQ(back.Text(), list.Text());

  // The capture still holds the questions from the saves, so the new message is counted from here.
  // A missing file gets one notice and no offer to retry.
  const size_t before = capture.Calls().size();
  EXPECT_FALSE(LoadListFromFileRetry(&back, dir.File(QStringLiteral("brak.txt")), TTextEncoding::Utf8));
  ASSERT_EQ(capture.Calls().size(), before + 1);
  EXPECT_EQ(capture.Calls().back().Text, QStringLiteral("Brak pliku: ") + dir.File(QStringLiteral("brak.txt")));
}

// The list goes one pixel below the content if it fits, else one pixel above, else to the larger
// side with its height cut; a margin of 7 pixels to the screen's edge is kept when it is shrunk.
TEST_F(LibGeneralTest, DropDownsFitTheScreen) {
  UiTest::ScreenMetrics screen(1000, 800);
  Edit->SetBounds(0, 0, 180, 24);  // content 100 x 24
  struct TCase {
    TPoint Pos;
    int W, H;
    TPoint ExpPos;
    int ExpW, ExpH;
  };
  // Third case: the list starts at 350+24+1 = 375 and may reach 800-7 = 793, which leaves 418,
  // more than the 342 above. Fourth: from 7 up to 499 gives 492. Fifth: the content ends at
  // 900+100 = 1000, so a width of 200 starts at 800. Last: 993-950 = 43.
  const std::vector<TCase> cases = {
      {{100, 100}, 200, 300, {100, 125}, 200, 300},  // below
      {{100, 600}, 200, 300, {100, 299}, 200, 300},  // above
      {{100, 350}, 200, 500, {100, 375}, 200, 418},  // neither: below is larger, shrunk
      {{100, 500}, 200, 600, {100, 7}, 200, 492},    // neither: above is larger, shrunk
      {{900, 100}, 200, 100, {800, 125}, 200, 100},  // aligned to the content's right edge
      {{950, 100}, 1200, 100, {950, 125}, 43, 100},  // no room either way: narrower
  };
  for (const auto& c : cases) {
    // Position and size go in and out by reference: in comes the corner of the edit's content, out
    // comes the corner of the list.
    TPoint pos = c.Pos;
    int w = c.W, h = c.H;
    FitDropDownToScreen(Edit, pos, w, h);
    EXPECT_EQ(pos, c.ExpPos) << c.Pos.X << "," << c.Pos.Y;
    EXPECT_EQ(w, c.ExpW) << c.Pos.X << "," << c.Pos.Y;
    EXPECT_EQ(h, c.ExpH) << c.Pos.X << "," << c.Pos.Y;
  }
}

TEST_F(LibGeneralTest, DraggingMovesTheWindow) {
  auto* panel = Add<TPanel>(Form, Form, QStringLiteral("pnlDragTitle"));
  panel->SetBounds(0, 0, 300, 30);
  MakeDraggable(panel);
  auto* twin = Add<TPanel>(Form, Form, QStringLiteral("pnlDragTitle2"));
  twin->SetBounds(0, 200, 100, 30);
  MakeDraggable(twin);
  // Later counts are compared with this one and not with a fixed number, since the dragger may
  // hold controls registered elsewhere.
  const int count = FormDragger().Count();
  MakeDraggable(panel);  // registered once
  EXPECT_EQ(FormDragger().Count(), count);
  Form->SetBounds(100, 100, 640, 480);
  UiTest::ShowAndWait(Form);
  // Read after showing, because the platform may place the window somewhere other than 100, 100.
  const int left = Form->Left(), top = Form->Top();
  UiTest::MousePress(panel, {10, 10});
  EXPECT_TRUE(FormDragger().Info(QStringLiteral("pnlDragTitle"))->Dragging);
  // The form moves by the distance from the pressed point: 25-10 = 15 across and 17-10 = 7 down,
  // with its size unchanged.
  UiTest::MouseMove(panel, {25, 17}, Qt::LeftButton);
  EXPECT_EQ(Form->Left(), left + 15);
  EXPECT_EQ(Form->Top(), top + 7);
  EXPECT_EQ(Form->Width(), 640);
  UiTest::MouseRelease(panel, {25, 17});
  EXPECT_FALSE(FormDragger().Info(QStringLiteral("pnlDragTitle"))->Dragging);

  // Two registered controls with one name share one drag state.
  auto* other = Make<TForm>(nullptr);
  TFormGuard guard{other};
  auto* same = Add<TPanel>(other, other, QStringLiteral("pnlDragTitle"));
  // The state is kept by name, so a control with a known name adds no entry and the count stays.
  FormDragger().AddControl(same);
  EXPECT_EQ(FormDragger().Count(), count);
  FormDragger().MouseDown(same, mbLeft, TShiftState(), 3, 4);
  EXPECT_TRUE(FormDragger().Info(QStringLiteral("pnlDragTitle"))->Dragging);
  // Pressed on one form's panel and released on the other's: the release clears the flag because
  // both names lead to the same state.
  FormDragger().MouseUp(panel, mbLeft, TShiftState(), 3, 4);
  EXPECT_FALSE(FormDragger().Info(QStringLiteral("pnlDragTitle"))->Dragging);
}

TEST(LibGeneralFigures, BevelsDrawTheirKindsColours) {
  // Starts from the reset skin, so settings changed earlier cannot alter the colours below.
  ResetSkinSettings();
  struct TCase {
    TLigBevelKind Kind;
    bool Required;
    TColor OuterTopLeft, OuterBottomRight;
    int Width;
  };
  // Required replaces the outer colours with a shade of the passed red, here for bkSoft, but has
  // no effect on bkNone. That kind reports a width of 0 and still draws its lines, in white.
  const std::vector<TCase> cases = {
      {bkTile, false, clBtnShadow, clBtnHighlight, 2}, {bkSoft, false, cl3DDkShadow, clBtnHighlight, 2},
      {bkDefault, false, cl3DDkShadow, clBtnHighlight, 2}, {bkFlat, false, clBtnShadow, clBtnShadow, 2},
      {bkThick, false, clBlack, clBlack, 2},           {bkNone, false, clWhite, clWhite, 0},
      {bkSoft, true, AdjustColor(RGB(255, 0, 0), 160), AdjustColor(RGB(255, 0, 0), 160), 2},
      {bkNone, true, clWhite, clWhite, 0},
  };
  for (const auto& c : cases) {
    TCanvas canvas;
    TCanvasRecording rec;
    canvas.SetRecording(&rec);
    const int w = DrawBevel(canvas, 0, 0, 20, 10, RGB(255, 0, 0), c.Required, clWhite, clBlack, clWhite, true, c.Kind);
    EXPECT_EQ(w, c.Width);
    const auto lines = rec.OfKind(TCanvasOp::LineTo);
    // Checked before the indexing below: the first two lines are the outer top and left, the next
    // two the outer bottom and right.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].PenColor, c.OuterTopLeft) << int(c.Kind);
    EXPECT_EQ(lines[1].PenColor, c.OuterTopLeft) << int(c.Kind);
    EXPECT_EQ(lines[2].PenColor, c.OuterBottomRight) << int(c.Kind);
    EXPECT_EQ(lines[3].PenColor, c.OuterBottomRight) << int(c.Kind);
  }
}

}  // namespace

namespace {

TEST(LibGeneralFigures, ArrowsCaretAndShadowKeepTheirSizesAndColours) {
  TCanvas canvas;
  TCanvasRecording rec;
  canvas.SetRecording(&rec);
  DrawArrowDown(canvas, 10, 10, clRed);
  DrawArrowUp(canvas, 30, 10, clRed);
  DrawArrowLeft(canvas, 50, 10, clBlue);
  DrawArrowRight(canvas, 70, 10, clBlue);
  const auto polys = rec.OfKind(TCanvasOp::Polygon);
  // Down fills 0 and 1, up 2 and 3, left is 4 and right is 5, which is why the filled shapes below
  // sit at 1 and 3.
  ASSERT_EQ(polys.size(), 6u);  // up and down with their outline first
  EXPECT_EQ(polys[1].Points, (std::vector<TPoint>{{7, 10}, {13, 10}, {10, 13}}));
  EXPECT_EQ(polys[1].BrushColor, clRed);
  EXPECT_EQ(polys[3].Points, (std::vector<TPoint>{{30, 10}, {33, 13}, {27, 13}}));
  EXPECT_EQ(polys[4].Points, (std::vector<TPoint>{{50, 10}, {53, 7}, {53, 13}}));
  EXPECT_EQ(polys[5].Points, (std::vector<TPoint>{{73, 10}, {70, 7}, {70, 13}}));
  EXPECT_EQ(polys[0].BrushStyle, bsClear);

  // Cleared between figures so that the indexes start at 0 again.
  rec.Clear();
  DrawCaretBeam(canvas, 5, 2, clRed, 14);
  const auto lines = rec.OfKind(TCanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 3u);
  // LineTo leaves out its end point, so 3 to 16 covers rows 3 to 15, and 4 to 7 makes a bar of
  // three pixels.
  EXPECT_EQ(lines[0].R, Rect(5, 3, 5, 16));  // the stroke from Y+1 to Y+Height-1
  EXPECT_EQ(lines[1].R, Rect(4, 2, 7, 2));   // cross bars three pixels wide
  EXPECT_EQ(lines[2].R, Rect(4, 16, 7, 16));

  rec.Clear();
  DrawShadowText(canvas, 10, 20, QStringLiteral("Tarvo"), clWhite);
  const auto texts = rec.OfKind(TCanvasOp::TextOut);
  // Later output covers earlier, so the text in the asked colour comes last of the five. It stands
  // two pixels above the given Y of 20, and the first shadow one pixel right and one up.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].FontColor, RGB(20, 20, 0));
  EXPECT_EQ(texts[0].R.Left, 11);
  EXPECT_EQ(texts[0].R.Top, 19);
  EXPECT_EQ(texts[4].FontColor, clWhite);
  EXPECT_EQ(texts[4].R.Top, 18);

  rec.Clear();
  DrawCheckGlyph(canvas, 2, 0, 0, true, true);
  // At size 2 nothing is drawn even with both flags set, while 12 gives three lines with both off.
  EXPECT_TRUE(rec.Ops.empty());
  DrawCheckGlyph(canvas, 12, 0, 0, false, false);
  const auto grip = rec.OfKind(TCanvasOp::LineTo);
  ASSERT_EQ(grip.size(), 3u);
  EXPECT_EQ(grip[0].PenColor, clBtnShadow);
}

}  // namespace
