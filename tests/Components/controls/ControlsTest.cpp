// The control base classes on real offscreen windows.
#include <gtest/gtest.h>

#include "Components/controls/LigMessages.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/controls/Fixtures.h"

namespace {

class ControlsTest : public FormFixture {
protected:
  ControlsTest() : FormFixture("frmTest") {}
};

// A trailing colon and the blanks around it are stripped first, then the ending is put back as
// CaptionSpace asks: blank and colon when true, colon alone when false. An empty or one-letter
// caption gets no colon.
TEST_F(ControlsTest, CaptionsAreNormalised) {
  struct TCase {
    bool Space;
    QString Input, Stored;
  };
  const std::vector<TCase> cases = {
      {true, "Nazwisko", "Nazwisko :"}, {true, "Nazwisko:", "Nazwisko :"}, {true, " Nazwisko : ", "Nazwisko :"},
      {false, "Nazwisko :", "Nazwisko:"}, {false, "Nazwisko", "Nazwisko:"}, {false, "Nazwisko   :", "Nazwisko:"},
      {true, "N", "N"},                  {true, "", ""},                   {true, "&Imię", "&Imię :"},
  };
  auto* e = Add<TTestEdit>(Form, Form, QStringLiteral("edName"));
  for (const auto& c : cases) {
    e->CaptionSpace = c.Space;
    e->SetCaption(c.Input);
    EXPECT_EQ(e->Caption(), c.Stored) << c.Input.toStdString();
  }
  e->SetCaption(QStringLiteral("N&azwisko"));
  // The shortcut is the letter after the ampersand, in upper case. 10000 means there is none,
  // because nothing follows the ampersand or the caption has no ampersand.
  EXPECT_EQ(e->GetShortcutKey(), Word('A'));
  EXPECT_EQ(e->GetFieldName(), QStringLiteral("N&azwisko"));
  e->SetCaption(QStringLiteral("&"));
  EXPECT_EQ(e->GetShortcutKey(), Word(10000));
  e->SetCaption(QStringLiteral("Nazwisko"));
  EXPECT_EQ(e->GetShortcutKey(), Word(10000));
}

// The caption column grows to the left. Content starts at 300 + 80 = 380 and is 180 - 80 = 100
// wide; if the caption needed 120, CtX would become 125, Left 255 and Width 225, leaving the
// content where it was.
TEST_F(ControlsTest, WideCaptionMovesTheControlNotItsContent) {
  auto* e = Add<TTestEdit>(Form, Form, QStringLiteral("edLong"));
  e->SetBounds(300, 10, 180, 24);
  ASSERT_EQ(e->CtX(), 80);
  const int contentOnParent = e->Left() + e->CtX();
  e->SetCaption(QStringLiteral("Bardzo długi podpis pola w formularzu"));
  EXPECT_GT(e->CtX(), 80);
  EXPECT_EQ(e->CtX(), e->TrueCaptionWidth() + 5);
  EXPECT_EQ(e->Left() + e->CtX(), contentOnParent);
  EXPECT_EQ(e->Width() - e->CtX(), 100);
  EXPECT_TRUE(e->CtPaneled());
  // A short caption never takes room back.
  const int ctx = e->CtX();
  e->SetCaption(QStringLiteral("Krótki"));
  EXPECT_EQ(e->CtX(), ctx);
}

// A block wins over the plain setting, so BE stays disabled. Lifting a block does not bring back
// the former state: Bb is still disabled, and BbE is enabled because Enabled is set again after
// the block is gone. H, h and V follow the same rule for visibility.
TEST_F(ControlsTest, RightsOverlayGivesTheEffectiveState) {
  // B/b: Blocked on/off, E/e: Enabled true/false, H/h: BlockVis on/off, V/v: Visible true/false.
  struct TCase {
    const char* Ops;
    bool Enabled, Visible;
  };
  const std::vector<TCase> cases = {
      {"", true, true},       {"B", false, true},    {"BE", false, true},   {"Bb", false, true},
      {"BbE", true, true},    {"eBbE", true, true},  {"Eb", true, true},    {"H", true, false},
      {"HV", true, false},    {"Hh", true, false},   {"HhV", true, true},   {"vH", true, false},
      {"vHhV", true, true},   {"BH", false, false},  {"BHbhEV", true, true}, {"e", false, true},
  };
  for (const auto& c : cases) {
    // Operations build on the state left by earlier ones, so a case starts with a fresh control
    // and frees it at the end.
    auto* e = Add<TTestEdit>(Form, Form, QStringLiteral("edRights"));
    for (const char* p = c.Ops; *p; ++p) {
      switch (*p) {
        case 'B': e->SetBlocked(true); break;
        case 'b': e->SetBlocked(false); break;
        case 'E': e->SetEnabled(true); break;
        case 'e': e->SetEnabled(false); break;
        case 'H': e->SetBlockVis(true); break;
        case 'h': e->SetBlockVis(false); break;
        case 'V': e->SetVisible(true); break;
        case 'v': e->SetVisible(false); break;
      }
    }
    EXPECT_EQ(e->Enabled(), c.Enabled) << c.Ops;
    EXPECT_EQ(e->Visible(), c.Visible) << c.Ops;
    // The platform control shows exactly what the library says.
    EXPECT_EQ(e->TGraphicControl::Visible(), c.Visible) << c.Ops;
    e->Free();
  }
}

// The tab orders 0, 1 and 2 fix who comes next: blocking a moves the focus to b and hiding b moves
// it to c. When c is disabled, a is still blocked and b still hidden, so no control is left.
TEST_F(ControlsTest, FocusPassesOnFromABlockedOrHiddenControl) {
  auto* a = Add<TTestEdit>(Form, Form, QStringLiteral("edA"), 0);
  auto* b = Add<TTestEdit>(Form, Form, QStringLiteral("edB"), 1);
  auto* c = Add<TTestEdit>(Form, Form, QStringLiteral("edC"), 2);
  a->SetFocus();
  ASSERT_EQ(Form->FocusedControl, a);
  a->SetBlocked(true);
  EXPECT_EQ(Form->FocusedControl, b);
  EXPECT_FALSE(a->Focused());
  EXPECT_TRUE(b->Focused());
  b->SetVisible(false);
  EXPECT_EQ(Form->FocusedControl, c);
  c->SetEnabled(false);
  // Nowhere to go: the control still gives the focus up.
  EXPECT_EQ(Form->FocusedControl, nullptr);
  EXPECT_FALSE(c->Focused());
  // A blocked control cannot take the focus back.
  a->SetFocus();
  EXPECT_FALSE(a->Focused());
}

TEST_F(ControlsTest, OneLibraryControlHoldsTheFocus) {
  auto* a = Add<TTestEdit>(Form, Form, QStringLiteral("edA"), 0);
  auto* panel = Add<TPanel>(Form, Form, QStringLiteral("pnl"));
  // b sits in a panel, so the focus also has to move between different parents.
  auto* b = Add<TTestEdit>(Form, panel, QStringLiteral("edB"), 0);
  std::vector<QString> events;
  a->OnEnter = [&](TObject*) { events.push_back("enter a"); };
  a->OnExit = [&](TObject*) { events.push_back("exit a"); };
  b->OnEnter = [&](TObject*) { events.push_back("enter b"); };
  a->SetFocus();
  b->SetFocus();
  EXPECT_FALSE(a->Focused());
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(Form->FocusedControl, b);
  // The others lose the focus before the new one enters.
  EXPECT_EQ(events, (std::vector<QString>{"enter a", "exit a", "enter b"}));
  b->SetBlockFocus(true);
  EXPECT_FALSE(b->Focused());
  // A control inside a hidden container cannot take the keys.
  panel->SetVisible(false);
  // The focus block is lifted first, so that the hidden panel alone can be what refuses the focus.
  b->SetBlockFocus(false);
  b->SetFocus();
  EXPECT_FALSE(b->Focused());
  // Freeing the focused control clears the window's reference; freeing
  // another control leaves it.
  a->SetFocus();
  b->Free();
  EXPECT_EQ(Form->FocusedControl, a);
  a->Free();
  EXPECT_EQ(Form->FocusedControl, nullptr);
}

TEST_F(ControlsTest, TabOrdersStayDenseAmongSiblings) {
  // While loading, duplicate orders are tolerated; EndLoading settles them, turning 0, 1, 1 into
  // 0, 1, 2.
  Form->BeginLoading();
  auto* a = Add<TTestEdit>(Form, Form, QStringLiteral("edA"));
  auto* b = Add<TTestEdit>(Form, Form, QStringLiteral("edB"));
  auto* c = Add<TTestEdit>(Form, Form, QStringLiteral("edC"));
  a->SetTabOrder(0);
  b->SetTabOrder(1);
  c->SetTabOrder(1);  // a duplicate while loading
  Form->EndLoading();
  EXPECT_EQ(a->TabOrder(), 0);
  EXPECT_EQ(b->TabOrder(), 1);
  EXPECT_EQ(c->TabOrder(), 2);  // the later-loaded one moves to the end

  // Setting an order pushes the following siblings on.
  c->SetTabOrder(0);
  // c goes from 2 to 0, so a moves from 0 to 1 and b from 1 to 2. Freeing a later brings b back to
  // 1.
  EXPECT_EQ(c->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  EXPECT_EQ(b->TabOrder(), 2);
  // Destroying a control closes the gap.
  a->Free();
  EXPECT_EQ(c->TabOrder(), 0);
  EXPECT_EQ(b->TabOrder(), 1);
}

TEST_F(ControlsTest, ValidationUsesTheStandardTexts) {
  UiTest::MessageCapture capture;
  auto* e = Add<TTestEdit>(Form, Form, QStringLiteral("edName"));
  e->SetCaption(QStringLiteral("Nazwisko"));
  e->SetRequired(true);
  e->SetText(QStringLiteral("   "));

  // A hidden or disabled control passes without a message, even though it is required and holds
  // nothing but blanks.
  e->SetVisible(false);
  EXPECT_TRUE(e->Validate(true));
  e->SetVisible(true);
  e->SetEnabled(false);
  EXPECT_TRUE(e->Validate(true));
  EXPECT_TRUE(capture.Calls().empty());

  e->SetEnabled(true);
  EXPECT_FALSE(e->Validate(false));
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Function, QStringLiteral("MsgWarning"));
  EXPECT_EQ(capture.Calls()[0].Text, QStringLiteral("<B>Uwaga:</B> Pole <BB>Nazwisko</BB> nie może być puste!"));
  EXPECT_TRUE(e->Focused());  // focused whatever AFocus says

  e->SetText(QStringLiteral(" abc "));
  // The handler answers through its reference parameters: Correct decides the result and Msg is
  // appended to the standard text after ||. The value is quoted without its outer blanks.
  e->OnValidate = [](TObject*, bool& Correct, QString& Msg) {
    Correct = false;
    Msg = QStringLiteral("Zły format");
  };
  EXPECT_FALSE(e->Validate(true));
  ASSERT_EQ(capture.Calls().size(), 2u);
  EXPECT_EQ(capture.Calls()[1].Text,
            QStringLiteral("<B>Uwaga:</B> Pole <BB>Nazwisko</BB> ma niepoprawną wartość : <b>abc</b>||Zły format"));

  // Turning the standard message off silences the box but not the result: validation still fails,
  // and the count stays at 2.
  e->ValidationDefMsg = false;
  EXPECT_FALSE(e->Validate(true));
  EXPECT_EQ(capture.Calls().size(), 2u);

  // A handler that throws leaves the value counted as valid. The error is shown even though
  // ValidationDefMsg is still false.
  e->OnValidate = [](TObject*, bool&, QString&) { throw Exception(QStringLiteral("boom")); };
  EXPECT_TRUE(e->Validate(true));
  ASSERT_EQ(capture.Calls().size(), 3u);
  EXPECT_EQ(capture.Calls()[2].Function, QStringLiteral("MsgError"));
  EXPECT_EQ(capture.Calls()[2].Text,
            QStringLiteral("Obsługa zdarzenia OnValidate dla komponentu <b>edName</b> spowodowała wyjątek!"));
}

TEST_F(ControlsTest, EnterActsAsTabAndTheWheelAsArrows) {
  auto* a = Add<TTestEdit>(Form, Form, QStringLiteral("edA"), 0);
  auto* b = Add<TTestEdit>(Form, Form, QStringLiteral("edB"), 1);
  UiTest::ShowAndWait(Form);
  a->SetFocus();
  UiTest::KeyClick(Form, Qt::Key_Return);
  EXPECT_EQ(Form->FocusedControl, b);
  UiTest::KeyClick(Form, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Form->FocusedControl, a);
  // Starts again from b, since the Shift step left the focus on a, where ending on a would prove
  // nothing.
  b->SetFocus();
  UiTest::KeyClick(Form, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Form->FocusedControl, a);
  a->EnterAsTab = false;
  UiTest::KeyClick(Form, Qt::Key_Return);
  EXPECT_EQ(Form->FocusedControl, a);

  // The Enter presses above were recorded too, so the list is emptied first. A wheel step is 120
  // units: -120 gives VK_DOWN, 60 + 60 add up to one VK_UP, and the last 50 stay short of a step.
  a->KeysDown.clear();
  UiTest::Wheel(a, {5, 5}, -120);
  UiTest::Wheel(a, {5, 5}, 60);
  UiTest::Wheel(a, {5, 5}, 60);
  UiTest::Wheel(a, {5, 5}, 50);
  EXPECT_EQ(a->KeysDown, (std::vector<Word>{VK_DOWN, VK_UP}));
}

// A control whose painting fails.
class TFailingControl : public TLigControl {
public:
  explicit TFailingControl(TComponent* AOwner) : TLigControl(AOwner) {}
  bool Fail = true;
  int Paints = 0;

protected:
  void DoPaint() override {
    // Counted before the throw, so Paints includes failed paints.
    ++Paints;
    if (Fail) throw Exception(QStringLiteral("no paint"));
  }
};

// A failure is reported once until a good paint clears the way for the next report. Reports come
// after the paint, so ProcessEvents has to run before the calls are counted.
TEST_F(ControlsTest, PaintErrorsAreShownOncePerControlAfterThePaint) {
  UiTest::MessageCapture capture;
  auto* c = Add<TFailingControl>(Form, Form, QStringLiteral("lcFail"));
  c->SetBounds(10, 10, 50, 20);
  UiTest::ShowAndWait(Form);
  for (int i = 0; i < 3; ++i) {
    UiTest::Grab(Form);
    UiTest::ProcessEvents();
  }
  // At least 3, as showing the window may paint the control as well.
  EXPECT_GE(c->Paints, 3);
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Function, QStringLiteral("MsgError"));
  EXPECT_EQ(capture.Calls()[0].Text, QStringLiteral("Exception in <b>DoPaint</b> for: lcFail||no paint"));
  // After a good paint a new failure is reported again.
  c->Fail = false;
  UiTest::Grab(Form);
  c->Fail = true;
  UiTest::Grab(Form);
  UiTest::ProcessEvents();
  EXPECT_EQ(capture.Calls().size(), 2u);
}

