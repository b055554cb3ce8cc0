/*
 * Carries out the operations of the teacher list, from mail, SMS and printing to account locking
 * and the recount of duty. An operation name arrives through TeacherOperationHook; the handler set
 * by InstallTeacherMessaging turns it into a call, or passes an unknown name to the handler that
 * was there before. A typical operation reads the grid's selected rows through SelectionTable,
 * gives up on a null table, and then either hands the rows to a dialog or writes E_TEACHERS
 * itself. Messages and new passwords share TeacherRecipients, and the mail manager comes back to
 * PrintTeachers to generate its messages.
 */
#include "messaging/Messaging.Teachers.h"

#include <QDir>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <cmath>
#include <functional>
#include <map>

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/DbConvert.h"
#include "messaging/Emails.Generate.h"
#include "messaging/Mail.Manager.h"
#include "messaging/SMS.Send.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Timers.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/Auth.Permission.h"
#include "security/Messaging.Recipients.h"
#include "security/User.Accounts.GUI.h"
#include "security/taDBAccess.h"
#include "security/taGeneratePassword.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "students/exchange/Polon.ReportImporter.h"
#include "teachers/register/taDidTeachersChangeData.h"
#include "teachers/register/taFrameTeachersList.h"

namespace Messaging {

namespace {

// The person kind of a teacher in the generic user keys.
constexpr int kWhoTeacher = 4;

// Holds the handler that was in place before the installation. It returns a reference to a
// function-local static, so installing and removing can assign through it and the object is
// created on first use.
std::function<void(TFrameTeachersList*, const QString&)>& PreviousHook() {
  static std::function<void(TFrameTeachersList*, const QString&)> hook;
  return hook;
}

// The teacher list as the mail manager's handler: a corrected address goes
// into the teacher's row.
class TTeachersMailHandler : public IMessageHandling {
public:
  explicit TTeachersMailHandler(TFrameTeachersList* AFrame) : FFrame(AFrame) {}
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override {
    // The field name becomes the column name of the update, so anything but the two known address
    // columns is refused before a statement is built.
    if (AAddressField != QLatin1String("EMAIL") && AAddressField != QLatin1String("EMAIL1")) return false;
    return UPDATE_1(QStringLiteral("E_TEACHERS"), AAddressField, AAddress, QStringLiteral("ID=%1").arg(AID));
  }
  // The messages: the chosen teachers printed through the mail templates.
  void MessagesGenerator() override { PrintTeachers(FFrame, 1); }
  void MessagePreparation(TObject*) override {}

private:
  // Borrowed, not owned: the frame has to outlive the handler.
  TFrameTeachersList* FFrame;
};

}  // namespace

void TeachersMail(TFrameTeachersList* AFrame) {
  auto rows = SelectionTable(AFrame->gTeachers, QStringLiteral("CODE"),
                             QStringLiteral("ID, %1 as WHO, EMAIL,NAME,FORENAME").arg(kWhoTeacher),
                             QStringLiteral("Przygotowywanie danych."), QStringLiteral("CODE"), drmDistinct, QString());
  if (!rows) return;
  // The handler lives on this function's stack and is passed by address, so the mail manager may
  // use it just until this function returns. The rows, in contrast, are moved and belong to the
  // manager from then on.
  TTeachersMailHandler handler(AFrame);
  ShowMailManager(&handler, std::move(rows), QString(), true, QStringLiteral("ID"), msInterior,
                  QStringLiteral("EMAIL"));
}

// APhoneColumn is pasted into the SQL text as a column name, so it has to be a fixed name from the
// code, never user input. The column is renamed to MOBILE, which lets the private and the duty
// phone take the same path through GenericUsersOfTable.
void TeachersSMS(TFrameTeachersList* AFrame, const char* APhoneColumn) {
  auto rows = SelectionTable(AFrame->gTeachers, QStringLiteral("T.ID as WHO_ID"),
                             QStringLiteral("T.EMAIL as EMAIL, T.%1 as MOBILE, T.CODE as IDFIELD,T.NAME as NAME, "
                                            "T.FORENAME as FORENAME , %2 as WHO")
                                 .arg(QString::fromLatin1(APhoneColumn))
                                 .arg(kWhoTeacher),
                             QStringLiteral("Przygotowywanie danych."), QStringLiteral("T.ID"), drmDistinct, QString());
  if (!rows) return;
  ShowSMSSend(GenericUsersOfTable(*rows));
}

// Gives the dialog the grid's table and condition instead of fetched rows, then reads the outcome
// from its counters. A negative Generated ends silently, no failures means a message and a
// refreshed grid, and otherwise the user may load the error report into the list.
void TeachersGenerateEmails(TFrameTeachersList* AFrame) {
  std::unique_ptr<TfrmGenerateEmails> form(Make<TfrmGenerateEmails>(nullptr));
  form->SQL_SelWhere = AFrame->gTeachers->SQL_SelectionWhere();
  form->SQL_SelTable = AFrame->gTeachers->SQL_Table;
  form->UpdateTable = QStringLiteral("E_TEACHERS");
  form->UpdateKey = QStringLiteral("ID");
  form->Prepare();
  form->ShowModal();
  if (form->Generated < 0) return;
  if (form->Failed == 0) {
    MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.||Ilość wygenerowanych adresów e-mail: [b] %2[/b]")
                .arg(QStringLiteral("generowanie adresów e-mail"))
                .arg(form->Generated));
    AFrame->gTeachers->Refresh();
    return;
  }
  QString local;
  if (!form->RaportPath.isEmpty()) {
    bool fetched = false;
    local = TFunctions::SaveFileFromServer(form->RaportPath, ProgramFolder.isEmpty() ? QDir::tempPath() : ProgramFolder,
                                           &fetched);
    // An empty path stands for a report that could not be fetched; it is tested again after the
    // question, where it becomes an error message.
    if (!fetched) local.clear();
  }
  if (!MsgQuestion(QStringLiteral("Wystąpiły błędy: [b]%1[/b]. Załadowac raport błędów?").arg(form->Failed))) return;
  // The old error map goes first, so a failed import leaves the list without marks instead of with
  // those of an earlier run.
  AFrame->SetErrorMap(nullptr);
  try {
    // Thrown so that a missing report and a failed import end in the same error message below.
    if (local.isEmpty()) throw Exception(QStringLiteral("Nie udało się pobrać raportu błędów"));
    AFrame->SetErrorMap(TReportImporter::Import(AFrame->gTeachers, QStringLiteral("T.ID"), QStringLiteral("E_TEACHERS"),
                                                local));
  } catch (const Exception& e) {
    MsgError(e.Message());
  }
}

