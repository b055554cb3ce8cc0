// The functions menu of the didactic student list: the whole tree, each
// item with the handler of the operation when that operation is built, else
// disabled; the registry operations read at ReloadConfig; the printing,
// statistics and message bars.
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/courses/taDidChangeTch.h"
#include "didactics/students/taDidCheckStdPrgResume.h"
#include "didactics/students/taDidFrameCheck.h"
#include "didactics/students/taDidImportStud.h"
#include "didactics/students/taDidMissingExams.h"
#include "didactics/students/taDidNRBImport.h"
#include "didactics/students/taDidVirtualAccounts.h"
#include "didactics/students/taDidPhotoImport.h"
#include "didactics/students/taDidPortal.h"
#include "didactics/units/taDidUnitStudents.h"
#include "security/User.Accounts.GUI.h"
#include "didactics/students/taDidPolonExport.h"
#include "didactics/students/taDidGroupOps.h"
#include "didactics/students/taDidRegList.h"
#include "didactics/students/taDidRegStudents.h"
#include "didactics/students/taDidSelections.h"
#include "didactics/students/taDidSemBatch.h"

#include <functional>
#include <map>
#include <tuple>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "shell/main/taMain.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Grid.h"
#include "students/editwindow/taEwdAddPractices.h"
#include "students/editwindow/taEwdMonitContracts.h"
#include "students/editwindow/taEwdPrizesAdd.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"

