#pragma once
// The frame "Podpis :" of the compose and announcement windows: a combo of
// the signatures a message or announcement can be shown under (the first
// item, key 0, the user's own name; then those for everybody, then the
// user's own), with buttons to add one, delete one and make one the user's
// default (the setting MSG_SIG_DEF of the user).

#include <QString>

#include "Components/controls/LigForm.h"

class TLigComboBox;
class TLigSpeedButton;

namespace Messaging {

class TframeMsgSignature : public TLigFrame {
public:
  explicit TframeMsgSignature(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeMsgSignature"); }
  void AfterConstruction() override;

  void DoCreate() { LoadSignatures(); }
  void LoadSignatures();
  void cbSignatureChange();
  void btnSigAddClick();
  void btnSigDelClick();
  void btnSigDefClick();

  // The user's own name: forename and surname as names.
  static QString OwnName();
  // The display text of the chosen item; the own name when nothing is chosen.
  QString ChosenText() const;
  // True when a signature (not the own-name item) is chosen.
  bool SignatureChosen() const;

  int FDefSigKey = 0;
  TLigComboBox* cbSignature = nullptr;
  TLigSpeedButton *btnSigAdd = nullptr, *btnSigDel = nullptr, *btnSigDef = nullptr;

private:
  // The owner of the chosen row (its USER_CD); -1 when it is not listed.
  int ChosenOwner() const;
  QList<int> FOwners;  // USER_CD per combo item (0 for the own name)
};

// The setting of a user's default signature.
inline const QString kDefaultSignatureSetting = QStringLiteral("MSG_SIG_DEF");

}  // namespace Messaging
