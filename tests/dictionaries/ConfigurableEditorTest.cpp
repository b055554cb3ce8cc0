// The configurable dictionary editor and its record form on DIC_DORMITORY
// (and DIC_EWDEVENT, whose column names its own dictionary) against the
// stand-in server: the codes of new entries, one UPDATE of what changed,
// letter case and missing extra values stored, a delete in one transaction
// that clears both caches, the date-time column, the rows that stay fixed,
// and a refused INSERT rolled back.

#include <QFile>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpinEdit.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/windows/DicEditor.h"
#include "foundation/link/DbAP_Functions.h"
#include "tests/dictionaries/DictionaryWindowsFixture.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestEnv.h"

namespace {

// Runs the dictionary editor and its record form as modal windows on a real database and checks
// the rows stored, the requests sent and the message boxes shown. SetUp brings DIC_DORMITORY back
// to its demo entries and drops the cached copy, so a test can count on the entries 1, 2 and 3.
// Open is the way in: a modal responder plays the user, one callback acting in the editor and
// another in the record forms opened from it. What the callbacks record is checked after Open
// returns, together with values read back past the editor by Value and Extra.
class ConfigurableEditorTest : public DictionaryWindowsTest {
protected:
  void SetUp() override {
    DictionaryWindowsTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the reset would go on with a fixture that is not ready.
    if (HasFatalFailure()) return;
    ResetDormitory();
    // The manager is a singleton that outlives the test. Its cached copy from an earlier test
    // would hide the rows just written directly.
    TDicManager::GetInstance().Invalidate("DIC_DORMITORY");
    // The tests count requests in the log, so what the set-up sent has to go first.
    ClearLog();
  }

  // The demo entries of DIC_DORMITORY again, as the demo data has them.
  void ResetDormitory() {
    // A subselect pasted into both statements, so the test needs no fixed ID for the dictionary.
    const QString id = "(SELECT ID FROM G_DICTIONARIES WHERE NAME = 'DIC_DORMITORY')";
    DirectOk("DELETE FROM G_DIC_EXTRA_VALUES WHERE GDICTIONARIES_ID = " + id);
    DirectOk("DELETE FROM G_DIC_VALUES WHERE GDICTIONARIES_ID = " + id);
    QFile demo(TestEnv::SourceDir() + "/db/demo.d/52-configdics.sql");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    // Each line is taken as one whole statement, so the demo file must keep every INSERT for this
    // dictionary on a single line.
    for (QString line : QString::fromUtf8(demo.readAll()).split('\n')) {
      line = line.trimmed();
      // The prefix ends in an underscore and so does not match G_DICTIONARIES: the dictionary's
      // own row was not deleted and is not inserted again.
      if (!line.contains("'DIC_DORMITORY'") || !line.startsWith("INSERT INTO G_DIC_")) continue;
      // The column definitions were not deleted above either, and inserting them again would
      // double them.
      if (line.startsWith("INSERT INTO G_DIC_EXTRA_COLS")) continue;
      // The demo script is shared by both databases and leaves the boolean literals open. The
      // current dialect's own go in here.
      line.replace("{{FALSE}}", False()).replace("{{TRUE}}", True());
      if (line.endsWith(';')) line.chop(1);
      DirectOk(line);
    }
  }
  QString Id(const char* ADic) { return QString("(SELECT ID FROM G_DICTIONARIES WHERE NAME = '%1')").arg(ADic); }
  // Finds the stored text through the column's name in the definitions. The tests rely on an empty
  // result when no such value is stored.
  QString Extra(const char* ADic, int ACD, const char* ACol) {
    return DirectValue(QString("SELECT v.COL_VALUE FROM G_DIC_EXTRA_VALUES v, G_DIC_EXTRA_COLS c WHERE "
                               "v.GDICEXTRACOLS_ID = c.ID AND c.NAME = '%1' AND v.GDICVALUES_CD = %2 AND "
                               "v.GDICTIONARIES_ID = %3")
                           .arg(ACol)
                           .arg(ACD)
                           .arg(Id(ADic)));
  }
  QString Value(const char* ADic, int ACD, const char* ACol) {
    return DirectValue(QString("SELECT %1 FROM G_DIC_VALUES WHERE CD = %2 AND GDICTIONARIES_ID = %3")
                           .arg(ACol)
                           .arg(ACD)
                           .arg(Id(ADic)));
  }
  // Writes straight to the table, past the editor and its caches, so an open editor must reload to
  // see the row. The code serves as the position too: code 7 gets IDX 7 and the short name S7.
  void AddValue(const char* ADic, int ACD, const char* ANme) {
    DirectOk(QString("INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) VALUES (%1, %2, %2, "
                     "'%3', '%3', 'S%2', %4)")
                 .arg(Id(ADic))
                 .arg(ACD)
                 .arg(ANme, False()));
  }

