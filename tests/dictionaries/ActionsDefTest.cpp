// The settings of the registry operations derived from their L_ columns,
// the name rules of the getters and the status and application lists.

#include <gtest/gtest.h>

#include <map>

#include "dictionaries/DataModel.ActionsDef.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

// A definition whose columns hold AValues (by name), the rest empty.
std::unique_ptr<TTAEwdActionRecord> Definition(const std::map<QString, QString>& AValues) {
  // The row is built in the order of this list, which is also given to the record, so that values
  // and column names stay paired. A name in AValues that is not in the list is dropped silently;
  // check the spelling when a test sees an empty column.
  const QString& fields = TTAEwdActionRecord::FieldList();
  QStringList row;
  for (const QString& name : fields.split(',')) row << (AValues.count(name) ? AValues.at(name) : QString());
  auto r = std::make_unique<TTAEwdActionRecord>("E_ACTIONS_DEF", fields);
  // join puts the mark only between values, so one more is added to close the last field.
  r->FillFromTableRow(row.join("{#}") + "{#}");
  return r;
}

// One record covers the different L_ codes, a field for each, so that a code which cannot be
// understood is also shown not to disturb its neighbours.
TEST(ActionsDefTest, SettingsFromTheCodes) {
  TRecordedMessages msgs;
  const auto r = Definition({{"CD", "13"},
                             {"ALBUM", "Numer albumu|A;B"},       {"L_ALBUM", "13"},
                             {"REASON_DIC", "DIC_REMOVEREASON.CD"}, {"L_REASON_DIC", "3x"},
                             {"NOTES_TXT", "Uwagi"},               {"L_NOTES_TXT", "-1"},
                             {"DEGNO", "Nr"},                      {"L_DEGNO", "null"},
                             {"FORENAME", "Imię"},                 {"L_FORENAME", "0"},
                             {"NAME", "Nazwisko"},
                             {"FAC", "Wydział | x"},               {"L_FAC", "099"},
                             {"MJR", " Kierunek "},                {"L_MJR", "01"},
                             {"START_DATE", "NULL"},               {"L_START_DATE", "11"},
                             {"SPC", "Specjalność"},               {"L_SPC", "1"}});
  // In these rows a leading 1 makes the prompt required and a leading 3 means automatic filling.
  // The second digit picks the prompt: "13" a combo box, "11" and "01" a date, "1" alone none.
  // "-1" hides the field but keeps its prompt; "0", "null" and no code leave it visible and
  // unfilled. The prompt text is split at "|" into name and list.
  const struct {
    const char* Field;
    bool Fill, Visible, AutoFill, Required;
    TLibMonitType Type;
    const char* Name;
    const char* List;
  } cases[] = {
      {"ALBUM", true, true, false, true, mtComboBox, "Numer albumu", "A;B"},
      {"REASON_DIC", true, true, true, false, mtNone, "", ""},
      {"NOTES_TXT", false, false, false, false, mtTxt10, "Uwagi", ""},
      {"DEGNO", false, true, false, false, mtNone, "", ""},
      {"FORENAME", false, true, false, false, mtNone, "", ""},
      {"NAME", false, true, false, false, mtNone, "", ""},
      // An unknown prompt code: filled, no prompt kind; the fields after it are still derived.
      {"FAC", true, true, false, false, mtNone, "", ""},
      {"MJR", true, true, false, false, mtDate, "Kierunek", ""},
      {"START_DATE", true, true, false, true, mtDate, "", ""},
      {"SPC", true, true, false, true, mtNone, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field);
    EXPECT_EQ(r->FieldFill(c.Field), c.Fill);
    EXPECT_EQ(r->FieldVisible(c.Field), c.Visible);
    EXPECT_EQ(r->FieldAutoFill(c.Field), c.AutoFill);
    EXPECT_EQ(r->FieldMonitRequired(c.Field), c.Required);
    EXPECT_EQ(r->FieldMonitType(c.Field), c.Type);
    EXPECT_EQ(r->FieldMonitName(c.Field), c.Name);
    EXPECT_EQ(r->FieldMonitList(c.Field), c.List);
  }
  // The cast is unchecked and relies on the record creating its fields as TTAEwdActionField. The
  // column's text is split at the dot into table and field for the automatic filling.
  const auto* reason = static_cast<TTAEwdActionField*>(r->FieldByName("REASON_DIC"));
  EXPECT_EQ(reason->AFTable, "DIC_REMOVEREASON");
  EXPECT_EQ(reason->AFField, "CD");
  EXPECT_EQ(r->GetValue("start_date"), "");  // "NULL" is read as empty

  // Getters by exact name and by name ignoring case.
  EXPECT_FALSE(r->FieldVisible("album"));
  EXPECT_FALSE(r->FieldAutoFill("reason_dic"));
  EXPECT_EQ(r->FieldMonitType("album"), mtNone);
  // FieldFill and FieldMonitName ignore case, while FieldVisible, FieldAutoFill and FieldMonitType
  // need the exact name and otherwise answer false or mtNone.
  EXPECT_TRUE(r->FieldFill("album"));
  EXPECT_EQ(r->FieldMonitName("album"), "Numer albumu");
  EXPECT_FALSE(r->FieldFill("NO_SUCH_FIELD"));
  // Numbers run from 0, so Count is the first one out of range and gives null.
  EXPECT_EQ(r->FieldByNumber(r->Count()), nullptr);

  // A combo-box field given NULL gets 0.
  r->SetValue("album", "null");
  EXPECT_EQ(r->GetValue("ALBUM"), "0");
  // The unknown code in L_FAC must not bring up a message box either.
  EXPECT_TRUE(msgs->Boxes().isEmpty()) << msgs->Boxes().join("\n").toStdString();
}

