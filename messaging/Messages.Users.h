#pragma once
// "Odbiorcy": the system users a message of the E_MESSAGES window goes to,
// chosen from a grid over G_USERS searched by login or name.

#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigPanel;

namespace Messaging {

class TUserMessage;

class TfrmMessageUsers : public TLigForm {
public:
  explicit TfrmMessageUsers(TComponent* AOwner);
  ~TfrmMessageUsers() override;
  QString ClassName() const override { return QStringLiteral("TfrmMessageUsers"); }
  void AfterConstruction() override;

  // The recipients: copies of the caller's on opening, the chosen users
  // appended on "OK".
  std::vector<std::unique_ptr<TUserMessage>> Users;

  // "OK": every selected row (the current one when none is) as a user.
  void OkClick();

  TLigPanel *pSearch = nullptr, *pButtons = nullptr;
  TLigEdit *eLogin = nullptr, *eName = nullptr;
  TLigGrid* ogUsers = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;

  static constexpr int LoginScheme = 0;
  static constexpr int NameScheme = 1;
};

}  // namespace Messaging
