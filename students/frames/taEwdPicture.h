#pragma once
// The photo viewer ("Zdjęcie"): a person's photo at full size, its review
// status (when the caller sets one), its size in pixels, and saving the
// picture to a JPEG file.

#include <QString>

#include "Components/controls/LigForm.h"

class TImage;
class TLigBitBtn;
class TLigComboBox;
class TLigLabel;
class TLigPanel;

class TfrmPicture : public TLigForm {
public:
  explicit TfrmPicture(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPicture"); }
  void AfterConstruction() override;

  // Shows the status panel with that status selected.
  void SetPhotoStatus(int AValue);
  // The status selected in the viewer (0 when none).
  int PhotoStatus() const;
  bool Modified() const { return FModified; }
  void FormShow();
  // Writes the shown picture as a JPEG file; false when it could not.
  bool SavePictureToFile(const QString& AFileName);
  void btnSavePictureToFileClick();

  TLigPanel *pMain = nullptr, *pPhotoStatus = nullptr, *pPhotoInfo = nullptr, *pButtons = nullptr;
  TImage* Image = nullptr;
  TLigComboBox* cbPhotoStatus = nullptr;
  TLigLabel* lPicSize = nullptr;
  TLigBitBtn *btnClose = nullptr, *btnSavePictureToFile = nullptr;

protected:
  void DoShow() override;

private:
  bool FModified = false;
  bool FFilling = false;
};
