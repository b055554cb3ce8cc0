/*
 * Writes parsed exam results into REG_POINTS and ENR_POINTS and compares the two point values kept
 * there. The CEM import is all or nothing: it parses every line, then finds one person per number
 * and writes inside a single transaction. The KReM import goes line by line and opens no
 * transaction, so what one line wrote stays when a later one fails. The comparison part builds the
 * grid's condition and saves corrected values, and both share kDiffer as the one meaning of
 * "differs".
 */
#include "recruitment/registrations/taRegImports.h"

#include <cmath>

#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "recruitment/registrations/taRegCommon.h"
#include "shell/tools/taSelectRows.h"

namespace {

// The position is the index in the list of lines with the header as 0, so the first data line is
// position 1.
QString Position(int ALine) { return QStringLiteral("Błąd przy pozycji %1.").arg(ALine); }

// The LIKE pattern's own characters taken literally.
QString LikeLiteral(const QString& AText) {
  QString out;
  for (QChar c : AText) {
    // The backslash must match the ESCAPE '\' of the query that uses this text: "A_1" becomes
    // "A\_1". The quote is doubled afterwards for the SQL literal around it.
    if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
    out += c;
  }
  return QString(out).replace(u'\'', QStringLiteral("''"));
}

}  // namespace

// ---------------------------------------------------------------- CEM

int CemExamTypeCD() {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13158001"), QStringLiteral("CD"), QStringLiteral("ENR_EXAM_TYPE"),
                       QStringLiteral("SHT = 'EGZ'"), QStringLiteral("CD"), rows) ||
      rows.isEmpty())
    return -1;
  return rows.first().value(0).trimmed().toInt();
}

