/*
 * Carries out the student list's account and contact operations on the grid's selection. Those
 * that need names or addresses read the selected rows into a table and pass on either that table
 * or a recipient list made from it; account locking and permissions need just the IDs, which
 * TDidGroupOperation collects. Several operations reach their windows through hooks: when the hook
 * is not set they do nothing, except the password renewal, which has its own fallback. A null
 * table ends an operation quietly. The frame's message handler methods at the end use the same
 * selection helper.
 */
#include "didactics/students/taDidPortal.h"

#include <QRegularExpression>

#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "didactics/students/taDidGroupOps.h"
#include "didactics/students/taDidPolonExport.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/units/taDidUnitStudents.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/Students.Shared.h"
#include "platform/core/Messages.h"
#include "security/Auth.Permission.h"
#include "security/Messaging.Recipients.h"
#include "security/User.Accounts.GUI.h"
#include "security/taGeneratePassword.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Mail.h"

namespace {

const QString kPreparing = QStringLiteral("Przygotowywanie danych.");

// S.ID is passed as the key column, so AFields need not repeat it although the readers ask for
// "ID". The result may be null and each caller has to test it.
std::unique_ptr<TDbTable> SelectedRows(TFrameDidStudentsList* AFrame, const QString& AFields,
                                       const QString& AOrder = QString()) {
  TLigGrid* g = AFrame->gStudents;
  return SelectionTable(g, QStringLiteral("S.ID"), AFields, kPreparing, AOrder, drmNormal, QString());
}

QString Field(TDbTable& ARows, int ARow, const char* AName) {
  return ARows.GetField(ARow, QString::fromLatin1(AName)).trimmed();
}

}  // namespace

// Fills the recipients in one of two ways. Without APasswords FNumber is the album number, and
// rows that have no name or are already listed are skipped. With APasswords FNumber becomes the
// PESEL and the e-mail, login and degree are added, so ARows must also hold PESEL, EMAIL and
// DEGNO.
std::unique_ptr<Messaging::TRecipientList> DidStudentRecipients(TDbTable& ARows, bool APasswords) {
  auto list = std::make_unique<Messaging::TRecipientList>();
  for (int r = 0; r < ARows.Count(); ++r) {
    Messaging::TRecipient p;
    p.FType = WhoStudent;
    p.FUserID = Field(ARows, r, "ID").toInt();
    p.FName = StrAsSurname(Field(ARows, r, "NAME"));
    p.FForename = StrAsSurname(Field(ARows, r, "FORENAME"));
    p.FTitle = int(SexFromChar(Field(ARows, r, "SEX")));
    const QString album = Field(ARows, r, "ALBUM");
    p.FNumber = album;
    if (APasswords) {
      // The portal logs a second study record in as "album:degree".
      const int degno = Field(ARows, r, "DEGNO").toInt();
      p.FNumber = Field(ARows, r, "PESEL");
      p.FEmail = Field(ARows, r, "EMAIL");
      // Album 12345 with DEGNO 2 gives "12345:2". With DEGNO 1, or an empty one, which toInt turns
      // into 0, the login is plain "12345".
      p.FLogin = degno >= 2 ? album + QLatin1Char(':') + QString::number(degno) : album;
      p.FDegno = Field(ARows, r, "DEGNO");
    }
    // A message needs a name to address; a password goes to every row.
    if (!APasswords && ((p.FName.isEmpty() && p.FForename.isEmpty()) || list->Contains(p))) continue;
    list->Add(std::move(p));
  }
  return list;
}

void RunGenerateEmails(TFrameDidStudentsList* AFrame) {
  if (!DidStudentsGenerateEmailsHook) return;
  TLigGrid* g = AFrame->gStudents;
  TGenerateEmailsResult r;
  DidStudentsGenerateEmailsHook(AFrame, g->SQL_SelectionWhere(), g->SQL_Table, QStringLiteral("E_STUDENTS"),
                                QStringLiteral("ID"), r);
  // Either value ends the operation without a message; r is meaningful for the user only past this
  // point.
  if (r.ModalResult == -2 || r.Generated < 0) return;
  if (r.Failed == 0) {
    MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.||Ilość wygenerowanych adresów e-mail: [b] %2[/b]")
                .arg(QStringLiteral("generowanie adresów e-mail"))
                .arg(r.Generated));
    return;
  }
  QString report;
  // The server names its error report by path. It is saved into LogFolder, and a failed download
  // is treated as if there were no report, so only the number of failures is shown.
  if (!r.RaportPath.trimmed().isEmpty()) {
    bool ok = false;
    report = TFunctions::SaveFileFromServer(r.RaportPath.trimmed(), LogFolder, &ok);
    if (!ok) report.clear();
  }
  // Without a report to load there is nothing to ask.
  if (report.isEmpty())
    MsgError(QStringLiteral("Wystąpiły błędy: [b]%1[/b].").arg(r.Failed));
  else if (MsgQuestion(QStringLiteral("Wystąpiły błędy: [b]%1[/b]. Załadowac raport błędów?").arg(r.Failed)))
    LoadPolonReport(AFrame, report);
}

void RunInternalMessage(TFrameDidStudentsList* AFrame) {
  if (!SendToListHook) return;
  const std::unique_ptr<TDbTable> rows =
      SelectedRows(AFrame, QStringLiteral("S.ALBUM, S.NAME, S.FORENAME, S.SEX"));
  if (!rows) return;
  // The limit applies to the selected rows, before nameless and repeated ones are dropped, and a
  // larger selection is refused as a whole.
  if (rows->Count() > MaxInternalMessageUsers) {
    MsgWarning(QStringLiteral("Przkroczono maksymalną liczbę użytkowników: [b]%1[/b].").arg(MaxInternalMessageUsers) +
               QStringLiteral("||Aby wysłać wiadomość do większej grupy utwórz ogłoszenie."));
    return;
  }
  const std::unique_ptr<Messaging::TRecipientList> list = DidStudentRecipients(*rows, false);
  // The list can be empty even if rows were selected, when none of them has a name.
  if (list->Count() > 0) SendToListHook(*list);
}

