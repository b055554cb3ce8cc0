/*
 * Shows one statistic as a grid in a modal window and can print it. The texts describing it are
 * put on the form first, and the grid's simple mode chosen, since FormShow reads both to decide
 * between filling the cells itself and handing SQL parts to the grid. FormShow also leaves the
 * column titles in slTitles, from which Print takes its headings and widths while it takes the
 * values from the grid's cells. The shell reaches the window through a hook that has to be
 * installed first.
 */
#include "recruitment/statistics/taStatistics.h"

#include <QRegularExpression>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "recruitment/statistics/taStatisticsPrint.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStatistics.h"

namespace {

// The pair "\r\n" stands before the single characters in the pattern, so such a line break
// separates once and not twice. Empty parts are kept, so that names and values stay matched by
// position: "A||B" gives three entries.
QStringList SplitList(const QString& AText) {
  static const QRegularExpression separators(QStringLiteral("\\||\r\n|\n|\r"));
  return AText.split(separators);
}

// Empty parts are kept because the callers match these lists by position. Every comma splits, even
// one inside parentheses, so an SQL expression with a comma of its own cannot go through here.
QStringList Comma(const QString& AText) {
  QStringList out;
  for (const QString& s : AText.split(u',')) out << s.trimmed();
  return out;
}

}  // namespace

namespace taStatistics {

void SplitSimpleLists(const QString& ANames, const QString& AValues, QStringList& ANamesOut, QStringList& AValuesOut,
                      bool& AUnequal) {
  ANamesOut = SplitList(ANames);
  AValuesOut = SplitList(AValues);
  // Compared before the padding, which makes the sizes equal. Names "A|B|C" with values "5|7" set
  // AUnequal and give the values 5, 7, ?.
  AUnequal = ANamesOut.size() != AValuesOut.size();
  while (ANamesOut.size() < AValuesOut.size()) ANamesOut << QStringLiteral("?");
  while (AValuesOut.size() < ANamesOut.size()) AValuesOut << QStringLiteral("?");
}

// Rows "2004, 10" and "2005, x" give "4009" and an empty text. Without rows each sum is "0".
QStringList ColumnSums(const std::vector<QStringList>& ARows, int AColumns) {
  QStringList out;
  for (int c = 0; c < AColumns; ++c) {
    qlonglong sum = 0;
    bool whole = true;
    for (const QStringList& row : ARows) {
      bool ok = false;
      const qlonglong v = row.value(c).trimmed().toLongLong(&ok);
      // A row too short for the column yields an empty text here, which is no integer either and
      // so blanks the whole column's sum.
      if (!ok) {
        whole = false;
        break;
      }
      sum += v;
    }
    out << (whole ? QString::number(sum) : QString());
  }
  return out;
}

namespace {

// FormShow goes first, so the hook sees a filled grid. The form is freed once the modal loop ends,
// so a caller must not touch its pointer afterwards.
void Run(TfrmStatistics* AForm) {
  AForm->FormShow();
  if (BeforeShowHook) BeforeShowHook(AForm);
  AForm->ShowModal();
  AForm->Free();
}

}  // namespace

void ShowStatistics(const QString& ATitle, const QString& ATable, const QString& AFields, const QString& AColNames,
                    const QString& ADicNames, const QString& AFieldsTitles, const QString& AKeyFields,
                    const QString& AWhere, const QString& ASort, const QString& ASortColNames,
                    const QString& AGroupBy) {
  if (ATitle.isEmpty()) return;
  auto* f = Make<TfrmStatistics>(nullptr);
  // Has to be set before Run, because FormShow chooses its branch by it.
  f->ogStat->SetSimpleMode(false);
  f->StatName = ATitle;
  f->Table = ATable;
  f->Fields = AFields;
  f->ColNames = AColNames;
  f->DicNames = ADicNames;
  f->FieldsTitles = AFieldsTitles;
  f->KeyFields = AKeyFields;
  f->Where = AWhere;
  f->Sort = ASort;
  f->SortColNames = ASortColNames;
  f->GroupBy = AGroupBy;
  Run(f);
}

void ShowSimpleStatistics(const QString& ATitle, const QString& ANames, const QString& AValues, const QString& ANameTitle,
                          const QString& ACountTitle) {
  if (ATitle.isEmpty()) return;
  auto* f = Make<TfrmStatistics>(nullptr);
  f->ogStat->SetSimpleMode(true);
  f->StatName = ATitle;
  // An empty title leaves the form's default in place.
  if (!ANameTitle.isEmpty()) f->SimpleNameTitle = ANameTitle;
  if (!ACountTitle.isEmpty()) f->SimpleCountTitle = ACountTitle;
  f->Names = ANames;
  f->Values = AValues;
  Run(f);
}

}  // namespace taStatistics

