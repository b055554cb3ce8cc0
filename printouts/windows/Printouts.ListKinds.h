#pragma once
// The list kinds of the didactics printout window: the students of a
// printing list with their study duration, semester records and means, and
// the weekly hour grid of the rooms of the places list. Each builder reads
// what the list put into the store, publishes its own variable group and
// returns false (the printout is cancelled) when nothing was stored.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

class TfrmMonitDid;

bool PrepareListaZGrida(TfrmMonitDid& AWindow);
// The columns the student list reads, its study vector under APrefix.
QString ListaZGridaFields(const QString& APrefix);
bool PrepareListaSrednich(TfrmMonitDid& AWindow);
// The page of the two semesters and their means, then its OK step.
void PrepareMultiSemMeanPage(TfrmMonitDid& AWindow);
bool PrepareMultiSemMean(TfrmMonitDid& AWindow);
bool PrepareSrednieZSemestrow(TfrmMonitDid& AWindow);
bool PrepareSiatkaGodzPlc(TfrmMonitDid& AWindow);

// A span of minutes in grid units (a unit a little over five minutes,
// halves to the even neighbour), and the position of a time of day on the
// grid's axis (7:30 is 16; a time before 7:30 is -200).
int RoomGridUnits(int AMinutes);
int RoomGridPosition(int AMinutes);

class TDbTable;
// A cell's printed text: its row, its column and the cell as read.
using TCellText = std::function<QString(int ARow, int ACol, QStringView ACell)>;
// Every column of the table, then the columns named AAdded, as a list
// variable of the group, one line a row, named after the column without its
// alias ("X AS Y" as Y, a later column of a name taken already left out).
// AText gives each line; the cells are read without making the table's rows
// lists of texts, an added column's as empty.
void PublishTableColumns(const TDbTable& ATable, const QString& AGroup, const TCellText& AText,
                         const QStringList& AAdded = {});
// A column's lines, one a row, appended to ALines (reserved for the rows).
using TColumnLines = std::function<void(int ACol, QStringList& ALines)>;
// The same a column at a time: ALines gives each published column's lines
// whole (an added column's index counts on from the table's columns;
// ANullsEmptied: it gives no line of the null text).
void PublishTableColumnLines(const TDbTable& ATable, const QString& AGroup, const TColumnLines& ALines,
                             const QStringList& AAdded = {}, bool ANullsEmptied = false);
// The same with each column's lines made only when its variable is first
// read (most of a list's columns no template prints): ALines keeps what it
// reads, and the table stays, until the last of them is made or removed.
void PublishTableColumnLinesLater(const std::shared_ptr<const TDbTable>& ATable, const QString& AGroup,
                                  TColumnLines ALines, const QStringList& AAdded = {}, bool ANullsEmptied = false);
// The cells of column ACol as lines: an empty or null cell as AEmpty, any
// other as its text, a cell equal to the one above it sharing that one's.
void AppendCellLines(const TDbTable& ATable, int ACol, const QString& AEmpty, QStringList& ALines);
// Whether a four-letter value is the null text, in any case.
bool IsNullTextOfItsSize(QStringView AValue);
// Whether a value is the null text ("null"), in any case; the server's own
// and a value of another size are told without a call.
inline bool IsNullText(QStringView AValue) {
  if (AValue.size() != 4) return false;
  if (AValue[0] == u'n' && AValue[1] == u'u' && AValue[2] == u'l' && AValue[3] == u'l') return true;
  return (AValue[0] == u'n' || AValue[0] == u'N') && IsNullTextOfItsSize(AValue);
}
// Whether two cells hold one text, compared in place without a call (most
// cells are short), four characters at a time.
inline bool SameCellText(QStringView A, QStringView B) {
  const qsizetype n = A.size();
  if (n != B.size()) return false;
  const char16_t *a = A.utf16(), *b = B.utf16();
  qsizetype i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
// The same with the cells as read, a null value giving ANullText.
void PublishTableColumns(const TDbTable& ATable, const QString& AGroup, const QString& ANullText);

// Registers the kinds above with the window.
void InstallMonitDidListKinds();
