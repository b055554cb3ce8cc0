// The report window on both databases: the printout header's prompts on
// their parameter window (values stored with their operators, the pages of
// more than five prompts, the wrong type, lists over a table, arrays, the
// warnings, cancelling), hostile list names refused before any request;
// the pages of several templates and the export siblings they offer, the
// zoom, printing without pages, the CSV export and printing to a PDF file,
// and the printout log's rows; the template chooser: types, siblings, the
// archive box, owners, marking, the order of IDs and printing without asking.

#include <QDir>
#include <cstdlib>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <optional>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "Components/edits/LigLabel.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "Components/grids/LigTree.h"
#include "Components/filters/LigFilter.h"
#include "Components/edits/LigBitBtn.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Print.h"
#include "printouts/windows/Printouts.Units.h"
#include "shell/tools/taTools_MonitChrg.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Runs template texts through the real report window and checks the prompts, the stored variables,
// the pages, the exports and the log rows. Run feeds literal templates to a new window and returns
// it, while AddTemplate writes G_TEMPLATES rows where a test needs a real ID or an export sibling.
// Parameter windows are modal, so a responder such as TAnswerMonits must be set up before the run
// starts. The variable store is shared between tests, so TearDown removes the names they leave
// behind and resets the hooks.
class ReportWindowServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallPrintoutLog();
    InstallReportsWindow();
  }
  void TearDown() override {
    TfrmReports::OnMonitWindowBuilt() = nullptr;
    SetReportsWindowFactory(nullptr);
    PrintoutLogHook = nullptr;
    // A leftover value could change the next test: one of them expects ROK to be missing after a
    // cancelled run. Names that a new test leaves in the store belong in this list.
    for (const char* v : {"ROK", "N", "PKT", "T_ID", "T_CODE", "T_NAME", "TEMPL_ID", "OPIS", "OPIS_ID", "Z1"})
      VariableCUBE().RemoveVariable(QString::fromLatin1(v));
    LoggedInTest::TearDown();
  }
  // A G_TEMPLATES row of type 1 subtype 32; its ID.
  QString AddTemplate(const QString& AName, const QString& AContent, const QString& ACode = QStringLiteral("T")) {
    QString content = AContent;
    // Quotes are doubled for the SQL literal, so a'b is sent as a''b. AName and ACode go in
    // unchanged and must not contain a quote.
    content.replace(u'\'', QLatin1String("''"));
    // The three texts are filled in by one arg call, so a %1 or %2 inside the content is not taken
    // for a place marker.
    DirectOk(QStringLiteral("INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('%1', '%2', 1, "
                            "32, '%3')")
                 .arg(AName, ACode, content));
    // The highest ID is the row just added, even when an older row has the same name.
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM G_TEMPLATES WHERE NAME = '%1'").arg(AName)).trimmed();
  }
  // Runs the templates into a new window the way the printing helpers do.
  TfrmReports* Run(const QList<QPair<QString, QString>>& ATemplates) {
    // The caller owns the window and must Free it. It is returned after a cancelled run too, so
    // that its state can be checked.
    auto* w = Make<TfrmReports>(nullptr);
    w->BeginReports(true);
    for (int i = 0; i < ATemplates.size(); ++i) {
      VariableCUBE().AddVariableString(QStringLiteral("TEMPL_ID"), QStringLiteral("0"));
      w->PrepareReport(ATemplates[i].second.split(u'\n'), ATemplates[i].first);
      // Leaves before the page break and the remaining templates; FinishReports is then skipped as
      // well.
      if (w->PrintingCanceled) break;
      // The break goes only between templates, as one after the last would leave an empty page at
      // the end. Templates of 3, 3 and 1 pages thus give 7.
      if (i != ATemplates.size() - 1) w->ppReport->NewPage();
    }
    if (!w->PrintingCanceled) w->FinishReports(true);
    return w;
  }
  QString Var(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
    // The marker tells a missing variable from one that holds an empty text.
    return v ? v->sValue() : QStringLiteral("<none>");
  }
  // Builds a template text of ACount pages. NEWPAGE stands only between the PRINT calls, so
  // Pages(3, "a") prints "a 1", "a 2" and "a 3" with two breaks.
  static QString Pages(int ACount, const QString& AText) {
    QStringList out;
    for (int i = 0; i < ACount; ++i) out << QStringLiteral("PRINT(\"%1 %2\");").arg(AText).arg(i + 1);
    return out.join(QStringLiteral(" NEWPAGE; "));
  }
};

// Answers every parameter window with AResult after AInspect has looked at it.
struct TAnswerMonits {
  // The tests use mrOk, mrCancel and mrAbort here; for a printout's prompts the last two do not
  // mean the same.
  int Result;
  // May be null when only the result matters. An ASSERT that fails inside it leaves just this
  // function, so the window is still closed with Result.
  std::function<void(TfrmReportMonits&)> Inspect;
  // Counts parameter windows only, so it tells whether prompts were asked once, more often or not
  // at all.
  int Shown = 0;
  // The lambda holds this, so the object must stay where it was created while windows can open. It
  // comes last so that the members it uses are initialised before it.
  UiTest::ModalResponder Responder{[this](TCustomForm& AForm) {
    if (auto* m = dynamic_cast<TfrmReportMonits*>(&AForm)) {
      ++Shown;
      if (Inspect) Inspect(*m);
      m->SetModalResult(Result);
    } else {
      // Other modal windows are accepted, so that none of them blocks the run.
      AForm.SetModalResult(mrOk);
    }
  }};
};

TEST_P(ReportWindowServerTest, IntegerPromptStoresTheTypedTextWithItsOperator) {
  TAnswerMonits answer{mrOk, [](TfrmReportMonits& M) {
                         auto* f = dynamic_cast<TframeMonitValue*>(M.FindComponent(QStringLiteral("frameMonitValue0")));
                         ASSERT_NE(f, nullptr);
                         // The header gives the type as " integer " in small letters with spaces
                         // around it, so the type name has to be trimmed and compared without
                         // case.
                         EXPECT_EQ(f->VariableType(), mvtInteger);
                         EXPECT_TRUE(f->eInteger->Visible());
                         EXPECT_EQ(f->eInteger->Text(), QStringLiteral("2014"));
                         // Changes the initial 2014, so the stored 2015 can only come from the
                         // editor and not from the header.
                         f->eInteger->SetText(QStringLiteral("2015"));
                       }};
  TfrmReports* w = Run({{QStringLiteral("Rok"),
                         QStringLiteral("<VARIABLES> <MONIT_VALUE varName=ROK varType=\" integer \" "
                                        "description=\"Rok akademicki\" initialText=2014> </VARIABLES> "
                                        "PRINT(\"Rok $ROK\");")}});
  EXPECT_EQ(answer.Shown, 1);
  EXPECT_FALSE(w->PrintingCanceled);
  EXPECT_EQ(Var("ROK"), QStringLiteral("2015"));
  EXPECT_EQ(VariableCUBE().FindVariable(QStringLiteral("ROK"))->Operator(), QStringLiteral("="));
  EXPECT_EQ(w->ppReport->PageCount(), 1);
  w->Free();
}