void RunRenewPasswords(TFrameDidStudentsList* AFrame) {
  // PESEL, EMAIL and DEGNO are selected here because DidStudentRecipients reads them when it is
  // called for passwords.
  const std::unique_ptr<TDbTable> rows =
      SelectedRows(AFrame, QStringLiteral("S.ALBUM, S.NAME, S.FORENAME, S.EMAIL, S.PESEL, S.DEGNO, S.SEX"));
  if (!rows) return;
  const std::unique_ptr<Messaging::TRecipientList> list = DidStudentRecipients(*rows, true);
  if (list->Count() == 0) return;
  if (GroupPasswordsHook)
    GroupPasswordsHook(*list);
  else
    GeneratePasswords(*list);
}

void RunAccountsActive(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  QStringList ids;
  if (!op.SelectedIDs(ids)) return op.Failed();
  if (ids.isEmpty()) return;
  // Option 0 unlocks the account and option 1 locks it, so the update below writes true for choice
  // 0. Leaving the dialog changes nothing.
  int choice = -1;
  if (!GetValueChoice(choice, QStringLiteral("Zaznaczeni: [b]%1[/b].").arg(ids.size()) + QStringLiteral(" Wybierz operację:"),
                      QStringLiteral("Odblokuj konto"), QStringLiteral("Zablokuj konto")))
    return;
  // Long lists go out in groups.
  op.Report(UPDATE_1(QStringLiteral("E_STUDENTS"), QStringLiteral("ACCOUNT_ACTIVE"), Bool2Char(choice == 0),
                     QStringLiteral("ID IN (%1)").arg(ids.join(u',')), true),
            true);
}

void RunUserPermissions(TFrameDidStudentsList* AFrame) {
  const TDidGroupOperation op(AFrame->gStudents, QString());
  QStringList ids;
  if (op.SelectedIDs(ids) && !ids.isEmpty()) {
    QList<int> numbers;
    for (const QString& id : ids) numbers << id.toInt();
    TPermission::ChangePermission(QStringLiteral("student"), numbers);
  }
  // Runs on every path, so the list is refreshed even when no student was selected or the IDs
  // could not be read.
  AFrame->acApplyFilterExecute();
}

void RunMailManager(TFrameDidStudentsList* AFrame) {
  if (!UnitMailManagerHook) return;
  // WHO is a constant column: every row carries WhoStudent, which tells the receiver of the table
  // that its IDs are student IDs.
  const std::unique_ptr<TDbTable> rows = SelectedRows(
      AFrame, QStringLiteral("%1 as WHO, S.EMAIL,S.EMAIL1,S.CA_EMAIL,S.ALBUM,S.NAME,S.FORENAME").arg(WhoStudent),
      QStringLiteral("S.ID"));
  if (rows)
    UnitMailManagerHook(AFrame, *rows, QStringLiteral("NAME, FORENAME, ALBUM"), QStringLiteral("EMAIL"), 0,
                        QStringLiteral("ID"));
}

// AColumn is pasted into the SELECT as the phone column, so callers must pass the name of a column
// of the student table, not a value.
void RunSendSms(TFrameDidStudentsList* AFrame, const QString& AColumn) {
  if (!DidStudentsSmsHook) return;
  TLigGrid* g = AFrame->gStudents;
  // Calls SelectionTable directly because this hook gets the key under the name WHO_ID, while
  // SelectedRows fixes it as S.ID.
  const std::unique_ptr<TDbTable> rows = SelectionTable(
      g, QStringLiteral("S.ID as WHO_ID"),
      QStringLiteral("S.EMAIL as EMAIL, S.%1 as MOBILE, S.ALBUM as IDFIELD,S.NAME as NAME, S.FORENAME as FORENAME , %2 "
                     "as WHO")
          .arg(AColumn)
          .arg(WhoStudent),
      kPreparing, QStringLiteral("S.ID"), drmNormal, QString());
  if (rows) DidStudentsSmsHook(AFrame, *rows);
}

// ---------------------------------------------------------------- the frame as a message handler

bool TFrameDidStudentsList::AddressModification(int AID, const QString& AAddress, const QString& AAddressField) {
  // A column name, nothing more.
  static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // The name becomes part of the UPDATE statement, so anything but a plain identifier returns
  // false and nothing is written. The address itself is handed over as a value.
  if (!column.match(AAddressField).hasMatch()) return false;
  return UPDATE_1(QStringLiteral("E_STUDENTS"), AAddressField, AAddress, QStringLiteral("ID=%1").arg(AID), true);
}

void TFrameDidStudentsList::MessagesGenerator() { PrintStandardPrintouts(true); }

void TFrameDidStudentsList::MessagePreparation(TObject* AInnerClient) {
  std::unique_ptr<TDbTable> rows =
      SelectedRows(this, QStringLiteral("S.EMAIL,S.EMAIL1,S.ALBUM,S.NAME,S.FORENAME, %1 as WHO").arg(WhoStudent));
  // The table is moved into the call, so rows must not be used afterwards. Of AInnerClient only
  // its presence is passed on.
  if (rows) TOOL_SendMassMail(this, std::move(rows), true, AInnerClient != nullptr, false);
}
