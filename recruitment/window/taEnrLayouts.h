#pragma once
// The candidate lists' layouts by recruitment type: the grid columns with
// their titles, the hidden columns read with every row, the column kinds,
// widths and dictionaries, and the sort schemes. The recruitment window and
// the candidate list frame read the same table; where they differ (the
// frame's type-3 titles, its "S." fields and the applications' join, a few
// schemes) the consumer says which one asks.
//
// Candidate, folder and CEM numbers and PESEL are texts in the database: a
// scheme column that sorts them as numbers sorts by the text's length, then
// by the text (a hidden column of the length rides along), never by a
// conversion that a letter in a number would break.

#include <QString>
#include <QStringList>
#include <vector>

#include "Components/grids/LigGrid.h"

enum class TEnrListKind { Window, Frame };

struct TEnrSortColumn {
  QString Column;
  bool Numeric = false;
  bool Desc = false;
  QString NullText = QStringLiteral(" ");  // a text column's missing value
};

struct TEnrScheme {
  QString Name;
  std::vector<TEnrSortColumn> Columns;
};

// A column's kind beyond a plain text.
struct TEnrColumnKind {
  QString Column;
  TColumnDataType Kind = cdtString;
  int Decimals = 0;
  int MaxLength = -1;
  bool AfterConfig = false;  // set once the configuration is loaded
};

struct TEnrLayout {
  int RecrType = -1;
  TEnrListKind Kind = TEnrListKind::Window;
  // The candidate-number column of the type and its word.
  QString NumberColumn, NumberWord;
  QStringList Columns, Titles, Hidden;
  std::vector<TEnrColumnKind> Kinds;  // in the order they are set
  QStringList BoolColumns;            // glyph columns over the dialect's characters
  std::vector<std::pair<QString, int>> Widths;
  std::vector<std::pair<QString, QString>> Dictionaries;  // column, dictionary
  std::vector<TEnrScheme> Schemes;
  bool GivenNumberSearch = false;  // "Nadany numer :" shown
  QString Table, KeySQL;
  // The SQL fields and the grid columns they fill: the visible columns
  // without the merged one, then the hidden ones, then the length columns
  // of the text numbers the schemes sort by.
  QStringList SqlFields() const;
  QStringList SqlColumns() const;
  QStringList LengthColumns() const;
};

// The text-number columns a scheme sorts by length, then text.
bool IsEnrTextNumber(const QString& AColumn);
// The hidden column of a text number's length, and its SQL.
QString EnrLengthColumn(const QString& AColumn);

TEnrLayout EnrLayout(int ARecrType, TEnrListKind AKind);
// A readable dump of a layout: every list in order, one item a line.
QString DumpEnrLayout(const TEnrLayout& ALayout);
// Columns, titles, hidden columns, fields, table, key and schemes (the
// first current), then the kinds set at creation; the kinds set after the
// configuration with AAfterConfig. A failure inside is the caller's to
// swallow.
void ApplyEnrLayout(TLigGrid* AGrid, const TEnrLayout& ALayout);
void ApplyEnrLayoutAfterConfig(TLigGrid* AGrid, const TEnrLayout& ALayout);
// The dictionary columns from the dictionaries held now.
void FillEnrDictionaryColumns(TLigGrid* AGrid, const TEnrLayout& ALayout);
// The values a search by scheme AScheme takes for a typed text: the text,
// with its length in front where the scheme's first column is a length.
QStringList EnrSearchValues(const TEnrLayout& ALayout, int AScheme, const QString& AText);
// The index of a named scheme; -1 when the layout has none.
int EnrSchemeIndex(const TEnrLayout& ALayout, const QString& AName);

// The "Dodatki:" items of a type (caption, column).
std::vector<std::pair<QString, QString>> EnrExtrasItems(int ARecrType);
