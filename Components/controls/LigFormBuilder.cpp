/*
 * Makes the inputs, buttons, pages and panels of an edit form, each created for the builder's
 * Owner, and hands back pointers for the form to keep. A bound input takes its own copy of
 * OnAnyChange when it is made, so the handler must be set before the first input is built;
 * replacing it later leaves existing controls on the old one. ControlState stands apart from the
 * building: two of its strings taken from the same control at different moments can be compared to
 * see whether the shown value has moved.
 */
#include "Components/controls/LigFormBuilder.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/LigAdvPages.h"

TLigEdit* TFormBuilder::Edit(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                             int AWidth, int AMax, int ACtX) const {
  auto* e = PlaceControl<TLigEdit>(Owner, AParent, AName, ALeft, ATop, AWidth, 21);
  e->SetCaption(QString::fromUtf8(ACaption));
  // Any negative ACtX falls back to the builder's CtX, while zero is taken as given: -1 becomes
  // 110 unless the form changed CtX, and 0 stays 0.
  e->SetCtX(ACtX < 0 ? CtX : ACtX);
  // Zero or a negative AMax leaves the control's own length limit as it is.
  if (AMax > 0) e->SetMaxLength(AMax);
  // Bound last, so the setup above cannot run the form's handler through this control. The sender
  // is dropped because the handler takes no argument; an empty OnAnyChange would throw
  // std::bad_function_call when called.
  e->OnChange = [f = OnAnyChange](TObject*) { f(); };
  return e;
}

TLigComboBox* TFormBuilder::Combo(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                                  int AWidth, int ACtX, TLigComboBoxStyle AStyle) const {
  auto* c = PlaceControl<TLigComboBox>(Owner, AParent, AName, ALeft, ATop, AWidth, 21);
  c->SetCaption(QString::fromUtf8(ACaption));
  c->SetCtX(ACtX < 0 ? CtX : ACtX);
  c->SetStyle(AStyle);
  c->OnChange = [f = OnAnyChange](TObject*) { f(); };
  return c;
}

TLigCheckBox* TFormBuilder::Check(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                                  int AWidth) const {
  auto* c = PlaceControl<TLigCheckBox>(Owner, AParent, AName, ALeft, ATop, AWidth, 18);
  c->SetCaption(QString::fromUtf8(ACaption));
  c->OnClick = [f = OnAnyChange](TObject*) { f(); };
  return c;
}

TLigDatePicker* TFormBuilder::Date(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                                   int AWidth, int ACtX) const {
  auto* d = PlaceControl<TLigDatePicker>(Owner, AParent, AName, ALeft, ATop, AWidth, 21);
  d->SetCaption(QString::fromUtf8(ACaption));
  d->SetCtX(ACtX < 0 ? CtX : ACtX);
  d->OnChange = [f = OnAnyChange](TObject*) { f(); };
  return d;
}

void TFormBuilder::Checks(TWinControl* AParent, std::initializer_list<TBox> ABoxes, int ALeft, int ATop, int AStep,
                          int AWidth) const {
  // ATop is a local copy that moves down after each box: a start of 10 with a step of 20 puts
  // three boxes at 10, 30 and 50. Box is written through unchecked, so it must point to a live
  // variable.
  for (const TBox& d : ABoxes) {
    *d.Box = Check(AParent, d.Name, d.Caption, ALeft, ATop, AWidth);
    ATop += AStep;
  }
}

TLigMemo* TFormBuilder::Memo(TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth, int AHeight,
                             bool AReadOnly) const {
  auto* m = PlaceControl<TLigMemo>(Owner, AParent, AName, ALeft, ATop, AWidth, AHeight);
  if (AReadOnly)
    m->SetReadOnly(true);
  else
    m->OnChange = [f = OnAnyChange](TObject*) { f(); };
  return m;
}

TLigLabel* TFormBuilder::Label(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                               int AWidth) const {
  auto* l = PlaceControl<TLigLabel>(Owner, AParent, AName, ALeft, ATop, AWidth, 18);
  l->SetCaption(QString::fromUtf8(ACaption));
  return l;
}

TLigBitBtn* TFormBuilder::Button(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                                 int AWidth, std::function<void()> AClick, const char* AHint) const {
  auto* b = PlaceControl<TLigBitBtn>(Owner, AParent, AName, ALeft, ATop, AWidth, 23);
  b->SetCaption(QString::fromUtf8(ACaption));
  if (AHint) {
    b->SetHint(QString::fromUtf8(AHint));
    b->SetShowHint(true);
  }
  // The click is moved into the button's own handler, so whatever it captured must live as long as
  // the button can be pressed.
  b->OnClick = [AClick = std::move(AClick)](TObject*) { AClick(); };
  return b;
}

TLigAdvPage* TFormBuilder::Page(TLigAdvPages* APages, const char* AName, const char* ACaption) const {
  // A page gets no bounds here; it is tied to its page control through SetAdvPages instead of
  // being placed in a parent.
  auto* p = Make<TLigAdvPage>(Owner);
  p->SetName(QString::fromLatin1(AName));
  p->SetAdvPages(APages);
  p->SetCaption(QString::fromUtf8(ACaption));
  return p;
}

TLigGroupBox* TFormBuilder::Group(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                                  int AWidth, int AHeight) const {
  auto* g = PlaceControl<TLigGroupBox>(Owner, AParent, AName, ALeft, ATop, AWidth, AHeight);
  g->SetCaption(QString::fromUtf8(ACaption));
  return g;
}

TLigPanel* TFormBuilder::Cover(TWinControl* AParent, const char* AName, const char* ACaption) const {
  // The 100 by 100 is only a starting size, since alClient then fits the panel to its parent.
  auto* p = PlaceControl<TLigPanel>(Owner, AParent, AName, 0, 0, 100, 100);
  p->SetAlign(alClient);
  p->SetCaption(QString::fromUtf8(ACaption));
  return p;
}

// The first matching cast decides the format. A combo joins index and text, as in "2|Abc", so two
// items with the same text still differ. A null control fails all the casts and gives the same
// empty string as an empty edit.
QString ControlState(TControl* AControl) {
  if (auto* c = dynamic_cast<TLigComboBox*>(AControl)) return QString::number(c->ItemIndex()) + u'|' + c->Text();
  if (auto* d = dynamic_cast<TLigDatePicker*>(AControl)) return d->IBDate();
  if (auto* b = dynamic_cast<TLigCheckBox*>(AControl)) return b->Checked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* m = dynamic_cast<TLigMemo*>(AControl)) return m->Text();
  if (auto* e = dynamic_cast<TLigEdit*>(AControl)) return e->Text();
  return QString();
}
