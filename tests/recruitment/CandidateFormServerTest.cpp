// The candidate edit form on both databases against the demo candidates:
// the record's round trip through the controls of every recruitment type
// (only the columns the form itself sets change), an edit read back, adds
// with AFTER_ADD 1 and 0, the candidate-number proposals and reservations
// (numeric order, held numbers skipped, another vector's reservation kept,
// a number another workstation took first, a typed number held elsewhere),
// IS_ENR_ACCEPTED and the accepted signal after the row is written and a
// refused write leaving everything as it was, the financial number by "16",
// an unknown REGON keeping the form open, the survey object's edge cases
// and a scored answer's points, previous/next at the ends of the rows, the
// recruitment window's Insert and Edit opening the form, and a picture per
// page of the types 1, 2, 4, 5 and 6.

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/UiTest.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/candidate/taEnrFramePreference.h"
#include "recruitment/candidate/taEnrSurvey.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/frames/taEwdFramePersonal.h"
#include "students/frames/taEwdFramePrevStudy.h"
#include "students/frames/taEwdFrameWKU.h"
#include "students/frames/taEwdFrameSSchool.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/ActnList.h"
#include "tests/recruitment/RecruitmentServerFixture.h"
#include "tests/security/SearchBarCheck.h"

namespace {

TEST(CandidateNumbers, SuccessorsAndNumericOrder) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {{"K0099", "K0100"}, {"0099", "0100"}, {"99", "100"}, {"", ""},
               {"ABC", "ABC1"},    {" 7 ", "8"},      {"A9B9", "A9100"}};
  for (const auto& c : cases) EXPECT_EQ(TOOL_NextNumber(QString::fromLatin1(c.In)), QLatin1String(c.Out)) << c.In;
  EXPECT_TRUE(TOOL_NumberBelow("99", "100"));
  EXPECT_FALSE(TOOL_NumberBelow("100", "99"));
  EXPECT_TRUE(TOOL_NumberBelow("K0099", "K0100"));
}

class CandidateFormServerTest : public RecruitmentServerTest {
protected:
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    if (HasFatalFailure()) return;
    TOOL_LoadStudentFieldLists();
    TASettings()->CurSem = QStringLiteral("20251");
    DirectOk("DELETE FROM G_LOCKNO");
    DirectOk("DELETE FROM G_SIGNALS");
    TfrmEnrCandidateAE::LastPageIndex = 0;
    TfrmEnrCandidateAE::LastFocusedControl.clear();
  }
  void TearDown() override {
    if (W) W->Free();
    W = nullptr;
    if (Window) Window->Free();
    Window = nullptr;
    RemoveEnrCandidateForm();
    RecruitmentServerTest::TearDown();
  }
  void Type(int AType) { TASettings()->RecrType = QString::number(AType); }
  // A candidate row moved onto the demo's defined study vector (the major
  // definitions know 1-1-1-0-0, branch 1, type 1, system 1, profile 1).
  QString OnKnownVector(const QString& AID) {
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET UNV = 1, FAC = 1, MJR = 1, SPC = 0, SPZ = 0, BRANCH = 1, STYP = 1, "
                            "SSYS = 1, PROFILE = 1, SEMNO = 1, ENR_RECR = 1 WHERE ID = %1")
                 .arg(AID));
    return AID;
  }
  QString IdOf(const char* ANumber, int ASeq = 1) {
    return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE ENR_CAND_NO = '%1' AND SEQ = %2")
                           .arg(QLatin1String(ANumber))
                           .arg(ASeq))
        .trimmed();
  }
  QString Column(const QString& AID, const char* AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = %2").arg(QLatin1String(AColumn), AID)).trimmed();
  }
  TfrmEnrCandidateAE* Open(TAEWinType AType, const QString& AID = QString()) {
    W = Make<TfrmEnrCandidateAE>(nullptr);
    W->WinType = AType;
    if (AType == wtEdit) W->WhoID = AID;
    if (AType == wtAdd) {
      // The recruitment window's filter defaults: the demo's defined vector.
      if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary())
        for (const TMajorsEntry* e : *majors)
          if (e->StudyVector.FUniversity == 1 && e->StudyVector.FFaculty == 1 && e->StudyVector.FMajor == 1 &&
              e->StudyVector.FSpeciality == 0 && e->StudyVector.FSpecialization == 0)
            W->EnrMjr = QString::number(e->ID);
      W->EnrBranch = W->EnrSTyp = W->EnrSSys = W->EnrProfile = QStringLiteral("1");
    }
    W->ReadFromTable(AType == wtEdit ? QStringLiteral("ID='%1'").arg(AID) : QString());
    UiTest::ShowAndWait(W);
    return W;
  }
  void Close() {
    W->SetModified(false);
    W->Free();
    W = nullptr;
  }
  int Reservations(const QString& AWhere = QStringLiteral("1=1")) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM G_LOCKNO WHERE ") + AWhere).toInt();
  }
  // A new candidate of the form typed in: surname, first name, the first
  // recruitment and the demo's study vector as the frames propose it.
  void TypeNewCandidate(const char* ASurname) {
    W->eName->SetText(QString::fromUtf8(ASurname));
    W->ocbFirstname->SetText(QStringLiteral("ANNA"));
  }
  QStringList Problems() const {
    QStringList out = Msgs->Boxes();
    out.erase(std::remove_if(out.begin(), out.end(), [](const QString& B) { return B.startsWith("question:"); }), out.end());
    return out;
  }
  // The vector condition of the form's study vector as it stands.
  QString FormVector() {
    auto* g = W->frameStudentGeneral;
    const auto key = [](TLigComboBox* C) { return C->ItemIndex() < 0 ? QStringLiteral("0") : C->SelectedKey().trimmed(); };
    return QStringLiteral("UNV=%1 AND FAC=%2 AND MJR=%3 AND SSYS=%4 AND STYP=%5 AND BRANCH=%6 AND ENR_RECR=%7")
        .arg(key(g->ocbUnv), key(g->ocbFac), key(g->ocbMjr), key(g->ocbSSys), key(g->ocbSTyp), key(g->ocbBranch),
             key(W->ocbRecruitment));
  }

  // Another workstation's reservation of a candidate number for a vector
  // condition as FormVector gives it.
  void Hold(const QString& ANumber, const QString& AVector) {
    QStringList names, values;
    for (const QString& part : QString(AVector).replace(QStringLiteral(" AND "), QStringLiteral(",")).split(u',')) {
      names << part.section(u'=', 0, 0);
      values << part.section(u'=', 1, 1);
    }
    DirectOk(QStringLiteral("INSERT INTO G_LOCKNO (ALBUM, FINNO, CREATE_TIME, ENR_CAND_NO, %1) VALUES (0, '0', "
                            "CURRENT_TIMESTAMP, '%2', %3)")
                 .arg(names.join(u','), ANumber, values.join(u',')));
  }

  TfrmEnrCandidateAE* W = nullptr;
  TfrmEnrollment* Window = nullptr;
};

