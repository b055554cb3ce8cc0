// The student row on both databases: every column the register's windows,
// frames, lists, exports and the charge plugins read or write exists, of
// the kind the code reads it as (the catalogue lists of the login), and
// both databases give the same lists.

#include "shell/tools/taStudentFields.h"
#include "tests/support/LoggedInFixture.h"

#include <QStringList>

namespace {

// Logs in through the base fixture, then loads the column lists that both tests' database offers;
// the checks read those lists and the TOOL_Is functions, not the tables themselves.
class StudentColumnsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // The lists are loaded for a login that succeeded; after a fatal failure in the base there is
    // nothing to load them from.
    if (HasFatalFailure()) return;
    // Loaded again for each test, so the lists belong to the database of the current parameter and
    // not to the one before it.
    TOOL_LoadStudentFieldLists();
  }
};

// The kinds the code tells apart. kText has no function of its own: it means that none of the
// three checks for bool, date and number answers yes. kDate covers plain dates as well as times
// such as UNV_REGTS.
enum TKind { kText, kBool, kDate, kNumber };

// One expected column. Name is spelled exactly as in the lists, in capitals, because the
// comparison is case-sensitive. A column that the register starts to read gets its row in the
// table below, with the kind it is read as.
struct TColumn {
  const char* Name;
  TKind Kind;
};

