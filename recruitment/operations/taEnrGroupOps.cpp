/*
 * Carries out bulk operations on the recruitment candidates chosen in a grid: acceptance, contract
 * and CEM numbers, archive moves, study system, photo status, the ID list for a recount,
 * statistics and message recipients. The click functions take the grid, ask what is needed and
 * turn the selection into an SQL condition, a list of IDs or rows read in advance. They pass this
 * to a function that does the database work without knowing the grid and returns a flag, a count
 * or a list. Acceptance, archive and study system changes each run in their own transaction,
 * rolled back when the update or the commit fails.
 */
#include "recruitment/operations/taEnrGroupOps.h"

#include <memory>

#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "dictionaries/windows/DialogDictPick.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "recruitment/statistics/taStatistics.h"
#include "security/Messaging.Recipients.h"
#include "shell/settings/taSettings.h"
#include "students/numbering/Tools.Common.h"
#include "foundation/text/LibStrings.h"
#include "recruitment/window/taEnrGroupShared.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Grid.h"

namespace {

const QString kTable = QStringLiteral("E_STUDENTS");

QString Problem(const QString& AOperation) {
  return QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(AOperation);
}

// Only whole numbers go into the IN list.
QString IdList(const QStringList& AIDs) {
  // Each ID is parsed and written again from the number, so no text from the caller reaches the
  // SQL: " 12 ", "x7" and "015" give "12,15". When nothing parses the result is empty, and callers
  // must test for that, since "ID IN ()" is not valid SQL.
  QStringList ids;
  for (const QString& id : AIDs) {
    bool ok = false;
    const qint64 v = id.trimmed().toLongLong(&ok);
    if (ok) ids << QString::number(v);
  }
  return ids.join(u',');
}

// The IDs of the grid's selection condition (the marked rows, or the
// current row when none is marked), read through the user's data rights;
// false when the read failed.
bool SelectedIDs(TLigGrid* AGrid, const QString& ACaption, QStringList& AIDs) {
  // Cleared first, so a caller that ignores the false result still holds no IDs from an earlier
  // call.
  AIDs.clear();
  TDbTable t(AGrid->SQL_Table, QStringLiteral("ID"), QStringLiteral("ID"), AGrid->SQL_SelectionWhere(), QStringLiteral("ID"));
  t.SetRowBuffer(100);
  if (!t.ReadFromTable(ACaption, drmNormal)) return false;
  for (t.First(); !t.Eof(); t.NextRow())
    if (!t.GetFieldCurRec(1).trimmed().isEmpty()) AIDs << t.GetFieldCurRec(1).trimmed();
  return true;
}

}  // namespace

// Works from the rows as they were read before the update, because the old Accepted value is what
// tells a newly accepted candidate from one accepted earlier. With no usable ID it returns false
// before any transaction is opened.
bool EnrMarkAccepted(const QList<TEnrAcceptRow>& ARows, bool AValue, const QString& AOperation) {
  QStringList ids;
  for (const TEnrAcceptRow& r : ARows) ids << r.ID;
  const QString list = IdList(ids);
  if (list.isEmpty()) return false;
  if (!SQL::BeginTransaction()) return false;
  // One statement covers all the rows, so they change together or not at all. The commit is tried
  // only after a successful update, and a failure of either one ends in the rollback.
  if (!UPDATE_1(kTable, QStringLiteral("ENR_ACCEPTED"), Bool2Char(AValue), QStringLiteral("ID IN (%1)").arg(list)) ||
      !SQL::Commit()) {
    SQL::RollBack();
    MsgError(Problem(AOperation));
    return false;
  }
  QString number;
  TOOL_GetCandNoFieldName(number);
  // Runs only after the commit, so no acceptance event goes out for a change that was rolled back.
  for (const TEnrAcceptRow& r : ARows) {
    // The event needs both an old value that is not accepted and a new one that is. A row already
    // accepted, or marking as not accepted, sends nothing.
    if (!Char2Bool(r.Accepted.trimmed()) && AValue) EmitCandidateAcceptedSignal(r.ID.trimmed().toLongLong());
    // The record is filled by hand and not read from the table: ENR_ACCEPTED takes the new value,
    // while the semester and the candidate number come from the row passed in. The number's column
    // name varies, so it is looked up once before the loop.
    TDbRecord rec(kTable, QStringLiteral("ID,ENR_ACCEPTED,ENR_SEM,") + number, wtNone, false, QString());
    rec.SetValue(QStringLiteral("ID"), r.ID.trimmed());
    rec.SetValue(QStringLiteral("ENR_ACCEPTED"), Bool2Char(AValue));
    rec.SetValue(QStringLiteral("ENR_SEM"), r.Sem.trimmed());
    rec.SetValue(number, r.Number.trimmed());
    TOOL_UpdateEnrAccepted(&rec);
  }
  return true;
}