TCemImportResult ImportCemLines(const QStringList& ALines, TCemImportMode AMode, int AExamName, int AExamType) {
  TCemImportResult r;
  // The header is not counted; qMax keeps an empty file from being reported as -1 positions.
  r.Report << QStringLiteral("Ilość pozycji w pliku: %1").arg(qMax(0, int(ALines.size()) - 1));
  const auto fail = [&r](const QString& AText) {
    r.Error = AText;
    r.Report << AText;
    return r;
  };
  TCemFormat format;
  if (ALines.isEmpty() || !CemFormat(ALines.first(), format)) {
    r.Report << QStringLiteral("Nieznany format pliku!") << QStringLiteral("Import przewany.");
    r.Error = QStringLiteral("Nieznany format pliku!");
    return r;
  }
  // The whole file first: a bad line writes nothing.
  std::vector<TCemLine> lines;
  for (int i = 1; i < ALines.size(); ++i) {
    TCemLine line;
    QString reason;
    if (!ParseCemLine(ALines[i], format, line, reason)) return fail(Position(i) + u' ' + reason);
    // Empty lines are kept in the list as well, so that index k in the writing loop still leads
    // back to position k + 1 of the file.
    lines.push_back(line);
  }
  const bool reg = AMode == imRegList;
  const QString pointsTable = reg ? QStringLiteral("REG_POINTS") : QStringLiteral("ENR_POINTS");
  const QString person = reg ? QStringLiteral("CAND_REGNO") : QStringLiteral("ENR_CAND_ID");
  // Opened after the parsing, so from here on each failing path has to roll back before it
  // returns.
  if (!SQL::BeginTransaction()) return fail(QStringLiteral("Błąd zakładania transakcji SQL!"));
  for (size_t k = 0; k < lines.size(); ++k) {
    const TCemLine& line = lines[k];
    const int i = int(k) + 1;
    if (line.Empty) continue;
    const QString number = QString::number(line.Number);
    TRows who;
    if (!TOOL_SelectRows(QStringLiteral("ID13158002"), reg ? QStringLiteral("REGNO") : QStringLiteral("ID"),
                         reg ? QStringLiteral("REG_CANDIDATE") : QStringLiteral("E_STUDENTS"),
                         QStringLiteral("ENR_CEMNO = '%1'").arg(line.Number), QString(), who)) {
      SQL::RollBack();
      return fail(Position(i));
    }
    if (who.isEmpty()) {
      SQL::RollBack();
      return fail(Position(i) + QStringLiteral(" Nie znaleziono kandydata z numerem CEM: ") + number + u'.');
    }
    // The CEM number has to lead to exactly one person; with two there is no telling whose points
    // these are, so the whole import ends.
    if (who.size() > 1) {
      SQL::RollBack();
      return fail(Position(i) + QStringLiteral(" Znaleziono więcej niż jednego kandydata z numerem CEM: ") + number + u'.');
    }
    const QString key = who.first().value(0).trimmed();
    const QString where = QStringLiteral("%1 = %2 AND CD_EXAM_NAME = %3 AND CD_EXAM_TYPE = %4")
                              .arg(person, RegQuoted(key))
                              .arg(AExamName)
                              .arg(AExamType);
    TRows points;
    if (!TOOL_SelectRows(QStringLiteral("ID13158003"), QStringLiteral("ID, POINTS"), pointsTable, where, QString(), points)) {
      SQL::RollBack();
      return fail(Position(i) + QStringLiteral(" Błąd przy sprawdzaniu punktów."));
    }
    // Three cases: no row yet means an insert, a row whose POINTS read as -1 is filled in, and a
    // row with other points ends the import rather than being overwritten.
    if (points.isEmpty()) {
      TUpdateInsertSQL b;
      b.Put(QStringLiteral("POINTS"), line.Points);
      // CAND_REGNO is written as text and ENR_CAND_ID as a number, so the key read above is
      // converted for the second table alone.
      if (reg) b.Put(person, key);
      else b.Put(person, key.toInt());
      b.Put(QStringLiteral("CD_EXAM_NAME"), AExamName);
      b.Put(QStringLiteral("CD_EXAM_TYPE"), AExamType);
      if (reg) b.Put(QStringLiteral("DECLARATION"), false);
      if (!b.Insert(pointsTable, tfNoFooter, false)) {
        SQL::RollBack();
        return fail(Position(i) + QStringLiteral(" Dodawanie punktów kandydata z numerem CEM ") + number +
                    QStringLiteral(" nie powiodło się."));
      }
    } else if (RegAmount(points.first().value(1)) == -1) {
      if (!UPDATE_1Float(pointsTable, QStringLiteral("POINTS"), line.Points,
                         QStringLiteral("ID=%1").arg(points.first().value(0).trimmed().toLongLong()))) {
        SQL::RollBack();
        return fail(Position(i) + QStringLiteral(" Aktualizacja punktów kandydata z numerem CEM ") + number +
                    QStringLiteral(" nie powiodła się."));
      }
    } else {
      SQL::RollBack();
      return fail(Position(i) + QStringLiteral(" Kandydat z numerem CEM ") + number +
                  (reg ? QStringLiteral(" ma już wpisane punkty.") : QStringLiteral(" ma już wpisane punkty z przedmiotu / egzaminu.")));
    }
    ++r.Written;
  }
  // The lines were counted as they were written, so a failed commit sets the count back to 0 along
  // with the rollback.
  if (!SQL::Commit()) {
    SQL::RollBack();
    r.Written = 0;
    return fail(QStringLiteral("Błąd zatwierdzania transakcji SQL!"));
  }
  r.Report << QStringLiteral("Import danych poprawnie zakończony.");
  r.Done = true;
  return r;
}

// ---------------------------------------------------------------- KReM

