/*
 * Reads the virtual accounts waiting for a number or for withdrawal, writes them to a text file
 * for the bank and deletes the withdrawn ones. Control runs from mniSynchronizeVAccClick through
 * ReadPayerAccounts and the save dialog to WritePayerIdFile. The list read at the start is the one
 * written and the one the deletion works from, so the file and the deletion agree. The two group
 * commands work on the student grid's selection instead: one creates accounts through an
 * installable hook, the other deletes them after a confirmation.
 */
#include "didactics/students/taDidVirtualAccounts.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "Components/grids/LigGrid.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/CodePages.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "middletier/DataModel.G.Settings.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Grid.h"
#include "students/lists/taFrameEwdStudentsList.h"

namespace {

const QString Accounts = QStringLiteral("C_VIRTUAL_ACC");

}  // namespace

QString PayerIdLine(const TPayerAccount& AAccount) {
  const QString payer = AAccount.Forename.trimmed() + u' ' + AAccount.Name.trimmed() + QStringLiteral(" (") +
                        AAccount.Album.trimmed() + u')';
  // Owner 17, status 1, forename Jan, name Nowak and album 1234 give 17,1,"Jan Nowak (1234)". The
  // cut to 300 characters comes before the closing quote is added, so a long text still ends
  // quoted.
  return AAccount.Owner.trimmed().left(14) + u',' + QString::number(AAccount.Status) + QStringLiteral(",\"") +
         payer.left(300) + u'"';
}

QByteArray PayerIdFileBytes(const std::vector<TPayerAccount>& AAccounts) {
  QString text;
  for (const TPayerAccount& a : AAccounts) text += PayerIdLine(a) + QStringLiteral("\r\n");
  return EncodeText(text, TTextEncoding::Windows1250);
}

QString PayerIdFileName() {
  return TSettings::GetStr(QStringLiteral("BANKNO")).trimmed() + TSettings::GetStr(QStringLiteral("SCHOOLNO")).trimmed() +
         FormatDateTime(QStringLiteral("yymmdd"), TFunctions::GetServerTime()) + QStringLiteral(".idf");
}

bool ReadPayerAccounts(std::vector<TPayerAccount>& AAccounts) {
  AAccounts.clear();
  constexpr quint8 slot = 1;
  if (!SELECTToSlot(QStringLiteral("ID01530016"), slot,
                    QStringLiteral("C_VIRTUAL_ACC ACC LEFT JOIN E_STUDENTS S ON ACC.OWNER = S.ID"),
                    QStringLiteral("ACC.ID|ACC.OWNER, ACC.ACC_STATUS, S.FORENAME, S.NAME, S.ALBUM"),
                    QStringLiteral("ACC.ACC_STATUS IN (0, 1)"), QStringLiteral("ACC.ID")))
    return false;
  TDbTable* t = DbTableSlot(slot);
  if (!t) return false;
  // The rows are copied from the numbered slot into the caller's list, which then no longer
  // depends on the slot. Field positions 1 to 6 follow the select list, with the ID first. The
  // left join keeps an account whose owner has no student row.
  for (t->First(); !t->Eof(); t->NextRow()) {
    TPayerAccount a;
    a.Id = t->GetFieldCurRecNoNull(1).trimmed();
    a.Owner = t->GetFieldCurRecNoNull(2).trimmed();
    a.Status = t->GetFieldCurRecNoNull(3).trimmed().toInt();
    a.Forename = t->GetFieldCurRecNoNull(4);
    a.Name = t->GetFieldCurRecNoNull(5);
    a.Album = t->GetFieldCurRecNoNull(6);
    AAccounts.push_back(a);
  }
  return true;
}

bool WritePayerIdFile(const QString& AFileName, const std::vector<TPayerAccount>& AAccounts) {
  // The file appears whole or not at all: an interrupted write leaves no
  // half list at the bank and no account deleted.
  QSaveFile f(AFileName);
  const QByteArray bytes = PayerIdFileBytes(AAccounts);
  // The order of the tests matters: commit runs only after a complete write. Without a commit
  // QSaveFile drops its temporary file and leaves an older file of that name as it was.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    MsgError(QStringLiteral("Nie można zapisać pliku %1.||Konta do wycofania nie zostały usunięte.").arg(AFileName));
    return false;
  }
  // Only the withdrawals the bank has been sent, and only while they are
  // still withdrawals: an account marked after the read waits for the next file.
  QStringList withdrawn;
  for (const TPayerAccount& a : AAccounts) {
    bool number = false;
    const qlonglong id = a.Id.toLongLong(&number);
    // Accounts of status 0 stay in the table. An ID that does not parse as a number is left out,
    // so only digits enter the delete condition.
    if (a.Status == 1 && number) withdrawn << QString::number(id);
  }
  if (withdrawn.isEmpty()) return true;
  QString where;
  TOOL_MakeInCondition(QStringLiteral("ID"), withdrawn, QString(), where);
  return SQL::Delete(Accounts, QStringLiteral("(%1) AND ACC_STATUS = 1").arg(where));
}

bool CanCreateVirtualAccounts() { return bool(GroupVAccCreateHook); }

void mniGroupAddVAccClick(TComponent* AOwner, TLigGrid* AGrid) {
  const QString mode = TSettings::StrDef(QStringLiteral("VACC_MODE"), QStringLiteral("xr")).trimmed();
  if (!TOOL_CanGroupAddVAcc(mode) || !GroupVAccCreateHook) return;
  GroupVAccCreateHook(AOwner, mode, AGrid, true);
}

void mniGroupRemoveVaccClick(TLigGrid* AGrid) {
  if (AGrid->GetSelectedRecordsCount(true) <= 0) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć studentów do usunięcia kont wirtualnych."));
    return;
  }
  if (!MsgQuestion(QStringLiteral("Czy usunąć <B>wszystkie</B> konta wirtualne zaznaczonych studentów?||"
                                  "<RB>Operacja jest nieodwracalna!</RB>")))
    return;
  std::unique_ptr<TDbTable> owners = SelectionTable(AGrid, QStringLiteral("S.ID"), QString(),
                                                    QStringLiteral("Przygotowywanie danych."), QString(), drmNormal,
                                                    QString());
  // A null table ends the command here with nothing deleted.
  if (!owners) return;
  if (TOOL_DeleteVirtualAccounts(*owners)) MsgInfo(QStringLiteral("Usuwanie kont zakończone!"));
}

void mniSynchronizeVAccClick(TComponent*) {
  std::vector<TPayerAccount> accounts;
  QString proposed;
  ShowWaitWindow(QStringLiteral("Przygotowywanie danych."));
  // The name needs the server's time, so it is prepared under the same wait window. That window is
  // hidden before the failure exit and before the dialog opens.
  const bool read = ReadPayerAccounts(accounts);
  if (read) proposed = PayerIdFileName();
  HideWaitWindow();
  if (!read) return;
  TSaveDialog d(nullptr);
  d.DefaultExt = QStringLiteral("idf");
  d.Filter = QStringLiteral("Plik identyfikatorów płatników (*.idf)|*.idf");
  d.FileName = proposed;
  if (!d.Execute()) return;
  if (QFileInfo::exists(d.FileName) &&
      !MsgQuestion(QStringLiteral("Plik %1 już istnieje.||Czy zastąpić go?").arg(QFileInfo(d.FileName).fileName())))
    return;
  WritePayerIdFile(d.FileName, accounts);
}
