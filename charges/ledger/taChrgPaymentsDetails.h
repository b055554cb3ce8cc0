#pragma once
// "Płatnosci studenta": the liabilities of one payer (charges whose ADVP
// flag is set) against the money his advance-payment statement positions
// brought in. Money of a position is disposed by hand to a liability and
// taken back; liabilities are added, edited, corrected and deleted through
// the charge editor; the interest owed on a chosen day is shown for the
// current one. The pages "Faktury" and "Wezwania do zapłaty" keep the
// payer's invoices and payment demands.
//
// The opener sets LigGrid (its person grid, whose current row is the payer)
// and WhoId, calls DisableDegnos for a candidate and shows the window
// modally. Every disposition and deletion runs in a server transaction of
// its own; nothing is held open between the user's actions.

#include <QString>
#include <functional>
#include <optional>

#include "Components/controls/LigForm.h"
#include "shell/tools/taTools_Charges.h"

class TActionList;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;

// Installed by the charge plugins: runs the interest plugin APluginID with
// the fixed parameter part and the plugin's own parameters given (the user
// is not asked for them); the plugin's output, or nothing when the run
// failed.
inline std::function<std::optional<QString>(int APluginID, const QString& AFixedPart, const QString& AParams)>
    ChargeInterestOnDayHook;