namespace {

// Key is REGNO for a registration and ID for a candidate. GcseType stays text until
// ImportKremPerson converts it; when it is no number, none of the person's pairs is written.
struct TKremPerson {
  QString Key, GcseType;
};

// One person's results: the exam by the code and the certificate kind,
// then its points row updated or a new one inserted.
bool ImportKremPerson(const TKremLine& ALine, const TKremOptions& AOptions, const TKremPerson& APerson, bool AReg,
                      int& AAdded) {
  const QString table = AReg ? QStringLiteral("REG_POINTS") : QStringLiteral("ENR_POINTS");
  const QString person = AReg ? QStringLiteral("CAND_REGNO") : QStringLiteral("ENR_CAND_ID");
  // Each pair stands alone: an unknown code or a pair with nothing to change goes on to the next,
  // while a failed query or write returns false and leaves the remaining pairs undone.
  for (const auto& [rawCode, points] : ALine.Pairs) {
    const QString code = KremCode(rawCode, AOptions.IgnoreYear);
    if (code.isEmpty()) continue;
    bool ok = false;
    const int gcse = APerson.GcseType.toInt(&ok);
    if (!ok) continue;
    TRows exam;
    // The code is searched anywhere inside KREM_CODES among the exams of the person's certificate
    // kind. When several match, the one with the lowest ID is taken.
    if (!TOOL_SelectRows(QStringLiteral("ID13157001"), QStringLiteral("ID, CD_EXAM_NAME, CD_EXAM_TYPE"), QStringLiteral("ENR_EXAM"),
                         QStringLiteral("CD_GCSE_TYPE = %1 AND KREM_CODES LIKE '%%2%' ESCAPE '\\'").arg(gcse).arg(LikeLiteral(code)),
                         QStringLiteral("ID"), exam))
      return false;
    if (exam.isEmpty()) continue;
    const int examID = exam.first().value(0).trimmed().toInt();
    const int name = exam.first().value(1).trimmed().toInt(), type = exam.first().value(2).trimmed().toInt();
    TRows row;
    if (!TOOL_SelectRows(QStringLiteral("ID13157002"), QStringLiteral("ID, POINTS, POINTS_KREM"), table,
                         QStringLiteral("%1 = %2 AND CD_EXAM_NAME = %3 AND CD_EXAM_TYPE = %4")
                             .arg(person, RegQuoted(APerson.Key))
                             .arg(name)
                             .arg(type),
                         QStringLiteral("ID"), row))
      return false;
    if (!row.isEmpty()) {
      // An amount of 0 counts as empty here. With the default options and a row of POINTS 40 and
      // POINTS_KREM 0, a result of 55 goes into POINTS_KREM and POINTS keeps 40, because
      // MainFields is off.
      const bool mainEmpty = RegAmount(row.first().value(1)) == 0, kremEmpty = RegAmount(row.first().value(2)) == 0;
      if (!mainEmpty && !kremEmpty && !AOptions.OverwriteMain && !AOptions.OverwriteKrem) continue;
      TUpdateInsertSQL b;
      bool any = false;
      if (AOptions.MainFields && (mainEmpty || AOptions.OverwriteMain)) {
        b.Put(QStringLiteral("POINTS"), points);
        any = true;
      }
      if (AOptions.KremFields && (kremEmpty || AOptions.OverwriteKrem)) {
        b.Put(QStringLiteral("POINTS_KREM"), points);
        any = true;
      }
      // Without this test an update with no result in it would still be sent for a registration,
      // as DECLARATION is added next.
      if (!any) continue;
      if (AReg) b.Put(QStringLiteral("DECLARATION"), false);
      if (!b.Update(table, QStringLiteral("ID = %1").arg(row.first().value(0).trimmed().toLongLong()), tfWithFooter)) {
        MsgError(QStringLiteral("Błąd aktualizacji rekordu z punktami kandydata!"));
        return false;
      }
      ++AAdded;
    } else {
      if (examID < 1) continue;
      TUpdateInsertSQL b;
      // A new row does not look at the options. A registration gets 0 in POINTS, which a later
      // import treats as empty, and the result in POINTS_KREM; a candidate gets the result in
      // both.
      b.Put(QStringLiteral("POINTS"), AReg ? 0.0 : points);
      b.Put(QStringLiteral("POINTS_KREM"), points);
      b.Put(QStringLiteral("CD_EXAM_NAME"), name);
      b.Put(QStringLiteral("CD_EXAM_TYPE"), type);
      if (AReg) {
        b.Put(person, APerson.Key);
        b.Put(QStringLiteral("DECLARATION"), false);
      } else {
        b.Put(person, APerson.Key.toInt());
      }
      if (!b.Insert(table, tfWithFooter)) return false;
      ++AAdded;
    }
  }
  return true;
}

bool ImportKremLine(const TKremLine& ALine, const TKremOptions& AOptions, bool AReg, int& AAdded) {
  // A line without a PESEL or without a usable pair counts as done, not as failed; bad pairs were
  // already counted by ParseKremLine.
  if (ALine.Pesel.isEmpty() || ALine.Pairs.empty()) return true;
  TRows persons;
  const QString where = AReg ? QStringLiteral("PESEL = %1 and ARC='%2'").arg(RegQuoted(ALine.Pesel), Bool2Char(false))
                             : QStringLiteral("PESEL = %1 AND REC_KIND = 3").arg(RegQuoted(ALine.Pesel));
  if (!TOOL_SelectRows(QStringLiteral("ID13157003"), AReg ? QStringLiteral("REGNO, GCSE_TYPE") : QStringLiteral("ID, GCSE_TYPE"),
                       AReg ? QStringLiteral("REG_CANDIDATE") : QStringLiteral("E_STUDENTS"), where, QString(), persons))
    return false;
  // Several records can share a PESEL, and each of them receives the results. The first one that
  // fails ends the line for this table.
  for (const QStringList& p : persons)
    if (!ImportKremPerson(ALine, AOptions, {p.value(0).trimmed(), RegClean(p.value(1))}, AReg, AAdded)) return false;
  return true;
}

}  // namespace