void EnrAcceptedClick(TLigGrid* AGrid, const QString& AOperation) {
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Operacja wymaga zaznaczenia przynajmniej [b]jednego[/b] rekordu."));
    return;
  }
  QString number;
  TOOL_GetCandNoFieldName(number);
  // The key comes first and the listed columns follow it, counted from 1: ID 1, ENR_ACCEPTED 2,
  // ENR_SEM 3, NAME 4, FORENAME 5, candidate number 6. The loop below reads by these positions, so
  // a column added or moved here must be matched there.
  std::unique_ptr<TDbTable> t = SelectionTable(AGrid, QStringLiteral("ID"), QStringLiteral("ENR_ACCEPTED,ENR_SEM,NAME,FORENAME,") + number,
                                               QStringLiteral("Przygotowywanie danych."), QStringLiteral("ID"), drmNormal, QString());
  if (!t) {
    MsgError(Problem(AOperation));
    return;
  }
  QList<TEnrAcceptRow> rows;
  for (t->First(); !t->Eof(); t->NextRow())
    rows << TEnrAcceptRow{t->GetFieldCurRec(1), t->GetFieldCurRec(2), t->GetFieldCurRec(3), t->GetFieldCurRec(6)};
  if (rows.isEmpty()) return;
  // Starts at -1 so that a dialog closed without a choice is told apart from the first answer: 0
  // marks as accepted, 1 as not accepted.
  int choice = -1;
  if (!GetValueChoice(choice, QStringLiteral("Zaznaczeni: [b]%1[/b].").arg(rows.size()) + QStringLiteral(" Wybierz operację:"),
                      QStringLiteral("Oznacz jako przyjętych"), QStringLiteral("Oznacz jako nieprzyjętych")) ||
      choice < 0)
    return;
  // Returns without a message or a refresh, as the failed update has already been reported by the
  // call.
  if (!EnrMarkAccepted(rows, choice == 0, AOperation)) return;
  MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AOperation));
  AGrid->Refresh();
}

// Numbers the candidates one at a time, in ID order. Only rows whose number is empty or NULL are
// selected, so running it again after a failure leaves the numbers already saved alone and goes on
// with the rest.
bool EnrMakeContractNumbers(const QString& ACondition) {
  TRows rows;
  // The condition is put in parentheses so that an OR inside it cannot escape the test for a
  // missing number and let rows that already have one be renumbered.
  if (!TOOL_SelectRows(QStringLiteral("ID01860058"), QStringLiteral("ID, SSYS, MJR, PESEL"), kTable,
                       QStringLiteral("(%1) AND (TD_CONTRACT_NO = '' OR TD_CONTRACT_NO IS NULL)").arg(ACondition), QStringLiteral("ID"),
                       rows)) {
    MsgError(QStringLiteral("Błąd podczas odczytywania listy kandydatów!"));
    return false;
  }
  // The values follow the select list: 0 is ID, 1 SSYS, 2 MJR, 3 PESEL. An empty or non-numeric
  // SSYS or MJR becomes 0 through toInt.
  for (const QStringList& r : rows) {
    QString number;
    TOOL_MakeContractNo(r.value(1).trimmed().toInt(), r.value(2).trimmed().toInt(), r.value(3).trimmed(), number);
    if (!UPDATE_1(kTable, QStringLiteral("TD_CONTRACT_NO"), number, QStringLiteral("ID=%1").arg(r.value(0).trimmed().toLongLong()),
                  true)) {
      MsgError(QStringLiteral("Błąd podczas aktualizacji rekordu studenta!"));
      return false;
    }
  }
  return true;
}

