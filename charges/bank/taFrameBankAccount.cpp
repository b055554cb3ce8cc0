/*
 * Edits one payer's bank account in separate fields and keeps it in C_USERSACC under WHO and
 * WHO_ID. The number is stored as check digits, branch number and account digits joined by
 * slashes; SetAccount takes that text apart and GetAccount joins it again. DoCreate must run
 * first, as it sets the payer keys to -1; the owner then sets Who and WhoID, without which
 * ReadFromTable and SaveToTable refuse to work. FBankCD, the branch's key in the bank dictionary,
 * follows the branch field and is what the checksum and the save go by. FInternalChange mutes the
 * change handlers while code fills the fields.
 */
#include "charges/bank/taFrameBankAccount.h"

#include <QScopeGuard>

#include "Components/controls/LigPlace.h"
#include "charges/ledger/Charge.Captioned.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/Messages.h"
#include "shell/tools/taTools_Finance.h"

namespace {

// Accepts only 0 to 9 and not the digits of other scripts, because the checksum gets each value by
// subtracting the code of '0'. Empty text is not a number.
bool AllDigits(const QString& AText) {
  if (AText.isEmpty()) return false;
  for (const QChar c : AText)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Loads the dictionary on first use. The result may be null, so callers test it.
TTDic_Banks* Banks() {
  TTDic_Banks* banks = TTDictionary::GetTDicBanks();
  if (banks && !banks->IsLoaded()) banks->Load();
  return banks;
}

// A payer key the SQL may carry: a whole number.
bool PlainKey(const QString& AText) {
  // The keys go into the conditions as text, so this check is what keeps anything but a number out
  // of them. It lets -1 through, and callers test for that "not set" value themselves.
  bool ok = false;
  AText.trimmed().toLongLong(&ok);
  return ok;
}

const char* const Fields = "WHO,WHO_ID,NUMBER,BANK_ID,ACCOWNER1,ACCOWNER2,ACCOWNER3,ACCOWNER4,USEOWNERDATA";

}  // namespace

// The IBAN check for a Polish number: the country letters, written as 25 and 21, and the check
// digits move behind the account, and the whole must leave 1 when divided by 97. The account's
// length is tested first, so a short account with a letter in it reports WrongLength.
TAccountCheck CheckAccountNumber(const QString& ACheckDigits, const QString& ABranch, const QString& AAccount) {
  if (AAccount.size() != 16) return TAccountCheck::WrongLength;
  const QString digits = ABranch + AAccount + QStringLiteral("2521") + ACheckDigits;
  // 8 branch digits, 16 account digits, 4 for the country and 2 check digits make 30. A branch or
  // check part of another length therefore also ends as NotDigit.
  if (digits.size() != 30 || !AllDigits(digits)) return TAccountCheck::NotDigit;
  // The weight of digit i (from 0) is 10^(29-i) mod 97.
  int weight = 1, rest = 0;
  // Thirty digits don't fit an integer type, so the remainder is built from the right with weights
  // 1, 10, 3 (100 mod 97), 30 and so on. With check digits 61 the rest goes 1, 61, then 64 and 27
  // over the last two country digits. Neither value exceeds 96 between steps, so int is enough.
  for (int i = digits.size() - 1; i >= 0; --i) {
    rest = (rest + (digits[i].unicode() - u'0') * weight) % 97;
    weight = weight * 10 % 97;
  }
  return rest == 1 ? TAccountCheck::Valid : TAccountCheck::WrongChecksum;
}

TframeBankAccount::TframeBankAccount(TComponent* AOwner) : TLigFrame(AOwner) {}

// TDbRecord is a complete type here, which the smart pointer FDBRecord needs in order to delete
// it.
TframeBankAccount::~TframeBankAccount() = default;

void TframeBankAccount::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 520, 150);
  // Each field at its bounds with its caption's room (none for the
  // uncaptioned ones), wide enough for the captions as the window's font
  // draws them.
  const auto edit = [this](const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth, int AMax,
                           int ACtX) {
    auto* e = PlaceCaptioned<TLigEdit>(this, this, AName, ACaption ? QString::fromUtf8(ACaption) : QString(), ALeft,
                                       ATop, AWidth, ACtX);
    e->SetMaxLength(AMax);
    return e;
  };
  eCRC = edit("eCRC", "Numer konta :", 4, 4, 134, 2, 100);
  eCRC->SetDataType(edtCardinal);
  cbBankNumber = PlaceCaptioned<TLigComboBox>(this, this, "cbBankNumber", QString(), 142, 4, 90, 0);
  // An editable list, so a branch missing from the dictionary can be typed and then offered to
  // btnAddBank.
  cbBankNumber->SetStyle(csDropDown);
  cbBankNumber->SetMaxLength(8);
  eNr1 = edit("eNr1", nullptr, 236, 4, 46, 4, 0);
  eNr2 = edit("eNr2", nullptr, 286, 4, 46, 4, 0);
  eNr3 = edit("eNr3", nullptr, 336, 4, 46, 4, 0);
  eNr4 = edit("eNr4", nullptr, 386, 4, 46, 4, 0);
  btnClear = PlaceControl<TLigBitBtn>(this, this, "btnClear", 438, 2, 26, 26);
  btnClear->SetCaption(QStringLiteral("X"));
  btnClear->SetHint(QStringLiteral("Kasuj informację o koncie bankowym"));
  btnClear->OnClick = [this](TObject*) { btnClearClick(); };
  eBankName = edit("eBankName", "Bank :", 4, 30, 400, 120, 100);
  // The name is looked up from the branch number and cannot be typed.
  eBankName->SetEnabled(false);
  btnAddBank = PlaceControl<TLigBitBtn>(this, this, "btnAddBank", 408, 28, 70, 26);
  btnAddBank->SetCaption(QStringLiteral("Dodaj"));
  btnAddBank->SetEnabled(false);
  btnAddBank->OnClick = [this](TObject*) { btnAddBankClick(); };
  cbOtherOwner = PlaceControl<TLigCheckBox>(this, this, "cbOtherOwner", 104, 56, 220, 20);
  cbOtherOwner->SetCaption(QStringLiteral("Inny właściciel konta"));
  cbOtherOwner->OnClick = [this](TObject*) {
    EnableOwner(true);
    Changed();
  };
  oeOwnerData1 = edit("oeOwnerData1", "Dane własciciela konta :", 4, 78, 476, 35, 236);
  oeOwnerData2 = edit("oeOwnerData2", nullptr, 240, 100, 240, 35, 0);
  oeOwnerData3 = edit("oeOwnerData3", "Adres właściciela konta :", 4, 122, 476, 35, 236);
  oeOwnerData4 = edit("oeOwnerData4", nullptr, 240, 144, 240, 35, 0);
  SetBounds(0, 0, 520, 172);

  for (TLigEdit* e : {eNr1, eNr2, eNr3, eNr4}) e->SetDataType(edtCardinal);
  // Two check digits complete the field: the other-owner box opens and the focus moves to the
  // branch. The early return matters when code fills the field, as the focus would jump then too.
  eCRC->OnChange = [this](TObject*) {
    if (FInternalChange) return;
    if (eCRC->Text().size() == 2) {
      cbOtherOwner->SetEnabled(true);
      if (cbBankNumber->CanFocus()) cbBankNumber->SetFocus();
    }
    Changed();
  };
  cbBankNumber->OnChange = [this](TObject*) {
    if (FInternalChange) return;
    // The lookup comes before Changed, so an OnModified listener already sees the bank that
    // belongs to the new number.
    BankNumberChanged();
    Changed();
  };
  cbBankNumber->OnKeyUp = [this](TObject*, Word& AKey, TShiftState) {
    // Moves on only after a digit key, with the caret behind the eighth character and the branch
    // known. An unknown branch keeps the focus, so the user can correct it or add the bank.
    if (AKey >= u'0' && AKey <= u'9' && cbBankNumber->SelStart() > 7 && !FBankCD.isEmpty() && eNr1->CanFocus())
      eNr1->SetFocus();
  };
  for (int i = 0; i < 4; ++i) {
    TLigEdit* g = Group(i);
    g->OnChange = [this, i](TObject*) { GroupChanged(i); };
    g->OnKeyDown = [this, i](TObject*, Word& AKey, TShiftState) { GroupKeyDown(i, AKey); };
  }
  for (TLigEdit* e : {oeOwnerData1, oeOwnerData2, oeOwnerData3, oeOwnerData4})
    e->OnChange = [this](TObject*) { Changed(); };
}

