/*
 * Edits one student group: its members by semester and the group sets it belongs to. The base
 * class handles code, owner and name; once it has a stored record it calls ShowRecord, which
 * filters both grids by the stored key, shows their pages and applies the edit right. The button
 * actions first check for a stored record and that right, then change the memberships and re-read
 * the grid. Adding picked students or typed sets is one transaction each, whereas copying and
 * removing members goes row by row and keeps what succeeded.
 */
#include "didactics/groups/taDidGroupsAE.h"

#include "didactics/units/taDidText.h"

#include <QScopeGuard>
#include <QStringList>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/groups/taDidGroupDialogs.h"
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/offer/taDidOfferBlocks.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Grid.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/lists/taPickListEwdStudent.h"
#include "students/numbering/Tools.Common.h"

namespace {

// The dictionaries deliver a list as one text with CRLF between the items, which callers here
// match up by position.
QStringList Lines(const QString& ACrLf) { return ACrLf.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

const QString kDeleteRowsQuestion = QStringLiteral(
    "[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest [red][b]nieodwracalna[/b][/red]!");

}  // namespace

// Group codes have at most 10 characters and are stored padded with blanks, unlike set codes;
// Key() still gives the trimmed form.
const TDidCodeEditor::TShape& TfrmDidGroupsAE::Shape() const {
  static const TShape shape{"frmDidGroupsAE", 700, 520, "D_GROUPS", 10, true, 100, "Dane grupy",
                            "Dydaktyka: dodawanie nowej grupy studentkiej", "Dydaktyka: edycja danych grupy studenckiej"};
  return shape;
}

void TfrmDidGroupsAE::AfterConstruction() {
  TDidCodeEditor::AfterConstruction();
  tsMembers = AddPage("tsMembers", "Studenci w grupie");
  tsSets = AddPage("tsSets", "Zbiory grup");

  // ---- the members per semester
  cbSemester = PlaceControl<TLigComboBox>(this, tsMembers, "cbSemester", 10, 6, 300, 22);
  cbSemester->SetCaption(QStringLiteral("Semestr :"));
  // The key 0 is free to mean all semesters because the dictionary is read below without its zero
  // entry.
  cbSemester->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  cbSemester->AddItem(QStringLiteral("Nie dotyczy"), QStringLiteral("-1"));
  // The names for the grid's SEM column are gathered separately from the combo. They include the
  // dictionary's zero entry and -1, so that stored rows with these values show a name too, and
  // "Wszystkie" never appears as one.
  QStringList semKeys{QStringLiteral("-1")}, semNames{QStringLiteral("Nie dotyczy")};
  if (const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    const QStringList ids = Lines(dic->IDs(WithoutZero, AllEntries)), names = Lines(dic->Names(WithoutZero, AllEntries, false));
    // The value call gives an empty name instead of failing should there be fewer names than ids.
    for (qsizetype i = 0; i < ids.size(); ++i) cbSemester->AddItem(names.value(i), ids[i]);
    const QStringList allIds = Lines(dic->IDs(WithZero, AllEntries)), allNames = Lines(dic->Names(WithZero, AllEntries, false));
    semKeys << allIds;
    semNames << allNames;
  }
  cbSemester->SetDropDownCount(12);
  // Opens on the current semester from the settings, so the first ShowRecord lists that semester's
  // members and not all of them.
  if (TASettings()) cbSemester->SetSelectedKey(TASettings()->CurSem.trimmed());
  // Changing the combo runs no query. The grid is darkened because its rows still belong to the
  // semester applied before; ApplySemester lifts this.
  cbSemester->OnChange = [this](TObject*) { gMembers->SetDarkenGrid(true); };
  btnApplySem = PlaceControl<TLigBitBtn>(this, tsMembers, "btnApplySem", 320, 5, 90, 24);
  btnApplySem->SetCaption(QStringLiteral("Zastosuj"));
  btnApplySem->OnClick = [this](TObject*) { ApplySemester(); };
  gMembers = PlaceControl<TLigGrid>(this, tsMembers, "gMembers", 4, 34, 674, 330);
  navMembers = PlaceControl<TLigNav>(this, tsMembers, "navMembers", 4, 368, 360, 30);
  btnMemberOps = PlaceControl<TLigBitBtn>(this, tsMembers, "btnMemberOps", 420, 368, 160, 28);
  btnMemberOps->SetCaption(QStringLiteral("Operacje"));
  pmMemberOps = Make<TPopupMenu>(this);
  pmMemberOps->SetName(QStringLiteral("pmMemberOps"));
  for (const bool move : {false, true}) {
    auto* item = Make<TMenuItem>(pmMemberOps);
    item->SetName(move ? QStringLiteral("mniMoveToSem") : QStringLiteral("mniCopyToSem"));
    item->SetCaption(move ? QStringLiteral("Przenieś do grupy w innym semestrze")
                          : QStringLiteral("Kopiuj do grupy w innym semestrze"));
    // The flag is captured by value, since the loop variable is gone by the time the item is
    // clicked.
    item->OnClick = [this, move](TObject*) { CopyMembersToSemester(move); };
    pmMemberOps->Items()->Add(item);
  }
  btnMemberOps->OnClick = [this](TObject*) {
    const TPoint at = btnMemberOps->ClientToScreen(TPoint{0, 0});
    // Opens the menu above the button, reckoning 17 pixels per item and 4 for the frame: with the
    // two items it starts 17 * 2 + 4 = 38 pixels above the button's top edge.
    pmMemberOps->Popup(at.X, at.Y - 17 * pmMemberOps->Items()->Count() - 4);
  };
  TLigGrid* g = gMembers;
  g->SetGridColumns(QStringLiteral("UNV,ALBUM,MERGED_NAME,DEGNO,STATUS,SEMEND_STATUS,SEM"), QStringLiteral("NAME,FORENAME"),
                    QStringLiteral("Uczelnia,Nr albumu,Nazwisko i imię,Nr fakultetu,Status,Status zak.,Semestr"));
  // The membership's own student key: a member whose student record is
  // gone is still listed and removable.
  g->DefineSQL_Fields(QStringLiteral("SG.UNV,SG.ALBUM,SG.DEGNO,S.NAME,S.FORENAME,SG.SEM,S.STATUS,S.SEMEND_STATUS"),
                      QStringLiteral("UNV,ALBUM,DEGNO,NAME,FORENAME,SEM,STATUS,SEMEND_STATUS"));
  g->SQL_Table = QStringLiteral("D_STDGRP SG left join E_STUDENTS S on S.UNV=SG.UNV and S.ALBUM=SG.ALBUM and S.DEGNO=SG.DEGNO");
  // The semester is part of the key, because the same student can be in the group in several
  // semesters, one row for each.
  g->DefineKeyColumns(QStringLiteral("UNV,ALBUM,DEGNO,SEM"));
  const struct {
    const char* Col;
    int Width;
  } widths[] = {{"UNV", 70}, {"ALBUM", 70}, {"MERGED_NAME", 200}, {"DEGNO", 50}, {"STATUS", 120}, {"SEMEND_STATUS", 120}, {"SEM", 120}};
  for (const auto& w : widths) g->SetColWidth(QString::fromLatin1(w.Col), w.Width);
  g->SetColumnDataTypeMerged(QStringLiteral("MERGED_NAME"), QStringLiteral("NAME,FORENAME"), QStringLiteral("| |"), cmmNormal);
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    const QString keys = Lines(majors->Projection(TMajorsLevel::Unv, TMajorsField::IDs, WithoutZero, AllEntries, 0)).join(u'\n');
    Q_UNUSED(keys);
    QStringList unvKeys, unvShorts;
    for (const QString& id : Lines(majors->UnvIDs(WithoutZero, AllEntries))) {
      const TMajorsEntry* e = majors->GetByID(id.toInt());
      if (!e) continue;
      // The column stores the university number, so that number is the key here and not the id of
      // the dictionary entry.
      unvKeys << QString::number(e->StudyVector.FUniversity);
      unvShorts << e->Short.trimmed();
    }
    g->SetColumnDataTypeDictionary(QStringLiteral("UNV"), unvKeys.join(u'\n'), unvShorts.join(u'\n'), unvShorts.join(u'\n'),
                                   dcdShowPickListItems);
  }
  SetDictionaryColumn(g, QStringLiteral("STATUS"), QStringLiteral("DIC_STDSTATUS"));
  SetDictionaryColumn(g, QStringLiteral("SEMEND_STATUS"), QStringLiteral("DIC_SEMENDSTATUS"));
  g->SetColumnDataTypeDictionary(QStringLiteral("SEM"), semKeys.join(u'\n'), semNames.join(u'\n'), semNames.join(u'\n'),
                                 dcdShowPickListItems);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // The semester sorts downwards in the schemes, so a student with several rows has the latest
  // semester first.
  schemes->AddScheme(QStringLiteral("Nazwisko, imię, album, semestr"), {"NAME", "FORENAME", "ALBUM", "DEGNO", "SEM"},
                     {"S.NAME", "S.FORENAME", "SG.ALBUM", "SG.DEGNO", "SG.SEM"}, {" ", " ", "0", "0", "0"},
                     {dtString, dtString, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc, sdDesc}, true);
  schemes->AddScheme(QStringLiteral("Album, semestr"), {"UNV", "ALBUM", "DEGNO", "SEM"}, {"SG.UNV", "SG.ALBUM", "SG.DEGNO", "SG.SEM"},
                     {"0", "0", "0", "0"}, {dtInteger, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdDesc}, true);
  schemes->AddScheme(QStringLiteral("Semestr, Album, Nazwisko, Imię"), {"UNV", "SEM", "ALBUM", "NAME", "FORENAME"},
                     {"SG.UNV", "SG.SEM", "SG.ALBUM", "S.NAME", "S.FORENAME"}, {"0", "0", "0", " ", " "},
                     {dtInteger, dtInteger, dtInteger, dtString, dtString}, {sdAsc, sdDesc, sdAsc, sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->SetSelectingAllowed(true);
  // Uses the grid's current filter, so the total covers the applied semester only.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("SG.ALBUM"), gMembers->SQL_Table, gMembers->SQL_Filter);
  };
  navMembers->SetLigGrid(g);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbRefresh}) shown |= NavBit(b);
  navMembers->SetVisibleButtons(shown);
  navMembers->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) AddMembersFromPickList();
    if (AButton == onbDelete) RemoveMarkedMembers();
    if (AButton == onbRefresh) gMembers->Refresh();
  };

  // ---- the sets the group belongs to
  gSets = PlaceControl<TLigGrid>(this, tsSets, "gSets", 4, 4, 674, 280);
  navSets = PlaceControl<TLigNav>(this, tsSets, "navSets", 4, 288, 240, 30);
  gSets->SetGridColumns(QStringLiteral("GRPSET_CD,NAME"), QString(), QStringLiteral("Kod zbioru,Nazwa zbioru"));
  gSets->DefineSQL_Fields(QStringLiteral("SD.GRPSET_CD,S.NAME"), QStringLiteral("GRPSET_CD,NAME"));
  // Starts from the membership rows, so an entry whose set record is gone is still listed by its
  // code and can be removed.
  gSets->SQL_Table = QStringLiteral("D_GRPSETDEF SD left join D_GRPSET S on S.CODE=SD.GRPSET_CD");
  gSets->DefineKeyColumns(QStringLiteral("GRPSET_CD"));
  gSets->SetColWidth(QStringLiteral("GRPSET_CD"), 100);
  gSets->SetColWidth(QStringLiteral("NAME"), 300);
  gSets->SetSelectingAllowed(true);
  auto* setSchemes = gSets->SortSchemeList();
  setSchemes->Clear();
  setSchemes->AddScheme(QStringLiteral("Kod"), {"GRPSET_CD"}, {"SD.GRPSET_CD"}, {" "}, {dtString}, {sdAsc}, true);
  gSets->QuietChangeSortScheme(0);
  gSets->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("SD.GRPSET_CD"), gSets->SQL_Table, gSets->SQL_Filter);
  };
  navSets->SetLigGrid(gSets);
  // Cleared before reuse, or the insert button of the member bar would show up here; sets are
  // added through the box below the grid.
  shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbDelete, onbRefresh}) shown |= NavBit(b);
  navSets->SetVisibleButtons(shown);
  navSets->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbDelete) RemoveMarkedSets();
    if (AButton == onbRefresh) gSets->Refresh();
  };
  gbAddSets = PlaceControl<TLigGroupBox>(this, tsSets, "gbAddSets", 4, 324, 674, 60);
  gbAddSets->SetCaption(QStringLiteral("Dodawanie do zbiorów"));
  pfSets = PlaceControl<TLigPickFilter>(this, gbAddSets, "pfSets", 10, 24, 520, 22);
  pfSets->SetCaption(QStringLiteral("Kody bloków:"));
  pfSets->SetCharCase(ecUpperCase);
  // PickSets writes the chosen codes into the box itself, so the text is read back from there;
  // after a cancel this returns what the box already held. No keys are passed on, since
  // AddToTypedSets works from the text alone.
  pfSets->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    PickSets();
    AText = pfSets->Text();
    AKeys.clear();
  };
  // The hint is ordinary text in the box, so it has to be cleared before typing starts. When the
  // box already holds codes, FSetsHint is false and they stay untouched.
  pfSets->OnEnter = [this](TObject*) {
    if (!FSetsHint) return;
    FSetsHint = false;
    pfSets->SetText(QString());
    pfSets->Font().SetColor(clWindowText);
    pfSets->Font().SetStyle(0);
    btnAddSets->SetEnabled(true);
  };
  pfSets->OnExit = [this](TObject*) {
    // Only an empty box gets its hint back; blanks alone count as empty.
    if (!FSetsHint && pfSets->Text().trimmed().isEmpty()) ShowSetsHint(false);
  };
  btnAddSets = PlaceControl<TLigBitBtn>(this, gbAddSets, "btnAddSets", 560, 22, 90, 26);
  btnAddSets->SetCaption(QStringLiteral("Dodaj"));
  btnAddSets->OnClick = [this](TObject*) { AddToTypedSets(); };

  // Comes after btnAddSets is created, because showing the hint disables that button.
  ShowSetsHint(true);
  // Memberships are written under the stored code, so both pages wait until ShowRecord is called
  // with a stored record.
  tsMembers->SetTabVisible(false);
  tsSets->SetTabVisible(false);
}

