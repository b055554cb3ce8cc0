#include "recruitment/candidate/taEnrCandidateAE.h"

#include <QDate>
#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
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
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "recruitment/candidate/taEnrFramePreference.h"
#include "recruitment/candidate/taEnrSurvey.h"
#include "recruitment/window/taEnrollment.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Keys.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/frames/taEwdFramePersonal.h"
#include "students/frames/taEwdFramePrevStudy.h"
#include "students/frames/taEwdFramePrevUnvs.h"
#include "students/frames/taEwdFrameSSchool.h"
#include "students/frames/taEwdFrameWKU.h"

int TfrmEnrCandidateAE::LastPageIndex = 0;
QString TfrmEnrCandidateAE::LastFocusedControl;

namespace {

const char* const DefaultHourButtons = "8:00,10:15,12:15,13:30,14:45,16:00";

struct TBuilder {
  TfrmEnrCandidateAE* W;
  TLigEdit* Edit(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                 int AMax, int ACtX = 110) {
    auto* e = PlaceControl<TLigEdit>(W, AParent, AName, ALeft, ATop, AWidth, 21);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetCtX(ACtX);
    if (AMax > 0) e->SetMaxLength(AMax);
    e->OnChange = [w = W](TObject*) { w->AnyInputChanged(); };
    return e;
  }
  TLigComboBox* Combo(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                      int ACtX = 110, TLigComboBoxStyle AStyle = csDropDownList) {
    auto* c = PlaceControl<TLigComboBox>(W, AParent, AName, ALeft, ATop, AWidth, 21);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetCtX(ACtX);
    c->SetStyle(AStyle);
    c->OnChange = [w = W](TObject*) { w->AnyInputChanged(); };
    return c;
  }
  TLigCheckBox* Check(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                      int AWidth = 220) {
    auto* c = PlaceControl<TLigCheckBox>(W, AParent, AName, ALeft, ATop, AWidth, 18);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->OnClick = [w = W](TObject*) { w->AnyInputChanged(); };
    return c;
  }
  TLigDatePicker* Date(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                       int AWidth, int ACtX = 110) {
    auto* d = PlaceControl<TLigDatePicker>(W, AParent, AName, ALeft, ATop, AWidth, 21);
    d->SetCaption(QString::fromUtf8(ACaption));
    d->SetCtX(ACtX);
    d->OnChange = [w = W](TObject*) { w->AnyInputChanged(); };
    return d;
  }
  // A column of check boxes, one below the other.
  struct TBox {
    TLigCheckBox** Box;
    const char* Name;
    const char* Caption;
  };
  void Checks(TWinControl* AParent, std::initializer_list<TBox> ABoxes, int ALeft, int ATop, int AStep, int AWidth) {
    for (const TBox& d : ABoxes) {
      *d.Box = Check(AParent, d.Name, d.Caption, ALeft, ATop, AWidth);
      ATop += AStep;
    }
  }
  TLigMemo* Memo(TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth, int AHeight,
                 bool AReadOnly = false) {
    auto* m = PlaceControl<TLigMemo>(W, AParent, AName, ALeft, ATop, AWidth, AHeight);
    if (AReadOnly)
      m->SetReadOnly(true);
    else
      m->OnChange = [w = W](TObject*) { w->AnyInputChanged(); };
    return m;
  }
  TLigLabel* Label(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth) {
    auto* l = PlaceControl<TLigLabel>(W, AParent, AName, ALeft, ATop, AWidth, 18);
    l->SetCaption(QString::fromUtf8(ACaption));
    return l;
  }
  TLigBitBtn* Button(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                     std::function<void()> AClick, const char* AHint = nullptr) {
    auto* b = PlaceControl<TLigBitBtn>(W, AParent, AName, ALeft, ATop, AWidth, 23);
    b->SetCaption(QString::fromUtf8(ACaption));
    if (AHint) {
      b->SetHint(QString::fromUtf8(AHint));
      b->SetShowHint(true);
    }
    b->OnClick = [AClick](TObject*) { AClick(); };
    return b;
  }
  TLigAdvPage* Page(TLigAdvPages* APages, const char* AName, const char* ACaption) {
    auto* p = Make<TLigAdvPage>(W);
    p->SetName(QString::fromLatin1(AName));
    p->SetAdvPages(APages);
    p->SetCaption(QString::fromUtf8(ACaption));
    return p;
  }
  TLigGroupBox* Group(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                      int AHeight) {
    auto* g = PlaceControl<TLigGroupBox>(W, AParent, AName, ALeft, ATop, AWidth, AHeight);
    g->SetCaption(QString::fromUtf8(ACaption));
    return g;
  }
  TLigPanel* Cover(TWinControl* AParent, const char* AName, const char* ACaption) {
    auto* p = PlaceControl<TLigPanel>(W, AParent, AName, 0, 0, 100, 100);
    p->SetAlign(alClient);
    p->SetCaption(QString::fromUtf8(ACaption));
    return p;
  }
};

void SetShown(TLigAdvPage* APage, bool AShown) {
  if (APage) APage->SetTabVisible(AShown);
}

}  // namespace

TfrmEnrCandidateAE::TfrmEnrCandidateAE(TComponent* AOwner) : TLigForm(AOwner) {}

int TfrmEnrCandidateAE::RecrType() const { return TASettings() ? TASettings()->iRecrType() : -1; }

void TfrmEnrCandidateAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  BeginLoading();
  SetCaption(QStringLiteral("Rekrutacja"));
  SetBounds(0, 0, 906, 611);
  Position = poScreenCenter;
  BuildHeaderAndPages();
  BuildAdministration();
  BuildPapers();
  BuildDocs();
  BuildPreferences();
  BuildVQZ();
  BuildGridsAndSupplement();
  EndLoading();

  auto done = qScopeGuard([this] { SetModified(false); });
  // 1. The initial state.
  FEditAccessRight = true;
  FPaintDBRec = false;
  WinType = wtNone;
  LigGrid = nullptr;
  WhoID = QStringLiteral("0");
  AlbumAutoGenerated = false;
  FCurrentSurveyDic = 0;
  TOOL_GetCandNoFieldName(FEnrNumString);
  // 2., 3. The grids; the account frame is a covered seam.
  SetUpSurveyGrid(gSurvey, false);
  SetUpSurveyGrid(gSurveyPreference, true);
  ActiveSurveyGrid = gSurvey;
  // 4. The controls' defaults.
  ClearControls(this);
  SetAddDefaults();
  // 5. The album generator.
  albumGenerateFunction =
      TSettings::StrDef(QStringLiteral("ALBUM_NO_GENERATOR"), QStringLiteral("LAST_NUMBER")) == QLatin1String("LAST_NUMBER")
          ? TAlbumGenerateFunction(AssignNextAlbumNumber)
          : TAlbumGenerateFunction(AssignFreeAlbumNumber);
  // 6., 7. The frames and their events.
  CreateFrames();
  // 8. Every page laid out once.
  PageControl->SetActivePageIndex(1);
  PageControl->SetActivePageIndex(0);
  pcEducation->SetActivePageIndex(1);
  pcEducation->SetActivePageIndex(0);
  // 9.
  ReloadConfig();
}

