/*
 * Gives the class editor its pages of enrolled students and of linked classes, plus helpers for
 * the group sets and for making similar classes in bulk. Build creates the controls and wires
 * their events, Load fills both grids, and ApplyEditRight opens or blocks what changes data.
 * Semester and code come from the editor's record at each call, so the handlers always work on the
 * class the editor holds. Students are enrolled and removed one by one through shared routines,
 * after which their grid is read again. Linked classes pass through a cached code list, which must
 * be dropped before the grid is refreshed after a change.
 */
#include "didactics/units/taDidUnitStudents.h"


#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/students/taPickListDidStudent.h"
#include "didactics/units/taDidText.h"
#include "didactics/units/taDidUnitDialogs.h"
#include "didactics/units/taDidUnitsAE.h"
#include "didactics/units/taPickListUnit.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Generator.h"
#include "foundation/utils/Logger.Factory.h"
#include "foundation/utils/Logger.Logger.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Grid.h"
#include "middletier/Students.Shared.h"
#include "shell/tools/taSelectRows.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/numbering/Tools.Common.h"

namespace {

// The field list and the column list below pair up by position, so an insertion or a removal must
// be made in both at the same place. The names may differ: C.SEM, the entry's semester, is known
// to the grid as CRS_SEM.
const QString kStudentFields = QStringLiteral(
    "S.ID, S.UNV,S.ALBUM,S.DEGNO,S.NAME,S.FORENAME,S.YEARNO,S.FAC,S.MJR,S.SPC,S.SPZ,S.SSYS,S.STYP,S.BRANCH,C.SEM,S.SEX,"
    "S.STATUS,C.CREATE_TIME");
const QString kStudentColumns = QStringLiteral(
    "ID,UNV,ALBUM,DEGNO,NAME,FORENAME,YEARNO,FAC,MJR,SPC,SPZ,SSYS,STYP,BRANCH,CRS_SEM,SEX,STATUS,CREATE_TIME");
// The aliases C and S are fixed by this join, and the field list, the sort schemes and the grid's
// filter all depend on them. As a left join it keeps an entry whose student is missing, with the S
// fields null.
const QString kStudentsTable = QStringLiteral("D_COURSES C left join E_STUDENTS S on S.UNV=C.UNV and S.ALBUM=C.ALBUM and S.DEGNO=C.DEGNO ");

// Folds the buttons into one bit mask. An empty list gives 0, which ApplyEditRight also uses to
// block nothing.
TLigButtonSet StudentButtons(std::initializer_list<TLigNavBtn> AButtons) {
  TLigButtonSet s = 0;
  for (TLigNavBtn b : AButtons) s |= NavBit(b);
  return s;
}

}  // namespace

// Looks the pages up by the component name that Build sets, among the components the editor owns.
// Null when the pages are not built yet, so callers must check the result.
TUnitStudentPages* TUnitStudentPages::Of(const TfrmDidUnitsAE& AEditor) {
  return dynamic_cast<TUnitStudentPages*>(AEditor.FindComponent(QStringLiteral("UnitStudentPages")));
}

// The semester is trimmed because it goes between quotes in some conditions and through toInt in
// others. The code is handed on exactly as the record holds it, and conditions take it through
// DidQuoted.
QString TUnitStudentPages::Sem() const { return Editor->FDBRec->GetValue(QStringLiteral("SEM")).trimmed(); }
QString TUnitStudentPages::Code() const { return Editor->FDBRec->GetValue(QStringLiteral("CODE")); }

