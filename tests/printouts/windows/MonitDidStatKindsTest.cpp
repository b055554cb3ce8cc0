// The study-frame details builder and the mark statistics: the builders on
// tables made here, then the frame details and both mark statistics kinds
// through the didactics printout window on both databases.

#include <QScopeGuard>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Const.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.FrameDetails.h"
#include "printouts/windows/Printouts.MarkStats.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taReportWindows.h"
#include "tests/printouts/windows/MonitDidRun.h"
#include "tests/printouts/windows/PrintedLines.h"
#include "tests/security/DataRightsLoginFixture.h"

namespace {

// A table of the fields with the rows, each a list of values.
std::unique_ptr<TDbTable> Table(const QString& AFields, const QString& AKey, const QList<QStringList>& ARows) {
  // The values of a row must stand in the order of AFields, since AddRec gets them as one text
  // with the separator after every value, the last one included.
  auto t = std::make_unique<TDbTable>(QStringLiteral("T"), AFields, AKey, QString(), QString());
  t->SetTableMode(tmSimple);
  for (const QStringList& r : ARows) t->AddRec(r.join(APTokens::Field) + APTokens::Field);
  return t;
}

QStringList Column(const TDbTable& ATable, const char* AName) {
  QStringList out;
  const int c = ATable.FieldIndexOf(QString::fromLatin1(AName));
  for (int r = 0; r < ATable.Count(); ++r) out << (c < 0 ? QStringLiteral("<none>") : ATable.GetRecord_SL(r)->value(c).trimmed());
  return out;
}

QStringList ListOf(const TFrameDetailsLists& ALists, const char* AName) {
  for (const auto& [name, lines] : ALists)
    if (name == QLatin1String(AName)) return lines;
  return {QStringLiteral("<none>")};
}

// The 17 fields of a frame row. FrameRow fills them by position, so a field added or moved here
// needs the same change there.
const QString kFrameFields = QStringLiteral(
    "FRAME_CD,FRAME_NME,DUNV,DINS,DFAC,OFR_CD,BLK_CD,NAME,SNAME,CPVALUE,CPCOST,HRVALUE,HRCOST,SEMNO_LO,SEMNO_HI,"
    "SEMNO_LAST,NVALUE");

// A row naming an offer, a block or neither, depending on which code is empty. The short name is
// the first three letters of the name, so "Blok" gives "Blo"; the credit points are 5 in every
// row, even in the one without a name.
QStringList FrameRow(const QString& AOffer, const QString& ABlock, const QString& AName, const QString& AHours) {
  return {"R1", "Ramówka", "1", "0", "2", AOffer, ABlock, AName, AName.left(3), "5", "-1", AHours, "-1", "1", "2", "2", "1"};
}

// Closing is set to 1 so that a form made here differs from the empty form, whose Closing is -1.
TOfferData Form(int ACode, float AHours, float APoints) {
  TOfferData f;
  f.Form = ACode;
  f.Hours = AHours;
  f.CreditPoints = APoints;
  f.Closing = 1;
  return f;
}

// Given to the builder as its form name lookup, so the texts can be checked without a dictionary.
// Only form 5 has a name of its own; form 4 gives "Forma 4".
QString FormName(int ACode) { return ACode == 5 ? QStringLiteral("Seminarium") : QStringLiteral("Forma %1").arg(ACode); }

// The offers' forms and texts: the lecture, the exercises and the other forms
// with hours or points; a repeated form keeps the first.
TEST(FrameDetailsBuilder, TheFormTextsOfAnOffer) {
  TFrameDetailsOfferContext o;
  for (const TOfferData& f : {Form(1, 30, 3), Form(2, 15, 2), Form(5, 10, 0), Form(3, 0, 0), Form(1, 99, 9)})
    o.AddForm(f);
  // Five forms are added and four kept, as form 1 comes twice. Form 3 without hours and points is
  // kept here too and is left out only when the text of the other forms is made.
  EXPECT_EQ(o.Forms().size(), 4u);
  // 30 and 3 come from the first form 1; the second one with 99 and 9 would show here if it
  // replaced the first.
  EXPECT_EQ(TFrameDetails::FormText(o.Lecture()), QStringLiteral("30,00/3,00"));
  EXPECT_EQ(TFrameDetails::FormText(o.Excercise()), QStringLiteral("15,00/2,00"));
  EXPECT_EQ(TFrameDetails::OtherFormsText(o.OtherForms(), FormName), QStringLiteral("10,00/0,00 Seminarium"));
  // Points without hours are enough for a form to be printed. The new text follows that of form 5,
  // so the order is that of adding and not of the codes, with {@} between the forms.
  o.AddForm(Form(4, 0, 1));
  EXPECT_EQ(TFrameDetails::OtherFormsText(o.OtherForms(), FormName),
            QStringLiteral("10,00/0,00 Seminarium{@}0,00/1,00 Forma 4"));
  // Without a lecture or exercises the numbers are zero; the empty form.
  TFrameDetailsOfferContext none;
  // An offer without a lecture still has a printable text. Code that must know whether there is a
  // lecture has to look at Form being -1, as the zeros alone do not tell it from a lecture of no
  // hours.
  EXPECT_EQ(TFrameDetails::FormText(none.Lecture()), QStringLiteral("0,00/0,00"));
  EXPECT_EQ(none.Lecture().Form, -1);
  EXPECT_EQ(none.Lecture().Closing, -1);
  EXPECT_TRUE(TFrameDetails::OtherFormsText(none.OtherForms(), FormName).isEmpty());
}

// One line an offer row; a block row, then one line each offer of the block
// with an empty block code and empty values; a block without offers and a
// row naming nothing one line each.
TEST(FrameDetailsBuilder, TheRowsOfOffersAndBlocks) {
  TFrameDetailsContext context;
  const auto offer = [&](const char* ACode, const char* ABlock, std::initializer_list<TOfferData> AForms) {
    // The offer is stored under a code padded with spaces while the frame rows name it without
    // them, so this checks that the context matches codes without regard to the padding.
    TFrameDetailsOfferContext& o = context.Offer(QString::fromLatin1(ACode) + QStringLiteral("   "));
    o.Code = QString::fromLatin1(ACode);
    o.Name = QStringLiteral("Kurs ") + o.Code;
    o.ShortName = o.Code.toLower();
    // The block is only named in the offer; GetBlock has to find the offers of a block through
    // this.
    o.Block = QString::fromLatin1(ABlock);
    for (const TOfferData& f : AForms) o.AddForm(f);
  };
  // The offers of the block are added as B3, B1, B2 and expected as B1, B2, B3, so the lines of a
  // block go by offer code and not by the order of adding.
  offer("A1", "", {Form(1, 30, 3), Form(2, 15, 2), Form(5, 10, 0)});
  offer("B3", "BLK", {Form(2, 20, 1)});
  offer("B1", "BLK", {Form(1, 10, 1)});
  offer("B2", "BLK", {});
  // Four frame rows make seven lines: one for A1, one for BLK and three for its offers, one for
  // EMPTY and one for the row without codes.
  auto frames = Table(kFrameFields, QStringLiteral("FRAME_CD"),
                      {FrameRow("A1", "", "", "60"), FrameRow("", "BLK", "Blok", "90"),
                       FrameRow("", "EMPTY", "Pusty", "10"), FrameRow("", "", "", "")});
  TFrameDetails b;
  // The builder gets plain pointers to the table and the context; both belong to this test and
  // must live until BuildVariableCube has returned.
  b.FramesData = frames.get();
  b.DataContext = &context;
  b.FormName = FormName;
  const TFrameDetailsLists lists = b.BuildVariableCube();
  ASSERT_EQ(lists.size(), 20u);
  // The same position in every list is one printed line. An offer's name comes from the context
  // ("Kurs A1", though the row's name is empty), a block's from the row itself. The block line has
  // an empty lecture text, while an offer without a lecture has "0,00/0,00". Hours and points stay
  // empty for the offers under a block, but the frame's own fields, such as FRAME_CD and DFAC, are
  // repeated on all seven lines.
  const struct {
    const char* List;
    QStringList Lines;
  } cases[] = {
      {"CODE", {"A1", "BLK", "B1", "B2", "B3", "EMPTY", ""}},
      {"BLK_CD", {"", "BLK", "", "", "", "EMPTY", ""}},
      {"NAME", {"Kurs A1", "Blok", "Kurs B1", "Kurs B2", "Kurs B3", "Pusty", ""}},
      {"SNAME", {"a1", "Blo", "b1", "b2", "b3", "Pus", ""}},
      {"LECTURE", {"30,00/3,00", "", "10,00/1,00", "0,00/0,00", "0,00/0,00", "", ""}},
      {"EXCERCISE", {"15,00/2,00", "", "0,00/0,00", "0,00/0,00", "20,00/1,00", "", ""}},
      {"OTHER", {"10,00/0,00 Seminarium", "", "", "", "", "", ""}},
      {"HRVALUE", {"60", "90", "", "", "", "10", ""}},
      {"CPVALUE", {"5", "5", "", "", "", "5", "5"}},
      {"FRAME_CD", {"R1", "R1", "R1", "R1", "R1", "R1", "R1"}},
      {"DFAC", {"2", "2", "2", "2", "2", "2", "2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ListOf(lists, c.List), c.Lines) << c.List;
  // Lists of unequal length would shift values to other lines when printed, so the length is
  // checked for every list and not just for those in the cases.
  for (const auto& [name, lines] : lists) EXPECT_EQ(lines.size(), 7) << name.toStdString();
  // The block code is trimmed before the lookup. A block without offers gives nullptr and not an
  // empty list, so a caller has to test the pointer.
  EXPECT_EQ(context.GetBlock(QStringLiteral(" BLK "))->size(), 3u);
  EXPECT_EQ(context.GetBlock(QStringLiteral("EMPTY")), nullptr);
}

// The frame list's condition cut to its frame codes.
TEST(FrameDetailsBuilder, TheFrameConditionOfTheFrameList) {
  // Only the comparison of H.CODE is kept, renamed to FRM_CD and without its outer brackets; the
  // operator stays as written, "IN" or "in". A condition that does not name H.CODE gives an empty
  // text.
  const struct {
    const char* Where;
    const char* Condition;
  } cases[] = {
      {"(H.CODE IN ('R1', 'R2')) AND H.ARC = 'N' AND H.DUNV = 1", "FRM_CD IN ('R1', 'R2')"},
      {"((H.CODE in ('R1'))) and H.DFAC=2", "FRM_CD in ('R1')"},
      {"H.CODE = 'R1' and H.DUNV = 1", "FRM_CD = 'R1'"},
      {"H.CODE = 'R1'", "FRM_CD = 'R1'"},
      {"H.DUNV = 1", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FrameDetailsCondition(QString::fromLatin1(c.Where)), QString::fromLatin1(c.Condition)) << c.Where;
}

// The dissertation counts merged into the course rows of their group, or
// appended as rows of their own.
TEST(MarkStatsMerge, TheDissertationRowsJoinTheirCourseRow) {
  // In the order of the dissertation fields below: data type 4, count 3, semester 20141,
  // university 1, faculty 2, major 1 and the numeric mark 4.5.
  const QStringList dissRow = {"4", "3", "20141", "1", "2", "1", "4.5"};
  // MARK_ID is the key field, yet its value repeats among the rows; the tables of these cases rely
  // on such rows all being kept.
  const auto courses = [](const QString& AFields, const QList<QStringList>& ARows) {
    return Table(AFields, QStringLiteral("MARK_ID"), ARows);
  };
  const auto diss = [](const QString& AFields, const QList<QStringList>& ARows) {
    return Table(AFields, QStringLiteral("MARK_ID"), ARows);
  };
  // Turns a numeric mark into the code of the mark dictionary. Only 4.5 has a code here, so any
  // other number sent through it would show up as mark 0.
  const auto toFive = [](double AValue) { return AValue == 4.5 ? 45 : 0; };
  {
    // Faculty 2 of the same semester and mark takes the count; faculty 3
    // is left alone.
    auto c = courses("UNV,FAC,MJR,MARK_ID,MARK_COUNT,SEM,DISSERTATION",
                     {{"1", "3", "1", "45", "7", "20141", "0"}, {"1", "2", "1", "45", "2", "20141", "0"},
                      {"1", "2", "1", "45", "9", "20142", "0"}});
    auto d = diss("DATA_TYPE,MARK_COUNT,SEM,UNV,FAC,MJR,MARK_ID", {dissRow});
    TMarkStats::Merge(*c, *d, {"UNV", "FAC", "MJR"}, false, toFive);
    // 2 + 3 = 5 in the second row. The third row has the same groups and the same mark but
    // semester 20142, so the semester belongs to the match although it is not among the group
    // fields.
    EXPECT_EQ(Column(*c, "MARK_COUNT"), (QStringList{"7", "5", "9"}));
    // Kept apart: the row of its own.
    auto s = courses("UNV,FAC,MJR,MARK_ID,MARK_COUNT,SEM,DISSERTATION", {{"1", "2", "1", "45", "2", "20141", "0"}});
    // The same dissertation table is used a second time, so this also relies on the first Merge
    // having left its rows as they were.
    TMarkStats::Merge(*s, *d, {"UNV", "FAC", "MJR"}, true, toFive);
    EXPECT_EQ(Column(*s, "MARK_COUNT"), (QStringList{"2", "3"}));
    EXPECT_EQ(Column(*s, "DISSERTATION"), (QStringList{"0", "1"}));
    // The appended row holds the converted code 45 and not 4.5, so both rows name the mark in the
    // same way.
    EXPECT_EQ(Column(*s, "MARK_ID"), (QStringList{"45", "45"}));
  }
  {
    // No course row of the group: appended, and a second dissertation row
    // of that group then joins the appended one.
    auto c = courses("UNV,FAC,MJR,MARK_ID,MARK_COUNT,SEM,DISSERTATION", {{"1", "3", "1", "45", "7", "20141", "0"}});
    // The row of faculty 3 does not match, so the first dissertation row is appended with 3 and
    // the second raises it to 6. The appended row must therefore be found by the search for the
    // next one.
    auto d = diss("DATA_TYPE,MARK_COUNT,SEM,UNV,FAC,MJR,MARK_ID", {dissRow, dissRow});
    TMarkStats::Merge(*c, *d, {"UNV", "FAC", "MJR"}, false, toFive);
    EXPECT_EQ(Column(*c, "FAC"), (QStringList{"3", "2"}));
    EXPECT_EQ(Column(*c, "MARK_COUNT"), (QStringList{"7", "6"}));
    EXPECT_EQ(Column(*c, "DISSERTATION"), (QStringList{"0", "1"}));
  }
  {
    // A form among the groups: the dissertation carries 0 and merges with a
    // course row of any form.
    auto c = courses("UNV,FAC,MJR,FRM_CD,MARK_ID,MARK_COUNT,SEM,DISSERTATION",
                     {{"1", "2", "1", "3", "45", "2", "20141", "0"}});
    // The dissertation table has no FRM_CD although it is among the group fields, so Merge must
    // not expect every group field in both tables.
    auto d = diss("DATA_TYPE,MARK_COUNT,SEM,UNV,FAC,MJR,MARK_TYPE,MARK_ID", {{"4", "3", "20141", "1", "2", "1", "3", "4.5"}});
    TMarkStats::Merge(*c, *d, {"UNV", "FAC", "MJR", "FRM_CD"}, false, toFive);
    // 2 + 3 = 5: form 0 of the dissertation matches form 3 of the course row. If the forms had to
    // be equal, a second row would be appended.
    EXPECT_EQ(Column(*c, "MARK_COUNT"), (QStringList{"5"}));
    auto s = courses("UNV,FAC,MJR,FRM_CD,MARK_ID,MARK_COUNT,SEM,DISSERTATION",
                     {{"1", "2", "1", "3", "45", "2", "20141", "0"}});
    TMarkStats::Merge(*s, *d, {"UNV", "FAC", "MJR", "FRM_CD"}, true, toFive);
    // Kept apart, the dissertation row shows the 0 it carries as its form.
    EXPECT_EQ(Column(*s, "FRM_CD"), (QStringList{"3", "0"}));
  }
  {
    // The mark kind alone: the dissertation's mark type in MARK_NO; a
    // mark that is no number kept as read.
    auto c = courses("MARK_NO,MARK_ID,MARK_COUNT,SEM,DISSERTATION", {{"10", "45", "2", "20141", "0"}});
    // The first row has data type 4, so 4.5 becomes 45, and its mark type 3 finds no course row.
    // The second has data type 1 and its 45 is taken as a code already; its mark type 10 matches
    // the course row.
    auto d = diss("DATA_TYPE,MARK_COUNT,SEM,MARK_TYPE,MARK_ID",
                  {{"4", "3", "20141", "3", "4.5"}, {"1", "1", "20141", "10", "45"}});
    TMarkStats::Merge(*c, *d, {"MARK_NO"}, false, toFive);
    EXPECT_EQ(Column(*c, "MARK_NO"), (QStringList{"10", "3"}));
    // The two threes come about differently: 2 + 1 in the joined row of kind 10, and the count 3
    // of the appended row of kind 3.
    EXPECT_EQ(Column(*c, "MARK_COUNT"), (QStringList{"3", "3"}));
  }
}

// One list of group fields serves two queries. The dissertation read has no form, so FRM_CD drops
// out of its list, and MARK_NO becomes MARK_TYPE; the other fields keep their order and differ
// only in the prefix.
TEST(MarkStatsMerge, TheGroupingOfBothReads) {
  const struct {
    QStringList Fields;
    const char* Courses;
    const char* Theses;
  } cases[] = {
      {{"UNV", "FAC", "MJR"}, "o.UNV,o.FAC,o.MJR", "s.UNV,s.FAC,s.MJR"},
      {{"UNV", "FRM_CD", "MARK_NO"}, "o.UNV,o.FRM_CD,r.MARK_NO", "s.UNV,r.MARK_TYPE"},
      {{"MARK_NO"}, "r.MARK_NO", "r.MARK_TYPE"},
      {{"FAC", "MARK_NO", "SSYS"}, "o.FAC,r.MARK_NO,o.SSYS", "s.FAC,r.MARK_TYPE,s.SSYS"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TMarkStats::CourseGrouping(c.Fields), QString::fromLatin1(c.Courses));
    EXPECT_EQ(TMarkStats::DissertationGrouping(c.Fields), QString::fromLatin1(c.Theses));
  }
  // Not the TMarkStatsParams that GetContext takes below, in spite of the similar name. These
  // parameters are complete only with both the exam kinds and the pass mark kinds set; one of them
  // is not enough.
  TMarksStatParams p;
  EXPECT_FALSE(p.IsComplete());
  p.ExamsID = QStringLiteral("10");
  EXPECT_FALSE(p.IsComplete());
  p.PassMarksID = QStringLiteral("1");
  EXPECT_TRUE(p.IsComplete());
}

// ------------------------------------------------------------------ server

// With the data-rights filter installed as the program's start installs it.
class MonitDidStatKindsTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    // A failed ASSERT in the base class returns only from its own SetUp, so without this check the
    // window would be installed on a login that did not succeed.
    if (HasFatalFailure()) return;
    InstallMonitDidWindow();
  }
  void TearDown() override {
    // googletest calls TearDown after a failed SetUp too, so this can run without the window
    // having been installed.
    UninstallMonitDidWindow();
    // The variable store outlives a test. Lists left in it could be read by Lines in the next test
    // and hide a run that published nothing.
    for (const char* g : {"VARGRP_FRMHEADSLIST", "VARGRP_MARKSTAT"})
      VariableCUBE().RemoveVariablesInGroup(QString::fromLatin1(g));
    // Set by the frame test itself and not part of a group, so it is removed by name.
    VariableCUBE().RemoveVariable(QStringLiteral("PRN_FRAME_WHERE"));
    DataRightsLoginTest::TearDown();
  }
  // The literal is put into the SQL text as it is and so brings its own quotes where the column
  // holds a letter.
  QString False() const { return Postgres() ? QStringLiteral("false") : QStringLiteral("'N'"); }
  static bool RunKind(const QStringList& AParams) { return RunMonitDidKind(AParams); }
  static void Grab(TControl* AControl, const QString& AName, bool APostgres) { GrabPage(AControl, AName, APostgres); }
  static QStringList Lines(const char* AName) { return StoreLines(AName); }

  // A frame of an offer with four forms (one without hours or points), a
  // block of three offers (one in the last semester only), a block
  // without offers and a row naming nothing.
  int FFirstSem = 0, FLastSem = 0;
  void MakeFrame() {
    // Above 20102, so that the block membership of 20101 to 20102 given to TFD01 below has ended
    // before either semester used by the test.
    FFirstSem = DirectValue("SELECT MIN(CD) FROM DIC_SEM WHERE CD > 20102").trimmed().toInt();
    FLastSem = DirectValue("SELECT MAX(CD) FROM DIC_SEM").trimmed().toInt();
    // The block's offers are divided between these two semesters; if both were the same, choosing
    // another semester could not change the result. A failure here returns only from MakeFrame, so
    // the caller has to check for it.
    ASSERT_LT(FFirstSem, FLastSem);
    for (const char* o : {"TFD01", "TFD02", "TFD03", "TFD04"})
      DirectOk(QStringLiteral("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('%1', 'Kurs %1', 'k%1')").arg(QLatin1String(o)));
    // Forms 1 and 2 are printed as lecture and exercises and form 5 among the other forms; form 3
    // of TFD01 has neither hours nor points and must not appear.
    const struct {
      const char* Offer;
      int Form;
      int Hours;
      int Points;
    } forms[] = {{"TFD01", 1, 30, 3}, {"TFD01", 2, 15, 2}, {"TFD01", 5, 10, 0}, {"TFD01", 3, 0, 0},
                 {"TFD02", 1, 20, 2}, {"TFD03", 2, 10, 1}, {"TFD04", 1, 5, 1}};
    for (const auto& f : forms)
      DirectOk(QStringLiteral("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING, HR, CP) VALUES ('%1', %2, 1, %3, %4)")
                   .arg(QLatin1String(f.Offer))
                   .arg(f.Form)
                   .arg(f.Hours)
                   .arg(f.Points));
    // The first semester finds TFD02 and TFD03 in the block and the last one only TFD04. TFD01
    // belongs to an ended block but is named by the frame directly, so it must be printed for
    // either semester.
    const struct {
      const char* Offer;
      const char* Block;
      int From, To;
    } members[] = {{"TFD02", "TFDBLK", FFirstSem, FFirstSem}, {"TFD03", "TFDBLK", FFirstSem, FFirstSem},
                   {"TFD04", "TFDBLK", FLastSem, FLastSem}, {"TFD01", "TFDOLD", 20101, 20102}};
    for (const auto& m : members)
      DirectOk(QStringLiteral("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD, SEMBEG, SEMEND) VALUES ('%1', '%2', %3, %4)")
                   .arg(QLatin1String(m.Offer), QLatin1String(m.Block))
                   .arg(m.From)
                   .arg(m.To));
    DirectOk("INSERT INTO D_BLOCKS (CODE, DUNV, DFAC, DINS, NAME, SNAME, SEMBEG, SEMEND) VALUES ('TFDBLK', 1, 0, 0, "
             "'Blok testowy', 'BT', 20231, 0)");
    DirectOk("INSERT INTO D_BLOCKS (CODE, DUNV, DFAC, DINS, NAME, SNAME, SEMBEG, SEMEND) VALUES ('TFDEMPTY', 1, 0, 0, "
             "'Blok pusty', 'BP', 20231, 0)");
    DirectOk("INSERT INTO D_FRMHEAD (CODE, NAME, DUNV, DFAC, DINS) VALUES ('TFDRAM', 'Ramówka testowa', 1, 2, 0)");
    // Different hours in each row make it visible in HRVALUE which row a printed line came from.
    const struct {
      const char* Offer;
      const char* Block;
      int Hours;
    } rows[] = {{"TFD01", "", 60}, {"", "TFDBLK", 90}, {"", "TFDEMPTY", 10}, {"", "", 5}};
    for (const auto& r : rows)
      DirectOk(QStringLiteral("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, MJR, OFR_CD, BLK_CD, HRVALUE, CPVALUE) VALUES "
                              "('TFDRAM', 1, 2, 0, '%1', '%2', %3, 4)")
                   .arg(QLatin1String(r.Offer), QLatin1String(r.Block))
                   .arg(r.Hours));
  }
  // Deletes by the TFD prefix and the frame code, not by what was made, so it also clears a frame
  // that MakeFrame left half finished. New test rows need the same prefix to be removed.
  void DropFrame() {
    Direct("DELETE FROM D_FRAMES WHERE FRM_CD = 'TFDRAM'");
    Direct("DELETE FROM D_FRMHEAD WHERE CODE = 'TFDRAM'");
    Direct("DELETE FROM D_BLOCKS WHERE CODE LIKE 'TFD%'");
    Direct("DELETE FROM D_OFRBLK WHERE OFR_CD LIKE 'TFD%'");
    Direct("DELETE FROM D_OFRFRM WHERE OFR_CD LIKE 'TFD%'");
    Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'TFD%'");
  }

  // Course marks of the semester in faculties 2 and 3 (two forms in 2),
  // a pass mark, and three numeric dissertation marks 4.5 of a student of
  // faculty 2. FMark is the code of the mark 4.5.
  QString FSem, FMark, FStudent;
  void MakeMarks() {
    // The last semester is used because the counts below are exact and need one without other
    // marks.
    FSem = DirectValue("SELECT MAX(CD) FROM DIC_SEM WHERE CD > 0").trimmed();
    // The dictionary may write the mark with a point or a comma, so both are tried.
    FMark = DirectValue("SELECT MIN(CD) FROM DIC_MARK WHERE SHT IN ('4.5', '4,5')").trimmed();
    // Dissertations are counted in the groups of their student. With university 1, faculty 2 and
    // major 1 he falls into the same group as the courses of faculty 2, which the merge needs.
    FStudent = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 2 AND MJR = 1").trimmed();
    ASSERT_FALSE(FSem.isEmpty() || FMark.isEmpty() || FStudent.isEmpty());
    // Any course or dissertation already in the semester would add to the counts, so the test
    // stops here instead of failing later with numbers hard to explain.
    ASSERT_EQ(DirectValue("SELECT COUNT(*) FROM D_COURSES WHERE SEM = " + FSem).trimmed(), "0");
    ASSERT_EQ(DirectValue("SELECT COUNT(*) FROM E_DISSERTATION WHERE SEM = " + FSem).trimmed(), "0");
    // With mark kind 10 faculty 2 has two marks, one in each form, and faculty 3 has one. MST04
    // has kind 1, which Params does not ask for, so it counts only in the first statistics.
    const struct {
      const char* Code;
      int Album, Fac, Form, Kind;
    } courses[] = {{"MST01", 990001, 2, 1, 10}, {"MST02", 990002, 2, 2, 10}, {"MST03", 990003, 3, 1, 10},
                   {"MST04", 990004, 2, 1, 1}};
    for (const auto& c : courses) {
      // The first placeholder is a column name: the last mark of a course is held in LAST_ZAL for
      // kind 1 and in LAST_EGZ for the exams.
      DirectOk(QStringLiteral("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, SPC, "
                              "SPZ, SSYS, STYP, SEMNO, %1) VALUES ('%2', %3, %4, 'MST', %5, 1, %6, 1, %7, 1, 0, 0, 1, 1, 1, "
                              "%8)")
                   .arg(c.Kind == 1 ? "LAST_ZAL" : "LAST_EGZ", QLatin1String(c.Code), FSem, False())
                   .arg(c.Form)
                   .arg(c.Album)
                   .arg(c.Fac)
                   .arg(FMark));
      // The mark row needs the ID of the course just inserted, which is looked up by its UTS_CD.
      DirectOk(QStringLiteral("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, DEL) SELECT ID, %1, %2, %3 FROM D_COURSES "
                              "WHERE UTS_CD = '%4'")
                   .arg(c.Kind)
                   .arg(FMark, False(), QLatin1String(c.Code)));
    }
    // The field code 3 and data type 4 are the same values that the marks below carry as MARK_TYPE
    // and DATA_TYPE; change them together.
    DirectOk("INSERT INTO E_DISSERTATION_CONF (DISSERTATION_TYPE, IDX, FIELD_TYPE, FIELD_CD, DATA_TYPE) VALUES (97, 1, 4, "
             "3, 4)");
    // Three dissertations against two exam marks in faculty 2, so that a merged count of 5 and
    // separate counts of 2 and 3 cannot be confused.
    for (int i = 0; i < 3; ++i)
      DirectOk(QStringLiteral("INSERT INTO E_DISSERTATION (SEM, DISSERTATION_TYPE, STUD_ID, STUD_NAME, REVISION) VALUES "
                              "(%1, 97, %2, 'MST%3', 0)")
                   .arg(FSem, FStudent)
                   .arg(i));
    // One statement gives each of the three dissertations a mark. It is stored as the number 4.5
    // and not as FMark, so the statistics have to convert it before it can join a course row.
    DirectOk(QStringLiteral("INSERT INTO E_DISSERTATION_MARK (DISSERTATION_ID, MARK_TYPE, MARK_ID, DATA_TYPE) SELECT ID, "
                            "3, 4.5, 4 FROM E_DISSERTATION WHERE DISSERTATION_TYPE = 97"));
  }
  void DropMarks() {
    // The marks go before their courses, and below the dissertation marks before the
    // dissertations, because the subqueries find them through the parent rows. In the other order
    // they would be left behind.
    Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE OFR_CD = 'MST')");
    Direct("DELETE FROM D_COURSES WHERE OFR_CD = 'MST'");
    Direct("DELETE FROM E_DISSERTATION_MARK WHERE DISSERTATION_ID IN (SELECT ID FROM E_DISSERTATION WHERE "
           "DISSERTATION_TYPE = 97)");
    Direct("DELETE FROM E_DISSERTATION WHERE DISSERTATION_TYPE = 97");
    Direct("DELETE FROM E_DISSERTATION_CONF WHERE DISSERTATION_TYPE = 97");
  }
  // Exams of kind 10 and dissertation marks of type 3 in university 1 and the semester of
  // MakeMarks, which must have run before, as FSem is empty until then. Faculty and student are
  // left open.
  TMarkStatsParams Params(const QStringList& AFields) {
    TMarkStatsParams p;
    p.destination->vector.SetUniversity(1);
    p.destination->SetSemesters({FSem.toInt()});
    p.markTypes = {10};
    p.dissMarkTypes = {3};
    p.fields = AFields;
    return p;
  }
};

// The frame of the list's condition with its offers and blocks; the
// semester limits only the offers of the blocks.
TEST_P(MonitDidStatKindsTest, FrameDetailsOfTheListedFrames) {
  MakeFrame();
  // Set before the check for a failure, so that a frame made only in part is deleted as well.
  const auto cleanup = qScopeGuard([&] { DropFrame(); });
  VariableCUBE().AddVariableString(QStringLiteral("PRN_FRAME_WHERE"),
                                   QStringLiteral("(H.CODE IN ('TFDRAM')) AND H.ARC = ") + False());
  if (HasFatalFailure()) return;
  // The responder holds this by reference and stays in place for all runs of the test; assigning
  // another semester later changes what the next window is given.
  QString semester = QString::number(FFirstSem);
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
    // The responder is called for other modal forms too, and those are left alone.
    if (!w) return;
    ASSERT_NE(w->FindComponent(QStringLiteral("pFrameDetails")), nullptr);
    EXPECT_EQ(w->ClientWidth(), 500);
    EXPECT_EQ(w->ClientHeight(), 180);
    auto* sem = dynamic_cast<TLigComboBox*>(w->FindComponent(QStringLiteral("cbFrameBlockSems")));
    ASSERT_NE(sem, nullptr);
    // Taken before the semester is chosen, so the picture shows the page as it opens.
    Grab(w, QStringLiteral("monitdid-frame-details"), Postgres());
    sem->SelectItemByKey(semester);
    w->aOKExecute();
  });
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=RAMOWKA"), QStringLiteral("CAPTION=Ramówka")}))
      << Msgs->Boxes().join(u'\n').toStdString();
  // TFD04 is absent since its membership covers only the last semester.
  EXPECT_EQ(Lines("CODE"), (QStringList{"TFD01", "TFDBLK", "TFD02", "TFD03", "TFDEMPTY", ""}));
  EXPECT_EQ(Lines("BLK_CD"), (QStringList{"", "TFDBLK", "", "", "TFDEMPTY", ""}));
  EXPECT_EQ(Lines("NAME"), (QStringList{"Kurs TFD01", "Blok testowy", "Kurs TFD02", "Kurs TFD03", "Blok pusty", ""}));
  EXPECT_EQ(Lines("LECTURE"), (QStringList{"30,00/3,00", "", "20,00/2,00", "0,00/0,00", "", ""}));
  EXPECT_EQ(Lines("OTHER"), (QStringList{"10,00/0,00 Seminarium", "", "", "", "", ""}));
  // The row without an offer or block prints an empty code but keeps its hours, 5.
  EXPECT_EQ(Lines("HRVALUE"), (QStringList{"60", "90", "", "", "10", "5"}));
  EXPECT_EQ(Lines("FRAME_NME").value(0), QStringLiteral("Ramówka testowa"));
  // Another semester: the other offer of the block; the offer named by the
  // frame is read whatever its block's semesters.
  semester = QString::number(FLastSem);
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=RAMOWKA")})) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Lines("CODE"), (QStringList{"TFD01", "TFDBLK", "TFD04", "TFDEMPTY", ""}));
  // No frame of the condition: the warning.
  Msgs->Clear();
  VariableCUBE().AddVariableString(QStringLiteral("PRN_FRAME_WHERE"), QStringLiteral("H.CODE = 'NONE'"));
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=RAMOWKA")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Brak danych do druku."});
}

