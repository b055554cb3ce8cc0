/*
 * Builds the administrator's settings window in code and moves values between its controls and the
 * process-wide settings object. AfterConstruction creates pages and controls, then FormCreate
 * fills the drop-down lists. Showing the window reloads the settings and fills the controls, and
 * the save button validates three pages, gathers a TSettingsFormValues, puts it into the settings
 * object and calls its Save, restoring the old values on failure. The handlers share
 * FInternalChange, which silences prompts during programmatic changes, and FNextSemID, the
 * semester after the chosen base one. The logo goes to the database at once, apart from that save.
 */
#include "shell/settings/taSettingsForm.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigTimePicker.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Photo.h"

#include <QCoreApplication>
#include <memory>

namespace {

// Caption and pattern pairs separated by a bar; a semicolon joins several patterns in one entry.
// The first pair offers both JPEG extensions together, the next two one extension each.
const QString kLogoFilter = QStringLiteral(
    "All JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
constexpr TColor kLogoFrameColor = 0x808080;
// Fills the frame while there is no logo; ReadLogo switches the brush to white once a picture is
// loaded.
constexpr TColor kNoLogoColor = 0xE0E0E0;

// Turns a list key into a number for comparing semesters. Surrounding blanks are ignored, and
// empty, non-numeric or out-of-range text gives 0: " 12 " becomes 12, "abc" becomes 0.
int IntOrZero(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// Calling an empty std::function throws, so the hook is tested first; a hook that nobody has set
// counts as false and its options stay disabled in FormCreate.
bool Variant(const std::function<bool()>& AHook) { return AHook && AHook(); }

}  // namespace

// ---------------------------------------------------------------- values

void TSettingsFormValues::Take(const TTASettings& ASettings) {
// The field list calls this macro with a type and a name per field, so CurSem expands to "CurSem =
// ASettings.CurSem;". The type is not needed for copying. Take and Put expand the same list, so a
// field added there travels in both directions.
#define TARVO_SETTINGS_FORM_TAKE(T, N) N = ASettings.N;
  TARVO_SETTINGS_FORM_FIELDS(TARVO_SETTINGS_FORM_TAKE)
#undef TARVO_SETTINGS_FORM_TAKE
}

// The mirror of Take. btnOKClick uses it twice: to hand over the new values before the save and,
// with a snapshot taken earlier, to roll them back. The rollback reaches exactly the fields in the
// list, so a field changed outside it would not be restored.
void TSettingsFormValues::Put(TTASettings& ASettings) const {
#define TARVO_SETTINGS_FORM_PUT(T, N) ASettings.N = N;
  TARVO_SETTINGS_FORM_FIELDS(TARVO_SETTINGS_FORM_PUT)
#undef TARVO_SETTINGS_FORM_PUT
}

// ---------------------------------------------------------------- building

namespace {

// Shortens the page-building code: every method creates one control, gives it a name, a place and
// a caption, and returns it. The owner is always the form passed in, however deeply the parent is
// nested, and SetReadOnly relies on that to reach the controls with one flat loop over the form's
// components.
struct TBuilder {
  TComponent* Owner;

  // A tab joins its page control through SetPageControl instead of SetParent and gets no bounds
  // here. Tabs appear in creation order, which matters to FormShow because it selects pages by
  // index.
  TTabSheet* Page(TPageControl* AControl, const char* AName, const QString& ACaption) const {
    auto* t = Make<TTabSheet>(Owner);
    t->SetName(QLatin1String(AName));
    t->SetPageControl(AControl);
    t->SetCaption(ACaption);
    return t;
  }
  TLigGroupBox* Group(TWinControl* AParent, const char* AName, const QString& ACaption, int L, int T, int W,
                      int H) const {
    auto* g = Make<TLigGroupBox>(Owner);
    g->SetName(QLatin1String(AName));
    g->SetParent(AParent);
    g->SetBounds(L, T, W, H);
    g->SetCaption(ACaption);
    return g;
  }
  TLigCheckBox* Check(TWinControl* AParent, const char* AName, const QString& ACaption, int L, int T,
                      int W = 420) const {
    auto* c = Make<TLigCheckBox>(Owner);
    c->SetName(QLatin1String(AName));
    c->SetParent(AParent);
    c->SetBounds(L, T, W, 20);
    c->SetCaption(ACaption);
    return c;
  }
  TLigRadioButton* Radio(TWinControl* AParent, const char* AName, const QString& ACaption, int L, int T,
                         int W = 260) const {
    auto* r = Make<TLigRadioButton>(Owner);
    r->SetName(QLatin1String(AName));
    r->SetParent(AParent);
    r->SetBounds(L, T, W, 20);
    r->SetCaption(ACaption);
    return r;
  }
  // Creates an edit or a descendant such as a combo box or time picker. W is the full width
  // including the caption, and ACaptionWidth is the part the caption takes. With W 600 and
  // ACaptionWidth 150 the content starts at 150 and is 450 wide; with an empty caption the content
  // gets all 600 and ACaptionWidth is ignored.
  template <class E = TLigEdit>
  E* Edit(TWinControl* AParent, const char* AName, const QString& ACaption, int L, int T, int W, int ACaptionWidth,
          TEditDataType AType = edtString, int AMaxLength = 0) const {
    auto* e = Make<E>(Owner);
    e->SetName(QLatin1String(AName));
    e->SetParent(AParent);
    // The caption first: it takes its room left of where the edit stood.
    e->SetCaption(ACaption);
    e->SetEnableCaption(!ACaption.isEmpty());
    e->SetBounds(L, T, W, 22);
    e->SetCtX(ACaption.isEmpty() ? 0 : ACaptionWidth);
    e->SetCtWidth(W - (ACaption.isEmpty() ? 0 : ACaptionWidth));
    // Moving the content right widened the control: back to its own width.
    e->SetBounds(L, T, W, 22);
    e->SetDataType(AType);
    // Zero, the default, means the builder sets no length limit of its own.
    if (AMaxLength > 0) e->SetMaxLength(AMaxLength);
    return e;
  }
  // The same layout as Edit, with the default data type and no length limit; the items are added
  // later, in FormCreate.
  TLigComboBox* Combo(TWinControl* AParent, const char* AName, const QString& ACaption, int L, int T, int W,
                      int ACaptionWidth) const {
    return Edit<TLigComboBox>(AParent, AName, ACaption, L, T, W, ACaptionWidth);
  }
  TLigLabel* Label(TWinControl* AParent, const char* AName, const QString& ACaption, int L, int T,
                   int W = 420) const {
    auto* l = Make<TLigLabel>(Owner);
    // A null name leaves the label unnamed, as for the legend rows of BuildTexts, which no other
    // code needs to find.
    if (AName) l->SetName(QLatin1String(AName));
    l->SetParent(AParent);
    l->SetBounds(L, T, W, 18);
    l->SetCaption(ACaption);
    return l;
  }
  TLigBitBtn* Button(TWinControl* AParent, const char* AName, const QString& ACaption, int L, int T, int W = 93,
                     int H = 28) const {
    auto* b = Make<TLigBitBtn>(Owner);
    b->SetName(QLatin1String(AName));
    b->SetParent(AParent);
    b->SetBounds(L, T, W, H);
    b->SetCaption(ACaption);
    return b;
  }
};

}  // namespace

// Nothing is built here: the controls come into being in AfterConstruction, so the member pointers
// must not be used before it has run.
TfrmSettings::TfrmSettings(TComponent* AOwner) : TLigForm(AOwner) {}

// The order matters. The tabs must exist before the Build methods, which use them as parents, and
// FormCreate comes last because it fills and disables controls from several pages. No settings are
// read yet; that waits for OnShow.
void TfrmSettings::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmSettings"));
  SetCaption(QStringLiteral("Ustawienia"));
  BorderStyle = bsSingle;
  Position = poMainFormCenter;
  SetBounds(0, 0, 660, 600);
  const TBuilder b{this};
  pHeader = Make<TLigPanel>(this);
  pHeader->SetName(QStringLiteral("pHeader"));
  pHeader->SetParent(this);
  pHeader->SetBounds(0, 0, 660, 30);
  pHeader->SetAlign(alTop);
  pHeader->SetCaption(QStringLiteral("Ustawienia administratora"));

  pcMain = Make<TPageControl>(this);
  pcMain->SetName(QStringLiteral("pcMain"));
  pcMain->SetParent(this);
  pcMain->SetBounds(4, 34, 646, 490);
  tsGeneral = b.Page(pcMain, "tsGeneral", QStringLiteral("Ogólne"));
  tsDidactics = b.Page(pcMain, "tsDidactics", QStringLiteral("Dydaktyka"));
  tsPrintouts = b.Page(pcMain, "tsPrintouts", QStringLiteral("Wydruki"));
  tsSecurity = b.Page(pcMain, "tsSecurity", QStringLiteral("Bezpieczeństwo"));
  tsTexts = b.Page(pcMain, "tsTexts", QStringLiteral("Wyświetlane teksty"));
  tsPhotos = b.Page(pcMain, "tsPhotos", QStringLiteral("Zdjęcia"));
  tsMail = b.Page(pcMain, "tsMail", QStringLiteral("Poczta e-mail"));
  tsRecruitment = b.Page(pcMain, "tsRecruitment", QStringLiteral("Rekrutacja"));
  BuildGeneral();
  BuildDidactics();
  BuildPrintouts();
  BuildSecurity();
  BuildTexts();
  BuildPhotos();
  BuildMail();
  // The recruitment page holds a single check box, so it has no Build method of its own.
  chbShowFullRegName = b.Check(tsRecruitment, "chbShowFullRegName",
                               QStringLiteral("Pokazuj pełne nazwy kierunków rekrutacyjnych na liście F5"), 12, 12, 600);

  // The button gets no ModalResult and btnOKClick never closes the window, so after a successful
  // save the administrator can go on editing; only btnClose ends the dialog.
  btnOK = b.Button(this, "btnOK", QStringLiteral("&Zapisz"), 454, 534);
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  btnClose = b.Button(this, "btnClose", QStringLiteral("Z&amknij"), 554, 534);
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;

  OnShow = [this](TObject*) { FormShow(); };
  // Closing only hides the form. ShowSettingsWindow holds it in a unique_ptr, and a close action
  // that freed the form would make that pointer delete it a second time.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caHide; };
  FormCreate();
}

// The running y is advanced inside the calls, so each row is placed relative to the one before:
// the combos land at 20, 46, 72 and 98, the first check box at 126 and the next at 148. Inserting
// a row shifts those below it within the group, but not the boxes under the group, whose positions
// are fixed.
void TfrmSettings::BuildGeneral() {
  const TBuilder b{this};
  TLigGroupBox* g = b.Group(tsGeneral, "gbGeneral", QStringLiteral("Ogólne"), 6, 6, 626, 300);
  int y = 20;
  const int cw = 310;
  ocbCurSem = b.Combo(g, "ocbCurSem", QStringLiteral("Semestr aktualny :"), 10, y, 600, cw);
  ocbLastSem = b.Combo(g, "ocbLastSem", QStringLiteral("Semestr ostatni :"), 10, y += 26, 600, cw);
  ocbCurEnrSem = b.Combo(g, "ocbCurEnrSem", QStringLiteral("Semestr rekrut. :"), 10, y += 26, 600, cw);
  ocbCurEnrSem->SetRequired(true);
  cbRecrType = b.Combo(g, "cbRecrType", QStringLiteral("Rekrutacja :"), 10, y += 26, 600, cw);
  cbRecrType->SetRequired(true);
  chbZipped = b.Check(g, "chbZipped", QStringLiteral("Kompresja danych na serwerze"), 10, y += 28);
  chbSQLSelectMdf = b.Check(
      g, "chbSQLSelectMdf", QStringLiteral("Ukrywanie rekordów, do których użytkownik nie ma uprawnień"), 10, y += 22,
      500);
  // Placed at y - 2 without advancing y, so the help button shares the row of the check box just
  // above: 146 against 148.
  btnSQLSelectMdfHelp = b.Button(g, "btnSQLSelectMdfHelp", QStringLiteral("?"), 520, y - 2, 24, 22);
  chbWomanWKU = b.Check(g, "chbWomanWKU", QStringLiteral("Możliwość edycji WKU dla kobiet (Ewidencja i Rekrutacja)"),
                        10, y += 22, 500);
  cbEnrNumUniq = b.Combo(g, "cbEnrNumUniq", QStringLiteral("Unikalność numeru kandydata / teczki :"), 10, y += 24,
                         600, cw);
  cbAfterAdd = b.Combo(g, "cbAfterAdd", QStringLiteral("Akcja po dodaniu kandydata :"), 10, y += 26, 600, cw);
  chbForceOneUtsDay = b.Check(
      g, "chbForceOneUtsDay", QStringLiteral("Wymuszaj dodanie do zajęć co najmniej jednego terminu"), 10, y += 28,
      500);
  chbVTExpAltAccView =
      b.Check(tsGeneral, "chbVTExpAltAccView", QStringLiteral("Eksport opł. bez spacji w nr rach."), 16, 312, 400);
  TLigGroupBox* pk = b.Group(tsGeneral, "gbGenPKType", QStringLiteral("Sposób generowania raportów PK"), 6, 338, 308, 70);
  rbGenPKRights = b.Radio(pk, "rbGenPKRights", QStringLiteral("Z uwzględnieniem uprawnień"), 10, 20);
  rbGenPKGlobal = b.Radio(pk, "rbGenPKGlobal", QStringLiteral("Globalnie"), 10, 42);
  TLigGroupBox* br =
      b.Group(tsGeneral, "gbBankRepRealType", QStringLiteral("Sposób realizacji wyciągów"), 324, 338, 308, 70);
  rbBankRepRights = b.Radio(br, "rbBankRepRights", QStringLiteral("Z uwzględnieniem uprawnień"), 10, 20);
  rbBankRepGlobal = b.Radio(br, "rbBankRepGlobal", QStringLiteral("Globalnie"), 10, 42);
  TLigGroupBox* pr =
      b.Group(tsGeneral, "gbStudPractMode", QStringLiteral("Dane dla praktyk studenckich"), 6, 412, 626, 46);
  rbPractDates = b.Radio(pr, "rbPractDates", QStringLiteral("Daty praktyki + zalicz./zreal."), 10, 20, 280);
  rbPractWeeks = b.Radio(pr, "rbPractWeeks", QStringLiteral("Ilość tyg. praktyki"), 320, 20, 280);

  // Both semester lists share one handler, because moving either of them can break the rule that
  // the current semester is not earlier than the last one.
  ocbCurSem->OnChange = [this](TObject* S) { ocbCurSemChange(S); };
  ocbLastSem->OnChange = [this](TObject* S) { ocbCurSemChange(S); };
  chbZipped->OnClick = [this](TObject*) { chbZippedClick(); };
  btnSQLSelectMdfHelp->OnClick = [this](TObject*) { btnSQLSelectMdfHelpClick(); };
}

// The semester radios and the labels on the inner tabs are created with empty captions;
// UpdateSemesterCaptions writes the semester names into them whenever the base semester changes.
void TfrmSettings::BuildDidactics() {
  const TBuilder b{this};
  TLigGroupBox* g =
      b.Group(tsDidactics, "gbAutoDid", QStringLiteral("Cykliczne wykonywanie funkcji"), 6, 6, 626, 440);
  tpAutoDidCallHour = b.Edit<TLigTimePicker>(g, "tpAutoDidCallHour", QStringLiteral("Godzina automatycznych przeliczeń:"),
                                             10, 20, 480, 400);
  cbAutoDidSem = b.Combo(g, "cbAutoDidSem", QStringLiteral("Semestr podstawowy dla automatycznych przeliczeń:"), 10, 48,
                         604, 412);
  TLigGroupBox* s = b.Group(g, "gbAutoDidSync",
                            QStringLiteral("Synchronizacja nowych/zmienionych statusów semestru"), 10, 78, 606, 90);
  rbSyncNone = b.Radio(s, "rbSyncNone", QStringLiteral("Brak synchronizacji"), 10, 20, 500);
  rbSyncBase = b.Radio(s, "rbSyncBase", QString(), 10, 42, 500);
  rbSyncNext = b.Radio(s, "rbSyncNext", QString(), 10, 64, 500);
  // The inner page control is parented to the group box but owned by the form, like the controls
  // the builder makes.
  pcAutoDid = Make<TPageControl>(this);
  pcAutoDid->SetName(QStringLiteral("pcAutoDid"));
  pcAutoDid->SetParent(g);
  pcAutoDid->SetBounds(10, 176, 606, 250);
  tsAutoEnroll = b.Page(pcAutoDid, "tsAutoEnroll", QStringLiteral("Wpis na semestr"));
  tsAutoPass = b.Page(pcAutoDid, "tsAutoPass", QStringLiteral("Zaliczanie semestru"));
  tsAutoMarks = b.Page(pcAutoDid, "tsAutoMarks", QStringLiteral("Wystawianie ocen"));
  tsAutoECTS = b.Page(pcAutoDid, "tsAutoECTS", QStringLiteral("Przeliczanie ECTS"));
  labEnrollSem = b.Label(tsAutoEnroll, "labEnrollSem", QString(), 10, 8, 560);
  chbAutoEnroll =
      b.Check(tsAutoEnroll, "chbAutoEnroll", QStringLiteral("Automatycznie wpisuj studenta na semestr"), 10, 32, 560);
  chbAutoEnrollReqSemend = b.Check(tsAutoEnroll, "chbAutoEnrollReqSemend",
                                   QStringLiteral("Bierz pod uwagę zakończenie ostatniego semestru"), 10, 54, 560);
  labPassSem = b.Label(tsAutoPass, "labPassSem", QString(), 10, 8, 560);
  chbAutoPassSem = b.Check(tsAutoPass, "chbAutoPassSem", QStringLiteral("Automatycznie zaliczaj semestr"), 10, 32, 560);
  labMarksSem = b.Label(tsAutoMarks, "labMarksSem", QString(), 10, 8, 560);
  chbAutoMarks = b.Check(tsAutoMarks, "chbAutoMarks",
                         QStringLiteral("Automatycznie wystawiaj oceny z przedmiotów (modułów) w semestrze"), 10, 32,
                         580);
  cbAutoMarksScale = b.Combo(tsAutoMarks, "cbAutoMarksScale", QStringLiteral("Wybrana skala ocen :"), 10, 58, 400, 160);
  chbAutoECTSCount = b.Check(
      tsAutoECTS, "chbAutoECTSCount",
      QStringLiteral("Automatycznie przeliczaj punkty ECTS i godziny w nagłówkach semestrów (wszystkie)"), 10, 12, 590);
  chbECTSForSubject = b.Check(tsAutoECTS, "chbECTSForSubject",
                              QStringLiteral("Przeliczaj ECTS tylko dla całkowicie zaliczonych przedmiotów"), 10, 34,
                              590);
  cbAutoDidSem->OnChange = [this](TObject*) { cbAutoDidSemChange(); };
  cbAutoMarksScale->OnChange = [this](TObject*) { cbAutoDidSemChange(); };
}

void TfrmSettings::BuildPrintouts() {
  const TBuilder b{this};
  TLigGroupBox* n = b.Group(tsPrintouts, "gbSchoolName", QStringLiteral("Nazwa uczelni"), 6, 6, 626, 200);
  const int cw = 150;
  eSchoolName = b.Edit(n, "eSchoolName", QStringLiteral("Mianownik :"), 10, 20, 600, cw);
  b.Label(n, "labSchoolNameInfo",
          QStringLiteral("Nazwa uczelni w mianowniku wynika z konfiguracji bazy danych i nie może być zmieniona"), 10,
          44, 600);
  // Each row carries the address of a member pointer, so the loop can both create the edit and
  // store it in its field. The last column is the printout variable shown in the hint. Captions
  // hold Polish letters and are decoded as UTF-8, while names and variables are plain ASCII.
  const struct {
    TLigEdit** Edit;
    const char* Name;
    const char* Caption;
    const char* Variable;
  } names[] = {
      {&eSchoolNameGen, "eSchoolNameGen", "Dopełniacz :", "SCHOOL_NAME_GEN"},
      {&eSchoolNameDat, "eSchoolNameDat", "Celownik :", "SCHOOL_NAME_DAT"},
      {&eSchoolNameShort, "eSchoolNameShort", "Mianownik (skrót) :", "SCHOOL_NAME_SHORT"},
      {&eSchoolNameGenShort, "eSchoolNameGenShort", "Dopełniacz (skrót) :", "SCHOOL_NAME_GEN_SHORT"},
      {&eSchoolNameDatShort, "eSchoolNameDatShort", "Celownik (skrót) :", "SCHOOL_NAME_DAT_SHORT"},
  };
  // Five rows of 26 starting at 66 put the last edit at 170 and its lower edge at 192, inside the
  // group's height of 200. A sixth row would need a taller group and would push the boxes below.
  int y = 66;
  for (const auto& e : names) {
    *e.Edit = b.Edit(n, e.Name, QString::fromUtf8(e.Caption), 10, y, 600, cw);
    (*e.Edit)->SetHint(QStringLiteral("Zmienna: ") + QLatin1String(e.Variable));
    y += 26;
  }
  eSchoolName->SetHint(QStringLiteral("Zmienna: SCHOOL_NAME"));
  TLigGroupBox* o = b.Group(tsPrintouts, "gbOther", QStringLiteral("Pozostałe"), 6, 210, 626, 120);
  eCityName = b.Edit(o, "eCityName", QStringLiteral("Miasto :"), 10, 20, 400, cw);
  eCityName->SetHint(QStringLiteral("Zmienna: CITY_NAME"));
  eSchoolAddress = b.Edit(o, "eSchoolAddress", QStringLiteral("Adres uczelni :"), 10, 46, 600, cw);
  eSchoolAddress->SetHint(QStringLiteral("Zmienna: SCHOOL_ADDRESS"));
  eSchoolZIP = b.Edit(o, "eSchoolZIP", QStringLiteral("Kod poczt. :"), 10, 72, 240, cw, edtZIP, 6);
  eSchoolZIP->SetHint(QStringLiteral("Zmienna: SCHOOL_ZIP"));
  eOpEwdZarzadzenie =
      b.Edit(o, "eOpEwdZarzadzenie", QStringLiteral("Zarządzenie w operacjach ewid."), 10, 96, 600, 270, edtString, 500);
  eOpEwdZarzadzenie->SetHint(QStringLiteral("Zmienna: OPEWD_ZARZADZENIE"));
  TLigGroupBox* l = b.Group(tsPrintouts, "gbLogo", QStringLiteral("Logo uczelni"), 6, 334, 626, 120);
  shpLogo = Make<TShape>(this);
  shpLogo->SetName(QStringLiteral("shpLogo"));
  shpLogo->SetParent(l);
  shpLogo->SetBounds(10, 20, 240, 92);
  shpLogo->Pen().SetColor(kLogoFrameColor);
  imgLogo = Make<TImage>(this);
  imgLogo->SetName(QStringLiteral("imgLogo"));
  imgLogo->SetParent(l);
  // Inset by 2 on every side of the 240 by 92 frame, which leaves 236 by 88 for the picture and
  // keeps the frame line visible around it.
  imgLogo->SetBounds(12, 22, 236, 88);
  imgLogo->Proportional = true;
  labNoLogo = b.Label(l, "labNoLogo", QStringLiteral("Brak logo"), 90, 58, 120);
  btnLoadPicture = b.Button(l, "btnLoadPicture", QStringLiteral("Wczytaj logo"), 270, 20, 120);
  btnClearPhoto = b.Button(l, "btnClearPhoto", QStringLiteral("Usuń logo"), 270, 54, 120);
  btnLoadPicture->OnClick = [this](TObject*) { btnLoadPictureClick(); };
  btnClearPhoto->OnClick = [this](TObject*) { btnClearPhotoClick(); };
}

// The period and strength options sit on pnlPassOptions so that chbStrictPasswordsClick can enable
// or disable them as one block. The two period edits are switched separately by
// ApplyPasswordPeriod, since only one of them may be open at a time.
void TfrmSettings::BuildSecurity() {
  const TBuilder b{this};
  TLigGroupBox* p = b.Group(tsSecurity, "gbPasswords", QStringLiteral("Hasła"), 6, 6, 626, 200);
  chbStrictPasswords =
      b.Check(p, "chbStrictPasswords", QStringLiteral("Mechanizm ścisłej kontroli haseł AKTYWNY"), 10, 20, 500);
  pnlPassOptions = Make<TLigPanel>(this);
  pnlPassOptions->SetName(QStringLiteral("pnlPassOptions"));
  pnlPassOptions->SetParent(p);
  pnlPassOptions->SetBounds(10, 44, 606, 150);
  rbPassDaily = b.Radio(pnlPassOptions, "rbPassDaily", QStringLiteral("Zmiana hasła co "), 6, 6, 140);
  ePassPrdDays = b.Edit(pnlPassOptions, "ePassPrdDays", QString(), 150, 4, 60, 0, edtCardinal, 4);
  b.Label(pnlPassOptions, "labDays", QStringLiteral("dni"), 216, 6, 80);
  rbPassMonthly = b.Radio(pnlPassOptions, "rbPassMonthly", QStringLiteral("Zmiana hasła co "), 6, 32, 140);
  ePassPrdMon = b.Edit(pnlPassOptions, "ePassPrdMon", QString(), 150, 30, 60, 0, edtCardinal, 4);
  b.Label(pnlPassOptions, "labMonths", QStringLiteral("miesięcy"), 216, 32, 80);
  chbPassUseStrong = b.Check(pnlPassOptions, "chbPassUseStrong", QStringLiteral("Wymuszaj \"silne\" hasła"), 6, 60, 260);
  b.Label(pnlPassOptions, "labStrong1", QStringLiteral("Silne hasła zawierają min. 8 znaków oraz minimum"), 270, 60, 330);
  b.Label(pnlPassOptions, "labStrong2", QStringLiteral("1 wielką i 1 małą literę oraz 1 znak nie będący literą"), 270, 78,
          330);
  chbPassNonSimilar = b.Check(pnlPassOptions, "chbPassNonSimilar", QStringLiteral("Odrzuć podobne hasło"), 6, 104, 260);
  b.Label(pnlPassOptions, "labNonSimilar", QStringLiteral("Nowe hasło musi się różnić od starego"), 270, 104, 330);
  TLigGroupBox* ap = b.Group(tsSecurity, "gbAP", QStringLiteral("Połączenie z AP"), 6, 212, 626, 76);
  cbCipher = b.Combo(ap, "cbCipher", QStringLiteral("Szyfrowanie :"), 10, 20, 360, 120);
  eTimeout = b.Edit(ap, "eTimeout", QStringLiteral("Timeout :"), 10, 46, 200, 120, edtCardinal, 4);
  TLigGroupBox* lock = b.Group(tsSecurity, "gbAutoLock", QStringLiteral("Auto-blokowanie klienta hasłem"), 6, 294, 626, 76);
  chbAutoLockApp = b.Check(lock, "chbAutoLockApp", QStringLiteral("Włączone"), 10, 20, 200);
  eAutoLockDelay = b.Edit(lock, "eAutoLockDelay", QStringLiteral("Czas bezczynności :"), 10, 46, 220, 160, edtCardinal, 2);
  b.Label(lock, "labMinutes", QStringLiteral("min."), 236, 48, 60);
  TLigGroupBox* log = b.Group(tsSecurity, "gbLog", QStringLiteral("Logowanie poleceń"), 6, 376, 626, 48);
  chbLogEnable = b.Check(log, "chbLogEnable", QStringLiteral("Włączone"), 10, 20, 200);
  chbStrictPasswords->OnClick = [this](TObject*) { chbStrictPasswordsClick(); };
  // Both radios call the same handler; it looks at rbPassDaily to see which period now applies, so
  // it does not matter which of them was clicked.
  rbPassDaily->OnClick = [this](TObject*) { rbPassMonthlyClick(); };
  rbPassMonthly->OnClick = [this](TObject*) { rbPassMonthlyClick(); };
  chbAutoLockApp->OnClick = [this](TObject*) { chbAutoLockAppClick(); };
}

void TfrmSettings::BuildTexts() {
  const TBuilder b{this};
  TLigGroupBox* g = b.Group(tsTexts, "gbStudentIdent", QStringLiteral("Identyfikator studenta"), 6, 6, 626, 240);
  eStudentIdentStr = b.Edit(g, "eStudentIdentStr", QString(), 10, 20, 600, 0, edtString, 60);
  // The placeholders that may be typed into the edit above, each with its Polish meaning. The
  // table is only displayed: changing a row here does not change what a placeholder is replaced
  // with.
  const char* legend[][2] = {{"$IMIE", "imię"},           {"$NAZWISKO", "nazwisko"},
                             {"$ALBUM", "numer albumu"},  {"$UCZELNIA", "skrót uczelni"},
                             {"$FILIA", "skrót filii"},   {"$FAKULTET", "numer fakultetu"},
                             {"$WYDZIAL", "skrót wydziału"}};
  int y = 52;
  // Seven rows of 22 from 52 end at 184 plus the label height of 18, which is 202 and fits the
  // group's 240.
  for (const auto& l : legend) {
    b.Label(g, nullptr, QString::fromUtf8(l[0]), 20, y, 110);
    b.Label(g, nullptr, QStringLiteral("- ") + QString::fromUtf8(l[1]), 130, y, 300);
    y += 22;
  }
}

void TfrmSettings::BuildPhotos() {
  const TBuilder b{this};
  TLigGroupBox* g = b.Group(tsPhotos, "gbPhoto", QStringLiteral("Opcje dotyczące zdjęć"), 6, 6, 626, 260);
  const int cw = 190;
  ePhotoWidth = b.Edit(g, "ePhotoWidth", QStringLiteral("Szerokość :"), 10, 20, 280, cw, edtCardinal, 4);
  ePhotoHeight = b.Edit(g, "ePhotoHeight", QStringLiteral("Wysokość :"), 10, 46, 280, cw, edtCardinal, 4);
  ePhotoQuality = b.Edit(g, "ePhotoQuality", QStringLiteral("Jakość :"), 10, 72, 280, cw, edtCardinal, 3);
  rbFormat65 = b.Radio(g, "rbFormat65", QStringLiteral("Skaluj zdjęcia do określonego formatu"), 10, 100, 400);
  rbFormatExact = b.Radio(g, "rbFormatExact", QStringLiteral("Akceptuj tylko określony rozmiar"), 10, 122, 400);
  chbPhotoColor = b.Check(g, "chbPhotoColor", QStringLiteral("Akceptuj tylko zdjęcia kolorowe"), 10, 148, 400);
  eFilesize = b.Edit(g, "eFilesize", QStringLiteral("Maks. rozmiar pliku [B] :"), 10, 174, 300, cw, edtCardinal, 6);
  labFilesizeKB = b.Label(g, "labFilesizeKB", QString(), 320, 177, 200);
  ePhotoDPI = b.Edit(g, "ePhotoDPI", QStringLiteral("Rozdzielczość [DPI] :"), 10, 200, 280, cw, edtCardinal, 4);
  // The resolution is hidden but not dropped: FillControls still writes the stored value into it
  // and ControlValues reads it back, so a save keeps what was there.
  ePhotoDPI->SetVisible(false);
  b.Label(g, "labQualityNote",
          QStringLiteral("Ustawienia jakości nie są istotne gdy wczytywane zdjęcie nie wymaga skalowania."), 10, 230, 600);
  ePhotoWidth->OnValidate = [this](TObject*, bool& C, QString& M) { ePhotoWidthValidate(C, M); };
  ePhotoQuality->OnValidate = [this](TObject*, bool& C, QString& M) { ePhotoQualityValidate(C, M); };
  eFilesize->OnValidate = [this](TObject*, bool& C, QString& M) { eFilesizeValidate(C, M); };
  // Keeps the kilobyte label in step while the size is typed. FillControls also calls the handler
  // directly, so the label is right when the window opens.
  eFilesize->OnChange = [this](TObject*) { eFilesizeChange(); };
  // Both radios run the same handler, which only asks whether scaling is chosen.
  rbFormat65->OnClick = [this](TObject*) { rbFormat65Click(); };
  rbFormatExact->OnClick = [this](TObject*) { rbFormat65Click(); };
}

// Number edits are made cw + digits wide, 290 + 50 = 340, so the content part is 50 wide, and the
// unit labels start 16 further right, at 356. Changing either constant moves edits and labels
// together.
void TfrmSettings::BuildMail() {
  const TBuilder b{this};
  const int cw = 290;
  TLigGroupBox* c = b.Group(tsMail, "gbMailConnection", QStringLiteral("Połączenie"), 6, 6, 626, 150);
  eMailFrom = b.Edit(c, "eMailFrom", QStringLiteral("Adres e-mail :"), 10, 20, 600, cw, edtEMail, 120);
  eMailHost = b.Edit(c, "eMailHost", QStringLiteral("Host poczty wychodzącej (SMTP) :"), 10, 46, 600, cw, edtString, 120);
  eMailSMTPPort = b.Edit(c, "eMailSMTPPort", QStringLiteral("Port :"), 10, 72, 340, cw, edtCardinal, 5);
  eMailSMTPPort->SetRequired(true);
  chbMailSMTPSSL = b.Check(c, "chbMailSMTPSSL", QStringLiteral("Użyj szyfrowania SSL :"), 10, 98, 300);
  chbMailCheckCA = b.Check(c, "chbMailCheckCA", QStringLiteral("Sprawdzanie cert. SSL w CA :"), 10, 120, 300);
  TLigGroupBox* x = b.Group(tsMail, "gbMailExtra", QStringLiteral("Dodatkowe"), 6, 160, 626, 110);
  // The short number edits: room for their digits right of the captions.
  const int digits = 50;
  eMailMaxBCC =
      b.Edit(x, "eMailMaxBCC", QStringLiteral("Limit ukrytych kopii (BCC) :"), 10, 20, cw + digits, cw, edtCardinal, 3);
  b.Label(x, "labBCC1",
          QStringLiteral("Limit ukrytych kopii to liczba określająca do ilu osób można rozesłać wiadomość za jednym "
                         "razem."),
          10, 44, 600);
  b.Label(x, "labBCC2", QStringLiteral("Przekroczenie limitu powoduje utworzenie nowej wiadomości e-mail."), 10, 60, 600);
  eMailMaxThreads =
      b.Edit(x, "eMailMaxThreads", QStringLiteral("Limit wątków pocztowych :"), 10, 80, cw + digits, cw, edtCardinal, 3);
  b.Label(x, "labThreads", QStringLiteral("Liczba wiadomości wysyłanych jednocześnie."), cw + digits + 16, 82, 260);
  TLigGroupBox* a = b.Group(tsMail, "gbMailAuth", QStringLiteral("Uwierzytelnianie"), 6, 274, 626, 76);
  eMailUser = b.Edit(a, "eMailUser", QStringLiteral("Użytkownik :"), 10, 20, 600, cw, edtString, 200);
  eMailPass = b.Edit(a, "eMailPass", QStringLiteral("Hasło :"), 10, 46, 600, cw, edtString, 50);
  // Only the display is masked; Text() still returns the typed characters, which ControlValues
  // encodes before they reach the settings.
  eMailPass->SetPasswordChar(u'*');
  TLigGroupBox* s = b.Group(tsMail, "gbMailAttSize", QStringLiteral("Wielkość załącznika"), 6, 354, 626, 76);
  eMailAttSize = b.Edit(s, "eMailAttSize", QStringLiteral("Pojedynczy :"), 10, 20, cw + digits, cw, edtCardinal, 2);
  b.Label(s, "labAttMB", QStringLiteral("MB"), cw + digits + 16, 22, 40);
  eMailAttTotalSize =
      b.Edit(s, "eMailAttTotalSize", QStringLiteral("Na wiadomość :"), 10, 46, cw + digits, cw, edtCardinal, 2);
  b.Label(s, "labAttTotalMB", QStringLiteral("MB"), cw + digits + 16, 48, 40);
}

// ---------------------------------------------------------------- creation and showing

void TfrmSettings::FormCreate() {
  TStringList names, keys;
  // Recruitment types "1".."10".
  const char* types[] = {"Standard",         "VQZ Harlesk",     "Politechnika Harleska", "Daviroro Rezizeva",
                         "Rerovazo Riridozo", "GPWSZ w Lindaku", "PWSZ Tavik",            "PWSZ Drovel",
                         "PWSZ Zirna",       "QLTN Tavik"};
  // The key is the position plus one, so entry 0 is stored as "1" and entry 9 as "10". The stored
  // setting is this number, so reordering or inserting names in the table would change what
  // existing databases mean.
  for (int i = 0; i < 10; ++i) cbRecrType->AddItem(QString::fromUtf8(types[i]), QString::number(i + 1));
  cbEnrNumUniq->AddItem(QStringLiteral("w obrębie kierunku (domyślne)"), QStringLiteral("MJR"));
  cbEnrNumUniq->AddItem(QStringLiteral("w obrębie specjalności"), QStringLiteral("SPC"));
  cbAfterAdd->AddItem(QStringLiteral("Dodaj kolejnego (domyślne)"), QString());
  cbAfterAdd->AddItem(QStringLiteral("Zostań w oknie edycji"), QStringLiteral("1"));

  // The four semester lists are filled from one dictionary in the same order. ocbCurSemChange
  // depends on this when it copies an item index from one list to another. A missing dictionary
  // leaves the lists empty.
  const auto semesters = TSemesterDictionary::GetCastedDictionary(QStringLiteral("DIC_SEM"));
  for (TLigComboBox* c : {ocbCurSem, ocbLastSem, ocbCurEnrSem, cbAutoDidSem})
    for (int i = 0; semesters && i < semesters->Count(); ++i) {
      // Entries with ID 0 or below are left out, so a key taken from these lists is a real
      // semester and 0 stays free to mean none.
      const TSemesterEntry* e = semesters->GetEntry(i);
      if (e->ID > 0) c->AddItem(e->Name, QString::number(e->ID));
    }
  const auto fill = [](TLigComboBox* AControl, const QString& ADictionary) {
    const auto d = TCustomDictionary::GetCastedDictionary(ADictionary);
    for (int i = 0; d && i < d->Count(); ++i) {
      const TBaseDictionaryEntry* e = d->GetEntry(i);
      if (e->ID > 0) AControl->AddItem(e->Name, QString::number(e->ID));
    }
  };
  fill(cbCipher, QStringLiteral("DIC_SSL"));
  // The scale list keeps its zero entry: 0 is the setting's default.
  const auto scales = TCustomDictionary::GetCastedDictionary(QStringLiteral("DIC_SCALES"));
  for (int i = 0; scales && i < scales->Count(); ++i) {
    const TBaseDictionaryEntry* e = scales->GetEntry(i);
    if (e->ID >= 0) cbAutoMarksScale->AddItem(e->Name, QString::number(e->ID));
  }

  // The nominative is shown but not edited here, and ControlValues does not read it back.
  eSchoolName->SetBlocked(true);
  ShowNoLogo();
  // Disabled options are still filled from the settings and read back on save, so a school without
  // these variants keeps its stored values unchanged. chbAutoPassSem is disabled whatever the
  // hooks say.
  const bool enroll = Variant(SettingsSchoolIsVariant7Hook);
  chbAutoEnroll->SetEnabled(enroll);
  chbAutoEnrollReqSemend->SetEnabled(enroll);
  chbAutoPassSem->SetEnabled(false);
  const bool marks = Variant(SettingsSchoolIsVariant3Hook);
  chbAutoMarks->SetEnabled(marks);
  cbAutoMarksScale->SetEnabled(marks);
}

// Runs each time the window is shown, so the controls start from what the database holds now and
// not from an earlier edit. Without a settings object the controls are left as built. ReadLogo
// must follow Load, because it needs the ConfigID that Load finds.
void TfrmSettings::FormShow() {
  pcMain->SetActivePageIndex(1);
  pcMain->SetActivePageIndex(0);
  TTASettings* s = TASettings();
  if (!s) return;
  s->Load();
  FillControls();
  ReadLogo();
}

// Copies the settings into the controls. TASettings() is dereferenced without a test, so callers
// must have checked it, as FormShow does. ControlValues is the reverse direction: a new setting
// needs a line in both.
void TfrmSettings::FillControls() {
  const TTASettings& s = *TASettings();
  // While this is set, ocbCurSemChange and chbZippedClick return at once. Otherwise filling one
  // semester list while the other still held an old choice could raise the order warning, and
  // filling chbZipped could ask the administrator to confirm a change nobody made.
  FInternalChange = true;
  ocbCurSem->SelectItemByKey(s.CurSem.trimmed());
  ocbLastSem->SelectItemByKey(s.LastSem.trimmed());
  ocbCurEnrSem->SelectItemByKey(s.CurEnrSem.trimmed());
  const auto semesters = TSemesterDictionary::GetCastedDictionary(QStringLiteral("DIC_SEM"));
  const TSemesterEntry* next = semesters ? semesters->GetNextEntryByID(s.AutoDidSem) : nullptr;
  // A negative stored value stands for no choice of its own: the current semester is preselected
  // instead, and the next save stores that semester's ID.
  if (s.AutoDidSem < 0) cbAutoDidSem->SelectItemByKey(s.CurSem.trimmed());
  else cbAutoDidSem->SelectItemByKey(s.AutoDidSem);
  FNextSemID = next && next->ID > 0 ? next->ID : 0;
  // Must run after the base semester is selected and FNextSemID is set, since it reads both, and
  // before the radios are chosen below, since it may disable rbSyncNext or move the choice to
  // none.
  UpdateSemesterCaptions();
  // The stored synchronisation semester is an ID and is matched against the two offered ones. With
  // base 40 and next 41, a stored 40 checks the base radio, 41 the next one and 0 no
  // synchronisation. The tests for a positive ID keep a stored 0 from matching a missing semester.
  const int base = cbAutoDidSem->iKey();
  if (base > 0 && s.AutoDidSyncSem == base) rbSyncBase->SetChecked(true);
  else if (FNextSemID > 0 && s.AutoDidSyncSem == FNextSemID) rbSyncNext->SetChecked(true);
  else if (s.AutoDidSyncSem == 0) rbSyncNone->SetChecked(true);

  cbRecrType->SelectItemByKey(s.RecrType.trimmed());
  // Flags kept as the dialect's true/false text go through SetIBBool here and IBBool on save;
  // fields declared bool use SetChecked and Checked. The field's type in TTASettings decides which
  // pair is right.
  chbZipped->SetIBBool(s.Zipped);
  chbSQLSelectMdf->SetIBBool(s.SQLSelectMdf);
  chbWomanWKU->SetIBBool(s.WomanWKU);
  cbEnrNumUniq->SelectItemByKey(s.EnrNumUniq);
  cbAfterAdd->SelectItemByKey(s.AfterAdd);
  chbForceOneUtsDay->SetIBBool(s.ForceOneUtsDay);
  chbVTExpAltAccView->SetIBBool(s.VTExpAltAccView);
  (s.GenPKType.trimmed() == QLatin1String("1") ? rbGenPKGlobal : rbGenPKRights)->SetChecked(true);
  (s.BankRepRealType.trimmed() == QLatin1String("1") ? rbBankRepGlobal : rbBankRepRights)->SetChecked(true);
  (s.StudPractMode == TStudPractMode::vadWeekLength ? rbPractWeeks : rbPractDates)->SetChecked(true);

  // The picker needs a time, so an empty setting is shown as midnight.
  if (s.AutoDidCallHour.trimmed().isEmpty()) tpAutoDidCallHour->SetIBTime(QStringLiteral("00:00"));
  else tpAutoDidCallHour->SetIBTime(s.AutoDidCallHour.trimmed());
  chbAutoEnroll->SetChecked(s.AutoEnroll);
  chbAutoEnrollReqSemend->SetChecked(s.AutoEnrollReqSemend);
  chbAutoPassSem->SetChecked(s.AutoPassSem);
  chbAutoMarks->SetChecked(s.AutoMarks);
  cbAutoMarksScale->SelectItemByKey(s.AutoMarksScale);
  chbAutoECTSCount->SetChecked(s.AutoECTSCount);
  chbECTSForSubject->SetChecked(s.ECTSForSubject);

  eSchoolName->SetText(s.SchoolName);
  eSchoolNameGen->SetText(s.SchoolNameGen);
  eSchoolNameDat->SetText(s.SchoolNameDat);
  eSchoolNameShort->SetText(s.SchoolNameShort);
  eSchoolNameGenShort->SetText(s.SchoolNameGenShort);
  eSchoolNameDatShort->SetText(s.SchoolNameDatShort);
  eCityName->SetText(s.CityName);
  eSchoolAddress->SetText(s.SchoolAddress);
  eSchoolZIP->SetText(s.SchoolZIP);
  eOpEwdZarzadzenie->SetText(s.OpEwdZarzadzenie);

  chbStrictPasswords->SetIBBool(s.StrictPasswords);
  ePassPrdDays->SetText(s.PassPrdDays);
  ePassPrdMon->SetText(s.PassPrdMon);
  (s.PassPrdMon.trimmed() != QLatin1String("0") && !s.PassPrdMon.trimmed().isEmpty() ? rbPassMonthly : rbPassDaily)
      ->SetChecked(true);
  chbPassUseStrong->SetIBBool(s.PassUseStrong);
  chbPassNonSimilar->SetIBBool(s.PassNonSimilar);
  cbCipher->SelectItemByKey(s.Cipher.trimmed());
  eTimeout->SetText(s.Timeout);
  chbAutoLockApp->SetChecked(s.AutoLockApp);
  eAutoLockDelay->SetText(QString::number(s.AutoLockDelay));
  chbLogEnable->SetIBBool(s.LogEnable);

  eStudentIdentStr->SetText(s.StudentIdentStr);

  ePhotoWidth->SetText(QString::number(s.PhotoWidth));
  ePhotoHeight->SetText(QString::number(s.PhotoHeight));
  ePhotoQuality->SetText(QString::number(s.PhotoQuality));
  ePhotoDPI->SetText(QString::number(s.PhotoDPI));
  eFilesize->SetText(QString::number(s.PhotoMaxSize));
  (s.PhotoMode == 1 ? rbFormatExact : rbFormat65)->SetChecked(true);
  chbPhotoColor->SetChecked(s.PhotoColor);

  eMailFrom->SetText(s.MailFrom);
  eMailHost->SetText(s.MailHost);
  eMailSMTPPort->SetText(s.MailSMTPPort);
  chbMailSMTPSSL->SetIBBool(s.MailSMTPSSL);
  chbMailCheckCA->SetIBBool(s.MailCheckCA);
  eMailMaxBCC->SetText(s.MailMaxBCC);
  eMailMaxThreads->SetText(s.MailMaxThreads);
  eMailUser->SetText(s.MailUser);
  // The settings hold the password in encoded form, so it passes through UCP on the way to the
  // edit and through EncodeBase36Pairs on the way back. Changing one call without the other would
  // alter the password on every save.
  eMailPass->SetText(UCP(s.MailPass));
  eMailAttSize->SetText(QString::number(s.MailAttSize));
  eMailAttTotalSize->SetText(QString::number(s.MailAttTotalSize));
  chbShowFullRegName->SetChecked(s.ShowFullRegName);

  // The handlers are called directly so that enabled states and the size label match the values
  // just filled in, even if setting a control to the value it already had raised no event.
  chbStrictPasswordsClick();
  chbAutoLockAppClick();
  rbFormat65Click();
  eFilesizeChange();
  FInternalChange = false;
}

// The ID of the semester that follows the one now chosen in cbAutoDidSem. A missing dictionary, no
// following entry or a following entry without a positive ID all give 0, which the callers treat
// as no next semester.
int TfrmSettings::NextSemesterID() const {
  const auto semesters = TSemesterDictionary::GetCastedDictionary(QStringLiteral("DIC_SEM"));
  const TSemesterEntry* next = semesters ? semesters->GetNextEntryByID(cbAutoDidSem->iKey()) : nullptr;
  return next && next->ID > 0 ? next->ID : 0;
}

// Writes the chosen semester's name and the next one's onto the radios and tab labels. Enrolment
// is labelled with the next semester, while passing and marks are labelled with the base one.
// FNextSemID must be up to date before the call.
void TfrmSettings::UpdateSemesterCaptions() {
  // ItemIndex is -1 when nothing is selected and must not index the item list; the caption is then
  // empty.
  const QString base = cbAutoDidSem->ItemIndex() >= 0 ? cbAutoDidSem->Items()[cbAutoDidSem->ItemIndex()] : QString();
  const QString next = FNextSemID > 0 ? cbAutoDidSem->GetItemByKey(QString::number(FNextSemID)) : QString();
  rbSyncBase->SetCaption(base);
  rbSyncNext->SetCaption(next);
  rbSyncNext->SetEnabled(FNextSemID > 0);
  // If the new base has no successor, a checked next radio would be a disabled choice with no
  // name, so the selection falls back to no synchronisation.
  if (FNextSemID <= 0 && rbSyncNext->Checked()) rbSyncNone->SetChecked(true);
  labEnrollSem->SetCaption(next);
  labPassSem->SetCaption(base);
  labMarksSem->SetCaption(base);
}

// ---------------------------------------------------------------- read-only

void TfrmSettings::SetReadOnly(bool AValue) {
  FReadOnly = AValue;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    // Buttons are passed over so that the close and help buttons keep working in a read-only
    // window; the ones that change data are handled by name after the loop.
    if (dynamic_cast<TLigBitBtn*>(c)) continue;
    // Group boxes get a branch of their own; other controls are blocked only if they are of one of
    // the kinds listed below. A new kind of input control must be added to that list, or it would
    // stay open in a read-only window.
    if (auto* g = dynamic_cast<TLigGroupBox*>(c)) g->SetBlocked(AValue);
    else if (auto* l = dynamic_cast<TLigControl*>(c)) {
      if (dynamic_cast<TLigEdit*>(c) || dynamic_cast<TLigLabel*>(c) || dynamic_cast<TLigCheckBox*>(c) ||
          dynamic_cast<TLigRadioButton*>(c))
        l->SetBlocked(AValue);
    }
  }
  // The school's name in the nominative never changes here.
  eSchoolName->SetBlocked(true);
  // A window that may change nothing offers no save; the logo stays as it is.
  btnOK->SetVisible(!AValue);
  btnLoadPicture->SetEnabled(!AValue);
  btnClearPhoto->SetEnabled(!AValue);
}

