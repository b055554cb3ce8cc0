#pragma once
// The window that explains a refusal of the data rights: the table, the
// operation, the field that broke the rights, the value used and the value
// allowed; a box to stop telling of the table for this run; a button that
// opens the rights preview of the table.

#include <functional>

#include "Components/controls/LigForm.h"
#include "security/taDBAccess.h"

class TLigLabel;
class TLigBitBtn;
class TLigCheckBox;

class TfrmDBNoAccess : public TLigForm {
public:
  explicit TfrmDBNoAccess(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmDBNoAccess"); }
  void AfterConstruction() override;

  // Fills the lines from a refusal.
  void SetRefusal(const TDBAccessRefusal& ARefusal);

  int FTabCD = -1;
  TLigLabel *labInfo3 = nullptr, *labInfo4 = nullptr;
  TLigLabel *labTable = nullptr, *labDescr = nullptr, *labField = nullptr, *labValueWrong = nullptr,
            *labValueGood = nullptr;
  TLigBitBtn *btnShowSQL = nullptr, *btnOK = nullptr;
  TLigCheckBox* chbDontShow = nullptr;

private:
  void btnShowSQLClick();
};

// Opens the rights preview of a table modally, owned by the given window;
// the preview window installs it.
using TDBAccessPreviewHook = std::function<void(TCustomForm* AOwner, int ATabCD)>;
void SetDBAccessPreviewHook(TDBAccessPreviewHook AHook);

// Makes the refusal window the one DBAccessErrorMsg shows.
void InstallDBAccessWindow();

// Everything the data rights hang into at program start: the request filter
// of the server link, the refusal window, and the refusal of a record's
// write that the filter kept from going out. RemoveDataRights undoes it.
void InstallDataRights();
void RemoveDataRights();