TEST_P(CandidateFormServerTest, EveryTypesRoundTripChangesOnlyTheColumnsTheFormSets) {
  const QString id = IdOf("10");
  ASSERT_FALSE(id.isEmpty());
  // What filling writes whatever the controls show, besides the defaults
  // of empty columns.
  const QSet<QString> forced = {"STATUS", "DORM", "CAN_PROC_PERSONAL_DATA", "ALBUM", "DEGNO", "VQZ_POINTS_EXAM2",
                                "ENR_IVIEW_TIME", "TD_DOUBLEDOCS", "TD_CONTRACT", "ENR_LANG_1", "VQZ_SPORT_CLASS",
                                "VQZ_SPORT_CLASS_REM", "OL_FOOD"};
  // The student register's frames paint and fill their own columns.
  QSet<QString> frames;
  for (const char* list : {PersonalFrameColumns, PrevStudyColumns, SSchoolFrameColumns, WkuFrameColumns})
    for (const QString& c : QString::fromLatin1(list).split(u',')) frames.insert(c.trimmed());
  const auto flag = [](const QString& A) {
    static const QStringList flags = {"T", "F", "N", "Y", "t", "f"};
    return flags.contains(A.trimmed());
  };
  for (int type = 1; type <= 10; ++type) {
    Type(type);
    Open(wtEdit, id);
    TDbRecord* r = W->EnrRecord();
    ASSERT_NE(r, nullptr);
    QHash<QString, QString> before;
    for (int i = 0; i < r->Count(); ++i) before.insert(r->FieldByNumber(i)->FieldName, r->FieldByNumber(i)->Value());
    W->FillCandidateRecord();
    for (int i = 0; i < r->Count(); ++i) {
      const TTADBField* f = r->FieldByNumber(i);
      const QString was = before.value(f->FieldName).trimmed();
      if (!f->Modified() || IsEmptyOrNULL(was) || forced.contains(f->FieldName) || frames.contains(f->FieldName)) continue;
      if (flag(was) && flag(f->Value()) && Char2Bool(was) == Char2Bool(f->Value())) continue;
      ADD_FAILURE() << "type " << type << ": " << f->FieldName.toStdString() << " " << was.toStdString() << " -> "
                    << f->Value().toStdString();
    }
    EXPECT_EQ(Problems(), QStringList()) << type;
    Close();
  }
}

TEST_P(CandidateFormServerTest, AnEditIsSavedAndReadBackLeavingTheOtherColumns) {
  const QString id = OnKnownVector(IdOf("10"));
  const QString pesel = Column(id, "PESEL"), email = Column(id, "EMAIL");
  Open(wtEdit, id);
  EXPECT_EQ(W->Caption(), "Rekrutacja: edycja danych kandydata");
  EXPECT_EQ(W->eCandNo->Text(), "10");
  EXPECT_EQ(W->lCandIdent->Caption(), "[10] BIELECKA BARBARA");
  EXPECT_FALSE(W->aSave->Enabled());
  W->eName->SetText(QStringLiteral("BIELECKA-NOWAK"));
  W->chbGCSE->SetChecked(true);
  EXPECT_TRUE(W->aSave->Enabled());
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Column(id, "NAME"), "BIELECKA-NOWAK");
  EXPECT_EQ(Column(id, "TD_GCSE"), True());
  EXPECT_EQ(Column(id, "PESEL"), pesel);
  EXPECT_EQ(Column(id, "EMAIL"), email);
  EXPECT_EQ(Column(id, "ENR_CAND_NO"), "10");
  EXPECT_FALSE(W->Modified());
  // An edit of the candidate's own number reserves nothing.
  EXPECT_EQ(Reservations(), 0);
  EXPECT_EQ(Problems(), QStringList());
}

TEST_P(CandidateFormServerTest, AddsANewCandidateWithAReservedNumberByAfterAdd) {
  for (const int afterAdd : {1, 0}) {
    TSettings::SetValue(QStringLiteral("AFTER_ADD"), QString::number(afterAdd), 0);
    Open(wtAdd);
    EXPECT_EQ(W->Caption(), "Rekrutacja: dodawanie kandydata");
    EXPECT_TRUE(W->pSurveyShell->Visible());
    EXPECT_FALSE(W->pSmallNavig->Visible());
    const QString number = W->eCandNo->Text();
    ASSERT_FALSE(number.isEmpty());
    // The proposal is reserved for the vector and recruitment at once.
    EXPECT_EQ(Reservations(QStringLiteral("ENR_CAND_NO='%1' AND %2").arg(number, FormVector())), 1);
    const QString vector = FormVector();
    TypeNewCandidate(afterAdd ? "NOWAKOWSKA" : "KOWALCZYK");
    ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join("\n").toStdString();
    const QString id = DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE NAME = '%1'")
                                       .arg(afterAdd ? "NOWAKOWSKA" : "KOWALCZYK"))
                           .trimmed();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Column(id, "ENR_CAND_NO"), number);
    EXPECT_EQ(Column(id, "REC_KIND"), "3");
    // The stored number's reservation is given back.
    EXPECT_EQ(Reservations(QStringLiteral("ENR_CAND_NO='%1'").arg(number)), 0);
    if (afterAdd) {
      EXPECT_EQ(W->WinType, wtEdit);
      EXPECT_EQ(W->WhoID, id);
    } else {
      // A fresh form on the same study vector with the next number.
      EXPECT_EQ(W->WinType, wtAdd);
      EXPECT_EQ(W->WhoID, "0");
      EXPECT_TRUE(W->eName->Text().isEmpty());
      EXPECT_EQ(FormVector(), vector);
      EXPECT_EQ(W->eCandNo->Text(), TOOL_NextNumber(number));
      EXPECT_EQ(Reservations(QStringLiteral("ENR_CAND_NO='%1'").arg(W->eCandNo->Text())), 1);
    }
    Close();
    // Closing gives the unused reservation back.
    EXPECT_EQ(Reservations(), 0);
  }
  EXPECT_EQ(Problems(), QStringList());
}

TEST_P(CandidateFormServerTest, ProposalsFollowNumericOrderAndSkipHeldNumbers) {
  Open(wtAdd);
  W->ReleaseCandNo();
  const QString vector = FormVector();
  const struct {
    QStringList Held;
    const char* Expected;
  } cases[] = {{{}, "1"}, {{"K0099"}, "K0100"}, {{"0099"}, "0100"}, {{"99", "100"}, "101"}};
  for (const auto& c : cases) {
    // The candidates of the vector: only those given.
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_RECR = 99 WHERE REC_KIND = 3 AND ") + vector);
    for (const QString& n : c.Held)
      DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FAC, MJR, SSYS, STYP, BRANCH, ENR_RECR, "
                              "REC_KIND, ENR_CAND_NO) VALUES (%1, 0, 1, 'PROPOZYCJA', %2, %3, %4, %5, %6, %7, 3, '%8')")
                   .arg(W->frameStudentGeneral->ocbUnv->SelectedKey(), W->frameStudentGeneral->ocbFac->SelectedKey(),
                        W->frameStudentGeneral->ocbMjr->SelectedKey(), W->frameStudentGeneral->ocbSSys->SelectedKey(),
                        W->frameStudentGeneral->ocbSTyp->SelectedKey(), W->frameStudentGeneral->ocbBranch->SelectedKey(),
                        W->ocbRecruitment->SelectedKey(), n));
    W->btnNewCandNoClick();
    EXPECT_EQ(W->eCandNo->Text(), QLatin1String(c.Expected)) << c.Held.join(',').toStdString();
    W->ReleaseCandNo();
    DirectOk(QStringLiteral("DELETE FROM E_STUDENTS WHERE NAME = 'PROPOZYCJA'"));
  }
  // A number another workstation holds is skipped, and giving ours back
  // keeps theirs.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_RECR = 99 WHERE REC_KIND = 3 AND ") + vector);
  Hold(QStringLiteral("1"), vector);
  W->btnNewCandNoClick();
  EXPECT_EQ(W->eCandNo->Text(), "2");
  // Another vector's reservation of the same number is not ours to delete.
  QString other = vector;
  other.replace(QRegularExpression("ENR_RECR=\\d+"), QStringLiteral("ENR_RECR=77"));
  Hold(QStringLiteral("2"), other);
  W->ReleaseCandNo();
  EXPECT_EQ(Reservations(QStringLiteral("ENR_CAND_NO='2'")), 1);
  EXPECT_EQ(Reservations(QStringLiteral("ENR_CAND_NO='1'")), 1);
  EXPECT_EQ(Problems(), QStringList());
  // The candidates moved aside go back to their recruitment.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_RECR = %1 WHERE ENR_RECR = 99").arg(W->ocbRecruitment->SelectedKey()));
}

