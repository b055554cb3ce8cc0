/*
 * Runs the window in which one mail is written, and keeps the caller's TMailParams up to date
 * while the user types. AfterConstruction builds the controls, copies the parameters into them and
 * then attaches the change handlers. AddAttachment uploads a file before recording it, and from
 * then on it stands in the panel list, the panel-keyed map and the parameters, which
 * RemoveAttachment clears together. Send checks recipients and sender, narrows the recipients to
 * the ticked ones and sets FSent, which CloseAttachments reads to decide whether the uploads stay
 * on the server. ShowMailEditor ties these steps to one modal run.
 */
#include "messaging/Mail.Editor.h"

#include "platform/ui/ComCtrls.h"

#include <QDateTime>
#include <algorithm>
#include <QFile>
#include <QFileInfo>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigMemo.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Convert.h"
#include "foundation/tools/Tools.Validator.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"

namespace Messaging {

namespace {

// Bytes in one megabyte, as a double so that a size divided by it keeps its fraction: with a limit
// of 5, 5242880 bytes pass and 5242881 do not.
constexpr double kMB = 1048576.0;
constexpr int kPanelWidth = 255, kPanelHeight = 43;

// Holds the editor currently shown, or null. ShowMailEditor sets and clears it to keep a second
// editor from opening on top of the first.
TfrmMail*& OpenEditor() {
  static TfrmMail* editor = nullptr;
  return editor;
}

// The display name made unique among the taken ones: "_1", "_2" ... before
// the extension.
QString UniqueName(const QString& AName, const QStringList& ATaken) {
  if (!ATaken.contains(AName)) return AName;
  // Only a dot after the first character starts an extension: a second "a.pdf" becomes "a_1.pdf",
  // while a second ".cfg" becomes ".cfg_1". The counter goes up until a name is free, so with
  // "a.pdf" and "a_1.pdf" taken the result is "a_2.pdf".
  const qsizetype dot = AName.lastIndexOf(u'.');
  const QString base = dot > 0 ? AName.left(dot) : AName;
  const QString ext = dot > 0 ? AName.mid(dot) : QString();
  for (int i = 1;; ++i) {
    const QString candidate = base + u'_' + QString::number(i) + ext;
    if (!ATaken.contains(candidate)) return candidate;
  }
}

}  // namespace

TfrmMail::TfrmMail(TComponent* AOwner, TMailParams* AParams) : TLigForm(AOwner), FMailParams(AParams) {}

// Does nothing after ShowMailEditor, which has already emptied the list. On any other way out it
// takes the attachments off here, so the parameters must still be alive at this point.
TfrmMail::~TfrmMail() { CloseAttachments(); }

void TfrmMail::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmMail"));
  SetCaption(QStringLiteral("Redagowanie wiadomości"));
  Position = poMainFormCenter;
  // The status bar below the 600 pixels of the editor and its attachments.
  SetBounds(0, 0, 900, 620);