// Works on the grid's current row, not on the selection. The row needs an ID, then the delete
// right for its code is checked, and the question comes last, so a user without the right is not
// asked to confirm.
void DeleteCurrentTeacher(TFrameTeachersList* AFrame) {
  TLigGrid* g = AFrame->gTeachers;
  if (g->CachedRowsCurrent() == 0) return;
  const int row = g->CurrentRow();
  if (g->GetCell(QStringLiteral("ID"), row).trimmed().isEmpty()) return;
  const QString code = g->GetCell(QStringLiteral("CODE"), row).trimmed();
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("E_TEACHERS"),
                                       QStringLiteral("CODE=") + QuotedStr(code), true))
    return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć wybranego prowadzącego?"))) return;
  QString reply;
  // The cascade reports success by a positive result; zero and negative results both count as
  // failure, and the grid is then left as it was.
  if (SQLDeleteCascade(QStringLiteral("E_TEACHERS"), code, reply) > 0)
    g->Refresh();
  else
    MsgError(QStringLiteral("Usuwanie prowadzącego nie powiodło się!"));
}

// Locks or unlocks the accounts of the whole selection with one update over a list of IDs. Unlike
// its neighbours it reports a null selection table as an error.
void TeachersAccountsActive(TFrameTeachersList* AFrame) {
  const QString operation = QStringLiteral("Grupowe blokowanie/odblokowywanie kont");
  const QString failed = QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(operation);
  auto rows = SelectionTable(AFrame->gTeachers, QStringLiteral("ID"), QString(), QStringLiteral("Przygotowywanie danych."),
                             QStringLiteral("ID"), drmNormal, QString());
  if (!rows) {
    MsgError(failed);
    return;
  }
  QStringList ids;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    bool ok = false;
    const qint64 id = rows->GetFieldCurRec(1).trimmed().toLongLong(&ok);
    // The number is written back from its parsed value, so the IN list below holds whole numbers
    // and nothing else. A row whose ID does not parse is skipped and is not counted in the
    // question either.
    if (ok) ids << QString::number(id);
  }
  if (ids.isEmpty()) return;
  int choice = 0;
  if (!GetValueChoice(choice, QStringLiteral("Zaznaczeni: [b]%1[/b].").arg(ids.size()) + QStringLiteral(" Wybierz operację:"),
                      QStringLiteral("Odblokuj konto"), QStringLiteral("Zablokuj konto")))
    return;
  // Choice 0 is the first option, unlocking, and sets the flag to true; the other option sets it
  // to false.
  if (UPDATE_1(QStringLiteral("E_TEACHERS"), QStringLiteral("ACCOUNT_ACTIVE"), choice == 0 ? DBCharTrue() : DBCharFalse(),
               QStringLiteral("ID IN (%1)").arg(ids.join(u','))))
    MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(operation));
  else
    MsgError(failed);
}

