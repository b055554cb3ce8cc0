// The table dictionary window on DIC_POWIAT and DIC_CHRGSTATE against the
// stand-in server: the title, the hidden code-0 row and its count, texts
// with apostrophes by insert and update, the English name's fallback, the
// code's checks, the fixed charge states, the order field's place, the
// caches read again after closing, and the printout to the PDF printer with
// its variable group removed also after a failure.

#include <QTemporaryDir>

#include "Components/controls/LigForm.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/windows/DictionaryAE.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/Printers.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/support/LayoutCheck.h"
#include "tests/dictionaries/DictionaryWindowsFixture.h"
#include "tests/dictionaries/TemplatePrinting.h"

namespace {

// Each test drives a modal dictionary window and compares what it shows, the statements it sends
// and the rows then read straight from the database. Open installs a responder, starts the window
// and runs the test's lambda once the grid has rows; checks of stored data follow after Open
// returns. SetUp puts the district table back and clears the statement log, so Sent sees only the
// test's own traffic. The printing test also goes through two global hooks, which TearDown resets.
// The suite is instantiated over a bool, so each body runs twice, once per database.
class TableDictionaryWindowTest : public DictionaryWindowsTest {
protected:
  void SetUp() override {
    DictionaryWindowsTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the
    // statements below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    DirectOk("DELETE FROM DIC_POWIAT WHERE CD > 4 OR CD = 0");
    // Several tests rename row 2, so both its names are put back here. SHT is left alone, and
    // later checks count on its PLE.
    DirectOk("UPDATE DIC_POWIAT SET NME = 'legnicki', NME_EN = 'Legnica district' WHERE CD = 2");
    ClearLog();
  }
  void TearDown() override {
    // The print hook captures a TTestPrinting that lived in the test's body and is gone by now;
    // left set, it would be called on a dead object by a later test.
    DictionaryGridDataHook = nullptr;
    DictionaryPrintHook = nullptr;
    DictionaryWindowsTest::TearDown();
  }