// Needs the editor's own controls to exist already: the two tab sheets, the group set edits and
// the menu items are used at once. It loads nothing; the grids get their rows from Load.
void TUnitStudentPages::Build(TfrmDidUnitsAE& AEditor) {
  Editor = &AEditor;
  SetName(QStringLiteral("UnitStudentPages"));
  TfrmDidUnitsAE* ed = Editor;

  // "Studenci".
  TTabSheet* p = ed->tsStudents;
  gStudents = PlaceControl<TLigGrid>(ed, p, "gStudents", 4, 4, 796, 380);
  navStudents = PlaceControl<TLigNav>(ed, p, "navStudents", 4, 388, 400, 30);
  btnMail = PlaceControl<TLigBitBtn>(ed, p, "btnMail", 420, 388, 190, 28);
  btnMail->SetCaption(QStringLiteral("Wyślij e-mail'a do zaznaczonych studentów"));
  btnMail->OnClick = [this](TObject*) { MailStudents(); };
  btnTools = PlaceControl<TLigBitBtn>(ed, p, "btnTools", 620, 388, 170, 28);
  btnTools->SetCaption(QStringLiteral("Funkcje narzędziowe"));
  pmTools = Make<TPopupMenu>(ed);
  pmTools->SetName(QStringLiteral("pmUnitStudentTools"));
  miOverFrame = Make<TMenuItem>(pmTools);
  miOverFrame->SetCaption(QStringLiteral("Oznacz kurs jako ponadprogramowy"));
  pmTools->Items()->Add(miOverFrame);
  miOverFrame->OnClick = [this](TObject*) { OverFrameClick(); };
  btnTools->OnClick = [this](TObject*) {
    const TPoint at = btnTools->ClientToScreen(TPoint{0, 0});
    // Opens the menu above the button, counting 21 pixels for each item and 4 more. With the
    // single item added here the menu starts 25 pixels higher than the button's top edge, and a
    // further item would raise it by another 21.
    pmTools->Popup(at.X, at.Y - 21 * pmTools->Items()->Count() - 4);
  };
  TLigGrid* g = gStudents;
  // The second list holds the hidden columns. They must stay in the grid because the merged
  // columns below are put together from them: MERGED_NAME from NAME and FORENAME, MAJOR from UNV,
  // FAC, MJR, SPC and SPZ.
  g->SetGridColumns(QStringLiteral("ALBUM,MERGED_NAME,STATUS,DEGNO,YEARNO,MAJOR,STYP,SSYS"),
                    QStringLiteral("ID,UNV,NAME,FORENAME,FAC,MJR,SPC,SPZ,BRANCH,CRS_SEM,SEX,CREATE_TIME"),
                    QStringLiteral("Nr albumu,Nazwisko i imię,Status,Nr fakultetu,Rok,Kierunek,Typ st.,System st."));
  g->DefineSQL_Fields(kStudentFields, kStudentColumns);
  g->SQL_Table = kStudentsTable;
  g->DefineKeyColumns(QStringLiteral("UNV,ALBUM,DEGNO"));
  // A placeholder filter that keeps the grid empty until Load puts the editor's StudentsFilter in
  // its place. Without it an early refresh would read the entries of all classes.
  g->SQL_Filter = QStringLiteral("S.UNV=-1");
  const struct {
    const char* Column;
    int Width;
  } sw[] = {{"ALBUM", 92}, {"MERGED_NAME", 215}, {"STATUS", 85}, {"DEGNO", 85},
            {"YEARNO", 38}, {"MAJOR", 105},      {"STYP", 56},   {"SSYS", 82}};
  for (const auto& w : sw) g->SetColWidth(QString::fromLatin1(w.Column), w.Width);
  g->SetColumnDataTypeMerged(QStringLiteral("MERGED_NAME"), QStringLiteral("NAME,FORENAME"), QStringLiteral("| "), cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MAJOR"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"), QStringLiteral("|:|:|:|:"),
                             cmmNormal);
  SetDictionaryColumn(g, QStringLiteral("STATUS"), QStringLiteral("DIC_STDSTATUS"));
  SetDictionaryColumn(g, QStringLiteral("STYP"), QStringLiteral("DIC_STYP"));
  SetDictionaryColumn(g, QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS"));
  g->SortSchemeList()->Clear();
  // After the name the order goes on with the three key columns, so students of the same name keep
  // a fixed order between reads.
  g->SortSchemeList()->AddScheme(QStringLiteral("Wg nazwiska"), {"NAME", "FORENAME", "UNV", "ALBUM", "DEGNO"},
                                 {"S.NAME", "S.FORENAME", "S.UNV", "S.ALBUM", "S.DEGNO"}, {" ", " ", "0", "0", "0"},
                                 {dtString, dtString, dtInteger, dtInteger, dtInteger},
                                 {sdAsc, sdAsc, sdAsc, sdAsc, sdAsc}, true);
  g->SortSchemeList()->AddScheme(QStringLiteral("Wg albumu"), {"ALBUM", "DEGNO"}, {"S.ALBUM", "S.DEGNO"}, {"0", "0"},
                                 {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // The grid must not ask by itself, because UnregisterStudents shows its own question, which also
  // carries the choice about marks.
  g->ConfirmDelete = false;
  g->SetLigNavigator(navStudents);
  navStudents->SetLigGrid(g);
  navStudents->SetVisibleButtons(StudentButtons({onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert,
                                          onbDelete, onbRefresh, onbCount}));
  navStudents->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) EnrolStudents();
    if (AButton == onbDelete) UnregisterStudents();
  };
  // Counts with the same join and filter as the grid's reading, so the number agrees with the rows
  // even when they are not all loaded.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("S.ALBUM"), kStudentsTable, gStudents->SQL_Filter);
  };

  // "Zajęcia powiązane".
  p = ed->tsSubUnits;
  gSubUnits = PlaceControl<TLigGrid>(ed, p, "gSubUnits", 4, 4, 796, 380);
  navSubUnits = PlaceControl<TLigNav>(ed, p, "navSubUnits", 4, 388, 400, 30);
  chbAutoEnroll = PlaceControl<TLigCheckBox>(ed, p, "chbAutoEnroll", 420, 392, 260, 20);
  chbAutoEnroll->SetCaption(QStringLiteral("Automatyczny zapis na zajęcia"));
  g = gSubUnits;
  g->SetGridColumns(QStringLiteral("FORMAT_CODE,NAME,OFR_CD,FRM_CD,CLOSING,AUTO_ENROLL"), QStringLiteral("SEM,CODE"),
                    QStringLiteral("Kod zajęć,Nazwa,Kod kursu,Forma ,Zakończenie,Auto. zapis"));
  g->DefineSQL_Fields(QStringLiteral("SEM,CODE,FORMAT_CODE,NAME,OFR_CD,FRM_CD,CLOSING,AUTO_ENROLL"),
                      QStringLiteral("SEM,CODE,FORMAT_CODE,NAME,OFR_CD,FRM_CD,CLOSING,AUTO_ENROLL"));
  g->SQL_Table = QStringLiteral("D_UNITS");
  g->DefineKeyColumns(QStringLiteral("CODE,SEM"));
  const struct {
    const char* Column;
    int Width;
  } lw[] = {{"FORMAT_CODE", 90}, {"NAME", 350}, {"OFR_CD", 120}, {"FRM_CD", 50}, {"CLOSING", 50}, {"AUTO_ENROLL", 50}};
  for (const auto& w : lw) g->SetColWidth(QString::fromLatin1(w.Column), w.Width);
  SetDictionaryColumn(g, QStringLiteral("FRM_CD"), QStringLiteral("DIC_CRSFRM"));
  SetDictionaryColumn(g, QStringLiteral("CLOSING"), QStringLiteral("DIC_CRSCLOSE"));
  g->SetColumnDataTypeBool(QStringLiteral("AUTO_ENROLL"), bdGlyphs, etEdit, QStringLiteral("Tak"), QStringLiteral("Nie"));
  g->SortSchemeList()->Clear();
  // The column shown is the formatted code, but the order sent to the database is by the stored
  // CODE. ReadSubUnits passes it on through SQL_Order.
  g->SortSchemeList()->AddScheme(QStringLiteral("Kod zajęć"), {"FORMAT_CODE"}, {"CODE"}, {" "}, {dtString}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->SetLigNavigator(navSubUnits);
  navSubUnits->SetLigGrid(g);
  navSubUnits->SetVisibleButtons(StudentButtons({onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert,
                                          onbDelete, onbRefresh, onbCount}));
  navSubUnits->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) LinkUnits();
    if (AButton == onbDelete) DeleteLinks();
  };
  // The links are not read by the grid's own query: ReadSubUnits supplies the rows as text in the
  // field order defined above. The row limit and the options the grid offers are not used.
  g->FUNCT_ReadCachedRows = [this](TLigGrid*, int& AReturned, bool& AEnd, int, TQueryOptions, const QString& AStart) {
    ReadSubUnits(AReturned, AEnd, AStart);
  };
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = int(LinkedUnitCodes().size()); };
  // Showing the current row's flag changes the check box, which can fire its OnClick. FPainting is
  // raised for that moment so that merely moving through the grid does not write the flag back to
  // the database.
  g->OnCurrentRowChange = [this](TObject*) {
    FPainting = true;
    chbAutoEnroll->SetChecked(Char2Bool(gSubUnits->GetCurrentRowCell(QStringLiteral("AUTO_ENROLL")).trimmed()));
    FPainting = false;
  };
  chbAutoEnroll->OnClick = [this](TObject*) {
    if (!FPainting) SetAutoEnroll(chbAutoEnroll->Checked());
  };

  // The group-set buttons beside the basic page's group sets.
  const auto groupButton = [&](const char* AName, TLigEdit* AEdit, bool ADestination) {
    auto* b = PlaceControl<TLigBitBtn>(ed, AEdit->Parent(), AName, AEdit->Left() + AEdit->Width() + 30,
                                       AEdit->Top(), 24, AEdit->Height());
    b->SetCaption(QStringLiteral("G"));
    b->SetHint(QStringLiteral("Wybierz grupy studenckie a Tarvo wybierze/stworzy zbiór grup"));
    b->OnClick = [this, ADestination](TObject*) { PickGroupSet(ADestination); };
    return b;
  };
  btnGrpDestFromGroups = groupButton("btnGrpDestFromGroups", ed->eGrpSetDest, true);
  btnGrpRestFromGroups = groupButton("btnGrpRestFromGroups", ed->eGrpSetRest, false);
  ed->miManySimilar->OnClick = [this](TObject*) { ManySimilarClick(); };
}

