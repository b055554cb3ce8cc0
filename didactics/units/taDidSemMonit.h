#pragma once
// The semester questions of the batch operations. ChooseSemester asks for
// one semester (a combo) or several (a list box) under the caller's
// question; the recruitment import passes its own items and label to choose
// a branch. ChooseSemesterPair asks for the semester a course joins a block
// in and the one it leaves it in.
//
//   QString sem;
//   ChooseSemester("Wybierz semestr, dla którego generować nagłówki", "", "", "", "", "", false, sem);
//   if (sem.isEmpty()) return;  // cancelled

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigComboBox;
class TLigLabel;
class TLigListBox;
class TLigPanel;

class TfrmDidSemMonit : public TLigForm {
public:
  explicit TfrmDidSemMonit(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidSemMonit"); }
  void AfterConstruction() override;
  // "&OK" is enabled while the combo or the list box has a choice.
  void UpdateOK();
  // Single choice: the combo; multiple choice: the list box, 29 pixels higher.
  void SetMulti(bool AMulti);

  TLigPanel* pMain = nullptr;
  TLigLabel* lCaption = nullptr;
  TLigLabel* lSemester = nullptr;
  TLigComboBox* cbSemester = nullptr;
  TLigListBox* lbSemesters = nullptr;
  TLigBitBtn* bbOK = nullptr;
  TLigBitBtn* bbCancel = nullptr;
};

class TfrmDidSemsMonit : public TLigForm {
public:
  explicit TfrmDidSemsMonit(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidSemsMonit"); }
  void AfterConstruction() override;

  TLigComboBox* cbSemBeg = nullptr;
  TLigComboBox* cbSemEnd = nullptr;
  TLigBitBtn* bbOK = nullptr;
};

// AItems and AKeys (line lists of equal length) replace the combo's
// semesters when not empty; ASelectedKey is chosen at opening (nothing when
// empty). AResult: empty when cancelled; the chosen key; with AMulti the
// number of chosen semesters, "{#}" and their keys joined by ",".
void ChooseSemester(const QString& ACaption, const QString& ALabel, const QString& ATitle, const QString& AItems,
                    const QString& AKeys, const QString& ASelectedKey, bool AMulti, QString& AResult);
// The key of "Sem. dodania :", "{#}", the key of "Sem. usunięcia :", however
// the window was closed.
void ChooseSemesterPair(QString& AResult);
