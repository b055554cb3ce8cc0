/*
 * Turns the raw text of the two result files into checked values without touching the database.
 * The CEM header picks a TCemFormat, which ParseCemLine then needs for the data lines, while KReM
 * lines carry their own codes and need no header. A bad CEM value refuses its line; a bad KReM
 * pair is just counted.
 */
#include "recruitment/registrations/taRegImports.h"

#include <cmath>

#include "platform/core/CodePages.h"

// The reading of the result files' lines, apart from the database.

namespace {

// A decimal number with either separator; false for anything else.
bool Number(const QString& AText, double& AValue) {
  const QString t = AText.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  AValue = QString(t).replace(u',', u'.').toDouble(&ok);
  return ok && std::isfinite(AValue);
}

}  // namespace

bool CemFormat(const QString& AHeader, TCemFormat& AFormat) {
  const QString head = AHeader.left(2).toUpper();
  if (head == QLatin1String("NR")) {
    AFormat = {u'\t', 1, 3};
    return true;
  }
  if (head == QLatin1String("LP")) {
    AFormat = {u';', 2, 3};
    return true;
  }
  return false;
}

bool ParseCemLine(const QString& ALine, const TCemFormat& AFormat, TCemLine& ALineOut, QString& AReason) {
  ALineOut = TCemLine();
  if (ALine.trimmed().isEmpty()) {
    ALineOut.Empty = true;
    return true;
  }
  const QStringList fields = ALine.split(AFormat.Separator);
  bool ok = false;
  const int number = fields.value(AFormat.NumberField - 1).trimmed().toInt(&ok);
  ALineOut.Number = ok ? number : -1;
  double points = -1;
  // A missing field reads as an empty text, and Number may leave 0 behind when it fails, so -1 is
  // put back to tell a bad value from 0 points.
  ALineOut.Points = Number(fields.value(AFormat.PointsField - 1), points) ? points : -1;
  if (ALineOut.Number <= 0) {
    AReason = QStringLiteral("Nieprawidłowy numer CEM.");
    return false;
  }
  if (ALineOut.Points < 0) {
    AReason = QStringLiteral("Nieprawidłowa ilość punktów.");
    return false;
  }
  return true;
}

TKremLine ParseKremLine(const QString& ALine) {
  TKremLine out;
  const QStringList fields = ALine.split(u';');
  out.Pesel = fields.value(0).trimmed();
  // Codes stand at the odd positions with their points after them: "P;MAT;45,5;" gives the pair
  // MAT and 45.5, and the empty field 3 adds nothing.
  for (int i = 1; i < fields.size(); i += 2) {
    const QString code = fields.value(i).trimmed();
    double points = 0;
    // A closing ";" leaves an empty field: no pair.
    if (code.isEmpty() && fields.value(i + 1).trimmed().isEmpty()) continue;
    if (code.isEmpty() || !Number(fields.value(i + 1), points)) {
      ++out.Skipped;
      continue;
    }
    out.Pairs.emplace_back(code, points);
  }
  return out;
}

QString KremCode(const QString& ACode, bool AIgnoreYear) {
  QString code = QString(ACode).remove(u'%').trimmed();
  if (AIgnoreYear && code.size() >= 3) {
    bool ok = false;
    // "MAT023" becomes "MAT" and "MAT000" stays; a code of just three digits above 0 becomes
    // empty, which the import passes over.
    const int year = code.right(3).toInt(&ok);
    if (ok && year > 0) code.chop(3);
  }
  return code;
}

QString DecodeKremFile(const QByteArray& ABytes) {
  if (ABytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(ABytes.mid(3));
  return DecodeCodePage(ABytes, TCodePage::Windows1250);
}