// The counts of the default grouping with the dissertation marks merged,
// the form and the mark kind among the groups, a student of his own.
TEST_P(MonitDidStatKindsTest, MarkStatisticsOfTheGroupsChosen) {
  MakeMarks();
  const auto cleanup = qScopeGuard([&] { DropMarks(); });
  if (HasFatalFailure()) return;
  {
    auto t = TMarkStats::GetContext(Params({"UNV", "FAC", "MJR"}));
    ASSERT_NE(t, nullptr) << Msgs->Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Column(*t, "FAC"), (QStringList{"2", "3"}));
    EXPECT_EQ(Column(*t, "MARK_ID"), (QStringList{FMark, FMark}));
    // Faculty 2 has two exam marks and three dissertation marks, 2 + 3 = 5; faculty 3 has one exam
    // mark. The pass mark of MST04 is not among the kinds asked for.
    EXPECT_EQ(Column(*t, "MARK_COUNT"), (QStringList{"5", "1"}));
    EXPECT_EQ(Column(*t, "DISSERTATION"), (QStringList{"0", "0"}));
    EXPECT_EQ(Column(*t, "SEM"), (QStringList{FSem, FSem}));
  }
  {
    TMarkStatsParams p = Params({"UNV", "FAC", "MJR"});
    p.separateDissMarks = true;
    auto t = TMarkStats::GetContext(p);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Column(*t, "FAC"), (QStringList{"2", "3", "2"}));
    // The same marks kept apart: the 5 splits into 2 and a row of 3 at the end, after the course
    // rows.
    EXPECT_EQ(Column(*t, "MARK_COUNT"), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(Column(*t, "DISSERTATION"), (QStringList{"0", "0", "1"}));
  }
  {
    auto t = TMarkStats::GetContext(Params({"UNV", "FAC", "MJR", "FRM_CD"}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Column(*t, "FRM_CD"), (QStringList{"1", "2", "1"}));
    // The rows are faculty 2 with form 1, faculty 2 with form 2 and faculty 3 with form 1. The
    // dissertations have no form and join the first row that fits, 1 + 3 = 4, and are not added to
    // form 2 again.
    EXPECT_EQ(Column(*t, "MARK_COUNT"), (QStringList{"4", "1", "1"}));
  }
  {
    auto t = TMarkStats::GetContext(Params({"MARK_NO"}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Column(*t, "MARK_NO"), (QStringList{"10", "3"}));
    // Without the faculty among the groups the three exam marks of both faculties make one row;
    // the dissertations have mark type 3 and so get a row of their own.
    EXPECT_EQ(Column(*t, "MARK_COUNT"), (QStringList{"3", "3"}));
    EXPECT_EQ(Column(*t, "DISSERTATION"), (QStringList{"0", "1"}));
  }
  {
    // A chosen student: the vector (faculty 3) does not count.
    TMarkStatsParams p = Params({"UNV", "FAC", "MJR"});
    // Faculty 3 contradicts the student chosen below, who has his course in faculty 2; if the
    // vector still applied, no row would be found.
    p.destination->vector.SetFaculty(3);
    p.key = TStudentKey::Create(1, 990001, 1);
    // Without dissertation mark types only the one course mark of album 990001 is left to count.
    p.dissMarkTypes.clear();
    auto t = TMarkStats::GetContext(p);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Column(*t, "FAC"), (QStringList{"2"}));
    EXPECT_EQ(Column(*t, "MARK_COUNT"), (QStringList{"1"}));
  }
}

