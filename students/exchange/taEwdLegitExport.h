#pragma once
// The pieces of the electronic ID-card export ("Eksport do legitymacji
// el."): the field list of the setting EWD_LEGIT_EXP_FLDS (a comma text of
// FIELD;CONSTANT items), the keywords of a constant, the split of the
// permanent address and the photo file names.

#include <QList>
#include <QString>
#include <QStringList>

extern const QString EwdLegitExpFldsSetting;  // "EWD_LEGIT_EXP_FLDS"

// One item of the field list: a column (or an integer constant column), or
// with a blank FIELD a constant text or keyword.
struct TLegitItem {
  QString Field, Constant;
};
// The items of a stored text that hold ";", in output order.
QList<TLegitItem> LegitItems(const QString& AText);

// True when the text is not empty after trimming.
bool HasValue(const QString& AField);
// True for a text with a value that is no integer and holds no ".".
bool NeedAlias(const QString& AField);
// AAlias and "." put in front of every entry that needs an alias.
void AddTableAliasToFields(QStringList& AFields, const QString& AAlias);
// Whether a FIELD text may stand in the column list: a column name, "S."
// and a column name, or an integer; any other text is refused whole.
bool IsLegitColumnText(const QString& AField);

// The permanent address street split at its flat separator (the last "/",
// else "\", else " M ", else " M.") and at the last blank before it.
struct TPermanentAddress {
  QString Street, House, Flat;
};
TPermanentAddress SplitPermanentAddress(const QString& APaStreet);

// The value of an album keyword (^ZUHBIB, ^VQZBIB, ^VQZBIB2) for the album;
// false for any other constant.
bool AlbumKeywordValue(const QString& AKeyword, int AAlbum, QString& AValue);

// What a student's photo file is named after.
struct TLegitStudent {
  QString Album, Pesel, BirthDate;  // the query's texts
  bool PolishCitizen = true;
};
// The photo file name of the student (no folder, no extension); the birth
// dates of the foreigners met in the run are kept in ADuplicateForeignStudent.
QString GetPhotoFilename(const TLegitStudent& AExportData, QStringList& ADuplicateForeignStudent);
// Whether a photo name may be written as it is: letters, digits and "_" only.
bool IsSafePhotoName(const QString& AName);

// A date text of the database ("yyyy-mm-dd", a time part allowed) in
// AFormat (the runtime's format letters); empty for no date.
QString FormatLegitDate(const QString& AText, const QString& AFormat);