void EnrContractNoClick(TLigGrid* AGrid) {
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do uzupełnienia numerów omów."));
    return;
  }
  if (!MsgQuestion(QStringLiteral("Czy nadać kandydatom numery umów?"))) return;
  // The result is not needed here because failures are reported inside. The grid is refreshed in
  // both cases, since some rows may have been numbered before a failure.
  EnrMakeContractNumbers(AGrid->SQL_SelectionWhere());
  AGrid->Refresh();
}

// Only binds the shared CEM numbering to the candidates' table and its ID column; the condition,
// first number and overwrite choice pass through unchanged.
int EnrGiveCemNumbers(const QString& ACondition, int AFirst, bool AOverwrite) {
  return GiveCemNumbers(QStringLiteral("ID01860014"), kTable, QStringLiteral("ID"), false, ACondition, AFirst, AOverwrite);
}

void EnrCemNumbersClick(TLigGrid* AGrid) {
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do uzupełnienia numerów CEM."));
    return;
  }
  int first = 1;
  bool overwrite = false;
  if (!AskCemNumbering(first, overwrite)) return;
  if (!MsgQuestion(QStringLiteral("Czy nadać kandydatom numery CEM?"))) return;
  const int count = EnrGiveCemNumbers(AGrid->SQL_SelectionWhere(), first, overwrite);
  // Only a negative count means failure. Zero still goes on to the report and the refresh.
  if (count < 0) return;
  ReportCemNumbers(count, first);
  AGrid->Refresh();
}

// ---------------------------------------------------------------- archive

namespace {

// "N kandydat ..." / "N kandydatów ..." of the archive question.
QString ArchiveNote(int ACount, const char* AOne, const char* AMany) {
  // Only a count of exactly 1 takes the singular text. Both texts must hold %1, which receives the
  // count.
  return QString::fromUtf8(ACount == 1 ? AOne : AMany).arg(ACount);
}

}  // namespace