TEST_F(ControlsTest, ContentRectangleAndMouseState) {
  auto* e = Add<TTestEdit>(Form, Form, QStringLiteral("edA"));
  e->SetBounds(20, 20, 180, 24);
  // Right and bottom name the last pixel inside, so a size of 180 x 24 ends at 179 and 23. The
  // content starts at 80, after the caption column; the plain control below has no such column and
  // starts at 0.
  EXPECT_EQ(e->CtRect(), Rect(80, 0, 179, 23));
  // The content snapped to the right edge follows the width.
  e->SetWidth(220);
  EXPECT_EQ(e->CtWidth(), 140);
  auto* plain = Add<TTestParticipant>(Form, Form, QStringLiteral("lcPlain"));
  plain->SetBounds(10, 100, 60, 30);
  EXPECT_EQ(plain->CtRect(), Rect(0, 0, 59, 29));
  UiTest::ShowAndWait(Form);
  UiTest::MousePress(plain, {5, 5});
  // One pixel from the press at (5, 5) is not yet a drag; two across and one down is.
  UiTest::MouseMove(plain, {6, 5}, Qt::LeftButton);
  EXPECT_TRUE(plain->MouseBtnLeft());
  EXPECT_FALSE(plain->MouseDragging());
  UiTest::MouseMove(plain, {7, 6}, Qt::LeftButton);
  EXPECT_TRUE(plain->MouseDragging());
  EXPECT_TRUE(plain->CtMouseOver());
  UiTest::MouseRelease(plain, {7, 6});
  EXPECT_FALSE(plain->MouseDragging());
  EXPECT_FALSE(plain->MouseBtnLeft());
  EXPECT_EQ(plain->MouseDownX(), 5);
}

