// Registration into classes and courses on both databases: the options
// dialog of a run (its two modes, the hidden frame check, nothing checked,
// a cancel), the handling of each refusal the server gives (the questions,
// each check's message in the error dialog answered with each choice, the
// choices a run of one entry or one student cannot offer), and runs through
// the stand-in's "17": an error ignored for the whole run reaching every
// later request, one ignored for one entry forgotten after it, each check
// from its data and skipped when listed, a course's entries one per form.

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/students/taDidRecError.h"
#include "didactics/students/taDidRecOptions.h"
#include "didactics/units/taDidUnitsAE.h"
#include "Components/controls/LigMarkup.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Didactic.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/support/TestEnv.h"

#include <functional>

namespace {

// Kept as text because it is pasted into SQL and into request fields alike. TearDown deletes the
// classes and their teachers by this semester alone, so it has to be one that no other test data
// use.
constexpr const char* kRegistrationSem = "20991";

// Each test starts from students 97001 to 97003 with a semester header each, the course ZAP01 with
// two forms, and the class ZAP-001 of its second form. These rows go in by direct SQL, so the
// registration requests are the only thing under test. Postgres() tells which database a run is
// on, and the SQL literals for booleans follow it.
class RegistrationServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the inserts would run on a half-made fixture.
    if (HasFatalFailure()) return;
    DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (20991, 20991, '2099/2100 zimowy', '20991')");
    DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (20992, 20992, '2099/2100 letni', '20992')");
    // Has to follow the two inserts: the Z009 message is expected to show "2099/2100 letni", a
    // name that comes from the refreshed dictionary.
    TPseudoDicLibrary::Instance().Refresh();
    CreateTASettings();
    // Deliberately not the semester of registration. The options dialog must offer 20992 from
    // here, while the entries name 20991 themselves.
    TASettings()->CurSem = "20992";
    InstallUnitEditor();  // the semesters' names
    InstallRegistrationErrorHandling();
    // The album fills both ALBUM and the name, since %1 occurs twice. Only 97003 gets major 2,
    // which later puts that student outside a class meant for major 1.
    for (int album : {97001, 97002, 97003})
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, REC_KIND) "
                       "VALUES (1, %1, 1, 'Zapisowy%1', 'Jan', '%2', 1, %3, 0, 0, 1)")
                   .arg(album)
                   .arg(album == 97002 ? "K" : "M")
                   .arg(album == 97003 ? 2 : 1));
    // The header of the semester repeats the student's major. Without it the server refuses the
    // entry with Z009, or with B030 when the semester is the current one.
    for (int album : {97001, 97002, 97003})
      DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, SEMNO) VALUES "
                       "(1, %1, 1, %2, 1, %3, 0, 0, 1)")
                   .arg(album)
                   .arg(kRegistrationSem)
                   .arg(album == 97003 ? 2 : 1));
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('ZAP01', 'Zapisy', 'Zap', 1, 1, 0, 3)");
    // Form 1 gets 2 points, 15 hours and closing 1; form 2 gets 3 points, 30 hours and closing 2.
    // The expected texts of later tests are worked out from these figures.
    for (int form : {1, 2})
      DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('ZAP01', %1, %2, %3, %1)")
                   .arg(form)
                   .arg(form + 1)
                   .arg(form * 15));
    // NMAX 0 does not limit the class: entries are accepted with it although Z008 is not listed.
    // Tests of the limit set it to 1.
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, CLOSING, DUNV, DFAC, DINS, NMAX) VALUES "
                     "('ZAP-001', %1, 'ZAP01', 2, 2, 1, 1, 0, 0)")
                 .arg(kRegistrationSem));
    // The second argument fills both MAIN and TEACHES, which makes T001 the main teacher whose
    // code the written entry must carry.
    DirectOk(QString("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN, TEACHES) VALUES ('ZAP-001', %1, 'T001', "
                     "30, 1, %2, %2)")
                 .arg(kRegistrationSem, Postgres() ? "true" : "'T'"));
    // The first field of each registration request. The server refuses a template that is not the
    // session's, so it is read from the session instead of being a constant.
    Template = QString::number(AP::Session().VerTemplCD());
  }
  void TearDown() override {
    // Done outside the check for a server, so the handler installed in SetUp is taken out even
    // when the connection was never made.
    SetDidRecErrorHook(nullptr);
    if (Server) {
      // Marks have to go before the entries: the subquery finds them through D_COURSES and would
      // find nothing once those rows are deleted.
      Direct(QString("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM BETWEEN 97001 AND 97003)"));
      Direct("DELETE FROM D_COURSES WHERE ALBUM BETWEEN 97001 AND 97003");
      Direct("DELETE FROM D_STDSEM WHERE ALBUM BETWEEN 97001 AND 97003");
      Direct("DELETE FROM D_STDGRP WHERE ALBUM BETWEEN 97001 AND 97003");
      Direct("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 97001 AND 97003");
      // Deleting by semester also covers ZAP-002, which one of the tests adds beside the fixture's
      // class.
      Direct(QString("DELETE FROM D_UTSTCH WHERE SEM=%1").arg(kRegistrationSem));
      Direct(QString("DELETE FROM D_UNITS WHERE SEM=%1").arg(kRegistrationSem));
      Direct("DELETE FROM D_OFRFRM WHERE OFR_CD='ZAP01'");
      Direct("DELETE FROM D_OFFER WHERE CODE='ZAP01'");
      Direct("DELETE FROM D_MJRSETDEF WHERE MJRSET_CD='ZAPM'");
      Direct("DELETE FROM D_MJRSET WHERE CODE='ZAPM'");
      Direct("DELETE FROM D_GRPSETDEF WHERE GRPSET_CD='ZAPG'");
      Direct("DELETE FROM D_GRPSET WHERE CODE='ZAPG'");
      Direct("DELETE FROM DIC_SEM WHERE CD IN (20991, 20992)");
    }
    // The dictionary is a shared instance, so it is read again after the two semesters are deleted
    // and does not carry them into the next test.
    TPseudoDicLibrary::Instance().Refresh();
    FreeTASettings();
    DidListTest::TearDown();
  }
  // The middle part of a request: university, album, degree number, semester, code and extra. The
  // template goes before it and the list of ignored codes after it, so Entry(97001) becomes
  // template, 1, 97001, 1, 20991, ZAP-001, an empty extra and then the list.
  QStringList Entry(int AAlbum, const QString& ACode = "ZAP-001", const QString& AExtra = "") const {
    return {"1", QString::number(AAlbum), "1", kRegistrationSem, ACode, AExtra};
  }
  // Counts rows whatever their DEL flag and returns the number as text, so it is compared with "1"
  // or "0" and not with an integer.
  QString EntryCount(int AAlbum) {
    return DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM=%1 AND SEM=%2").arg(AAlbum).arg(kRegistrationSem));
  }
  QString Template;
};