// Fills the variable store with the selection's table, condition, order and column lists, then
// opens the template choice, which works from these variables. The mode selects the template
// arguments: 1 is the call from the mail manager, and any other value prints. Null rows end
// silently, while an empty selection gets a warning.
void PrintTeachers(TFrameTeachersList* AFrame, int AMode) {
  const QString group = QStringLiteral("VARGRP_DIDTEACHERS");
  TLigGrid* g = AFrame->gTeachers;
  TVariableCUBE& store = VariableCUBE();
  // Whatever happens, the group and the single variables the templates set
  // go; first, for diagnosis, the group is written out.
  auto cleanup = qScopeGuard([&store, &group] {
    // The dump has to come before the removal, or there would be nothing left to write. An
    // Exception from saving is caught here because the guard runs in a destructor, where an
    // escaping exception would end the program.
    if (TDebug::Instance().Debug) try {
        TDebug::Instance().SaveToFile(store.SerializeToString(group).split(u'\n'), QStringLiteral("Teachers.csv"));
      } catch (const Exception& e) {
        MsgError(e.Message());
      }
    store.RemoveVariablesInGroup(group);
    // These names are removed one by one, since variables set outside the group are not reached by
    // the group removal above.
    for (const char* name : {"NAME_FORENAME", "FAC_YEAR", "ALBUM", "UTS_CD", "OFR_CD", "SNAME", "SEM", "TEACHER",
                             "TCH_CD", "TIME_PLC", "OWNER", "SUBTYPE"})
      store.RemoveVariable(QString::fromLatin1(name));
  });
  QString order = g->SQL_Order();
  // Drops the table alias from the order, so \"T.NAME, T.CODE\" becomes \"NAME, CODE\". The same
  // text serves the templates and the query below.
  order.remove(QStringLiteral("T."));
  store.AddVariableString(QStringLiteral("PRN_TEACHERS_TABLE"), g->SQL_Table, group);
  store.AddVariableString(QStringLiteral("PRN_TEACHERS_WHERE"), g->SQL_SelectionWhere(), group);
  store.AddVariableString(QStringLiteral("PRN_TEACHERS_ORDER"), order, group);
  std::unique_ptr<TDbTable> rows = SelectionTable(
      g, QStringLiteral("CODE"),
      QStringLiteral("IDKEY,DUNV,DFAC,DINS,DEGREE,NAME,FORENAME,PREVNAME,STATUS,ENG,DUTY,DUTY_CX,DUTY_COR,DUTY_LOW,"
                     "OVERDUTY,ZIP,PLACE,STREET,PHONE_PRIV,PHONE_DUTY,EMAIL,NIP,CONSULT,FINNO,PHOTO_ID,PESEL"),
      QStringLiteral("Przygotowywanie danych"), order, drmNormal, QString());
  if (rows && rows->Count() > 0) {
    AddDBListsFromDBTable(rows.get(), QString(), group, QStringLiteral("---"), QString());
    store.AddVariableString(QStringLiteral("SUBTYPE"), QStringLiteral("6"), group);
    // The numbers in the program's decimal separator.
    for (const char* column : {"DUTY", "DUTY_CX", "OVERDUTY"}) {
      QStringList values;
      for (rows->First(); !rows->Eof(); rows->NextRow()) {
        const QString v = rows->GetFieldCurRecN(QString::fromLatin1(column)).trimmed();
        values << (v.isEmpty() || v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QStringLiteral("---")
                                                                                             : QString(v).replace(u'.', u','));
      }
      store.AddVariableDBList(QString::fromLatin1(column), values.join(QStringLiteral("\r\n")), group);
    }
    TOOL_AddDidUnitNamesVariable(QStringLiteral("DUNV"), QStringLiteral("DFAC"), QStringLiteral("DINS"),
                                 QStringLiteral("DDESC"), group);
    if (AMode == 1)
      TOOL_ChooseTemplAndPrint(AFrame, QStringLiteral("4"), QStringLiteral("21"), 1);
    else
      TOOL_ChooseTemplAndPrint(AFrame, QStringLiteral("4"), QStringLiteral("6, 100"), 0);
  } else if (rows) {
    MsgWarning(QStringLiteral("Brak danych do wydruku!"));
  }
}

