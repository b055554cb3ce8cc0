#pragma once
// Copying a study-plan frame under a new code and name: the dialog that
// asks for them and the copy of the head with its definitions and semester
// control in one transaction.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigEdit;
class TLigLabel;
class TLigPanel;

// "Kopiowanie ramówki": the new code and name of the frame.
class TfrmCopyFrame : public TLigForm {
public:
  explicit TfrmCopyFrame(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmCopyFrame"); }
  void AfterConstruction() override;
  // Both edits pass their checks and no head or definition uses the code:
  // closes with OK; a used code is refused.
  void btnOKClick();

  TLigPanel *pHeader = nullptr, *pMain = nullptr;
  TLigLabel *labFrameInfo0 = nullptr, *labFrameInfo = nullptr;
  TLigEdit *eCode = nullptr, *eName = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnClose = nullptr;
};

// Empties both outputs, asks; only "&Zapisz" gives the typed code and name.
void ShowCopyFrameDialog(const QString& ACode, const QString& AName, QString& ANewCode, QString& ANewName);
// The copy in one transaction: the head under the new code and name, every
// definition and semester-control row of the old code under the new one
// (the code as typed). False, rolled back and reported, when a step fails.
bool CopyFrame(const QString& AOldCode, const QString& ANewCode, const QString& ANewName);