// ---------------------------------------------------------------- options

TEST_P(RegistrationServerTest, OptionsDialogModesHiddenFrameCheckAndCancel) {
  struct TCase {
    const char* Mode;
    bool HideFrame;
    std::vector<int> Check;  // boxes checked, 1..9
    std::vector<int> Shown;  // boxes shown, in their order from the top
    const char* Caption;
    bool Cancel;
    // Codes of the checked boxes joined by {$}. Mode 2 puts the chosen semester and {#} in front,
    // even when nothing is checked; a cancel gives the text "NULL", which differs from the empty
    // result of an unchecked mode 1.
    const char* Result;
  };
  // Box n gives the code Z00n, so boxes 3 and 5 in mode 1 give "Z003:{$}Z005:", and boxes 2 and 9
  // in mode 2 give "20992{#}Z002:{$}Z009:". Mode 2 shows only boxes 1 to 5 and 9, and hiding the
  // frame check takes box 4 out of either mode.
  const TCase cases[] = {
      {"1", false, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "Dydaktyka: opcje zapisu studentów na zajęcia", false, ""},
      {"1", false, {1, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "Dydaktyka: opcje zapisu studentów na zajęcia", false,
       "Z001:{$}Z008:"},
      {"1", true, {3, 5}, {1, 2, 3, 5, 6, 7, 8, 9}, "Dydaktyka: opcje zapisu studentów na zajęcia", false,
       "Z003:{$}Z005:"},
      {"2", false, {}, {1, 2, 3, 4, 5, 9}, "Dydaktyka: opcje zapisu studentów na kursy", false, "20992{#}"},
      {"2", true, {2, 9}, {1, 2, 3, 5, 9}, "Dydaktyka: opcje zapisu studentów na kursy", false, "20992{#}Z002:{$}Z009:"},
      {"1", false, {1}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "Dydaktyka: opcje zapisu studentów na zajęcia", true, "NULL"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mode) + (c.HideFrame ? " hidden frame " : " ") + c.Result);
    // The dialog is modal, so the responder must exist before GetEnrollOptions is called; it
    // inspects the form and presses a button while that call is waiting.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& f = dynamic_cast<TfrmDidGetRecOptions&>(AForm);
      EXPECT_EQ(f.Caption(), c.Caption);
      EXPECT_EQ(f.lInfo->Caption(), "Ignoruj podczas zapisów następujące błędy :");
      // Only mode 2 shows the semester, yet its key is expected to be the current semester in both
      // modes.
      EXPECT_EQ(f.ocbSem->Visible(), QString(c.Mode) == "2");
      EXPECT_EQ(f.ocbSem->SelectedKey(), "20992");
      EXPECT_LE(f.ocbSem->DropDownCount(), 12);
      // The shown boxes stand one under another from the top, in order.
      int top = -1;
      QList<int> shown;
      for (int i = 0; i < 9; ++i) {
        // Also proves that nothing is remembered between runs, because earlier cases have checked
        // boxes in their own dialogs.
        EXPECT_FALSE(f.ocbErr[i]->Checked());
        if (f.ocbErr[i]->Visible()) shown << i + 1;
      }
      // The loop below indexes c.Shown by the position in the list found, so the two lengths have
      // to agree first.
      ASSERT_EQ(shown.size(), int(c.Shown.size()));
      for (int k = 0; k < shown.size(); ++k) {
        EXPECT_EQ(shown[k], c.Shown[size_t(k)]);
        const int t = f.ocbErr[shown[k] - 1]->Top();
        EXPECT_GT(t, top);
        // The step stays 22 across a hidden box: with the frame check hidden, box 5 stands 22
        // below box 3 and leaves no gap.
        if (k > 0) EXPECT_EQ(t - top, 22) << "box " << shown[k] << " takes the place above it";
        top = t;
      }
      for (int box : c.Check) f.ocbErr[box - 1]->SetChecked(true);
      // One picture per database, taken after the boxes are checked and before the button closes
      // the form.
      if (QString(c.Mode) == "2" && c.HideFrame)
        UiTest::GrabToPng(&f, TestEnv::BinaryDir() + QString("/tests/didactics/rec-options-%1.png").arg(Postgres() ? "pg" : "fb"));
      (c.Cancel ? f.bbZamknij : f.bbZapisz)->Click();
    });
    // The cancelled case has box 1 checked and still returns "NULL", so the choices are dropped
    // with the dialog.
    EXPECT_EQ(GetEnrollOptions(nullptr, c.Mode, c.HideFrame), c.Result);
  }
}

