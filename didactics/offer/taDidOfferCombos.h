#pragma once
// What the offer's editors share: their window's shape, and the lists they
// fill from the dictionaries (semesters, universities of the didactic
// units, the entries of a code list, a code list's name of one entry).

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <type_traits>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"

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
class TTabSheet;
class TDbTable;
class TLigVectorCombo;
struct TVectorKeys;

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
// A page of an editor's page control.
TTabSheet* AddDidEditorPage(TComponent* AOwner, TPageControl* APages, const char* AName, const char* ACaption);
// Ctrl+Enter runs ASave while the save button is enabled.
void AddDidSaveShortcut(TLigForm* AForm, TLigBitBtn* ASaveButton, std::function<void()> ASave);
// A control placed with its caption; an edit or a combo keeps its caption's
// ACaptionWidth pixels inside its bounds, left of the AWidth pixels of its
// field.
template <class T>
T* DidCaptioned(TComponent* AOwner, TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                int AWidth, int AHeight = 22, int ACaptionWidth = 80) {
  constexpr bool field = std::is_base_of_v<TLigEdit, T> || std::is_base_of_v<TLigComboBox, T>;
  auto* c = PlaceControl<T>(AOwner, AParent, AName, ALeft, ATop, AWidth + (field ? ACaptionWidth : 0), AHeight);
  c->SetCaption(QString::fromUtf8(ACaption));
  return c;
}

// The semesters that are not archival, the current one chosen; with
// AEmptyItem an empty entry of key "0" first.
void FillSemesterCombo(TLigComboBox* ACombo, bool AEmptyItem);
// The universities of the didactic units, without the zero entry.
void FillDidUniversities(TLigComboBox* ACombo);
// The entries of a code list (without its zero entry), names shown; with
// ACurrentOnly without its archival entries too.
void FillDictionaryCombo(TLigComboBox* ACombo, const QString& ADicName, bool ACurrentOnly = false);
// The name (or the short name) of a code list's entry; "- - -" when the
// list has no such entry.
QString DidDicName(const QString& ADicName, int ACode, bool AShort = false);
// A grid column shown through a code list's names (semester codes through
// the semester dictionary, all its entries, with ASemesters).
void SetDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ADicName, bool ASemesters = false);
// The five levels of a node (UNV, FAC, MJR, SPC, SPZ) shown by the simple
// short names of the majors dictionary; a level of 0 (every value) shows
// empty.
void SetMajorLevelColumns(TLigGrid* AGrid);
// The university-to-specialization cascade of an editor's vector combos
// after one of them changed, its painting flag held while the lower levels
// refill (their changes mark nothing modified).
void VectorCascade(bool& APainting, TLigVectorCombo* AUnv, TLigVectorCombo* AFac, TLigVectorCombo* AMjr,
                   TLigVectorCombo* ASpc, TLigVectorCombo* ASpz, TVectorKeys& AKeys);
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
