#pragma once
// A student's or candidate's personal data: the PESEL number checked
// against the birth date and sex (and the birth date and sex read from it),
// the identity document, birth data, citizenships and nationality, contact
// data, the permanent, temporary and correspondence addresses with their
// postal codes, the health-fund branch and town data, and the photo, which
// is loaded, rated and deleted in the database at once.

#include <QString>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "students/frames/taEwdFrameGeneral.h"

class TCountryDictionary;
class TCountryEntry;
class TDbRecord;
class TImage;
class TLabel;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigFilter;
class TLigLabel;
class TLigRadioButton;
class TPageControl;
class TShape;
class TTabSheet;
class TTownsizeDictionary;

// One address page: the controls the permanent, temporary and
// correspondence addresses share, and their column prefix.
struct TAddressControls {
  QString Prefix;  // PA_, TA_, CA_
  TTabSheet* Page = nullptr;
  TLigEdit* Zip = nullptr;
  TLigLabel* ZipPattern = nullptr;
  TLigComboBox *City = nullptr, *PostOffice = nullptr, *Street = nullptr, *Province = nullptr, *Powiat = nullptr,
               *Country = nullptr;
  TLigEdit *Phone = nullptr, *Commune = nullptr;
  TLigCheckBox* UseForMail = nullptr;
  TLigBitBtn* EditPowiat = nullptr;
};

class TframeStudentPersonal : public TStudentDataFrame {
public:
  explicit TframeStudentPersonal(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeStudentPersonal"); }
  void AfterConstruction() override;

  void DoCreate();
  void ReloadConfig() override;
  void DoShowAdd();
  void PaintDBRec(const QString& AEditedID);
  void FillDBRec();
  // The PESEL against the birth date and sex; false (with the warning, the
  // PESEL focused) when the host must not save.
  bool CheckPESEL();
  void UpdatePhotoStatus();

  void ePESELExit();
  void dtpUrDataChange();
  void chbObywatelPLClick();
  void chbNationalityPLClick(bool AFromControl);
  void fiCitizenshipsCloseUp();
  // The correspondence flag of address 0 (permanent), 1 or 2 clicked.
  void UseForMailClick(int AAddress);
  // Leaving a postal code edit (or Enter in it): checked, then the address
  // filled from the code.
  void ZipExit(int AAddress);
  // The code against the address country's pattern; the message for an
  // invalid one.
  bool ValidateZip(int AAddress, QString& AMessage);
  void CountryChange(int AAddress);
  void cmbTownSizeChange();
  void btnCopyPA_CAClick();
  void btnCopyPA_TAClick();
  void btnEditDicPowiatClick();
  void SendMail(TLigEdit* AEdit);
  void btnLoadPictureClick();
  // The photo file chosen, loaded and linked to the student.
  void LoadPicture(const QString& AFileName);
  void btnShowPhotoClick();
  void btnClearPhotoClick();

  TDbRecord* FDBRec = nullptr;
  QString StartingPESEL;
  TAEWinType ParentWinType = wtAdd;
  QString EditedID;

  TLigEdit *ePESEL = nullptr, *eCardNo = nullptr, *eCardIssuedBy = nullptr, *eNazwiskoPop = nullptr,
           *eNationality = nullptr, *eMobile = nullptr, *eEMail = nullptr, *eEMail2 = nullptr, *eCAEmail = nullptr;
  TLigComboBox *cmbCardType = nullptr, *cbCardIssuedCountry = nullptr, *cmbMotherName = nullptr,
               *cmbFatherName = nullptr, *cmbBirthPlace = nullptr, *cbBirthCountry = nullptr,
               *eForeignStudyRules = nullptr, *cmbIllsTreasury = nullptr, *cmbDistance = nullptr,
               *cmbTownSize = nullptr;
  TLigDatePicker* dtpUrData = nullptr;
  TLigRadioButton *rbtnMale = nullptr, *rbtnFemale = nullptr;
  TLigFilter* fiCitizenships = nullptr;
  TLigCheckBox *chbObywatelPL = nullptr, *chbNationalityPL = nullptr, *chbAncestryPL = nullptr, *chbMarked = nullptr,
               *chbTown = nullptr, *cbZamiejscowy = nullptr;
  TPageControl* pcAddresses = nullptr;
  TAddressControls Addresses[3];
  TLigBitBtn *btnCopyPA_CA = nullptr, *btnCopyPA_TA = nullptr, *btnSendMail = nullptr, *btnSendEMail2 = nullptr,
             *btnSendCAMail = nullptr, *btnLoadPicture = nullptr, *btnShowPhoto = nullptr,
             *btnClearPhoto = nullptr;
  TImage* imgPhoto = nullptr;
  TShape* shpPhotoStatus = nullptr;
  TLigLabel* lPhoto = nullptr;

  // Names the aliases of the Part's controls keep.
  TLigEdit* eASKod() const { return Addresses[0].Zip; }
  TLigEdit* eATKod() const { return Addresses[1].Zip; }
  TLigEdit* eCAKod() const { return Addresses[2].Zip; }
  TLigComboBox* cmbPACity() const { return Addresses[0].City; }
  TLigComboBox* cmbTACity() const { return Addresses[1].City; }
  TLigComboBox* cmbCACity() const { return Addresses[2].City; }
  TLigCheckBox* chbUsePA() const { return Addresses[0].UseForMail; }
  TLigCheckBox* chbUseTA() const { return Addresses[1].UseForMail; }
  TLigCheckBox* chbUseCA() const { return Addresses[2].UseForMail; }

  // The photo viewer, shown modally; the hook lets tests answer it.
  std::function<int(class TfrmPicture* AViewer)> OnShowViewer;

private:
  void BuildAddressPage(int AIndex, const char* APrefix, const char* ACaption);
  void ShowPhoto();
  void HidePhoto(const QString& ALabel);
  void CopyAddress(int ATo);
  // The chosen country of an address; null when none or unknown.
  const TCountryEntry* AddressCountry(int AAddress) const;
  std::shared_ptr<TCountryDictionary> countryDic;
  std::shared_ptr<TTownsizeDictionary> townsizeDic;
  bool FInternalChange = false;
};

// The columns of the student row the frame shows and writes (besides the
// row's ID, which it reads).
extern const char* const PersonalFrameColumns;
