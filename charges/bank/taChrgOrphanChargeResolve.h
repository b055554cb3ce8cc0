#pragma once
// An unidentified payment of a mass-payment statement explained: why its
// virtual account named nobody (the chain of look-ups of the student code),
// the payer chosen (the student the code names, a picked student or a
// candidate's preference), and either a note kept on the row or the
// payment turned into a position of its statement (insert, delete and
// recount in one transaction).
//
//   auto* dlg = Make<TfrmChrgOrphanChargeResolve>(owner);
//   dlg->ReadFromTable(id);
//   dlg->ShowModal();
//   dlg->Free();

#include "Components/controls/LigForm.h"

class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigCheckBox;
class TLigEdit;
class TLigLabel;
class TLigMemo;

class TfrmChrgOrphanChargeResolve : public TLigForm {
public:
  explicit TfrmChrgOrphanChargeResolve(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgOrphanChargeResolve"); }
  void AfterConstruction() override;
  void DoShow() override;

  // False (after the message) when the row cannot be read.
  bool ReadFromTable(int AID);
  // OK: true when the row was saved (resolved or its note kept) and the
  // dialog closes.
  bool Save();
  void btnChoosePersonClick();
  void btnEnterPreferenceClick();
  void chbResolvePersonClick();
  // The chosen payer shown: a student (WhoID > 0) or a preference (< 0).
  void ShowPerson();

  int ID = 0, RepID = 0;
  QString mode;
  int WhoID = 0;   // a student's ID, minus a preference's; 0: none
  int fromidg = 0; // the student the code names
  bool FModified = false;
  // The row as read.
  QString PosNo, RepDate, DocNo, PosDate, Amount, FromAcc, FromName, FromID, ToName, Description;

  TLigAdvPages* pcPages = nullptr;
  TLigAdvPage *tsDetails = nullptr, *tsPayer = nullptr, *tsResolve = nullptr;
  TLigLabel *lRepNum = nullptr, *lPosNo = nullptr, *lRepDate = nullptr, *lDocNo = nullptr, *lPosDate = nullptr,
            *lAmount = nullptr, *lFromAcc = nullptr, *lFromName = nullptr, *lFromID = nullptr, *lToName = nullptr,
            *lDescr = nullptr, *lFac = nullptr, *lPerson = nullptr;
  TLigMemo *mProblem = nullptr, *mComment = nullptr;
  TLigCheckBox *chbResolvePerson = nullptr, *chbResolved = nullptr;
  TLigEdit* oePerson = nullptr;
  TLigBitBtn *btnChoosePerson = nullptr, *btnEnterPreference = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

private:
  void Examine();
  bool FReading = false;
};

// Installs the dialog as the statement editor's explanation of an
// unidentified payment; the uninstall takes it back.
void InstallOrphanChargeResolve();
void UninstallOrphanChargeResolve();
