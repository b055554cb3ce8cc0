/*
 * Shows a table of persons in a grid, rates each address and turns the valid rows into mails.
 * FillGrid copies the table into the grid, and from then on the grid cells are what EditAddress,
 * MessagePreparation and ExternalGeneration work from. Corrections never go into the table: they
 * are offered to the customer interface and kept in FEdited, from where SetAddressSource restores
 * them when the address column changes. MessagePreparation cuts the valid rows into batches for
 * the mail editor or the mail program, or leaves the work to the customer. The controls must exist
 * before FillGrid runs, and ShowManager fills the grid before the modal loop starts.
 */
#include "messaging/Mail.Manager.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/Monit.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Validator.h"
#include "messaging/Mail.Editor.h"
#include "messaging/Messaging.Glyphs.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Mail.h"
#include "students/numbering/Tools.Common.h"

namespace Messaging {

namespace {

const QString kValidAddress = QStringLiteral("Poprawny adres email");
const QString kNoAddress = QStringLiteral("Brak adresu email");

// The word "null" in any case counts as no address, so " NULL " is rated "3" and not as a
// malformed address.
bool EmptyAddress(const QString& AAddress) {
  const QString a = AAddress.trimmed();
  return a.isEmpty() || a.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

// "1" and its message for a valid address, "2" for an invalid one, "3" for none.
QString AddressValidity(const QString& AAddress, QString& AMsg) {
  if (EmptyAddress(AAddress)) {
    AMsg = kNoAddress;
    return QStringLiteral("3");
  }
  // The validator reports a bad address by throwing; the exception's text becomes the message kept
  // beside the status.
  try {
    TEmailAddressValidator::Validate(AAddress.trimmed());
  } catch (const Exception& e) {
    AMsg = e.Message();
    return QStringLiteral("2");
  }
  AMsg = kValidAddress;
  return QStringLiteral("1");
}

}  // namespace

QString GetDefaultMailSubject(int AKind) {
  if (AKind != 1) return QString();
  // Without settings the subject is just ": Informacja".
  return (TASettings() ? TASettings()->SchoolName.trimmed() : QString()) + QStringLiteral(": Informacja");
}

QString GetDefaultMailBody(bool AEmpty) {
  if (AEmpty) return QString();
  // The bars are still in the returned text; the mail editor turns each into a line break when it
  // fills its body field. The six after the greeting leave five empty lines to write in.
  return QStringLiteral("Dzień dobry||||||-- |pozdrawiam|") +
         StrAsSurname(CurrentUser().FirstName + u' ' + CurrentUser().SurName);
}

bool ConfirmByReaction(TDefaultEventReaction AReaction, const QString& AQuestion) {
  switch (AReaction) {
    case REACTION_ALLOW: return true;
    case REACTION_QUESTION: return MsgQuestion(AQuestion);
    case REACTION_DISALLOW: return false;
  }
  // Reached only by a value outside the enumeration, which counts as a refusal.
  return false;
}

// FOwnRecipients is declared before FRecipients and so is initialised first; the raw pointer can
// therefore be read from it here. Swapping the two members in the class would break this.
TfrmMailManager::TfrmMailManager(TComponent* AOwner, IMessageHandling* ACustomer,
                                 std::unique_ptr<TDbTable> ARecipients)
    : TLigForm(AOwner), FCustomer(ACustomer), FOwnRecipients(std::move(ARecipients)),
      FRecipients(FOwnRecipients.get()) {}

// FOwnRecipients stays empty, so the destructor leaves the caller's table alone.
TfrmMailManager::TfrmMailManager(TComponent* AOwner, IMessageHandling* ACustomer, TDbTable& ARecipients)
    : TLigForm(AOwner), FCustomer(ACustomer), FRecipients(&ARecipients) {}

// Defined here, where TDbTable is complete: the header only declares it, and a unique_ptr cannot
// delete an incomplete type.
TfrmMailManager::~TfrmMailManager() = default;

// Builds the window and its grid without any rows; FillGrid brings those later. The table is
// consulted here only for which address columns it has.
void TfrmMailManager::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmMailManager"));
  SetCaption(QStringLiteral("Obsługa wiadomości mailowych"));
  Position = poMainFormCenter;
  SetBounds(0, 0, 760, 520);

