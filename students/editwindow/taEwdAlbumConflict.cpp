/*
 * Tells the user that an album number is taken and returns the chosen way on as a number.
 * ShowAlbumConflict builds the form, puts in the album, hides the second-faculty choice when it is
 * not offered, and maps the modal result to its answer. Each button closes the form by setting its
 * own result.
 */
#include "students/editwindow/taEwdAlbumConflict.h"

#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"

namespace {

// The modal results of the three answers.
constexpr TModalResult kEdit = mrYes, kAddFaculty = mrNo;

}  // namespace

TfrmAlbumConflict::TfrmAlbumConflict(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmAlbumConflict::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmAlbumConflict"));
  SetCaption(QStringLiteral("Podano zajęty numer albumu"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 420, 290);
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 420, 30);
  pHeader->SetAlign(alTop);
  pHeader->SetCaption(QStringLiteral("Konflikt albumów"));
  // The defaults give a full-width line; only the album row passes its own left edge and width, to
  // put two labels side by side.
  auto label = [this](const char* AName, int ATop, const QString& ACaption, int ALeft = 12, int AWidth = 390) {
    TLigLabel* l = PlaceControl<TLigLabel>(this, this, AName, ALeft, ATop, AWidth, 18);
    l->SetCaption(ACaption);
    return l;
  };
  lInfo = label("lInfo", 40, QStringLiteral("Już istnieje student z takim albumem."));
  lEdit = label("lEdit", 66, QStringLiteral("1. Możesz przejść do edycji tego studenta"));
  lOr1 = label("lOr1", 86, QStringLiteral("lub"));
  lAddFaculty = label("lAddFaculty", 106, QStringLiteral("2. Wczytać dane studenta na potrzeby      dodania drugiego fakultetu"));
  lOr2 = label("lOr2", 126, QStringLiteral("lub"));
  lClose = label("lClose", 146, QStringLiteral("3. Zamknąć okno i powrócić do edycji"));
  lAlbumCaption = label("lAlbumCaption", 180, QStringLiteral("Album:"), 12, 60);
  lAlbum = label("lAlbum", 180, QString(), 76, 320);
  auto button = [this](const char* AName, int ALeft, const QString& ACaption, TModalResult AResult) {
    TLigBitBtn* b = PlaceControl<TLigBitBtn>(this, this, AName, ALeft, 215, 120, 31);
    b->SetCaption(ACaption);
    // AResult is captured by value, since the parameter is gone by the time the button is clicked.
    b->OnClick = [this, AResult](TObject*) { SetModalResult(AResult); };
    return b;
  };
  btnEdit = button("btnEdit", 12, QStringLiteral("Edycja"), kEdit);
  btnAddFaculty = button("btnAddFaculty", 148, QStringLiteral("Dodaj fakultet"), kAddFaculty);
  btnClose = button("btnClose", 284, QStringLiteral("Zamknij"), mrCancel);
}

void TfrmAlbumConflict::SetAlbum(const QString& AAlbum) { lAlbum->SetCaption(AAlbum); }

// Returns 0 for editing the existing student, 1 for adding a faculty and 2 for closing.
int ShowAlbumConflict(const QString& AAlbum, bool AAddOffered) {
  std::unique_ptr<TfrmAlbumConflict> form(Make<TfrmAlbumConflict>(nullptr));
  form->SetAlbum(AAlbum);
  // Only a new record may take the other student's data for a second faculty.
  for (TControl* c : {static_cast<TControl*>(form->btnAddFaculty), static_cast<TControl*>(form->lAddFaculty),
                      static_cast<TControl*>(form->lOr2)})
    c->SetVisible(AAddOffered);
  const TModalResult answer = form->ShowModal();
  // Every other result falls through to 2, so closing the window without a button counts as the
  // third answer. The second-faculty result counts only when offered: mrNo with AAddOffered false
  // gives 2 as well.
  return answer == kEdit ? 0 : answer == kAddFaculty && AAddOffered ? 1 : 2;
}