// Five prompts fit on one page of the window, so the sixth makes a second one. The client height
// follows the lowest frame of the first page.
TEST_P(ReportWindowServerTest, SixPromptsGoOnTwoPagesAndTheWindowGrows) {
  QString header = QStringLiteral("<VARIABLES>");
  for (int i = 1; i <= 6; ++i)
    header += QStringLiteral(" <MONIT_VALUE varName=Z%1 varType=STRING description=\"\" caption=\"Z%1\">").arg(i);
  header += QStringLiteral(" </VARIABLES> PRINT(\"x\");");
  int lowest = 0;
  TAnswerMonits answer{mrOk, [&](TfrmReportMonits& M) {
                         ASSERT_EQ(M.Pages.size(), 2u);
                         EXPECT_EQ(M.Pages[0]->Caption(), QStringLiteral("Zmienne 1"));
                         EXPECT_EQ(M.Pages[1]->Caption(), QStringLiteral("Zmienne 2"));
                         int onFirst = 0;
                         for (int i = 0; i < 6; ++i) {
                           auto* f = dynamic_cast<TControl*>(
                               M.FindComponent(QStringLiteral("frameMonitValue%1").arg(i)));
                           ASSERT_NE(f, nullptr);
                           // A frame's page is its parent control, so counting parents shows how
                           // the prompts were divided.
                           if (f->Parent() == M.Pages[0]) {
                             ++onFirst;
                             // Keeps the lowest bottom edge on the first page plus a margin of 7;
                             // a frame at top 240 with height 60 gives 307.
                             lowest = std::max(lowest, f->Top() + f->Height() + 7);
                           }
                         }
                         EXPECT_EQ(onFirst, 5);
                         // The fixed part comes to 135, so a lowest edge of 307 gives a client
                         // height of 442.
                         EXPECT_EQ(M.ClientHeight(), 23 - 18 + 130 + lowest);
                       }};
  TfrmReports* w = Run({{QStringLiteral("Sześć"), header}});
  EXPECT_EQ(answer.Shown, 1);
  w->Free();
}

// Each faulty header must give its message and still print one page, so a wrong prompt does not
// cancel the run.
TEST_P(ReportWindowServerTest, PromptFaultsAreReportedAndTheRunGoesOn) {
  struct TCase {
    const char* Header;
    const char* Box;
  };
  const TCase cases[] = {
      {"<VARIABLES> <MONIT_VALUE varName=ROK varType=NUMBER description=\"d\"> </VARIABLES>",
       "error: (TfrmReports.HandleTagMonitValue) Błędny typ zmiennej (NUMBER) dla monitu filtra"},
      {"<VARIABLES> <MONIT_VALUE varName=ROK description=\"d\"> </VARIABLES>",
       "error: (TfrmReports.HandleTagMonitValue) Nie podano niezbędnych parametrów dla znacznika <MONIT_VALUE> "
       "!||Sprawdź dokumentację dot. tworzenia szablonów wydruków."},
      {"<VARIABLES> <MONIT_DATE_RANGE varName1=A description=\"d\"> </VARIABLES>",
       "error: (TfrmReports.HandleTagMonitDateRange) Nie podano niezbędnych parametrów dla znacznika "
       "<MONIT_DATE_RANGE> !||Sprawdź dokumentację dot. tworzenia szablonów wydruków."},
      {"<VARIABLES> <VARIABLES> </VARIABLES>", "warning: Znacznik <VARIABLES> powtórzył się"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Header);
    Msgs->Clear();
    TAnswerMonits answer{mrOk, [](TfrmReportMonits& M) {
                           // The frame may be missing, because some of the faults create no prompt
                           // at all. Where there is one, as for the unknown type NUMBER, it must
                           // offer the plain text editor.
                           if (auto* f = dynamic_cast<TframeMonitValue*>(
                                   M.FindComponent(QStringLiteral("frameMonitValue0"))))
                             EXPECT_TRUE(f->eString->Visible());
                         }};
    TfrmReports* w = Run({{QStringLiteral("Błędy"), QString::fromUtf8(c.Header) + QStringLiteral(" PRINT(\"x\");")}});
    // Looks for the expected message among all of them, since a fault may be accompanied by
    // others.
    EXPECT_TRUE(Msgs->Boxes().contains(QString::fromUtf8(c.Box))) << Msgs->Boxes().join(u'\n').toStdString();
    EXPECT_FALSE(w->PrintingCanceled);
    EXPECT_EQ(w->ppReport->PageCount(), 1);
    w->Free();
  }
  // A closing tag alone warns and opens no window.
  Msgs->Clear();
  TAnswerMonits none{mrOk, nullptr};
  // The null inspector is enough here, because no parameter window is expected and Shown has to
  // stay 0.
  TfrmReports* w = Run({{QStringLiteral("Sam"), QStringLiteral("</VARIABLES> PRINT(\"x\");")}});
  EXPECT_EQ(none.Shown, 0);
  EXPECT_TRUE(Msgs->Boxes().contains(
      QStringLiteral("warning: Wystąpił znacznik </VARIABLES> bez odpowiedniego znacznika <VARIABLES>")));
  w->Free();
}

TEST_P(ReportWindowServerTest, ListOverATableSkipsEmptyEntriesAndStoresTheChosenRow) {
  const QString a = AddTemplate(QStringLiteral("Lista A"), QStringLiteral("x"), QStringLiteral("KOD_A"));
  const QString b = AddTemplate(QStringLiteral("Lista B"), QStringLiteral("x"), QStringLiteral("KOD_B"));
  // AddTemplate always writes a quoted code, so the NULL needed for the ignoreEmpty check is set
  // afterwards.
  DirectOk(QStringLiteral("UPDATE G_TEMPLATES SET CODE = NULL WHERE ID = %1").arg(a));
  QStringList shown;
  TAnswerMonits answer{mrOk, [&](TfrmReportMonits& M) {
                         auto* f = dynamic_cast<TframeMonitList*>(M.FindComponent(QStringLiteral("frameMonitList0")));
                         ASSERT_NE(f, nullptr);
                         for (int i = 0; i < f->ComboBox->Items().Count(); ++i) shown << f->ComboBox->Items()[i];
                         // shown is filled once, from an empty list, so a position in it is also
                         // the position in the combo box.
                         const int at = int(shown.indexOf(QStringLiteral("KOD_B")));
                         ASSERT_GE(at, 0);
                         f->ComboBox->SetItemIndex(at);
                       }};
  // The prefix T and the column names form the variables: the result columns ID and NAME give T_ID
  // and T_NAME, and the displayed column CODE gives T_CODE. The chosen row must fill all three.
  TfrmReports* w = Run({{QStringLiteral("Lista"),
                         QStringLiteral("<VARIABLES> <MONIT_LIST ignoreEmpty=1 table=G_TEMPLATES showed=CODE "
                                        "result=\"ID, NAME\" varPrefix=T sort=\"ID DESC\" description=\"Szablon\" "
                                        "pattern=\"<code>\"> </VARIABLES> PRINT(\"$T_NAME\");")}});
  EXPECT_EQ(answer.Shown, 1);
  EXPECT_FALSE(shown.contains(QString()));
  EXPECT_EQ(Var("T_ID"), b);
  EXPECT_EQ(Var("T_NAME"), QStringLiteral("Lista B"));
  EXPECT_EQ(Var("T_CODE"), QStringLiteral("KOD_B"));
  w->Free();
}

