#pragma once
// The window that tells the database's version and the program's differ:
// mode 255 the program cannot go on (it ends after the window), mode 1 it
// may go on with a warning. TfrmAbout shows the program's version and the
// maker's contact details.

#include "Components/controls/LigForm.h"

class TLigLabel;
class TLigBitBtn;

class TfrmVersionMismatch : public TLigForm {
public:
  explicit TfrmVersionMismatch(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmVersionMismatch"); }
  void AfterConstruction() override;
  // Sets the main text and the two versions.
  void SetMode(quint8 AMode, const QString& ADatabaseVersion, const QString& AProgramVersion);
  quint8 Mode() const { return FMode; }

  TLigLabel *lMain = nullptr, *lDbCaption = nullptr, *lDbVersion = nullptr, *lAppCaption = nullptr,
            *lAppVersion = nullptr, *lNote = nullptr;
  TLigBitBtn* bbOK = nullptr;

private:
  quint8 FMode = 0;
};

// Creates the window without owner, shows it modally and frees it.
void ShowVersionMismatch(quint8 AMode, const QString& ADatabaseVersion, const QString& AProgramVersion);

class TfrmAbout : public TLigForm {
public:
  explicit TfrmAbout(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmAbout"); }
  void AfterConstruction() override;
  TLigLabel *lName = nullptr, *lVersion = nullptr, *lContact = nullptr, *lWeb = nullptr;
  TLigBitBtn* bbOK = nullptr;
};

void ShowAbout();