// A user who reads the students of faculty 1 only: the joined and grouped
// reads run, and the dissertations of faculty 2's student do not count.
TEST_P(MonitDidStatKindsTest, MarkStatisticsKeepToTheUsersDataRights) {
  MakeMarks();
  const auto cleanup = qScopeGuard([&] { DropMarks(); });
  if (HasFatalFailure()) return;
  // A course mark of faculty 1 beside those of faculties 2 and 3.
  DirectOk(QStringLiteral("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, LAST_EGZ) "
                          "VALUES ('MST05', %1, %2, 'MST', 1, 1, 990005, 1, 1, 1, %3)")
               .arg(FSem, False(), FMark));
  DirectOk(QStringLiteral("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, DEL) SELECT ID, 10, %1, %2 FROM D_COURSES WHERE "
                          "UTS_CD = 'MST05'")
               .arg(FMark, False()));
  LoginAs("R_FAC1_READ");
  if (HasFatalFailure()) return;
  // Installed after the login, as the filter has to follow the rights of the user now logged in.
  InstallDataRights();
  {
    // Without a right to the course entries none is read; the read of the
    // dissertations takes the students' rights.
    auto t = TMarkStats::GetContext(Params({"UNV", "FAC", "MJR"}));
    ASSERT_NE(t, nullptr) << Msgs->Boxes().join(u'\n').toStdString();
    // Nothing to count is an empty table here and not nullptr, which the callers have to tell
    // apart.
    EXPECT_EQ(t->Count(), 0);
  }
  // Gives the user's access template a right to the courses of university 1 and faculty 1; the
  // codes of template and table are looked up by name.
  DirectOk("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, CHRG_TYPES) SELECT a.CD, t.CD, 1, 1, 1, '-1' "
           "FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_FAC1_READ' AND a.KIND = 0 AND t.TABNAME = 'D_COURSES'");
  // Removes every D_COURSES right of the template, which is correct only because it had none
  // before, as the empty result above shows. It runs before the cleanup of the marks, since guards
  // are released in reverse order.
  const auto drop = qScopeGuard([&] {
    Direct("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD = (SELECT CD FROM DIC_ACCTEMPL WHERE SHT = 'R_FAC1_READ' AND "
           "KIND = 0) AND TAB_CD = (SELECT CD FROM G_DB_TABLES WHERE TABNAME = 'D_COURSES')");
  });
  // The right was added after the first login, so the login and the filter are repeated for it to
  // take effect.
  LoginAs("R_FAC1_READ");
  if (HasFatalFailure()) return;
  InstallDataRights();
  for (bool separate : {false, true}) {
    TMarkStatsParams p = Params({"UNV", "FAC", "MJR"});
    p.separateDissMarks = separate;
    auto t = TMarkStats::GetContext(p);
    ASSERT_NE(t, nullptr) << Msgs->Boxes().join(u'\n').toStdString();
    // Only the mark of MST05 remains. With no dissertation row to add, both settings of
    // separateDissMarks must give the same table.
    EXPECT_EQ(Column(*t, "FAC"), (QStringList{"1"}));
    EXPECT_EQ(Column(*t, "MARK_COUNT"), (QStringList{"1"}));
    EXPECT_EQ(Column(*t, "DISSERTATION"), (QStringList{"0"}));
  }
}