// The three headers put extra SQL in the table name, the sort order and the displayed column in
// turn. Each must leave an empty list and an error message, with no request sent.
TEST_P(ReportWindowServerTest, HostileListNamesAreRefusedBeforeAnyRequest) {
  const char* headers[] = {
      "<MONIT_LIST table=\"G_TEMPLATES WHERE 1=1 OR ID\" showed=CODE result=ID description=d>",
      "<MONIT_LIST table=G_TEMPLATES showed=CODE result=ID sort=\"ID; DELETE FROM G_TEMPLATES\" description=d>",
      "<MONIT_LIST table=G_TEMPLATES showed=\"CODE||(SELECT 1)\" result=ID description=d>",
  };
  for (const char* h : headers) {
    SCOPED_TRACE(h);
    Msgs->Clear();
    // Emptied for each header, so the check after the run sees only the requests of that run.
    ClearLog();
    TAnswerMonits answer{mrOk, [](TfrmReportMonits& M) {
                           auto* f = dynamic_cast<TframeMonitList*>(M.FindComponent(QStringLiteral("frameMonitList0")));
                           ASSERT_NE(f, nullptr);
                           // A refused list still gets its frame, so the user sees the prompt with
                           // nothing to choose from.
                           EXPECT_EQ(f->ComboBox->Items().Count(), 0);
                         }};
    TfrmReports* w = Run({{QStringLiteral("Wrogi"), QStringLiteral("<VARIABLES> ") + QString::fromUtf8(h) +
                                                        QStringLiteral(" </VARIABLES> PRINT(\"x\");")}});
    EXPECT_TRUE(Msgs->Boxes().contains(QStringLiteral(
        "error: (TfrmReports.HandleTagMonitList) Błąd przy wysyłaniu zapytania SQL do bazy danych||Sprawdź nazwę "
        "tabeli i nazwy pól")));
    // Every request body of the run is searched, which shows that the name was rejected here and
    // not by the database.
    for (const auto& e : Log()) EXPECT_FALSE(e.Body.contains(QLatin1String("G_TEMPLATES"))) << e.Body.toStdString();
    w->Free();
  }
}

TEST_P(ReportWindowServerTest, AnIndexedNameSetsTheArrayElement) {
  // N must be in the store before the run, because the index in PKT[$N] is worked out from it:
  // with N = 2 the prompt sets element 2.
  VariableCUBE().AddVariableString(QStringLiteral("N"), QStringLiteral("2"));
  TAnswerMonits answer{mrOk, [](TfrmReportMonits& M) {
                         auto* f = dynamic_cast<TframeMonitValue*>(M.FindComponent(QStringLiteral("frameMonitValue0")));
                         ASSERT_NE(f, nullptr);
                         f->eString->SetText(QStringLiteral("pięć"));
                       }};
  TfrmReports* w = Run({{QStringLiteral("Tablica"),
                         QStringLiteral("<VARIABLES> <MONIT_VALUE varName=PKT[$N] varType=STRING description=\"\"> "
                                        "</VARIABLES> PRINT(\"x\");")}});
  const TVariable* pkt = VariableCUBE().FindVariable(QStringLiteral("PKT"));
  ASSERT_NE(pkt, nullptr);
  // SL_CD holds the element codes and SL the values at the same positions. The row of code "2"
  // therefore leads to the typed text.
  const int row = pkt->SL_CD->IndexOf(QStringLiteral("2"));
  ASSERT_GE(row, 0);
  EXPECT_EQ((*pkt->SL)[row], QStringLiteral("pięć"));
  w->Free();
}

// mrCancel, the close box, keeps the values and goes on printing, while mrAbort, the cancel
// button, ends the run for all remaining templates.
TEST_P(ReportWindowServerTest, TheCloseBoxStoresAndCancelStopsTheWholeRun) {
  const QString prompt = QStringLiteral("<VARIABLES> <MONIT_VALUE varName=ROK varType=INTEGER description=\"\" "
                                        "initialText=7> </VARIABLES> ");
  {
    // The inner block ends this responder before the second one is set up, so only one answers at
    // a time.
    TAnswerMonits answer{mrCancel, nullptr};
    TfrmReports* w = Run({{QStringLiteral("Jeden"), prompt + QStringLiteral("PRINT(\"$ROK\");")}});
    EXPECT_FALSE(w->PrintingCanceled);
    EXPECT_EQ(Var("ROK"), QStringLiteral("7"));
    w->Free();
  }
  VariableCUBE().RemoveVariable(QStringLiteral("ROK"));
  TAnswerMonits answer{mrAbort, nullptr};
  TfrmReports* w = Run({{QStringLiteral("Pierwszy"), Pages(2, QStringLiteral("a"))},
                        {QStringLiteral("Drugi"), prompt + Pages(2, QStringLiteral("b"))},
                        {QStringLiteral("Trzeci"), Pages(2, QStringLiteral("c"))}});
  EXPECT_TRUE(w->PrintingCanceled);
  EXPECT_EQ(answer.Shown, 1);
  // A template's name is noted before its prompts are shown, so the cancelled second one is listed
  // while the third is never reached.
  EXPECT_EQ(w->FTemplateNames, (QStringList{QStringLiteral("Pierwszy"), QStringLiteral("Drugi")}));
  // The two pages of the first template stay. The count is a lower bound because the break before
  // the second template may already have opened another page.
  EXPECT_GE(w->ppReport->PageCount(), 2);
  EXPECT_EQ(Var("ROK"), QStringLiteral("<none>"));
  w->Free();
}

// $PAGE_COUNT is known only after the pages have been counted, so the template is run through
// twice. The prompt and the log row must nevertheless occur once.
TEST_P(ReportWindowServerTest, ATemplateCountingItsPagesPromptsOnce) {
  TAnswerMonits answer{mrOk, nullptr};
  const QString id = AddTemplate(QStringLiteral("Liczone"), QStringLiteral("x"));
  auto* w = Make<TfrmReports>(nullptr);
  w->BeginReports(true);
  // A real ID instead of "0", so that the log row of this run can be found by its TEMPLATE_ID.
  VariableCUBE().AddVariableString(QStringLiteral("TEMPL_ID"), id);
  w->PrepareReport((QStringLiteral("<VARIABLES> <MONIT_VALUE varName=ROK varType=INTEGER description=\"\" "
                                   "initialText=3> </VARIABLES> ") +
                    Pages(3, QStringLiteral("strona $PAGE_NO / $PAGE_COUNT")) +
                    QStringLiteral(" LOGWRITE(5, \"Liczone\");"))
                       .split(u'\n'),
                   QStringLiteral("Liczone"));
  w->FinishReports(true);
  EXPECT_EQ(answer.Shown, 1);
  EXPECT_EQ(w->ppReport->PageCount(), 3);
  EXPECT_EQ(Var("ROK"), QStringLiteral("3"));
  // The counting pass writes no log row.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM G_PRINTOUT_LOG WHERE TEMPLATE_ID = %1").arg(id)).trimmed(),
            QStringLiteral("1"));
  w->Free();
}

