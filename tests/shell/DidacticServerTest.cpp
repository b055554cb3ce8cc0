// The didactic helpers against the stand-in server on both databases: unit
// codes, meetings and teachers, group sets, semester-header deletion, the
// unit deletion command and the course-entry command with its retry.

#include "Components/monit/Monit.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// The rows made for this semester can be deleted by SEM alone, which is how TearDown finds most of
// them.
constexpr const char* kSem = "20991";

// Works against the test server and writes its rows straight to the database, so the helpers under
// test are not needed to prepare their own data. The clean-up goes by semester and code prefix;
// rows with other keys would stay behind.
class DidacticServerTest : public LoggedInTest {
protected:
  void TearDown() override {
    // The hooks outlive a test, and the lambdas set in them refer to its local variables. They are
    // dropped here because TearDown also runs after a failed assertion has left the test early.
    SetGroupSetHooks(nullptr, nullptr);
    SetDidRecErrorHook(nullptr);
    if (Server) {
      for (const char* t : {"D_UNITS", "D_UTSDAY", "D_UTSTCH", "D_STDSEM", "D_COURSES"})
        Direct(QString("DELETE FROM %1 WHERE SEM=%2").arg(t, kSem));
      // Temporary codes are also added under another semester, which the loop above does not
      // reach.
      Direct("DELETE FROM D_UNITS WHERE CODE LIKE 'XXX%'");
      // The members go before the sets they name. The prefix also catches the set "TGX+TGY", which
      // the tool makes itself.
      Direct("DELETE FROM D_GRPSETDEF WHERE GRPSET_CD LIKE 'TG%'");
      Direct("DELETE FROM D_GRPSET WHERE CODE LIKE 'TG%'");
    }
    // Comes last, since the deletes above still need the server and the connection of the base.
    LoggedInTest::TearDown();
  }
  void AddUnit(const QString& ACode, const QString& ASem = kSem) {
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, DUNV, DFAC, DINS) VALUES ('%1', %2, 1, 1, 0)").arg(ACode, ASem));
  }
  // Writes the head row first, then one member row for each group. The name is the same as the
  // code.
  void AddGroupSet(const QString& ACode, const QStringList& AGroups) {
    DirectOk(QString("INSERT INTO D_GRPSET (CODE, NAME) VALUES ('%1', '%1')").arg(ACode));
    for (const QString& g : AGroups)
      DirectOk(QString("INSERT INTO D_GRPSETDEF (GRPSET_CD, GRP_CD) VALUES ('%1', '%2')").arg(ACode, g));
  }
};

TEST(UnitCodeSuffix, RaisesTheLastCharacterWithCarries) {
  const struct {
    const char *From, *To;
  } cases[] = {
      {"009", "010"}, {"019", "020"}, {"998", "999"}, {"999", ""},   // numbers: three digits, none past 999
      {"0Z9", "1A0"}, {"AZZ", "BAA"}, {"A9B", "A9C"}, {"Z99", "A00"},  // text: 9->0 and Z->A carry
      {"AB ", "AB1"},                                                  // a blank becomes "1"
  };
  // The carry runs from the right: in "0Z9" the 9 turns to 0, the Z to A and the 0 to 1, which
  // gives "1A0". Text wraps when the first character carries, "Z99" to "A00", but the number 999
  // has no successor and gives an empty string.
  for (const auto& c : cases) EXPECT_EQ(NextUnitCodeSuffix(c.From), QString(c.To)) << c.From;
}

TEST_P(DidacticServerTest, NextUnitCodeFromTheGreatestOrTheGivenCode) {
  AddUnit("ABC009");
  AddUnit("XXX999");  // temporary codes never count as the greatest
  QString code;
  EXPECT_EQ(TOOL_GetNextUnitCode(kSem, "", code), "ABC010");
  // A given code is raised instead of the greatest one in the semester.
  EXPECT_EQ(TOOL_GetNextUnitCode(kSem, "ABC0Z9", code), "ABC1A0");
  EXPECT_EQ(TOOL_GetNextUnitCode(kSem, "ABC01", code), "") << "a base of five characters";
  // ABC010..ABC019 taken: ten tries find nothing.
  for (int n = 10; n <= 19; ++n) AddUnit(QString("ABC0%1").arg(n));
  // The tries are ABC010 to ABC019, all taken. ABC020 is free but would be the eleventh, so the
  // result is empty.
  EXPECT_EQ(TOOL_GetNextUnitCode(kSem, "ABC009", code), "");
  EXPECT_EQ(code, "");
  AddUnit("ABC021");
  // Starting one code later, the tenth try is ABC020. The taken ABC021 shows that the search goes
  // on from the given code and not from the greatest one.
  EXPECT_EQ(TOOL_GetNextUnitCode(kSem, "ABC010", code), "ABC020") << "the first free one after taken ones";
}

