#pragma once
// "Dydaktyka: szybka edycja ocen": the marks of many course entries in one
// grid, in one of three views: the entries of one student in a semester,
// of one class (unit) in a semester, or of one course of the offer. Every
// mark number that occurs (D_CRSMRK.MARK_NO) becomes a pair of columns, a
// mark and its date; a mark is typed or picked from the quick-pick grid,
// checked against DIC_MARK, and the changed marks are written one by one
// through the server's "29". Students leave their classes through "28".

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigRadioButton;
class TLigStringGrid;

enum TQuickMarksEditMode { qmemStudent, qmemOffer, qmemUnit };

// The window kind of the editor: callers close an open one first.
constexpr int QuickMarksFormKind = 298;

// One entry of the marks dictionary (code 0 is never among them).
struct TQuickMark {
  QString CD, SHT, NME, VAL;
  bool ARC = false;
};

// The outcome of checking a typed mark.
struct TMarkCheck {
  bool Accepted = false;
  QString Text;  // the short name shown
  QString Code;  // the code stored, "0" for none
};

class TfrmDidQuickMarksEdit : public TLigForm {
public:
  // The limits of the mark numbers of DIC_MRKNO (archival numbers left out).
  struct TMarkConfig {
    int MaxPassNo = 0, MaxExamNo = 0, MaxPassID = 0, MaxExamID = 0, MinPassID = 0, MinExamID = 0;
  };
  TfrmDidQuickMarksEdit(TComponent* AOwner, const QString& AKey, TQuickMarksEditMode AMode);
  QString ClassName() const override { return QStringLiteral("TfrmDidQuickMarksEdit"); }
  void AfterConstruction() override;
  void ReloadConfig() override;

  // Reads the rows of the mode and builds the grid; false on a wrong key,
  // an error, or no rows (the window has then closed itself).
  bool ReadData();
  void InitMarkConfig();
  bool ReadStudentMarks(const QString& AKey, const QString& AOrder);
  bool ReadUnitMarks(const QString& AKey);
  bool ReadOfferMarks(const QString& AKey);

  // Entry.
  static bool IsMarkColumn(const QString& AColName);
  TMarkCheck ValidateMark(const QString& AText);
  void FillMarkDate(const QString& AColName);
  bool MoveToNextMarkCell();
  void MoveDownRow();
  // The grid's cell edit: what the user typed into a mark or date cell.
  void CellChanged(const QString& ANewText, const QString& AColName, int ARow);
  // A click on the quick pick's cell (column, row).
  void PickMark(int ACol, int ARow);
  void FillQuickPick();
  void GroupFill();
  void AddPassColumn() { AddMarkColumn(false); }
  void AddExamColumn() { AddMarkColumn(true); }

  // Saving: true when every changed mark was written. Marks that could not
  // be written are named in FailedMarks.
  bool SaveMarks();
  void SaveExecute();
  void Unregister();
  void PrintMarks();
  void PrevStudent() { StepStudent(-1); }
  void NextStudent() { StepStudent(1); }
  // "Z&amknij": asks before closing unsaved changes.
  void CloseByButton();

  // The rows' values (FTable) by row and column.
  QString Value(int ARow, const QString& AColName) const;
  int RowCountData() const { return int(FRows.size()); }
  bool Modified() const { return FModified; }
  const QString& ModifiedRows() const { return FsModifiedRows; }
  const TMarkConfig& MarkConf() const { return FMarkConf; }
  QStringList FailedMarks;

  TQuickMarksEditMode FMode;
  QString FKey, FSem;
  QList<int> PassMarks, ExamMarks;
  QString FStdMarksSort = QStringLiteral("C.ID");
  int FStdMarksSortIndx = 0;
  QString OfferCode, OfferName, FFrmCD, FCP;
  bool FOneSem = false, FOneFrm = false, FOneTch = false;
  QString StudentSEX;
  TLigGrid* LigGrid = nullptr;     // the caller's student list (prev / next)
  TLigGrid* ParentGrid = nullptr;  // refreshed when closed by the button
  QString UtsTechers;