void TUnitStudentPages::Load() {
  // The cached codes go first, because the refresh of gSubUnits reads them again through
  // ReadSubUnits. In the other order the grid would show the links of the previous reading.
  DropLinkedCodes();
  gStudents->SetSQL_Filter(Editor->StudentsFilter);
  gStudents->Refresh();
  gSubUnits->Refresh();
}

void TUnitStudentPages::ApplyEditRight(bool AEditRight) {
  // Entries and links refer to the class by semester and code, so they can be changed only once
  // the class is stored and its window is in the normal mode. Browsing, refreshing and counting
  // stay open to readers.
  const bool present = Editor->FRecPresent && Editor->UnitWinMode == uwmNormal;
  const TLigButtonSet edits = StudentButtons({onbInsert, onbDelete});
  navStudents->SetBlockedButtons(AEditRight && present ? 0 : edits);
  navSubUnits->SetBlockedButtons(AEditRight && present ? 0 : edits);
  chbAutoEnroll->SetEnabled(AEditRight && present);
  miOverFrame->SetEnabled(AEditRight && present);
  // Mailing depends only on an installed mail manager, not on the right to edit the class.
  btnMail->SetEnabled(bool(UnitMailManagerHook));
  // The group buttons do not need a stored class, since they only fill an edit of the form. They
  // need the edit right and an installed group picker.
  const bool groups = AEditRight && bool(PickStudentGroupsHook);
  btnGrpDestFromGroups->SetEnabled(groups);
  btnGrpRestFromGroups->SetEnabled(groups);
  // The batch creation is the VQZ school's.
  Editor->miVQZ->SetVisible(SchoolIsVariant2());
  Editor->miManySimilar->SetEnabled(AEditRight && present);
}