  // Opens the DIC_POWIAT window, waits for its rows, runs AWork and closes it.
  void Open(const std::function<void(TfrmDictionaryAE&)>& AWork, const QString& ATable = "DIC_POWIAT",
            TDictionaryFields AFields = AllDictionaryFields) {
    // The assertions in AWork run only if the window appears. Without this flag a window that
    // never opened would let the test pass with nothing checked.
    bool shown = false;
    // The responder has to exist before EditTableDictionaryEx is called, because that call does
    // not return until the window closes.
    UiTest::ModalResponder responder(OnForm<TfrmDictionaryAE>([&](TfrmDictionaryAE& f) {
      shown = true;
      WaitForRows(f.ogMain);
      AWork(f);
      // A failed ASSERT in AWork returns from that lambda only, so this line is still reached and
      // the modal loop ends instead of hanging.
      f.SetModalResult(mrOk);
    }));
    EditTableDictionaryEx(ATable, "&Powiaty", 30, 7, 100, AFields, "Kod", "Nazwa", "Nazwa ang.", "Skrót", "Archiw.",
                          "Kolejność");
    EXPECT_TRUE(shown);
  }
  static void Press(TfrmDictionaryAE& f, TLigNavBtn AButton) { f.LigNav->ButtonClick(f.LigNav, AButton); }
  // Types the details of a row and saves it.
  static void Type(TfrmDictionaryAE& f, const QString& ANme, const QString& ANmeEn, const QString& ASht,
                   const QString& ACd, const QString& AIdx) {
    // Only the edits are filled here; the caller presses onbPost next, which lets a test look at a
    // refused save as well as a good one.
    f.eNME->ChangeText(ANme);
    f.eNMEen->ChangeText(ANmeEn);
    f.eSHT->ChangeText(ASht);
    f.eCD->ChangeText(ACd);
    f.eIDX->ChangeText(AIdx);
  }
  static bool GoToCode(TfrmDictionaryAE& f, int ACode) {
    // Finding the row is not enough: the second half confirms that the cursor really moved there,
    // so callers can edit or delete the current row.
    return f.ogMain->SelectRowWithKeyValues(QString::number(ACode)) >= 0 &&
           f.ogMain->GetCurrentRowCellAsInt("CD") == ACode;
  }
  QString Row(int ACode) {
    // Joins the three texts so that one comparison covers them, as in "O'Brien|O'Brien|POB". A
    // NULL in one column would make the whole value NULL in SQL.
    return DirectValue(QString("SELECT NME || '|' || NME_EN || '|' || SHT FROM DIC_POWIAT WHERE CD = %1").arg(ACode));
  }
};

TEST_P(TableDictionaryWindowTest, TheWindowShowsTheTableWithoutItsCodeZeroRow) {
  DirectOk(QString("INSERT INTO DIC_POWIAT (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '---', '---', '-', %1)")
               .arg(False()));
  ClearLog();
  Open([&](TfrmDictionaryAE& f) {
    // The ampersand of the "&Powiaty" passed by Open does not reach the title.
    EXPECT_EQ(f.Caption(), "Edycja słownika (Powiaty)");
    // The table holds five rows here, codes 0 to 4, and the grid must cache only four. Grid rows
    // are numbered from 1, hence the loop below.
    EXPECT_EQ(f.ogMain->CachedRowsCurrent(), 4);
    for (int row = 1; row <= f.ogMain->CachedRowsCurrent(); ++row) EXPECT_NE(f.ogMain->GetCell("CD", row), "0");
    EXPECT_EQ(f.ogMain->GetColTitle("SHT"), "Skrót");
    EXPECT_EQ(f.ogMain->GetColTitle("IDX"), "Kolejność");
    EXPECT_EQ(f.ogMain->SortSchemeList()->Count(), 5);
    // The count follows the filter: four rows, not five.
    EXPECT_EQ(f.ogMain->CountRecords(true), 4);
    // Either one being disabled is enough: the name must not be editable while the grid is only
    // browsing.
    EXPECT_FALSE(f.gbDetails->Enabled() && f.eNME->Enabled());
    ASSERT_TRUE(GoToCode(f, 4));
    // Called directly so that the detail edits are filled from row 4 before the next line reads
    // them.
    f.ogMain->CurrentRowChange();
    EXPECT_EQ(f.eNME->Text(), "Powiat d'Artagnana");
    Grab(&f, "TfrmDictionaryAE");
  });
  ASSERT_FALSE(Boxes().isEmpty());
  EXPECT_TRUE(Boxes()[0].startsWith("warning: <big><b>UWAGA:</b>")) << Boxes()[0].toStdString();
}

TEST_P(TableDictionaryWindowTest, FitsTheScreenWithEveryTextWhole) {
  // Must be a named object: a temporary would end with its own statement, before the window opens.
  const UiTest::ScreenMetrics screen(1024, 768);
  Open([&](TfrmDictionaryAE& f) {
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // offending controls.
    EXPECT_EQ(LayoutCheck::OutsideTheScreen(&f, Screen->WorkAreaRect()), QStringList());
    EXPECT_EQ(LayoutCheck::ClippedTexts(&f), QStringList());
    LayoutCheck::SavePicture(&f, Postgres() ? "frmDictionaryAE-pg" : "frmDictionaryAE-fb");
  });
}

TEST_P(TableDictionaryWindowTest, ApostrophesGoInAndOutAndABlankEnglishNameTakesTheName) {
  Open([&](TfrmDictionaryAE& f) {
    Press(f, onbInsert);
    ASSERT_EQ(f.ogMain->GridState(), gsInserting);
    EXPECT_TRUE(f.eNME->Text().isEmpty());
    Type(f, "O'Brien", "", "POB", "7", "7");
    Press(f, onbPost);
    EXPECT_EQ(f.ogMain->GridState(), gsBrowsing);
    EXPECT_EQ(f.ogMain->GetCurrentRowCell("CD"), "7");

    ASSERT_TRUE(GoToCode(f, 2));
    Press(f, onbEdit);
    ASSERT_EQ(f.ogMain->GridState(), gsEditing);
    f.eNME->ChangeText("l'egnicki");
    f.eNMEen->ChangeText("Legnica's district");
    Press(f, onbPost);
    EXPECT_EQ(f.ogMain->GridState(), gsBrowsing);
  });
  EXPECT_EQ(Row(7), "O'Brien|O'Brien|POB");
  EXPECT_EQ(Row(2), "l'egnicki|Legnica's district|PLE");
  const QStringList inserts = Sent("INSERT INTO DIC_POWIAT");
  // Fatal, because the next lines index the list and an empty one would be read out of range.
  ASSERT_EQ(inserts.size(), 1);
  EXPECT_TRUE(inserts[0].startsWith("ID00370004|")) << inserts[0].toStdString();
  // The apostrophe is doubled inside the SQL literal, while the value read back by Row(7) has a
  // single one.
  EXPECT_TRUE(inserts[0].contains("'O''Brien'"));
  const QStringList updates = Sent("UPDATE DIC_POWIAT");
  ASSERT_EQ(updates.size(), 1);
  EXPECT_TRUE(updates[0].startsWith("ID00370003|")) << updates[0].toStdString();
  // The code did not change: no uniqueness count for the edit, one for the insert.
  EXPECT_EQ(Sent("COUNT(CD) FROM DIC_POWIAT WHERE CD =").size(), 1);
}

// After a save the cursor stays on the row saved, under its new code when
// the code changed. (Rows above code 4 are the tests' own: the set-up
// removes them.)
TEST_P(TableDictionaryWindowTest, TheCursorStaysOnTheSavedRow) {
  DirectOk(QString("INSERT INTO DIC_POWIAT (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (6, 3, 'szósty', 'sixth', 'P6', %1)")
               .arg(False()));
  struct TCase {
    const char* Name;
    int CD;        // the row edited; 0: a new row
    QString Code;  // the code typed, empty: unchanged
    int After;
  } cases[] = {{"an edit of the name", 6, "", 6}, {"a new code", 6, "8", 8}, {"a new row", 0, "7", 7}};
  // All cases share one window and depend on their order: the first keeps row 6, the second moves
  // that same row to 8, the third adds 7, which is still free.
  Open([&](TfrmDictionaryAE& f) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      // Zero can mark a new row because the window never lists code 0, so no case could edit it.
      if (c.CD) {
        ASSERT_TRUE(GoToCode(f, c.CD));
        Press(f, onbEdit);
        f.eNME->ChangeText(QStringLiteral("Zmieniony: %1").arg(c.Name));
        if (!c.Code.isEmpty()) f.eCD->ChangeText(c.Code);
      } else {
        Press(f, onbInsert);
        Type(f, "Nowy", "", "PNW", c.Code, "9");
      }
      Press(f, onbPost);
      EXPECT_EQ(f.ogMain->GridState(), gsBrowsing);
      // The cursor is checked only once the grid has its rows after the save; read earlier, the
      // current code might not be there yet.
      WaitForRows(f.ogMain);
      EXPECT_EQ(f.ogMain->GetCurrentRowCellAsInt("CD"), c.After);
    }
  });
  EXPECT_TRUE(Boxes().filter("error").isEmpty()) << Boxes().join("\n").toStdString();
}