  // Opens the editor of the dictionary; AWork runs in it, AOnForm in every
  // record form it opens.
  void Open(const QString& ADic, const std::function<void(TfrmDicEditor&)>& AWork,
            const std::function<void(TfrmDicForm&)>& AOnForm = nullptr, int ACurrentCD = -1) {
    // Set once the editor has come up. Without the check at the end, an editor that did not open
    // would skip all of AWork's expectations and the test would pass.
    bool shown = false;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      // The record form opens from inside AWork, so this branch runs nested, while the editor's
      // branch below is still waiting for AWork to return.
      if (auto* form = dynamic_cast<TfrmDicForm*>(&AForm)) {
        // A record form nobody wants to handle is cancelled, as an unanswered modal window would
        // hold up the test.
        if (AOnForm) AOnForm(*form);
        else form->btnCancel->Click();
      } else if (auto* editor = dynamic_cast<TfrmDicEditor*>(&AForm)) {
        shown = true;
        AWork(*editor);
        // Reached even when an ASSERT in AWork fails, because that returns from the lambda alone.
        // The editor is closed in either case.
        editor->btnOK->Click();
      }
    });
    EditConfigurableDictionary(ADic, ACurrentCD);
    EXPECT_TRUE(shown);
  }
  // Puts the cursor on the entry with the code ACD and reads the code back from the grid, so true
  // means the row really is current and not just found.
  static bool Select(TfrmDicEditor& f, int ACD) {
    UiTest::ProcessEvents();  // the grid's first paint sets its rows up
    const int row = f.ogMain->FindRowWithKeyValues(QString::number(ACD));
    if (row < 0) return false;
    f.ogMain->SelectCell(f.ogMain->CurrentCol(), row);
    // Runs the row-change handling at once, since callers look at the navigator's buttons or start
    // an edit right after Select.
    f.ogMain->CurrentRowChange();
    return f.ogMain->GetCurrentRowCellAsInt("cd") == ACD;
  }
  // The cast gives null both for an unknown field and for a control of another type. EXPECT
  // reports that without stopping, so null can reach the caller, and SetText tests for it.
  template <class T>
  static T* FieldOf(TfrmDicForm& f, const char* AName) {
    auto* c = dynamic_cast<T*>(f.Field(AName));
    EXPECT_NE(c, nullptr) << AName;
    return c;
  }
  static void SetText(TfrmDicForm& f, const char* AName, const QString& AText) {
    if (auto* e = FieldOf<TLigEdit>(f, AName)) e->ChangeText(AText);
  }
  // Edits one field of the entry ACD in the record form and saves it.
  void EditField(const char* ADic, int ACD, const char* AField, const QString& AText) {
    Open(
        ADic,
        [&](TfrmDicEditor& f) {
          ASSERT_TRUE(Select(f, ACD));
          f.EditEntry();
        },
        [&](TfrmDicForm& form) {
          // The same form serves edits and adds. The title tells them apart, an add being
          // "Dodawanie rekordu".
          EXPECT_EQ(form.labTitle->Caption(), "Edycja rekordu");
          SetText(form, AField, AText);
          form.btnOK->Click();
        });
  }
};

