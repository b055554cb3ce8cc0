/*
 * Shows and edits the personal data, three addresses and photo of a student. PaintDBRec copies the
 * record in FDBRec to the controls and FillDBRec copies them back, while the photo methods write
 * to the database at once and then bring the record in line. FInternalChange is set while code
 * fills controls, so their handlers neither answer each other nor mark the frame modified; the
 * dependent handlers are then called by hand. ReloadConfig has to fill the lists before a key can
 * be selected, and PaintDBRec switches to the edit mode that loading and deleting a photo require.
 */
#include "students/frames/taEwdFramePersonal.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "dictionaries/windows/DictionaryAE.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/PageControl.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Address.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Mail.h"
#include "shell/tools/taTools_Photo.h"
#include "students/frames/taEwdPicture.h"
#include "students/lists/taEwdRegister.h"
#include "students/numbering/Tools.Common.h"

// The columns that the methods below reach by name; one added there belongs here too. The three
// address groups use the same suffixes, which lets the loops over Addresses build a column as
// prefix plus suffix.
const char* const PersonalFrameColumns =
    "PESEL,ID_CARD_TYPE,ID_CARD_NO,ID_CARD_ISSUED,ID_CARD_COUNTRY,PREV_NAME,MOTHER_FNAME,FATHER_FNAME,BIRTH_PLACE,"
    "BIRTH_DATE,BIRTH_COUNTRY,SEX,CITIZENSHIPS,PA_CITIZEN_PL,NATIONALITY_PL,NATIONALITY,ANCESTRY_PL,"
    "FOREIGN_STUDY_RULES,MOBILE_PHONE_NO,EMAIL,EMAIL1,MARKED,ILLS_TREASURY,DISTANCE,TOWN_SIZE,TOWN,PA_COMMUTING,"
    "USE_PA,USE_CA,CA_EMAIL,"
    "PA_ZIP,PA_PLACE,PA_POSTOFFICE,PA_STREET,PA_PHONE_NO,PA_PROVINCE,PA_POWIAT,PA_COMMUNE,PA_COUNTRY,"
    "TA_ZIP,TA_PLACE,TA_POSTOFFICE,TA_STREET,TA_PHONE_NO,TA_PROVINCE,TA_POWIAT,TA_COMMUNE,TA_COUNTRY,"
    "CA_ZIP,CA_PLACE,CA_POSTOFFICE,CA_STREET,CA_PHONE_NO,CA_PROVINCE,CA_POWIAT,CA_COMMUNE,CA_COUNTRY,"
    "PHOTO_ID,PHOTO_STATUS,PHOTO_STATUS_TIME,PHOTO_STATUS_USER_ID";

namespace {

// One weight for each of the first ten digits. CheckPESEL uses the same index for digit and
// weight; the eleventh digit is the check digit and has none.
const int PeselWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};

// The month as the PESEL writes it: raised by the century of the year.
int PeselMonth(int AYear, int AMonth) {
  // March is written 03 for 1995, 23 for 2005 and 83 for 1895. Years outside the listed ranges
  // keep the plain month, as the 1900s do. ePESELExit turns this back, so both must change
  // together.
  if (AYear >= 1800 && AYear <= 1899) return AMonth + 80;
  if (AYear >= 2000 && AYear <= 2099) return AMonth + 20;
  if (AYear >= 2100 && AYear <= 2199) return AMonth + 40;
  if (AYear >= 2200 && AYear <= 2299) return AMonth + 60;
  return AMonth;
}

// 7 becomes "07". A number above 99 is not cut, which is why the callers pass the year modulo 100.
QString TwoDigits(int AValue) { return QStringLiteral("%1").arg(AValue, 2, 10, QLatin1Char('0')); }

// Trimmed, padded with blanks or cut to exactly ALength characters.
QString Fixed(const QString& AText, int ALength) { return AText.trimmed().leftJustified(ALength, u' ', true); }

// No selection gives an empty key, unlike the "0" of the general frame; ReloadConfig and ZipExit
// test for this empty text.
QString SelectedKeyOf(TLigComboBox* ACombo) { return ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey(); }

// With AShortAsKeys the keys are the short names. The country lists are filled that way, so "PL"
// can be selected as a key.
void FillLibrary(TLigComboBox* ACombo, const char* ADicName, bool AArchival, bool AWithoutZero, bool AShortAsKeys) {
  TOOL_FillComboFromDictionary(ACombo, QString::fromLatin1(ADicName), AArchival, AWithoutZero, AShortAsKeys,
                               QString(), QString(), -1);
}

void FillConfigurable(TLigComboBox* ACombo, const char* ADicName, bool AArchival, bool AWithoutZero) {
  TOOL_FillComboFromGenericDic(ACombo, TDicManager::GetInstance().GetByName(QString::fromLatin1(ADicName)),
                               AArchival, AWithoutZero, false, QString(), QString(), -1);
}

// The list of a text combo: the names, the typed text kept.
void FillNames(TLigComboBox* ACombo, const QString& ANamesCRLF) {
  // Filling the list may disturb the text, so it is saved first and put back last; a typed name
  // that is not in the list survives.
  const QString text = ACombo->Text();
  QStringList names = ANamesCRLF.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The names serve as keys as well, since these combos are stored by their text.
  TOOL_FillCombo(ACombo, names.join(QStringLiteral("\r\n")), names.join(QStringLiteral("\r\n")), -1);
  ACombo->SetText(text);
}

QString Bool(TLigCheckBox* ABox) { return ABox->IBBool(); }

// Accepts T, TRUE, 1 and Y in either case, with blanks around them. Everything else, empty text
// included, is false.
bool IsTrue(const QString& AValue) {
  const QString v = AValue.trimmed().toUpper();
  return v == QLatin1String("T") || v == QLatin1String("TRUE") || v == QLatin1String("1") || v == QLatin1String("Y");
}

}  // namespace

TframeStudentPersonal::TframeStudentPersonal(TComponent* AOwner) : TStudentDataFrame(AOwner) {}