// ---------------------------------------------------------------- students

void TUnitStudentPages::EnrolStudents() {
  TFreeOnExit<TfrmPickListDidStudent> pick(Make<TfrmPickListDidStudent>(Editor));
  pick.Form->ShowModal(true);
  if (!pick.Form->Choosen) return;
  QString keys;
  pick.Form->GetStudentKeys(keys);
  std::vector<TUnitStudentKey> students;
  // The keys arrive as one text: students are separated by commas and a student's fields by "{#}".
  // For example "1{#}200{#}1,1{#}201{#}2" gives two students, with albums 200 and 201. A piece
  // with fewer than three fields is skipped.
  for (const QString& s : keys.split(u',', Qt::SkipEmptyParts)) {
    const QStringList f = s.split(QStringLiteral("{#}"));
    if (f.size() >= 3) students.push_back({f[0].trimmed(), f[1].trimmed(), f[2].trimmed()});
  }
  EnrolKeys(students);
}

// Enrols the students one after another and returns how many calls ended with outcome 5. Outcome 4
// ends the whole run, while other outcomes go on to the next student. With three students and the
// outcomes 5, 4 the third is not tried and the result is 1.
int TUnitStudentPages::EnrolKeys(const std::vector<TUnitStudentKey>& AStudents) {
  int registered = 0;
  try {
    ProgressStart(QStringLiteral("Zapisywanie studentów na zajęcia"), true, double(AStudents.size()));
    QString ignore;
    const QString templ = QString::number(AP::Session().VerTemplCD());
    for (const TUnitStudentKey& s : AStudents) {
      if (ProgressAborted()) break;
      const int outcome = TOOL_RunCourseEnrollment(Editor, false, templ, ignore, false, AStudents.size() > 1,
                                                   {s.Unv, s.Album, s.Degno, Sem(), Code(), QString()});
      if (outcome == 5) ++registered;
      if (outcome == 4) break;
      ProgressStep();
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Nieznany błąd podczas zapisu studentów na zajęcia!"));
  }
  // Reached after a normal end, a stop and an exception alike, so the progress window is closed
  // and the grid shows what was really enrolled.
  ProgressFinish();
  gStudents->Refresh();
  return registered;
}

void TUnitStudentPages::UnregisterStudents() {
  bool checkMarks = true;
  if (AskUnregisterStudents(checkMarks)) UnregisterSelected(checkMarks);
}

int TUnitStudentPages::UnregisterSelected(bool ACheckMarks) {
  // The selection is narrowed to this class's entries that are not marked deleted, because a
  // student's key alone would match entries in other classes too. The brackets keep an "or" inside
  // the selection from escaping the other conditions. All four values are put in by one call, so a
  // percent sign inside the selection is not taken for a placeholder.
  const QString where = QStringLiteral("(%1) and C.UTS_CD=%2 and C.SEM='%3' and C.DEL = '%4'")
                            .arg(gStudents->SQL_SelectionWhere(), DidQuoted(Code()), Sem(), Bool2Char(false));
  TRows entries;
  if (!TOOL_SelectRows(QStringLiteral("ID00350060"), QStringLiteral("S.UNV,S.ALBUM,S.DEGNO,S.SEX,C.ID"),
                       QStringLiteral("D_COURSES C left join E_STUDENTS S on C.UNV=S.UNV and C.ALBUM=S.ALBUM and "
                                      "C.DEGNO=S.DEGNO"),
                       where, QStringLiteral("C.ID"), entries))
    return 0;
  int removed = 0;
  ProgressStart(QStringLiteral("Usuwanie wpisów studentów"), true, double(entries.size()));
  // The entries were read before the first removal, so the list stays the same while rows
  // disappear. An entry's fields follow the select list: position 4 is C.ID and position 3 is
  // S.SEX.
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (ProgressAborted()) break;
    const QStringList& e = entries[i];
    QString reply;
    SQLUnregister(AP::Session().VerTemplCD(), e.value(4).trimmed(), e.value(3).trimmed(), false, ACheckMarks, reply);
    QString status = reply;
    if (AP::IsResultOK(status)) {
      ++removed;
    } else {
      // The reply without its first field and separators.
      QString text = status;
      text.replace(QStringLiteral("{#}"), QStringLiteral(" ")).trimmed();
      text = text.trimmed();
      // The progress window is hidden while a message is up and shown again afterwards. After a
      // failure on the last entry there is nothing left to continue, so the reply is only shown;
      // earlier the user decides. If the second of three fails and the user goes on, the third is
      // still tried and the result can be 2.
      ProgressHide();
      const bool last = i + 1 == entries.size();
      bool goOn = false;
      if (last) MsgError(text);
      else goOn = MsgQuestion(text + QStringLiteral("||Czy kontynuować operację?"));
      ProgressShow();
      if (!goOn) break;
    }
    ProgressStep();
  }
  ProgressFinish();
  gStudents->Refresh();
  return removed;
}

