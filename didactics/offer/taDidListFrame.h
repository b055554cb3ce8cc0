#pragma once
// What the list frames of the offer (courses, blocks) share: the filter
// panel with the owner filter and "Zastosuj" (its changes darken the grid
// until applied), the search panel (code and name, Enter searches in the
// matching sort scheme), the details pane, the bottom bar with the
// navigator and the close button, the keys (Ctrl+1, Ctrl+2, Esc, Ctrl+3,
// Ctrl+4 and the apply key), the navigator's buttons and the delete through
// "08" after the rights check. A list says its shape and adds its own
// controls at the hooks; the windows that show a frame and the pick lists
// that embed one share their set-up too.

#include <QString>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigNav;
class TLigPanel;

// The owner filter of the offer's lists: for each chosen didactic unit
// " or (DUNV=u and DFAC=f and DINS=i)" (faculty and institute when not 0),
// the first " or " dropped; empty when none is chosen.
QString DidUnitOwnerCondition(const TLigFilter* AFilter);
// Fills the owner filter with the didactic units, names indented by four
// blanks a level.
void FillDidUnitOwnerFilter(TLigFilter* AFilter);

// Where a list's controls differ.
struct TDidListShape {
  int Width, Height;
  int OwnerWidth;           // the owner filter
  int ApplyLeft;            // "Zastosuj"
  const char* ApplyHint;    // of the button
  const char* ApplyKey;     // the apply action's shortcut
  const char* ApplyActionHint;
  int CodeLength;           // "Kod :"
  int CodeScheme;           // the sort scheme the code is searched in
  const char* NameEdit;     // the second search field: its name, caption, length, width
  const char* NameCaption;
  int NameLength, NameWidth;
  const char* NameAction;   // the Ctrl+2 action
  const char* NavName;
  const char* GridName;
  const char* CloseCaption;
  int CloseLeft;
  int DetailsHeight, DetailsCaptionWidth;
  int BottomHeight;         // the bar of the navigator and the buttons
};

class TDidListFrame : public TLigFrame {
public:
  explicit TDidListFrame(TComponent* AOwner) : TLigFrame(AOwner) {}
  void AfterConstruction() override;

  // A host's own condition, added to the list's filters.
  void SetBaseFilter(const QString& AFilter) { FBaseFilter = AFilter; }
  const QString& BaseFilter() const { return FBaseFilter; }
  virtual QString PrepareFilter() const = 0;
  void ApplyFilter();
  void LigNavButtonClick(int AButton);
  virtual void ShowDetails() = 0;
  virtual void Print() = 0;
  void ShowSearch(TLigEdit* AEdit);
  void HideSearch();

  TLigPanel *pFilters = nullptr, *pSearch = nullptr, *pDetails = nullptr, *pBottom = nullptr;
  TLigFilter* ofOwner = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClose = nullptr;
  TLigEdit *eCode = nullptr, *eSearchName = nullptr;
  TLigGrid* Grid = nullptr;
  TLigNav* Nav = nullptr;
  TActionList* ActionList = nullptr;
  TAction* acApplyFilter = nullptr;
  bool FPanelFilters = true, FPanelSearching = true, FPanelDetails = true, FFilterModified = false;
  bool FbCreating = false;

protected:
  virtual const TDidListShape& Shape() const = 0;
  // The list's own controls: filters between the owner filter and
  // "Zastosuj", buttons between the navigator and the close button, the
  // details below the pane's caption.
  virtual void AddFilters() {}
  virtual void AddBottomButtons() {}
  virtual void AddDetails() = 0;
  // The navigator's insert and edit, and its delete.
  virtual void OpenEditor(bool AInsert) = 0;
  virtual void DeleteCurrent() = 0;
  // The current row's key column after the rights check and AQuestion,
  // through "08"; AFailure (an error or a warning) when the server refuses.
  void DeleteCurrentRow(const QString& ATable, const QString& AQuestion, const QString& AFailure, bool AFailureIsError);
  // The owner's condition, the list's own conditions (AConditions, joined
  // by " and ") and the host's.
  QString JoinFilter(const QString& AConditions) const;
  // The row menu's "INFO o rekordzie", the owner filter's items and the
  // first read, at the end of DoCreate.
  void FinishCreate();
  void SetFilterModified(bool AValue);

private:
  QString FBaseFilter;
};

// A list window's frame, or a pick list's: made, named, aligned to the
// window's client and created (DoCreate).
template <class TFrame>
TFrame* EmbedDidListFrame(TLigForm* AForm, const char* AName) {
  auto* f = Make<TFrame>(AForm);
  f->SetName(QString::fromLatin1(AName));
  f->SetParent(AForm);
  f->SetAlign(alClient);
  f->DoCreate();
  return f;
}
// A list window's closing: as a report filter only its close button hides
// it, else the window is freed on close.
void SetDidListClosing(TLigForm* AForm, TDidListFrame* AFrame, bool AAsReportFilter);
// A list window: its name, caption and size, its frame (embedded and
// created) and its closing.
template <class TFrame>
TFrame* BuildDidListWindow(TLigForm* AForm, const char* AName, const char* ACaption, int AWidth, int AHeight,
                           const char* AFrameName, bool AAsReportFilter) {
  AForm->SetName(QString::fromLatin1(AName));
  AForm->SetCaption(QString::fromUtf8(ACaption));
  AForm->SetBounds(0, 0, AWidth, AHeight);
  auto* f = EmbedDidListFrame<TFrame>(AForm, AFrameName);
  SetDidListClosing(AForm, f, AAsReportFilter);
  return f;
}

// What the two pick lists share: the frame without its details and close
// button, the navigator's browsing buttons, "&Wybierz" and "&Anuluj" at the
// bar's right, a double click choosing when single, and the first read
// going to the key shown last (ALastKey, searched in the code's scheme).
class TDidPickList : public TLigForm {
public:
  explicit TDidPickList(TComponent* AOwner) : TLigForm(AOwner) {}
  virtual void Choose() = 0;
  virtual void CancelChoice() = 0;
  // After the first read: the key shown last into the search field and
  // searched in the code's scheme.
  virtual void ReturnToLastChoice(const QString& ALastKey, int ACodeScheme);
  TLigBitBtn *btnChoose = nullptr, *btnCancel = nullptr;
  bool FMultiChoice = false;
  bool Choosen = false;

protected:
  using TLigForm::ShowModal;
  // Sets up AFrame (made by the caller) for the choice; ACodeScheme is where
  // the last key is searched.
  void PreparePick(TDidListFrame* AFrame, unsigned AVisibleButtons, const QString& ALastKey, int ACodeScheme);
  // The caption for single or multiple choice, the grid's selection, then
  // the modal run.
  int ShowPick(bool AMultiChoice, const QString& ASingle, const QString& AMultiple);
  // "&Wybierz": in single choice the current row's AKeyColumn, the grid's
  // selection, the current row's key remembered (when ALastKey is given);
  // the window closes with OK.
  void TakeChoice(const QString& AKeyColumn, QString& ASimpleCode, QString& ASelectionWhere, QString* ALastKey);
  // "&Anuluj": nothing chosen, ASimpleCode reset to AReset; closes.
  void DropChoice(QString& ASimpleCode, QString& ASelectionWhere, const QString& AReset);

private:
  bool FPositioned = false;

protected:
  TDidListFrame* FFrame = nullptr;
};
