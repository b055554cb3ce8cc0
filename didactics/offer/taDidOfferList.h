#pragma once
// The course offer (D_OFFER): the list frame with its filters (owner, kind,
// block), search panel and details pane, its group operations (main form,
// courses into blocks, activity from the classes, archiving), the list
// window of the main menu, the archiving dialog and the course pick list.

#include <QString>
#include <QList>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigCheckBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigRadioButton;
class TLigStringGrid;

constexpr int DidOfferListFormKind = 24;

class TFrameOfferList : public TLigFrame {
public:
  explicit TFrameOfferList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameOfferList"); }
  void AfterConstruction() override;

  void DoCreate();
  void SetBaseFilter(const QString& AFilter) { FBaseFilter = AFilter; }
  // The three filters and the host's condition joined by " and ".
  QString PrepareFilter() const;
  void ApplyFilter();
  // "(bez bloku)", "WSZYSTKIE" or a comma list of block codes.
  void SetBlockFilter(const QString& AText);
  void PickBlockFilter();
  void LigNavButtonClick(int AButton);
  void ShowDetails();
  void DeleteCurrentCourse();
  void Print();
  // The trimmed codes of the selected rows (all rows under the filter when
  // none is selected), each once, sorted.
  QStringList SelectedCodes();
  // "Ustaw formę wiodącą" with the form chosen (AForm < 0: asked).
  void SetMainForm(int AForm = -1);
  void AddSelectedCoursesToBlocks();
  void RefreshActivity();
  void ArchiveCourses();
  // Archiving without the dialog: marks the codes as not offered, adds the
  // character before or after each code ("" none); the number archived
  // without an error.
  int Archive(const QStringList& ACodes, const QString& AChar, bool ABefore);
  // "Aktualizuj formę zakończenia": asks, then UpdateClosing.
  void UpdateClosingForms();
  // The closing form of each course's chosen forms in each semester, checked
  // first by the server; a refusal asks whether to go on. False when the
  // user stopped.
  bool UpdateClosing(const QStringList& ACodes, const QList<int>& ASemesters, const QList<int>& AForms, int AClosing,
                     bool AModifyOffer, bool AModifyCourses);
  // "Znajdz kursy bez wpisanych ocen": asks, then CheckMarks.
  void FindCoursesWithoutMarks();
  // The report of "43" over the grid's selection; false (with the warning)
  // under a block filter, which the check cannot read.
  bool CheckMarks(int ASemester, bool ADetailed, bool AOnlyErrors, bool ACsv);
  void ShowSearch(TLigEdit* AEdit);
  void HideSearch();

  TLigPanel *pFilters = nullptr, *pSearch = nullptr, *pDetails = nullptr, *pBottom = nullptr;
  TLigFilter *ofOwner = nullptr, *ofKind = nullptr;
  TLigEdit* eBlock = nullptr;
  TLigBitBtn *btnBlock = nullptr, *btnApplyFilter = nullptr, *btnAddToBlocks = nullptr, *btnOperations = nullptr,
             *btnClose = nullptr;
  TLigEdit *eCode = nullptr, *eTitle = nullptr;
  TLigLabel* lTitle = nullptr;
  TLigStringGrid* sgForms = nullptr;
  TLigGrid* ogDidOffer = nullptr;
  TLigNav* navOffer = nullptr;
  TActionList* ActionList = nullptr;
  TAction* acApplyFilter = nullptr;
  bool FPanelFilters = true, FPanelSearching = true, FPanelDetails = true, FFilterModified = false;
  bool FbCreating = false;

private:
  void SetFilterModified(bool AValue);
  QString FBaseFilter;
};

class TfrmDidOfferList : public TLigForm {
public:
  TfrmDidOfferList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidOfferList"); }
  void AfterConstruction() override;
  TFrameOfferList* FrameOfferList = nullptr;
  bool FAsReportFilter = false;
};

// "Archiwizacja kursów".
class TfrmArchiveOffer : public TLigForm {
public:
  explicit TfrmArchiveOffer(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmArchiveOffer"); }
  void AfterConstruction() override;
  void ModifyChange();
  void OKClick();

  TLigLabel* lHeader = nullptr;
  TLigCheckBox* chbModify = nullptr;
  TLigRadioButton *rbBefore = nullptr, *rbAfter = nullptr;
  TLigEdit* eChar = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;
};

// "Lista wyboru kursu".
class TfrmPickListOffer : public TLigForm {
public:
  explicit TfrmPickListOffer(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPickListOffer"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose();
  void CancelChoice();
  // The CODE of the selected rows, one a line as stored.
  QStringList GetCodes();

  TFrameOfferList* FrameOfferList = nullptr;
  TLigBitBtn *btnChoose = nullptr, *btnCancel = nullptr;
  bool FMultiChoice = false;
  bool Choosen = false;
  QString OfferID = QStringLiteral("-1");
  QString SQLOfferID;
  static QString LastKey;

private:
  using TLigForm::ShowModal;
  bool FPositioned = false;
};

// Opens the course editor for the list's grid; installed by the editor.
inline std::function<void(TFrameOfferList* AFrame, bool AInsert)> OfferEditorHook;