TEST_F(ControlsTest, TrueAndFalseCharactersComeFromTheDialect) {
  auto* before = Add<TTestEdit>(Form, Form, QStringLiteral("edBefore"));
  EXPECT_EQ(before->GetCharTrue(), QStringLiteral("T"));
  EXPECT_EQ(before->GetCharFalse(), QStringLiteral("N"));
  // The functions are read when a control is built: after keeps t and f although they are removed
  // before its check, and before keeps T although they were installed during its lifetime.
  SetLigCharFunctions([] { return QStringLiteral("t"); }, [] { return QStringLiteral("f"); });
  auto* after = Add<TTestEdit>(Form, Form, QStringLiteral("edAfter"));
  // Removed at once because the setting is global and would reach controls built by later tests.
  SetLigCharFunctions(nullptr, nullptr);
  EXPECT_EQ(after->GetCharTrue(), QStringLiteral("t"));
  EXPECT_EQ(after->GetCharFalse(), QStringLiteral("f"));
  EXPECT_EQ(before->GetCharTrue(), QStringLiteral("T"));
}

TEST(ControlHelpers, TextAndNumberHelpers) {
  // Text that is not plain hexadecimal digits gives 0, the same as empty text, so the caller
  // cannot tell bad input from zero. The last two cases need all 32 bits unsigned.
  const std::vector<std::pair<QString, std::uint32_t>> hex = {
      {"1f", 31}, {"1F", 31}, {"ff", 255}, {"", 0}, {"1G", 0}, {"-1", 0}, {"FFFFFFFF", 4294967295u},
      {"80000000", 2147483648u}};
  for (const auto& [t, v] : hex) EXPECT_EQ(HexTextToInt(t), v) << t.toStdString();
  // 7:05 is 7 * 60 + 5 = 425. No colon, no hour or a three-digit hour gives 0, while an hour that
  // is not a number counts as 0 and keeps the minutes, so x:10 is 10.
  const std::vector<std::pair<QString, int>> times = {
      {"7:05", 425}, {" 12:30 ", 750}, {"705", 0}, {"123:00", 0}, {":30", 0}, {"7:5", 425}, {"x:10", 10}};
  for (const auto& [t, v] : times) EXPECT_EQ(TimeTextToMinutes(t), v) << t.toStdString();
  // The highest byte comes first: 0xC0 is 192 and 0x05 is 5.
  EXPECT_EQ(IntToIPText(0x7F000001u), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(IntToIPText(0xC0A80A05u), QStringLiteral("192.168.10.5"));
  // Just the last extension goes, and both backslash and slash end the folder part.
  EXPECT_EQ(FileNameWithoutExt(QStringLiteral("C:\\dir\\plik.tar.gz")), QStringLiteral("plik.tar"));
  EXPECT_EQ(FileNameWithoutExt(QStringLiteral("/tmp/plik")), QStringLiteral("plik"));
  EXPECT_EQ(AddFileNameSuffix(QStringLiteral("/tmp/raport.csv"), QStringLiteral("_2")),
            QStringLiteral("/tmp/raport_2.csv"));
  EXPECT_EQ(AddFileNameSuffix(QStringLiteral("raport"), QStringLiteral("_2")), QStringLiteral("raport_2"));
  EXPECT_TRUE(HasGreyPrefix(QStringLiteral("_Archiwalny")));
  EXPECT_EQ(RemoveGreyPrefix(QStringLiteral("_Archiwalny")), QStringLiteral("Archiwalny"));
  EXPECT_EQ(RemoveGreyPrefix(QStringLiteral("Bieżący")), QStringLiteral("Bieżący"));
}

}  // namespace