// Works in three stages: count the rows that stand in the way, ask once about clearing them, then
// clear and move in one transaction. The question comes before the transaction opens, so none is
// held while the user decides.
int EnrSetArchival(const QString& ACondition, bool AArchive) {
  const QString kinds = QStringLiteral(" and REC_KIND in (%1,%2)").arg(3).arg(103);
  // The parentheses keep a condition such as "ID=5 OR ID=7" together. Without them the added tests
  // would bind to ID=7 alone, and ID=5 would be changed whatever its REC_KIND.
  const QString cond = QStringLiteral("(%1)").arg(ACondition);
  // The same strings serve the count and the later update, so the question and the clearing follow
  // the same rule. A NULL ALBUM does not satisfy <>'0' in SQL, so such a row is not counted as
  // holding an album.
  const QString albums = cond + QStringLiteral(" and ALBUM<>'0' ") + kinds;
  const QString accepted = cond + QStringLiteral(" and ENR_ACCEPTED='%1'").arg(Bool2Char(true)) + kinds;
  // Back to current clears nothing.
  const int a = AArchive ? SQL::Count(QStringLiteral("*"), kTable, albums) : 0;
  const int b = AArchive ? SQL::Count(QStringLiteral("*"), kTable, accepted) : 0;
  // A negative count is a failed read and must not pass for "nothing to clear", which would skip
  // the question and the clearing.
  if (a < 0 || b < 0) {
    MsgError(QStringLiteral("Błąd podczas odczytywania listy kandydatów!"));
    return -1;
  }
  if (AArchive) {
    if (a > 0 || b > 0) {
      QString text;
      if (a > 0)
        text += ArchiveNote(a, "<b>UWAGA:</b> %1 kandydat ma wpisany numer <bb>ALBUMU</bb>.||",
                            "<b>UWAGA:</b> %1 kandydatów ma wpisanych numer <bb>ALBUMU</bb>.||");
      if (b > 0)
        text += ArchiveNote(b, "<b>UWAGA:</b> %1 kandydat jest oznaczony jako <bb>PRZYJĘTY</bb>.||",
                            "<b>UWAGA:</b> %1 kandydatów jest oznaczonych jako <bb>PRZYJĘCI</bb>.||");
      // The closing text names just the steps that will follow. With a = 2 and b = 0 the user is
      // asked about albums only, and the acceptance update below is skipped.
      if (a > 0 && b > 0)
        text += QStringLiteral("||Aby kontynuować przeniesienie zaznaczonych kandydatów do archiwum trzeba im wyzerować numery "
                               "albumów i oznaczyć ich jako nieprzyjętych.||Czy wykonać teraz te dwie operacje dla zaznaczonych "
                               "kandydatów?||||  <b><TAK></b> Zeruj albumy i status przyjęcia i kontynuuj przenoszenie||");
      else if (b > 0)
        text += QStringLiteral("||Aby kontynuować przeniesienie zaznaczonych kandydatów do archiwum trzeba ich oznaczyć jako "
                               "nieprzyjętych.||Czy zrobić to teraz?||||  <b><TAK></b> Oznacz zazn. kand. jako nieprzyjętych i "
                               "kontynuuj przenoszenie||");
      else
        text += QStringLiteral("||Aby kontynuować przeniesienie zaznaczonych kandydatów do archiwum trzeba im wyzerować numery "
                               "albumów.||Czy wyzerować teraz albumy zaznaczonym kandydatom?||||  <b><TAK></b> Zeruj albumy i "
                               "kontynuuj przenoszenie||");
      text += QStringLiteral("  <b><NIE></b> Przerwij przenoszenie do archiwum");
      if (!MsgQuestion(text)) return -1;
    }
  }
  // The clears and the move go together: a failure at any step rolls back
  // every one before it.
  const auto fail = [](const QString& AText) {
    SQL::RollBack();
    MsgError(AText);
    return -1;
  };
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Nie rozpoczęto transakcji: przenoszenie do archiwum przerwano."));
    return -1;
  }
  // These hold the numbers of rows the updates really changed, for the final message. They may
  // differ from a and b if the data changed while the question was open.
  int cleared = 0, unaccepted = 0;
  if (a > 0) {
    TUpdateInsertSQL set;
    set.Put(QStringLiteral("ALBUM"), QStringLiteral("0"));
    cleared = set.UpdateCount(kTable, albums, tfWithFooter);
    if (cleared < 0) return fail(QStringLiteral("Nie wyzerowano numerów albumów: przenoszenie do archiwum przerwano."));
  }
  if (b > 0) {
    TUpdateInsertSQL set;
    set.Put(QStringLiteral("ENR_ACCEPTED"), Bool2Char(false));
    unaccepted = set.UpdateCount(kTable, accepted, tfWithFooter);
    if (unaccepted < 0)
      return fail(QStringLiteral("Nie oznaczono kandydatów jako nieprzyjętych: przenoszenie do archiwum przerwano."));
  }
  TUpdateInsertSQL set;
  set.Put(QStringLiteral("REC_KIND"), QString::number(AArchive ? 103 : 3));
  // Restricted to REC_KIND 3 and 103, so selected rows of another kind stay as they are and are
  // not in the count returned.
  const int moved = set.UpdateCount(kTable, cond + kinds, tfWithFooter);
  if (moved < 0)
    return fail(QStringLiteral("Nie przeniesiono kandydatów: nic nie zostało zmienione."));
  if (!SQL::Commit()) return fail(QStringLiteral("Nie zatwierdzono transakcji: nic nie zostało zmienione."));
  // Messages come after the commit, so the counts shown are of changes that are already final.
  if (a > 0 || b > 0) {
    const QString c = QStringLiteral("Kandydaci, którym wyzerowano numer albumu: <bb>%1</bb>").arg(cleared);
    const QString u = QStringLiteral("Kandydaci, których oznaczono jako nieprzyjętych: <bb>%1</bb>").arg(unaccepted);
    MsgInfo(a > 0 && b > 0 ? c + QStringLiteral("||") + u + QStringLiteral(" ") : a > 0 ? c : u);
  }
  MsgInfo(QStringLiteral("Kandydatów przeniesionych: <bb>%1</bb>").arg(moved));
  return moved;
}

