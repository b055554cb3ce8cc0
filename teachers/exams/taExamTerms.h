#pragma once
// The terms of the multiple-choice tests (EL_EXAM_TERMS with their test's
// name), read through the test gateway: the list frame with its filters,
// search and print; the main menu's window "Testy wyboru: lista terminów"
// (window kind 72); and the pick list "Lista terminów egzaminów", which
// hands its callers the chosen terms' test definitions.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TExamTerm;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigComboBox;
class TLigDateTimeFilter;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigNav;
class TLigPanel;

constexpr int ExamTermsListFormKind = 72;

class TFrameExamTerms : public TLigFrame {
public:
  explicit TFrameExamTerms(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameExamTerms"); }
  void AfterConstruction() override;

  void DoCreate();
  void ReloadConfig() override;
  void DoDestroy() {}
  void FrameResize();
  // The WHERE text of the filters and the grid's base filter.
  QString BuildExamTermsFilter();
  // Builds and sets the filter, refreshes.
  void ApplyFilter();
  void ClearFilters();
  void DoPrint();
  void ToggleSearch();
  bool IsShortCut(Word AKey, TShiftState AShift);
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);

  TLigGrid* gExamTerms = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pFilters = nullptr, *pBasic = nullptr, *pSearching = nullptr, *pNavigator = nullptr,
            *pButtons = nullptr;
  TLigAdvPages* pcFilters = nullptr;
  TLigAdvPage* tsBasic = nullptr;
  TLigFilter *lfSem = nullptr, *lfUnv = nullptr, *lfFac = nullptr, *lfMjr = nullptr, *lfSemno = nullptr,
             *lfSsys = nullptr, *lfStyp = nullptr;
  TLigDateTimeFilter *dtStart = nullptr, *dtEnd = nullptr;
  TLigComboBox *cbRequired = nullptr, *cbArchive = nullptr;
  TLigEdit* edtTitle = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearFilters = nullptr, *btnCloseSearch = nullptr, *btnClose = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acApplyFilter = nullptr, *acSearch = nullptr;

private:
  void ReadTerms(TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, bool ABackward, const QString& AStart);
  bool FFilterModified = false;
};

class TfrmExamTermsList : public TLigForm {
public:
  explicit TfrmExamTermsList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmExamTermsList"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  TFrameExamTerms* FrameExamTerms = nullptr;
};

using TExamTermList = std::vector<std::unique_ptr<TExamTerm>>;

class TfrmExamTermsPicklist : public TLigForm {
public:
  explicit TfrmExamTermsPicklist(TComponent* AOwner);
  ~TfrmExamTermsPicklist() override;
  QString ClassName() const override { return QStringLiteral("TfrmExamTermsPicklist"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  int ShowModal(bool AMultiChoice);
  // The chosen terms as test definitions: ID the definition's ID, the
  // definition's name and mark scale; empty unless chosen. Built once.
  const TExamTermList& SelectedTerms();

  bool Choosen = false;
  TFrameExamTerms* FrameExamTerms = nullptr;
  TLigPanel* pPickButtons = nullptr;
  TLigBitBtn *btnChoose = nullptr, *btnCancel = nullptr;

  // The keys chosen last, for every later pick list of the run.
  static QString& LastKeys();

private:
  std::unique_ptr<TExamTermList> FSelectedTerms;
};

// The pick list in multiple choice: true with the chosen tests' names, IDs
// and mark scales, in the list's order.
bool PickExamTests(TComponent* AOwner, QStringList& ANames, QList<int>& ATestIDs, QList<int>& AMarkScales);

void RegisterExamTermsListWindow();
// The didactic student list's "Test:" opens the pick list through its hook.
void InstallExamPickHooks();
void RemoveExamPickHooks();