namespace {

// One row of the flattened menu tree. A row belongs to the nearest row above it that is one level
// shallower: "mniMarkAsArchival" (depth 2) goes under "Grupoweprzenoszeniedoarchiwum1" (depth 1),
// which goes under "mniFunctionStudents" (depth 0). So the order of rows is part of the data, and
// moving a parent without its children hangs them elsewhere. Name is also the key by which
// handlers are attached and by which FindFunctionsItem looks the item up, so it has to match those
// places letter for letter; separators leave it empty.
struct TMenuDef {
  const char* Name;
  const char* Caption;
  const char* Hint;
  int Depth;  // 0: an item of the menu itself, 1 and 2: of the submenu above
};

// The tree in menu order; "-" is a separator.
const TMenuDef FunctionsMenu[] = {
    {"mniFunctionStudents", "Studenci", "Funkcje związane ze studentami", 0},
    {"mniWpisywanieDoGrup", "Wpisywanie studentów do grup", "", 1},
    {"RegisterStudentsByUnits", "Wpis do indeksu wg planu zajęć", "", 1},
    {"RegisterStudentsByOffer", "Wpis do indeksu wg oferty kursów", "", 1},
    {"RegisterStudentsByFrames", "Wpis do indeksu wg ramówek programowych", "", 1},
    {"mniWpisProwadzacegoKurs", "Wpis prowadzącego kurs", "", 1},
    {"mniWpisPractOffer", "Wpis na kursy skojarzone z praktyką", "", 1},
    {"", "-", "", 1},
    {"mniObliczanieSrednich", "Obliczanie średnich", "", 1},
    {"mniCloseMajor", "Zamknięcie kierunku", "", 1},
    {"mniChangeMajor", "Zmiana kierunku", "", 1},
    {"mniGenerowanieBrakow", "Generowanie braków programowych",
     "Generowanie braków programowych dla wybranego studenta (wg ramówki)", 1},
    {"mniFrameCoursesCheck", "Sprawdzanie zgodności wpisu z ramówką",
     "Sprawdzanie zgodności wpisu z ramówką programową (dla wybranego studenta) ", 1},
    {"mniWpisNaSemestr", "Wpis na semestr ", "", 1},
    {"mniZaliczanieSemestru", "Zaliczanie semestru", "", 1},
    {"mniMissingExams", "Sprawdzanie wypełnienia testów", "", 1},
    {"", "-", "", 1},
    {"Grupoweprzenoszeniedoarchiwum1", "Operacje grupowe", "", 1},
    {"mniMarkAsArchival", "Przenoszenie studentów do archiwum", "", 2},
    {"mniGrupowaZmiana", "Zmiana danych studentów", "Grupowa zmiana danych studentów", 2},
    {"mniAddPractices", "Dodawanie praktyk", "Dodawanie praktyk studenckich", 2},
    {"mniGroupAddPrize", "Dodawanie nagród", "", 2},
    {"mniGroupContractNo", "Generowanie numerów / dat umów", "", 2},
    {"", "-", "", 2},
    {"mniPhotoStatus", "Określanie statusu zdjęcia", "", 2},
    {"mniSELSAllowed", "Nadawanie uprawnień do ELS", "", 2},
    {"mniCleanMean", "Czyszczenie średniej dyd. i styp.", "", 2},
    {"mnieMakrSurveyDone", "Oznaczanie ankiet jako wypełnionych", "", 2},
    {"mniGraduateSurvey", "Wypełnienie ankiet absolwenta", "", 2},
    {"mniExamsExempt", "Zwolnienie z testów wyboru", "", 2},
    {"mniGroupCanProccessPersonalData", "Określanie zgody na przetw. danych osob.", "", 2},
    {"mniGroupBHPTraining", "Określanie statusu szkolenia BHP", "", 2},
    {"mniAddVirtAccounts", "Dodawanie kont wirtualnych", "Grupowe dodawanie kont wirtualnych", 1},
    {"mniRemoveVirtAccounts", "Usuwanie kont wirtualnych", "Grupowe usuwanie kont wirtualnych", 1},
    {"mniSynchronizeVAcc", "Synchronizacja kont wirtualnych z bankiem", "", 1},
    {"mniNRBImport", "Import pliku NRB", "", 1},
    {"mniFunctionEwdActions", "Operacje ewidencyjne", "Wykonywanie operacji ewidencyjnych", 0},
    {"", "-", "", 1},
    {"", "-", "", 1},
    {"mniDissertations", "Dyplomowania", "", 0},
    {"mniAddDissertation", "Przenies na listę dyplomowań", "", 1},
    {"mniSetDataAndPostponeDefence", "Zmiana dat i przesuniec obron", "", 1},
    {"mniFunctionTools", "Funkcje narzędziowe", "", 0},
    {"mniComparativeEdition", "Porównawcza edycja 2 osób", "Porównawcza edycja dwóch zaznaczonych studentów", 1},
    {"mniGenerateEmails", "Generowanie adresów e-mail", "Grupowe generowanie adresów e-mail dla zaznaczonych studentów",
     1},
    {"mniCopyThesisDate", "Wpisz daty dyplomow. do dat zakończ. stud.",
     "Wpisz datę dyplomowania do daty zakończenia studiów dla tych, którzy nie mają wypełnionej daty zakończenia", 1},
    {"mniPrzepisywanieSrednich", "Przepisywanie średnich", "", 1},
    {"mniMoveCourses2", "Przenoszenie kursów", "", 1},
    {"mniPutAutoMarks", "Automatyczne obliczanie ocen", "", 1},
    {"mniMoveCourses", "Przepisywanie dorobku", "", 1},
    {"mniPrzeliczanieCP", "Przeliczanie PK/godz. dla wpisów/zaliczeń/sem.",
     "Przeliczanie punktów kredytowych (PK) / godzin dla wpisów/zaliczeń/semestrów", 1},
    {"", "-", "", 1},
    {"mniZerowanieDanychZapis", "Zerowanie danych zapisowych",
     "Zerowanie danych zapisowych (miejsce na liście, termin, lab.)", 1},
    {"mniBudowaListyZapisowej", "Budowa listy zapisowej", "", 1},
    {"mniGenerowanieTermMiej", "Generowanie terminu i miejsca zapisów",
     "Generowanie terminu i miejsca zapisów (na podst. listy zapis.)", 1},
    {"mniFunctionImExport", "Eksport / import", "Funkcje eksportu i importu", 0},
    {"mniPolon", "Eksport do POL-on", "", 1},
    {"mniPolonStudentExport", "Eksport studentów", "", 2},
    {"mniPolonPhDStudentExport", "Eksport doktorantów", "", 2},
    {"mniPolonRecruitExport", "Eksport statystyk kandydatów", "", 2},
    {"", "-", "", 2},
    {"mniImportPolonRaport", "Import studentów z raportu", "", 2},
    {"", "-", "", 1},
    {"mniExportStudentsData", "Eksport danych studentów", "", 1},
    {"mniImportStudWpisowCSV", "Import studentów i wpisów (CSV)", "Import studentów i wpisów do indeksu z pliku CSV ", 1},
    {"mniImportPics", "Grupowe wczytywanie zdjęć", "", 1},
    {"Eksportdanychstudentadlalegitymacjielektronicznej1", "Eksport danych studenta dla legitymacji elektronicznej", "",
     1},
    {"mniNimba", "Portal Tarvo Nimba", "", 0},
    {"mniRenewPass", "Grupowe nadawanie haseł", "", 1},
    {"mniDeactivateActivate", "Grupowe blokowanie/odblokowanie kont", "", 1},
    {"mniPrintoutsAllowed", "Grupowe blokowanie/odblokowanie kart zaliczeń", "", 1},
    {"mniUserPerm", "Nadawanie/usuwanie uprawnień", "", 1},
};

// The operation's name in the batch messages: the item's caption without "&".
QString OperationName(const TMenuItem* AItem) { return QString(AItem->Caption()).remove(u'&'); }

// The menu's left edge 1 pixel left of the button, its top half the
// button's width below the button's top.
void PopupAtButton(TPopupMenu* AMenu, TLigBitBtn* AButton) {
  // The button's own corner is turned into screen coordinates, which is the space Popup works in.
  // Adding 1 before the halving rounds an odd width up: a width of 88 puts the menu 44 pixels
  // down, a width of 45 would put it 23 down.
  const TPoint at = AButton->ClientToScreen(TPoint{0, 0});
  AMenu->Popup(at.X - 1, at.Y + (AButton->Width() + 1) / 2);
}

// Items without a handler of their own (the menu's operations are not in
// this program yet): shown disabled.
void AddDisabledItems(TPopupMenu* AMenu, const QStringList& ACaptions) {
  // The items are owned by the menu they are added to, so the caller has nothing to free.
  for (const QString& caption : ACaptions) {
    auto* mi = Make<TMenuItem>(AMenu);
    mi->SetCaption(caption);
    // The caption "-" is what turns an item into a line, so this test has to follow SetCaption.
    // Separators are left as they are; only real entries are greyed.
    if (!mi->IsLine()) mi->SetEnabled(false);
    AMenu->Items()->Add(mi);
  }
}

}  // namespace