TEST_P(ConfigurableEditorTest, TheEditorAndItsFormFitTheScreenWithEveryTextWhole) {
  // A local object, so the 1024 by 768 screen is set up before the windows open and lay themselves
  // out.
  const UiTest::ScreenMetrics screen(1024, 768);
  Open(
      "DIC_DORMITORY",
      [&](TfrmDicEditor& f) {
        // Designed wider than the screen: it is made to fit, inside it.
        EXPECT_GE(f.Left(), 0);
        // The helper returns the list of offending controls. Comparing it with an empty list makes
        // a failure print which ones they are.
        EXPECT_EQ(LayoutCheck::OutsideTheScreen(&f, Screen->WorkAreaRect()), QStringList());
        EXPECT_EQ(LayoutCheck::ClippedTexts(&f), QStringList());
        // The picture's name carries the dialect, so the second run does not overwrite the picture
        // of the first.
        LayoutCheck::SavePicture(&f, Postgres() ? "frmDicEditor-pg" : "frmDicEditor-fb");
        ASSERT_TRUE(Select(f, 1));
        f.EditEntry();
      },
      [&](TfrmDicForm& form) {
        EXPECT_EQ(LayoutCheck::OutsideTheScreen(&form, Screen->WorkAreaRect()), QStringList());
        EXPECT_EQ(LayoutCheck::ClippedTexts(&form), QStringList());
        LayoutCheck::SavePicture(&form, Postgres() ? "frmDicForm-pg" : "frmDicForm-fb");
        form.btnCancel->Click();
      });
}

// Starts from an empty dictionary. The first add gets code 1, then a row with code 7 is slipped in
// and the second add gets 8: the highest code plus one, not the row count plus one, which would be
// 3.
TEST_P(ConfigurableEditorTest, NewEntriesTakeTheNextCode) {
  const QString id = Id("DIC_DORMITORY");
  DirectOk("DELETE FROM G_DIC_EXTRA_VALUES WHERE GDICTIONARIES_ID = " + id);
  DirectOk("DELETE FROM G_DIC_VALUES WHERE GDICTIONARIES_ID = " + id);
  int forms = 0;
  Open(
      "DIC_DORMITORY",
      [&](TfrmDicEditor& f) {
        EXPECT_EQ(f.ogMain->CachedRowsCurrent(), 0);
        // With no row there is nothing to edit or delete. The mask leaves the other buttons out of
        // the check.
        EXPECT_EQ(f.LigNav->EnabledButtons() & (NavBit(onbEdit) | NavBit(onbDelete)), 0u);
        Grab(&f, "TfrmDicEditor-empty");
        f.AddEntry();
        EXPECT_EQ(f.ogMain->CachedRowsCurrent(), 1);
        AddValue("DIC_DORMITORY", 7, "siódmy");
        // The row with code 7 went in behind the editor's back. After the reload the grid holds
        // two rows, and the next add makes three.
        f.LoadDictionary();
        f.AddEntry();
        EXPECT_EQ(f.ogMain->CachedRowsCurrent(), 3);
        Grab(&f, "TfrmDicEditor");
      },
      [&](TfrmDicForm& form) {
        ++forms;
        EXPECT_EQ(form.labTitle->Caption(), "Dodawanie rekordu");
        EXPECT_EQ(form.btnOK->Caption(), "Dodaj");
        // The form proposes the next position: 1 in the empty list, then 8 after the IDX 7 that
        // AddValue stored.
        EXPECT_EQ(FieldOf<TLigSpinEdit>(form, "idx")->IntValue(), forms == 1 ? 1 : 8);
        SetText(form, "nme", QString("Nowy %1").arg(forms));
        SetText(form, "sht", "DSN");
        // The address is required: the form stays open without it.
        form.btnOK->Click();
        EXPECT_EQ(form.ModalResult(), mrNone);
        SetText(form, "address", "ul. Nowa 1");
        if (forms == 1) Grab(&form, "TfrmDicForm");
        form.btnOK->Click();
        EXPECT_EQ(form.ModalResult(), mrOk);
      });
  EXPECT_EQ(forms, 2);
  EXPECT_EQ(Value("DIC_DORMITORY", 1, "NME"), "Nowy 1");
  EXPECT_EQ(Value("DIC_DORMITORY", 8, "NME"), "Nowy 2");
  EXPECT_EQ(Extra("DIC_DORMITORY", 8, "address"), "ul. Nowa 1");
  const QStringList inserts = Sent("INSERT INTO G_DIC_VALUES");
  // Two forms, two statements: the OK refused for want of an address sent none, and AddValue's
  // direct INSERT is not in this log.
  ASSERT_EQ(inserts.size(), 2);
  // The code is worked out inside the INSERT by the database, not taken from the rows the editor
  // happens to have loaded.
  EXPECT_TRUE(inserts[0].contains("MAX(CD)")) << inserts[0].toStdString();
}