  TLigPanel *opStdHdr = nullptr, *opUnitHdr = nullptr, *opOfferHdr = nullptr, *opTop = nullptr, *opDetails = nullptr,
            *pSmallNavig = nullptr, *pHint = nullptr, *pMain = nullptr;
  TLigLabel *olStudentInfo = nullptr, *olSem = nullptr, *olUnit = nullptr, *olSem2 = nullptr, *olOfr = nullptr,
            *olFrm = nullptr, *olTch = nullptr, *olSem3 = nullptr;
  TLigFilter *ofZalCols = nullptr, *ofEgzCols = nullptr, *ofMajors = nullptr;
  TLigGrid* ogMarks = nullptr;
  TLigNav* navMarks = nullptr;
  TLigComboBox *ocbMark = nullptr, *ocbMarkNo = nullptr;
  TLigCheckBox *ocbOverwrite = nullptr, *chbFillDate = nullptr, *chbArchivalMarks = nullptr;
  TLigDatePicker *odpPDate = nullptr, *dpFillDate = nullptr;
  TLigBitBtn *obbFill = nullptr, *obbAddZal = nullptr, *obbAddEgz = nullptr, *btnUnReg = nullptr, *btnSave = nullptr,
             *btnClose = nullptr, *btnPrev = nullptr, *btnNext = nullptr, *btnHint = nullptr;
  TLigRadioButton *rbUpDown = nullptr, *rbAllCols = nullptr;
  TLigStringGrid* sgMarks = nullptr;
  TActionList* Actions = nullptr;
  TAction *aSave = nullptr, *acUnReg = nullptr;
  QStringList slMarkCD, slMarkARC;
  QString FMarksCurNames, FMarksAllNames;

private:
  void BuildWindow();
  void ReadMarkDictionaries();
  bool ReadEntries(const QString& ATables, const QString& AFields, const QString& AWhere, const QString& AOrder);
  bool ReadMarksOfEntries();
  bool ShowMarksOfEntries();
  bool AddMark(const QHash<QString, QString>& AMark, int ACourseRow);
  void AddMarkColumns(const QString& APrefix, int ANumber);
  void AddMarkColumn(bool AExam);
  void ShowOfferHeader(const QString& AOffer, const QString& ASem, const QString& ACP, const QString& ATeacher,
                       const QString& AForm);
  void FillGrid(bool AResetFlags);
  void SetupStudentSortSchemes();
  void RefreshColFilters(bool AKeep);
  void RefreshColsVisibility();
  QString MarkShort(const QString& ACode) const;
  QString MarkNumberShort(int ANumber) const;
  QString RowClosing(int ARow) const;
  QString RowLabel(int ARow) const;
  void SetValue(int ARow, const QString& AColName, const QString& AValue);
  void SetModifiedRow(int ARow);
  bool CollectAndSave(int ARow);
  bool SaveOneMark(const QString& ACourseID, const QString& AMarkNo, const QString& AMark, const QString& ADate);
  void StepStudent(int ADirection);
  void SortChanged(int AIndex);
  void CloseWhenShown();
  QString MajorsCondition() const;
  void FillChange();
  void EnableActions();
  QString MarkColumnOfCurrentCell() const;
  QList<int> SelectedDataRows();

  std::vector<QHash<QString, QString>> FRows;  // FTable: the entries with their mark columns
  QStringList FColumns;
  TMarkConfig FMarkConf;
  std::vector<TQuickMark> FMarks;  // DIC_MARK in dictionary order, code 0 left out
  struct TMarkNumber {
    int CD = 0, IDX = 0, Type = 0;
    QString SHT, NME;
    bool ARC = false;
  };
  std::vector<TMarkNumber> FMarkNumbers;
  bool FModified = false, FBlockAfter = false;
  int FZalItems = 0, FEgzItems = 0;  // the mark numbers the column filters were built with
  QString FsModifiedRows;
};

// "Wypisać zaznaczonych studentów z zajęć?" (ASelection) or "Wypisać
// studenta z zajęć?" with the check box "Sprawdzaj czy istnieją oceny";
// false for "Nie".
bool AskQuickMarksUnregister(bool ASelection, bool& ACheckMarks);

// Opens the editor as every caller does: an open one is closed, the window
// is created, the caller's fields set (ASetUp), and shown maximised when
// its data are read. Null when nothing was shown.
TfrmDidQuickMarksEdit* OpenQuickMarks(TComponent* AOwner, const QString& AKey, TQuickMarksEditMode AMode,
                                      const std::function<void(TfrmDidQuickMarksEdit*)>& ASetUp = {});
