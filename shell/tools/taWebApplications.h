#pragma once
// The dean's office's list of documents ordered through the web portal
// (WEB_APPLICATION_ORDERS with the ordering students): filters, search and
// count, and the change of the orders' processing status with a remark.
// The unit also removes a candidate's portal registration for the
// recruitment windows.

#include <QList>
#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TLigRangeFilter;

// The window kind of the list.
constexpr int WebApplicationsFormKind = 60;

// The processing status of an order: key, name, short name.
struct TWebOrderStatus {
  int Key;
  const char* Name;
  const char* Short;
};
const QList<TWebOrderStatus>& WebOrderStatuses();

class TfrmWebApplications : public TLigForm {
public:
  explicit TfrmWebApplications(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmWebApplications"); }
  void AfterConstruction() override;

  void FormCreate();
  void FormShow();
  void FormResize();
  // The WHERE text of the base filter and the filter controls; the error
  // box and the base filter alone when building it fails.
  bool PrepareFilter(QString& ACondition);
  void SetFilterModified(bool AValue);
  bool FilterModified() const { return FFilterModified; }
  void AnyChange();

  void acApplyFilterExecute();
  void acSearch1Execute();
  void acSearch2Execute();
  void acCloseSearchExecute();
  void LigNavButtonClick(int ANavBtn);
  void eNameKeyPress(QChar& AKey);
  void eAlbumKeyPress(QChar& AKey);
  void btnChangeClick();
  void btnCancelClick();
  void ogApplicationsCurrentRowChange();
  void ogApplicationsDataCountRecords(int& ACount);

  // The base filter: the students' data rights, then the listed statuses.
  QString BaseSQL_Filter;

  TLigPanel* pFilters = nullptr;
  TLigPanel* pSearch = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigGrid* ogApplications = nullptr;
  TLigNav* onApplications = nullptr;
  TLigFilter* ofDocument = nullptr;       // "Podanie:"
  TLigRangeFilter* orfDate = nullptr;     // "Zakres podań:"
  TLigFilter* ofOrderStatus = nullptr;    // "Status podania:"
  TLigFilter* ofStudStatus = nullptr;     // "Status:"
  TLigComboBox* ocbUniversity = nullptr;  // "Uczelnia:"
  TLigFilter* ofMajors = nullptr;         // "Kierunek:"
  TLigFilter* ofBranch = nullptr;         // "Filia:"
  TLigFilter* ofSemno = nullptr;          // "Semestr:"
  TLigFilter* ofArchives = nullptr;       // "Archiwa:"
  TLigFilter* ofSTyp = nullptr;           // "Dyplom:"
  TLigFilter* ofSSys = nullptr;           // "System:"
  TLigFilter* ofDegno = nullptr;          // "Fakultet:"
  TLigEdit* eName = nullptr;
  TLigEdit* eAlbum = nullptr;
  TLigComboBox* ocbNewStatus = nullptr;   // "Status :"
  TLigMemo* mRemarks = nullptr;           // "Uwagi:"
  TLigLabel* lRemarks = nullptr;          // the memo's caption
  TLigBitBtn* btnChange = nullptr;
  TLigBitBtn* btnCancel = nullptr;
  TActionList* ActionList = nullptr;
  TAction* acApplyFilter = nullptr;
  TAction* acSearch1 = nullptr;
  TAction* acSearch2 = nullptr;
  TAction* acCloseSearch = nullptr;

private:
  void FillFilters();
  void FillMajors();
  // The IDs of the orders the status change is for; false after the
  // message when they could not be read.
  bool ChosenOrderIDs(QStringList& AIDs);
  bool FFilterModified = false;
  bool FFilling = false;
};

// Opens the list as a child of the main window, or brings it to the front.
void RegisterWebApplicationsWindow();

// Removes the portal registration of a candidate: preferences, points,
// survey answers, photo, submitted files and the candidate's row, in one
// transaction. False, with every row kept, when the candidate is unknown
// or any delete fails.
bool DeletePortalRegistration(int ARegNo);