// Builds the button and the whole menu in one go: the table is turned into items, handlers are
// attached by item name, a recursive pass sets the enabled state, and last the items whose hook is
// absent are disabled again. pNavigator has to exist before the call, as it is the parent of the
// bar. The hooks tested at the end are read once, here, so this method greys an item according to
// what is installed when the frame is built.
void TFrameDidStudentsList::BuildFunctionsMenu() {
  // The bar spans 410 to 506, exactly where pPrinting starts in BuildButtonBars; a change of its
  // width has to be carried over there.
  pOperations = PlaceControl<TLigPanel>(this, pNavigator, "pOperations", 410, 2, 96, 34);
  btnStudentFunctions = PlaceControl<TLigBitBtn>(this, pOperations, "btnStudentFunctions", 4, 2, 88, 30);
  btnStudentFunctions->SetCaption(QStringLiteral("Funkcje"));
  btnStudentFunctions->SetHint(QStringLiteral("Funkcje grupowe i inne funkcje pomocnicze"));
  btnStudentFunctions->OnClick = [this](TObject*) { acStudentFunctionsExecute(); };

  pmFunctions = Make<TPopupMenu>(this);
  // The operations built so far; every other item stays disabled.
  const std::map<QString, std::function<void()>> handlers = {
      {QStringLiteral("mniAddPractices"), [this] { mniGroupAddPracticeClick(); }},
      {QStringLiteral("mniGroupAddPrize"), [this] { mniGroupAddPrizeClick(); }},
      {QStringLiteral("mniGroupContractNo"), [this] { ShowMonitContracts(gStudents); }},
      {QStringLiteral("mniWpisProwadzacegoKurs"), [this] { RunCourseTeacherEntry(this, gStudents); }},
      {QStringLiteral("mniComparativeEdition"), [this] { mniStudent_MERGEClick(); }},
      {QStringLiteral("mniPrzeliczanieCP"), [this] { RunRecountCP(gStudents); }},
      {QStringLiteral("mniMissingExams"), [this] { RunMissingExams(gStudents, [this] { acApplyFilterExecute(); }); }},
      {QStringLiteral("mniRenewPass"), [this] { RunRenewPasswords(this); }},
      {QStringLiteral("mniGenerateEmails"), [this] { RunGenerateEmails(this); }},
      {QStringLiteral("mniDeactivateActivate"),
       [this] { RunAccountsActive(this, OperationName(FindFunctionsItem(QStringLiteral("mniDeactivateActivate")))); }},
      {QStringLiteral("mniUserPerm"), [this] { RunUserPermissions(this); }},
      {QStringLiteral("mniWpisNaSemestr"), [this] { RunSemesterEntry(gStudents); }},
      {QStringLiteral("mniZaliczanieSemestru"), [this] { RunSemesterPass(gStudents); }},
      {QStringLiteral("mniObliczanieSrednich"), [this] { RunCountMeans(gStudents); }},
      {QStringLiteral("mniPrzepisywanieSrednich"),
       [this] {
         // The semester is the user's only while the list shows all of them.
         if (CopyMeansHook && CopyMeansHook(this, gStudents, ocbSem->ItemIndex() <= 0, ocbSem->SelectedKey().trimmed()))
           ogSemHeaders->Refresh();
       }},
      {QStringLiteral("RegisterStudentsByUnits"), [this] { RegisterStudentsByUnits(this, gStudents); }},
      {QStringLiteral("RegisterStudentsByOffer"), [this] { RegisterStudentsByOffer(this, gStudents); }},
      {QStringLiteral("RegisterStudentsByFrames"), [this] { RegisterStudentsByFrames(this, gStudents); }},
      {QStringLiteral("mniWpisPractOffer"), [this] { RegisterStudentsByPracticeOffer(this, gStudents); }},
      {QStringLiteral("mniZerowanieDanychZapis"), [this] { RunResetRegData(this); }},
      {QStringLiteral("mniFrameCoursesCheck"), [this] { RunFrameCoursesCheck(gStudents); }},
      {QStringLiteral("mniGenerowanieBrakow"), [this] { RunProgrammeShortfalls(gStudents); }},
      {QStringLiteral("mniBudowaListyZapisowej"), [this] { RunBuildRegList(this); }},
      {QStringLiteral("mniGenerowanieTermMiej"), [this] { RunGenRegTerms(this); }},
      {QStringLiteral("mniImportStudWpisowCSV"), [this] { RunStudentCSVImport(this); }},
      {QStringLiteral("mniNRBImport"), [this] { mniNRBImportClick(this); }},
      {QStringLiteral("mniAddVirtAccounts"), [this] { mniGroupAddVAccClick(this, gStudents); }},
      {QStringLiteral("mniRemoveVirtAccounts"), [this] { mniGroupRemoveVaccClick(gStudents); }},
      {QStringLiteral("mniSynchronizeVAcc"), [this] { mniSynchronizeVAccClick(this); }},
      {QStringLiteral("mniImportPics"), [] { mniImportPicsClick(); }},
      {QStringLiteral("Eksportdanychstudentadlalegitymacjielektronicznej1"),
       [this] { ExportStudentsForIdCards(gStudents); }},
      {QStringLiteral("mniPolonStudentExport"), [this] { RunPolonExport(this, stStudent); }},
      {QStringLiteral("mniPolonPhDStudentExport"), [this] { RunPolonExport(this, stPhdStudent); }},
      {QStringLiteral("mniPolonRecruitExport"), [this] { RunPolonRecruitExport(this); }},
      {QStringLiteral("mniImportPolonRaport"), [this] { mniImportPolonRaportClick(this); }},
      {QStringLiteral("mniExportStudentsData"),
       [this] {
         // Unlike the hooks tested at the end of this method, this one is looked at only on the
         // click: the item stays enabled, and without a hook the click does nothing.
         if (StudentDataExportHook) StudentDataExportHook(this, gStudents);
       }},
  };
  // parents[n] is the item that receives the next row of depth n. Only the root is known at the
  // start, so the table must begin with a depth 0 row, and a row may be at most one level deeper
  // than the one before it; otherwise a null parent would be used.
  TMenuItem* parents[3] = {pmFunctions->Items(), nullptr, nullptr};
  for (const TMenuDef& d : FunctionsMenu) {
    auto* mi = Make<TMenuItem>(pmFunctions);
    // Several separators share the empty name, so only rows with a real one are named.
    if (*d.Name) mi->SetName(QString::fromLatin1(d.Name));
    mi->SetCaption(QString::fromUtf8(d.Caption));
    mi->Hint = QString::fromUtf8(d.Hint);
    parents[d.Depth]->Add(mi);
    // The item becomes the parent for deeper rows until the next row of its own depth replaces it.
    // Depth 2 is the last level, and the test keeps the index within the three slots. Separators
    // take the slot too, so a depth 2 row must not come directly after a depth 1 separator.
    if (d.Depth < 2) parents[d.Depth + 1] = mi;
    if (mi->IsLine()) continue;
    // The map above has precedence; only a name it lacks is offered to DidGroupOperationHandler.
    // An item known to neither keeps an empty OnClick, which the pass below reads as not
    // available.
    if (const auto h = handlers.find(mi->Name()); h != handlers.end()) {
      // The function is copied into the click handler because the map is local and gone once this
      // method returns.
      const std::function<void()> run = h->second;
      mi->OnClick = [run](TObject*) { run(); };
    } else if (std::function<void()> run = DidGroupOperationHandler(this, mi->Name())) {
      // An empty function from DidGroupOperationHandler fails the condition, so OnClick is set
      // only to something that can be called.
      mi->OnClick = [run](TObject*) { run(); };
    }
  }
  // A submenu is enabled; a leaf only with its handler.
  const std::function<void(TMenuItem*)> enable = [&enable](TMenuItem* AItem) {
    // Calls itself through the captured reference, which is valid because the function is used
    // only within this method.
    for (int i = 0; i < AItem->Count(); ++i) {
      TMenuItem* c = AItem->Items(i);
      if (c->IsLine()) continue;
      // Count includes separators and disabled leaves, so a submenu stays open to the user even if
      // nothing in it can be run. The registry operations' submenu is named outright because its
      // entries are added later, by FillEwdActionsMenu.
      c->SetEnabled(c->Count() > 0 || bool(c->OnClick) || c->Name() == QLatin1String("mniFunctionEwdActions"));
      enable(c);
    }
  };
  // This has to run before the hook tests below. Those items do have handlers, so the pass enables
  // them, and running it afterwards would undo the disabling.
  enable(pmFunctions->Items());
  // The terms and places and the means need the marks' subsystem's dialogs.
  if (!GenRegTimeAndPlcHook) FindFunctionsItem(QStringLiteral("mniGenerowanieTermMiej"))->SetEnabled(false);
  // The result of FindFunctionsItem is used without a null test here and in the neighbouring
  // lines, so an item renamed or dropped in FunctionsMenu has to be changed here too.
  if (!CountMeanOptionsHook) FindFunctionsItem(QStringLiteral("mniObliczanieSrednich"))->SetEnabled(false);
  // The item's handler tests the same hook again before calling it, and refreshes the semester
  // headers only when the hook returns true.
  if (!CopyMeansHook) FindFunctionsItem(QStringLiteral("mniPrzepisywanieSrednich"))->SetEnabled(false);
  // The e-mail address generator is messaging's.
  if (!DidStudentsGenerateEmailsHook) FindFunctionsItem(QStringLiteral("mniGenerateEmails"))->SetEnabled(false);
  // Creating accounts needs the charges' group window.
  if (!CanCreateVirtualAccounts()) FindFunctionsItem(QStringLiteral("mniAddVirtAccounts"))->SetEnabled(false);
  // Kept for FillEwdActionsMenu, which returns at once while this pointer is null.
  mniFunctionEwdActions = FindFunctionsItem(QStringLiteral("mniFunctionEwdActions"));
}

