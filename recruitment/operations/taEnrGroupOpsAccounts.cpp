// The virtual-account items of the group operations, apart from the
// operations: the student lists' header names the dictionaries' filter
// choice, the dialogs' headers their own.
#include <memory>

#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/taMessageStatus.h"
#include "platform/core/Messages.h"
#include "recruitment/operations/taEnrGroupOps.h"
#include "recruitment/window/taEnrGroupShared.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Grid.h"
#include "students/lists/taFrameEwdStudentsList.h"

// ---------------------------------------------------------------- virtual accounts

bool EnrCanAddVirtualAccounts() { return bool(GroupVAccCreateHook); }

// The mode is read once and serves both the permission test and the hook, so the two cannot
// disagree. A mode that forbids the operation, or a creator that was not installed, ends it
// without a message.
void EnrAddVirtualAccountsClick(TComponent* AOwner, TLigGrid* AGrid) {
  const QString mode = TOOL_VAccMode();
  if (!TOOL_CanGroupAddVAcc(mode) || !GroupVAccCreateHook) return;
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do nadania numeru konta."));
    return;
  }
  GroupVAccCreateHook(AOwner, mode, AGrid, false);
  AGrid->Refresh();
}

void EnrRemoveVirtualAccountsClick(TLigGrid* AGrid) {
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć studentów do usunięcia kont wirtualnych."));
    return;
  }
  if (!MsgQuestion(QStringLiteral("Czy usunąć <B>wszystkie</B> konta wirtualne zaznaczonych kandydatów?||"
                                  "<RB>Operacja jest nieodwracalna!</RB>")))
    return;
  // The deletion works on a table of owners, so the selected rows are first turned into one
  // holding S.ID. A null table ends the operation before anything is deleted.
  std::unique_ptr<TDbTable> owners =
      SelectionTable(AGrid, QStringLiteral("S.ID"), QString(), QStringLiteral("Przygotowywanie danych."), QString(), drmNormal, QString());
  if (!owners) return;
  if (TOOL_DeleteVirtualAccounts(*owners)) MsgInfo(QStringLiteral("Usuwanie kont zakończone!"));
}

// True means that the account was inserted, and the caller refreshes its grid on that. Input that
// is no number and a preference that is not found give false without a message; a failed insertion
// also shows an error.
bool EnrCopyAccountFromPreference(const QString& APrefNo, const QString& AOwnerID) {
  bool ok = false;
  const qint64 owner = AOwnerID.trimmed().toLongLong(&ok);
  if (!ok || APrefNo.trimmed().isEmpty()) return false;
  // A preference number that is no whole number names no preference.
  bool number = false;
  APrefNo.trimmed().toLongLong(&number);
  if (!number) return false;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01860301"), QStringLiteral("ENR_FOLDER_NO, CK, BANKNO, SCHOOLNO, ACCNO"),
                       QStringLiteral("REG_PREFERENCE"),
                       QStringLiteral("ID = '%1'").arg(APrefNo.trimmed().replace(u'\'', QStringLiteral("''"))), QString(), rows) ||
      rows.isEmpty())
    return false;
  // Positions follow the select list: 1 is CK, 2 BANKNO, 3 SCHOOLNO and 4 ACCNO. Reordering the
  // list would shift the parts of the account.
  const QStringList& r = rows.first();
  const auto clean = [](const QString& AText) {
    const QString t = AText.trimmed();
    return t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : t;
  };
  if (!InsertPreferenceAccount(clean(r.value(1)), clean(r.value(2)), clean(r.value(3)), clean(r.value(4)), owner, tfWithFooter)) {
    MsgError(QStringLiteral("Błąd dodania konta kandydata!"));
    return false;
  }
  return true;
}

// The new owner is the current row, not the selected rows, and its ID is read before the dialog
// asks for the number.
void EnrCopyAccountClick(TLigGrid* AGrid) {
  if (AGrid->CachedRowsCurrent() <= 0) return;
  const QString owner = AGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  QString number;
  if (!GetValue(number, QStringLiteral("Proszę podać numer podania, z którego zostanie skopiowane konto"))) return;
  if (EnrCopyAccountFromPreference(number, owner)) AGrid->Refresh();
}

