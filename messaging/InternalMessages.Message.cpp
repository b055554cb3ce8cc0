/*
 * Runs the window in which a system user writes a message, picks its recipients and sends it. A
 * search fills a list of hits, the selected hits are copied into the recipient list, and the
 * filter on the left shows that list with a tick per person. Ticks travel both ways: they are read
 * from the filter into the recipients and set again whenever the filter is rebuilt. Sending drops
 * the unticked recipients, builds the message and hands it to the store. The store is either lent
 * by the caller or created here when first needed. A reply or forward starts from a message in the
 * caller's boxes, so these must be supplied first.
 */
#include "messaging/InternalMessages.Message.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/text/LibStrings.h"
#include "messaging/MsgSignature.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Classes.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "security/taUser.h"

namespace Messaging {

namespace {

constexpr int kSearchLimit = 20;
constexpr int kMinSearchText = 3;
// Column names and titles are paired by position, so a change to one list needs the same change in
// the other. Search addresses the cells by these names.
const QString kColumnsOther = QStringLiteral("FORENAME,NAME,NUMBER");
const QString kTitlesOther = QStringLiteral("Imię,Nazwisko,Numer");
const QString kColumnsStudents = QStringLiteral("FORENAME,NAME,NUMBER,MJR,DEGNO,STYP,SSYS,ARCHIVAL");
const QString kTitlesStudents = QStringLiteral("Imię,Nazwisko,Numer,Kierunek,Fakultet,Typ,System,Archiwalni");

// The name of a dictionary entry by its code; the code itself when unknown.
QString DictionaryName(const QString& ADictionary, const QString& ACode) {
  // The code is trimmed before conversion, so " 12 " is looked up as 12. Text that is not a
  // number, a missing dictionary and an unknown code each give back ACode unchanged.
  bool ok = false;
  const int code = ACode.trimmed().toInt(&ok);
  if (!ok) return ACode;
  const auto dic = TDicLibrary::Instance().GetDictionary(ADictionary);
  return dic && dic->ContainsKey(code) ? dic->GetByID(code)->Name : ACode;
}

QString MajorName(const QString& ACode) {
  bool ok = false;
  const int code = ACode.trimmed().toInt(&ok);
  const auto majors = ok ? TPseudoDicLibrary::Instance().MajorsDictionary() : nullptr;
  // An unknown major can come back as a null pointer or as the shared NullEntry. Both are tested,
  // otherwise the name of the placeholder entry would appear instead of the code.
  const TBaseDictionaryEntry* e = majors ? majors->GetMajorOfLevel(code) : nullptr;
  return e && e != TMajorsDictionary::NullEntry() ? e->Name : ACode;
}

}  // namespace

QString TooManyRecipientsText() {
  return QStringLiteral("Przkroczono maksymalną liczbę użytkowników: [b]%1[/b].").arg(kMaxMessageRecipients) +
         QStringLiteral("||Aby wysłać wiadomość do większej grupy utwórz ogłoszenie.");
}

// Turns "a{@}b" into two lines parted by CR LF. CloneMessage relies on this form when it splits a
// body into lines for quoting.
QString MarkersToLineBreaks(const QString& AText) {
  QString s = AText;
  s.replace(QStringLiteral("{@}"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
  return s;
}

TfrmInternalMessagesMessage::TfrmInternalMessagesMessage(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmInternalMessagesMessage::~TfrmInternalMessagesMessage() = default;

void TfrmInternalMessagesMessage::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmInternalMessagesMessage"));
  SetCaption(QStringLiteral("Wiadomości wewnętrzne"));
  Position = poMainFormCenter;
  SetBounds(0, 0, 1000, 600);

  pLeft = PlaceControl<TLigPanel>(this, this, "pLeft", 0, 0, 560, 600);
  pLeft->SetAlign(alLeft);
  pLeftTop = PlaceControl<TLigPanel>(this, pLeft, "pLeftTop", 0, 0, 560, 120);
  pLeftTop->SetAlign(alTop);
  pLeftTop->SetCaption(QStringLiteral("Tworzenie wiadomości"));
  eTitle = PlaceControl<TLigEdit>(this, pLeftTop, "eTitle", 110, 8, 440, 22);
  eTitle->SetCaption(QStringLiteral("Temat :"));
  eTitle->SetMaxLength(255);
  eTitle->SetRequired(true);
  lfRecipients = PlaceControl<TLigFilter>(this, pLeftTop, "lfRecipients", 110, 36, 440, 22);
  lfRecipients->SetCaption(QStringLiteral("Lista adresatów:"));
  lfRecipients->SetRequired(true);
  lfRecipients->SetItemSeparator(QStringLiteral(", "));
  // Each change is stored in the recipients at once, because ShowRecipients later rebuilds the
  // filter from them.
  lfRecipients->OnChange = [this](TObject*) { TakeTicks(); };
  chbReadRequired = PlaceControl<TLigCheckBox>(this, pLeftTop, "chbReadRequired", 110, 64, 200, 20);
  chbReadRequired->SetCaption(QStringLiteral("Odczyt wymagany"));
  frameSignature = PlaceControl<TframeMsgSignature>(this, pLeftTop, "frameSignature", 40, 86, 420, 30);
  mBody = PlaceControl<TLigMemo>(this, pLeft, "mBody", 0, 120, 560, 430);
  mBody->SetAlign(alClient);
  mBody->SetMaxLength(2047);
  mBody->SetWordWrap(true);
  auto* pButtons = PlaceControl<TLigPanel>(this, pLeft, "pButtons", 0, 560, 560, 40);
  pButtons->SetAlign(alBottom);
  btnSend = PlaceControl<TLigBitBtn>(this, pButtons, "btnSend", 340, 4, 100, 31);
  btnSend->SetCaption(QStringLiteral("Wyślij"));
  // The result of Send is not needed here: on success Send sets the modal result itself, and on
  // failure the window stays open.
  btnSend->OnClick = [this](TObject*) { Send(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pButtons, "btnCancel", 450, 4, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Odrzuć"));
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  pRight = PlaceControl<TLigPanel>(this, this, "pRight", 560, 0, 440, 600);
  pRight->SetAlign(alClient);
  eSearch = PlaceControl<TLigEdit>(this, pRight, "eSearch", 90, 8, 250, 22);
  eSearch->SetCaption(QStringLiteral("Szukaj :"));
  // Enter starts the search in this field, so it must arrive as a key press and not move the
  // focus.
  eSearch->EnterAsTab = false;
  eSearch->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) Search();
  };
  cbKind = PlaceControl<TLigComboBox>(this, pRight, "cbKind", 90, 36, 250, 22);
  cbKind->SetCaption(QStringLiteral("Odbiorca :"));
  // The keys are the party kinds, read back as numbers and passed to SearchRecipient; "4" is
  // kSystemUser.
  cbKind->AddItem(QStringLiteral("Student"), QStringLiteral("1"));
  cbKind->AddItem(QStringLiteral("Prowadzący"), QStringLiteral("2"));
  cbKind->AddItem(QStringLiteral("Kandydat"), QStringLiteral("3"));
  cbKind->AddItem(QStringLiteral("Użytkownik Tarvo"), QStringLiteral("4"));
  cbKind->OnChange = [this](TObject*) { cbKindChange(); };
  btnSearch = PlaceControl<TLigBitBtn>(this, pRight, "btnSearch", 346, 6, 86, 26);
  btnSearch->SetCaption(QStringLiteral("Szukaj"));
  btnSearch->OnClick = [this](TObject*) { Search(); };
  ogHits = PlaceControl<TLigGrid>(this, pRight, "ogHits", 4, 66, 430, 480);
  ogHits->SetSimpleMode(true);
  btnAdd = PlaceControl<TLigBitBtn>(this, pRight, "btnAdd", 334, 556, 100, 31);
  btnAdd->SetCaption(QStringLiteral("Dodaj"));
  btnAdd->OnClick = [this](TObject*) { AddSelected(); };

  FSearchResult = std::make_unique<TRecipientList>();
  FModified = false;
  FFromList = false;
  chbReadRequired->SetVisible(true);
  frameSignature->DoCreate();
  cbKind->SelectItemByKey(4);
  // Called directly, so the grid gets its columns without relying on SelectItemByKey to raise
  // OnChange.
  cbKindChange();
}

// Both pointers are borrowed and must stay valid while the window uses them. Without a store
// Search and Send create their own; without boxes CloneMessage does nothing and a sent message is
// not added to the sent box.
void TfrmInternalMessagesMessage::LoadBoxes(TMessageBoxes* AMessageBoxes, IInternalMessagesDB* AIMDB) {
  FMessageBoxes = AMessageBoxes;
  FIMDB = AIMDB;
}

// Empties the grid but leaves FSearchResult alone. The selection goes too, since it holds result
// indexes that would otherwise point at different people after the next search.
void TfrmInternalMessagesMessage::ClearHits() {
  ogHits->DeselectAllRows();
  ogHits->SetCachedRowsCurrent(0);
  ogHits->SetRowCount(ogHits->FixedRows());
}

void TfrmInternalMessagesMessage::cbKindChange() {
  const int kind = cbKind->iKey();
  ClearHits();
  btnAdd->SetEnabled(true);
  // For system users the tick is removed as well as hidden. Going back to another kind shows the
  // box again but does not restore the tick.
  if (kind == kSystemUser) chbReadRequired->SetChecked(false);
  chbReadRequired->SetVisible(kind != kSystemUser);
  const bool students = kind == 1;
  ogHits->SetGridColumns(students ? kColumnsStudents : kColumnsOther, QStringLiteral("ID"),
                         students ? kTitlesStudents : kTitlesOther);
  ogHits->DefineKeyColumns(QStringLiteral("ID"));
  if (students)
    ogHits->SetColumnDataTypeBool(QStringLiteral("ARCHIVAL"), bdGlyphs, etEdit, QStringLiteral("T"),
                                  QStringLiteral("N"));
}

// Looks up people of the chosen kind and shows them in the grid. The length is checked after
// trimming, so "ab " counts as two characters and is refused, with the earlier hits left in place.
void TfrmInternalMessagesMessage::Search() {
  const QString text = eSearch->Text().trimmed();
  if (text.size() < kMinSearchText) {
    MsgWarning(QStringLiteral("[b]Zbyt krótka fraza wyszukania.[/b]||Minimalna ilość znaków to: [b]%1[/b].")
                   .arg(kMinSearchText));
    return;
  }
  ClearHits();
  const int kind = cbKind->iKey();
  IInternalMessagesDB* store = FIMDB;
  if (!store) {
    if (!FOwnIMDB) FOwnIMDB = std::make_unique<TInternalMessagesDB>();
    store = FOwnIMDB.get();
  }
  FSearchResult = store->SearchRecipient(kind, kSearchLimit, text);
  // Archival teachers are left out.
  if (kind == 2)
    for (int i = FSearchResult->Count() - 1; i >= 0; --i)
      if ((*FSearchResult)[i].FArchival) FSearchResult->Delete(i);
  // Counted after archival teachers are removed, so that grid row FixedRows + i matches entry i of
  // the result.
  const int n = FSearchResult->Count();
  ogHits->SetRowCount(ogHits->FixedRows() + n);
  ogHits->SetCachedRowsCurrent(n);
  for (int i = 0; i < n; ++i) {
    const TRecipient& r = (*FSearchResult)[i];
    const int row = ogHits->FixedRows() + i;
    // The key is the index within FSearchResult, not the person's own id. AddSelected looks up the
    // selection by this number.
    ogHits->SetCell(QStringLiteral("ID"), row, QString::number(i));
    ogHits->SetCell(QStringLiteral("FORENAME"), row, r.FForename);
    ogHits->SetCell(QStringLiteral("NAME"), row, r.FName);
    ogHits->SetCell(QStringLiteral("NUMBER"), row, r.FNumber);
    // These columns are defined by cbKindChange for students and for no other kind.
    if (kind == 1) {
      ogHits->SetCell(QStringLiteral("DEGNO"), row, r.FDegno);
      ogHits->SetCell(QStringLiteral("MJR"), row, MajorName(r.FMJR));
      ogHits->SetCell(QStringLiteral("SSYS"), row, DictionaryName(QStringLiteral("DIC_SSYS"), r.FSSYS));
      ogHits->SetCell(QStringLiteral("STYP"), row, DictionaryName(QStringLiteral("DIC_STYP"), r.FSTYP));
      ogHits->SetCellAsBool(QStringLiteral("ARCHIVAL"), row, r.FArchival);
    }
  }
  ogHits->Invalidate();
}

void TfrmInternalMessagesMessage::AddSelected() {
  const int n = FSearchResult ? FSearchResult->Count() : 0;
  // The row count is tested too, because after a change of kind the old result still exists while
  // the grid is already empty.
  if (n == 0 || ogHits->CachedRowsCurrent() == 0) return;
  // With all rows selected the list holds the deselected ones.
  const bool all = ogHits->AllRowsSelected;
  for (int i = 0; i < n; ++i) {
    const bool listed = ogHits->SelectedRows->IndexOf(QString::number(i)) >= 0;
    // With three hits, all selected, and "1" in the list, entries 0 and 2 are added. Without that
    // flag the same list adds entry 1 alone.
    if (listed == all) continue;
    const TRecipient& hit = (*FSearchResult)[i];
    // A person already listed (also one selected twice) stays one recipient.
    if (FRecipientList->Contains(hit)) continue;
    // A copy is added, so the recipient outlives the search result, which the next search
    // replaces.
    FRecipientList->Add(TRecipient(hit));
  }
  ogHits->DeselectAllRows();
  FModified = true;
  ShowRecipients();
}

// Rebuilds the filter from three parallel lists in recipient order, then sets the ticks by index.
// Ticks not yet stored in FSelected are lost here, so TakeTicks has to come first.
void TfrmInternalMessagesMessage::ShowRecipients() {
  TStringList ids, names, shorts;
  for (const QString& s : FRecipientList->ItemIDList()) ids.Add(s);
  for (const QString& s : FRecipientList->ItemList()) names.Add(s);
  for (const QString& s : FRecipientList->ItemShortList()) shorts.Add(s);
  lfRecipients->InitItems(ids, names, shorts, nullptr);
  for (int i = 0; i < FRecipientList->Count(); ++i) lfRecipients->SetItemChecked(i, (*FRecipientList)[i].FSelected);
}

void TfrmInternalMessagesMessage::TakeTicks() {
  // The smaller count keeps the index valid in both lists while they differ: with three recipients
  // and two filter items, the third recipient keeps its earlier tick.
  const int n = qMin(FRecipientList->Count(), lfRecipients->Items().Count());
  for (int i = 0; i < n; ++i) (*FRecipientList)[i].FSelected = lfRecipients->IsItemChecked(i);
}

// Returns true once the message is stored and the window is told to close. Every other exit
// returns false and leaves the window open with its text.
bool TfrmInternalMessagesMessage::Send() {
  if (!ValidateAllControls(pLeftTop)) return false;
  // Tested before the unticked entries are removed, so they count towards the limit too.
  if (FRecipientList->Count() > kMaxMessageRecipients) {
    MsgWarning(TooManyRecipientsText());
    return false;
  }
  TakeTicks();
  // Runs backwards so that a deletion does not shift entries still to be visited. The entries
  // leave the list itself, which after SendToList is the caller's own.
  for (int i = FRecipientList->Count() - 1; i >= 0; --i)
    if (!(*FRecipientList)[i].FSelected) FRecipientList->Delete(i);
  if (FRecipientList->Count() == 0) {
    ShowRecipients();
    MsgWarning(QStringLiteral("Nie wybrano adresatów wiadomości."));
    return false;
  }
  auto msg = std::make_unique<TMessage>();
  msg->CreateTime = TFunctions::GetServerTime();
  msg->Title = eTitle->Text();
  // A hidden box counts as not ticked. This matters after a reply to a system user, where
  // CloneMessage may tick the box while it is hidden.
  msg->ReadReqiured = chbReadRequired->Visible() && chbReadRequired->Checked();
  msg->Body = MarkersToLineBreaks(mBody->Text());
  const TUser& user = CurrentUser();
  msg->Sender.FType = kSystemUser;
  msg->Sender.FUserID = user.UserCode();
  msg->Sender.FNumber = user.sUserCode.trimmed();
  // A chosen signature takes the place of the personal name, so the surname is left empty. The
  // user id and number still identify the sender.
  if (frameSignature->SignatureChosen()) {
    msg->Sender.FForename = frameSignature->ChosenText();
    msg->Sender.FName.clear();
  } else {
    msg->Sender.FForename = StrAsSurname(user.FirstName);
    msg->Sender.FName = StrAsSurname(user.SurName);
  }
  msg->Sender.FTitle = 0;
  msg->SetStatus(mtSend);
  // Copied, not moved, so the window still has its recipients if saving fails.
  msg->RecipientList = *FRecipientList;
  IInternalMessagesDB* store = FIMDB ? FIMDB : FOwnIMDB.get();
  if (!store) {
    FOwnIMDB = std::make_unique<TInternalMessagesDB>();
    store = FOwnIMDB.get();
  }
  // A failed send keeps the window and what was typed; the server link
  // has reported the error.
  ShowRecipients();
  if (!store->SetMessage(*msg)) return false;
  // The box takes ownership, and index 0 keeps it newest first; msg must not be used after this.
  // Messages sent through SendToList are not added to a box.
  if (!FFromList && FMessageBoxes) FMessageBoxes->GetBox(btSendBox).Insert(0, std::move(msg));
  FModified = false;
  SetModalResult(mrOk);
  return true;
}

// Prepares the window as a reply to, or a forward of, a message in the given box. A reply adds the
// sender as recipient, while a forward leaves the recipient list as it is. An index outside the
// box changes nothing.
void TfrmInternalMessagesMessage::CloneMessage(int AIndex, TMessageAction AMode, TBoxType ABox) {
  if (!FMessageBoxes) return;
  TMessageBox& box = FMessageBoxes->GetBox(ABox);
  if (AIndex < 0 || AIndex >= box.Count()) return;
  TMessage& m = box.GetItem(AIndex);
  // An empty body is fetched now and kept in the box's own message, so a later use finds it there.
  if (m.Body.isEmpty() && FIMDB) m.Body = FIMDB->GetMessageBody(m.MessageID());
  eTitle->SetText((AMode == maForward ? QStringLiteral("Fwd: ") : QStringLiteral("Re: ")) + m.Title);
  if (AMode == maReply) {
    TRecipient r;
    r.FUserID = m.Sender.FUserID;
    r.FType = m.Sender.FType;
    r.FForename = m.Sender.FForename;
    r.FName = m.Sender.FName;
    r.FNumber = m.Sender.FNumber;
    r.FTitle = m.Sender.FTitle;
    FRecipientList->Add(std::move(r));
    // Kinds 1 to 4 are the keys the combo box offers; for another value the current kind stays.
    if (m.Sender.FType >= 1 && m.Sender.FType <= 4) {
      cbKind->SelectItemByKey(m.Sender.FType);
      cbKindChange();
    }
  }
  // Must follow cbKindChange, which clears this tick for system users.
  chbReadRequired->SetChecked(m.ReadReqiured);
  QStringList lines = MarkersToLineBreaks(m.Body).split(QStringLiteral("\r\n"));
  for (QString& l : lines) l = QStringLiteral("> ") + l;
  const QString intro = QStringLiteral("Dnia ") + FormatDateTime(QStringLiteral("ddddd"), m.CreateTime) +
                        QStringLiteral(" o ") + FormatDateTime(QStringLiteral("tt"), m.CreateTime) +
                        QLatin1Char(' ') + m.Sender.FForename + QLatin1Char(' ') + m.Sender.FName +
                        QStringLiteral(" <") + QString::number(m.Sender.FUserID) + QStringLiteral("> napisał(a):");
  // Two empty lines come first, leaving room for the answer above the quotation. A body of "a{@}b"
  // ends up as "> a" and "> b" below the introduction.
  mBody->SetText((QStringList{QString(), QString(), intro, QString()} + lines).join(QStringLiteral("\r\n")));
  if (mBody->CanFocus()) mBody->SetFocus();
  ShowRecipients();
}

// Opens the window for a ready list, which is used in place: people added or dropped here change
// the caller's list, so it must outlive its use by the window. An empty list returns early and
// leaves the current recipients in use.
void TfrmInternalMessagesMessage::SendToList(TRecipientList& ARecipientList) {
  FOwnIMDB = std::make_unique<TInternalMessagesDB>();
  // Set together with FOwnIMDB, since replacing the owned store frees the one FIMDB may have
  // pointed to.
  FIMDB = FOwnIMDB.get();
  FFromList = true;
  FMessageBoxes = nullptr;
  if (ARecipientList.Count() == 0) return;
  // The first entry decides the kind offered for further searches: a list starting with kind 1
  // opens with the student columns.
  cbKind->SelectItemByKey(ARecipientList[0].FType);
  cbKindChange();
  FRecipientList = &ARecipientList;
  ShowRecipients();
}

}  // namespace Messaging
