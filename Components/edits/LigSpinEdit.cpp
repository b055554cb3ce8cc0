/*
 * Adds an up and a down button to a number edit. The buttons are owned by the edit but share its
 * parent, so they lie beside it in the parent's coordinates; enabling, visibility, parent and
 * position therefore have to be passed on by the overrides here. Each change of geometry ends in
 * PlaceButtons, and a click reaches SpinUp or SpinDown through a weak reference.
 */
#include "Components/edits/LigSpinEdit.h"

#include <algorithm>



void TLigSpinButton::DoPaint() {
  TLigSpeedButton::DoPaint();
  const bool modern = OwnerEdit && OwnerEdit->EffectiveBevelKind() == bkModern;
  const int x = CtRight() - CtWidth() / 2 + 1 - (modern ? 1 : 0);
  int y = CtTop() + (CtHeight() - 4) / 2;
  TColor frame = 0, face = 0, colour = 0;
  if (OwnerEdit) GetEditButtonColors(OwnerEdit, OwnerEdit->BevelKind(), frame, face, colour);
  if (SpinDir == sdUp) {
    DrawArrowUp(Canvas(), x, y, colour);
  } else {
    DrawArrowDown(Canvas(), x, y + 1, colour);
  }
}

TLigSpinEdit::TLigSpinEdit(TComponent* AOwner) : TLigEdit(AOwner) {}

void TLigSpinEdit::DoCreate() {
  TLigEdit::DoCreate();
  FDataType = FOldDataType = edtCardinal;
  FMarginRight = 14;
  FCtHeight = 26;
  // The buttons do not exist yet, so the PlaceButtons call inside SetBounds returns at once.
  SetBounds(Left(), Top(), Width(), 26);
  for (TSpinDir dir : {sdUp, sdDown}) {
    auto* b = Make<TLigSpinButton>(this);
    b->OwnerEdit = this;
    b->SpinDir = dir;
    TWeakRef<TLigSpinEdit> self(this);
    b->OnClick = [self, dir](TObject*) {
      if (TLigSpinEdit* e = self.Get()) dir == sdUp ? e->SpinUp() : e->SpinDown();
    };
    (dir == sdUp ? FButtonUp : FButtonDown) = b;
  }
}

void TLigSpinEdit::DoDestroy() {
  // The buttons are owned by the edit, which frees them.
  FButtonUp = FButtonDown = nullptr;
  TLigEdit::DoDestroy();
}

void TLigSpinEdit::DoFirstPaint() { PlaceButtons(); }

void TLigSpinEdit::SpinUp() { SetIntValue(IntValue() + 1); }

void TLigSpinEdit::SpinDown() { SetIntValue(IntValue() - 1); }

void TLigSpinEdit::SetEnabled(bool AValue) {
  TLigEdit::SetEnabled(AValue);
  for (TLigSpinButton* b : {FButtonUp, FButtonDown})
    if (b) b->SetEnabled(AValue);
}

void TLigSpinEdit::SetVisible(bool AValue) {
  TLigEdit::SetVisible(AValue);
  for (TLigSpinButton* b : {FButtonUp, FButtonDown})
    if (b) b->SetVisible(AValue);
}

void TLigSpinEdit::SetParent(TWinControl* AParent) {
  TLigEdit::SetParent(AParent);
  for (TLigSpinButton* b : {FButtonUp, FButtonDown})
    if (b) {
      b->SetParent(AParent);
      // Raised above the edit, which covers the same area of the parent.
      if (AParent) b->BringToFront();
    }
  PlaceButtons();
}

void TLigSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TLigEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceButtons();
}

void TLigSpinEdit::SetBevelKind(TLigBevelKind AValue) {
  TLigEdit::SetBevelKind(AValue);
  PlaceButtons();
}

void TLigSpinEdit::UpdateCtRect() {
  TLigEdit::UpdateCtRect();
  PlaceButtons();
}

void TLigSpinEdit::PlaceButtons() {
  if (!FButtonUp || !FButtonDown) return;
  const bool modern = EffectiveBevelKind() == bkModern;
  // With CtHeight 26 and a bevel other than bkModern, h is 12 and w is 14; the lower button also
  // gets 26 - 12 - 2 = 12, and FMarginRight becomes 19. Very low edits keep h at 5.
  const int h = std::max(modern ? (CtHeight() - 4) / 2 : (CtHeight() - 2) / 2, 5);
  const int w = h + 2;
  const int left = Left() + CtRight() - h - 3;
  FButtonUp->SetBounds(left, Top() + CtTop() + 1, w, h);
  FButtonDown->SetBounds(left, Top() + CtBottom() - CtHeight() + h + (modern ? 2 : 1), w,
                         modern ? CtHeight() - h - 4 : CtHeight() - h - 2);
  FMarginRight = w + 5;
}
