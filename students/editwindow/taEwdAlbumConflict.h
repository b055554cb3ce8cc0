#pragma once
// The question asked when an album typed in the student edit window belongs
// to a student already: go to that student, read his data to add a second
// faculty record, or go back to the entry.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigLabel;
class TLigPanel;

// "Podano zajęty numer albumu" (header "Konflikt albumów") with the album.
class TfrmAlbumConflict : public TLigForm {
public:
  explicit TfrmAlbumConflict(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmAlbumConflict"); }
  void AfterConstruction() override;
  void SetAlbum(const QString& AAlbum);

  TLigPanel* pHeader = nullptr;
  TLigLabel *lInfo = nullptr, *lEdit = nullptr, *lOr1 = nullptr, *lAddFaculty = nullptr, *lOr2 = nullptr,
            *lClose = nullptr, *lAlbumCaption = nullptr, *lAlbum = nullptr;
  TLigBitBtn *btnEdit = nullptr, *btnAddFaculty = nullptr, *btnClose = nullptr;
};

// The answer: 0 "Edycja", 1 "Dodaj fakultet", 2 "Zamknij" or any other way
// of closing the window. Without AAddOffered "Dodaj fakultet" is not shown.
int ShowAlbumConflict(const QString& AAlbum, bool AAddOffered = true);
