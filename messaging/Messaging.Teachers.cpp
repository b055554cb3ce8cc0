#include "messaging/Messaging.Teachers.h"

#include <QDir>
#include <functional>

#include "Components/grids/LigGrid.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "messaging/Emails.Generate.h"
#include "messaging/Mail.Manager.h"
#include "messaging/SMS.Send.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/SysUtils.h"
#include "students/exchange/Polon.ReportImporter.h"
#include "platform/core/Messages.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/tools/taTools_Grid.h"
#include "teachers/register/taFrameTeachersList.h"

namespace Messaging {

namespace {

// The person kind of a teacher in the generic user keys.
constexpr int kWhoTeacher = 4;

std::function<void(TFrameTeachersList*, const QString&)>& PreviousHook() {
  static std::function<void(TFrameTeachersList*, const QString&)> hook;
  return hook;
}

// The teacher list as the mail manager's handler: a corrected address goes
// into the teacher's row.
class TTeachersMailHandler : public IMessageHandling {
public:
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override {
    if (AAddressField != QLatin1String("EMAIL") && AAddressField != QLatin1String("EMAIL1")) return false;
    return UPDATE_1(QStringLiteral("E_TEACHERS"), AAddressField, AAddress, QStringLiteral("ID=%1").arg(AID));
  }
  void MessagesGenerator() override {}
  void MessagePreparation(TObject*) override {}
};

}  // namespace

void TeachersMail(TFrameTeachersList* AFrame) {
  auto rows = SelectionTable(AFrame->gTeachers, QStringLiteral("CODE"),
                             QStringLiteral("ID, %1 as WHO, EMAIL,NAME,FORENAME").arg(kWhoTeacher),
                             QStringLiteral("Przygotowywanie danych."), QStringLiteral("CODE"), drmDistinct, QString());
  if (!rows) return;
  TTeachersMailHandler handler;
  ShowMailManager(&handler, std::move(rows), QString(), true, QStringLiteral("ID"), msInterior,
                  QStringLiteral("EMAIL"));
}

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
    if (!fetched) local.clear();
  }
  if (!MsgQuestion(QStringLiteral("Wystąpiły błędy: [b]%1[/b]. Załadowac raport błędów?").arg(form->Failed))) return;
  AFrame->SetErrorMap(nullptr);
  try {
    if (local.isEmpty()) throw Exception(QStringLiteral("Nie udało się pobrać raportu błędów"));
    AFrame->SetErrorMap(TReportImporter::Import(AFrame->gTeachers, QStringLiteral("T.ID"), QStringLiteral("E_TEACHERS"),
                                                local));
  } catch (const Exception& e) {
    MsgError(e.Message());
  }
}

void InstallTeacherMessaging() {
  PreviousHook() = TeacherOperationHook;
  TeacherOperationHook = [](TFrameTeachersList* AFrame, const QString& AOperation) {
    if (AOperation == QLatin1String("btnEmailsClick")) TeachersMail(AFrame);
    else if (AOperation == QLatin1String("btnSMSPrivateClick")) TeachersSMS(AFrame, "PHONE_PRIV");
    else if (AOperation == QLatin1String("btnSMSDutyClick")) TeachersSMS(AFrame, "PHONE_DUTY");
    else if (AOperation == QLatin1String("mniEmailAddressGenerateClick")) TeachersGenerateEmails(AFrame);
    else if (PreviousHook()) PreviousHook()(AFrame, AOperation);
  };
}

void RemoveTeacherMessaging() {
  TeacherOperationHook = PreviousHook();
  PreviousHook() = nullptr;
}

}  // namespace Messaging
