// The candidate's points: the results grid of "Punkty" with its cells
// stored at once, the recount of the total by the major's scoring script
// and the score columns read back, the interview and additional points, the
// total typed by hand and the certificate mean.
#include <cmath>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/monit/Monit.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/taExceptions.h"
#include "platform/core/Messages.h"
#include "platform/ui/Graphics.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/candidate/taRegExamMarkAE.h"
#include "foundation/table/DbRecord.h"
#include "Components/grids/LigNav.h"
#include "recruitment/scoring/taRegCandidatesMover.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Grid.h"
#include "students/frames/taEwdFrameSSchool.h"

namespace {

// Whole number from trimmed text, or ADefault. Grid cells and record fields are read through it,
// so an empty cell simply counts as the default, such as 0 for a missing ID.
int PointsInt(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}
// A number typed with "." or "," as its decimal separator; ADefault when none.
double PointsNumber(const QString& AText, double ADefault) {
  bool ok = false;
  const double v = QString(AText.trimmed()).replace(u',', u'.').toDouble(&ok);
  return ok ? v : ADefault;
}
// The exam is matched by name code and type code together. Being a left join, it keeps points
// whose exam is not found in V_EXAMS, with the EX columns null. The aliases P and EX are used by
// the grid's columns, sort schemes and filter and by the mean's query.
const char* const PointsTable =
    "ENR_POINTS P LEFT JOIN V_EXAMS EX ON P.CD_EXAM_NAME = EX.CD_EXAM_NAME AND P.CD_EXAM_TYPE = EX.CD_EXAM_TYPE";

}  // namespace

