#pragma once
// The mass-payment import: one file of the bank's mass-payment service
// becomes one advance-payment statement. The file is read and checked whole
// at "Wczytaj"; OK writes the header, a position for each payment whose
// payer the virtual account names and an unidentified payment for each
// other, and the totals, in one transaction; the positions are approved
// after the commit when "Natychmiastowa realizacja" is ticked.
//
//   auto* dlg = Make<TfrmChrgImportVAD>(owner);
//   dlg->ShowModal();   // "Wczytaj", then OK
//   dlg->Free();

#include <QStringList>
#include <memory>

#include "charges/bank/Gateway.C.VAD.h"
#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigLabel;
class TLigPanel;

class TfrmChrgImportVAD : public TLigForm {
public:
  explicit TfrmChrgImportVAD(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgImportVAD"); }
  void AfterConstruction() override;
  void DoShow() override;

  // "Wczytaj" with the file dialog; LoadFile reads the named file.
  void btnLoadClick();
  bool LoadFile(const QString& AFileName);
  // OK: true when the statement was written (or refused for good) and the
  // dialog closes; false keeps it open.
  bool btnExecuteClick();

  // The statement written by the last OK (-1: none) and its positions.
  int StatementID = -1;
  QList<int> ImportedIDs;
  // The notes of the last import (unidentified payments, operations known).
  QStringList Notes;

  QString mode, schoolno, schoolnoalt, repnum, repdate;
  bool elixmas = false;
  QString FileName;
  std::shared_ptr<ISPMReader> reader;

  TLigEdit *eFile = nullptr, *oeRepnum = nullptr;
  TLigBitBtn *btnLoad = nullptr, *btnExecute = nullptr, *btnCancel = nullptr;
  TLigComboBox* cbFinAccount = nullptr;
  TLigPanel *pBZWBK = nullptr, *pDefault = nullptr;
  TLigLabel *lUserID = nullptr, *lUserID0 = nullptr, *lFileProcessDate = nullptr, *lFileProcessDate0 = nullptr,
            *lAcc0 = nullptr, *lAcc = nullptr, *lAccID0 = nullptr, *lAccID = nullptr, *lClientName0 = nullptr,
            *lClientName = nullptr, *lDate0 = nullptr, *lDate = nullptr, *lPosNum0 = nullptr, *lPosNum = nullptr,
            *lTotAmount0 = nullptr, *lTotAmount = nullptr;
  TLigCheckBox* chbAutoCash = nullptr;

private:
  void ResetLabels();
  void Layout();
  bool ImportWindowDialect();
  bool ImportReaderDialect();
  TVADFile FFile;
};

// Opens the dialog (the statements list's "Import z VAD"); true when a
// statement was written.
bool ImportVADStatement(TComponent* AOwner);