// ---------------------------------------------------------------- saving

TSettingsFormValues TfrmSettings::ControlValues() const {
  TSettingsFormValues v;
  // Start from the current settings: a field in the list that no line below assigns keeps its
  // present value and is not blanked by Put.
  if (TASettings()) v.Take(*TASettings());
  v.CurSem = ocbCurSem->SelectedKey();
  v.LastSem = ocbLastSem->SelectedKey();
  v.CurEnrSem = ocbCurEnrSem->SelectedKey();
  v.RecrType = cbRecrType->SelectedKey();
  v.Zipped = chbZipped->IBBool();
  v.SQLSelectMdf = chbSQLSelectMdf->IBBool();
  v.WomanWKU = chbWomanWKU->IBBool();
  v.EnrNumUniq = cbEnrNumUniq->SelectedKey();
  v.AfterAdd = cbAfterAdd->SelectedKey();
  v.ForceOneUtsDay = chbForceOneUtsDay->IBBool();
  v.VTExpAltAccView = chbVTExpAltAccView->IBBool();
  v.GenPKType = rbGenPKGlobal->Checked() ? QStringLiteral("1") : QStringLiteral("0");
  v.BankRepRealType = rbBankRepGlobal->Checked() ? QStringLiteral("1") : QStringLiteral("0");
  v.StudPractMode = rbPractDates->Checked() ? TStudPractMode::vadWithDates : TStudPractMode::vadWeekLength;

  const QString hour = tpAutoDidCallHour->IBTime();
  // The picker reports an empty time as the SQL text NULL. The setting keeps an empty string for
  // that, which FillControls later shows as 00:00.
  v.AutoDidCallHour = hour == QLatin1String("NULL") ? QString() : hour;
  v.AutoDidSem = cbAutoDidSem->iKey();
  // The radio's enabled state counts too, so a next semester that is not available cannot be
  // stored. With base 40 and next 41 the result is 40 for the base radio, 41 for the next one and
  // 0 for no synchronisation.
  const int next = rbSyncNext->Enabled() ? FNextSemID : 0;
  v.AutoDidSyncSem = rbSyncBase->Checked() ? v.AutoDidSem : rbSyncNext->Checked() ? next : 0;
  v.AutoEnroll = chbAutoEnroll->Checked();
  v.AutoEnrollReqSemend = chbAutoEnrollReqSemend->Checked();
  v.AutoPassSem = chbAutoPassSem->Checked();
  v.AutoMarks = chbAutoMarks->Checked();
  // With nothing selected the scale is stored as 0, the same value the list offers as its zero
  // entry.
  v.AutoMarksScale = cbAutoMarksScale->ItemIndex() >= 0 ? cbAutoMarksScale->iKey() : 0;
  v.AutoECTSCount = chbAutoECTSCount->Checked();
  v.ECTSForSubject = chbECTSForSubject->Checked();

  v.SchoolNameGen = eSchoolNameGen->Text();
  v.SchoolNameDat = eSchoolNameDat->Text();
  v.SchoolNameShort = eSchoolNameShort->Text();
  v.SchoolNameGenShort = eSchoolNameGenShort->Text();
  v.SchoolNameDatShort = eSchoolNameDatShort->Text();
  v.CityName = eCityName->Text();
  v.SchoolAddress = eSchoolAddress->Text();
  v.SchoolZIP = eSchoolZIP->Text();
  // Blanks at the end are dropped; leading ones are kept as typed.
  v.OpEwdZarzadzenie = TrimRight(eOpEwdZarzadzenie->Text());

  v.StrictPasswords = chbStrictPasswords->IBBool();
  v.PassPrdDays = ePassPrdDays->Text();
  v.PassPrdMon = ePassPrdMon->Text();
  v.PassUseStrong = chbPassUseStrong->IBBool();
  v.PassNonSimilar = chbPassNonSimilar->IBBool();
  v.Cipher = cbCipher->SelectedKey();
  // Timeout is a text field in the settings, but it goes through a number here, so it is stored as
  // plain digits. The two mail limits below are treated the same way.
  v.Timeout = QString::number(eTimeout->IntValue());
  v.AutoLockApp = chbAutoLockApp->Checked();
  // The argument is the fallback for an edit that holds no number, so an empty delay becomes 15.
  // The photo fields below use the same method with their own fallbacks.
  v.AutoLockDelay = eAutoLockDelay->GetIntValueDef(15);
  v.LogEnable = chbLogEnable->IBBool();

  v.StudentIdentStr = eStudentIdentStr->Text();

  v.PhotoWidth = ePhotoWidth->GetIntValueDef(375);
  v.PhotoHeight = ePhotoHeight->GetIntValueDef(450);
  v.PhotoQuality = ePhotoQuality->GetIntValueDef(85);
  v.PhotoMaxSize = eFilesize->GetIntValueDef(150000);
  v.PhotoDPI = ePhotoDPI->GetIntValueDef(300);
  // 0 scales pictures to the format, 1 accepts only the exact size. FillControls reads it back the
  // same way, treating only 1 as exact.
  v.PhotoMode = rbFormat65->Checked() ? 0 : 1;
  v.PhotoColor = chbPhotoColor->Checked();

  v.MailFrom = eMailFrom->Text();
  v.MailHost = eMailHost->Text();
  v.MailSMTPPort = eMailSMTPPort->Text();
  v.MailSMTPSSL = chbMailSMTPSSL->IBBool();
  v.MailCheckCA = chbMailCheckCA->IBBool();
  v.MailMaxBCC = QString::number(eMailMaxBCC->IntValue());
  v.MailMaxThreads = QString::number(eMailMaxThreads->IntValue());
  v.MailUser = eMailUser->Text();
  v.MailPass = EncodeBase36Pairs(eMailPass->Text());
  v.MailAttSize = eMailAttSize->IntValue();
  v.MailAttTotalSize = eMailAttTotalSize->IntValue();
  v.ShowFullRegName = chbShowFullRegName->Checked();
  return v;
}