  auto* pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 760, 70);
  pHeader->SetAlign(alTop);
  auto* lHeader = PlaceControl<TLigLabel>(this, pHeader, "lHeader", 8, 4, 300, 20);
  lHeader->SetCaption(QStringLiteral("Zarządzanie wiadomościami e-mail"));
  // Captioned frames: a panel's caption is drawn across its middle, over
  // the buttons inside.
  auto* gbAddress = PlaceControl<TLigGroupBox>(this, pHeader, "gbAddress", 8, 24, 400, 44);
  gbAddress->SetCaption(QStringLiteral("Adres e-mail"));
  rbPrimary = PlaceControl<TLigRadioButton>(this, gbAddress, "rbPrimary", 8, 18, 110, 20);
  rbPrimary->SetCaption(QStringLiteral("Podstawowy"));
  rbSecondary = PlaceControl<TLigRadioButton>(this, gbAddress, "rbSecondary", 128, 18, 110, 20);
  rbSecondary->SetCaption(QStringLiteral("Dodatkowy"));
  rbContact = PlaceControl<TLigRadioButton>(this, gbAddress, "rbContact", 248, 18, 140, 20);
  rbContact->SetCaption(QStringLiteral("Korespondencyjny"));
  rbPrimary->OnClick = [this](TObject*) { SetAddressSource(esPrimary); };
  rbSecondary->OnClick = [this](TObject*) { SetAddressSource(esSecondary); };
  rbContact->OnClick = [this](TObject*) { SetAddressSource(esContact); };
  auto* gbOptions = PlaceControl<TLigGroupBox>(this, pHeader, "gbOptions", 420, 24, 200, 44);
  gbOptions->SetCaption(QStringLiteral("Opcje"));
  chbInnerClient = PlaceControl<TLigCheckBox>(this, gbOptions, "chbInnerClient", 8, 18, 180, 20);
  chbInnerClient->SetCaption(QStringLiteral("użyj poczty Tarvo"));
  btnLegend = PlaceControl<TLigBitBtn>(this, pHeader, "btnLegend", 630, 30, 120, 28);
  btnLegend->SetCaption(QStringLiteral("Status adresu"));
  btnLegend->OnClick = [this](TObject*) { pLegend->SetVisible(!pLegend->Visible()); };

  pLegend = PlaceControl<TLigPanel>(this, this, "pLegend", 0, 70, 760, 24);
  pLegend->SetAlign(alTop);
  pLegend->SetCaption(QStringLiteral("Status adresu:  Pole wypełnione  /  Do uzupełnienia"));
  pLegend->SetVisible(false);

  auto* pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 480, 760, 40);
  pBottom->SetAlign(alBottom);
  nav = PlaceControl<TLigNav>(this, pBottom, "nav", 4, 4, 200, 32);
  nav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) | NavBit(onbEdit));
  nav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbEdit) EditAddress();
  };
  btnEdit = PlaceControl<TLigBitBtn>(this, pBottom, "btnEdit", 520, 4, 110, 31);
  btnEdit->SetCaption(QStringLiteral("Redaguj"));
  btnEdit->OnClick = [this](TObject*) { MessagePreparation(); };
  btnTemplate = PlaceControl<TLigBitBtn>(this, pBottom, "btnTemplate", 640, 4, 110, 31);
  btnTemplate->SetCaption(QStringLiteral("Użyj szablonu"));
  btnTemplate->OnClick = [this](TObject*) { ExternalGeneration(); };
  // Stays off until SetExternalGenerator allows it.
  btnTemplate->SetEnabled(false);

  gRecivers = PlaceControl<TLigGrid>(this, this, "gRecivers", 0, 94, 760, 386);
  gRecivers->SetAlign(alClient);
  gRecivers->SetSimpleMode(true);
  gRecivers->SetSelectingAllowed(false);
  gRecivers->SetLigNavigator(nav);
  nav->SetLigGrid(gRecivers);
  // The second list holds columns without a caption that the code needs: ID and WHO identify the
  // person when a mail or a correction is made, and VALIDITY_MSG explains the status.
  gRecivers->SetGridColumns(QStringLiteral("NAME,EMAIL,VALIDITY"), QStringLiteral("ID,WHO,VALIDITY_MSG"),
                            QStringLiteral("Nazwa,E-mail,Status"));
  gRecivers->DefineKeyColumns(QStringLiteral("ID"));
  // The status cell holds the codes "1", "2" and "3" from AddressValidity and shows a glyph for
  // each. A new code there needs its bitmap here.
  gRecivers->SetColumnDataTypeBitmaps(QStringLiteral("VALIDITY"), true, QStringLiteral("VALIDITY_MSG"));
  gRecivers->AddBitmap(QStringLiteral("VALIDITY"), QStringLiteral("1"), StatusGlyph(TStatusGlyph::sgValid));
  gRecivers->AddBitmap(QStringLiteral("VALIDITY"), QStringLiteral("2"), StatusGlyph(TStatusGlyph::sgInvalid));
  gRecivers->AddBitmap(QStringLiteral("VALIDITY"), QStringLiteral("3"), StatusGlyph(TStatusGlyph::sgMissing));
  for (const char* c : {"NAME", "EMAIL"}) gRecivers->SetColReadOnly(QString::fromLatin1(c), true);
  gRecivers->SetColWidth(QStringLiteral("VALIDITY"), 100);
  // The two text columns share what the status column and a 30 pixel reserve leave: (760 - 100 -
  // 30) / 2 = 315 each.
  gRecivers->SetColWidth(QStringLiteral("NAME"), (760 - 100 - 30) / 2);
  gRecivers->SetColWidth(QStringLiteral("EMAIL"), (760 - 100 - 30) / 2);

  rbPrimary->SetChecked(true);
  // Already the default value, so a click event raised by the line above would find the source
  // unchanged in SetAddressSource and do nothing to the empty grid.
  FEmailSource = esPrimary;
  const bool secondary = FRecipients && FRecipients->FieldIndexOf(QStringLiteral("EMAIL1")) >= 0;
  const bool contact = FRecipients && FRecipients->FieldIndexOf(QStringLiteral("CA_EMAIL")) >= 0;
  // Replaces the 50 the field starts with.
  FBccLimit = TOOL_MailBatchSize();
  fIncompleteAressData = REACTION_QUESTION;
  chbInnerClient->SetChecked(true);
  // The other address columns are offered where the school keeps them and the
  // table holds them.
  const bool variants = SchoolIsVariant2() || SchoolIsVariant5();
  rbSecondary->SetVisible(variants && secondary);
  rbContact->SetVisible(variants && contact);
  // The primary choice can be clicked only when there is another one to come back from. If the
  // table holds EMAIL1 but the school is neither variant, the other buttons are hidden and this
  // one is disabled.
  rbPrimary->SetEnabled(variants && (secondary || contact));
}

