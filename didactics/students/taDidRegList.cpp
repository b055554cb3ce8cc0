/*
 * Runs the bulk operations on the students' registration list: resetting registration data,
 * building the list in a chosen order, and generating times and places. Each operation asks for
 * its options first and sends nothing on a cancel; then SendRegistrationList sends an action code,
 * a value and the SQL condition in one call, reports the counts and refreshes the grid. The
 * condition covers the grid's selected rows or, with none selected, the grid's filter. The variant
 * number (0 reset, 1 build, 2 times and places) shapes that condition.
 */
#include "didactics/students/taDidRegList.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"

namespace {

// "Operacja dotyczy zapisów:" with its two choices, university-wide checked.
TLigGroupBox* RegKindBox(TLigForm* AForm, TWinControl* AParent, TLigRadioButton*& AFac, TLigRadioButton*& AUnv) {
  // The caller's member pointers are set through the reference parameters. Both dialogs share this
  // box, so rbUnv means the same in each.
  auto* g = SemBatchPut<TLigGroupBox>(AForm, AParent, "gbKind", 12, 32, AForm->ClientWidth() - 24, 50,
                                      QStringLiteral("Operacja dotyczy zapisów:"));
  AFac = SemBatchPut<TLigRadioButton>(AForm, g, "rbFac", 16, 22, 150, 19, QStringLiteral("wydziałowych"));
  AUnv = SemBatchPut<TLigRadioButton>(AForm, g, "rbUnv", 190, 22, 200, 19, QStringLiteral("ogólnouczelnianych"));
  AUnv->SetChecked(true);
  return g;
}

// The reply's numbers after "OK" into the message's "%1".. in order.
QString WithReplyNumbers(QString AText, QString AReply) {
  // Field i fills the marker %i: the fields 12 and 9 turn "%1" and "%2" into 12 and 9. The loop
  // stops when the reply runs out, leaving further markers as they are, or at the first field
  // without a marker, so extra fields are ignored.
  for (int i = 1; !AReply.isEmpty(); ++i) {
    QString n;
    CutFirstFieldOnly(AReply, n);
    if (!AText.contains(QStringLiteral("%") + QString::number(i))) break;
    AText = AText.arg(n.trimmed());
  }
  return AText;
}

// Uses the markers %1 and %2; a longer message built on it has to go on with %3.
const QString kDoneText = QStringLiteral(
    "<b>Zakończono operację.</b>||Liczba rekordow objętych warunkiem WHERE: %1||Liczba rekordow zmodyfikowanych "
    "(uwzgl. upraw.): %2");

// Sends one variant and shows its outcome; the grid is refreshed at the end.
void SendRegistrationList(TFrameDidStudentsList* AFrame, const QString& AWait, const QString& AUnvFlag,
                          const QString& AAction, const QString& AValue, int AVariant, const QString& ADone) {
  WaitStart(AWait);
  QString reply;
  SQLGenRegistrationPosition(QString::number(AP::Session().VerTemplCD()), AUnvFlag, AAction, AValue,
                             RegistrationListCondition(AFrame, AVariant), reply);
  WaitEnd();
  // An empty reply brings no message here. The grid is refreshed whatever the outcome was.
  if (!reply.isEmpty() && IsResultOK(reply, true)) MsgInfo(WithReplyNumbers(ADone, reply));
  AFrame->gStudents->Refresh();
}

}  // namespace

// ---------------------------------------------------------------- the dialogs

