/*
 * Finds the points threshold that fills a given number of places and marks the candidates who
 * reach it as accepted. The dialog passes the grid's filter, the chosen points field and the typed
 * values to the free functions, which do the SQL on E_STUDENTS. Control usually runs from places
 * to threshold, from threshold to a count of those it admits, and then to the marking, but a
 * threshold may also be typed directly. Marking changes ENR_ACCEPTED first and then derives
 * IS_ENR_ACCEPTED from it, all in one transaction.
 */
#include "recruitment/admission/taEnrCountMinTotal.h"

#include <cmath>
#include <memory>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/utils/taExceptions.h"
#include "platform/core/Messages.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"

namespace {

const QString kTable = QStringLiteral("E_STUDENTS");

bool OnFirebird() { return TDatabase::Driver().GetDBServerName() == QLatin1String("firebirdsql"); }

// A typed or read number as SQL number text; empty when it is none.
QString NumberText(const QString& AText) {
  try {
    return SQLFloatStr(AText);
  } catch (const std::exception&) {
    return QString();
  }
}

// "80" for 80.0, "12.5" for 12.5.
QString PlainNumber(double AValue) { return QString::number(AValue, 'g', 15); }

}  // namespace

// The field name is pasted into SQL as it stands, so the functions that query or write by it
// accept only these three exact, upper-case names.
bool IsEnrPointsField(const QString& AField) {
  return AField == QLatin1String("ENR_SCORE_TOTAL") || AField == QLatin1String("ENR_SCORE_IVIEW") ||
         AField == QLatin1String("ENR_SCORE_ADD");
}

// Zero-based position, in ascending order of points, of the weakest candidate who still gets a
// place. With 10 listed and 3 places it is 10 - 3 = 7, leaving rows 7, 8 and 9 as the three best.
// No places gives 9, the best row; 15 places gives 0, the lowest; an empty list gives -1.
int EnrThresholdPosition(int AListed, int AVacancies) {
  if (AListed <= 0) return -1;
  int p = AListed - std::max(AVacancies, 0);
  if (p < 0) p = 0;
  if (p >= AListed) p = AListed - 1;
  return p;
}

bool EnrComputeThreshold(const QString& AFilter, const QString& AField, int AVacancies, TEnrThreshold& AResult) {
  // The result is reset first, and Listed is filled before the threshold row is read, so after a
  // failure the caller can still tell an empty list from a failed row read.
  AResult = {};
  if (!IsEnrPointsField(AField)) return false;
  const QString where = AFilter.trimmed().isEmpty() ? QStringLiteral("1=1") : AFilter;
  TRows count;
  if (!TOOL_SelectRows(QStringLiteral("ID01280002"), QStringLiteral("COUNT(*)"), kTable, where, QString(), count) ||
      count.isEmpty())
    return false;
  AResult.Listed = count[0].value(0).trimmed().toInt();
  const int p = EnrThresholdPosition(AResult.Listed, AVacancies);
  if (p < 0) return false;
  // Only the row at the position of the ascending order is read; a
  // candidate without a value stands lowest on both databases.
  bool ok = false;
  // Reads one row, at offset p. The order must stay ascending with nulls first, because
  // EnrThresholdPosition counts from the lowest candidate upwards.
  std::unique_ptr<TDbTable> row = QuickSELECTToTable(kTable, QStringLiteral("ID|") + AField, where, 1, p, AField + QStringLiteral(" NULLS FIRST, ID"),
                                                     QString(), QString(), false, false, false, &ok);
  if (!ok || !row || row->Count() < 1) return false;
  row->First();
  // Fields are counted from 1 here, so 2 is the points column after ID, while the TRows values
  // above are counted from 0.
  QString value = row->GetFieldCurRec(2);
  if (IsNULL(value)) value.clear();
  bool number = false;
  const double v = value.replace(u',', u'.').trimmed().toDouble(&number);
  // A row without a usable number gives -1. Scores of 0 or more reach that threshold, while a null
  // score does not, as a comparison with NULL is not true in SQL.
  AResult.Text = number && std::isfinite(v) ? PlainNumber(v) : QStringLiteral("-1");
  return true;
}

// For ENR_SCORE_TOTAL and 80 the added part is (ENR_SCORE_TOTAL>='80'). With a blank filter that
// part stands alone, which EnrMarkAdmitted uses to get the bare test. Quotes in the threshold are
// doubled to keep it within its literal.
QString EnrAdmittedCondition(const QString& AFilter, const QString& AField, const QString& AThreshold) {
  const QString reach = u'(' + AField + QStringLiteral(">='") + QString(AThreshold).replace(u'\'', QStringLiteral("''")) +
                        QStringLiteral("')");
  const QString filter = AFilter.trimmed();
  return filter.isEmpty() ? reach : filter + QStringLiteral(" and ") + reach;
}