// The editor opens on the entry its caller names (the value chosen in the
// caller's window), on the first row for a code it does not hold; after a
// change the cursor stays on the entry edited or added, or at the deleted
// entry's place (the reload used to put it on the first row). The
// navigator's panel counts the entries.
TEST_P(ConfigurableEditorTest, TheCursorStaysOnTheEntryOpenedOnOrChanged) {
  // In the list's order: Kredka (2), Olimp (1), the archival hall (3).
  struct TOpen {
    // The code handed to the editor and the code expected under the cursor. 99 is in no entry and
    // -1 is Open's default, and both end on code 2, the first row.
    int CD, Current;
  } opens[] = {{3, 3}, {1, 1}, {99, 2}, {-1, 2}};
  for (const TOpen& o : opens) {
    SCOPED_TRACE(o.CD);
    int current = -1;
    QString info;
    Open(
        "DIC_DORMITORY",
        [&](TfrmDicEditor& f) {
          UiTest::ProcessEvents();  // the grid's first paint
          current = f.ogMain->GetCurrentRowCellAsInt("cd");
          info = f.LigNav->InfoText();
        },
        nullptr, o.CD);
    EXPECT_EQ(current, o.Current);
    EXPECT_TRUE(info.contains(QStringLiteral(" / 3"))) << info.toStdString();
  }

  struct TChange {
    const char* Name;
    int CD;      // the row chosen first
    // An edit and an add go through the record form, a delete through the question box.
    char Kind;   // 'e' edit, 'a' add, 'd' delete
    int After;   // the current entry afterwards; -1: the one that followed the deleted entry
  } changes[] = {{"an edit", 1, 'e', 1}, {"an edit of the last row", 3, 'e', 3}, {"an add", 2, 'a', 4},
                 {"a delete", 1, 'd', -1}};
  // The "yes" for the question that the delete asks.
  Msgs->Answers = {true};
  // The cases share one dictionary with no reset between them. The add finds 3 as the highest code
  // and gets 4, and the delete then works on four rows.
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.Name);
    int after = -1, rows = 0, expected = c.After;
    Open(
        "DIC_DORMITORY",
        [&](TfrmDicEditor& f) {
          ASSERT_TRUE(Select(f, c.CD));
          // The following entry's code has to be read before the delete, while the chosen row
          // still marks the place.
          if (expected < 0) expected = f.ogMain->GetCell("cd", f.ogMain->CurrentRow() + 1).toInt();
          if (c.Kind == 'e') f.EditEntry();
          if (c.Kind == 'a') f.AddEntry();
          if (c.Kind == 'd') f.DeleteEntry();
          after = f.ogMain->GetCurrentRowCellAsInt("cd");
          rows = f.ogMain->CachedRowsCurrent();
          EXPECT_TRUE(f.LigNav->InfoText().contains(QStringLiteral(" / %1").arg(rows))) << f.LigNav->InfoText().toStdString();
        },
        [&](TfrmDicForm& form) {
          SetText(form, "nme", QStringLiteral("Zmieniony %1").arg(c.Name));
          // An edited entry brings its address along, but a new one has none, and the form would
          // refuse OK.
          if (c.Kind == 'a') {
            SetText(form, "sht", "DSN");
            SetText(form, "address", "ul. Nowa 1");
          }
          form.btnOK->Click();
        });
    // A next-row cell without a number becomes 0 in toInt, and -1 stays when the row could not be
    // selected. Neither may pass for a match.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(Boxes().filter("error").isEmpty()) << Boxes().join("\n").toStdString();
  }
}

TEST_P(ConfigurableEditorTest, AnEditSendsWhatChanged) {
  struct Case {
    const char* What;
    const char* Field;
    QString Text;
    // How many UPDATE statements each table should get. Both are 0 when the text typed equals the
    // stored one.
    int ValueUpdates, ExtraUpdates;
    const char* Column;  // of G_DIC_VALUES, or empty: the extra column Field
  } cases[] = {
      {"a change of letter case only", "nme", "Dom studenta Olimp", 1, 0, "NME"},
      {"an extra value", "places", "451", 0, 1, ""},
      {"nothing", "nme", "Dom studenta Olimp", 0, 0, "NME"},
      {"the date-time column", "opened", "1976-02-03 04:05:06", 0, 1, ""},
  };
  // The order matters: the third case types the name that the first one stored, and that is why it
  // must send nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ClearLog();
    EditField("DIC_DORMITORY", 1, c.Field, c.Text);
    EXPECT_EQ(Sent("UPDATE G_DIC_VALUES").size(), c.ValueUpdates);
    EXPECT_EQ(Sent("UPDATE G_DIC_EXTRA_VALUES").size(), c.ExtraUpdates);
    // An empty Column makes the first character the terminating zero, and the value is then read
    // from the extra column named by Field. The date-time must come back exactly as typed.
    EXPECT_EQ(*c.Column ? Value("DIC_DORMITORY", 1, c.Column) : Extra("DIC_DORMITORY", 1, c.Field), c.Text);
    EXPECT_TRUE(Boxes().filter("error").isEmpty()) << Boxes().join("\n").toStdString();
  }
}