TfrmStatistics::TfrmStatistics(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmStatistics::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmStatistics"));
  SetCaption(QStringLiteral("Statystyki"));
  SetBounds(0, 0, 760, 560);
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 760, 34);
  pHeader->SetAlign(alTop);
  labStatName = PlaceControl<TLigLabel>(this, pHeader, "labStatName", 10, 8, 740, 18);
  auto* bottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 520, 760, 40);
  bottom->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, bottom, "LigNav", 4, 4, 6 * 29 + 140, 32);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbRefresh) | NavBit(onbPrint));
  btnClose = PlaceControl<TLigBitBtn>(this, bottom, "btnClose", 650, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("OK"));
  btnClose->SetDefault(true);
  btnClose->Cancel = true;
  btnClose->ModalResult = mrOk;
  ogStat = PlaceControl<TLigGrid>(this, this, "ogStat", 0, 34, 760, 486);
  ogStat->SetAlign(alClient);
  ogStat->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(ogStat);
  // Only the print button is handled here.
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbPrint) Print();
  };
  ogStat->OnSortColumns = [this](TObject*, TSortScheme*) { ogStat->Refresh(); };
  // The record count is answered from the rows the grid holds, without a counting query.
  ogStat->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = ogStat->CachedRowsCurrent(); };
}

void TfrmStatistics::FormShow() {
  labStatName->SetCaption(StatName);
  TLigGrid* g = ogStat;
  if (g->SimpleMode()) {
    // The rows are written by hand below and no table is set, so there is nothing to read again.
    LigNav->SetVisibleButtons(LigNav->VisibleButtons() & ~NavBit(onbRefresh));
    // The padding matters to Print, which derives the column width from the title's length: 56
    // characters give 2 * 56 + 6 = 118. Print trims the heading itself.
    slTitles = {PadRightTo(SimpleNameTitle, 56), PadRightTo(SimpleCountTitle, 30)};
    g->SetGridColumns(QStringLiteral("NAME,COUNT"), QStringLiteral("ID"), SimpleNameTitle + u',' + SimpleCountTitle);
    g->SetColWidth(QStringLiteral("NAME"), 430);
    g->DefineSQL_Fields(QStringLiteral("ID, NAME,COUNT"), QStringLiteral("ID,NAME,COUNT"));
    g->SortSchemeList()->Clear();
    // Sorting by the running ID as an integer keeps the caller's order; as text, 10 would come
    // before 2.
    g->SortSchemeList()->AddScheme(QStringLiteral("Domyślny"), {QStringLiteral("ID")}, {QStringLiteral("ID")},
                                   {QStringLiteral("0")}, {dtInteger}, {sdAsc}, true);
    QStringList names, values;
    bool unequal = false;
    taStatistics::SplitSimpleLists(Names, Values, names, values, unequal);
    // Only a warning: the window still opens, with "?" in the padded places.
    if (unequal) MsgWarning(QStringLiteral("Statystyka błędnie przygotowana - ilość nazw wartości różna od ilości liczb"));
    int longest = 0;
    for (const QString& v : values) longest = std::max(longest, int(v.size()));
    // Six units per character of the longest value, capped at 300: 4 characters give 24, and 50 or
    // more give 300.
    g->SetColWidth(QStringLiteral("COUNT"), std::min(300, 6 * longest));
    g->SetCachedRowsCurrent(names.size());
    for (int i = 0; i < names.size(); ++i) {
      // Data rows start below the fixed ones, while the IDs count from 1.
      const int row = g->FixedRows() + i;
      g->SetCell(QStringLiteral("ID"), row, QString::number(i + 1));
      g->SetCell(QStringLiteral("NAME"), row, names[i]);
      g->SetCell(QStringLiteral("COUNT"), row, values[i]);
    }
    g->SortSchemesEnabled = false;
    return;
  }
  slTitles = Comma(FieldsTitles);
  const QStringList columns = Comma(ColNames);
  g->SetGridColumns(columns.join(u','), QString(), QString());
  for (int i = 0; i < columns.size(); ++i) g->SetColTitle(columns[i], slTitles.value(i));
  // Fields goes in unsplit, so its expressions may contain commas; its order has to match that of
  // the column names.
  g->DefineSQL_Fields(Fields, columns.join(u','));
  g->SQL_BaseFilter.clear();
  g->SQL_Table = Table;
  g->SQL_GroupBy = GroupBy;
  g->SetSQL_Filter(Where);
  QStringList sortColumns, sortFields, nulls;
  std::vector<TTAColDataType> types;
  std::vector<TColumnSortDir> dirs;
  const QStringList sorts = Comma(Sort);
  for (const QString& c : Comma(SortColNames)) sortColumns << DeleteToChar(c, u'.', true);
  // Sort expressions pair with sort columns by position, and a missing one becomes an empty text.
  // Every column sorts ascending as a string.
  for (int i = 0; i < sortColumns.size(); ++i) {
    sortFields << sorts.value(i);
    nulls << QStringLiteral(" ");
    types.push_back(dtString);
    dirs.push_back(sdAsc);
  }
  g->SortSchemeList()->Clear();
  g->SortSchemeList()->AddScheme(QStringLiteral("Domyślny"), sortColumns, sortFields, nulls, types, dirs, true);
  g->QuietChangeSortScheme(0);
  const QStringList dics = Comma(DicNames);
  // Dictionaries belong to columns by position, and an empty entry skips its column: ",X" gives a
  // dictionary to the second column only.
  for (int i = 0; i < dics.size() && i < columns.size(); ++i) {
    if (dics[i].isEmpty()) continue;
    const auto d = TDicLibrary::Instance().GetDictionary(dics[i]);
    // Without a real dictionary the column keeps showing its raw values.
    if (!d || d->IsPlaceholder()) continue;
    const auto lines = [](const QString& A) { return A.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts).join(u'\n'); };
    g->SetColumnDataTypeDictionary(columns[i], lines(d->IDs(WithZero, AllEntries)), lines(d->Names(WithZero, AllEntries, false)),
                                   lines(d->Shortcuts(WithZero, AllEntries, false)), dcdShowPickListItems);
  }
  if (!sortColumns.isEmpty()) g->DefineKeyColumns(sortColumns.first());
}