namespace {

// The chosen teachers as recipients (kind 2, names in name capitalisation):
// for a message by code, skipping those without a name and the repeated;
// for new passwords every row, with the portal login, PESEL, e-mail and
// degree.
void TeacherRecipients(TDbTable& ARows, bool APasswords, TRecipientList& AList) {
  // Reads a column of the current row trimmed, with the text \"null\" in any case turned into an
  // empty string, so the tests for empty names below also catch database nulls.
  const auto text = [&ARows](const char* AName) {
    const QString v = ARows.GetFieldCurRecN(QString::fromLatin1(AName)).trimmed();
    return v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : v;
  };
  for (ARows.First(); !ARows.Eof(); ARows.NextRow()) {
    auto r = std::make_unique<TRecipient>();
    r->FType = 2;
    r->FUserID = text("ID").toInt();
    r->FName = StrAsSurname(text("NAME"));
    r->FForename = StrAsSurname(text("FORENAME"));
    if (APasswords) {
      r->FLogin = QStringLiteral("t") + text("CODE");
      r->FNumber = StrAsSurname(text("PESEL"));
      r->FEmail = text("EMAIL");
      r->FTitle = text("DEGREE").toInt();
    } else {
      // FNumber carries the code here but the PESEL in password mode. It is set before Contains is
      // asked, so the comparison gets the filled recipient.
      r->FNumber = text("CODE");
      // Skipping drops the unique_ptr and frees the recipient; one that is kept is moved into the
      // list, which then owns it.
      if ((r->FName.isEmpty() && r->FForename.isEmpty()) || AList.Contains(*r)) continue;
    }
    AList.Add(std::move(r));
  }
}

}  // namespace

void TeachersInternalMessage(TFrameTeachersList* AFrame) {
  // Without an installed sender there is nothing to deliver to, so the operation ends before the
  // selection is read.
  if (!SendToListHook) return;
  auto rows = SelectionTable(AFrame->gTeachers, QStringLiteral("T.CODE"), QStringLiteral("T.ID, T.NAME, T.FORENAME"),
                             QStringLiteral("Przygotowywanie danych."), QString(), drmNormal, QString());
  if (!rows) return;
  // The limit is checked against the selected rows, before nameless and repeated ones are dropped,
  // so a selection over the limit is refused even if fewer recipients would remain.
  if (rows->Count() > MaxInternalMessageUsers) {
    MsgWarning(QStringLiteral("Przkroczono maksymalną liczbę użytkowników: [b]%1[/b].").arg(MaxInternalMessageUsers) +
               QStringLiteral("||Aby wysłać wiadomość do większej grupy utwórz ogłoszenie."));
    return;
  }
  TRecipientList list;
  TeacherRecipients(*rows, false, list);
  if (list.Count() > 0) SendToListHook(list);
}

