#pragma once
// The register of secondary schools (E_SSCHOOLS, keyed by the school's
// REGON number): the edit dialog, the list frame, the list window of the
// main menu (window kind 2) and the pick list.

#include <QString>
#include <QStringList>
#include <functional>

#include "students/lists/taEwdRegister.h"

class TLigLabel;

constexpr int SSchoolsFormKind = 2;

// The register's columns, as the editor, the frame and the list read them.
extern const char* const SSchoolColumns;

// A REGON text read as a key of the register: false when it is no integer
// of the key's range (0 and above).
bool ReadRegon(const QString& AText, int& ARegon);

class TfrmSSchoolsAE : public TfrmRegisterAE {
public:
  explicit TfrmSSchoolsAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmSSchoolsAE"); }
  void AfterConstruction() override;
  void ReloadConfig() override;

  bool ReadFromTable(const QString& AID) override;
  bool acSaveExecute(bool AFromButton = true) override;
  void btnGetUniqeREGONClick();
  void btnEditDicPowiatClick();
  void FormShow() override;
  QString Regon() const;

  TLigEdit *eRegon = nullptr, *eNazwa = nullptr, *eUlica = nullptr, *eMiejscowosc = nullptr, *eKodPoczt = nullptr,
           *eSkrPoczt = nullptr, *eProfile = nullptr, *eTelefon = nullptr, *eTelex = nullptr, *eFax = nullptr,
           *eEkd = nullptr, *eCommune = nullptr;
  TLigComboBox *ocbSSType = nullptr, *ocbWojewodztwo = nullptr, *ocbPowiat = nullptr;
  TLigBitBtn *btnGetUniqeREGON = nullptr, *btnEditDicPowiat = nullptr;

private:
  void eRegonValidate(bool& ACorrect);
};

class TFrameSSchoolsList : public TFrameRegisterList {
public:
  explicit TFrameSSchoolsList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameSSchoolsList"); }
  void AfterConstruction() override;

  void DoCreate();
  void DoDestroy() {}
  void ReloadConfig() override;
  void DeleteCurrent() override;
  void RowChange() override;
  TLigEdit* SearchEdit() const override { return eMiasto; }
  int KeyScheme() const override { return 2; }
  // Enter in one of the search edits, Esc closes the panel.
  void SearchKeyPress(TLigEdit* AEdit, QChar AKey);
  void ShowSearch(TLigEdit* AEdit);

  TLigEdit *eRegon = nullptr, *eMiasto = nullptr, *eNazwa = nullptr;
  TLigLabel* lDetails[14] = {};
  TLigGrid* ogSSchools = nullptr;
  TActionList* ActionList = nullptr;

protected:
  TfrmRegisterAE* MakeEditor() override;
};

class TfrmSSchoolsList : public TLigForm {
public:
  explicit TfrmSSchoolsList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmSSchoolsList"); }
  void AfterConstruction() override;
  TFrameSSchoolsList* FrameSSchoolsList = nullptr;
};

class TfrmPickListSSchool : public TfrmRegisterPickList {
public:
  explicit TfrmPickListSSchool(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPickListSSchool"); }
  void AfterConstruction() override;
  TFrameSSchoolsList* FrameSSchoolsList = nullptr;

protected:
  QStringList& RememberedKeys() const override;
  QString PickCaption(bool AMultiChoice) const override;
};

// The keys chosen in the pick list the last time, for the program's lifetime.
QStringList& SSchoolPickListRememberedKeys();
// The pick list, shown modally; the hook lets tests answer it.
using TPickSSchoolHook = std::function<bool(bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere)>;
extern TPickSSchoolHook PickSSchoolHook;
bool PickSSchool(TComponent* AOwner, bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere);
// The school editor, shown modally; the hook lets tests answer it.
using TEditSSchoolHook = std::function<int(TfrmSSchoolsAE* AEditor)>;
extern TEditSSchoolHook EditSSchoolHook;
int ShowSSchoolEditor(TfrmSSchoolsAE* AEditor);

void RegisterSSchoolsWindow();
