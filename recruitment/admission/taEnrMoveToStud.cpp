/*
 * Moves the candidates selected in a grid into the student records, one at a time. The dialog
 * counts the selection and, on execution, passes its condition through the access check, reads the
 * matching rows into memory and hands each to MoveCandidate. With no student row on the same
 * university, album and degree number, the candidate's own row is changed in a transaction;
 * otherwise the conflict dialog decides. Records travel by reference, so the semester header
 * written afterwards uses the degree number settled during the move.
 */
#include "recruitment/admission/taEnrMoveToStud.h"

#include <memory>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Keys.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "students/numbering/Tools.Common.h"

namespace {

const QString kTable = QStringLiteral("E_STUDENTS");

// Trims the value and doubles its apostrophes so it can stand inside a quoted SQL literal: "
// O'Neil " becomes O''Neil. The caller supplies the surrounding quotes.
QString Lit(const QString& AValue) { return QString(AValue.trimmed()).replace(u'\'', QStringLiteral("''")); }

// Drops just the one empty entry that a closing CR LF leaves: "1\r\n2\r\n" gives 1 and 2. Empty
// entries in the middle stay, because the callers pair two such lists by position.
QStringList CrLfLines(const QString& ACrLf) {
  QStringList out = ACrLf.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// The candidates of the condition as move records, in ID order.
bool ReadCandidates(const QString& AWhere, QList<TEnrCandidateRow>& ARows) {
  // The same list builds the SELECT and names the values below, so column i of a row always
  // belongs to fields[i].
  const QStringList fields = QString::fromLatin1(EnrMoveCandidateFields).split(u',');
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13104001"), fields.join(QStringLiteral(", ")), kTable, AWhere,
                       QStringLiteral("ID"), rows))
    return false;
  for (const QStringList& r : rows) {
    TEnrCandidateRow c;
    for (int i = 0; i < fields.size(); ++i) c[fields[i]] = r.value(i);
    ARows << c;
  }
  return true;
}

// The direct move of a candidate no student row conflicts with.
bool MoveDirectly(TEnrCandidateRow& ACandidate) {
  // The key is checked and the row changed inside one transaction. A false result means that
  // nothing of the move was kept.
  if (!SQL::BeginTransaction()) return false;
  QString idKey;
  TOOL_MakeIdKey(ACandidate.value(QStringLiteral("UNV")).trimmed(), ACandidate.value(QStringLiteral("ALBUM")).trimmed(),
                 ACandidate.value(QStringLiteral("DEGNO")).trimmed(), idKey);
  // The order counts: the key is checked before the row is touched, and the commit is tried only
  // after a successful update. The empty degree number tells TurnCandidateIntoStudent to keep the
  // candidate's own DEGNO and tidy the names instead.
  if (!TOOL_CheckIdKeyUnique(ACandidate.value(QStringLiteral("ID")).trimmed(), idKey) ||
      !TurnCandidateIntoStudent(ACandidate, QString(), idKey) || !SQL::Commit()) {
    SQL::RollBack();
    return false;
  }
  // Set only after the commit, so a failed move leaves the caller's record with its old key.
  ACandidate[QStringLiteral("IDKEY")] = idKey;
  return true;
}

}  // namespace