TEST_P(DidacticServerTest, TemporaryCodesFromTheTopInAnySemester) {
  QString code;
  EXPECT_EQ(TOOL_GetFreeTempUnitCode(code), "XXX999");
  // Another semester than the rest of the tests use: a temporary code taken there is taken
  // everywhere.
  AddUnit("XXX999", "20251");
  EXPECT_EQ(TOOL_GetFreeTempUnitCode(code), "XXX998");
  // With XXX999 from above, all fifty codes from 950 to 999 are now in use. The search ends with
  // an empty code and one error naming the lower limit.
  for (int n = 950; n <= 998; ++n) AddUnit(QString("XXX%1").arg(n));
  EXPECT_EQ(TOOL_GetFreeTempUnitCode(code), "");
  ASSERT_EQ(Msgs->Of("error").size(), 1);
  EXPECT_TRUE(Msgs->Of("error")[0].contains("XXX-950")) << Msgs->Of("error")[0].toStdString();
}

TEST_P(DidacticServerTest, NewUnitGetsThePlannerDefaults) {
  ASSERT_TRUE(TOOL_InsertNewUnit(kSem, "XXX999", "TGSET"));
  // The course code is blank (a CHAR column: blank-padded, trimmed here).
  EXPECT_EQ(DirectValue(QString("SELECT NMIN || '/' || NMAX || '/' || MAXASS || '/' || GRPSET_DEST || '/' || "
                                "TRIM(OFR_CD) || '|' FROM D_UNITS WHERE SEM=%1 AND CODE='XXX999'")
                            .arg(kSem)),
            "12/30/30/TGSET/|");
  // Compares with a blank to prove that the column holds one and not NULL, which would never equal
  // it.
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_UNITS WHERE SEM=%1 AND CODE='XXX999' AND OFR_CD = ' '").arg(kSem)),
            "1");
  // An empty group set must be stored as NULL, not as an empty text.
  ASSERT_TRUE(TOOL_InsertNewUnit(kSem, "XXX998", ""));
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_UNITS WHERE CODE='XXX998' AND GRPSET_DEST IS NULL")), "1");
}

TEST_P(DidacticServerTest, MeetingsAndTeachersAddedOnceWithErrorsReported) {
  // 0 added, 2 already there, 1 an error reply (a parity that is no number).
  EXPECT_EQ(TOOL_AddUnitMeeting(kSem, "ABC009", "1", "", "S101", "1", "2", "08:00", "09:30", "", "r"), 0);
  // Room, end time and the last text differ from the call above and the reply is still 2, so none
  // of them makes it another meeting.
  EXPECT_EQ(TOOL_AddUnitMeeting(kSem, "ABC009", "1", "", "S102", "1", "2", "08:00", "10:00", "", ""), 2);
  EXPECT_EQ(TOOL_AddUnitMeeting(kSem, "ABC009", "2", "", "S101", "5", "0", "08:00", "09:30", " 2099-11-03 ", ""), 0);
  EXPECT_EQ(TOOL_AddUnitMeeting(kSem, "ABC009", "2", "", "S101", "5", "0", "08:00", "09:30", "2099-11-10", ""), 0)
      << "another date is another meeting";
  EXPECT_EQ(TOOL_AddUnitMeeting(kSem, "ABC009", "1", "", "S101", "x", "2", "11:00", "12:30", "", ""), 1);
  EXPECT_EQ(TOOL_AddUnitTeacher(kSem, "ABC009", "T001", "30", "1"), 0);
  EXPECT_EQ(TOOL_AddUnitTeacher(kSem, "ABC009", "T001", "15", "1"), 2);
  EXPECT_EQ(TOOL_AddUnitTeacher(kSem, "ABC009", "T002", "abc", "1"), 1);

  QString id;
  EXPECT_EQ(TOOL_FindUnitMeetingID(kSem, "ABC009", "2", id, "", "08:00", "09:30"),
            DirectValue(QString("SELECT ID FROM D_UTSDAY WHERE SEM=%1 AND DOW=2").arg(kSem)));
  // A dated meeting is found by its date, with 0 for the weekday; the one above is found by its
  // weekday, with an empty date.
  EXPECT_EQ(TOOL_FindUnitMeetingID(kSem, "ABC009", "0", id, "2099-11-10", "08:00", "09:30"),
            DirectValue(QString("SELECT ID FROM D_UTSDAY WHERE SEM=%1 AND UDATE='2099-11-10'").arg(kSem)));
  // A meeting that is not found gives "-1" and not an empty string.
  EXPECT_EQ(TOOL_FindUnitMeetingID(kSem, "ABC009", "4", id, "", "08:00", "09:30"), "-1");

  // The unit row appears only now: the meetings and teachers above were added without one.
  AddUnit("ABC009");
  // Taken in order: the first delete is answered No, the second Yes. The third call passes false
  // and needs no answer.
  Msgs->Answers = {false, true};
  EXPECT_FALSE(TOOL_DeleteUnitTeacher(kSem, "ABC009", "T001", true)) << "answered No";
  EXPECT_TRUE(TOOL_DeleteUnitTeacher(kSem, "ABC009", "T001", true));
  EXPECT_FALSE(TOOL_DeleteUnitTeacher(kSem, "ABC009", "T001", false)) << "no row left";
  // The ID is read before the delete, because afterwards there is no row left to look it up by.
  const QString meeting = DirectValue(QString("SELECT ID FROM D_UTSDAY WHERE SEM=%1 AND DOW=2").arg(kSem));
  EXPECT_TRUE(TOOL_DeleteUnitMeeting(kSem, "ABC009", meeting, false));
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_UTSDAY WHERE ID=%1").arg(meeting)), "0");
}

