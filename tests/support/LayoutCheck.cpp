/*
 * Finds texts that don't fit by walking a window's controls from the top down and comparing two
 * sets of numbers: the size of the text in the control's font, and the room left by the control's
 * own geometry. ClippedTexts starts a walk, which picks the checks by the control's class and
 * gathers one line for each misfit. Most of the arithmetic repeats offsets from the controls'
 * painting code, so a change of a margin or gap there has to be followed here. The two placement
 * checks compare the rectangle of a whole window with the screen or the MDI area instead.
 */
#include "tests/support/LayoutCheck.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigDataInfo.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "tests/support/TestEnv.h"

namespace LayoutCheck {

namespace {

// Measures texts as the canvas paints them.
class TMeasure {
public:
  // One pixel is enough: the bitmap only lends a canvas to measure with, and nothing is painted on
  // it.
  TMeasure() : FScratch(1, 1) {}
  int Width(const TFont& AFont, const QString& AText) {
    TCanvas& c = FScratch.Canvas();
    c.Font().Assign(AFont);
    return c.TextWidth(AText);
  }
  int Height(const TFont& AFont) {
    TCanvas& c = FScratch.Canvas();
    c.Font().Assign(AFont);
    // A fixed sample with a capital, a descender and a tall bar, so the height doesn't depend on
    // which letters a caption happens to have.
    return c.TextHeight(QStringLiteral("Ąj|"));
  }
  // The height of AText broken into lines AWidth wide.
  int WrappedHeight(const TFont& AFont, const QString& AText, int AWidth) {
    // All measurements share this canvas, so each one assigns its font first; otherwise the font
    // of the control measured before would count.
    TCanvas& c = FScratch.Canvas();
    c.Font().Assign(AFont);
    TRect r = Rect(0, 0, AWidth, 0);
    // DT_CALCRECT makes the call compute the height without drawing, and DT_NOPREFIX counts an
    // ampersand as a character of its own.
    return c.DrawText(AText, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }

private:
  TBitmap FScratch;
};

// Falls back from the name to the caption and then to the text, cut to 30 characters to keep a
// fault readable.
QString Describe(const TControl* AControl) {
  if (!AControl->Name().isEmpty()) return AControl->Name();
  QString text = AControl->Caption();
  if (text.isEmpty()) text = AControl->Text();
  return AControl->ClassName() + QStringLiteral("(\"") + text.left(30) + QStringLiteral("\")");
}

QString WithoutAccelerator(QString AText) {
  // A doubled ampersand stands for one that is shown, so it is parked as \x01 while the single
  // ones go: "Save && E&xit" becomes "Save & Exit".
  AText.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  AText.remove(QLatin1Char('&'));
  AText.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return AText;
}

// Controls drawing a drop-down arrow at the right of their content.
bool HasDropButton(const TControl* C) {
  // A combo box is decided here by its style alone and never reaches the tests below.
  if (const auto* combo = dynamic_cast<const TLigComboBox*>(C)) return combo->Style() != csSimple;
  return dynamic_cast<const TLigFilter*>(C) || dynamic_cast<const TLigDatePicker*>(C) ||
         dynamic_cast<const TLigRangeFilter*>(C) || dynamic_cast<const TLigDateTimeFilter*>(C);
}

// Edits whose painted text is a value typed or chosen whole (not an item of
// a list that may be longer than its field).
bool ShowsAValue(const TLigEdit* E) {
  return !dynamic_cast<const TLigComboBox*>(E) && !dynamic_cast<const TLigFilter*>(E) &&
         !dynamic_cast<const TLigRangeFilter*>(E) && !dynamic_cast<const TLigDateTimeFilter*>(E) &&
         !dynamic_cast<const TLigPickFilter*>(E);
}

// Serves one run: the faults pile up in FFaults and are not cleared, so ClippedTexts makes a new
// object for each call.
class TWalk {
public:
  explicit TWalk(TWinControl* AWindow) : FWindow(AWindow) {}

  QStringList Run() {
    // The window itself is not checked, only what lies in it.
    Container(FWindow);
    return FFaults;
  }

private:
  TWinControl* FWindow;
  QStringList FFaults;
  TMeasure FMeasure;

  void Fault(const TControl* AControl, const QString& AWhat) { FFaults << ControlPath(AControl) + QStringLiteral(": ") + AWhat; }

  void Container(TWinControl* AContainer) {
    for (int i = 0; i < AContainer->ControlCount(); ++i) {
      TControl* c = AContainer->Controls(i);
      // Every page of a page control is looked at, whichever is shown.
      const bool page = dynamic_cast<TTabSheet*>(c) != nullptr;
      // Skipping a hidden control skips its whole subtree too. A page is let through because pages
      // other than the active one count as not visible.
      if (!c->Visible() && !page) continue;
      // A page whose tab is hidden can't be reached by the user, so its contents are left out.
      if (page && !static_cast<TTabSheet*>(c)->TabVisible()) continue;
      // The control comes before its children, so faults are listed from the outside in.
      Control(c);
      if (auto* w = dynamic_cast<TWinControl*>(c)) Container(w);
    }
  }