TEST_P(ConfigurableEditorTest, AMissingExtraValueIsInserted) {
  // Removes the stored address of entry 2 and leaves the column's definition, so the form still
  // shows the field with no row behind it.
  DirectOk(QString("DELETE FROM G_DIC_EXTRA_VALUES WHERE GDICVALUES_CD = 2 AND GDICTIONARIES_ID = %1 AND "
                   "GDICEXTRACOLS_ID = (SELECT ID FROM G_DIC_EXTRA_COLS WHERE NAME = 'address' AND "
                   "GDICTIONARIES_ID = %1)")
               .arg(Id("DIC_DORMITORY")));
  EditField("DIC_DORMITORY", 2, "address", "pl. Nowy 3");
  EXPECT_EQ(Extra("DIC_DORMITORY", 2, "address"), "pl. Nowy 3");
  // An UPDATE would find no row to change. One INSERT also shows that the columns left untouched
  // are not written again.
  EXPECT_EQ(Sent("INSERT INTO G_DIC_EXTRA_VALUES").size(), 1);
}

TEST_P(ConfigurableEditorTest, ADeleteAsksThenClearsBothTablesAndTheCaches) {
  QString reply;
  // Plants a key in the server cache under this dictionary's prefix, so that its removal can be
  // seen later.
  SQLCache("SET", "zezure:dic_dic_dormitory:39", "1", 600, reply);
  // Fills the manager's own cache with entry 3. Without this, the read after the delete would
  // prove nothing about that cache.
  ASSERT_EQ(TDicManager::GetInstance().GetByName("DIC_DORMITORY")->GetByCD(3)->CD(), 3);
  ClearLog();
  // Taken in order: the first delete is refused and must leave three rows, the second is
  // confirmed.
  Msgs->Answers = {false, true};
  Open("DIC_DORMITORY", [&](TfrmDicEditor& f) {
    ASSERT_TRUE(Select(f, 3));
    f.DeleteEntry();  // answered no
    EXPECT_EQ(f.ogMain->CachedRowsCurrent(), 3);
    f.DeleteEntry();
    EXPECT_EQ(f.ogMain->CachedRowsCurrent(), 2);
  });
  const QStringList questions = Msgs->Of("question");
  ASSERT_EQ(questions.size(), 2);
  EXPECT_EQ(questions[1], "Czy na pewno usunąć wiersz o kodzie [b]3[/b] ze słownika [b]Domy studenckie[/b]?");
  QStringList codes;
  for (const auto& e : Server->RequestLog()) {
    const QString body = QString::fromStdString(e.Body);
    // Keeps the requests that open and close the transaction and the DELETE statements. The third
    // word of "DELETE FROM G_DIC_VALUES ..." is the table, which shows the order of the two
    // deletes between 03 and 04.
    if (e.Code == "03" || e.Code == "04" || (e.Code == "02" && body.startsWith("DELETE")))
      codes << QString::fromStdString(e.Code) + (e.Code == "02" ? " " + body.section(' ', 2, 2) : QString());
  }
  EXPECT_EQ(codes, (QStringList{"03", "02 G_DIC_VALUES", "02 G_DIC_EXTRA_VALUES", "04"}));
  EXPECT_EQ(Value("DIC_DORMITORY", 3, "NME"), "");
  EXPECT_EQ(Extra("DIC_DORMITORY", 3, "address"), "");
  EXPECT_EQ(SQLCache("KEYS", "zezure:dic_dic_dormitory:*", "", 0, reply), "");
  ClearLog();
  // GetByCD hands back an entry even for a code that is gone, so the test compares the code and
  // not the pointer.
  EXPECT_NE(TDicManager::GetInstance().GetByName("DIC_DORMITORY")->GetByCD(3)->CD(), 3);
  // A statement in the log means the dictionary was read again and not served from the cache.
  EXPECT_FALSE(Sent("G_DIC_VALUES").isEmpty());
}