// Lets the four digit groups be handled in loops; 3 and any other index give the last group.
TLigEdit* TframeBankAccount::Group(int AIndex) const {
  switch (AIndex) {
    case 0: return eNr1;
    case 1: return eNr2;
    case 2: return eNr3;
    default: return eNr4;
  }
}

void TframeBankAccount::DoCreate() {
  // The -1 marks a payer not yet set; the owner has to replace both keys after this call.
  Who = WhoID = QStringLiteral("-1");
  FDBRecord = std::make_unique<TDbRecord>(QStringLiteral("C_USERSACC"), QString::fromLatin1(Fields), wtAdd, true,
                                          QString());
  ClearControls();
  FAccountExist = false;
  FModified = false;
  ReloadConfig();
}

void TframeBankAccount::DoShow(TAEWinType AWindowType) {
  if (FDBRecord) FDBRecord->SetSQLWriteType(AWindowType);
  FModified = false;
}

// DoShow and ClearAccount test the pointer, so they can still run after this.
void TframeBankAccount::DoDestroy() { FDBRecord.reset(); }

void TframeBankAccount::ReloadConfig() {
  TLigFrame::ReloadConfig();
  if (TTDic_Banks* banks = Banks()) {
    FInternalChange = true;
    auto done = qScopeGuard([this] { FInternalChange = false; });
    // Replacing the items may disturb what was typed, so the text is kept and put back. The
    // handlers are muted meanwhile, which keeps a reload from counting as an edit.
    const QString text = cbBankNumber->Text();
    cbBankNumber->SetSortedItemsAndKeys(banks->Except0Numbers(), banks->Except0Numbers());
    cbBankNumber->SetText(text);
  }
}

