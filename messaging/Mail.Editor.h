#pragma once
// "Redagowanie wiadomości": one mail with its attachments, handed to the
// server. Attachments are uploaded as they are added and deleted again when
// the mail is not sent.

#include <QList>
#include <QString>
#include <map>

#include "Components/controls/LigForm.h"
#include "middletier/MiddleTier.Functions.Params.h"

class TLigBitBtn;
class TLigEdit;
class TLigFilter;
class TLigLabel;
class TLigMemo;
class TLigPanel;

class TStatusBar;

namespace Messaging {

inline constexpr int kMaxAttachments = 8;

class TfrmMail : public TLigForm {
public:
  // The parameters stay the caller's.
  TfrmMail(TComponent* AOwner, TMailParams* AParams);
  ~TfrmMail() override;
  QString ClassName() const override { return QStringLiteral("TfrmMail"); }
  void AfterConstruction() override;

  // Reads, checks and uploads a file; true when it was attached.
  bool AddAttachment(const QString& APath);
  // Through the open dialog.
  void ChooseAttachment();
  void RemoveAttachment(int AIndex, bool AKeepOnServer = false);
  // "Wyślij": true when the server took the mail (the editor then closes).
  bool Send();
  // "Anuluj": false when the user keeps the editor open.
  bool CancelAsked();

  const QString& AttachmentDir() const { return FCurrentAttachmentDir; }
  double AttachmentTotalSize() const { return FAttachmentTotalSize; }
  int AttachmentCount() const { return int(FAttachmentPanelList.size()); }
  QString AttachmentName(int AIndex) const;
  TLigPanel* AttachmentPanel(int AIndex) const { return FAttachmentPanelList.value(AIndex); }

  TLigEdit *eSender = nullptr, *eSubject = nullptr;
  TLigFilter* lfRecipients = nullptr;
  TLigMemo* mBody = nullptr;
  TLigPanel* pAttachments = nullptr;
  // "Dodawanie załącznika..." while an attachment uploads.
  TStatusBar* StatusBar = nullptr;
  TLigBitBtn *btnAddAttachment = nullptr, *btnSend = nullptr, *btnCancel = nullptr;

  // Every attachment taken off; the files of a mail not sent are deleted
  // from the server.
  void CloseAttachments();

private:
  void LayOutAttachments();

  TMailParams* FMailParams = nullptr;
  int FAttachmentTop = 78;
  QString FCurrentAttachmentDir;
  double FAttachmentTotalSize = 0;
  QList<TLigPanel*> FAttachmentPanelList;
  std::map<TLigPanel*, TSendFileParams> FAttachmentDict;
  bool FSent = false;
  bool FClosing = false;
};

// Shows the editor for the parameters modally (one at a time); the caller
// keeps the parameters.
void ShowMailEditor(TMailParams& AParams);

}  // namespace Messaging