// Returns -1 for an unknown field, a threshold that is not a number or a failed read, which keeps
// these cases apart from a true count of 0.
int EnrCountAdmitted(const QString& AFilter, const QString& AField, const QString& AThreshold) {
  if (!IsEnrPointsField(AField)) return -1;
  const QString number = NumberText(AThreshold);
  if (number.isEmpty()) return -1;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01280001"), QStringLiteral("COUNT(*)"), kTable,
                       EnrAdmittedCondition(AFilter, AField, number), QString(), rows) ||
      rows.isEmpty())
    return -1;
  return rows[0].value(0).trimmed().toInt();
}

// Builds the assignment and the condition of one UPDATE as a single text split by "|". Callers
// must cut at the first bar: the assignment comes before it, while the filter, which could hold
// bars of its own, comes after.
QString EnrAcceptedRewriteSQL(const QString& AFilter) {
  QString number;
  // The column with the candidate's number is asked for at run time, so it goes into the SQL as a
  // parameter of the text.
  TOOL_GetCandNoFieldName(number);
  const QString filter = AFilter.trimmed().isEmpty() ? QStringLiteral("1=1") : AFilter.trimmed();
  // The row itself accepted, or a current row of the same candidate (the
  // candidates' index: record kind, semester, number).
  const QString accepted = QStringLiteral(
                               "ENR_ACCEPTED = '%2' OR EXISTS (SELECT 1 FROM E_STUDENTS A WHERE A.REC_KIND = 3 AND A.ENR_SEM = "
                               "E_STUDENTS.ENR_SEM AND A.%1 = E_STUDENTS.%1 AND A.ENR_ACCEPTED = '%2')")
                               .arg(number, Bool2Char(true));
  // PostgreSQL keeps a Boolean column, Firebird the dialect's characters.
  const bool fb = OnFirebird();
  const QString value = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                            .arg(accepted, fb ? QStringLiteral("'%1'").arg(Bool2Char(true)) : QStringLiteral("TRUE"),
                                 fb ? QStringLiteral("'%1'").arg(Bool2Char(false)) : QStringLiteral("FALSE"));
  // The list's own filter names its columns bare or by "S.". Only the rows
  // whose flag changes are written: a list of 50,000 candidates rewritten
  // whole took seconds.
  return QStringLiteral("IS_ENR_ACCEPTED = %1|REC_KIND IN (3, 103) AND EXISTS (SELECT 1 FROM E_STUDENTS S WHERE S.ENR_SEM = "
                        "E_STUDENTS.ENR_SEM AND S.%2 = E_STUDENTS.%2 AND (%3)) AND IS_ENR_ACCEPTED IS DISTINCT FROM (%1)")
      .arg(value, number, filter);
}

// With threshold 80 and AClearEarlier set, an accepted candidate with 75 points loses the mark,
// one with 85 keeps it without being written, and one with 85 who was not accepted gains it.
// Without AClearEarlier the 75-point candidate stays accepted. False means that nothing was kept.
bool EnrMarkAdmitted(const QString& AFilter, const QString& AField, const QString& AThreshold, bool AClearEarlier) {
  if (!IsEnrPointsField(AField)) return false;
  const QString number = NumberText(AThreshold);
  // The number is checked before the transaction is opened, so this exit has nothing to roll back.
  if (number.isEmpty()) {
    MsgError(QStringLiteral("'%1' nie jest poprawną liczbą").arg(AThreshold));
    return false;
  }
  if (!SQL::BeginTransaction()) return false;
  const QString filter = AFilter.trimmed().isEmpty() ? QStringLiteral("1=1") : AFilter.trimmed();
  const QString rewrite = EnrAcceptedRewriteSQL(AFilter);
  const qsizetype bar = rewrite.indexOf(u'|');
  // Each statement writes only the rows it changes: the earlier acceptance
  // cleared where the points no longer reach the threshold (no points do
  // not), the mark set where it is not yet.
  const QString yes = QStringLiteral("'%1'").arg(Bool2Char(true));
  const QString reach = EnrAdmittedCondition(QString(), AField, number);
  // The order matters: the last statement computes IS_ENR_ACCEPTED from the marks the first two
  // have just changed. The chain stops at the first failure, and a failed statement or commit
  // leads to the rollback. The IS NOT NULL test is needed because NOT of a comparison with NULL is
  // itself NULL, and candidates without points would then keep their earlier mark.
  const bool done =
      (!AClearEarlier ||
       UPDATE(kTable, QStringLiteral("ENR_ACCEPTED='%1'").arg(Bool2Char(false)),
              QStringLiteral("(%1) AND ENR_ACCEPTED = %2 AND NOT (%3 IS NOT NULL AND %4)").arg(filter, yes, AField, reach),
              true)) &&
      UPDATE(kTable, QStringLiteral("ENR_ACCEPTED='%1'").arg(Bool2Char(true)),
             EnrAdmittedCondition(AFilter, AField, number) +
                 QStringLiteral(" and (ENR_ACCEPTED IS NULL OR ENR_ACCEPTED <> %1)").arg(yes),
             true) &&
      UPDATE(kTable, rewrite.left(bar), rewrite.mid(bar + 1), false);
  if (done && SQL::Commit()) return true;
  SQL::RollBack();
  return false;
}