// A domain tag relies on a window registered under its name. Without one the run is cancelled with
// an error; with one the handler's result decides.
TEST_P(ReportWindowServerTest, ADomainTagWithoutItsWindowCancelsTheRun) {
  TfrmReports* w = Run({{QStringLiteral("Dydaktyka"),
                         QStringLiteral("<VARIABLES> <MONIT_DID TYPE=1> </VARIABLES> PRINT(\"x\");")}});
  EXPECT_TRUE(w->PrintingCanceled);
  EXPECT_TRUE(Msgs->Boxes().contains(
      QStringLiteral("error: (TfrmReports.ShowMonitWindows) Brak okna parametrów dla znacznika <MONIT_DID> !")));
  w->Free();
  // Registered, its answer decides.
  QStringList given;
  // The handler writes to a local list by reference, so it has to be unregistered before the test
  // ends. Returning true lets the printout go on.
  RegisterMonitWindow(QStringLiteral("MONIT_DID"), [&](TComponent*, const QStringList& AParams) {
    given = AParams;
    return true;
  });
  w = Run({{QStringLiteral("Dydaktyka"), QStringLiteral("<VARIABLES> <MONIT_DID TYPE=1> </VARIABLES> PRINT(\"x\");")}});
  UnregisterMonitWindow(QStringLiteral("MONIT_DID"));
  EXPECT_FALSE(w->PrintingCanceled);
  // The tag's parameters must reach the handler as they were written, here TYPE=1.
  EXPECT_TRUE(given.join(u' ').contains(QLatin1String("TYPE=1"))) << given.join(u' ').toStdString();
  w->Free();
}

TEST_P(ReportWindowServerTest, TheChargesTagOpensTheChargesLibrarysWindow) {
  InitializePrintoutsUnit();
  // The guard also runs when an assertion leaves the test early. The hook is cleared because it
  // refers to variables of the loop below.
  const auto finalize = qScopeGuard([] {
    MonitChrgWindowHook = nullptr;
    FinalizePrintoutsUnit();
  });
  const QString text = QStringLiteral("<VARIABLES> <MONIT_CHRG TYPE=SALDO> </VARIABLES> PRINT(\"x\");");
  // The unit registers the tag, but MonitChrgWindowHook is still unset, so the result is the same
  // error as for a tag without a window.
  TfrmReports* w = Run({{QStringLiteral("Opłaty"), text}});
  EXPECT_TRUE(w->PrintingCanceled);
  EXPECT_TRUE(Msgs->Boxes().contains(
      QStringLiteral("error: (TfrmReports.ShowMonitWindows) Brak okna parametrów dla znacznika <MONIT_CHRG> !")));
  w->Free();
  // Every result but 1 cancels the printout.
  for (const int result : {0, 1, 2}) {
    QStringList given;
    int mode = -1;
    // Set anew on each pass, because it captures the variables of that pass.
    MonitChrgWindowHook = [&](TComponent*, int AMode, const QStringList& AParams) {
      given = AParams;
      mode = AMode;
      return result;
    };
    w = Run({{QStringLiteral("Opłaty"), text}});
    // Of the results 0, 1 and 2 only 1 lets the printout go on, so 2 is treated as a refusal too.
    EXPECT_EQ(w->PrintingCanceled, result != 1) << result;
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(given.join(u' ').contains(QLatin1String("TYPE=SALDO"))) << given.join(u' ').toStdString();
    w->Free();
  }
}

// A sibling's name is a fixed prefix followed by the template's full name. The added rows include
// two near misses, a longer name and one that a LIKE pattern would accept, and neither may be
// offered.
TEST_P(ReportWindowServerTest, PagesOfaTemplateOfferOnlyItsExactSiblings) {
  AddTemplate(QStringLiteral("Excel CSV - Drugi_wykaz"), QStringLiteral("CSVGETFILENAME; CSVSAVEFILE;"));
  AddTemplate(QStringLiteral("Excel CSV - Trzeci wykaz więcej"), QStringLiteral("CSVGETFILENAME; CSVSAVEFILE;"));
  AddTemplate(QStringLiteral("(ExportXML) DrugiXwykaz"), QStringLiteral("XMLGETFILENAME;"));
  AddTemplate(QStringLiteral("(ExportXML) Trzeci wykaz"), QStringLiteral("XMLGETFILENAME;"));
  TfrmReports* w = Run({{QStringLiteral("Pierwszy wykaz"), Pages(3, QStringLiteral("a"))},
                        {QStringLiteral("Drugi_wykaz"), Pages(3, QStringLiteral("b"))},
                        {QStringLiteral("Trzeci wykaz"), Pages(1, QStringLiteral("c"))}});
  ASSERT_EQ(w->ppReport->PageCount(), 7);
  // Holds the first page of each template: 1, then 1 + 3 = 4, then 4 + 3 = 7. ShowPage needs these
  // to tell which template a page belongs to.
  EXPECT_EQ(w->FTemplatePages, (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("7")}));
  struct TCase {
    int Page;
    bool CSV, XML;
  };
  // Page 6 is the last of the second template and page 7 the only one of the third, so the step
  // between them tests the border exactly.
  for (const TCase& c : {TCase{1, false, false}, TCase{5, true, false}, TCase{6, true, false}, TCase{7, false, true}}) {
    SCOPED_TRACE(c.Page);
    w->ShowPage(c.Page);
    EXPECT_EQ(w->btnExportCSV->Visible(), c.CSV);
    // "_" of the name is no wildcard: "DrugiXwykaz" is not its sibling.
    EXPECT_EQ(w->btnExportXML->Visible(), c.XML);
  }
  // Page 7 is still shown from the loop, so this is the sibling of the third template.
  EXPECT_EQ(w->XMLTemplName, QStringLiteral("(ExportXML) Trzeci wykaz"));
  w->ShowPage(5);
  EXPECT_EQ(w->CSVTemplName, QStringLiteral("Excel CSV - Drugi_wykaz"));
  EXPECT_EQ(w->labPage->Caption(), QStringLiteral("5 / 7"));
  EXPECT_TRUE(w->btnPrevPage->Enabled());
  // The last page has no successor, so the button for the next one must be off.
  w->ShowPage(7);
  EXPECT_FALSE(w->btnNextPage->Enabled());
  w->ApplyZoomItem(6);
  EXPECT_EQ(w->eZoom->Text(), QStringLiteral("76"));
  w->Free();
}