  // A text-bearing control: its rectangle lies inside every container's
  // client area up to the window.
  void Inside(const TControl* AControl) {
    // The rectangle starts in the parent's coordinates and is moved one level up on each turn. A
    // control at (10,10)-(60,30) in a panel at (100,50) is tested against the panel first, then as
    // (110,60)-(160,80) against the panel's parent.
    TRect r = AControl->BoundsRect();
    for (const TWinControl* p = AControl->Parent(); p && p != FWindow->Parent(); p = p->Parent()) {
      TRect client = p->ClientRect();
      // A page not shown has no size of its own: it gets the shown one's.
      if (const auto* page = dynamic_cast<const TTabSheet*>(p); page && client.IsEmpty() && page->PageControl() &&
                                                                page->PageControl()->ActivePage())
        client = page->PageControl()->ActivePage()->ClientRect();
      // The client area is taken to start at 0,0, so its right and bottom serve as width and
      // height. Touching the edge is allowed.
      if (r.Left < 0 || r.Top < 0 || r.Right > client.Right || r.Bottom > client.Bottom) {
        Fault(AControl, QStringLiteral("(%1,%2)-(%3,%4) outside %5 (%6 x %7)")
                            .arg(r.Left)
                            .arg(r.Top)
                            .arg(r.Right)
                            .arg(r.Bottom)
                            .arg(Describe(p))
                            .arg(client.Right)
                            .arg(client.Bottom));
        // Only the innermost container that cuts the control is reported; the outer ones would
        // mostly repeat the same fault.
        return;
      }
      if (p == FWindow) return;
      r = OffsetRect(r, p->Left(), p->Top());
    }
  }

  // The first class that matches decides, so the order matters: a TLigEdit is also a
  // TLigCaptionable and has to be caught before it, or it would lose the checks of its field and
  // value. A control of none of these classes gets no check, though the walk still goes into its
  // children.
  void Control(TControl* C) {
    if (auto* l = dynamic_cast<TLigLabel*>(C)) return Label(l);
    if (auto* b = dynamic_cast<TLigBitBtn*>(C)) return Button(b);
    if (auto* e = dynamic_cast<TLigEdit*>(C)) {
      Captioned(e);
      Room(e);
      if (ShowsAValue(e)) Value(e);
      return;
    }
    if (auto* k = dynamic_cast<TLigCaptionable*>(C)) return Captioned(k);
    // The second argument is how far the box reaches into the content; a radio button passes its
    // face size alone.
    if (auto* x = dynamic_cast<TLigCheckBox*>(C)) return BoxCaption(x, x->EffectiveBoxSize() + x->Margins().Left());
    if (auto* r = dynamic_cast<TLigRadioButton*>(C)) return BoxCaption(r, r->FaceSize());
    if (auto* g = dynamic_cast<TLigGroupBox*>(C)) return GroupBox(g);
    if (auto* p = dynamic_cast<TCustomLigPanel*>(C)) return Panel(p);
  }

  void Label(TLigLabel* L) {
    const QString text = L->Caption();
    if (text.isEmpty()) return;
    Inside(L);
    // The label paints into its content rectangle one pixel wider.
    const int room = L->CtRight() + 2 - L->CtLeft();
    // The height gets no extra pixel: a content from 0 to 19 gives 20, while one from 0 to 99
    // across gives a width of 101.
    const int high = L->CtBottom() + 1 - L->CtTop();
    if (L->WordWrap()) {
      // A wrapped label is judged by height alone, as its width is what the lines are broken to.
      const int h = FMeasure.WrappedHeight(L->Font(), text, room);
      if (h > high) Fault(L, QStringLiteral("\"%1\" needs %2 pixels of height, has %3").arg(text).arg(h).arg(high));
      return;
    }
    const int w = FMeasure.Width(L->Font(), text);
    // The label's own cut mark is asked only when the measured width fits, so one text doesn't
    // give two faults for its width.
    if (w > room)
      Fault(L, QStringLiteral("\"%1\" is %2 pixels wide, has %3").arg(text).arg(w).arg(room));
    else if (L->HintOn())
      Fault(L, QStringLiteral("\"%1\" cut to \"%2\"").arg(text, L->Text()));
    const int h = FMeasure.Height(L->Font());
    if (h > high) Fault(L, QStringLiteral("\"%1\" is %2 pixels high, has %3").arg(text).arg(h).arg(high));
  }