// Tells the listener about either value. The places that assign FModified directly, such as
// ClearAccount and ReadFromTable, reset it without a call to OnModified.
void TframeBankAccount::SetModified(bool AValue) {
  FModified = AValue;
  if (OnModified) OnModified(this);
}

void TframeBankAccount::Changed() {
  if (FInternalChange) return;
  SetModified(true);
}

// False closes the other-owner box; true does not open it but only brings the owner fields in
// line, so callers enable the box first. The fields open when the box is both enabled and checked.
void TframeBankAccount::EnableOwner(bool ABox) {
  if (!ABox) cbOtherOwner->SetEnabled(false);
  const bool on = cbOtherOwner->Enabled() && cbOtherOwner->Checked();
  for (TLigEdit* e : {oeOwnerData1, oeOwnerData2, oeOwnerData3, oeOwnerData4}) e->SetEnabled(on);
}

void TframeBankAccount::BankNumberChanged() {
  const QString number = cbBankNumber->Text().trimmed();
  // The field holds at most 8 characters, so this means a complete branch number. A shorter one
  // drops the bank found before, so FBankCD never outlives the number it came from.
  if (number.size() > 7) {
    TTDic_Banks* banks = Banks();
    FBankCD = banks ? banks->GetCDByNumber(number) : QString();
    if (!FBankCD.isEmpty()) {
      eBankName->SetText(banks->GetNameByCD(FBankCD));
      btnAddBank->SetEnabled(false);
    } else {
      // FBankCD is empty at this point: the number is complete but unknown, the one case in which
      // adding a bank is offered.
      eBankName->SetText(QStringLiteral("(nieznany numer oddziału)"));
      btnAddBank->SetEnabled(true);
    }
  } else {
    FBankCD.clear();
    eBankName->SetText(QString());
    btnAddBank->SetEnabled(false);
  }
}