TEST_P(CandidateFormServerTest, ANumberTakenElsewhereIsReplacedOrRefused) {
  Open(wtAdd);
  const QString vector = FormVector();
  const QString number = W->eCandNo->Text();
  // Another workstation reserved the same proposal a moment before ours: our
  // insert fails on the database, and the save takes a new number.
  W->ReleaseCandNo();
  Hold(number, vector);
  EXPECT_FALSE(W->ReserveCandNo());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("został przed chwilą zajęty na innym stanowisku"));
  Msgs->Clear();
  TypeNewCandidate("WYSCIGOWA");
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("wygenerowano nowy numer: " + TOOL_NextNumber(number)));
  EXPECT_EQ(DirectValue("SELECT ENR_CAND_NO FROM E_STUDENTS WHERE NAME = 'WYSCIGOWA'").trimmed(), TOOL_NextNumber(number));
  // A typed number held elsewhere is refused, and nothing is written.
  Msgs->Clear();
  const QString typed = QStringLiteral("X1");
  Hold(typed, vector);
  const QString rows = DirectValue("SELECT COUNT(*) FROM E_STUDENTS");
  W->eCandNo->SetText(typed);
  TypeNewCandidate("ODRZUCONA");
  EXPECT_FALSE(W->aSaveExecute());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("został przed chwilą zajęty na innym stanowisku")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS"), rows);
  EXPECT_TRUE(W->Modified());
}

TEST_P(CandidateFormServerTest, AcceptingWritesTheRowThenSignalsAndARefusedWriteChangesNothing) {
  // Cezary's three rows share number 17; none is accepted.
  const QString first = OnKnownVector(IdOf("17", 1)), second = IdOf("17", 2);
  const QString falseValue = Postgres() ? QStringLiteral("f") : QStringLiteral("N");
  ASSERT_EQ(Column(second, "IS_ENR_ACCEPTED"), falseValue);
  Open(wtEdit, first);
  W->chbAccepted->SetChecked(true);
  W->chbAcceptedClick();
  // A refused UPDATE: the sibling's IS_ENR_ACCEPTED stays, no signal.
  Script(QStringLiteral("02"), QStringLiteral("UPDATE E_STUDENTS SET *"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  EXPECT_FALSE(W->aSaveExecute());
  EXPECT_EQ(Column(first, "ENR_ACCEPTED"), falseValue);
  EXPECT_EQ(Column(second, "IS_ENR_ACCEPTED"), falseValue);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_SIGNALS"), "0");
  EXPECT_TRUE(W->Modified());
  // Saved: the row, then IS_ENR_ACCEPTED of the siblings, then "41" 2 with the ID.
  Msgs->Clear();
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Column(first, "ENR_ACCEPTED"), True());
  EXPECT_EQ(Column(second, "IS_ENR_ACCEPTED"), True());
  QStringList order;
  for (const TLogged& l : Log()) {
    if (l.Body.contains(QLatin1String("UPDATE E_STUDENTS SET"), Qt::CaseInsensitive))
      order << (l.Body.contains(QLatin1String("IS_ENR_ACCEPTED"), Qt::CaseInsensitive) ? "IS_ENR_ACCEPTED" : "ROW");
    if (l.Code == QLatin1String("41")) order << "41:" + l.Body;
  }
  ASSERT_GE(order.size(), 3) << order.join(' ').toStdString();
  EXPECT_EQ(order[0], "ROW");
  EXPECT_EQ(order[1], "IS_ENR_ACCEPTED");
  EXPECT_TRUE(order[2].startsWith("41:2{#}1{#}" + first)) << order.join(' ').toStdString();
  EXPECT_EQ(DirectValue("SELECT PARAMS FROM G_SIGNALS WHERE SIGNAL_CD = 2").trimmed(), first);
  // Unaccepting asks first; "no" saves nothing.
  Msgs->DefaultAnswer = false;
  W->chbAccepted->SetChecked(false);
  W->chbAcceptedClick();
  EXPECT_FALSE(W->aSaveExecute());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Czy zmienić wartość pola [b]Przyjęty[/b]?"));
  EXPECT_EQ(Column(first, "ENR_ACCEPTED"), True());
}

// The album of an accepted candidate by each generator the setting
// ALBUM_NO_GENERATOR chooses: written to the row at once, taken for
// generated; a typed album another record holds is refused; giving up the
// changes puts the starting album back.
TEST_P(CandidateFormServerTest, AlbumsByBothGeneratorsAndATypedAlbumTaken) {
  const QString id = OnKnownVector(IdOf("31", 1));
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_ACCEPTED = %1, ALBUM = 0, DEGNO = 1 WHERE ID = %2")
               .arg(Postgres() ? "TRUE" : "'T'", id));
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, REC_KIND) VALUES (1, 990000, 1, 'NAJWYZSZY', 1)");
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, REC_KIND) VALUES (1, 990002, 1, 'ZA LUKA', 1)");
  const struct {
    const char* Generator;
    int Expected;
  } cases[] = {{"LAST_NUMBER", 990003}, {"FIRST_FREE", 0}};
  for (const auto& c : cases) {
    TSettings::SetValue(QStringLiteral("ALBUM_NO_GENERATOR"), QString::fromLatin1(c.Generator), 0);
    TSettings::SetValue(QStringLiteral("ALBUM_NO_TRESHOLD"), QStringLiteral("990000"), 0);
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ALBUM = 0, DEGNO = 1 WHERE ID = %1").arg(id));
    Open(wtEdit, id);
    ASSERT_TRUE(W->chbAccepted->Checked());
    EXPECT_TRUE(W->eAlbum->Enabled());
    W->FindFreeAlbum();
    const int album = W->eAlbum->Text().toInt();
    // The last number plus one, or the first gap above the threshold.
    EXPECT_EQ(album, c.Expected ? c.Expected : 990001) << c.Generator;
    EXPECT_TRUE(W->AlbumAutoGenerated);
    EXPECT_EQ(Column(id, "ALBUM"), QString::number(album));
    QString error;
    EXPECT_TRUE(W->eAlbumValidate(error));
    // Given up: the starting album is back in the row.
    W->SetModified(true);
    Msgs->DefaultAnswer = true;
    EXPECT_TRUE(W->CloseQuery());
    EXPECT_EQ(Column(id, "ALBUM"), "0");
    Close();
  }
  // A typed album of another record of the university is refused.
  Open(wtEdit, id);
  Msgs->Clear();
  W->eAlbum->SetText(QStringLiteral("990000"));
  W->AlbumAutoGenerated = false;
  QString error;
  EXPECT_FALSE(W->eAlbumValidate(error));
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Wpisany numer albumu już istnieje. Proszę wybrać inny numer."));
  EXPECT_EQ(Column(id, "ALBUM"), "0");
}

