#pragma once
// The report canvas on a form, on the virtual printer at 300 dpi, and the
// text of its stored pages for comparing with golden files.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "Components/controls/LigForm.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/foundation/text/QStringPrint.h"

inline QString Var(const char* AName) { return VariableCUBE().Translate(QString::fromLatin1(AName)); }

class LigReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    Printer()->SetPrinterIndex(0);
    Form = Make<TLigForm>(nullptr);
    Form->SetBounds(0, 0, 640, 480);
  }
  void TearDown() override { Form->Free(); }
  TLigReport* NewReport() {
    auto* r = Make<TLigReport>(Form);
    r->SetParent(Form);
    return r;
  }
  // Every stored page's operations, each page after a "page N" line.
  static QStringList PagesText(const TLigReport& R) {
    QStringList lines;
    for (int i = 0; i < R.PageCount(); ++i) {
      lines << QStringLiteral("page %1").arg(i + 1);
      lines += R.Pages()->GetPage(i)->Ops.ToText();
    }
    return lines;
  }
  static QString Golden(const char* AName) {
    return QStringLiteral(TARVO_GOLDEN_DIR "/") + QString::fromLatin1(AName) + QStringLiteral(".txt");
  }
  // Plays the stored pages into a PDF; its page count (pdfinfo) and text
  // (pdftotext), or -1 and the failure.
  static std::pair<int, QString> PrintedPdf(TLigReport& R, const QString& AFile) {
    TPrinter printer;
    printer.FileName = AFile;
    R.PrintPagesTo(printer);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {AFile});
    if (!info.waitForFinished(30000)) return {-1, QStringLiteral("pdfinfo did not finish")};
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {AFile, QStringLiteral("-")});
    if (!text.waitForFinished(30000)) return {-1, QStringLiteral("pdftotext did not finish")};
    return {m.hasMatch() ? m.captured(1).toInt() : -1, QString::fromUtf8(text.readAllStandardOutput())};
  }
  TLigForm* Form = nullptr;
};
