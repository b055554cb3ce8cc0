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
  AIDs.clear();
  TDbTable t(AGrid->SQL_Table, QStringLiteral("ID"), QStringLiteral("ID"), AGrid->SQL_SelectionWhere(), QStringLiteral("ID"));
  t.SetRowBuffer(100);
  if (!t.ReadFromTable(ACaption, drmNormal)) return false;
  for (t.First(); !t.Eof(); t.NextRow())
    if (!t.GetFieldCurRec(1).trimmed().isEmpty()) AIDs << t.GetFieldCurRec(1).trimmed();
  return true;
}

}  // namespace

bool EnrMarkAccepted(const QList<TEnrAcceptRow>& ARows, bool AValue, const QString& AOperation) {
  QStringList ids;
  for (const TEnrAcceptRow& r : ARows) ids << r.ID;
  const QString list = IdList(ids);
  if (list.isEmpty()) return false;
  if (!SQL::BeginTransaction()) return false;
  if (!UPDATE_1(kTable, QStringLiteral("ENR_ACCEPTED"), Bool2Char(AValue), QStringLiteral("ID IN (%1)").arg(list)) ||
      !SQL::Commit()) {
    SQL::RollBack();
    MsgError(Problem(AOperation));
    return false;
  }
  QString number;
  TOOL_GetCandNoFieldName(number);
  for (const TEnrAcceptRow& r : ARows) {
    if (!Char2Bool(r.Accepted.trimmed()) && AValue) EmitCandidateAcceptedSignal(r.ID.trimmed().toLongLong());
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
  int choice = -1;
  if (!GetValueChoice(choice, QStringLiteral("Zaznaczeni: [b]%1[/b].").arg(rows.size()) + QStringLiteral(" Wybierz operację:"),
                      QStringLiteral("Oznacz jako przyjętych"), QStringLiteral("Oznacz jako nieprzyjętych")) ||
      choice < 0)
    return;
  if (!EnrMarkAccepted(rows, choice == 0, AOperation)) return;
  MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AOperation));
  AGrid->Refresh();
}

bool EnrMakeContractNumbers(const QString& ACondition) {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01860058"), QStringLiteral("ID, SSYS, MJR, PESEL"), kTable,
                       QStringLiteral("(%1) AND (TD_CONTRACT_NO = '' OR TD_CONTRACT_NO IS NULL)").arg(ACondition), QStringLiteral("ID"),
                       rows)) {
    MsgError(QStringLiteral("Błąd podczas odczytywania listy kandydatów!"));
    return false;
  }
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
  EnrMakeContractNumbers(AGrid->SQL_SelectionWhere());
  AGrid->Refresh();
}

int EnrGiveCemNumbers(const QString& ACondition, int AFirst, bool AOverwrite) {
  const QString where = AOverwrite ? ACondition : QStringLiteral("(%1) AND ENR_CEMNO IS NULL").arg(ACondition);
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01860014"), QStringLiteral("ID"), kTable, where, QStringLiteral("NAME, FORENAME, ID"), rows))
    return -1;
  // All the numbers or none: a numbering stopped midway would leave gaps.
  if (!SQL::BeginTransaction()) return -1;
  int k = 0;
  for (const QStringList& r : rows) {
    if (!UPDATE_1(kTable, QStringLiteral("ENR_CEMNO"), QString::number(AFirst + k),
                  QStringLiteral("ID=%1").arg(r.value(0).trimmed().toLongLong()))) {
      SQL::RollBack();
      return -1;
    }
    ++k;
  }
  if (!SQL::Commit()) {
    SQL::RollBack();
    return -1;
  }
  return k;
}

void EnrCemNumbersClick(TLigGrid* AGrid) {
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do uzupełnienia numerów CEM."));
    return;
  }
  if (!GetPluginParamValues) return;
  QString shown, results;
  if (!GetPluginParamValues(QStringLiteral("Parametry nadawania numerów CEM"),
                            QStringLiteral("Pierwszy numer CEM||Czy nadpisywać istniejące numery?"), QStringLiteral("CARDINAL||BOOL"),
                            QStringLiteral("1||N"), QString(), QString(), QString(), QString(), shown, results))
    return;
  const QStringList values = results.split(QStringLiteral("||"));
  bool ok = false;
  const int first = values.value(0).trimmed().toInt(&ok);
  if (!ok) {
    MsgError(QStringLiteral("Nie podano prawidłowego numeru początkowego!"));
    return;
  }
  const bool overwrite = Char2Bool(values.value(1).trimmed());
  if (!MsgQuestion(QStringLiteral("Czy nadać kandydatom numery CEM?"))) return;
  const int count = EnrGiveCemNumbers(AGrid->SQL_SelectionWhere(), first, overwrite);
  if (count < 0) return;
  MsgInfo(QStringLiteral("Wykonano operację na %1 rekordach.||Najwyższy przyznany numer CEM: %2").arg(count).arg(first + count - 1));
  AGrid->Refresh();
}

// ---------------------------------------------------------------- archive

namespace {

// "N kandydat ..." / "N kandydatów ..." of the archive question.
QString ArchiveNote(int ACount, const char* AOne, const char* AMany) {
  return QString::fromUtf8(ACount == 1 ? AOne : AMany).arg(ACount);
}

}  // namespace