// The preferences as painted; a user's change cascades and marks the form
// changed, and "Wpisz do pref. głównej" puts the preference into the study
// vector.
TEST_P(CandidateFormServerTest, PreferencesCascadeAndOneIsCopiedIntoTheStudyVector) {
  const QString id = OnKnownVector(IdOf("10"));
  // The first preference on the defined vector of the majors tree.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET JXQ_PREF_FAC_1 = 1, JXQ_PREF_MJR_1 = 1, JXQ_PREF_SPC_1 = 0, "
                          "JXQ_PREF_SSYS_1 = 1, JXQ_PREF_STYP_1 = 1, JXQ_PREF_BRANCH_1 = 1 WHERE ID = %1")
               .arg(id));
  Open(wtEdit, id);
  TframeStudentPreference* first = W->Prefs[0];
  EXPECT_EQ(first->ocbPref_FAC->SelectedKey().trimmed(), Column(id, "JXQ_PREF_FAC_1"));
  EXPECT_EQ(first->ocbPref_MJR->SelectedKey().trimmed(), Column(id, "JXQ_PREF_MJR_1"));
  EXPECT_EQ(first->ocbPref_SSYS->SelectedKey().trimmed(), Column(id, "JXQ_PREF_SSYS_1"));
  EXPECT_FALSE(W->Modified());
  TframeStudentPreference* third = W->Prefs[2];
  ASSERT_GT(third->ocbPref_FAC->Items().Count(), 0);
  third->ocbPref_FAC->SetItemIndexCh(third->ocbPref_FAC->Items().Count() - 1);
  EXPECT_TRUE(W->Modified());
  EXPECT_GT(third->ocbPref_MJR->Items().Count(), 0);
  W->PageControl->SetActivePage(W->tsPreferences);
  first->btnCopyPref1toBase->Click();
  EXPECT_EQ(W->PageControl->ActivePage(), W->tsAdministration);
  EXPECT_EQ(W->frameStudentGeneral->ocbFac->SelectedKey().trimmed(), Column(id, "JXQ_PREF_FAC_1"));
}

// Type 2: the VQZ inputs kept as survey answers, a discipline outside the
// dictionary warned about and stored as 0.
TEST_P(CandidateFormServerTest, TypeTwoKeepsTheVQZInputsAsSurveyAnswers) {
  Type(2);
  const QString id = OnKnownVector(IdOf("10"));
  const auto answer = [&](const char* ACode) {
    return DirectValue(QStringLiteral("SELECT S.ANSWER FROM ENR_SURVEY S JOIN ENR_QUESTION Q ON Q.ID = S.QUESTION_ID "
                                      "WHERE S.STUD_ID = %1 AND Q.CODE = '%2'")
                           .arg(id, QLatin1String(ACode)))
        .trimmed();
  };
  Open(wtEdit, id);
  ASSERT_TRUE(W->tsVQZ->TabVisible());
  W->ocbVQZ_ClassType->SelectItemByKey(QStringLiteral("2"));
  W->cmbVQZ_Discipline->SetText(QStringLiteral("Pływ"));
  W->SetModified(true);
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(answer("SPORT_CLASS"), "2");
  EXPECT_EQ(answer("DISCIPLINE"), "2");
  EXPECT_EQ(Column(id, "VQZ_SPORT_CLASS"), "2");
  W->cmbVQZ_Discipline->SetText(QStringLiteral("Szermierka"));
  W->SetModified(true);
  ASSERT_TRUE(W->aSaveExecute());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Dyscyplina spoza meta-słownika dyscyplin - nie zostanie zapisana."));
  EXPECT_EQ(answer("DISCIPLINE"), "0");
}

TEST_P(CandidateFormServerTest, AFinanceNumberComesFromTheServerAndIsReserved) {
  Open(wtAdd);
  W->btnSuggestFinNoClick();
  const QString number = W->eFinancialNo->Text();
  ASSERT_FALSE(number.isEmpty());
  // Above every financial number in use, and reserved.
  EXPECT_GT(number.toInt(), DirectValue("SELECT MAX(FINNO) FROM E_STUDENTS").toInt() - 1);
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE FINNO = '%1'").arg(number)), "0");
  EXPECT_EQ(Reservations(QStringLiteral("FINNO='%1'").arg(number)), 1);
  // A second proposal gives the first back before it asks: the same number,
  // still reserved once.
  W->btnSuggestFinNoClick();
  EXPECT_EQ(W->eFinancialNo->Text(), number);
  EXPECT_EQ(Reservations(QStringLiteral("FINNO='%1'").arg(number)), 1);
  // Held by another workstation: the next one.
  DirectOk(QStringLiteral("UPDATE G_LOCKNO SET CREATE_TIME = CURRENT_TIMESTAMP WHERE FINNO = '%1'").arg(number));
  W->FGeneratedFinNo = QStringLiteral("-1");
  W->btnSuggestFinNoClick();
  EXPECT_EQ(W->eFinancialNo->Text(), TOOL_NextNumber(number));
  DirectOk(QStringLiteral("DELETE FROM G_LOCKNO WHERE FINNO = '%1'").arg(number));
  Close();
  EXPECT_EQ(Reservations(), 0);
}

TEST_P(CandidateFormServerTest, AnUnknownRegonKeepsTheFormOpen) {
  Open(wtEdit, IdOf("10"));
  W->frameStudentSSchool->opfREGON->SetText(QStringLiteral("987654"));
  W->SetModified(false);
  EXPECT_FALSE(W->CloseQuery());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Podano nieistniejący <bb>REGON</bb> szkoły średniej"));
  W->frameStudentSSchool->opfREGON->SetText(QStringLiteral("0"));
  EXPECT_TRUE(W->CloseQuery());
}

TEST_P(CandidateFormServerTest, TheSurveyObjectsEdgeCases) {
  for (const char* none : {"0", "", "-3"}) {
    TEnrSurvey s(QString::fromLatin1(none));
    s.Load();
    EXPECT_FALSE(s.Loaded()) << none;
    EXPECT_EQ(s.Count(), 0);
  }
  const QString id = IdOf("10");
  auto survey = TEnrSurvey::CreateAndLoad(id);
  ASSERT_TRUE(survey->Loaded());
  EXPECT_EQ(survey->GetAnswerByCode(QStringLiteral("Q_HOBBY")), "z internetu");
  EXPECT_EQ(survey->GetAnswerCDByCode(QStringLiteral("Q_HOBBY")), "-1");
  for (const char* empty : {"NULL", ""}) {
    survey->SetAnswerCD(QStringLiteral("SPORT_CLASS"), QString::fromLatin1(empty));
    EXPECT_EQ(survey->GetAnswerCDByCode(QStringLiteral("SPORT_CLASS")), "0");
  }
  survey->SetAnswerCD(QStringLiteral("SPORT_CLASS"), QStringLiteral("2"));
  Msgs->Clear();
  EXPECT_EQ(survey->IndexOfCode(QStringLiteral("NO_SUCH"), true), -1);
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("W ENR_QUESTION nie znaleziono pytania o kodzie: NO_SUCH"));
  EXPECT_EQ(survey->AddNewItem(QStringLiteral("NO_SUCH")), nullptr);
  ASSERT_TRUE(survey->Save());
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT S.ANSWER FROM ENR_SURVEY S JOIN ENR_QUESTION Q ON Q.ID = S.QUESTION_ID "
                                       "WHERE S.STUD_ID = %1 AND Q.CODE = 'SPORT_CLASS'")
                            .arg(id))
                .trimmed(),
            "2");
  // Saved again: updated, not inserted twice.
  survey->SetAnswerCD(QStringLiteral("SPORT_CLASS"), QStringLiteral("3"));
  ASSERT_TRUE(survey->Save());
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM ENR_SURVEY S JOIN ENR_QUESTION Q ON Q.ID = S.QUESTION_ID "
                                       "WHERE S.STUD_ID = %1 AND Q.CODE = 'SPORT_CLASS'")
                            .arg(id)),
            "1");
}