// Checks first, then changes: validation and the semester rule both run before the settings object
// is touched, so an early return leaves nothing to undo.
void TfrmSettings::btnOKClick() {
  // The button is already hidden in a read-only window; this keeps the handler harmless if it is
  // reached some other way.
  if (FReadOnly) return;
  TTASettings* settings = TASettings();
  if (!settings) return;
  for (TTabSheet* page : {tsGeneral, tsPhotos, tsMail}) {
    // The page is brought to the front before it is checked, so when validation stops the save,
    // the administrator is looking at the page with the wrong field.
    pcMain->SetActivePage(page);
    if (!ValidateAllControls(page)) return;
  }
  const TSettingsFormValues values = ControlValues();
  // Checked again here although ocbCurSemChange corrects the lists, because values filled in by
  // FillControls never pass that handler. A missing current semester counts as 0, so it is refused
  // when a last semester is set: 0 < 12. Equal semesters are allowed.
  if (IntOrZero(values.CurSem) < IntOrZero(values.LastSem)) {
    MsgWarning(QStringLiteral("Semestr <b>aktualny</b> nie może być starszy od semestru <b>ostatniego</b>."));
    return;
  }
  // The settings object takes the values only for the save; a refused
  // save gives it back what it had.
  TSettingsFormValues previous;
  // The snapshot must be taken before Put overwrites the fields. Other windows read the settings
  // object directly, so after a failed save it must again show what the database holds.
  previous.Take(*settings);
  values.Put(*settings);
  // Save reports its own failure, so no second message is shown here.
  if (!settings->Save()) {
    previous.Put(*settings);
    return;
  }
  MsgInfo(QStringLiteral("Ustawienia zostały zapisane"));
}