// ---------------------------------------------------------------- the handling

TEST_P(RegistrationServerTest, EachRefusalIsAskedAndAnswered) {
  struct TCase {
    const char* Error;
    bool Dialog;
    const char* Expect;  // a part of the question or the dialog's message
    int Choice;          // the radio chosen (0..4), or the question's answer (1 yes, 0 no)
    // What the run does next: 0 ignores the error for this entry, 1 ignores it for the whole run,
    // 2 skips the entry, 3 skips the student, 4 stops.
    int Answer;
  };
  // Only Z001 to Z009 after the "Z000:{$}" prefix open the error dialog. Every other reply becomes
  // a yes/no question, including the unlisted Z010 and plain text. No gives 4; yes gives 2, except
  // for B030, where the missing header concerns the student as a whole and yes gives 3.
  const TCase cases[] = {
      {"B030:brak", false, "Brak nagłówka semestru <b>20991</b> dla studenta <b>", 1, 3},
      {"B030:brak", false, "z pominięciem tego studenta?", 0, 4},
      {"B022:brak", false, "Brak studenta o podanych danych <b>[1,97001,1]</b>!", 1, 2},
      {"B023:brak", false, "Brak zajęć o podanym kodzie <b>[ZAP-001]</b>!", 0, 4},
      {"Z000:sprawdzenie", false, "Z000:sprawdzenie||Czy chcesz kontynuować operację z pominięciem tego wpisu?", 1, 2},
      {"Z000:{$}Z010:nowy", false, "Z010:nowy||Czy chcesz", 1, 2},
      {"coś innego", false, "coś innego||Czy chcesz kontynuować", 0, 4},
      {"Z000:{$}Z001:ZAP01", true, "Przyczyna: student jest już zapisany na kurs <b>ZAP01</b>.", 0, 0},
      {"Z000:{$}Z002:ZAP01", true, "student już zaliczył kurs <b>ZAP01</b>.", 1, 1},
      {"Z000:{$}Z003:MAT01", true, "student ma nieopłacony kurs <b>MAT01</b>.", 2, 2},
      {"Z000:{$}Z004:", true, "kurs nie należy do ramówki właściwej dla studenta.", 3, 3},
      {"Z000:{$}Z005:BL1", true, "limitu punktów, godzin lub kursów dla bloku <b>BL1</b>.", 4, 4},
      {"Z000:{$}Z006:ZAP-001", true, "zajęcia <b>ZAP-001</b> nie są przeznaczone dla studenta (kierunek / grupa).", 0, 0},
      {"Z000:{$}Z007:ZAP-001", true, "zajęcia <b>ZAP-001</b> są objęte restrykcjami wpisowymi", 0, 0},
      {"Z000:{$}Z008:", true, "przekroczona liczba miejsc na zajęciach.", 1, 1},
      {"Z000:{$}Z009:20992", true, "student nie posiada nagłówka dla semestru <b>2099/2100 letni</b>.", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Error);
    QString message, plain;
    bool shown = false;
    // Installed for the question cases too: if the dialog opened there, shown would become true
    // and the comparison with c.Dialog would fail.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& f = dynamic_cast<TfrmDidRecError&>(AForm);
      shown = true;
      plain = f.reMessage->Text();
      // The order matters: the index in this array is both the Choice of a case and the answer the
      // handler returns for that radio.
      TLigRadioButton* radios[] = {f.orbIgnore, f.orbIgnoreAll, f.orbSkipReg, f.orbSkipStd, f.orbAbort};
      EXPECT_TRUE(f.orbIgnore->Checked());
      EXPECT_EQ(f.reMessage->Font().Name(), "Arial CE");
      radios[c.Choice]->SetChecked(true);
      if (QString(c.Error).contains("Z001"))
        UiTest::GrabToPng(&f, TestEnv::BinaryDir() + QString("/tests/didactics/rec-error-%1.png").arg(Postgres() ? "pg" : "fb"));
      f.bbOK->Click();
    });
    // The messages are gathered across cases, and the check below wants exactly one question for
    // this one.
    Msgs->Clear();
    Msgs->Answers = {c.Choice == 1};
    // The run's list starts with a code in it, so that a lost entry or a missing separator shows:
    // adding Z008 must give "Z003:{$}Z008:".
    QString ignore = "Z003:", once;
    const int answer = HandleRegistrationError(nullptr, "1", c.Error, "ZAP-001", true, true, ignore, once, kRegistrationSem, "1",
                                               "97001", "1");
    EXPECT_EQ(answer, c.Answer);
    EXPECT_EQ(shown, c.Dialog);
    if (c.Dialog) {
      // The tags are rendered: the message box shows the text without them.
      EXPECT_TRUE(plain.startsWith("Nie można zapisać studenta ")) << plain.toStdString();
      EXPECT_TRUE(plain.contains("97001")) << plain.toStdString();
      EXPECT_TRUE(plain.contains("na kurs ZAP-001!\nPrzyczyna: ")) << plain.toStdString();
      // The expected part still has its tags, while the message box holds rendered text, so the
      // tags are taken out before comparing.
      EXPECT_TRUE(plain.contains(StripMessageMarkup(QString(c.Expect)))) << plain.toStdString();
      EXPECT_FALSE(plain.contains("<b>"));
      // "Z000:{$}" is 8 characters long and a code with its colon 5, so "Z000:{$}Z002:ZAP01" gives
      // "Z002:". The detail after the colon is not part of what gets ignored.
      const QString code = QString(c.Error).mid(8, 5);
      // The list for one entry has its separator in front even when it was empty, so it can be
      // joined straight to the run's list: "Z001:" and "{$}Z003:" make "Z001:{$}Z003:".
      EXPECT_EQ(once, c.Answer == 0 ? "{$}" + code : QString());
      EXPECT_EQ(ignore, c.Answer == 1 ? "Z003:{$}" + code : QString("Z003:"));
    } else {
      // Fatal, because the next line takes the first question by index.
      ASSERT_EQ(Msgs->Of("question").size(), 1);
      EXPECT_TRUE(Msgs->Of("question")[0].contains(c.Expect)) << Msgs->Of("question")[0].toStdString();
      // A question offers no way to ignore the error, so neither list may change whatever the
      // answer.
      EXPECT_EQ(ignore, "Z003:");
      EXPECT_TRUE(once.isEmpty());
    }
  }
  // A run's list that was empty gets no leading separator; a course's run
  // names the entry a course.
  QString caption;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmDidRecError&>(AForm);
    caption = f.orbSkipReg->Caption();
    f.orbIgnoreAll->SetChecked(true);
    f.bbOK->Click();
  });
  QString ignore, once;
  EXPECT_EQ(HandleRegistrationError(nullptr, "2", "Z000:{$}Z008:", "ZAP01", true, false, ignore, once, kRegistrationSem, "1",
                                    "97001", "1"),
            1);
  EXPECT_EQ(ignore, "Z008:");
  EXPECT_EQ(caption, "Pomiń wpis na ten kurs");
}

