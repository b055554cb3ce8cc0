#pragma once
// The students' results of the multiple-choice tests (EL_EXAM_CARD, finished
// attempts only) read through the test gateway: the list frame with its
// filters (the tests chosen in the term pick list, their mark scales and
// marks), search, count and print; the main menu's window "Lista wyników
// testów wyboru" (window kind 71); and the embedded form of the student window.

#include <QList>
#include <QString>

#include "Components/controls/LigForm.h"
#include "shell/tools/taTools_ExamMarks.h"

class TAction;
class TActionList;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigNav;
class TLigPanel;
class TLigPickFilter;

constexpr int ExamCardListFormKind = 71;


class TframeExamCard : public TLigFrame {
public:
  explicit TframeExamCard(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeExamCard"); }
  void AfterConstruction() override;

  void DoCreate();
  // DoCreate, then the form of the student window: "Semestr:" the only
  // filter, no search, a short navigator, no student columns.
  void DoCreateEmbedded();
  void ReloadConfig() override;
  void DoDestroy() {}
  void FrameResize();
  QString BuildExamCardFilter();
  void ApplyFilter();
  void ClearFilters();
  void DoPrint();
  void ToggleSearch();
  // The "Test:" pick handler: the term pick list for several tests.
  void PickTests(QString& AText, QString& AKeys);
  void ClearTests();
  void MarkScaleChanged();
  bool IsShortCut(Word AKey, TShiftState AShift);
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);

  TLigGrid* gExamCard = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pFilters = nullptr, *pBasic = nullptr, *pSearching = nullptr, *pNavigator = nullptr, *pButtons = nullptr;
  TLigAdvPages* pcFilters = nullptr;
  TLigAdvPage* tsBasic = nullptr;
  TLigFilter *lfSem = nullptr, *lfUnv = nullptr, *lfFac = nullptr, *lfMjr = nullptr, *lfSpc = nullptr, *lfSpz = nullptr,
             *lfSemno = nullptr, *lfSsys = nullptr, *lfStyp = nullptr, *lfMark = nullptr;
  TLigComboBox *cbPassed = nullptr, *cbMarkScale = nullptr;
  TLigPickFilter* pfTest = nullptr;
  TLigEdit *edtAlbum = nullptr, *edtName = nullptr, *edtTest = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearFilters = nullptr, *btnCloseSearch = nullptr, *btnClose = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acApplyFilter = nullptr, *acSearch = nullptr;
  // The definition IDs of the tests chosen in "Test:".
  QList<int> ChosenTests;

private:
  void ReadCards(TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, bool ABackward, const QString& AStart);
  bool FFilterModified = false;
};

class TfrmExamCardList : public TLigForm {
public:
  explicit TfrmExamCardList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmExamCardList"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  TframeExamCard* frameExamCard = nullptr;
};

void RegisterExamCardListWindow();