// ---------------------------------------------------------------- handlers

void TfrmSettings::ocbCurSemChange(TObject* Sender) {
  (void)Sender;
  // Set while FillControls loads the lists and while this handler corrects the choice itself.
  if (FInternalChange) return;
  // By the semester codes, which grow with time, whatever order the list has.
  if (ocbLastSem->ItemIndex() >= 0 && ocbCurSem->ItemIndex() >= 0 &&
      IntOrZero(ocbCurSem->SelectedKey()) < IntOrZero(ocbLastSem->SelectedKey())) {
    MsgWarning(QStringLiteral("Nie można ustawić aktualnego semestru wcześniej niż ostatniego (zamkniętego) semestru."));
    // The correction may raise OnChange again, so it runs under the flag. The current semester is
    // always the one moved, even when the user changed the last one: with current 11 and last
    // raised to 12, current becomes 12. Copying the index works because both lists were filled
    // alike.
    FInternalChange = true;
    ocbCurSem->SetItemIndex(ocbLastSem->ItemIndex());
    FInternalChange = false;
  }
}

// Asks after the click has already changed the box, so a refusal has to turn it back. Invert may
// raise the click event again, and the flag stops that from asking a second time.
void TfrmSettings::chbZippedClick() {
  if (FInternalChange) return;
  if (!MsgQuestion(QStringLiteral(
          "<RB>UWAGA:</RB> <B>Ta opcja musi wynikać z zainstalowanej wersji serwera Tarvo.</B>||||Jeżeli serwer "
          "kompresuje dane a ta opcja nie będzie włączona to komunikacja z serwerem będzie niemożliwa!||||Na pewno "
          "zmienić ustawienie?"))) {
    FInternalChange = true;
    chbZipped->Invert();
    FInternalChange = false;
  }
}