// Ignoring for the whole run needs more than one entry or more than one student, skipping an entry
// needs many entries, and skipping a student needs many students. Ignoring once and stopping are
// open in all four combinations.
TEST_P(RegistrationServerTest, ChoicesARunOfOneEntryOrOneStudentCannotOffer) {
  struct TCase {
    bool ManyEntries, ManyStudents;
    bool IgnoreAll, SkipReg, SkipStd;
  };
  for (const TCase& c : {TCase{false, false, false, false, false}, TCase{true, false, true, true, false},
                         TCase{false, true, true, false, true}, TCase{true, true, true, true, true}}) {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& f = dynamic_cast<TfrmDidRecError&>(AForm);
      EXPECT_TRUE(f.orbIgnore->Enabled());
      EXPECT_TRUE(f.orbAbort->Enabled());
      EXPECT_EQ(f.orbIgnoreAll->Enabled(), c.IgnoreAll);
      EXPECT_EQ(f.orbSkipReg->Enabled(), c.SkipReg);
      EXPECT_EQ(f.orbSkipStd->Enabled(), c.SkipStd);
      // Stopping is enabled in each combination, so one choice serves all the cases and the answer
      // must be 4.
      f.orbAbort->SetChecked(true);
      f.bbOK->Click();
    });
    QString ignore, once;
    EXPECT_EQ(HandleRegistrationError(nullptr, "1", "Z000:{$}Z001:ZAP01", "ZAP-001", c.ManyEntries, c.ManyStudents,
                                      ignore, once, kRegistrationSem, "1", "97001", "1"),
              4);
  }
}