TEST_P(CandidateFormServerTest, SurveyAnswersInTheGridsAndAScoredAnswersPoints) {
  Type(4);
  const QString id = IdOf("10");
  Open(wtEdit, id);
  ASSERT_TRUE(W->tsSurvey->TabVisible());
  EXPECT_FALSE(W->pSurveyShell->Visible());
  W->PageControl->SetActivePage(W->tsSurvey);
  W->pcSurveyDetails->SetActivePage(W->tsSurveyGeneral);
  TLigGrid* g = W->gSurvey;
  g->Refresh();
  SettleGrid(g);
  W->ActiveSurveyGrid = g;
  const auto goTo = [&](const char* AText) {
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell("QUESTION_TXT", r).trimmed() == QString::fromUtf8(AText)) {
        g->GoToDataRow(r);
        W->gSurveyCurrentRowChange();
        return true;
      }
    return false;
  };
  // The answered yes/no question shows "Tak"; an unanswered one starts at
  // "Brak odpowiedzi" and cannot be posted so.
  ASSERT_TRUE(goTo("Czy pracuje zawodowo")) << g->CachedRowsCurrent() << " " << g->SQL_Table.toStdString() << " | " << g->GetCell("QUESTION_TXT", g->FixedRows()).toStdString();
  EXPECT_EQ(g->GetCurrentRowCell("MERG_ANSWER"), "Tak");
  ASSERT_TRUE(goTo("Ocena z olimpiady przedmiotowej"));
  EXPECT_EQ(W->cbAnswer->Text(), "Brak odpowiedzi");
  EXPECT_FALSE(W->gSurveyDataValidation());
  EXPECT_EQ(W->cbAnswer->Items()[1], "bardzo dobra (+10 pkt)");
  const QString points = QStringLiteral("SELECT POINTS FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_NAME = 3").arg(id);
  ASSERT_EQ(DirectValue(points), "");
  W->cbAnswer->SelectItemByKey(QStringLiteral("1"));
  W->gSurveySQLUpdate();
  EXPECT_EQ(DirectValue(points).toDouble(), 10.0);
  SettleGrid(g);
  ASSERT_TRUE(goTo("Ocena z olimpiady przedmiotowej"));
  W->cbAnswer->SelectItemByKey(QStringLiteral("2"));
  W->gSurveySQLUpdate();
  EXPECT_EQ(DirectValue(points).toDouble(), 7.5);
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_NAME = 3").arg(id)), "1");
  EXPECT_EQ(Problems(), QStringList());
}

// The preference survey lists the questions of the registration major of
// the candidate's study vector, not those of a major with ID 0.
TEST_P(CandidateFormServerTest, ThePreferenceSurveyAsksTheQuestionsOfTheVectorsMajor) {
  Type(4);
  const QString id = IdOf("10");
  const auto cleanUp = qScopeGuard([this] {
    DirectOk("DELETE FROM REG_MAJORS_QUESTIONS WHERE QUESTION_ID IN (SELECT ID FROM ENR_QUESTION WHERE CODE = 'Q_TEST_MJR')");
    DirectOk("DELETE FROM ENR_QUESTION WHERE CODE = 'Q_TEST_MJR'");
    DirectOk("DELETE FROM REG_MAJORS WHERE VAR_NAME = 'TEST_MJR'");
  });
  // A registration major of the candidate's study vector.
  DirectOk(QStringLiteral("INSERT INTO REG_MAJORS (UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME) "
                          "SELECT UNV, BRANCH, FAC, MJR, SPC, 0, SSYS, STYP, 'Kierunek kandydata', 'TEST_MJR' "
                          "FROM E_STUDENTS WHERE ID = %1")
               .arg(id));
  DirectOk(QStringLiteral("INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID, IS_GLOBAL, MJR_QUESTION) "
                          "VALUES ('Q_TEST_MJR', 'Kierunkowe', 'Pytanie kierunku', -5, 30, 2, '%1', '%2')")
               .arg(Bool2Char(false), Bool2Char(true)));
  DirectOk("INSERT INTO REG_MAJORS_QUESTIONS (MJR_ID, QUESTION_ID) SELECT M.ID, Q.ID FROM REG_MAJORS M, ENR_QUESTION Q "
           "WHERE M.VAR_NAME = 'TEST_MJR' AND Q.CODE = 'Q_TEST_MJR'");
  const QString major = DirectValue("SELECT ID FROM REG_MAJORS WHERE VAR_NAME = 'TEST_MJR'").trimmed();
  ASSERT_FALSE(major.isEmpty());
  Open(wtEdit, id);
  EXPECT_EQ(W->RegMajorID, major.toInt());
  TLigGrid* g = W->gSurveyPreference;
  ASSERT_NE(g, nullptr);
  W->PageControl->SetActivePage(W->tsSurvey);
  W->pcSurveyDetails->SetActivePage(W->tsSurveyPref);
  g->Refresh();
  SettleGrid(g);
  QStringList asked;
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) asked << g->GetCell("QUESTION_TXT", r).trimmed();
  EXPECT_EQ(asked, QStringList({"Pytanie kierunku"})) << g->SQL_Filter.toStdString();
  EXPECT_EQ(Problems(), QStringList());
}

