#pragma once
// "Obsługa wiadomości mailowych": the persons a list window chose, with
// their addresses checked and correctable, cut into batches that go to the
// mail editor or, as blind copies, to the workstation's mail program. Also
// the default subject and body of such a mail and a confirmation by the
// reaction a caller chose.

#include <QString>
#include <map>
#include <memory>
#include <utility>

#include "Components/controls/LigForm.h"
#include "shell/tools/taMessageHandling.h"

class TDbTable;
class TLigBitBtn;
class TLigCheckBox;
class TLigGrid;
class TLigNav;
class TLigPanel;
class TLigRadioButton;

namespace Messaging {

enum TMailSource { msInterior, msExterior };
enum TEmailAddressSource { esPrimary, esSecondary, esContact };
enum TDefaultEventReaction { REACTION_ALLOW, REACTION_QUESTION, REACTION_DISALLOW };

// Kind 1: the trimmed school name and ": Informacja"; any other kind empty.
QString GetDefaultMailSubject(int AKind);
// Empty with the flag; otherwise the greeting, each "|" a line break, signed
// with the user's name.
QString GetDefaultMailBody(bool AEmpty);
bool ConfirmByReaction(TDefaultEventReaction AReaction, const QString& AQuestion);

class TfrmMailManager : public TLigForm {
public:
  // Takes the table over.
  TfrmMailManager(TComponent* AOwner, IMessageHandling* ACustomer, std::unique_ptr<TDbTable> ARecipients);
  // Reads the caller's table, which outlives the window.
  TfrmMailManager(TComponent* AOwner, IMessageHandling* ACustomer, TDbTable& ARecipients);
  ~TfrmMailManager() override;
  QString ClassName() const override { return QStringLiteral("TfrmMailManager"); }
  void AfterConstruction() override;
  void KeyMessage(TKeyMessage& M) override;

  void FillGrid(const QString& AKeyField, const QString& ANameFields);
  void SetCustomer(IMessageHandling* ACustomer) { FCustomer = ACustomer; }
  void SetTypedMessageSource(TMailSource ASource) { FNewMsgSource = ASource; }
  void SetExternalGenerator(bool AEnable);
  void SetParameters(IMessageHandling* ACustomer, TMailSource ASource) {
    SetCustomer(ACustomer);
    SetTypedMessageSource(ASource);
  }
  void SetAddressSource(TEmailAddressSource ASource);
  TEmailAddressSource EmailSource() const { return FEmailSource; }
  // The navigator's edit: a new address of the current row.
  void EditAddress();
  // "Redaguj".
  void MessagePreparation();
  // "Użyj szablonu".
  void ExternalGeneration();
  int BccLimit() const { return FBccLimit; }

  TLigGrid* gRecivers = nullptr;
  TLigNav* nav = nullptr;
  TLigRadioButton *rbPrimary = nullptr, *rbSecondary = nullptr, *rbContact = nullptr;
  TLigCheckBox* chbInnerClient = nullptr;
  TLigBitBtn *btnEdit = nullptr, *btnTemplate = nullptr, *btnLegend = nullptr;
  TLigPanel* pLegend = nullptr;
  TDefaultEventReaction fIncompleteAressData = REACTION_QUESTION;

private:
  QString AddressColumn() const;
  void ValidateRow(int ARow);

  IMessageHandling* FCustomer = nullptr;
  std::unique_ptr<TDbTable> FOwnRecipients;
  TDbTable* FRecipients = nullptr;
  TMailSource FNewMsgSource = msInterior;
  TEmailAddressSource FEmailSource = esPrimary;
  int FBccLimit = 50;
  // The corrected addresses by table row and column.
  std::map<std::pair<int, QString>, QString> FEdited;
};

// Creates the manager (which takes the table over), fills it, shows it
// modally and frees it.
void ShowMailManager(IMessageHandling* AHandler, std::unique_ptr<TDbTable> ARecipients, const QString& ANameFields,
                     bool ATemplate, const QString& AKeyField, TMailSource ASource, const QString& AAddressField);
// The same over the caller's table.
void ShowMailManager(IMessageHandling* AHandler, TDbTable& ARecipients, const QString& ANameFields, bool ATemplate,
                     const QString& AKeyField, TMailSource ASource, const QString& AAddressField);

}  // namespace Messaging