// ---------------------------------------------------------------- the dialog

TfrmEnrMinSum::TfrmEnrMinSum(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEnrMinSum::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEnrMinSum"));
  SetCaption(QStringLiteral("Rekrutacja: Min. suma punktów"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 430, 400);
  gbSettings = PlaceControl<TLigGroupBox>(this, this, "gbSettings", 8, 6, 410, 58);
  gbSettings->SetCaption(QStringLiteral("Ustawieia"));
  auto* lField = PlaceControl<TLigLabel>(this, gbSettings, "lPointsField", 10, 26, 110, 18);
  lField->SetCaption(QStringLiteral("Pole z punktami :"));
  cbPointsField = PlaceControl<TLigComboBox>(this, gbSettings, "cbPointsField", 124, 22, 274, 22);
  // The key of each item is the column name used in the SQL, so it has to be one that
  // IsEnrPointsField knows.
  cbPointsField->AddItem(QStringLiteral("Suma punktów (domyślnie)"), QStringLiteral("ENR_SCORE_TOTAL"));
  cbPointsField->AddItem(QStringLiteral("Punkty za rozmowę / punkty z rysunku"), QStringLiteral("ENR_SCORE_IVIEW"));
  cbPointsField->AddItem(QStringLiteral("Punkty dodatkowe / średnia"), QStringLiteral("ENR_SCORE_ADD"));
  cbPointsField->SetItemIndex(0);

  gbCount = PlaceControl<TLigGroupBox>(this, this, "gbCount", 8, 70, 410, 130);
  gbCount->SetCaption(QStringLiteral("Oblicz minimalną sumę punktów"));
  lDescription = PlaceControl<TLigLabel>(this, gbCount, "lDescription", 10, 22, 390, 54);
  lDescription->SetAutoSize(false);
  lDescription->SetWordWrap(true);
  lDescription->SetBounds(10, 22, 390, 54);
  lDescription->SetCaption(QStringLiteral("Funkcja obliczenia min. sumy punktów pozwala obliczyć ") +
                           QStringLiteral("minimalny próg dla sumy punktów, przy którym zostanie ") +
                           QStringLiteral("przyjęta zadana ilość kandydatów."));
  eVacants = PlaceControl<TLigEdit>(this, gbCount, "eVacants", 20, 90, 220, 22);
  eVacants->SetCaption(QStringLiteral("Ilość miejsc :"));
  eVacants->SetDataType(edtCardinal);
  // Six characters keep the number of places well within the range of an int.
  eVacants->SetMaxLength(6);
  btnCountMinSum = PlaceControl<TLigBitBtn>(this, gbCount, "btnCountMinSum", 270, 86, 120, 28);
  btnCountMinSum->SetCaption(QStringLiteral("Oblicz"));

  gbAccept = PlaceControl<TLigGroupBox>(this, this, "gbAccept", 8, 206, 410, 124);
  gbAccept->SetCaption(QStringLiteral("Automatyczne przyjęcie kandydatów"));
  eThreshold = PlaceControl<TLigEdit>(this, gbAccept, "eThreshold", 20, 24, 220, 22);
  eThreshold->SetCaption(QStringLiteral("Min. suma :"));
  eThreshold->SetDataType(edtFloatPositive);
  eThreshold->SetMaxLength(8);
  eAccepted = PlaceControl<TLigEdit>(this, gbAccept, "eAccepted", 20, 54, 220, 22);
  eAccepted->SetCaption(QStringLiteral("Przyjęci :"));
  eAccepted->SetReadOnly(true);
  btnCountAccepted = PlaceControl<TLigBitBtn>(this, gbAccept, "btnCountAccepted", 270, 20, 120, 28);
  btnCountAccepted->SetCaption(QStringLiteral("Oblicz"));
  btnCountAccepted->SetHint(QStringLiteral("Oblicz ilu kandydatów zostanie przyjętych przy podanej min. sumie punktów"));
  btnCountAccepted->SetShowHint(true);
  btnExecute = PlaceControl<TLigBitBtn>(this, gbAccept, "btnExecute", 270, 52, 120, 28);
  btnExecute->SetCaption(QStringLiteral("Wykonaj"));
  chbIgnorePrevAcc = PlaceControl<TLigCheckBox>(this, gbAccept, "chbIgnorePrevAcc", 124, 90, 260, 20);
  chbIgnorePrevAcc->SetCaption(QStringLiteral("Anuluj wcześniej przyjętych"));
  chbIgnorePrevAcc->SetChecked(true);

  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 298, 338, 120, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  // Closing reports cancel even after a marking, as the marking is already committed by then and
  // ShowEnrMinSum does not read the result.
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };

  // The handlers are attached last, when the controls they read and switch all exist.
  eVacants->OnChange = [this](TObject*) { eVacantsChange(); };
  eThreshold->OnChange = [this](TObject*) { eThresholdChange(); };
  btnCountMinSum->OnClick = [this](TObject*) { btnCountMinSumClick(); };
  btnCountAccepted->OnClick = [this](TObject*) { btnCountAcceptedClick(); };
  btnExecute->OnClick = [this](TObject*) { btnExecuteClick(); };
}

