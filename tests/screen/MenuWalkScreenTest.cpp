// The whole menu of the main window for the demo administrator, walked at
// the display: every enabled item opens its window by a real click and the
// window is closed again; every disabled item belongs to a subsystem that is
// not built yet. When a subsystem lands, its items move from the second table
// to the first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/HelpViewer.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// How the window an item opened goes again.
enum class TClose {
  Form,    // closed as its close button closes it
  Keys,    // a message box answered with the keys
  Unlock,  // the workstation lock, unlocked with the password
  Help,    // the help viewer (a window of its own, not a form)
};

struct TOpens {
  const char* Path;  // captions without "&", joined by " > "
  const char* Form;  // the class of the window that opens
  TClose Close;
  const char* Keys = "";
};

const TOpens Opens[] = {
    {"Ewidencja > Rejestr udostępniania danych osobowych", "TfrmDataShare", TClose::Form},
    {"Ewidencja > Rejestr wydruków", "TfrmPrintoutLog", TClose::Form},
    {"Ewidencja > Lista studentów", "TfrmDidStudentsList", TClose::Form},
    {"Ewidencja > Lista prowadzących", "TfrmEwdTeachersList", TClose::Form},
    {"Ewidencja > Pensum: lista terminów zajęć", "TfrmDutyDayList", TClose::Form},
    {"Ewidencja > Testy wyboru: lista terminów", "TfrmExamTermsList", TClose::Form},
    {"Ewidencja > Testy wyboru: lista wyników", "TfrmExamCardList", TClose::Form},
    {"Ewidencja > Lista dyplomowań", "TfrmDissertations", TClose::Form},
    {"Ewidencja > Lista prac dyplomowych", "TfrmDissertationThesisList", TClose::Form},
    {"Ewidencja > Lista szkół średnich", "TfrmSSchoolsList", TClose::Form},
    {"Ewidencja > Lista WKU", "TfrmWkuList", TClose::Form},
    {"Ewidencja > Lista rozporządzeń > Opcja \"Zarządzenie\"", "TfrmActList", TClose::Form},
    {"Ewidencja > Lista rozporządzeń > Opcja \"Uchwała\"", "TfrmActList", TClose::Form},
    {"Ewidencja > Stara lista dyplomowań (tylko do odczytu)", "TfrmThesisList", TClose::Form},
    {"Ewidencja > Lista ELS", "TfrmSELS", TClose::Form},
    {"Ewidencja > Eksport danych dla Działu Nauczania", "TfrmEwdExportData", TClose::Form},
    {"Ewidencja > Konfiguracja eksportu do Excela", "TfrmEwdConfig", TClose::Form},
    // "Operacja może być czasochłonna ... Kontynuować?": not now.
    {"Ewidencja > Eksport studentów do Videotela", "TfrmMonit", TClose::Keys, "Escape"},
    {"Dydaktyka > Lista Kursów", "TfrmDidOfferList", TClose::Form},
    {"Dydaktyka > Bloki kursów", "TfrmDidBlocksList", TClose::Form},
    {"Dydaktyka > Lista Zajęć", "TfrmDidUnitsList", TClose::Form},
    {"Dydaktyka > Lista Kierunków", "TfrmDidMajorsList", TClose::Form},
    {"Dydaktyka > Lista Grup studenckich", "TfrmDidGroupsList", TClose::Form},
    {"Dydaktyka > Zbiory grup studenckich", "TfrmDidGroupSetsList", TClose::Form},
    {"Dydaktyka > Zbiory kierunków", "TfrmDidMajorsSetList", TClose::Form},
    {"Dydaktyka > Lista Ramówek programowych", "TfrmDidFrmHeadsList", TClose::Form},
    {"Dydaktyka > Pozwolenia na zapisy", "TfrmDidPermitsList", TClose::Form},
    {"Dydaktyka > Lista Miejsc zajęć", "TfrmDidPlacesList", TClose::Form},
    {"Dydaktyka > Plan zajęć", "TfrmGPI", TClose::Form},
    {"Dydaktyka > Plan zajęć - schematy sal/grup/prow.", "TfrmGPI_TGSchemes", TClose::Form},
    {"Dydaktyka > Plan zajęć - czasy przejścia pomiędzy budynkami", "TfrmDidMoveTime", TClose::Form},
    {"Rekrutacja > Lista rekrutacyjna", "TfrmEnrollment", TClose::Form},
    {"Rekrutacja > Lista podań (www)", "TfrmRegList", TClose::Form},
    {"Rekrutacja > Konfiguracja", "TfrmEnrConfig", TClose::Form},
    {"Czesne i opłaty > Lista opłat", "TfrmChargesMainList", TClose::Form},
    {"Czesne i opłaty > Zobowiązania studentów", "TfrmChargesMainList", TClose::Form},
    {"Czesne i opłaty > Banki", "TfrmBanks", TClose::Form},
    {"Czesne i opłaty > Firmy", "TfrmFirms", TClose::Form},
    {"Czesne i opłaty > Konta księgowe", "TfrmFinAccounts", TClose::Form},
    {"Czesne i opłaty > Konta bankowe i wirtualne", "TfrmPersonalAccounts", TClose::Form},
    {"Czesne i opłaty > Wyciągi bankowe", "TfrmChargesBankReports", TClose::Form},
    {"Czesne i opłaty > Wyciągi bankowe + opłaty", "TfrmBankRepView", TClose::Form},
    {"Czesne i opłaty > Generowanie PK", "TfrmGeneratePK", TClose::Form},
    {"Czesne i opłaty > Lista raportów PK", "TfrmChrgPKList", TClose::Form},
    {"Czesne i opłaty > Konfiguracja \"wtyczek\"", "TfrmPluginsConfig", TClose::Form},
    {"Czesne i opłaty > Konfiguracja", "TfrmChrgConfig", TClose::Form},
    {"Rekrutacja > Kandydaci z podziałem na rok urodzenia", "TfrmStatistics", TClose::Form},
    {"Portal > Zamówione podania", "TfrmWebApplications", TClose::Form},
    {"Portal > Funkcje użytkowników", "TfrmUserFunctions", TClose::Form},
    // The demo's settings name no portal: "Błędny adres portalu Nimba".
    {"Portal > Logowanie do systemu antyplagiatowego", "TfrmMonit", TClose::Keys, "Return"},
    {"Użytkownik > Ustawienia", "TfrmUserSetup", TClose::Form},
    {"Użytkownik > Ustawienia admin.", "TfrmSettings", TClose::Form},
    {"Użytkownik > Uprawnienia", "TfrmDBAccessView", TClose::Form},
    {"Użytkownik > Wiadomości", "TfrmInternalMessages", TClose::Form},
    {"Użytkownik > Wiadomości bezpośrednie", "TfrmMessages", TClose::Form},
    {"Użytkownik > Hasło użytkownika", "TfrmPasswordChange", TClose::Form},
    {"Użytkownik > Blokada stanowiska", "TfrmPasswordLock", TClose::Unlock},
    // "Ustawienia zostały zapisane".
    {"Użytkownik > Zapisz ustawienia", "TfrmMonit", TClose::Keys, "Return"},
    // "Na pewno chcesz przywrócić domyślne ustawienia ...?": no.
    {"Użytkownik > Reset ustawień", "TfrmMonit", TClose::Keys, "Escape"},
    // The guide, in the help viewer.
    {"Pomoc > Pomoc", "", TClose::Help},
    {"Pomoc > O programie", "TfrmAbout", TClose::Form},
};

