#pragma once
// "Plan zajęć - opcje wydruku": the header and the layout of a printout of
// the plan (1 normal; 21-23 compact, 31-33 compact for extramural studies,
// by the data printed in a term), and the teachers' names as the plan
// prints them.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigEdit;
class TLigGroupBox;
class TLigRadioButton;

class TfrmGPI_PrintOptions : public TLigForm {
public:
  explicit TfrmGPI_PrintOptions(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmGPI_PrintOptions"); }
  void AfterConstruction() override;

  // The caret to the end of the header, nothing selected.
  void FormActivate();
  // Every layout radio's: the printed data only for the compact layouts.
  void rbtnLayout3Click();
  // The layout code of the radios.
  int LayoutCode() const;

  TLigEdit* eHeader = nullptr;
  TLigGroupBox *gbLayout = nullptr, *gbData = nullptr;
  TLigRadioButton *rbtnLayout1 = nullptr, *rbtnLayout2 = nullptr, *rbtnLayout3 = nullptr;
  TLigRadioButton *rbtnData1 = nullptr, *rbtnData2 = nullptr, *rbtnData3 = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;
};

// Asks the header (given as the proposal, returned whatever the button)
// and the layout code; true on "OK".
bool AskPrintOptions(QString& AHeader, int& ALayout);

// A unit's teachers as the plan prints them: without titles, dots,
// brackets and digits, in name capitalisation.
QString TeacherNamesForPrint(const QString& ATeachers);

// The server's current time as the plan's page head prints it
// ("yyyy mmm d  h:nn", the Polish month names).
QString PlanPrintTime();
