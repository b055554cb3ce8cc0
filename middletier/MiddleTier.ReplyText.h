#pragma once
// Plain numbers and flags of a reply's fields or a table's cells read where
// they lie, without making a text of each (a report reads tens of
// thousands). Each reader takes only the plainest forms and says false for
// any other text, which the caller then reads the general way: where it
// says true, the value is the one StrAsIntDef, StrAsFloatDef or Char2Bool
// gives for the same text.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

class TDbTable;

// Calls AEach with each part of AText between the occurrences of
// ASeparator (taken from the left, empty parts kept: the parts
// QString::split gives), as views into AText, found by a plain scan.
template <typename F>
void ForEachPart(QStringView AText, QLatin1StringView ASeparator, F&& AEach) {
  const qsizetype m = ASeparator.size(), n = AText.size();
  const char16_t* d = AText.utf16();
  qsizetype start = 0;
  if (m > 0) {
    const char16_t first = ASeparator[0].unicode();
    for (qsizetype i = 0; i + m <= n; ++i) {
      if (d[i] != first) continue;
      qsizetype k = 1;
      while (k < m && d[i + k] == ASeparator[k].unicode()) ++k;
      if (k < m) continue;
      AEach(AText.mid(start, i - start));
      start = i + m;
      i = start - 1;
    }
  }
  AEach(AText.mid(start));
}

// "-"? and 1 to 9 decimal digits, nothing else.
bool ReadPlainInt(QStringView AText, int& AValue);
// "-"? digits, optionally one "." or "," and digits (at most 30
// characters), nothing else.
bool ReadPlainFloat(QStringView AText, double& AValue);
// One character other than a blank or a quote: true for "t" or "T".
bool ReadPlainFlag(QStringView AText, bool& AValue);

// The cells of one row of a tmSimple table read in place, by column (a
// list reads thousands of rows, each of which would otherwise become a
// record of named fields); as a record reads its fields: a null cell reads
// empty, Int as StrAsIntDef of the trimmed text, Float as StrAsFloatDef.
class TSimpleCells {
public:
  explicit TSimpleCells(const TDbTable& ATable) : FTable(ATable) {}
  void SetRow(int ARow) { FRow = ARow; }
  // The column of a field name, -1 when the table has none.
  int Column(const QString& AName) const;
  QStringView View(int AColumn) const;
  QString Value(int AColumn) const;
  int Int(int AColumn) const;
  double Float(int AColumn) const;

private:
  const TDbTable& FTable;
  int FRow = 0;
};