// By the tab, frame or reader that names them.
const TColumn Columns[] = {
    // Key tab and study data.
    {"REC_KIND", kNumber}, {"ALBUM", kNumber}, {"DEGNO", kNumber}, {"IDKEY", kText}, {"NAME", kText},
    {"FORENAME", kText}, {"FORENAME2", kText}, {"NAME_PREFIX", kText}, {"MJR_NUMBER", kNumber},
    {"STATUS", kNumber}, {"AUDITING_STUDENT", kBool}, {"MJR_FEE", kBool}, {"ECTS_EXTRA", kNumber},
    {"ECTS_EXTRA_USED", kNumber}, {"ITS", kBool}, {"IPS", kBool}, {"KZS", kBool}, {"SEMBEG_STATUS", kNumber},
    {"SEM_STATUS", kNumber}, {"SEMEND_STATUS", kNumber}, {"STUDY_FREE", kBool}, {"EXTENDED_SESSION", kBool},
    {"OBIEGOWKA", kBool}, {"GRADUATE_SURVEY", kBool}, {"CAN_PROC_PERSONAL_DATA", kBool},
    {"BHP_TRAINING", kBool}, {"YEARNO", kNumber}, {"DIPLOMA_NEW", kNumber},
    // Didactics.
    {"UNV_REGTS", kDate}, {"FAC_REGTS", kDate}, {"UNV_REGLAB", kNumber}, {"FAC_REGLAB", kNumber},
    {"UNV_REGPOS", kNumber}, {"FAC_REGPOS", kNumber}, {"PASS", kText}, {"BLOCK", kBool}, {"CHANGE_PASS", kBool},
    {"N_ERR", kNumber}, {"FRM_CD", kText}, {"PROMOTOR", kText}, {"MEAN_DID", kNumber}, {"MEAN_STIP", kNumber},
    {"MEAN6", kNumber}, {"MEAN7", kNumber}, {"MEAN8", kNumber}, {"ENR_LANG_1", kNumber},
    {"ENR_LANG_1_LEV", kNumber}, {"ENR_LANG_2", kNumber}, {"ENR_LANG_2_LEV", kNumber},
    // Dates, dormitory, notes, income, contract, disability, defence,
    // supplement, ID cards, registry note.
    {"START_DATE", kDate}, {"IMMATR_YEAR", kNumber}, {"FINISH_DATE", kDate}, {"START_DATE_STUDY", kDate},
    {"ALB_SIG_DIF", kBool}, {"ALB_SIGNIN", kDate}, {"DORM", kBool}, {"DORM_CD", kNumber}, {"DORM_ROOM", kText},
    {"PRIM_SOURCE_EX_ID", kNumber}, {"EXAMINATION_VALID_TO", kDate}, {"LIBRARY_NO", kText}, {"REM", kText},
    {"ENR_CAND_NO", kText}, {"INCOME", kNumber}, {"INCOME2", kNumber}, {"TD_CONTRACT", kBool},
    {"TD_CONTRACT_DATE", kDate}, {"TD_CONTRACT_NO", kText}, {"CONTRACT_DATE", kDate}, {"DISABILITY", kBool},
    {"DISABILITY_CONST", kBool}, {"DISABILITY_DEC_NO", kText}, {"DISABILITY_DEC_DATE", kDate},
    {"DISABILITY_FROM", kDate}, {"DISABILITY_TO", kDate}, {"DISABILITY_DEGREE", kNumber},
    {"DEFENCE_DATE", kDate}, {"DEFENCE_POSTPONED", kBool}, {"ENR_ACCEPT_COND", kNumber}, {"QUALIF", kNumber},
    {"SELS_ALLOWED", kBool}, {"ELS_APPLICATION", kBool}, {"ELS_APPDATE", kDate}, {"ELS_ISSUED", kBool},
    {"ELS_ISSDATE", kDate}, {"POLON_NOTE", kText},
    // Personal data and addresses.
    {"PESEL", kText}, {"ID_CARD_TYPE", kNumber}, {"ID_CARD_NO", kText}, {"ID_CARD_ISSUED", kText},
    {"ID_CARD_COUNTRY", kText}, {"PREV_NAME", kText}, {"MOTHER_FNAME", kText}, {"FATHER_FNAME", kText},
    {"BIRTH_PLACE", kText}, {"BIRTH_DATE", kDate}, {"BIRTH_COUNTRY", kText}, {"SEX", kText},
    {"CITIZENSHIPS", kText}, {"PA_CITIZEN_PL", kBool}, {"NATIONALITY_PL", kBool}, {"NATIONALITY", kText},
    {"ANCESTRY_PL", kBool}, {"FOREIGN_STUDY_RULES", kNumber}, {"MOBILE_PHONE_NO", kText}, {"EMAIL", kText},
    {"EMAIL1", kText}, {"NIP", kText}, {"MARKED", kBool}, {"ILLS_TREASURY", kNumber}, {"DISTANCE", kNumber},
    {"TOWN_SIZE", kNumber}, {"TOWN", kBool}, {"POST_OFFICE", kText}, {"PA_COMMUTING", kBool}, {"USE_PA", kBool},
    {"USE_CA", kBool}, {"CA_EMAIL", kText}, {"PA_ZIP", kText}, {"PA_PLACE", kText}, {"PA_POSTOFFICE", kText},
    {"PA_STREET", kText}, {"PA_PHONE_NO", kText}, {"PA_POWIAT", kNumber}, {"PA_COMMUNE", kText},
    {"PA_COUNTRY", kText}, {"TA_ZIP", kText}, {"TA_PLACE", kText}, {"TA_POSTOFFICE", kText},
    {"TA_STREET", kText}, {"TA_PHONE_NO", kText}, {"TA_PROVINCE", kNumber}, {"TA_POWIAT", kNumber},
    {"TA_COMMUNE", kText}, {"TA_COUNTRY", kText}, {"CA_ZIP", kText}, {"CA_PLACE", kText},
    {"CA_POSTOFFICE", kText}, {"CA_STREET", kText}, {"CA_PHONE_NO", kText}, {"CA_PROVINCE", kNumber},
    {"CA_POWIAT", kNumber}, {"CA_COMMUNE", kText}, {"CA_COUNTRY", kText}, {"PHOTO_ID", kNumber},
    {"PHOTO_STATUS", kNumber}, {"PHOTO_STATUS_TIME", kDate}, {"PHOTO_STATUS_USER_ID", kNumber},
    // Secondary school and documents handed in.
    {"SS_REGON", kNumber}, {"GCSE_NO", kText}, {"GCSE_FC", kBool}, {"GCSE_TYPE", kNumber}, {"GCSE_DATE", kDate},
    {"GCSE_RELEASE", kText}, {"SS_ENDYEAR", kNumber}, {"SS_MEAN", kNumber}, {"SS_TYPE", kNumber},
    {"SS_NAME", kText}, {"SS_STREET", kText}, {"SS_PLACE", kText}, {"SS_ZIP", kText}, {"SS_COUNTRY", kText},
    {"SS_PROVINCE", kNumber}, {"SS_PROFILE", kText}, {"EDUCATION", kNumber}, {"PROF_TITLE", kNumber},
    {"PROF_TITLE_TXT", kText}, {"PROFESSION", kText}, {"TD_GCSE", kBool}, {"TD_UNIV_DEGREE", kBool},
    {"TD_QUESTIONNAIRE", kBool}, {"TD_EXAMINATION", kBool}, {"TD_PHOTOS", kBool}, {"TD_PMENT_RECEIPT", kBool},
    {"TD_INTERVIEW", kBool}, {"TD_APPLICATION", kBool}, {"TD_PERSONAL_DATA", kBool}, {"TD_KW", kBool},
    {"TD_INCOME_APPLICATION", kBool},
    // Military service.
    {"MS_NO", kText}, {"MS_SPECIAL_NO", kText}, {"MS_WKU_ID", kNumber}, {"MS_WKU_STA_ID", kNumber},
    {"MS_DATE", kDate}, {"MS_MOBILIZATION", kBool}, {"MS_RELATION", kNumber}, {"MS_RANK", kNumber},
    {"MS_CATEGORY", kNumber}, {"MS_WKU_PLACE", kText}, {"MS_WKU_STA", kText},
    // Earlier studies.
    {"PREV_STUDY", kBool}, {"PREV_ALBUM", kText}, {"PREV_STUDY_START_YEAR", kNumber},
    {"PREV_STUDY_ENDYEAR", kNumber}, {"PREV_STUDY_SEMS", kNumber}, {"PREV_STUDY_MEAN", kNumber},
    {"PREV_STUDY_DIPLOMA_NR", kText}, {"PREV_STUDY_DIPLOMA_DATE", kDate}, {"PREV_STUDY_DIPLOMA_RELEASE", kText},
    {"PREV_STUDY_DIPLOMA_PLACE", kText}, {"PREV_STUDY_MARK", kNumber}, {"PREV_STUDY_UNV_NAME", kText},
    {"PREV_STUDY_MJR_NAME", kText}, {"PREV_STUDY_SPC_NAME", kText}, {"PREV_STUDY_PROVINCE", kNumber},
    {"PREV_STUDY_PLACE", kText}, {"PREV_STUDY_STREET", kText}, {"PREV_STUDY_ZIP", kText}, {"PREV_STUDY2", kBool},
    {"PREV_STUDY2_ENDYEAR", kNumber}, {"PREV_STUDY2_UNV_NAME", kText}, {"PREV_STUDY2_MJR_NAME", kText},
    {"PREV_STUDY2_PLACE", kText}, {"CURRENT_STUDY", kBool},
    // The student list, the charge plugins and the income windows.
    // The financial number is a text of up to 20 digits (the firm search takes 13).
    {"FINNO", kText}, {"STIP_POINTS", kNumber}, {"STIP_RANK", kNumber}, {"BALANCE", kNumber},
    {"TO_DISPOSE", kNumber}, {"UNPAID", kNumber}, {"PAY_PLACE", kNumber}, {"TD_DISCOUNT_1", kNumber},
    {"TD_DISCOUNT_2", kNumber}, {"TD_DISCOUNT_3", kNumber}, {"TD_DISCOUNT_4", kNumber},
};