void TfrmStatistics::Print() {
  WaitStart(QStringLiteral("Drukowanie statystyki..."));
  // The destructor ends the wait state on every way out, exceptions included.
  struct TEnd {
    ~TEnd() { WaitEnd(); }
  } end;
  try {
    TLigGrid* g = ogStat;
    QStringList columns;
    for (int i = 0; i < g->ColNames()->Count(); ++i) columns << (*g->ColNames())[i];
    // One printed column per grid column; a column without a title prints
    // an empty one.
    slWidths.clear();
    // "Rok urodz." has 10 characters and gives 26; a missing title gives 6.
    for (int i = 0; i < columns.size(); ++i) slWidths << QString::number(2 * int(slTitles.value(i).size()) + 6);
    std::vector<QStringList> rows;
    // Only the rows the grid holds at this moment are printed, and the sums cover just these.
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) {
      QStringList row;
      for (const QString& c : columns) row << g->GetCell(c, r);
      rows.push_back(row);
    }
    const QStringList sums = taStatistics::ColumnSums(rows, int(columns.size()));
    QStringList titles;
    for (int i = 0; i < columns.size(); ++i) titles << slTitles.value(i).trimmed();
    PrintStatisticTable(StatName, titles, slWidths, rows, sums);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas drukowania statystyki"));
  }
}

// Outside the namespace the plain name ShowStatistics means the shell's hook, hence the qualified
// call inside. The parameters are all texts matched by position, so a swapped pair would still
// compile.
void InstallStatisticsHook() {
  ShowStatistics = [](const TStatisticsArgs& A) {
    taStatistics::ShowStatistics(A.Title, A.From, A.Fields, A.ColNames, A.DicNames, A.ColTitles, A.ColKey, A.Where,
                                 A.OrderBy, A.ColSort, A.GroupBy);
  };
}

void RemoveStatisticsHook() { ShowStatistics = nullptr; }

// The year expression is repeated in the fields, the sort and the grouping, since SQL allows a
// selected column beside count(*) only when it is grouped by. Change all three together.
void ShowCandidatesByBirthYear() {
  taStatistics::ShowStatistics(QStringLiteral("Kandydaci z podziałem na rok urodzenia"), QStringLiteral("E_STUDENTS"),
                               QStringLiteral("EXTRACT (YEAR FROM BIRTH_DATE), count(*)"), QStringLiteral("YEAR,COUNT"),
                               QString(), QStringLiteral("Rok urodz.,Ilość kand."), QString(), QStringLiteral("rec_kind=3"),
                               QStringLiteral("EXTRACT (YEAR FROM BIRTH_DATE)"), QStringLiteral("YEAR"),
                               QStringLiteral("EXTRACT (YEAR FROM BIRTH_DATE)"));
}
