/*
 * Checks a course offer's closing form, writes it when the check finds nothing, and shows a report
 * window when it does. CheckOfferClosingForm asks TFunctions::CheckClosing for a report: text in
 * it goes to ShowLogViewer and ends the call, while an empty one leads to WriteClosing inside a
 * transaction. ShowLogViewer passes the report to ShowLogViewerHook when that is set, and
 * otherwise runs a modal TfrmLogViewer. The window's kind, 0 or 1, picks the filter and extension
 * when the user saves the lines through SaveLogFile.
 */
#include "shell/tools/LogViewer.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/Tools.Notify.h"
#include "platform/ui/Dialogs.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/Logger.Factory.h"
#include "foundation/utils/Logger.Logger.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "security/taUser.h"

#include <QFile>
#include <QFileInfo>

TShowLogViewerHook ShowLogViewerHook;

QString LogFileFilter(int AKind) {
  return AKind == 1 ? QStringLiteral("Dokument CSV|*.csv") : QStringLiteral("Dokument tekstowy|*.txt");
}

QString LogFileExtension(int AKind) { return AKind == 1 ? QStringLiteral("csv") : QStringLiteral("txt"); }

bool SaveLogFile(const QStringList& ALines, QString AFileName, int AKind) {
  // The suffix is what follows the last dot: "raport" with kind 1 becomes "raport.csv", while
  // "raport.v2" counts as having an extension and stays as typed.
  if (QFileInfo(AFileName).suffix().isEmpty()) AFileName += u'.' + LogFileExtension(AKind);
  QFile f(AFileName);
  QByteArray bytes;
  for (const QString& line : ALines) bytes += ToAnsi(line) + "\r\n";
  // The text is built in full beforehand, so one comparison of the byte count also catches a short
  // write.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    MsgError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(AFileName, f.errorString()));
    return false;
  }
  return true;
}

TfrmLogViewer::TfrmLogViewer(TComponent* AOwner) : TLigForm(AOwner) {}

// The controls exist only after this has run; SetReport writes to lHeader and mLogContent without
// a check, so it must come later.
void TfrmLogViewer::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmLogViewer"));
  SetCaption(QStringLiteral("Raport"));
  Position = poScreenCenter;
  SetClientWidth(640);
  SetClientHeight(480);
  lHeader = Make<TLigLabel>(this);
  lHeader->SetName(QStringLiteral("lHeader"));
  lHeader->SetParent(this);
  lHeader->SetAutoSize(false);
  lHeader->SetWordWrap(true);
  lHeader->SetBounds(8, 8, 624, 32);
  mLogContent = Make<TLigMemo>(this);
  mLogContent->SetName(QStringLiteral("mLogContent"));
  mLogContent->SetParent(this);
  mLogContent->SetBounds(8, 44, 624, 388);
  mLogContent->SetReadOnly(true);
  btnSveLog = Make<TLigBitBtn>(this);
  btnSveLog->SetName(QStringLiteral("btnSveLog"));
  btnSveLog->SetParent(this);
  btnSveLog->SetBounds(8, 442, 93, 31);
  btnSveLog->SetCaption(QStringLiteral("Zapisz"));
  btnSveLog->SetHint(QStringLiteral("Zapisz Log do pliku"));
  btnSveLog->OnClick = [this](TObject*) { btnSveLogClick(); };
  btnExit = Make<TLigBitBtn>(this);
  btnExit->SetName(QStringLiteral("btnExit"));
  btnExit->SetParent(this);
  btnExit->SetBounds(539, 442, 93, 31);
  btnExit->SetCaption(QStringLiteral("Wyjdź"));
  btnExit->Cancel = true;
  btnExit->ModalResult = mrOk;
}

void TfrmLogViewer::SetReport(const QString& AHeader, const QString& AText, int AKind) {
  lHeader->SetCaption(AHeader);
  mLogContent->SetText(AText);
  Kind = AKind;
}

void TfrmLogViewer::btnSveLogClick() {
  TSaveDialog dialog(this);
  dialog.Filter = LogFileFilter(Kind);
  dialog.DefaultExt = LogFileExtension(Kind);
  if (!dialog.Execute()) return;
  QStringList lines;
  // The lines come from the memo, not from the text given to SetReport, so the file follows the
  // memo's own division into lines.
  for (int i = 0; i < mLogContent->Lines().Count(); ++i) lines << mLogContent->Lines()[i];
  SaveLogFile(lines, dialog.FileName, Kind);
}

void ShowLogViewer(const QString& AHeader, const QString& AText, int AKind) {
  // A hook replaces the window completely: no form is made, and whether the call waits for the
  // user is then up to the hook.
  if (ShowLogViewerHook) {
    ShowLogViewerHook(AHeader, AText, AKind);
    return;
  }
  auto* form = Make<TfrmLogViewer>(nullptr);
  // The form has no owner, so this guard frees it, also when SetReport or ShowModal throws.
  struct TGuard {
    TLigForm* Form;
    ~TGuard() { Form->Free(); }
  } guard{form};
  form->SetReport(AHeader, AText, AKind);
  form->ShowModal();
}