// Splitting gives whole names, so looking for NAME can't succeed through FORENAME or PREV_NAME, as
// a search in the raw text would. Empty parts are dropped, so an empty list gives no entries
// rather than one empty name.
QStringList Items(const QString& AList) { return AList.split(u',', Qt::SkipEmptyParts); }

// The lists of the first database that ran, for the second to compare with.
QStringList SeenFirst;

// Checks the table in one direction: the columns named there must exist, while further columns in
// the database are no failure.
TEST_P(StudentColumnsServerTest, EveryColumnOfTheRegisterExistsOfItsKind) {
  const QStringList all = Items(StudentAllFields);
  for (const TColumn& c : Columns) {
    // Puts the column's name into the message of a failed check, as the four checks are the same
    // for all rows.
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(all.contains(QLatin1String(c.Name)));
    // Each of the three functions is checked for yes and for no, so a column can't pass with two
    // kinds at once. BALANCE, for example, must give false, false, true; FINNO, a text, must give
    // false three times.
    EXPECT_EQ(TOOL_IsEwdBoolField(c.Name), c.Kind == kBool);
    EXPECT_EQ(TOOL_IsEwdDateTimeField(c.Name), c.Kind == kDate);
    EXPECT_EQ(TOOL_IsEwdNumericField(c.Name), c.Kind == kNumber);
  }
  // The lists are compared as raw texts, so a different order of columns between the databases
  // fails as well as a different set. Numbers come in two lists, obligatory and optional, so a
  // column that allows NULL on one database alone would show up here too.
  const QStringList lists = {StudentAllFields, StudentBoolFields, StudentObligatoryNumericFields,
                             StudentOptionalNumericFields, StudentDateTimeFields};
  // The first run stores its lists and the second compares with them. This needs both parameters
  // in one process: with a filter that picks one database there is nothing to compare, and the
  // check passes silently. Five entries are stored even if the lists are blank, so the second run
  // can't mistake itself for the first.
  if (SeenFirst.isEmpty())
    SeenFirst = lists;
  else
    EXPECT_EQ(SeenFirst, lists) << "both databases give the same lists";
}