void TfrmEnrCandidateAE::BuildHeaderAndPages() {
  TBuilder b{this};
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 906, 28);
  pHeader->SetAlign(alTop);
  lCandIdentCaption = b.Label(pHeader, "lCandIdentCaption", "Kandydat:", 8, 5, 70);
  lCandIdent = b.Label(pHeader, "lCandIdent", "- - -", 80, 5, 700);
  pSmallNavig = PlaceControl<TLigPanel>(this, pHeader, "pSmallNavig", 818, 2, 84, 24);
  btnPrev = b.Button(pSmallNavig, "btnPrev", "<", 2, 0, 38, [this] { btnPrevClick(); }, "Poprzedni kandydat na liście");
  btnNext = b.Button(pSmallNavig, "btnNext", ">", 44, 0, 38, [this] { btnNextClick(); }, "Następny kandydat na liście");

  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 571, 906, 40);
  pButtons->SetAlign(alBottom);
  ActionList = Make<TActionList>(this);
  ActionList->SetName(QStringLiteral("ActionList"));
  const auto action = [this](const char* AName, const char* ACaption, std::function<void()> AExecute,
                             std::function<void()> AUpdate) {
    auto* a = Make<TAction>(this);
    a->SetName(QString::fromLatin1(AName));
    a->SetActionList(ActionList);
    a->SetCaption(QString::fromUtf8(ACaption));
    a->OnExecute = [AExecute](TObject*) { AExecute(); };
    a->OnUpdate = [AUpdate](TObject*) { AUpdate(); };
    return a;
  };
  aSave = action("aSave", "&Zapisz", [this] { aSaveExecute(); }, [this] { aSaveUpdate(); });
  aSave->SetHint(QStringLiteral("Zapis danych"));
  aSave->ShortCut = TextToShortCut(QStringLiteral("Ctrl+Enter"));
  aSave->SetEnabled(false);
  aClose = action("aClose", "Zamknij", [this] { aCloseExecute(); }, [this] { aCloseUpdate(); });
  aClose->ShortCut = TextToShortCut(QStringLiteral("Esc"));
  btnSave = PlaceControl<TLigBitBtn>(this, pButtons, "btnSave", 686, 8, 100, 25);
  btnSave->SetAction(aSave);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 796, 8, 100, 25);
  btnClose->SetAction(aClose);

  PageControl = PlaceControl<TLigAdvPages>(this, this, "PageControl", 0, 28, 906, 543);
  PageControl->SetAlign(alClient);
  tsAdministration = b.Page(PageControl, "tsAdministration", "Główne");
  tsPersonal = b.Page(PageControl, "tsPersonal", "Personalia");
  tsSSchool = b.Page(PageControl, "tsSSchool", "Edukacja");
  tsWKU = b.Page(PageControl, "tsWKU", "WKU");
  tsPreferences = b.Page(PageControl, "tsPreferences", "Preferencje");
  tsPapers = b.Page(PageControl, "tsPapers", "Dokumenty");
  tsDocs = b.Page(PageControl, "tsDocs", "Dokumenty");
  tsVQZ = b.Page(PageControl, "tsVQZ", "VQZ");
  tsEnrPoints = b.Page(PageControl, "tsEnrPoints", "Punkty");
  tsSurvey = b.Page(PageControl, "tsSurvey", "Ankieta");
  tsSuplement = b.Page(PageControl, "tsSuplement", "Konto, Umowa, Warunki");
  tsSuplement->SetHint(QStringLiteral("Warunki przyjęcia"));

  pcEducation = PlaceControl<TLigAdvPages>(this, tsSSchool, "pcEducation", 0, 0, 900, 500);
  pcEducation->SetAlign(alClient);
  tsSSchool1 = b.Page(pcEducation, "tsSSchool1", "Szkoła średnia");
  tsSSchool2 = b.Page(pcEducation, "tsSSchool2", "Pozostałe szkoły średnie");
  tsCurrentStudy = b.Page(pcEducation, "tsCurrentStudy", "Obecne studia");
  tsPrevStudies = b.Page(pcEducation, "tsPrevStudies", "Poprzednie studia");
  tsPrevUnvs = b.Page(pcEducation, "tsPrevUnvs", "Pozostałe uczelnie");
  pcPrevStudy = PlaceControl<TLigAdvPages>(this, tsPrevStudies, "pcPrevStudy", 0, 0, 890, 460);
  pcPrevStudy->SetAlign(alClient);
  tsPrevStudy1 = b.Page(pcPrevStudy, "tsPrevStudy1", "I stopień");
  tsPrevStudy2 = b.Page(pcPrevStudy, "tsPrevStudy2", "II stopień");
}

void TfrmEnrCandidateAE::BuildAdministration() {
  TBuilder b{this};
  TLigAdvPage* p = tsAdministration;
  cbRecKind = b.Combo(p, "cbRecKind", "Rodzaj kand. :", 8, 8, 290, 125);
  TOOL_FillCombo(cbRecKind, QStringLiteral("3\r\n103"), QStringLiteral("Kandydat\r\nArchiwalny kandydat"), 0);
  odpDate = b.Date(p, "odpDate", "Data przyj. dok. :", 8, 34, 290, 125);
  odpStartDate = b.Date(p, "odpStartDate", "Data rozpoczęcia :", 8, 60, 290, 125);
  ocbRecruitment = b.Combo(p, "ocbRecruitment", "Nabór :", 310, 8, 290);
  ocbRecruitment->SetRequired(true);
  ocbRecruitment->OnChange = [this](TObject*) { ocbRecruitmentChange(); };
  ocbSemester = b.Combo(p, "ocbSemester", "Na semestr :", 310, 34, 290);
  ocbSemester->SetRequired(true);
  eCandNo = b.Edit(p, "eCandNo", "Nr kandydata :", 310, 60, 230, 10);
  eCandNo->SetRequired(true);
  eCandNo->SetDataType(edtPrefixCode);
  eCandNo->SetCharCase(ecUpperCase);
  eCandNo->OnChange = [this](TObject*) { eNameChange(); };
  eCandNo->OnValidate = [this](TObject*, bool& ACorrect, QString& AError) { ACorrect = eCandNoValidate(AError); };
  btnNewCandNo = b.Button(p, "btnNewCandNo", "Nowy", 544, 59, 56, [this] { btnNewCandNoClick(); },
                          "Sugeruje najbliższy wolny numer kandydata");
  eName = b.Edit(p, "eName", "Nazwisko :", 8, 90, 290, 30, 125);
  eName->SetRequired(true);
  eName->SetCharCase(ecUpperCase);
  eName->OnChange = [this](TObject*) { eNameChange(); };
  ocbFirstname = b.Combo(p, "ocbFirstname", "Imiona :", 310, 90, 180, 60, csDropDown);
  ocbFirstname->SetRequired(true);
  ocbFirstname->SetCharCase(ecUpperCase);
  ocbFirstname->OnChange = [this](TObject*) { eNameChange(); };
  ocbFirstname2 = b.Combo(p, "ocbFirstname2", "", 494, 90, 106, 0, csDropDown);
  ocbFirstname2->SetCharCase(ecUpperCase);

  pCommonAdmin = PlaceControl<TLigPanel>(this, p, "pCommonAdmin", 610, 4, 284, 200);
  chbAccepted = b.Check(pCommonAdmin, "chbAccepted", "Przyjęty", 8, 6, 120);
  chbAccepted->OnClick = [this](TObject*) { chbAcceptedClick(); };
  cbAuditing = b.Check(pCommonAdmin, "cbAuditing", "Wolny słuchacz", 140, 6, 140);
  eAlbum = b.Edit(pCommonAdmin, "eAlbum", "Nr albumu :", 8, 30, 210, 8, 100);
  eAlbum->SetDataType(edtCardinal);
  eAlbum->OnValidate = [this](TObject*, bool& ACorrect, QString& AError) { ACorrect = eAlbumValidate(AError); };
  eAlbum->OnKeyPress = [this](TObject*, QChar&) { AlbumAutoGenerated = false; };
  btnSuggestAlbum = b.Button(pCommonAdmin, "btnSuggestAlbum", "Nowy", 222, 29, 56, [this] { FindFreeAlbum(); },
                             "Sugeruje najbliższy wolny numer albumu");
  eDegNo = b.Edit(pCommonAdmin, "eDegNo", "Nr fakultetu :", 8, 56, 140, 1, 100);
  eDegNo->SetDataType(edtCardinal);
  eDegNo->OnKeyPress = [this](TObject*, QChar&) { AlbumAutoGenerated = false; };
  eFinancialNo = b.Edit(pCommonAdmin, "eFinancialNo", "Nr finansowy :", 8, 82, 210, 20, 100);
  eFinancialNo->SetDataType(edtPrefixCode);
  eFinancialNo->SetCharCase(ecUpperCase);
  eFinancialNo->OnValidate = [this](TObject*, bool& ACorrect, QString& AError) {
    ACorrect = eFinancialNoValidate(AError);
  };
  btnSuggestFinNo = b.Button(pCommonAdmin, "btnSuggestFinNo", "Nowy", 222, 81, 56, [this] { btnSuggestFinNoClick(); },
                             "Sugeruje najbliższy wolny numer finansowy");
  chbResign = b.Check(pCommonAdmin, "chbResign", "Rezygnacja", 8, 112, 120);
  chbResign->OnClick = [this](TObject*) { chbResignClick(); };
  odpResignDate = b.Date(pCommonAdmin, "odpResignDate", "Data rezygnacji :", 8, 136, 270, 120);

  pAdminPoints = PlaceControl<TLigPanel>(this, p, "pAdminPoints", 610, 210, 284, 170);
  chbFitnessExam = b.Check(pAdminPoints, "chbFitnessExam", "Egzamin sprawn.", 8, 6, 130);
  chbCombinedGCSE = b.Check(pAdminPoints, "chbCombinedGCSE", "Łączona matura", 140, 6, 140);
  eScoreIView = b.Edit(pAdminPoints, "eScoreIView", "Punkty za rozm. :", 8, 30, 270, 10, 135);
  eScoreAdd = b.Edit(pAdminPoints, "eScoreAdd", "Punkty dodatkowe :", 8, 56, 270, 10, 135);
  eScoreTotal = b.Edit(pAdminPoints, "eScoreTotal", "Suma punktów :", 8, 82, 270, 10, 135);
  for (TLigEdit* e : {eScoreIView, eScoreAdd, eScoreTotal}) e->SetDataType(edtFloatPositive);
  b.Label(pAdminPoints, "lScoreCaption", "Punkty :", 8, 112, 60);
  dsEnrScoreTotal = b.Label(pAdminPoints, "dsEnrScoreTotal", "0", 70, 112, 80);
  lCalcMethod = b.Label(pAdminPoints, "lCalcMethod", "Liczona automatycznie", 150, 112, 130);
  cbPrimSourceEx = b.Combo(p, "cbPrimSourceEx", "Główne źródło dochodu :", 8, 116, 592, 170);
}

