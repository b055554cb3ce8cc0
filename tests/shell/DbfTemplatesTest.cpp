/*
 * Checks the empty dBASE tables built into the program as Qt resources, and the tools that copy
 * them to disk, open them and pick a folder. One table of expected layouts drives the first two
 * tests: its text is parsed into field descriptions, compared with the resource bytes, then used
 * to fill a record that shapelib reads back. The other tests cover reopening, overwriting,
 * failures and the folder dialog. They share a fixture holding a temporary folder and a message
 * capture. Its answer has to be set before a tool is called that may show a message.
 */
#include "platform/dbf/Dbf.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/taTools_DBF.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <shapefil.h>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. A resource missing
// from the build therefore surfaces as a byte mismatch in the comparing test.
QByteArray ReadAll(const QString& AFile) {
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "NAME C3, OTHER N4.2, ..." as the outside programs prescribe the layouts.
QList<TDbfField> Fields(const QString& AList) {
  QList<TDbfField> out;
  // The decimals are optional. "OCE_DY_EGZ N4.2" gives type N, length 4 and 2 decimals, while for
  // "ROK N1" the fourth capture is empty and toInt() turns it into 0. The length is the whole
  // width, with the point and decimals inside it.
  static const QRegularExpression item(QStringLiteral("^(\\w+) ([CNFDL])(\\d+)(?:\\.(\\d+))?$"));
  // The separator is exactly a comma and one blank. The layouts are joined from several string
  // literals, so a literal that is not the last must end with both, or two fields run together and
  // the match fails.
  for (const QString& part : AList.split(QStringLiteral(", "))) {
    const auto m = item.match(part);
    EXPECT_TRUE(m.hasMatch()) << part.toStdString();
    out.append({m.captured(1), m.captured(2).at(0).toLatin1(), m.captured(3).toInt(), m.captured(4).toInt()});
  }
  return out;
}

// Shared by two templates: DN_EXPORT_KAND uses it as it stands, REKRUT_CL through Recruitment(). A
// change here alters both expected layouts.
const QString kCandidates = QStringLiteral(
    "NR_KAN N5, NR_PREF N1, STUDIA C1, DYPLOM N1, NR_WYDZ N2, NR_KIER N1, NR_KIER_R N2, NR_SPEC N2, ROK N1, "
    "SEMESTR N2, NR_ALB N6, NAZWISKO C20, IMIE_1 C12, IMIE_2 C12, IMIE_MATKI C12, IMIE_OJCA C12, NAZWIS_POP C20, "
    "PESEL C11, DATA_URODZ D8, MIEJ_URODZ C20, PLEC C1, MIEJ_STA C20, KOD_STA C6, ULICA_STA C25, TELEF_STA C15, "
    "OBYWATEL L1, ZAMIEJSC L1, KRAJ_STA C3, UZYJ_STA L1, MIEJ_TYM C20, KOD_TYM C6, ULICA_TYM C25, TELEF_TYM C15, "
    "STOS_KW N1, NR_KW C10, DATA_KW D8, WKU_KW C20, WKU_STA C20, KATE_KW C2, STOP_KW N1, NR_SP_WOJ C7, "
    "PRZYDZ_MOB L1, SZK_TYP N2, SZK_ROK N4, SZK_REGON N9, SZK_NAZWA C72, SZK_MIEJ C20, SZK_KOD C6, SZK_ULICA C25, "
    "SZK_PROF C2, MATURA_NR C18, MATURA_DAT D8, PL_SD N1, PL_MP N1, PL_MU N1, PL_EW N3.1, MA_SD N1, MA_MP N1, "
    "MA_MU N1, MA_EW N3.1, FZ_SD N1, FZ_MP N1, FZ_MU N1, FZ_EW N3.1, JO_SD N1, JO_MP N1, JO_MU N1, JO_EW N3.1, "
    "P1_SD N1, P1_MP N1, P1_MU N1, P1_EW N8.2, P2_SD N1, P2_MP N1, P2_MU N1, P2_EW N6.2, CH_EW N3.1, MA_NAJ N1, "
    "FZ_NAJ N1, PL_NAJ N1, JO_NAJ N1, CH_NAJ N1, FZ_MAT N1, CH_MAT N1, MATEMATYKA N3, MATEM_DOD N3, FIZYKA N3, "
    "J_POLSKI N3, J_OBCY N3, OCE_FIZ L1, TAL_MAT N3.1, TAL_FIZ N3.1, POP_ST_JXQ L1, POP_NR_ALB N6, NR_WYDZ_1 N2, "
    "NR_KIER_1 N2, STUDIA_1 C1, DYPLOM_1 N1, NR_WYDZ_2 N2, NR_KIER_2 N2, STUDIA_2 C1, DYPLOM_2 N1, NR_WYDZ_3 N2, "
    "NR_KIER_3 N2, STUDIA_3 C1, DYPLOM_3 N1, PRZYJETY L1, PKT_OCENY N5.2, PKT_DOD N5.2, KLASA_PROF L1, "
    "KLASA_FAK L1, KLASA_FAK2 L1, TALENT L1, PKT_SUMA N10.2, R1 N3, R2 N3, R3 C4, KREDYT_SUM N4, URLOP N1, "
    "SEMESTRY C45, DATA_ROZP D8, DATA_KON D8, UWAGI C40, SR_ZE_SW N3.1, SR_WYDZ N5.2, SW_Z_PAS L1, NABOR N1, "
    "EGZAMIN L1, TYP_OBL N1, FILIA_1 N1, FILIA_2 N1, FILIA_3 N1, MA_P N3, MA_R N3, FZ_P N3, FZ_R N3, CH_P N3, "
    "CH_R N3, PL_P N3, PL_R N3, JO_P N3, JO_R N3");

// The recruitment exchange holds its scores as F fields.
QString Recruitment() {
  QString list = kCandidates;
  // These are the fields of the list that have decimals. Only the type letter changes, "P1_EW
  // N8.2" becoming "P1_EW F8.2", so the field count of 142 and the record length of 814 hold for
  // both templates.
  for (const char* name : {"PL_EW", "MA_EW", "FZ_EW", "JO_EW", "P1_EW", "P2_EW", "CH_EW", "TAL_MAT", "TAL_FIZ",
                           "PKT_OCENY", "PKT_DOD", "PKT_SUMA", "SR_ZE_SW", "SR_WYDZ"})
    list.replace(QStringLiteral("%1 N").arg(name), QStringLiteral("%1 F").arg(name));
  return list;
}

// Expected shape of one template. The counts and lengths are written out by hand rather than
// derived from Fields, so a slip in the layout text is caught too.
struct TTemplate {
  const char* Name;
  int FieldCount;
  // Sum of the field widths plus one byte for the deletion flag: the PROTOKOL widths add up to
  // 291, so its records take 292.
  int RecordLength;
  // Expected value of header byte 29, the language driver mark.
  unsigned char Language;
  // One extra byte follows the header's terminator, which makes the header 34 instead of 33 bytes
  // longer than its field descriptors.
  bool Pad;
  // One closing byte follows the header even though the table has no records.
  bool EndOfFile;
  QString Fields;
};

const std::vector<TTemplate>& Templates() {
  // Built on the first call and kept, so the returned reference stays valid for the whole run.
  static const std::vector<TTemplate> t = {
      {"PROTOKOL", 18, 292, 0x00, true, false,
       "P_SEMESTR C3, O_CODE C9, T_CODE C5, NR_PROT N8, OFFER C120, O_FINISH C1, O_VOLUME N3, O_COST N3, "
       "TEACHER C120, ILE_STUD N5, ILE_STRON N5, DRUK L1, CZYTNIK L1, SEMESTR N2, STUDIA C1, DYPLOM N1, NR_WYDZ N2, "
       "PODEJSCIE N1"},
      {"PROTALB", 21, 138, 0x00, true, false,
       "P_SEMESTR C3, O_CODE C9, T_CODE C5, NR_PROT N8, NR_STRONY N4, NR_POZ N2, NR_ALB N6, FAKULTET N1, OCENA C3, "
       "UWAGI N2, NAZWISKO C30, IMIE_1 C12, O_FINISH C1, NR_ZAJ C6, TERMIN C30, SEMESTR N2, STUDIA C1, DYPLOM N1, "
       "NR_WYDZ N2, PODEJSCIE N1, DATA D8"},
      {"DN_EXPORT", 40, 346, 0x64, false, true,
       "NR_ALB N6, FAKULTET N1, NAZWISKO C20, IMIE_1 C12, NR_WYDZ N2, NR_KIER N2, NR_SPEC N4, KOD_KIER N2, ROK N1, "
       "SEMESTR N2, STUDIA C1, DYPLOM N1, NR_FILII N1, OPERACJA N2, NR_KOL C10, DATA_OD D8, DATA_DO D8, "
       "PRZYCZYNA N2, PRZYCZ_TXT C50, UWAGI N2, UWAGI_TXT C50, OCE_DY_EGZ N4.2, MIEJSCE_ST C20, UCZELNIA C30, "
       "WYDZIAL C30, KIERUNEK C30, FILIA_PRZE N1, ROK_PRZEN N1, SEM_PRZEN N2, STUD_PRZEN C1, DYPL_PRZEN N1, "
       "NR_WYDZ_PR N2, NR_KIER_PR N2, NR_SPEC_PR N4, SEMESTR_OP N1, ROK_AKADEM N2, ANULOWANIE L1, DATA D8, CZAS C8, "
       "UZYTKOWNIK C10"},
      {"DN_EXPORT_KAND", 142, 814, 0x00, true, true, kCandidates},
      {"REKRUT_CL", 142, 814, 0x00, false, true, Recruitment()},
      {"PKOBP_PRZELEW", 18, 220, 0x64, false, true,
       "ROK N10, MIESIAC N10, NR_ALB N6, FAKULTET N1, NAZWISKO C20, IMIE_1 C12, MIASTO C20, KOD C6, ULICA C25, "
       "NR_WYDZ N2, NR_BANKU C15, NAZWA_BANK C26, KONTO C26, PREFIX C3, KWOTA N16.2, DATA D8, GODZINA C8, "
       "UZYTKOWNIK C5"},
      {"CHRG_LISTYP", 43, 515, 0x64, false, true,
       "NR_LISTY C8, ROK C10, MIESIAC C10, NR_WYDZ C10, NR_ALB C6, FAKULTET C1, PESEL C11, NAZWISKO C20, "
       "IMIE_1 C12, MIEJSCE C1, KWOTA2 C21, KWOTA3 C18, KWOTA4 C18, KWOTA5 C18, KWOTA6 C16, KWOTA7 C16, "
       "KWOTA8 C16, KWOTA9 C16, KWOTA10 C16, KWOTA11 C16, KWOTA12 C10, BRUTTO C10, KWOTA14 C10, KWOTA15 C18, "
       "KWOTA18 C10, ROR C18, BANK C18, NETTO C10, KWOTA19 C10, KWOTA20 C10, KWOTA21 C10, KWOTA22 C10, "
       "KWOTA23 C10, KWOTA24 C10, KWOTA25 C10, KWOTA26 C10, KWOTA27 C10, KWOTA28 C10, KWOTA29 C10, KWOTA30 C10, "
       "KWOTA31 C10, KWOTA32 C10, KWOTA33 C10"},
  };
  return t;
}

class DbfTemplates : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with an unusable
  // folder.
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  // Answers every question with AAnswer; the texts asked land in Asked, the errors in Errors.
  void Answer(int AAnswer) {
    // The answer is captured by value, and a later call to Answer() replaces the responder. The
    // texts already gathered stay, so a test that counts them for each case has to clear the lists
    // itself.
    Capture.Responder = [this, AAnswer](const TMessageCall& ACall) {
      (ACall.Function.contains(QStringLiteral("Question")) ? Asked : Shown) << ACall.Text;
      return AAnswer;
    };
  }
  QTemporaryDir Dir;
  UiTest::MessageCapture Capture;
  QStringList Asked, Shown;
};

}  // namespace

