// The students-of-units export (CSV or tab-separated, Windows-1250, CR LF)
// and the marks import that reads its CSV form back through the server's
// per-mark command.
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <functional>
#include <memory>

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "didactics/units/taDidUnitDialogs.h"
#include "didactics/units/taDidUnitsList.h"
#include "didactics/units/taDidUnitsOps.h"
#include "didactics/units/taDidUnitsRows.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "security/taUser.h"
#include "shell/tools/taTools_Grid.h"

namespace unitsmarks {

// The stored form of false, compared with DEL in the entry and mark queries so that deleted rows
// stay out.
QString False() { return Bool2Char(false); }


// The keys of the marks dictionary by their short names as the import
// compares them (upper-cased, "," as ".").
struct TMarkNames {
  QMap<QString, QString> KeyByName;
};
TMarkNames ReadMarkNames() {
  TMarkNames m;
  bool ok = false;
  for (const QStringList& r : UnitOpsRows(QStringLiteral("DIC_MARK"), QStringLiteral("CD,SHT"), QStringLiteral("CD"),
                                       QString(), QStringLiteral("CD"), ok)) {
    // Names pass through the same normalization as the file's cells, so the import can look a mark
    // up by plain equality: "3,5" in the dictionary and "3.5" in the file both become "3.5". If
    // two names normalize alike, the row read later, with the higher CD, replaces the earlier one.
    m.KeyByName.insert(NormalizeMarksText(r.value(1).trimmed()), r.value(0).trimmed());
  }
  return m;
}

// Makes a title independent of case and spaces: the export's "Kod zajęć" becomes "KODZAJĘĆ", the
// form in which the import asks for it.
QString NormalizedTitle(QString ATitle) {
  ATitle.remove(u' ');
  return ATitle.toUpper();
}

}  // namespace unitsmarks

using namespace unitsmarks;

// Dictionary names and mark cells must both go through here, or the lookup in ImportEntryMarks
// finds nothing. For example, a quoted "4,5" becomes 4.5 without the quotes.
QString NormalizeMarksText(const QString& AText) {
  QString t = AText.toUpper();
  t.replace(u',', u'.');
  t.remove(u'"');
  return t;
}

