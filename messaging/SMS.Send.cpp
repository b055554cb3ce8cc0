/*
 * Shows the window that sends one SMS text to a list of people and lets the user correct their
 * numbers first. The recipients live in FRecipients, which the form owns; the grid is a sorted
 * view of them, linked by the hidden KEY cell. Changes to a number, the recipients, the text or
 * the configuration pass through FSMSParams or FRecipients, and then RefreshInfo and UpdateActions
 * bring the labels and the send button up to date. Send copies the recipients with a valid number
 * into FSMSParams and passes it to the server functions.
 */
#include "messaging/SMS.Send.h"

#include <algorithm>
#include <vector>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Validator.h"
#include "messaging/Messaging.Glyphs.h"
#include "messaging/SMS.Config.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "security/taUser.h"

namespace Messaging {

namespace {

const QString kValidPhone = QStringLiteral("Poprawny numeru telefonu");
const QString kInvalidPhone = QStringLiteral("Błędny numeru telefonu");
const QString kNoPhone = QStringLiteral("Brak numeru telefonu");

// The one test of a recipient's number, used for the row status, the recipient count and the final
// selection, so that the three agree.
bool ValidForSMS(const TGenericUser& AUser, QString* AMsg = nullptr) {
  QString msg;
  const bool ok = TSMSValidator::Validate(AUser.ToRecipient(), msg);
  if (AMsg) *AMsg = msg;
  return ok;
}

// The key of a name in the Polish alphabet (each national letter right
// after its base letter), whatever the letter case and the workstation.
QString PolishNameKey(const QString& AName) {
  static const QString kAlphabet = QStringLiteral("aąbcćdeęfghijklłmnńoóöpqrsśtuüvwxyzźż");
  QString key;
  for (QChar c : LowerCasePL(AName)) {
    // A letter becomes 0x100 plus its place in the alphabet: a gives 0x100, ą 0x101 and b 0x102,
    // so ą sorts between a and b. Other characters keep their own code, which puts a space or a
    // hyphen before the letters.
    const qsizetype at = kAlphabet.indexOf(c);
    key += at >= 0 ? QChar(char16_t(0x100 + at)) : c;
  }
  return key;
}

QString YesNo(bool AValue) { return AValue ? QStringLiteral("Tak") : QStringLiteral("Nie"); }

// A caption on the left of its value label.
TLigLabel* InfoField(TLigForm* AForm, TWinControl* AParent, const char* AName, const QString& ACaption, int ATop,
                     const QString& AHint = QString()) {
  // The caption runs from 8 to 138 and the value starts at 140. Only the value label is returned,
  // as the caption does not change later.
  auto* caption = PlaceControl<TLigLabel>(AForm, AParent, (QByteArray(AName) + "Caption").constData(), 8, ATop, 130, 18);
  caption->SetCaption(ACaption);
  auto* value = PlaceControl<TLigLabel>(AForm, AParent, AName, 140, ATop, 80, 18);
  if (!AHint.isEmpty()) {
    caption->SetHint(AHint);
    caption->SetShowHint(true);
  }
  return value;
}

}  // namespace

TGenericUserDict GenericUsersOfTable(const TDbTable& ATable) {
  // A column the table lacks reads as empty text, so a table without MOBILE, for instance, still
  // gives its people, only without numbers.
  const auto users = TConvert::DBTableToGenericUserDict(ATable.Count(), [&](int ARow, const QString& AColumn) {
    return ATable.FieldIndexOf(AColumn) < 0 ? QString() : ATable.GetField(ARow, AColumn);
  });
  TGenericUserDict dict;
  // Each entry becomes a separately allocated TGenericUser owned by the returned dictionary.
  for (auto it = users.cbegin(); it != users.cend(); ++it) dict.emplace(it.key(), GenericUserOf(it.value()));
  return dict;
}

std::unique_ptr<TGenericUser> GenericUserOf(const ::TRecipient& R) {
  auto u = std::make_unique<TGenericUser>(R.Who, R.WhoID);
  u->Descriptor.Name = R.Name;
  u->Descriptor.Forename = R.Forename;
  u->Descriptor.Email = R.Email;
  u->Descriptor.Mobile = R.Mobile;
  u->Descriptor.IDFiled = R.IDFiled;
  u->Descriptor.Archival = R.Archival;
  return u;
}

TfrmSMSSend::TfrmSMSSend(TComponent* AOwner, TGenericUserDict ARecipients)
    : TLigForm(AOwner), FRecipients(std::move(ARecipients)) {}

TfrmSMSSend::~TfrmSMSSend() = default;

// Builds the controls first, then the grid's columns, then picks the configuration and fills in
// the data. The order matters at the end: the labels and the send button are worked out from the
// configuration and the recipients.
void TfrmSMSSend::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmSMSSend"));
  SetCaption(QStringLiteral("Wysyłanie wiadomości SMS"));
  Position = poMainFormCenter;
  SetBounds(0, 0, 900, 560);