void TfrmDidResetRegDataMonit::AfterConstruction() {
  TLigForm::AfterConstruction();
  BatchDialogSetUp(this, "frmDidResetRegDataMonit", QStringLiteral("Dydaktyka: zerowanie danych zapisowych"), 420, 250);
  BatchDialogButtons(this, btnOK, "btnOK", btnClose, "btnClose");
  TLigPanel* main = BatchDialogMain(this);
  lHeader = BatchDialogHeader(this, main, QStringLiteral("Zerowanie danych zapisowych"));
  gbKind = RegKindBox(this, main, rbFac, rbUnv);
  gbScope = SemBatchPut<TLigGroupBox>(this, main, "gbScope", 12, 90, ClientWidth() - 24, 72,
                                      QStringLiteral("Zakres zerowanych danych"));
  chbRstPos = SemBatchPut<TLigCheckBox>(this, gbScope, "chbRstPos", 16, 22, 300, 19, QStringLiteral("zeruj pozycję zapisów"));
  chbRstPlaceAndTime = SemBatchPut<TLigCheckBox>(this, gbScope, "chbRstPlaceAndTime", 16, 44, 300, 19,
                                                 QStringLiteral("zeruj miejsce i termin zapisów"));
  // Checked before the handlers are attached, so UpdateControls is called once by hand below.
  chbRstPlaceAndTime->SetChecked(true);
  chbRstPos->OnClick = [this](TObject*) { UpdateControls(); };
  chbRstPlaceAndTime->OnClick = [this](TObject*) { UpdateControls(); };
  UpdateControls();
}

void TfrmDidResetRegDataMonit::UpdateControls() {
  // Keeps OK unavailable while both boxes are clear. Scope relies on this: it has no value for an
  // empty choice and would answer "2".
  btnOK->SetEnabled(chbRstPos->Checked() || chbRstPlaceAndTime->Checked());
}

// The result is sent as the action code: "1" the position, "2" place and time, "3" both.
QString TfrmDidResetRegDataMonit::Scope() const {
  if (chbRstPos->Checked() && chbRstPlaceAndTime->Checked()) return QStringLiteral("3");
  return chbRstPos->Checked() ? QStringLiteral("1") : QStringLiteral("2");
}

// Gives 0 for a cancel, 1 for university-wide and 2 for faculty registration; AScope is set only
// when the user confirms.
int AskResetRegDataOptions(TComponent* AOwner, QString& AScope) {
  TFreeOnExit<TfrmDidResetRegDataMonit> guard(Make<TfrmDidResetRegDataMonit>(AOwner));
  if (guard.Form->ShowModal() != mrOk) return 0;
  AScope = guard.Form->Scope();
  return guard.Form->rbUnv->Checked() ? 1 : 2;
}