  StatusBar = Make<TStatusBar>(this);
  StatusBar->SetName(QStringLiteral("StatusBar"));
  StatusBar->SetParent(this);
  StatusBar->SetBounds(0, 600, 900, 20);
  StatusBar->SetAlign(alBottom);
  StatusBar->SetSimplePanel(true);
  auto* pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 0, 630, 600);
  pMain->SetAlign(alClient);
  auto* lHeader = PlaceControl<TLigLabel>(this, pMain, "lHeader", 8, 4, 300, 20);
  lHeader->SetCaption(QStringLiteral("Redagowanie wiadomości e-mail"));
  eSender = PlaceControl<TLigEdit>(this, pMain, "eSender", 100, 30, 500, 22);
  eSender->SetCaption(QStringLiteral("Nadawca :"));
  eSender->SetRequired(true);
  eSubject = PlaceControl<TLigEdit>(this, pMain, "eSubject", 100, 58, 500, 22);
  eSubject->SetCaption(QStringLiteral("Temat :"));
  lfRecipients = PlaceControl<TLigFilter>(this, pMain, "lfRecipients", 100, 86, 500, 22);
  lfRecipients->SetCaption(QStringLiteral("Odbiorcy:"));
  lfRecipients->SetItemSeparator(QStringLiteral(","));
  auto* lBody = PlaceControl<TLigLabel>(this, pMain, "lBody", 8, 114, 200, 18);
  lBody->SetCaption(QStringLiteral("Treść wiadomości:"));
  mBody = PlaceControl<TLigMemo>(this, pMain, "mBody", 8, 134, 612, 410);
  mBody->SetWordWrap(true);
  btnSend = PlaceControl<TLigBitBtn>(this, pMain, "btnSend", 400, 554, 100, 31);
  btnSend->SetCaption(QStringLiteral("Wyślij"));
  btnSend->OnClick = [this](TObject*) { Send(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pMain, "btnCancel", 510, 554, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) {
    if (CancelAsked()) SetModalResult(mrCancel);
  };
  pAttachments = PlaceControl<TLigPanel>(this, this, "pAttachments", 630, 0, 270, 600);
  pAttachments->SetAlign(alRight);
  btnAddAttachment = PlaceControl<TLigBitBtn>(this, pAttachments, "btnAddAttachment", 8, 30, 255, 31);
  btnAddAttachment->SetCaption(QStringLiteral("Dodaj załącznik"));
  btnAddAttachment->OnClick = [this](TObject*) { ChooseAttachment(); };

  // Without parameters the window stays blank and has no attachment directory; AddAttachment and
  // Send then return false at once.
  if (!FMailParams) return;
  const QString email = FMailParams->Sender ? FMailParams->Sender->Descriptor.Email.trimmed() : QString();
  // The sender's own address comes first, then the one from the settings, else the field stays
  // empty.
  eSender->SetText(!email.isEmpty() ? email : (TASettings() ? TASettings()->MailFrom : QString()));
  // Three parallel lists in the order of Recipients, so filter item i is Recipients[i]. Send
  // relies on that match; sorting or skipping an entry here would tick off the wrong person there.
  TStringList ids, names, shorts;
  for (const auto& r : FMailParams->Recipients) {
    ids.Add(r->UserKey.AsString());
    names.Add(r->Descriptor.Name + QStringLiteral(" (") + r->Descriptor.Email + u')');
    shorts.Add(r->Descriptor.Email);
  }
  lfRecipients->InitItems(ids, names, shorts, nullptr);
  for (int i = 0; i < ids.Count(); ++i) lfRecipients->SetItemChecked(i, true);
  eSubject->SetText(FMailParams->Subject);
  QString body = FMailParams->BodyTxt;
  body.replace(u'|', QStringLiteral("\r\n"));
  mBody->SetText(body);
  // The handlers are attached only after the fields are filled, so the filling itself cannot write
  // back into the parameters. Without a Sender the address lives in the field alone, where Send
  // reads it.
  eSender->OnChange = [this](TObject*) {
    if (FMailParams->Sender) FMailParams->Sender->Descriptor.Email = eSender->Text().trimmed();
  };
  eSubject->OnChange = [this](TObject*) { FMailParams->Subject = eSubject->Text(); };
  mBody->OnChange = [this](TObject*) { FMailParams->BodyTxt = mBody->Text(); };
  const TDateTime now = TFunctions::GetServerTime();
  // A TDateTime counts days from 1899-12-30, and 25569 is 1970-01-01, so 25570.5 gives 1.5 * 86400
  // = 129600 seconds. A server time of zero or below falls back to the local clock. The seconds
  // give each editor of the same user its own directory, unless two are opened within the same
  // second.
  const qint64 seconds =
      now.Value() > 0 ? qRound64((now.Value() - 25569.0) * 86400.0) : QDateTime::currentSecsSinceEpoch();
  FCurrentAttachmentDir = QStringLiteral("attachment/") + CurrentUser().sUserCode + u'_' + QString::number(seconds);
}

// An index out of range yields a null panel, which is never a key of the map, so the result is an
// empty string.
QString TfrmMail::AttachmentName(int AIndex) const {
  const auto it = FAttachmentDict.find(FAttachmentPanelList.value(AIndex));
  return it == FAttachmentDict.end() ? QString() : it->second.DisplayName;
}

void TfrmMail::ChooseAttachment() {
  QString path;
  if (SelectOpenFile(QStringLiteral("Wszystkie pliki|*.*"), QString(), path)) AddAttachment(path);
}