void TUnitStudentPages::OverFrameClick() {
  // The ampersand marks the menu's shortcut letter and would otherwise appear in the dialog and
  // messages.
  const QString heading = QString(miOverFrame->Caption()).remove(u'&');
  int key = 0;
  if (!AskOverFrame(heading, TPseudoDicLibrary::GetLogicalChoices(true), key)) return;
  if (MarkOverFrame(key == 1))
    MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(heading));
  else
    MsgError(QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(heading));
}

bool TUnitStudentPages::MarkOverFrame(bool AOverFrame) {
  QString chosen = gStudents->SQL_SelectionWhere();
  // The selection is written for the grid's join, but the update addresses D_COURSES without an
  // alias, so the prefixes are cut: "S.UNV=1" becomes "UNV=1". This works because the grid's key
  // columns UNV, ALBUM and DEGNO exist in D_COURSES under the same names.
  chosen.replace(QLatin1String("S."), QString()).replace(QLatin1String("C."), QString());
  const QString where = QStringLiteral("(%1) and UTS_CD=%2 and SEM='%3' and DEL = '%4'")
                            .arg(chosen, DidQuoted(Code()), Sem(), Bool2Char(false));
  return UPDATE_1Bool(QStringLiteral("D_COURSES"), QStringLiteral("OVERFRAME"), AOverFrame, where, true);
}

// Builds the recipients' table in two steps: the IDs behind the grid's selection, then one row for
// each ID from E_STUDENTS. Null means a failed read; a selection without usable IDs gives an empty
// table instead. The caller owns the result.
std::unique_ptr<TDbTable> TUnitStudentPages::MailRecipients() {
  // The chosen students' IDs, each once (a student with entries of two
  // forms, or chosen twice, is mailed once).
  TRows ids;
  if (!TOOL_SelectRows(QStringLiteral("ID00350061"), QStringLiteral("S.ID"), kStudentsTable,
                       gStudents->SQL_SelectionWhere(), QStringLiteral("S.ID"), ids))
    return nullptr;
  QStringList unique;
  for (const QStringList& r : ids) {
    // The ID is turned into a number and back, so the list joined into the condition holds nothing
    // but digits, signs and commas. An empty ID, which the left join gives for an entry without a
    // student, is left out.
    const QString id = QString::number(r.value(0).trimmed().toInt());
    if (r.value(0).trimmed().isEmpty() || unique.contains(id)) continue;
    unique << id;
  }
  // An empty list would make the invalid condition "S.ID in ()", so a condition that is never true
  // stands in for it. With the IDs 7, 9 and 7 selected the condition is "S.ID in (7,9)".
  auto rows = std::make_unique<TDbTable>(
      QStringLiteral("E_STUDENTS S"),
      QStringLiteral("S.ID, %1 as WHO, S.EMAIL,S.EMAIL1,S.ALBUM,S.NAME,S.FORENAME").arg(WhoStudent),
      QStringLiteral("S.ID"), unique.isEmpty() ? QStringLiteral("1=-1") : QStringLiteral("S.ID in (%1)").arg(unique.join(u',')),
      QStringLiteral("S.NAME,S.FORENAME,S.UNV,S.ALBUM,S.DEGNO"));
  rows->SetTableMode(tmSimple);
  if (!rows->ReadFromTable(QStringLiteral("Przygotowywanie danych"))) return nullptr;
  return rows;
}