namespace {

// Doubles apostrophes for use inside an SQL literal, so A'1 becomes A''1; the enclosing quotes are
// the caller's part.
QString Quoted(const QString& AText) { return QString(AText).replace(u'\'', QStringLiteral("''")); }

// The three writes of an applied closing; raises on a refused one.
void WriteClosing(const QString& AOffer, int AForm, int AClosing, bool AUpdateOfferForm, bool AUpdateUnits,
                  int ASemester) {
  const QString offer = Quoted(AOffer);
  // This row is found by offer and form code alone, so the change is not limited to ASemester,
  // unlike the two writes below.
  if (AUpdateOfferForm) {
    TUpdateInsertSQL u;
    u.Put(QStringLiteral("CLOSING"), AClosing);
    u.UpdateE(QStringLiteral("D_OFRFRM"), QStringLiteral("OFR_CD='%1' AND CODE=%2").arg(offer).arg(AForm),
              tfWithFooter);
  }
  const QString where = QStringLiteral("SEM=%1 AND OFR_CD='%2' AND FRM_CD=%3").arg(ASemester).arg(offer).arg(AForm);
  TUpdateInsertSQL c;
  c.Put(QStringLiteral("CLOSING"), AClosing);
  // A blank address hash is stored as "0", never as an empty string.
  c.Put(QStringLiteral("CHANGE_IP"), CurrentUser().OuterHashIP.trimmed().isEmpty() ? QStringLiteral("0")
                                                                                    : CurrentUser().OuterHashIP.trimmed());
  c.Put(QStringLiteral("CHANGE_IP_X"), CurrentUser().LocalHashIP.trimmed().isEmpty() ? QStringLiteral("0")
                                                                                      : CurrentUser().LocalHashIP.trimmed());
  // Without AUpdateUnits only the course rows with no unit code change, and rows that belong to a
  // unit keep their closing. With it the condition is dropped, and the units themselves are
  // updated below under the same semester, offer and form.
  c.UpdateE(QStringLiteral("D_COURSES"),
            AUpdateUnits ? where : where + QStringLiteral(" AND (UTS_CD IS NULL OR UTS_CD='')"), tfWithFooter);
  if (AUpdateUnits) {
    TUpdateInsertSQL un;
    un.Put(QStringLiteral("CLOSING"), AClosing);
    un.UpdateE(QStringLiteral("D_UNITS"), where, tfWithFooter);
  }
}

}  // namespace

bool CheckOfferClosingForm(const QString& AOfferCode, int AFormCode, int AClosing, bool AUpdateOfferForm,
                           bool AUpdateUnits, int ASemester) {
  // Clears the status bar text on every way out, exceptions included; after a report that is once
  // ShowLogViewer has returned.
  struct TStatusEnd {
    ~TStatusEnd() { TNotify::Clear(); }
  } statusEnd;
  TCheckClosingParams p;
  p.CVSFormat = false;
  p.DetailedInfo = true;
  p.ShowOnlyErrors = true;
  p.Closing = AClosing;
  p.Semester = ASemester;
  p.WhereKind = 3;
  p.Where = QStringLiteral("OFR_CD='%1' and FRM_CD=%2").arg(Quoted(AOfferCode)).arg(AFormCode);
  TNotify::StatusBar(QStringLiteral("Proszę czekać, trwa sprawdzanie wpisów..."));
  const QString report = TFunctions::CheckClosing(p);
  // The check and its report come before BeginTransaction, so no transaction opened here stays
  // open while the user reads the window.
  if (!report.trimmed().isEmpty()) {
    ShowLogViewer(QStringLiteral("Raport sprawdzania poprawności formy zakończenia kursu %1").arg(AOfferCode), report,
                  0);
    return false;
  }
  if (!SQL::BeginTransaction()) return false;
  try {
    WriteClosing(AOfferCode, AFormCode, AClosing, AUpdateOfferForm, AUpdateUnits, ASemester);
    // A refused commit is turned into an exception so that it takes the same rollback and log
    // entry as a failed write.
    if (!SQL::Commit()) throw std::runtime_error("the commit failed");
    return true;
  } catch (const std::exception& E) {
    SQL::RollBack();
    GetLogger(QStringLiteral("error"))
        .Error(QStringLiteral("(CheckOfferClosingForm) Zapis formy zakończenia %1/%2 wycofany: %3")
                   .arg(AOfferCode)
                   .arg(AFormCode)
                   .arg(QString::fromUtf8(E.what())));
    return false;
  }
}