// Keeps exactly one password period in use. The edit of the other period is set to 0 and disabled,
// and the active one is open only while strict control is on. The 0 matters beyond the screen: it
// is saved, and FillControls picks the monthly radio only when the stored months are neither empty
// nor 0, so days 30 and months 0 reopen as daily.
void TfrmSettings::ApplyPasswordPeriod() {
  const bool strict = chbStrictPasswords->Checked();
  if (rbPassDaily->Checked()) {
    ePassPrdMon->SetText(QStringLiteral("0"));
    ePassPrdMon->SetEnabled(false);
    ePassPrdDays->SetEnabled(strict);
  } else {
    ePassPrdDays->SetText(QStringLiteral("0"));
    ePassPrdDays->SetEnabled(false);
    ePassPrdMon->SetEnabled(strict);
  }
}

void TfrmSettings::rbPassMonthlyClick() { ApplyPasswordPeriod(); }

// The panel goes first as a whole; ApplyPasswordPeriod then settles the two period edits, whose
// state depends on the radios as well.
void TfrmSettings::chbStrictPasswordsClick() {
  pnlPassOptions->SetEnabled(chbStrictPasswords->Checked());
  ApplyPasswordPeriod();
}

void TfrmSettings::chbAutoLockAppClick() { eAutoLockDelay->SetEnabled(chbAutoLockApp->Checked()); }