  void Button(TLigBitBtn* B) {
    const QString text = WithoutAccelerator(B->Caption());
    // Comes before the test for an empty caption, so a button with only a glyph is still checked
    // for its place.
    Inside(B);
    if (text.isEmpty()) return;
    // The width and position come from the button's own methods, which keeps the check in step
    // with its layout; the stripped text only serves the message.
    const int w = B->TrueCaptionWidth();
    const int left = B->CtLeft() + B->GetCaptionLeft(w);
    const int top = B->CtTop() + B->GetCaptionTop();
    // One pixel is kept free on both sides: with a content from 0 to 80 the caption may run from 1
    // to 79.
    if (left < B->CtLeft() + 1 || left + w > B->CtRight() - 1)
      Fault(B, QStringLiteral("caption \"%1\" (%2 pixels from %3) outside the face %4..%5")
                   .arg(text)
                   .arg(w)
                   .arg(left)
                   .arg(B->CtLeft() + 1)
                   .arg(B->CtRight() - 1));
    const int h = FMeasure.Height(B->Font());
    // Centres the measured height in the button's line: a top of 3, a line of 20 and a text 14
    // high give 6, so the text ends at 20. This is held against the full height of the button, not
    // its content.
    const int mid = top + (B->GetLineHeight() - h) / 2;
    if (mid < 0 || mid + h > B->Height())
      Fault(B, QStringLiteral("caption \"%1\" (%2 pixels high at %3) outside the button's %4 pixels")
                   .arg(text)
                   .arg(h)
                   .arg(mid)
                   .arg(B->Height()));
  }

  void Captioned(TLigCaptionable* E) {
    const QString text = WithoutAccelerator(E->Caption());
    Inside(E);
    // CtRight is the last pixel of the content, so in a control 120 wide it has to be 119 for the
    // arrow to sit at the edge.
    if (HasDropButton(E) && E->CtPaneled() && E->CtRight() != E->Width() - 1)
      Fault(E, QStringLiteral("content ends at %1, its arrow at the edge %2").arg(E->CtRight() + 1).arg(E->Width()));
    if (text.isEmpty()) return;
    // DoPaint: the caption ends 4 pixels left of the content.
    const int w = E->TrueCaptionWidth();
    // With the content at 100, a caption of 96 pixels just fits (100 - 96 - 4 = 0) and one of 97
    // is a fault.
    if (E->CtLeft() - w - 4 < 0)
      Fault(E, QStringLiteral("caption \"%1\" is %2 pixels wide, has %3 left of the content")
                   .arg(text)
                   .arg(w)
                   .arg(E->CtLeft() - 4));
  }

  // A field shows at least two characters of what is typed into it, beside
  // its drop-down arrow (an empty field squeezed to a line by a caption's
  // room passes every check of its texts).
  void Room(TLigEdit* E) {
    const int arrow = HasDropButton(E) ? 21 : 0;
    // With TextX at 2 and "00" 14 pixels wide, a plain field needs 19 pixels and one with an arrow
    // 40.
    const int need = E->TextX() + FMeasure.Width(E->Font(), QStringLiteral("00")) + 3 + arrow;
    if (E->CtWidth() < need)
      Fault(E, QStringLiteral("the field is %1 pixels wide, needs %2").arg(E->CtWidth()).arg(need));
  }

  void Value(TLigEdit* E) {
    const QString text = E->GetTextToPaint();
    // A content this narrow has no text area to measure against; Room reports such a field.
    if (text.isEmpty() || E->CtWidth() <= 3) return;
    // PaintText: the text area is (CtLeft + 2 .. CtRight - 1), the text
    // starts TextX in; a drop-down arrow takes the right 21 pixels.
    const int right = E->CtRight() - 1 - (HasDropButton(E) ? 21 : 0);
    const int w = FMeasure.Width(E->Font(), text);
    // With the content from 50 to 149 and TextX at 2, the text starts at 52 and has 96 pixels, or
    // 75 beside an arrow.
    if (E->CtLeft() + E->TextX() + w > right)
      Fault(E, QStringLiteral("value \"%1\" is %2 pixels wide, has %3")
                   .arg(text)
                   .arg(w)
                   .arg(right - E->CtLeft() - E->TextX()));
  }

  void BoxCaption(TLigFocusable* C, int ABox) {
    const QString text = WithoutAccelerator(C->Caption());
    if (text.isEmpty()) return;
    Inside(C);
    const int w = C->TrueCaptionWidth();
    // The caption starts 5 pixels after the box: with a content from 0 to 99 and a box of 13 it
    // begins at 18 and has 80 pixels.
    const int left = C->CtLeft() + ABox + 5;
    if (left + w > C->CtRight() - 1)
      Fault(C, QStringLiteral("caption \"%1\" is %2 pixels wide, has %3").arg(text).arg(w).arg(C->CtRight() - 1 - left));
  }