TEST_P(TableDictionaryWindowTest, TheCodeMustBeANewPositiveNumber) {
  Open([&](TfrmDictionaryAE& f) {
    Press(f, onbInsert);
    const struct {
      const char* Typed;
      const char* Kept;
    } codes[] = {{"0", ""}, {"x", ""}, {"12", "12"}};
    for (const auto& c : codes) {
      // Refused text leaves the field empty rather than restoring the previous value: "0" and "x"
      // both end as "", while "12" is kept.
      f.eCD->ChangeText(c.Typed);
      EXPECT_EQ(f.eCD->Text(), c.Kept) << c.Typed;
    }
    // An empty code fails the required check: nothing is written.
    Type(f, "pusty", "", "PU", "0", "9");
    // The field held "12" from the loop, but the "0" typed by Type emptied it again, so this post
    // goes out without a code.
    Press(f, onbPost);
    EXPECT_EQ(f.ogMain->GridState(), gsInserting);
    // A code already in the table is refused with its warning.
    Msgs->Calls.clear();
    Type(f, "dubel", "", "DU", "3", "9");
    Press(f, onbPost);
    EXPECT_EQ(f.ogMain->GridState(), gsInserting);
    EXPECT_EQ(Msgs->Of("warning"),
              QStringList{"Podana wartość CD już występuje w słowniku !||Pole CD musi mieć wartość unikalną"});
    // Leaves the insert before Open closes the window, since closing during an edit brings up the
    // question about saving.
    Press(f, onbAbort);
    EXPECT_EQ(f.ogMain->GridState(), gsBrowsing);
  });
  EXPECT_TRUE(Sent("INSERT INTO DIC_POWIAT").isEmpty());
  // The duplicate is looked up by one count on the server, not among the grid's rows.
  const QStringList counts = Sent("COUNT(CD) FROM DIC_POWIAT WHERE CD = 3");
  ASSERT_EQ(counts.size(), 1);
  EXPECT_TRUE(counts[0].startsWith("ID00370002|"));
}