// Looks for conflicts first and picks the route from the result. Rows of REC_KIND 3 and 103 are
// left out of the search, as these are the kinds a candidate's row has; otherwise the candidate
// would conflict with itself.
bool MoveCandidate(TEnrCandidateRow& ACandidate) {
  TRows students;
  if (!TOOL_SelectRows(QStringLiteral("ID02380001"), QStringLiteral("ID, NAME, FORENAME, FAC, MJR, YEARNO, DEGNO, SSYS, STYP"),
                       kTable,
                       QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3' and REC_KIND not in (3, 103)")
                           .arg(Lit(ACandidate.value(QStringLiteral("UNV"))), Lit(ACandidate.value(QStringLiteral("ALBUM"))),
                                Lit(ACandidate.value(QStringLiteral("DEGNO")))),
                       QString(), students, true)) {
    MsgError(QStringLiteral("(MoveCandidate) Błąd ogólny podczas przenoszenia kandydata!"));
    return false;
  }
  if (students.isEmpty()) return MoveDirectly(ACandidate);
  // The maximum is taken over the whole album, not just the conflicting degree number. With degree
  // numbers 1 and 3 on the album and a conflict on 1, the dialog offers 4 rather than 2.
  TRows highest;
  TOOL_SelectRows(QStringLiteral("ID13104003"), QStringLiteral("MAX(DEGNO)"), kTable,
                  QStringLiteral("UNV='%1' and ALBUM='%2' and REC_KIND not in (3, 103)")
                      .arg(Lit(ACandidate.value(QStringLiteral("UNV"))), Lit(ACandidate.value(QStringLiteral("ALBUM")))),
                  QString(), highest, true);
  std::unique_ptr<TfrmEnrMoveConflicts> dialog(Make<TfrmEnrMoveConflicts>(nullptr));
  dialog->Build(ACandidate, students, highest.isEmpty() ? 0 : highest[0].value(0).trimmed().toInt());
  // The progress display is hidden while the modal dialog waits for an answer and is brought back
  // before the result is used.
  ProgressHide();
  const TModalResult result = dialog->ShowModal();
  ProgressShow();
  // mrCancel ends the whole run: the loop in btnExecuteClick sees it through ProgressAborted.
  // mrAbort concerns this candidate alone, so the loop goes on to the next.
  if (result == mrCancel) ProgressAbort();
  // The dialog works on its own copy. Without copying it back, the semester header would be
  // created for the old degree number after "Nowy fakultet".
  if (result == mrOk) ACandidate = dialog->DBCand;
  return result == mrOk;
}

// ---------------------------------------------------------------- dialog