void TfrmDidGroupsAE::ShowSetsHint(bool AFirst) {
  // This flag alone tells the hint from typed codes. While it is set, AddToTypedSets does nothing;
  // entering the box or picking from the list clears it and enables the button again.
  FSetsHint = true;
  pfSets->SetText(AFirst ? QStringLiteral("Wpisz kody zbiorów oddzielone przecinkami lub wybierz z listy -->>")
                         : QStringLiteral("Wpisz kody bloków oddzielone przecinkami lub wybierz z listy -->>"));
  pfSets->Font().SetColor(clGrayText);
  pfSets->Font().SetStyle(fsItalic);
  btnAddSets->SetEnabled(false);
}

void TfrmDidGroupsAE::ShowRecord() {
  // Reads the members through the semester combo, so another record keeps the semester chosen in
  // the window.
  ApplySemester();
  gSets->SetSQL_Filter(QStringLiteral("SD.GRP_CD=%1").arg(DidQuoted(Key())));
  gSets->Refresh();
  tsMembers->SetTabVisible(true);
  tsSets->SetTabVisible(true);
  // Applied with each record, since the right can differ from one to the next.
  ApplyRights();
}

void TfrmDidGroupsAE::ApplyRights() {
  for (TControl* c : std::initializer_list<TControl*>{eName, cbUnv, cbFac, cbIns, gbAddSets, btnMemberOps})
    c->SetEnabled(FEditAccessRight);
  // An empty mask also lifts the block of a record shown earlier. Moving and refreshing are never
  // blocked, so a user without the right can still look through both grids.
  TLigButtonSet blocked = 0;
  if (!FEditAccessRight)
    for (TLigNavBtn b : {onbInsert, onbDelete, onbEdit, onbPost, onbAbort}) blocked |= NavBit(b);
  navMembers->SetBlockedButtons(blocked);
  navSets->SetBlockedButtons(blocked);
}