TEST_P(TableDictionaryWindowTest, TheFixedChargeStatesStayAsTheyAre) {
  const QString before = DirectValue("SELECT COUNT(*) FROM DIC_CHRGSTATE");
  Open(
      [&](TfrmDictionaryAE& f) {
        for (int code : {5, 6}) {
          SCOPED_TRACE(code);
          ASSERT_TRUE(GoToCode(f, code));
          Press(f, onbEdit);
          f.eNME->ChangeText("zmieniona");
          Msgs->Calls.clear();
          Press(f, onbPost);
          EXPECT_EQ(Msgs->Of("warning"), QStringList{"Nie wolno zmieniać rekordu dla napłaty i niedopłaty!"});
          ASSERT_TRUE(GoToCode(f, code));
          Msgs->Calls.clear();
          // Any confirmation would now be answered yes, so the row survives because of the rule
          // and not because a question was declined. The default goes back to false right after
          // the press.
          Msgs->DefaultAnswer = true;
          Press(f, onbDelete);
          Msgs->DefaultAnswer = false;
          EXPECT_EQ(Msgs->Of("warning"), QStringList{"Nie wolno kasować rekordu dla napłaty i niedopłaty!"});
        }
      },
      "DIC_CHRGSTATE");
  EXPECT_TRUE(Sent("UPDATE DIC_CHRGSTATE").isEmpty());
  EXPECT_TRUE(Sent("DELETE FROM DIC_CHRGSTATE").isEmpty());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM DIC_CHRGSTATE"), before);
  // The count alone would miss a changed name, so row 5 is also checked to have kept its own
  // instead of "zmieniona".
  EXPECT_EQ(DirectValue("SELECT NME FROM DIC_CHRGSTATE WHERE CD = 5"), "Umorzona");
}

TEST_P(TableDictionaryWindowTest, WithoutTheShortNameTheOrderTakesItsPlace) {
  // Clears just the short name's bit and leaves the other fields on.
  const TDictionaryFields noShort = AllDictionaryFields & ~DictionaryFieldBit(dfSHT);
  Open(
      [&](TfrmDictionaryAE& f) {
        EXPECT_FALSE(f.eSHT->Visible());
        EXPECT_TRUE(f.eIDX->Visible());
        // The order field must sit at the height of the hidden short name, leaving no gap in the
        // details.
        EXPECT_EQ(f.eIDX->Top(), f.eSHT->Top());
        EXPECT_FALSE(f.ogMain->GetColDesc("SHT")->Visible());
      },
      "DIC_POWIAT", noShort);
}

TEST_P(TableDictionaryWindowTest, AfterClosingTheLibraryAndItsVariableShowTheEdit) {
  // Loads the names into the library before the edit. Without this first read, the check after
  // closing could pass on a first load and prove nothing about refreshing.
  ASSERT_TRUE(TDicLibrary::Instance().GetDictionary("DIC_POWIAT")->Names(WithoutZero, AllEntries, false).contains("legnicki"));
  Open([&](TfrmDictionaryAE& f) {
    ASSERT_TRUE(GoToCode(f, 2));
    Press(f, onbEdit);
    f.eNME->ChangeText("Legnicki Nowy");
    Press(f, onbPost);
  });
  const auto dic = TDicLibrary::Instance().GetDictionary("DIC_POWIAT");
  EXPECT_TRUE(dic->Names(WithoutZero, AllEntries, false).contains("Legnicki Nowy"));
  TVariable* v = VariableCUBE().FindVariable("DIC_POWIAT");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->SL->Text().contains("Legnicki Nowy"));
}

