// The recruitment printout window behind MONIT_ENR on both databases: its
// kinds run straight against the stand-in with the candidate lists put into
// the store as the recruitment windows publish them; the charge-type page
// answered through the modal responder and grabbed (TARVO_GRAB_DIR).

#include <QDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "platform/core/Classes.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/taReportsMonitEnr.h"
#include "tests/support/LoggedInFixture.h"

namespace {

QStringList StoreRows(const QString& AName) {
  QStringList out;
  if (const TVariable* v = VariableCUBE().FindVariable(AName))
    for (int i = 0; i < v->SL->Count(); ++i) out << v->SL->Strings(i);
  return out;
}

// Copies the rows into a local list and publishes it under the name. Tests call it again for the
// same name and count on the later rows standing in place of the earlier ones.
void PutRows(const QString& AName, const QStringList& ARows) {
  TStringList list;
  for (const QString& r : ARows) list.Add(r);
  VariableCUBE().AddVariableDBList(AName, list, QString(), false);
}

TEST(MonitEnrNames, KindsOrdersAndPreferencePairs) {
  // Names match whatever their case and with blanks around them, but only in full: KONTA, the mere
  // beginning of known names, stays unknown.
  EXPECT_EQ(MonitEnrTypeByName("rekr_punkty_egz"), metExamPoints);
  EXPECT_EQ(MonitEnrTypeByName(" Konta_Wirtualne2 "), metUniversalVAcc);
  EXPECT_EQ(MonitEnrTypeByName("KONTA"), metUnknown);
  const QString def = "S.NAME, P.ID";
  struct Case {
    const char* Sort;
    const char* Expected;
  };
  // An accepted sort comes back exactly as written: columns, each with at most one direction,
  // parted by commas. Empty text, a second statement, brackets, a doubled direction, a comment
  // mark or a bare column number gives the whole default order, not a trimmed sort.
  const Case cases[] = {
      {"", "S.NAME, P.ID"},
      {"P.POINTS DESC, S.NAME", "P.POINTS DESC, S.NAME"},
      {"E.EXAM_NAME asc", "E.EXAM_NAME asc"},
      {"S.NAME; DELETE FROM E_STUDENTS", "S.NAME, P.ID"},
      {"(SELECT 1)", "S.NAME, P.ID"},
      {"S.NAME DESC DESC", "S.NAME, P.ID"},
      {"S.NAME --", "S.NAME, P.ID"},
      {"1", "S.NAME, P.ID"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeOrderBy(c.Sort, def), QString::fromUtf8(c.Expected)) << c.Sort;
  // The second list gives each major's place: 7 is third, 3 first, 5 second, so the pairs come
  // back sorted by place as 3, 5, 7.
  const QList<TMajorWithSeq> pairs = PairMajorsWithSeq("7,3,5", "3,1,2");
  ASSERT_EQ(pairs.size(), 3);
  EXPECT_EQ(pairs[0].majorID, 3);
  EXPECT_EQ(pairs[1].majorID, 5);
  EXPECT_EQ(pairs[2].majorID, 7);
}

// Logs in through the base fixture, seeds one candidate with two competing results of a single
// exam, and offers helpers to run the window and grab its picture.
class MonitEnrServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this check the
    // seeding would go on without a working login.
    if (HasFatalFailure()) return;
    VariableCUBE().ResetAllDBLists();
    // Lowest and highest id of the same kind of record, kept as text because they are joined into
    // SQL and put into the store lists. The account tests need them to be two different
    // candidates.
    Cand = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE REC_KIND = 3");
    Other = DirectValue("SELECT MAX(ID) FROM E_STUDENTS WHERE REC_KIND = 3");
    // An English exam of school-leaving type 1 with an annexed and a
    // normal result of one candidate.
    DirectOk("UPDATE E_STUDENTS SET GCSE_TYPE = 1 WHERE ID = " + Cand);
    // The exam and type codes 51 and 1 tie this row to the results below, and its school-leaving
    // type matches the one just set on the candidate. VAR_NAME becomes the stem of the printed
    // lists: ANG, ANG_KREM, ANG_USED and so on.
    DirectOk("INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME, CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE, "
             "POINTS_TYPE) VALUES ('ANG', 'Język angielski', 'Egzamin maturalny', 51, 1, 1, 0)");
    const QString t = "'" + True() + "'", f = Postgres() ? QString("'f'") : QString("'N'");
    // Both results share candidate, exam and type and differ in points and flags, so a printed
    // 72,5 or 40 shows which one was chosen.
    DirectOk("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS, POINTS_KREM, USED, IS_ANNEXED, "
             "OBLIGATORY) VALUES (" + Cand + ", 51, 1, 72.5, 70, " + t + ", " + t + ", " + t + ")");
    DirectOk("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS, POINTS_KREM, USED, IS_ANNEXED, "
             "OBLIGATORY) VALUES (" + Cand + ", 51, 1, 40, 38, " + f + ", " + f + ", " + f + ")");
  }
  // The window over the tag's parameters: true when it answered OK.
  bool Run(const QStringList& AParams) {
    // Made without an owner, so it is freed here, after the modal result has been read. The
    // parameters must be set before ShowModal, which runs the kind.
    auto* w = Make<TfrmMonitEnr>(nullptr);
    w->FMonitParams = AParams;
    const bool ok = w->ShowModal() == mrOk;
    w->Free();
    return ok;
  }
  void Grab(TCustomForm& AForm, const QString& AName) {
    const QImage shot = UiTest::Grab(&AForm);
    EXPECT_FALSE(shot.isNull());
    // The picture is checked on every run but saved only when the variable is set. The suffix
    // keeps the two databases from overwriting each other's file.
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName + (Postgres() ? "-pg.png" : "-fb.png")));
  }
  QString Cand, Other;
};