TEST_P(DidacticServerTest, UnitDeletionAsksThenSendsTheKeyToTheServer) {
  AddUnit("ABC009");
  // Any request of command 08 gets this reply, whose second part is the number of deleted units.
  Script("08", "*", "OK{#}3{#}");
  Msgs->Answers = {false};
  EXPECT_FALSE(TOOL_DeleteDidUnit("ABC009", kSem, true));
  EXPECT_TRUE(Log("08").isEmpty()) << "nothing sent after No";
  Msgs->Answers = {true};
  EXPECT_TRUE(TOOL_DeleteDidUnit("ABC009", kSem, true));
  ASSERT_EQ(Log("08").size(), 1);
  EXPECT_TRUE(Log("08")[0].Body.contains(QString(kSem) + "{$}ABC009")) << Log("08")[0].Body.toStdString();
  // Drops the first reply, so that the next request gets the one with a count of 0. An OK with
  // nothing deleted still has to give false.
  Server->Control("script-clear");
  Script("08", "*", "OK{#}0{#}");
  EXPECT_FALSE(TOOL_DeleteDidUnit("ABC009", kSem, false)) << "the server deleted nothing";
}

TEST_P(DidacticServerTest, FrameHeadsAndOfferFormHours) {
  EXPECT_TRUE(TOOL_DidFrmHeadExists("RAM01"));
  EXPECT_FALSE(TOOL_DidFrmHeadExists("NIEMA"));
  EXPECT_FALSE(TOOL_DidFrmHeadExists("  "));
  EXPECT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_EQ(TOOL_GetDefaultFrmHead("1"), "RAM02") << "the default one first";
  EXPECT_EQ(TOOL_GetDefaultFrmHead(" "), "");
  // Sets a known value first. The result is compared as a number, because the text of a decimal
  // may differ between the databases.
  DirectOk("UPDATE D_OFRFRM SET HR=45 WHERE OFR_CD='MAT01' AND CODE=1");
  QString hours;
  EXPECT_EQ(TOOL_GetOfferFormHours("MAT01", "1", hours).toDouble(), 45.0);
  EXPECT_EQ(TOOL_GetOfferFormHours("MAT01", "9", hours), "");
}

