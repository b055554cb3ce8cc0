/*
 * Fills four dependent lists (semester, course form, teacher, branch) from the D_COURSES entries
 * of one course and returns the chosen keys as one string. Each fill reads the selections above it
 * and puts them into its own SQL condition, so the fills have to run from the top down. A user's
 * change goes through Cascade, which refills the lists below the changed one, while Prepare does
 * the same work once for the values given by the caller. Both end in CountEntries, whose result
 * decides whether OK is enabled. OKExecute makes a last check of the form before the dialog closes
 * with mrOk.
 */
#include "marks/taDidGetOfferQMEOptions.h"

#include <algorithm>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/Monit.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Finance.h"

namespace {

// The same text serves two purposes: it is the teacher list's key for entries without a teacher,
// and it is the whole result when the dialog is not confirmed.
const QString kOfferNull = QStringLiteral("NULL");

bool OfferIsNull(const QString& AValue) { return AValue.trimmed().compare(kOfferNull, Qt::CaseInsensitive) == 0; }
// Empty text and "NULL" both count as no value, but "0" does not, because "0" is a usable key here
// (all branches, or an entry without a form). BlankTeacher adds "0" for teacher codes alone.
bool OfferNoValue(const QString& AValue) { return AValue.trimmed().isEmpty() || OfferIsNull(AValue); }
// A teacher code that stands for no teacher.
bool BlankTeacher(const QString& AValue) { return OfferNoValue(AValue) || AValue.trimmed() == QLatin1String("0"); }

QString OfferFalse() { return AP::Session().CharFalse(); }

// The combo's key kept, or its first item; enabled only with items.
void Reselect(TLigComboBox* ACombo, const QString& AKept) {
  // The kept key may no longer be among the refilled items, so the index is checked afterwards and
  // the first item taken when nothing is selected. An empty list stays without a selection and is
  // disabled, which UpdateOK then sees as an incomplete choice.
  if (!AKept.isEmpty()) ACombo->SelectItemByKey(AKept);
  if (ACombo->ItemIndex() < 0 && ACombo->KeyItems().Count() > 0) ACombo->SetItemIndex(0);
  ACombo->SetEnabled(ACombo->KeyItems().Count() > 0);
}

}  // namespace

void TfrmDidGetOfferQMEMOptions::AfterConstruction() {
  TLigForm::AfterConstruction();
  BatchDialogSetUp(this, "frmDidGetOfferQMEMOptions", QStringLiteral("Dydaktyka: opcje szybkiego wprowadzania ocen"), 560,
                   300);
  BatchDialogButtons(this, bbOK, "bbOK", bbCancel, "bbCancel");
  bbCancel->ModalResult = mrAbort;
  Actions = Make<TActionList>(this);
  aOK = MakeAction(this, Actions, "aOK", "", "", [this] { OKExecute(); });
  aOK->SetCaption(QStringLiteral("OK"));
  // The button must not close the dialog by itself. Its action runs OKExecute, which may refuse,
  // and only that method sets the modal result.
  bbOK->ModalResult = mrNone;
  bbOK->SetAction(aOK);
  TLigPanel* main = BatchDialogMain(this);
  const auto label = [this, main](const char* AName, const QString& AText, int ATop) {
    return SemBatchPut<TLigLabel>(this, main, AName, 16, ATop, 100, 16, AText);
  };
  const auto combo = [this, main](const char* AName, int ATop) {
    auto* c = SemBatchPut<TLigComboBox>(this, main, AName, 120, ATop - 3, 410, 22);
    c->NotNull = true;
    return c;
  };
  lOffer = label("lOffer", QStringLiteral("Kurs :"), 16);
  olOffer = SemBatchPut<TLigLabel>(this, main, "olOffer", 120, 16, 410, 16);
  olOffer->Font().SetStyle(fsBold);
  label("lSem", QStringLiteral("Semestr :"), 48);
  ocbSem = combo("ocbSem", 48);
  label("lFrmCD", QStringLiteral("Forma kursu :"), 78);
  ocbFrmCD = combo("ocbFrmCD", 78);
  label("lTchCD", QStringLiteral("Prowadzący :"), 108);
  ocbTchCD = combo("ocbTchCD", 108);
  label("lBranch", QStringLiteral("Filia :"), 138);
  ocbBranch = combo("ocbBranch", 138);
  olCount = SemBatchPut<TLigLabel>(this, main, "olCount", 16, 172, 520, 40);
  olCount->SetWordWrap(true);
  ocbSem->OnChange = [this](TObject*) { Cascade(0); };
  ocbFrmCD->OnChange = [this](TObject*) { Cascade(1); };
  ocbTchCD->OnChange = [this](TObject*) { Cascade(2); };
  ocbBranch->OnChange = [this](TObject*) { Cascade(3); };
  UpdateOK();
}