// Searches depth first, testing an item before its children, and returns the first match in menu
// order. The result is null when no item has the name or when BuildFunctionsMenu has not yet
// created the menu.
TMenuItem* TFrameDidStudentsList::FindFunctionsItem(const QString& AName) const {
  // The function refers to itself and to AName by reference, which is enough because the search
  // ends before this method does.
  const std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* AItem) -> TMenuItem* {
    for (int i = 0; i < AItem->Count(); ++i) {
      TMenuItem* c = AItem->Items(i);
      if (c->Name() == AName) return c;
      if (TMenuItem* f = find(c)) return f;
    }
    return nullptr;
  };
  return pmFunctions ? find(pmFunctions->Items()) : nullptr;
}

// Rebuilds the variable part of the registry operations' submenu, so it can be called repeatedly
// without doubling the entries. The old entries go before the table is read: if the read fails,
// the submenu is left with its separators alone rather than with outdated operations.
void TFrameDidStudentsList::FillEwdActionsMenu() {
  if (!mniFunctionEwdActions) return;
  // Drop the items of an earlier reload; the two separators stay.
  for (int i = mniFunctionEwdActions->Count() - 1; i >= 0; --i) {
    // Counting down keeps the remaining indexes valid while items are removed. With two separators
    // followed by A and B, index 3 drops B, index 2 drops A, and indexes 1 and 0 are the
    // separators that are skipped.
    TMenuItem* c = mniFunctionEwdActions->Items(i);
    if (c->IsLine()) continue;
    // The item is taken out of the submenu first, so that the submenu no longer refers to it when
    // it is freed.
    mniFunctionEwdActions->Remove(c);
    c->Free();
  }
  // Only the definitions whose MIGRATED field holds the character for false become menu items.
  TDbTable t(QStringLiteral("E_ACTIONS_DEF"), QStringLiteral("CD,NME"), QStringLiteral("CD"),
             QStringLiteral("MIGRATED='%1'").arg(Bool2Char(false)), QStringLiteral("CD"));
  if (!t.SilientReadFromTable()) return;
  // Each item opens the registry operation window for the current student.
  for (int r = 0; r < t.Count(); ++r) {
    auto* mi = Make<TMenuItem>(pmFunctions);
    mi->SetCaption(t.GetField(r, QStringLiteral("NME")).trimmed());
    // The code travels to the click in Tag. toInt gives 0 for text that is not a whole number, so
    // such a code would arrive at RunRegistryOperation as 0.
    mi->Tag = t.GetField(r, QStringLiteral("CD")).trimmed().toInt();
    // Capturing the item itself is sound because the handler is stored in that item and goes away
    // with it.
    mi->OnClick = [this, mi](TObject*) { RunRegistryOperation(this, mi->Tag); };
    // New entries are appended, so they come after the two fixed separators.
    mniFunctionEwdActions->Add(mi);
  }
}

