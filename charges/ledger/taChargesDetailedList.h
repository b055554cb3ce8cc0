#pragma once
// "Szczegółowa lista opłat": every ordinary charge of one charge type of
// one payer with the current row's details and extra charges; adding,
// editing and deleting charges, the quick switch of the paid flag, and
// simple invoices made from the selected charges (page "Faktury").

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"

class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigRangeFilter;
class TLigStringGrid;

class TfrmChargesDetailedList : public TLigForm {
public:
  explicit TfrmChargesDetailedList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChargesDetailedList"); }
  void AfterConstruction() override;
  void ReloadConfig() override;

  // The condition of the charges grid for the filters and the payer.
  QString ChargesFilter() const;
  void ApplyFilter();
  void CurrentChargeChanged();
  void InsertCharge();
  void EditCharge();
  // Flags the current charge and its extra charges deleted (after the
  // question) and drops the headers of types left without a row.
  void DeleteCharge();
  // The quick edit of the paid flag: on/off, and one cell's change.
  void SetQuickEdit(bool AOn);
  bool WritePayed(int AChargeID, const QString& AText);
  // An invoice of the selected charges in one transaction; its id, or
  // empty when it was not made.
  QString MakeInvoice(const QString& ANumber);
  void PrintInvoice();

  // Public fields of the opener.
  QString sWho = QStringLiteral("1"), sWhoID, sChargeType;
  TLigGrid *LigGrid = nullptr, *SubjectsLigGrid = nullptr;
  TLigLabel* lFinObjName = nullptr;
  TLigRangeFilter* orfDates = nullptr;

  bool FFilterModified = false, FBlock = false, FQuickEdit = false;
  QStringList slExtraChrgIDs, slExtraChrgTypeCDs, slExtraChrgAmounts;

  TLigAdvPages* pcPages = nullptr;
  TLigAdvPage *tsCharges = nullptr, *tsInvoices = nullptr;
  TLigGrid *ogCharges = nullptr, *ogInvoices = nullptr, *ogInvPos = nullptr;
  TLigNav *LigNav = nullptr, *navInvoices = nullptr;
  TLigFilter* ofPayed = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnQuickEditPayed = nullptr, *btnMakeInvoice = nullptr, *btnClose = nullptr;
  TLigPanel *pFilters = nullptr, *pDetails = nullptr;
  TLigStringGrid* sgExtra = nullptr;
  // The detail labels by their captions' order.
  QList<TLigLabel*> Details;

protected:
  void DoShow() override;

private:
  void BuildCharges();
  void BuildInvoices();
  void SetDetail(int AIndex, const QString& AText);
};

// Installs the window as the charges window's detailed list.
void InstallChargesDetailedList();
void UninstallChargesDetailedList();