void TfrmEnrMinSum::DoShow() {
  TLigForm::DoShow();
  eVacants->SetText(QStringLiteral("0"));
  eThreshold->SetText(QStringLiteral("0"));
  eAccepted->SetText(QStringLiteral("?"));
  // Called directly so that the buttons agree with the reset texts whether or not SetText raised
  // OnChange. With "0" in both fields, counting the threshold is off, while counting the accepted
  // and executing are on.
  eVacantsChange();
  eThresholdChange();
}

// A missing or unknown key falls back to the total, so the SQL functions receive a field they
// accept.
QString TfrmEnrMinSum::PointsField() const {
  const QString key = cbPointsField->SelectedKey().trimmed();
  return IsEnrPointsField(key) ? key : QStringLiteral("ENR_SCORE_TOTAL");
}

void TfrmEnrMinSum::eVacantsChange() {
  const QString t = eVacants->Text().trimmed();
  btnCountMinSum->SetEnabled(!t.isEmpty() && t != QLatin1String("0"));
}

// A count belongs to one threshold, so any change of the threshold puts the "?" back until it is
// counted again. Execution needs a threshold but not a finished count.
void TfrmEnrMinSum::eThresholdChange() {
  btnCountAccepted->SetEnabled(!eThreshold->Text().trimmed().isEmpty());
  eAccepted->SetText(QStringLiteral("?"));
  btnExecute->SetEnabled(btnCountAccepted->Enabled());
}

void TfrmEnrMinSum::btnCountMinSumClick() {
  if (!LigGrid) return;
  bool ok = false;
  int vacancies = eVacants->Text().trimmed().toInt(&ok);
  if (!ok) vacancies = 0;
  TEnrThreshold t;
  if (!EnrComputeThreshold(LigGrid->SQL_Filter, PointsField(), vacancies, t)) {
    if (t.Listed == 0) MsgWarning(QStringLiteral("Brak kandydatów na liście."));
    return;
  }
  // The threshold goes in before the count, because its change handler resets the accepted field
  // to "?" and would wipe a count made earlier.
  eThreshold->SetText(t.Text);
  btnCountAcceptedClick();
  // Ties at the threshold admit more than the places: with points 70, 80, 80, 90 and 2 places,
  // position 2 gives 80, which three candidates reach, and 3 differs from 2. A list shorter than
  // the places is left out, since there the numbers differ without any tie.
  if (t.Listed >= vacancies && eVacants->Text().trimmed() != eAccepted->Text().trimmed()) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Ponieważ obliczoną min. sumę posiada więcej niż 1 kandydat to ilość "
                              "faktycznie przyjętych jest większa od podanej liczby miejsc."));
  }
}

void TfrmEnrMinSum::btnCountAcceptedClick() {
  if (!LigGrid) return;
  const int count = EnrCountAdmitted(LigGrid->SQL_Filter, PointsField(), eThreshold->Text());
  eAccepted->SetText(count < 0 ? QStringLiteral("?") : QString::number(count));
}

void TfrmEnrMinSum::btnExecuteClick() {
  if (!LigGrid) return;
  if (!MsgQuestion(QStringLiteral("Oznaczyć wszystkich kandydatów na liście jako przyjętych / nieprzyjętych?"))) return;
  // The dialog passes the threshold as typed; EnrMarkAdmitted checks it and reports a bad number
  // itself. The grid is refreshed whatever the outcome.
  EnrMarkAdmitted(LigGrid->SQL_Filter, PointsField(), eThreshold->Text(), chbIgnorePrevAcc->Checked());
  LigGrid->Refresh();
}

// The form has no owner and is freed here when the modal call ends. The grid is only borrowed and
// must outlive that call; with a null grid the counting and executing buttons do nothing.
void ShowEnrMinSum(TLigGrid* AGrid) {
  std::unique_ptr<TfrmEnrMinSum> form(Make<TfrmEnrMinSum>(nullptr));
  form->LigGrid = AGrid;
  form->ShowModal();
}