void TfrmDidBuildRegListMonit::AfterConstruction() {
  TLigForm::AfterConstruction();
  BatchDialogSetUp(this, "frmDidBuildRegListMonit", QStringLiteral("Dydaktyka: budowa listy zapisowej"), 470, 330);
  BatchDialogButtons(this, bbOK, "bbOK", btnClose, "btnClose");
  TLigPanel* main = BatchDialogMain(this);
  lHeader = BatchDialogHeader(this, main, QStringLiteral("Budowa listy zapisowej"));
  gbKind = RegKindBox(this, main, rbFac, rbUnv);
  gbCriterion = SemBatchPut<TLigGroupBox>(this, main, "gbCriterion", 12, 90, ClientWidth() - 24, 180,
                                          QStringLiteral("Buduj listę zapisową wg kryterium:"));
  orbRandom = SemBatchPut<TLigRadioButton>(this, gbCriterion, "orbRandom", 16, 22, 300, 19, QStringLiteral("losowo"));
  orbAlfaAsc = SemBatchPut<TLigRadioButton>(this, gbCriterion, "orbAlfaAsc", 16, 44, 300, 19,
                                            QStringLiteral("alfabetycznie - rosnąco"));
  orbAlfaDesc = SemBatchPut<TLigRadioButton>(this, gbCriterion, "orbAlfaDesc", 16, 66, 300, 19,
                                             QStringLiteral("alfabetycznie - malejąco"));
  orbMean = SemBatchPut<TLigRadioButton>(this, gbCriterion, "orbMean", 16, 88, 300, 19, QStringLiteral("wg średniej"));
  lMean = SemBatchPut<TLigLabel>(this, gbCriterion, "lMean", 36, 113, 110, 16, QStringLiteral("Numer średniej :"));
  ocbMean = SemBatchPut<TLigComboBox>(this, gbCriterion, "ocbMean", 150, 110, 260, 22);
  lSemCode = SemBatchPut<TLigLabel>(this, gbCriterion, "lSemCode", 36, 139, 110, 16, QStringLiteral("Numer semestru :"));
  ocbSemCode = SemBatchPut<TLigComboBox>(this, gbCriterion, "ocbSemCode", 150, 136, 260, 22);
  orbScoreTotal = SemBatchPut<TLigRadioButton>(this, gbCriterion, "orbScoreTotal", 16, 160, 300, 19,
                                               QStringLiteral("wg rankingu z rekrutacji"));
  orbRandom->SetChecked(true);
  // The means dictionary is a configurable one: its entries are read as
  // they are stored.
  TDbTable means(QStringLiteral("G_DIC_VALUES V JOIN G_DICTIONARIES D ON D.ID = V.GDICTIONARIES_ID"),
                 QStringLiteral("V.CD,V.NME"), QStringLiteral("V.CD"),
                 QStringLiteral("D.NAME = 'DIC_MEAN' AND V.CD NOT IN (6, 7, 8)"), QStringLiteral("V.IDX,V.CD"));
  // A failed read leaves the combo empty without stopping the dialog, which is why the first entry
  // is chosen below only if there is one.
  if (means.SilientReadFromTable())
    for (int r = 0; r < means.Count(); ++r)
      ocbMean->AddItem(means.GetField(r, QStringLiteral("NME")).trimmed(), means.GetField(r, QStringLiteral("CD")).trimmed());
  if (ocbMean->KeyItems().Count() > 0) ocbMean->SetItemIndex(0);
  FillBatchSemesterCombo(ocbSemCode, false);
  // The mean and semester fields go with one criterion alone, so a click on any of these buttons
  // sets their state again.
  for (TLigRadioButton* r : {orbRandom, orbAlfaAsc, orbAlfaDesc, orbMean, orbScoreTotal})
    r->OnClick = [this](TObject*) { UpdateControls(); };
  UpdateControls();
}

void TfrmDidBuildRegListMonit::UpdateControls() {
  for (TControl* c : std::initializer_list<TControl*>{lMean, ocbMean, lSemCode, ocbSemCode}) c->SetEnabled(orbMean->Checked());
}

int TfrmDidBuildRegListMonit::Criterion() const {
  // The position in this array is the answer, and RunBuildRegList adds 10 to it to get the action
  // code, so a reordering would change what the server is asked to do. The mean has to stay at 3,
  // the value AskBuildRegListOptions and RunBuildRegList test for.
  const TLigRadioButton* order[] = {orbRandom, orbAlfaAsc, orbAlfaDesc, orbMean, orbScoreTotal};
  for (int i = 0; i < 5; ++i)
    if (order[i]->Checked()) return i;
  return 0;
}

int AskBuildRegListOptions(TComponent* AOwner, int& AKind, QString& AMean, QString& ASem) {
  TFreeOnExit<TfrmDidBuildRegListMonit> guard(Make<TfrmDidBuildRegListMonit>(AOwner));
  TfrmDidBuildRegListMonit* f = guard.Form;
  // 5 is one past the last criterion and stands for a cancel, as 0 is already the random order.
  if (f->ShowModal() != mrOk) return 5;
  AKind = f->rbUnv->Checked() ? 1 : 2;
  const int criterion = f->Criterion();
  // For the other criteria AMean and ASem are left untouched.
  if (criterion == 3) {
    AMean = f->ocbMean->SelectedKey().trimmed();
    ASem = f->ocbSemCode->SelectedKey().trimmed();
  }
  return criterion;
}

// ---------------------------------------------------------------- the operations