TfrmMoveCandToStud::TfrmMoveCandToStud(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmMoveCandToStud::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmMoveCandToStud"));
  SetCaption(QStringLiteral("Przepisanie kandydatów do bazy studentów"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 430, 300);
  lDescription = PlaceControl<TLigLabel>(this, this, "lDescription", 12, 10, 406, 50);
  lDescription->SetAutoSize(false);
  lDescription->SetWordWrap(true);
  lDescription->SetBounds(12, 10, 406, 50);
  lDescription->SetCaption(QStringLiteral("Ta opcja służy do przeniesienia zaznaczonych ") +
                           QStringLiteral("kandydatów do bazy studentów. Przenoszeni ") +
                           QStringLiteral("są tylko kandydaci z wpisanym numerem albumu.  "));
  const auto edit = [this](TLigEdit*& AEdit, const char* AName, const char* ACaption, const char* AHint, int ATop) {
    AEdit = PlaceControl<TLigEdit>(this, this, AName, 64, ATop, 220, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetHint(QString::fromUtf8(AHint));
    AEdit->SetShowHint(true);
    AEdit->SetReadOnly(true);
  };
  edit(eSelected, "eSelected", "Zaznaczeni :", "Kandydaci zaznaczeni do przeniesienia", 70);
  edit(eWithAlbum, "eWithAlbum", "Z nr albumu :", "Ilu studentów spośród zaznaczonych ma wpisany numer albumu", 100);
  odpStartDate = PlaceControl<TLigDatePicker>(this, this, "odpStartDate", 64, 130, 260, 22);
  odpStartDate->SetCaption(QStringLiteral("Data rozpoczęcia :"));
  // Proposes 1 October of the current calendar year, whatever the month: opened in March or in
  // November, it shows the same date.
  odpStartDate->SetDate(EncodeDate(Now().ToQDate().year(), 10, 1));
  chbGenStdSem = PlaceControl<TLigCheckBox>(this, this, "chbGenStdSem", 150, 162, 250, 20);
  chbGenStdSem->SetCaption(QStringLiteral("Generuj nagłówek semestru"));
  chbGenStdSem->SetChecked(true);
  ocbSem = PlaceControl<TLigComboBox>(this, this, "ocbSem", 64, 190, 320, 22);
  ocbSem->SetCaption(QStringLiteral("Semestr :"));
  if (const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    // Keys and names are requested with the same filters so that they line up by index. If there
    // are fewer names than keys, value(i) gives an empty caption instead of reading past the end.
    const QStringList keys = CrLfLines(dic->IDs(WithoutZero, Actual));
    const QStringList names = CrLfLines(dic->Names(WithoutZero, Actual, false));
    for (qsizetype i = 0; i < keys.size(); ++i) ocbSem->AddItem(names.value(i), keys[i]);
  }
  ocbSem->SetDropDownCount(12);
  if (TASettings()) ocbSem->SetSelectedKey(TASettings()->CurSem.trimmed());
  // Attached once ocbSem exists, because the handler dereferences it.
  chbGenStdSem->OnClick = [this](TObject*) { chbGenStdSemClick(); };
  btnExecute = PlaceControl<TLigBitBtn>(this, this, "btnExecute", 166, 250, 120, 31);
  btnExecute->SetCaption(QStringLiteral("Wykonaj"));
  btnExecute->OnClick = [this](TObject*) { btnExecuteClick(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 298, 250, 120, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

// The counts are taken here and not in AfterConstruction, because LigGrid is assigned only after
// the form has been made.
void TfrmMoveCandToStud::DoShow() {
  TLigForm::DoShow();
  CountSelection();
}

// Disabling the list does not clear its key, so btnExecuteClick tests the checkbox as well as the
// semester.
void TfrmMoveCandToStud::chbGenStdSemClick() { ocbSem->SetEnabled(chbGenStdSem->Checked()); }

// Both the displayed count and the move itself start from this condition, so they follow the same
// rule. A selection of "ID in (5,7)" becomes "ID in (5,7) AND ALBUM<>'0'".
QString TfrmMoveCandToStud::WithAlbumCondition() const {
  const QString selection = LigGrid ? LigGrid->SQL_SelectionWhere().trimmed() : QString();
  return selection.isEmpty() ? QStringLiteral("ALBUM<>'0'") : selection + QStringLiteral(" AND ALBUM<>'0'");
}

// The album count is set to "0" before the query, so a failed read leaves "0", which
// btnExecuteClick takes as nothing to move.
void TfrmMoveCandToStud::CountSelection() {
  if (!LigGrid) return;
  eSelected->SetText(QString::number(LigGrid->GetSelectedRecordsCount(true)));
  eWithAlbum->SetText(QStringLiteral("0"));
  TRows rows;
  if (TOOL_SelectRows(QStringLiteral("ID02210003"), QStringLiteral("COUNT(*)"), kTable, WithAlbumCondition(), QString(),
                      rows) &&
      !rows.isEmpty())
    eWithAlbum->SetText(rows[0].value(0).trimmed());
}

void TfrmMoveCandToStud::btnExecuteClick() {
  if (!LigGrid) return;
  if (eWithAlbum->Text().trimmed() == QLatin1String("0")) {
    MsgWarning(QStringLiteral("Należy zaznaczyć co najmniej 1 kandydata z wpisanym numerem albumu."));
    return;
  }
  if (!MsgQuestion(QStringLiteral("<b>UWAGA:</b> Przepisać wszystkich przyjętych kandydatów||z nadanym numerem albumu (ich "
                                  "ilość podano w polu ||\"Z nr albumu\") do bazy studentów?||||<red>Operacja jest "
                                  "nieodwracalna!</red>")))
    return;
  QString where = WithAlbumCondition();
  // Counted before the access check narrows the condition, so that the candidates the user has no
  // rights to can be worked out below.
  const int selected = SQL::Count(QStringLiteral("ID"), kTable, where);
  // The check takes and returns a whole SELECT, so the condition is wrapped in one and then cut
  // out behind the first " WHERE ", whose 7 characters are skipped. An empty answer is treated as
  // no rights at all.
  const QString checked = DBAccessCUBE().CheckSELECT(QStringLiteral("SELECT * FROM E_STUDENTS WHERE ") + where,
                                                     TRecordOperationType::rotInsert);
  if (checked.trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("Nie masz uprawnień do wykonania tej operacji!"));
    return;
  }
  where = checked.mid(checked.indexOf(QStringLiteral(" WHERE ")) + 7);
  // All rows are read before the first move, so changes made to them in the loop cannot alter the
  // list being worked through.
  QList<TEnrCandidateRow> candidates;
  WaitStart(QStringLiteral("Wczytywanie kandydatów..."));
  const bool read = ReadCandidates(where, candidates);
  WaitEnd();
  if (!read) return;
  if (candidates.isEmpty()) {
    MsgWarning(QStringLiteral("<B>UWAGA:</B> Nie masz uprawnień do edycji i wstawiania rekordów dla żadnego z zaznaczonych "
                              "kandydatów.||Operacja zostaje przerwana."));
    LigGrid->DeselectAllRows();
    return;
  }
  const int count = int(candidates.size());
  // With 10 selected and 7 read, the question reports 3 refused out of 10 and offers to go on with
  // the other 7.
  if (count < selected &&
      !MsgQuestion(QStringLiteral("<B>UWAGA:</B> Nie masz uprawnień do edycji  i wstawiania rekordów dla %1 kandydatów "
                                  "spośród %2 zaznaczonych.||Czy wykonać operację dla pozostałych %3 osób?")
                       .arg(selected - count)
                       .arg(selected)
                       .arg(count))) {
    LigGrid->DeselectAllRows();
    return;
  }
  ProgressStart(QStringLiteral("Przenoszenie kandydatów..."), true, count);
  QString printoutAllowed;
  TOOL_GetPrintoutAllowed(printoutAllowed);
  const QString semester = ocbSem->SelectedKey().trimmed();
  const TDateTime start = odpStartDate->Date();
  int moved = 0;
  bool stop = false;
  // Iterates by reference because MoveCandidate writes the new key and degree number into the
  // record, and v() reads them afterwards.
  for (TEnrCandidateRow& c : candidates) {
    if (MoveCandidate(c)) {
      ++moved;
      const auto v = [&c](const char* AName) { return c.value(QString::fromLatin1(AName)).trimmed(); };
      // An empty semester skips the header just as an unticked box does. A failed header sets
      // stop, but this candidate is already moved and counted, so its dates are still written
      // before the loop ends.
      if (chbGenStdSem->Checked() && !semester.isEmpty() &&
          !TOOL_AddSemesterHeader(v("UNV"), v("ALBUM"), v("DEGNO"), semester, printoutAllowed, Bool2Char(false),
                                  QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), v("SEMNO"), v("PROFILE"),
                                  v("SSYS"), v("STYP"), v("BRANCH"), v("SPZ"), v("SPC"), v("MJR"), v("FAC")))
        stop = true;
      const int major = GetNextMajorNumber(v("UNV").toInt(), v("ALBUM").toInt(), 0);
      TUpdateInsertSQL dates;
      dates.PutDate(QStringLiteral("START_DATE"), start);
      dates.PutDate(QStringLiteral("START_DATE_STUDY"), start);
      dates.Put(QStringLiteral("MJR_NUMBER"), major);
      dates.Update(kTable, QStringLiteral("ID='%1'").arg(v("ID").toInt()));
    }
    // Catches both a failed header and an abort, including "Przerwij" in the conflict dialog. A
    // skipped candidate passes through and still advances the progress.
    if (stop || ProgressAborted()) break;
    ProgressStep();
  }
  // Read before ProgressFinish, so the closing message does not depend on what finishing does to
  // the abort state.
  const bool aborted = stop || ProgressAborted();
  ProgressFinish();
  LigGrid->DeselectAllRows();
  LigGrid->Refresh();
  if (aborted)
    MsgInfo(QStringLiteral("Przerwano po przeniesieniu %1 z %2 kandydatów").arg(moved).arg(count));
  else
    MsgInfo(QStringLiteral("Przeniesiono %1 kandydatów").arg(moved));
}

// The grid must be set between construction and ShowModal, as DoShow already counts its selection.
void ShowMoveCandToStud(TLigGrid* AGrid) {
  std::unique_ptr<TfrmMoveCandToStud> form(Make<TfrmMoveCandToStud>(nullptr));
  form->LigGrid = AGrid;
  form->ShowModal();
}
