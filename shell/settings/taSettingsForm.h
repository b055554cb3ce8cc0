/*
 * Declares a form with public control pointers and a plain value struct that carries settings
 * between those controls and a TTASettings object. One X-macro list names the settings and
 * generates the struct's members, and ControlValues returns such a struct filled from the
 * controls. Beside the controls the form keeps a read-only flag, an internal-change flag and the
 * id of the next semester. Units.cpp registers it as a modal window: there the form is made first,
 * then given its read-only state, and only then handed back to be shown.
 */
#pragma once
// "Ustawienia": the window over the administrator's settings (TTASettings),
// eight pages. It edits a copy of the settings: the process-wide object
// takes the copy only when the save went through. Read-only mode blocks
// every input and hides "&Zapisz". The school's logo lives in the G_CONFIG
// row the settings were read from.

#include "Components/controls/LigForm.h"
#include "shell/settings/taSettings.h"

#include <functional>

class TImage;
class TLabel;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TLigRadioButton;
class TLigTimePicker;
class TPageControl;
class TShape;
class TTabSheet;

// The settings the window edits, as plain values.
#define TARVO_SETTINGS_FORM_FIELDS(X)                                                                           \
  X(QString, StudentIdentStr) X(QString, CurSem) X(QString, CurEnrSem) X(QString, LastSem) X(QString, GenPKType) \
  X(QString, BankRepRealType) X(QString, RecrType) X(QString, Cipher) X(QString, Timeout) X(QString, MailUser)   \
  X(QString, MailPass) X(QString, MailHost) X(QString, MailFrom) X(QString, MailMaxThreads)                     \
  X(QString, MailMaxBCC) X(QString, LogEnable) X(QString, Zipped) X(QString, MailSMTPPort)                      \
  X(QString, MailSMTPSSL) X(QString, MailCheckCA) X(QString, CityName) X(QString, SchoolNameGen)               \
  X(QString, SchoolNameDat) X(QString, SchoolNameShort) X(QString, SchoolNameGenShort)                         \
  X(QString, SchoolNameDatShort) X(QString, SchoolAddress) X(QString, SchoolZIP) X(QString, StrictPasswords)    \
  X(QString, PassNonSimilar) X(QString, PassUseStrong) X(QString, PassPrdDays) X(QString, PassPrdMon)           \
  X(QString, SQLSelectMdf) X(QString, WomanWKU) X(QString, VTExpAltAccView) X(QString, EnrNumUniq)              \
  X(QString, AfterAdd) X(QString, OpEwdZarzadzenie) X(QString, ForceOneUtsDay) X(QString, AutoDidCallHour)      \
  X(int, AutoDidSem) X(int, AutoDidSyncSem) X(int, AutoLockDelay) X(int, PhotoWidth) X(int, PhotoHeight)        \
  X(int, PhotoQuality) X(int, PhotoMaxSize) X(int, PhotoDPI) X(int, MailAttSize) X(int, MailAttTotalSize)       \
  X(int, AutoMarksScale) X(bool, AutoLockApp) X(bool, PhotoColor) X(bool, ShowFullRegName)                      \
  X(bool, AutoECTSCount) X(bool, AutoEnroll) X(bool, AutoPassSem) X(bool, AutoMarks)                            \
  X(bool, AutoEnrollReqSemend) X(bool, ECTSForSubject) X(quint8, PhotoMode) X(TStudPractMode, StudPractMode)

// Each X entry of the list becomes one member, so a new setting is declared by extending the list.
// The types differ more than the names suggest: Timeout, MailMaxThreads and the flag
// StrictPasswords are texts, while PhotoWidth is an int and AutoLockApp a bool. SchoolName and the
// logo have no entry, so a set of these values does not carry them.
struct TSettingsFormValues {
// X(int, PhotoDPI) expands to "int PhotoDPI{};". The empty braces matter: without them the numbers
// and flags of a fresh local struct would be indeterminate instead of 0 and false. The helper
// macro is undefined right after use, so the list can be expanded again with another one.
#define TARVO_SETTINGS_FORM_MEMBER(T, N) T N{};
  TARVO_SETTINGS_FORM_FIELDS(TARVO_SETTINGS_FORM_MEMBER)
#undef TARVO_SETTINGS_FORM_MEMBER
  void Take(const TTASettings& ASettings);
  // Writes into the caller's object and, being const, leaves this struct as it is, so the same
  // values can be put into more than one settings object.
  void Put(TTASettings& ASettings) const;
};

