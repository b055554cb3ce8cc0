/*
 * Gives, accepts, clears and re-reads the album numbers of candidates shown in a grid. The two
 * selection commands need marked rows, ask for confirmation, work on the database and then refresh
 * the grid. The single-cell path has two halves: EnrTypedAlbum checks and writes a typed number
 * and tells the caller whether the text may stay, and EnrReadBackAlbum brings the stored values
 * into the cells, since one typed number can change DEGNO as well as ALBUM.
 */
#include "recruitment/admission/taEnrAlbums.h"

#include <memory>

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.E.Student.h"
#include "platform/core/Messages.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// A blank or non-numeric ID cell gives 0, which the callers turn away with id <= 0 before they
// build any SQL.
int RowID(TLigGrid* AGrid, int ARow) { return AGrid->GetCell(QStringLiteral("ID"), ARow).trimmed().toInt(); }

QString IdCondition(int AID) { return QStringLiteral("ID='%1'").arg(AID); }

}  // namespace

void EnrNextAlbumGenerate(TLigGrid* AGrid, const TAlbumGenerateFunction& AGenerate) {
  if (!AGrid || !AGenerate) return;
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do uzupełnienia numerów albumu."));
    return;
  }
  if (!MsgQuestion(QStringLiteral("Czy nadać <bb>przyjętym</bb> kandydatom numer albumu?||Kandydaci z już przyznanym "
                                  "numerem zostaną pominięci.")))
    return;
  // The selection is bracketed so that the added conditions apply to all of it, even if it holds
  // an OR. ALBUM='0' is what leaves out the candidates who already have a number, as the question
  // promises.
  const QString where = u'(' + AGrid->SQL_SelectionWhere() +
                        QStringLiteral(") AND ALBUM='0' AND ENR_ACCEPTED='%1' AND UNV<>'0'").arg(Bool2Char(true));
  TRows rows;
  // The list is read whole before the first number is given, so the writes in the loop cannot
  // shift a list that is itself chosen by ALBUM='0'.
  const bool read = TOOL_SelectRows(QStringLiteral("ID13106001"), QStringLiteral("ID, UNV, PESEL"), AGrid->SQL_Table,
                                    where, AGrid->SQL_Order(), rows);
  if (read && rows.isEmpty()) MsgWarning(QStringLiteral("Nie zaznaczono żadnego przyjętego kandydata bez numeru albumu."));
  if (read && !rows.isEmpty()) {
    ProgressStart(QStringLiteral("Uzupełnianie numerów albumów..."), false, rows.size());
    for (const QStringList& r : rows) {
      // A failed candidate (its own error shown) leaves the next one to go.
      try {
        AGenerate(r.value(0).trimmed().toInt(), r.value(1).trimmed().toInt(), r.value(2).trimmed());
      } catch (const std::exception& e) {
        MsgError(QString::fromUtf8(e.what()));
      }
      ProgressStep();
    }
    ProgressFinish();
  }
  AGrid->Refresh();
}

void EnrRemoveAlbums(TLigGrid* AGrid) {
  if (!AGrid) return;
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć studentów do usunięcia numerów albumu."));
    return;
  }
  if (!MsgQuestion(QStringLiteral("<big>Czy usunąć <B>wszystkie</B> numery albumów zaznaczonych kandydatów?||||<RB>Operacja "
                                  "jest nieodwracalna!</RB></big>")))
    return;
  WaitStart(QStringLiteral("Usuwanie numerów albumów..."));
  QStringList ids;
  if (std::unique_ptr<TDbTable> rows = SelectionTable(AGrid, QStringLiteral("ID"), QString(), QString(), QStringLiteral("ID"),
                                                      drmNormal, QString()))
    for (rows->First(); !rows->Eof(); rows->NextRow()) ids << QString::number(rows->GetFieldCurRec(1).trimmed().toInt());
  QString condition;
  TOOL_MakeInConditionFromCommaText(QStringLiteral("ID"), ids.join(u','), QString(), condition);
  // The update is limited by this condition alone, so a blank one must not reach it.
  if (!condition.trimmed().isEmpty()) UPDATE_1Int(QStringLiteral("E_STUDENTS"), QStringLiteral("ALBUM"), 0, condition);
  WaitEnd();
  AGrid->Refresh();
}

bool EnrTypedAlbum(TLigGrid* AGrid, int ARow, const QString& AText) {
  if (!AGrid) return false;
  const int id = RowID(AGrid, ARow);
  if (id <= 0) return false;
  const QString text = AText.trimmed();
  const bool accepted = Char2Bool(AGrid->GetCell(QStringLiteral("ENR_ACCEPTED"), ARow).trimmed());
  // The question comes before the text is parsed. Only an exact "0" passes without it for a
  // candidate not accepted, because it takes a number away and gives none.
  if (text != QLatin1String("0") && !accepted &&
      !MsgQuestion(QStringLiteral("<b>UWAGA:</b> Próba wpisania numeru albumu kandydatowi, który nie został przyjęty.||"
                                  "Czy mimo tego wpisać numer albumu?")))
    return false;
  bool ok = false;
  const int album = text.toInt(&ok);
  // 0 (or no number) takes the album away; the degree number stays.
  if (!ok || album <= 0) return UPDATE_1Int(QStringLiteral("E_STUDENTS"), QStringLiteral("ALBUM"), 0, IdCondition(id));
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13106002"), QStringLiteral("UNV, PESEL"), QStringLiteral("E_STUDENTS"),
                       IdCondition(id), QString(), rows) ||
      rows.isEmpty())
    return false;
  TStudentBasicData student;
  student.ID = id;
  student.Pesel = rows[0].value(1).trimmed();
  student.Album = album;
  // The check starts from degree number 1, with the person's PESEL and university beside the
  // wanted album.
  student.Degno = 1;
  student.StudentVector.FUniversity = rows[0].value(0).trimmed().toInt();
  if (!IsAlbumNumberFree(student)) {
    MsgWarning(QStringLiteral("Wybrany numer albumu jest już zajęty"));
    return false;
  }
  // Both values are taken from student after the check, not from the local album, so what is
  // stored is what the record holds at that point.
  TUpdateInsertSQL s;
  s.Put(QStringLiteral("DEGNO"), student.Degno);
  s.Put(QStringLiteral("ALBUM"), student.Album);
  return s.Update(QStringLiteral("E_STUDENTS"), IdCondition(id));
}

void EnrReadBackAlbum(TLigGrid* AGrid, int ARow) {
  const int id = RowID(AGrid, ARow);
  if (id <= 0) return;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13106003"), QStringLiteral("ALBUM, DEGNO"), QStringLiteral("E_STUDENTS"),
                       IdCondition(id), QString(), rows) ||
      rows.isEmpty())
    return;
  // Text that is not a number is shown as 0.
  AGrid->SetCellAsInt(QStringLiteral("ALBUM"), ARow, rows[0].value(0).trimmed().toInt());
  AGrid->SetCellAsInt(QStringLiteral("DEGNO"), ARow, rows[0].value(1).trimmed().toInt());
}
