#pragma once
// "Przepisanie kandydatów do bazy studentów": the selected accepted
// candidates with an album become students one by one. A candidate's row
// turns into the student row in place (in a transaction: key, default
// frame, names, accounts), or, when students of the same university, album
// and degree number exist, the conflict dialog decides. Each moved student
// then gets its start dates, its major number and, when asked, its first
// semester header.

#include <QString>

#include "Components/controls/LigForm.h"
#include "recruitment/admission/taEnrMoveToStud_Conflict.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;

// One candidate moved: true when moved (directly, or by "Nadpisz" or "Nowy
// fakultet"); false when skipped, stopped ("Przerwij" aborts the progress)
// or failed.
bool MoveCandidate(TEnrCandidateRow& ACandidate);

class TfrmMoveCandToStud : public TLigForm {
public:
  explicit TfrmMoveCandToStud(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmMoveCandToStud"); }
  void AfterConstruction() override;

  TLigGrid* LigGrid = nullptr;
  // The selection's condition with ALBUM<>'0'.
  QString WithAlbumCondition() const;
  void CountSelection();
  void btnExecuteClick();
  void chbGenStdSemClick();

  TLigEdit *eSelected = nullptr, *eWithAlbum = nullptr;
  TLigDatePicker* odpStartDate = nullptr;
  TLigCheckBox* chbGenStdSem = nullptr;
  TLigComboBox* ocbSem = nullptr;
  TLigLabel* lDescription = nullptr;
  TLigBitBtn *btnExecute = nullptr, *btnClose = nullptr;

protected:
  void DoShow() override;
};

// The dialog over the grid, shown modally and freed.
void ShowMoveCandToStud(TLigGrid* AGrid);