// The window has no close button of its own: Escape closes it from any of
// its controls.
void TfrmMailManager::KeyMessage(TKeyMessage& M) {
  // Only a plain Escape closes; with a modifier held, it goes to the base class like any other
  // key.
  if (M.Kind == TKeyMessage::KeyDown && M.Key == VK_ESCAPE && M.Shift == TShiftState()) {
    SetModalResult(mrCancel);
    return;
  }
  TLigForm::KeyMessage(M);
}

// The name serves three purposes that must agree: reading the table, keying FEdited and telling
// the customer which column a correction belongs to.
QString TfrmMailManager::AddressColumn() const {
  switch (FEmailSource) {
    case esPrimary: return QStringLiteral("EMAIL");
    case esSecondary: return QStringLiteral("EMAIL1");
    case esContact: return QStringLiteral("CA_EMAIL");
  }
  return QStringLiteral("EMAIL");
}

// ARow is a grid row, fixed rows included. It has to run after every change of an EMAIL cell,
// because the batches and the template check trust the stored status and do not validate again.
void TfrmMailManager::ValidateRow(int ARow) {
  QString msg;
  const QString v = AddressValidity(gRecivers->GetCell(QStringLiteral("EMAIL"), ARow), msg);
  gRecivers->SetCell(QStringLiteral("VALIDITY"), ARow, v);
  gRecivers->SetCell(QStringLiteral("VALIDITY_MSG"), ARow, msg);
}

// Table row i always goes to grid row FixedRows() + i; SetAddressSource and EditAddress count back
// the same way. Addresses are read straight from the table and not from FEdited, so this belongs
// before any correction.
void TfrmMailManager::FillGrid(const QString& AKeyField, const QString& ANameFields) {
  const QString nameFields = ANameFields.trimmed().isEmpty() ? QStringLiteral("NAME, FORENAME, CODE") : ANameFields;
  QStringList names;
  for (const QString& n : nameFields.split(u',')) {
    // A qualified column ("CAND.REGNO") stands in the table by its bare name.
    const QString bare = n.trimmed().mid(n.trimmed().lastIndexOf(u'.') + 1);
    if (!bare.isEmpty()) names << bare;
  }
  // Without a dot lastIndexOf gives -1, so mid(0) keeps the whole name.
  const QString key = AKeyField.trimmed().mid(AKeyField.trimmed().lastIndexOf(u'.') + 1);
  const int n = FRecipients ? FRecipients->Count() : 0;
  const int first = gRecivers->FixedRows();
  gRecivers->SetRowCount(first + n);
  // This count, not the grid's row count, bounds the later loops over the persons.
  gRecivers->SetCachedRowsCurrent(n);
  const QString column = AddressColumn();
  // A column the table lacks reads as empty text, so tables of different shapes can be shown. It
  // is called only inside the loop below, which has no passes when there is no table.
  auto field = [&](int ARow, const QString& AName) {
    return FRecipients->FieldIndexOf(AName) < 0 ? QString() : FRecipients->GetField(ARow, AName);
  };
  for (int i = 0; i < n; ++i) {
    const int row = first + i;
    gRecivers->SetCell(QStringLiteral("ID"), row, field(i, key).trimmed());
    gRecivers->SetCell(QStringLiteral("WHO"), row, field(i, QStringLiteral("WHO")).trimmed());
    QString name;
    // Every part is added after a space, and the one in front is trimmed off when the cell is set.
    for (const QString& c : names) name += u' ' + StrAsSurname(field(i, c).trimmed());
    gRecivers->SetCell(QStringLiteral("NAME"), row, name.trimmed());
    gRecivers->SetCell(QStringLiteral("EMAIL"), row, field(i, column).trimmed());
    ValidateRow(row);
  }
  gRecivers->Invalidate();
}

