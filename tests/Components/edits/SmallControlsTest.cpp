// The spin edit, check box, radio button, label and data info on real
// offscreen windows.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "Components/colour/LibColors.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigDataInfo.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/edits/LigSpinEdit.h"
#include "foundation/text/LibStrings.h"
#include "tests/Components/edits/EditFixture.h"

namespace {

// Drives the small edit controls on the fixture's Form through simulated clicks, keys and pointer
// moves, then checks stored values, geometry, hints and grabbed pixels. The tests that send input
// call Show() first and attach their handlers before that input. Besides Form they touch
// process-wide settings: the skin's bevel in SkinSettings() and the character functions for check
// boxes, which are cleared again once the control that needs them exists. Several expectations
// build on the state the previous step left, so the order of steps inside a test matters.
class SmallControlsTest : public WindowFixture {};

TEST_F(SmallControlsTest, SpinButtonsSitInsideTheContentInBothLooks) {
  // H is the height of the upper button. The lower one starts H + DownTopOffset below the
  // content's top, which is 12 + 1 = 13 when soft and 11 + 2 = 13 when modern, so only its height
  // differs between the looks.
  struct TCase {
    TLigBevelKind Skin;
    int H, DownTopOffset, DownHeight;
  } cases[] = {{bkSoft, 12, 1, 12}, {bkModern, 11, 2, 11}};
  for (const auto& c : cases) {
    SkinSettings().BevelKind = c.Skin;
    auto* spin = AddControl<TLigSpinEdit>(Form, Form, QStringLiteral("spin%1").arg(int(c.Skin)), 10, 10, 180, 26);
    TLigSpinButton* up = spin->ButtonUp();
    TLigSpinButton* down = spin->ButtonDown();
    ASSERT_TRUE(up && down);
    EXPECT_EQ(spin->CtHeight(), 26);
    // The buttons are children of the form, not of the edit. That is why the positions below add
    // the edit's own Left and Top.
    EXPECT_EQ(up->Parent(), Form);
    EXPECT_EQ(up->Height(), c.H);
    EXPECT_EQ(up->Width(), c.H + 2);
    // With a width of H + 2, a left edge at CtRight - H - 3 puts the button's right edge one pixel
    // inside the content.
    EXPECT_EQ(up->Left(), spin->Left() + spin->CtRight() - c.H - 3);
    EXPECT_EQ(up->Top(), spin->Top() + spin->CtTop() + 1);
    EXPECT_EQ(down->Left(), up->Left());
    EXPECT_EQ(down->Top(), spin->Top() + spin->CtBottom() - spin->CtHeight() + c.H + c.DownTopOffset);
    EXPECT_EQ(down->Height(), c.DownHeight);
    // The text keeps clear of the buttons by their width plus 5 pixels: 19 when soft, 18 when
    // modern.
    EXPECT_EQ(spin->MarginRight(), c.H + 2 + 5);
    // Moving the edit takes the buttons along.
    spin->SetBounds(30, 50, 200, 26);
    EXPECT_EQ(up->Left(), spin->Left() + spin->CtRight() - c.H - 3);
    EXPECT_EQ(up->Top(), spin->Top() + spin->CtTop() + 1);
    spin->Free();
  }
  // The edit's own bevel counts as well.
  SkinSettings().BevelKind = bkSoft;
  auto* spin = AddControl<TLigSpinEdit>(Form, Form, QStringLiteral("spinOwn"), 10, 10, 180, 26);
  spin->SetBevelKind(bkModern);
  EXPECT_EQ(spin->ButtonUp()->Height(), 11);
  // bkDefault gives the choice back to the skin, which was set to bkSoft above, so the height
  // returns from 11 to 12.
  spin->SetBevelKind(bkDefault);
  EXPECT_EQ(spin->ButtonUp()->Height(), 12);
}

TEST_F(SmallControlsTest, SpinClicksStepTheValueAndStateReachesTheButtons) {
  auto* spin = AddControl<TLigSpinEdit>(Form, Form, QStringLiteral("spnCount"), 10, 10, 180, 26);
  // The type is edtCardinal without being set. The floor at 0 and the dropped minus sign further
  // down fit this type.
  EXPECT_EQ(spin->DataType(), edtCardinal);
  int changes = 0;
  spin->OnChange = [&](TObject*) { ++changes; };
  Show();
  TLigSpinButton* up = spin->ButtonUp();
  TLigSpinButton* down = spin->ButtonDown();
  struct TStep {
    TLigSpinButton* Button;
    QString Want;
  } steps[] = {{up, "1"}, {up, "2"}, {down, "1"}, {down, "0"}, {down, "0"}};
  for (const auto& s : steps) {
    UiTest::MouseClick(s.Button, Point(3, 3));
    EXPECT_EQ(spin->StoredText(), s.Want);
  }
  // Five clicks, four changes: 1, 2, 1, 0, and the last Down finds 0 already there and does not
  // fire OnChange.
  EXPECT_EQ(changes, 4) << "Down on 0 changes nothing";
  // Typing stays with the digits.
  spin->SetFocus();
  // The minus sign is not accepted, so only the 7 counts.
  Type(QStringLiteral("-7"));
  EXPECT_EQ(spin->IntValue(), 7);
  // Hiding and disabling reach the buttons.
  spin->SetEnabled(false);
  EXPECT_FALSE(up->Enabled());
  EXPECT_FALSE(down->Enabled());
  // A click on the disabled button must neither step the value to 8 nor raise an error.
  UiTest::MouseClick(up, Point(3, 3));
  EXPECT_EQ(spin->IntValue(), 7);
  spin->SetEnabled(true);
  EXPECT_TRUE(up->Enabled() && down->Enabled());
  spin->Hide();
  EXPECT_FALSE(up->Visible());
  EXPECT_FALSE(down->Visible());
  spin->Show();
  EXPECT_TRUE(up->Visible() && down->Visible());
  // The buttons paint their arrows over the edit.
  const QImage img = UiTest::Grab(Form);
  // Counts exact matches of the arrow colour within the upper button. The limit is a loose
  // minimum, so the arrow's precise shape may change without breaking the test.
  int arrow = 0;
  for (int y = up->Top(); y < up->Top() + up->Height(); ++y)
    for (int x = up->Left(); x < up->Left() + up->Width(); ++x)
      if (UiTest::PixelAt(img, x, y) == RGB(0, 0, 128)) ++arrow;
  EXPECT_GT(arrow, 5);
}

TEST_F(SmallControlsTest, CheckBoxFlagsAndClicks) {
  auto* box = AddControl<TLigCheckBox>(Form, Form, QStringLiteral("chkActive"), 10, 10, 150, 21);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  // Read is what comes back after Write. "Tak" counts as checked but reads back as "T", while a
  // lower-case "t" does not count, so case matters. Empty text means unchecked and reads back as
  // "N".
  struct TCase {
    QString Write;
    bool Checked;
    QString Read;
  } cases[] = {{"Tak", true, "T"}, {"t", false, "N"}, {"T", true, "T"}, {"N", false, "N"}, {"", false, "N"}};
  for (const auto& c : cases) {
    box->SetIBBool(c.Write);
    EXPECT_EQ(box->Checked(), c.Checked) << c.Write.toStdString();
    EXPECT_EQ(box->IBBool(), c.Read);
  }
  // Another dialect's characters, for controls created afterwards.
  SetLigCharFunctions([] { return QStringLiteral("t"); }, [] { return QStringLiteral("f"); });
  auto* pg = AddControl<TLigCheckBox>(Form, Form, QStringLiteral("chkPg"), 10, 40, 150, 21);
  // Clearing the functions before pg is used shows that a check box takes its characters when it
  // is created: pg keeps "t" and "f" below.
  SetLigCharFunctions(nullptr, nullptr);
  pg->SetValueDB(QStringLiteral("t"));
  EXPECT_TRUE(pg->Checked());
  EXPECT_EQ(pg->ValueDB(), QStringLiteral("t"));
  // "Tak" checked the first box, but here the checked character is "t", so the same text leaves pg
  // unchecked.
  pg->SetValueDB(QStringLiteral("Tak"));
  EXPECT_FALSE(pg->Checked());
  EXPECT_EQ(pg->ValueDB(), QStringLiteral("f"));

  Show();
  // The table's last row left the box unchecked, so left click, right click and Space take it to
  // checked, unchecked and checked again. Either mouse button toggles.
  UiTest::MouseClick(box, Point(8, 10));
  EXPECT_TRUE(box->Checked());
  UiTest::MouseClick(box, Point(8, 10), Qt::RightButton);
  EXPECT_FALSE(box->Checked());
  box->SetFocus();
  Key(Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_TRUE(box->Checked());
  // The handler was attached before the table ran, so a total of 3 also shows that SetIBBool does
  // not fire OnClick.
  EXPECT_EQ(clicks, 3);
  // The check sign is painted in green while checked.
  auto greenPixels = [&] {
    // Each call grabs the window anew, so the count follows the current state. Only the leftmost
    // 24 columns are searched, where the check sign is drawn.
    const QImage img = UiTest::Grab(Form);
    int n = 0;
    for (int y = box->Top(); y < box->Top() + box->Height(); ++y)
      for (int x = box->Left(); x < box->Left() + 24; ++x)
        if (UiTest::PixelAt(img, x, y) == RGB(0, 190, 0)) ++n;
    return n;
  };
  EXPECT_GT(greenPixels(), 3);
  // Invert changes the state from code and, unlike a click, does not call OnClick.
  box->Invert();
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(greenPixels(), 0);
  // Box sizes.
  struct TSize {
    // Sizes below 6 are stored as 0, 6 to 10 as 10, and anything above 22 as 22. For example 5
    // gives 0, 6 gives 10 and 40 gives 22.
    int In, Stored;
  } sizes[] = {{3, 0}, {5, 0}, {6, 10}, {10, 10}, {11, 11}, {21, 21}, {22, 22}, {40, 22}};
  for (const auto& s : sizes) {
    box->SetBoxSize(s.In);
    EXPECT_EQ(box->BoxSize(), s.Stored) << s.In;
  }
  // A stored 0 leaves the size to the control, which arrives at 16 for this box of height 21.
  box->SetBoxSize(0);
  EXPECT_EQ(box->EffectiveBoxSize(), 16);
}

TEST_F(SmallControlsTest, ReadOnlyCheckBoxWarnsOnEveryReleaseAndNeverChanges) {
  auto* box = AddControl<TLigCheckBox>(Form, Form, QStringLiteral("chkLocked"), 10, 10, 150, 21);
  box->ReadOnly = true;
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  Show();
  // Must exist before the first click, since it records the warnings the clicks bring up.
  UiTest::MessageCapture boxes;
  UiTest::MouseClick(box, Point(8, 10));
  UiTest::MouseClick(box, Point(8, 10), Qt::RightButton);
  UiTest::MousePress(box, Point(8, 10));
  UiTest::MouseRelease(box, Point(300, 150));  // released away from the box
  box->SetFocus();
  Key(Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 0);
  // There were three mouse releases, one of them away from the box, and one Space press. Three
  // messages mean that the key is refused without a warning.
  ASSERT_EQ(boxes.Calls().size(), 3u);
  for (const auto& c : boxes.Calls()) EXPECT_EQ(c.Text, QStringLiteral("To pole jest tylko do odczytu."));
}

TEST_F(SmallControlsTest, RadioButtonsOfOneParentFormAGroup) {
  TLigRadioButton* r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = AddControl<TLigRadioButton>(Form, Form, QStringLiteral("rb%1").arg(i), 10, 10 + 25 * i, 150, 21);
    r[i]->SetTabOrder(i);
  }
  QStringList clicked;
  // i is captured by value because the handlers run long after the loop variable is gone.
  for (int i = 0; i < 3; ++i) r[i]->OnClick = [&clicked, i](TObject*) { clicked << QString::number(i); };
  Show();
  // Gives the whole group as one string, one character per button, so each step checks that
  // exactly the right button is marked.
  auto state = [&] {
    QString s;
    for (auto* b : r) s += b->Checked() ? 'X' : '.';
    return s;
  };
  // Clicking the checked button unchecks it, and the mark passes to another button so the group is
  // never empty: from 1 to 0 in the second step, from 0 to 1 in the last.
  struct TStep {
    int Click;
    QString Want;
  } steps[] = {{1, ".X."}, {1, "X.."}, {2, "..X"}, {0, "X.."}, {0, ".X."}};
  for (const auto& s : steps) {
    UiTest::MouseClick(r[s.Click], Point(6, 10));
    EXPECT_EQ(state(), s.Want) << "click on " << s.Click;
  }
  // Only the button that was clicked reports OnClick. The one that receives the mark in its place
  // stays silent.
  EXPECT_EQ(clicked.join(','), QStringLiteral("1,1,2,0,0"));
  r[2]->SetFocus();
  Key(Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(state(), QStringLiteral("..X"));
  EXPECT_EQ(r[2]->IBBool(), QStringLiteral("T"));
  EXPECT_EQ(r[0]->IBBool(), QStringLiteral("N"));
  r[0]->SetIBBool(QStringLiteral("T"));
  EXPECT_EQ(state(), QStringLiteral("X.."));
  // Writing "not checked" into an unchecked button leaves the group alone.
  r[2]->SetIBBool(QStringLiteral("N"));
  EXPECT_EQ(state(), QStringLiteral("X.."));
  // Unchecking the marked button from code passes the mark on just as a click does.
  r[0]->SetIBBool(QStringLiteral("N"));
  EXPECT_EQ(state(), QStringLiteral(".X."));
  // A lone radio button cannot be unchecked.
  auto* lone = Make<TLigRadioButton>(Form);
  auto* panel = AddControl<TLigForm>(nullptr, nullptr, QStringLiteral("frmLone"), 0, 0, 100, 50);
  lone->SetParent(panel);
  lone->SetChecked(true);
  lone->SetChecked(false);
  EXPECT_TRUE(lone->Checked());
  // The button leaves the panel before the panel is freed, so it is no longer a child when its
  // parent goes.
  lone->SetParent(nullptr);
  panel->Free();
  // The face is drawn: its rim is darker than the window behind it.
  const QImage img = UiTest::Grab(Form);
  // (21 - 13) / 2 is 4, so the point lies in the top row of a 13-pixel face centred in the
  // 21-pixel height.
  EXPECT_EQ(UiTest::PixelAt(img, r[0]->Left() + 6, r[0]->Top() + r[0]->CtTop() + (21 - 13) / 2),
            RGB(28, 81, 128));
}

TEST_F(SmallControlsTest, LabelCutsWhatDoesNotFitAndShowsItAsTheHint) {
  auto* label = AddControl<TLigLabel>(Form, Form, QStringLiteral("lblInfo"), 300, 10, 100, 20);
  Show();
  const QString longText = QStringLiteral("Wydział Matematyki, Informatyki i Ekonometrii Uniwersytetu");
  label->SetCaption(longText);
  // The space the label may use runs from its left edge to the window's right edge, less 8 pixels.
  const int room = Form->Width() - label->Left() - 8;
  ASSERT_GT(label->CaptionWidth(), room);
  EXPECT_TRUE(label->HintOn());
  // Caption keeps the full text, while Text holds the cut version that is shown.
  EXPECT_EQ(label->Caption(), longText);
  const QString shown = label->Text();
  ASSERT_TRUE(shown.endsWith(QStringLiteral("...")));
  const QString prefix = shown.chopped(3);
  EXPECT_TRUE(longText.startsWith(prefix));
  // The longest prefix that fits, as removing one character at a time gives.
  EXPECT_LE(GetTextWidth(label->Font(), prefix), room);
  // Together the two checks pin down the cut: the prefix fits and one more character would not.
  // The prefix is measured alone, so the dots do not count towards the room.
  EXPECT_GT(GetTextWidth(label->Font(), longText.left(prefix.size() + 1)), room);
  UiTest::MouseMove(label, Point(5, 5));
  EXPECT_EQ(Application->Hint(), longText);
  // A caption that fits stays whole; a right-aligned one is never cut.
  label->SetCaption(QStringLiteral("Krótki"));
  EXPECT_FALSE(label->HintOn());
  EXPECT_EQ(label->Text(), QStringLiteral("Krótki"));
  label->SetAlignment(taRightJustify);
  label->SetCaption(longText);
  EXPECT_FALSE(label->HintOn());
  // A label left of nothing: no room at all still ends.
  label->SetAlignment(taLeftJustify);
  // The room is now 3 - 8 = -5 pixels, so not one character fits and only the dots remain.
  label->SetLeft(Form->Width() - 3);
  label->SetCaption(longText);
  EXPECT_EQ(label->Text(), QStringLiteral("..."));
  // Once painted, an auto-sized label takes the size of its text.
  label->SetLeft(10);
  label->SetCaption(QStringLiteral("Rok"));
  // The grab forces a paint, which the label needs before it sizes itself to a new caption.
  UiTest::Grab(Form);
  label->SetCaption(QStringLiteral("Rok akademicki"));
  EXPECT_EQ(label->Width(), GetTextWidth(label->Font(), QStringLiteral("Rok akademicki")) + 1);
}

// A label that counts its paints.
class TCountedLabel : public TLigLabel {
public:
  using TLigLabel::TLigLabel;
  int Paints = 0;

protected:
  // Counts the call, then lets the base class paint, so the label behaves like an ordinary one.
  void DoPaint() override {
    ++Paints;
    TLigLabel::DoPaint();
  }
};

TEST_F(SmallControlsTest, ALabelRepaintsForWhatChangesItsLookAndNotForItsOwnCaptionAgain) {
  auto* label = AddControl<TCountedLabel>(Form, Form, QStringLiteral("lblCounted"), 10, 10, 100, 20);
  label->SetCaption(QStringLiteral("- - -"));
  Show();
  // Works off the first paint after Show(), which would otherwise be counted in the first
  // measurement.
  Application->ProcessMessages();
  // Returns the paints one change causes. Repaints wait in the message queue, so the queue must be
  // worked off before the counter is read again.
  const auto paintsAfter = [&](const std::function<void()>& AChange) {
    const int before = label->Paints;
    AChange();
    Application->ProcessMessages();
    return label->Paints - before;
  };
  // The same caption, as a details panel sets it for every row: nothing new.
  EXPECT_EQ(paintsAfter([&] { label->SetCaption(QStringLiteral("- - -")); }), 0);
  EXPECT_EQ(label->Text(), QStringLiteral("- - -"));
  // Another caption, word wrap, a font's colour, auto size: each paints
  // again.
  EXPECT_EQ(paintsAfter([&] { label->SetCaption(QStringLiteral("jan.kowalski@example.com")); }), 1);
  // The same caption is still cut anew for the label's place.
  const QString longText = QStringLiteral("Wydział Matematyki, Informatyki i Ekonometrii Uniwersytetu");
  label->SetLeft(Form->Width() - 200);
  label->SetCaption(longText);
  const QString cut = label->Text();
  ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
  // Moving 40 pixels to the right shrinks the room from 200 - 8 = 192 to 152 pixels, so the same
  // caption must come out shorter.
  label->SetLeft(label->Left() + 40);
  label->SetCaption(longText);
  EXPECT_LT(label->Text().size(), cut.size());
  // The moves above were made outside paintsAfter. Their pending paints are cleared here so they
  // do not add to the next count.
  Application->ProcessMessages();
  EXPECT_EQ(paintsAfter([&] { label->SetWordWrap(true); }), 1);
  EXPECT_EQ(paintsAfter([&] { label->SetWordWrap(false); }), 1);
  EXPECT_EQ(paintsAfter([&] { label->Font().SetColor(clRed); }), 1);
  EXPECT_EQ(paintsAfter([&] { label->SetAutoSize(false); }), 1);
  EXPECT_EQ(paintsAfter([&] { label->SetCaption(longText); }), 0);
}

TEST_F(SmallControlsTest, DataInfoShowsDescriptionValueAndTheNullText) {
  auto* info = AddControl<TLigDataInfo>(Form, Form, QStringLiteral("diName"), 10, 10, 230, 21);
  Show();
  info->SetDescription(QStringLiteral("Nazwisko:"));
  // A blank is put before the closing colon of the description.
  EXPECT_EQ(info->Description(), QStringLiteral("Nazwisko :"));
  // "null" counts as no value in either case and with blanks around it, just like empty text.
  // Trailing blanks go, and a time part equal to ZeroTimeText is dropped while 10:15:00 stays.
  struct TCase {
    QString Caption, Painted;
  } cases[] = {{"null", "- - -"},      {" NULL ", "- - -"}, {"", "- - -"},
               {"Kowalski  ", "Kowalski"}, {"2024-01-02 " + ZeroTimeText, "2024-01-02"},
               {"2024-01-02 10:15:00", "2024-01-02 10:15:00"}};
  for (const auto& c : cases) {
    info->SetCaption(c.Caption);
    EXPECT_EQ(info->GetPaintCaption(), c.Painted) << c.Caption.toStdString();
  }
  info->SetCaptionNull(QStringLiteral("brak"));
  info->SetCaption(QStringLiteral("null"));
  EXPECT_EQ(info->GetPaintCaption(), QStringLiteral("brak"));
  // Auto size: the margin, 5 pixels and the value.
  info->SetCaption(QStringLiteral("Kowalski"));
  EXPECT_EQ(info->Width(), info->DescrMargin() + 5 + GetTextWidth(info->FontCaption(), QStringLiteral("Kowalski")));
  // A value too long for the window is cut; hovering shows it whole.
  const QString longText = QStringLiteral("Bardzo długa nazwa jednostki organizacyjnej uczelni wyższej w mieście");
  info->SetCaption(longText);
  const QString painted = info->GetPaintCaption();
  EXPECT_TRUE(painted.endsWith(QStringLiteral("...")));
  EXPECT_TRUE(info->HintOn());
  // Here the painted text is measured with its dots, unlike the label's prefix above, and the
  // description's margin takes its share of the window.
  EXPECT_LE(GetTextWidth(info->FontCaption(), painted), Form->Width() - info->Left() - info->DescrMargin() - 7);
  // Ten pixels past the margin, the pointer is over the value and not over the description.
  UiTest::MouseMove(info, Point(info->DescrMargin() + 10, 5));
  EXPECT_EQ(Application->Hint(), longText);
}

}  // namespace