// FitRegistryOperations runs at every opening and before the popup, so whatever it adjusts is in
// place when the menu appears.
void TFrameDidStudentsList::acStudentFunctionsExecute() {
  FitRegistryOperations(this);
  PopupAtButton(pmFunctions, btnStudentFunctions);
}

// Creates the three bars, their buttons and the menus behind them. It has to run before
// FillStatsMenu and UpdateActionButtons, which use btnStats and pmStats without testing them for
// null.
void TFrameDidStudentsList::BuildButtonBars() {
  // Every button of the bars gets top 2 and height 30, which leaves 2 pixels above and below in a
  // bar 34 high; callers choose only the horizontal place.
  const auto button = [this](TLigPanel* APanel, const char* AName, const char* ACaption, const char* AHint,
                             int ALeft, int AWidth) {
    auto* b = PlaceControl<TLigBitBtn>(this, APanel, AName, ALeft, 2, AWidth, 30);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->SetHint(QString::fromUtf8(AHint));
    return b;
  };
  // The course entries and the quick marks follow the current row (the
  // pane); the mail manager and the SMS window wait for messaging's hooks.
  // The bars fit beside the navigator and "Zamknij" in a window 1010
  // pixels wide; "Zamknij" stays on top in a narrower one.
  pPrinting = PlaceControl<TLigPanel>(this, pNavigator, "pPrinting", 506, 2, 100, 34);
  btnPrintDid = button(pPrinting, "btnPrintDid", "Wydr.sp.", "Wydruki specjalizowane", 2, 46);
  btnPrintEwd = button(pPrinting, "btnPrintEwd", "Wydruki", "Wydruki standardowe", 50, 46);
  // The bars adjoin without gaps: pPrinting covers 506 to 606, this one 606 to 798, and pComPanel
  // 798 to 892. Widening one means moving those to its right. Inside, the last button ends at 146
  // + 44 = 190, within the width of 192.
  pAddictionalBts = PlaceControl<TLigPanel>(this, pNavigator, "pAddictionalBts", 606, 2, 192, 34);
  btnStats = button(pAddictionalBts, "btnStats", "Statyst.", "Rozwiń menu statystyk studentów", 2, 46);
  btnStats->OnClick = [this](TObject*) { acStatsExecute(); };
  btnSelections = button(pAddictionalBts, "btnSelections", "Zazn.", "Operacje na zaznaczeniach", 50, 46);
  bCourses = button(pAddictionalBts, "bCourses", "Zalicz.", "Lista zaliczeń studenta", 98, 46);
  obbQuickMarksEdit = button(pAddictionalBts, "obbQuickMarksEdit", "Oceny", "Szybka edycja ocen", 146, 44);
  pComPanel = PlaceControl<TLigPanel>(this, pNavigator, "pComPanel", 798, 2, 94, 34);
  btnEmails = button(pComPanel, "btnEmails", "@", "Wyślij e-maila do zaznaczonych", 2, 30);
  btnInternalMessages = button(pComPanel, "btnInternalMessages", "W", "Wyślij wiadomość do zaznaczonych", 32, 30);
  btnSMS = button(pComPanel, "btnSMS", "SMS", "", 62, 30);
  // Done once all the bars are placed, so that none of them is put above pButtons afterwards.
  pButtons->BringToFront();
  // The statistics button starts disabled because pmStats does not exist yet; UpdateActionButtons
  // enables it once FillStatsMenu has put items there.
  for (TLigBitBtn* b : {btnStats, bCourses, obbQuickMarksEdit}) b->SetEnabled(false);
  btnPrintEwd->OnClick = [this](TObject*) { PrintStandardPrintouts(false); };
  btnPrintDid->OnClick = [this](TObject*) { PrintDidacticPrintouts(); };
  btnInternalMessages->OnClick = [this](TObject*) { RunInternalMessage(this); };
  // The hook's presence is read once, when the bar is built. The explicit bool is needed because
  // std::function does not convert to bool implicitly in an argument.
  btnInternalMessages->SetEnabled(bool(SendToListHook));
  btnEmails->OnClick = [this](TObject*) { RunMailManager(this); };
  btnEmails->SetEnabled(bool(UnitMailManagerHook));
  // Left of the button, half its width below its top.
  btnSMS->OnClick = [this](TObject*) { PopupAtButton(popMobileChoose, btnSMS); };
  // The button only opens a choice of phone column; the sending itself starts from the items of
  // popMobileChoose.
  btnSMS->SetEnabled(bool(DidStudentsSmsHook));

  pmPrints = Make<TPopupMenu>(this);
  AddDisabledItems(pmPrints, {QStringLiteral("Protokoły zaliczeń"), QStringLiteral("Wpisy na kursy"),
                              QStringLiteral("-"), QStringLiteral("Pozostałe wydruki")});
  pmStats = Make<TPopupMenu>(this);
  pmSelections = Make<TPopupMenu>(this);
  // The handler is taken by value and copied into the item, since it has to outlive this method.
  const auto selectionItem = [this](const char* AName, const char* ACaption, std::function<void()> ARun) {
    auto* mi = Make<TMenuItem>(pmSelections);
    mi->SetName(QString::fromLatin1(AName));
    mi->SetCaption(QString::fromUtf8(ACaption));
    mi->OnClick = [ARun](TObject*) { ARun(); };
    pmSelections->Items()->Add(mi);
  };
  selectionItem("mniSelectRange", "Zaznacz zakres numerów albumów", [this] { mniSelectRangeClick(gStudents); });
  selectionItem("mniLoadSelection", "Wczytaj zaznaczenie z dysku", [this] { mniLoadSelectionClick(this, gStudents); });
  selectionItem("mniSaveSelection", "Zapisz zaznaczenie na dysku", [this] { mniSaveSelectionClick(this, gStudents); });
  // Just above the button: 17 pixels a item above its top, 1 pixel to its left.
  btnSelections->OnClick = [this](TObject*) {
    const TPoint at = btnSelections->ClientToScreen(TPoint{0, 0});
    // The three items added above lift the menu by 17 * 3 = 51 pixels. The count is read at the
    // click, so an added item raises the menu without a change here.
    pmSelections->Popup(at.X - 1, at.Y - 17 * pmSelections->Items()->Count());
  };
  // Created after the handler of btnSMS was set, which works because that handler reads the member
  // only when clicked.
  popMobileChoose = Make<TPopupMenu>(this);
  for (const auto& [name, caption, column] :
       {std::tuple{"mniMobile", "Telefon komórkowy", "MOBILE_PHONE_NO"},
        std::tuple{"mniCAPhone", "Telefon z adr. do korespondencji", "CA_PHONE_NO"}}) {
    auto* mi = Make<TMenuItem>(popMobileChoose);
    mi->SetName(QString::fromLatin1(name));
    mi->SetCaption(QString::fromUtf8(caption));
    // Each item keeps its own copy of the column name, so the click passes MOBILE_PHONE_NO or
    // CA_PHONE_NO to RunSendSms after the loop's values are gone.
    const QString phone = QString::fromLatin1(column);
    mi->OnClick = [this, phone](TObject*) { RunSendSms(this, phone); };
    popMobileChoose->Items()->Add(mi);
  }
}