void TeachersClearDuty(TFrameTeachersList* AFrame) {
  if (!MsgQuestion(QStringLiteral("Czy zerować pensum i nadgodziny?||||<RB>Operacja jest nieodwracalna.</RB>"))) return;
  // The table carries the alias T because the grid's condition is used as it stands and may name
  // its columns with that prefix. A single statement clears the selection, so no rows are fetched
  // first.
  if (!UPDATE(QStringLiteral("E_TEACHERS T"), QStringLiteral("DUTY = 0, OVERDUTY = 0"),
              AFrame->gTeachers->SQL_SelectionWhere()))
    return;
  AFrame->gTeachers->Refresh();
  MsgInfo(QStringLiteral("Operacja zakończona."));
}

void TeachersSimpleERP() {
  // Nothing is sent: the connection is never made.
  ShowWaitWindow(QStringLiteral("Nawiązywanie połączenia z Simple ERP..."));
  // bounded(6000) yields 0 to 5999, so the wait lasts between 3000 and 8999 milliseconds, and the
  // calling thread is blocked meanwhile.
  Sleep(3000 + int(QRandomGenerator::global()->bounded(6000)));
  MsgError(QStringLiteral("Brak połączenia z Simple ERP"));
  HideWaitWindow();
}

void TeachersGroupChange(TFrameTeachersList* AFrame) {
  TLigGrid* g = AFrame->gTeachers;
  auto rows = SelectionTable(g, QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("Przygotowywanie danych"),
                             QString(), drmNormal, QString());
  if (!rows) return;
  // The form gets a plain pointer to the rows. They are declared before it and therefore outlive
  // it.
  std::unique_ptr<TfrmDidTeachersChangeData> form(Make<TfrmDidTeachersChangeData>(AFrame));
  form->SQL_Table = g->SQL_Table;
  form->SQL_GroupSelect = g->SQL_SelectionWhere();
  if (form->ShowModal(rows.get()) == mrOk) g->Refresh();
}

void TeachersRenewPasswords(TFrameTeachersList* AFrame) {
  auto rows = SelectionTable(AFrame->gTeachers, QStringLiteral("T.CODE"),
                             QStringLiteral("T.ID, T.NAME, T.FORENAME, T.PESEL, T.EMAIL, T.DEGREE"),
                             QStringLiteral("Przygotowywanie danych."), QString(), drmNormal, QString());
  if (!rows) return;
  TRecipientList list;
  TeacherRecipients(*rows, true, list);
  if (list.Count() > 0) GeneratePasswords(list);
}

void TeachersPermissions(TFrameTeachersList* AFrame) {
  auto rows = SelectionTable(AFrame->gTeachers, QStringLiteral("CODE"), QStringLiteral("ID"),
                             QStringLiteral("Przygotowywanie danych."), QString(), drmNormal, QString());
  if (rows) {
    QList<int> ids;
    for (rows->First(); !rows->Eof(); rows->NextRow()) {
      bool ok = false;
      const int id = rows->GetFieldCurRecN(QStringLiteral("ID")).trimmed().toInt(&ok);
      // IDs that do not parse are skipped; if none is left, the permission dialog is not opened.
      if (ok) ids << id;
    }
    if (!ids.isEmpty()) TPermission::ChangePermission(QStringLiteral("teacher"), ids);
  }
  // Runs even when the selection could not be read or held no valid ID.
  AFrame->acApplyFilterExecute();
}