// The school-variant tests the automatic functions of "Dydaktyka" follow
// (installed by the student register; false until then).
inline std::function<bool()> SettingsSchoolIsVariant3Hook;
// Calling an empty std::function throws std::bad_function_call, so a caller has to test either
// hook first and take an empty one as false. Being inline, each hook is one object shared by the
// whole program, so the code that installs it and the code that asks it see the same value.
inline std::function<bool()> SettingsSchoolIsVariant7Hook;

class TfrmSettings : public TLigForm {
public:
  explicit TfrmSettings(TComponent* AOwner);
  // The same text as the name Units.cpp passes to RegisterModalWindow; keep the two in step.
  QString ClassName() const override { return QStringLiteral("TfrmSettings"); }
  void AfterConstruction() override;

  // The flag starts false, so a form on which this is not called reports itself editable.
  // Units.cpp passes !CurrentUser().IsAdmin() before it returns the form: false for an
  // administrator, true for other users.
  void SetReadOnly(bool AValue);
  bool ReadOnly() const { return FReadOnly; }

  // Handlers (public so that the owner's code and tests can drive them).
  void FormCreate();
  void FormShow();
  void btnOKClick();
  void chbZippedClick();
  void rbPassMonthlyClick();
  void chbAutoLockAppClick();
  void btnSQLSelectMdfHelpClick();
  void chbStrictPasswordsClick();
  void ocbCurSemChange(TObject* Sender);
  // The verdict and its message come back through the two references, not as a return value, so
  // code that drives a validator directly must supply both variables and give them a starting
  // value. The two validators below have the same shape.
  void ePhotoWidthValidate(bool& ACorrect, QString& AErrorMsg);
  void ePhotoQualityValidate(bool& ACorrect, QString& AErrorMsg);
  void eFilesizeValidate(bool& ACorrect, QString& AErrorMsg);
  void eFilesizeChange();
  void rbFormat65Click();
  void cbAutoDidSemChange();
  void btnLoadPictureClick();
  void btnClearPhotoClick();

  // The values the controls hold now, as a save would copy them.
  TSettingsFormValues ControlValues() const;

