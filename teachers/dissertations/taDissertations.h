#pragma once
// "Lista dyplomowań" (window kind 44): every diploma operation of the
// students, read through the dissertation gateway into a cache shared with
// the details window; filters, search, a details panel, adding (with a
// popup of the operation types), editing, marking deleted, a group
// assignment of a supervisor, printing and the stored statistics.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "teachers/dissertations/taDissertationAE.h"

class TAction;
class TActionList;
class TDissertationTeacher;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGroupBox;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TLigPickFilter;
class TLigRangeFilter;
class TLigStringGrid;
class TPopupMenu;

constexpr int DissertationsFormKind = 44;

// The cache of the program's run: the list and the details window work on
// its objects; cleared by the list's refresh and sorting and at the end.
TDissertationCache& DissertationCache();

// The reply text of one row of the list's grid.
QString DissertationGridRow(const TDissertation& ADissertation);

class TfrmDissertations : public TLigForm {
public:
  explicit TfrmDissertations(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  ~TfrmDissertations() override;
  QString ClassName() const override { return QStringLiteral("TfrmDissertations"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void ReloadConfig() override;

  QString BuildDissertationFilter();
  void ApplyFilter();
  void ClearFilters();
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  // The cached dissertation of the current row; null when none.
  TDissertation* CurrentDissertation() const;
  QList<int> SelectedDissertationIDs();

  // The operation types offered for adding (the non-archival ones).
  const QList<QPair<int, QString>>& InsertTypes() const { return FInsertTypes; }
  void acInsertDissertationExecute();
  void InsertDissertation(int AType);
  void EditDissertation();
  void acDeleteDissertationExecute();
  void mniGroupPromoterAddClick();
  // The selection's printing table in the group "VARGRP_THESIS": its columns
  // and the dissertation variables; false when it could not be read.
  bool PublishPrintVariables();
  void acPrintExecute();
  void RefreshList();
  void ShowDetails();
  void StatisticsItemClick(TObject* ASender);

  TLigPanel *pFilters = nullptr, *pSearch = nullptr, *pDetails = nullptr, *pBottom = nullptr,
            *pFilterButtons = nullptr;
  TLigAdvPages* pcFilters = nullptr;
  TLigAdvPage *tsBasic = nullptr, *tsExtended = nullptr;
  TLigPanel *pBasic = nullptr, *pExtended = nullptr;
  TLigFilter *lfSem = nullptr, *lfMajors = nullptr, *lfSsys = nullptr, *lfStyp = nullptr, *lfSemno = nullptr,
             *lfTeacherType = nullptr, *lfType = nullptr, *lfDegree = nullptr, *lfProfile = nullptr,
             *lfDateType = nullptr, *lfStatus = nullptr;
  TLigComboBox *cbUnv = nullptr, *cbDeleted = nullptr;
  TLigPickFilter* pfTeacher = nullptr;
  TLigRangeFilter *rfStartDate = nullptr, *rfBirthDate = nullptr, *rfDate = nullptr;
  TLigEdit *eAlbum = nullptr, *eName = nullptr, *eTitle = nullptr, *eDiplomaNo = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearFilters = nullptr, *btnStats = nullptr, *btnOperations = nullptr,
             *btnClose = nullptr;
  TLigGrid* gDissertation = nullptr;
  TLigNav* LigNav = nullptr;
  TLigGroupBox *gbGeneral = nullptr, *gbTeachers = nullptr, *gbMarks = nullptr, *gbDates = nullptr;
  TLigStringGrid *sgGeneral = nullptr, *sgTeachers = nullptr, *sgMarks = nullptr, *sgDates = nullptr;
  TLigMemo* mNotes = nullptr;
  TPopupMenu *pmStatistics = nullptr, *pmInsert = nullptr, *pmOperations = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acApplyFilter = nullptr, *acSearch1 = nullptr, *acSearch2 = nullptr, *acCloseSearch = nullptr;

private:
  void BuildControls();
  void SetUpGrid();
  void LoadFilters();
  void FilterChanged();
  void ShowSearch(TLigEdit* AEdit);
  void gDissertationsReadCachedRows(TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, bool ABackward, const QString& AStart);
  void PickTeachers(QString& AText, QString& AKeys);
  void Resize();
  bool FCreating = true;
  bool FFilterModified = false;
  QList<QPair<int, QString>> FInsertTypes;
};

// The group assignment's choice: true with the chosen dissertation teacher
// and the overwrite flag when the user confirmed with a teacher; the
// window that asks is built apart (its header and the dictionaries' cannot
// meet in one unit).
bool ChooseGroupTeacher(std::shared_ptr<TDissertationTeacher>& ATeacher, bool& AOverwrite);

void RegisterDissertationsWindow();
