#pragma once
// "Generowanie terminu i miejsca zapisów": the parameters with which the
// server assigns students their registration times and laboratories: the
// days with their hours, the division into groups by shares with a time
// grain, the laboratories with their workstations, and whether faculty or
// university-wide registration is meant. The dialog only collects and
// codes them; it can keep them in "parametry.txt" and read them back.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigGrid;
class TLigNav;
class TLigRadioButton;

class TfrmGenRegTimeAndPlc : public TLigForm {
public:
  explicit TfrmGenRegTimeAndPlc(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmGenRegTimeAndPlc"); }
  void AfterConstruction() override;

  // Insert appends an empty row, delete removes the current one.
  void NavButtonClick(TLigGrid* AGrid, int AButton);
  // The checks of OK and the closing question; true when it closed.
  bool bbOKClick();
  void btnSaveParamsClick();
  void btnLoadParamsClick();

  // The texts sent to the server.
  QString DatesText() const;
  QString GroupsText() const;
  QString LabsText() const;
  QString Params() const;
  // The dialect's false character for "wydziałowych", else its true one.
  QString Flag() const;

  // The grid's rows as cell texts, and one appended.
  QList<QStringList> Rows(const TLigGrid* AGrid) const;
  void AppendRow(TLigGrid* AGrid, const QStringList& ACells);

  // The parameter file: "parametry.txt" in the current folder.
  QString ParamsFile = QStringLiteral("parametry.txt");

  TLigGrid *ogDates = nullptr, *ogGroups = nullptr, *ogLabs = nullptr;
  TLigNav *navDates = nullptr, *navGroups = nullptr, *navLabs = nullptr;
  TLigRadioButton *rbFac = nullptr, *rbUnv = nullptr;
  TLigBitBtn *bbOK = nullptr, *bbCancel = nullptr, *btnSaveParams = nullptr, *btnLoadParams = nullptr;

private:
  TLigGrid* BuildGrid(TWinControl* AParent, const char* AGridName, const char* ANavName, TLigNav*& ANav,
                      const QStringList& ANames, const QStringList& ATitles);
};

// Shows the dialog: true with the flag and the parameters when the user
// confirmed them, false (both empty) otherwise.
bool ShowGenRegTimeAndPlc(QString& AFlag, QString& AParams);