TEST_P(DidacticServerTest, GroupSetOfExactlyTheGroupsOrChosenOrMade) {
  AddGroupSet("TGAB", {"GA", "GB"});
  AddGroupSet("TGABC", {"GA", "GB", "GC"});
  // Starts as true, so the check below proves that the call resets it when an exact set is found.
  bool chosen = true;
  QString code;
  // The order of the groups does not matter, and TGAB wins although TGABC holds both groups too.
  EXPECT_EQ(TOOL_FindGroupSetForGroups({"GB", "GA"}, chosen, code), "TGAB");
  EXPECT_FALSE(chosen);

  // Only wider sets: the planner's dialog is offered them.
  QString offered;
  // Stands in for the dialog: it records the sets on offer and picks one. GC alone is a member of
  // TGABC only, so no exact set exists.
  SetGroupSetHooks(
      [&](const QStringList&, const QString& ASets, QString& ACode) {
        offered = ASets;
        ACode = "TGABC";
        return true;
      },
      nullptr);
  EXPECT_EQ(TOOL_FindGroupSetForGroups({"GC"}, chosen, code), "TGABC");
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(offered.startsWith("TGABC{#}")) << offered.toStdString();
  SetGroupSetHooks([](const QStringList&, const QString&, QString&) { return false; }, nullptr);
  // Cancelling gives this marker, which keeps it apart from the empty result for an empty group
  // list.
  EXPECT_EQ(TOOL_FindGroupSetForGroups({"GC"}, chosen, code), "*cancel*");

  // No set holds them: one is made at once.
  EXPECT_EQ(TOOL_FindGroupSetForGroups({"TGX", "TGY"}, chosen, code), "TGX+TGY");
  EXPECT_TRUE(chosen);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_GRPSETDEF WHERE GRPSET_CD='TGX+TGY'"), "2");
  EXPECT_EQ(TOOL_FindGroupSetForGroups({}, chosen, code), "");
}

TEST_P(DidacticServerTest, HeaderWithCourseEntriesIsRefusedBeforeAnyQuestion) {
  DirectOk(QString("INSERT INTO D_STDSEM (ALBUM, UNV, DEGNO, SEM, SEMNO) VALUES ('100000', 1, 1, %1, 3)").arg(kSem));
  // The deletion mark is a boolean on Postgres and a letter on the other database, N for a live
  // entry and T for a deleted one.
  DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, UNV, ALBUM, DEGNO, DEL) VALUES (1, %1, 1, '100000', 1, %2)")
               .arg(kSem, Postgres() ? "false" : "'N'"));
  EXPECT_FALSE(TOOL_DeleteSemesterHeader(kSem, "1", "100000", "1", "3", "3"));
  // The refusal has to come before the question, so that nobody confirms a delete that cannot
  // happen.
  EXPECT_EQ(Msgs->Of("question"), QStringList());
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning")[0].contains("istnieją wpisy"));
  EXPECT_FALSE(TOOL_DeleteSemesterHeader(kSem, "0", "100000", "1", "3", "3")) << "university 0";

  // A deleted entry does not hold the header: the question, then the delete.
  Direct(QString("UPDATE D_COURSES SET DEL=%1 WHERE SEM=%2").arg(Postgres() ? "true" : "'T'", kSem));
  // Clears the earlier warnings and questions, so the count below belongs to this call alone.
  Msgs->Clear();
  Msgs->Answers = {true};
  EXPECT_TRUE(TOOL_DeleteSemesterHeader(kSem, "1", "100000", "1", "3", "4"));
  EXPECT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_STDSEM WHERE SEM=%1").arg(kSem)), "0");
}

