#pragma once
// The report of a check shown to the user and saved as a text or CSV file,
// and the check of a course offer's closing form, whose report it shows.

#include <QString>
#include <QStringList>
#include <functional>

// File kinds of a saved report: 0 text (".txt"), 1 CSV (".csv").
QString LogFileFilter(int AKind);
QString LogFileExtension(int AKind);
// Writes the lines to the file in Windows-1250 with CR LF line ends; a name
// typed without an extension gets the kind's. False, with the message, when
// the file cannot be written.
bool SaveLogFile(const QStringList& ALines, QString AFileName, int AKind);

#include "Components/controls/LigForm.h"

class TLigLabel;
class TLigMemo;
class TLigBitBtn;

// The report under its header, read-only, with a button that saves it.
class TfrmLogViewer : public TLigForm {
public:
  explicit TfrmLogViewer(TComponent* AOwner);
  void AfterConstruction() override;
  void SetReport(const QString& AHeader, const QString& AText, int AKind);
  // Asks for the file (the kind's filter and extension) and writes the lines.
  void btnSveLogClick();
  TLigLabel* lHeader = nullptr;
  TLigMemo* mLogContent = nullptr;
  TLigBitBtn* btnSveLog = nullptr;
  TLigBitBtn* btnExit = nullptr;
  int Kind = 0;
};

// Shows the report modally in the viewer; tests and other windows may put
// their own viewer here.
using TShowLogViewerHook = std::function<void(const QString& AHeader, const QString& AText, int AKind)>;
extern TShowLogViewerHook ShowLogViewerHook;
void ShowLogViewer(const QString& AHeader, const QString& AText, int AKind);

// Checks the closing form of the offer's form on the server; a report of
// problems is shown and gives false; an empty one writes the closing to the
// course entries (and the offer form, the class units when asked) in one
// transaction: true when it was written, false (logged) when it was rolled
// back.
bool CheckOfferClosingForm(const QString& AOfferCode, int AFormCode, int AClosing, bool AUpdateOfferForm,
                           bool AUpdateUnits, int ASemester);
