/*
 * Lets the user pick a subject and a kind and inserts a points row for one candidate or for each
 * distinct registration number of a table. The two Show functions set the fields, call LoadExams
 * and open the window; choosing a subject runs ReloadTypes, which refills the kinds and their
 * scales. OK goes through btnOKClick, which checks the choice against the configuration and calls
 * AddPoints. ExamPointsMode decides the target table, the identifier column and whether one or
 * many candidates are handled.
 */
#include "recruitment/candidate/taRegExamMarkAE.h"

#include <QSet>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "shell/main/taMain.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"

namespace {

// Codes that are empty or not numeric become ADefault; callers here pass 0 and AddPoints treats a
// kind of 0 as no choice.
int IntOrDefault(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}
// Inner apostrophes are doubled, so a'b becomes 'a''b' and stays one SQL literal.
QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

}  // namespace

TfrmRegMarkAE::TfrmRegMarkAE(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmRegMarkAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmRegMarkAE"));
  SetCaption(QStringLiteral("Dodanie przedmiotu"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 460, 160);
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 460, 30);
  pHeader->SetAlign(alTop);
  pHeader->SetCaption(QStringLiteral("Dodanie przedmiotu"));
  cmbExamName = PlaceControl<TLigComboBox>(this, this, "cmbExamName", 12, 42, 430, 22);
  cmbExamName->SetCaption(QStringLiteral("Przedmiot :"));
  cmbExamName->OnChange = [this](TObject*) { ReloadTypes(); };
  cmbExamType = PlaceControl<TLigComboBox>(this, this, "cmbExamType", 12, 72, 430, 22);
  cmbExamType->SetCaption(QStringLiteral("Rodzaj :"));
  btnOK = PlaceControl<TLigBitBtn>(this, this, "btnOK", 246, 112, 93, 31);
  btnOK->SetCaption(QStringLiteral("Zapisz"));
  btnOK->SetGlyphKind(gkOK);
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 349, 112, 93, 31);
  btnCancel->SetCaption(QStringLiteral("Zamknij"));
  btnCancel->SetGlyphKind(gkCancel);
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

void TfrmRegMarkAE::LoadExams() {
  cmbExamName->Clear();
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13172001"), QStringLiteral("CD, NME"), QStringLiteral("ENR_EXAM_NAME"),
                       QStringLiteral("1=1"), QStringLiteral("NME, CD"), rows)) {
    MsgError(QStringLiteral("Błąd w TfrmRegMarkAE.LoadExams : ") +
             QStringLiteral("nie wczytano przedmiotów (ENR_EXAM_NAME)."));
    return;
  }
  // The name is shown and the code is the key. value() gives an empty string when a row is too
  // short.
  for (const QStringList& r : rows) cmbExamName->AddItem(r.value(1).trimmed(), r.value(0).trimmed());
  if (cmbExamName->Items().Count() > 0) cmbExamName->SetItemIndex(0);
  // Called directly, so that the kinds are also cleared when no subject came back. ReloadTypes
  // starts from empty lists, so running it twice does no harm.
  ReloadTypes();
}

void TfrmRegMarkAE::ReloadTypes() {
  // Cleared before the early returns, so kinds and scales of the previous subject never stay
  // beside a new one.
  PointTypes.clear();
  cmbExamType->Clear();
  if (cmbExamName->ItemIndex() < 0) return;
  TRows rows;
  // FGCSEType has to be set before this runs. Both values go in through one arg call, so a "%2"
  // inside the first value is not taken for a placeholder.
  const QString where = QStringLiteral("CD_EXAM_NAME=%1 and CD_GCSE_TYPE=%2")
                            .arg(Quoted(cmbExamName->SelectedKey().trimmed()), Quoted(FGCSEType.trimmed()));
  if (!TOOL_SelectRows(QStringLiteral("ID13172002"), QStringLiteral("ID, CD_EXAM_TYPE, EXAM_TYPE_NAME, POINTS_TYPE"),
                       QStringLiteral("V_EXAMS"), where, QStringLiteral("EXAM_TYPE_NAME, ID"), rows)) {
    MsgError(QStringLiteral("Błąd w TfrmRegMarkAE.ReloadTypes : ") + QStringLiteral("nie wczytano rodzajów (V_EXAMS)."));
    return;
  }
  for (const QStringList& r : rows) {
    const QString code = r.value(1).trimmed();
    cmbExamType->AddItem(r.value(2).trimmed(), code);
    // Keyed by the trimmed code because StartingPoints looks up the trimmed key. If a code comes
    // twice, the scale of its last row is kept.
    PointTypes.insert(code, IntOrDefault(r.value(3), 0));
  }
  if (cmbExamType->ItemIndex() < 0 && cmbExamType->Items().Count() > 0) cmbExamType->SetItemIndex(0);
}

bool TfrmRegMarkAE::Exist(const QString& ATable, const QString& ACandIdent) const {
  // The two tables identify a candidate differently, so ACandIdent has to be of the kind that fits
  // ATable.
  const QString column = ATable == QLatin1String("REG_POINTS") ? QStringLiteral("CAND_REGNO") : QStringLiteral("ENR_CAND_ID");
  const QString where = QStringLiteral("CD_EXAM_TYPE = %1 AND CD_EXAM_NAME = %2 AND %3=%4")
                            .arg(IntOrDefault(cmbExamType->SelectedKey(), 0))
                            .arg(IntOrDefault(cmbExamName->SelectedKey(), 0))
                            .arg(column, Quoted(ACandIdent.trimmed()));
  return SQL::Count(QStringLiteral("ID"), ATable, where) > 0;
}