// Gives the titles, an empty line and then one line per course entry. AUnitsCondition must name
// the entries by the alias C. It is joined to the DEL test with AND, so a condition containing ORs
// has to arrive in parentheses, as ExportUnitStudents passes it.
QStringList UnitStudentsExportLines(const QString& AUnitsCondition, QChar ASeparator, bool& AOk) {
  QStringList lines;
  const QString sep(ASeparator);
  // The import finds five of these by normalized title: Kod zajęć, Album, Fakultet, Zaliczenie and
  // Egzamin. Rewording one of them here makes it refuse the exported file unless its own list
  // changes too.
  lines << QStringList{QStringLiteral("Kod zajęć"), QStringLiteral("Kod kursu"), QStringLiteral("Album"),
                       QStringLiteral("Fakultet"), QStringLiteral("Nazwisko"), QStringLiteral("Imię"),
                       QStringLiteral("Rok"), QStringLiteral("Wydział"), QStringLiteral("Kierunek"),
                       QStringLiteral("System"), QStringLiteral("Typ"), QStringLiteral("Zaliczenie"),
                       QStringLiteral("Egzamin"), QStringLiteral("Uwagi")}
               .join(sep)
        << QString();
  // An entry whose remark has no row still goes out (the remark empty).
  const std::vector<QStringList> rows = UnitOpsRows(
      QStringLiteral("D_COURSES C left join E_STUDENTS S on S.UNV=C.UNV and S.ALBUM=C.ALBUM and S.DEGNO=C.DEGNO "
                     "left join DIC_REM DR on CAST(DR.CD AS VARCHAR(20))=C.REM"),
      QStringLiteral("C.ID,C.MARKS,C.UTS_CD,C.OFR_CD,C.FRM_CD,S.ALBUM,S.DEGNO,S.NAME,S.FORENAME,S.YEARNO,S.FAC,S.MJR,"
                     "S.SSYS,S.STYP,DR.SHT"),
      QStringLiteral("C.ID"), QStringLiteral("C.DEL='%1' AND %2").arg(False(), AUnitsCondition),
      QStringLiteral("C.UTS_CD,S.NAME,S.FORENAME,S.ALBUM"), AOk, QStringLiteral("Przygotowywanie danych..."));
  // After a failed read not even the titles are returned; AOk tells this apart from units without
  // students, which still give two lines.
  if (!AOk) return {};
  // Looks up one short name by numeric code. The key goes through toInt, so text that is no number
  // is asked for as 0; a code without a row gives an empty name.
  const auto dic = [](const QString& ATable, const QString& AKey) {
    bool ok = false;
    const auto r = UnitOpsRows(ATable, QStringLiteral("CD,SHT"), QStringLiteral("CD"),
                            QStringLiteral("CD=%1").arg(AKey.trimmed().toInt()), QString(), ok);
    return r.empty() ? QString() : r.front().value(1).trimmed();
  };
  QMap<QString, QString> forms, systems, types, levels;
  const auto cached = [&dic](QMap<QString, QString>& ACache, const QString& ATable, const QString& AKey) {
    if (AKey.trimmed().isEmpty()) return QString();
    // An empty answer is cached as well, so a code missing from its dictionary is queried once per
    // export and not again for each student.
    if (!ACache.contains(AKey)) ACache.insert(AKey, dic(ATable, AKey));
    return ACache.value(AKey);
  };
  // The short name of a faculty (AMajor 0) or major level of the majors.
  const auto level = [&levels](const QString& AFaculty, const QString& AMajor) {
    // Faculty and major share one cache under a combined key: faculty 3 with major 12 uses "3/0"
    // for the faculty's name and "3/12" for the major's. SPC=0 and SPZ=0 restrict the query to
    // rows above the finer levels; if several match, the lowest ID gives the name.
    const int fac = AFaculty.trimmed().toInt(), mjr = AMajor.trimmed().toInt();
    const QString key = QStringLiteral("%1/%2").arg(fac).arg(mjr);
    if (!levels.contains(key)) {
      bool ok = false;
      const auto r = UnitOpsRows(QStringLiteral("D_MAJORS"), QStringLiteral("ID,SHT"), QStringLiteral("ID"),
                              QStringLiteral("FAC=%1 AND MJR=%2 AND SPC=0 AND SPZ=0").arg(fac).arg(mjr),
                              QStringLiteral("ID"), ok);
      levels.insert(key, r.empty() ? QString() : r.front().value(1).trimmed());
    }
    return levels.value(key);
  };
  for (const QStringList& r : rows) {
    QStringList credit, exam;
    // The entry's MARKS flag decides whether its marks are queried at all, which saves a query for
    // each student without marks.
    if (UnitOpsIsTrue(r.value(1))) {
      bool ok = false;
      for (const QStringList& m : UnitOpsRows(QStringLiteral("D_CRSMRK M, DIC_MARK D"), QStringLiteral("M.ID,D.SHT,M.KIND"),
                                           QStringLiteral("M.ID"),
                                           QStringLiteral("M.DEL='%1' and M.CRS_ID='%2' and M.MARK=D.CD")
                                               .arg(False(), r.value(0).trimmed()),
                                           QStringLiteral("M.KIND, M.MARK_NO"), ok)) {
        // Kind 1 goes to the Zaliczenie column and kind 2 to Egzamin; other kinds are left out.
        // The query sorts by MARK_NO within a kind, so the joined marks keep their numbering
        // order.
        if (m.value(2).trimmed() == QLatin1String("1")) credit << m.value(1).trimmed();
        if (m.value(2).trimmed() == QLatin1String("2")) exam << m.value(1).trimmed();
      }
    }
    // The order must follow the titles above, one value for each of the 14. The Fakultet column
    // carries DEGNO, which the import needs besides the album number to find the entry again.
    const QStringList fields = {r.value(2),
                                r.value(3).trimmed() + cached(forms, QStringLiteral("DIC_CRSFRM"), r.value(4)),
                                r.value(5).trimmed(),
                                r.value(6).trimmed(),
                                r.value(7).trimmed(),
                                r.value(8).trimmed(),
                                r.value(9).trimmed(),
                                level(r.value(10), QStringLiteral("0")),
                                level(r.value(10), r.value(11)),
                                cached(systems, QStringLiteral("DIC_SSYS"), r.value(12)),
                                cached(types, QStringLiteral("DIC_STYP"), r.value(13)),
                                credit.join(u','),
                                exam.join(u','),
                                r.value(14).trimmed()};
    // Each student line ends with a separator after its last field; the title line does not.
    lines << fields.join(sep) + sep;
  }
  return lines;
}

