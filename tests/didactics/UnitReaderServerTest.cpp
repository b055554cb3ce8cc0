// The mark-reader export of the units list against the stand-in on both
// databases: the two tables written from the built-in templates and read
// back with shapelib: an entry once per meeting of IDX 1, one protocol
// header for one course form and teacher over two classes, "E" for a
// closing above 2, the semester's last three digits, the Polish letters as
// code page 852 bytes, a student of another university with his own record;
// a course without a row stops the export with its warning and the error.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <shapefil.h>
#include <tuple>

#include "Components/grids/LigGrid.h"
#include "didactics/units/taDidUnitsList.h"
#include "didactics/units/taDidUnitsOps.h"
#include "middletier/DataModel.D.Unit.h"
#include "platform/ui/UiTest.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/SearchBarCheck.h"

namespace {

class UnitReaderServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Dir.isValid());
    const QString no = Postgres() ? "false" : "'N'";
    DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING) VALUES ('RD   1', 20241, 'INF01', 1, 1, 1, 0, 3)");
    DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING) VALUES ('RD   2', 20241, 'INF01', 1, 1, 1, 0, 1)");
    for (const char* d : {"'RD   1', 1, 2, '08:15', '09:45', 'A1', '101'", "'RD   1', 1, 4, '10:00', '11:30', 'B2', 'L1'",
                          "'RD   1', 2, 5, '12:00', '13:30', 'A1', '102'", "'RD   2', 1, 3, '14:00', '15:30', 'A1', '102'"})
      DirectOk(QString("INSERT INTO D_UTSDAY (UTS_CD, IDX, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD, SEM, PARITY) VALUES (%1, 20241, 1)").arg(d));
    DirectOk("UPDATE E_STUDENTS SET NAME = 'Żółć', FORENAME = 'Łucja' WHERE UNV = 1 AND ALBUM = 100290 AND DEGNO = 1");
    DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEMNO, FAC, SSYS, STYP, REC_KIND) VALUES "
             "(2, 100290, 1, 'Drugi', 'Student', 7, 3, 2, 2, 1)");
    for (const auto& [code, unv, album] : {std::tuple{"RD   1", 1, 100290}, {"RD   1", 2, 100290}, {"RD   2", 1, 100291}})
      DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, TCH_CD, UNV, ALBUM, DEGNO, HR, COST) "
                       "VALUES ('%1', 20241, %2, 'INF01', 1, 'T001', %3, %4, 1, 30, %5)")
                   .arg(code, no).arg(unv).arg(album).arg(Postgres() ? "true" : "'T'"));
  }
  void TearDown() override {
    if (Form) Form->Free();
    if (Server) {
      Direct("DELETE FROM D_COURSES WHERE UTS_CD LIKE 'RD%'");
      Direct("DELETE FROM D_UTSDAY WHERE UTS_CD LIKE 'RD%'");
      Direct("DELETE FROM D_UNITS WHERE CODE LIKE 'RD%'");
      Direct("DELETE FROM E_STUDENTS WHERE UNV = 2 AND ALBUM = 100290");
    }
    DidListTest::TearDown();
  }
  bool Export() {
    Form = Make<TfrmDidUnitsList>(nullptr, false, fsNormal);
    UiTest::ShowAndWait(Form);
    TFrameUnitsList* f = Form->FrameUnitsList;
    f->ChangeActualSemeser(20241);
    f->ApplyFilter();
    SettleGrid(f->gUnits);
    for (const char* code : {"RD   1", "RD   2"}) {
      const int row = f->gUnits->FindRowWithKeyValues(DirectValue(QString("SELECT ID FROM D_UNITS WHERE CODE = '%1'").arg(code)));
      f->gUnits->AddSelectedRows(row, row);
    }
    return ExportUnitsToReader([f] { return f->ReadSelectedUnits(); }, 20241, Alb(), Prot());
  }
  QString Alb() const { return Dir.filePath("PROTALB.DBF"); }
  QString Prot() const { return Dir.filePath("PROTOKOL.DBF"); }
  // The rows of a table, each its fields' texts (trimmed) joined by "|".
  static QStringList Read(const QString& AFile, const QStringList& AFields) {
    QStringList out;
    DBFHandle h = DBFOpen(AFile.toLocal8Bit().constData(), "rb");
    if (!h) return {"unreadable"};
    for (int r = 0; r < DBFGetRecordCount(h); ++r) {
      QStringList row;
      for (const QString& name : AFields) {
        const int f = DBFGetFieldIndex(h, name.toLatin1().constData());
        row << (f < 0 ? QString("?") : QString::fromLatin1(DBFReadStringAttribute(h, r, f)).trimmed());
      }
      out << row.join('|');
    }
    DBFClose(h);
    return out;
  }
  QTemporaryDir Dir;
  TfrmDidUnitsList* Form = nullptr;
};

