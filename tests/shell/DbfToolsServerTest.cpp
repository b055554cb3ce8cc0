/*
 * Stores generated pictures in student rows on both databases and checks which of them the tool
 * writes to a file. Data goes in through the SQL layer and must come back byte for byte. Below
 * 1000 bytes, or without a matching row, no file may appear.
 */
#include "shell/tools/taTools_DBF.h"

#include "foundation/sql/DbSQL.h"
#include "tests/foundation/sql/SqlServerFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class BlobToFile : public SqlServerTest {};

TEST_P(BlobToFile, OnlyDataOfAThousandBytesOrMoreIsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct TCase {
    int Size;
    bool Written;
  };
  for (const TCase c : {TCase{999, false}, TCase{1000, true}, TCase{30000, true}}) {
    SCOPED_TRACE(c.Size);
    QByteArray data(c.Size, '\0');
    // The added block number shifts the pattern every 256 bytes, so byte 0 is 0 and byte 256 is 1,
    // and swapped or repeated blocks would show.
    for (int i = 0; i < data.size(); ++i) data[i] = char((i * 13 + i / 256) & 0xFF);
    TUpdateInsertSQL b;
    b.Put("UNV", 1);
    // Differs by size and database: 999 bytes give 9609990, or 9609991 on Postgres.
    b.Put("ALBUM", QString::number(9600000 + c.Size * 10 + int(Postgres())));
    const int student = b.InsertGetID("E_STUDENTS");
    ASSERT_GT(student, 0);
    ASSERT_TRUE(SQL::UpdateBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", data));
    const QString file = dir.filePath(QStringLiteral("photo-%1.jpg").arg(c.Size));
    EXPECT_EQ(TOOL_SaveBlobToFile("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", "ID", file, QString::number(student)),
              c.Written);
    QFile out(file);
    EXPECT_EQ(out.exists(), c.Written);
    if (c.Written) {
      ASSERT_TRUE(out.open(QIODevice::ReadOnly));
      EXPECT_EQ(out.readAll(), data);
    }
  }
  // No such row: nothing written, nothing shown.
  const QString none = dir.filePath("none.jpg");
  EXPECT_FALSE(TOOL_SaveBlobToFile("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", "ID", none, "-5"));
  EXPECT_FALSE(QFile::exists(none));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Both, BlobToFile, ::testing::Bool(), DialectName);

}  // namespace
