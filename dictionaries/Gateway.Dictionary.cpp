/*
 * Reads dictionary tables from the database and turns their rows into typed dictionaries. A typed
 * getter names its table and columns and hands Load a small function that fills one entry; Load
 * runs the SELECT through Read, then FillDictionary walks the rows and drops repeated codes. An
 * empty table and a failed read both give the type's placeholder, and LastReadFailed tells them
 * apart until the next call. The photo statuses are built from constants and the list of allowed
 * dictionaries is a plain string list, so these two bypass Load. The factory at the end holds the
 * one shared gateway, which exists between SetUp and TearDown.
 */
#include "dictionaries/Gateway.Dictionary.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/Gateway.Dictionary.Rows.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"

using namespace DictionaryRows;

// ------------------------------------------------------------ column readers

QString DictionaryRows::Text(const TDbTable& ATable, const QString& AColumn) { return ATable.GetAsString(AColumn); }
// Trimming lets a padded value such as " 12 " read as 12. Text that is no integer becomes 0, also
// in a code column; FillDictionary keeps one entry per code, so of several rows with an unreadable
// code just the first stays, under ID 0.
int DictionaryRows::Int(const TDbTable& ATable, const QString& AColumn) {
  return StrToIntDef(Trim(ATable.GetAsString(AColumn)), 0);
}
bool DictionaryRows::Flag(const TDbTable& ATable, const QString& AColumn) {
  return Char2Bool(ATable.GetAsString(AColumn));
}
// The comma becomes a dot before parsing, so "12,5" and "12.5" both give 12.5. Text that cannot be
// parsed gives 0, which a caller cannot tell from a stored zero.
double DictionaryRows::Float(const TDbTable& ATable, const QString& AColumn) {
  QString s = Trim(ATable.GetAsString(AColumn));
  s.replace(u',', u'.');
  return StrAsFloatDefDot(s, 0);
}
TDateTime DictionaryRows::Date(const TDbTable& ATable, const QString& AColumn) {
  return ATable.GetAsDateTimeDef(AColumn, TDateTime(0));
}
// Asks for the six columns of kStandard by name, so a SELECT whose entries go through here must
// list them all. Tables with other column names, such as NME_ENG for the English name, fill the
// entry field by field instead.
void DictionaryRows::Standard(const TDbTable& ATable, TBaseDictionaryEntry& AEntry) {
  AEntry.ID = Int(ATable, QStringLiteral("CD"));
  AEntry.IDX = Int(ATable, QStringLiteral("IDX"));
  AEntry.Short = Text(ATable, QStringLiteral("SHT"));
  AEntry.Name = Text(ATable, QStringLiteral("NME"));
  AEntry.NameEN = Text(ATable, QStringLiteral("NME_EN"));
  AEntry.Archival = Flag(ATable, QStringLiteral("ARC"));
}

// The first character must be a letter or an underscore; digits and dollar signs may follow.
// "DIC_SEM" passes, while an empty name, "2DIC", "A B" and the qualified "X.DIC" do not. The
// expression is static, so it is built once and reused by later calls.
bool IsDictionaryTableName(const QString& AName) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  return re.match(AName).hasMatch();
}

namespace {

// The columns Standard reads. Many getters append their own columns to this text, so a column
// added here is requested from each of those tables and has to exist in them all. The order does
// not matter to the fill, which reads by name.
const QString kStandard = QStringLiteral("IDX,CD,NME,NME_EN,SHT,ARC");

// ID and IDX both from the column (tables keyed by ID).
void KeyAsOrder(const TDbTable& ATable, TBaseDictionaryEntry& AEntry, const char* AColumn) {
  // The column's number serves both as the code and as the order number, so sorting such a
  // dictionary by IDX is the same as sorting it by code.
  AEntry.ID = Int(ATable, QLatin1String(AColumn));
  AEntry.IDX = AEntry.ID;
}

// The Polish text comes in as a value, because the callers have it at hand or read it inline,
// while the other three are read here by column name. Those columns must be in the SELECT of the
// calling getter. Existing values under the four languages are overwritten.
void Languages(const TDbTable& ATable, TLanguageMap& AMap, const QString& APolish, const char* AEnglish,
               const char* AGerman, const char* AFrench) {
  AMap[TLanguage::Polish] = APolish;
  AMap[TLanguage::English] = Text(ATable, QLatin1String(AEnglish));
  AMap[TLanguage::German] = Text(ATable, QLatin1String(AGerman));
  AMap[TLanguage::French] = Text(ATable, QLatin1String(AFrench));
}

bool IsTableName(const QString& AName) { return IsDictionaryTableName(AName); }

// FLastReadFailed is shared by all operations of the object and describes just the latest one. As
// the factory hands the same gateway to its callers, the flag has to be read right after the call
// it belongs to, before another dictionary is requested.
class TDictionaryGateway : public IDictionaryGateway {
public:
  std::unique_ptr<TStringList> LoadAllowedDicsList() override;
// Declares one override per operation and dictionary type named in the shared list, all with the
// same four parameters. An operation added to that list also needs a body below, or the program
// does not link. The helper macro is undefined right after its use so that its name does not
// spread further.
#define TARVO_DICTIONARY_OVERRIDE(Op, D) \
  std::shared_ptr<D> Op(const QString& Name, const QString& Where, const QString& Order, const QString& Alias) override;
  TARVO_DICTIONARY_OPERATIONS(TARVO_DICTIONARY_OVERRIDE)
#undef TARVO_DICTIONARY_OVERRIDE
  bool LastReadFailed() const override { return FLastReadFailed; }

private:
  // Reads ATable's AColumns under AWhere and AOrder (all rows, 250 a request,
  // no progress) and fills a new D; D's placeholder for no rows or a failed read.
  template <typename D, typename F>
  std::shared_ptr<D> Load(const char* AWho, const QString& ATable, const QString& AColumns, const QString& AName,
                          const QString& AWhere, const QString& AOrder, const QString& AAlias, F&& AFill) {
    // Cleared before the read, so a failure of an earlier call does not linger. When Read lets an
    // EAbort through, the flag stays false: an aborted read is not recorded as a failed one.
    FLastReadFailed = false;
    std::unique_ptr<TDbTable> table = Read(AWho, ATable, AColumns, AWhere, AOrder);
    // A null table means that the read failed and the user has already seen the message. Callers
    // get a usable dictionary object either way and need the flag to learn of the failure.
    if (!table) {
      FLastReadFailed = true;
      return D::Placeholder();
    }
    // A successful read without rows returns the same kind of placeholder, but with the flag down.
    // AName and AAlias play no part here, so the result does not carry the requested name.
    if (table->Count() == 0) return D::Placeholder();
    // A non-empty alias replaces the name, so one table can serve several dictionaries under
    // different names. AFill receives the row number of the table, which also counts rows dropped
    // as repeats: with codes 5, 5 and 7 the entries kept come from rows 0 and 2.
    return FillDictionary<D>(*table, AAlias.isEmpty() ? AName : AAlias, AFill);
  }
  std::unique_ptr<TDbTable> Read(const char* AWho, const QString& ATable, const QString& AColumns,
                                 const QString& AWhere, const QString& AOrder);