// All checks come before the upload, and nothing is recorded until the upload has succeeded, so
// every return of false leaves the list, the total and the parameters as they were. The whole file
// is held in memory.
bool TfrmMail::AddAttachment(const QString& APath) {
  if (!FMailParams) return false;
  if (AttachmentCount() >= kMaxAttachments) {
    MsgWarning(QStringLiteral("Dodano maksymalną liczbę załączników dla jednej wiadomości"));
    return false;
  }
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) {
    MsgWarning(QStringLiteral("Nie można odczytać pliku: ") + APath);
    return false;
  }
  TSendFileParams a;
  a.Data = file.readAll();
  a.FileSize = a.Data.size();
  // The name has to be unique within the mail: it is also the file name in the shared directory,
  // and RemoveAttachment finds the entry in the parameters by it.
  QStringList taken;
  for (const auto& [panel, att] : FAttachmentDict) taken << att.DisplayName;
  a.DisplayName = UniqueName(QFileInfo(APath).fileName(), taken);
  a.FileName = a.DisplayName;
  a.Directory = FCurrentAttachmentDir;
  if (QFileInfo(a.ServerFileName()).suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0) {
    MsgWarning(QStringLiteral("Niedozwolony format załącznika"));
    return false;
  }
  // A limit of zero, or missing settings, means no limit. Both checks refuse only what goes beyond
  // the limit: with a total of 10, 9 MB already attached and a new file of exactly 1 MB are
  // accepted.
  const int perFile = TASettings() ? TASettings()->MailAttSize : 0;
  const int total = TASettings() ? TASettings()->MailAttTotalSize : 0;
  if (perFile > 0 && a.FileSize / kMB > perFile) {
    MsgWarning(QStringLiteral("Przekroczono dozwolony rozmiar załącznika (%1 MB)").arg(perFile));
    return false;
  }
  if (total > 0 && (FAttachmentTotalSize + a.FileSize) / kMB > total) {
    MsgWarning(QStringLiteral("Przekroczono dopuszczalną wielkośc załączników dla wiadomości (%1 MB)").arg(total));
    return false;
  }
  // The upload holds the window: the status bar says why (painted before it
  // starts, kept while a failure asks whether to try again) and is cleared
  // on every way out.
  StatusBar->SetSimpleText(QStringLiteral("Dodawanie załącznika..."));
  StatusBar->Repaint();
  // Repeats the same upload until it succeeds or the user declines another try.
  for (;;) {
    try {
      TFunctions::SaveFile(a);
      break;
    } catch (const Exception& e) {
      if (!MsgQuestion(e.Message() + QStringLiteral("||Czy spróbować poniwnie?"))) {
        StatusBar->SetSimpleText(QString());
        return false;
      }
    }
  }
  StatusBar->SetSimpleText(QString());
  auto* panel = PlaceControl<TLigPanel>(this, pAttachments, "", 8, FAttachmentTop, kPanelWidth, kPanelHeight);
  panel->SetName(QStringLiteral("pAttachment%1").arg(FAttachmentPanelList.size() + 1));
  auto* del = PlaceControl<TLigBitBtn>(this, panel, "", 4, 8, 26, 26);
  del->SetCaption(QStringLiteral("X"));
  // The handler keeps the panel and looks its index up on each click, because indexes shift when
  // an earlier attachment is removed.
  del->OnClick = [this, panel](TObject*) { RemoveAttachment(int(FAttachmentPanelList.indexOf(panel))); };
  auto* name = PlaceControl<TLigLabel>(this, panel, "", 36, 4, 215, 18);
  name->SetCaption(ShortFileName(a.DisplayName, 25));
  name->SetHint(a.DisplayName);
  name->SetShowHint(true);
  auto* size = PlaceControl<TLigLabel>(this, panel, "", 36, 22, 215, 16);
  size->SetCaption(SizeAsText(a.FileSize));
  size->Font().SetSize(7);
  FAttachmentPanelList.append(panel);
  FAttachmentTotalSize += a.FileSize;
  // The parameters get a copy first; the move into the map on the next line empties the local
  // value, so these two must not change places.
  FMailParams->Attachments.append(a);
  FAttachmentDict.emplace(panel, std::move(a));
  // Neighbouring panels overlap by one pixel: tops at 78, 120, 162. The eighth starts at 372 and
  // ends at 415, within the 600 pixels of the side panel.
  FAttachmentTop += kPanelHeight - 1;
  return true;
}

