// The BLOB upload against a server that is busy with another transfer: the
// client asks again after a pause until the server is ready, and gives up
// with a warning when it stays busy; the row InsertBLOB made is then removed.

#include <gtest/gtest.h>

#include "foundation/sql/DbSQL.h"
#include "tests/foundation/sql/SqlServerFixture.h"

#include <chrono>

namespace {

class SqlBlobBusy : public SqlServerTest {
protected:
  void TearDown() override {
    Server->Control("clear");
    SqlServerTest::TearDown();
  }
  int NewStudent(const QString& AAlbum) {
    TUpdateInsertSQL b;
    b.Put("UNV", 1);
    b.Put("ALBUM", AAlbum);
    return b.InsertGetID("E_STUDENTS");
  }
  // The phases ("0" start, "1" piece, "2" end) of the "33" requests since the last ClearLog.
  QStringList Phases() {
    QStringList out;
    for (const auto& e : Server->RequestLog())
      if (e.Code == "33") out << QString::fromStdString(e.Body.substr(0, 1));
    return out;
  }
  static QByteArray Data(int ASize) {
    QByteArray data(ASize, '\0');
    for (int i = 0; i < ASize; ++i) data[i] = char((i * 13 + 5) & 0xFF);
    return data;
  }
};

const QString KBusyWarning = QStringLiteral(
    "warning: Nie powiodła się inicjacja transmisji pliku binarnego.||Przez 5 sekund RizER zwracała status: "
    "\"realizacja zgłoszenia innego użytkownika\".");

TEST_P(SqlBlobBusy, UploadWaitsUntilTheServerIsReady) {
  struct TCase {
    int Busy, Size;
    QStringList Phases;
  };
  const TCase cases[] = {
      {1, 25000, {"0", "0", "1", "1", "1", "2"}},
      {3, 0, {"0", "0", "0", "0", "2"}},
      // The last start the client makes before it gives up.
      {25, 10, QStringList(26, "0") << "1" << "2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Busy);
    const QByteArray data = Data(c.Size);
    const int student = NewStudent(QString::number(9670000 + int(Postgres()) * 10 + int(c.Busy)));
    ASSERT_GT(student, 0);
    ClearLog();
    Msgs->Clear();
    Server->Control("blob-busy " + std::to_string(c.Busy));
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(SQL::UpdateBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", data));
    // A pause of 200 ms before every new start.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(190 * c.Busy));
    EXPECT_EQ(Phases(), c.Phases);
    EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(DirectCount("E_STUDENTS", QStringLiteral("ID = %1 AND JPG_SIZE = %2").arg(student).arg(c.Size)), 1);
    const QByteArray* back =
        SQL::SelectBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, data);
  }
}

TEST_P(SqlBlobBusy, AServerThatStaysBusyEndsTheUploadWithAWarning) {
  const QByteArray old = Data(300);
  const int student = NewStudent(QString::number(9670100 + int(Postgres())));
  ASSERT_GT(student, 0);
  ASSERT_TRUE(SQL::UpdateBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", old));
  ClearLog();
  Msgs->Clear();
  Server->Control("blob-busy 26");
  EXPECT_FALSE(SQL::UpdateBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", Data(20000)));
  EXPECT_EQ(Phases(), QStringList(26, "0"));  // no piece, no end
  EXPECT_EQ(Msgs->Boxes(), QStringList{KBusyWarning});
  // The row keeps what it held.
  const QByteArray* back = SQL::SelectBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back, old);
  EXPECT_EQ(DirectCount("E_STUDENTS", QStringLiteral("ID = %1 AND JPG_SIZE = 300").arg(student)), 1);

  // The server is ready again: the next upload goes through at once.
  ClearLog();
  Msgs->Clear();
  EXPECT_TRUE(SQL::UpdateBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", Data(5)));
  EXPECT_EQ(Phases(), (QStringList{"0", "1", "2"}));
}

TEST_P(SqlBlobBusy, InsertBlobRemovesItsRowWhenTheServerStaysBusy) {
  const int before = DirectCount("G_TEMPLATES", {});
  ASSERT_GE(before, 0);
  Msgs->Clear();
  Server->Control("blob-busy 26");
  EXPECT_EQ(SQL::InsertBLOB("G_TEMPLATES", "CONTENT_SIZE", "CONTENT", "ID", "text", TTextEncoding::Utf8,
                            QByteArrayLiteral("Zażółć")),
            -1);
  EXPECT_EQ(Msgs->Boxes(), QStringList{KBusyWarning});
  EXPECT_EQ(DirectCount("G_TEMPLATES", {}), before);

  // Busy once: the row is made and holds the text.
  Server->Control("blob-busy 1");
  const QByteArray text = QStringLiteral("Zażółć gęślą jaźń").toUtf8();
  const int key = SQL::InsertBLOB("G_TEMPLATES", "CONTENT_SIZE", "CONTENT", "ID", "text", TTextEncoding::Utf8, text);
  ASSERT_GT(key, 0);
  const QByteArray* back =
      SQL::SelectBLOB("G_TEMPLATES", "CONTENT_SIZE", "CONTENT", QString::number(key), "ID", "text", TTextEncoding::Utf8);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back, text);
  EXPECT_EQ(DirectCount("G_TEMPLATES", {}), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Both, SqlBlobBusy, ::testing::Bool(), DialectName);

}  // namespace
