#include "shell/tools/LogViewer.h"

#include "Components/monit/Tools.Notify.h"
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
  if (QFileInfo(AFileName).suffix().isEmpty()) AFileName += u'.' + LogFileExtension(AKind);
  QFile f(AFileName);
  QByteArray bytes;
  for (const QString& line : ALines) bytes += ToAnsi(line) + "\r\n";
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    MsgError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(AFileName, f.errorString()));
    return false;
  }
  return true;
}

void ShowLogViewer(const QString& AHeader, const QString& AText, int AKind) {
  if (ShowLogViewerHook) ShowLogViewerHook(AHeader, AText, AKind);
  else MsgInfo(AHeader + QStringLiteral("||") + AText);
}

namespace {

QString Quoted(const QString& AText) { return QString(AText).replace(u'\'', QStringLiteral("''")); }

// The three writes of an applied closing; raises on a refused one.
void WriteClosing(const QString& AOffer, int AForm, int AClosing, bool AUpdateOfferForm, bool AUpdateUnits,
                  int ASemester) {
  const QString offer = Quoted(AOffer);
  if (AUpdateOfferForm) {
    TUpdateInsertSQL u;
    u.Put(QStringLiteral("CLOSING"), AClosing);
    u.UpdateE(QStringLiteral("D_OFRFRM"), QStringLiteral("OFR_CD='%1' AND CODE=%2").arg(offer).arg(AForm),
              tfWithFooter);
  }
  const QString where = QStringLiteral("SEM=%1 AND OFR_CD='%2' AND FRM_CD=%3").arg(ASemester).arg(offer).arg(AForm);
  TUpdateInsertSQL c;
  c.Put(QStringLiteral("CLOSING"), AClosing);
  c.Put(QStringLiteral("CHANGE_IP"), CurrentUser().OuterHashIP.trimmed().isEmpty() ? QStringLiteral("0")
                                                                                    : CurrentUser().OuterHashIP.trimmed());
  c.Put(QStringLiteral("CHANGE_IP_X"), CurrentUser().LocalHashIP.trimmed().isEmpty() ? QStringLiteral("0")
                                                                                      : CurrentUser().LocalHashIP.trimmed());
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
  if (!report.trimmed().isEmpty()) {
    ShowLogViewer(QStringLiteral("Raport sprawdzania poprawności formy zakończenia kursu %1").arg(AOfferCode), report,
                  0);
    return false;
  }
  if (!SQL::BeginTransaction()) return false;
  try {
    WriteClosing(AOfferCode, AFormCode, AClosing, AUpdateOfferForm, AUpdateUnits, ASemester);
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