TEST_P(TableDictionaryWindowTest, ClosingWhileEditingAsksWhetherToSave) {
  struct Case {
    const char* What;
    int Answer;
    bool MayClose;
    const char* Stored;
  } cases[] = {{"cancel keeps the window", mrCancel, false, "legnicki"},
               {"yes saves the row first", mrYes, true, "Legnicki zmieniony"},
               {"no drops the change", mrNo, true, "legnicki"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The "yes" case really stores the new name, so each case starts by putting back the old one;
    // otherwise the "no" case would find "Legnicki zmieniony".
    DirectOk("UPDATE DIC_POWIAT SET NME = 'legnicki' WHERE CD = 2");
    UiTest::MessageCapture capture;
    QStringList asked;
    capture.Responder = [&](const TMessageCall& ACall) {
      if (ACall.Text.contains("Trwa edycja danych.")) {
        asked << ACall.Text;
        return c.Answer;
      }
      // Answer is an int, and both returns must have the same type for the lambda's result to be
      // deduced, hence the cast.
      return int(mrOk);
    };
    Open([&](TfrmDictionaryAE& f) {
      ASSERT_TRUE(GoToCode(f, 2));
      Press(f, onbEdit);
      f.eNME->ChangeText("Legnicki zmieniony");
      // Asking CloseQuery directly gives the verdict without closing the window, so the grid's
      // state can still be inspected and the edit aborted below.
      EXPECT_EQ(f.CloseQuery(), c.MayClose);
      EXPECT_EQ(asked.size(), 1);
      // Out of editing, the window closes without asking.
      if (f.ogMain->GridState() != gsBrowsing) Press(f, onbAbort);
    });
    EXPECT_EQ(DirectValue("SELECT NME FROM DIC_POWIAT WHERE CD = 2"), c.Stored);
    // Counted again after Open has returned: still one, so the real close added no second
    // question.
    EXPECT_EQ(asked.size(), 1);
  }
}

// Publishes the grid's rows and runs the first type 6 / subtype 4 template
// to the PDF printer, as the shell's printing does.
class TTestPrinting {
public:
  // Installs both hooks for the object's lifetime. The first publishes each grid column as a list
  // variable in the given group; the second looks up the template and prints it, noting what it
  // saw in the public fields.
  explicit TTestPrinting(const QString& APdf) : FPdf(APdf) {
    DictionaryGridDataHook = [](TLigGrid* AGrid, const QString& AGroup) {
      for (const char* col : {"CD", "NME", "NME_EN", "SHT", "IDX", "ARC"}) {
        TStringList rows;
        for (int r = 1; r <= AGrid->CachedRowsCurrent(); ++r) rows.Add(AGrid->GetCell(col, r));
        VariableCUBE().AddVariableDBList(col, rows, AGroup, false);
      }
    };
    DictionaryPrintHook = [this](TComponent*, const QString& AType, const QString& ASubtype) {
      // Recorded before the possible throw, so it is known even when the printing fails.
      GroupSeen = VariableCUBE().HasGroup(DictionaryPrintGroup);
      if (Fail) throw Exception("drukarka odmówiła");
      // The subtype arrives with a leading '!', which mid(1) strips below: "!4" becomes SUBTYPE_CD
      // = 4. A failed ASSERT leaves only this lambda, so Ran stays false and the test reports it.
      ASSERT_TRUE(ASubtype.startsWith('!'));
      ASSERT_TRUE(QUICK_Select("ID, CONTENT", "G_TEMPLATES",
                               QString("TYPE_CD = %1 AND SUBTYPE_CD = %2").arg(AType, ASubtype.mid(1)), "ID"));
      // Columns are numbered from 1 in the order selected: 2 is CONTENT, 1 is ID.
      Text = QUICK_AsString(2);
      Ran = PrintTemplateToPdf(Text, QUICK_AsString(1), FPdf);
    };
  }
  bool Fail = false, Ran = false, GroupSeen = false;
  QString Text;

private:
  QString FPdf;
};

TEST_P(TableDictionaryWindowTest, PrintingRunsTheDictionaryTemplateAndDropsItsGroup) {
  // The directory is deleted with this object, so it has to outlive the PdfText call at the end.
  QTemporaryDir dir;
  const QString pdf = dir.filePath("slownik.pdf");
  TTestPrinting printing(pdf);
  Open([&](TfrmDictionaryAE& f) {
    Press(f, onbPrint);
    EXPECT_TRUE(printing.GroupSeen);
    EXPECT_TRUE(printing.Ran) << printing.Text.toStdString() << "\n" << Boxes().join("\n").toStdString();
    EXPECT_FALSE(VariableCUBE().HasGroup(DictionaryPrintGroup));
    EXPECT_EQ(VariableCUBE().FindVariable("DIC_NAME"), nullptr);

    // The second print throws from the hook; the window must show one error and still remove the
    // group and DIC_NAME.
    printing.Fail = true;
    Msgs->Calls.clear();
    Press(f, onbPrint);
    EXPECT_FALSE(VariableCUBE().HasGroup(DictionaryPrintGroup));
    EXPECT_EQ(VariableCUBE().FindVariable("DIC_NAME"), nullptr);
    EXPECT_EQ(Msgs->Of("error").size(), 1);
  });
  // The file comes from the first print, as the failing one throws before it reaches the printer.
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("Słownik DIC_POWIAT")) << text.toStdString();
  for (const char* row : {"1 wrocławski PWR", "2 legnicki PLE", "4 Powiat d'Artagnana PDA"})
    EXPECT_TRUE(text.contains(row)) << row << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, TableDictionaryWindowTest, ::testing::Bool(), DialectName);

}  // namespace