// For a scale from 30 to 100 the result is 30. A kind whose code is not in PointTypes gives 0
// without a scale lookup.
double TfrmRegMarkAE::StartingPoints() const {
  const QString type = cmbExamType->SelectedKey().trimmed();
  if (!PointTypes.contains(type)) return 0;
  double low = -1, high = -1;
  if (!TOOL_GetScaleRange(PointTypes.value(type), low, high)) return -1;
  return low;
}

// False covers several cases: no identifier or kind, a row that exists already, an unusable
// candidate ID and a failed insert. A caller cannot tell them apart from the result.
bool TfrmRegMarkAE::AddPoints(const QString& AIdent) {
  const QString ident = AIdent.trimmed();
  const int type = IntOrDefault(cmbExamType->SelectedKey(), 0);
  if (ident.isEmpty() || type == 0) return false;
  const double points = StartingPoints();
  const bool enr = ExamPointsMode == epmEnr;
  const QString table = enr ? QStringLiteral("ENR_POINTS") : QStringLiteral("REG_POINTS");
  // Checked for each identifier just before its insert, so running a group again leaves existing
  // points untouched.
  if (Exist(table, ident)) return false;
  TUpdateInsertSQL s;
  s.Put(QStringLiteral("CD_EXAM_NAME"), IntOrDefault(cmbExamName->SelectedKey(), 0));
  s.Put(QStringLiteral("CD_EXAM_TYPE"), type);
  if (enr) {
    // The candidate's key goes into the row: a positive number only.
    const int id = IntOrDefault(ident, 0);
    if (id <= 0) return false;
    s.Put(QStringLiteral("ENR_CAND_ID"), id);
  } else {
    s.Put(QStringLiteral("CAND_REGNO"), ident);
  }
  s.Put(QStringLiteral("POINTS"), points);
  s.Put(QStringLiteral("POINTS_KREM"), 0.0);
  // This column is written for REG_POINTS alone.
  if (!enr) s.Put(QStringLiteral("POINTS_MANUAL"), true);
  if (!s.Insert(table, tfWithFooter)) return false;
  ++Added;
  return true;
}

void TfrmRegMarkAE::btnOKClick() {
  Added = 0;
  if (cmbExamName->ItemIndex() < 0 || cmbExamType->ItemIndex() < 0) return;
  // Tested with toInt directly, because IntOrDefault would turn a non-numeric code into 0 and hide
  // the difference.
  bool numeric = false;
  cmbExamType->SelectedKey().trimmed().toInt(&numeric);
  if (!numeric) return;
  const int name = IntOrDefault(cmbExamName->SelectedKey(), 0);
  const int type = IntOrDefault(cmbExamType->SelectedKey(), 0);
  // Checked once, ahead of both the single and the group path, so nothing is inserted for a pair
  // without a row in ENR_EXAM.
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("ENR_EXAM"),
                 QStringLiteral("CD_EXAM_TYPE = %1 AND CD_EXAM_NAME = %2").arg(type).arg(name)) <= 0) {
    MsgWarning(QStringLiteral("Nie znaleziono w konfiguracji rekrutacji (admin) wpisu dla tego przedmiotu."));
    return;
  }
  if (ExamPointsMode == epmRegMulti) {
    if (!CandTab) return;
    ProgressStart(QStringLiteral("Dodawanie przedmiotu..."), false, CandTab->Count());
    // The table holds preferences, so one candidate can fill several rows. Rows A, B, A lead to
    // two AddPoints calls but three progress steps, matching the count given to ProgressStart.
    QSet<QString> done;
    bool added = false;
    for (int row = 0; row < CandTab->Count(); ++row) {
      const QString regNo = CandTab->GetField(row, QStringLiteral("CAND_REGNO")).trimmed();
      if (!done.contains(regNo)) {
        done.insert(regNo);
        // AddPoints stands on the left on purpose: with added first, the short circuit would skip
        // every candidate after the first success.
        added = AddPoints(regNo) || added;
      }
      ProgressStep();
    }
    ProgressFinish();
    // When no row was inserted the window stays open.
    if (added) SetModalResult(mrOk);
    return;
  }
  if (AddPoints(CandIdent)) SetModalResult(mrOk);
}

void ShowRegMarkAE(const QString& ACandIdent, const QString& AGcseType, TExamPointsMode AMode) {
  std::unique_ptr<TfrmRegMarkAE> form(Make<TfrmRegMarkAE>(MainWindow()));
  form->CandIdent = ACandIdent;
  // The fields come before LoadExams, which already queries the kinds with FGCSEType.
  form->FGCSEType = AGcseType.trimmed();
  form->ExamPointsMode = AMode;
  form->LoadExams();
  form->ShowModal();
}

void ShowRegMarkAEGroup(TDbTable* ATable, TExamPointsMode AMode) {
  if (!ATable || ATable->Count() < 1) return;
  std::unique_ptr<TfrmRegMarkAE> form(Make<TfrmRegMarkAE>(MainWindow()));
  form->ExamPointsMode = AMode;
  // The first row's GCSE type is used for the whole table.
  form->FGCSEType = ATable->GetField(0, QStringLiteral("GCSE_TYPE")).trimmed();
  // The table is borrowed and must outlive the modal loop. btnOKClick walks it only when the mode
  // is epmRegMulti.
  form->CandTab = ATable;
  form->pHeader->SetCaption(QStringLiteral("Grupowe dodanie przedmiotu"));
  form->LoadExams();
  form->ShowModal();
}