void TUnitStudentPages::MailStudents() {
  if (!UnitMailManagerHook) return;
  auto rows = MailRecipients();
  if (!rows) return;
  // The table is lent by reference and destroyed when this method returns, so the mail manager
  // must not keep it beyond the call.
  UnitMailManagerHook(this, *rows, QStringLiteral("NAME, FORENAME, ALBUM"), QStringLiteral("EMAIL"), 0,
                      QStringLiteral("ID"));
}

// AAddressField is the name of the E_STUDENTS column to change, not a value, so it must be one of
// that table's address columns, such as EMAIL or EMAIL1.
bool TUnitStudentPages::AddressModification(int AID, const QString& AAddress, const QString& AAddressField) {
  return UPDATE_1(QStringLiteral("E_STUDENTS"), AAddressField, AAddress, QStringLiteral("ID=%1").arg(AID));
}

// ---------------------------------------------------------------- linked classes

const QStringList& TUnitStudentPages::LinkedUnitCodes() {
  if (FLinkedRead) return FLinked;
  FLinked.clear();
  if (Editor->FRecPresent) {
    TRows rows;
    if (TOOL_SelectRows(QStringLiteral("ID00350062"), QStringLiteral("ID,SUB_CODE"), QStringLiteral("D_UTSSUB"),
                        QStringLiteral("MAIN_CODE=%1 and SEM=%2").arg(DidQuoted(Code()), QString::number(Sem().toInt())),
                        QStringLiteral("ID"), rows))
      for (const QStringList& r : rows) FLinked << r.value(1);
  }
  FLinkedRead = true;
  return FLinked;
}

void TUnitStudentPages::DropLinkedCodes() {
  FLinked.clear();
  FLinkedRead = false;
}

// Answers the grid with text instead of a query: each field is followed by "{#}", each row by
// "{|}", and the end carries "NONEXT{#}" or "NEXT{#}". Two rows thus look like
// "...{#}{|}...{#}{|}NONEXT{#}". The result starts out as empty and finished, so every early
// return leaves the grid in a defined state.
void TUnitStudentPages::ReadSubUnits(int& AReturned, bool& AEndOfList, const QString& AStartCondition) {
  AReturned = 0;
  AEndOfList = true;
  TLigGrid* g = gSubUnits;
  g->FReadData_RESULT.clear();
  // A start condition asks for rows after those already delivered. The links come in one portion,
  // so such a request gets nothing.
  if (!AStartCondition.trimmed().isEmpty()) return;
  const QStringList& codes = LinkedUnitCodes();
  // Without this the condition below would become "CODE in ()", which is not valid SQL.
  if (codes.isEmpty()) {
    g->FReadData_RESULT = QStringLiteral("NONEXT{#}");
    return;
  }
  QStringList quoted;
  for (const QString& c : codes) quoted << DidQuoted(c);
  TUnitsParams params;
  params.RowsLimit = 1000;
  params.Semester = Sem().toInt();
  params.Where = QStringLiteral("CODE in (%1)").arg(quoted.join(u','));
  params.Order = g->SQL_Order();
  params.MainUnitCode = Code();
  const auto units = TFunctions::GetUnits(params, QString(), false);
  if (!units) return;
  QString out;
  for (int i = 0; i < units->Count(); ++i) {
    const TUnit& u = units->Item(i);
    // The order must follow the fields given to DefineSQL_Fields in Build, since the grid assigns
    // them by position.
    const QStringList f{QString::number(u.Semester), u.Code, u.CodeFormatted(), u.Name, u.OfferCode,
                        QString::number(u.FormCode), QString::number(u.Closing), Bool2Char(u.AutoEnroll)};
    for (const QString& v : f) out += v + QStringLiteral("{#}");
    out += QStringLiteral("{|}");
  }
  g->FReadData_RESULT = out + (units->EndOfList ? QStringLiteral("NONEXT{#}") : QStringLiteral("NEXT{#}"));
  AReturned = units->Count();
  AEndOfList = units->EndOfList;
}

// Keeps the already linked classes and the class itself out of the pick list. The own code is
// always added, so the list is never empty: with A linked to B and C the excluded codes are B, C
// and A.
QString TUnitStudentPages::LinkExclusion() {
  QStringList quoted;
  for (const QString& c : LinkedUnitCodes()) quoted << DidQuoted(c);
  quoted << DidQuoted(Code());
  return QStringLiteral("CODE not in (%1)").arg(quoted.join(QStringLiteral(", ")));
}

// Condition for the D_UTSSUB rows that DeleteLinks and SetAutoEnroll change. It reads the grid's
// selection at the moment of the call, so it must be built before the rows are deselected or
// refreshed.
QString TUnitStudentPages::SelectedLinksWhere() {
  TLigGrid* g = gSubUnits;
  QStringList codes;
  const QString own = QStringLiteral("MAIN_CODE=%1 and SEM=%2").arg(DidQuoted(Code()), QString::number(Sem().toInt()));
  // The chosen rows' codes (the current row's when none is chosen).
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) {
    if (g->IsAnyRowSelected() && !g->RowIsSelected(r)) continue;
    if (!g->IsAnyRowSelected() && r != g->CurrentRow()) continue;
    codes << DidQuoted(g->GetCell(QStringLiteral("CODE"), r));
  }
  // Without a code the condition must match nothing. The class's own part alone would cover all
  // its links, and a deletion would take every one of them.
  if (codes.isEmpty()) return own + QStringLiteral(" and 1=-1");
  return own + QStringLiteral(" and SUB_CODE in (%1)").arg(codes.join(u','));
}

