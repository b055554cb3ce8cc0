#pragma once
// What the offer's editors share: their window's shape, and the lists they
// fill from the dictionaries (semesters, universities of the didactic
// units, the entries of a code list, a code list's name of one entry).

#include <QString>
#include <QStringList>
#include <initializer_list>

class TLigBitBtn;
class TLigComboBox;
class TLigForm;
class TLigGrid;
class TLigLabel;
class TLigPanel;
class TLigStringGrid;
class TWinControl;
class TComponent;
class TPageControl;
class TDbTable;

// A dialog window in Tahoma: the header label, the bottom bar with
// "&Zapisz" (Ctrl+Enter) and "Z&amknij" (Esc, cancels) at its right, and
// the page control between them.
struct TDidEditorShell {
  TLigLabel* Header = nullptr;
  TLigPanel* Bottom = nullptr;
  TLigBitBtn *Save = nullptr, *Close = nullptr;
  TPageControl* Pages = nullptr;
};
TDidEditorShell BuildDidEditor(TLigForm* AForm, const char* AName, int AWidth, int AHeight);

// The semesters that are not archival, the current one chosen; with
// AEmptyItem an empty entry of key "0" first.
void FillSemesterCombo(TLigComboBox* ACombo, bool AEmptyItem);
// The universities of the didactic units, without the zero entry.
void FillDidUniversities(TLigComboBox* ACombo);
// The entries of a code list (without its zero entry), names shown.
void FillDictionaryCombo(TLigComboBox* ACombo, const QString& ADicName);
// The name (or the short name) of a code list's entry; "- - -" when the
// list has no such entry.
QString DidDicName(const QString& ADicName, int ACode, bool AShort = false);
// A grid column shown through a code list's names (semester codes through
// the semester dictionary, all its entries, with ASemesters).
void SetDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ADicName, bool ASemesters = false);
// A grid column shown by the short names of the didactic units of one
// level (0 universities, 1 faculties, 2 institutes) by their code there.
void SetDidUnitColumn(TLigGrid* AGrid, const QString& AColumn, int ALevel);
// A cell of a simple table, trimmed; "null" is empty.
QString DidTableCell(const TDbTable& ATable, int ARow, int ACol);
// The trimmed values of one field of the table's rows under the condition,
// in that field's order (none when the read failed).
QStringList DidReadCodes(const QString& ATable, const QString& AField, const QString& AWhere);
// A details grid of one title row: the titles with their widths.
struct TDidDetailsColumn {
  const char* Title;
  int Width;
};
TLigStringGrid* MakeDidDetailsGrid(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop,
                                   int AWidth, int AHeight, std::initializer_list<TDidDetailsColumn> AColumns);