// Creates every control in code with the small factories below, each of which attaches the common
// change handler. Controls with dependants get a handler of their own afterwards, which replaces
// the common one.
void TframeStudentPersonal::AfterConstruction() {
  TStudentDataFrame::AfterConstruction();
  SetBounds(0, 0, 980, 470);
  const auto changed = [this](TObject* ASender) {
    // Changes made by code are not reported while the flag is set; without this test, showing a
    // record would count as an edit.
    if (!FInternalChange) AnyInputChanged(ASender);
  };
  const auto edit = [&](TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                        int AWidth, int AMax) {
    auto* e = PlaceControl<TLigEdit>(this, AParent, AName, ALeft, ATop, AWidth, 21);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetCtX(110);
    e->SetMaxLength(AMax);
    e->OnChange = changed;
    return e;
  };
  const auto combo = [&](TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                         int AWidth, TLigComboBoxStyle AStyle = csDropDownList) {
    auto* c = PlaceControl<TLigComboBox>(this, AParent, AName, ALeft, ATop, AWidth, 21);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetCtX(110);
    c->SetStyle(AStyle);
    c->OnChange = changed;
    return c;
  };
  const auto check = [&](TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                         int AWidth) {
    auto* c = PlaceControl<TLigCheckBox>(this, AParent, AName, ALeft, ATop, AWidth, 18);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->OnClick = changed;
    return c;
  };
  const auto button = [&](TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                          int AWidth, std::function<void()> AClick) {
    auto* b = PlaceControl<TLigBitBtn>(this, AParent, AName, ALeft, ATop, AWidth, 23);
    b->SetCaption(QString::fromUtf8(ACaption));
    // The action is copied into the handler, because the parameter no longer exists when the
    // button is clicked.
    b->OnClick = [AClick](TObject*) { AClick(); };
    return b;
  };

  // Identity and birth.
  ePESEL = edit(this, "ePESEL", "PESEL :", 4, 4, 230, 11);
  ePESEL->OnExit = [this](TObject*) { ePESELExit(); };
  cmbCardType = combo(this, "cmbCardType", "Typ i nr dok. :", 4, 30, 230);
  eCardNo = edit(this, "eCardNo", "Numer :", 240, 30, 170, 10);
  eCardNo->SetCtX(50);
  eCardNo->SetCharCase(ecUpperCase);
  eCardNo->OnExit = [this](TObject*) { ePESELExit(); };
  eCardIssuedBy = edit(this, "eCardIssuedBy", "Wydany przez :", 4, 56, 406, 100);
  cbCardIssuedCountry = combo(this, "cbCardIssuedCountry", "Kraj wydania :", 4, 82, 406);
  eNazwiskoPop = edit(this, "eNazwiskoPop", "Poprz. nazw. :", 4, 108, 406, 30);
  // The names of the parents and the birth place are free text with suggestions, hence csDropDown;
  // the default style allows list items only.
  cmbMotherName = combo(this, "cmbMotherName", "Imię matki :", 4, 134, 406, csDropDown);
  cmbFatherName = combo(this, "cmbFatherName", "Imię ojca :", 4, 160, 406, csDropDown);
  cmbBirthPlace = combo(this, "cmbBirthPlace", "Miejsce urodz. :", 4, 186, 406, csDropDown);
  dtpUrData = PlaceControl<TLigDatePicker>(this, this, "dtpUrData", 4, 212, 230, 21);
  dtpUrData->SetCaption(QStringLiteral("Data urodz. :"));
  dtpUrData->SetCtX(110);
  // No test of FInternalChange is needed here, as dtpUrDataChange makes it itself.
  dtpUrData->OnChange = [this](TObject*) { dtpUrDataChange(); };
  cbBirthCountry = combo(this, "cbBirthCountry", "Kraj urodzenia :", 4, 238, 406);
  rbtnMale = PlaceControl<TLigRadioButton>(this, this, "rbtnMale", 114, 264, 100, 18);
  rbtnMale->SetCaption(QStringLiteral("Mężczyzna"));
  rbtnMale->OnClick = changed;
  rbtnFemale = PlaceControl<TLigRadioButton>(this, this, "rbtnFemale", 220, 264, 100, 18);
  rbtnFemale->SetCaption(QStringLiteral("Kobieta"));
  rbtnFemale->OnClick = changed;

  // Citizenship and nationality.
  fiCitizenships = PlaceControl<TLigFilter>(this, this, "fiCitizenships", 4, 288, 406, 21);
  fiCitizenships->SetCaption(QStringLiteral("Obywatelstwa:"));
  fiCitizenships->SetCtX(110);
  fiCitizenships->OnCloseUp = [this](TObject*) { fiCitizenshipsCloseUp(); };
  chbObywatelPL = check(this, "chbObywatelPL", "Obywatelstwo polskie ", 4, 314, 200);
  // Replaces the handler set by check(). The test stands here because chbObywatelPLClick has none
  // of its own and is also called directly by DoShowAdd.
  chbObywatelPL->OnClick = [this](TObject*) {
    if (!FInternalChange) chbObywatelPLClick();
  };
  chbNationalityPL = check(this, "chbNationalityPL", "Narodowość polska", 210, 314, 200);
  chbNationalityPL->OnClick = [this](TObject*) {
    // True tells the method that the user clicked; DoShowAdd and PaintDBRec pass false so as not
    // to report a change.
    if (!FInternalChange) chbNationalityPLClick(true);
  };
  eNationality = edit(this, "eNationality", "Narodowość :", 4, 336, 406, 40);
  chbAncestryPL = check(this, "chbAncestryPL", "Pochodzenie polskie", 4, 362, 200);
  eForeignStudyRules = combo(this, "eForeignStudyRules", "Zasady studiowania cudzoziemców:", 4, 384, 406);
  eForeignStudyRules->SetCtX(200);

  // Contact data and town.
  eMobile = edit(this, "eMobile", "Tel.komórk. :", 420, 4, 300, 30);
  eEMail = edit(this, "eEMail", "e-mail 1 :", 420, 30, 270, 50);
  eEMail->SetCharCase(ecLowerCase);
  btnSendMail = button(this, "btnSendMail", "@", 694, 29, 26, [this] { SendMail(eEMail); });
  eEMail2 = edit(this, "eEMail2", "e-mail 2 :", 420, 56, 270, 50);
  eEMail2->SetCharCase(ecLowerCase);
  btnSendEMail2 = button(this, "btnSendEMail2", "@", 694, 55, 26, [this] { SendMail(eEMail2); });
  chbMarked = check(this, "chbMarked", "Oznacz innym kolorem na liście", 420, 82, 300);
  cmbIllsTreasury = combo(this, "cmbIllsTreasury", "Oddział NFZ :", 420, 104, 300);
  cmbDistance = combo(this, "cmbDistance", "Odległość :", 420, 130, 300);
  cmbTownSize = combo(this, "cmbTownSize", "Wielk. miasta :", 420, 156, 300);
  cmbTownSize->OnChange = [this](TObject*) {
    if (!FInternalChange) cmbTownSizeChange();
  };
  chbTown = check(this, "chbTown", "Miasto", 530, 182, 90);
  // The tick follows from the chosen town size in cmbTownSizeChange, so the user cannot set it.
  chbTown->SetEnabled(false);
  cbZamiejscowy = check(this, "cbZamiejscowy", "Zamiejscowy", 620, 182, 100);

  // The photo, scaled to its place when it is first painted.
  lPhoto = PlaceControl<TLigLabel>(this, this, "lPhoto", 740, 4, 230, 17);
  imgPhoto = PlaceControl<TStoredPhotoImage>(this, this, "imgPhoto", 740, 24, 150, 180);
  imgPhoto->SetVisible(false);
  // The status mark lies over the lower right corner of the photo: 740 + 150 - 10 = 880 across and
  // 24 + 180 - 10 = 194 down. A photo of another size or place needs new numbers here.
  shpPhotoStatus = PlaceControl<TShape>(this, this, "shpPhotoStatus", 880, 194, 10, 10);
  shpPhotoStatus->SetVisible(false);
  btnLoadPicture = button(this, "btnLoadPicture", "Wczytaj", 900, 24, 76, [this] { btnLoadPictureClick(); });
  btnShowPhoto = button(this, "btnShowPhoto", "Pokaż", 900, 50, 76, [this] { btnShowPhotoClick(); });
  btnClearPhoto = button(this, "btnClearPhoto", "Usuń", 900, 76, 76, [this] { btnClearPhotoClick(); });

  // The addresses.
  pcAddresses = PlaceControl<TPageControl>(this, this, "pcAddresses", 420, 208, 556, 258);
  BuildAddressPage(0, "PA_", "Adr. stały");
  BuildAddressPage(1, "TA_", "Adres tymczas.");
  BuildAddressPage(2, "CA_", "Adres korespond.");
  // These buttons sit on the address pages and so can only be created after BuildAddressPage has
  // made them.
  btnCopyPA_TA = button(Addresses[1].Page, "btnCopyPA_TA", "Kopiuj z adresu stałego", 300, 192, 200,
                        [this] { btnCopyPA_TAClick(); });
  btnCopyPA_CA = button(Addresses[2].Page, "btnCopyPA_CA", "Kopiuj z adresu stałego", 300, 192, 200,
                        [this] { btnCopyPA_CAClick(); });
  eCAEmail = edit(Addresses[2].Page, "eCAEmail", "E-mail :", 4, 212, 260, 50);
  eCAEmail->SetCharCase(ecLowerCase);
  btnSendCAMail = button(Addresses[2].Page, "btnSendCAMail", "@", 268, 211, 26, [this] { SendMail(eCAEmail); });
}

