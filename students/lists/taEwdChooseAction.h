#pragma once
// The registry operations of several due at once: the chooser that asks
// which one to run, and the status test of an operation's definition.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigComboBox;
class TLigLabel;
class TLigListBox;

// "Ewidencja: wybór operacji": the operations given by name, one chosen.
// "OK" is enabled once one is chosen; the window does not close without a
// choice.
class TfrmChooseAction : public TLigForm {
public:
  explicit TfrmChooseAction(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChooseAction"); }
  void AfterConstruction() override;
  bool CloseQuery() override;

  // The operations' codes and names, line by line.
  void SetActions(const QStringList& ACodes, const QStringList& ANames);
  // The chosen operation's code; empty with none chosen.
  QString ChosenCode() const;

  TLigLabel* lblChoose = nullptr;
  TLigListBox* lbActions = nullptr;
  TLigBitBtn* btnOK = nullptr;

private:
  QStringList FCodes;
  void UpdateButtons();
};

// Shows the chooser over the operations and gives the chosen code.
QString ChooseRegistryOperation(const QStringList& ACodes, const QStringList& ANames);

// Whether the operation chosen in ACombo (its key, the operation code) may
// be run for a student of AStatus (0 when no number): false without a
// choice, with a key that is no integer or without a definition of the code.
bool IsActionEnabledInStatus(const TLigComboBox& ACombo, const QString& AStatus);