// Fills pmStats, points its items at this frame, and then updates the buttons. That last step has
// to follow the filling, because btnStats is enabled only when the menu has items.
void TFrameDidStudentsList::FillStatsMenu() {
  FillStatisticsMenu(pmStats, btnStats, QStringLiteral("EWD_STD"));
  for (int i = 0; i < pmStats->Items()->Count(); ++i) {
    TMenuItem* mi = pmStats->Items()->Items(i);
    // Assigned after the filling, so it replaces any click handler the items came with; each
    // statistic then runs over this list's own selection or filter. Only the top level of the menu
    // is covered.
    mi->OnClick = [this, mi](TObject*) { RunStatisticsItem(mi); };
  }
  UpdateActionButtons();
}

// While filter changes wait to be applied, the grid still shows the rows of the old filter, so
// operations on it are held back. Statistics also need a non-empty menu: with the filter applied
// but no items in pmStats, btnStats stays disabled. The functions and statistics buttons and
// pmStats must already exist; only the two print buttons may still be null.
void TFrameDidStudentsList::UpdateActionButtons() {
  btnStudentFunctions->SetEnabled(!FFilterModified);
  btnStats->SetEnabled(!FFilterModified && pmStats->Items()->Count() > 0);
  if (btnPrintEwd) btnPrintEwd->SetEnabled(!FFilterModified);
  if (btnPrintDid) btnPrintDid->SetEnabled(!FFilterModified);
}