// Builds one address page and stores its controls in Addresses[AIndex]. The handlers capture the
// index by value and look the entry up again, so one set of methods serves all three pages.
void TframeStudentPersonal::BuildAddressPage(int AIndex, const char* APrefix, const char* ACaption) {
  TAddressControls& a = Addresses[AIndex];
  a.Prefix = QString::fromLatin1(APrefix);
  // The stored prefix keeps its underscore for the column names, while the control names lose it:
  // "PA_" gives the column PA_ZIP and the control eZipPA.
  const QByteArray p = QByteArray(APrefix).replace('_', "");
  const auto name = [&p](const char* AWhat) { return QByteArray(AWhat).append(p); };
  a.Page = Make<TTabSheet>(this);
  a.Page->SetName(QString::fromLatin1(name("page")));
  a.Page->SetPageControl(pcAddresses);
  a.Page->SetCaption(QString::fromUtf8(ACaption));
  const auto changed = [this](TObject* ASender) {
    if (!FInternalChange) AnyInputChanged(ASender);
  };
  const auto combo = [&](const QByteArray& AName, const char* ACaption, int ATop, int AWidth, bool AText) {
    auto* c = PlaceControl<TLigComboBox>(this, a.Page, AName.constData(), 4, ATop, AWidth, 21);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetCtX(90);
    c->SetStyle(AText ? csDropDown : csDropDownList);
    c->OnChange = changed;
    return c;
  };
  const auto edit = [&](const QByteArray& AName, const char* ACaption, int ATop, int AWidth, int AMax) {
    auto* e = PlaceControl<TLigEdit>(this, a.Page, AName.constData(), 4, ATop, AWidth, 21);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetCtX(90);
    e->SetMaxLength(AMax);
    e->OnChange = changed;
    return e;
  };
  a.Zip = edit(name("eZip"), "Kod :", 4, 180, 10);
  // Enter must not act as Tab here, so that the key press handler below can start the postcode
  // lookup.
  a.Zip->EnterAsTab = false;
  a.Zip->OnExit = [this, AIndex](TObject*) { ZipExit(AIndex); };
  a.Zip->OnKeyPress = [this, AIndex](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) ZipExit(AIndex);
  };
  // ValidateZip decides for the control whether the code is correct; ZipExit asks the control to
  // validate before it looks anything up.
  a.Zip->OnValidate = [this, AIndex](TObject*, bool& ACorrect, QString& AMessage) {
    ACorrect = ValidateZip(AIndex, AMessage);
  };
  a.ZipPattern = PlaceControl<TLigLabel>(this, a.Page, name("lZip").constData(), 190, 6, 120, 17);
  // Placed in the ninth row although created early: rows are 26 apart, so 4 + 26 * 8 = 212, just
  // below the commune at 186.
  a.Country = combo(name("cmbCountry"), "Kraj :", 4 + 26 * 8, 300, false);
  a.Country->OnChange = [this, AIndex](TObject*) {
    if (!FInternalChange) CountryChange(AIndex);
  };
  a.City = combo(name("cmbCity"), "Miejscowość :", 30, 400, true);
  a.PostOffice = combo(name("cbPostOffice"), "Poczta :", 56, 400, true);
  a.Street = combo(name("cmbStreet"), "Ulica :", 82, 400, true);
  a.Phone = edit(name("eTelefon"), "Telefon :", 108, 300, 30);
  a.Province = combo(name("cmbProvince"), "Wojew. :", 134, 300, false);
  a.Powiat = combo(name("cmbPowiat"), "Powiat :", 160, 300, false);
  a.EditPowiat = PlaceControl<TLigBitBtn>(this, a.Page, name("btnEditDicPowiat").constData(), 308, 159, 26, 23);
  a.EditPowiat->SetCaption(QStringLiteral("..."));
  a.EditPowiat->OnClick = [this](TObject*) { btnEditDicPowiatClick(); };
  a.Commune = edit(name("eCommune"), "Gmina :", 186, 290, 30);
  a.UseForMail = PlaceControl<TLigCheckBox>(this, a.Page, name("chbUse").constData(), 340, 4, 200, 18);
  a.UseForMail->SetCaption(QStringLiteral("Do korespondencji"));
  // The three boxes lie on different pages but act as one choice, which UseForMailClick keeps in
  // order.
  a.UseForMail->OnClick = [this, AIndex](TObject*) {
    if (!FInternalChange) UseForMailClick(AIndex);
  };
}

// Puts the frame in add mode without a student ID. OnModified is cleared, so the host assigns it
// after this call.
void TframeStudentPersonal::DoCreate() {
  StartingPESEL.clear();
  OnModified = nullptr;
  EditedID.clear();
  ParentWinType = wtAdd;
  // Either dictionary may be null; AddressCountry and cmbTownSizeChange test for that before use.
  countryDic = TPseudoDicLibrary::Instance().CountryDictionary();
  townsizeDic = TPseudoDicLibrary::Instance().TownsizeDictionary();
}

// Refills the lists of the frame and keeps the user's choices: keys are collected before the first
// list changes and selected again after the last.
void TframeStudentPersonal::ReloadConfig() {
  FInternalChange = true;
  // The guard lowers the flag on every way out, also when a fill throws. Otherwise the frame would
  // stop reporting changes for good.
  auto done = qScopeGuard([this] { FInternalChange = false; });
  struct TKept {
    TLigComboBox* Combo;
    QString Key;
  };
  // Only combos chosen by key are remembered here; the text combos keep their text in FillNames.
  std::vector<TKept> kept;
  const auto keep = [&kept](TLigComboBox* ACombo) { kept.push_back({ACombo, SelectedKeyOf(ACombo)}); };
  for (TLigComboBox* c : {eForeignStudyRules, cmbIllsTreasury, cmbCardType, cmbDistance, cmbTownSize,
                          cbBirthCountry, cbCardIssuedCountry})
    keep(c);
  for (const TAddressControls& a : Addresses)
    for (TLigComboBox* c : {a.Country, a.Province, a.Powiat}) keep(c);
  FillConfigurable(eForeignStudyRules, "DIC_FOREIGN_STUDY_RULES", false, false);
  FillConfigurable(cmbIllsTreasury, "DIC_ILLSTREASURY", true, false);
  FillConfigurable(cmbCardType, "DIC_CARDTYPE", true, false);
  FillLibrary(cmbDistance, "DIC_DISTANCE", true, false, false);
  FillLibrary(cmbTownSize, "DIC_TOWNSIZE", true, false, false);
  // The birth country list is asked for with archival entries, the issuing and address countries
  // without them.
  FillLibrary(cbBirthCountry, "DIC_COUNTRY", true, true, true);
  FillLibrary(cbCardIssuedCountry, "DIC_COUNTRY", false, true, true);
  if (const auto cities = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_CITY"))) {
    // Birth places are taken from all entries of the city dictionary, addresses from the current
    // ones only. Without that dictionary the old lists stay.
    FillNames(cmbBirthPlace, cities->Names(WithoutZero, AllEntries, false));
    for (const TAddressControls& a : Addresses) {
      FillNames(a.City, cities->Names(WithoutZero, Actual, false));
      FillNames(a.PostOffice, cities->Names(WithoutZero, Actual, false));
    }
  }
  // Looked up once for the three pages; without the dictionary the street lists are left alone.
  const auto streets = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_STREET"));
  for (const TAddressControls& a : Addresses) {
    FillLibrary(a.Country, "DIC_COUNTRY", false, true, true);
    FillLibrary(a.Province, "DIC_PROVINCE", false, false, false);
    FillLibrary(a.Powiat, "DIC_POWIAT", false, false, false);
    if (streets) FillNames(a.Street, streets->GetFields(QStringLiteral("nme"), false));
  }
  TOOL_FillFilterFromGenericDic(fiCitizenships, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_CITIZENSHIP")),
                                QString(), false, false);
  if (TTDic_Forenames* names = TTDictionary::GetTDicForenames()) {
    FillNames(cmbFatherName, names->GetNames(TSex::sMale));
    FillNames(cmbMotherName, names->GetNames(TSex::sFemale));
  }
  // An empty key means that nothing was chosen before, so there is nothing to select again.
  for (const TKept& k : kept)
    if (!k.Key.isEmpty()) k.Combo->SelectItemByKey(k.Key);
  TStudentDataFrame::ReloadConfig();
}