void TfrmEnrCandidateAE::BuildPapers() {
  TBuilder b{this};
  TLigAdvPage* p = tsPapers;
  b.Checks(p, {{&chbGCSE, "chbGCSE", "Świadectwo maturalne"},       {&chbGCSE_oryg, "chbGCSE_oryg", "Świadectwo maturalne - oryg."},
      {&chbUnivDegree, "chbUnivDegree", "Dyplom ukończenia"}, {&chbQuestionnaire, "chbQuestionnaire", "Kwestionariusz"},
      {&chbContract, "chbContract", "Umowa"},               {&chbExamination, "chbExamination", "Badania lekarskie"},
      {&chbPhotos, "chbPhotos", "Zdjęcia"},                 {&chbPaymentReceipt, "chbPaymentReceipt", "Wpisowe"},
      {&chbApplication, "chbApplication", "Podanie"},       {&chbPersonalData, "chbPersonalData", "Wypis dow. osobistego"},
      {&chbKW, "chbKW", "Książeczka wojskowa"},             {&chbDoubleDocs, "chbDoubleDocs", "Podwójne dokumenty"}},
           8, 8, 22, 220);
  chbContract->OnClick = [this](TObject*) {
    chbContractSupplied->SetChecked(chbContract->Checked());
    AnyInputChanged();
  };
  chbInteview = b.Check(p, "chbInteview", "Rozmowa kwalifikacyjna", 260, 8);
  chbInteview->OnClick = [this](TObject*) { chbInteviewClick(); };
  odtfInterviewTime = PlaceControl<TLigDateTimeFilter>(this, p, "odtfInterviewTime", 260, 32, 300, 21);
  odtfInterviewTime->SetCaption(QStringLiteral("Termin :"));
  odtfInterviewTime->SetCtX(90);
  odtfInterviewTime->OnChange = [this](TObject*) { AnyInputChanged(); };
  ocbInfSource = b.Combo(p, "ocbInfSource", "Źródło informacji :", 260, 64, 340, 130);
  ocbLang1 = b.Combo(p, "ocbLang1", "Język 1 :", 260, 90, 240, 130);
  ocbLang1Lev = b.Combo(p, "ocbLang1Lev", "Poziom :", 510, 90, 170, 60);
  ocbLang2 = b.Combo(p, "ocbLang2", "Język 2 :", 260, 116, 240, 130);
  ocbLang2Lev = b.Combo(p, "ocbLang2Lev", "Poziom :", 510, 116, 170, 60);
  b.Label(p, "lNotes", "Uwagi :", 260, 148, 60);
  eNotes = b.Memo(p, "eNotes", 260, 168, 420, 80);
  eNotes->SetMaxLength(200);
}

void TfrmEnrCandidateAE::BuildDocs() {
  TBuilder b{this};
  TLigAdvPage* p = tsDocs;
  oeCEMNo = b.Edit(p, "oeCEMNo", "Numer CEM :", 8, 8, 260, 20);
  oeCEMNo->SetDataType(edtCardinal);
  ocbOmmitRecrRules = b.Check(p, "ocbOmmitRecrRules", "Pominięcie zasad rekrutacji", 290, 10, 220);
  gbTDDocs = b.Group(p, "gbTDDocs", "Dokumenty", 8, 40, 300, 330);
  b.Checks(gbTDDocs, {{&cbTDCertificate, "cbTDCertificate", "Świadectwo ukończenia"},
      {&cbTDGCSE, "cbTDGCSE", "Świadectwo dojrzałości"},
      {&cbTDQuestionnaire, "cbTDQuestionnaire", "Kwestionariusz"},
      {&cbTDForm, "cbTDForm", "Formularz"},
      {&cbTDExamination, "cbTDExamination", "Zaświadczenie lekarskie"},
      {&cbTDExam, "cbTDExam", "Orzeczenie lekarskie"},
      {&cbTDPhotos, "cbTDPhotos", "4 zdjęcia"},
      {&cbTDPhoto, "cbTDPhoto", "Fotografie"},
      {&cbTDPayConf, "cbTDPayConf", "Dowód zapłaty za egzamin"},
      {&cbTDPaymentReceipt, "cbTDPaymentReceipt", "Dowód wpłaty"},
      {&cbTDApplication, "cbTDApplication", "Podanie"},
      {&cbTDPersonalDT, "cbTDPersonalDT", "Wypis (ksero) dowodu"},
      {&cbTDPersonalID, "cbTDPersonalID", "Kserokpia dowodu osobistego"},
      {&cbTDEnvelope, "cbTDEnvelope", "Koperta A4 z adresem zwr."},
      {&cbTDFolder, "cbTDFolder", "Teczka na dokumenty"},
      {&cbTDStudyDeclaration, "cbTDStudyDeclaration", "Owiadczenie o studiowaniu"},
      {&cbTDDiplomaTranscript, "cbTDDiplomaTranscript", "Dyplom"}},
           8, 20, 18, 280);
  gbKVDDocs = b.Group(p, "gbKVDDocs", "Dokumenty KVD", 316, 40, 280, 130);
  b.Checks(gbKVDDocs, {{&ocbKVDKusrsyDosk, "ocbKVDKusrsyDosk", "Kursy doskonalące"},
      {&ocbKVDDyplomZaw, "ocbKVDDyplomZaw", "Dyplom zawodowy"},
      {&ocbKVDPrawoWykZaw, "ocbKVDPrawoWykZaw", "Prawo wykonywania zawodu"},
      {&ocbKVDZaswZatr, "ocbKVDZaswZatr", "Zaświadczenie o zatrudnieniu"},
      {&ocbKVDSpecjZaw, "ocbKVDSpecjZaw", "Specjalizacja zawodu"}},
           8, 20, 20, 260);
  gbOlimpic = b.Group(p, "gbOlimpic", "Olimpiady", 316, 176, 280, 200);
  static const char* const olympiads[][2] = {
      {"cbOlimpBiology", "Biologia"},          {"cbOlimpPhysics", "Fizyka"},
      {"cbOlimpChemistry", "Chemia"},          {"cbOlimpMaths", "Matematyka"},
      {"cbOlimpAstronomy", "Astronomia"},      {"cbOlimpIT", "Informatyka"},
      {"cbOlimpGeography", "Geografia"},       {"cbOlimpEcology", "Ekologia"},
      {"cbOlimpConstruct", "Budownictwo"},     {"cbOlimpGeoCart", "Geodezja i kartografia"},
      {"cbOlimpTechnicalKnowledge", "Wiedza techniczna"}, {"cbOlimpFoodOlimp", "Żywność"},
      {"cbOlimpFoodProdKnowledge", "Wiedza o żywności"},  {"cbOlimpAgrar", "Wiedzy i umiejętności roln."},
  };
  pOlMore = PlaceControl<TLigPanel>(this, gbOlimpic, "pOlMore", 140, 16, 136, 180);
  for (int i = 0; i < 14; ++i)
    cbOlimp[i] = b.Check(i < 5 ? static_cast<TWinControl*>(gbOlimpic) : pOlMore, olympiads[i][0], olympiads[i][1],
                         i < 5 ? 8 : 2, i < 5 ? 20 + i * 20 : (i - 5) * 19, i < 5 ? 130 : 134);
  chbDeclareStudy = b.Check(gbOlimpic, "chbDeclareStudy", "Deklaracja podjęcia studiów", 8, 130, 130);
  gbLang = b.Group(p, "gbLang", "Języki", 604, 40, 290, 80);
  cbLang1All = b.Combo(gbLang, "cbLang1All", "Język 1 :", 8, 20, 270, 70);
  cbLang1LevAll = b.Combo(gbLang, "cbLang1LevAll", "Poziom :", 8, 46, 270, 70);
}

void TfrmEnrCandidateAE::BuildPreferences() {
  TBuilder b{this};
  TLigAdvPage* p = tsPreferences;
  for (int i = 0; i < 3; ++i) {
    const QByteArray group = "gbPref" + QByteArray::number(i + 1);
    const QByteArray caption = "Preferencja " + QByteArray::number(i + 1);
    TLigGroupBox* g = b.Group(p, group.constData(), caption.constData(), 8, 8 + i * 140, 580, 134);
    auto* f = Make<TframeStudentPreference>(this);
    f->SetName(i == 0 ? QStringLiteral("FrameStudentPreference1") : QStringLiteral("frameStudentPreference%1").arg(i + 1));
    f->SetParent(g);
    f->SetLeft(8);
    f->SetTop(18);
    f->OnPrefChange = [this, i] { PrefChange(i); };
    f->OnCopyToMain = [this, i] { CopyPrefToMain(i); };
    Prefs[i] = f;
  }
  chbAllowParttime = b.Check(p, "chbAllowParttime", "Deklaracja - zgoda na st. niestacjonarne", 600, 8, 290);
  gboxBranchesJXq = b.Group(p, "gboxBranchesJXq", "Filie JXq (pola z plików DBF)", 600, 40, 290, 110);
  ocbJXQ_Branch1 = b.Combo(gboxBranchesJXq, "ocbJXQ_Branch1", "Filia 1 :", 8, 20, 270, 70);
  ocbJXQ_Branch2 = b.Combo(gboxBranchesJXq, "ocbJXQ_Branch2", "Filia 2 :", 8, 46, 270, 70);
  ocbJXQ_Branch3 = b.Combo(gboxBranchesJXq, "ocbJXQ_Branch3", "Filia 3 :", 8, 72, 270, 70);
}