TEST_P(MonitEnrServerTest, TheChargeTypePageChecksTheCodeAndReadsTheAccounts) {
  // The last id has no account. It must still give an empty row, so that the accounts stay in step
  // with the ID list.
  PutRows("ID", {Cand, Other, "999999"});
  struct Case {
    const char* Key;
    bool Ok;
    QStringList Accounts;
  };
  const Case cases[] = {
      {"105", false, {}},
      {"7", true, {"12 10203040 0099010700000101", "", ""}},
      {"13", true, {"34 10203040 0099011300000101", "56 10203040 0099021300000102", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    Msgs->Clear();
    // Drops the list of the previous case, so that both the rows and the absence checked below
    // come from this run alone.
    VariableCUBE().RemoveVariable("VIRT_ACCOUNT");
    QString caption;
    // Must exist before Run, since ShowModal does not return until something closes the form. Any
    // other modal form is cancelled so that the test cannot hang on it.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmMonitEnr*>(&AForm);
      if (!w) return AForm.SetModalResult(mrCancel);
      UiTest::ProcessEvents();
      caption = w->Caption();
      // Charge types of one and of three characters beside the demo's.
      EXPECT_GT(w->ocbChargeTypes->Items().Count(), 0);
      w->ocbChargeTypes->Clear();
      w->ocbChargeTypes->AddItem(QStringLiteral("Czesne"), QStringLiteral("13"));
      w->ocbChargeTypes->AddItem(QStringLiteral("Opłata za akademik"), QStringLiteral("7"));
      w->ocbChargeTypes->AddItem(QStringLiteral("Opłata egzaminacyjna"), QStringLiteral("105"));
      const QString key = QString::fromLatin1(c.Key);
      // The positions follow the order of the AddItem calls above; the SelectedKey check catches a
      // list that arranges its items otherwise.
      w->ocbChargeTypes->SetItemIndex(key == "13" ? 0 : key == "7" ? 1 : 2);
      EXPECT_EQ(w->ocbChargeTypes->SelectedKey(), key);
      if (QString::fromLatin1(c.Key) == "7") Grab(AForm, "TfrmMonitEnr-chargetype");
      w->btnOK->Click();
    });
    // The type is given in lower case and the title in quotes; the caption is expected without
    // them.
    EXPECT_EQ(Run({"TYPE=konta_wirtualne", "WINTITLE=\"Konta kandydatów\""}), c.Ok);
    EXPECT_EQ(caption, "Konta kandydatów");
    if (!c.Ok) {
      EXPECT_EQ(Msgs->Boxes(), QStringList{"error: UWAGA: Próba wydrukowania kont wirtualnych dla typu opłaty o kodzie "
                                           "dłuższym niż 2 znaki!"});
      // A refused code must leave no list at all. StoreRows could not show that, as it returns the
      // same empty result for a missing list and an empty one.
      EXPECT_EQ(VariableCUBE().FindVariable("VIRT_ACCOUNT"), nullptr);
    } else {
      EXPECT_EQ(StoreRows("VIRT_ACCOUNT"), c.Accounts);
      EXPECT_EQ(VariableCUBE().FindVariable("VIRT_ACCOUNT")->GroupName(), "VARGRP_ENR_MONIT");
    }
  }
  // Cancel stops the run.
  UiTest::ModalResponder cancel([](TCustomForm& AForm) { AForm.SetModalResult(mrCancel); });
  EXPECT_FALSE(Run({"TYPE=KONTA_WIRTUALNE"}));
}