// One window goes through the CSV export, the PDF file and the log. A second window without pages
// then shows that printing stops at a warning.
TEST_P(ReportWindowServerTest, ExportsPrintingToAFileAndTheLog) {
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("eksport.csv"));
  const QString pdf = dir.filePath(QStringLiteral("wydruk.pdf"));
  // The sibling prints $ROK and $TEMPL_ID, so the exported file shows whether the variables of the
  // run are still there when the export starts.
  AddTemplate(QStringLiteral("Excel CSV - Dziennik"),
              QStringLiteral("CSVGETFILENAME;{@}CSVPUTDATA(\"$ROK\"); CSVPUTDATA(\"$TEMPL_ID\"); CSVNEXTLINE;{@}"
                             "CSVSAVEFILE;"));
  // The stored content is not what gets printed; the row only supplies the ID, and the text is
  // given to PrepareReport below.
  const QString id = AddTemplate(QStringLiteral("Dziennik"), QStringLiteral("x"));
  VariableCUBE().AddVariableString(QStringLiteral("ROK"), QStringLiteral("2016"));
  auto* w = Make<TfrmReports>(nullptr);
  w->BeginReports(true);
  VariableCUBE().AddVariableString(QStringLiteral("TEMPL_ID"), id);
  w->PrepareReport({QStringLiteral("PRINT(\"Dziennik\");"), QStringLiteral("LOGWRITE(7, \"Wydruk dziennika\");")},
                   QStringLiteral("Dziennik"));
  w->FinishReports(true);
  // The export button depends on a sibling being found, so the lookup is run before the button is
  // checked.
  w->LoadCSVTemplate();
  ASSERT_TRUE(w->btnExportCSV->Visible());
  {
    // Answers the save dialog with the prepared path. The block ends it before the PDF step sets
    // up its own.
    UiTest::SaveDialogResponder save([&](const TSaveDialog&) { return csv; });
    w->btnExportCSVClick();
    EXPECT_EQ(save.Calls(), 1);
  }
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLocal8Bit(f.readAll()).contains(QLatin1String("2016"))) << csv.toStdString();
  {
    UiTest::SaveDialogResponder save([&](const TSaveDialog&) { return pdf; });
    w->btnPrintToFileClick();
  }
  QFile p(pdf);
  ASSERT_TRUE(p.open(QIODevice::ReadOnly));
  // Every PDF file begins with these bytes, so this shows the kind of file without relying on its
  // contents.
  EXPECT_TRUE(p.read(5).startsWith("%PDF"));
  // The first argument of LOGWRITE ends up in STUD_ID and the second in DESCRIPTION. Exactly one
  // row means that neither the export nor the PDF file wrote another.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM G_PRINTOUT_LOG WHERE TEMPLATE_ID = %1 AND STUD_ID = 7 AND "
                                       "DESCRIPTION = 'Wydruk dziennika'")
                            .arg(id))
                .trimmed(),
            QStringLiteral("1"));
  w->Free();
  // Without pages nothing is printed and no dialog opens.
  auto* empty = Make<TfrmReports>(nullptr);
  Msgs->Clear();
  // Both kinds of dialog are counted, so one opened by mistake is closed and shows in the sum.
  UiTest::PrinterDialogResponder dialog([](QDialog&) {});
  UiTest::ModalResponder modal([](TCustomForm& AForm) { AForm.SetModalResult(mrCancel); });
  empty->btnPrintClick();
  EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("warning: Brak stron do wydrukowania.")});
  EXPECT_EQ(dialog.Calls() + modal.Calls(), 0);
  empty->Free();
}

// Goes through TOOL_ChooseTemplAndPrint instead of Run, so the helper itself picks the template,
// asks the prompt, shows the preview and clears up.
TEST_P(ReportWindowServerTest, ThePrintingHelpersRunTheTemplatesIntoTheWindow) {
  const QString id = AddTemplate(QStringLiteral("A pierwszy z rodzaju 32"),
                                 QStringLiteral("<VARIABLES> <MONIT_VALUE varName=OPIS varType=COMBOLIST items=\"a|b|c\" "
                                                "description=\"Wariant\"> </VARIABLES> PRINT(\"$OPIS\"); "
                                                "LOGWRITE(3, \"$OPIS $OPIS_ID\");"));
  // The leading space moves the template to the front of a list sorted by name, ahead of other
  // rows of the same subtype. It is added afterwards because AddTemplate finds its row by the name
  // it was given.
  DirectOk(QStringLiteral("UPDATE G_TEMPLATES SET NAME = ' ' || NAME WHERE ID = %1").arg(id));
  int previews = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* m = dynamic_cast<TfrmReportMonits*>(&AForm)) {
      auto* f = dynamic_cast<TframeMonitValue*>(m->FindComponent(QStringLiteral("frameMonitValue0")));
      // Positions count from 0, so index 1 chooses "b". OPIS gets the text and OPIS_ID the
      // position, which makes the logged description "b 1".
      if (f) f->Combo->SetItemIndex(1);
      m->SetModalResult(mrOk);
    } else if (auto* r = dynamic_cast<TfrmReports*>(&AForm)) {
      ++previews;
      EXPECT_EQ(r->ppReport->PageCount(), 1);
      r->SetModalResult(mrOk);
    }
  });
  TOOL_ChooseTemplAndPrint(nullptr, QStringLiteral("1"), QStringLiteral("!32"), 0);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT DESCRIPTION FROM G_PRINTOUT_LOG WHERE TEMPLATE_ID = %1").arg(id)).trimmed(),
            QStringLiteral("b 1"));
  // The run's variables are gone after the preview.
  EXPECT_EQ(VariableCUBE().FindVariable(QStringLiteral("OPIS")), nullptr);
}