void TfrmEnrCandidateAE::BuildVQZ() {
  TBuilder b{this};
  TLigAdvPage* p = tsVQZ;
  chbGCSE_handIn = b.Check(p, "chbGCSE_handIn", "złożenie świad. mat.", 8, 8, 170);
  odpGCSE_handIn = b.Date(p, "odpGCSE_handIn", "", 180, 6, 130, 0);
  chbExaminationCard = b.Check(p, "chbExaminationCard", "karta badań", 8, 32);
  chbAcceptedByDoctor = b.Check(p, "chbAcceptedByDoctor", "zdolny", 8, 54);
  chbObligation = b.Check(p, "chbObligation", "zobowiązanie", 8, 76);
  chbPayed = b.Check(p, "chbPayed", "dokonana wpłata", 8, 98);
  chbInternatGCSE = b.Check(p, "chbInternatGCSE", "matura IB", 8, 120);
  chbInternatGCSE->SetEnabled(false);
  ocbVQZ_ClassType = b.Combo(p, "ocbVQZ_ClassType", "Klasa sportowa :", 330, 8, 300, 120);
  cmbVQZ_Discipline = b.Combo(p, "cmbVQZ_Discipline", "Dyscyplina :", 330, 34, 300, 120, csDropDown);
  ocbVQZ_Lang = b.Combo(p, "ocbVQZ_Lang", "J.obcy na stud. :", 330, 60, 300, 120);
  eEmploymentPoints = b.Edit(p, "eEmploymentPoints", "Za pracę :", 330, 90, 220, 2, 120);
  eEmploymentPoints->SetDataType(edtFloatPositive);
  ePointsTotal = b.Edit(p, "ePointsTotal", "Suma punktów :", 330, 116, 220, 9, 120);
  ePointsTotal->SetDataType(edtFloat);
  ePrefPoints = b.Edit(p, "ePrefPoints", "Preferencyjne :", 330, 142, 220, 0, 120);
  ePrefPoints->SetDataType(edtFloat);
  eGCSEPoints = b.Edit(p, "eGCSEPoints", "Matura :", 330, 168, 220, 0, 120);
  eGCSEPoints->SetDataType(edtFloat);
  eVQZ_Points1 = b.Edit(p, "eVQZ_Points1", "Egzamin 1 :", 330, 194, 220, 7, 120);
  eVQZ_Points2 = b.Edit(p, "eVQZ_Points2", "Egzamin 2 :", 330, 220, 220, 7, 120);
  for (TLigEdit* e : {eVQZ_Points1, eVQZ_Points2}) e->SetDataType(edtFloatPositive);
  for (TLigEdit* e : {ePointsTotal, eEmploymentPoints, eVQZ_Points1, eVQZ_Points2, eGCSEPoints, ePrefPoints})
    e->SetEnabled(false);

  pVQZ_Fizjoterapia = PlaceControl<TLigPanel>(this, p, "pVQZ_Fizjoterapia", 8, 260, 440, 120);
  chbVQZ_StudFizjo = b.Check(pVQZ_Fizjoterapia, "chbVQZ_StudFizjo", "studia med. fizjot.", 4, 4);
  chbExcusedTotally = b.Check(pVQZ_Fizjoterapia, "chbExcusedTotally", "zwolnienie całkowite", 4, 26);
  chbSportClass = b.Check(pVQZ_Fizjoterapia, "chbSportClass", "klasa sportowa", 4, 48);
  chbOlimpFizjo = b.Check(pVQZ_Fizjoterapia, "chbOlimpFizjo", "laureat olimpiady", 4, 70);
  pVQZ_WychFiz = PlaceControl<TLigPanel>(this, p, "pVQZ_WychFiz", 450, 260, 440, 230);
  chbWF_doubledocs = b.Check(pVQZ_WychFiz, "chbWF_doubledocs", "Podwójne dokumenty", 4, 4);
  memWF_doubledocs = b.Memo(pVQZ_WychFiz, "memWF_doubledocs", 230, 4, 200, 40);
  memWF_doubledocs->SetMaxLength(200);
  chbTwoLanguageSS = b.Check(pVQZ_WychFiz, "chbTwoLanguageSS", "2 języczna (szk.śr.)", 4, 48);
  chbSportKlasyf3Year = b.Check(pVQZ_WychFiz, "chbSportKlasyf3Year", "sport klasyf. (min. 3 lata)", 4, 70);
  chbMarksCertificate = b.Check(pVQZ_WychFiz, "chbMarksCertificate", "zaświadczenie o ocenach", 4, 92);
  chbAppeal = b.Check(pVQZ_WychFiz, "chbAppeal", "odwołanie", 4, 114);
  chbChampionClass = b.Check(pVQZ_WychFiz, "chbChampionClass", "klasa mistrzowska", 4, 136);
  chbSportClass1 = b.Check(pVQZ_WychFiz, "chbSportClass1", "klasa sportowa I", 4, 158);
  chbSportClass2 = b.Check(pVQZ_WychFiz, "chbSportClass2", "klasa sportowa II", 4, 180);
  chbVeryGoodGCSE = b.Check(pVQZ_WychFiz, "chbVeryGoodGCSE", "świadectwo z wyróż.", 230, 136, 200);
  chbVQZ_DeclAZS = b.Check(pVQZ_WychFiz, "chbVQZ_DeclAZS", "+ deklar. AZS", 230, 158, 200);
  chbOlimpWF = b.Check(pVQZ_WychFiz, "chbOlimpWF", "laureat olimpiady", 230, 180, 200);
}