// Encodes all lines in memory before opening the file, then replaces whatever the file held. True
// means that every byte was written and flushed.
bool WriteWindows1250Lines(const QStringList& ALines, const QString& AFileName) {
  QByteArray bytes;
  for (const QString& l : ALines) bytes += EncodeCodePage(l, TCodePage::Windows1250) + "\r\n";
  QFile f(AFileName);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

void ExportUnitStudents(TFrameUnitsList* AFrame) {
  TLigGrid* g = AFrame->gUnits;
  // Without a current unit the export ends silently, before any dialog opens.
  if (g->GetCurrentRowCell(QStringLiteral("CODE")).trimmed().isEmpty()) return;
  TSaveDialog dialog(nullptr);
  dialog.Title = QStringLiteral("Podaj nazwę pliku ");
  dialog.DefaultExt = QStringLiteral("TXT");
  dialog.Filter = QStringLiteral("Pliki CSV (*.csv)|*.CSV|Pliki tekstowe (*.TXT)|*.TXT|Wszystkie pliki (*.*)|*.*");
  if (!dialog.Execute()) return;
  // This answer alone sets the separator; the file type picked in the save dialog has no influence
  // on it.
  const QChar sep = MsgQuestion(QStringLiteral("Czy plik tekstowy zapisać w formacie CSV (rozdzielany średnikami)?||"
                                               "<B><TAK></B> - Format CSV||<B><NIE></B> - Dane rozdzielane znakiem TAB"))
                        ? u';'
                        : u'\t';
  if (g->AllRowsSelected) {
    MsgWarning(QStringLiteral("Aby eksport zadziałał należy ręcznie zaznaczyć zajęcia do eksportu (ręcznie czyli bez "
                              "użycia opcji Zaznacz wszystko."));
    return;
  }
  bool ok = false;
  const std::vector<QStringList> units = UnitOpsRows(QStringLiteral("D_UNITS"), QStringLiteral("CODE,SEM"),
                                                  QStringLiteral("ID"), g->SQL_SelectionWhere(), QStringLiteral("CODE"), ok);
  if (!ok) return;
  QStringList items;
  // Code and semester are paired, so entries of a unit with the same code in another semester stay
  // out. Two units give two parenthesised pairs, joined by OR below.
  for (const QStringList& u : units)
    items << QStringLiteral("(C.UTS_CD=%1 AND C.SEM=%2)").arg(QuotedStr(u.value(0)), QuotedStr(u.value(1).trimmed()));
  // With no pairs the condition would be a bare "()", which is not valid SQL.
  if (items.isEmpty()) return;
  ShowWaitWindow(QStringLiteral("Przygotowywanie danych..."));
  const QStringList lines = UnitStudentsExportLines(QLatin1Char('(') + items.join(QStringLiteral(" OR ")) + u')', sep, ok);
  HideWaitWindow();
  if (!WriteWindows1250Lines(lines, dialog.FileName)) {
    MsgError(QStringLiteral("Nie udało się zapisać pliku <b>%1</b>.").arg(dialog.FileName));
    return;
  }
  MsgInfo(QStringLiteral("Koniec eksportu."));
}

// Sends up to three marks of one entry, numbered ABase plus their position: base 0 gives numbers 1
// to 3, base 9 gives 10 to 12. AMarks must already be normalized. An unknown mark is skipped but
// keeps its position, so with "X 4.5" and X not in the dictionary, 4.5 is sent as number ABase+2.
// Parts after the third are ignored.
void ImportEntryMarks(const QString& ACourseID, const QString& AMarks, int ABase, const QMap<QString, QString>& AMarkKeys) {
  // Runs of spaces count as one, so extra blanks cannot stand for an omitted mark.
  const QStringList parts = AMarks.split(u' ', Qt::SkipEmptyParts);
  const QString templ = CurrentUser().VerTempl_CD;
  for (int position = 1; position <= 3; ++position) {
    QString part = parts.value(position - 1).trimmed();
    while (part.startsWith(u',')) part.remove(0, 1);
    while (part.startsWith(u'.')) part.remove(0, 1);
    part = part.trimmed();
    const QString key = AMarkKeys.value(part);
    if (part.isEmpty() || key.isEmpty()) continue;
    QString reply;
    SQLSetCrsMark(templ.toInt(), ACourseID, QString::number(ABase + position), key, QStringLiteral("-1"),
                  QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1"),
                  QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1"), reply);
    // A reply other than OK stops this entry with an exception, which the import loop logs. Marks
    // sent before it are not taken back here.
    if (!reply.startsWith(QStringLiteral("OK")))
      throw Exception(QStringLiteral("Błąd dodawania oceny. CourseID: %1, MarkNo: %2, Marks: %3")
                          .arg(ACourseID)
                          .arg(ABase + position)
                          .arg(AMarks));
  }
}

// Indexes the file's lines by unit, album and degree number, reads the entries of those units in
// the chosen semester, and sends marks for the entries that have a line. The loop runs over the
// database's entries, so a file line matching none of them is passed over without a message.
void ImportMarksFromFile(const QString& AFileName, const std::function<int()>& AChooseSemester) {
  // The file as it stands; nothing is sent before it has the columns.
  TTableCSV file(QStringLiteral("UNIT_MARKS_IMPORT"));
  if (!file.LoadFromFile(AFileName, TTextEncoding::Windows1250, true)) {
    MsgError(QStringLiteral("Nie udało się odczytać pliku importu <b>%1</b>.").arg(AFileName));
    return;
  }
  QMap<QString, int> columns;
  // Columns are found by title, so their order in the file is free; of two equal titles the later
  // column counts.
  for (int i = 0; i < file.FieldNamesSL().size(); ++i) columns.insert(NormalizedTitle(file.FieldNamesSL()[i]), i);
  QStringList missing;
  for (const char* c : {"KODZAJĘĆ", "ALBUM", "FAKULTET", "ZALICZENIE", "EGZAMIN"})
    if (!columns.contains(QString::fromUtf8(c))) missing << QString::fromUtf8(c);
  if (!missing.isEmpty()) {
    MsgError(QStringLiteral("Plik importu <b>%1</b> nie ma kolumn: <b>%2</b>.||Import nie został wykonany.")
                 .arg(QFileInfo(AFileName).fileName(), missing.join(QStringLiteral(", "))));
    return;
  }
  // Ask only for columns checked above: an unknown title would yield index 0 and silently read the
  // first column.
  const auto cell = [&file, &columns](const char* AColumn, int ARow) {
    QString v = file.GetAsString(file.ColumnName(columns.value(QString::fromUtf8(AColumn))), ARow).trimmed();
    // The length test keeps a lone quotation mark from being taken for both the opening and the
    // closing one.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
    if (v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) v.clear();
    // An apostrophe becomes a backtick before the unit codes reach the apostrophe-quoted IN
    // condition.
    return v.replace(u'\'', u'`');
  };
  // The line after the titles is left out when it is empty (the export
  // writes an empty line there); a student on it is read.
  int first = 0;
  if (file.RecordCount() > 0) {
    bool empty = true;
    for (const QString& c : file.Rows().front()) empty = empty && c.trimmed().isEmpty();
    if (empty) first = 1;
  }
  // Covers both a file with titles alone (0 records, first 0) and one with just the empty line
  // after them (1 record, first 1).
  if (file.RecordCount() <= first) {
    MsgInfo(QStringLiteral("Pusty plik importu."));
    return;
  }
  QMap<QString, int> lineOf;
  QSet<QString> codes;
  QStringList codeList;
  for (int r = first; r < file.RecordCount(); ++r) {
    const QString code = cell("KODZAJĘĆ", r);
    // The semicolons keep neighbouring parts apart, so album 12 with degree 3 differs from album 1
    // with degree 23. When the same student and unit appear twice, the later line replaces the
    // earlier.
    lineOf.insert(code.trimmed().toUpper() + u';' + cell("ALBUM", r) + u';' + cell("FAKULTET", r), r);
    if (!codes.contains(code.toUpper())) {
      codes.insert(code.toUpper());
      codeList << code;
    }
  }
  QString in;
  TOOL_MakeInCondition(QStringLiteral("C.UTS_CD"), codeList, QStringLiteral("'"), in);
  // The semester is asked for once the file has proved usable; a negative answer ends the import
  // with nothing sent.
  const int semester = AChooseSemester();
  if (semester < 0) return;
  bool ok = false;
  const std::vector<QStringList> rows = UnitOpsRows(
      QStringLiteral("D_COURSES C LEFT JOIN E_STUDENTS S ON (S.UNV=C.UNV AND S.ALBUM=C.ALBUM AND S.DEGNO=C.DEGNO) "
                     "LEFT JOIN DIC_REM DR ON (CAST(DR.CD AS VARCHAR(20))=C.REM)"),
      QStringLiteral("C.ID,C.UTS_CD,C.OFR_CD,C.FRM_CD,S.ALBUM,S.DEGNO,DR.SHT"), QStringLiteral("C.ID"),
      QStringLiteral("C.DEL='%1' AND %2 AND C.SEM=%3").arg(False(), in).arg(semester),
      QStringLiteral("C.UTS_CD,S.NAME,S.FORENAME,S.ALBUM,C.ID"), ok);
  if (!ok) return;
  if (rows.empty()) {
    MsgInfo(QStringLiteral("Brak zajęć z pliku importu w wybranym semestrze"));
    return;
  }
  const QMap<QString, QString> markKeys = ReadMarkNames().KeyByName;
  QString final = QStringLiteral("Import ocen zakończony pomyślnie.");
  ProgressStart(QStringLiteral("Import ocen..."), false, double(rows.size()));
  for (const QStringList& r : rows) {
    ProgressStep();
    // Must be built exactly as the keys of lineOf: upper-cased unit code, album, then DEGNO for
    // the file's Fakultet.
    const QString key = r.value(1).trimmed().toUpper() + u';' + r.value(4).trimmed() + u';' + r.value(5).trimmed();
    if (!lineOf.contains(key)) continue;
    const int line = lineOf.value(key);
    try {
      // Credit marks go first, as numbers 1 to 3, then exam marks as 10 to 12. Both calls share
      // one try, so a refused credit mark also skips this entry's exam marks.
      ImportEntryMarks(r.value(0).trimmed(), NormalizeMarksText(cell("ZALICZENIE", line)), 0, markKeys);
      ImportEntryMarks(r.value(0).trimmed(), NormalizeMarksText(cell("EGZAMIN", line)), 9, markKeys);
    } catch (const Exception& E) {
      GetLogger(QStringLiteral("error")).Error(E.Message() + QStringLiteral(" Album: ") + r.value(4).trimmed(),
                                               QStringLiteral("TFrameUnitsList"));
      // Once set, this text stays to the end, even if all later entries succeed.
      final = QStringLiteral("Import ocen zakończony. Podczas importu wystąpiły błędy.||Szczegóły błędów w plku "
                             "[b]log/error.log[/b]");
      // The progress window is hidden while the question is open and shown again before the loop
      // goes on or stops.
      ProgressHide();
      const bool goOn = MsgQuestion(QStringLiteral("Wystąpiły błędy zapisu ocen. Czy chcesz kontynuować import?"));
      ProgressShow();
      // Stopping leaves the marks already sent in place; the progress is still closed and the
      // final message shown.
      if (!goOn) break;
    }
  }
  ProgressFinish();
  MsgInfo(final);
}

void ImportUnitMarks(TFrameUnitsList* AFrame) {
  QString name;
  if (!SelectOpenFile(QString(), QString(), name) || name.isEmpty()) return;
  // The semester question is passed as a function so that it comes up after the file checks, not
  // before them.
  ImportMarksFromFile(name, [] { return AskMarksImportSemester(); });
}
