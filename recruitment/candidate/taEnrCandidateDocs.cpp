// The candidate's document pages: the interview count, the return documents
// printout, the information-source dictionary, the contract number and
// printout, and the results following the kind of school-leaving exam.
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/windows/DicEditor.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "printouts/engine/Variable.h"
#include "printouts/engine/VariableCUBE.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/frames/taEwdFramePersonal.h"
#include "students/frames/taEwdFrameSSchool.h"

namespace {

// Reads a whole number from text with blanks around it: " 12 " gives 12, while "" or "12a" gives
// ADefault, so a caller can tell a missing id by choosing a default no real id has.
int DocsInt(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

// The variables of each printout are filed under a group name of their own, which is what lets the
// click handlers take them out again together once printing is over.
const char* const ReturnDocumentsGroup = "VARGRP_ENR_RETURN_DOCS";
const char* const ContractGroup = "VARGRP_CONTR";

}  // namespace

// Counts the rows of E_STUDENTS that are marked for an interview and whose interview time equals
// the chosen moment exactly. The number stays in LastInterviewCount and is shown to the user.
void TfrmEnrCandidateAE::btnCountCandidatesClick() {
  // The moment picked, or the server's time when none is.
  TDateTime when = StrToDateTimeDef(odtfInterviewTime->PickedDate() + u' ' + odtfInterviewTime->PickedTime(), TDateTime(0));
  // Empty or unreadable text has become TDateTime(0) at this point, so both cases fall back to the
  // server's clock.
  if (when.Value() <= 0) when = TFunctions::GetServerTime();
  const QString moment = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.z"), when);
  LastInterviewCount = SQL::Count(QStringLiteral("ID"), QStringLiteral("E_STUDENTS"),
                                  QStringLiteral("TD_INTERVIEW='%1' AND ENR_IVIEW_TIME='%2'").arg(Bool2Char(true), moment));
  MsgInfo(QStringLiteral("<B>Rozmowa kwalifikacyjna</B>||Data: <B>") + odtfInterviewTime->PickedDate() +
          QStringLiteral("</B> Godzina: <B>") + odtfInterviewTime->PickedTime() +
          QStringLiteral("</B>||Liczba zapisanych kandydatów: <B>") + QString::number(LastInterviewCount) +
          QStringLiteral("</B>"));
}

// Prints from the candidate's stored row, not from the inputs on the form. That is why pending
// changes must be saved first, and why refusing or failing to save ends the printout.
void TfrmEnrCandidateAE::btnPrintDocumentsClick() {
  // 1.
  bool saved = false;
  if (Modified()) {
    if (!MsgQuestion(QStringLiteral("Dane kandydata zostały zmienione!||Czy chcesz zapisać dane i kontunuować "
                                    "przygotowywanie wydruku?")))
      return;
    if (!aSaveExecute()) return;
    saved = true;
  }
  // The id is taken after the possible save, not before it. Text that is no number becomes 0 and
  // stops here together with zero and negative ids.
  const int id = DocsInt(WhoID, 0);
  if (id <= 0) return;
  // 2. The candidate's fields.
  QString fields = TASettings() ? TASettings()->RecrTypeFields() : QString();
  // A blank list in the settings, or no settings object at all, means the full list of student
  // fields.
  if (fields.trimmed().isEmpty()) fields = StudentAllFields;
  QStringList names{QStringLiteral("S.ID")};
  // Builds the column list with S.ID in front and each name once: "name, NAME,id" ends as
  // S.ID,S.NAME, because names are trimmed and put in capitals before they are compared.
  for (const QString& f : fields.split(u',', Qt::SkipEmptyParts)) {
    const QString name = QStringLiteral("S.") + f.trimmed().toUpper();
    if (!names.contains(name)) names << name;
  }
  const QString group = QString::fromLatin1(ReturnDocumentsGroup);
  // Takes the variables out on whichever way the method is left. They must survive until the
  // template has been printed, so the removal hangs on the scope and not on the end of the filling
  // loop. The guard holds group by reference, so group has to be declared before it.
  const auto removeGroup = qScopeGuard([&group] { VariableCUBE().RemoveVariablesInGroup(group); });
  TDbTable data(QStringLiteral("E_STUDENTS S"), names.join(u','), QStringLiteral("S.ID"),
                QStringLiteral("(S.ID in ('%1')) and (S.REC_KIND in (3,103))").arg(id),
                QStringLiteral("S.ID"));
  data.SetTableMode(tmSimple);
  data.SetSQLCountWhenRead(false);
  // 3.
  if (data.ReadFromTable(QStringLiteral("Wczytywanie danych..."))) {
    ShowWaitWindow(QStringLiteral("Przygotowywanie danych..."));
    // The index c addresses both names and the columns read from the table, so the two must keep
    // the same order.
    for (int c = 0; c < names.size(); ++c) {
      // Cuts the leading "S." off, so S.ENR_IVIEW_TIME becomes the variable ENR_IVIEW_TIME.
      const QString name = names[c].mid(2).replace(u'.', u'_');
      QStringList values;
      for (int r = 0; r < data.Count(); ++r) {
        QString v = data.GetCellView_SL(r, c).toString();
        if (IsEmptyOrNULL(v)) v.clear();
        // The suffix is nine characters long with its blank: "2024-05-01 00:00:00" becomes
        // "2024-05-01", while a value with a real time of day is left whole.
        if (v.endsWith(QLatin1String(" 00:00:00"))) v.chop(9);
        if (TOOL_IsEwdNumericField(name)) v.replace(u'.', FormatSettings().DecimalSeparator);
        values << v;
      }
      // One variable carries the whole column, a line for each row, so the lists added below must
      // have a line for each row too.
      VariableCUBE().AddVariableDBList(name, values.join(u'\n'), group);
      // Templates also get the interview's date and time apart: "2024-05-10 09:30:00" gives
      // "2024-05-10" and "09:30". A value without a blank goes whole into the date and leaves the
      // time empty.
      if (name == QLatin1String("ENR_IVIEW_TIME")) {
        QStringList dates, times;
        for (const QString& v : values) {
          const qsizetype blank = v.indexOf(u' ');
          dates << (blank < 0 ? v : v.left(blank));
          times << (blank < 0 ? QString() : v.mid(blank + 1, 5));
        }
        VariableCUBE().AddVariableDBList(QStringLiteral("ENR_IVIEW_LDATE"), dates.join(u'\n'), group);
        VariableCUBE().AddVariableDBList(QStringLiteral("ENR_IVIEW_LTIME"), times.join(u'\n'), group);
      }
      // The account is not a column of the table; it is looked up for each id, in the order of the
      // ID list, so that line n of both lists belongs to the same candidate.
      if (name == QLatin1String("ID")) {
        QStringList accounts;
        for (const QString& owner : values) {
          bool active = false;
          QString account;
          TOOL_GetVirtualAccount(QStringLiteral("00"), owner.trimmed(), active, account);
          accounts << account;
        }
        VariableCUBE().AddVariableDBList(QStringLiteral("VACC_DEFAULT"), accounts.join(u'\n'), group);
      }
    }
    VariableCUBE().AddVariableString(QStringLiteral("ENR_PRINTOUT_TITLE"), QStringLiteral("Lista kandydatów"), group);
    HideWaitWindow();
  }
  // 4.
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("5"), QStringLiteral("!146"), 0);
  // 5.
  if (WinType == wtEdit && !saved) Close();
}