void EnrArchiveClick(TLigGrid* AGrid) {
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do przeniesienia do/z archiwum."));
    return;
  }
  const auto p = TDialogDictCombo::GetParams(
      {{0, QStringLiteral("Archiwalny")}, {1, QStringLiteral("Aktualny")}}, QStringLiteral("Przeniesienie do/z archiwum"),
      QStringLiteral("0"),
      QStringLiteral("Jaki status nadać zaznaczonym kandydatom (ilość zazn. kandydatów: %1)")
          .arg(AGrid->GetSelectedRecordsCount(true)));
  // The answer's key is the row of the pair list: 0 archives, 1 makes current. A negative key
  // means nothing was picked.
  if (!p->isOK() || p->Key < 0) return;
  // The result is ignored because the call reports its own outcome; the rows are deselected and
  // the grid refreshed even when the user stopped the move.
  EnrSetArchival(AGrid->SQL_SelectionWhere(), p->Key == 0);
  AGrid->DeselectAllRows();
  AGrid->Refresh();
}

// ---------------------------------------------------------------- study system

bool EnrSetStudySystem(const QString& ACondition, int ASystem, const QString& AOperation) {
  if (!SQL::BeginTransaction()) {
    MsgError(Problem(AOperation));
    return false;
  }
  // Becomes true only through a successful commit. An exception from the update skips the commit
  // and leaves it false, so both kinds of failure reach the single rollback below.
  bool done = false;
  try {
    UPDATE_1E_Ign(kTable, QStringLiteral("SSYS"), QString::number(ASystem), ACondition);
    done = SQL::Commit();
  } catch (const std::exception&) {
  }
  if (!done) {
    SQL::RollBack();
    MsgError(Problem(AOperation));
  }
  return done;
}

void EnrStudySystemClick(TLigGrid* AGrid, const QString& AOperation) {
  const auto p = TDialogDictCombo::GetDictionaryParams(QStringLiteral("DIC_SSYS"),
                                                       QStringLiteral("Określ system studiów dla wybranej grupy"), QString());
  // Dictionary keys below 1 are treated as no choice, so SSYS is never set to 0 or a negative
  // value from here.
  if (!p->isOK() || p->Key < 1) return;
  if (!EnrSetStudySystem(AGrid->SQL_SelectionWhere(), p->Key, AOperation)) return;
  MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AOperation));
  AGrid->Refresh();
}

// ---------------------------------------------------------------- photo status

bool EnrSetPhotoStatus(const QStringList& AIDs, int AStatus) {
  const QString list = IdList(AIDs);
  // Nothing to update counts as success, and the empty IN list never reaches the database.
  if (list.isEmpty()) return true;
  return SetPhotoStatus(kTable, QStringLiteral("ID IN (%1)").arg(list), AStatus);
}

void EnrPhotoStatusClick(TLigGrid* AGrid, const QString& AOperation) {
  QStringList ids;
  // The IDs are fixed before the status is asked for, so the update applies to the rows that were
  // selected at the click.
  if (!SelectedIDs(AGrid, QStringLiteral("Przygotowywanie danych."), ids)) {
    MsgError(Problem(AOperation));
    return;
  }
  if (ids.isEmpty()) return;
  int status = 1;
  if (!ChoosePhotoStatus(status)) return;
  if (EnrSetPhotoStatus(ids, status)) MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AOperation));
  else MsgError(Problem(AOperation));
}

// ---------------------------------------------------------------- recount