TEST_P(ConfigurableEditorTest, AColumnNamingItsOwnDictionaryKeepsItsCode) {
  Open(
      "DIC_EWDEVENT",
      [&](TfrmDicEditor& f) {
        ASSERT_TRUE(Select(f, 2));
        // The grid shows the bare code, because the column refers to the dictionary being edited.
        EXPECT_EQ(f.ogMain->GetCurrentRowCell("parent"), "1");
        f.EditEntry();
      },
      [&](TfrmDicForm& form) {
        auto* parent = FieldOf<TLigComboBox>(form, "parent");
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->SelectedKey(), "1");
        // Changes another field, so the save runs while the combo box is left as it was and the
        // parent must still be 1 afterwards.
        SetText(form, "nme", "Zdarzenie zmienione");
        form.btnOK->Click();
      });
  EXPECT_EQ(Value("DIC_EWDEVENT", 2, "NME"), "Zdarzenie zmienione");
  EXPECT_EQ(Extra("DIC_EWDEVENT", 2, "parent"), "1");
  EXPECT_TRUE(Boxes().filter("error").isEmpty()) << Boxes().join("\n").toStdString();
}

TEST_P(ConfigurableEditorTest, FixedRowsCannotBeEditedOrDeleted) {
  AddValue("DIC_DORMITORY", 0, "brak");
  for (int cd : {1, 5, 6}) {
    // SetUp does not reset this dictionary, so each code is removed before it is added. That keeps
    // codes already present from being doubled.
    DirectOk(QString("DELETE FROM G_DIC_VALUES WHERE CD = %1 AND GDICTIONARIES_ID = %2").arg(cd).arg(Id("DIC_CHRGSTATE")));
    AddValue("DIC_CHRGSTATE", cd, "stan");
  }
  struct Case {
    const char* Dic;
    int CD;
    bool Changeable;
  } cases[] = {{"DIC_DORMITORY", 0, false}, {"DIC_DORMITORY", 1, true}, {"DIC_CHRGSTATE", 5, false},
               {"DIC_CHRGSTATE", 6, false}, {"DIC_CHRGSTATE", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2").arg(c.Dic).arg(c.CD).toStdString());
    Open(c.Dic, [&](TfrmDicEditor& f) {
      ASSERT_TRUE(Select(f, c.CD));
      const TLigButtonSet change = NavBit(onbEdit) | NavBit(onbDelete);
      // Both buttons or neither. Code 0 is fixed in the dormitories, 5 and 6 in DIC_CHRGSTATE,
      // while code 1 stays changeable in both.
      EXPECT_EQ(f.LigNav->EnabledButtons() & change, c.Changeable ? change : 0u);
    });
  }
}

TEST_P(ConfigurableEditorTest, ARefusedInsertIsRolledBack) {
  // The PostgreSQL driver writes the table's name in lower case.
  const std::string insert = Postgres() ? "INSERT INTO g_dic_extra_values" : "INSERT INTO G_DIC_EXTRA_VALUES";
  // Refuses one matching request and then lets the rest through. The refusal hits the extra values
  // and not the entry's own INSERT, so the entry's row has to vanish with them.
  Server->Control("script 02\t*" + insert + "*\tERROR{#}B009: zapis odrzucony{#}\t0\tonce");
  Open(
      "DIC_DORMITORY",
      [&](TfrmDicEditor& f) {
        f.AddEntry();
        // The refused entry must not show up in the grid: still the three demo rows.
        EXPECT_EQ(f.ogMain->CachedRowsCurrent(), 3);
      },
      [&](TfrmDicForm& form) {
        SetText(form, "nme", "Odrzucony");
        SetText(form, "sht", "ODR");
        SetText(form, "address", "ul. Żadna");
        form.btnOK->Click();
        // The form accepts its input and closes. The refusal is reported by an error box, checked
        // at the end.
        EXPECT_EQ(form.ModalResult(), mrOk);
      });
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM G_DIC_VALUES WHERE NME = 'Odrzucony'")), "0");
  EXPECT_FALSE(Boxes().filter("error").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, ConfigurableEditorTest, ::testing::Bool(), DialectName);

}  // namespace
