#pragma once
// The two group windows of benefits over the students selected in the
// charges window: "Kopiowanie świadczeń" copies the charges of the ticked
// types (with the extra charges attached to them, level by level) into new
// charges for another period; "Oznaczenie opłat jako zapłaconych/
// niezapłaconych" marks them paid or unpaid with their extra charges. Each
// run is one server transaction: a failure rolls all of it back and says
// so; a user's abort keeps what was done. A report is printed afterwards.

#include <functional>
#include <memory>

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"
#include "Components/filters/LigRangeFilter.h"
#include "platform/core/DateTime.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigPanel;
class TLigRadioButton;
class TLigRangeFilter;
class TTreeNode;
class TTreeView;

// What both group windows share: the tree of charge types, the list of the
// selected students, the count field, the date range and the buttons.
class TfrmChrgBenefitsGroup : public TLigForm {
public:
  explicit TfrmChrgBenefitsGroup(TComponent* AOwner);
  void AfterConstruction() override;

  void ToggleNode(TTreeNode* ANode);
  void acButtonRunUpdate();
  virtual void acButtonRunExecute() = 0;
  void ShowGroupList(bool AShow);

  // Public fields of the opener.
  QString sWho = QStringLiteral("1");
  QString SQL_Table, SQL_GroupSelect;

  QStringList slChrgTypeCDs;
  int FiSelectedCount = 0;
  bool FModified = false;
  // The report lists of the last run.
  QStringList slFullNames, slChrgTypes, slAmounts, slAmountTotals, slAccCur, slAccFut, slAccCurNo, slAccFutNo;
  int Done = 0;

  TLigEdit* eFinObjName = nullptr;
  TLigRangeFilter* orfDates = nullptr;
  TLigLabel* lTypesBox = nullptr;
  TTreeView* tvChargeTypes = nullptr;
  TLigPanel* pOptions = nullptr;
  TLigPanel* pGroupList = nullptr;
  TLigGrid* ogGroup = nullptr;
  TLigBitBtn *btnRun = nullptr, *btnCancel = nullptr, *btnShowList = nullptr;

protected:
  void DoShow() override;
  // The window's own texts and its tree.
  virtual QString TypesCaption() const = 0;
  virtual QString ListCaption() const = 0;
  virtual QString CountCaption() const = 0;
  virtual void FillTree() = 0;
  virtual void BuildOptions() = 0;
  // Every option inside the panel's client area.
  void FitOptions();
  // The WHERE text of the main charges of the ticked types of the chosen
  // students (APayedTail after the persons' condition), within the date
  // range on ARangeField; empty (after the message) when no student is chosen.
  QString ChosenCharges(const QString& ACancelText, const QString& APayedTail, const QString& ARangeField);
  // The IDs of the students ticked in the list and of the ticked types.
  QStringList ChosenStudentIDs() const;
  QStringList ChosenTypes() const;
  // The report emptied, ALevels run in one server transaction with the busy
  // cursor: false (rolled back) when it raised or the commit failed.
  bool InOneTransaction(const std::function<void()>& ALevels);
  // A report row of the charge (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, ACC_CUR_ID, ACC_FUT_ID).
  void AddReportRow(const QString& AWho, const QString& AWhoID, const QString& AType, const QString& AAmount,
                    const QString& AAmountTotal, const QString& AAccCur, const QString& AAccFut);
  void ClearReport();
  // The report lists into the group, the template of the subtype printed.
  void PrintReport(const QString& AGroup, const QString& APrefix, const QString& ASubtype);
  // The IDs of the not deleted charges raised on the charge.
  QStringList ExtraCharges(const QString& AChargeID);
  // The charges already taken in this run: a charge linked back to one of
  // its own copies is not taken twice.
  QSet<QString> FTaken;
  bool FShown = false;
};