void TfrmMailManager::SetExternalGenerator(bool AEnable) { btnTemplate->SetEnabled(AEnable); }

// Rewrites the EMAIL cells from another column and rates them again. A correction in FEdited wins
// over the table, which still holds the old address; without a correction, a missing column leaves
// the cell empty and its status "3".
void TfrmMailManager::SetAddressSource(TEmailAddressSource ASource) {
  if (ASource == FEmailSource) return;
  FEmailSource = ASource;
  const QString column = AddressColumn();
  const bool has = FRecipients && FRecipients->FieldIndexOf(column) >= 0;
  for (int i = 0; i < gRecivers->CachedRowsCurrent(); ++i) {
    const int row = gRecivers->FixedRows() + i;
    const auto edited = FEdited.find({i, column});
    gRecivers->SetCell(QStringLiteral("EMAIL"), row,
                       edited != FEdited.end() ? edited->second
                       : has                   ? FRecipients->GetField(i, column).trimmed()
                                               : QString());
    ValidateRow(row);
  }
  gRecivers->Invalidate();
}

void TfrmMailManager::EditAddress() {
  const int row = gRecivers->CurrentRow();
  // Leaves when the current row is a fixed one or lies past the filled rows, as in an empty grid.
  if (row < gRecivers->FixedRows() || row >= gRecivers->FixedRows() + gRecivers->CachedRowsCurrent()) return;
  QString address;
  if (!GetValue(address,
                QStringLiteral("Wprowadź nowy adres e-mail dla: ") + gRecivers->GetCell(QStringLiteral("NAME"), row),
                gRecivers->GetCell(QStringLiteral("EMAIL"), row), ecLowerCase, edtEMail, 300, 50))
    return;
  address = address.trimmed().toLower();
  QString msg;
  // Both "2" and "3" are turned away, so an address can be replaced here but not cleared.
  if (AddressValidity(address, msg) != QLatin1String("1")) {
    MsgWarning(QStringLiteral("Wprowadzono niepoprawny adres!"));
    return;
  }
  const QString column = AddressColumn();
  const int id = gRecivers->GetCell(QStringLiteral("ID"), row).toInt();
  // The customer can refuse by returning false, and then neither the grid nor FEdited changes.
  // Without a customer the correction lasts only as long as the window.
  if (FCustomer && !FCustomer->AddressModification(id, address, column)) return;
  gRecivers->SetCell(QStringLiteral("EMAIL"), row, address);
  ValidateRow(row);
  // Stored by table row: with one fixed row, grid row 5 is kept under 4. The column is part of the
  // key, so a corrected EMAIL1 does not show up under EMAIL.
  FEdited[{row - gRecivers->FixedRows(), column}] = address;
  gRecivers->Invalidate();
}