void TfrmDidGroupsAE::ApplySemester() {
  QString w = QStringLiteral("SG.GRP_CD=%1").arg(DidQuoted(Key()));
  // An empty key converts to 0 and therefore lists all semesters, like "Wszystkie". The key -1 is
  // a real value and gives "and SG.SEM = -1".
  const int sem = cbSemester->SelectedKey().toInt();
  if (sem != 0) w += QStringLiteral(" and SG.SEM = %1").arg(sem);
  gMembers->SetSQL_Filter(w);
  gMembers->Refresh();
  // Marks set under the previous semester must not carry over into a later removal or copy.
  gMembers->DeselectAllRows();
  gMembers->SetDarkenGrid(false);
}

// ---------------------------------------------------------------- members

void TfrmDidGroupsAE::AddMembersFromPickList() {
  if (!RecPresent() || !FEditAccessRight) return;
  auto* pick = Make<TfrmPickListEwdStudent>(this);
  // The pick window has to outlive ShowModal, because its grid's table and its condition are read
  // below; the guard frees it on each return.
  auto freePick = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(true);
  if (!pick->Choosen) return;
  // The students the user chose: the marked rows, or the current one.
  TDbTable students(pick->FrameEwdStudentsList->gStudents->SQL_Table, QStringLiteral("S.ID,S.UNV,S.ALBUM,S.DEGNO"),
                    QStringLiteral("S.ID"), pick->SelectionWhere, QStringLiteral("S.ID"));
  students.SetTableMode(tmSimple);
  if (!students.ReadFromTable(QStringLiteral("Przygotowywanie danych")) || students.Count() == 0) return;
  // The semester chosen in the combo is also the one the students are entered for. Only when it
  // shows all semesters is the user asked for one.
  int sem = cbSemester->SelectedKey().toInt();
  if (sem == 0) {
    QString shown, values;
    // The parameter dialog is itself a hook. If none is installed, or the user cancels, nothing is
    // added.
    if (!GetPluginParamValues ||
        !GetPluginParamValues(QStringLiteral("Podaj semestr"), QStringLiteral("Semestr"), QStringLiteral("DB_COMBO"),
                              QStringLiteral("0"), QStringLiteral("DIC_SEM"), QStringLiteral("NME"), QStringLiteral("CD"),
                              QStringLiteral("CD"), shown, values))
      return;
    // Takes the part before the first "||" of the answer, so "7||x" gives 7.
    sem = values.split(QStringLiteral("||")).value(0).trimmed().toInt();
  }
  // Begun only after the pick list and the semester question, so no transaction stays open while
  // the user makes up his mind.
  if (!SQL::BeginTransaction()) return;
  ProgressStart(QStringLiteral("Dodawanie studentów do grupy"), true, double(students.Count()));
  bool ok = true;
  for (int r = 0; ok && r < students.Count(); ++r) {
    // Column 0 is the record's ID, so 1 to 3 are university, album and degree number, in the order
    // of the field list above.
    ok = AddStudentToGroup(DidTableCell(students, r, 1), DidTableCell(students, r, 2), DidTableCell(students, r, 3), Key(), QString::number(sem),
                           QString(), false, false);
    ProgressStep();
    // An abort drops the whole batch: stopped after the fourth of ten students, the group gains
    // none.
    if (ok && ProgressAborted()) ok = false;
  }
  ProgressFinish();
  if (ok) ok = SQL::Commit();
  // Reached by a failed student, an abort and a failed commit alike.
  if (!ok) SQL::RollBack();
  if (ok) SetModified(true);
  gMembers->Refresh();
}