  pError = PlaceControl<TLigPanel>(this, this, "pError", 0, 0, 900, 44);
  pError->SetAlign(alTop);
  pError->SetVisible(false);
  lError = PlaceControl<TLigLabel>(this, pError, "lError", 8, 4, 880, 36);
  lError->SetWordWrap(true);
  lError->Font().SetColor(clRed);

  auto* pLeft = PlaceControl<TLigPanel>(this, this, "pLeft", 0, 44, 600, 516);
  pLeft->SetAlign(alLeft);
  auto* pTop = PlaceControl<TLigPanel>(this, pLeft, "pTop", 0, 0, 600, 30);
  pTop->SetAlign(alTop);
  // The navigator's buttons and its row counter.
  nav = PlaceControl<TLigNav>(this, pTop, "nav", 0, 0, 264, 30);
  nav->SetAlign(alLeft);
  // Of the editing buttons only delete is shown; recipients come from the caller and cannot be
  // added here.
  nav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) | NavBit(onbDelete));
  nav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbDelete) DeleteSelected();
  };
  // Neither field has a caption: their content takes the whole width.
  cbConfig = PlaceControl<TLigComboBox>(this, pTop, "cbConfig", 270, 4, 160, 22);
  cbConfig->SetEnableCaption(false);
  cbConfig->SetCtX(0);
  cbConfig->SetCtWidth(160);
  cbConfig->SetWidth(160);
  cbConfig->OnChange = [this](TObject*) { ConfigChanged(); };
  eSender = PlaceControl<TLigEdit>(this, pTop, "eSender", 436, 4, 160, 22);
  eSender->SetEnableCaption(false);
  eSender->SetCtX(0);
  eSender->SetCtWidth(160);
  eSender->SetWidth(160);
  eSender->SetReadOnly(true);
  gRecivers = PlaceControl<TLigGrid>(this, pLeft, "gRecivers", 0, 30, 600, 486);
  gRecivers->SetAlign(alClient);
  gRecivers->SetSimpleMode(true);
  gRecivers->SetLigNavigator(nav);
  nav->SetLigGrid(gRecivers);

  auto* pRight = PlaceControl<TLigPanel>(this, this, "pRight", 600, 44, 300, 516);
  pRight->SetAlign(alClient);
  mText = PlaceControl<TLigMemo>(this, pRight, "mText", 8, 8, 284, 200);
  mText->SetMaxLength(160);
  // Enter does not put a line break into the text; a line break is among the characters that cost
  // two units.
  mText->WantReturns = false;
  mText->SetWordWrap(true);
  mText->OnChange = [this](TObject*) { TextChanged(); };
  lLimit = InfoField(this, pRight, "lLimit", QStringLiteral("Pozostało SMS :"), 220);
  lSlugify = InfoField(this, pRight, "lSlugify", QStringLiteral("Transliteracja :"), 242,
                       QStringLiteral("Konwersja znaków diakrytycznych"));
  lRecipients = InfoField(this, pRight, "lRecipients", QStringLiteral("Liczba odbiorców :"), 264);
  lCharsLeft = InfoField(this, pRight, "lCharsLeft", QStringLiteral("Pozostało znaków :"), 286);
  lExtended = InfoField(this, pRight, "lExtended", QStringLiteral("Znaki specjalne :"), 308,
                        QStringLiteral("Znaki specjalne powodują skrócenie wiadomości"));
  btnSend = PlaceControl<TLigBitBtn>(this, pRight, "btnSend", 84, 470, 100, 31);
  btnSend->SetCaption(QStringLiteral("Wyślij"));
  btnSend->OnClick = [this](TObject*) {
    Send();
    SetModalResult(mrOk);
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, pRight, "btnCancel", 192, 470, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  // The disabled rows are told by a column of the grid's own: VALID is one,
  // kept hidden.
  gRecivers->SetGridColumns(QStringLiteral("NAME,FORENAME,PHONE,STATUS,VALID"), QStringLiteral("KEY,STATUS_MSG"),
                            QStringLiteral("Nazwisko,Imię,Nr telefonu,Status,Poprawny"));
  gRecivers->SetColBlockedVis(QStringLiteral("VALID"), true);
  gRecivers->DefineKeyColumns(QStringLiteral("KEY"));
  gRecivers->SetColWidth(QStringLiteral("NAME"), 190);
  gRecivers->SetColWidth(QStringLiteral("FORENAME"), 190);
  gRecivers->SetColWidth(QStringLiteral("PHONE"), 150);
  gRecivers->SetColWidth(QStringLiteral("STATUS"), 30);
  // STATUS holds a code that is drawn as a picture: 0 for a valid number, 1 for a wrong one and 2
  // for a missing one. SetRowStatus writes these codes, so the two places have to change together.
  gRecivers->SetColumnDataTypeBitmaps(QStringLiteral("STATUS"), true, QStringLiteral("STATUS_MSG"));
  gRecivers->AddBitmap(QStringLiteral("STATUS"), QStringLiteral("0"), StatusGlyph(TStatusGlyph::sgValid));
  gRecivers->AddBitmap(QStringLiteral("STATUS"), QStringLiteral("1"), StatusGlyph(TStatusGlyph::sgInvalid));
  gRecivers->AddBitmap(QStringLiteral("STATUS"), QStringLiteral("2"), StatusGlyph(TStatusGlyph::sgMissing));
  for (const char* c : {"NAME", "FORENAME"}) gRecivers->SetColReadOnly(QString::fromLatin1(c), true);
  gRecivers->SetDisabledRowsColName(QStringLiteral("VALID"));
  // SetRowStatus writes VALID with the same Bool2Char, so the comparison matches whatever
  // character stands for false.
  gRecivers->SetDisabledRowsColValue(Bool2Char(false));
  gRecivers->SetDisabledRowsEnabled(true);
  // A row with a bad number looks disabled but has to stay editable, since correcting the number
  // is how it becomes valid; it can also be deleted.
  gRecivers->DisabledRowEditable = true;
  gRecivers->DisabledRowErasable = true;
  gRecivers->OnAfterCellChange = [this](TObject*, const QString& AText, const QString& AColName, int ARow) {
    if (AColName == QLatin1String("PHONE")) PhoneChanged(ARow, AText);
  };

  // The configurations; the default one when offered, else the first.
  for (const auto& [id, name] : TSMSConfig::GetConfigChoices()) cbConfig->AddItem(name, QString::number(id));
  const int preferred = TSettings::IntDef(QStringLiteral("SMS_CLIENT_DEFAULT_CFG"), 0);
  cbConfig->SelectItemByKey(preferred);
  // The stored default may be absent from the active configurations; the first one in ID order is
  // taken then.
  if (cbConfig->iKey() != preferred && cbConfig->Items().Count() > 0) cbConfig->SetItemIndex(0);
  // ConfigChanged returns at once while Sender is unset, so the combo is filled and set before
  // this line without starting a recalculation.
  FSMSParams.Sender = CurrentUser().GetUser();
  // With no active configuration the ID is -1 and GetConfig gives its default values; CanSend then
  // keeps the button off because the combo is empty.
  const int id = cbConfig->Items().Count() > 0 ? cbConfig->iKey() : -1;
  FSMSParams.SetConfig(TSMSConfig::GetConfig(id));
  if (Config()) eSender->SetText(Config()->ProName);
  CheckLimit(true);
  FillGrid();
  RefreshInfo();
  UpdateActions();
}