void TfrmSettings::btnSQLSelectMdfHelpClick() {
  MsgInfo(QStringLiteral(
      "Jeśli ta opcja jest <b>włączona</b> to zalogowany użytkownik nie będzie widział tych rekordów, do których nie "
      "ma uprawnień. Np. nie będzie widział studentów spoza wydziału, do którego ma uprawnienia.||||Jeśli opcja jest "
      "<b>wyłączona</b>, wtedy pokazywane są wszystkie rekordy jednak nadal nie będzie możliwa edycja i kasowanie "
      "rekordów do których zalogowany użytkownik nie ma uprawnień."));
}

void TfrmSettings::ePhotoWidthValidate(bool& ACorrect, QString& AErrorMsg) {
  // The fallback -1 lies outside the range, so an empty or non-numeric width is refused with the
  // same message as 124 or 751; 125 and 750 themselves are accepted.
  const int v = ePhotoWidth->GetIntValueDef(-1);
  ACorrect = v >= 125 && v <= 750;
  if (!ACorrect) AErrorMsg = QStringLiteral("Szerokość zdjęcia musi zawierać się w przedziale 125 - 750.");
}

void TfrmSettings::ePhotoQualityValidate(bool& ACorrect, QString& AErrorMsg) {
  // Accepts 60 to 90 inclusive; an edit without a number yields -1 and is refused.
  const int v = ePhotoQuality->GetIntValueDef(-1);
  ACorrect = v >= 60 && v <= 90;
  if (!ACorrect) AErrorMsg = QStringLiteral("Jakość zdjęcia musi zawierać się w przedziale 60 - 90.");
}

