#pragma once
// "Edycja danych": the finance data of one payer (a student, a teacher, a
// firm or a candidate) that the charges and their plugins rely on: the
// finance number (reserved in G_LOCKNO while it is held), the default day of
// each charge type (C_MAIN), the discounts granted (C_DISCOUNT), the bank
// and the virtual account, and for students and candidates the incomes,
// the mean, the payout place, the points for the rector's scholarship
// (C_STIP_POINTS), the scholarship applications (C_APPLICATION) and the
// dormitory.
//
// The opener sets Who (1 student, 2 teacher, 3 firm, 6 candidate), WhoID and
// LigGrid (its person grid, not owned: previous / next and refreshed after a
// save) and shows the window modally.

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "Components/controls/LigForm.h"
#include "shell/tools/taTools_Charges.h"

class TFrameVAcc;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TframeBankAccount;

// Installed by the charge plugins: the family income window of the student
// for the current (false) or the next year (true), modal; the income per
// member when it was closed with its OK, nothing otherwise.
inline std::function<std::optional<TChargeAmount>(TComponent* AOwner, int AWhoID, bool ANextYear)>
    ChargeCountIncomeHook;

// The points of the rector's scholarship by their types 1 to 4.
inline const char* const ChrgPointsTypeNames[4] = {"Za średnią", "Osiągnięcia artystyczne", "Wyniki sportowe",
                                                   "Osiągnięcia naukowe"};

class TfrmChrgEditEntity : public TLigForm {
public:
  explicit TfrmChrgEditEntity(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgEditEntity"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  bool IsStudent() const { return Who == 1 || Who == 6; }
  // The person's row into the fields, the grids bound to him; false when
  // it could not be read (after the error).
  bool LoadPerson();

  // Default days: every type "1", then the person's C_MAIN days.
  void ShowDefaultDays();
  // The changed days into C_MAIN; false when a read or a write failed.
  bool SaveDefaultDays();

  // Discounts: the panel opened for a new row or the current one; the
  // panel's values written (false, the panel left open, when refused); the
  // current discount flagged deleted.
  void StartDiscount(bool AInsert);
  bool PostDiscount();
  void CancelDiscount();
  bool DeleteDiscount();
  bool DiscountEditing() const { return FDiscountState != 0; }

  // Applications: one row per chosen scholarship and semester, less those
  // the person has (the STS05 type always), in one transaction; the number
  // inserted, -1 when it failed (nothing is added then).
  int AddApplications(const QList<int>& ATypes, const QList<int>& ASemesters, TDateTime AFrom, TDateTime ATo);
  // The dialog, then AddApplications.
  void InsertApplications();
  bool DeleteApplications();
  // A cell of the applications grid edited in place: checked, then written
  // in its own transaction; false refuses the change.
  bool ApplicationCellChange(const QString& AColName, int ARow, const QString& ANewText);
  QString ApplicationsFilter() const;
  void ApplyApplicationsFilter();

  // "Oblicz" of the points: asks the four values and writes them in one
  // transaction; a value that is no number writes none (after the warning).
  bool CountPoints();
  // "Oblicz" of the income of the year.
  void CountIncome(bool ANextYear);

  // "Nowy": the held number released, a free one suggested and held.
  void NewFinNo();
  void ReleaseFinNo();
  // The held number released unless it is the person's saved one (the
  // window closed or another person read without saving).
  void ReleaseUnsavedFinNo();
  // The typed number reserved when it is new; false when another payer or
  // workstation holds it (after the warning).
  bool ReserveFinNo();

  // The save in its order; false when a step refused (the window stays
  // modified).
  bool Save();
  bool Modified() const;
  void SetModified(bool AValue);
  void UpdateSave();
  // The caller's grid one row up or down; the window shows that person.
  void MovePerson(bool ANext);

  int Who = 0;
  int WhoID = 0;
  TLigGrid* LigGrid = nullptr;
  bool FModified = false;
  QString FGeneratedFinNo = QStringLiteral("-1");
  // The person's finance number as stored, and a student's university and
  // album (the finance number's owner among the students).
  QString FSavedFinNo, FUnv, FAlbum;
  int FInitialHeight = 0;
  // The last active tab and focused control of any instance.
  static int LastTab;
  static QString LastControl;

  TLigLabel *lWho = nullptr, *lPerson = nullptr;
  TLigAdvPages* pcPages = nullptr;
  TLigAdvPage *tsPayment = nullptr, *tsDefaultDays = nullptr, *tsDiscounts = nullptr, *tsAccounts = nullptr,
              *tsOther = nullptr;
  TLigGroupBox *gbAuxiliary = nullptr, *gbApplications = nullptr;
  TLigPanel* pStudentData = nullptr;
  TLigEdit *eFinNo = nullptr, *eIncome = nullptr, *eIncome2 = nullptr, *eMeanStip = nullptr, *eStipPoints = nullptr;
  TLigBitBtn *btnNewFinNo = nullptr, *btnIncome = nullptr, *btnIncome2 = nullptr, *btnPoints = nullptr;
  TLigComboBox* ocbPayPlace = nullptr;
  TLigGrid* ogApplications = nullptr;
  TLigNav* navApplications = nullptr;
  TLigDatePicker* dtAppDate = nullptr;
  TLigFilter* ofSemesters = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearFilters = nullptr;

  TLigGrid* ogDefaultDays = nullptr;
  TLigNav* navDefaultDays = nullptr;

  TLigGrid* ogDiscounts = nullptr;
  TLigNav* navDiscounts = nullptr;
  TLigPanel* pDiscount = nullptr;
  TLigComboBox *ocbGivenBy = nullptr, *ocbDiscFor = nullptr;
  TLigDatePicker* dtDiscDate = nullptr;
  TLigEdit *eDiscount = nullptr, *eDiscRem = nullptr;
  TLigBitBtn *btnDiscPost = nullptr, *btnDiscAbort = nullptr;

  TLigGroupBox *gbBank = nullptr, *gbVirtual = nullptr;
  TframeBankAccount* frameBankAccount = nullptr;
  TFrameVAcc* frameVAcc = nullptr;

  TLigCheckBox* cbDorm = nullptr;
  TLigComboBox *ocbDormitory = nullptr, *ocbDisability = nullptr;
  TLigEdit* eDormRoom = nullptr;
  TLigMemo* mRem = nullptr;

  TLigBitBtn *btnPrior = nullptr, *btnNext = nullptr, *btnSave = nullptr, *btnClose = nullptr;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;

private:
  void BuildPayment();
  void BuildDefaultDays();
  void BuildDiscounts();
  void BuildAccounts();
  void BuildOther();
  void FinanceChanged();
  void DormChanged();
  void RememberPlace();
  void RestorePlace();
  QString PersonTable() const;

  // The days as the person's C_MAIN rows held them when read.
  QMap<QString, QString> FStoredDays;
  // 0 browsing, 1 inserting, 2 editing a discount.
  int FDiscountState = 0;
  QString FDiscountID;
  bool FFilling = false;
};

// The add-application dialog: the chosen scholarship types and semesters and
// the period (dates not above 0 when none); false when cancelled.
bool AskChrgApplications(QList<int>& ATypes, QList<int>& ASemesters, TDateTime& AFrom, TDateTime& ATo);

void InstallChrgEditEntity();
void UninstallChrgEditEntity();