void TframeBankAccount::GroupChanged(int AIndex) {
  if (FInternalChange) return;
  Changed();
  // A full group passes the focus on: the first three to the next group, the last to the clear
  // button.
  if (Group(AIndex)->Text().size() < 4) return;
  TControl* next = AIndex < 3 ? static_cast<TControl*>(Group(AIndex + 1)) : btnClear;
  if (next->CanFocus()) next->SetFocus();
}

void TframeBankAccount::GroupKeyDown(int AIndex, Word& AKey) {
  TLigEdit* g = Group(AIndex);
  TControl* previous = AIndex > 0 ? static_cast<TControl*>(Group(AIndex - 1)) : cbBankNumber;
  TControl* next = AIndex < 3 ? static_cast<TControl*>(Group(AIndex + 1)) : btnClear;
  // Makes the four groups behave like one field. Backspace in an empty group or Left at its start
  // goes back, from the first group to the branch; Right behind the fourth digit goes forward.
  if ((AKey == VK_BACK && g->Text().isEmpty()) || (AKey == VK_LEFT && g->SelStart() == 0)) {
    if (previous->CanFocus()) previous->SetFocus();
  } else if (AKey == VK_RIGHT && g->SelStart() > 3) {
    if (next->CanFocus()) next->SetFocus();
  }
}

void TframeBankAccount::ClearControls() {
  FInternalChange = true;
  auto done = qScopeGuard([this] { FInternalChange = false; });
  for (TLigEdit* e : {eCRC, eBankName, eNr1, eNr2, eNr3, eNr4, oeOwnerData1, oeOwnerData2, oeOwnerData3, oeOwnerData4})
    e->SetText(QString());
  cbBankNumber->SetText(QString());
  cbOtherOwner->SetChecked(false);
  // The muted branch handler does not run when its text is emptied, so the button and FBankCD are
  // reset by hand.
  btnAddBank->SetEnabled(false);
  FBankCD.clear();
}

// Empties the frame only; btnClearClick deletes the stored row before calling this.
void TframeBankAccount::ClearAccount() {
  ClearControls();
  if (FDBRecord) FDBRecord->ResetAll();
  FAccountExist = false;
  FModified = false;
}

void TframeBankAccount::SetAccount(const QString& ABankCD, const QString& ANumber) {
  FInternalChange = true;
  auto done = qScopeGuard([this] { FInternalChange = false; });
  FBankCD = ABankCD.trimmed();
  TTDic_Banks* banks = Banks();
  // The branch shown comes from the dictionary by key, not from the middle part of the stored
  // number.
  cbBankNumber->SetText(banks ? banks->GetNumberByCD(FBankCD) : QString());
  eBankName->SetText(banks ? banks->GetNameByCD(FBankCD) : QString());
  // "12/34567890/1111222233334444" gives check digits 12 and the groups 1111, 2222, 3333 and 4444.
  // With fewer than three parts the groups stay empty, which is why they are cleared first.
  const QStringList parts = ANumber.trimmed().split(u'/');
  eCRC->SetText(parts.value(0).trimmed());
  for (int i = 0; i < 4; ++i) Group(i)->SetText(QString());
  if (parts.size() >= 3) {
    const QString account = parts[2].trimmed();
    // A wrong length is reported but still shown: with 14 characters the last group gets two.
    if (account.size() != 16)
      MsgWarning(QStringLiteral("<b>UWAGA:</b> Numer bankowy ma inną długość niż 16 cyfr:||") + account);
    for (int i = 0; i < 4; ++i) Group(i)->SetText(account.mid(4 * i, 4));
  }
}