// A change refills the lists below the changed one and counts again.
void TfrmDidGetOfferQMEMOptions::Cascade(int ALevel) {
  // Selecting items while the lists are refilled can raise OnChange again, and the flag stops such
  // a nested call. Level 0 (semester) refills forms, teachers and branches, level 1 teachers and
  // branches, level 2 branches only, and level 3 just counts.
  if (FCascading) return;
  FCascading = true;
  if (ALevel <= 0) FillForms();
  if (ALevel <= 1) FillTeachers();
  if (ALevel <= 2) FillBranches();
  CountEntries();
  FCascading = false;
}

QString TfrmDidGetOfferQMEMOptions::EntriesCondition() const {
  // The field names carry the "C." alias, so this condition fits only queries that name D_COURSES
  // as C. Semester "0" adds no restriction, while form "0" or no form asks for entries that do
  // have some form.
  QString where = QStringLiteral("C.OFR_CD=%1 and C.DEL='%2'").arg(DidQuoted(OfrCD), OfferFalse());
  const QString sem = ocbSem->SelectedKey().trimmed();
  if (sem != QLatin1String("0")) where += QStringLiteral(" and C.SEM=") + DidQuoted(sem);
  const QString form = ocbFrmCD->SelectedKey().trimmed();
  if (form != QLatin1String("0") && !OfferNoValue(form))
    where += QStringLiteral(" and C.FRM_CD=") + DidQuoted(form);
  else
    where += QStringLiteral(" and not C.FRM_CD is NULL");
  return where;
}

QString TfrmDidGetOfferQMEMOptions::TeacherCondition(const QString& APrefix) const {
  // With no teacher selected the condition is left out. The key "NULL" matches both a database
  // NULL and an empty string. The prefix lets one method serve the joined query ("C.") and the
  // plain count on D_COURSES (empty prefix).
  if (ocbTchCD->ItemIndex() < 0) return {};
  const QString teacher = ocbTchCD->SelectedKey().trimmed();
  if (OfferNoValue(teacher)) return QStringLiteral(" and ((%1TCH_CD is NULL) or (%1TCH_CD = ''))").arg(APrefix);
  return QStringLiteral(" and %1TCH_CD=%2").arg(APrefix, DidQuoted(teacher));
}

void TfrmDidGetOfferQMEMOptions::FillForms() {
  const QString kept = ocbFrmCD->SelectedKey();
  QString where = QStringLiteral("OFR_CD=") + DidQuoted(OfrCD);
  const QString sem = ocbSem->SelectedKey().trimmed();
  if (sem != QLatin1String("0")) where += QStringLiteral(" and SEM=") + DidQuoted(sem);
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID12103001"), QStringLiteral("DISTINCT FRM_CD"), QStringLiteral("D_COURSES"), where,
                       QStringLiteral("FRM_CD"), rows))
    return;
  // An entry without a form reads as "0", put first whatever the
  // database's place of NULL; it goes when real forms are there too.
  QStringList keys;
  for (const QStringList& r : rows) {
    const QString k = OfferNoValue(r.value(0)) ? QStringLiteral("0") : r.value(0).trimmed();
    if (!keys.contains(k)) keys << k;
  }
  // The keys "2", "0", "5" first become "0", "2", "5" and then "2", "5". If "0" is the only key it
  // stays, so a course whose entries have no form still shows one item.
  if (keys.removeAll(QStringLiteral("0")) > 0) keys.prepend(QStringLiteral("0"));
  if (keys.size() > 1 && keys.first() == QLatin1String("0")) keys.removeFirst();
  ocbFrmCD->Clear();
  for (const QString& k : keys) ocbFrmCD->AddItem(DidDicName(QStringLiteral("DIC_CRSFRM"), k.toInt()), k);
  Reselect(ocbFrmCD, kept);
}