void TUnitStudentPages::LinkUnits() {
  TFreeOnExit<TfrmPickListUnit> pick(Make<TfrmPickListUnit>(Editor));
  pick.Form->FilterExclude = QStringLiteral("SEM=%1 and ").arg(Sem().toInt()) + LinkExclusion();
  pick.Form->ShowModal(true);
  if (!pick.Form->Choosen) return;
  AddSubUnitCodes(pick.Form->GetSelectedCodes());
}

// Links all the given classes or none: they share one transaction, and a missing right or a failed
// insert rolls back those already inserted. False comes back for an empty list as well, before any
// transaction is opened.
bool TUnitStudentPages::AddSubUnitCodes(const QStringList& ACodes) {
  if (ACodes.isEmpty()) return false;
  if (!SQL::BeginTransaction()) return false;
  for (const QString& c : ACodes) {
    // The right is asked for each class being linked, not for the class in the editor, whose right
    // already governs the insert button.
    if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_UNITS"),
                                          QStringLiteral("SEM='%1' and CODE=%2").arg(QString::number(Sem().toInt()), DidQuoted(c)),
                                          false)) {
      SQL::RollBack();
      // Said, not silent: none of the chosen classes is linked.
      MsgWarning(QStringLiteral("Nie masz uprawnień do edycji zajęć [b]%1[/b]: żadne z wybranych zajęć nie zostały "
                                "powiązane.")
                     .arg(TUnit::FormatCode(c)));
      return false;
    }
    TUpdateInsertSQL uis;
    uis.Put(QStringLiteral("MAIN_CODE"), Code());
    uis.Put(QStringLiteral("SEM"), Sem().toInt());
    uis.Put(QStringLiteral("SUB_CODE"), c);
    uis.Put(QStringLiteral("AUTO_ENROLL"), false);
    // The last argument marks the value as SQL text to be used as it stands. CURRENT_TIMESTAMP
    // needs this so that the server evaluates it rather than storing the word.
    uis.Put(QStringLiteral("CREATE_USER"), SQLUserCodeHook ? SQLUserCodeHook() : QStringLiteral("0"), true);
    uis.Put(QStringLiteral("CREATE_TIME"), QStringLiteral("CURRENT_TIMESTAMP"), true);
    if (!uis.Insert(QStringLiteral("D_UTSSUB"))) {
      SQL::RollBack();
      return false;
    }
  }
  const bool ok = SQL::Commit();
  if (!ok) SQL::RollBack();
  // The cache is dropped before the refresh, which would otherwise list the old links. This runs
  // after a failed commit too, so the grid shows what the database holds.
  DropLinkedCodes();
  gSubUnits->DeselectAllRows();
  gSubUnits->Refresh();
  Editor->RelationsChanged = true;
  return ok;
}

void TUnitStudentPages::DeleteLinks() {
  if (LinkedUnitCodes().isEmpty()) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno chcesz usunąć [b]%1[/b] z bazy danych?").arg(QStringLiteral("powiązanie"))))
    return;
  // The condition is taken while the rows are still selected; only then are the cache and the
  // selection cleared.
  SQL::Delete(QStringLiteral("D_UTSSUB"), SelectedLinksWhere(), true);
  DropLinkedCodes();
  gSubUnits->DeselectAllRows();
  gSubUnits->Refresh();
}

// Writes the flag to the link rows in D_UTSSUB, not to the linked classes. It covers the selected
// rows, or the current one when none is selected, so one click can set several links at once.
void TUnitStudentPages::SetAutoEnroll(bool AValue) {
  if (LinkedUnitCodes().isEmpty()) return;
  UPDATE_1Bool(QStringLiteral("D_UTSSUB"), QStringLiteral("AUTO_ENROLL"), AValue, SelectedLinksWhere());
  DropLinkedCodes();
  gSubUnits->DeselectAllRows();
  gSubUnits->Refresh();
}

// ---------------------------------------------------------------- the first page

void TUnitStudentPages::PickGroupSet(bool ADestination) {
  if (!PickStudentGroupsHook) return;
  QStringList groups;
  if (!PickStudentGroupsHook(Editor, groups) || groups.isEmpty()) return;
  TLigEdit* field = ADestination ? Editor->eGrpSetDest : Editor->eGrpSetRest;
  bool chosen = false;
  QString code = field->Text().trimmed();
  const QString set = TOOL_FindGroupSetForGroups(groups, chosen, code);
  // No set found and a cancelled choice both leave the field as it was. Otherwise only the edit
  // changes and the editor is marked as modified.
  if (set.isEmpty() || set == QLatin1String("*cancel*")) return;
  field->SetText(set.trimmed());
  Editor->SetModified();
}