  bool FLastReadFailed = false;
};

// Returns null just for a failure it has reported; a table without rows comes back as an object
// with Count() 0. Load and LoadAllowedDicsList rely on this difference to set the failure flag.
std::unique_ptr<TDbTable> TDictionaryGateway::Read(const char* AWho, const QString& ATable, const QString& AColumns,
                                                   const QString& AWhere, const QString& AOrder) {
  try {
    return SELECTToTable(QString(), ATable, AColumns, AWhere, AOrder, tmFullTable, 2, QString(), QString(), false,
                         drmNormal, 250);
  } catch (const EAbort&) {
    // An abort travels on to the caller without a message. This handler stands before the general
    // one, which would otherwise report the abort as a read error if EAbort derives from
    // Exception, as it does in Delphi's class tree.
    throw;
  } catch (const Exception& e) {
    // AWho puts the name of the calling operation into the message. All three values go into one
    // arg call, which replaces the markers in a single pass, so a "%1" inside the exception text
    // is left as it is.
    MsgError(QStringLiteral("(TDictionaryGateway.%1) Błąd podczas odczytu słownika z tabeli <b>%2</b>||%3")
                 .arg(QLatin1String(AWho), ATable, e.Message()));
    return nullptr;
  }
}

// Does its own flag handling because the result is a string list and not a dictionary. The list is
// never null: after a failed read it is empty and the flag is up, while an empty list with the
// flag down means that no row matched.
std::unique_ptr<TStringList> TDictionaryGateway::LoadAllowedDicsList() {
  auto list = std::make_unique<TStringList>();
  // Set before the names are added, so the list compares them without regard to case from the
  // first entry on.
  list->SetCaseSensitive(false);
  FLastReadFailed = false;
  // Bool2Char writes the dialect's character for false into the condition, the counterpart of
  // Char2Bool in Flag, so the query does not fix one database's notation. No order is requested,
  // and the names stay in the order the rows arrive.
  std::unique_ptr<TDbTable> t = Read("LoadAllowedDicsList", QStringLiteral("G_DICTIONARIES"), QStringLiteral("ID,NAME"),
                                     QStringLiteral("VIRTUAL='") + Bool2Char(false) + u'\'', QString());
  if (!t) {
    FLastReadFailed = true;
    return list;
  }
  t->First();
  for (int row = 0; row < t->Count(); ++row, t->NextRow()) list->Add(Text(*t, QStringLiteral("NAME")));
  return list;
}

// The general reader for tables that have the standard columns. Here Name is the table to read as
// well as the default name of the result; in the typed getters below the table is fixed and Name
// just names the dictionary.
std::shared_ptr<TCustomDictionary> TDictionaryGateway::GetDictionary(const QString& Name, const QString& Where,
                                                                     const QString& Order, const QString& Alias) {
  if (!IsTableName(Name)) {
    // The name becomes the table of the statement: nothing else may pass.
    FLastReadFailed = true;
    // The rejected name is escaped because the message is marked up: a name holding "<b>" is then
    // shown as typed and does not change the formatting.
    MsgError(QStringLiteral("(TDictionaryGateway.GetDictionary) Niepoprawna nazwa tabeli słownika: <b>%1</b>")
                 .arg(Name.toHtmlEscaped()));
    // Returns without touching the database, with the same result as a failed read: the flag is up
    // and the dictionary is the placeholder.
    return TCustomDictionary::Placeholder();
  }
  return Load<TCustomDictionary>("GetDictionary", Name, kStandard, Name, Where, Order, Alias,
                                 [](const TDbTable& t, TBaseDictionaryEntry& e, int) { Standard(t, e); });
}

// The table has neither CD nor IDX, so ID supplies both the code and the order number.
std::shared_ptr<TDidUnitsDictionary> TDictionaryGateway::GetDidUnitsDictionary(const QString& Name,
                                                                               const QString& Where,
                                                                               const QString& Order,
                                                                               const QString& Alias) {
  return Load<TDidUnitsDictionary>(
      "GetDidUnitsDictionary", QStringLiteral("D_DIDUNITS"),
      QStringLiteral("ID,SHT,NME,ARC,DUNV,DFAC,DINS,LCODE,NFROM,NTO"), Name, Where, Order, Alias,
      [](const TDbTable& t, TDidUnitsEntry& e, int) {
        KeyAsOrder(t, e, "ID");
        e.Short = Text(t, QStringLiteral("SHT"));
        e.Name = Text(t, QStringLiteral("NME"));
        e.NameEN.clear();  // no English column: the English lists show the name
        e.Archival = Flag(t, QStringLiteral("ARC"));
        // SetAny has to come before the three setters, as it would overwrite them afterwards. An
        // empty DUNV, DFAC or DINS is read as 0 by Int and replaces what SetAny put there.
        e.DidUnitVector.SetAny();
        e.DidUnitVector.SetUniversity(Int(t, QStringLiteral("DUNV")));
        e.DidUnitVector.SetFaculty(Int(t, QStringLiteral("DFAC")));
        e.DidUnitVector.SetInstitute(Int(t, QStringLiteral("DINS")));
        e.LCode = Text(t, QStringLiteral("LCODE"));
        e.NFrom = Int(t, QStringLiteral("NFROM"));
        e.NTo = Int(t, QStringLiteral("NTO"));
      });
}

// Reads the standard columns plus the charge settings. The name of each extra column in the SELECT
// has to match the one used in the fill, since values are fetched by name.
std::shared_ptr<TChargeTypeDictionary> TDictionaryGateway::GetChargeTypeDictionary(const QString& Name,
                                                                                   const QString& Where,
                                                                                   const QString& Order,
                                                                                   const QString& Alias) {
  return Load<TChargeTypeDictionary>(
      "GetChargeTypeDictionary", QStringLiteral("C_CHRG_TYPE_MAIN"),
      kStandard + QStringLiteral(", INCOME, DEFAULT_TAX, PLUGIN_ID, WHO, INTEREST, INTEREST_APPLY,PAY_METH, "
                                 "BENEFIT_TYPE, BENEFIT_TAX, MASTER_CHRG_TYPE_CD"),
      Name, Where, Order, Alias, [](const TDbTable& t, TChargeTypeEntry& e, int ARow) {
        Standard(t, e);
        // The row's place in the result table, counted from 0. It follows AOrder and also counts
        // rows dropped for a repeated code, so it can run ahead of the entry's place in the
        // dictionary: codes 5, 5, 7 give Index 0 and 2.
        e.Index = ARow;
        e.Income = Flag(t, QStringLiteral("INCOME"));
        e.Interest = Flag(t, QStringLiteral("INTEREST"));
        e.InterestApply = Flag(t, QStringLiteral("INTEREST_APPLY"));
        e.Who = Int(t, QStringLiteral("WHO"));
        e.DefaultTax = Int(t, QStringLiteral("DEFAULT_TAX"));
        e.PluginID = Int(t, QStringLiteral("PLUGIN_ID"));
        e.PaymentMethod = Int(t, QStringLiteral("PAY_METH"));
        // The stored number is cast directly, so the values of TBenefitType are part of the data
        // format: renumbering them would change the meaning of rows already stored. An empty
        // column gives the type's value 0.
        e.BenefitType = TBenefitType(Int(t, QStringLiteral("BENEFIT_TYPE")));
        // Read through Float, so the tax may be stored with a comma or a dot; an empty value
        // counts as 0.
        e.BenefitTax = Float(t, QStringLiteral("BENEFIT_TAX"));
        e.MasterChargeType = Int(t, QStringLiteral("MASTER_CHRG_TYPE_CD"));
      });
}

// The table has no short name and no archival flag, so Short and Archival keep the values a new
// entry starts with. ID supplies both the code and the order number.
std::shared_ptr<TChargePluginDictionary> TDictionaryGateway::GetChargePluginDictionary(const QString& Name,
                                                                                       const QString& Where,
                                                                                       const QString& Order,
                                                                                       const QString& Alias) {
  return Load<TChargePluginDictionary>(
      "GetChargePluginDictionary", QStringLiteral("C_PLUGIN"),
      QStringLiteral("ID,FUNCTNO,NAME,TABLE_NAME,TABLE_FIELDS,TABLE_FIELDS_TITLE, TABLE_FIELDS_DESCR,PLUG_INTEREST,"
                     "MONIT_VALUES,MONIT_TITLE,MONIT_DESCR"),
      Name, Where, Order, Alias, [](const TDbTable& t, TChargePluginEntry& e, int) {
        KeyAsOrder(t, e, "ID");
        e.Name = Text(t, QStringLiteral("NAME"));
        e.NameEN.clear();  // no English column: the English lists show the name
        e.FunctionNumber = Int(t, QStringLiteral("FUNCTNO"));
        e.TableName = Text(t, QStringLiteral("TABLE_NAME"));
        e.TableFields = Text(t, QStringLiteral("TABLE_FIELDS"));
        e.TableFieldsTitle = Text(t, QStringLiteral("TABLE_FIELDS_TITLE"));
        e.TableFieldsDescr = Text(t, QStringLiteral("TABLE_FIELDS_DESCR"));
        e.PlugInterest = Flag(t, QStringLiteral("PLUG_INTEREST"));
        e.MonitValues = Text(t, QStringLiteral("MONIT_VALUES"));
        e.MonitDescr = Text(t, QStringLiteral("MONIT_DESCR"));
        e.MonitTitle = Text(t, QStringLiteral("MONIT_TITLE"));
      });
}

// RATE is the one column beyond the standard set. Float accepts "7,5" as well as "7.5", and an
// empty rate becomes 0, the same as a stored zero rate.
std::shared_ptr<TVATDictionary> TDictionaryGateway::GetVATDictionary(const QString& Name, const QString& Where,
                                                                     const QString& Order, const QString& Alias) {
  return Load<TVATDictionary>("GetVATDictionary", QStringLiteral("C_VAT"), kStandard + QStringLiteral(", RATE"), Name,
                              Where, Order, Alias, [](const TDbTable& t, TVATEntry& e, int) {
                                Standard(t, e);
                                e.Rate = Float(t, QStringLiteral("RATE"));
                              });
}

// SYS is read as a plain number next to the code. The two are separate: ID identifies the entry,
// and several entries may hold the same Sys, since just repeated codes are dropped.
std::shared_ptr<TStudySystemDictionary> TDictionaryGateway::GetStudySystemDictionary(const QString& Name,
                                                                                     const QString& Where,
                                                                                     const QString& Order,
                                                                                     const QString& Alias) {
  return Load<TStudySystemDictionary>("GetStudySystemDictionary", QStringLiteral("DIC_SSYS"),
                                      kStandard + QStringLiteral(", SYS"), Name, Where, Order, Alias,
                                      [](const TDbTable& t, TStudySystemEntry& e, int) {
                                        Standard(t, e);
                                        e.Sys = Int(t, QStringLiteral("SYS"));
                                      });
}

// DEGREE is kept as a number, with 0 for an empty column, while POSTGRADUATE goes through Flag and
// so follows the dialect's character for true.
std::shared_ptr<TStudyTypeDictionary> TDictionaryGateway::GetStudyTypeDictionary(const QString& Name,
                                                                                 const QString& Where,
                                                                                 const QString& Order,
                                                                                 const QString& Alias) {
  return Load<TStudyTypeDictionary>("GetStudyTypeDictionary", QStringLiteral("DIC_STYP"),
                                    kStandard + QStringLiteral(", DEGREE, POSTGRADUATE"), Name, Where, Order, Alias,
                                    [](const TDbTable& t, TStudyTypeEntry& e, int) {
                                      Standard(t, e);
                                      e.Degree = Int(t, QStringLiteral("DEGREE"));
                                      e.Postgraduate = Flag(t, QStringLiteral("POSTGRADUATE"));
                                    });
}

// The entry's Short, NameEN and Archival are not set here, because the SELECT has no column for
// them; they keep their starting values.
std::shared_ptr<TFinancialAccountDictionary> TDictionaryGateway::GetFinancialAccountDictionary(const QString& Name,
                                                                                               const QString& Where,
                                                                                               const QString& Order,
                                                                                               const QString& Alias) {
  return Load<TFinancialAccountDictionary>(
      "GetFinancialAccountDictionary", QStringLiteral("C_FINACC"), QStringLiteral("ID,NUMBER,NAME,BANK_ID,TO_PK,DESCR,WHO"),
      Name, Where, Order, Alias, [](const TDbTable& t, TFinancialAccountEntry& e, int) {
        KeyAsOrder(t, e, "ID");
        e.Name = Text(t, QStringLiteral("NAME"));
        // Kept as text and not as a number, so leading zeros and separators survive and the length
        // is not bound by the range of an int.
        e.Number = Text(t, QStringLiteral("NUMBER"));
        e.BankID = Int(t, QStringLiteral("BANK_ID"));
        e.ToPK = Flag(t, QStringLiteral("TO_PK"));
        e.Description = Text(t, QStringLiteral("DESCR"));
        // Cast from the stored number without a translation table, so the values of
        // TAccountOwnerType must stay equal to the ones the column holds.
        e.Who = TAccountOwnerType(Int(t, QStringLiteral("WHO")));
      });
}

std::shared_ptr<TDBAccessTableDictionary> TDictionaryGateway::GetDBAccessTableDictionary(const QString& Name,
                                                                                         const QString& Where,
                                                                                         const QString& Order,
                                                                                         const QString& Alias) {
  // The list of tables the data rights describe is read past the data rights;
  // the guard puts the filter back however the read ends.
  const bool bypassed = BypassDataRights();
  // The switch is global to the data rights, not a parameter of the read, so it has to be on
  // before Load starts and stays on until the guard runs at the end of this method.
  SetBypassDataRights(true);
  // The guard restores the earlier setting and does not simply switch the bypass off: if the
  // caller already had it on, it is still on afterwards. It also runs when Read lets an EAbort
  // through.
  auto restore = qScopeGuard([bypassed] { SetBypassDataRights(bypassed); });
  return Load<TDBAccessTableDictionary>(
      "GetDBAccessTableDictionary", QStringLiteral("G_DB_TABLES"),
      QStringLiteral("CD,TABNAME,DESCR,TREE_EWD,TREE_DID,BRANCH,STYP,SSYS,SEMNO,SEMACC,CHRG_TYPE"), Name, Where, Order,
      Alias, [](const TDbTable& t, TDBAccessTableEntry& e, int) {
        // CD is both code and order number here, as the SELECT has no IDX column. Short, NameEN
        // and Archival are not filled.
        KeyAsOrder(t, e, "CD");
        e.Name = Text(t, QStringLiteral("TABNAME"));
        e.Description = Text(t, QStringLiteral("DESCR"));
        e.EwdTreeLevel = Int(t, QStringLiteral("TREE_EWD"));
        e.DidTreeLevel = Int(t, QStringLiteral("TREE_DID"));
        // The Has flags come from columns named after what they describe, such as BRANCH or STYP.
        // These hold a yes or no in this table, not a branch or study type number, so they go
        // through Flag and not Int.
        e.HasBranch = Flag(t, QStringLiteral("BRANCH"));
        e.HasStudyType = Flag(t, QStringLiteral("STYP"));
        e.HasStudySystem = Flag(t, QStringLiteral("SSYS"));
        e.HasSemno = Flag(t, QStringLiteral("SEMNO"));
        e.HasSemAccount = Flag(t, QStringLiteral("SEMACC"));
        e.HasChargeType = Flag(t, QStringLiteral("CHRG_TYPE"));
      });
}

// Each major is kept with its place in the study structure, its names in four languages and its
// defaults. The table names its English column ENG_NME, so the fill does not use Standard.
std::shared_ptr<TMajorsDictionary> TDictionaryGateway::GetMajorsDictionary(const QString& Name, const QString& Where,
                                                                           const QString& Order,
                                                                           const QString& Alias) {
  return Load<TMajorsDictionary>(
      "GetMajorsDictionary", QStringLiteral("D_MAJORS"),
      QStringLiteral("ID,SHT,NME,ARC,UNV,FAC,MJR,SPC,SPZ,SSHT,DN_MJR,ENG_NME,GER_NME,FRA_NME,TEACH_STD,ENG_TEACH_STD,"
                     "GER_TEACH_STD,FRA_TEACH_STD,DEF_ACC_COND,DEF_QUALIF,WWW,XML_CODE"),
      Name, Where, Order, Alias, [](const TDbTable& t, TMajorsEntry& e, int) {
        KeyAsOrder(t, e, "ID");
        e.Short = Text(t, QStringLiteral("SHT"));
        e.Name = Text(t, QStringLiteral("NME"));
        e.NameEN = Text(t, QStringLiteral("ENG_NME"));
        e.Archival = Flag(t, QStringLiteral("ARC"));
        // Five columns give the levels of the vector from university down to specialization. An
        // empty column is read as 0 by Int, so that level is set to 0.
        e.StudyVector.SetUniversity(Int(t, QStringLiteral("UNV")));
        e.StudyVector.SetFaculty(Int(t, QStringLiteral("FAC")));
        e.StudyVector.SetMajor(Int(t, QStringLiteral("MJR")));
        e.StudyVector.SetSpeciality(Int(t, QStringLiteral("SPC")));
        e.StudyVector.SetSpecialization(Int(t, QStringLiteral("SPZ")));
        e.SimpleShort = Text(t, QStringLiteral("SSHT"));
        e.DNMajorNumber = Int(t, QStringLiteral("DN_MJR"));
        // Has to follow the assignment of e.Name, which is passed as the Polish text. ENG_NME is
        // used twice: as NameEN for the common entry and as the English text of the map.
        Languages(t, e.MajorName, e.Name, "ENG_NME", "GER_NME", "FRA_NME");
        // The Polish text is read inline because no field of the entry holds it on its own; the
        // map is the one place where the teaching standards are kept.
        Languages(t, e.TeachingStandards, Text(t, QStringLiteral("TEACH_STD")), "ENG_TEACH_STD", "GER_TEACH_STD",
                  "FRA_TEACH_STD");
        e.DefaultAcceptConditions = Int(t, QStringLiteral("DEF_ACC_COND"));
        e.DefaultQualific = Int(t, QStringLiteral("DEF_QUALIF"));
        e.WWW = Text(t, QStringLiteral("WWW"));
        e.CodeForXMLExport = Text(t, QStringLiteral("XML_CODE"));
      });
}

// The standard columns are read one by one because the English name sits in NME_ENG, while
// Standard would ask for NME_EN, which this SELECT does not contain.
std::shared_ptr<TPracticeKindDictionary> TDictionaryGateway::GetPracticeKindDictionary(const QString& Name,
                                                                                       const QString& Where,
                                                                                       const QString& Order,
                                                                                       const QString& Alias) {
  return Load<TPracticeKindDictionary>(
      "GetPracticeKindDictionary", QStringLiteral("DIC_PRACTKIND"),
      QStringLiteral("CD,NME,SHT,ARC,IDX, NME_ENG,NME_GER,NME_FRA,SHT_ENG,SHT_GER,SHT_FRA,LOOKUP,PRACT_OFFER"), Name,
      Where, Order, Alias, [](const TDbTable& t, TPracticeKindEntry& e, int) {
        e.ID = Int(t, QStringLiteral("CD"));
        e.IDX = Int(t, QStringLiteral("IDX"));
        e.Short = Text(t, QStringLiteral("SHT"));
        e.Name = Text(t, QStringLiteral("NME"));
        e.NameEN = Text(t, QStringLiteral("NME_ENG"));
        e.Archival = Flag(t, QStringLiteral("ARC"));
        // Name and Short must already be filled, since both maps take their Polish text from them.
        // The maps hold copies, so a later change to e.Name would not reach PracticeName.
        Languages(t, e.PracticeName, e.Name, "NME_ENG", "NME_GER", "NME_FRA");
        Languages(t, e.PracticeShort, e.Short, "SHT_ENG", "SHT_GER", "SHT_FRA");
        e.Lookup = Text(t, QStringLiteral("LOOKUP"));
        e.PracticeOffer = Text(t, QStringLiteral("PRACT_OFFER"));
      });
}

// PAYMENT is read as a number with a comma or a dot, COUNTER as an integer; either becomes 0 when
// the column is empty.
std::shared_ptr<TApplicationTypeDictionary> TDictionaryGateway::GetApplicationTypeDictionary(const QString& Name,
                                                                                             const QString& Where,
                                                                                             const QString& Order,
                                                                                             const QString& Alias) {
  return Load<TApplicationTypeDictionary>("GetApplicationTypeDictionary", QStringLiteral("WEB_APPLICATION_TYPE"),
                                          kStandard + QStringLiteral(", PAYMENT, COUNTER"), Name, Where, Order, Alias,
                                          [](const TDbTable& t, TApplicationTypeEntry& e, int) {
                                            Standard(t, e);
                                            e.Payment = Float(t, QStringLiteral("PAYMENT"));
                                            e.Counter = Int(t, QStringLiteral("COUNTER"));
                                          });
}

// DONE is stored as the dialect's true or false character, like ARC, so Flag reads both and Int
// would not suit it.
std::shared_ptr<TApplicationStatusDictionary> TDictionaryGateway::GetApplicationStatusDictionary(
    const QString& Name, const QString& Where, const QString& Order, const QString& Alias) {
  return Load<TApplicationStatusDictionary>("GetApplicationStatusDictionary", QStringLiteral("WEB_APPLICATION_STATUS"),
                                            kStandard + QStringLiteral(", DONE"), Name, Where, Order, Alias,
                                            [](const TDbTable& t, TApplicationStatusEntry& e, int) {
                                              Standard(t, e);
                                              e.Done = Flag(t, QStringLiteral("DONE"));
                                            });
}

// Four dates frame the semester and its survey. The getter does not check that a begin lies before
// its end; the values arrive as stored.
std::shared_ptr<TSemesterDictionary> TDictionaryGateway::GetSemesterDictionary(const QString& Name,
                                                                               const QString& Where,
                                                                               const QString& Order,
                                                                               const QString& Alias) {
  return Load<TSemesterDictionary>(
      "GetSemesterDictionary", QStringLiteral("DIC_SEM"),
      kStandard + QStringLiteral(", SEMBEG,SEMEND,SURVEY_BEGIN,SURVEY_END,SURVEY_ID,MRKACCESS,MRKDATE,ENROLL"), Name,
      Where, Order, Alias, [](const TDbTable& t, TSemesterEntry& e, int) {
        Standard(t, e);
        // An empty date becomes TDateTime(0), here and in the three dates below. Code that
        // compares with today has to test for 0 first, or a semester without an end looks long
        // past.
        e.SemBegin = Date(t, QStringLiteral("SEMBEG"));
        e.SemEnd = Date(t, QStringLiteral("SEMEND"));
        e.SurveyBegin = Date(t, QStringLiteral("SURVEY_BEGIN"));
        e.SurveyEnd = Date(t, QStringLiteral("SURVEY_END"));
        e.SurveyID = Int(t, QStringLiteral("SURVEY_ID"));
        // A number, unlike the neighbouring MRKDATE and ENROLL, which are flags. Reading it
        // through Flag would reduce its values to true or false.
        e.MarkAccess = Int(t, QStringLiteral("MRKACCESS"));
        e.UseMarkDate = Flag(t, QStringLiteral("MRKDATE"));
        e.Enroll = Flag(t, QStringLiteral("ENROLL"));
      });
}

// Adds the MARK_TYPE number to the standard fields; an empty column gives 0.
std::shared_ptr<TMarknoDictionary> TDictionaryGateway::GetMarknoDictionary(const QString& Name, const QString& Where,
                                                                           const QString& Order,
                                                                           const QString& Alias) {
  return Load<TMarknoDictionary>("GetMarknoDictionary", QStringLiteral("DIC_MRKNO"),
                                 kStandard + QStringLiteral(", MARK_TYPE"), Name, Where, Order, Alias,
                                 [](const TDbTable& t, TMarknoEntry& e, int) {
                                   Standard(t, e);
                                   e.MarkType = Int(t, QStringLiteral("MARK_TYPE"));
                                 });
}

// The table keeps its English name in ENG_NME, so the fields are set one by one. Unlike the
// practice kinds, the language is a prefix in the column names: ENG_SHT, not SHT_ENG.
std::shared_ptr<TMarkDictionary> TDictionaryGateway::GetMarkDictionary(const QString& Name, const QString& Where,
                                                                       const QString& Order, const QString& Alias) {
  return Load<TMarkDictionary>(
      "GetMarkDictionary", QStringLiteral("DIC_MARK"),
      kStandard + QStringLiteral(", ENG_SHT,GER_SHT,FRA_SHT,ENG_NME,GER_NME,FRA_NME,VAL,IS_PASS"), Name, Where, Order,
      Alias, [](const TDbTable& t, TMarkEntry& e, int) {
        e.ID = Int(t, QStringLiteral("CD"));
        e.IDX = Int(t, QStringLiteral("IDX"));
        e.Short = Text(t, QStringLiteral("SHT"));
        e.Name = Text(t, QStringLiteral("NME"));
        e.NameEN = Text(t, QStringLiteral("ENG_NME"));
        e.Archival = Flag(t, QStringLiteral("ARC"));
        Languages(t, e.MarkName, e.Name, "ENG_NME", "GER_NME", "FRA_NME");
        Languages(t, e.MarkShort, e.Short, "ENG_SHT", "GER_SHT", "FRA_SHT");
        // Trims the texts of both maps in all four languages, so "bdb " compares and prints as
        // "bdb". Short, Name and NameEN were filled earlier and keep their text as read. The loop
        // binds by reference; with a copy the trimmed text would be lost.
        for (TLanguageMap* map : {&e.MarkName, &e.MarkShort})
          for (auto& [language, text] : *map) text = Trim(text);
        e.Value = Float(t, QStringLiteral("VAL"));
        e.Passed = Flag(t, QStringLiteral("IS_PASS"));
      });
}

// Where and Order are left unnamed because the getter ignores them: the table holds several
// attributes, and the fixed condition picks the STATUS rows whatever the case of ATTRIBUTE. Just
// the name and the alias of the caller take effect.
std::shared_ptr<TSELSDictionary> TDictionaryGateway::GetSELSDictionary(const QString& Name, const QString&,
                                                                       const QString&, const QString& Alias) {
  return Load<TSELSDictionary>("GetSELSDictionary", QStringLiteral("SELS_DICT"), QStringLiteral("VAL|NAME"), Name,
                               QStringLiteral("UPPER(ATTRIBUTE) = 'STATUS'"), QStringLiteral("VAL ASC"), Alias,
                               [](const TDbTable& t, TSELSEntry& e, int) {
                                 KeyAsOrder(t, e, "VAL");
                                 // The table has a single text per value, so short name and name
                                 // are the same trimmed text, and VAL is both code and order
                                 // number.
                                 e.Short = Trim(Text(t, QStringLiteral("NAME")));
                                 e.Name = e.Short;
                                 e.Archival = false;
                               });
}

// Reads the whole table in ascending order of code; a condition or order given by the caller has
// no effect. The empty QString in the call stands for no condition.
std::shared_ptr<TActionsDefDictionary> TDictionaryGateway::GetActionsDefDictionary(const QString& Name, const QString&,
                                                                                   const QString&,
                                                                                   const QString& Alias) {
  return Load<TActionsDefDictionary>("GetActionsDefDictionary", QStringLiteral("E_ACTIONS_DEF"),
                                     kStandard + QStringLiteral(",MIGRATED"), Name, QString(),
                                     QStringLiteral("CD ASC"), Alias, [](const TDbTable& t, TActionsDefEntry& e, int) {
                                       Standard(t, e);
                                       e.Migrated = Flag(t, QStringLiteral("MIGRATED"));
                                     });
}

// The table has just an ID and a name, so the remaining fields of the entry are derived from these
// two.
std::shared_ptr<TUserFunctionsDictionary> TDictionaryGateway::GetUserFunctionsDictionary(const QString& Name,
                                                                                         const QString& Where,
                                                                                         const QString& Order,
                                                                                         const QString& Alias) {
  return Load<TUserFunctionsDictionary>("GetUserFunctionsDictionary", QStringLiteral("G_USERS_FUNCTION"),
                                        QStringLiteral("ID,NAME"), Name, Where, Order, Alias,
                                        [](const TDbTable& t, TUserFunctionEntry& e, int) {
                                          KeyAsOrder(t, e, "ID");
                                          e.Name = Trim(Text(t, QStringLiteral("NAME")));
                                          // The short name is made from the trimmed name in upper
                                          // case, so e.Name has to be set first. Two functions
                                          // with similar names may get the same short name; ID is
                                          // what tells them apart.
                                          e.Short = ShortenWith(UpperCasePL(e.Name), 3);
                                          e.Archival = false;
                                        });
}

// Needs no table: the three statuses are constants, so the method cannot fail on a read and clears
// the flag itself. Where, Order and Alias are ignored, and the dictionary bears Name even when an
// alias is given.
std::shared_ptr<TPhotoStatusDictionary> TDictionaryGateway::GetPhotoStatusDictionary(const QString& Name,
                                                                                     const QString&, const QString&,
                                                                                     const QString&) {
  FLastReadFailed = false;
  auto d = std::make_shared<TPhotoStatusDictionary>(Name);
  // The number serves as code and as order number, so the order of use is 1, 2, 3. The texts are
  // UTF-16 literals ended by a zero, which fromUtf16 needs when it gets no length.
  const struct {
    int ID;
    const char16_t *Short, *Name;
  } statuses[] = {{1, u"N", u"Nierozpatrzone"}, {2, u"Z", u"Zatwierdzone"}, {3, u"O", u"Odrzucone"}};
  for (const auto& s : statuses) {
    auto e = std::make_unique<TPhotoStatusEntry>();
    e->ID = s.ID;
    e->IDX = s.ID;
    e->Short = QString::fromUtf16(s.Short);
    e->Name = QString::fromUtf16(s.Name);
    // The dictionary takes over the entry, so e is empty after the move and must not be used
    // again.
    d->Add(std::move(e));
  }
  return d;
}

// Adds the postal code rules of a country to the standard fields. Both patterns are taken over as
// text; nothing compiles or checks them here.
std::shared_ptr<TCountryDictionary> TDictionaryGateway::GetCountryDictionary(const QString& Name, const QString& Where,
                                                                             const QString& Order,
                                                                             const QString& Alias) {
  return Load<TCountryDictionary>("GetCountryDictionary", QStringLiteral("DIC_COUNTRY"),
                                  kStandard + QStringLiteral(", ZIP_REGEXP_PRETTY, ZIP_REGEXP, ZIP_MAX_LEN"), Name,
                                  Where, Order, Alias, [](const TDbTable& t, TCountryEntry& e, int) {
                                    Standard(t, e);
                                    e.ZipRegExp = Text(t, QStringLiteral("ZIP_REGEXP"));
                                    e.ZipRegExpPretty = Text(t, QStringLiteral("ZIP_REGEXP_PRETTY"));
                                    // An empty column gives 0, which therefore also stands for "no
                                    // length given".
                                    e.ZipLength = Int(t, QStringLiteral("ZIP_MAX_LEN"));
                                  });
}

// DEGREE is a number here as in the study types, with 0 for an empty column.
std::shared_ptr<TDissTypeDictionary> TDictionaryGateway::GetDissTypeDictionary(const QString& Name,
                                                                               const QString& Where,
                                                                               const QString& Order,
                                                                               const QString& Alias) {
  return Load<TDissTypeDictionary>("GetDissTypeDictionary", QStringLiteral("DIC_DISSERTATION_TYPE"),
                                   kStandard + QStringLiteral(", DEGREE"), Name, Where, Order, Alias,
                                   [](const TDbTable& t, TDissTypeEntry& e, int) {
                                     Standard(t, e);
                                     e.Degree = Int(t, QStringLiteral("DEGREE"));
                                   });
}

// TOWN is a flag beside the standard fields, read with the dialect's true character.
std::shared_ptr<TTownsizeDictionary> TDictionaryGateway::GetTownsizeDictionary(const QString& Name,
                                                                               const QString& Where,
                                                                               const QString& Order,
                                                                               const QString& Alias) {
  return Load<TTownsizeDictionary>("GetTownsizeDictionary", QStringLiteral("DIC_TOWNSIZE"),
                                   kStandard + QStringLiteral(", TOWN"), Name, Where, Order, Alias,
                                   [](const TDbTable& t, TTownSizeEntry& e, int) {
                                     Standard(t, e);
                                     e.Town = Flag(t, QStringLiteral("TOWN"));
                                   });
}

// An entry carries its own code and also the pair TYPE_CD and SUBTYPE_CD. Repeats are judged by
// the code alone, so two rows with the same pair but different codes both stay.
std::shared_ptr<TPrintoutSubtypeDictionary> TDictionaryGateway::GetPrintoutSubtypeDictionary(const QString& Name,
                                                                                             const QString& Where,
                                                                                             const QString& Order,
                                                                                             const QString& Alias) {
  return Load<TPrintoutSubtypeDictionary>("GetPrintoutSubtypeDictionary", QStringLiteral("DIC_PRINT_TMPL_SUBTYPE"),
                                          kStandard + QStringLiteral(", TYPE_CD, SUBTYPE_CD"), Name, Where, Order,
                                          Alias, [](const TDbTable& t, TPrintoutSubtypeEntry& e, int) {
                                            Standard(t, e);
                                            e.TypeCD = Int(t, QStringLiteral("TYPE_CD"));
                                            e.SubtypeCD = Int(t, QStringLiteral("SUBTYPE_CD"));
                                          });
}

// ID is the code, but the table has its own IDX, so neither Standard nor KeyAsOrder fits and the
// two are read separately.
std::shared_ptr<TPermissionDictionary> TDictionaryGateway::GetPermissionDictionary(const QString& Name,
                                                                                   const QString& Where,
                                                                                   const QString& Order,
                                                                                   const QString& Alias) {
  return Load<TPermissionDictionary>("GetPermissionDictionary", QStringLiteral("AUTH_PERM"),
                                     QStringLiteral("ID, MOD_NAME, PERM_NAME, CODE, USER_TYPE, IDX"), Name, Where,
                                     Order, Alias, [](const TDbTable& t, TPermissionEntry& e, int) {
                                       e.ID = Int(t, QStringLiteral("ID"));
                                       e.IDX = Int(t, QStringLiteral("IDX"));
                                       e.Name = Text(t, QStringLiteral("PERM_NAME"));
                                       // There is no short name column, so lists of shortcuts show
                                       // the full permission name. Code is a separate text and not
                                       // the number kept in ID.
                                       e.Short = e.Name;
                                       e.ModuleName = Text(t, QStringLiteral("MOD_NAME"));
                                       e.UserType = Text(t, QStringLiteral("USER_TYPE"));
                                       e.Code = Text(t, QStringLiteral("CODE"));
                                     });
}

// The table has VISIBLE where others have ARC, so the standard columns are read one by one and the
// archival flag is derived from the visibility.
std::shared_ptr<TRegConfGroupDictionary> TDictionaryGateway::GetRegConfGroupDictionary(const QString& Name,
                                                                                       const QString& Where,
                                                                                       const QString& Order,
                                                                                       const QString& Alias) {
  return Load<TRegConfGroupDictionary>("GetRegConfGroupDictionary", QStringLiteral("REG_CONF_GROUP"),
                                       QStringLiteral("IDX,CD,NME,NME_EN,SHT,VISIBLE,VISIBLE_EN,MENU"), Name, Where,
                                       Order, Alias, [](const TDbTable& t, TRegConfGroupEntry& e, int) {
                                         e.ID = Int(t, QStringLiteral("CD"));
                                         e.IDX = Int(t, QStringLiteral("IDX"));
                                         e.Short = Text(t, QStringLiteral("SHT"));
                                         e.Name = Text(t, QStringLiteral("NME"));
                                         e.NameEN = Text(t, QStringLiteral("NME_EN"));
                                         // The sense is turned round: a true VISIBLE gives
                                         // Archival false, so lists that leave out archival
                                         // entries also leave out hidden groups. VISIBLE_EN keeps
                                         // its own sense and does not affect Archival.
                                         e.Archival = !Flag(t, QStringLiteral("VISIBLE"));  // a hidden group
                                         e.VisibleEN = Flag(t, QStringLiteral("VISIBLE_EN"));
                                         e.Menu = Text(t, QStringLiteral("MENU"));
                                       });
}

// The static lives inside the function and is created on first use, so it is ready even if another
// unit asks for it during program start. The reference lets SetUp fill it and TearDown empty it.
std::shared_ptr<IDictionaryGateway>& Slot() {
  static std::shared_ptr<IDictionaryGateway> slot;
  return slot;
}

}  // namespace

// Creates the gateway just when the slot is empty and the class name matches exactly. A second
// call keeps the existing object, and an unknown name leaves the slot as it is without a message.
// To get a fresh gateway, call TearDown first.
void TDictionaryGatewayFactory::SetUp(const QString& AGatewayClass) {
  if (!Slot() && AGatewayClass == QLatin1String("TDictionaryGateway")) Slot() = std::make_shared<TDictionaryGateway>();
}

// Returns a shared pointer that is null before a successful SetUp and after TearDown, so callers
// outside that span have to test it.
std::shared_ptr<IDictionaryGateway> TDictionaryGatewayFactory::GetGateway() { return Slot(); }

// Gives up the factory's share only. A caller that still holds the pointer keeps its gateway
// alive, and a later SetUp then creates a second object with a failure flag of its own.
void TDictionaryGatewayFactory::TearDown() { Slot().reset(); }
