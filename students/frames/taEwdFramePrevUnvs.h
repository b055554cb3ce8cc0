#pragma once
// The other universities a student attended, for the diploma supplement:
// rows of E_STUDENT_INFO with KIND 3, each with the name, teaching language
// and legal status in Polish, English, German and French (parts joined by
// "{@}"; the English text carries the "print before the main university"
// flag as a fourth part) and the first and last semester studied there.
// The frame's grid writes its rows at once; until the student exists (no
// StudentID) the frame is covered and edits nothing.

#include <QString>
#include <vector>

#include "Components/controls/LigForm.h"

class TLigAdvPage;
class TLigAdvPages;
class TLigCheckBox;
class TLigEdit;
class TLigGrid;
class TLigMemo;
class TLigNav;
class TLigPanel;

class TFramePrevUnvs : public TLigFrame {
public:
  explicit TFramePrevUnvs(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFramePrevUnvs"); }
  void AfterConstruction() override;

  void DoCreate();
  const QString& StudentID() const { return FStudentID; }
  void SetStudentID(const QString& AValue);

  void ogMainCurrentRowChange();
  void ogMainAfterRequestRows();
  bool ogMainDataValidation();
  void ogMainGridStateChange();
  QString ogMainSQLInsert();
  void ogMainSQLUpdate(const QString& AWhere);
  void DeleteCurrentRow();

  // The texts of one language page joined as stored: name "{@}" language
  // "{@}" status, the English one with the flag's character as a fourth part.
  QString PageText(int APage) const;

  TLigPanel *pInfo = nullptr, *pCover = nullptr;
  TLigGrid* ogMain = nullptr;
  TLigNav* LigNav = nullptr;
  TLigAdvPages* pcLanguages = nullptr;
  TLigAdvPage* Pages[4] = {};
  TLigEdit* eName[4] = {};
  TLigEdit* eLanguage[4] = {};
  TLigMemo* mStatus[4] = {};
  TLigEdit *eSemFrom = nullptr, *eSemTo = nullptr;
  TLigCheckBox* cbPrintFirst = nullptr;

private:
  void ResetInfo();
  std::vector<TControl*> InfoControls() const;
  QString FStudentID;
};
