// The save dialog answered through its test hook: the real Qt dialog runs,
// the hook picks a file or cancels.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include "platform/ui/Dialogs.h"
#include "platform/ui/UiTest.h"
#include "tests/support/TestEnv.h"

// Checks how the save dialog turns its filter, default extension and filter index into what Qt
// shows, and what it hands back. Filters come as label and mask pairs split by "|", and the mask
// replaces the one in the label's brackets, so "Pliki XML(*.xml)|*.XML" becomes "Pliki XML
// (*.XML)". The tests install a responder or a hook before Execute, which calls it while the
// dialog runs.
TEST(SaveDialog, FiltersInQtForm) {
  EXPECT_EQ(QtFileFilter(QStringLiteral("Pliki HTML (*.html; *.htm)|*.html;*.htm|Wszystkie pliki (*.*)|*.*")),
            QStringLiteral("Pliki HTML (*.html *.htm);;Wszystkie pliki (*.*)"));
  EXPECT_EQ(QtFileFilter(QStringLiteral("Pliki XML(*.xml)|*.XML")), QStringLiteral("Pliki XML (*.XML)"));
  EXPECT_EQ(QtFileFilter(QString()), QString());
}

TEST(SaveDialog, ChosenNameGetsTheDefaultExtension) {
  TempDir dir;
  QString title;
  UiTest::SaveDialogResponder responder([&](const TSaveDialog& D) {
    title = D.Title;
    return dir.File(QStringLiteral("wynik"));
  });
  TSaveDialog dialog(nullptr);
  dialog.DefaultExt = QStringLiteral("CSV");
  dialog.Filter = QStringLiteral("Pliki CSV dla Excela (*.csv)|*.CSV|Wszystkie pliki (*.*)|*.*");
  dialog.Title = QStringLiteral("Podaj nazwę nowego pliku CSV");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(responder.Calls(), 1);
  EXPECT_EQ(title, QStringLiteral("Podaj nazwę nowego pliku CSV"));
  // DefaultExt is added with its case kept, so "wynik" becomes "wynik.CSV". Separators are
  // normalised first because FileName may hold native ones.
  EXPECT_EQ(QDir::fromNativeSeparators(dialog.FileName), dir.File(QStringLiteral("wynik.CSV")));
  EXPECT_FALSE(QFile::exists(dialog.FileName));  // the dialog only names the file
}

TEST(SaveDialog, CancelGivesFalse) {
  // An empty name from the responder stands for cancelling; FileName then keeps its earlier value.
  UiTest::SaveDialogResponder responder([](const TSaveDialog&) { return QString(); });
  TSaveDialog dialog(nullptr);
  dialog.FileName = QStringLiteral("stara.txt");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, QStringLiteral("stara.txt"));
}

TEST(SaveDialog, OpensOnTheFilterOfItsIndex) {
  struct TCase {
    int Index;
    const char* Shown;
  } cases[] = {{1, "Pliki importu (*.IMP)"}, {3, "Wszystkie pliki (*.*)"}, {0, "Pliki importu (*.IMP)"}, {9, "Pliki importu (*.IMP)"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    QString shown;
    SetSaveDialogHook([&](QFileDialog& ADialog, TSaveDialog&) { shown = ADialog.selectedNameFilter(); });
    TSaveDialog dialog(nullptr);
    dialog.Filter = QStringLiteral("Pliki importu (*.imp)|*.IMP|Pliki tekstowe (*.txt)|*.TXT|Wszystkie pliki (*.*)|*.*");
    dialog.FilterIndex = c.Index;
    EXPECT_FALSE(dialog.Execute());
    // The hook holds a reference to this pass's local string, so it must be removed before that
    // string goes away.
    SetSaveDialogHook({});
    EXPECT_EQ(shown, QString::fromUtf8(c.Shown));
  }
}