// The cast holds because both SetConfig calls in this form pass a TSMSConfig from GetConfig.
const TSMSConfig* TfrmSMSSend::Config() const { return static_cast<const TSMSConfig*>(FSMSParams.Config()); }

// Finds the person through the KEY cell, not the row number, as the rows are sorted by name.
// Returns null when the key is no longer in FRecipients; the pointer stays owned by FRecipients.
TGenericUser* TfrmSMSSend::UserOfRow(int ARow) const {
  const auto it = FRecipients.find(gRecivers->GetCell(QStringLiteral("KEY"), ARow));
  return it == FRecipients.end() ? nullptr : it->second.get();
}

// Writes the three status cells of a row. AAfterEdit says the user has just changed the number,
// and ATyped whether anything was entered; ATyped counts only when the number is invalid after an
// edit.
void TfrmSMSSend::SetRowStatus(int ARow, const TGenericUser& AUser, bool AAfterEdit, bool ATyped) {
  QString msg;
  const bool valid = ValidForSMS(AUser, &msg);
  QString status;
  if (valid) {
    status = QStringLiteral("0");
    msg = kValidPhone;
  } else if (AAfterEdit) {
    // After an edit PhoneChanged has already cleared an invalid Mobile, so an empty field no
    // longer tells a wrong number from a missing one; ATyped does.
    status = ATyped ? QStringLiteral("1") : QStringLiteral("2");
  } else {
    status = AUser.Descriptor.Mobile.isEmpty() ? QStringLiteral("2") : QStringLiteral("1");
  }
  // The validator's own message is kept when it gives one; the general texts only fill the gap.
  if (!valid && msg.isEmpty()) msg = status == QLatin1String("2") ? kNoPhone : kInvalidPhone;
  gRecivers->SetCell(QStringLiteral("VALID"), ARow, Bool2Char(valid));
  gRecivers->SetCell(QStringLiteral("STATUS"), ARow, status);
  gRecivers->SetCell(QStringLiteral("STATUS_MSG"), ARow, msg);
}