void TfrmSettings::eFilesizeValidate(bool& ACorrect, QString& AErrorMsg) {
  // The limit is in bytes, and its upper bound equals the fallback in ControlValues. Zero is
  // refused as well as empty text, which yields -1.
  const int v = eFilesize->GetIntValueDef(-1);
  ACorrect = v >= 1 && v <= 150000;
  if (!ACorrect) AErrorMsg = QStringLiteral("Wielkość pliku zdjęcia musi zawierać się w przedziale 1 - 150000.");
}

void TfrmSettings::eFilesizeChange() {
  // A kilobyte is 1024 bytes here, so 150000 bytes show as 146.48 KB. An empty edit counts as 0
  // and shows 0.00.
  labFilesizeKB->SetCaption(QStringLiteral("= ") +
                            FormatFloat(QStringLiteral("0.00"), double(eFilesize->GetIntValueDef(0)) / 1024.0) +
                            QStringLiteral(" KB"));
}

// Quality matters only when a picture is scaled, so the edit is closed in exact-size mode. Its
// value stays and is still saved.
void TfrmSettings::rbFormat65Click() { ePhotoQuality->SetEnabled(rbFormat65->Checked()); }

// The next semester must be worked out first, because the caption update reads FNextSemID to name
// and enable the radio.
void TfrmSettings::cbAutoDidSemChange() {
  FNextSemID = NextSemesterID();
  UpdateSemesterCaptions();
}