void TfrmDidGetOfferQMEMOptions::FillTeachers() {
  // The selection is read before the list is cleared. The condition below already holds the
  // current semester and form, so FillForms has to be finished by now.
  QString kept = ocbTchCD->ItemIndex() >= 0 ? ocbTchCD->SelectedKey() : QStringLiteral("0");
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID12103002"),
                       QStringLiteral("DISTINCT NullIF(C.TCH_CD, ' ') as TCH_CD,T.DEGREE,T.NAME,T.FORENAME"),
                       QStringLiteral("D_COURSES C left join E_TEACHERS T on C.TCH_CD=T.CODE"), EntriesCondition(),
                       QStringLiteral("TCH_CD"), rows))
    return;
  // The entries without a teacher first, whatever the database's place of
  // NULL; of two such rows the first goes.
  std::stable_partition(rows.begin(), rows.end(), [](const QStringList& r) { return BlankTeacher(r.value(0)); });
  if (rows.size() >= 2 && BlankTeacher(rows[0].value(0)) && BlankTeacher(rows[1].value(0))) rows.removeFirst();
  ocbTchCD->Clear();
  for (const QStringList& r : rows) {
    // The key comes from the entry's teacher code and the text from the joined teacher row, so the
    // two are tested separately.
    const QString key = OfferNoValue(r.value(0)) ? kOfferNull : r.value(0).trimmed();
    const QString text = OfferNoValue(r.value(2)) ? QStringLiteral(" - brak wpisu - ")
                                             : TOOL_GetDegreeName(r.value(1).trimmed()) + u' ' + r.value(2).trimmed() +
                                                   u' ' + r.value(3).trimmed();
    ocbTchCD->AddItem(text, key);
  }
  if (OfferNoValue(kept)) kept = kOfferNull;
  Reselect(ocbTchCD, kept);
}

void TfrmDidGetOfferQMEMOptions::FillBranches() {
  const QString kept = ocbBranch->SelectedKey();
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID12103003"), QStringLiteral("DISTINCT C.BRANCH"),
                       QStringLiteral("D_COURSES C left join E_TEACHERS T on C.TCH_CD=T.CODE"),
                       EntriesCondition() + TeacherCondition(QStringLiteral("C.")), QStringLiteral("C.BRANCH"), rows))
    return;
  ocbBranch->Clear();
  // "Wszystkie" is added before the query's rows, so the list is never empty and can stay enabled.
  // Codes without a value, and codes already listed after trimming, are skipped.
  ocbBranch->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  for (const QStringList& r : rows) {
    const QString code = r.value(0).trimmed();
    if (OfferNoValue(code) || ocbBranch->KeyItems().IndexOf(code) >= 0) continue;
    ocbBranch->AddItem(DidDicName(QStringLiteral("DIC_BRANCH"), code.toInt()), code);
  }
  ocbBranch->SelectItemByKey(kept.isEmpty() ? QStringLiteral("0") : kept);
  if (ocbBranch->ItemIndex() < 0) ocbBranch->SetItemIndex(0);
  ocbBranch->SetEnabled(true);
}

void TfrmDidGetOfferQMEMOptions::CountEntries() {
  QString where = QStringLiteral("OFR_CD=%1 and DEL='%2' and SEM=%3")
                      .arg(DidQuoted(OfrCD), OfferFalse(), DidQuoted(ocbSem->SelectedKey().trimmed()));
  const QString form = ocbFrmCD->SelectedKey().trimmed();
  if (!OfferNoValue(form)) where += QStringLiteral(" and FRM_CD=") + DidQuoted(form);
  where += TeacherCondition(QString());
  const QString branch = ocbBranch->SelectedKey().trimmed();
  if (!branch.isEmpty() && branch != QLatin1String("0")) where += QStringLiteral(" and BRANCH=") + DidQuoted(branch);
  // Negative results are raised to 0, and a count of 0 keeps OK disabled. The second count takes
  // the same condition and is compared with the first: with 12 and 15 the caption names 12 entries
  // within the user's rights and 3 outside them.
  Count = std::max(0, SQL::Count(QStringLiteral("ID"), QStringLiteral("D_COURSES"), where));
  const int all = std::max(0, SQL::Count_Ign(QStringLiteral("ID"), QStringLiteral("D_COURSES"), where));
  if (all <= Count)
    olCount->SetCaption(QStringLiteral("Obecnie wybrane opcje obejmują %1 rekordów (wpisów)").arg(Count));
  else
    olCount->SetCaption(QStringLiteral("Obecnie wybrane opcje obejmują %1 rekordów (wpisów) do których masz uprawnienia "
                                       "oraz %2 rekordów do których nie masz uprawnień.")
                            .arg(Count)
                            .arg(all - Count));
  UpdateOK();
}