// An accepted candidate added: the row first, then IS_ENR_ACCEPTED of the
// candidate's rows, then "41" 2 with the new ID, and last the number's
// reservation given back; the edits of an unaccepted candidate's album and
// degree number are not stored.
TEST_P(CandidateFormServerTest, AnAcceptedAddSendsItsRequestsInOrder) {
  TSettings::SetValue(QStringLiteral("AFTER_ADD"), QStringLiteral("0"), 0);
  Open(wtAdd);
  const QString number = W->eCandNo->Text();
  ASSERT_FALSE(number.isEmpty());
  TypeNewCandidate("PRZYJMOWANA");
  W->chbAccepted->SetChecked(true);
  W->chbAcceptedClick();
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join("\n").toStdString();
  const QString id = DirectValue("SELECT ID FROM E_STUDENTS WHERE NAME = 'PRZYJMOWANA'").trimmed();
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(Column(id, "ENR_ACCEPTED"), True());
  EXPECT_EQ(Column(id, "IS_ENR_ACCEPTED"), True());
  QStringList order;
  for (const TLogged& l : Log()) {
    const QString b = l.Body;
    if (l.Code == QLatin1String("41"))
      order << "41:" + b;
    else if (b.contains(QLatin1String("INSERT INTO E_STUDENTS"), Qt::CaseInsensitive))
      order << "ROW";
    else if (b.contains(QLatin1String("IS_ENR_ACCEPTED"), Qt::CaseInsensitive) &&
             b.contains(QLatin1String("UPDATE E_STUDENTS"), Qt::CaseInsensitive))
      order << "IS_ENR_ACCEPTED";
    else if (b.contains(QLatin1String("DELETE FROM G_LOCKNO"), Qt::CaseInsensitive) &&
             b.contains("ENR_CAND_NO='" + number + "'"))
      order << "RELEASE";
  }
  ASSERT_GE(order.size(), 4) << order.join(' ').toStdString();
  EXPECT_EQ(order[0], "ROW") << order.join(' ').toStdString();
  EXPECT_EQ(order[1], "IS_ENR_ACCEPTED") << order.join(' ').toStdString();
  EXPECT_TRUE(order[2].startsWith("41:2{#}1{#}" + id)) << order.join(' ').toStdString();
  EXPECT_EQ(order[3], "RELEASE") << order.join(' ').toStdString();
  EXPECT_EQ(DirectValue("SELECT PARAMS FROM G_SIGNALS WHERE SIGNAL_CD = 2").trimmed(), id);

  // The next candidate, not accepted: whatever the album edits show, the row
  // gets album 0 and degree number 1, and no signal.
  DirectOk("DELETE FROM G_SIGNALS");
  TypeNewCandidate("NIEPRZYJETA");
  W->eAlbum->SetText(QStringLiteral("4711"));
  W->eDegNo->SetText(QStringLiteral("2"));
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join("\n").toStdString();
  const QString other = DirectValue("SELECT ID FROM E_STUDENTS WHERE NAME = 'NIEPRZYJETA'").trimmed();
  EXPECT_EQ(Column(other, "ALBUM"), "0");
  EXPECT_EQ(Column(other, "DEGNO"), "1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_SIGNALS"), "0");
  EXPECT_EQ(Problems(), QStringList());
}

// ENR_NUM_UNIQ "SPC": a number another candidate of the same vector holds
// in another speciality is free; otherwise it is taken. Without the setting
// a change of the speciality alone does not ask the database again.
TEST_P(CandidateFormServerTest, TheSpecialityTakesPartInTheNumbersUniquenessByTheSetting) {
  const QString id = OnKnownVector(IdOf("10"));
  Open(wtEdit, id);
  auto* g = W->frameStudentGeneral;
  DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FAC, MJR, SPC, SSYS, STYP, BRANCH, ENR_RECR, "
                          "REC_KIND, ENR_CAND_NO) VALUES (1, 0, 1, 'INNA SPECJALNOSC', 1, 1, 1, 1, 1, 1, 1, 3, 'Z77')"));
  auto cleanup = qScopeGuard([&] {
    DirectOk("DELETE FROM E_STUDENTS WHERE NAME = 'INNA SPECJALNOSC'");
    TSettings::SetValue(QStringLiteral("ENR_NUM_UNIQ"), QStringLiteral("MJR"), 0);
  });
  ASSERT_EQ(W->EnrRecord()->GetValue(QStringLiteral("SPC")).trimmed(), "0");
  W->eCandNo->SetText(QStringLiteral("Z77"));
  const struct {
    const char* Setting;
    bool Free;
  } cases[] = {{"MJR", false}, {"SPC", true}};
  for (const auto& c : cases) {
    TSettings::SetValue(QStringLiteral("ENR_NUM_UNIQ"), QString::fromLatin1(c.Setting), 0);
    Msgs->Clear();
    QString error;
    EXPECT_EQ(W->eCandNoValidate(error), c.Free) << c.Setting;
    EXPECT_EQ(Msgs->Boxes().join('\n').contains("Podany numer kandydata jest już zajęty"), !c.Free) << c.Setting;
  }
  // The candidate's own number in another speciality: checked only when the
  // speciality takes part.
  W->eCandNo->SetText(QStringLiteral("10"));
  const int spc = g->ocbSpc->KeyItems().IndexOf(QStringLiteral("1"));
  ASSERT_GE(spc, 0);
  g->ocbSpc->SetItemIndex(spc);
  for (const auto& c : cases) {
    TSettings::SetValue(QStringLiteral("ENR_NUM_UNIQ"), QString::fromLatin1(c.Setting), 0);
    ClearLog();
    QString error;
    EXPECT_TRUE(W->eCandNoValidate(error)) << c.Setting;
    int asked = 0;
    for (const TLogged& l : Log())
      if (l.Body.contains(QLatin1String("ENR_CAND_NO='10'"))) ++asked;
    EXPECT_EQ(asked > 0, QLatin1String(c.Setting) == QLatin1String("SPC")) << c.Setting;
  }
}

// The record's edge cases of the types: the exemption of type 1 as a key of
// its dictionary; type 4's empty CEM number and consent; type 5's diploma
// by the degree of the study type; type 2's defaults, the points of the
// second exam, the double documents by faculty and the IB matura.
TEST_P(CandidateFormServerTest, TheRecordsEdgeCasesOfTheTypes) {
  const QString id = OnKnownVector(IdOf("10"));
  TDbRecord* r = nullptr;
  const auto value = [&](const char* AColumn) { return r->GetValue(QString::fromLatin1(AColumn)).trimmed(); };
  const auto flag = [&](const char* AColumn) { return Char2Bool(value(AColumn)); };

  Type(1);
  Open(wtEdit, id);
  ASSERT_GE(W->ocbChrgExemption->Items().Count(), 2);
  W->ocbChrgExemption->SelectItemByKey(QStringLiteral("2"));
  EXPECT_EQ(W->ocbChrgExemption->Text(), "zwolnienie z połowy opłaty");
  W->SetModified(true);
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Column(id, "ENR_CHRG_EXEMPTION"), "2");
  Close();
  Open(wtEdit, id);
  EXPECT_EQ(W->ocbChrgExemption->SelectedKey().trimmed(), "2");
  Close();

  Type(4);
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_CEMNO = '123', TD_CONTRACT = %1 WHERE ID = %2")
               .arg(Postgres() ? "TRUE" : "'T'", id));
  Open(wtEdit, id);
  r = W->EnrRecord();
  EXPECT_EQ(W->oeCEMNo->Text(), "123");
  EXPECT_TRUE(W->chbContractSupplied->Checked());
  EXPECT_TRUE(W->chbAllowParttime->Checked());
  W->oeCEMNo->SetText(QString());
  W->chbAllowParttime->SetChecked(false);
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE ID = %1 AND ENR_CEMNO IS NULL").arg(id)), "1");
  EXPECT_FALSE(Char2Bool(Column(id, "TD_CONTRACT")));
  Close();

  Type(5);
  for (const int styp : {2, 1}) {
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET STYP = %1, TD_DIPLOMA_TRANSCRIPT = %2 WHERE ID = %3")
                 .arg(styp)
                 .arg(Postgres() ? "TRUE" : "'T'", id));
    Open(wtEdit, id);
    r = W->EnrRecord();
    // Degree 2: shown and stored; otherwise the box is not the column's.
    EXPECT_EQ(W->cbTDDiplomaTranscript->Checked(), styp == 2) << styp;
    W->cbTDDiplomaTranscript->SetChecked(false);
    W->FillCandidateRecord();
    EXPECT_EQ(flag("TD_DIPLOMA_TRANSCRIPT"), styp != 2) << styp;
    Close();
  }

  Type(2);
  for (const char* gcse : {"5", "1"}) {
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET GCSE_TYPE = %1, VQZ_POINTS_GCSE_1 = 12.5, VQZ_POINTS_GCSE_2 = NULL, "
                            "VQZ_POINTS_EMPLOY = 3 WHERE ID = %2")
                 .arg(QLatin1String(gcse), id));
    Open(wtEdit, id);
    r = W->EnrRecord();
    EXPECT_EQ(W->chbInternatGCSE->Checked(), QLatin1String(gcse) == QLatin1String("5")) << gcse;
    Close();
  }
  Open(wtEdit, id);
  r = W->EnrRecord();
  ASSERT_FALSE(IsPhysiotherapyFaculty(W->frameStudentGeneral->ocbFac->Text()));
  W->eEmploymentPoints->SetText(QString());
  W->eVQZ_Points2->SetText(QStringLiteral("7"));
  W->chbWF_doubledocs->SetChecked(true);
  W->FillCandidateRecord();
  EXPECT_EQ(value("VQZ_POINTS_EMPLOY"), "0");
  EXPECT_EQ(value("VQZ_POINTS_EXAM2"), "0");
  EXPECT_EQ(value("VQZ_POINTS_GCSE_1").toDouble(), 12.5);
  EXPECT_EQ(value("VQZ_POINTS_GCSE_2"), "0");
  EXPECT_TRUE(flag("TD_DOUBLEDOCS"));
  // On a physiotherapy faculty the double documents are stored false.
  const int fac = W->ocbVQZ_FAC->ItemIndex();
  ASSERT_GE(fac, 0);
  W->ocbVQZ_FAC->ChangeItem(fac, QStringLiteral("Wydział Fizjoterapii"), W->ocbVQZ_FAC->GetKey(fac));
  W->ocbVQZ_FAC->SetItemIndex(-1);
  W->ocbVQZ_FAC->SetItemIndex(fac);
  W->ocbVQZ_FACChange();
  W->chbWF_doubledocs->SetChecked(true);
  W->FillCandidateRecord();
  EXPECT_FALSE(flag("TD_DOUBLEDOCS"));
  EXPECT_EQ(Problems(), QStringList());
}

