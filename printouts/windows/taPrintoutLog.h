#pragma once
// The printout log browser (kind 6): what the templates recorded as printed
// for whom, with the student, his faculty, the template, the description,
// the time and the user; searches by surname and album, a filter by
// template, faculty, user and time applied on its button, and deleting rows.

#include "Components/controls/LigForm.h"
#include "Components/grids/LigNav.h"

class TActionList;
class TLigBitBtn;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigPanel;
class TLigRangeFilter;

constexpr int PrintoutLogFormKind = 6;

class TfrmPrintoutLog : public TLigForm {
public:
  TfrmPrintoutLog(TComponent* AOwner, TFormStyle AStyle);
  QString ClassName() const override { return QStringLiteral("TfrmPrintoutLog"); }
  void AfterConstruction() override;
  void DoShow() override;

  // The filter panel's conditions (each starting with " and "); false
  // after the error box when they cannot be made.
  bool PrepareFilter(QString& AFilter) const;
  // The apply button: the conditions become the grid's filter.
  void ApplyFilter();
  void FilterChanged();
  void LigNavButtonClick(TLigNavBtn AButton);
  void DeleteCurrent();
  void SearchAlbum();

  bool FFilterModified = false;
  TLigGrid* gLog = nullptr;
  TLigNav* navLog = nullptr;
  TLigBitBtn *btnClose = nullptr, *btnApplyFilter = nullptr, *btnCloseSearch = nullptr;
  TLigPanel *pSearching = nullptr, *pFilters = nullptr, *pBottom = nullptr;
  TLigEdit *eName = nullptr, *eAlbum = nullptr;
  TLigFilter *cbPrint = nullptr, *cbFac = nullptr, *cbUser = nullptr;
  TLigRangeFilter* orfPrintDate = nullptr;
  TActionList* ActionList = nullptr;

private:
  void FillFilters();
  bool FCreating = true;
};

void RegisterPrintoutLogWindow();
