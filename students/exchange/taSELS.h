#pragma once
// The electronic student ID cards (SELS_LEG, written by the card system):
// the list frame, in full mode over every card or embedded in the student
// window over one student's cards; the list window of the main menu; and
// the card dialog that shows one card with the data of its chip. Cards are
// only shown here.

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "middletier/DataModel.SELS.Legitimation.h"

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
class TLigStringGrid;

// The window kind of the list.
constexpr int SELSFormKind = 10;

class TFrameSELS : public TLigFrame {
public:
  explicit TFrameSELS(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameSELS"); }
  void AfterConstruction() override;

  // The full list: grid, filters, sort schemes, navigator.
  void DoCreate();
  void DoDestroy() {}
  // Embedded: one student's cards, without filters, search, names or "Zamknij".
  void SetEmbeddedMode(bool AValue);
  bool EmbeddedMode() const { return FEmbedded; }
  // The grid's base filter (the student window: STUDENT_NUMBER of its album).
  void ChangeSQLFilter(const QString& AFilter);
  // -1 in the full list; the student's album when embedded.
  int StudentAlbum = -1;
  // The filter controls' conditions, then the grid's base filter.
  QString PrepareFilter() const;
  void ApplyFilter();
  void ClearFilters();
  bool FilterModified() const { return FFilterModified; }
  // The card of the grid's current row.
  std::unique_ptr<TLegitimation> BuildLegitimationFromGrid() const;
  // Opens the current card in the card dialog; the grid is read again
  // after OK.
  void EditCurrentCard();
  void LigNavButtonClick(int AButton);

  TLigPanel *pFilters = nullptr, *pSearch = nullptr, *pBottom = nullptr;
  TLigFilter* ofStatus = nullptr;             // "Status:"
  TLigRangeFilter* orfStatusDate = nullptr;   // "Zm. statusu:"
  TLigRangeFilter* orfIssueDate = nullptr;    // "Data wydania:"
  TLigRangeFilter* orfDueDate = nullptr;      // "Data ważności:"
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearFilters = nullptr, *btnClose = nullptr;
  TLigEdit *eAlbum = nullptr, *eName = nullptr;
  TLigGrid* gSELS = nullptr;
  TLigNav* navSELS = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acApplyFilter = nullptr, *acCloseSearch = nullptr, *acShowFilters = nullptr, *acSearchAlbum = nullptr,
          *acSearchName = nullptr;

private:
  void SetGrid(bool AEmbedded);
  void SetFilterModified(bool AValue);
  void ShowSearch(TLigEdit* AEdit);
  void HideSearch();
  bool FEmbedded = false;
  bool FFilterModified = false;
  bool FFilling = false;
  QString FBaseFilter;
};

// "Lista SELS": the full list as a child window of the main window.
class TfrmSELS : public TLigForm {
public:
  explicit TfrmSELS(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmSELS"); }
  void AfterConstruction() override;
  TFrameSELS* FrameSELS = nullptr;
};

// "Okno szczegółów rekordu legitymacji": one card, shown, not edited.
class TfrmELSAE : public TLigForm {
public:
  explicit TfrmELSAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmELSAE"); }
  void AfterConstruction() override;

  // Takes the card; the dialog works on a copy of it.
  void SetLegitimation(std::unique_ptr<TLegitimation> AValue);
  const TLegitimation* Legitimation() const { return FOriginal.get(); }
  TAEWinType WinType = wtEdit;

  void FormShow();
  void btnShowDetailsClick();

  TLigLabel* lblHeader = nullptr;
  TLigComboBox* cbStatus = nullptr;
  TLigEdit *eAlbum = nullptr, *eEdition = nullptr, *eIssueDate = nullptr, *eDueDate = nullptr,
           *eStatusDate = nullptr;
  TLigMemo* mNotes = nullptr;
  TLigBitBtn *btnChooseStudent = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnShowDetails = nullptr;
  TLigLabel* lblShowDetails = nullptr;
  TLigStringGrid* sgChip = nullptr;

private:
  std::unique_ptr<TLegitimation> FOriginal, FWorking;
};

// Registers the list's window kind with the main window.
void RegisterSELSWindow();