// The second statistics' page: its defaults, then the counts and the
// grouping published; nothing in the range gives the warning.
TEST_P(MonitDidStatKindsTest, MarkStatisticsPagePublishesTheCounts) {
  MakeMarks();
  const auto cleanup = qScopeGuard([&] { DropMarks(); });
  if (HasFatalFailure()) return;
  // Read by the responder through its reference: it makes the second run choose faculty 1, for
  // which MakeMarks makes no marks.
  bool empty = false;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
    if (!w) return;
    ASSERT_NE(w->FindComponent(QStringLiteral("pMarkStats2")), nullptr);
    EXPECT_EQ(w->ClientWidth(), 600);
    auto* exams = dynamic_cast<TLigFilter*>(w->FindComponent(QStringLiteral("lfExams")));
    auto* grouping = dynamic_cast<TLigFilter*>(w->FindComponent(QStringLiteral("lfGrouping")));
    auto* vector = dynamic_cast<TframeStudentVector*>(w->FindComponent(QStringLiteral("frameStudentVector")));
    ASSERT_TRUE(exams && grouping && vector);
    EXPECT_FALSE(exams->Enabled());
    // The selected keys come in quotes, which are removed to compare the bare field names in their
    // order.
    EXPECT_EQ(grouping->KeysForSelectedItems().remove(u'\''), QStringLiteral("UNV,FAC,MJR"));
    Grab(w, QStringLiteral("monitdid-mark-stats2"), Postgres());
    // The university is chosen before the faculty, and the change handler is called by hand after
    // each choice, so that the frame takes over the first before the second is set.
    vector->ocbUnv->SelectItemByKey(QStringLiteral("1"));
    vector->comboChange(vector);
    vector->ocbFac->SelectItemByKey(empty ? QStringLiteral("1") : QStringLiteral("2"));
    vector->comboChange(vector);
    vector->ocbSem->ChooseKeys(FSem);
    if (auto* d = dynamic_cast<TLigFilter*>(w->FindComponent(QStringLiteral("lfDissertationMarks"))))
      d->ChooseKeys(QStringLiteral("3"));
    w->aOKExecute();
    // If the page refuses OK, the window would stay open and the test would wait for it without
    // end; cancelling closes it and the run returns false.
    if (w->ModalResult() != mrOk) w->SetModalResult(mrCancel);
  });
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=STATSTYKI_OCEN_2"), QStringLiteral("CAPTION=Oceny")}))
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Lines("FAC"), (QStringList{"2"}));
  // Two exam marks and three dissertation marks of faculty 2, merged by default into one row.
  EXPECT_EQ(Lines("MARK_COUNT"), (QStringList{"5"}));
  const TVariable* fields = VariableCUBE().FindVariable(QStringLiteral("AGGREGATE_FIELDS"));
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->sValue(), QStringLiteral("UNV,FAC,MJR"));
  // The number of group fields is published beside their list, so a template can print it without
  // splitting the text.
  EXPECT_EQ(VariableCUBE().FindVariable(QStringLiteral("AGGREGATE_FIELDS_COUNT"))->sValue(), QStringLiteral("3"));
  empty = true;
  Msgs->Clear();
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=STATSTYKI_OCEN_2")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Brak ocen dla wybranego zakresu"});
}