// Rebuilds the whole grid from FRecipients, sorted by surname in Polish order and by user key
// among equal names, so the order stays the same from one refill to the next.
void TfrmSMSSend::FillGrid() {
  std::vector<TGenericUser*> users;
  for (auto& [key, user] : FRecipients) users.push_back(user.get());
  std::stable_sort(users.begin(), users.end(), [](const TGenericUser* a, const TGenericUser* b) {
    const QString ka = PolishNameKey(a->Descriptor.Name), kb = PolishNameKey(b->Descriptor.Name);
    if (ka != kb) return ka < kb;
    return a->UserKey < b->UserKey;
  });
  gRecivers->DeselectAllRows();
  const int first = gRecivers->FixedRows();
  // The fixed rows come on top of the data rows: with 1 fixed row and 5 people the grid gets 6
  // rows and the data fills rows 1 to 5.
  gRecivers->SetRowCount(first + int(users.size()));
  gRecivers->SetCachedRowsCurrent(int(users.size()));
  for (int i = 0; i < int(users.size()); ++i) {
    const TGenericUser& u = *users[size_t(i)];
    const int row = first + i;
    gRecivers->SetCell(QStringLiteral("KEY"), row, u.UserKey.AsString());
    gRecivers->SetCell(QStringLiteral("NAME"), row, u.Descriptor.Name);
    gRecivers->SetCell(QStringLiteral("FORENAME"), row, u.Descriptor.Forename);
    gRecivers->SetCell(QStringLiteral("PHONE"), row, u.Descriptor.Mobile);
    SetRowStatus(row, u, false, false);
  }
  gRecivers->Invalidate();
}

// Brings the typed text into the mobile format and stores it both in the recipient and in the
// cell, then works out the status, the counts and the send button again.
void TfrmSMSSend::PhoneChanged(int ARow, const QString& AText) {
  TGenericUser* user = UserOfRow(ARow);
  if (!user) return;
  const QString number = TConvert::PhoneNumberToMobile(AText);
  user->Descriptor.Mobile = number;
  gRecivers->SetCell(QStringLiteral("PHONE"), ARow, number);
  const bool typed = !AText.trimmed().isEmpty();
  // An invalid number is not kept in the recipient, though the cell still shows what was entered.
  // SetRowStatus validates the cleared recipient, so the row is marked invalid.
  if (!ValidForSMS(*user)) user->Descriptor.Mobile.clear();
  SetRowStatus(ARow, *user, true, typed);
  RefreshInfo();
  UpdateActions();
}

void TfrmSMSSend::DeleteSelected() {
  const int first = gRecivers->FixedRows();
  const int n = gRecivers->CachedRowsCurrent();
  // The keys are collected before anything is erased, because FillGrid gives the rows new contents
  // and the row numbers would no longer fit.
  QStringList doomed;
  for (int i = 0; i < n; ++i)
    if (gRecivers->RowIsSelected(first + i)) doomed << gRecivers->GetCell(QStringLiteral("KEY"), first + i);
  for (const QString& key : doomed) FRecipients.erase(key);
  gRecivers->DeselectAllRows();
  FillGrid();
  RefreshInfo();
  UpdateActions();
}

void TfrmSMSSend::TextChanged() {
  // Setting the memo's text below can raise OnChange again; the flag stops that second pass.
  if (FSettingText) return;
  FSMSParams.SetMsg(mText->Text());
  // The memo and the message become the text as it is sent: transliterated,
  // cut to what fits.
  const QString sent = FSMSParams.SlugifyMsg();
  // SlugifyMsg works on the stored message, so the raw text is set first and its result is stored
  // in its place.
  FSMSParams.SetMsg(sent);
  // The memo is rewritten only when the text really changed, so ordinary typing leaves the caret
  // where it is. After a rewrite the caret goes to the end.
  if (FSMSParams.Msg() != mText->Text()) {
    FSettingText = true;
    mText->SetText(FSMSParams.Msg());
    mText->SetCarretCol(int(FSMSParams.Msg().size()));
    FSettingText = false;
  }
  RefreshInfo();
  UpdateActions();
}