QStringList EnrRecountIDs(TLigGrid* AGrid) {
  // The count from the grid includes rows the user may not read, and it is compared below with the
  // IDs that came back. With 10 selected and 7 read, the question names 3 of 10 left out and 7
  // remaining.
  const int selected = AGrid->GetSelectedRecordsCount(true);
  // The read goes through the user's data rights: rows beyond them are
  // left out.
  QStringList ids;
  // An empty list tells the caller to do nothing. It stands alike for a failed read, no permitted
  // rows and the answer No.
  if (!SelectedIDs(AGrid, QStringLiteral("Odczyt danych..."), ids)) return {};
  if (ids.isEmpty()) {
    MsgWarning(QStringLiteral("UWAGA: Nie masz prawa do edycji dla żadnego z zaznaczonych kandydatów.||Operacja zostaje "
                              "przerwana."));
    return {};
  }
  if (ids.size() < selected &&
      !MsgQuestion(QStringLiteral("UWAGA: Nie masz prawa do edycji dla %1 kandydatów spośród %2 zaznaczonych.||Czy wykonać "
                                  "operację dla pozostałych %3 osób?")
                       .arg(selected - ids.size())
                       .arg(selected)
                       .arg(ids.size())))
    return {};
  return ids;
}

// ---------------------------------------------------------------- statistics

const TEnrBuiltInStatistic EnrBuiltInStatistics[4] = {
    {"mniStatPolish", "Aktualni kandydaci - statystyka j.polskiego", "Aktualni kandydaci - statystyka języka polskiego",
     "Wszyscy aktualni kandydaci|Kandydaci ze starą maturą (SM)|Kandydaci z nową maturą (NM)"},
    {"mniStatForeign", "Aktualni kandydaci - statystyka j.obcego", "Aktualni kandydaci - statystyka języka obcego",
     "Wszyscy aktualni kandydaci|Kandydaci ze starą maturą (SM)|Kandydaci z nową maturą (NM)"},
    {"mniStatMaths", "Aktualni kandydaci - statystyka matematyki", "Aktualni kandydaci - statystyka matematyki",
     "Zaznaczeni kandydaci|Kandydaci zdający matematykę na poziomie podstawowym (NM)|Kandydaci zdający matematykę na obu "
     "poziomach (NM)|"},
    {"mniStatPhysics", "Aktualni kandydaci - statystyka fizyki/chemii", "Aktualni kandydaci - statystyka fizyki (chemii)",
     "Wszyscy aktualni kandydaci|Kandydaci ze starą maturą (SM)|Kandydaci z nową maturą (NM)"},
};

// Returns the counts as text in the order of the window's labels. A row with NULL in
// VQZ_EXTENDED_GCSE is in the first count but in neither of the others, so the first can exceed
// their sum.
QStringList EnrBuiltInStatisticCounts(const QString& ACondition) {
  // The alias S is needed for conditions that name their columns with the S. prefix.
  const QString table = QStringLiteral("E_STUDENTS S");
  QStringList out;
  for (const QString& c : {ACondition, ACondition + QStringLiteral(" and VQZ_EXTENDED_GCSE='%1'").arg(Bool2Char(false)),
                           ACondition + QStringLiteral(" and VQZ_EXTENDED_GCSE='%1'").arg(Bool2Char(true))}) {
    const int n = SQL::Count(QStringLiteral("*"), table, c);
    // One failed count discards the whole result, so a partial set never lines up with the wrong
    // labels.
    if (n < 0) return {};
    out << QString::number(n);
  }
  return out;
}

void EnrBuiltInStatisticClick(TLigGrid* AGrid, int AIndex) {
  // The bound must equal the size of EnrBuiltInStatistics, which is indexed below without another
  // check.
  if (AIndex < 0 || AIndex >= 4) return;
  QStringList counts;
  ShowWaitWindow(QStringLiteral("Obliczanie statystyki..."));
  counts = EnrBuiltInStatisticCounts(TOOL_GridSelectionWhere(AGrid));
  // Closed before the result is examined, so the wait window is gone on the error path as well.
  HideWaitWindow();
  if (counts.isEmpty()) {
    MsgError(QStringLiteral("Błąd podczas odczytywania listy kandydatów!"));
    return;
  }
  const TEnrBuiltInStatistic& s = EnrBuiltInStatistics[AIndex];
  // The index picks the title and the labels only; the counts do not depend on it. The labels are
  // separated by | and the values by line breaks, and they are paired by position.
  taStatistics::ShowSimpleStatistics(QString::fromUtf8(s.Title), QString::fromUtf8(s.Labels), counts.join(u'\n'));
}