// Asks once for the whole list, then deletes row by row without a transaction of its own, so a
// failure in the middle does not bring back the rows already removed. The move to another semester
// calls it too; if the user declines there, the copies stay and so do the old memberships.
void TfrmDidGroupsAE::RemoveMembers(const QList<TMember>& AMembers) {
  if (!MsgQuestion(QStringLiteral("Czy wykonać operację [b]%1[/b]?").arg(QStringLiteral("usunięcia z grupy")) +
                   QStringLiteral("||[b][red]UWAGA:[/red][/b] Operacja jest nieodwracalna!")))
    return;
  ProgressStart(QStringLiteral("Usuwanie studentów z grupy"), false, double(AMembers.size()));
  // Set up after the question, so a declined removal leaves the grid as it is, while any later way
  // out closes the progress window and re-reads the members.
  auto finish = qScopeGuard([this] {
    ProgressFinish();
    gMembers->Refresh();
  });
  for (const TMember& m : AMembers) {
    // All five values are needed to hit one membership: for a student in semesters 3 and 4, a
    // member with Sem 3 loses only that row.
    const bool deleted = SQL::Delete(QStringLiteral("D_STDGRP"),
                                     QStringLiteral("GRP_CD=%1 and UNV=%2 and ALBUM=%3 and DEGNO=%4 and SEM=%5")
                                         .arg(DidQuoted(Key()))
                                         .arg(m.Unv)
                                         .arg(m.Album)
                                         .arg(m.DegNo)
                                         .arg(m.Sem),
                                     true);
    // A failed row is reported with the progress window hidden, and the loop goes on to the next
    // student.
    if (!deleted)
      WithoutProgress([&] {
        MsgError(QStringLiteral("Usunięcie studenta <b>%1</b> nie powiodło się!").arg(GetStudentIdent(m.Unv, m.Album, m.DegNo)));
      });
    SetModified(true);
    ProgressStep();
  }
}

