// A list of 40,000 generated students through RunTemplate onto the virtual
// PDF printer: a five-column table with a title row, forty rows a page and a
// page-number footer make 1,000 pages, checked in the printed file.
#include <QProcess>

#include "tests/printouts/engine/StudentListTemplate.h"
#include "tests/printouts/engine/TemplateRunSupport.h"
#include "tests/support/TestEnv.h"

namespace {

// Forty rows a page make 40,000 / 40 = 1,000 full pages. The checks on the page count and on the
// last page rest on this number.
const int Students = 40000;

// Gives each student a six-digit number, 300001 to 340000. As the length is the same, no number
// can be found inside another one when the page text is searched.
QString Album(int I) { return QString::number(300000 + I); }

TEST_F(TemplateRunTest, ThousandPagesOfStudents) {
  TStringList albums, surnames, names, majors, years;
  for (int i = 1; i <= Students; ++i) {
    albums.Add(Album(i));
    surnames.Add(QStringLiteral("Nowak-%1").arg(i));
    names.Add(i % 2 ? QStringLiteral("Anna") : QStringLiteral("Łukasz"));
    majors.Add(QStringLiteral("Kierunek %1").arg(i % 17));
    years.Add(QString::number(1 + i % 5));
  }
  const std::pair<const char*, TStringList*> lists[] = {
      {"S_ALBUM", &albums}, {"S_NAZWISKO", &surnames}, {"S_IMIE", &names}, {"S_KIERUNEK", &majors}, {"S_ROK", &years}};
  for (const auto& [name, rows] : lists) {
    VariableCUBE().AddVariableDBList(QString::fromLatin1(name), *rows, QString(), false);
    // The lists go into the store shared by the whole process, and the fixture is told each name.
    Published << QString::fromLatin1(name);
  }
  const QString& text = StudentListTemplate();
  // The long-loop question, every 10,000 rounds of each pass, is answered Yes.
  Answer = [](const TMessageCall&) { return int(mrYes); };
  Run(text);
  ASSERT_TRUE(Parsed);
  EXPECT_EQ(Questions(), 6);
  // As many boxes as questions: nothing else, such as a warning, was shown during the run.
  EXPECT_EQ(Questions(), Boxes().size()) << Boxes().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(Report->PageCount(), 1000);

  TempDir dir;
  const QString pdf = dir.File(QStringLiteral("studenci.pdf"));
  Printer()->FileName = pdf;
  Report->ShowProgress = false;
  const bool printed = Report->Print();
  // Cleared before the result is asserted, because a failed assertion would leave the shared
  // printer writing to this file.
  Printer()->FileName.clear();
  ASSERT_TRUE(printed);
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  // False when the program cannot be started or takes more than two minutes.
  ASSERT_TRUE(info.waitForFinished(120000));
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1000\\n"))));
  QProcess last;
  last.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1000"), QStringLiteral("-l"),
                                           QStringLiteral("1000"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(last.waitForFinished(120000));
  const QString page = QString::fromUtf8(last.readAllStandardOutput());
  EXPECT_TRUE(page.contains(QStringLiteral("1000/1000"))) << page.toStdString();
  // The last page holds students 39961 to 40000, so number 340000 must be on it, and 339960, the
  // last one of the page before, must not.
  EXPECT_TRUE(page.contains(Album(Students))) << page.toStdString();
  EXPECT_FALSE(page.contains(Album(Students - 40))) << page.toStdString();
}

}  // namespace