// Sets up the columns, sorting and editing of the results grid. An accepted cell goes to the
// database through SavePointsCell and is followed by a recount in ogRecrPointsAfterCellChange.
void TfrmEnrCandidateAE::SetUpPointsGrid() {
  TLigGrid* g = ogRecrPoints;
  // The second list holds the codes without a title of their own; SavePointsCell reads them from
  // the edited row to find the record and the scale of its points.
  g->SetGridColumns(QStringLiteral("EXAM_NAME,EXAM_TYPE_NAME,POINTS,POINTS_KREM,USED,OBLIGATORY,VAR_NAME"),
                    QStringLiteral("ID,CD_EXAM_TYPE,CD_EXAM_NAME,POINTS_TYPE"),
                    QStringLiteral("Nazwa przedmiotu,Rodzaj punktów,Punkty,Punkty KREM,Użyto oceny przy liczeniu sumy "
                                   "pkt.,Obowiązkowy,Zmienna"));
  // The two lists run in parallel: the first gives the SQL expression, the second the plain name
  // under which the grid knows it. A column must be added to both at the same place.
  g->DefineSQL_Fields(QStringLiteral("P.ID, EX.CD_EXAM_NAME, EX.EXAM_NAME, P.POINTS, P.POINTS_KREM, EX.EXAM_TYPE_NAME, "
                                     "EX.CD_EXAM_TYPE, P.USED, P.OBLIGATORY, EX.VAR_NAME, EX.POINTS_TYPE"),
                      QStringLiteral("ID,CD_EXAM_NAME,EXAM_NAME,POINTS,POINTS_KREM,EXAM_TYPE_NAME,CD_EXAM_TYPE,USED,"
                                     "OBLIGATORY,VAR_NAME,POINTS_TYPE"));
  g->SQL_Table = QString::fromLatin1(PointsTable);
  g->SQL_Filter = QStringLiteral("P.ENR_CAND_ID = -1");
  g->SortSchemeList()->Clear();
  // Each scheme ends with the row's ID, so equal names or equal points still come out in a fixed
  // order.
  g->SortSchemeList()->AddScheme(QStringLiteral("Nazwa przedmotu"), {"EXAM_NAME", "CD_EXAM_TYPE", "ID"},
                                 {"EX.EXAM_NAME", "EX.CD_EXAM_TYPE", "P.ID"}, {"", "0", "0"},
                                 {dtString, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  g->SortSchemeList()->AddScheme(QStringLiteral("Wg rodzaju"), {"EXAM_TYPE_NAME", "CD_EXAM_TYPE", "EXAM_NAME", "ID"},
                                 {"EX.EXAM_TYPE_NAME", "EX.CD_EXAM_TYPE", "EX.EXAM_NAME", "P.ID"}, {"", "0", "", "0"},
                                 {dtString, dtInteger, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc}, true);
  g->SortSchemeList()->AddScheme(QStringLiteral("Wg punktów"), {"POINTS", "EXAM_NAME", "ID"},
                                 {"P.POINTS", "EX.EXAM_NAME", "P.ID"}, {"0", "", "0"}, {dtString, dtString, dtInteger},
                                 {sdAsc, sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const char* c : {"POINTS", "POINTS_KREM"}) g->SetColumnDataType(QString::fromLatin1(c), cdtFloat, -1, 2);
  // The check boxes use the same characters as Bool2Char, which Char2Bool turns back into a
  // boolean when the cell is saved.
  g->OnCharTrue = [] { return Bool2Char(true); };
  g->OnCharFalse = [] { return Bool2Char(false); };
  for (const char* c : {"USED", "OBLIGATORY"})
    g->SetColumnDataTypeBool(QString::fromLatin1(c), bdGlyphs, etClickChangeBool, QString(), QString());
  // The remaining columns, POINTS, USED and OBLIGATORY, are the ones SavePointsCell accepts;
  // opening another column for editing means extending that method too.
  for (const char* c : {"EXAM_NAME", "EXAM_TYPE_NAME", "POINTS_KREM", "VAR_NAME"}) g->SetColReadOnly(QString::fromLatin1(c), true);
  g->SetInplaceEditing(true);
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("P.ID")); };
  // The save is part of the permission: when it returns false, the grid is told not to take the
  // new value, so a refused or failed write does not stay in the cell.
  g->OnBeforeCellChange = [this](TObject*, const QString& ANewText, const QString& AColName, int ARow, bool& Allow) {
    Allow = SavePointsCell(ANewText, ARow, AColName);
  };
  g->OnAfterCellChange = [this](TObject*, const QString&, const QString&, int) { ogRecrPointsAfterCellChange(); };
  g->OnSQLDelete = [g](TObject*, const QString& AWhere) {
    if (MsgQuestion(QStringLiteral("[b][red]UWAGA:[/red][/b] Operacja jest nieodwracalna!||Czy na pewno chcesz usunąć "
                                   "[b]punkty[/b] z bazy danych?")))
      SQL::Delete(QStringLiteral("ENR_POINTS P"), AWhere);
    g->Refresh();
  };
}

// Stores one edited cell at once, without waiting for the candidate to be saved. False, for a
// foreign column, a missing candidate, a value off the scale or a failed write, makes the grid
// reject the change.
bool TfrmEnrCandidateAE::SavePointsCell(const QString& ANewText, int ARow, const QString& AColName) {
  TLigGrid* g = ogRecrPoints;
  const QString column = AColName.trimmed().toUpper();
  // Only the result, its use and whether it is obligatory are edited here.
  if (column != QLatin1String("POINTS") && column != QLatin1String("USED") && column != QLatin1String("OBLIGATORY"))
    return false;
  const int id = PointsInt(WhoID, 0);
  if (id <= 0) return false;
  QString text = ANewText.trimmed();
  text.replace(u',', u'.');
  TUpdateInsertSQL s;
  if (column == QLatin1String("POINTS")) {
    // Text that is no number becomes -1 and goes to the scale check like any other value; "4,5"
    // arrives here as "4.5".
    const double value = PointsNumber(text, -1);
    if (!TOOL_CheckScaleValue(PointsInt(g->GetCell(QStringLiteral("POINTS_TYPE"), ARow), 0), value)) return false;
    s.Put(column, value);
  } else {
    s.Put(column, Char2Bool(text));
  }
  // Passing the codes through a number leaves plain digits for the condition below, and 0 where
  // the cell is empty.
  const QString examName = QString::number(PointsInt(g->GetCell(QStringLiteral("CD_EXAM_NAME"), ARow), 0));
  const QString examType = QString::number(PointsInt(g->GetCell(QStringLiteral("CD_EXAM_TYPE"), ARow), 0));
  bool ok;
  // A row with an ID has a points record already and is updated by candidate, exam name and exam
  // type. A row without one is inserted, and needs these three values beside the edited column.
  if (PointsInt(g->GetCell(QStringLiteral("ID"), ARow), 0) > 0) {
    ok = s.Update(QStringLiteral("ENR_POINTS"),
                  QStringLiteral("ENR_CAND_ID = '%1' AND CD_EXAM_NAME = '%2' AND CD_EXAM_TYPE = '%3'")
                      .arg(id)
                      .arg(examName, examType),
                  tfWithFooter);
  } else {
    s.Put(QStringLiteral("ENR_CAND_ID"), id);
    s.Put(QStringLiteral("CD_EXAM_NAME"), examName.toInt());
    s.Put(QStringLiteral("CD_EXAM_TYPE"), examType.toInt());
    ok = s.Insert(QStringLiteral("ENR_POINTS"), tfWithFooter);
  }
  if (!ok) return false;
  // Points of type 11 enter the certificate mean, so the user is offered a new one after such a
  // change. Declining leaves the mean alone, and the cell still counts as saved.
  if (examType == QLatin1String("11") &&
      MsgQuestion(QStringLiteral("Zmieniono ocenę / punktu ze świadectwa.||Przeliczyć średnią ponownie?"))) {
    double mean = 0;
    // SQL's count(P.POINTS) skips nulls, as sum does, so results not yet entered do not lower the
    // mean. Marks 4, 5 and 5 give 14 / 3, rounded to 4.667. With nothing to count the mean stays
    // 0.
    if (QUICK_Select(QStringLiteral("sum(P.POINTS), count(P.POINTS)"), QString::fromLatin1(PointsTable),
                     QStringLiteral("P.ENR_CAND_ID = %1 and P.CD_EXAM_TYPE=11").arg(id)) &&
        QUICK_RowCount > 0) {
      const double sum = QUICK_AsFloat(1, 0);
      const int count = QUICK_AsInteger(2, 0);
      // This edit's own value is not in the table yet when it was new;
      // the table holds it after the update or insert above.
      if (count > 0) mean = std::round(sum / count * 1000.0) / 1000.0;
    }
    // The mean is kept in three places, the table, the school page's input and the record in
    // memory, and they are changed together so that a later save does not bring the old one back.
    UPDATE_1Float(QStringLiteral("E_STUDENTS"), QStringLiteral("SS_MEAN"), mean, QStringLiteral("ID = '%1'").arg(id));
    if (frameStudentSSchool && frameStudentSSchool->eMean) frameStudentSSchool->eMean->SetText(FloatAsStr(mean, 3));
    if (FEnrRecord) FEnrRecord->UpdateValue(QStringLiteral("SS_MEAN"), FloatAsStrDot(mean));
  }
  return true;
}

// Only the insert button is handled: it opens the dialog for adding points, which needs a
// candidate with an id. The refresh afterwards shows what the dialog has stored.
void TfrmEnrCandidateAE::LigNavButtonClick(int ANavBtn) {
  if (ANavBtn != onbInsert) return;
  const int id = PointsInt(WhoID, 0);
  if (id <= 0) return;
  ShowRegMarkAE(QString::number(id), FEnrRecord ? FEnrRecord->GetValue(QStringLiteral("GCSE_TYPE")) : QString(), epmEnr);
  ogRecrPoints->Refresh();
}

// Switches quick editing of the three editable columns on or off, and when switched on opens the
// editor in the points cell of the current row.
void TfrmEnrCandidateAE::btnQuickEditPointsClick() {
  TLigGrid* g = ogRecrPoints;
  btnQuickEditPoints->SetDown(!btnQuickEditPoints->Down());
  const bool down = btnQuickEditPoints->Down();
  for (const char* c : {"POINTS", "USED", "OBLIGATORY"}) g->SetColQuickEdit(QString::fromLatin1(c), down);
  if (!down || g->CachedRowsCurrent() <= 0) return;
  // The position is looked up by name, since the grid's order need not be the order of the
  // definition; a negative result means there is no such column to open.
  const int col = g->OrderOnGridByColName(QStringLiteral("POINTS"));
  if (col < 0) return;
  g->SelectCell(col, g->CurrentRow());
  g->ShowCellEditor(col, g->CurrentRow());
}

// Brings the totals up to date after a stored cell. The order counts: ReCountPoints first shows
// the scored total alone, then eScoreIViewChange adds the interview and additional points to it.
void TfrmEnrCandidateAE::ogRecrPointsAfterCellChange() {
  // POINTS_MANUAL equal to 2 marks a total typed by hand, so in that case the recount is not
  // forced and an earlier count keeps it from running.
  ReCountPoints(!FEnrRecord || PointsInt(FEnrRecord->GetValue(QStringLiteral("POINTS_MANUAL")), 0) != 2);
  eScoreIViewChange();
  ogRecrPoints->Refresh();
}

// Runs the scoring for the stored candidate and shows its result in the inputs, the record and the
// captions. Once it has run, FbBlockCounting turns further calls away unless they are forced.
void TfrmEnrCandidateAE::ReCountPoints(bool AForceRecount) {
  if (FbBlockCounting && !AForceRecount) return;
  // A count that failed (no script for the study, a script error: the
  // scoring has told the user why) changed nothing in the database; the
  // points shown stay as they were rather than turning into 0.
  const QString counted = CountCandidatePoints(WhoID);
  // Set before the result is looked at, so a failed count also blocks the unforced calls that
  // follow.
  FbBlockCounting = true;
  if (counted.trimmed().isEmpty()) return;
  FTotalPoints = PointsNumber(counted, 0);
  // The order of these columns matters: the numbers in the table of inputs below are positions in
  // this list.
  static const char* const scoreColumns[] = {"ENR_SCORE_TOTAL", "ENR_SCORE_MARKS",  "VQZ_POINTS_PREF",  "POINTS_MANUAL",
                                             "VQZ_POINTS_EXAM1", "VQZ_POINTS_EXAM2", "VQZ_POINTS_EMPLOY"};
  QStringList names;
  for (const char* c : scoreColumns) names << QString::fromLatin1(c);
  const int id = PointsInt(WhoID, 0);
  if (id > 0 && FEnrRecord && QUICK_Select(names.join(QStringLiteral(", ")), QStringLiteral("E_STUDENTS"),
                                           QStringLiteral("ID='%1'").arg(id)) &&
      QUICK_RowCount > 0) {
    QStringList values;
    // The query's columns are numbered from 1 and the list from 0, hence i + 1.
    for (int i = 0; i < names.size(); ++i) values << QUICK_AsString(i + 1).trimmed();
    for (int i = 0; i < names.size(); ++i) FEnrRecord->UpdateValue(names[i], values[i]);
    const bool creating = FbCreating;
    // While FbCreating is set, eScoreIViewChange and eScoreTotalChange return at once. Without it,
    // filling the inputs would look like typing and could mark the total as entered by hand. The
    // former value is put back, not false, because the caller may have set it already.
    FbCreating = true;
    // Position 3, POINTS_MANUAL, is left out since it has no input here; it reaches the record
    // alone. An input that was not created is skipped.
    const std::pair<TLigEdit*, int> shown[] = {{ePointsTotal, 0}, {eGCSEPoints, 1},   {ePrefPoints, 2},
                                               {eVQZ_Points1, 4}, {eVQZ_Points2, 5}, {eEmploymentPoints, 6}};
    for (const auto& [edit, index] : shown)
      if (edit) edit->SetText(values[index].isEmpty() ? QString() : FloatAsStr(PointsNumber(values[index], 0)));
    FbCreating = creating;
    SetModified(false);
  }
  dsEnrScoreTotal->SetCaption(FloatAsStr(FTotalPoints));
  {
    // The same muting for the total, which here is the scored sum without interview and additional
    // points.
    const bool creating = FbCreating;
    FbCreating = true;
    eScoreTotal->SetText(FloatAsStr(FTotalPoints));
    FbCreating = creating;
  }
  labFramePointsMsg->SetCaption(QString());
  labFramePointsMsg->Font().SetColor(clWindowText);
  lCalcMethod->SetCaption(QStringLiteral("Liczona automatycznie"));
  FbBlockCounting = true;
  if (tsEnrPoints->TabVisible()) ogRecrPoints->Refresh();
}

// Works the shown total out from the interview points, the additional points and the last scored
// sum in FTotalPoints. It stands back while the form is being filled and when the total was typed
// by hand.
void TfrmEnrCandidateAE::eScoreIViewChange() {
  if (FbCreating || !FEnrRecord || PointsInt(FEnrRecord->GetValue(QStringLiteral("POINTS_MANUAL")), 0) == 2) return;
  const double iview = PointsNumber(eScoreIView->Text(), 0);
  double add = PointsNumber(eScoreAdd->Text(), 0);
  double total;
  // In recruitment type 5 the additional points count as hundredths: interview 10, additional 50
  // and scored 30 give 40.5. In the other types they count in full and the same numbers give 90.
  if (RecrType() == 5) {
    // A larger number is cut to 100, in the sum as well as in the input, so at most one whole
    // point comes from it here.
    if (add > 100) {
      MsgWarning(QStringLiteral("Liczba punktów dodatkowych musi się mieścić w przedziale <B>od 0 do 100</B>."));
      add = 100;
      const bool creating = FbCreating;
      FbCreating = true;
      eScoreAdd->SetText(QStringLiteral("100"));
      FbCreating = creating;
    }
    total = iview + add / 100 + FTotalPoints;
  } else {
    total = iview + add + FTotalPoints;
  }
  eScoreTotal->SetText(FloatAsStr(total));
  AnyInputChanged();
}

// Marks the total as entered by hand. The 2 put into the record is what later keeps
// eScoreIViewChange from replacing the figure.
void TfrmEnrCandidateAE::eScoreTotalChange() {
  if (FbCreating) return;
  if (FEnrRecord) FEnrRecord->SetValue(QStringLiteral("POINTS_MANUAL"), QStringLiteral("2"));
  lCalcMethod->SetCaption(QStringLiteral("Wpisana ręcznie"));
  AnyInputChanged();
}

// The scoring gets nothing but the candidate's id and so cannot see unsaved input; pending changes
// are saved first, and a refusal or a failed save ends the count.
void TfrmEnrCandidateAE::btnCountTotalVQZClick() {
  if (FModified) {
    if (!MsgQuestion(QStringLiteral("Do obliczenia punktów potrzebne jest uprzednie zapisanie danych.||||Zapisać zmiany?")))
      return;
    if (!aSaveExecute()) return;
  }
  // Forced, because an earlier count has usually set the block.
  ReCountPoints(true);
}

// Deletes the candidate's rows that hold a result, after a question. The whole row goes, with its
// flags, while rows whose POINTS is null stay.
void TfrmEnrCandidateAE::btnClearFilledClick() {
  const int id = PointsInt(WhoID, 0);
  if (id <= 0 || !MsgQuestion(QStringLiteral("Czy skasować punkty z kolumny \"Punkty\"?"))) return;
  SQL::Delete(QStringLiteral("ENR_POINTS"), QStringLiteral("ENR_CAND_ID = %1 AND POINTS IS NOT NULL").arg(id));
  ReCountPoints(false);
}

// Takes the marks as one text separated by slashes and, once the user agrees to the result, enters
// their mean as the additional points.
void TfrmEnrCandidateAE::btnCountCertMeanClick() {
  QString answer;
  if (!GetValue(answer, QStringLiteral("Wprowadź wszystkie oceny ze świadectwa ukończenia szkoły.||<B>Oceny rozdziel "
                                       "znakiem ukośnika \"/\".</B>")))
    return;
  const double mean = TOOL_CountMarksMean(answer);
  // A negative mean is the sign that the text could not be worked out.
  if (mean < 0) {
    MsgWarning(QStringLiteral("Obliczenie średniej niemożliwe."));
    return;
  }
  if (MsgQuestion(QStringLiteral("Oceny: ") + answer + QStringLiteral("||<B>Średnia: ") + FloatAsStr(mean, 2) +
                  QStringLiteral("</B>||||Czy wpisać średnią?")))
    eScoreAdd->SetText(FloatAsStr(mean, 2));
}

// Arranges the points page for the kind of exam, in recruitment type 6 alone; the other types keep
// their layout.
void TfrmEnrCandidateAE::SwitchGCSE(bool AGcseType, int AMjr) {
  if (RecrType() != 6) return;
  tsEnrPoints->SetTabVisible(true);
  if (AGcseType) {
    ogRecrPoints->SetVisible(true);
    for (TLigEdit* e : {eScoreIView, eScoreAdd}) {
      e->SetVisible(false);
      // Hidden inputs are emptied too, since eScoreIViewChange reads them whether visible or not
      // and an empty one counts as 0.
      e->SetText(QString());
    }
    btnCountCertMean->SetVisible(false);
    btnCountCertMean->SetEnabled(false);
  } else {
    // Only the additional points come back here, under the title of the certificate unless the
    // major is 5; the interview input is not touched.
    eScoreAdd->SetVisible(true);
    if (AMjr != 5) eScoreAdd->SetCaption(QStringLiteral("Świadectwo"));
  }
}