// ---------------------------------------------------------------- runs through the stand-in

TEST_P(RegistrationServerTest, IgnoredForTheRunReachesEveryLaterRequestWithoutTheDialog) {
  // One place, and the insert below takes it, so the first registration is refused with Z008.
  DirectOk(QString("UPDATE D_UNITS SET NMAX=1 WHERE SEM=%1").arg(kRegistrationSem));
  DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, OFR_CD, UNV, ALBUM, DEGNO, DEL) VALUES ('ZAP-001', %1, 'ZAP01', "
                   "1, 97009, 1, %2)")
               .arg(kRegistrationSem, Postgres() ? "false" : "'N'"));
  int dialogs = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmDidRecError&>(AForm);
    ++dialogs;
    EXPECT_TRUE(f.reMessage->Text().contains("przekroczona liczba miejsc"));
    f.orbIgnoreAll->SetChecked(true);
    f.bbOK->Click();
  });
  // The requests counted below must be those of the two registrations alone.
  ClearLog();
  // Passed by reference into both calls. It is the only thing that carries the choice made for the
  // first student over to the second.
  QString ignore;
  for (int album : {97001, 97002})
    EXPECT_EQ(TOOL_RunCourseEnrollment(nullptr, false, Template, ignore, false, true, Entry(album)), 5);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(ignore, "Z008:");
  const auto sent = Log("17");
  // Student 97001 is sent twice, refused and then again with Z008 listed; 97002 is sent once, with
  // the code there from the start.
  ASSERT_EQ(sent.size(), 3);
  // The two separators at the end stand for an empty extra field and an empty list of ignored
  // codes.
  EXPECT_TRUE(sent[0].Body.endsWith("{#}ZAP-001{#}{#}")) << sent[0].Body.toStdString();
  EXPECT_TRUE(sent[1].Body.endsWith("{#}Z008:")) << sent[1].Body.toStdString();
  EXPECT_TRUE(sent[2].Body.contains("{#}97002{#}")) << sent[2].Body.toStdString();
  EXPECT_TRUE(sent[2].Body.endsWith("{#}Z008:")) << sent[2].Body.toStdString();
  // Each entry with the class's course, form, closing, main teacher, the
  // form's hours and points and the header's vector; the class counts them.
  EXPECT_EQ(DirectValue(QString("SELECT TRIM(OFR_CD) || '/' || FRM_CD || '/' || CLOSING || '/' || TRIM(TCH_CD) || '/' || "
                                "CAST(HR AS INTEGER) || '/' || CAST(CP AS INTEGER) || '/' || MJR || '/' || REGKIND || '/' || REM "
                                "FROM D_COURSES WHERE ALBUM=97001 AND SEM=%1")
                            .arg(kRegistrationSem)),
            "ZAP01/2/2/T001/30/3/1/1/0");
  // The 2 matches the two registrations made through requests, while the row inserted at the start
  // of the test is not in it.
  EXPECT_EQ(DirectValue(QString("SELECT NSTUD || '/' || NASS FROM D_UNITS WHERE SEM=%1").arg(kRegistrationSem)), "2/1");
}