  // The control pointers from here on start null, so a handler that touches a control can be
  // driven only once that control has been created.
  TLigPanel* pHeader = nullptr;
  TPageControl* pcMain = nullptr;
  TTabSheet *tsGeneral = nullptr, *tsDidactics = nullptr, *tsPrintouts = nullptr, *tsSecurity = nullptr,
            *tsTexts = nullptr, *tsPhotos = nullptr, *tsMail = nullptr, *tsRecruitment = nullptr;
  // Ogólne
  TLigComboBox *ocbCurSem = nullptr, *ocbLastSem = nullptr, *ocbCurEnrSem = nullptr, *cbRecrType = nullptr,
               *cbEnrNumUniq = nullptr, *cbAfterAdd = nullptr;
  TLigCheckBox *chbZipped = nullptr, *chbSQLSelectMdf = nullptr, *chbWomanWKU = nullptr, *chbForceOneUtsDay = nullptr,
               *chbVTExpAltAccView = nullptr;
  TLigBitBtn* btnSQLSelectMdfHelp = nullptr;
  TLigRadioButton *rbGenPKRights = nullptr, *rbGenPKGlobal = nullptr, *rbBankRepRights = nullptr,
                  *rbBankRepGlobal = nullptr, *rbPractDates = nullptr, *rbPractWeeks = nullptr;
  // Dydaktyka
  TLigTimePicker* tpAutoDidCallHour = nullptr;
  TLigComboBox *cbAutoDidSem = nullptr, *cbAutoMarksScale = nullptr;
  TLigRadioButton *rbSyncNone = nullptr, *rbSyncBase = nullptr, *rbSyncNext = nullptr;
  TPageControl* pcAutoDid = nullptr;
  TTabSheet *tsAutoEnroll = nullptr, *tsAutoPass = nullptr, *tsAutoMarks = nullptr, *tsAutoECTS = nullptr;
  TLigCheckBox *chbAutoEnroll = nullptr, *chbAutoEnrollReqSemend = nullptr, *chbAutoPassSem = nullptr,
               *chbAutoMarks = nullptr, *chbAutoECTSCount = nullptr, *chbECTSForSubject = nullptr;
  TLigLabel *labEnrollSem = nullptr, *labPassSem = nullptr, *labMarksSem = nullptr;
  // Wydruki
  TLigEdit *eSchoolName = nullptr, *eSchoolNameGen = nullptr, *eSchoolNameDat = nullptr, *eSchoolNameShort = nullptr,
           *eSchoolNameGenShort = nullptr, *eSchoolNameDatShort = nullptr, *eCityName = nullptr,
           *eSchoolAddress = nullptr, *eSchoolZIP = nullptr, *eOpEwdZarzadzenie = nullptr;
  TImage* imgLogo = nullptr;
  TShape* shpLogo = nullptr;
  TLigLabel* labNoLogo = nullptr;
  TLigBitBtn *btnLoadPicture = nullptr, *btnClearPhoto = nullptr;
  // Bezpieczeństwo
  TLigCheckBox *chbStrictPasswords = nullptr, *chbPassUseStrong = nullptr, *chbPassNonSimilar = nullptr,
               *chbAutoLockApp = nullptr, *chbLogEnable = nullptr;
  TLigPanel* pnlPassOptions = nullptr;
  TLigRadioButton *rbPassDaily = nullptr, *rbPassMonthly = nullptr;
  // These edits hold text, but their settings differ in type: Timeout and the two password periods
  // are kept as text, AutoLockDelay as an int that has to be converted.
  TLigEdit *ePassPrdDays = nullptr, *ePassPrdMon = nullptr, *eTimeout = nullptr, *eAutoLockDelay = nullptr;
  TLigComboBox* cbCipher = nullptr;
  // Wyświetlane teksty
  TLigEdit* eStudentIdentStr = nullptr;
  // Zdjęcia
  TLigEdit *ePhotoWidth = nullptr, *ePhotoHeight = nullptr, *ePhotoQuality = nullptr, *eFilesize = nullptr,
           *ePhotoDPI = nullptr;
  TLigRadioButton *rbFormat65 = nullptr, *rbFormatExact = nullptr;
  TLigCheckBox* chbPhotoColor = nullptr;
  TLigLabel* labFilesizeKB = nullptr;
  // Poczta e-mail
  TLigEdit *eMailFrom = nullptr, *eMailHost = nullptr, *eMailSMTPPort = nullptr, *eMailMaxBCC = nullptr,
           *eMailMaxThreads = nullptr, *eMailUser = nullptr, *eMailPass = nullptr, *eMailAttSize = nullptr,
           *eMailAttTotalSize = nullptr;
  TLigCheckBox *chbMailSMTPSSL = nullptr, *chbMailCheckCA = nullptr;
  // Rekrutacja
  TLigCheckBox* chbShowFullRegName = nullptr;

  TLigBitBtn *btnOK = nullptr, *btnClose = nullptr;

private:
  // Seven builders are declared for the eight sheets; tsRecruitment has none of its own.
  void BuildGeneral();
  void BuildDidactics();
  void BuildPrintouts();
  void BuildSecurity();
  void BuildTexts();
  void BuildPhotos();
  void BuildMail();
  void FillControls();
  void UpdateSemesterCaptions();
  void ApplyPasswordPeriod();
  void ReadLogo();
  void ShowNoLogo();
  // Being const, it cannot store its result in FNextSemID; that is left to its callers.
  int NextSemesterID() const;

  bool FReadOnly = false;
  bool FInternalChange = false;
  // The base semester's successor as the base list shows it (0: none).
  int FNextSemID = 0;
};

// Opens the settings window modally over AOwner (the main window), read-only
// as the main window's action asks, and frees it afterwards.
void ShowSettingsWindow(TComponent* AOwner, bool AReadOnly = true);
