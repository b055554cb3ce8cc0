/*
 * Builds message boxes from ordinary forms, labels and buttons, and runs Qt's file dialogs for
 * saving, opening and picking a folder. DialogMessages turns a message kind into a MessageDlg
 * call, which offers the text to the interceptor before it makes a form. Saving and opening take
 * the same path: set up a QFileDialog, queue the hook if there is one, repaint held windows, run
 * the dialog, and write the choice back only once it is accepted. The two hooks are file-level
 * state, looked up at each call.
 */
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/RepaintHold.h"
#include "platform/ui/StdCtrls.h"

namespace {

struct TButtonInfo {
  TMsgDlgBtn Button;
  const char* Caption;
  int Result;
};

// mbHelp carries mrNone, the value ShowModal takes as "no answer yet", so it has no result that
// could end the box.
const TButtonInfo ButtonInfos[] = {
    {mbYes, "&Yes", mrYes},         {mbNo, "&No", mrNo},           {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel}, {mbAbort, "&Abort", mrAbort},  {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore}, {mbAll, "&All", mrAll},       {mbNoToAll, "N&o to All", mrNoToAll},
    {mbYesToAll, "Yes to &All", mrYesToAll}, {mbHelp, "&Help", mrNone}, {mbClose, "&Close", mrClose}};

const char* TypeCaption(TMsgDlgType T) {
  switch (T) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: return "";
  }
}

}  // namespace

namespace {

class TDialogMessages : public IMessages {
public:
  TModalResult Show(TMsgKind AKind, const QString& AText, const QString&) override {
    switch (AKind) {
      case TMsgKind::Question: return MessageDlg(AText, mtConfirmation, {mbYes, mbNo});
      case TMsgKind::Warning: return MessageDlg(AText, mtWarning, {mbOK});
      case TMsgKind::Info: return MessageDlg(AText, mtInformation, {mbOK});
      case TMsgKind::Error:
      case TMsgKind::ErrorIgn: break;
    }
    // Both error kinds leave the switch by break and end here.
    return MessageDlg(AText, mtError, {mbOK});
  }
};

}  // namespace

std::shared_ptr<IMessages> DialogMessages() {
  // Built on the first call, so the global TApplication in Forms.cpp can ask for it from its
  // constructor, whatever order the files' globals are set up in.
  static const std::shared_ptr<IMessages> messages = std::make_shared<TDialogMessages>();
  return messages;
}

int MessageDlg(const QString& AText, TMsgDlgType AType, TMsgDlgButtons AButtons) {
  int bits = 0;
  // One bit for each button: {mbYes, mbNo} gives 1 | 2 = 3, {mbOK} gives 4. The order of the
  // buttons is lost here.
  for (TMsgDlgBtn b : AButtons) bits |= 1 << b;
  TMessageCall call{QStringLiteral("MessageDlg"), AText, QString::fromLatin1(TypeCaption(AType)), int(AType), bits};
  int result = mrNone;
  // An intercepted message returns the interceptor's result, and no form is created.
  if (InterceptMessage(call, result)) return result;

  TForm* form = Make<TForm>(nullptr);
  // Frees the form after ShowModal has given its result, and also when a step in between throws.
  struct TFree {
    TForm* F;
    ~TFree() { F->Free(); }
  } guard{form};
  form->SetName(QStringLiteral("MessageDlgForm"));
  form->SetCaption(call.Caption);
  form->Position = poScreenCenter;
  form->BorderStyle = bsDialog;
  auto* label = Make<TLabel>(form);
  label->SetName(QStringLiteral("Message"));
  label->WordWrap = true;
  label->SetParent(form);
  label->SetBounds(16, 16, 360, 17);
  label->SetCaption(AText);
  const int n = int(AButtons.size());
  const int bw = 75, gap = 8;
  // 392 is the label's 360 plus 16 on both sides. Five buttons need more: 5 * 83 + 24 = 439, and
  // their row of 407 then starts at x = 16.
  const int width = std::max(392, n * (bw + gap) + 24);
  // Read after the caption is set, so the buttons go below the height the label has by then.
  const int top = label->Top() + label->Height() + 16;
  int x = (width - (n * bw + (n - 1) * gap)) / 2;
  bool first = true;
  for (TMsgDlgBtn b : AButtons) {
    for (const auto& info : ButtonInfos) {
      if (info.Button != b) continue;
      auto* btn = Make<TButton>(form);
      btn->SetName(QStringLiteral("Button%1").arg(int(b)));
      btn->SetParent(form);
      btn->SetBounds(x, top, bw, 25);
      btn->SetCaption(QString::fromLatin1(info.Caption));
      btn->ModalResult = info.Result;
      btn->Default = first;
      // Esc clicks the button marked Cancel. A lone button takes that part too, while a Yes/No box
      // has none for Esc to find.
      btn->Cancel = b == mbCancel || (n == 1);
      if (first) form->SetActiveControl(btn);
      first = false;
      x += bw + gap;
    }
  }
  // Left and Top pass through unchanged because poScreenCenter places the form when it is shown;
  // the size has to be final before that.
  form->SetBounds(form->Left(), form->Top(), width, top + 25 + 16);
  return form->ShowModal();
}

