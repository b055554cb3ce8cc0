#pragma once
// The refusals of the server's registration ("17") and the user's answers.
// The server's error text begins with B030 (no semester header), B022 (no
// such student), B023 (no such unit or course), Z000 with a second line
// naming the failed check Z001..Z009, or anything else. A failed check is
// asked about in TfrmDidRecError; the others are yes/no questions.
//
// The answers, as the registration runner uses them:
//   0 ignore this error for this entry (the code goes into the once-list),
//   1 ignore it for the rest of the run (into the run's ignore list),
//   2 skip the entry, 3 skip the student, 4 abort; 5 (runner only) written.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigGroupBox;
class TLigLabel;
class TLigRadioButton;
class TRichEdit;

class TfrmDidRecError : public TLigForm {
public:
  explicit TfrmDidRecError(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidRecError"); }
  void AfterConstruction() override;
  // Shows the message ("||" a line break, message tags rendered).
  int ShowModal(const QString& AMessage);
  using TLigForm::ShowModal;
  // The answer of the checked radio button (4 when none is).
  int Answer() const;

  TLigLabel* lError = nullptr;
  TLigGroupBox* gbMessage = nullptr;
  TRichEdit* reMessage = nullptr;
  TLigRadioButton* orbIgnore = nullptr;
  TLigRadioButton* orbIgnoreAll = nullptr;
  TLigRadioButton* orbSkipReg = nullptr;
  TLigRadioButton* orbSkipStd = nullptr;
  TLigRadioButton* orbAbort = nullptr;
  TLigBitBtn* bbOK = nullptr;
};

// AMode "1" a unit, "2" a course of the offer; AManyEntries: the run
// registers more than one entry of a student; AManyStudents: more than one
// student. AIgnoreList (the run's) and AOnceList (this entry's) grow by the
// code the user ignores.
int HandleRegistrationError(TComponent* AOwner, const QString& AMode, const QString& AErrorText,
                            const QString& ACode, bool AManyEntries, bool AManyStudents, QString& AIgnoreList,
                            QString& AOnceList, const QString& ASemester, const QString& AUnv,
                            const QString& AAlbum, const QString& ADegno);

// Installs the handling behind the registration runner's error hook.
void InstallRegistrationErrorHandling();