// ---------------------------------------------------------------- the logo

void TfrmSettings::ShowNoLogo() {
  imgLogo->SetVisible(false);
  btnClearPhoto->SetVisible(false);
  labNoLogo->SetCaption(QStringLiteral("Brak logo"));
  labNoLogo->SetVisible(true);
  shpLogo->Brush().SetColor(kNoLogoColor);
  shpLogo->Invalidate();
}

void TfrmSettings::ReadLogo() {
  TTASettings* s = TASettings();
  // ConfigID is -1 until Load has read the G_CONFIG row, and without a row there is no logo to
  // look up.
  if (!s || s->ConfigID < 0) return ShowNoLogo();
  // Clears the old picture, so one from an earlier load cannot remain in the control if this load
  // brings nothing.
  imgLogo->Picture().SetSize(0, 0);
  if (!TOOL_LoadPhotoFromDB(imgLogo, QStringLiteral("G_CONFIG"), QStringLiteral("LOGO_SIZE"),
                            QStringLiteral("LOGO_BLOB"), QString::number(s->ConfigID), 0, 0, QStringLiteral("ID"))) {
    ShowNoLogo();
    return;
  }
  imgLogo->Stretch = true;
  imgLogo->SetVisible(true);
  btnClearPhoto->SetVisible(true);
  labNoLogo->SetVisible(false);
  shpLogo->Brush().SetColor(clWhite);
  shpLogo->Invalidate();
}

// Writes the chosen file to the G_CONFIG row straight away. This is separate from the save button:
// closing the window afterwards does not take the new logo back, and an unsaved change elsewhere
// is not written with it.
void TfrmSettings::btnLoadPictureClick() {
  if (FReadOnly) return;
  TTASettings* s = TASettings();
  if (!s) return;
  if (s->ConfigID < 0) {
    MsgError(QStringLiteral("(TfrmSettings) Nie zapisano logo: nie odczytano wiersza ustawień z tabeli G_CONFIG."));
    return;
  }
  QString file;
  // A cancelled file dialog ends the action without a message.
  if (!SelectOpenFile(kLogoFilter, QCoreApplication::applicationDirPath(), file)) return;
  QString key = QString::number(s->ConfigID);
  if (!TOOL_LoadCheckedPhoto(nullptr, file, QStringLiteral("G_CONFIG"), QStringLiteral("LOGO_SIZE"),
                             QStringLiteral("LOGO_BLOB"), key, 0, 0, 98, false, QStringLiteral("ID")))
    return;
  // The window shows what the database returns and not the file just picked. If nothing can be
  // read back, ReadLogo hides the image, and the success message below is not given.
  ReadLogo();
  // Announced only when the row reads back with the new logo.
  if (imgLogo->Visible()) MsgInfo(QStringLiteral("Zapisano logo do bazy danych."));
}

// Like loading, this takes effect in the database at once, after a confirmation, and cannot be
// undone with the close button.
void TfrmSettings::btnClearPhotoClick() {
  if (FReadOnly) return;
  TTASettings* s = TASettings();
  if (!s || s->ConfigID < 0) return;
  if (!MsgQuestion(QStringLiteral("<big>Na pewno chcesz usunąć logo uczelni z bazy danych?</big>"))) return;
  TUpdateInsertSQL u;
  // Size and picture are cleared in one update, so the row never holds a size without its picture.
  u.Put(QStringLiteral("LOGO_SIZE"), 0);
  u.PutNull(QStringLiteral("LOGO_BLOB"));
  // The display switches to no logo only when exactly one row was changed; otherwise the old
  // picture stays, because it may still be in the database.
  if (u.UpdateCount(QStringLiteral("G_CONFIG"), QStringLiteral("ID=%1").arg(s->ConfigID)) != 1) return;
  ShowNoLogo();
}

// ---------------------------------------------------------------- entry point

void ShowSettingsWindow(TComponent* AOwner, bool AReadOnly) {
  std::unique_ptr<TfrmSettings> form(Make<TfrmSettings>(AOwner));
  form->SetReadOnly(AReadOnly);
  form->ShowModal();
}
