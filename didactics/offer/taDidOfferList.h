#pragma once
// The course offer (D_OFFER): the list frame with its filters (owner, kind,
// block), search panel, details pane and extended pane, its group
// operations (main form, courses into blocks, activity from the classes,
// archiving, the marks check, the closing update) and quick marks, the list
// window of the main menu, the archiving dialog and the course pick list.

#include <QString>
#include <QList>
#include <QStringList>
#include <functional>

#include "didactics/offer/taDidListFrame.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TPopupMenu;
class TLigRadioButton;
class TLigStringGrid;

constexpr int DidOfferListFormKind = 24;

class TFrameOfferList : public TDidListFrame {
public:
  explicit TFrameOfferList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameOfferList"); }

  void DoCreate();
  // The three filters and the host's condition joined by " and ".
  QString PrepareFilter() const override;
  // "(bez bloku)", "WSZYSTKIE" or a comma list of block codes.
  void SetBlockFilter(const QString& AText);
  void PickBlockFilter();
  void ShowDetails() override;
  void DeleteCurrentCourse();
  void Print() override;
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

  // "Szybka edycja ocen z kursu" for the current course (when the marks'
  // subsystem has installed its window).
  void QuickMarks();
  // The extended pane (REM, DESCR and APX of the current course) shown or hidden.
  void ToggleExtDetails();

  TLigFilter* ofKind = nullptr;
  TLigEdit* eBlock = nullptr;
  TLigBitBtn *btnBlock = nullptr, *btnAddToBlocks = nullptr, *btnQuickMarks = nullptr, *btnOperations = nullptr;
  TPopupMenu* pmOperations = nullptr;
  TLigPanel* pExtDetails = nullptr;
  TLigMemo *mExtRem = nullptr, *mExtDescr = nullptr, *mExtApx = nullptr;
  bool FPanelExtDetails = false;
  TLigEdit*& eTitle = eSearchName;
  TLigLabel* lTitle = nullptr;
  TLigStringGrid* sgForms = nullptr;
  TLigGrid*& ogDidOffer = Grid;
  TLigNav*& navOffer = Nav;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddBottomButtons() override;
  void AddDetails() override;
  void OpenEditor(bool AInsert) override;
  void DeleteCurrent() override { DeleteCurrentCourse(); }

private:
  void LayOutExtDetails();
  void ShowExtDetails();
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
class TfrmPickListOffer : public TDidPickList {
public:
  explicit TfrmPickListOffer(TComponent* AOwner) : TDidPickList(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmPickListOffer"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose() override;
  void CancelChoice() override;
  // The CODE of the selected rows, one a line as stored.
  QStringList GetCodes();

  TFrameOfferList* FrameOfferList = nullptr;
  QString OfferID = QStringLiteral("-1");
  QString SQLOfferID;
  static QString LastKey;
};

// The quick marks of a course (its code and short title); installed by the
// marks' subsystem. While none is, "Szybka edycja ocen z kursu" is disabled.
inline std::function<void(const QString& ACode, const QString& AShortTitle)> OfferQuickMarksHook;

// Opens the course editor for the list's grid; installed by the editor.
inline std::function<void(TFrameOfferList* AFrame, bool AInsert)> OfferEditorHook;