// The frames on a window of their own, as the prompts place them.
TEST_P(ReportWindowServerTest, ValueFrameEditorsValuesAndLayout) {
  auto* form = Make<TLigForm>(nullptr);
  form->SetBounds(0, 0, 475, 400);
  // The frames belong to the form and go with it, so the test frees only the form. The type is set
  // last, on a frame that already has its parent and size.
  const auto make = [&](TMonitVariableType AType) {
    auto* f = Make<TframeMonitValue>(form);
    f->SetParent(form);
    f->SetBounds(0, 0, 455, 60);
    f->SetVariableType(AType);
    return f;
  };
  // A list restricted to its entries gives the position, a database list its key.
  TframeMonitValue* list = make(mvtComboList);
  // Without keys the value is the position counted from 0, so the second of three entries gives
  // "1" for both the value and the shown text.
  list->SetComboItems(QStringLiteral("pierwszy|drugi|trzeci"));
  list->Combo->SetItemIndex(1);
  EXPECT_EQ(list->GetValue(), QStringLiteral("1"));
  EXPECT_EQ(list->GetShowedValue(), QStringLiteral("1"));
  TframeMonitValue* db = make(mvtDBCombo);
  // Texts and keys are matched by position: the second entry gives the key "20" and the shown text
  // "drugi".
  db->SetComboItems(QStringLiteral("pierwszy|drugi|trzeci"), QStringLiteral("10|20|30"));
  db->Combo->SetItemIndex(1);
  EXPECT_EQ(db->GetValue(), QStringLiteral("20"));
  EXPECT_EQ(db->GetShowedValue(), QStringLiteral("drugi"));
  // The check box is ticked by "1" or the dialect's true character only.
  TframeMonitValue* flag = make(mvtBool);
  // Read from the control instead of being written here, because the character depends on the
  // database.
  const QString yes = flag->chbBool->GetCharTrue();
  struct TCase {
    QString Text;
    bool Ticked;
  };
  // The second case has leading spaces and a small letter, so the text must be trimmed and
  // compared without case.
  for (const TCase& c : {TCase{QStringLiteral("1"), true}, TCase{QStringLiteral("  ") + yes.toLower(), true},
                         TCase{yes.toUpper(), true}, TCase{QStringLiteral("0"), false}, TCase{QStringLiteral("x"), false},
                         TCase{QString(), false}}) {
    SCOPED_TRACE(c.Text.toStdString());
    flag->SetInitValue(c.Text);
    EXPECT_EQ(flag->chbBool->Checked(), c.Ticked);
  }
  // A blank date shows none and gives the picker's empty text.
  TframeMonitValue* date = make(mvtDate);
  date->SetInitValue(QStringLiteral("  "));
  EXPECT_EQ(date->GetValue(), date->DatePicker->NullString());
  // Items on a text prompt change nothing.
  TframeMonitValue* text = make(mvtString);
  // Only the list types take items. A text prompt must ignore them and keep its plain editor.
  text->SetComboItems(QStringLiteral("a|b"));
  EXPECT_EQ(text->Combo->Items().Count(), 0);
  EXPECT_TRUE(text->eString->Visible());
  EXPECT_FALSE(text->Combo->Visible());
  // A description of three lines: five lines of font height, the editors below.
  TframeMonitValue* described = make(mvtString);
  // A font height may be negative, depending on how it was set, so its absolute value is used as
  // the line height.
  const int lineHeight = std::abs(form->Font().Height());
  QString words;
  while (form->Canvas().TextWidth(words) < described->mDescription->Width() * 2 + 10) words += QStringLiteral("słowo ");
  // The text is now wider than twice the label's width plus 10, so it cannot fit on two lines.
  described->SetParDescription(words);
  // With a line height of 12 the description is 4 * 12 + 2 = 50 high, the editor starts at 60 and
  // the frame is 95 high.
  EXPECT_EQ(described->mDescription->Height(), 4 * lineHeight + 2);
  EXPECT_EQ(described->eString->Top(), described->mDescription->Height() + 10);
  EXPECT_EQ(described->Height(), described->mDescription->Height() + 45);
  form->Free();
}

// Also covers the tests of this fixture that are defined further down, since googletest joins
// tests and instantiations only when it starts up.
INSTANTIATE_TEST_SUITE_P(Db, ReportWindowServerTest, ::testing::Bool(), LoggedInTest::Name);

// The parameters come as parallel separated texts, one entry per parameter in each. The calls
// check the list request, the form of the answers, the division into pages, the refusals and the
// cancelled window.
TEST_P(ReportWindowServerTest, PluginParametersFromParallelTexts) {
  QString values = QStringLiteral("before"), shown = QStringLiteral("before");
  int windows = 0;
  size_t pages = 0;
  int answer = mrOk;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* m = dynamic_cast<TfrmReportMonits*>(&AForm)) {
      ++windows;
      pages = m->Pages.size();
      // Frames are numbered from 1 here, while the prompts of a template start at 0. Only a
      // cardinal prompt gets a text, so the other calls keep their initial values.
      if (auto* f = dynamic_cast<TframeMonitValue*>(m->FindComponent(QStringLiteral("frameMonitValue1"))))
        if (f->VariableType() == mvtCardinal) f->eInteger->SetText(QStringLiteral("12"));
    }
    AForm.SetModalResult(answer);
  });
  // A database list over a dictionary: its entries above -1, in descending order.
  ClearLog();
  EXPECT_TRUE(TfrmReportMonits::GetPluginParamValues(QStringLiteral("Semestr"), QStringLiteral("Semestr"),
                                                     QStringLiteral("DB_COMBO"), QStringLiteral(" "),
                                                     QStringLiteral("DIC_SEM"), QStringLiteral("NME"),
                                                     QStringLiteral("CD"), QStringLiteral("CD"), values, shown));
  bool asked = false;
  // Both the condition and the descending order must be in the same request; finding them in two
  // different ones would prove nothing.
  for (const auto& e : Log())
    if (e.Body.contains(QLatin1String("CD > -1"), Qt::CaseInsensitive) &&
        e.Body.contains(QLatin1String(" DESC"), Qt::CaseInsensitive))
      asked = true;
  QStringList bodies;
  for (const auto& e : Log()) bodies << e.Code + u' ' + e.Body;
  EXPECT_TRUE(asked) << bodies.join(u'\n').toStdString();
  // Each answer ends with a line break, the last one included, so one parameter gives exactly one
  // break.
  EXPECT_EQ(values.count(QLatin1String("\r\n")), 1);
  // Two cardinals: two lines; six parameters: two pages.
  EXPECT_TRUE(TfrmReportMonits::GetPluginParamValues(QStringLiteral("Zakres"), QStringLiteral("Od;Do"),
                                                     QStringLiteral("CARDINAL|CARDINAL"), QStringLiteral(" ; "),
                                                     QStringLiteral(" ; "), QStringLiteral(" ; "),
                                                     QStringLiteral(" ; "), QString(), values, shown));
  // The first cardinal was set to 12 and the second left blank: "12", a break, an empty answer, a
  // break. The empty answer keeps its line, so answers can still be matched to parameters by
  // position.
  EXPECT_EQ(values, QStringLiteral("12\r\n\r\n"));
  // Up to five parameters go straight on the window, so there are no pages; the next call passes
  // six and gets two.
  EXPECT_EQ(pages, 0u);
  EXPECT_TRUE(TfrmReportMonits::GetPluginParamValues(
      QStringLiteral("Sześć"), QStringLiteral("a;b;c;d;e;f"), QStringLiteral("STRING;STRING;STRING;STRING;STRING;STRING"),
      QStringLiteral(" ; ; ; ; ; "), QStringLiteral(" ; ; ; ; ; "), QStringLiteral(" ; ; ; ; ; "),
      QStringLiteral(" ; ; ; ; ; "), QString(), values, shown));
  EXPECT_EQ(pages, 2u);
  // Wrong definitions: no window, false.
  const int before = windows;
  Msgs->Clear();
  // Two parameters but only one type: parallel texts of unequal length are refused.
  EXPECT_FALSE(TfrmReportMonits::GetPluginParamValues(QStringLiteral("x"), QStringLiteral("a;b"), QStringLiteral("STRING"),
                                                      QStringLiteral(" ; "), QStringLiteral(" ; "), QStringLiteral(" ; "),
                                                      QStringLiteral(" ; "), QString(), values, shown));
  // The lengths agree here, but the type name is unknown. The message gives the parameter's
  // number, counted from 1.
  EXPECT_FALSE(TfrmReportMonits::GetPluginParamValues(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("LICZBA"),
                                                      QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                                                      QStringLiteral(" "), QString(), values, shown));
  EXPECT_TRUE(Msgs->Boxes().contains(QStringLiteral("error: Parametr 1 (LICZBA) jest nieprawidłowego typu!")));
  EXPECT_EQ(windows, before);
  // A hostile table name degrades to a text without a request.
  ClearLog();
  // Unlike a wrong type, an unacceptable table name does not end the call: the window still opens
  // and the result is true.
  EXPECT_TRUE(TfrmReportMonits::GetPluginParamValues(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("DB_COMBO"),
                                                     QStringLiteral(" "), QStringLiteral("DIC_SEM WHERE 1=1 OR CD"),
                                                     QStringLiteral("NME"), QStringLiteral("CD"), QString(), values,
                                                     shown));
  for (const auto& e : Log()) EXPECT_FALSE(e.Body.contains(QLatin1String("1=1"))) << e.Body.toStdString();
  // Cancel leaves the answers as they were.
  answer = mrAbort;
  // A recognisable value shows that a cancelled window does not write to the caller's text.
  values = QStringLiteral("kept");
  EXPECT_FALSE(TfrmReportMonits::GetPluginParamValues(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("STRING"),
                                                      QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                                                      QStringLiteral(" "), QString(), values, shown));
  EXPECT_EQ(values, QStringLiteral("kept"));
}