QString RegistrationListCondition(TFrameDidStudentsList* AFrame, int AVariant) {
  // The condition is gathered first and then prefixed with WHERE; the join is put in front last,
  // since SQL wants it before WHERE. The join expects the students' table under the alias S.
  TLigGrid* g = AFrame->gStudents;
  QString where = g->IsAnyRowSelected() ? g->SQL_SelectionWhere() : g->SQL_Filter;
  // Variants 1 and 2 narrow the condition by REC_KIND; variant 0, the reset, adds no such test.
  if (AVariant == 1) where += QStringLiteral(" and REC_KIND in (%1, %2)").arg(QStringLiteral("1"), QStringLiteral("1"));
  if (AVariant == 2) where += QStringLiteral(" and REC_KIND = %1").arg(QStringLiteral("1"));
  where = where.trimmed();
  // A leading "and" would be invalid right after WHERE, so it is cut: with an empty filter,
  // variant 2 turns "and REC_KIND = 1" into " WHERE REC_KIND = 1".
  if (where.startsWith(QLatin1String("and "), Qt::CaseInsensitive)) where = where.mid(4);
  where = QStringLiteral(" WHERE ") + where;
  // The semester table is joined just when the condition uses its alias. The semester stands in
  // the ON part, so the left join by itself drops no student; one without a row for that semester
  // gets nulls in the SEM columns.
  if (where.contains(QLatin1String("SEM."))) {
    // Passing the key through toInt leaves nothing but a number for the SQL; a key that is no
    // number becomes 0.
    const QString sem = QString::number(AFrame->ocbSem->SelectedKey().trimmed().toInt());
    where = QStringLiteral(" %1 %2 SEM on S.UNV=SEM.UNV and S.ALBUM=SEM.ALBUM and S.DEGNO=SEM.DEGNO and SEM.SEM='%3' ")
                .arg(AVariant == 0 ? QStringLiteral("LEFT JOIN") : QStringLiteral("left join"), QStringLiteral("D_STDSEM"),
                     sem) +
            where;
  }
  if (AVariant == 2) {
    // Removing one empty pair can expose another, so the passes go on until nothing changes: "( (
    // ) )" loses its inner pair in the first pass, and the outer one goes in the second, once the
    // two spaces left are collapsed.
    for (QString before; before != where;) {
      before = where;
      where.replace(QStringLiteral("  "), QStringLiteral(" "));
      where.remove(QStringLiteral("( )"));
      where.remove(QStringLiteral("()"));
    }
  }
  return where;
}

void RunResetRegData(TFrameDidStudentsList* AFrame) {
  QString scope;
  const int kind = AskResetRegDataOptions(nullptr, scope);
  if (kind == 0) return;
  // The scope itself is the action code here, and no value goes with it.
  SendRegistrationList(AFrame, QStringLiteral("Zerowanie danych zapisowych..."), Bool2Char(kind == 1), scope, QString(), 0,
                       kDoneText);
}

void RunBuildRegList(TFrameDidStudentsList* AFrame) {
  int kind = 1;
  QString mean, sem;
  const int criterion = AskBuildRegListOptions(nullptr, kind, mean, sem);
  // Lets 0 to 4 through; the 5 of a cancelled dialog ends here.
  if (criterion < 0 || criterion > 4) return;
  // Only the mean criterion carries a value: mean 2 and semester 5 give "2{$}5" with the action
  // code 13.
  const QString value = criterion == 3 ? mean + QStringLiteral("{$}") + sem : QString();
  SendRegistrationList(AFrame, QStringLiteral("Budowanie listy zapisowej..."), Bool2Char(kind == 1),
                       QString::number(10 + criterion), value, 1, kDoneText);
}

void RunGenRegTerms(TFrameDidStudentsList* AFrame) {
  QString unvFlag, params;
  // An unset hook and a false from it both end the run before anything is sent. Otherwise the
  // hook's flag and parameters are passed on unchanged.
  if (!GenRegTimeAndPlcHook || !GenRegTimeAndPlcHook(nullptr, unvFlag, params)) return;
  // The message has four markers here, so the reply's third and fourth fields are shown as well;
  // the two other operations would ignore them.
  SendRegistrationList(AFrame, QStringLiteral("Generowanie terminów i miejsc zapisów..."), unvFlag, QStringLiteral("100"),
                       params, 2,
                       kDoneText + QStringLiteral("||Liczba grup studenckich (całe zapisy): %3||Średnia wielkość grupy "
                                                  "studenckiej: %4"));
}