void TFrameDidStudentsList::acStatsExecute() {
  // The test is made on the grid's table text, in upper case so that the spelling of the name does
  // not matter. If D_STDGRP takes part in it, the user gets the warning and the menu does not
  // open.
  if (gStudents->SQL_Table.toUpper().contains(QLatin1String("D_STDGRP"))) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Aby działały funkcje statystyczne należy <b>wyłączyć</b> filtrowanie po "
                              "grupach."));
    return;
  }
  PopupAtButton(pmStats, btnStats);
}

// Runs the statistic whose number is in the item's Tag. Selected rows narrow it to the selection;
// with none selected it covers the whole filtered list, not just the current row. The semester
// comes from ocbSem and is passed on trimmed.
void TFrameDidStudentsList::RunStatisticsItem(TMenuItem* AItem) {
  const QString where = gStudents->IsAnyRowSelected() ? gStudents->SQL_SelectionWhere() : gStudents->SQL_Filter;
  ExecuteStat(QString::number(AItem->Tag), where, ocbSem->SelectedKey().trimmed(), QStringLiteral("S"));
}

void TFrameDidStudentsList::mniGroupAddPracticeClick() {
  // An empty selection ends here with a warning, so AddPracticeToSelectedStudents is called only
  // with at least one student selected. Its outcome is not reported by this method, unlike in the
  // prize handler below.
  if (gStudents->GetSelectedRecordsCount(true) <= 0) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć studentów do dodania praktyki."));
    return;
  }
  AddPracticeToSelectedStudents(gStudents);
}