void TfrmDidGetOfferQMEMOptions::UpdateOK() {
  const auto shows = [](TLigComboBox* ACombo) { return ACombo->ItemIndex() >= 0 && !ACombo->Text().isEmpty(); };
  aOK->SetEnabled(shows(ocbSem) && shows(ocbFrmCD) && shows(ocbTchCD) && Count != 0);
}

void TfrmDidGetOfferQMEMOptions::OKExecute() {
  // The state is worked out again before it is trusted, since the action may be started without
  // the button. A form that is not found in D_OFRFRM for this course ends the dialog with mrAbort,
  // so the caller gets "NULL". For closing "9" the user is asked, and a refusal leaves the dialog
  // open for another choice.
  UpdateOK();
  if (!aOK->Enabled()) return;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID12103004"), QStringLiteral("CLOSING"), QStringLiteral("D_OFRFRM"),
                       QStringLiteral("OFR_CD=%1 and CODE=%2")
                           .arg(DidQuoted(OfrCD), DidQuoted(ocbFrmCD->SelectedKey().trimmed())),
                       QString(), rows) ||
      rows.isEmpty()) {
    SetModalResult(mrAbort);
    return;
  }
  if (rows.first().value(0).trimmed() == QLatin1String("9") &&
      !MsgQuestion(QStringLiteral("<b>UWAGA:</b> Wybrana forma kursu ma wpisaną formę zakończenia||<rb>Bez "
                                  "klasyfikacji</rb> więc domyślnie ta forma nie powinna mieć żadnych ocen.||||Czy mimo "
                                  "wszystko przejść do edycji ocen?"),
                   true))
    return;
  SetModalResult(mrOk);
}

void TfrmDidGetOfferQMEMOptions::Prepare(const QString& ASem, const QString& AFrm, const QString& ATch) {
  // The flag keeps OnChange from starting a cascade while the lists are being set up. Each given
  // value is selected straight after its own list is filled, because the next list's query reads
  // that selection. A blank argument leaves the selection the fill made.
  FCascading = true;
  FillBatchSemesterCombo(ocbSem, false);
  if (!ASem.trimmed().isEmpty()) ocbSem->SelectItemByKey(ASem.trimmed());
  FillForms();
  if (!AFrm.trimmed().isEmpty()) ocbFrmCD->SelectItemByKey(AFrm.trimmed());
  FillTeachers();
  if (!ATch.trimmed().isEmpty()) ocbTchCD->SelectItemByKey(ATch.trimmed());
  FillBranches();
  CountEntries();
  FCascading = false;
}

QString TfrmDidGetOfferQMEMOptions::Result() const {
  // The order is fixed, as the marks editor takes the parts by position. Semester 41, form 2, no
  // teacher and all branches give "41{#}2{#}NULL{#}0".
  return QStringList{ocbSem->SelectedKey().trimmed(), ocbFrmCD->SelectedKey().trimmed(), ocbTchCD->SelectedKey().trimmed(),
                     ocbBranch->SelectedKey().trimmed()}
      .join(QStringLiteral("{#}"));
}

QString GetOfferQMEOptions(TComponent* AOwner, const QString& AOfrCD, const QString& ASName, const QString& ASem,
                           const QString& AFrm, const QString& ATch) {
  TFreeOnExit<TfrmDidGetOfferQMEMOptions> guard(Make<TfrmDidGetOfferQMEMOptions>(AOwner));
  TfrmDidGetOfferQMEMOptions* f = guard.Form;
  // The offer code has to be set before Prepare, since the queries filter by it. The guard frees
  // the form on leaving, so the result is built while the form still exists, and any modal result
  // but mrOk becomes "NULL".
  f->OfrCD = AOfrCD.trimmed();
  f->Count = 0;
  f->olOffer->SetCaption(AOfrCD.trimmed() + QStringLiteral(" / ") + ASName.trimmed());
  f->Prepare(ASem, AFrm, ATch);
  if (f->ShowModal() != mrOk) return kOfferNull;
  return f->Result();
}