namespace {

// The key of the Polish citizenship in the filter: the entry whose short
// name is "PL".
QString PolishCitizenship(TLigFilter* AFilter) {
  // Searched on each call, since ReloadConfig may have filled the filter anew. Without such an
  // entry the result is empty, and the callers test for that before they select or compare.
  for (int i = 0; i < AFilter->ItemsShort().Count(); ++i)
    if (AFilter->ItemsShort().Get(i).trimmed().compare(QLatin1String("PL"), Qt::CaseInsensitive) == 0)
      return QString::number(AFilter->GetItemIntID(i));
  return QString();
}

}  // namespace

// The lists use short names as keys, so the code is looked up with GetByShort. The result is null
// without a dictionary, a selection or a matching entry; an entry with a negative ID counts as not
// found.
const TCountryEntry* TframeStudentPersonal::AddressCountry(int AAddress) const {
  const QString code = SelectedKeyOf(Addresses[AAddress].Country).trimmed();
  if (!countryDic || code.isEmpty()) return nullptr;
  const TCountryEntry* e = countryDic->GetByShort(code);
  return e && e->ID >= 0 ? e : nullptr;
}

// Sets the defaults with the handlers held back and then runs the dependent ones once, when the
// controls agree with each other.
void TframeStudentPersonal::DoShowAdd() {
  FInternalChange = true;
  // Selecting by "PL" needs the country lists, so ReloadConfig has to come first.
  for (TAddressControls& a : Addresses) a.Country->SelectItemByKey(QStringLiteral("PL"));
  cbBirthCountry->SelectItemByKey(QStringLiteral("PL"));
  chbObywatelPL->SetChecked(true);
  chbNationalityPL->SetChecked(true);
  chbAncestryPL->SetChecked(true);
  ePESEL->SetText(QString());
  eCAEmail->SetText(QString());
  // A new student gets mail at the permanent address. Exactly one of the three boxes has to start
  // ticked, because UseForMailClick only moves the tick.
  Addresses[0].UseForMail->SetChecked(true);
  Addresses[1].UseForMail->SetChecked(false);
  Addresses[2].UseForMail->SetChecked(false);
  chbTown->SetChecked(false);
  chbTown->SetEnabled(false);
  FInternalChange = false;
  // These calls tick the Polish entry in the filter, write "polska" into the locked nationality
  // field and set the postcode format of each page. The first and the last also raise the modified
  // flag, so a host that wants it low lowers it afterwards.
  chbObywatelPLClick();
  chbNationalityPLClick(false);
  for (int i = 0; i < 3; ++i) CountryChange(i);
}

// Leaves the status mark alone; PaintDBRec and btnClearPhotoClick hide it themselves.
void TframeStudentPersonal::HidePhoto(const QString& ALabel) {
  imgPhoto->SetVisible(false);
  btnShowPhoto->SetVisible(false);
  btnClearPhoto->SetVisible(false);
  lPhoto->SetCaption(ALabel);
}

// Reads the photo at the size of its place on the frame. The buttons follow the result, so a
// failed load offers neither viewing nor deleting. FDBRec must be set, which the callers check.
void TframeStudentPersonal::ShowPhoto() {
  const bool shown = TOOL_LoadPhotoFromDB(imgPhoto, QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"),
                                          QStringLiteral("PHOTO_BLOB"), FDBRec->GetValue(QStringLiteral("PHOTO_ID")).trimmed(),
                                          imgPhoto->Width(), imgPhoto->Height());
  imgPhoto->SetVisible(shown);
  btnShowPhoto->SetVisible(shown);
  btnClearPhoto->SetVisible(shown);
  lPhoto->SetCaption(shown ? QString() : QStringLiteral("Brak zdjęcia"));
}

