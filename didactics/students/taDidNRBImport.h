#pragma once
// The bank's answer to the payer identification file: an NRB file of lines
// "owner,description,account number" (the owner a student ID, the number
// 26 digits). The file is read and checked whole; then each pending
// account (status 0) of a listed owner gets its number and status 2, in
// one transaction, and every line that finds no pending account is logged.

#include <QString>
#include <QStringList>
#include <vector>

class TComponent;

struct TNRBLine {
  int Row = 0;    // the line of the file, from 1
  int Owner = 0;  // E_STUDENTS.ID
  QString Description;
  QString Number;  // 26 digits
};

// False with AError naming the line when a line has no owner number, no
// three fields or no 26-digit account number; blank lines are skipped.
bool ReadNRBFile(const QString& AFileName, std::vector<TNRBLine>& ALines, QString& AError);

// Writes the numbers; the log lines of the owners passed over. False when
// the transaction failed (nothing written; the error shown).
bool ImportNRBLines(const std::vector<TNRBLine>& ALines, QStringList& ALog);

// The menu item: the file, the import in the progress window with its log.
void mniNRBImportClick(TComponent* AOwner);