TEST_P(MonitEnrServerTest, AccountsOfEveryTypeSideBySideAndOfAnyType) {
  // The reverse of the order in the previous test, which shows that rows follow the ID list and
  // not the order of the database.
  PutRows("ID", {Other, Cand});
  ASSERT_TRUE(Run({"TYPE=KONTA_WIRTUALNE2"}));
  // One list for each charge type, with an empty row for a candidate who has no account of that
  // type: Other has none of type 07.
  EXPECT_EQ(StoreRows("KONTO_07"), (QStringList{"", "12 10203040 0099010700000101"}));
  EXPECT_EQ(StoreRows("KONTO_13"), (QStringList{"56 10203040 0099021300000102", "34 10203040 0099011300000101"}));
  ASSERT_TRUE(Run({"TYPE=KONTA_WIRTUALNE3"}));
  // The newest account of any type.
  EXPECT_EQ(StoreRows("VIRT_ACCOUNT"), (QStringList{"56 10203040 0099021300000102", "34 10203040 0099011300000101"}));
}

TEST_P(MonitEnrServerTest, ExamPointsInBatchesTheAnnexedResultWinning) {
  QStringList ids{Cand}, gcse{DirectValue("SELECT GCSE_TYPE FROM E_STUDENTS WHERE ID = " + Cand)};
  // Adds 2499 made-up ids to the real candidate, all with the same school-leaving type, to force
  // more than one batch.
  for (int i = 1; i < 2500; ++i) {
    ids << QString::number(5000000 + i);
    gcse << gcse.front();
  }
  PutRows("ID", ids);
  // One row short, 2499 against 2500. The lists are paired by position, so the run must refuse
  // them.
  PutRows("GCSE_TYPE", gcse.mid(1));
  EXPECT_FALSE(Run({"TYPE=REKR_PUNKTY_EGZ"}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"error: TfrmMonitEnr.PrepareExamPoints -> Różne ilości danych ID i GCSE_TYPE!"});
  PutRows("GCSE_TYPE", gcse);
  // Leaves only the requests of the next run to be counted.
  ClearLog();
  ASSERT_TRUE(Run({"TYPE=REKR_PUNKTY_EGZ"}));
  int angRequests = 0;
  for (const TLogged& l : Log()) {
    if (l.Body.contains("FROM ENR_POINTS P LEFT JOIN V_EXAMS", Qt::CaseInsensitive) && l.Body.contains("'ANG'"))
      ++angRequests;
  }
  // 2500 ids take three requests; batches of 1000, for instance, go as 1000, 1000 and 500. Another
  // batch size may change this count.
  EXPECT_EQ(angRequests, 3);
  const QStringList ang = StoreRows("ANG");
  ASSERT_EQ(ang.size(), 2500);
  // The annexed 72.5 wins over the normal 40 and is printed with a decimal comma.
  EXPECT_EQ(ang[0], "72,5");
  EXPECT_EQ(StoreRows("ANG_KREM")[0], "70");
  // Upper case evens out how the two databases spell a true flag.
  EXPECT_EQ(StoreRows("ANG_ANX")[0].toUpper(), "T");
  EXPECT_EQ(StoreRows("ANG_USED")[0].toUpper(), "T");
  // An id without any result still gets a row, with N on both databases although Postgres stores
  // its false as f. Index 2499 checks the end of the last batch.
  EXPECT_EQ(StoreRows("ANG_USED")[1], "N");
  EXPECT_EQ(StoreRows("ANG_OBL")[2499], "N");
}