// Joins whatever the fields hold without checking it; an empty form gives "//".
QString TframeBankAccount::GetAccount() const {
  return eCRC->Text().trimmed() + u'/' + cbBankNumber->Text().trimmed() + u'/' + eNr1->Text().trimmed() +
         eNr2->Text().trimmed() + eNr3->Text().trimmed() + eNr4->Text().trimmed();
}

// Asks for a known bank and four full groups; the check digits are not looked at.
bool TframeBankAccount::GetFilled() const {
  if (FBankCD.isEmpty()) return false;
  for (int i = 0; i < 4; ++i)
    if (Group(i)->Text().trimmed().size() != 4) return false;
  return true;
}

bool TframeBankAccount::ValidateAccount() {
  const QString crc = eCRC->Text().trimmed();
  TTDic_Banks* banks = Banks();
  // True here means "nothing to object to", not "checked": without a known bank, two check digits
  // and a bank marked for the checksum, the number is accepted as typed.
  if (FBankCD.isEmpty() || crc.size() != 2 || !banks || !banks->GetCRCByCD(FBankCD)) return true;
  QString account;
  for (int i = 0; i < 4; ++i) account += Group(i)->Text().trimmed();
  switch (CheckAccountNumber(crc, banks->GetNumberByCD(FBankCD), account)) {
    case TAccountCheck::Valid: return true;
    case TAccountCheck::WrongLength:
      MsgWarning(QStringLiteral("<b>UWAGA:</b> Numer bankowy powinien mieć 16 znaków (nie licząc 2 cyfr sumy "
                                "kontrolnej i 8 cyfr numeru oddziału i ew. myślników)"));
      return false;
    case TAccountCheck::WrongChecksum:
      MsgWarning(QStringLiteral("<b>UWAGA:</b> Wprowadzony numer konta ma inną sumę kontrolną niż wprowadzona."));
      return false;
    case TAccountCheck::NotDigit: return false;
  }
  return false;
}

bool TframeBankAccount::ReadFromTable() {
  if (Who == QLatin1String("-1") || WhoID == QLatin1String("-1") || !PlainKey(Who) || !PlainKey(WhoID)) {
    MsgError(QStringLiteral("(TframeBankAccount.ReadFromTable) Ramka z kontem bankowym nie została poprawnie "
                            "zainicjowana!"));
    return false;
  }
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00870001"),
                                    QStringLiteral("BANK_ID,NUMBER,USEOWNERDATA,ACCOWNER1,ACCOWNER2,ACCOWNER3,ACCOWNER4"),
                                    QStringLiteral("C_USERSACC"),
                                    QStringLiteral("WHO=%1 AND WHO_ID=%2").arg(Who.trimmed(), WhoID.trimmed()));
  // No row and a failed read look alike to the caller: false, with the owner fields closed.
  FAccountExist = rows && !rows->empty();
  if (!FAccountExist) {
    EnableOwner(false);
    return false;
  }
  const QStringList& r = rows->front();
  SetAccount(r.value(0), r.value(1));
  // Set again because SetAccount lifts the mute when it returns; without this the owner fields
  // filled below would mark the frame as modified.
  FInternalChange = true;
  auto done = qScopeGuard([this] { FInternalChange = false; });
  // Has to come before EnableOwner, which opens the fields only if the box is enabled.
  cbOtherOwner->SetEnabled(true);
  cbOtherOwner->SetChecked(AP::DBToBool(r.value(2)));
  TLigEdit* const owners[] = {oeOwnerData1, oeOwnerData2, oeOwnerData3, oeOwnerData4};
  for (int i = 0; i < 4; ++i) owners[i]->SetText(r.value(3 + i));
  EnableOwner(true);
  FModified = false;
  return true;
}

