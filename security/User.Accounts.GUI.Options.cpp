// The accounts list's group activation, apart from the frame's source (the
// run-time dialog and the dictionaries name the filter choice type
// differently).
#include "Components/grids/DialogMultiType.h"
#include "security/User.Accounts.GUI.h"
#include "security/User.Accounts.h"

void TframeAdminUser::GroupActivation() {
  const QList<int> codes = ChosenCodes();
  if (codes.isEmpty()) return;
  TRadioDialogComponent unlock(QStringLiteral("UNLOCK"));
  unlock.Caption = QStringLiteral("Odblokuj konto");
  unlock.State = true;
  TRadioDialogComponent lock(QStringLiteral("LOCK"));
  lock.Caption = QStringLiteral("Zablokuj konto");
  auto answers = TDialogMultiType::GetParams(
      QStringLiteral("Zaznaczeni: [b]%1[/b].").arg(codes.size()) + QStringLiteral(" Wybierz operację:"),
      {&unlock, &lock}, QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return;
  const bool activate = answers->GetRadioParams(QStringLiteral("UNLOCK")).Checked;
  UserAccounts::SetAccountsActive(codes, activate, activate ? unlock.Caption : lock.Caption);
  ApplyFilter();
}