// Takes one attachment out of the map, the list, the parameters and the total, and off the server
// unless it is to be kept. An index out of range, including the -1 of a failed lookup, changes
// nothing.
void TfrmMail::RemoveAttachment(int AIndex, bool AKeepOnServer) {
  TLigPanel* panel = FAttachmentPanelList.value(AIndex);
  const auto it = FAttachmentDict.find(panel);
  if (!panel || it == FAttachmentDict.end()) return;
  // A copy, since erasing the map entry destroys the original and the name, size and server file
  // are still needed below.
  const TSendFileParams a = it->second;
  FAttachmentDict.erase(it);
  FAttachmentPanelList.removeAt(AIndex);
  if (FMailParams)
    for (int i = 0; i < FMailParams->Attachments.size(); ++i)
      if (FMailParams->Attachments[i].DisplayName == a.DisplayName) {
        FMailParams->Attachments.removeAt(i);
        break;
      }
  if (!AKeepOnServer) TFunctions::DeleteFiles({a});
  FAttachmentTotalSize -= a.FileSize;
  // While closing, the panels are left to the form, and moving up the remaining ones would serve
  // nothing.
  if (!FClosing) {
    delete panel;
    LayOutAttachments();
  }
}

// Uses the same start and step as AddAttachment and leaves FAttachmentTop at the next free place,
// where the next panel goes.
void TfrmMail::LayOutAttachments() {
  FAttachmentTop = 78;
  for (TLigPanel* p : FAttachmentPanelList) {
    p->SetTop(FAttachmentTop);
    FAttachmentTop += kPanelHeight - 1;
  }
}

// Each pass must shorten the list, which holds because every listed panel also has its map entry;
// a panel without one would keep this loop running. A second call finds the list empty.
void TfrmMail::CloseAttachments() {
  FClosing = true;
  while (!FAttachmentPanelList.isEmpty()) RemoveAttachment(0, FSent);
}

// A refused check returns false and keeps the window open. Once the mail has been handed over, the
// window closes with mrOk whatever the outcome, and only the return value tells success from
// failure.
bool TfrmMail::Send() {
  if (!FMailParams) return false;
  QStringList ticked;
  for (int i = 0; i < lfRecipients->Items().Count(); ++i)
    if (lfRecipients->IsItemChecked(i)) ticked << FMailParams->Recipients[size_t(i)]->UserKey.AsString();
  if (ticked.isEmpty()) {
    MsgWarning(QStringLiteral("Nie zdefiniowano odbiorców wiadomości"));
    return false;
  }
  ::TRecipient sender = FMailParams->Sender ? FMailParams->Sender->ToRecipient() : ::TRecipient();
  sender.Email = eSender->Text().trimmed();
  QString msg;
  if (!TMailValidator::Validate(sender, msg)) {
    MsgWarning(QStringLiteral("Nieprawidłowy adres nadawcy: ") + msg);
    return false;
  }
  // Needed when the address came from the settings: it was filled in before the change handler
  // existed, so the Sender does not have it yet.
  if (FMailParams->Sender) FMailParams->Sender->Descriptor.Email = sender.Email;
  auto& r = FMailParams->Recipients;
  // Shortens the caller's own list: of three recipients with the second unticked, the first and
  // third remain. Item numbers no longer match the filter afterwards, which is harmless only
  // because the window closes below.
  r.erase(std::remove_if(r.begin(), r.end(), [&](const auto& u) { return !ticked.contains(u->UserKey.AsString()); }),
          r.end());
  ShowWaitWindow(QStringLiteral("Wysyłanie poczty..."));
  const bool ok = TFunctions::SendMail(*FMailParams);
  HideWaitWindow();
  if (ok) MsgInfo(QStringLiteral("Wiadomości email zostały przekazane do wysyłki"));
  else MsgError(QStringLiteral("Wystąpiły błędy podczas wywyłania wiadomości email"));
  // Sent or not, the uploaded files stay for the server.
  FSent = true;
  SetModalResult(mrOk);
  return ok;
}

// Asks only when the mail has recipients; without any, or without parameters, it agrees at once.
bool TfrmMail::CancelAsked() {
  if (FMailParams && !FMailParams->Recipients.empty())
    return MsgQuestion(QStringLiteral("Czy na pewno chesz zamknąć okno?"));
  return true;
}

// Returns without touching the parameters when an editor is already open. CloseAttachments runs
// after the modal loop and removes this editor's attachments from AParams as well, so a caller
// that reuses the parameters for a next mail does not carry them over; changed subject and body
// text do stay.
void ShowMailEditor(TMailParams& AParams) {
  if (OpenEditor()) return;
  std::unique_ptr<TfrmMail> form(Make<TfrmMail>(nullptr, &AParams));
  OpenEditor() = form.get();
  form->ShowModal();
  form->CloseAttachments();
  OpenEditor() = nullptr;
}

}  // namespace Messaging