// mtCustom falls to the default of TypeCaption, so this box has an empty caption.
void ShowMessage(const QString& AText) { MessageDlg(AText, mtCustom, {mbOK}); }

namespace {
TSaveDialogHook GSaveDialogHook;
}

void SetSaveDialogHook(TSaveDialogHook AHook) { GSaveDialogHook = std::move(AHook); }
TSaveDialogHook SaveDialogHook() { return GSaveDialogHook; }

// "Photos (*.jpg)|*.jpg;*.png|All|*.*" becomes "Photos (*.jpg *.png);;All (*.*)".
QString QtFileFilter(const QString& AFilter) {
  const QStringList parts = AFilter.split(QLatin1Char('|'));
  QStringList filters;
  // The bound i + 1 drops a last description without patterns, and makes an empty filter give an
  // empty string.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString description = parts[i];
    // Qt reads the patterns from the last parentheses of the description.
    const int open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0) description = description.left(open).trimmed();
    filters << description + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

bool TSaveDialog::Execute() {
  TCustomForm* active = Screen->ActiveForm();
  QFileDialog dialog(active ? active->TopWidget() : nullptr, Title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(DefaultExt);
  if (!Filter.isEmpty()) dialog.setNameFilter(QtFileFilter(Filter));
  // Read back from the dialog, so that FilterIndex counts the same list before and after the run,
  // even when Filter is empty.
  const QStringList filters = dialog.nameFilters();
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters.at(FilterIndex - 1));
  if (!FileName.isEmpty()) dialog.selectFile(FileName);
  if (GSaveDialogHook) {
    // The copy keeps this run on its own hook if another is set meanwhile.
    TSaveDialogHook hook = GSaveDialogHook;
    QTimer::singleShot(0, &dialog, [&dialog, hook, this] {
      hook(dialog, *this);
      // Without this, exec would go on waiting for a user.
      if (dialog.isVisible()) dialog.reject();
    });
  }
  RepaintHeldWindows();
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
  FileName = QDir::toNativeSeparators(chosen.first());
  // Back to counting from 1: the second filter is found at 1 and stored as 2. A filter not in the
  // list leaves FilterIndex alone.
  if (const int i = filters.indexOf(dialog.selectedNameFilter()); i >= 0) FilterIndex = i + 1;
  return true;
}

QString SelectDirectory(const QString& ATitle, int AOptions, const QString& AStart) {
  QWidget* owner = nullptr;
  if (Application && Application->MainForm()) owner = Application->MainForm()->TopWidget();
  // AOptions can add options but not take ShowDirsOnly away. The path is returned as Qt gives it,
  // without the change to native separators made for files.
  return QFileDialog::getExistingDirectory(owner, ATitle, AStart,
                                           QFileDialog::ShowDirsOnly | QFileDialog::Options(AOptions));
}

// ---- the open dialog (photos and logos) ----

namespace {
std::function<void(QFileDialog&)> GOpenDialogHook;
}

void SetOpenDialogHook(std::function<void(QFileDialog& ADialog)> AHook) { GOpenDialogHook = std::move(AHook); }

bool SelectOpenFile(const QString& AFilter, const QString& AInitialDir, QString& AFileName, const QString& ATitle) {
  TCustomForm* active = Screen->ActiveForm();
  QFileDialog dialog(active ? active->TopWidget() : nullptr);
  if (!ATitle.isEmpty()) dialog.setWindowTitle(ATitle);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!AFilter.isEmpty()) dialog.setNameFilter(QtFileFilter(AFilter));
  if (!AInitialDir.isEmpty()) dialog.setDirectory(AInitialDir);
  if (const auto hook = GOpenDialogHook)
    QTimer::singleShot(0, &dialog, [&dialog, hook] {
      hook(dialog);
      if (dialog.isVisible()) dialog.reject();
    });
  RepaintHeldWindows();
  // value(0) yields an empty string for an empty list, so first() below has an entry to read.
  // AFileName stays untouched on failure.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty()) return false;
  AFileName = QDir::toNativeSeparators(dialog.selectedFiles().first());
  return true;
}
// ---- end of the open dialog ----
