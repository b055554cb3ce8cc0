#pragma once
// "Zapis terminów zajęć według kalendarza": the dated meetings of one class
// picked on a month calendar, with one place, one time range and one note
// for all of them. Saving writes the difference against the stored dated
// meetings (deletes, inserts, updates and the renumbering in date order) in
// one transaction: a failure leaves the stored meetings as they were and
// the window open.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLabel;
class TLigBitBtn;
class TLigEdit;
class TLigLabel;
class TLigStringGrid;

class TfrmUnitCalendar : public TLigForm {
public:
  explicit TfrmUnitCalendar(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmUnitCalendar"); }
  void AfterConstruction() override;

  // Set by the caller before ShowModal.
  QString UnitCode, Sem;

  TLigLabel *diUnit = nullptr, *diSem = nullptr, *labMonth = nullptr;
  TLigBitBtn *btnPrevMonth = nullptr, *btnNext = nullptr;
  TLigStringGrid* sgDays = nullptr;
  TLigStringGrid* sgTerminy = nullptr;
  TLigEdit* eObjPlc = nullptr;
  TLigBitBtn* btnPickPlace = nullptr;
  TLigEdit *otpTmFrom = nullptr, *otpTmTo = nullptr;  // "HH:MM"
  TLigBitBtn* btnAdd90Min = nullptr;
  TLigEdit* oeRem = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnClose = nullptr;

  int Year = 0, Month = 0;
  QStringList slSelected, slStart, slStartID;
  int LastRow = 5;
  int PrevCol = 0, PrevRow = 0;

  void FormShow();
  // Reads the stored dated meetings; with AToEdits the first one's place,
  // times and note go into the edits.
  bool LoadStored(bool AToEdits);
  void ShowMonth(int AYear, int AMonth);
  void btnPrevMonthClick();
  void btnNextClick();
  // The date of a day cell of the month shown; invalid for an empty cell.
  QDate CellDate(int ACol, int ARow) const;
  void ToggleDate(const QDate& ADate);
  // Toggles every day from (PrevCol, PrevRow) to the cell in reading order.
  void ToggleRange(int ACol, int ARow);
  void FillList();
  void sgDaysMouseUp(int X, int Y, bool AShift);
  // True when the key was taken.
  bool sgDaysKeyDown(unsigned short& AKey);
  void btnAdd90MinClick();
  void btnPickPlaceClick();
  bool btnOKClick();

private:
  void sgDaysDrawCell(int ACol, int ARow, const struct TRect& ARect);
  int FCurCol = 0, FCurRow = 0;
};