// Type 2's study combos follow the study vector; the faculty chosen there
// moves the vector, and a physiotherapy faculty, in any letter case, shows
// its panel and resets the physical-education one.
TEST_P(CandidateFormServerTest, TheVQZStudyCombosFollowTheVectorAndChooseThePanel) {
  for (const auto& c : std::vector<std::pair<const char*, bool>>{
           {"Wydział Fizjoterapii", true}, {"WYDZIAŁ FIZJOTERAPII", true}, {"fizjo", true}, {"Wydział Fizyki", false}, {"", false}})
    EXPECT_EQ(IsPhysiotherapyFaculty(QString::fromUtf8(c.first)), c.second) << c.first;
  Type(2);
  const QString id = OnKnownVector(IdOf("10"));
  Open(wtEdit, id);
  auto* g = W->frameStudentGeneral;
  const auto same = [](TLigComboBox* A, TLigComboBox* B) {
    return A->Items().Text() == B->Items().Text() && A->KeyItems().Text() == B->KeyItems().Text() &&
           A->ItemIndex() == B->ItemIndex();
  };
  EXPECT_TRUE(same(W->ocbVQZ_FAC, g->ocbFac));
  EXPECT_TRUE(same(W->ocbVQZ_MJR, g->ocbMjr));
  EXPECT_TRUE(same(W->ocbVQZ_SSYS, g->ocbSSys));
  EXPECT_TRUE(same(W->ocbVQZ_STYP, g->ocbSTyp));
  EXPECT_FALSE(W->Modified());
  // Another faculty chosen on the VQZ page: the study vector takes it.
  const int other = W->ocbVQZ_FAC->KeyItems().IndexOf(QStringLiteral("2"));
  ASSERT_GE(other, 0);
  W->ocbVQZ_FAC->SetItemIndexCh(other);
  EXPECT_EQ(g->ocbFac->SelectedKey().trimmed(), "2");
  EXPECT_TRUE(W->Modified());
  EXPECT_TRUE(W->pVQZ_WychFiz->Visible());
  EXPECT_FALSE(W->pVQZ_Fizjoterapia->Visible());
  // A physiotherapy faculty: its panel, the other's boxes cleared.
  W->chbAppeal->SetChecked(true);
  W->ocbVQZ_FAC->ChangeItem(other, QStringLiteral("wydział fizjoterapii"), QStringLiteral("2"));
  W->ocbVQZ_FAC->SetItemIndex(-1);
  W->ocbVQZ_FAC->SetItemIndex(other);
  W->ocbVQZ_FACChange();
  EXPECT_TRUE(W->pVQZ_Fizjoterapia->Visible());
  EXPECT_FALSE(W->pVQZ_WychFiz->Visible());
  EXPECT_FALSE(W->chbAppeal->Checked());
  EXPECT_EQ(Problems(), QStringList());
}

// The form's edge cases: type 8 keeps the virtual account usable for a
// candidate not accepted, the others cover it; a woman's WKU page only by
// the setting; type 6 without interview and additional points; unchecking
// the interview puts the user's stored time and hours back, the usual hours
// for a user without any.
TEST_P(CandidateFormServerTest, TheFormsEdgeCasesOfTheTypes) {
  const QString id = IdOf("10");
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_ACCEPTED = %1, SEX = 'K' WHERE ID = %2")
               .arg(Postgres() ? "FALSE" : "'N'", id));
  for (const int type : {8, 1}) {
    Type(type);
    Open(wtEdit, id);
    EXPECT_EQ(W->pVAccShell->Visible(), type != 8) << type;
    W->chbAccepted->SetChecked(true);
    W->chbAcceptedClick();
    EXPECT_FALSE(W->pVAccShell->Visible()) << type;
    Close();
  }
  const QString womanWku = TASettings()->WomanWKU;
  auto restore = qScopeGuard([&] { TASettings()->WomanWKU = womanWku; });
  for (const bool allowed : {false, true}) {
    TASettings()->WomanWKU = allowed ? True() : (Postgres() ? QStringLiteral("f") : QStringLiteral("N"));
    Open(wtEdit, id);
    EXPECT_FALSE(W->frameStudentPersonal->rbtnMale->Checked());
    EXPECT_EQ(W->tsWKU->TabVisible(), allowed) << allowed;
    Close();
  }
  Type(6);
  Open(wtEdit, id);
  for (TControl* c : std::initializer_list<TControl*>{W->eScoreIView, W->eScoreAdd, W->chbFitnessExam,
                                                      W->chbCombinedGCSE, W->cbAuditing})
    EXPECT_FALSE(c->Visible()) << c->Name().toStdString();
  Close();

  Type(1);
  Open(wtEdit, id);
  W->chbInteview->SetChecked(true);
  W->chbInteviewClick();
  EXPECT_TRUE(W->odtfInterviewTime->Enabled());
  W->odtfInterviewTime->SetPickedDateTime(QStringLiteral("2030-01-02 08:00:00"));
  W->chbInteview->SetChecked(false);
  W->chbInteviewClick();
  EXPECT_FALSE(W->odtfInterviewTime->Enabled());
  EXPECT_EQ(W->odtfInterviewTime->PickedDate(), "2025-07-10");
  EXPECT_TRUE(W->odtfInterviewTime->PickedTime().startsWith("10:15")) << W->odtfInterviewTime->PickedTime().toStdString();
  EXPECT_EQ(W->odtfInterviewTime->ButtonHours(), "9:00,11:00,13:00");
  DirectOk("UPDATE G_USERS SET BUTTON_HOURS = NULL");
  W->chbInteviewClick();
  EXPECT_EQ(W->odtfInterviewTime->ButtonHours(), "8:00,10:15,12:15,13:30,14:45,16:00");
  EXPECT_EQ(Problems(), QStringList());
}