class TfrmChrgPaymentsDetails : public TLigForm {
public:
  explicit TfrmChrgPaymentsDetails(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgPaymentsDetails"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  // Only the payer's own positions are offered ("Fakultety :" disabled).
  void DisableDegnos();

  // The steps of every show (and of the previous / next person): filters
  // bound to WhoId, the payer label, the size, the first page, today as the
  // interest day, and the grids refreshed.
  void PrepareShow();
  // The charges grid's condition for the filters and the payer.
  QString ChargesFilter() const;
  // The funds grid's condition; "Te same PESELE" without a PESEL returns
  // the choice to "Bieżacy" first.
  QString FundsFilter();
  void ApplyFilter();
  void RefreshFunds();
  void CurrentChargeChanged();
  void UpdateDispositionButtons();

  // The interest of the current charge on the day of "Odsetki na dzień :";
  // nothing when it is not computed.
  std::optional<TChargeAmount> CurrentInterest();
  // The interest of a charge on a day: nothing without the interest plugin,
  // for a paid charge, a type that bears none or an interest charge, and
  // when the run failed or gave a negative amount.
  std::optional<TChargeAmount> InterestOn(qint64 AChargeID, TChargeAmount AAmountTotal, const QString& ADateInterest,
                                          bool AInterestApply, bool APaid, bool AInterestType, TDateTime ADay);
  void ShowInterest();

  // The largest amount the current position can give the current charge.
  TChargeAmount MaxToDispose() const;
  // Disposes AAmount of the current position to the current charge; true
  // when it was written.
  bool Dispose(TChargeAmount AAmount);
  void DisposeAll();    // "<<"
  void DisposeTyped();  // "<"
  // Takes AAmount of the current disposition back; true when written.
  bool TakeBack(TChargeAmount AAmount);
  void TakeBackAll();    // ">>"
  void TakeBackTyped();  // ">"

  void InsertCharge(const QString& ACorrectedId = QStringLiteral("0"));
  void EditCharge();
  // Flags the current charge deleted after its refusals and the question;
  // true when it was.
  bool DeleteCharge();
  void CorrectCharge();
  // The opener's grid one row up or down; the window shows that person.
  void MovePerson(bool ANext);

  // Documents: ADocType 1 an invoice ("Faktury"), 2 a payment demand
  // ("Wezwania do zapłaty"). A document of the selected charges, after the
  // dialog of its number and address, in one transaction: its id, or empty
  // when none was made.
  QString MakeDocument(int ADocType);
  // The current document of the kind with its positions, in one
  // transaction; true when deleted.
  bool DeleteDocument(int ADocType);
  bool DeletePosition(int ADocType);
  // Documents and positions kept by hand: the edit panel opened for a new
  // row or the current one, its values written (false, the panel left
  // open, when a value is refused or the write failed), or left.
  void StartDocument(int ADocType, bool AInsert);
  bool PostDocument(int ADocType);
  void CancelDocument(int ADocType);
  void StartPosition(int ADocType, bool AInsert);
  bool PostPosition(int ADocType);
  void CancelPosition(int ADocType);
  // The edit panels of a page: the document's and the position's.
  struct TDocPanels {
    TLigPanel *Doc = nullptr, *Pos = nullptr;
    TLigEdit *Number = nullptr, *Purchaser[3] = {nullptr, nullptr, nullptr};
    TLigDatePicker *Date = nullptr, *DateTo = nullptr;
    TLigEdit *Desc[3] = {nullptr, nullptr, nullptr}, *Amount = nullptr, *PKWiU = nullptr, *Interest = nullptr;
    TLigComboBox* VAT = nullptr;
    TLigBitBtn *DocPost = nullptr, *DocAbort = nullptr, *PosPost = nullptr, *PosAbort = nullptr;
    // 0 browsing, 1 inserting, 2 editing.
    int DocState = 0, PosState = 0;
  };
  TDocPanels& Panels(int ADocType) { return FPanels[ADocType == 1 ? 0 : 1]; }
  void PrintInvoice();
  void PrintDemand();
  TLigGrid* Documents(int ADocType) const { return ADocType == 1 ? ogInvoices : ogDemands; }
  TLigGrid* Positions(int ADocType) const { return ADocType == 1 ? ogInvPos : ogDemPos; }

  // Public fields of the opener.
  QString WhoId;
  TLigGrid* LigGrid = nullptr;

  // State.
  bool FEMode = false;
  int iPluginID = -1;
  bool FFilterModified = false;
  bool FDegnosDisabled = false;

  TActionList* ActionList = nullptr;
  TLigAdvPages* pcPages = nullptr;
  TLigAdvPage *tsCharges = nullptr, *tsInvoices = nullptr, *tsDemands = nullptr;
  TLigPanel *pFilters = nullptr, *pBottom = nullptr, *pLower = nullptr;
  TLigFilter *ofChrgType = nullptr, *ofFundsType = nullptr;
  TLigComboBox *ocbPayState = nullptr, *ocbDegnos = nullptr;
  TLigGrid *ogCharges = nullptr, *ogDispositions = nullptr, *ogFunds = nullptr;
  TLigNav* LigNav = nullptr;
  TLigGrid *ogInvoices = nullptr, *ogInvPos = nullptr, *ogDemands = nullptr, *ogDemPos = nullptr;
  TLigNav *navInvoices = nullptr, *navInvPos = nullptr, *navDemands = nullptr, *navDemPos = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnInvoice = nullptr, *btnDemand = nullptr, *btnCorrect = nullptr;
  TLigBitBtn *btnDisposeAll = nullptr, *btnDispose = nullptr, *btnTakeBack = nullptr, *btnTakeBackAll = nullptr;
  TLigBitBtn *btnPrior = nullptr, *btnNext = nullptr, *btnClose = nullptr;
  TLigDatePicker* dtInterest = nullptr;
  TLigLabel *lInterest = nullptr, *lPayer = nullptr, *lNoCharge = nullptr,
            *lNoFunds = nullptr, *lFunds = nullptr;

protected:
  void DoShow() override;
  void Resize() override;

private:
  void BuildCharges();
  void BuildLower();
  void Relayout();
  void BuildDocuments(int ADocType);
  void BuildDocumentPanels(int ADocType);
  void ShowDocumentPanel(int ADocType);
  void ShowPositionPanel(int ADocType);
  TDocPanels FPanels[2];
  void DocumentChanged(int ADocType);
  void RefreshDocuments();
  QString DoMakeDocument(int ADocType);
  void ToggleFilters();
  void FilterChanged();
  void RefreshAll();
  bool DoDispose(TChargeAmount AAmount);
  bool DoTakeBack(TChargeAmount AAmount);
  bool DoDeleteCharge();
  // A cell of the payer's row in the opener's grid (read from E_STUDENTS
  // when the window has no grid).
  QString PersonCell(const QString& AName);
  // Reports a change made on another workstation and refreshes.
  void ChangedElsewhere();
  QString PayerLabel();

  QStringList FPersonRow;
  QString FPersonRowOf;
};

// Installs the window as the charges window's payment details.
void InstallChrgPaymentsDetails();
void UninstallChrgPaymentsDetails();