// A stored statistic through the real parameter window: the window asks
// each parameter (a semester from the dictionary's list, a surname typed),
// the statistics window gets the statement with the answers in place (the
// quote of the typed text doubled) and the answers' texts in its title;
// "Anuluj" opens nothing.
TEST_P(ReportWindowServerTest, AStatisticAsksItsParametersOnTheRealWindow) {
  InstallPluginParamValues();
  std::optional<TStatisticsArgs> shown;
  // Catches the arguments instead of opening the statistics window, so the finished statement and
  // title can be compared.
  ShowStatistics = [&shown](const TStatisticsArgs& A) { shown = A; };
  // The hook refers to the local variable shown, so it must be gone before that variable is. The
  // guard is declared later and therefore runs first, also after a failed assertion.
  auto restore = qScopeGuard([] {
    ShowStatistics = nullptr;
    GetPluginParamValues = nullptr;
  });
  // Removes a row left by an interrupted run, since the ID is looked up by this name.
  Direct("DELETE FROM G_STATS WHERE NAME = 'Okno parametrów'");
  DirectOk("INSERT INTO G_STATS (MODULE, NAME, TITLE, SQL_TABLE, SQL_FIELDS, COL_NAMES, COL_TITLES, COL_KEY, SQL_WHERE, "
           "PARAM_DESCR, PARAM_NAMES, PARAM_TYPES, PARAM_DB_TAB, PARAM_DB_SHOW, PARAM_DB_RES, SQL_ORDER) VALUES "
           "('STUDENTS', 'Okno parametrów', 'Studenci %SHOW_2% w semestrze %SHOW_1%', 'E_STUDENTS', 'S.ALBUM, S.NAME', "
           "'ALBUM,NAME', 'Album,Nazwisko', 'ALBUM', 'S.SEM = %RES_1% AND S.NAME = ''%RES_2%''', 'Parametry', "
           "'SEMESTR||NAZWISKO', 'DB_COMBO||STRING', 'DIC_SEM|| ', 'NME|| ', 'CD|| ', 'S.ALBUM')");
  auto drop = qScopeGuard([this] { Direct("DELETE FROM G_STATS WHERE NAME = 'Okno parametrów'"); });
  const QString id = DirectValue("SELECT ID FROM G_STATS WHERE NAME = 'Okno parametrów'").trimmed();
  // The newest semester comes first in the list (a dictionary's, descending).
  const QString sem = DirectValue("SELECT MAX(CD) FROM DIC_SEM").trimmed();
  const QString semName = DirectValue("SELECT NME FROM DIC_SEM WHERE CD = " + sem).trimmed();
  int windows = 0;
  int answer = mrOk;
  QString caption;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* m = dynamic_cast<TfrmReportMonits*>(&AForm)) {
      ++windows;
      caption = m->Caption();
      auto* semester = dynamic_cast<TframeMonitValue*>(m->FindComponent(QStringLiteral("frameMonitValue1")));
      auto* surname = dynamic_cast<TframeMonitValue*>(m->FindComponent(QStringLiteral("frameMonitValue2")));
      EXPECT_TRUE(semester && surname);
      if (semester && surname) {
        EXPECT_EQ(semester->VariableType(), mvtDBCombo);
        EXPECT_EQ(surname->VariableType(), mvtString);
        // The first entry is the highest semester code, the same one that sem holds, so the
        // expected title and condition can be built from it.
        semester->Combo->SetItemIndex(0);
        // The quote in the text is there on purpose: the condition must carry it doubled, while
        // the title shows it as typed.
        surname->eString->SetText(QStringLiteral("O'Brien"));
      }
      const QImage shot = UiTest::Grab(m);
      EXPECT_FALSE(shot.isNull());
      if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(Postgres() ? "frmStatParams-pg.png" : "frmStatParams-fb.png"));
    }
    AForm.SetModalResult(answer);
  });
  ExecuteStat(id, QStringLiteral("S.FAC=S.FAC"), QString(), QStringLiteral("S"));
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(caption, "Parametry");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Title, "Studenci O'Brien w semestrze " + semName);
  // Each part is put in brackets before they are joined, so an OR in one of them could not change
  // the meaning of the other.
  EXPECT_EQ(shown->Where, "(S.SEM = " + sem + " AND S.NAME = 'O''Brien') AND (S.FAC=S.FAC)");
  // Running the condition on the database shows that it is valid SQL; no student has this surname,
  // hence 0.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM " + shown->From + " WHERE " + shown->Where), "0");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // Cancelled: nothing opens.
  shown.reset();
  // In this window mrCancel is a refusal, whereas for the prompts of a printout header it keeps
  // the values. shown is emptied first, so the earlier statistic cannot pass for a new one.
  answer = mrCancel;
  ExecuteStat(id, QString(), QString(), QStringLiteral("S"));
  EXPECT_EQ(windows, 2);
  EXPECT_FALSE(shown);
}

// The chooser over templates of a type of their own (77, 78).
class TemplateChooserServerTest : public ReportWindowServerTest {
protected:
  QString Add(const QString& AName, int AType, const QString& AExtra = QString(), const QString& AValues = QString()) {
    // AExtra names additional columns and AValues gives their values. Both start with a comma and
    // must have the same number of entries, or both stay empty. Nothing is escaped, so the name
    // must not contain a quote.
    DirectOk(QStringLiteral("INSERT INTO G_TEMPLATES (NAME, CODE, GROUP_NAME, TYPE_CD, SUBTYPE_CD, CONTENT%1) VALUES "
                            "('%2', 'K', 'Grupa', %3, 5, 'PRINT(\"%2\");'%4)")
                 .arg(AExtra, AName)
                 .arg(AType)
                 .arg(AValues));
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM G_TEMPLATES WHERE NAME = '%1'").arg(AName)).trimmed();
  }
  TfrmReportsChooseTemplate* Open(const QString& ATypes, const QString& ASubtypes = QStringLiteral("-1")) {
    // The caller frees the chooser. The list is filled here but the window is not shown, so the
    // tests work on its controls directly.
    auto* c = Make<TfrmReportsChooseTemplate>(nullptr, true, ASubtypes, ATypes);
    c->FillTemplateList();
    return c;
  }
  static QStringList Names(TfrmReportsChooseTemplate* C) {
    QStringList out;
    for (int i = 0; i < C->ReportList->Items().Count(); ++i) out << C->ReportList->Items()[i];
    return out;
  }
  // The list's row of the entry with that ID.
  static int RowOf(TfrmReportsChooseTemplate* C, const QString& AID) {
    // Column 4 holds the ID. Header rows are skipped, and -1 is returned when no row has it.
    for (int r = 0; r < C->ReportList->RowCount(); ++r)
      if (!C->ReportList->IsHeader(r) && C->ReportList->Cells(4, r).trimmed() == AID) return r;
    return -1;
  }
};