bool ImportKREMLineReg(const TKremLine& ALine, const TKremOptions& AOptions, int& AAdded) {
  return ImportKremLine(ALine, AOptions, true, AAdded);
}

bool ImportKREMLineEnr(const TKremLine& ALine, const TKremOptions& AOptions, int& AAdded) {
  return ImportKremLine(ALine, AOptions, false, AAdded);
}

TKremImportResult ImportKremLines(const QStringList& ALines, const TKremOptions& AOptions) {
  TKremImportResult r;
  for (const QString& text : ALines) {
    if (text.trimmed().isEmpty()) continue;
    const TKremLine line = ParseKremLine(text);
    r.Skipped += line.Skipped;
    // Both calls run before either result is looked at, so a failure among the registrations does
    // not keep the candidates from being written. A line that fails in both still counts once.
    // With two pairs, one registration and one candidate, Added can grow by 4.
    const bool reg = ImportKREMLineReg(line, AOptions, r.Added);
    const bool enr = ImportKREMLineEnr(line, AOptions, r.Added);
    if (!reg || !enr) ++r.FailedLines;
  }
  return r;
}

// ---------------------------------------------------------------- comparison

namespace {

// Coalesce lets a row without POINTS count as different: null against 30 compares -5 with 30. A
// null or 0 in POINTS_KREM is no result to compare with, so such rows are left out.
const QString kDiffer = QStringLiteral(
    "(Coalesce(POINTS, -5) <> POINTS_KREM) AND POINTS_KREM is not null AND POINTS_KREM > 0 ");

}  // namespace

QString KremCheckFilter(const QString& AWhere, bool AShowAll, bool ANonZero, bool AAllCandidates) {
  QString f = AAllCandidates ? QString() : AWhere;
  // ANonZero goes before AShowAll: with both set, rows that have neither value above 0 stay
  // hidden.
  if (ANonZero) f = AddWhereCondition(f, QStringLiteral(" and (POINTS > 0 or POINTS_KREM > 0)"));
  else if (!AShowAll) f = AddWhereCondition(f, QStringLiteral(" and ") + kDiffer);
  return f;
}

bool KremSavePoints(TComparePointsMode AMode, int APointsID, const QString& APerson, const QString& APoints,
                    const QString& APointsKrem) {
  const bool reg = AMode == cpmReg;
  TUpdateInsertSQL b;
  bool any = false;
  // Both texts are parsed before the update is sent, so a bad second value leaves the first one
  // unwritten too. "12,5" is saved as 12.5.
  for (const auto& [column, text] : {std::pair<const char*, QString>{"POINTS_KREM", APointsKrem}, {"POINTS", APoints}}) {
    if (text.trimmed().isEmpty()) continue;
    double v = 0;
    bool ok = false;
    v = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    b.Put(QLatin1String(column), v);
    any = true;
  }
  if (!any) return true;
  if (!b.Update(reg ? QStringLiteral("REG_POINTS") : QStringLiteral("ENR_POINTS"), QStringLiteral("ID = %1").arg(APointsID),
                tfWithFooter))
    return false;
  const QString person = RegQuoted(APerson.trimmed());
  // Counts the person's rows that still differ, after the update so that the new values are
  // included. The mark is set at exactly 0, so a negative count, the sign of a failed query,
  // leaves POINTS_OK as it was.
  const int left = SQL::Count(QStringLiteral("ID"), reg ? QStringLiteral("REG_POINTS") : QStringLiteral("ENR_POINTS"),
                              kDiffer + (reg ? QStringLiteral(" AND (CAND_REGNO=%1)") : QStringLiteral(" AND (ENR_CAND_ID=%1)")).arg(person));
  if (left == 0)
    UPDATE_1(reg ? QStringLiteral("REG_CANDIDATE") : QStringLiteral("E_STUDENTS"), QStringLiteral("POINTS_OK"), Bool2Char(true),
             (reg ? QStringLiteral("REGNO=") : QStringLiteral("ID=")) + person);
  return true;
}