// Shows the record in FDBRec and enters edit mode. The flag stays set until every control has its
// value, because handlers running halfway would combine new values with old ones.
void TframeStudentPersonal::PaintDBRec(const QString& AEditedID) {
  if (!FDBRec) return;
  FInternalChange = true;
  ParentWinType = wtEdit;
  // v returns the value as stored and serves free text; t trims it and serves keys, numbers and
  // dates, which blanks would spoil.
  const auto v = [this](const char* AName) { return FDBRec->GetValue(QString::fromLatin1(AName)); };
  const auto t = [&v](const char* AName) { return v(AName).trimmed(); };
  // A blank argument falls back on the ID in the record.
  EditedID = AEditedID.trimmed().isEmpty() ? FDBRec->GetValue(QStringLiteral("ID")).trimmed() : AEditedID.trimmed();
  // The photo.
  if (StrToIntDef(t("PHOTO_ID"), 0) < 1) {
    HidePhoto(QStringLiteral("Brak zdjęcia"));
    shpPhotoStatus->SetVisible(false);
  } else {
    if (CurrentUser().PhotoAutoShow) {
      ShowPhoto();
    } else {
      // Without automatic display the photo is not read yet: only its presence is stated, and the
      // first click on the show button loads it.
      imgPhoto->SetVisible(false);
      btnShowPhoto->SetVisible(true);
      btnClearPhoto->SetVisible(true);
      lPhoto->SetCaption(QStringLiteral("Jest zdjęcie"));
    }
    ShowPhotoStatus(*shpPhotoStatus, StrToIntDef(t("PHOTO_STATUS"), 0));
  }
  StartingPESEL = t("PESEL");
  ePESEL->SetText(StartingPESEL);
  cmbCardType->SelectItemByKey(t("ID_CARD_TYPE"));
  eCardNo->SetText(t("ID_CARD_NO"));
  eCardIssuedBy->SetText(v("ID_CARD_ISSUED"));
  cbCardIssuedCountry->SelectItemByKey(t("ID_CARD_COUNTRY"));
  eNazwiskoPop->SetText(v("PREV_NAME"));
  cmbMotherName->SetText(v("MOTHER_FNAME"));
  cmbFatherName->SetText(v("FATHER_FNAME"));
  cmbBirthPlace->SetText(v("BIRTH_PLACE"));
  dtpUrData->SetIBDate(t("BIRTH_DATE"));
  cbBirthCountry->SelectItemByKey(t("BIRTH_COUNTRY"));
  rbtnMale->SetChecked(t("SEX") == QLatin1String("M"));
  // The two buttons are set as opposites: any value other than "M", an empty one too, ticks the
  // female one.
  rbtnFemale->SetChecked(t("SEX") != QLatin1String("M"));
  // Reset comes first, since SelectKey only adds to the choice and keys of the previous record
  // would remain. Empty parts are skipped: "3,,7" selects 3 and 7.
  fiCitizenships->Reset();
  for (const QString& key : t("CITIZENSHIPS").split(u',', Qt::SkipEmptyParts)) fiCitizenships->SelectKey(key.trimmed());
  const QString pl = PolishCitizenship(fiCitizenships);
  // The tick is taken from the citizenship list and not from PA_CITIZEN_PL, so box and list cannot
  // disagree on screen.
  chbObywatelPL->SetChecked(!pl.isEmpty() && fiCitizenships->GetChoosenKey(pl));
  chbNationalityPL->SetIBBool(t("NATIONALITY_PL"));
  eNationality->SetText(v("NATIONALITY"));
  // An empty nationality is filled in when the Polish box is ticked, the same text that
  // chbNationalityPLClick writes.
  if (eNationality->Text().trimmed().isEmpty() && chbNationalityPL->Checked())
    eNationality->SetText(QStringLiteral("polska"));
  chbAncestryPL->SetIBBool(t("ANCESTRY_PL"));
  eForeignStudyRules->SelectItemByKey(t("FOREIGN_STUDY_RULES"));
  eMobile->SetText(v("MOBILE_PHONE_NO"));
  eEMail->SetText(t("EMAIL"));
  eEMail2->SetText(t("EMAIL1"));
  chbMarked->SetIBBool(t("MARKED"));
  cmbIllsTreasury->SelectItemByKey(t("ILLS_TREASURY"));
  cmbDistance->SelectItemByKey(t("DISTANCE"));
  cmbTownSize->SelectItemByKey(t("TOWN_SIZE"));
  chbTown->SetChecked(IsTrue(t("TOWN")));
  cbZamiejscowy->SetIBBool(t("PA_COMMUTING"));
  eCAEmail->SetText(t("CA_EMAIL"));
  for (TAddressControls& a : Addresses) {
    // The prefix makes the column name: "TA_" and "ZIP" read TA_ZIP.
    const auto col = [&](const char* ASuffix) { return FDBRec->GetValue(a.Prefix + QString::fromLatin1(ASuffix)); };
    a.Zip->SetText(col("ZIP").trimmed());
    a.City->SetText(col("PLACE"));
    a.PostOffice->SetText(col("POSTOFFICE"));
    a.Street->SetText(col("STREET"));
    a.Phone->SetText(col("PHONE_NO"));
    a.Province->SelectItemByKey(col("PROVINCE").trimmed());
    a.Powiat->SelectItemByKey(col("POWIAT").trimmed());
    a.Commune->SetText(col("COMMUNE"));
    a.Country->SelectItemByKey(col("COUNTRY").trimmed());
  }
  // Two columns carry a choice of three. USE_CA comes first and picks the correspondence address;
  // otherwise USE_PA picks the permanent one, and when neither is true the temporary address is
  // left.
  if (IsTrue(t("USE_CA"))) {
    Addresses[0].UseForMail->SetChecked(false);
    Addresses[1].UseForMail->SetChecked(false);
    Addresses[2].UseForMail->SetChecked(true);
  } else {
    Addresses[0].UseForMail->SetChecked(IsTrue(t("USE_PA")));
    Addresses[1].UseForMail->SetChecked(!IsTrue(t("USE_PA")));
    Addresses[2].UseForMail->SetChecked(false);
  }
  FInternalChange = false;
  // With the flag lowered, the dependent controls are brought in line. All but the first of these
  // calls also raise the modified flag, and this method does not lower it.
  chbNationalityPLClick(false);
  fiCitizenshipsCloseUp();
  for (int i = 0; i < 3; ++i) CountryChange(i);
  // The town tick is worked out again from the size, so it replaces the value set from TOWN above.
  cmbTownSizeChange();
}

// Copies the controls into the record only; nothing is written to the database here. The photo
// columns are absent because the photo methods store them as soon as they change.
void TframeStudentPersonal::FillDBRec() {
  if (!FDBRec) return;
  // Values passed through Fixed fill their column: an empty PESEL becomes eleven blanks, and "PL"
  // gets one blank to make three characters. PaintDBRec trims them when it reads them back.
  const auto set = [this](const char* AName, const QString& AValue) {
    FDBRec->SetValue(QString::fromLatin1(AName), AValue);
  };
  set("PESEL", Fixed(ePESEL->Text(), 11));
  set("ID_CARD_TYPE", SelectedKeyOf(cmbCardType));
  set("ID_CARD_NO", eCardNo->Text().trimmed());
  set("ID_CARD_ISSUED", eCardIssuedBy->Text());
  set("ID_CARD_COUNTRY", Fixed(SelectedKeyOf(cbCardIssuedCountry), 3));
  set("PREV_NAME", eNazwiskoPop->Text());
  set("MOTHER_FNAME", cmbMotherName->Text());
  set("FATHER_FNAME", cmbFatherName->Text());
  set("BIRTH_PLACE", cmbBirthPlace->Text());
  set("BIRTH_DATE", dtpUrData->IBDate());
  set("BIRTH_COUNTRY", SelectedKeyOf(cbBirthCountry));
  set("SEX", rbtnMale->Checked() ? QStringLiteral("M") : QStringLiteral("K"));
  set("CITIZENSHIPS", fiCitizenships->NoneChecked() ? QString() : fiCitizenships->IDsForSelectedItems());
  set("PA_CITIZEN_PL", Bool(chbObywatelPL));
  set("NATIONALITY_PL", Bool(chbNationalityPL));
  set("NATIONALITY", eNationality->Enabled() ? eNationality->Text() : QString());
  set("ANCESTRY_PL", Bool(chbAncestryPL));
  set("FOREIGN_STUDY_RULES", SelectedKeyOf(eForeignStudyRules));
  set("MOBILE_PHONE_NO", eMobile->Text());
  set("EMAIL", eEMail->Text());
  set("EMAIL1", eEMail2->Text());
  set("MARKED", Bool(chbMarked));
  set("ILLS_TREASURY", SelectedKeyOf(cmbIllsTreasury));
  set("DISTANCE", SelectedKeyOf(cmbDistance));
  set("TOWN_SIZE", SelectedKeyOf(cmbTownSize));
  set("TOWN", Bool(chbTown));
  set("PA_COMMUTING", Bool(cbZamiejscowy));
  set("USE_PA", Bool(Addresses[0].UseForMail));
  set("USE_CA", Bool(Addresses[2].UseForMail));
  set("CA_EMAIL", eCAEmail->Text());
  for (const TAddressControls& a : Addresses) {
    const auto col = [&](const char* ASuffix, const QString& AValue) {
      FDBRec->SetValue(a.Prefix + QString::fromLatin1(ASuffix), AValue);
    };
    const QString zip = a.Zip->Text().trimmed();
    // An empty postcode stays empty instead of turning into six blanks; "5021" is stored with two
    // blanks after it.
    col("ZIP", zip.isEmpty() ? QString() : Fixed(zip, 6));
    col("PLACE", a.City->Text());
    col("POSTOFFICE", a.PostOffice->Text());
    col("STREET", a.Street->Text());
    col("PHONE_NO", a.Phone->Text());
    col("PROVINCE", SelectedKeyOf(a.Province));
    col("POWIAT", SelectedKeyOf(a.Powiat));
    col("COMMUNE", a.Commune->Text());
    col("COUNTRY", Fixed(SelectedKeyOf(a.Country), 3));
  }
  // An unselected combo gives an empty key, which these columns take as zero. This has to follow
  // the loop above, which writes PA_PROVINCE and PA_POWIAT.
  for (const char* c : {"PA_PROVINCE", "PA_POWIAT", "ILLS_TREASURY", "DISTANCE"})
    set(c, ZeroWhenEmpty(FDBRec->GetValue(QString::fromLatin1(c))));
}