// ---------------------------------------------------------------- messages

std::unique_ptr<TDbTable> EnrMailTable(TLigGrid* AGrid) {
  // WHO is the constant 6 in every row, not a column of the table.
  return SelectionTable(AGrid, QStringLiteral("ID"), QStringLiteral("%1 as WHO, NAME, FORENAME, EMAIL").arg(6),
                        QStringLiteral("Przygotowywanie danych."), QStringLiteral("ID"), drmDistinct, QString());
}

std::unique_ptr<TDbTable> EnrSmsTable(TLigGrid* AGrid, const QString& APhoneColumn) {
  // The column name is joined into the SQL text as it stands, so only these two exact,
  // case-sensitive names are let through. Callers must be ready for null here as well as for a
  // failed read.
  if (APhoneColumn != QLatin1String("MOBILE_PHONE_NO") && APhoneColumn != QLatin1String("CA_PHONE_NO")) return nullptr;
  return SelectionTable(AGrid, QStringLiteral("S.ID as WHO_ID"),
                        QStringLiteral("S.EMAIL as EMAIL, S.") + APhoneColumn +
                            QStringLiteral(" as MOBILE, S.ENR_CAND_NO as IDFIELD,S.NAME as NAME, S.FORENAME as FORENAME , %1 as WHO").arg(6),
                        QStringLiteral("Przygotowywanie danych."), QStringLiteral("S.ID"), drmDistinct, QString());
}

bool EnrMessagesByCandidateNumber() {
  // Settings that are not loaded count as "not type 2", and the school variant alone then decides.
  return (TASettings() && TASettings()->iRecrType() == 2) || SchoolIsVariant4() || SchoolIsVariant7();
}

// Builds the list from a table the caller has already read. Null means the limit was exceeded,
// while an empty list means that no row qualified.
std::unique_ptr<Messaging::TRecipientList> EnrInternalRecipients(TDbTable& ATable, int ALimit, bool ACandidateNumber) {
  if (!RecipientsWithinLimit(ATable, ALimit)) return nullptr;
  // A database NULL may arrive as the text "NULL" in any letter case. It is turned into an empty
  // string so that it is not taken for an album, a name or a number.
  const auto clean = [](const QString& AText) {
    const QString t = AText.trimmed();
    return t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : t;
  };
  auto list = std::make_unique<Messaging::TRecipientList>();
  for (ATable.First(); !ATable.Eof(); ATable.NextRow()) {
    const QString album = clean(ATable.GetAsString(QStringLiteral("ALBUM")));
    // Both an empty album and "0" mean the candidate has none; any other value leaves the row out.
    if (!album.isEmpty() && album != QLatin1String("0")) continue;
    Messaging::TRecipient r;
    r.FName = StrAsSurname(clean(ATable.GetAsString(QStringLiteral("NAME"))));
    r.FForename = StrAsSurname(clean(ATable.GetAsString(QStringLiteral("FORENAME"))));
    r.FNumber = clean(ATable.GetAsString(ACandidateNumber ? QStringLiteral("ENR_CAND_NO") : QStringLiteral("ENR_FOLDER_NO")));
    // Taken from the number just set, so "00123" gives 123. A number that is empty or not purely
    // numeric gives 0, while FNumber keeps the text.
    r.FUserID = r.FNumber.toInt();
    r.FType = 3;
    // One of the two names is enough; a row is dropped only when both are empty.
    if (r.FName.isEmpty() && r.FForename.isEmpty()) continue;
    // Checked only once all the fields are filled, since the comparison is made on the finished
    // recipient. The first of equal recipients stays.
    if (list->Contains(r)) continue;
    list->Add(std::move(r));
  }
  return list;
}