TEST_F(DbfTemplates, EachResourceIsItsLayoutByteForByte) {
  for (const TTemplate& t : Templates()) {
    SCOPED_TRACE(t.Name);
    const QByteArray resource = ReadAll(QStringLiteral(":/dbf/%1.dbf").arg(t.Name));
    const QList<TDbfField> fields = Fields(t.Fields);
    // Stops before the byte comparison if the layout text itself does not have the stated number
    // of fields.
    ASSERT_EQ(fields.size(), t.FieldCount);
    // The date is passed in, as the header stores one. With a fixed day the built table is the
    // same on every run.
    EXPECT_EQ(resource, BuildEmptyDbf({fields, t.Language, t.Pad, t.EndOfFile, QDate(2001, 1, 1)}));
    // The header facts the outside programs check, read straight from the bytes.
    ASSERT_GE(resource.size(), 32);
    EXPECT_EQ(uchar(resource[0]), 3);
    // Bytes 4 to 7 are the record count, zero in a template.
    EXPECT_EQ(QByteArray(resource.constData() + 4, 4), QByteArray(4, '\0'));
    // The header length is stored low byte first. It is 32 bytes of header, 32 for each field and
    // the terminator, so the 40 fields of DN_EXPORT give 1313. PROTOKOL has 18 fields and the pad
    // byte, which gives 610.
    EXPECT_EQ(uchar(resource[8]) | uchar(resource[9]) << 8, 32 * t.FieldCount + (t.Pad ? 34 : 33));
    EXPECT_EQ(uchar(resource[10]) | uchar(resource[11]) << 8, t.RecordLength);
    EXPECT_EQ(uchar(resource[29]), t.Language);
    // Without records the file is just the header and the optional closing byte: 1314 bytes for
    // DN_EXPORT, 610 for PROTOKOL.
    EXPECT_EQ(resource.size(), 32 * t.FieldCount + (t.Pad ? 34 : 33) + (t.EndOfFile ? 1 : 0));
  }
}

