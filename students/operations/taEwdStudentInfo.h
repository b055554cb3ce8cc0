#pragma once
// The four short lists of a student on "Tok studiów": prizes, scientific
// circles, events and medical examinations, all rows of E_STUDENT_INFO told
// apart by KIND and written at once. Each is a read-only grid with a detail
// panel that the navigator's insert and edit open, post writes and abort
// leaves.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/table/DbRecord.h"

class TComponent;
class TControl;
class TWinControl;
class TLigAdvPage;
class TLigAdvPages;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigGrid;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TPageControl;
class TfrmStudentAE;

// What tells one list from the others.
struct TInfoListKind {
  int Kind;
  const char* Page;          // the sub-tab
  const char* Group;         // the detail panel's caption
  const char* Grid;
  const char* Fields;        // the columns read
  const char* Columns;       // their names in the grid
  const char* Sort;          // the sort scheme's caption
  bool HasDate;
  const char* DicName;       // the SUBKIND dictionary; none for prizes and circles
  int Memos;                 // DESCR1 .. DESCRn
  const char* MemoPages[4];
  int MemoMax[4];
  const char* WriteFailed;
  const char* DeleteFailed;
};
// A list's navigator: moves, insert, delete, edit, post, abort and refresh,
// the changing buttons left to the list (AOwner is the window).
TLigNav* PlaceListNav(TComponent* AOwner, TWinControl* AParent, const char* AName);
// A navigator button of a list with a detail panel: insert and edit (edit
// only with rows) start, post, abort and delete.
void RouteListNavButton(int AButton, bool AHasRows, const std::function<void(TAEWinType)>& AStart,
                        const std::function<void()>& APost, const std::function<void()>& AAbort,
                        const std::function<void()>& ADelete);

// Prizes (1), circles (2), events (4), medical examinations (5).
const std::vector<TInfoListKind>& InfoListKinds();

class TEwdInfoList {
public:
  TEwdInfoList(TfrmStudentAE* AWindow, TLigAdvPages* APages, const TInfoListKind& AKind);
  void ReloadConfig();
  // The kind list's first entry, as ReloadConfig leaves it.
  void ResetListChoices();
  // After a read: the student's rows.
  void PaintFromRecord();
  void CurrentRowChange();
  void NavButtonClick(int AButton);
  void Start(TAEWinType AMode);
  void Abort();
  // False when a check refused the values or the write failed.
  bool Post();
  void Delete();

  const TInfoListKind& Kind() const { return FKind; }
  TAEWinType EditMode() const { return FEditMode; }
  TLigAdvPage* Page = nullptr;
  TLigGrid* Grid = nullptr;
  TLigNav* Nav = nullptr;
  TLigPanel* Panel = nullptr;
  TLigDatePicker* Date = nullptr;
  TLigComboBox* SubKind = nullptr;
  TLigCheckBox* Suplement = nullptr;
  TPageControl* Languages = nullptr;
  TLigMemo* Memo[4] = {};

private:
  void EnablePanel(bool AValue);
  void ResetPanel();

  TfrmStudentAE* W;
  const TInfoListKind& FKind;
  TAEWinType FEditMode = wtNone;
};