namespace {

// A number read from a row; 0 for a null, a blank or a text that is no number.
double NumberOr0(const QString& AText) {
  const QString t = AText.trimmed();
  if (t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return 0;
  try {
    return SQLFloatStr(t).toDouble();
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// Sums each teacher's class hours weighted by the overbase factor, corrects the sum by registry
// events, and takes off the share of the yearly norm to get the overtime. The rows are grouped by
// teacher, so one pass handles each code once and writes DUTY and OVERDUTY. Each teacher is
// updated separately, not within one transaction opened here.
void TeachersRecountDuty(TFrameTeachersList* AFrame) {
  QString answer;
  TOOL_ChooseSemester(QStringLiteral("Wybierz semestr, dla którego wyliczyć obciążenia i nadgodziny"), QString(),
                      QString(), true, QString(), answer);
  // The answer has the form count, marker, codes: \"2{#}5,6\" gives n = 2 and the codes 5 and 6.
  // Without the marker there is no choice to work on. The 3 added to the position below is the
  // marker's length.
  const qsizetype sep = answer.indexOf(QStringLiteral("{#}"));
  if (sep < 0) return;
  const int n = answer.left(sep).trimmed().toInt();
  // The codes go into the statements: whole numbers only.
  QStringList semesters;
  for (const QString& c : answer.mid(sep + 3).split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int code = c.trimmed().toInt(&ok);
    // One code that does not parse abandons the whole recount, since leaving it out would give
    // sums over fewer semesters than n says.
    if (!ok) return;
    semesters << QString::number(code);
  }
  if (semesters.isEmpty()) return;
  const QString codes = semesters.join(u',');
  const bool zeroNegative = MsgQuestion(QStringLiteral("Zerować ujemne nadgodziny?||||<NIE> - ujemne wartości zostaną bez zmian."));
  TLigGrid* g = AFrame->gTeachers;
  // The semester test stands in the join condition, not in the selection. A teacher without
  // classes in those semesters therefore still gets a row, with a null sum that is read as 0, and
  // is recounted too.
  TDbTable teachers(QStringLiteral("E_TEACHERS T LEFT JOIN D_UTSTCH UT ON (T.CODE=UT.TCH_CD AND SEM IN (%1)) LEFT JOIN "
                                   "DIC_OVERBASE OB on (OB.CD=UT.CX)")
                        .arg(codes),
                    QStringLiteral("SUM(HR*OB.CX) AS PENS, ENG, DUTY_CX, DUTY_COR, DUTY_LOW"),
                    QStringLiteral("T.CODE AS CODE"), g->SQL_SelectionWhere(), QStringLiteral("T.CODE"), false,
                    QStringLiteral("T.CODE, ENG, DUTY_CX, DUTY_COR, DUTY_LOW"));
  teachers.SetTableMode(tmSimple);
  if (!teachers.ReadFromTable(QStringLiteral("Wczytywanie danych prowadzących..."))) return;
  if (teachers.Count() == 0) return;
  // The yearly norm of each engagement.
  std::map<int, double> norms;
  if (auto eng = QuickSELECTToTable(QStringLiteral("DIC_TCHENG"), QStringLiteral("CD|PNS"), QString(), 0))
    for (eng->First(); !eng->Eof(); eng->NextRow())
      norms[eng->GetFieldCurRec(1).trimmed().toInt()] = NumberOr0(eng->GetFieldCurRec(2));
  const auto number = [&teachers](const char* AName) {
    return NumberOr0(teachers.GetFieldCurRecN(QString::fromLatin1(AName)));
  };
  ProgressStart(QStringLiteral("Obliczanie pensum i nadgodzin..."), true, teachers.Count());
  for (teachers.First(); !teachers.Eof(); teachers.NextRow()) {
    // Stopping ends the loop between two teachers; those already written keep their new values.
    // The progress display has to be closed on each way out of the loop.
    if (ProgressAborted()) {
      ProgressFinish();
      return;
    }
    const QString code = teachers.GetFieldCurRecN(QStringLiteral("CODE")).trimmed();
    double load = number("PENS");
    auto events = SELECTToTable(QStringLiteral("ID02030005"), QStringLiteral("E_TEACHERS_EWD_EVENTS"),
                                QStringLiteral("ID,EWD_KIND,HRS"),
                                QStringLiteral("TCH_CD = %1 AND SEM IN (%2) AND HRS <> 0 AND EWD_KIND IN (1, 2)")
                                    .arg(QuotedStr(code), codes),
                                QString());
    // A failed read of the events does not stop the recount: after the message the teacher is
    // calculated from the class hours alone.
    if (!events) {
      MsgError(QStringLiteral("Błąd odczytu zdarzeń ewidencyjnych prowadzącego!||Nie zostaną one uwzględnione przy "
                              "obliczaniu pensum."));
    } else {
      for (events->First(); !events->Eof(); events->NextRow()) {
        // Hours lose their fraction before they count, so 10.5 becomes 10. With a load of 200,
        // such an event of kind 1 gives 190 and one of kind 2 gives 210.
        const double hours = std::trunc(NumberOr0(events->GetFieldCurRec(3)));
        load += events->GetFieldCurRec(2).trimmed() == QLatin1String("1") ? -hours : hours;
      }
    }
    // An engagement that is not in the dictionary counts with a norm of 0.
    const auto norm = norms.find(int(number("ENG")));
    const double pns = norm == norms.end() ? 0.0 : norm->second;
    const double cx = number("DUTY_CX");
    // Each semester takes half of the yearly norm, scaled by DUTY_CX and reduced by the two
    // allowances. With load 130, n = 1, norm 240, factor 1, DUTY_COR 20 and DUTY_LOW 0 the
    // overtime is 130 - 0.5 * 220 = 20. A factor of 0 or less gives no overtime at all.
    double overtime = cx > 0 ? load - n * 0.5 * (pns * cx - number("DUTY_COR") - number("DUTY_LOW")) : 0.0;
    if (zeroNegative && overtime < 0) overtime = 0;
    if (!UPDATE(QStringLiteral("E_TEACHERS"),
                QStringLiteral("DUTY='%1', OVERDUTY='%2'").arg(SQLFloat(4, load), SQLFloat(4, overtime)),
                QStringLiteral("CODE=%1").arg(QuotedStr(code)), true)) {
      ProgressFinish();
      return;
    }
    ProgressStep();
  }
  ProgressFinish();
  g->Refresh();
}

// The present handler is saved before it is replaced, and the new one looks it up at call time.
// Install once and remove before installing again: a second installation would save this handler
// as its own predecessor, and an unknown operation would then call itself without end.
void InstallTeacherMessaging() {
  PreviousHook() = TeacherOperationHook;
  TeacherOperationHook = [](TFrameTeachersList* AFrame, const QString& AOperation) {
    // Names are compared exactly, case included, and the first match ends the chain. A name that
    // matches nothing goes to the earlier handler, or is ignored when there was none.
    if (AOperation == QLatin1String("btnEmailsClick")) TeachersMail(AFrame);
    else if (AOperation == QLatin1String("btnSMSPrivateClick")) TeachersSMS(AFrame, "PHONE_PRIV");
    else if (AOperation == QLatin1String("btnSMSDutyClick")) TeachersSMS(AFrame, "PHONE_DUTY");
    else if (AOperation == QLatin1String("mniEmailAddressGenerateClick")) TeachersGenerateEmails(AFrame);
    else if (AOperation == QLatin1String("DeleteCurrentTeacher")) DeleteCurrentTeacher(AFrame);
    else if (AOperation == QLatin1String("mniDeactivateActivateClick")) TeachersAccountsActive(AFrame);
    else if (AOperation == QLatin1String("PrintTeachers")) PrintTeachers(AFrame, 0);
    else if (AOperation == QLatin1String("acInternalMessage")) TeachersInternalMessage(AFrame);
    else if (AOperation == QLatin1String("mniClearDutyClick")) TeachersClearDuty(AFrame);
    else if (AOperation == QLatin1String("mniSimpleERPClick")) TeachersSimpleERP();
    else if (AOperation == QLatin1String("mniGrupowaZmianaClick")) TeachersGroupChange(AFrame);
    else if (AOperation == QLatin1String("mniRenewPassClick")) TeachersRenewPasswords(AFrame);
    else if (AOperation == QLatin1String("mniUserPermClick")) TeachersPermissions(AFrame);
    else if (AOperation == QLatin1String("mniCountDutyAndOverdutyClick")) TeachersRecountDuty(AFrame);
    else if (AOperation == QLatin1String("mniDutyCalculateClick")) TeachersDutyCalculate(AFrame->gTeachers);
    else if (AOperation == QLatin1String("mniChangeLimitsClick")) TeachersConsultationLimits(AFrame->gTeachers);
    else if (PreviousHook()) PreviousHook()(AFrame, AOperation);
  };
}

void RemoveTeacherMessaging() {
  // The saved handler is put back before the store is cleared; the other order would lose it. A
  // handler installed later by someone else would be overwritten here, so removals should run in
  // the reverse order of the installations.
  TeacherOperationHook = PreviousHook();
  PreviousHook() = nullptr;
}

}  // namespace Messaging