TEST_P(RegistrationServerTest, IgnoredForOneEntryResendsBothCodesAndIsForgottenAfterIt) {
  // Student 97003 is outside the destination majors and has an unpaid entry.
  DirectOk("INSERT INTO D_MJRSET (CODE, NAME) VALUES ('ZAPM', 'ZAPM')");
  // The set admits major 1 only, and student 97003 studies major 2.
  DirectOk("INSERT INTO D_MJRSETDEF (MJRSET_CD, UNV, FAC, MJR) VALUES ('ZAPM', 1, 1, 1)");
  DirectOk(QString("UPDATE D_UNITS SET MJRSET_DEST='ZAPM' WHERE SEM=%1").arg(kRegistrationSem));
  // The unpaid entry is for another course in an earlier semester, so it can cause Z003 but not
  // the check for being registered already.
  DirectOk(QString("INSERT INTO D_COURSES (SEM, OFR_CD, UNV, ALBUM, DEGNO, DEL, UNPAID) VALUES (20231, 'MAT01', 1, 97003, "
                   "1, %1, %2)")
               .arg(Postgres() ? "false" : "'N'", Postgres() ? "true" : "'T'"));
  QStringList reasons;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmDidRecError&>(AForm);
    // Takes the text after the heading of the reason, which leaves out the student's data and the
    // name of the class.
    reasons << f.reMessage->Text().section("Przyczyna: ", 1);
    f.orbIgnore->SetChecked(true);
    f.bbOK->Click();
  });
  ClearLog();
  QString ignore = "Z001:";
  // Both refusals are met within this single call. The server reports one at a time: Z006 comes up
  // only after Z003 has been ignored.
  EXPECT_EQ(TOOL_RunCourseEnrollment(nullptr, false, Template, ignore, true, true, Entry(97003)), 5);
  ASSERT_EQ(reasons.size(), 2);
  EXPECT_EQ(reasons[0], "student ma nieopłacony kurs MAT01.");
  EXPECT_EQ(reasons[1], "zajęcia ZAP-001 nie są przeznaczone dla studenta (kierunek / grupa).");
  // Ignoring for one entry must leave the run's list as it was, or the codes would leak into the
  // next entry.
  EXPECT_EQ(ignore, "Z001:");
  auto sent = Log("17");
  ASSERT_EQ(sent.size(), 3);
  EXPECT_TRUE(sent[1].Body.endsWith("{#}Z001:{$}Z003:")) << sent[1].Body.toStdString();
  // The last request needs both codes. With Z006 alone the unpaid course would be refused again.
  EXPECT_TRUE(sent[2].Body.endsWith("{#}Z001:{$}Z003:{$}Z006:")) << sent[2].Body.toStdString();
  EXPECT_EQ(EntryCount(97003), "1");

  // The next entry of the run starts from the run's list alone.
  DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, MJRSET_DEST) VALUES ('ZAP-002', %1, "
                   "'ZAP01', 1, 1, 1, 0, 'ZAPM')")
               .arg(kRegistrationSem));
  ClearLog();
  reasons.clear();
  // Declared while the first responder is still in scope. The answer 2 expected below depends on
  // this newer one handling the dialog.
  UiTest::ModalResponder skip([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmDidRecError&>(AForm);
    reasons << f.reMessage->Text().section("Przyczyna: ", 1);
    f.orbSkipReg->SetChecked(true);
    f.bbOK->Click();
  });
  EXPECT_EQ(TOOL_RunCourseEnrollment(nullptr, false, Template, ignore, true, true, Entry(97003, "ZAP-002")), 2);
  sent = Log("17");
  ASSERT_EQ(sent.size(), 1);
  // Neither Z003 nor Z006 is sent, although both were ignored for the entry before, and so the
  // unpaid course is reported again.
  EXPECT_TRUE(sent[0].Body.endsWith("{#}ZAP-002{#}{#}Z001:")) << sent[0].Body.toStdString();
  ASSERT_EQ(reasons.size(), 1);
  EXPECT_TRUE(reasons[0].contains("nieopłacony")) << reasons[0].toStdString();
}