TEST_P(UnitReaderServerTest, BothTablesReadBack) {
  ASSERT_TRUE(Export()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Zakończono pomyślnie eksport danych do czytnika."});
  const QStringList alb = Read(Alb(), {"P_SEMESTR", "O_CODE", "T_CODE", "NR_ALB", "FAKULTET", "O_FINISH", "NR_ZAJ",
                                       "TERMIN", "SEMESTR", "NR_WYDZ", "NR_PROT", "OCENA"});
  // Each entry of RD-1 once per meeting of IDX 1, the other university's
  // student with his own semester and faculty.
  ASSERT_EQ(alb.size(), 5) << alb.join('\n').toStdString();
  const QString semno = DirectValue("SELECT SEMNO FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100290 AND DEGNO = 1");
  const QString fac = DirectValue("SELECT FAC FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100290 AND DEGNO = 1");
  for (const QString& own : {semno + '|' + fac, QString("7|3")})
    for (const char* meeting : {"wtT, 08:15-09:45, A1/101", "czT, 10:00-11:30, B2/L1"})
      EXPECT_EQ(alb.count(QString("241|INF01W|T001|100290|1|E|RD   1|%1|%2||").arg(meeting, own)), 1)
          << meeting << " " << own.toStdString() << "\n" << alb.join('\n').toStdString();
  EXPECT_EQ(alb.filter("|Z|RD   2|").size(), 1);
  // One header for the course form and teacher of both classes.
  const QStringList prot = Read(Prot(), {"P_SEMESTR", "O_CODE", "T_CODE", "OFFER", "O_FINISH", "O_VOLUME", "O_COST"});
  EXPECT_EQ(prot, QStringList{"241|INF01W|T001|Programowanie|E|30|30"});
  // The surname as code page 852 bytes at its place in the first record of
  // the first student.
  QFile raw(Alb());
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray bytes = raw.readAll();
  EXPECT_EQ(bytes.at(0), 3);
  EXPECT_EQ(bytes.mid(8, 4), QByteArray("\xc2\x02\x8a\x00", 4)) << "header 706, record 138";
  EXPECT_TRUE(bytes.contains(QByteArray("\xbd\xa2\x88\x86 ", 5))) << "Żółć in code page 852";
  EXPECT_TRUE(bytes.contains(QByteArray("\x9d" "ucja", 5)));
  EXPECT_EQ(bytes.size(), 706 + 5 * 138 + 1);
  EXPECT_EQ(bytes.back(), '\x1a');
}

TEST_P(UnitReaderServerTest, AMissingCourseStopsTheExport) {
  DirectOk("UPDATE D_COURSES SET OFR_CD = 'BRAK01' WHERE UTS_CD = 'RD   2'");
  EXPECT_FALSE(Export());
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Nie udało się odczytać nazwy kursu dla kodu: BRAK01"});
  EXPECT_EQ(Msgs->Of("error"), QStringList{"Błąd podczas eksportu danych do czytnika."});
  EXPECT_EQ(Read(Alb(), {"NR_ZAJ"}).size(), 4) << "the rows written before stay";
  EXPECT_TRUE(Read(Prot(), {"O_CODE"}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, UnitReaderServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
