#pragma once
// The platform's plain message dialog. It hangs under the message seam of
// platform/core/Messages.h: it asks the seam's interceptor first (tests
// capture it there), and it is the seam's default voice in the UI layer.

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
                  mbClose };
using TMsgDlgButtons = std::initializer_list<TMsgDlgBtn>;

// The message seam's default while the program has installed no messages of
// its own: the plain dialog below (a Yes/No confirmation for a question).
std::shared_ptr<IMessages> DialogMessages();

// A modal box with the text and the buttons; the modal result of the button.
int MessageDlg(const QString& AText, TMsgDlgType AType, TMsgDlgButtons AButtons);
void ShowMessage(const QString& AText);

class QFileDialog;

// The system's dialog asking for the name of a file to save. Filter holds
// "description|patterns" pairs joined by "|"; DefaultExt (no dot) is added
// to a name typed without an extension. An existing file is not questioned.
class TSaveDialog : public TComponent {
public:
  explicit TSaveDialog(TComponent* AOwner) : TComponent(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TSaveDialog"); }
  QString DefaultExt;
  QString Filter;
  QString Title;
  QString FileName;  // the start name, and the chosen one after Execute
  // The filter shown first, counted from 1; after Execute the one chosen.
  int FilterIndex = 1;
  // True when the user chose a file; FileName is then its full path.
  bool Execute();
};

// Called with a save dialog once its loop runs (tests answer it: select a
// file and accept, or reject); the dialog is rejected when the hook returns
// with it still open.
using TSaveDialogHook = std::function<void(QFileDialog& ADialog, TSaveDialog& ASource)>;
void SetSaveDialogHook(TSaveDialogHook AHook);
TSaveDialogHook SaveDialogHook();

// The patterns of a "description|patterns|..." filter in Qt's form
// ("description (patterns);;...").
QString QtFileFilter(const QString& AFilter);

// The folder chooser over the main form (directories only, with AOptions
// as Qt's file-dialog options), starting in AStart when given; the chosen
// folder, or empty when cancelled.
QString SelectDirectory(const QString& ATitle, int AOptions = 0, const QString& AStart = QString());

// ---- the open dialog (photos and logos) ----
// Asks over the active form for an existing file (AFilter as TSaveDialog's
// Filter), starting in AInitialDir; true with AFileName set to the chosen
// file's full path. ATitle, when given, is the dialog's title.
bool SelectOpenFile(const QString& AFilter, const QString& AInitialDir, QString& AFileName,
                    const QString& ATitle = QString());
// Called with the open dialog once its loop runs (tests choose a file and
// accept); the dialog is rejected when the hook returns with it still open.
void SetOpenDialogHook(std::function<void(QFileDialog& ADialog)> AHook);
// ---- end of the open dialog ----