int EnrSetArchival(const QString& ACondition, bool AArchive) {
  const QString kinds = QStringLiteral(" and REC_KIND in (%1,%2)").arg(3).arg(103);
  const QString cond = QStringLiteral("(%1)").arg(ACondition);
  if (AArchive) {
    const QString albums = cond + QStringLiteral(" and ALBUM<>'0' ") + kinds;
    const QString accepted = cond + QStringLiteral(" and ENR_ACCEPTED='%1'").arg(Bool2Char(true)) + kinds;
    const int a = SQL::Count(QStringLiteral("*"), kTable, albums);
    const int b = SQL::Count(QStringLiteral("*"), kTable, accepted);
    if (a > 0 || b > 0) {
      QString text;
      if (a > 0)
        text += ArchiveNote(a, "<b>UWAGA:</b> %1 kandydat ma wpisany numer <bb>ALBUMU</bb>.||",
                            "<b>UWAGA:</b> %1 kandydatów ma wpisanych numer <bb>ALBUMU</bb>.||");
      if (b > 0)
        text += ArchiveNote(b, "<b>UWAGA:</b> %1 kandydat jest oznaczony jako <bb>PRZYJĘTY</bb>.||",
                            "<b>UWAGA:</b> %1 kandydatów jest oznaczonych jako <bb>PRZYJĘCI</bb>.||");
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
      int cleared = 0, unaccepted = 0;
      if (a > 0) {
        TUpdateInsertSQL set;
        set.Put(QStringLiteral("ALBUM"), QStringLiteral("0"));
        cleared = set.UpdateCount(kTable, albums, tfWithFooter);
        if (cleared < 0) {
          MsgError(QStringLiteral("Nie wyzerowano numerów albumów: przenoszenie do archiwum przerwano."));
          return -1;
        }
      }
      if (b > 0) {
        TUpdateInsertSQL set;
        set.Put(QStringLiteral("ENR_ACCEPTED"), Bool2Char(false));
        unaccepted = set.UpdateCount(kTable, accepted, tfWithFooter);
        if (unaccepted < 0) {
          MsgError(QStringLiteral("Nie oznaczono kandydatów jako nieprzyjętych: przenoszenie do archiwum przerwano."));
          return -1;
        }
      }
      const QString c = QStringLiteral("Kandydaci, którym wyzerowano numer albumu: <bb>%1</bb>").arg(cleared);
      const QString u = QStringLiteral("Kandydaci, których oznaczono jako nieprzyjętych: <bb>%1</bb>").arg(unaccepted);
      MsgInfo(a > 0 && b > 0 ? c + QStringLiteral("||") + u + QStringLiteral(" ") : a > 0 ? c : u);
    }
  }
  TUpdateInsertSQL set;
  set.Put(QStringLiteral("REC_KIND"), QString::number(AArchive ? 103 : 3));
  const int moved = set.UpdateCount(kTable, cond + kinds, tfWithFooter);
  if (moved < 0) {
    MsgError(QStringLiteral("Kandydatów przeniesionych: <bb></bb>"));
    return -1;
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
  if (!p->isOK() || p->Key < 0) return;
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
  if (!p->isOK() || p->Key < 1) return;
  if (!EnrSetStudySystem(AGrid->SQL_SelectionWhere(), p->Key, AOperation)) return;
  MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AOperation));
  AGrid->Refresh();
}

// ---------------------------------------------------------------- photo status

bool EnrSetPhotoStatus(const QStringList& AIDs, int AStatus) {
  const QString list = IdList(AIDs);
  if (list.isEmpty()) return true;
  TUpdateInsertSQL set;
  set.Put(QStringLiteral("PHOTO_STATUS"), AStatus);
  set.Put(QStringLiteral("PHOTO_STATUS_USER_ID"), SQLUserCodeHook ? SQLUserCodeHook().toInt() : 0);
  set.PutDT(QStringLiteral("PHOTO_STATUS_TIME"), Now());
  // Rows without a photo keep their status.
  return set.UpdateCount(kTable, QStringLiteral("ID IN (%1) and PHOTO_ID > 0").arg(list), tfWithFooter) >= 0;
}

void EnrPhotoStatusClick(TLigGrid* AGrid, const QString& AOperation) {
  QStringList ids;
  if (!SelectedIDs(AGrid, QStringLiteral("Przygotowywanie danych."), ids)) {
    MsgError(Problem(AOperation));
    return;
  }
  if (ids.isEmpty()) return;
  const auto p = TDialogDictCombo::GetParams(EnrPhotoStatuses(), QStringLiteral("Status zdjęcia"), QStringLiteral("1"), QString());
  if (!p->isOK() || p->Key < 0) return;
  if (EnrSetPhotoStatus(ids, p->Key)) MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AOperation));
  else MsgError(Problem(AOperation));
}

// ---------------------------------------------------------------- recount

QStringList EnrRecountIDs(TLigGrid* AGrid) {
  const int selected = AGrid->GetSelectedRecordsCount(true);
  // The read goes through the user's data rights: rows beyond them are
  // left out.
  QStringList ids;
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
