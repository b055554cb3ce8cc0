#pragma once
// The list window of a table of accounts or banks: a grid with its
// navigator, the search panel ("Numer :", "Nazwa :"; Ctrl+1, Ctrl+2, Esc),
// the details box "Dane szczegółowe" (Ctrl+4) and "Z&amknij". The windows
// of the banks and the financial accounts give the grid's columns, the
// details and the editor; a row delete deletes the selected rows.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;

class TfrmAccountTableList : public TLigForm {
public:
  TfrmAccountTableList(TComponent* AOwner, TFormStyle AStyle);
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  void acSearch1Execute();
  void acSearch2Execute();
  void acCloseSearchExecute();
  void acToggleDetailsExecute();
  // Deletes the rows of the WHERE from the table; false after the message.
  bool DeleteRows(const QString& AWhere);

  TLigGrid* ogList = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pSearching = nullptr, *pDetails = nullptr, *pButtons = nullptr, *pFilters = nullptr;
  TLigEdit *eNumber = nullptr, *eName = nullptr;
  TLigGroupBox* gbDetails = nullptr;
  TLigBitBtn* btnClose = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acSearch1 = nullptr, *acSearch2 = nullptr, *acCloseSearch = nullptr, *acToggleDetails = nullptr;

protected:
  // The grid's table, columns, key and sort schemes; the details labels.
  virtual void Configure() = 0;
  // Add (AAdd) or edit the current row in the editor, modally.
  virtual void OpenEditor(bool AAdd) = 0;
  virtual void ShowDetails() = 0;
  // The table rows are deleted from and the column the count counts.
  virtual QString Table() const = 0;
  virtual QString CountField() const = 0;
  // The sort schemes the number and the name searches switch to.
  int NumberScheme = 0, NameScheme = 1;
  // A label of the details box at its caption's right.
  TLigLabel* DetailLabel(const char* AName, const char* ACaption, int ATop);
};

// Puts AGrid on the row an editor has just inserted: its key AID and the
// values of the columns it wrote, whichever of them the grid is sorted by.
void ShowInsertedRow(TLigGrid* AGrid, const QString& AKey, const QString& AID, const QStringList& AFields,
                     const QStringList& AValues);