// Sums of money are exact: a value with four decimals comes back as stored,
// on both databases.
TEST_P(StudentColumnsServerTest, MoneyColumnsKeepEveryDecimal) {
  // Uses a student that is already there instead of inserting one, so the row has to be put back
  // at the end.
  const QString id = DirectValue("SELECT MIN(ID) FROM E_STUDENTS");
  // The ID is glued into the statements below; an empty one would leave "WHERE ID =" without a
  // value.
  ASSERT_FALSE(id.isEmpty());
  // Kept as text and written back as the same text, so restoring it goes through no rounding.
  const QString before = DirectValue("SELECT INCOME FROM E_STUDENTS WHERE ID = " + id);
  // 1234567.0101 has eleven significant digits, more than a single-precision number holds. 0.1 and
  // 0.2 have no exact binary form, so their sum shows whether the columns are decimal.
  DirectOk("UPDATE E_STUDENTS SET INCOME = 1234567.0101, TD_DISCOUNT_1 = 0.1, TD_DISCOUNT_2 = 0.2 WHERE ID = " + id);
  // Added by the database itself. In binary doubles the sum would be 0.30000000000000004; a
  // decimal column with four places gives 0.3000, and the text must match to the last zero.
  EXPECT_EQ(DirectValue("SELECT TD_DISCOUNT_1 + TD_DISCOUNT_2 FROM E_STUDENTS WHERE ID = " + id), "0.3000");
  EXPECT_EQ(DirectValue("SELECT INCOME FROM E_STUDENTS WHERE ID = " + id), "1234567.0101");
  // An income that was NULL reads as an empty text and has to be written as the word NULL, since
  // "INCOME = ," isn't valid SQL.
  DirectOk("UPDATE E_STUDENTS SET INCOME = " + (before.isEmpty() ? QStringLiteral("NULL") : before) +
           ", TD_DISCOUNT_1 = NULL, TD_DISCOUNT_2 = NULL WHERE ID = " + id);
}

// Both values run in the same process, one after the other, which is what the comparison through
// SeenFirst relies on.
INSTANTIATE_TEST_SUITE_P(Db, StudentColumnsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