TEST_P(DidacticServerTest, CourseEntryRefusedThenRetriedWithTheIgnoredCodes) {
  // Answer 0 for this entry: the resent request carries the run's list, then
  // the entry's own code; the run's list stays as it was.
  Script("17", "*", "ERROR{#}Z000:{$}Z003:MAT01{#}", true);
  // Answers only a request that ends with the run's list followed by the entry's own code, so the
  // OK depends on the resent list being right.
  Script("17", "*{#}Z001:{$}Z003:", "OK{#}");
  QStringList shown;
  // Stands in for the error dialog. It adds a code to the list for this entry only and answers 0
  // to send again. A second call would answer 4, which ends the entry instead of repeating it
  // without end.
  SetDidRecErrorHook([&](TComponent*, bool ACourse, const QString& AReply, const QStringList& AValues, bool, bool,
                         QString&, QString& AOnce) {
    shown << AReply;
    EXPECT_FALSE(ACourse);
    EXPECT_EQ(AValues.value(4), "ABC009");
    AOnce += "{$}Z003:";
    return shown.size() == 1 ? 0 : 4;
  });
  QString params = "Z001:";
  const QStringList values{"1", "100000", "1", kSem, "ABC009", ""};
  // 5 is the result of an entry the server accepted, here on the second request.
  EXPECT_EQ(TOOL_RunCourseEnrollment(nullptr, false, "7", params, false, false, values), 5);
  ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
  EXPECT_TRUE(shown[0].contains("Z003:")) << shown[0].toStdString();
  EXPECT_EQ(params, "Z001:") << "the once-list lives for one entry";
  auto sent = Log("17");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_TRUE(sent[0].Body.startsWith("1{#}7{#}1{#}100000{#}1{#}20991{#}")) << sent[0].Body.toStdString();
  // The last of the values is empty, so two separators stand next to each other before the list of
  // ignored codes.
  EXPECT_TRUE(sent[0].Body.endsWith("{#}ABC009{#}{#}Z001:")) << sent[0].Body.toStdString();
  EXPECT_TRUE(sent[1].Body.endsWith("{#}Z001:{$}Z003:")) << sent[1].Body.toStdString();

  // Answer 1: the code joins the run's list, which the caller keeps.
  Server->Control("script-clear");
  // The log still holds the two requests from above and would spoil the count.
  ClearLog();
  Script("17", "*", "ERROR{#}Z000:{$}Z008:{#}", true);
  Script("17", "*{#}Z008:", "OK{#}");
  SetDidRecErrorHook([&](TComponent*, bool, const QString&, const QStringList&, bool, bool, QString& AIgnore,
                         QString&) {
    AIgnore += "{$}Z008:";
    // The run's list starts empty here, so the appended code brings a leading separator. The three
    // characters of "{$}" are cut off, leaving "Z008:".
    if (AIgnore.startsWith("{$}")) AIgnore.remove(0, 3);
    return 1;
  });
  params.clear();
  EXPECT_EQ(TOOL_RunCourseEnrollment(nullptr, false, "7", params, false, false, values), 5);
  EXPECT_EQ(params, "Z008:");
  sent = Log("17");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_TRUE(sent[1].Body.endsWith("{#}Z008:")) << sent[1].Body.toStdString();

  // The answers that end it, and the answer without the handling (4).
  for (int decision : {2, 3, 4}) {
    // Each turn starts without the replies of the one before, so the decision is the only thing
    // that changes.
    Server->Control("script-clear");
    Script("17", "*", "ERROR{#}B022:brak miejsc{#}");
    SetDidRecErrorHook([&](TComponent*, bool, const QString&, const QStringList&, bool, bool, QString&, QString&) {
      return decision;
    });
    params.clear();
    // The hook's decision comes back unchanged as the result of the run.
    EXPECT_EQ(TOOL_RunCourseEnrollment(nullptr, true, "7", params, false, false, values), decision);
  }
  SetDidRecErrorHook(nullptr);
  Msgs->Clear();
  // Without a hook the result is also 4, but then the message has to be shown here, as nobody else
  // has shown it.
  EXPECT_EQ(TOOL_RunCourseEnrollment(nullptr, true, "7", params, false, false, values), 4);
  EXPECT_FALSE(Msgs->Boxes().isEmpty()) << "the error is shown";
  // A refusal of a check the request skips ends the entry: nothing resent.
  Server->Control("script-clear");
  Script("17", "*", "ERROR{#}Z000:{$}Z008:{#}");
  SetDidRecErrorHook([&](TComponent*, bool, const QString&, const QStringList&, bool, bool, QString&, QString&) {
    // The code refused is already on the ignored list. Asking again could only repeat the same
    // request, so a call of this hook is a failure.
    ADD_FAILURE() << "not asked";
    return 1;
  });
  params = "Z001:{$}Z008:";
  ClearLog();
  Msgs->Clear();
  EXPECT_EQ(TOOL_RunCourseEnrollment(nullptr, true, "7", params, false, false, values), 4);
  EXPECT_EQ(Log("17").size(), 1);
  EXPECT_FALSE(Msgs->Boxes().isEmpty()) << "the server's message is shown";
  SetDidRecErrorHook(nullptr);
  // A value the request cannot carry ends it with the message, nothing sent.
  ClearLog();
  Msgs->Clear();
  // "{#}" separates the parts of a request, so inside a value it would shift everything after it.
  params = "Z001:{#}";
  EXPECT_EQ(TOOL_RunCourseEnrollment(nullptr, true, "7", params, false, false, values), 4);
  EXPECT_TRUE(Log("17").isEmpty());
  EXPECT_EQ(Msgs->Of("error").size(), 1);
}