// "[1][3]" enables an operation in statuses 1 and 3, "[*]" in any status such as 42, and an empty
// column in none.
TEST(ActionsDefTest, StatusesAndApplications) {
  DriverScope driver(false);
  TRecordedMessages msgs;
  TTAEwdActionsDef defs;
  defs.Add(Definition({{"CD", "5"}, {"APPLICATION", "T"}, {"ENABLED_IN_STATUS", "[1][3]"}}));
  defs.Add(Definition({{"CD", "7"}, {"APPLICATION", "N"}, {"ENABLED_IN_STATUS", "[*]"}}));
  defs.Add(Definition({{"CD", "9"}, {"APPLICATION", "T"}}));
  EXPECT_EQ(defs.ApplicationsCDs(), "5,9");
  EXPECT_EQ(defs.NonApplicationsCDs(), "7");
  EXPECT_TRUE(defs.ActionEnabled(5, 1));
  EXPECT_FALSE(defs.ActionEnabled(5, 2));
  EXPECT_TRUE(defs.ActionEnabled(5, 3));
  EXPECT_TRUE(defs.ActionEnabled(7, 42));
  EXPECT_FALSE(defs.ActionEnabled(9, 1));
  // Checked before the unknown code is asked for, so that the two boxes counted below can come
  // only from those two calls.
  EXPECT_TRUE(msgs->Boxes().isEmpty());
  EXPECT_FALSE(defs.ActionEnabled(4, 1));
  EXPECT_EQ(defs.ActionByCode(4), nullptr);
  // ActionEnabled and ActionByCode each report the missing definition, hence two boxes for code 4.
  // The size is asserted first because the next line indexes the list.
  ASSERT_EQ(msgs->Boxes().size(), 2);
  EXPECT_TRUE(msgs->Boxes()[0].contains("Brak definicji operacji ewidencyjnej o kodzie: 4"));
  TTAEwdActionsDef none;
  EXPECT_EQ(none.ApplicationsCDs(), "");
}

}  // namespace