TEST_P(RegistrationServerTest, EachCheckFromItsDataAndSkippedWhenListed) {
  // Literals for false and true in the SQL of the current database. The lambdas below hold them by
  // reference, so they have to outlive the loop that runs the cases.
  const QString f = Postgres() ? "false" : "'N'", t = Postgres() ? "true" : "'T'";
  struct TCase {
    const char* Code;
    // Called only when the turn of its case comes, so the data of one check cannot trigger
    // another; the end of the loop clears them away.
    std::function<void()> Arrange;
    QString Reply;  // the refusal's text after "ERROR{#}"
    const char* Unit;
  };
  const std::vector<TCase> cases = {
      {"Z001",
       [&] {
         // The same course in the same semester, with no class given: the check goes by the course
         // and not by the class.
         DirectOk(QString("INSERT INTO D_COURSES (SEM, OFR_CD, UNV, ALBUM, DEGNO, DEL) VALUES (%1, 'ZAP01', 1, 97001, 1, %2)")
                      .arg(kRegistrationSem, f));
       },
       "Z000:{$}Z001:ZAP01", "ZAP-001"},
      {"Z002",
       [&] {
         // An entry of an earlier semester, neither deleted nor failed, as %1 fills both flags.
         // The mark added next completes what counts as a passed course.
         DirectOk(QString("INSERT INTO D_COURSES (SEM, OFR_CD, UNV, ALBUM, DEGNO, DEL, FAILED) VALUES (20231, 'ZAP01', 1, "
                          "97001, 1, %1, %1)")
                      .arg(f));
         // The database gives the entry its ID, so the mark is inserted through a SELECT that
         // finds it.
         DirectOk("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND, DEL) SELECT ID, 1, 4, 1, " + f +
                  " FROM D_COURSES WHERE ALBUM=97001 AND SEM=20231");
       },
       "Z000:{$}Z002:ZAP01", "ZAP-001"},
      {"Z003",
       [&] {
         // The reply names MAT01, the course that is unpaid, and not ZAP01, the one asked for.
         DirectOk(QString("INSERT INTO D_COURSES (SEM, OFR_CD, UNV, ALBUM, DEGNO, DEL, UNPAID) VALUES (20231, 'MAT01', 1, "
                          "97001, 1, %1, %2)")
                      .arg(f, t));
       },
       "Z000:{$}Z003:MAT01", "ZAP-001"},
      {"Z006",
       [&] {
         // The class is meant for group GZ1 and the student is in no group. The case after it is
         // the reverse: the student is in GZ1 and that group is restricted.
         DirectOk("INSERT INTO D_GRPSET (CODE, NAME) VALUES ('ZAPG', 'ZAPG')");
         DirectOk("INSERT INTO D_GRPSETDEF (GRPSET_CD, GRP_CD) VALUES ('ZAPG', 'GZ1')");
         DirectOk(QString("UPDATE D_UNITS SET GRPSET_DEST='ZAPG' WHERE SEM=%1").arg(kRegistrationSem));
       },
       "Z000:{$}Z006:ZAP-001", "ZAP-001"},
      {"Z007",
       [&] {
         DirectOk("INSERT INTO D_GRPSET (CODE, NAME) VALUES ('ZAPG', 'ZAPG')");
         DirectOk("INSERT INTO D_GRPSETDEF (GRPSET_CD, GRP_CD) VALUES ('ZAPG', 'GZ1')");
         // The membership has SEM -1 and not the semester of the class, and is still expected to
         // count.
         DirectOk(QString("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, 97001, 1, -1, 'GZ1')"));
         DirectOk(QString("UPDATE D_UNITS SET GRPSET_REST='ZAPG' WHERE SEM=%1").arg(kRegistrationSem));
       },
       "Z000:{$}Z007:ZAP-001", "ZAP-001"},
      {"Z008",
       [&] {
         DirectOk(QString("UPDATE D_UNITS SET NMAX=1 WHERE SEM=%1").arg(kRegistrationSem));
         DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, OFR_CD, UNV, ALBUM, DEGNO, DEL) VALUES ('ZAP-001', %1, "
                          "'ZAP01', 1, 97002, 1, %2)")
                      .arg(kRegistrationSem, f));
       },
       "Z000:{$}Z008:", "ZAP-001"},
      {"Z009", [&] { DirectOk("DELETE FROM D_STDSEM WHERE ALBUM=97001"); }, "Z000:{$}Z009:20991", "ZAP-001"},
      {"B030",
       [&] {
         DirectOk("DELETE FROM D_STDSEM WHERE ALBUM=97001");
         // The header is deleted just as for Z009. What turns the refusal into B030 is that the
         // semester is now the server's current one.
         DirectOk(QString("UPDATE G_CONFIG SET CURSEM=%1").arg(kRegistrationSem));
       },
       "B030:Brak nagłówka semestru", "ZAP-001"},
      {"B023", [] {}, "B023:Brak zajęć o podanym kodzie", "ZAP-099"},
  };
  // Read before the loop, because the B030 case overwrites it and each pass writes it back.
  const QString currentSem = DirectValue("SELECT CURSEM FROM G_CONFIG");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    c.Arrange();
    // Refused with the check's code, nothing written.
    const QString before = EntryCount(97001);
    const QStringList v = Entry(97001, c.Unit);
    QString reply;
    // Sent without the handling of errors, so the raw reply is seen and no dialog opens. The empty
    // last field means that nothing is ignored.
    SQLCourseEnrollment("1", QStringList{Template} << v << "", reply);
    EXPECT_EQ(reply, "ERROR{#}" + c.Reply + "{#}");
    EXPECT_EQ(EntryCount(97001), before);
    // Listed: written (the B-codes are no checks).
    SQLCourseEnrollment("1", QStringList{Template} << v << QString("Z005:{$}%1:").arg(c.Code), reply);
    // The code under test stands second, after Z005, so the server has to search the list and not
    // only look at its start. Codes beginning with B refuse the request even when listed.
    EXPECT_EQ(reply.startsWith("OK"), QString(c.Code).startsWith("Z")) << reply.toStdString();
    // Back to the plain student.
    Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM BETWEEN 97001 AND 97003)");
    Direct("DELETE FROM D_COURSES WHERE ALBUM BETWEEN 97001 AND 97003");
    Direct("DELETE FROM D_STDGRP WHERE ALBUM BETWEEN 97001 AND 97003");
    Direct("DELETE FROM D_GRPSETDEF WHERE GRPSET_CD='ZAPG'");
    Direct("DELETE FROM D_GRPSET WHERE CODE='ZAPG'");
    Direct(QString("UPDATE D_UNITS SET NMAX=0, GRPSET_DEST=NULL, GRPSET_REST=NULL WHERE SEM=%1").arg(kRegistrationSem));
    // An empty value read earlier has to go back as NULL; joined as it is, it would leave the
    // statement without a value.
    DirectOk("UPDATE G_CONFIG SET CURSEM=" + (currentSem.isEmpty() ? QString("NULL") : currentSem));
    // Only the Z009 and B030 cases delete the header. Inserting it after each case would give the
    // student a second one.
    if (DirectValue("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM=97001") == "0")
      DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, SEMNO) VALUES (1, 97001, 1, %1, "
                       "1, 1, 0, 0, 1)")
                   .arg(kRegistrationSem));
  }
  // No such student; another user's template is refused.
  QString reply;
  // Album 97999 is not among the fixture's students, so the student is reported although the class
  // exists.
  SQLCourseEnrollment("1", {Template, "1", "97999", "1", kRegistrationSem, "ZAP-001", "", ""}, reply);
  EXPECT_TRUE(reply.startsWith("ERROR{#}B022:")) << reply.toStdString();
  SQLCourseEnrollment("1", {QString::number(Template.toInt() + 1), "1", "97001", "1", kRegistrationSem, "ZAP-001", "", ""}, reply);
  EXPECT_TRUE(reply.contains("Szablon uprawnień")) << reply.toStdString();
  EXPECT_EQ(EntryCount(97001), "0");
}

