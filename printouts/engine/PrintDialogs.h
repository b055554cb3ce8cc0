#pragma once
// The windows of printing: the progress of a print job with its cancel
// button, and the printer dialog asking for the printer, the page range and
// the copies.

#include <QString>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TLigEdit;
class TLigComboBox;
class TLigCheckBox;
class TLigRadioButton;
class TLigGroupBox;

// The bar of the print progress, drawn as the progress window draws its own.
class TPrintProgressBar : public TPaintBox {
public:
  explicit TPrintProgressBar(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TPrintProgressBar"); }
  int Min = 0, Max = 10, Step = 1;
  int Position() const { return FPosition; }
  void SetPosition(int AValue);
  void StepIt() { SetPosition(FPosition + Step); }
  void Paint() override;

private:
  int FPosition = 0;
};

class TfrmPrintProgress : public TForm {
public:
  explicit TfrmPrintProgress(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPrintProgress"); }
  TLabel *lblStatus = nullptr, *lblPageNumber = nullptr;
  TPrintProgressBar* ProgBar = nullptr;
  TButton* btnCancel = nullptr;
  TShape* Bevel = nullptr;
};

class TfrmPickPrinter : public TForm {
public:
  explicit TfrmPickPrinter(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPickPrinter"); }
  TLigGroupBox *gboxPrinter = nullptr, *gboxRange = nullptr, *gboxCopies = nullptr;
  TLabel *labName0 = nullptr, *labState0 = nullptr, *labType0 = nullptr, *labPort0 = nullptr, *labRem0 = nullptr;
  TLigComboBox* cbPrinters = nullptr;
  TLabel *labState = nullptr, *labType = nullptr, *labPort = nullptr, *labRem = nullptr;
  TButton* btnSetup = nullptr;
  TLigRadioButton *rbtnPrintAll = nullptr, *rbtnPrintPages = nullptr;
  TLabel *labPageLo = nullptr, *labPageHi = nullptr, *Label1 = nullptr;
  TLigEdit *ePageLo = nullptr, *ePageHi = nullptr, *eCopies = nullptr;
  TButton *btnCopyDown = nullptr, *btnCopyUp = nullptr;
  TLigCheckBox* chbSort = nullptr;
  TImage *imgSort = nullptr, *imgDontSort = nullptr;
  TLabel* LWronPrintPages = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr;
  int MaxPage = 1;

  void RefreshPrinterDetails();
  void RangeClick();
  void PageEditChange(TLigEdit* AEdit);
  void CopiesChange();
  void SortClick();

protected:
  void DoShow() override;
};

// The choice of the last printer dialog, kept until the next one.
struct TPrinterDialogChoice {
  int Copies = 1;
  bool Collate = true;
  int FromPage = 1, ToPage = 1;
};
// Shows the printer dialog for a document of APageCount pages; true when
// the user chose to print (the choice is then in LastPrinterDialogChoice).
bool ShowPrinterDialog(TComponent* AOwner, int APageCount);
const TPrinterDialogChoice& LastPrinterDialogChoice();