// The first statistics: exam and pass rows, then the dissertation rows
// with the mark kind of the tag, 4.5 kept or converted; without both mark
// kind lists nothing runs; dissertation rows without course marks.
TEST_P(MonitDidStatKindsTest, MarkStatisticsOfAFacultyWithDissertations) {
  MakeMarks();
  const auto cleanup = qScopeGuard([&] { DropMarks(); });
  if (HasFatalFailure()) return;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
    if (!w) return;
    ASSERT_NE(w->FindComponent(QStringLiteral("pMarksStat")), nullptr);
    EXPECT_EQ(w->ClientHeight(), 380);
    auto* sems = dynamic_cast<TLigComboBox*>(w->FindComponent(QStringLiteral("cbSems")));
    auto* unv = dynamic_cast<TLigComboBox*>(w->FindComponent(QStringLiteral("cbUnv")));
    auto* fac = dynamic_cast<TLigComboBox*>(w->FindComponent(QStringLiteral("cbFac")));
    ASSERT_TRUE(sems && unv && fac);
    Grab(w, QStringLiteral("monitdid-mark-stats"), Postgres());
    sems->SelectItemByKey(FSem);
    unv->SelectItemByKey(QStringLiteral("1"));
    unv->OnChange(unv);
    fac->SelectItemByKey(QStringLiteral("2"));
    fac->OnChange(fac);
    w->aOKExecute();
    if (w->ModalResult() != mrOk) w->SetModalResult(mrCancel);
  });
  // DISS_MARK_TYPE chooses which dissertation marks are read, and DISS_MARK_NO is the mark kind
  // printed for them, 99 here so that it cannot be taken for an exam or a pass.
  const QStringList tag = {QStringLiteral("TYPE=STATSTYKI_OCEN"), QStringLiteral("EXAMS_ID=10"),
                           QStringLiteral("PASSMARKS_ID=1"), QStringLiteral("DISS_MARK_TYPE=3"),
                           QStringLiteral("DISS_MARK_NO=99")};
  ASSERT_TRUE(RunKind(tag)) << Msgs->Boxes().join(u'\n').toStdString();
  // One row a form and mark kind: the exams in forms 1 and 2, the pass mark in form 1, then the
  // dissertations, which have no form and print "---". The course of faculty 3 is not counted.
  EXPECT_EQ(Lines("FRM_CD"), (QStringList{"1", "2", "1", "---"}));
  EXPECT_EQ(Lines("MARK_NO"), (QStringList{"10", "10", "1", "99"}));
  EXPECT_EQ(Lines("MARK_COUNT"), (QStringList{"1", "1", "1", "3"}));
  // Without the convert option the dissertation row shows the number 4.5 beside the dictionary
  // codes of the course rows.
  EXPECT_EQ(Lines("MARK_ID"), (QStringList{FMark, FMark, FMark, "4.5"}));
  EXPECT_EQ(Lines("DISSERTATION"), (QStringList{"0", "0", "0", "1"}));
  ASSERT_TRUE(RunKind(tag + QStringList{QStringLiteral("DISS_MARK_CONVERT=T")}));
  // Position 3 is the dissertation row; it now holds the same code as the course rows.
  EXPECT_EQ(Lines("MARK_ID").value(3), FMark);
  // Mark kinds without marks: the dissertation rows alone.
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=STATSTYKI_OCEN"), QStringLiteral("EXAMS_ID=77"),
                       QStringLiteral("PASSMARKS_ID=78"), QStringLiteral("DISS_MARK_TYPE=3"),
                       QStringLiteral("DISS_MARK_NO=99")}));
  // No course mark has kind 77 or 78, yet the run succeeds, as the dissertations alone are enough
  // to print.
  EXPECT_EQ(Lines("MARK_COUNT"), (QStringList{"3"}));
  EXPECT_EQ(Lines("FRM_CD"), (QStringList{"---"}));
  // Incomplete parameters; mark kinds that are no integer list.
  Msgs->Clear();
  // Without the pass mark kinds the run ends with false and no message, unlike a range without
  // marks on the second page, which gives a warning.
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=STATSTYKI_OCEN"), QStringLiteral("EXAMS_ID=10")}));
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  // A value that is not a list of whole numbers is refused with exactly one error message.
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=STATSTYKI_OCEN"), QStringLiteral("EXAMS_ID=10) or (1=1"),
                        QStringLiteral("PASSMARKS_ID=1")}));
  EXPECT_EQ(Msgs->Of("error").size(), 1);
}