void TfrmDidGroupsAE::RemoveMarkedMembers() {
  if (!RecPresent() || !FEditAccessRight || gMembers->CurrentRow() < 0) return;
  // Reads the marked rows through the grid's own table and selection, because the condition uses
  // its aliases SG and S.
  TDbTable rows(gMembers->SQL_Table, QStringLiteral("SG.ID,SG.UNV,SG.ALBUM,SG.DEGNO,SG.SEM"), QStringLiteral("SG.ID"),
                gMembers->SQL_SelectionWhere(), QStringLiteral("SG.ID"));
  rows.SetTableMode(tmSimple);
  if (!rows.ReadFromTable(QStringLiteral("Przygotowywanie danych"))) return;
  // The keys are collected before the first delete. Their order, columns 1 to 4 after the ID, has
  // to match the fields of TMember: university, album, degree number, semester.
  QList<TMember> members;
  for (int r = 0; r < rows.Count(); ++r)
    members.append({DidTableCell(rows, r, 1).toInt(), DidTableCell(rows, r, 2).toInt(), DidTableCell(rows, r, 3).toInt(), DidTableCell(rows, r, 4).toInt()});
  RemoveMembers(members);
}

bool TfrmDidGroupsAE::CopyMembersToSemester(bool AMove) {
  if (!RecPresent() || !FEditAccessRight) return false;
  const QString operation = AMove ? QStringLiteral("Przenieś do grupy w innym semestrze")
                                  : QStringLiteral("Kopiuj do grupy w innym semestrze");
  QList<QPair<int, QString>> choices;
  if (const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    const QStringList ids = Lines(dic->IDs(WithoutZero, AllEntries)), names = Lines(dic->Names(WithoutZero, AllEntries, false));
    for (qsizetype i = 0; i < ids.size(); ++i) choices.append({ids[i].toInt(), names.value(i)});
  }
  int sem = 0;
  // Cancelling ends here without a message. The current semester is only the suggestion, and the
  // dialog offers no zero entry.
  if (!AskSemesterChoice(choices, TASettings() ? TASettings()->CurSem.trimmed() : QString(), sem)) return false;
  std::unique_ptr<TDbTable> rows =
      SelectionTable(gMembers, QStringLiteral("SG.ID"), QStringLiteral("SG.UNV,SG.ALBUM,SG.DEGNO,SG.SEM"),
                     QStringLiteral("Przygotowywanie danych"), QStringLiteral("SG.ID"), drmNormal, QString());
  // A failed read and an empty selection both end in the error message below.
  bool ok = rows && rows->Count() > 0;
  // Every call counts, and only a copied member leaves its semester: a
  // student whose copy failed keeps his membership.
  QList<TMember> copied;
  for (int r = 0; rows && r < rows->Count(); ++r) {
    const TDbRecord* rec = rows->GetRecordByNumber(r);
    const auto number = [rec](const char* AField) { return rec->GetValue(QString::fromLatin1(AField)).trimmed().toInt(); };
    // Keeps the semester the member has now. The copy goes to the chosen one, while a move later
    // deletes by this value: from 3 to 4, the row for 4 is added and the row for 3 removed.
    const TMember m{number("UNV"), number("ALBUM"), number("DEGNO"), number("SEM")};
    if (AddStudentToGroup(QString::number(m.Unv), QString::number(m.Album), QString::number(m.DegNo), Key(),
                          QString::number(sem), QString(), false, false))
      copied.append(m);
    else
      ok = false;
  }
  // One successful copy is enough to mark the editor as modified, even when others failed.
  if (!copied.isEmpty()) SetModified(true);
  if (AMove && !copied.isEmpty()) RemoveMembers(copied);
  gMembers->Refresh();
  // The result covers the copying only; RemoveMembers reports its own failures.
  if (ok)
    MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(operation));
  else
    MsgError(QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(operation));
  return ok;
}

