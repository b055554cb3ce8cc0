#pragma once
// The online registrations list (window kind 12, "Lista kandydatów w
// rejestracji internetowej"): one row per portal preference with its
// candidate and registration major, the filter pages (the school variant's
// own page among them), the searches, the navigator with the record form,
// the print and the delete of a preference (the candidate's last one takes
// the whole registration, on a Yes), and the module's menus, whose
// operations are wired by the registrations' operations.

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigGrid.h"
#include "shell/tools/taMessageHandling.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigNav;
class TLigPanel;
class TLigRangeFilter;
class TMenuItem;
class TPageControl;
class TPopupMenu;
class TTabSheet;

constexpr int RegListFormKind = 12;

// The grid's table: the preference, its candidate, its registration major,
// the major of the dictionary (of the same university: the faculty and
// major numbers repeat across universities) and the candidate's preference counts, paid
// ones counted with nothing to pay as paid or, AZeroAsUnpaid, as unpaid.
QString RegListTable(bool AZeroAsUnpaid);
// Whether the setting ZERO_AS_UNPAID holds (false without settings).
bool RegZeroAsUnpaid();
// A named setting of the user or the installation; ADefault without one.
QString RegSetting(const QString& AName, const QString& ADefault);

// Light red for deleted preferences; light green, where the school counts
// them, for candidates of more than one preference.
class TRegListCustomRowColor : public TCustomRowColor {
public:
  QStringList GetCustomColorColumns() override;
  TColor GetCustomColor(const QString& AColName, const QString& AValue) override;
  bool IsColoredValue(const QString& AColName, const QString& AValue) override;
  static int ColorKind(const QString& AColName, const QString& AValue);
};

// The delete of one preference: when it is the candidate's only one the
// whole registration goes on AWholeCandidate (nothing otherwise); else the
// preference row in a transaction and the candidate's other, not deleted
// preferences numbered 1, 2, ... in their order. False, with the problem
// reported, when a delete failed.
enum class TRegDeleteResult { Deleted, CandidateDeleted, Kept, Failed };
TRegDeleteResult RegDeletePreference(int APrefID, const QString& ARegNo, const std::function<bool()>& AWholeCandidate);

class TfrmRegList;
// The operations of the list's menus and message buttons set on a new
// window; null until installed.
inline std::function<void(TfrmRegList* AWindow)> RegListOperationsHook;
// The record form of the current row; null until installed.
inline std::function<void(TfrmRegList* AWindow)> RegListEditHook;

class TfrmRegList : public TLigForm, public IMessageHandling {
public:
  explicit TfrmRegList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmRegList"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void ReloadConfig() override;

  // The joined conditions of the filter controls (no base condition); a
  // preference-count choice that matches nobody gives the impossible key.
  QString FilterConditions();
  // The grid's condition: the base and the controls' conditions.
  QString PrepareFilter();
  void acApplyFilterExecute();
  void btnClearAllClick();
  void FilterChanged();
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  // The specialised page of the school variant; null when none holds.
  TTabSheet* SpecializedPage() const { return FSpecializedPage; }
  // True when the majors filter has items (false after its error).
  bool MajorsLoaded() const { return FMajorsLoaded; }

  void LigNavButtonClick(int AButton);
  void DeleteCurrentPreference();
  // Prints the selected rows with templates of kind 5 and the subtype.
  void PrintList(const QString& ASubtype);
  void SearchEnter(TLigEdit* AEdit);
  void ShowSearch(TLigEdit* AFocus);
  void PopupAt(TPopupMenu* AMenu, TLigBitBtn* AButton);

  // The mail manager's operations.
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override;
  void MessagesGenerator() override { PrintList(QStringLiteral("20")); }
  void MessagePreparation(TObject* AInnerClient) override;
  std::function<void(TObject*)> OnMessagePreparation;

  TLigGrid* gRegList = nullptr;
  TLigNav* Navigator = nullptr;
  TLigPanel *pFilters = nullptr, *pSearch = nullptr, *pBottom = nullptr;
  TPageControl* apFilters = nullptr;
  TTabSheet *apBasic = nullptr, *apPaid = nullptr, *apSpecialized_VQZ = nullptr, *apSpecialized_Ostrela = nullptr,
            *apSpecialized_Tavik = nullptr, *apSpecialized_KJ = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearAll = nullptr, *btnEnrOptions = nullptr, *btnStats = nullptr,
             *btnEmails = nullptr, *btnInternalMessages = nullptr, *btnSMS = nullptr, *btnClose = nullptr,
             *btnPy = nullptr, *btnSearchClose = nullptr;
  // "Podstawowe"
  TLigComboBox *cbArc = nullptr, *cbDeleted = nullptr, *cbDisability = nullptr, *cbFormReceived = nullptr,
               *cbMovedToEnr = nullptr, *cbRecr = nullptr, *cbSemester = nullptr, *cbState = nullptr,
               *cbVerified = nullptr, *cmbExamTime = nullptr, *cmbSex = nullptr;
  TLigFilter *fiGcseType = nullptr, *fMajor = nullptr, *fiSSYS = nullptr;
  TLigRangeFilter *rfPaymentDate = nullptr, *fPreferenceDate = nullptr;
  // "Dodatkowe"
  TLigFilter* lfPhotoStatus = nullptr;
  TLigRangeFilter* rfPhotoStatusChange = nullptr;
  // The specialised pages.
  TLigComboBox *cmbClassAndAZS = nullptr, *cmbSecondPref = nullptr, *cmbEffectsConfirmed = nullptr,
               *cbFinishedPedagogics = nullptr, *cbPrefCount = nullptr, *cbSelfConfirm = nullptr;
  TLigEdit* ePrefCount = nullptr;
  // The search panel.
  TLigEdit *eName = nullptr, *eRegno = nullptr, *ePrefID = nullptr, *ePesel = nullptr;
  TPopupMenu *pmRegOpers = nullptr, *pmStats = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acApplyFilter = nullptr, *acToggleFilters = nullptr, *acSearch1 = nullptr, *acSearch2 = nullptr,
          *acSearchClose = nullptr;

  static const QString BaseCondition;

protected:
  void DoShow() override;

private:
  void BuildGrid();
  void BuildFilters();
  void BuildSearch();
  void BuildBottom();
  void BuildMenus();
  void FillFilterItems();
  void FillMajors();
  void ChooseSpecializedPage();
  void FormResize();
  void ForEachFilterPage(const std::function<void(TWinControl*)>& AOnEach);

  TTabSheet* FSpecializedPage = nullptr;
  bool FCreating = false;
  bool FFilling = false;
  bool FFilterModified = false;
  bool FMajorsLoaded = false;
};

void RegisterRegListWindow();