// Checks length, characters, birth date, sex and check digit in that order and stops at the first
// failure with the focus on the number. Later steps rely on earlier ones: the digits can be read
// by position only after length and characters have passed.
bool TframeStudentPersonal::CheckPESEL() {
  const auto fail = [this](const QString& AWarning) {
    // The text is empty when the user has just answered the question below with no; a second
    // message is then left out.
    if (!AWarning.isEmpty()) MsgWarning(AWarning);
    if (ePESEL->CanFocus()) ePESEL->SetFocus();
    return false;
  };
  // A lone 0 counts as no number, and an empty field passes, so a student without a PESEL can be
  // saved.
  if (ePESEL->Text().trimmed() == QLatin1String("0")) ePESEL->SetText(QString());
  const QString pesel = ePESEL->Text().trimmed();
  if (pesel.isEmpty()) return true;
  if (pesel.size() < 11) return fail(QStringLiteral("Nr <BB>PESEL</BB> ma za mało znaków!"));
  int sum = 0;
  // isDigit also accepts digits of other scripts. The second test limits them to 0 to 9, which the
  // subtraction of '0' below needs.
  for (int i = 0; i < 11; ++i)
    if (!pesel[i].isDigit() || pesel[i].unicode() > '9')
      return fail(QStringLiteral("W numerze <BB>PESEL</BB> występują nieprawidłowe znaki!"));
  for (int i = 0; i < 10; ++i) sum += (pesel[i].unicode() - '0') * PeselWeights[i];
  const int check = pesel[10].unicode() - '0';
  const QDate birth = dtpUrData->Date().ToQDate();
  // The first six digits must spell the date in the picker: 15 March 2005 is expected as 05, 23,
  // 15, the month raised by 20 for its century.
  if (pesel.left(2) != TwoDigits(birth.year() % 100) || pesel.mid(2, 2) != TwoDigits(PeselMonth(birth.year(), birth.month())) ||
      pesel.mid(4, 2) != TwoDigits(birth.day()))
    return fail(QStringLiteral("Nr <BB>PESEL</BB> nie odpowiada wprowadzonej dacie urodzenia!"));
  // The tenth digit is odd for men and even for women.
  const int sex = pesel[9].unicode() - '0';
  if ((sex % 2 == 0 && rbtnMale->Checked()) || (sex % 2 == 1 && rbtnFemale->Checked()))
    return fail(QStringLiteral("Nr <BB>PESEL</BB> nie odpowiada wprowadzonej płci!"));
  // A sum of 102 requires the digit 8. For a sum of 100 the inner part gives 10, and the outer
  // modulo makes it 0. This is the only failure the user may override, and the question is asked
  // only when the digit differs.
  if (check != (10 - sum % 10) % 10 &&
      !MsgQuestion(QStringLiteral("Nr <BB>PESEL</BB> jest nieprawidłowy (zła suma kontrolna)!||Czy mimo wszystko "
                                  "zapisać ten PESEL?")))
    return fail(QString());
  return true;
}

// Takes the birth date and sex from a number of eleven characters; with any other length the
// controls stay as they are.
void TframeStudentPersonal::ePESELExit() {
  const QString pesel = ePESEL->Text().trimmed();
  if (pesel.size() != 11) return;
  bool okYear = false, okMonth = false, okDay = false;
  const int yy = pesel.left(2).toInt(&okYear), mm = pesel.mid(2, 2).toInt(&okMonth), dd = pesel.mid(4, 2).toInt(&okDay);
  if (!okYear || !okMonth || !okDay) return;
  // The limits are tested from the highest down, with 80 for the 1800s on top. Month 23 falls in
  // the 2000s and 23 % 20 = 3 is March; 81 gives January in the 1800s. The remainder works because
  // every century adds a multiple of 20.
  const int century = mm >= 80 ? 1800 : mm >= 60 ? 2200 : mm >= 40 ? 2100 : mm >= 20 ? 2000 : 1900;
  const QDate date(century + yy, mm % 20, dd);
  // Digits that form no date, such as day 31 in February, leave the picker as it was.
  if (date.isValid()) {
    // Without the flag, the change handler of the picker would write the date straight back into
    // the number being read.
    FInternalChange = true;
    dtpUrData->SetDate(TDateTime::FromQDate(date));
    FInternalChange = false;
  }
  if (!pesel[9].isDigit()) return;
  const bool male = (pesel[9].unicode() - '0') % 2 == 1;
  rbtnMale->SetChecked(male);
  rbtnFemale->SetChecked(!male);
}

void TframeStudentPersonal::dtpUrDataChange() {
  if (FInternalChange) return;
  // Only a student marked as a Polish citizen gets the date written into the number; for others
  // just the change is reported.
  if (chbObywatelPL->Checked()) {
    const QDate birth = dtpUrData->Date().ToQDate();
    FInternalChange = true;
    // The first six characters are replaced and the rest kept: "95010100000" with 15 March 2005
    // becomes "05231500000". The check digit is not worked out again; CheckPESEL compares it
    // later. An empty field ends up with the six date digits alone.
    ePESEL->SetText(TwoDigits(birth.year() % 100) + TwoDigits(PeselMonth(birth.year(), birth.month())) +
                    TwoDigits(birth.day()) + ePESEL->Text().trimmed().mid(6));
    FInternalChange = false;
  }
  AnyInputChanged(dtpUrData);
}

// Carries the tick over to the citizenship list; fiCitizenshipsCloseUp does the reverse. Both set
// the flag, so neither sets off the other.
void TframeStudentPersonal::chbObywatelPLClick() {
  const QString pl = PolishCitizenship(fiCitizenships);
  FInternalChange = true;
  if (chbObywatelPL->Checked()) {
    if (!pl.isEmpty()) fiCitizenships->SelectKey(pl);
  } else {
    if (!pl.isEmpty()) fiCitizenships->DeselectKey(pl);
    // Six characters are just the date that dtpUrDataChange put there, so they are removed. A full
    // number stays even without Polish citizenship.
    if (ePESEL->Text().trimmed().size() == 6) ePESEL->SetText(QString());
  }
  FInternalChange = false;
  AnyInputChanged(chbObywatelPL);
}

void TframeStudentPersonal::fiCitizenshipsCloseUp() {
  const QString pl = PolishCitizenship(fiCitizenships);
  FInternalChange = true;
  // An empty key is ruled out before the filter is asked, so without a Polish entry in the list
  // the box is cleared.
  chbObywatelPL->SetChecked(!fiCitizenships->NoneChecked() && !pl.isEmpty() && fiCitizenships->GetChoosenKey(pl));
  FInternalChange = false;
  AnyInputChanged(fiCitizenships);
}

// Locks the nationality field while the Polish box is ticked and opens it otherwise.
void TframeStudentPersonal::chbNationalityPLClick(bool AFromControl) {
  const bool enable = !chbNationalityPL->Checked();
  // The old state is read before it is changed. "polska" is cleared only when the field goes from
  // locked to open, so a repeated call does not wipe it from a field already open.
  const bool was = eNationality->Enabled();
  FInternalChange = true;
  eNationality->SetEnabled(enable);
  // Letter case is ignored, so a stored "Polska" is not rewritten.
  if (!enable && eNationality->Text().trimmed().compare(QLatin1String("polska"), Qt::CaseInsensitive) != 0)
    eNationality->SetText(QStringLiteral("polska"));
  if (enable && !was && eNationality->Text().trimmed().compare(QLatin1String("polska"), Qt::CaseInsensitive) == 0) {
    eNationality->SetText(QString());
    if (eNationality->CanFocus()) eNationality->SetFocus();
  }
  FInternalChange = false;
  if (AFromControl) AnyInputChanged(chbNationalityPL);
}