  void GroupBox(TLigGroupBox* G) {
    const QString text = G->Caption();
    if (text.isEmpty()) return;
    Inside(G);
    const int w = FMeasure.Width(G->Font(), text);
    // Without margins, a box 200 wide has its caption between 5 and 198, which leaves 193 pixels.
    const int left = G->Margins().Left() + 5;
    const int right = G->Width() - G->Margins().Right() - 2;
    if (left + w > right) Fault(G, QStringLiteral("caption \"%1\" is %2 pixels wide, has %3").arg(text).arg(w).arg(right - left));
  }

  void Panel(TCustomLigPanel* P) {
    const QString text = P->Text();
    if (text.isEmpty()) return;
    Inside(P);
    // The text is measured as a single line with its ampersands kept, and has to fit both ways
    // between the margins.
    const int w = FMeasure.Width(P->Font(), text), h = FMeasure.Height(P->Font());
    const int roomW = P->Width() - P->Margins().Left() - P->Margins().Right();
    const int roomH = P->Height() - P->Margins().Top() - P->Margins().Bottom();
    if (w > roomW || h > roomH)
      Fault(P, QStringLiteral("caption \"%1\" is %2 x %3 pixels, has %4 x %5").arg(text).arg(w).arg(h).arg(roomW).arg(roomH));
  }
};

}  // namespace

QString ControlPath(const TControl* AControl) {
  QStringList names;
  // Climbs to the topmost parent, so the path can begin above the window that was walked. The
  // control asked for is named even when it has no name.
  for (const TControl* c = AControl; c; c = c->Parent()) {
    // Windowed containers without a name of their own (pages' hosts) add
    // nothing.
    if (c != AControl && c->Name().isEmpty()) continue;
    names.prepend(Describe(c));
  }
  return names.join(QLatin1Char('.'));
}

QStringList ClippedTexts(TWinControl* AWindow) {
  // A missing window gives a line of its own, so a test that expects an empty list fails instead
  // of passing with nothing checked.
  if (!AWindow) return {QStringLiteral("no window")};
  return TWalk(AWindow).Run();
}

QStringList OutsideTheScreen(const TCustomForm* AForm, const TRect& AWorkArea, const TRect& AFrame) {
  QStringList out;
  // AFrame holds four border widths, not a rectangle. A form at top 0 under a title bar of 30 gets
  // an outer top of -30 and is reported on a work area that starts at 0.
  const TRect outer = Rect(AForm->Left() - AFrame.Left, AForm->Top() - AFrame.Top, AForm->Left() + AForm->Width() + AFrame.Right,
                           AForm->Top() + AForm->Height() + AFrame.Bottom);
  if (outer.Left < AWorkArea.Left || outer.Top < AWorkArea.Top || outer.Right > AWorkArea.Right ||
      outer.Bottom > AWorkArea.Bottom)
    out << QStringLiteral("%1: the window (%2,%3)-(%4,%5) with its frame lies outside the screen (%6,%7)-(%8,%9)")
               .arg(AForm->Name())
               .arg(outer.Left)
               .arg(outer.Top)
               .arg(outer.Right)
               .arg(outer.Bottom)
               .arg(AWorkArea.Left)
               .arg(AWorkArea.Top)
               .arg(AWorkArea.Right)
               .arg(AWorkArea.Bottom);
  return out;
}

QStringList OutsideTheParent(const TCustomForm* AChild) {
  QWidget* w = AChild->Widget();
  // The frame belongs to the QMdiSubWindow around the form's widget, so that is what gets
  // measured. A form not shown as a child has none and is reported, not passed over.
  auto* sub = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
  if (!sub || !sub->mdiArea()) return {AChild->Name() + QStringLiteral(": not a child window")};
  // The subwindow's geometry is relative to this viewport, so the two rectangles compare directly;
  // scroll bars are not part of it.
  const QRect area = sub->mdiArea()->viewport()->rect();
  const QRect frame = sub->geometry();
  if (area.contains(frame)) return {};
  return {QStringLiteral("%1: the child window (%2,%3) %4 x %5 lies outside its parent's area %6 x %7")
              .arg(AChild->Name())
              .arg(frame.x())
              .arg(frame.y())
              .arg(frame.width())
              .arg(frame.height())
              .arg(area.width())
              .arg(area.height())};
}

QString SavePicture(TControl* AControl, const QString& AName) {
  const QString dir = TestEnv::BinaryDir() + QStringLiteral("/layout");
  // Creates missing parent folders as well, and is content when the folder is already there.
  QDir().mkpath(dir);
  const QString file = dir + QLatin1Char('/') + AName + QStringLiteral(".png");
  UiTest::GrabToPng(AControl, file);
  return file;
}

}  // namespace LayoutCheck