// ---------------------------------------------------------------- sets

void TfrmDidGroupsAE::RemoveMarkedSets() {
  if (!RecPresent() || !FEditAccessRight || gSets->CurrentRow() < 0) return;
  if (MsgQuestion(kDeleteRowsQuestion)) {
    QString keys;
    // Collects the codes of the marked sets as a comma-separated list for the "in" condition.
    SQL_KeysList(gSets, QStringLiteral(","), QStringLiteral(","), keys, QStringLiteral("Przygotowywanie danych"), true);
    // An empty list would make "in ()", which is not valid SQL. The condition on GRP_CD keeps the
    // other groups of these sets.
    if (!keys.isEmpty() &&
        SQL::Delete(QStringLiteral("D_GRPSETDEF"),
                    QStringLiteral("GRPSET_CD in (%1) and GRP_CD=%2").arg(keys, DidQuoted(Key()))))
      SetModified(true);
  }
  gSets->Refresh();
}

void TfrmDidGroupsAE::PickSets() {
  QStringList codes;
  // A cancel leaves the box as it was, hint or typed codes.
  if (!PickGroupSetCodes(codes)) return;
  FSetsHint = false;
  pfSets->Font().SetColor(clWindowText);
  pfSets->Font().SetStyle(0);
  // Replaces what was typed instead of adding to it. The blank after each comma does no harm,
  // since AddToTypedSets trims every part: "A1, B2" becomes A1 and B2.
  pfSets->SetText(codes.join(QStringLiteral(", ")));
  btnAddSets->SetEnabled(true);
}