TEST_F(DbfTemplates, WrittenTemplatesOpenAndShapelibReadsThemFilled) {
  Answer(mrYes);
  for (const TTemplate& t : Templates()) {
    SCOPED_TRACE(t.Name);
    const QString file = Dir.filePath(QStringLiteral("%1.dbf").arg(t.Name));
    ASSERT_TRUE(TOOL_SaveResourceToFile(t.Name, file));
    TDbf dbf;
    ASSERT_TRUE(TOOL_PrepareDBF(&dbf, file));
    EXPECT_EQ(dbf.FieldCount(), t.FieldCount);
    EXPECT_EQ(dbf.RecordCount(), 0);
    EXPECT_EQ(dbf.Fields(), Fields(t.Fields));
    // One record with every field filled to its full length.
    dbf.Append();
    for (const TDbfField& f : dbf.Fields()) {
      switch (f.Type) {
        case 'C': dbf.SetField(f.Name, QString(f.Length, u'x')); break;
        case 'D': dbf.SetField(f.Name, QDate(2026, 12, 15)); break;
        case 'L': dbf.SetField(f.Name, true); break;
        // Covers N and F. The point and decimals take their share of the width, so N4.2 gets one
        // nine and N16.2 gets thirteen, still a whole number that a double holds exactly.
        default: dbf.SetField(f.Name, QString(f.Length - (f.Decimals ? f.Decimals + 1 : 0), u'9').toDouble());
      }
    }
    // The record is not posted by a call of its own: the test relies on Close() leaving it in the
    // file before shapelib opens it. The field list is still read from the closed table below.
    dbf.Close();

    DBFHandle h = DBFOpen(file.toLocal8Bit().constData(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DBFGetRecordCount(h), 1);
    ASSERT_EQ(DBFGetFieldCount(h), t.FieldCount);
    for (int i = 0; i < t.FieldCount; ++i) {
      const TDbfField& f = dbf.Fields()[i];
      // Room for the eleven bytes of a dBASE field name and the ending zero.
      char name[12];
      int width = 0, decimals = 0;
      DBFGetFieldInfo(h, i, name, &width, &decimals);
      EXPECT_EQ(QString::fromLatin1(name), f.Name);
      EXPECT_EQ(width, f.Length);
      // The native type is the raw letter from the file. It tells F from N, which shapelib's own
      // field types do not, and REKRUT_CL depends on that difference.
      EXPECT_EQ(DBFGetNativeFieldType(h, i), f.Type);
      // Copied at once, because shapelib hands out its own buffer and reuses it on the next read.
      // Trimming drops the blanks that pad a value to its field width.
      const QByteArray text = QByteArray(DBFReadStringAttribute(h, 0, i)).trimmed();
      // The text of the number stored above: N4.2 held 9 and must read "9.00", a field without
      // decimals reads as nines alone.
      const QByteArray nines = QByteArray(f.Length - (f.Decimals ? f.Decimals + 1 : 0), '9') +
                               (f.Decimals ? "." + QByteArray(f.Decimals, '0') : QByteArray());
      const QByteArray expected = f.Type == 'C'   ? QByteArray(f.Length, 'x')
                                  : f.Type == 'D' ? QByteArray("20261215")
                                  : f.Type == 'L' ? QByteArray("T")
                                                  : nines;
      EXPECT_EQ(text, expected) << name;
    }
    DBFClose(h);
  }
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join('\n').toStdString();
}

TEST_F(DbfTemplates, ReopenedExportHoldsItsFortyFieldsAndNoRecord) {
  Answer(mrYes);
  const QString file = Dir.filePath("dn.dbf");
  ASSERT_TRUE(TOOL_SaveResourceToFile("DN_EXPORT", file));
  TDbf first;
  ASSERT_TRUE(TOOL_PrepareDBF(&first, file));
  // Closed first, so that the second table object reads what is really on disk.
  first.Close();
  TDbf again;
  ASSERT_TRUE(TOOL_PrepareDBF(&again, file));
  EXPECT_EQ(again.FieldCount(), 40);
  EXPECT_EQ(again.RecordCount(), 0);
  EXPECT_EQ(again.Fields().back(), (TDbfField{"UZYTKOWNIK", 'C', 10, 0}));
  EXPECT_FALSE(again.ReadOnly());
}

TEST_F(DbfTemplates, AnExistingFileIsReplacedOnlyOnYes) {
  const QString file = Dir.filePath("old.dbf");
  struct TCase {
    int Answer;
    bool Result;
  };
  for (const TCase c : {TCase{mrNo, false}, TCase{mrYes, true}}) {
    {
      // The inner block closes the file, so its content is on disk before the tool looks at it.
      // Opening for writing truncates, which gives both turns the same old content.
      QFile old(file);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("earlier export");
    }
    Asked.clear();
    Answer(c.Answer);
    EXPECT_EQ(TOOL_SaveResourceToFile("PKOBP_PRZELEW", file), c.Result);
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Plik <b>%1</b> już istnieje. ||Nadpisać plik?").arg(file)});
    // After No the old bytes must be untouched; after Yes the file must equal the resource, with
    // nothing left of the earlier content.
    EXPECT_EQ(ReadAll(file), c.Result ? ReadAll(":/dbf/PKOBP_PRZELEW.dbf") : QByteArray("earlier export"));
  }
  EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(DbfTemplates, FailuresShowTheirMessageAndGiveFalse) {
  Answer(mrYes);
  const QString broken = Dir.filePath("broken.dbf");
  {
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Longer than a dBASE header, so the refusal has to come from the content and not from a file
    // that is too short.
    f.write("not a table at all, only text that is longer than a header of thirty-two bytes");
  }
  const QString missing = Dir.filePath("missing.dbf");
  const QString noFolder = Dir.filePath("no/such/folder/x.dbf");
  struct TCase {
    const char* What;
    std::function<bool()> Call;
    QString Starts;
  };
  TDbf dbf;
  // The calls are only stored here and run in the loop below. They capture by reference, so the
  // paths and the table must outlive the list. Each expected text is only a beginning, as details
  // may follow it.
  const std::vector<TCase> cases = {
      {"unknown template", [&] { return TOOL_SaveResourceToFile("NO_SUCH", Dir.filePath("n.dbf")); },
       QStringLiteral("Błąd podczas pobierania zasobu NO_SUCH i próbie zapisania go w pliku ")},
      {"path as template", [&] { return TOOL_SaveResourceToFile("../dbf/PROTOKOL", Dir.filePath("p.dbf")); },
       QStringLiteral("Błąd podczas pobierania zasobu ../dbf/PROTOKOL")},
      {"unwritable target", [&] { return TOOL_SaveResourceToFile("PROTOKOL", noFolder); },
       QStringLiteral("Błąd podczas pobierania zasobu PROTOKOL i próbie zapisania go w pliku %1||||<i>").arg(noFolder)},
      {"missing file", [&] { return TOOL_PrepareDBF(&dbf, missing); },
       QStringLiteral("Pilk >%1< nie istnieje!||||[TOOL_PrepareDBF]").arg(missing)},
      {"broken file", [&] { return TOOL_PrepareDBF(&dbf, broken); },
       QStringLiteral("Błąd podczas otwierania pliku DBF: <b>%1</b>||||<i>").arg(broken)},
  };
  for (const TCase& c : cases) {
    Shown.clear();
    EXPECT_FALSE(c.Call()) << c.What;
    // Exactly one message for each failure; the assertion also guards the index on the next line.
    ASSERT_EQ(Shown.size(), 1) << c.What;
    EXPECT_TRUE(Shown[0].startsWith(c.Starts)) << c.What << ": " << Shown[0].toStdString();
  }
  EXPECT_FALSE(dbf.Active());
  EXPECT_FALSE(QFile::exists(Dir.filePath("n.dbf")));
  Shown.clear();
  // Without a table object the call fails silently, unlike the cases above.
  EXPECT_FALSE(TOOL_PrepareDBF(nullptr, broken));
  EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(DbfTemplates, FolderDialogGivesTheChosenFolderOrEmpty) {
  struct TCase {
    bool Accept;
    QString Result;
  };
  for (const TCase& c : {TCase{true, Dir.path()}, TCase{false, QString()}}) {
    QString title;
    // The dialog runs its own loop; answer it once it is up.
    std::function<void()> answer = [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // Tries again every 10 ms until the dialog is the active modal window. The reference to
      // answer stays good because the tool call below blocks until the dialog closes.
      if (!dialog) return QTimer::singleShot(10, answer);
      title = dialog->windowTitle();
      dialog->setDirectory(Dir.path());
      QDialog* box = dialog;  // accept() is public on the base
      c.Accept ? box->accept() : box->reject();
    };
    QTimer::singleShot(10, answer);
    // The non-native option keeps the dialog a Qt widget that the callback can find and close.
    // Rejecting it must give an empty string.
    EXPECT_EQ(TOOL_BrowseForFolder(QStringLiteral("Folder eksportu"), int(QFileDialog::DontUseNativeDialog)), c.Result);
    // Filled only by the callback, so this also proves that the dialog really appeared.
    EXPECT_EQ(title, QStringLiteral("Folder eksportu"));
  }
}