// Lets the user edit the dictionary, then refills the combo from it and puts the earlier choice
// back.
void TfrmEnrCandidateAE::btnNewInfSourceClick() {
  EditConfigurableDictionary(QStringLiteral("DIC_ENRINFSOURCE"));
  // Has to come before GetByName below, so that the combo is filled from the dictionary as just
  // edited and not from a copy held since before.
  TDicManager::GetInstance().Invalidate(QStringLiteral("DIC_ENRINFSOURCE"));
  // The key is noted before the refill because the items are replaced there; an index could point
  // at another entry afterwards.
  const QString key = ocbInfSource->ItemIndex() < 0 ? QString() : ocbInfSource->SelectedKey();
  TOOL_FillComboFromGenericDic(ocbInfSource, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_ENRINFSOURCE")),
                               false, false, false, QString(), QString(), -1);
  if (!key.isEmpty()) ocbInfSource->SelectItemByKey(key);
}

// Builds the contract number from the study system, the major and the PESEL number, and puts it in
// the input; this method stores nothing in the database.
void TfrmEnrCandidateAE::btnCntrNoGenClick() {
  TframeStudentGeneral* g = frameStudentGeneral;
  // Both flags start as false and toInt runs only for a selected item, so an empty choice and a
  // key that is no number end in the same error message.
  bool ssysOk = false, mjrOk = false;
  const int ssys = g->ocbSSys->ItemIndex() < 0 ? 0 : g->ocbSSys->SelectedKey().trimmed().toInt(&ssysOk);
  const int mjr = g->ocbMjr->ItemIndex() < 0 ? 0 : g->ocbMjr->SelectedKey().trimmed().toInt(&mjrOk);
  if (!ssysOk || !mjrOk) {
    MsgError(QStringLiteral("Nie można zbudować numeru umowy: wybierz kierunek i system studiów."));
    return;
  }
  QString number;
  TOOL_MakeContractNo(ssys, mjr, frameStudentPersonal->ePESEL->Text().trimmed(), number);
  eCntrNumber->SetText(number);
}

