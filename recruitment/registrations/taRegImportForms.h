#pragma once
// The windows of the result imports: "Import wyników z CEM" (the file, the
// subject, the report) and "Import wyników z KReM" (the options of a
// chosen file).

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"
#include "recruitment/registrations/taRegImports.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigLabel;
class TLigMemo;
class TLigGrid;
class TLigNav;

class TfrmEnrImportCEM : public TLigForm {
public:
  explicit TfrmEnrImportCEM(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEnrImportCEM"); }
  void AfterConstruction() override;

  void FillExams();
  // Loads the file's lines; false when it cannot be read.
  bool LoadFile(const QString& AFileName);
  void btnLoadClick();
  void btnExecuteClick();
  void UpdateExecute();

  TCemImportMode ImportMode = imRegList;
  QString where;
  int examTypeCD = -1;
  bool FFileLoaded = false;
  QStringList Lines;
  TCemImportResult LastResult;

  TLigEdit* eFile = nullptr;
  TLigLabel *lRecCount0 = nullptr, *lRecCount = nullptr;
  TLigComboBox* ocbExam = nullptr;
  TLigMemo* mReport = nullptr;
  TLigBitBtn *btnLoad = nullptr, *btnRepCopy = nullptr, *btnExecute = nullptr, *btnCancel = nullptr;
};

void ShowEnrImportCEM(TCemImportMode AMode, const QString& AWhere);

class TfrmImportKREM : public TLigForm {
public:
  explicit TfrmImportKREM(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmImportKREM"); }
  void AfterConstruction() override;

  TKremOptions Options() const;
  void UpdateControls();
  void btnOKClick();

  QString FileName;
  int FAdded = 0;
  TKremImportResult LastResult;
  TLigCheckBox *chbMainFields = nullptr, *chbOverwriteMain = nullptr, *chbKremFields = nullptr, *chbOverwriteKrem = nullptr,
               *chbIgnore2Dig = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnClose = nullptr;
};

// Asks for the KReM file and imports it with the options chosen; true when
// something was imported.
bool ImportKREMResults(const QString& AFileName);

// "Porównanie wyników wpisanych przez kandydatów z wynikami KREM": the
// points a person typed beside those from KReM, either corrected on the
// current row.
class TfrmCheckPointsKREM : public TLigForm {
public:
  explicit TfrmCheckPointsKREM(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmCheckPointsKREM"); }
  void AfterConstruction() override;

  // The grid of the mode; then the filter applied.
  void Prepare();
  void ApplyFilter();
  void ShowCurrent();
  // The current row's two edits written; false when refused.
  bool SaveCurrent();

  QString Where;
  TComparePointsMode ComparePointsMode = cpmReg;
  TLigGrid* gPoints = nullptr;
  TLigNav* Navigator = nullptr;
  TLigLabel *dsCand = nullptr, *dsExam = nullptr, *dsGroup = nullptr;
  TLigEdit *ePoints = nullptr, *ePointsKREM = nullptr;
  TLigCheckBox *chbShowAll = nullptr, *chbNonZero = nullptr, *chbAllCandidates = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr;
};

void ShowCheckPointsKREM(const QString& AWhere, TComparePointsMode AMode);
