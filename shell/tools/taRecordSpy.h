#pragma once
// Who created and last changed a row and when, from which addresses for
// course rows, and the portal login state of a student or teacher row:
// read for the "INFO o rekordzie" item of the list grids' row popup and
// shown in the window "Informacje o rekordzie".

#include <QString>

class TLigGrid;

// The column prefix of a table text ("E_STUDENTS E JOIN ..." gives "E."):
// empty without an alias, or when the text ends with its alias, or when
// two blanks follow the table name.
QString RecordSpyPrefix(const QString& ATableText);
// The prefix of the alias that follows ATableName in the text; empty when
// none does.
QString RecordSpyAliasOf(const QString& ATableText, const QString& ATableName);
// An IPv4 address stored as a 32-bit integer, signed or not: "a.b.c.d"
// from the most significant byte; empty for a text that is no number.
QString FormatIPv4(const QString& AValue);
// The first address, and " - " and the second when that is not 0 and differs.
QString FormatIPPair(const QString& AFirst, const QString& ASecond);

struct TRecordAuthor {
  QString Label, Time, Name, Office;
};

struct TRecordInfo {
  bool Found = false;
  QString TableLabel;
  TRecordAuthor Created, Changed;
  bool ShowIP = false;
  QString CreateIP, ChangeIP;
  bool ShowLogin = false;
  QString LastGoodLogin, LastBadLogin, GoodIP, BadIP, AccountState;
};

// Reads the row (data rights off); false, after the message, on an error
// reply or when no row matched; more than one row warns and shows the first.
bool ReadRecordInfo(const QString& ATableText, const QString& AWhere, TRecordInfo& AInfo);

// The popup item's handler: the window for the grid's current row.
void ShowRecordInfo(TLigGrid* AGrid, const QString& ATableText, const QString& AWhere);
// Adds "INFO o rekordzie" to the grid's row popup.
void AddRecordInfoPopup(TLigGrid* AGrid);