// Enabled, and not walked: it ends the program.
const char* const EndsTheProgram = "Ewidencja > Koniec";

struct TNotBuilt {
  const char* Path;
  int Subsystem;
};

// Every subsystem of the menu has landed; the list stays for the items of
// one that is yet to come.
const std::vector<TNotBuilt> NotBuilt = {
};

const QString Step = QStringLiteral(" > ");

QStringList PathOf(const char* APath) { return QString::fromUtf8(APath).split(Step); }

// The guide's pages beside the program, and what they name: menu paths
// (class "menu") and windows by the menu path that opens them (class
// "okno", with the window's caption as its text).
struct TGuideNames {
  QList<QStringList> MenuPaths;
  QList<QPair<QString, QString>> Windows;  // (menu path, caption)
  int Pages = 0;
};

QString HtmlText(QString AText) {
  AText.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  AText.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return AText.simplified();
}

TGuideNames GuideNames() {
  TGuideNames names;
  const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/Help"));
  static const QRegularExpression menu(QStringLiteral("<span class=\"menu\">(.*?)</span>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression window(QStringLiteral("<span class=\"okno\" data-menu=\"([^\"]*)\">(.*?)</span>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  for (const QString& name : folder.entryList({QStringLiteral("*.html")}, QDir::Files)) {
    QFile f(folder.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    ++names.Pages;
    const QString html = QString::fromUtf8(f.readAll());
    for (auto m = menu.globalMatch(html); m.hasNext();) names.MenuPaths << HtmlText(m.next().captured(1)).split(Step);
    for (auto m = window.globalMatch(html); m.hasNext();) {
      const auto w = m.next();
      names.Windows.append({HtmlText(w.captured(1)), HtmlText(w.captured(2))});
    }
  }
  return names;
}

// The help viewer showing the guide's page APage.
bool WaitForGuide(const QString& APage) {
  return WaitFor([&] {
    return Gui([] { return HelpViewerTitle(); }).startsWith(QStringLiteral("Pomoc programu Tarvo")) &&
           Gui([] { return HelpViewerPage(); }).endsWith(QStringLiteral("/Help/") + APage);
  });
}

class MenuWalkScreenTest : public ScreenTest {
protected:
  // Every item of the bar by its path, its submenus' own items too (an
  // empty submenu has no items of its own to stand for it).
  QList<QStringList> Items() {
    TCustomForm* main = MainForm();
    QList<QStringList> paths = Gui([&] { return MenuPaths(main); });
    for (const TNotBuilt& n : NotBuilt)
      if (!paths.contains(PathOf(n.Path))) paths << PathOf(n.Path);
    return paths;
  }
  bool Enabled(const QStringList& APath) {
    TCustomForm* main = MainForm();
    const TMenuState s = Gui([&] { return MenuItemState(APath, main); });
    EXPECT_TRUE(s.Found) << APath.join(Step).toStdString();
    return s.Found && s.Enabled;
  }
};

}  // namespace

TEST_F(MenuWalkScreenTest, EveryDisabledItemBelongsToASubsystemNotBuiltYet) {
  QSet<QString> known;
  for (const TNotBuilt& n : NotBuilt) {
    known << QString::fromUtf8(n.Path);
    EXPECT_FALSE(Enabled(PathOf(n.Path))) << n.Path << " is enabled: subsystem " << n.Subsystem
                                          << " has landed, so the walk must open its window";
  }
  // The items of a submenu (the acts of "Lista rozporządzeń") belong to it.
  const auto belongs = [&](QStringList APath) {
    for (; !APath.isEmpty(); APath.removeLast())
      if (known.contains(APath.join(Step))) return true;
    return false;
  };
  for (const QStringList& path : Items())
    if (!Enabled(path))
      EXPECT_TRUE(belongs(path)) << path.join(Step).toStdString()
                                 << " is disabled, yet no subsystem not built yet stands for it";
}

TEST_F(MenuWalkScreenTest, EveryEnabledItemOpensItsWindowWhichIsClosedAgain) {
  QSet<QString> walked{QString::fromUtf8(EndsTheProgram)};
  for (const TOpens& o : Opens) walked << QString::fromUtf8(o.Path);
  for (const QStringList& path : Items())
    if (Enabled(path))
      EXPECT_TRUE(walked.contains(path.join(Step)))
          << path.join(Step).toStdString() << " is enabled, yet the walk does not know what it opens";

  for (const TOpens& o : Opens) {
    SCOPED_TRACE(o.Path);
    const QString form = QString::fromUtf8(o.Form);
    ASSERT_TRUE(Enabled(PathOf(o.Path)));
    if (o.Close == TClose::Help) {
      Menu(PathOf(o.Path));
      ASSERT_TRUE(WaitForGuide(QStringLiteral("index.html")));
      SaveScreen(QStringLiteral("menu-help"));
      Gui([] { CloseHelpViewer(); });
      ASSERT_TRUE(WaitFor([] { return HelpViewerTitle().isEmpty(); }));
      continue;
    }
    ASSERT_EQ(Gui([&] { return ShownForm(form); }), nullptr) << "open before the click";
    Menu(PathOf(o.Path));
    TCustomForm* opened = WaitForForm(form, 20000);
    ASSERT_NE(opened, nullptr) << "the item opened no " << o.Form;
    SaveScreen(QStringLiteral("menu-") + QString::fromUtf8(o.Path).replace(Step, QStringLiteral("-")).replace(u' ', u'_'));
    switch (o.Close) {
      case TClose::Form:
        Gui([&] { opened->Close(); });
        break;
      case TClose::Keys:
        Key(QString::fromUtf8(o.Keys));
        break;
      case TClose::Unlock:
        Type(QString::fromStdString(Server().Password()));
        Key(QStringLiteral("Return"));
        break;
    }
    ASSERT_TRUE(WaitForNoForm(form, 20000)) << o.Form << " stayed open";
    EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
  }
}

// F1 opens the guide from the main window and from a window inside it; every
// menu path the guide names is an item of the menu, and every window it
// names opens from its path under the caption the guide gives it (a list's
// caption may go on with what it shows).
TEST_F(MenuWalkScreenTest, TheGuideOpensWithF1AndNamesTheMenuAndWindowsAsTheyAre) {
  Key(QStringLiteral("F1"));
  ASSERT_TRUE(WaitForGuide(QStringLiteral("index.html"))) << "F1 in the main window";
  SaveScreen(QStringLiteral("guide-main"));
  Gui([] { CloseHelpViewer(); });
  Menu(PathOf("Ewidencja > Lista studentów"));
  TCustomForm* list = WaitForForm(QStringLiteral("TfrmDidStudentsList"), 20000);
  ASSERT_NE(list, nullptr);
  Settle(300);
  Key(QStringLiteral("F1"));
  ASSERT_TRUE(WaitForGuide(QStringLiteral("index.html"))) << "F1 in a child window";
  Gui([] { CloseHelpViewer(); });
  Gui([&] { list->Close(); });
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList"), 20000));

  const TGuideNames guide = GuideNames();
  ASSERT_GE(guide.Pages, 8) << "the guide's pages beside the program";
  const QList<QStringList> items = Items();
  for (const QStringList& path : guide.MenuPaths)
    EXPECT_TRUE(items.contains(path)) << "the guide names \"" << path.join(Step).toStdString()
                                      << "\", which the menu does not hold";
  ASSERT_FALSE(guide.Windows.isEmpty());
  for (const auto& [path, caption] : guide.Windows) {
    SCOPED_TRACE(path.toStdString());
    const TOpens* opens = nullptr;
    for (const TOpens& o : Opens)
      if (QString::fromUtf8(o.Path) == path) opens = &o;
    ASSERT_TRUE(opens && opens->Close == TClose::Form) << "a window the menu walk does not open";
    Menu(path.split(Step));
    TCustomForm* opened = WaitForForm(QString::fromUtf8(opens->Form), 20000);
    ASSERT_NE(opened, nullptr);
    // A list's caption may go on with what it shows ("Lista studentów;  Bieżący semestr: ...").
    const QString shown = Gui([&] { return opened->Caption(); });
    EXPECT_TRUE(shown == caption || shown.startsWith(caption + u';') || shown.startsWith(caption + u' '))
        << "the guide calls it \"" << caption.toStdString() << "\", the window \"" << shown.toStdString() << "\"";
    Gui([&] { opened->Close(); });
    ASSERT_TRUE(WaitForNoForm(QString::fromUtf8(opens->Form), 20000));
  }
}