// Both first-name lists offer every name of the forenames dictionary, of
// either sex, of none and of a sex written in lower case.
TEST_P(CandidateFormServerTest, TheFirstNameListsOfferEveryForenameOfTheDictionary) {
  const int count = DirectValue(QStringLiteral("SELECT COUNT(*) FROM DIC_FORENAME")).toInt();
  ASSERT_GE(count, 3);
  Type(1);
  Open(wtAdd);
  for (TLigComboBox* c : {W->ocbFirstname, W->ocbFirstname2}) {
    EXPECT_EQ(c->Items().Count(), count) << c->Name().toStdString();
    for (const char* name : {"Anna", "Jan", "Kim"})
      EXPECT_GE(c->Items().IndexOf(QString::fromUtf8(name)), 0) << c->Name().toStdString() << " " << name;
  }
  Close();
}

TEST_P(CandidateFormServerTest, TheWindowsInsertAndEditOpenTheFormAndPrevNextStopAtTheEnds) {
  InstallEnrCandidateForm();
  Window = Make<TfrmEnrollment>(nullptr);
  UiTest::ShowAndWait(Window);
  SettleGrid(Window->gCandidates);
  TLigGrid* g = Window->gCandidates;
  ASSERT_GT(g->CachedRowsCurrent(), 1);
  g->GoToDataRow(g->FixedRows());
  int shown = 0;
  {
    UiTest::ModalResponder look([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmEnrCandidateAE*>(&AForm);
      if (!w) return;
      ++shown;
      EXPECT_EQ(w->WinType, wtEdit);
      EXPECT_EQ(w->LigGrid, g);
      EXPECT_EQ(w->WhoID, g->GetCurrentRowCell("ID").trimmed());
      EXPECT_TRUE(w->pSmallNavig->Visible());
      // The first row: "previous" warns and stays.
      Msgs->Clear();
      w->btnPrevClick();
      EXPECT_TRUE(Msgs->Boxes().join('\n').contains("początek zbioru rekordów"));
      const QString here = w->WhoID;
      w->btnNextClick();
      EXPECT_NE(w->WhoID, here);
      w->SetModified(false);
      w->aCloseExecute();
    });
    Window->LigNavButtonClick(nullptr, onbEdit);
  }
  {
    g->GoToDataRow(g->FixedRows() + g->CachedRowsCurrent() - 1);
    UiTest::ModalResponder look([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmEnrCandidateAE*>(&AForm);
      if (!w) return;
      ++shown;
      Msgs->Clear();
      w->btnNextClick();
      EXPECT_TRUE(Msgs->Boxes().join('\n').contains("koniec zbioru rekordów"));
      w->aCloseExecute();
    });
    Window->LigNavButtonClick(nullptr, onbEdit);
  }
  {
    UiTest::ModalResponder look([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmEnrCandidateAE*>(&AForm);
      if (!w) return;
      ++shown;
      EXPECT_EQ(w->WinType, wtAdd);
      EXPECT_FALSE(w->eCandNo->Text().isEmpty());
      w->SetModified(false);
      w->aCloseExecute();
    });
    Window->LigNavButtonClick(nullptr, onbInsert);
  }
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(Reservations(), 0);
}

TEST_P(CandidateFormServerTest, APicturePerPageOfTheTypes) {
  const QByteArray dir = qgetenv("TARVO_GRAB_DIR");
  const QString id = IdOf("10");
  const struct {
    int Type;
    std::vector<const char*> Shown, Hidden;
  } cases[] = {
      {1, {"tsPapers"}, {"tsSurvey", "tsVQZ", "tsDocs", "tsEnrPoints"}},
      {2, {"tsVQZ", "tsSurvey", "tsEnrPoints"}, {"tsPapers", "tsDocs"}},
      {4, {"tsDocs", "tsSurvey", "tsEnrPoints"}, {"tsPapers", "tsVQZ"}},
      {5, {"tsDocs", "tsSurvey"}, {"tsPapers", "tsVQZ"}},
      {6, {"tsDocs"}, {"tsPreferences", "tsSurvey", "tsPapers"}},
      {9, {"tsDocs"}, {"tsPapers"}},
  };
  for (const auto& c : cases) {
    Type(c.Type);
    Open(wtEdit, id);
    for (const char* name : c.Shown) {
      auto* p = dynamic_cast<TLigAdvPage*>(W->FindComponent(QString::fromLatin1(name)));
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->TabVisible()) << c.Type << " " << name;
    }
    for (const char* name : c.Hidden) {
      auto* p = dynamic_cast<TLigAdvPage*>(W->FindComponent(QString::fromLatin1(name)));
      ASSERT_NE(p, nullptr);
      EXPECT_FALSE(p->TabVisible()) << c.Type << " " << name;
    }
    if (c.Type >= 4 && c.Type <= 9) EXPECT_EQ(W->eCandNo->Caption(), "Nr teczki :");
    for (int i = 0; c.Type != 9 && i < W->PageControl->PageCount(); ++i) {
      TLigAdvPage* p = W->PageControl->GetPage(i);
      if (!p->TabVisible()) continue;
      W->PageControl->SetActivePage(p);
      const QImage shot = UiTest::Grab(W);
      EXPECT_FALSE(shot.isNull());
      if (!dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmEnrCandidateAE_%1_%2.png").arg(c.Type).arg(p->Name())));
    }
    Close();
  }
  EXPECT_EQ(Problems(), QStringList());
}

// Every candidate of the demo passes the form's checks before a save (the
// study combination among the major definitions, the PESEL), those of
// Wydział Fizyki too; Olszewska Olga of Fizyka techniczna is saved after a
// change of her surname with no message.
TEST_P(CandidateFormServerTest, EveryDemoCandidatePassesTheChecksOfASave) {
  // The recruitment's candidates (the student keys' two of the demo, of a
  // major the dictionary lacks, are no recruitment's).
  const QStringList ids = DirectRows(
      QStringLiteral("SELECT ID FROM E_STUDENTS WHERE REC_KIND IN (3, 103) AND UNV = 1 AND ENR_SEM IS NOT NULL ORDER BY ID"));
  ASSERT_GT(ids.size(), 20);
  for (const QString& id : ids) {
    Open(wtEdit, id);
    Msgs->Clear();
    EXPECT_TRUE(W->CheckBeforeSave()) << "candidate " << id.toStdString() << " (" << Column(id, "NAME").toStdString()
                                      << "): " << Msgs->Boxes().join('\n').toStdString();
    Close();
  }
  const QString olga = DirectValue(QStringLiteral("SELECT MIN(ID) FROM E_STUDENTS WHERE NAME = 'Olszewska' AND FAC = 2 AND REC_KIND = 3"));
  ASSERT_FALSE(olga.isEmpty());
  Open(wtEdit, olga);
  EXPECT_EQ(W->frameStudentGeneral->ocbFac->Text().trimmed(), "Wydział Fizyki");
  W->eName->SetText(QStringLiteral("Olszewska-Nowak"));
  Msgs->Clear();
  EXPECT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Column(olga, "NAME"), "OLSZEWSKA-NOWAK");
  EXPECT_EQ(Column(olga, "FAC"), "2");
  EXPECT_EQ(Column(olga, "MJR"), "1");
  Close();
}

INSTANTIATE_TEST_SUITE_P(Db, CandidateFormServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