// Needs at least one selected student, then turns the result of AddPrizeToSelectedStudents into a
// success or an error message.
void TFrameDidStudentsList::mniGroupAddPrizeClick() {
  if (gStudents->GetSelectedRecordsCount(true) <= 0) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć studentów do dodania nagrody."));
    return;
  }
  // The name for the message is read from the menu item, so it follows the caption in
  // FunctionsMenu: "Dodawanie nagród". The item must therefore be present in the table.
  const QString name = OperationName(FindFunctionsItem(QStringLiteral("mniGroupAddPrize")));
  if (AddPrizeToSelectedStudents(gStudents))
    MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(name));
  else
    MsgError(QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(name));
}

void TFrameDidStudentsList::mniStudent_MERGEClick() {
  // A window that is already open is brought back before the selection is looked at, so this works
  // with any number of selected rows, and the current selection does not replace what that window
  // shows.
  if (TCustomForm* open = TOOL_FindOpenFormByKind(5)) {
    open->SetWindowState(wsMaximized);
    open->BringToFront();
    return;
  }
  // The comparison takes a pair, so one selected row is refused just as three are.
  if (gStudents->GetSelectedRecordsCount(true) != 2) {
    MsgWarning(QStringLiteral("Proszę najpierw zaznaczyć dokładnie 2 osoby do edycji porównawczej."));
    return;
  }
  // Reads the identifying fields of the two selected students in the grid's current order, so the
  // order of the pair follows the sorting of the list.
  std::unique_ptr<TDbTable> rows =
      SelectionTable(gStudents, QStringLiteral("S.ID"), QStringLiteral("S.ID,S.ALBUM,S.UNV,S.DEGNO,S.GCSE_TYPE"),
                     QStringLiteral("Przygotowywanie danych."), gStudents->SQL_Order(), drmNormal, QString());
  // The count is checked again on what was actually read: the result may be null or hold fewer
  // rows than were selected, and then nothing is opened.
  if (!rows || rows->Count() != 2) return;
  // The hook receives a reference to a table that is destroyed when this method returns, so it
  // must take what it needs during the call. While no hook is installed, nothing opens.
  if (OpenMergeStudentsHook) OpenMergeStudentsHook(this, *rows);
}
