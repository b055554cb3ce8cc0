#pragma once
// The field catalogue of the student CSV export: 105 rows (row 0 is S.ID,
// never a column of the file), each with the query's column expression, the
// file's header text and the dictionary that decodes a coded column. The
// configuration window shows it and the export window reads it; both keep
// the administrator's choice in the setting EWD_EXCEL_EXP_FLDS, a comma text
// of one "flag;mode" item per row from row 0.

#include <QString>
#include <QStringList>

constexpr int EwdExportFieldCount = 105;
// The catalogue rows whose columns make the one "Promotor" column.
constexpr int EwdPromoterDegreeRow = 99, EwdPromoterForenameRow = 100, EwdPromoterNameRow = 101;
// "Miasto": decoded in the configuration, though the catalogue names no dictionary.
constexpr int EwdTownSizeRow = 93;

extern const QString EwdExcelExpFldsSetting;  // "EWD_EXCEL_EXP_FLDS"

struct TEwdExportField {
  QString Column;      // the query's column expression, e.g. S.ALBUM
  QString Header;      // the CSV header text
  QString Dictionary;  // UNV, FAC, MJR, SPC, SPZ, a DIC_ name, or empty
};

// Row ARow (0..104).
const TEwdExportField& EwdExportField(int ARow);
// The configuration window's "Opis" and "Pole" of a row.
QString EwdConfigDescription(int ARow);
QString EwdConfigColumn(int ARow);
// Whether the configuration window offers a dictionary mode for the row.
bool EwdConfigHasDictionary(int ARow);

// One stored item split at its first ";": the flag before it, the mode (at
// most 255 characters) after it; false for an item without ";".
bool SplitEwdExportItem(const QString& AItem, QString& AFlag, QString& AMode);
// The items of a stored text (a comma text: blanks and line breaks outside
// quotes also separate items).
QStringList EwdExportItems(const QString& AText);
// The comma text of the items, an item quoted when it holds a blank, a comma or a quote.
QString EwdExportText(const QStringList& AItems);