void TfrmSMSSend::ConfigChanged() {
  if (!FSMSParams.Sender) return;  // still being built
  FSMSParams.SetConfig(TSMSConfig::GetConfig(cbConfig->iKey()));
  // The new rules are applied to the memo's text, which already carries the changes of the
  // previous configuration, so letters replaced earlier do not come back.
  FSMSParams.SetMsg(mText->Text());
  FSMSParams.SetMsg(FSMSParams.SlugifyMsg());
  if (Config()) eSender->SetText(Config()->ProName);
  FSettingText = true;
  mText->SetText(FSMSParams.Msg());
  FSettingText = false;
  RefreshInfo();
  CheckLimit(false);
  UpdateActions();
}

// Counts in FRecipients, not in the grid, so the result is right even before FillGrid has run.
int TfrmSMSSend::ValidRecipients() const {
  return int(std::count_if(FRecipients.begin(), FRecipients.end(),
                           [](const auto& AEntry) { return ValidForSMS(*AEntry.second); }));
}

void TfrmSMSSend::RefreshInfo() {
  const TSMSConfig* c = Config();
  lLimit->SetCaption(QString::number(c ? c->Limit() : 0));
  lCharsLeft->SetCaption(QString::number(FSMSParams.SMSCharsLeft()));
  lSlugify->SetCaption(YesNo(c && c->Slugify));
  lExtended->SetCaption(YesNo(FSMSParams.SMSExtended()));
  lRecipients->SetCaption(QString::number(ValidRecipients()));
}

// Renews the balance, at once when forced and otherwise only when it is too old, and shows or
// hides the warning. With 12 valid recipients and a limit of 10 the panel appears and the number
// turns red; with 10 and 10 it does not.
void TfrmSMSSend::CheckLimit(bool AForce) {
  auto* c = const_cast<TSMSConfig*>(Config());
  if (c) c->RefreshLimits(AForce);
  const int limit = c ? c->Limit() : 0;
  const int valid = ValidRecipients();
  lLimit->SetCaption(QString::number(limit));
  if (valid > limit) {
    lLimit->Font().SetColor(clRed);
    // Each part gets its own arg call before the parts are joined, so %1 is the recipient count in
    // the first and the limit in the second.
    lError->SetCaption(QStringLiteral("Ilość odbiorców (%1) ").arg(valid) +
                       QStringLiteral("przekracza pozostały limit wykupionych wiadomości SMS (%1). Nie wszystkie "
                                      "wiadomości zostaną wysłane. ")
                           .arg(limit) +
                       QStringLiteral("Skontaktuj się z producentem w celu zakupu nowego pakietu wiadomości SMS."));
    pError->SetVisible(true);
  } else {
    lLimit->Font().SetColor(clBlack);
    pError->SetVisible(false);
  }
  lLimit->Invalidate();
}

// Besides answering, it refreshes the recipient count and, through CheckLimit, the balance and the
// warning panel, so each UpdateActions call brings these up to date as well.
bool TfrmSMSSend::CanSend() {
  lRecipients->SetCaption(QString::number(ValidRecipients()));
  CheckLimit(false);
  const int valid = ValidRecipients();
  return valid > 0 && !mText->Text().isEmpty() && cbConfig->Items().Count() > 0 && Config() &&
         valid <= Config()->Limit();
}

void TfrmSMSSend::UpdateActions() { btnSend->SetEnabled(CanSend()); }

bool TfrmSMSSend::Send() {
  CheckLimit(true);
  // The list is built anew on each call, so recipients of an earlier attempt are not sent to
  // twice.
  FSMSParams.Recipients.clear();
  // Only people with a valid number go along. They are copied, because FRecipients keeps ownership
  // of the originals.
  for (const auto& [key, user] : FRecipients)
    if (ValidForSMS(*user)) FSMSParams.Recipients.push_back(std::make_unique<TGenericUser>(*user));
  const bool ok = TFunctions::SendSMS(FSMSParams);
  if (ok) MsgInfo(QStringLiteral("Wiadomości SMS zostały przekazane do wysłania"));
  else MsgError(QStringLiteral("Podczas wysyłania wiadomości SMS wystąpiły błędy"));
  return ok;
}

// Takes the dictionary by value and moves it into the form, so edits and deletions in the window
// do not reach a list the caller has kept.
int ShowSMSSend(TGenericUserDict ARecipients) {
  TComponent* owner = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
  std::unique_ptr<TfrmSMSSend> form(Make<TfrmSMSSend>(owner, std::move(ARecipients)));
  form->ShowModal();
  return 0;
}

}  // namespace Messaging
