#pragma once
// "Eksport opłat do pliku CSV": a three-page window writing the charges (or
// the benefits) of the students chosen in the charges window, in a date
// range and a state, as a semicolon-separated listing grouped by student
// with their subtotals and the totals. Changes no data.

#include <QDate>
#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigCheckBox;
class TLigDatePicker;
class TLigEdit;
class TLigLabel;
class TLigRadioButton;

// What the pages chose: benefits or fees, the date column (0 the due date,
// 1 the period's start, 2 its end), the range or one day, the state (0 all,
// 1 paid, 2 unpaid).
struct TWizExportChargesChoice {
  bool Benefits = false;
  int DateColumn = 0;
  QDate From, To;
  bool OneDay = false;
  int State = 0;
};

// The condition of the charges after the students' condition.
QString WizExportChargesWhere(const QString& AStudents, const TWizExportChargesChoice& AChoice);
// The lines of the file: the first line, an empty one, each student with
// his charges and subtotal, the totals. False (after the message) when the
// read failed.
bool WizExportChargesLines(const QString& AStudents, const QString& AFirstLine, const TWizExportChargesChoice& AChoice,
                           QStringList& ALines);

class TfrmWizExportCharges : public TLigForm {
public:
  explicit TfrmWizExportCharges(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmWizExportCharges"); }
  void AfterConstruction() override;

  TWizExportChargesChoice Choice() const;
  // "Wykonaj": checks the dates and the file, writes it; closes with OK
  // only when the file is written.
  bool Execute();
  void ChooseFile();

  // Public fields of the opener.
  QString Where;
  QString txt;

  TLigAdvPages* wizExportCharges = nullptr;
  TLigAdvPage *tsData = nullptr, *tsDates = nullptr, *tsState = nullptr;
  TLigRadioButton *orbPayments = nullptr, *orbStip = nullptr, *orbDatePayment = nullptr, *orbDateFrom = nullptr,
                  *orbDateTo = nullptr, *orbAll = nullptr, *orbPaid = nullptr, *orbUnpaid = nullptr;
  TLigDatePicker *odpDateFrom = nullptr, *odpDateTo = nullptr;
  TLigCheckBox* ocbOneDayExp = nullptr;
  TLigEdit* oeFilename = nullptr;
  TLigBitBtn *btnChooseFile = nullptr, *btnExecute = nullptr, *btnClose = nullptr;
  TLigLabel* lHeader = nullptr;

private:
  void OneDayChanged();
};

// The wizard over the students of the condition, modal.
int ShowWizExportCharges(TComponent* AOwner, const QString& AWhere);
