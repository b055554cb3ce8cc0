#pragma once
// What the student register's small registers (the draft offices, the
// secondary schools) share: the edit dialog's frame of controls and
// buttons, the list frame with its search panel, navigator and details box,
// the pick list, and the delete of a row that students name, which counts
// and asks first and then deletes the row and writes the students' new
// reference in one transaction.

#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"

class TAction;
class TActionList;
class TDbRecord;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigNav;
class TLigPanel;

// One blank in place of an empty text or "NULL" (the registers' texts that
// must not be empty in the database).
QString BlankWhenEmpty(const QString& AText);
// "0" in place of an empty text or "NULL".
QString ZeroWhenEmpty(const QString& AValue);

// "znajduje"/"znajdują" and " odwołanie"/" odwołania"/" odwołań" for the
// count, by the Polish plural rule.
QString ReferencesQuestion(int ACount, const QString& AWhat);

// A dictionary column of a register grid: the names of the dictionary's
// entries in place of their keys.
void SetRegisterDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ADicName);

// The delete of a register row that the students' column names.
struct TRegisterDelete {
  QString Table;          // E_WKU
  QString StudentColumn;  // MS_WKU_ID; empty: no student names the row
  QString ZeroWarning;    // the row 0 cannot go
  QString Question;       // the confirmation of the delete
  QString ReferencesWhat; // " do usuniętego WKU"
  QString PickInfo;       // said before the replacement is picked
  // Picks the replacement in single choice; false when cancelled.
  std::function<bool(QString& ACode)> Pick;
};
// With the rights to delete the row and the user's answers: the students
// naming it are counted first; Yes to the references question picks the
// replacement (a cancelled pick, or the row itself, changes nothing), No
// clears them to 0; the delete and the references then go in one
// transaction, and the grid is refreshed. True when the row was deleted.
bool DeleteRegisterRow(const TRegisterDelete& ADelete, int AID, TLigGrid* AGrid);

// The edit dialog of a register row: a main panel of controls over a button
// panel with "&Zapisz" (Ctrl+Enter, enabled while modified) and "Z&amknij"
// (Esc).
class TfrmRegisterAE : public TLigForm {
public:
  using TLigForm::TLigForm;
  void AfterConstruction() override;

  // Loads the row of that ID into the controls; false when it is gone.
  virtual bool ReadFromTable(const QString& AID) = 0;
  // Checks and writes the row; true when it was written. From the button
  // the window then closes with OK.
  virtual bool acSaveExecute(bool AFromButton = true) = 0;
  virtual void FormShow() = 0;
  bool Modified() const { return FModified; }

  TAEWinType WindowType = wtAdd;
  TLigGrid* LigGrid = nullptr;
  TLigPanel *pMain = nullptr, *pButtons = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acSave = nullptr, *acClose = nullptr;

protected:
  void DoShow() override;
  // Builds the window of that size with the main panel and the buttons.
  void BuildEditor(int AWidth, int AHeight, int ACaptionWidth);
  // An edit of the main panel whose changes mark the window modified.
  TLigEdit* AddEdit(const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth, int AMaxLength);
  TLigComboBox* AddCombo(const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth);
  void SetModified(bool AValue);
  // After a written row: the grid refreshed (an edit) or positioned on the
  // new ID (an insert), the window closed with OK from the button.
  void Written(const QString& AID, TDbRecord* ARecord, bool AFromButton);
  bool FModified = false;
  bool FFilling = false;
  int FCaptionWidth = 160;
  QString FEditedID;
};

// The list frame of a register: a search panel over the grid, a details box
// and a bottom panel with the navigator and the close button.
class TFrameRegisterList : public TLigFrame {
public:
  using TLigFrame::TLigFrame;

  bool PanelSearching() const { return FPanelSearching; }
  void SetPanelSearching(bool AValue);
  bool PanelDetails() const { return FPanelDetails; }
  void SetPanelDetails(bool AValue);
  void LigNavButtonClick(int AButton);
  // The delete of the current row, with its students' references.
  virtual void DeleteCurrent() = 0;
  virtual void RowChange() = 0;
  TLigGrid* Grid() const { return FGrid; }
  // The search edit the search button and the pick list focus.
  virtual TLigEdit* SearchEdit() const = 0;
  // The sort scheme in which the pick list finds a remembered key.
  virtual int KeyScheme() const = 0;

  TLigPanel *pSearching = nullptr, *pBottom = nullptr;
  TLigGroupBox* gbDetails = nullptr;
  TLigNav* LigNav = nullptr;
  TLigBitBtn* btnClose = nullptr;

protected:
  virtual TfrmRegisterAE* MakeEditor() = 0;
  // The panels, the navigator and the grid of that name, for a frame of
  // that size.
  TLigGrid* BuildList(const char* AGridName, int AWidth, int AHeight, int ADetailsHeight);
  // The grid's key, record popup, navigator, row change and count on ID,
  // then both panels on.
  void ConnectGrid();
  TLigEdit* AddSearchEdit(const char* AName, const char* ACaption, int ALeft, int AWidth);

private:
  TLigGrid* FGrid = nullptr;
  bool FPanelSearching = true, FPanelDetails = true;
};

// The pick list of a register over its list frame: "&Wybierz" and
// "&Anuluj"; the choice is remembered for the program's lifetime and the
// list opens on it next time.
class TfrmRegisterPickList : public TLigForm {
public:
  using TLigForm::TLigForm;
  void BeforeDestruction() override;
  int ShowModal(bool AMultiChoice);
  void ChooseClick();
  void CancelClick();

  bool Choosen = false;
  QString SimpleCode = QStringLiteral("-1");
  QString SelectionWhere = QStringLiteral("1=-1");
  TLigPanel* pPickListButtons = nullptr;

protected:
  // Fits the list frame into the pick list.
  void BuildPickList(TFrameRegisterList* AFrame);
  virtual QStringList& RememberedKeys() const = 0;
  virtual QString PickCaption(bool AMultiChoice) const = 0;

private:
  TFrameRegisterList* FFrame = nullptr;
  bool FMultiChoice = false;
  bool FFirstRequest = true;
  QString FChosenKey;
};

// The list window of a register: the list frame filling it.
template <class TListFrame>
TListFrame* PlaceRegisterList(TLigForm* AForm, const char* AName) {
  auto* frame = Make<TListFrame>(AForm);
  frame->SetName(QString::fromLatin1(AName));
  frame->SetParent(AForm);
  frame->SetAlign(alClient);
  frame->DoCreate();
  return frame;
}

// Shows a pick list modally and gives its results.
template <class TPick>
bool ShowRegisterPickList(TComponent* AOwner, bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere) {
  auto* pick = Make<TPick>(AOwner);
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(AMultiChoice);
  ASimpleCode = pick->SimpleCode;
  ASelectionWhere = pick->SelectionWhere;
  return pick->Choosen;
}
