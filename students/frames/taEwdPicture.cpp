/*
 * Builds a dialog around one image, fits the window to the picture when it is shown and can write
 * the picture out as JPEG. The caller fills Image and, where a status matters, calls
 * SetPhotoStatus before showing, because FormShow measures both the picture and the status panel
 * and then clears FModified. Afterwards Modified and PhotoStatus tell whether the combo was
 * touched and what it holds. FFilling is raised while code fills or selects in the combo, so that
 * its handlers count only the user's changes.
 */
#include "students/frames/taEwdPicture.h"

#include <QFile>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "shell/tools/taTools_Fillers.h"

TfrmPicture::TfrmPicture(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmPicture::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPicture"));
  SetCaption(QStringLiteral("Zdjęcie"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 320, 460);
  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 420, 320, 40);
  pButtons->SetAlign(alBottom);
  btnSavePictureToFile = PlaceControl<TLigBitBtn>(this, pButtons, "btnSavePictureToFile", 8, 5, 130, 30);
  btnSavePictureToFile->SetCaption(QStringLiteral("Zapisz do pliku"));
  btnSavePictureToFile->OnClick = [this](TObject*) { btnSavePictureToFileClick(); };
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 200, 5, 110, 30);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->Cancel = true;
  btnClose->OnClick = [this](TObject*) { Close(); };
  pPhotoInfo = PlaceControl<TLigPanel>(this, this, "pPhotoInfo", 0, 394, 320, 26);
  pPhotoInfo->SetAlign(alBottom);
  lPicSize = PlaceControl<TLigLabel>(this, pPhotoInfo, "lPicSize", 8, 5, 300, 17);
  lPicSize->SetCaption(QStringLiteral("Rozmiar zdjęcia [pix]: ? x ?"));
  pPhotoStatus = PlaceControl<TLigPanel>(this, this, "pPhotoStatus", 0, 364, 320, 30);
  pPhotoStatus->SetAlign(alBottom);
  // Stays hidden until SetPhotoStatus is called, so a caller that sets no status gets a viewer
  // without the combo.
  pPhotoStatus->SetVisible(false);
  cbPhotoStatus = PlaceControl<TLigComboBox>(this, pPhotoStatus, "cbPhotoStatus", 8, 4, 300, 21);
  cbPhotoStatus->SetCaption(QStringLiteral("Status zdjęcia :"));
  cbPhotoStatus->OnModifiedChanged = [this](TObject*) {
    if (!FFilling) FModified = true;
  };
  cbPhotoStatus->OnChange = [this](TObject*) {
    if (!FFilling) FModified = true;
  };
  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 0, 320, 364);
  pMain->SetAlign(alClient);
  Image = PlaceControl<TImage>(this, pMain, "Image", 0, 0, 320, 364);
  Image->SetAlign(alClient);
  Image->Proportional = true;
  Image->Center = true;
  // FormCreate: the photo statuses with the zero entry.
  FFilling = true;
  // IDs and names are asked for with the same options so that the two lists match entry by entry.
  // Without the dictionary the combo stays empty and PhotoStatus gives 0.
  if (const auto dic = TPseudoDicLibrary::Instance().PhotoStatusDictionary())
    TOOL_FillCombo(cbPhotoStatus, dic->IDs(WithZero, AllEntries), dic->Names(WithZero, AllEntries, false), -1);
  FFilling = false;
}

void TfrmPicture::SetPhotoStatus(int AValue) {
  pPhotoStatus->SetVisible(true);
  FFilling = true;
  cbPhotoStatus->SelectItemByKey(AValue);
  FFilling = false;
}

int TfrmPicture::PhotoStatus() const { return cbPhotoStatus->ItemIndex() < 0 ? 0 : cbPhotoStatus->iKey(); }

void TfrmPicture::DoShow() {
  TLigForm::DoShow();
  FormShow();
}

void TfrmPicture::FormShow() {
  const int w = Image->Picture().Width(), h = Image->Picture().Height();
  const int panels = (pPhotoStatus->Visible() ? pPhotoStatus->Height() : 0) + pPhotoInfo->Height() + pButtons->Height();
  if (w > 0 && h > 0) {
    // A 500 x 400 photo with the status panel at its built height gives a width of 520 and a
    // height of 400 + 30 + 26 + 40 + 30 = 526; a photo 200 wide keeps the minimum of 320.
    SetClientWidth(std::max(w + 20, 320));
    SetClientHeight(h + panels + 30);
  }
  FModified = false;
  lPicSize->SetCaption(QStringLiteral("Rozmiar zdjęcia [pix]: %1 x %2").arg(w).arg(h));
}

bool TfrmPicture::SavePictureToFile(const QString& AFileName) {
  QString error;
  const QByteArray jpeg =
      Image->Picture().Empty() ? QByteArray() : EncodeImage(Image->Picture().Image(), "jpeg", 90, error);
  QFile file(AFileName);
  // Missing bytes are tested before the open, which would otherwise empty an existing file of that
  // name. A write shorter than the data counts as a failure too.
  if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(jpeg) != jpeg.size()) {
    MsgError(QStringLiteral("Nie można zapisać zdjęcia do pliku [b]%1[/b].").arg(AFileName));
    return false;
  }
  return true;
}

void TfrmPicture::btnSavePictureToFileClick() {
  TSaveDialog dialog(nullptr);
  dialog.DefaultExt = QStringLiteral("jpg");
  dialog.Filter = QStringLiteral("Pliki JPEG|*.jpg;*.jpeg");
  // A cancelled dialog writes nothing. The result is not needed here, since SavePictureToFile
  // tells the user of a failure itself.
  if (dialog.Execute()) SavePictureToFile(dialog.FileName);
}