void TUnitStudentPages::ManySimilarClick() {
  int semester = 0, count = 0;
  std::unique_ptr<TFormatData> pattern;
  // The dialog hands over the pattern's ownership, and it lives here until AddSimilarUnits
  // returns. That matters because the code generator there works with a pointer to it.
  if (!AskManySimilar(semester, count, pattern) || !pattern) return;
  AddSimilarUnits(semester, count, *pattern);
}

// Creates up to ACount classes in ASemester with codes from the pattern and returns how many were
// made. The other values come from the editor's record, not its controls, so edits not yet put
// into the record are not copied. Student counts start at 0.
int TUnitStudentPages::AddSimilarUnits(int ASemester, int ACount, TFormatData& APattern) {
  const TDbRecord& r = *Editor->FDBRec;
  const auto integer = [&](const char* AField) { return r.GetAsInteger(QString::fromLatin1(AField)); };
  const auto text = [&](const char* AField) { return r.GetValue(QString::fromLatin1(AField)).trimmed(); };
  TUnitCodeGenerator generator(&APattern);
  int errors = 0;
  ShowWaitWindow(QStringLiteral("Dodawanie nowych zajęć..."));
  for (int i = 0; i < ACount; ++i) {
    QString code;
    try {
      code = generator.GetNext();
    } catch (const std::exception&) {
      // When the generator can give no more codes, all the classes still to be made count as
      // errors. With ACount 10 and the exception at i = 7, 3 errors are added, and 7 classes are
      // made if none failed before.
      errors += ACount - i;
      break;
    }
    // A code already taken in the target semester costs one of the ACount attempts: it counts as
    // an error and no replacement is tried. The wait window is hidden so that it does not cover
    // the warning, then shown again for the rest.
    if (SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UNITS"),
                   QStringLiteral("SEM=%1 and CODE=%2").arg(ASemester).arg(DidQuoted(code))) > 0) {
      const QString sem = TOOL_GetSemesterName(ASemester), shown = TUnit::FormatCode(code);
      GetLogger(QStringLiteral("error")).Error(QStringLiteral("W semestrze %1 już istnieją zajęcia o kodzie %2").arg(sem, shown),
                                              Editor->ClassName());
      HideWaitWindow();
      MsgWarning(QStringLiteral("W semestrze [b]%1[/b]||już istnieją zajęcia o kodzie [b]%2[/b].").arg(sem, shown));
      ShowWaitWindow(QStringLiteral("Dodawanie nowych zajęć..."));
      ++errors;
      continue;
    }
    TUnit u;
    u.AutoEnroll = false;
    u.Semester = ASemester;
    u.Code = code;
    u.DidUnitVector.SetUniversity(integer("DUNV"));
    u.DidUnitVector.SetFaculty(integer("DFAC"));
    u.DidUnitVector.SetInstitute(integer("DINS"));
    u.OfferCode = text("OFR_CD");
    u.FormCode = integer("FRM_CD");
    u.Closing = integer("CLOSING");
    u.Kind = integer("KIND");
    u.Lock = r.GetAsBoolean(QStringLiteral("LOCK"));
    u.Sex = integer("SEX");
    u.StudentsCount = 0;
    u.StudentsMin = integer("NMIN");
    u.StudentsMax = integer("NMAX");
    u.FemaleCount = 0;
    u.FemaleMax = integer("MAXASS");
    u.DestinationMajors = text("MJRSET_DEST");
    u.RestrictionMajors = text("MJRSET_REST");
    u.DestinationGroups = text("GRPSET_DEST");
    u.RestrictionGroups = text("GRPSET_REST");
    u.UseDepartmentLine = r.GetAsBoolean(QStringLiteral("UNV_LINE"));
    // A failed insert is only counted, and the remaining classes are still attempted.
    if (!u.Insert()) ++errors;
  }
  HideWaitWindow();
  const int made = ACount - errors;
  if (errors > 0)
    MsgWarning(QStringLiteral("Wystąpiły błędy ([b]%1[/b]) podczas dodawania zajęć. Dodano [b]%2[/b] z [b]%3[/b] "
                              "zajęć.||Raport błędów dostępny w pliku [b]log\\error.log[/b]")
                   .arg(errors)
                   .arg(made)
                   .arg(ACount));
  else
    MsgInfo(QStringLiteral("Pomyslnie dodano nowe zajęcia ([b]%1[/b]).").arg(ACount));
  return made;
}

// The editor owns the pages, so they are freed with it, and Of can find them among its components.
void InstallUnitStudentPages(TfrmDidUnitsAE& AEditor) { Make<TUnitStudentPages>(&AEditor)->Build(AEditor); }