TEST_P(DidacticServerTest, DidacticUnitNamesPerRowWithoutEmptyOnes) {
  // Released here and again at the end, so the test neither uses a dictionary loaded earlier nor
  // leaves its own behind.
  TPDictionary::Release();
  TVariableCUBE& store = VariableCUBE();
  // One line for each row, read across the three variables: 1/1/1 gives "UD:WMI:IINF", 0/0/0 gives
  // nothing and is left out, and 1/0/0 gives "UD" alone. Three rows therefore make two names.
  store.AddVariableDBList("T_UNV", "1\r\n0\r\n1", "VARGRP_TEST");
  store.AddVariableDBList("T_FAC", "1\r\n0\r\n0", "VARGRP_TEST");
  store.AddVariableDBList("T_INS", "1\r\n0\r\n0", "VARGRP_TEST");
  TOOL_AddDidUnitNamesVariable("T_UNV", "T_FAC", "T_INS", "T_UNITS", "VARGRP_TEST");
  const TVariable* units = store.FindVariable("T_UNITS");
  ASSERT_NE(units, nullptr);
  QStringList rows;
  for (int i = 0; i < units->SL->Count(); ++i) rows << (*units->SL)[i];
  EXPECT_EQ(rows, QStringList({"UD:WMI:IINF", "UD"}));
  // T_UNITS still holds the two names from above, so this also checks that the old value is
  // replaced by an empty one.
  TOOL_AddDidUnitNamesVariable("T_UNV", "T_NONE", "T_INS", "T_UNITS", "VARGRP_TEST");
  EXPECT_EQ(store.FindVariable("T_UNITS")->sValue(), "") << "a source variable missing";
  store.RemoveVariablesInGroup("VARGRP_TEST");
  TPDictionary::Release();
}

TEST_P(DidacticServerTest, NewUnitCodeTypedUntilFreeOrCancelled) {
  QString code;
  // A semester without a name ends the call with a warning before any code is asked for.
  EXPECT_EQ(TOOL_GetNewUnitCode("bad", code), "");
  ASSERT_EQ(Msgs->Of("warning").size(), 1) << "no semester name";
  Msgs->Clear();
  SetSemesterNameHook([](int ACode, QString& AName) {
    AName = ACode == 20991 ? QStringLiteral("2099/2100 zimowy") : QString();
    return ACode == 20991;
  });
  AddUnit("ABC009");
  // The first code is taken by the unit above, the second is free. They also show that the dash is
  // dropped and small letters are raised, "abc-010" becoming "ABC010".
  QStringList typed{"ABC-009", "abc-010"};
  QStringList prompts;
  {
    // Answers each modal form while it lives, hence the block around the calls. The reference cast
    // throws if another form than the expected one opens.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& box = dynamic_cast<TfrmMonit&>(F);
      prompts << box.RichEdit->Text();
      // Once the typed codes are used up the form is answered No. The first call below takes both,
      // so the second one is cancelled at its first prompt.
      if (typed.isEmpty()) {
        F.SetModalResult(mrNo);
        return;
      }
      box.eValue->SetText(typed.takeFirst());
      F.SetModalResult(mrYes);
    });
    EXPECT_EQ(TOOL_GetNewUnitCode(kSem, code), "ABC010");
    ASSERT_EQ(Msgs->Of("warning").size(), 1) << "the taken code";
    EXPECT_TRUE(Msgs->Of("warning")[0].contains("<b>ABC-009</b>")) << Msgs->Of("warning")[0].toStdString();
    // One prompt for each typed code. Checked before the next call, which adds a prompt of its
    // own.
    EXPECT_EQ(prompts.size(), 2);
    EXPECT_EQ(TOOL_GetNewUnitCode(kSem, code), "") << "cancelled";
  }
  // Reset here, as TearDown does not clear this hook.
  SetSemesterNameHook(nullptr);
}

TEST_P(DidacticServerTest, SemesterNamesComeFromTheSemesterDictionaryOnceInstalled) {
  InstallSemesterNames();
  EXPECT_EQ(TOOL_GetSemesterName(20241), "2024/2025 zimowy");
  EXPECT_EQ(TOOL_GetSemesterNameStr("20242"), "2024/2025 letni");
  EXPECT_EQ(TOOL_GetSemesterName(20993), "???") << "a code the dictionary lacks";
  EXPECT_EQ(TOOL_GetSemesterNameStr("zima"), "???") << "no number";
  SetSemesterNameHook(nullptr);
  // The same code had a name above, so the names come through the hook alone, and without it each
  // lookup falls back to the question marks.
  EXPECT_EQ(TOOL_GetSemesterName(20241), "???");
}

// Runs each of these tests twice, once for each database; the parameter selects which.
INSTANTIATE_TEST_SUITE_P(Db, DidacticServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