TEST_P(MonitEnrServerTest, AllExamResultsAsRowsAHostileSortGivingTheDefaultOrder) {
  PutRows("ID", {Cand});
  PutRows("GCSE_TYPE", {DirectValue("SELECT GCSE_TYPE FROM E_STUDENTS WHERE ID = " + Cand)});
  // Counts the expected rows with a join of its own, so the test holds whatever other results the
  // candidate has.
  const QString points = DirectValue("SELECT COUNT(*) FROM ENR_POINTS P JOIN V_EXAMS E ON P.CD_EXAM_NAME = E.CD_EXAM_NAME "
                                     "AND P.CD_EXAM_TYPE = E.CD_EXAM_TYPE JOIN E_STUDENTS S ON S.ID = P.ENR_CAND_ID AND "
                                     "S.GCSE_TYPE = E.CD_GCSE_TYPE WHERE S.ID = " + Cand);
  ASSERT_TRUE(Run({"TYPE=REKR_PUNKTY_EGZ2", "sort=P.POINTS DESC"}));
  QStringList got = StoreRows("POINTS");
  EXPECT_EQ(QString::number(got.size()), points);
  // Unlike the column kind above, this one keeps the decimal point.
  EXPECT_EQ(got.value(0), "72.5");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_EQ(StoreRows("S_ID").value(0), Cand);
  EXPECT_EQ(StoreRows("ID"), QStringList{Cand}) << "the key is no list of its own";
  // The rows' own lists replaced the inputs (GCSE_TYPE among them).
  PutRows("ID", {Cand});
  PutRows("GCSE_TYPE", {"1"});
  ClearLog();
  // The run still succeeds, because an unacceptable sort is replaced and not reported. The logged
  // request shows the default order, and the count at the end shows that the results were not
  // deleted.
  ASSERT_TRUE(Run({"TYPE=REKR_PUNKTY_EGZ2", "sort=P.POINTS; DELETE FROM ENR_POINTS"})) << Msgs->Boxes().join(u'|').toStdString();
  bool defaultOrder = false;
  for (const TLogged& l : Log())
    if (l.Body.contains("ENR_FOLDER_NO,P.ENR_CAND_ID", Qt::CaseInsensitive)) defaultOrder = true;
  EXPECT_TRUE(defaultOrder);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = " + Cand).toInt() > 0, true);
}

TEST_P(MonitEnrServerTest, SurveyAnswersAndTheirSummary) {
  PutRows("CAND_REGNO", {"261001", "261002", "261003"});
  ASSERT_TRUE(Run({"TYPE=REJ_ANKIETA"})) << Msgs->Boxes().join(u'|').toStdString();
  const QStringList texts = StoreRows("RS_Q_TXT");
  EXPECT_TRUE(texts.contains("Ile masz rodzeństwa?"));
  EXPECT_TRUE(StoreRows("RS_GR_DESCR").contains("Pytania ogólne o kandydacie"));
  EXPECT_TRUE(StoreRows("RS_ANS_DIC").contains("tak"));
  // The lists run in parallel, one row per answer, so the registration numbers must be as many as
  // the question texts.
  EXPECT_EQ(StoreRows("RS_REGNO").size(), texts.size());
  // Uses the CAND_REGNO list still in the store from the run above.
  ASSERT_TRUE(Run({"TYPE=REJ_PODS_ANKIETY"})) << Msgs->Boxes().join(u'|').toStdString();
  QStringList summary;
  const QStringList q = StoreRows("SA_Q_TXT"), a = StoreRows("SA_ANS_TXT"), n = StoreRows("SA_ANS_NUM");
  // Joins the three parallel lists into lines such as "Ile masz rodzeństwa? = 2 x1", so that a
  // question, its answer and its count are checked together and in no fixed order.
  for (int i = 0; i < q.size(); ++i) summary << q[i] + " = " + a.value(i) + " x" + n.value(i);
  EXPECT_TRUE(summary.contains("Skąd wiesz o uczelni? = Od znajomych x2")) << summary.join('|').toStdString() << Msgs->Boxes().join(u'|').toStdString();
  EXPECT_TRUE(summary.contains("Czy potrzebujesz akademika? = tak x2")) << summary.join('|').toStdString();
  EXPECT_TRUE(summary.contains("Ile masz rodzeństwa? = 2 x1")) << summary.join('|').toStdString();
  // An answer code without a name is left out.
  EXPECT_EQ(a.count("3"), 0);
  // A list with no matching survey and a missing list both end the run without OK.
  PutRows("CAND_REGNO", {"999"});
  EXPECT_FALSE(Run({"TYPE=REJ_ANKIETA"}));
  VariableCUBE().RemoveVariable("CAND_REGNO");
  EXPECT_FALSE(Run({"TYPE=REJ_PODS_ANKIETY"}));
}