bool TframeBankAccount::SaveToTable() {
  if (Who == QLatin1String("-1") || WhoID == QLatin1String("-1") || !PlainKey(Who) || !PlainKey(WhoID)) {
    MsgError(QStringLiteral("(TframeBankAccount.SaveToTable) Ramka z kontem bankowym nie została poprawnie "
                            "zainicjowana!||Nie podano WHO i WHO_ID"));
    return false;
  }
  const QString number = cbBankNumber->Text().trimmed();
  if (!number.isEmpty()) {
    TTDic_Banks* banks = Banks();
    if (!banks || banks->GetCDByNumber(number).isEmpty()) {
      MsgWarning(QStringLiteral("Na liście banków nie ma oddziału o wpisanym numerze!"));
      return false;
    }
  }
  // An empty first group counts as no account entered: the save succeeds and writes nothing, and a
  // row already stored stays as it is.
  if (eNr1->Text().trimmed().isEmpty()) return true;
  if (!ValidateAccount()) return false;
  try {
    const QString where = QStringLiteral("WHO=%1 AND WHO_ID=%2").arg(Who.trimmed(), WhoID.trimmed());
    // Whether to insert or update is decided by what the table holds now, not by FAccountExist, so
    // a row added since the last read is updated and not doubled.
    const auto existing = TOOL_SelectRows(QStringLiteral("ID00870002"), QStringLiteral("ID"),
                                          QStringLiteral("C_USERSACC"), where);
    // A failed read must not pass for "no row", or the insert below could give the payer a second
    // one.
    if (!existing) throw std::runtime_error("read");
    TUpdateInsertSQL uis;
    uis.Put(QStringLiteral("WHO"), Who.trimmed().toInt());
    uis.Put(QStringLiteral("WHO_ID"), WhoID.trimmed().toInt());
    uis.Put(QStringLiteral("NUMBER"), GetAccount());
    uis.Put(QStringLiteral("BANK_ID"), FBankCD.toInt());
    const TLigEdit* const owners[] = {oeOwnerData1, oeOwnerData2, oeOwnerData3, oeOwnerData4};
    for (int i = 0; i < 4; ++i) uis.Put(QStringLiteral("ACCOWNER%1").arg(i + 1), owners[i]->Text().trimmed());
    uis.Put(QStringLiteral("USEOWNERDATA"), cbOtherOwner->Checked());
    const bool ok = existing->empty() ? uis.Insert(QStringLiteral("C_USERSACC"), tfWithFooter)
                                      : uis.Update(QStringLiteral("C_USERSACC"), where, tfWithFooter);
    if (!ok) throw std::runtime_error("write");
    FAccountExist = true;
    FModified = false;
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd krytyczny podczas dodawania danych o koncie osobistym do bazy danych !"));
    return false;
  }
}

void TframeBankAccount::btnClearClick() {
  // A stored account is deleted from the table after a confirmation; one that was only typed is
  // just wiped from the fields.
  if (FAccountExist) {
    if (WhoID.trimmed().isEmpty()) {
      MsgError(QStringLiteral("(TframeBankAccount.btnClearClick) Nieznany błąd: WhoID = \"\" !"));
      return;
    }
    if (!PlainKey(Who) || !PlainKey(WhoID)) return;
    if (!MsgQuestion(QStringLiteral("Na pewno skasować z bazy danych informację o koncie bankowym?||||<RB>Operacja "
                                    "jest nieodwracalna</RB>")))
      return;
    // If the delete fails the fields stay filled, so the frame goes on showing what the table
    // still holds.
    if (!SQL::Delete(QStringLiteral("C_USERSACC"),
                     QStringLiteral("WHO=%1 AND WHO_ID=%2").arg(Who.trimmed(), WhoID.trimmed())))
      return;
    ClearAccount();
    EnableOwner(false);
    return;
  }
  if (!MsgQuestion(QStringLiteral("Wyczyścić informacje o koncie?"))) return;
  ClearAccount();
  EnableOwner(false);
}

void TframeBankAccount::btnAddBankClick() {
  if (!AddBankHook) return;
  AddBankHook(this, cbBankNumber->Text().trimmed());
  // The branch text is the same as before, so its change handler will not run; after the list is
  // refilled the lookup is repeated by hand to pick up a bank just added.
  ReloadConfig();
  BankNumberChanged();
}