void TfrmEnrCandidateAE::BuildGridsAndSupplement() {
  TBuilder b{this};
  // "Pozostałe szkoły średnie"
  ogSSchools2 = PlaceControl<TLigGrid>(this, tsSSchool2, "ogSSchools2", 8, 8, 880, 300);
  ogSSchools2->SetGridColumns(QStringLiteral("NAME,PLACE,ENDYEAR"), QStringLiteral("ID,REGON,SS_TYPE,GCSE_NO,GCSE_FC,GCSE_DATE"),
                              QStringLiteral("Szkoła,Miejscowość,Rok ukończenia"));
  ogSSchools2->DefineSQL_Fields(
      QStringLiteral("SS.NAME, SS.PLACE, AD.ENDYEAR, AD.ID, AD.REGON, AD.SS_TYPE, AD.GCSE_NO, AD.GCSE_FC, AD.GCSE_DATE"),
      QStringLiteral("NAME,PLACE,ENDYEAR,ID,REGON,SS_TYPE,GCSE_NO,GCSE_FC,GCSE_DATE"));
  ogSSchools2->SQL_Table = QStringLiteral("E_ADDITIONAL_SSCHOOLS AD LEFT JOIN E_SSCHOOLS SS ON AD.REGON = SS.ID");
  ogSSchools2->SQL_Filter = QStringLiteral("AD.STUDENT_ID='-1'");
  ogSSchools2->SortSchemeList()->Clear();
  ogSSchools2->SortSchemeList()->AddScheme(QStringLiteral("Chronologicznie (od najdawniejszej)"), {"ENDYEAR", "ID"},
                                           {"AD.ENDYEAR", "AD.ID"}, {"0", "0"}, {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  ogSSchools2->SortSchemeList()->AddScheme(QStringLiteral("Chronologicznie (od najmłodszej)"), {"ENDYEAR", "ID"},
                                           {"AD.ENDYEAR", "AD.ID"}, {"0", "0"}, {dtInteger, dtInteger}, {sdDesc, sdAsc}, true);
  ogSSchools2->QuietChangeSortScheme(0);
  ogSSchools2->DefineKeyColumns(QStringLiteral("ID"));

  // "Punkty": the results grid; its points handlers are the points page's.
  ogRecrPoints = PlaceControl<TLigGrid>(this, tsEnrPoints, "ogRecrPoints", 8, 8, 880, 480);
  ogRecrPoints->SetGridColumns(QStringLiteral("EXAM_NAME,EXAM_TYPE_NAME,POINTS"), QStringLiteral("ID"),
                               QStringLiteral("Przedmiot,Rodzaj,Punkty"));
  ogRecrPoints->DefineSQL_Fields(QStringLiteral("P.ID, EX.EXAM_NAME, EX.EXAM_TYPE_NAME, P.POINTS"),
                                 QStringLiteral("ID,EXAM_NAME,EXAM_TYPE_NAME,POINTS"));
  ogRecrPoints->SQL_Table = QStringLiteral(
      "ENR_POINTS P LEFT JOIN V_EXAMS EX ON (P.CD_EXAM_NAME = EX.CD_EXAM_NAME AND P.CD_EXAM_TYPE = EX.CD_EXAM_TYPE)");
  ogRecrPoints->SQL_Filter = QStringLiteral("P.ENR_CAND_ID = -1");
  ogRecrPoints->SortSchemeList()->Clear();
  ogRecrPoints->SortSchemeList()->AddScheme(QStringLiteral("Przedmiot"), {"ID"}, {"P.ID"}, {"0"}, {dtInteger}, {sdAsc},
                                            true);
  ogRecrPoints->QuietChangeSortScheme(0);
  ogRecrPoints->DefineKeyColumns(QStringLiteral("ID"));
  pRecrPointsShell = b.Cover(tsEnrPoints, "pRecrPointsShell", "Panel jest dostępny po zapisaniu kandydata");

  // "Ankieta"
  pcSurveyDetails = PlaceControl<TLigAdvPages>(this, tsSurvey, "pcSurveyDetails", 0, 0, 900, 400);
  tsSurveyPref = b.Page(pcSurveyDetails, "tsSurveyPref", "Pytania preferencyjne");
  tsSurveyGeneral = b.Page(pcSurveyDetails, "tsSurveyGeneral", "Pytania Ogólne");
  gSurveyPreference = PlaceControl<TLigGrid>(this, tsSurveyPref, "gSurveyPreference", 4, 4, 880, 360);
  gSurvey = PlaceControl<TLigGrid>(this, tsSurveyGeneral, "gSurvey", 4, 4, 880, 360);
  for (TLigAdvPage* page : {tsSurveyPref, tsSurveyGeneral})
    page->OnEnterPage = [this](TObject*, TLigAdvPage*) { SurveyPageChange(); };
  lGroup = b.Label(tsSurvey, "lGroup", "", 8, 408, 300);
  lQuestion = b.Label(tsSurvey, "lQuestion", "", 8, 430, 880);
  cbAnswer = b.Combo(tsSurvey, "cbAnswer", "Odpowiedź :", 8, 456, 500, 90);
  cbAnswer->OnChange = nullptr;
  cbAnswer->SetEnabled(false);
  btnAnswerSave = b.Button(tsSurvey, "btnAnswerSave", "Zapisz odpowiedź", 520, 455, 140, [this] { gSurveySQLUpdate(); });
  pSurveyShell = b.Cover(tsSurvey, "pSurveyShell", "Panel jest dostępny po zapisaniu kandydata");

  // "Konto, Umowa, Warunki"
  TLigAdvPage* s = tsSuplement;
  TLigGroupBox* cond = b.Group(s, "gbAcceptCond", "Warunki przyjęcia na uczelnię (do suplementu)", 8, 8, 440, 330);
  ocbEnrAcceptCond = b.Combo(cond, "ocbEnrAcceptCond", "", 8, 20, 420, 0);
  ocbEnrAcceptCond->OnChange = [this](TObject*) { ocbEnrAcceptCondChange(); };
  const struct {
    TLigMemo** Memo;
    const char* Name;
    const char* Caption;
  } memos[] = {{&mAcceptCondTxt, "mAcceptCondTxt", "W jęz. polskim:"},
               {&mEngAcceptCondTxt, "mEngAcceptCondTxt", "W jęz. angielskim:"},
               {&mGerAcceptCondTxt, "mGerAcceptCondTxt", "W jęz. niemieckim:"},
               {&mFraAcceptCondTxt, "mFraAcceptCondTxt", "W jęz. francuskim:"}};
  int top = 48;
  for (const auto& m : memos) {
    b.Label(cond, (QByteArray("l") + m.Name).constData(), m.Caption, 8, top, 200);
    *m.Memo = b.Memo(cond, m.Name, 8, top + 18, 420, 48, true);
    top += 68;
  }
  TLigGroupBox* contract = b.Group(s, "gbContract", "Umowa", 456, 8, 436, 130);
  chbContractSupplied = b.Check(contract, "chbContractSupplied", "Dostarczono do uczelni", 8, 20, 200);
  chbContractSupplied->OnClick = [this](TObject*) { chbContractSuppliedClick(); };
  dpContractSupDate = b.Date(contract, "dpContractSupDate", "Data :", 210, 18, 210, 50);
  dpSignDate = b.Date(contract, "dpSignDate", "Podpisano :", 8, 46, 412, 100);
  eCntrNumber = b.Edit(contract, "eCntrNumber", "Numer :", 8, 72, 412, 30, 100);
  TLigGroupBox* accounts = b.Group(s, "gbAccounts", "Konto osobiste", 456, 146, 436, 100);
  pPersonalAccShell = b.Cover(accounts, "pPersonalAccShell", "Konta bankowe kandydata nie są dostępne w tej wersji");
  btnPersonalAccModify = b.Button(accounts, "btnPersonalAccModify", "Zmień", 350, 70, 76, [] {});
  btnPersonalAccModify->SetEnabled(false);
  TLigGroupBox* vacc = b.Group(s, "gbVAcc", "Konto wirtualne", 456, 254, 436, 100);
  pVAccShell = b.Cover(vacc, "pVAccShell", "Panel jest dostępny dla przyjętych kandydatów");
}

void TfrmEnrCandidateAE::SetUpSurveyGrid(TLigGrid* G, bool APreference) {
  G->SetGridColumns(QStringLiteral("GRP_NAME,QUESTION_TXT,MERG_ANSWER"),
                    QStringLiteral("ANSWER_NME,Q_ID,Q_GROUP_ID,Q_DIC,CD_EXAM_NAME,CD_EXAM_TYPE,S_ANSWER,S_ANSWER_STR,"
                                   "S_ANSWER_INT,S_ANSWER_TS,S_ANSWER_FLOAT,S_ANSWER_BOOL,S_ID"),
                    QStringLiteral("Grupa,Pytanie,Odpowiedź"));
  G->DefineSQL_Fields(QStringLiteral("QG.NME, Q.QUESTION_TXT, V.NME, Q.ID, Q.GROUP_ID, Q.DIC, Q.CD_EXAM_NAME, "
                                     "Q.CD_EXAM_TYPE, S.ANSWER, S.ANSWER_STR, S.ANSWER_INT,S.ANSWER_TS,S.ANSWER_FLOAT,"
                                     "S.ANSWER_BOOL, S.ID"),
                      QStringLiteral("GRP_NAME,QUESTION_TXT,ANSWER_NME,Q_ID,Q_GROUP_ID,Q_DIC,CD_EXAM_NAME,CD_EXAM_TYPE,"
                                     "S_ANSWER,S_ANSWER_STR,S_ANSWER_INT,S_ANSWER_TS,S_ANSWER_FLOAT,S_ANSWER_BOOL,S_ID"));
  G->SortSchemeList()->Clear();
  G->SortSchemeList()->AddScheme(QStringLiteral("Grupa, Pytanie"), {"Q_GROUP_ID", "QUESTION_TXT", "Q_ID"},
                                 {"Q.GROUP_ID", "Q.QUESTION_TXT", "Q.ID"}, {"0", "", "0"}, {dtInteger, dtString, dtInteger},
                                 {sdAsc, sdAsc, sdAsc}, true);
  G->QuietChangeSortScheme(0);
  G->DefineKeyColumns(QStringLiteral("Q_ID"));
  G->OnAfterRequestRows = [this, G](TObject*) { gSurveyAfterRequestRows(G); };
  G->OnCurrentRowChange = [this](TObject*) { gSurveyCurrentRowChange(); };
  (void)APreference;
  PointGridsAtCandidate();
}

void TfrmEnrCandidateAE::CreateFrames() {
  const auto place = [](auto* AFrame, const char* AName, TWinControl* AParent, int ALeft, int ATop) {
    AFrame->SetName(QString::fromLatin1(AName));
    AFrame->SetParent(AParent);
    AFrame->SetLeft(ALeft);
    AFrame->SetTop(ATop);
    return AFrame;
  };
  frameStudentWKU = place(Make<TframeStudentWKU>(this), "frameStudentWKU", tsWKU, 8, 8);
  frameStudentWKU->DoCreate();
  framePrevStudy = place(Make<TframePrevStudy>(this), "framePrevStudy", tsPrevStudy1, 8, 8);
  framePrevStudy->DoCreate();
  framePrevStudySecondDegree =
      place(Make<TframePrevStudySecondDegree>(this), "framePrevStudySecondDegree", tsPrevStudy2, 8, 8);
  framePrevStudySecondDegree->DoCreate();
  frameCurrentStudy = place(Make<TframeCurrentStudy>(this), "frameCurrentStudy", tsCurrentStudy, 8, 8);
  frameStudentSSchool = place(Make<TframeStudentSSchool>(this), "frameStudentSSchool", tsSSchool1, 8, 8);
  frameStudentSSchool->DoCreate();
  frameStudentPersonal = place(Make<TframeStudentPersonal>(this), "frameStudentPersonal", tsPersonal, 8, 8);
  frameStudentPersonal->DoCreate();
  frameStudentGeneral = place(Make<TframeStudentGeneral>(this), "frameStudentGeneral", tsAdministration, 8, 150);
  frameStudentGeneral->DoCreate(true, true);
  FramePrevUnvs = place(Make<TFramePrevUnvs>(this), "FramePrevUnvs", tsPrevUnvs, 8, 8);
  FramePrevUnvs->DoCreate();
  for (TStudentDataFrame* f : std::initializer_list<TStudentDataFrame*>{
           frameStudentWKU, framePrevStudy, framePrevStudySecondDegree, frameCurrentStudy, frameStudentSSchool,
           frameStudentPersonal, frameStudentGeneral})
    f->OnModified = [this](TObject*) { AnyInputChanged(); };
  frameStudentGeneral->OnVectorChanged = [this](TObject*) { VectorChanged(); };
  frameStudentGeneral->ocbFac->OnChange = [this](TObject*) { frameStudentGeneralocbFacChange(); };
}

// ---------------------------------------------------------- configuration

void TfrmEnrCandidateAE::ReloadConfig() {
  if (!frameStudentGeneral) {
    TLigForm::ReloadConfig();
    return;
  }
  frameStudentGeneral->DBRecForReloadCfg = FEnrRecord.get();
  const auto typed = [](TLigComboBox* ACombo, const char* AName, bool AWithoutZero) {
    TOOL_FillComboFromDictionary(ACombo, QString::fromLatin1(AName), false, AWithoutZero, false, QString(), QString(), -1);
  };
  const auto generic = [](TLigComboBox* ACombo, const char* AName) {
    TOOL_FillComboFromGenericDic(ACombo, TDicManager::GetInstance().GetByName(QString::fromLatin1(AName)), false, false,
                                 false, QString(), QString(), -1);
  };
  for (TLigComboBox* c : {ocbLang1, ocbLang2, cbLang1All}) typed(c, "DIC_LANGUAGE", false);
  generic(cbLang1LevAll, "DIC_LANGLEVEL");
  typed(ocbRecruitment, "DIC_RECRUITMENT", true);
  if (const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    // The candidate's own semester stays chosen after a reload.
    const QString chosen = ocbSemester->ItemIndex() < 0 ? QString() : ocbSemester->SelectedKey();
    TOOL_FillCombo(ocbSemester, sem->IDs(WithoutZero, Actual), sem->Names(WithoutZero, Actual, false), -1);
    ocbSemester->SelectItemByKey(!chosen.isEmpty() ? chosen : TASettings() ? TASettings()->CurSem.trimmed() : QString());
  }
  generic(cbPrimSourceEx, "DIC_PRIMSOURCEEX");
  if (auto* names = TTDictionary::GetTDicForenames()) {
    const QString list = names->GetNames(TSex::sUndefined);
    for (TLigComboBox* c : {ocbFirstname, ocbFirstname2}) {
      const QString text = c->Text();
      TOOL_FillCombo(c, list, list, -1);
      c->SetText(text);
    }
  }
  {
    QStringList keys, items;
    if (TTableDictionary* d = TTDictionary::GetTDicAcceptCond())
      for (d->First(); !d->Eof(); d->NextRow()) {
        keys << d->GetAsString(QStringLiteral("CD")).trimmed();
        items << d->GetAsString(QStringLiteral("NME")).trimmed().replace(QStringLiteral("{@}"), QStringLiteral("; "));
      }
    TOOL_FillCombo(ocbEnrAcceptCond, keys.join(QStringLiteral("\r\n")), items.join(QStringLiteral("\r\n")), -1);
  }
  const int type = RecrType();
  if (type == 1 || type == 10) {
    generic(ocbInfSource, "DIC_ENRINFSOURCE");
    generic(ocbLang1Lev, "DIC_LANGLEVEL");
    generic(ocbLang2Lev, "DIC_LANGLEVEL");
  } else if (type == 2) {
    typed(ocbVQZ_Lang, "J_OBCY", false);
    typed(ocbVQZ_ClassType, "KL_SPRT", false);
    typed(cmbVQZ_Discipline, "DYSC_SP", false);
  } else if (type == 3) {
    for (TLigComboBox* c : {ocbJXQ_Branch1, ocbJXQ_Branch2, ocbJXQ_Branch3})
      TOOL_FillCombo(c, QStringLiteral("0\r\n1\r\n2\r\n3"), QStringLiteral("Harlesk\r\nOstrela\r\nMirwald\r\nDornavika"), -1);
  }
  for (TframeStudentPreference* f : Prefs) f->ReloadConfig();
  frameStudentGeneralocbFacChange();
  TLigForm::ReloadConfig();
}

void TfrmEnrCandidateAE::SetAddDefaults() {
  FbBlockCounting = true;
  FbCreating = true;
  if (ocbRecruitment->Items().Count() > 0) ocbRecruitment->SetItemIndex(0);
  eDegNo->SetText(QStringLiteral("1"));
  if (frameStudentGeneral)
    for (TLigEdit* e : {frameStudentGeneral->eSemester, frameStudentGeneral->eYear})
      if (e->Text().trimmed().isEmpty()) e->SetText(QStringLiteral("1"));
  for (TLigEdit* e : {eScoreIView, eScoreAdd, eEmploymentPoints, eVQZ_Points1, eVQZ_Points2, ePointsTotal, ePrefPoints})
    e->SetText(QStringLiteral("0"));
  cbRecKind->SetItemIndex(0);
  dsEnrScoreTotal->SetCaption(QStringLiteral("0"));
  if (RecrType() == 2) {
    pVQZ_Fizjoterapia->SetVisible(true);
    pVQZ_WychFiz->SetVisible(false);
  }
  FbBlockCounting = false;
}

// ---------------------------------------------------------------- showing

void TfrmEnrCandidateAE::DoShow() {
  TLigForm::DoShow();
  TOOL_ClearOldAlbumLocks();
  odtfInterviewTime->SetCaptionAll(QString());
  if (FEnrRecord) FEnrRecord->SetSQLWriteType(WinType);
  chbDeclareStudy->SetVisible(false);
  EnableControls();
  if (!FCandIdent.isEmpty()) lCandIdent->SetCaption(FCandIdent);
  if (WinType == wtAdd) {
    SetCaption(QStringLiteral("Rekrutacja: dodawanie kandydata"));
    if (!FShownOnce) {
      // The defaults of the frames for a new person; later shows after a
      // save keep the study vector the record was given back.
      frameStudentPersonal->FDBRec = FEnrRecord.get();
      frameStudentPersonal->DoShowAdd();
      frameStudentGeneral->DoShowAdd(EnrMjr, EnrSSys, EnrSTyp, EnrBranch, EnrProfile);
      SelectFirstLowerLevels();
    }
    SetAddDefaults();
    if (!EnrSem.isEmpty()) ocbSemester->SelectItemByKey(EnrSem);
    odpDate->SetDate(TDateTime::FromQDate(QDate::currentDate()));
    btnNewCandNoClick();
  } else {
    SetCaption(QStringLiteral("Rekrutacja: edycja danych kandydata"));
  }
  FShownOnce = true;
  chbInteviewClick();
  chbAcceptedClick();
  ApplyRecrTypePages();
  SetModified(false);
  if (WinType == wtEdit) ShowPageAndFocus(PageControl, LastPageIndex, LastFocusedControl);
  if (eName->CanFocus()) SetActiveControl(eName);
}

void TfrmEnrCandidateAE::ApplyRecrTypePages() {
  const int t = RecrType();
  if (t < 1 || t > 10) return;
  const auto in = [t](std::initializer_list<int> ATypes) { return std::find(ATypes.begin(), ATypes.end(), t) != ATypes.end(); };
  SetShown(tsSurvey, in({2, 4, 5, 7, 8, 9, 10}));
  SetShown(tsVQZ, t == 2);
  SetShown(tsPapers, in({1, 10}));
  if (t != 6) SetShown(tsEnrPoints, in({2, 4, 5, 7, 8, 9, 10}));
  // Types 7 to 9 map the document boxes of tsDocs: type 9 shows that page.
  SetShown(tsDocs, in({4, 5, 6, 7, 8, 9}));
  SetShown(tsSSchool2, WinType == wtEdit && in({4, 5, 6, 7, 8, 9}));
  if (t != 2) {
    pVQZ_WychFiz->SetVisible(false);
    pVQZ_Fizjoterapia->SetVisible(false);
  }
  pAdminPoints->SetVisible(!in({2, 3}));
  gboxBranchesJXq->SetVisible(t == 3);
  if (in({5, 7, 8, 9})) gbOlimpic->SetVisible(false);
  if (in({4, 5, 7, 8, 9})) pOlMore->SetVisible(false);
  if (t == 6) pOlMore->SetVisible(true);
  if (t == 4) ocbOmmitRecrRules->SetVisible(false);
  if (in({5, 6, 7, 8, 9})) ocbOmmitRecrRules->SetVisible(true);
  cbPrimSourceEx->SetVisible(in({1, 5, 7, 8, 9, 10}));
  gbKVDDocs->SetVisible(in({4, 6}));
  oeCEMNo->SetVisible(in({4, 6}));
  const bool folder = t >= 4 && t <= 9;
  if (folder) {
    eCandNo->SetCaption(QStringLiteral("Nr teczki"));
    eCandNo->SetDataType(edtCardinal);
    btnNewCandNo->SetEnabled(false);
  }
  if (t == 4) {
    chbAllowParttime->SetParent(tsPreferences);
    chbAllowParttime->SetTop(gboxBranchesJXq->Top() + 10);
  }
  // Which document boxes each type uses.
  const bool docs4 = t == 4, docs5 = t == 5, docs6to9 = t >= 6 && t <= 9;
  cbTDCertificate->SetVisible(docs4 || docs6to9);
  cbTDGCSE->SetVisible(docs5);
  cbTDQuestionnaire->SetVisible(docs4 || docs6to9);
  cbTDForm->SetVisible(docs5);
  cbTDExamination->SetVisible(docs4 || docs6to9);
  cbTDExam->SetVisible(docs5);
  cbTDPhotos->SetVisible(docs4 || docs6to9);
  cbTDPhoto->SetVisible(docs5);
  cbTDPayConf->SetVisible(docs4 || docs6to9);
  cbTDPaymentReceipt->SetVisible(docs5);
  cbTDApplication->SetVisible(docs4 || docs6to9);
  cbTDPersonalDT->SetVisible(docs4 || docs6to9);
  cbTDPersonalID->SetVisible(docs5);
  cbTDEnvelope->SetVisible(docs4 || (docs6to9 && t != 6));
  cbTDFolder->SetVisible(docs4 || (docs6to9 && t != 6));
  cbTDStudyDeclaration->SetVisible(docs5);
  cbTDDiplomaTranscript->SetVisible(docs5);
  // The boxes the type shows, one below the other.
  int top = 20;
  for (TLigCheckBox* c : {cbTDCertificate, cbTDGCSE, cbTDQuestionnaire, cbTDForm, cbTDExamination, cbTDExam, cbTDPhotos,
                          cbTDPhoto, cbTDPayConf, cbTDPaymentReceipt, cbTDApplication, cbTDPersonalDT, cbTDPersonalID,
                          cbTDEnvelope, cbTDFolder, cbTDStudyDeclaration, cbTDDiplomaTranscript})
    if (c->Visible()) {
      c->SetTop(top);
      top += 20;
    }
  if (t == 6) {
    gbLang->SetVisible(true);
    for (TControl* c : std::initializer_list<TControl*>{chbFitnessExam, chbCombinedGCSE, cbAuditing, eScoreIView, eScoreAdd})
      c->SetVisible(false);
    SetShown(tsPreferences, false);
    cbTDPhotos->SetCaption(QStringLiteral("Fotografie (4 + 1)"));
    gbKVDDocs->SetCaption(QStringLiteral("Dokumenty dla pielęgniarstwa"));
    cbTDPayConf->SetCaption(QStringLiteral("Dowód wpłaty"));
    cbTDApplication->SetCaption(QStringLiteral("Kwestionariusz"));
    cbTDQuestionnaire->SetCaption(QStringLiteral("Świadectwo dojrzałości"));
    chbDeclareStudy->SetVisible(false);
  } else {
    gbLang->SetVisible(false);
  }
}

// ----------------------------------------------------------------- enabling

void TfrmEnrCandidateAE::EnableControls() {
  const bool male = frameStudentPersonal->rbtnMale->Checked();
  const bool womanWku = TASettings() && Char2Bool(TASettings()->WomanWKU);
  SetShown(tsWKU, male || womanWku);
  pVAccShell->SetVisible(!chbAccepted->Checked() && RecrType() != 8);
  SetShown(tsSSchool2, WinType == wtEdit);
  pRecrPointsShell->SetVisible(WinType == wtAdd);
  pSurveyShell->SetVisible(WinType == wtAdd);
  pSmallNavig->SetVisible(WinType == wtEdit);
  frameStudentGeneral->EnableControls(true, true);
  EnableLigControls(frameStudentPersonal, true);
  frameStudentPersonal->chbTown->SetEnabled(false);
  frameStudentPersonal->chbNationalityPLClick(false);
  frameCurrentStudy->EnableControls(true);
  frameStudentSSchool->EnableControls(true);
  frameStudentWKU->EnableControls(true);
  for (TLigAdvPage* p : {tsPersonal, tsSSchool, tsWKU, tsPapers, tsAdministration, tsVQZ, tsPreferences})
    p->SetBlocked(!FEditAccessRight);
  eAlbum->SetEnabled(chbAccepted->Checked());
  eDegNo->SetEnabled(chbAccepted->Checked());
  btnSuggestAlbum->SetEnabled(chbAccepted->Checked());
  odpResignDate->SetEnabled(chbResign->Checked());
  dpContractSupDate->SetEnabled(chbContractSupplied->Checked());
}

void TfrmEnrCandidateAE::AnyInputChanged() {
  if (FPaintDBRec) return;
  SetModified(true);
}

void TfrmEnrCandidateAE::SetModified(bool AValue) {
  FModified = AValue;
  if (aSave) aSave->SetEnabled(AValue && FEditAccessRight);
}

void TfrmEnrCandidateAE::SetCandIdent(const QString& AValue) {
  FCandIdent = AValue;
  lCandIdent->SetCaption(AValue);
}

void TfrmEnrCandidateAE::chbInteviewClick() {
  const bool on = chbInteview->Checked();
  odtfInterviewTime->SetEnabled(on);
  if (!on) {
    TRows rows;
    const QString user = CurrentUser().sUserCode.trimmed().replace(u'\'', QStringLiteral("''"));
    if (TOOL_SelectRows(QStringLiteral("ID02160002"), QStringLiteral("INTERVIEW_HOUR, BUTTON_HOURS"), QStringLiteral("G_USERS"),
                        QStringLiteral("CODE='%1'").arg(user), QString(), rows)) {
      QString stamp = rows.isEmpty() ? QString() : rows[0].value(0).trimmed();
      TDateTime when = StrToDateTimeDef(stamp, TDateTime(0));
      if (when.Value() == 0) when = TFunctions::GetServerTime();
      odtfInterviewTime->SetPickedDate(FormatDateTime(QStringLiteral("yyyy-mm-dd"), when));
      odtfInterviewTime->SetPickedTime(FormatDateTime(QStringLiteral("hh:nn:ss"), when));
      const QString hours = rows.isEmpty() ? QString() : rows[0].value(1).trimmed();
      odtfInterviewTime->SetButtonHours(IsEmptyOrNULL(hours) ? QString::fromLatin1(DefaultHourButtons) : hours);
    } else {
      MsgError(QStringLiteral("Błąd podczas pobierania konfiguracji rozmowy kwalifikacyjnej!"));
    }
  }
  AnyInputChanged();
}

void TfrmEnrCandidateAE::chbResignClick() {
  odpResignDate->SetEnabled(chbResign->Checked());
  AnyInputChanged();
}

void TfrmEnrCandidateAE::chbContractSuppliedClick() {
  dpContractSupDate->SetEnabled(chbContractSupplied->Checked());
  // "Umowa" of the documents page is the same flag.
  if (chbContract->Checked() != chbContractSupplied->Checked()) chbContract->SetChecked(chbContractSupplied->Checked());
  AnyInputChanged();
}

void TfrmEnrCandidateAE::eNameChange() {
  lCandIdent->SetCaption(QStringLiteral("[") + eCandNo->Text() + QStringLiteral("] ") + eName->Text() + u' ' +
                         ocbFirstname->Text());
  AnyInputChanged();
}

void TfrmEnrCandidateAE::ocbEnrAcceptCondChange() {
  TLigMemo* memos[] = {mAcceptCondTxt, mEngAcceptCondTxt, mGerAcceptCondTxt, mFraAcceptCondTxt};
  static const char* const columns[] = {"NME", "NME_ENG", "NME_GER", "NME_FRA"};
  TTableDictionary* d = TTDictionary::GetTDicAcceptCond();
  const QString key = ocbEnrAcceptCond->ItemIndex() < 0 ? QString() : ocbEnrAcceptCond->SelectedKey().trimmed();
  bool found = false;
  if (d && !key.isEmpty())
    for (d->First(); !d->Eof(); d->NextRow())
      if (d->GetAsString(QStringLiteral("CD")).trimmed() == key) {
        for (int i = 0; i < 4; ++i)
          memos[i]->SetText(d->GetAsString(QString::fromLatin1(columns[i])).replace(QStringLiteral("{@}"), QStringLiteral(" ")));
        found = true;
        break;
      }
  if (!found)
    for (TLigMemo* m : memos) m->SetText(QString());
  AnyInputChanged();
}

void TfrmEnrCandidateAE::aCloseExecute() { SetModalResult(mrCancel); }

void TfrmEnrCandidateAE::aSaveUpdate() { aSave->SetEnabled(FModified && FEditAccessRight); }

void TfrmEnrCandidateAE::aCloseUpdate() {
  TControl* c = ActiveControl();
  if (!c) return;
  const QString name = c->Name();
  if (!name.isEmpty() && !name.contains(QLatin1String("bb")) && !name.contains(QLatin1String("btn")))
    LastFocusedControl = name;
}

// ---------------------------------------------------------------- the survey

void TfrmEnrCandidateAE::PointGridsAtCandidate() {
  const int id = WhoID.trimmed().toInt();
  const QString who = QString::number(id > 0 ? id : -1);
  const QString f = Bool2Char(false), t = Bool2Char(true);
  const QString base = QStringLiteral("ENR_QUESTION Q LEFT JOIN ENR_QUESTION_GROUP QG ON Q.GROUP_ID = QG.CD%1"
                                      " LEFT JOIN ENR_SURVEY S ON S.QUESTION_ID = Q.ID AND S.STUD_ID = %2"
                                      " LEFT JOIN DIC_VALUE V ON (Q.DIC = V.DIC AND S.ANSWER = V.CD)");
  if (gSurvey) {
    gSurvey->SQL_Table = base.arg(QString(), who);
    gSurvey->SQL_Filter = QStringLiteral(" not (Q.IS_GLOBAL='%1' AND Q.MJR_QUESTION='%2')").arg(f, t);
  }
  if (gSurveyPreference) {
    gSurveyPreference->SQL_Table =
        base.arg(QStringLiteral(" LEFT JOIN REG_MAJORS_QUESTIONS R ON Q.ID = R.QUESTION_ID"), who);
    gSurveyPreference->SQL_Filter =
        QStringLiteral(" Q.IS_GLOBAL='%1' AND Q.MJR_QUESTION='%2' AND  R.MJR_ID='%3'").arg(f, t).arg(RegMajorID);
  }
  if (ogSSchools2) ogSSchools2->SQL_Filter = QStringLiteral("AD.STUDENT_ID='%1'").arg(who);
}

void TfrmEnrCandidateAE::SurveyPageChange() {
  ActiveSurveyGrid = pcSurveyDetails->ActivePage() == tsSurveyPref ? gSurveyPreference : gSurvey;
  gSurveyCurrentRowChange();
}

void TfrmEnrCandidateAE::gSurveyAfterRequestRows(TLigGrid* G) {
  for (int r = G->FixedRows(); r < G->FixedRows() + G->CachedRowsCurrent(); ++r) {
    const int kind = G->GetCell(QStringLiteral("Q_DIC"), r).trimmed().toInt();
    QString answer;
    switch (kind) {
      case -5: {
        const QString b = G->GetCell(QStringLiteral("S_ANSWER_BOOL"), r).trimmed();
        answer = IsEmptyOrNULL(b) ? QString() : b.toInt() ? QStringLiteral("Tak") : QStringLiteral("Nie");
        break;
      }
      case -4: answer = G->GetCell(QStringLiteral("S_ANSWER_FLOAT"), r); break;
      case -3: answer = G->GetCell(QStringLiteral("S_ANSWER_TS"), r); break;
      case -2: answer = G->GetCell(QStringLiteral("S_ANSWER_INT"), r); break;
      case -1: answer = G->GetCell(QStringLiteral("S_ANSWER_STR"), r); break;
      default: answer = G->GetCell(QStringLiteral("ANSWER_NME"), r); break;
    }
    G->SetCell(QStringLiteral("MERG_ANSWER"), r, IsNULL(answer.trimmed()) ? QString() : answer.trimmed());
  }
}

void TfrmEnrCandidateAE::gSurveyCurrentRowChange() {
  TLigGrid* g = ActiveSurveyGrid;
  cbAnswer->Clear();
  if (!g || g->CachedRowsCurrent() <= 0) return;
  lGroup->SetCaption(g->GetCurrentRowCell(QStringLiteral("GRP_NAME")).trimmed());
  QString question = g->GetCurrentRowCell(QStringLiteral("QUESTION_TXT")).trimmed();
  if (question.size() > 100) question = question.left(100) + QStringLiteral("...");
  lQuestion->SetCaption(question);
  const int kind = g->GetCurrentRowCell(QStringLiteral("Q_DIC")).trimmed().toInt();
  FCurrentSurveyDic = kind;
  const auto cell = [g](const char* AName) {
    const QString v = g->GetCurrentRowCell(QString::fromLatin1(AName)).trimmed();
    return IsNULL(v) ? QString() : v;
  };
  QStringList keys, items;
  QString chosen;
  if (kind == -5) {
    keys << QStringLiteral("1") << QStringLiteral("0");
    items << QStringLiteral("Tak") << QStringLiteral("Nie");
    chosen = cell("S_ANSWER_BOOL");
  } else if (kind < 0) {
    const char* column = kind == -4 ? "S_ANSWER_FLOAT" : kind == -3 ? "S_ANSWER_TS" : kind == -2 ? "S_ANSWER_INT" : "S_ANSWER_STR";
    keys << cell(column);
    items << cell(column);
    chosen = cell(column);
  } else {
    TRows dic;
    if (!TOOL_SelectRows(QStringLiteral("ID02160022"), QStringLiteral("CD"), QStringLiteral("DIC_DICTIONARY"),
                         QStringLiteral("CD='%1'").arg(kind), QString(), dic) ||
        dic.isEmpty())
      return;
    TRows values;
    TOOL_SelectRows(QStringLiteral("ID02160023"), QStringLiteral("CD,NME,POINTS"), QStringLiteral("DIC_VALUE"),
                    QStringLiteral("DIC='%1'").arg(kind), QStringLiteral("IDX,CD"), values);
    const bool scored = cell("CD_EXAM_NAME") != QLatin1String("0") && !cell("CD_EXAM_NAME").isEmpty();
    for (const QStringList& v : values) {
      keys << v.value(0).trimmed();
      QString name = v.value(1).trimmed();
      if (scored) name += QStringLiteral(" (+") + DBFloatStr(v.value(2), 0) + QStringLiteral(" pkt)");
      items << name;
    }
    chosen = cell("S_ANSWER");
  }
  if ((kind == -5 || kind >= 0) && !keys.contains(chosen)) {
    keys.prepend(QStringLiteral("NULL"));
    items.prepend(QStringLiteral("Brak odpowiedzi"));
    chosen = QStringLiteral("NULL");
  }
  TOOL_FillCombo(cbAnswer, keys.join(QStringLiteral("\r\n")), items.join(QStringLiteral("\r\n")), -1);
  cbAnswer->SelectItemByKey(chosen);
  cbAnswer->SetEnabled(WinType == wtEdit && FEditAccessRight);
}

bool TfrmEnrCandidateAE::gSurveyDataValidation() {
  return cbAnswer->ItemIndex() >= 0 && cbAnswer->SelectedKey() != QLatin1String("NULL");
}

void TfrmEnrCandidateAE::gSurveySQLUpdate() {
  TLigGrid* g = ActiveSurveyGrid;
  const int id = WhoID.trimmed().toInt();
  if (!g || g->CachedRowsCurrent() <= 0 || id <= 0) return;
  if (!gSurveyDataValidation()) {
    MsgWarning(QStringLiteral("Proszę wybrać odpowiedź."));
    return;
  }
  const QString key = cbAnswer->SelectedKey().trimmed();
  const int kind = FCurrentSurveyDic;
  const char* column = kind == -5   ? "ANSWER_BOOL"
                       : kind == -4 ? "ANSWER_FLOAT"
                       : kind == -3 ? "ANSWER_TS"
                       : kind == -2 ? "ANSWER_INT"
                       : kind == -1 ? "ANSWER_STR"
                                    : "ANSWER";
  const QString answerID = g->GetCurrentRowCell(QStringLiteral("S_ID")).trimmed();
  const int question = g->GetCurrentRowCell(QStringLiteral("Q_ID")).trimmed().toInt();
  TUpdateInsertSQL s;
  s.Put(QString::fromLatin1(column), key);
  bool ok;
  if (!IsEmptyOrNULL(answerID)) {
    ok = s.Update(QStringLiteral("ENR_SURVEY"), QStringLiteral("ID = %1").arg(answerID.toInt()), tfWithFooter);
  } else {
    s.Put(QStringLiteral("STUD_ID"), id);
    s.Put(QStringLiteral("QUESTION_ID"), question);
    ok = s.Insert(QStringLiteral("ENR_SURVEY"), tfWithFooter);
  }
  if (!ok) return;
  const QString exam = g->GetCurrentRowCell(QStringLiteral("CD_EXAM_NAME")).trimmed();
  const QString examType = g->GetCurrentRowCell(QStringLiteral("CD_EXAM_TYPE")).trimmed();
  if (kind > 0 && !IsEmptyOrNULL(exam) && exam != QLatin1String("0")) {
    TRows points;
    TOOL_SelectRows(QStringLiteral("ID02160024"), QStringLiteral("POINTS"), QStringLiteral("DIC_VALUE"),
                    QStringLiteral("DIC='%1' AND CD='%2'").arg(kind).arg(key.toInt()), QString(), points);
    const QString value = points.isEmpty() || points[0].value(0).trimmed().isEmpty() ? QStringLiteral("0")
                                                                                      : points[0].value(0).trimmed();
    const QString where = QStringLiteral("ENR_CAND_ID = '%1' AND CD_EXAM_NAME = '%2' AND CD_EXAM_TYPE = '%3'")
                              .arg(id)
                              .arg(exam.toInt())
                              .arg(examType.toInt());
    TUpdateInsertSQL p;
    if (SQL::Count(QStringLiteral("ID"), QStringLiteral("ENR_POINTS"), where) > 0) {
      p.Put(QStringLiteral("POINTS"), value);
      p.Update(QStringLiteral("ENR_POINTS"), where, tfWithFooter);
    } else {
      p.Put(QStringLiteral("ENR_CAND_ID"), id);
      p.Put(QStringLiteral("CD_EXAM_NAME"), exam.toInt());
      p.Put(QStringLiteral("CD_EXAM_TYPE"), examType.toInt());
      p.Put(QStringLiteral("POINTS"), value);
      p.Insert(QStringLiteral("ENR_POINTS"), tfWithFooter);
    }
    if (tsEnrPoints->TabVisible()) ogRecrPoints->Refresh();
  }
  g->Refresh();
}

// ------------------------------------------------------------- the opener

void InstallEnrCandidateForm() {
  EnrCandidateEditHook = [](TComponent* AOwner, TAEWinType AType, TLigGrid* AGrid, const QString& ACandIdent,
                            const QString& AWhoID, const QString& ACondition, const TEnrCandidateDefaults& ADefaults) {
    auto* f = Make<TfrmEnrCandidateAE>(AOwner);
    auto done = qScopeGuard([f] { f->Free(); });
    f->WinType = AType;
    f->LigGrid = AGrid;
    if (AType == wtAdd) {
      f->EnrSem = ADefaults.EnrSem;
      f->EnrMjr = ADefaults.EnrMjr;
      f->EnrBranch = ADefaults.EnrBranch;
      f->EnrSSys = ADefaults.EnrSSys;
      f->EnrSTyp = ADefaults.EnrSTyp;
      f->EnrProfile = ADefaults.EnrProfile;
    } else {
      f->SetCandIdent(ACandIdent);
      f->WhoID = AWhoID;
    }
    f->ReadFromTable(ACondition);
    f->ShowModal();
  };
}

void RemoveEnrCandidateForm() { EnrCandidateEditHook = nullptr; }