class TfrmChrgCopyBenefits : public TfrmChrgBenefitsGroup {
public:
  explicit TfrmChrgCopyBenefits(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgCopyBenefits"); }
  void AfterConstruction() override;
  void acButtonRunExecute() override;
  // One level of copying: the rows of AWhere copied, their extra charges
  // copied by the next level. AParents holds, for each source row of this
  // level, the new ID of its main charge's copy. Raises on any failure.
  void _DoCopy(const QString& AWhere, const QMap<QString, QString>& AParents, bool AFirst);

  TLigCheckBox* cbPayed = nullptr;
  TLigEdit* eInvoiceNo = nullptr;
  TLigDatePicker *dtDateTo = nullptr, *dtDatePayment = nullptr, *dtDateInterest = nullptr, *dtPeriodFrom = nullptr,
                 *dtPeriodTo = nullptr;
  TLigEdit* eDescr = nullptr;
  TLigCheckBox *cbDefaultDay = nullptr, *cbCopyUnpaid = nullptr, *cbFixPayMeth = nullptr;
  TLigComboBox *cbSem = nullptr, *cbSemNo = nullptr, *cbDateField = nullptr;
  // Whether the user picked an item of the semester boxes.
  bool FSemChosen = false, FSemNoChosen = false;

protected:
  void DoShow() override;
  QString TypesCaption() const override { return QStringLiteral("Wybór typów świadczeń do skopiowania"); }
  QString ListCaption() const override { return QStringLiteral("Lista studentów do kopiowania świadczeń"); }
  QString CountCaption() const override { return QStringLiteral("Kopiuj opłaty dla :"); }
  void FillTree() override;
  void BuildOptions() override;
};

class TfrmChrgPayoutBenefits : public TfrmChrgBenefitsGroup {
public:
  explicit TfrmChrgPayoutBenefits(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgPayoutBenefits"); }
  void AfterConstruction() override;
  void acButtonRunExecute() override;
  // One level of marking; raises on any failure.
  void _DoSetPayed(const QString& AWhere, bool AFirst);

  TLigRadioButton *rbPayed = nullptr, *rbUnpaid = nullptr;
  TLigCheckBox* cbSetDate = nullptr;
  TLigDatePicker* dtPayment = nullptr;
  void UpdateChoice();

protected:
  void DoShow() override;
  QString TypesCaption() const override { return QStringLiteral("Wybór typów opłat do oznaczenia"); }
  QString ListCaption() const override { return QStringLiteral("Lista studentów do oznaczenia opłat"); }
  QString CountCaption() const override { return QStringLiteral("Oznacz opłaty dla :"); }
  void FillTree() override;
  void BuildOptions() override;
};

// A group window of the payer kind over the student grid's table and
// selection with the date range, shown modally; its modal result.
template <typename W>
int ShowChrgGroupWindow(TComponent* AOwner, const QString& AWho, const QString& ATable, const QString& AGroupSelect,
                        bool ADatesFull, TDateTime AFrom, TDateTime ATo) {
  std::unique_ptr<W> w(Make<W>(AOwner));
  w->sWho = AWho;
  w->SQL_Table = ATable;
  w->SQL_GroupSelect = AGroupSelect;
  w->orfDates->SetFullRange(ADatesFull);
  if (!ADatesFull) {
    w->orfDates->SetDateFrom(AFrom);
    w->orfDates->SetDateTo(ATo);
  }
  return w->ShowModal();
}

// The openers of the charges window's group operations: the window for the
// payer kind, the student grid's table and selection and the window's date
// range ("Daty:"), shown modally; its modal result.
int ShowChrgCopyBenefits(TComponent* AOwner, const QString& AWho, const QString& ATable, const QString& AGroupSelect,
                         bool ADatesFull, TDateTime AFrom, TDateTime ATo);
int ShowChrgPayoutBenefits(TComponent* AOwner, const QString& AWho, const QString& ATable, const QString& AGroupSelect,
                           bool ADatesFull, TDateTime AFrom, TDateTime ATo);