void TfrmDidGroupsAE::AddToTypedSets() {
  if (!RecPresent() || !FEditAccessRight || FSetsHint) return;
  // Every item counts, an empty one too: it names no set, and the click
  // then keeps nothing.
  QStringList codes;
  for (const QString& part : pfSets->Text().split(u',')) codes << part.trimmed();
  ProgressStart(QStringLiteral("Dodawanie grupy do zbiorów grup"), true, double(codes.size()));
  bool ok = SQL::BeginTransaction();
  for (int i = 0; ok && i < codes.size(); ++i) {
    // An unknown set warns and fails, a set the group is already in passes silently. With "Z1, Z2,
    // X" and no set X, the entries for Z1 and Z2 are rolled back too.
    ok = AddGroupToGroupSet(Key(), codes[i], true, false);
    ProgressStep();
    if (ok && ProgressAborted()) ok = false;
  }
  if (ok) ok = SQL::Commit();
  // Also reached when the begin failed, so it first asks whether a transaction is open at all.
  if (!ok && SQL::TransactionActive()) SQL::RollBack();
  ProgressFinish();
  if (ok) SetModified(true);
  gSets->Refresh();
  // The box returns to its hint whether or not the sets were added, so after a failure the codes
  // have to be entered again.
  ShowSetsHint(false);
}

// ---------------------------------------------------------------- the list's editor

void InstallGroupEditor() {
  GroupEditorHook = [](TFrameGroupsList* AFrame, bool AInsert) {
    TLigGrid* g = AFrame->ogDidGroups;
    // Editing needs a current row to take the code from; inserting does not.
    if (!AInsert && g->CurrentRow() < 0) return;
    auto* editor = Make<TfrmDidGroupsAE>(AFrame);
    editor->LigGrid = g;
    editor->WinType = AInsert ? wtAdd : wtEdit;
    // Done before the window is shown. On insert it is left out, so the window opens without the
    // member and set pages.
    if (!AInsert) editor->ReadFromTable(g->GetCell(QStringLiteral("CODE"), g->CurrentRow()));
    editor->ShowModal();
    // ShowModal returns only when the window has been closed, so the editor can be freed here and
    // is not kept until its owner, the list frame, goes.
    editor->Free();
  };
}