// Goes through the rows once, collecting valid ones and sending off a batch whenever the limit is
// reached or the rows end. With a limit of 50, 120 valid rows give batches of 50, 50 and 20.
void TfrmMailManager::MessagePreparation() {
  if (FNewMsgSource == msExterior) {
    // The pointer doubles as a flag: the check box itself when the built-in mail is wanted, null
    // when it is not.
    if (FCustomer) FCustomer->MessagePreparation(chbInnerClient->Checked() ? chbInnerClient : nullptr);
    return;
  }
  const QString separator = TSettings::StrDef(QStringLiteral("MAIL_CLIENT_SEPARATOR"), QStringLiteral(","));
  // One object serves all batches, so a subject or body changed in the editor for the first batch
  // is what the next one opens with.
  TMailParams params;
  params.Sender = CurrentUser().GetUser();
  params.Subject = GetDefaultMailSubject(1);
  params.BodyTxt = GetDefaultMailBody(false);
  params.Separator = separator;
  QStringList missing;
  const int n = gRecivers->CachedRowsCurrent();
  for (int i = 0; i < n; ++i) {
    const int row = gRecivers->FixedRows() + i;
    const QString name = gRecivers->GetCell(QStringLiteral("NAME"), row);
    // Rows rated "2" or "3" take no place in a batch; their names are gathered for the warning at
    // the end.
    if (gRecivers->GetCell(QStringLiteral("VALIDITY"), row) != QLatin1String("1")) {
      missing << name;
    } else {
      auto u = std::make_unique<TGenericUser>(gRecivers->GetCell(QStringLiteral("WHO"), row).toInt(),
                                              gRecivers->GetCell(QStringLiteral("ID"), row).toInt());
      u->Descriptor.Email = gRecivers->GetCell(QStringLiteral("EMAIL"), row);
      u->Descriptor.Name = name;
      params.Recipients.push_back(std::move(u));
    }
    // Worked out for invalid rows too. If it were set only for valid ones, a list ending in an
    // invalid row would lose its last, partly filled batch.
    const bool last = i == n - 1;
    // A batch with nobody in it (the rows since the last were all invalid)
    // opens nothing.
    if ((last || int(params.Recipients.size()) >= FBccLimit) && !params.Recipients.empty()) {
      // The editor is modal, so the next batch waits until this one is sent or cancelled.
      if (chbInnerClient->Checked())
        ShowMailEditor(params);
      else
        TOOL_OpenMailClient(this, params.GetRecipientsEmails(separator, FBccLimit), params.Subject, params.BodyTxt);
      // Needed after either way of sending: without it the next batch would start with these
      // people again. The editor may already have dropped the unticked ones.
      params.ClearRecipients();
    }
  }
  if (!missing.isEmpty())
    MsgWarning(QStringLiteral("Następujące osoby nie posiadają właściwego adresu e-mail: ") + missing.join(u';'));
}

void TfrmMailManager::ExternalGeneration() {
  // An empty grid counts as all valid and reaches the generator without a question.
  bool allValid = true;
  for (int i = 0; i < gRecivers->CachedRowsCurrent(); ++i)
    allValid = allValid &&
               gRecivers->GetCell(QStringLiteral("VALIDITY"), gRecivers->FixedRows() + i) == QLatin1String("1");
  // The reaction is consulted only when some address is not valid. Answering no to the question
  // leads to the same warning as REACTION_DISALLOW.
  if (allValid || ConfirmByReaction(fIncompleteAressData, QStringLiteral("Dane sa niekompletne, czy chcesz kontynuować?"))) {
    if (FCustomer) FCustomer->MessagesGenerator();
  } else {
    MsgWarning(QStringLiteral("Niekompletne dane adresowe! Uzupełnij brakujące adresy!"));
  }
}

namespace {

// Takes ownership of the form at once, so it is freed on return and also when filling or showing
// it throws. The settings must be in place before ShowModal, which returns only when the window
// closes.
void ShowManager(TfrmMailManager* AForm, const QString& ANameFields, bool ATemplate, const QString& AKeyField,
                 TMailSource ASource) {
  std::unique_ptr<TfrmMailManager> form(AForm);
  form->FillGrid(AKeyField, ANameFields);
  form->SetTypedMessageSource(ASource);
  form->SetExternalGenerator(ATemplate);
  form->ShowModal();
}

// Null before an application object exists; the manager is then created without an owner.
TComponent* MainOwner() { return Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr; }

}  // namespace

// The table moves into the form and is freed with it, so it is gone when this returns. The handler
// is held as a plain pointer and must live until then.
void ShowMailManager(IMessageHandling* AHandler, std::unique_ptr<TDbTable> ARecipients, const QString& ANameFields,
                     bool ATemplate, const QString& AKeyField, TMailSource ASource, const QString&) {
  ShowManager(Make<TfrmMailManager>(MainOwner(), AHandler, std::move(ARecipients)), ANameFields, ATemplate, AKeyField,
              ASource);
}

// The window only reads the caller's table; corrected addresses reach the caller through the
// handler's AddressModification alone.
void ShowMailManager(IMessageHandling* AHandler, TDbTable& ARecipients, const QString& ANameFields, bool ATemplate,
                     const QString& AKeyField, TMailSource ASource, const QString&) {
  ShowManager(Make<TfrmMailManager>(MainOwner(), AHandler, ARecipients), ANameFields, ATemplate, AKeyField, ASource);
}

}  // namespace Messaging