// Keeps one of the three boxes ticked. Ticking one clears the other two; clearing the permanent
// address ticks the correspondence one, and clearing either of the others ticks the permanent one.
void TframeStudentPersonal::UseForMailClick(int AAddress) {
  TLigCheckBox* pa = Addresses[0].UseForMail;
  TLigCheckBox* ta = Addresses[1].UseForMail;
  TLigCheckBox* ca = Addresses[2].UseForMail;
  // Each SetChecked below could start this method again for another box; the flag prevents that.
  FInternalChange = true;
  if (AAddress == 0) {
    if (pa->Checked()) {
      ta->SetChecked(false);
      ca->SetChecked(false);
    } else {
      ca->SetChecked(true);
    }
  } else {
    TLigCheckBox* self = Addresses[AAddress].UseForMail;
    TLigCheckBox* other = AAddress == 1 ? ca : ta;
    if (self->Checked()) {
      pa->SetChecked(false);
      other->SetChecked(false);
    } else {
      pa->SetChecked(true);
    }
  }
  FInternalChange = false;
  AnyInputChanged(Addresses[AAddress].UseForMail);
}

bool TframeStudentPersonal::ValidateZip(int AAddress, QString& AMessage) {
  const TAddressControls& a = Addresses[AAddress];
  const QString zip = a.Zip->Text().trimmed();
  // An empty code is accepted, and so is every code when no country is chosen or the country has
  // no pattern.
  if (zip.isEmpty()) return true;
  const TCountryEntry* country = AddressCountry(AAddress);
  if (!country || country->ZipRegExp.trimmed().isEmpty()) return true;
  // The whole text must match: under a pattern of two digits, a hyphen and three digits, 12-3456
  // fails instead of passing on its first six characters.
  const QRegularExpression pattern(QRegularExpression::anchoredPattern(country->ZipRegExp.trimmed()));
  // A pattern that does not compile is an error in the country dictionary, so it gets its own
  // warning and AMessage is left alone. The code still counts as incorrect.
  if (!pattern.isValid()) {
    MsgWarning(QStringLiteral("Błędny format wyrażenia regularnego: %1").arg(country->ZipRegExp));
    return false;
  }
  if (pattern.match(zip).hasMatch()) return true;
  AMessage = QStringLiteral("Wymagany format kodu: [b]%1[/b]").arg(country->ZipRegExpPretty);
  return false;
}

// Runs when the field is left or Enter is pressed, and looks up the rest of the address from the
// code.
void TframeStudentPersonal::ZipExit(int AAddress) {
  TAddressControls& a = Addresses[AAddress];
  // A code in the wrong format ends here, before any lookup.
  if (!a.Zip->Validate(false)) return;
  const bool permanent = AAddress == 0;
  // The lookup must be the first operand: it runs for every page, and only then does !permanent
  // end the method for the temporary and correspondence addresses. The health fund branch follows
  // the permanent address alone.
  if (!TOOL_FillAddressFromZipCode(a.Zip, a.City, permanent ? a.Province : nullptr, permanent ? a.Powiat : nullptr,
                                   a.PostOffice) ||
      !permanent)
    return;
  // Read after the lookup, which may have selected another province.
  const QString province = SelectedKeyOf(a.Province);
  const QString branch = SelectedKeyOf(cmbIllsTreasury);
  if (province.isEmpty() || branch == province) return;
  // An unset branch is filled without asking; one the user has already chosen is replaced only
  // after a yes.
  if (!branch.isEmpty() && branch != QLatin1String("0") &&
      !MsgQuestion(QStringLiteral("Wybrać kasę chorych zgodnie z województwem?")))
    return;
  // The province key is used as the branch key, so the two dictionaries have to number their
  // entries alike.
  cmbIllsTreasury->SelectItemByKey(province);
}

// Fits the postcode field to the chosen country. DoShowAdd and PaintDBRec call it for each page
// after their own selections, which had the handlers held back.
void TframeStudentPersonal::CountryChange(int AAddress) {
  TAddressControls& a = Addresses[AAddress];
  const TCountryEntry* country = AddressCountry(AAddress);
  a.ZipPattern->SetCaption(country ? country->ZipRegExpPretty : QString());
  // A country without a length, or no country at all, gets 10, the limit BuildAddressPage starts
  // with.
  a.Zip->SetMaxLength(country && country->ZipLength > 0 ? country->ZipLength : 10);
  AnyInputChanged(a.Country);
}

void TframeStudentPersonal::cmbTownSizeChange() {
  // No selection, no dictionary or an unknown size leaves the box unticked.
  bool town = false;
  if (townsizeDic && cmbTownSize->ItemIndex() >= 0) {
    const TTownSizeEntry* e = townsizeDic->GetByID(StrToIntDef(cmbTownSize->SelectedKey(), -1));
    town = e && e->ID >= 0 && e->Town;
  }
  FInternalChange = true;
  chbTown->SetChecked(town);
  FInternalChange = false;
  AnyInputChanged(cmbTownSize);
}

void TframeStudentPersonal::CopyAddress(int ATo) {
  const TAddressControls& from = Addresses[0];
  TAddressControls& to = Addresses[ATo];
  // The fields are filled with their handlers held back, and the copy is reported once at the end
  // instead of field by field.
  FInternalChange = true;
  to.City->SetText(from.City->Text());
  to.PostOffice->SetText(from.PostOffice->Text());
  to.Street->SetText(from.Street->Text());
  to.Phone->SetText(from.Phone->Text());
  to.Zip->SetText(from.Zip->Text());
  to.Province->SelectItemByKey(SelectedKeyOf(from.Province));
  to.Powiat->SelectItemByKey(SelectedKeyOf(from.Powiat));
  to.Commune->SetText(from.Commune->Text());
  to.Country->SelectItemByKey(SelectedKeyOf(from.Country));
  FInternalChange = false;
  AnyInputChanged(to.Page);
}

void TframeStudentPersonal::btnCopyPA_CAClick() { CopyAddress(2); }

void TframeStudentPersonal::btnCopyPA_TAClick() { CopyAddress(1); }

void TframeStudentPersonal::btnEditDicPowiatClick() {
  EditTableDictionary(QStringLiteral("DIC_POWIAT"), QStringLiteral("Powiaty"), QStringLiteral("Kod"),
                      QStringLiteral("Nazwa"), QStringLiteral("Nazwa ang."), QStringLiteral("Skrót"),
                      QStringLiteral("Archiw."), QStringLiteral("Kolejność"));
  // The dictionary held by the library dates from before the edit, so it is removed first and the
  // refill does not draw on it.
  TDicLibrary::Instance().Remove(QStringLiteral("DIC_POWIAT"));
  FInternalChange = true;
  FillLibrary(Addresses[0].Powiat, "DIC_POWIAT", true, false, false);
  Addresses[0].Powiat->SetText(QString());
  FInternalChange = false;
}

void TframeStudentPersonal::SendMail(TLigEdit* AEdit) {
  const QString address = AEdit->Text().trimmed();
  // An empty address ends without a word; one that fails the address check opens no mail window
  // either.
  if (address.isEmpty() || !TOOL_CheckEmailAddress(address)) return;
  TOOL_OpenMailClient(this, address, QStringLiteral("Wiadomość z dziekanatu"), QString());
}

// ---------------------------------------------------------------- photo