void TfrmEnrCandidateAE::aContractPrintUpdate() {
  if (btnCntrPrint) btnCntrPrint->SetEnabled(!Modified());
}

// Prints the contract from the rows of LigGrid turned into variables, which live in the group
// until the guard removes them on leaving.
void TfrmEnrCandidateAE::btnCntrPrintClick() {
  // The same condition that aContractPrintUpdate applies to the button, checked again at the click
  // itself.
  if (Modified()) return;
  const QString group = QString::fromLatin1(ContractGroup);
  const auto removeGroup = qScopeGuard([&group] { VariableCUBE().RemoveVariablesInGroup(group); });
  if (!LigGrid || !TOOL_AddGridDataToVariables(LigGrid, QString(), QString(), QString(), group)) {
    MsgError(QStringLiteral("Błąd przygotowania listy do wydruku!"));
    return;
  }
  // The birth dates without their time of day.
  if (const TVariable* v = VariableCUBE().FindVariable(QStringLiteral("BIRTH_DATE")); v && v->SL) {
    QStringList dates;
    // Ten characters are the date part: "1999-04-02 00:00:00" becomes "1999-04-02". The shortened
    // list is built in full first and then added under the same name and group.
    for (int i = 0; i < v->SL->Count(); ++i) dates << (*v->SL)[i].left(10);
    VariableCUBE().AddVariableDBList(QStringLiteral("BIRTH_DATE"), dates.join(u'\n'), group);
  }
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("5"), QStringLiteral("!147"), 0);
}

// Passes the chosen kind of exam to the record before UpdateExams runs. The record's GCSE_TYPE is
// also what the dialog for adding points receives.
void TfrmEnrCandidateAE::frameStudentSSchoolcmbGcseTypeChange() {
  if (!FEnrRecord) return;
  TLigComboBox* c = frameStudentSSchool->cmbGcseType;
  // No selection is stored as "0", not as an empty text.
  FEnrRecord->SetValue(QStringLiteral("GCSE_TYPE"), c->ItemIndex() < 0 ? QStringLiteral("0") : c->SelectedKey().trimmed());
  UpdateExams();
}