// The demo templates print through the report window, their pages
// answered with OK.
TEST_P(MonitDidStatKindsTest, TheDemoTemplatesPrint) {
  InstallReportsWindow();
  // The factory is global and has to be reset even when the test stops early, or later tests would
  // get this window.
  const auto restore = qScopeGuard([] { SetReportsWindowFactory(nullptr); });
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
    if (!w) return;
    // The page of the frame details has no student vector, so the semester is set only where there
    // is one.
    if (auto* vector = dynamic_cast<TframeStudentVector*>(w->FindComponent(QStringLiteral("frameStudentVector"))))
      vector->ocbSem->ChooseKeys(QStringLiteral("20251"));
    w->aOKExecute();
    if (w->ModalResult() != mrOk) w->SetModalResult(mrCancel);
  });
  // Prints the template stored under the code and returns its lines as one text; a cancelled print
  // gives an empty text, which then fails the checks below.
  const auto print = [&](const char* ACode) {
    const QString content =
        DirectValue(QStringLiteral("SELECT CONTENT FROM G_TEMPLATES WHERE CODE = '%1'").arg(QString::fromLatin1(ACode)));
    auto* w = Make<TfrmReports>(nullptr);
    w->BeginReports(true);
    VariableCUBE().AddVariableString(QStringLiteral("TEMPL_ID"), QStringLiteral("0"));
    w->PrepareReport(content.split(u'\n'), QString::fromLatin1(ACode));
    QStringList lines;
    if (!w->PrintingCanceled) {
      // FinishReports closes what BeginReports opened and comes before the lines are read. The
      // lines are copied while the window exists, as Free below destroys it.
      w->FinishReports(true);
      lines = PrintedLines(w);
    }
    w->Free();
    // Set only for this print, so the next one does not find an old value.
    VariableCUBE().RemoveVariable(QStringLiteral("TEMPL_ID"));
    return lines.join(u'\n');
  };
  const QString frames = print("DID_RAM");
  EXPECT_TRUE(frames.contains(QStringLiteral("RAM01 | MAT01 | ")) && frames.contains(QStringLiteral("RAM01 | JEZ | JEZ | ")))
      << frames.toStdString() << Msgs->Boxes().join(u'\n').toStdString();
  const QString marks = print("DID_STO2");
  // The heading shows the default grouping and its number of fields, the same values that the page
  // publishes as AGGREGATE_FIELDS and AGGREGATE_FIELDS_COUNT.
  EXPECT_TRUE(marks.contains(QStringLiteral("Statystyka ocen: UNV,FAC,MJR (3)"))) << marks.toStdString();
  EXPECT_TRUE(marks.contains(QStringLiteral("20251 | ")) && marks.contains(QStringLiteral(" | 1"))) << marks.toStdString();
}

// Each TEST_P runs twice, once for either value of the parameter, and LoggedInTest::Name gives the
// two runs their names. The plain TEST cases above need no database and run once.
INSTANTIATE_TEST_SUITE_P(Db, MonitDidStatKindsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
