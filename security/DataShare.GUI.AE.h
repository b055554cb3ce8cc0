#pragma once
// The dialog "Udostępnianie danych osobowych": adds or edits one entry of the
// register of personal-data disclosures. A save that fails keeps the dialog
// open with everything typed.

#include <functional>

#include "Components/controls/LigForm.h"
#include "security/DataShare.Record.h"

class TLigBitBtn;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGroupBox;
class TLigMemo;

// Opens the editor of a configurable dictionary by its name, modally, on the
// entry of code ACurrentCD (its first row when no entry has it); the
// dictionaries' editor installs it. Unset: the button does nothing.
inline std::function<void(const QString& ADictionary, int ACurrentCD)> EditConfigDictionaryHook;

class TfrmDataShareAE : public TLigForm {
public:
  TfrmDataShareAE(TComponent* AOwner, const TDataShareRecord& ARecord);
  QString ClassName() const override { return QStringLiteral("TfrmDataShareAE"); }
  void AfterConstruction() override;

  // Fills the two lists from their dictionaries and sets the date to today.
  void ReloadConfig() override;
  const TDataShareRecord& Record() const { return FDSRecord; }

  TLigGroupBox *gbStudent = nullptr, *gbInfo = nullptr;
  TLigEdit *eStudent = nullptr, *eAlbum = nullptr, *ePesel = nullptr;
  TLigComboBox *cbDataRecipient = nullptr, *cbShareDecision = nullptr;
  TLigBitBtn *btnEditDic = nullptr, *btnSave = nullptr, *btnCancel = nullptr;
  TLigDatePicker* dpShareDate = nullptr;
  TLigMemo* mShareInfo = nullptr;

private:
  void FormShow();
  // The button beside "Odbiorca :": the recipients' editor, then the lists
  // read again.
  void btnEditDicClick();
  void btnSaveClick();
  TDataShareRecord FDSRecord;
};

// The (code, name) entries of a configurable dictionary, zero entry included,
// in the dictionary's order.
QList<QPair<int, QString>> ConfigDictionaryEntries(const QString& ADictionary);