void TframeStudentPersonal::UpdatePhotoStatus() {
  // Stores in the student's row the status and time that the record already holds, so callers must
  // put the new values into FDBRec first.
  if (!FDBRec) return;
  const int user = CurrentUser().UserCode();
  const QString set = QStringLiteral("PHOTO_STATUS = %1, PHOTO_STATUS_USER_ID = %2, PHOTO_STATUS_TIME = %3")
                          .arg(StrToIntDef(FDBRec->GetValue(QStringLiteral("PHOTO_STATUS")).trimmed(), 0))
                          .arg(user)
                          .arg(QuotedStr(FDBRec->GetValue(QStringLiteral("PHOTO_STATUS_TIME")).trimmed()));
  if (!UPDATE(QStringLiteral("E_STUDENTS"), set,
              QStringLiteral("ID = %1").arg(StrToIntDef(FDBRec->GetValue(QStringLiteral("ID")).trimmed(), 0)), true))
    return;
  // The user in the record and the mark on screen change only after the row has been written.
  FDBRec->UpdateValue(QStringLiteral("PHOTO_STATUS_USER_ID"), QString::number(user));
  ShowPhotoStatus(*shpPhotoStatus, StrToIntDef(FDBRec->GetValue(QStringLiteral("PHOTO_STATUS")).trimmed(), 0));
}

void TframeStudentPersonal::btnLoadPictureClick() {
  // A photo needs a student row to belong to, so in add mode or without an ID the button does
  // nothing.
  if (ParentWinType != wtEdit || EditedID.trimmed().isEmpty()) return;
  QString file;
  if (!SelectOpenFile(QStringLiteral("Pliki JPEG|*.jpg;*.jpeg;*.JPG"), QString(), file)) return;
  LoadPicture(file);
}

void TframeStudentPersonal::LoadPicture(const QString& AFileName) {
  // The tests are repeated because a file name can be passed in directly, without the dialog.
  if (!FDBRec || ParentWinType != wtEdit || EditedID.trimmed().isEmpty()) return;
  const int student = StrToIntDef(EditedID.trimmed(), 0);
  QString photo = FDBRec->GetValue(QStringLiteral("PHOTO_ID")).trimmed();
  // A student with a photo row gets it replaced, shown or not: a second
  // row would be left behind, pointed at by nobody.
  const bool insert = StrToIntDef(photo, 0) < 1;
  // Empty text goes in for a new photo row, the existing ID for a replacement. After the call the
  // variable is used as the ID of the row written.
  if (insert) photo.clear();
  const TTASettings* settings = TASettings();
  // Without settings the size is passed as 0 by 0 and the quality as 90.
  if (TOOL_LoadCheckedPhoto(nullptr, AFileName, QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"),
                            QStringLiteral("PHOTO_BLOB"), photo, settings ? settings->PhotoWidth : 0,
                            settings ? settings->PhotoHeight : 0, settings ? settings->PhotoQuality : 90, insert)) {
    // The photo row is written first and the student pointed at it second, so PHOTO_ID refers to a
    // row that exists.
    if (UPDATE_1Int(QStringLiteral("E_STUDENTS"), QStringLiteral("PHOTO_ID"), StrToIntDef(photo, 0),
                    QStringLiteral("ID = %1").arg(student), true)) {
      // The record follows only after the database has accepted the change. Status and time have
      // to be in it before UpdatePhotoStatus, which reads them from there.
      FDBRec->UpdateValue(QStringLiteral("PHOTO_ID"), photo);
      FDBRec->UpdateValue(QStringLiteral("PHOTO_STATUS"), QStringLiteral("2"));
      FDBRec->UpdateValue(QStringLiteral("PHOTO_STATUS_TIME"),
                          FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.z"), Now()));
      UpdatePhotoStatus();
      MsgInfo(QStringLiteral("Poprawnie zapisano [b]%1[/b] do bazy danych.").arg(QStringLiteral("zdjęcie")));
    } else {
      // The new photo row must not stay behind without its student.
      if (insert) SQL::Delete(QStringLiteral("E_PHOTO"), QStringLiteral("ID = %1").arg(StrToIntDef(photo, 0)), true);
      MsgError(QStringLiteral("Błąd podczas zapisu [b]%1[/b] do bazy danych.").arg(QStringLiteral("zdjęcia")));
    }
  } else {
    MsgError(QStringLiteral("Błąd podczas zapisu [b]%1[/b] do bazy danych.").arg(QStringLiteral("zdjęcia")));
  }
  // Runs after a failure too, so the frame shows the photo that PHOTO_ID refers to now.
  ShowPhoto();
}

void TframeStudentPersonal::btnShowPhotoClick() {
  if (!FDBRec) return;
  // The first click loads a photo that was not shown automatically; a click with the photo visible
  // opens the viewer.
  if (!imgPhoto->Visible()) {
    ShowPhoto();
    return;
  }
  auto* viewer = Make<TfrmPicture>(this);
  // The guard frees the viewer when the method ends, after the status and the modified state have
  // been read from it.
  auto free = qScopeGuard([viewer] { viewer->Free(); });
  TOOL_LoadPhotoFromDB(viewer->Image, QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"),
                       QStringLiteral("PHOTO_BLOB"), FDBRec->GetValue(QStringLiteral("PHOTO_ID")).trimmed(), 0, 0);
  viewer->SetPhotoStatus(StrToIntDef(FDBRec->GetValue(QStringLiteral("PHOTO_STATUS")).trimmed(), 0));
  // A host's handler takes the place of the modal window. It has to return only when the viewing
  // is over, because the result is read right after it.
  if (OnShowViewer)
    OnShowViewer(viewer);
  else
    viewer->ShowModal();
  FDBRec->UpdateValue(QStringLiteral("PHOTO_STATUS"), QString::number(viewer->PhotoStatus()));
  FDBRec->UpdateValue(QStringLiteral("PHOTO_STATUS_TIME"), FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.z"), Now()));
  // The student's row is written only when the viewer reports a change. The record must hold the
  // new status by then, as UpdatePhotoStatus takes it from there.
  if (viewer->Modified()) UpdatePhotoStatus();
}

void TframeStudentPersonal::btnClearPhotoClick() {
  if (!FDBRec || ParentWinType != wtEdit || EditedID.trimmed().isEmpty()) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno chcesz usunąć [b]%1[/b] z bazy danych?").arg(QStringLiteral("zdjęcie"))))
    return;
  const QString student = QStringLiteral("ID = %1").arg(StrToIntDef(EditedID.trimmed(), 0));
  // The ID is read before the reference is cleared, since it is needed both to delete the photo
  // row and to put the reference back.
  const int photo = StrToIntDef(FDBRec->GetValue(QStringLiteral("PHOTO_ID")).trimmed(), 0);
  // The reference goes first and the photo row second, so the student does not point at a deleted
  // photo in between. When the deletion fails, the old reference is written back and the frame
  // keeps showing the photo.
  if (!UPDATE_1Int(QStringLiteral("E_STUDENTS"), QStringLiteral("PHOTO_ID"), 0, student, true)) return;
  if (!SQL::Delete(QStringLiteral("E_PHOTO"), QStringLiteral("ID = %1").arg(photo))) {
    UPDATE_1Int(QStringLiteral("E_STUDENTS"), QStringLiteral("PHOTO_ID"), photo, student, true);
    return;
  }
  HidePhoto(QStringLiteral("Brak zdjęcia"));
  // The record is reset only after both database steps have succeeded.
  FDBRec->UpdateValue(QStringLiteral("PHOTO_ID"), QStringLiteral("0"));
  FDBRec->UpdateValue(QStringLiteral("PHOTO_STATUS"), QStringLiteral("0"));
  FDBRec->UpdateValue(QStringLiteral("PHOTO_STATUS_TIME"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), TDateTime()));
  shpPhotoStatus->SetVisible(false);
  UpdatePhotoStatus();
}
