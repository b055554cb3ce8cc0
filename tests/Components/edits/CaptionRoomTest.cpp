// Texts whole where the controls paint them: the room a captioned control
// takes for its caption (set in code, while loading, in a frame placed
// later), labels placed in code taking their text's size, and the layout
// check that reports what does not fit, each fault a case of its own.
#include <gtest/gtest.h>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigFilter.h"
#include "tests/Components/edits/EditFixture.h"
#include "tests/support/LayoutCheck.h"

namespace {

// Places captioned controls in the ways a program does and compares their geometry with the
// measured width of the caption. The moment counts: a size may be settled when the caption is set,
// when loading ends or when a frame gets its parent, so the order of the calls in each test is
// part of what it checks. The first tests end by asking LayoutCheck for faults and expecting none;
// the last one builds faulty controls on purpose, one at a time, to check the report itself.
class CaptionRoomTest : public WindowFixture {};

const QString LongCaption = QStringLiteral("Status podania zamówionego:");

TEST_F(CaptionRoomTest, AWindowBuiltWhileLoadingGetsItsCaptionsRoomAndContentToTheEdge) {
  Form->BeginLoading();
  // Placed as a window describes it: bounds, then the caption.
  auto* filter = AddControl<TLigFilter>(Form, Form, QStringLiteral("ofStatus"), 200, 10, 260, 22);
  filter->SetCaption(LongCaption);
  // One that gives its caption room itself keeps it.
  auto* given = AddControl<TLigEdit>(Form, Form, QStringLiteral("eGiven"), 200, 40, 260, 22);
  given->SetCaption(QStringLiteral("Nr:"));
  // A room set by hand is kept: CtX stays 120, though "Nr:" would need far less.
  given->SetCtX(120);
  Form->EndLoading();
  // Before Loaded nothing of this was there: content 100 wide, caption cut.
  const int need = filter->TrueCaptionWidth() + 5;
  // If the caption fitted into the usual 80 pixels, nothing would have to move and the checks
  // below would prove nothing.
  ASSERT_GT(need, 80);
  EXPECT_EQ(filter->CtX(), need);
  // The content starts at Left + CtX, at first 200 + 80 = 280. If the caption needs 170, CtX
  // becomes 170 and Left 110, and the content still starts at 280.
  EXPECT_EQ(filter->Left(), 200 + 80 - need) << "the content stays where the window put it";
  EXPECT_EQ(filter->CtRight(), filter->Width() - 1) << "the arrow is drawn at the control's edge";
  EXPECT_EQ(given->CtX(), 120);
  EXPECT_EQ(given->Left(), 200);
  EXPECT_EQ(given->CtRight(), given->Width() - 1);
  Show();
  EXPECT_EQ(LayoutCheck::ClippedTexts(Form), QStringList());
}

TEST_F(CaptionRoomTest, AFrameBuiltBeforeItIsPlacedFitsItsCaptionsInTheWindow) {
  // Outside a window a caption is guessed at six pixels a character, which
  // a wide one outgrows.
  auto* frame = Make<TLigFrame>(Form);
  frame->SetBounds(0, 0, 500, 100);
  auto* edit = AddControl<TLigEdit>(frame, frame, QStringLiteral("eWide"), 200, 10, 200, 22);
  edit->SetCaption(QStringLiteral("WWWWWWWWWWWW:"));
  EXPECT_EQ(edit->TrueCaptionWidth(), 6 * 14);
  // Now there is a window to measure in: the caption's guessed width gives way to the measured
  // one, and CtX follows without a further call on the edit.
  frame->SetParent(Form);
  EXPECT_GT(edit->TrueCaptionWidth(), 6 * 14);
  EXPECT_EQ(edit->CtX(), edit->TrueCaptionWidth() + 5);
  Show();
  EXPECT_EQ(LayoutCheck::ClippedTexts(Form), QStringList());
}

TEST_F(CaptionRoomTest, ALabelPlacedInCodeTakesItsTextsSizeAtOnceAndALoadedOneAtItsFirstPaint) {
  const QString text = QStringLiteral("Testowanie połączenia z bazą: ");
  auto* label = AddControl<TLigLabel>(Form, Form, QStringLiteral("lbPlaced"), 10, 10, 40, 10);
  // A hidden label is not painted, so the size checked below can only come from setting the
  // caption.
  label->Hide();
  label->SetCaption(text);
  EXPECT_EQ(label->Width(), label->CaptionWidth() + 1) << "even while hidden";
  EXPECT_GE(label->Height(), 14);
  Form->BeginLoading();
  auto* loaded = AddControl<TLigLabel>(Form, Form, QStringLiteral("lbLoaded"), 10, 40, 40, 10);
  loaded->SetCaption(text);
  Form->EndLoading();
  EXPECT_EQ(loaded->Width(), 40) << "loading keeps the bounds it gives";
}

TEST_F(CaptionRoomTest, TheLayoutCheckNamesWhatDoesNotFit) {
  struct TCase {
    const char* What;
    // Builds the control on the panel and returns it, because its name is looked for in the
    // report.
    std::function<TControl*(TLigPanel*)> Make;
    QString Fault;  // a part of a fault; empty: none
  };
  const auto label = [](TLigPanel* P, const QString& AText, int W, int H) {
    auto* l = AddControl<TLigLabel>(P->Owner(), P, QStringLiteral("lbCase"), 10, 10, W, H);
    // With AutoSize on, the label would grow to its text and have no fault to report. It is
    // switched off before the caption is set, and the bounds are given once more afterwards, so
    // that W and H hold.
    l->SetAutoSize(false);
    l->SetCaption(AText);
    l->SetBounds(10, 10, W, H);
    return l;
  };
  const TCase cases[] = {
      {"a label that fits", [&](TLigPanel* P) { return label(P, QStringLiteral("Krótki"), 100, 18); }, ""},
      {"a label too narrow", [&](TLigPanel* P) { return label(P, QStringLiteral("Bardzo długi tekst etykiety"), 60, 18); },
       "pixels wide, has 61"},
      {"a label too low for its font",
       [&](TLigPanel* P) {
         auto* l = label(P, QStringLiteral("Tarvo"), 100, 16);
         // A negative height asks for characters that many pixels high, so 19 have to fit into a
         // label of 16.
         l->Font().SetHeight(-19);
         return l;
       },
       "pixels high, has 16"},
      {"a label cut to its parent",
       [&](TLigPanel* P) {
         // AutoSize stays on here, so the label grows with its caption, but it starts at 300 in a
         // panel 400 wide and has only 100 pixels to grow into.
         auto* l = AddControl<TLigLabel>(P->Owner(), P, QStringLiteral("lbCase"), 300, 10, 40, 18);
         l->SetCaption(QStringLiteral("Tekst, który nie mieści się w panelu do końca"));
         return l;
       },
       "pixels wide"},
      {"a caption wider than its room",
       [&](TLigPanel* P) {
         auto* e = AddControl<TLigEdit>(P->Owner(), P, QStringLiteral("eCase"), 100, 10, 200, 22);
         e->SetCaption(QStringLiteral("Nazwa:"));
         e->SetCtX(20);
         return e;
       },
       "has 16 left of the content"},
      {"a value wider than its field",
       [&](TLigPanel* P) {
         auto* e = AddControl<TLigEdit>(P->Owner(), P, QStringLiteral("eCase"), 100, 10, 120, 22);
         e->SetCtX(0);
         e->SetText(QStringLiteral("150000"));
         return e;
       },
       "value \"150000\""},
      {"an arrow apart from its field",
       [&](TLigPanel* P) {
         auto* f = AddControl<TLigFilter>(P->Owner(), P, QStringLiteral("ofCase"), 100, 10, 200, 22);
         f->SetCaption(QStringLiteral("Status:"));
         // Ends the content short of the right edge of the 200 wide control, where the arrow is
         // drawn.
         f->SetCtWidth(60);
         return f;
       },
       "its arrow at the edge"},
      {"a button caption wider than its face",
       [&](TLigPanel* P) {
         auto* b = AddControl<TLigBitBtn>(P->Owner(), P, QStringLiteral("btnCase"), 10, 10, 40, 28);
         b->SetCaption(QStringLiteral("Odśwież wszystko"));
         return b;
       },
       "outside the face"},
      {"a button past its panel's edge",
       [&](TLigPanel* P) {
         // Runs from 380 to 480, while the panel ends at 400.
         auto* b = AddControl<TLigBitBtn>(P->Owner(), P, QStringLiteral("btnCase"), 380, 10, 100, 28);
         b->SetCaption(QStringLiteral("Wyjdź"));
         return b;
       },
       "outside pCase"},
      {"a check box caption wider than the box",
       [&](TLigPanel* P) {
         auto* c = AddControl<TLigCheckBox>(P->Owner(), P, QStringLiteral("chbCase"), 10, 10, 80, 20);
         c->SetCaption(QStringLiteral("Kompresja danych na serwerze"));
         return c;
       },
       "caption \"Kompresja"},
      {"a group caption wider than the group",
       [&](TLigPanel* P) {
         auto* g = AddControl<TLigGroupBox>(P->Owner(), P, QStringLiteral("gbCase"), 10, 10, 60, 40);
         g->SetCaption(QStringLiteral("Sposób realizacji wyciągów"));
         return g;
       },
       "caption \"Sposób"},
  };
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto* panel = AddControl<TLigPanel>(Form, Form, QStringLiteral("pCase"), 0, 0, 400, 80);
    TControl* control = c.Make(panel);
    const QStringList faults = LayoutCheck::ClippedTexts(Form);
    if (QString(c.Fault).isEmpty()) {
      EXPECT_EQ(faults, QStringList());
    } else {
      // Every fault is the control's (a label cut to its parent ends past
      // it as well: the "..." comes after the cut).
      ASSERT_FALSE(faults.isEmpty());
      bool named = false;
      // Each fault has to carry the path of this case's control, but it is enough for one of them
      // to contain the expected words.
      for (const QString& f : faults) {
        EXPECT_TRUE(f.startsWith("frmEdits.pCase." + control->Name() + ": ")) << f.toStdString();
        named = named || f.contains(c.Fault);
      }
      EXPECT_TRUE(named) << faults.join('\n').toStdString();
    }
    // Destroying the panel destroys the control on it as well. Left in place, it would add its
    // faults to the report of the next case.
    panel->Free();
  }
  // The window on the screen, its frame counted.
  Form->SetBounds(-12, 10, 300, 200);
  EXPECT_EQ(LayoutCheck::OutsideTheScreen(Form, Rect(0, 0, 1024, 768)).size(), 1);
  Form->SetBounds(10, 10, 300, 200);
  EXPECT_EQ(LayoutCheck::OutsideTheScreen(Form, Rect(0, 0, 1024, 768)), QStringList());
  // 10 + 1014 ends exactly at 1024 and would fit without a frame. The frame passed below adds 1 on
  // the right, which makes 1025, and 20 at the top, which makes -10; the list still has one entry
  // for the window.
  Form->SetBounds(10, 10, 1014, 200);
  EXPECT_EQ(LayoutCheck::OutsideTheScreen(Form, Rect(0, 0, 1024, 768), Rect(1, 20, 1, 1)).size(), 1);
}

}  // namespace
