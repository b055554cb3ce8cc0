#pragma once
// The student list's virtual accounts: creating them for the selection
// (the charges' group window), deleting the selection's accounts, and the
// payer identification file sent to the bank (one line per account waiting
// for its number or for its withdrawal; the withdrawn ones are deleted once
// the file is safely on disk).

#include <QByteArray>
#include <QString>
#include <vector>

class TComponent;
class TLigGrid;

// One account of status 0 (reported, no number yet) or 1 (to withdraw).
struct TPayerAccount {
  QString Id;  // C_VIRTUAL_ACC.ID
  QString Owner;
  int Status = 0;
  QString Forename, Name, Album;
};

// A line of the payer identification file without its line end: the owner
// cut to 14 characters, the status, and the quoted "forename surname
// (album)" cut to 300.
QString PayerIdLine(const TPayerAccount& AAccount);
// The whole file: Windows-1250, each line ended by CR LF.
QByteArray PayerIdFileBytes(const std::vector<TPayerAccount>& AAccounts);
// The proposed name: the bank and school numbers and the server's date as
// "yymmdd", then ".idf".
QString PayerIdFileName();
// The accounts of status 0 and 1 of the whole table; false when the read
// failed (its message shown).
bool ReadPayerAccounts(std::vector<TPayerAccount>& AAccounts);
// Writes the file (whole or not at all) and then deletes the status-1
// accounts among those written that are still status 1. False, with the
// message shown and nothing deleted, when the file could not be written;
// false too when the delete failed (the file stays).
bool WritePayerIdFile(const QString& AFileName, const std::vector<TPayerAccount>& AAccounts);

// The menu items.
void mniGroupAddVAccClick(TComponent* AOwner, TLigGrid* AGrid);
void mniGroupRemoveVaccClick(TLigGrid* AGrid);
void mniSynchronizeVAccClick(TComponent* AOwner);
// Whether the charges' group window is installed (else creating is disabled).
bool CanCreateVirtualAccounts();
