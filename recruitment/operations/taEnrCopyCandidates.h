#pragma once
// "Kopiowanie kandydatów": the selected candidate rows copied as new
// candidate rows into another recruitment and semester, optionally for
// another faculty and major, each with a new candidate number (proposed and
// reserved by the server, released after the insert) or with number 0.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigRadioButton;

struct TEnrCopyOptions {
  QString Recruitment, Semester;
  // Empty or "0": the source row's faculty or major stays.
  QString Fac, Mjr;
  // "Wyzerowane": number 0 and nothing reserved.
  bool ZeroNumbers = false;
};

struct TEnrCopyResult {
  int Copied = 0;
  // Copies whose insert was refused (reported by the record write).
  int Failed = 0;
  // The ID whose row could not be read: nothing from it on was copied.
  QString StoppedAt;
};

// Copies the rows of AIDs in that order. The copy leaves the source's ID
// out (the database gives it), carries no album and an empty IDKEY; a
// number proposed for it is released after the insert, succeeded or not
// (the copy's own reservation only).
TEnrCopyResult EnrCopyCandidates(const QStringList& AIDs, const TEnrCopyOptions& AOptions);

class TfrmEnrCopyCandidates : public TLigForm {
public:
  explicit TfrmEnrCopyCandidates(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEnrCopyCandidates"); }
  void AfterConstruction() override;
  void ReloadConfig() override;

  TLigGrid* LigGrid = nullptr;

  void ocbFacChange();
  void btnExecuteClick();
  TEnrCopyOptions Options() const;

  TLigGroupBox *gbOptions = nullptr, *gbCandNo = nullptr;
  TLigComboBox *ocbRecruitment = nullptr, *ocbSemester = nullptr, *ocbUnv = nullptr, *ocbFac = nullptr,
               *ocbMjr = nullptr, *ocbSpc = nullptr, *ocbSpz = nullptr;
  TLigEdit* eSelected = nullptr;
  TLigRadioButton *rbCandNoAuto = nullptr, *rbCandNoZero = nullptr;
  TLigLabel* lDescription = nullptr;
  TLigBitBtn *btnExecute = nullptr, *btnClose = nullptr;

protected:
  void DoShow() override;

private:
  TVectorKeys FKeys;
};

// The dialog over the grid, shown modally and freed.
void ShowEnrCopyCandidates(TLigGrid* AGrid);