TEST_P(MonitEnrServerTest, DeclaredMajorsOfCandidatesWithMoreThanOne) {
  // This kind takes no candidate list: the semester and the recruitment in the store choose whom
  // to print.
  VariableCUBE().AddVariableString("ENR_SEM", "20261");
  VariableCUBE().AddVariableString("ENR_RECR", "2");
  ASSERT_TRUE(Run({"TYPE=REKR_KIERUNKI_DEKLARACJE", "SEPARATOR=\", \""})) << Msgs->Boxes().join(u'|').toStdString();
  EXPECT_EQ(StoreRows("REGNO"), QStringList{"262001"});
  EXPECT_EQ(StoreRows("PREFERENCES"), QStringList{"3"});
  const QString names = StoreRows("MAJORS_NAMES").value(0);
  const QString shorts = StoreRows("MAJORS_SHORTS").value(0);
  EXPECT_TRUE(names.startsWith("1. ")) << names.toStdString();
  EXPECT_TRUE(names.contains(", 2. ") && names.contains(", 3. ")) << names.toStdString();
  // Two separators mean three majors, in step with the 3 in PREFERENCES.
  EXPECT_EQ(shorts.count(", "), 2) << shorts.toStdString();
  EXPECT_EQ(VariableCUBE().FindVariable("MAJORS_NAMES")->GroupName(), "VARGRP_PREF");
  // Without a recruitment the semester alone decides; with a default separator.
  VariableCUBE().RemoveVariable("ENR_RECR");
  ASSERT_TRUE(Run({"TYPE=REKR_KIERUNKI_DEKLARACJE"}));
  EXPECT_TRUE(StoreRows("MAJORS_NAMES").value(0).contains("{@}2. "));
  // Candidates who declared one major only: nothing to print.
  DirectOk("UPDATE REG_PREFERENCE SET DELETED = '" + True() + "' WHERE CAND_REGNO = '262001' AND SEQ > 1");
  Msgs->Clear();
  EXPECT_FALSE(Run({"TYPE=REKR_KIERUNKI_DEKLARACJE"}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Brak danych do wydruku! Lista [b]wyników[/b] jest pusta."});
}

TEST_P(MonitEnrServerTest, AnUnknownKindAndTheUnavailableRecountCancel) {
  EXPECT_FALSE(Run({"TYPE=NIC"}));
  EXPECT_FALSE(Run({"TYPE=REKR_PUNKTY_VQZ"}));
  // Fatal on purpose, as the boxes are read by index below. Both runs end the same way, so only
  // the messages tell an unknown kind from an unavailable one.
  ASSERT_EQ(Msgs->Boxes().size(), 2);
  EXPECT_EQ(Msgs->Boxes()[0], "warning: Nie zainicjowano poprawnie wydruku (złe użycie znacznika <MONIT_ENR>)");
  EXPECT_TRUE(Msgs->Boxes()[1].startsWith("info: Funkcja przeliczania punktów"));
}

}  // namespace

// Runs each TEST_P once per database; the plain name test above needs none and runs once.
INSTANTIATE_TEST_SUITE_P(Db, MonitEnrServerTest, ::testing::Bool(), LoggedInTest::Name);