TEST_P(TemplateChooserServerTest, TypesSiblingsArchiveAndOwners) {
  Add(QStringLiteral("Ch siedem"), 77);
  Add(QStringLiteral("Ch osiem"), 78);
  Add(QStringLiteral("Excel CSV - Ch siedem"), 77);
  Add(QStringLiteral("(ExportXML) Ch siedem"), 77);
  // The flag is a real boolean on one database and a character on the other, so the literal has to
  // differ.
  Add(QStringLiteral("Ch archiwalny"), 77, QStringLiteral(", ARC"), QStringLiteral(", ") + (Postgres() ? "true" : "'T'"));
  Add(QStringLiteral("Ch wydziały 3 i 5"), 78, QStringLiteral(", FAC_STR"), QStringLiteral(", '3,5'"));
  Add(QStringLiteral("Ch wydział 4"), 78, QStringLiteral(", FAC"), QStringLiteral(", 4"));
  // Two quoted codes and every subtype; siblings never offered.
  TfrmReportsChooseTemplate* c = Open(QStringLiteral("'77','78'"));
  // Seven rows were added and two of them are export siblings, which leaves five. The archived one
  // is among the five although the list does not show it yet.
  EXPECT_EQ(c->cachedList.size(), 5);
  QStringList names = Names(c);
  for (const char* n : {"Ch siedem", "Ch osiem", "Ch wydziały 3 i 5", "Ch wydział 4"})
    EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
  EXPECT_FALSE(names.join(u' ').contains(QLatin1String("Excel CSV")));
  EXPECT_FALSE(names.join(u' ').contains(QLatin1String("ExportXML")));
  // Archived only with the box.
  EXPECT_FALSE(names.contains(QStringLiteral("Ch archiwalny")));
  // The box only changes the state; the list follows when it is filled again.
  c->cbArc->SetChecked(true);
  c->FillTemplateList();
  EXPECT_TRUE(Names(c).contains(QStringLiteral("Ch archiwalny")));
  // Faculty 5: the template of 3 and 5, the one of none; not that of 4.
  ClearLog();
  // The faculty filter gets three entries, so that 5 can be chosen without depending on the
  // faculties in the database.
  c->ofFAC->InitItems(QStringLiteral("3|4|5"), QStringLiteral("a|b|c"), QStringLiteral("a|b|c"), QString());
  c->ofFAC->ChooseOne(QStringLiteral("5"));
  c->FillTemplateList();
  names = Names(c);
  // FAC_STR is a list of faculties, "3,5" here, and must match on one of its entries, while FAC
  // holds a single one.
  EXPECT_TRUE(names.contains(QStringLiteral("Ch wydziały 3 i 5")));
  EXPECT_TRUE(names.contains(QStringLiteral("Ch siedem")));
  EXPECT_FALSE(names.contains(QStringLiteral("Ch wydział 4")));
  EXPECT_TRUE(Log(QStringLiteral("02")).isEmpty()) << "the kept rows are filtered";
  c->Free();
  // Anything but numbers is refused before a request.
  Msgs->Clear();
  ClearLog();
  c = Open(QStringLiteral("77) or (1=1"));
  EXPECT_TRUE(Names(c).isEmpty());
  EXPECT_TRUE(Msgs->Boxes().contains(QStringLiteral("error: Błąd podczas pobierania szablonów wydruku z bazy danych.")));
  for (const auto& e : Log()) EXPECT_FALSE(e.Body.contains(QLatin1String("1=1")));
  c->Free();
}

TEST_P(TemplateChooserServerTest, MarkingChoosingAndPrintingWithoutAsking) {
  // Added in the order B, A, C, so the order of IDs differs from the order by name and from the
  // order of marking further down.
  const QString b = Add(QStringLiteral("Ch B"), 77);
  const QString a = Add(QStringLiteral("Ch A"), 77);
  const QString c3 = Add(QStringLiteral("Ch C"), 77);
  Add(QStringLiteral("Excel CSV - Ch 0"), 77);
  // A single fitting template is marked at once.
  TfrmReportsChooseTemplate* one = Open(QStringLiteral("77"));
  // The small letters must still find "Ch B" and nothing else, since only a single hit is marked
  // without a click.
  one->eName->SetText(QStringLiteral("ch b"));
  one->FillTemplateList();
  EXPECT_EQ(one->MarkedIDs(), QStringList{b});
  EXPECT_TRUE(one->btnPrint->Enabled());
  one->Free();
  // Marked in list order C, A, B: run in the order of their IDs.
  TfrmReportsChooseTemplate* c = Open(QStringLiteral("77"));
  // Several templates fit now, so none is marked and printing stays off until one is.
  EXPECT_FALSE(c->btnPrint->Enabled());
  for (const QString& id : {c3, a, b}) c->ToggleMark(RowOf(c, id));
  EXPECT_EQ(c->SelectedReportsCount, 3);
  EXPECT_TRUE(c->btnPrint->Enabled());
  c->btnPrintClick();
  EXPECT_EQ(c->ModalResult(), mrOk);
  // Marked as C, A, B but listed as B, A, C, which is the order in which the rows were added.
  EXPECT_EQ(c->SelTemplIDs, (QStringList{b, a, c3}));
  // Templates holds the contents in the same order as the IDs, so position 1 is the second one,
  // "Ch A".
  EXPECT_EQ(c->Templates.value(1), QStringLiteral("PRINT(\"Ch A\");"));
  c->Free();
  // Without asking: the first by name, siblings left out.
  c = Make<TfrmReportsChooseTemplate>(nullptr, false, QStringLiteral("5"), QStringLiteral("77"));
  EXPECT_EQ(c->PrintWOQ(), mrOk);
  EXPECT_EQ(c->SelTemplName, QStringList{QStringLiteral("Ch A")});
  c->Free();
  // No template of type 79 was added, so the choice without asking has to end with a warning and
  // mrCancel.
  c = Make<TfrmReportsChooseTemplate>(nullptr, false, QStringLiteral("5"), QStringLiteral("79"));
  Msgs->Clear();
  EXPECT_EQ(c->PrintWOQ(), mrCancel);
  EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("warning: Brak odpowiedniego szablonu wydruku!")});
  c->Free();
}

// A derived fixture needs its own instantiation. The tests of the base fixture are not run again,
// because they belong to the base's suite.
INSTANTIATE_TEST_SUITE_P(Db, TemplateChooserServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