TEST_P(RegistrationServerTest, ACourseWithoutAFormGivesOneEntryPerForm) {
  QString reply;
  SQLCourseEnrollment("2", {Template, "1", "97001", "1", kRegistrationSem, "ZAP01", "", ""}, reply);
  EXPECT_EQ(reply, "OK{#}");
  // Entries made through a course have no class and REGKIND 2, where those made through a class
  // have 1.
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM=97001 AND SEM=%1 AND UTS_CD IS NULL AND "
                                "REGKIND=2")
                            .arg(kRegistrationSem)),
            "2");
  // The sums show that both forms were used, each once: 15 + 30 hours and closings 1 + 2.
  EXPECT_EQ(DirectValue(QString("SELECT CAST(SUM(HR) AS INTEGER) || '/' || SUM(CLOSING) FROM D_COURSES WHERE ALBUM=97001 "
                                "AND SEM=%1")
                            .arg(kRegistrationSem)),
            "45/3");
  // The form and teacher of the course entry editor: that form alone.
  SQLCourseEnrollment("2", {Template, "1", "97002", "1", kRegistrationSem, "ZAP01", "2:T001", ""}, reply);
  EXPECT_EQ(reply, "OK{#}");
  // The extra field "2:T001" is the form and the teacher, so one entry is written where an empty
  // field gave two.
  EXPECT_EQ(DirectValue(QString("SELECT FRM_CD || '/' || TRIM(TCH_CD) FROM D_COURSES WHERE ALBUM=97002 AND SEM=%1").arg(kRegistrationSem)),
            "2/T001");
  // Registered already: the course's check.
  SQLCourseEnrollment("2", {Template, "1", "97001", "1", kRegistrationSem, "ZAP01", "", ""}, reply);
  // A refusal has the same shape in both modes, which lets one handler deal with classes and
  // courses.
  EXPECT_EQ(reply, "ERROR{#}Z000:{$}Z001:ZAP01{#}");
}

}  // namespace

// The boolean parameter runs each test twice, once per database.
INSTANTIATE_TEST_SUITE_P(Db, RegistrationServerTest, ::testing::Bool(), LoggedInTest::Name);
