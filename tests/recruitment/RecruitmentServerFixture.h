#pragma once
// The recruitment tests' login: the dictionaries read afresh, the grids'
// universal reader, and settings of the recruitment type the test gives
// (made here when the binary has none).
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "shell/settings/taSettings.h"
#include "tests/support/LoggedInFixture.h"

class RecruitmentServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    TASettings()->RecrType = QStringLiteral("1");
    TASettings()->CurEnrSem = QStringLiteral("20251");
  }
  void TearDown() override {
    if (OwnSettings) FreeTASettings();
    TPseudoDicLibrary::Instance().Refresh();
    LoggedInTest::TearDown();
  }
  // The rows of a direct query, their cells trimmed and joined by "|".
  QStringList DirectRows(const QString& ASql) {
    QString body = Direct(ASql);
    if (body.startsWith(QLatin1String("OK{#}"))) body = body.mid(5);
    QStringList out;
    for (const QString& row : body.split(QStringLiteral("{|}"), Qt::SkipEmptyParts)) {
      if (row.startsWith(QLatin1String("NONEXT")) || row.startsWith(QLatin1String("NEXT"))) continue;
      QStringList cells = row.split(QStringLiteral("{#}"));
      if (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
      for (QString& c : cells) c = c.trimmed();
      out << cells.join(u'|');
    }
    return out;
  }
  bool OwnSettings = false;
};
