#pragma once
// The data rights of the logged-in user: the rows of the user's data-rights
// template (G_DB_ACCESS) held in memory, each turned into a ready SQL
// condition, the check of one record against them, and the request filter
// through which every statement of the program passes (ApplyRights): a
// SELECT is confined to the rows the rights allow, an UPDATE, DELETE or
// INSERT touching records outside them is refused and never sent.
//
// The statements are read through the SQL tokenizer (platform/sql), so
// keywords inside literals, quoted names and comments never count; a shape
// the checks do not understand is refused, not passed on.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDBAccessTableDictionary;

enum class TRecordOperationType { rotEdit, rotDelete, rotInsert, rotView, rotDefault };

enum class TCheckAccessRights {
  carOK,
  carReadAV,
  carUpdateAV,
  carInsertAV,
  carDeleteAV,
  carNoField,
  carIncompleteVect,
  carErrorMsg
};

// What the rights need of the administrator's settings; the shell fills it
// after it has loaded them. Unset parts read as empty: no current semester,
// SELECTs not rewritten.
struct TDataRightsSettings {
  std::function<QString()> CurSem;
  std::function<QString()> LastSem;
  std::function<QString()> SQLSelectMdf;
};
TDataRightsSettings& DataRightsSettings();

// One extra column of the cube: one text per row.
class TDBTableColumnEx : public QStringList {
public:
  explicit TDBTableColumnEx(const QString& AColName) : FColName(AColName) {}
  const QString& ColName() const { return FColName; }

private:
  QString FColName;
};

// One row of G_DB_ACCESS as the cube reads it.
struct TDBAccessRow {
  QString ID, VerAccTmpl_CD, TAB_CD, KIND, DUNV, DFAC, DINS, SEMACC, UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS,
      SEMNO_LO, SEMNO_HI, CHRG_TYPES;
  // The field of that name ("KIND", "UNV", ...); empty for an unknown name.
  QString Value(const QString& AName) const;
  void SetValue(const QString& AName, const QString& AValue);
};

class TDBAccessCUBE {
public:
  TDBAccessCUBE();
  virtual ~TDBAccessCUBE();
  TDBAccessCUBE(const TDBAccessCUBE&) = delete;
  TDBAccessCUBE& operator=(const TDBAccessCUBE&) = delete;

  // The columns read and their order.
  static const QStringList& FieldNames();
  static QString RowOrder();

  const QString& VerAccTmpl_CD() const { return FVerAccTmpl_CD; }
  void SetVerAccTmpl_CD(const QString& AValue) { FVerAccTmpl_CD = AValue; }

  // Reads the template's rows past the data rights and builds their
  // conditions. The rows are built apart and take the place of the old ones
  // only when all of it succeeded: a failed reload keeps the rights held.
  bool Load();
  // Whether a load has succeeded since the start (or since Clear).
  bool Loaded() const { return FLoaded; }
  // Counts the times the rows were replaced (Load, SetRows, Clear): a
  // judgement kept by a caller holds while it is the same.
  quint64 Generation() const { return FGeneration; }
  // Forgets the rows (logout; tests).
  void Clear();
  // Takes the rows as they are (read elsewhere) and builds their conditions.
  void SetRows(const QList<TDBAccessRow>& ARows);
  const QList<TDBAccessRow>& Rows() const { return FRows; }
  int RowCount() const { return FRows.size(); }

  void AddColumnEx(const QString& AColName);
  TDBTableColumnEx* ColumnEx(const QString& AColName) const;
  virtual void UpdateLength();
  virtual void BuildConditions();

  // The condition text of one row ("%0:s" standing for the table prefix)
  // and whether the row is inverted (no rights). Changes nothing.
  static QString BuildCondition(const TDBAccessRow& ARow);

  // The vector fields of a table, comma-separated; empty for a table the
  // DB-tables dictionary does not know.
  QString GetAccVectFields(const QString& ATabName) const;
  // Checks the record of FSL/FSL2 against the rows of one table; APrmKind
  // is the refusal code of the operation (1 read, 2 edit, 3 add, 4 delete).
  TCheckAccessRights CheckAccRights(const QString& ATabName, int APrmKind, bool FieldsReq);

  // --- statement checks ---
  QString ApplyRights(const QString& ASQL);
  QString CheckSELECT(const QString& ASQL, TRecordOperationType AForcedDBAccess);
  TCheckAccessRights CheckUPDATE(const QString& ASQL, QString& outMessage);
  TCheckAccessRights CheckDELETE(const QString& ASQL, QString& outMessage);
  TCheckAccessRights CheckINSERT(const QString& ASQL, QString& outMessage);
  TCheckAccessRights CheckVIEW(const QString& ATabName, const QString& AWhere);
  TCheckAccessRights CheckVIEW_ExV(const QString& ATabName, const QString& AVectTabName, const QString& AWhereV,
                                   const QString& AddFieldsNames, const QString& AddFieldsValues);
  TCheckAccessRights CheckUPDATE_ExV(const QString& ATabName, const QString& AVectTabName, const QString& AWhereV,
                                     const QString& AddFieldsNames, const QString& AddFieldsValues);
  TCheckAccessRights CheckDELETE_ExV(const QString& ATabName, const QString& AVectTabName, const QString& AWhereV,
                                     const QString& AddFieldsNames, const QString& AddFieldsValues);
  bool OperationGranted(TRecordOperationType RecOperType, const QString& TabName, const QString& RecKey,
                        bool bShowMesg);
  bool OperationGranted_ExV(TRecordOperationType RecOperType, const QString& TabName, const QString& VectTabName,
                            const QString& RecKeyV, bool bShowMesg, const QString& AddFieldsNames,
                            const QString& AddFieldsValues);

  // The record being checked: field names and values.
  QStringList FSL, FSL2;
  // Work lists of the SELECT check: tables, aliases, "1" for a left join.
  QStringList FselSL, FselSL2, FselSL_LJ;
  QString FMissingField;
  // After a refusal: the field that failed, the value used, the value allowed.
  QString AV_Field, AV_ValueWrong, AV_ValueGood;

private:
  struct TProbe;
  TCheckAccessRights ProbeRecords(const TProbe& AProbe);
  // A probe whose read saw nothing, judged by the server when its condition
  // names one record by its key; nullopt when the server cannot tell.
  std::optional<TCheckAccessRights> ProbeOnServer(const TProbe& AProbe);
  bool FieldTest(const TDBAccessRow& ARow, const QString& AField, bool AInverted, int APrmKind, bool FieldsReq,
                 TCheckAccessRights& AAnswer, bool& AInside);
  bool TableHasTreeLevel(const QString& ATabName) const;
  QString TableIDText(const QString& ATabName) const;

  QString FVerAccTmpl_CD;
  QStringList FCheckedVector;  // the vector of the table being checked
  QList<TDBAccessRow> FRows;
  std::vector<std::unique_ptr<TDBTableColumnEx>> FColumnEx;
  bool FLoaded = false;
  quint64 FGeneration = 0;
};

// The DB-tables dictionary the rights read table names and vectors from:
// loaded with the cube; set here where the rows are not read from a server.
void SetDBAccessTables(std::shared_ptr<TDBAccessTableDictionary> ATables);

// The one cube of the run.
TDBAccessCUBE& DBAccessCUBE();
// Installs the cube's ApplyRights as the server link's request filter, or
// removes it. The unit installs it at program start.
void InstallDataRightsFilter();
void RemoveDataRightsFilter();

// The login step: takes the template code, fills the empty charge-type
// limits (administrators only; an ordinary session may not write rights
// rows, and the cube reads them empty as no limit), and loads the cube past
// the data rights. False when the cube could not be loaded: the login fails.
bool LoadUserDataRights(const QString& AVerTemplCD, bool AAdmin);

// ---------------------------------------------- the server's look at the rights
// The reads of a user bring only the records his data rights allow; what
// the client must know of the others the server answers, by exact keys
// and never with a value of a record.

// Whether the record of a table named by its whole key (columns and whole
// numbers) lies within the user's data rights for an operation (1 read, 2
// edit, 3 add, 4 delete), and which field refuses it.
struct TServerRightsAnswer {
  enum TState { srNotKnown = -1, srRefused = 0, srWithin = 1, srNoRecord = 2, srNoKey = 3 };
  TState State = srNotKnown;  // srNoKey: no table of the server's rights, or not its key
  QString Field, ValueGood;   // of a refusal: the field and the template's value for it
};
TServerRightsAnswer SQLProbeDataRights(const QString& ATable, const QStringList& AKeyColumns,
                                       const QStringList& AKeyValues, int APrmKind);
// Whether any record holds a key that must be unique, those the user may
// not read included: "ALBUM" (university, album, faculty number, own ID;
// the last two optional), "IDKEY" (the text key, own ID), "CANDALBUM"
// (university, album of a candidate), "PESEL" (11 digits, of a candidate),
// "PESELALBUM" (11 digits, university, own ID optional: a record of the
// person already has an album there) or "FINNO" (finance number,
// university, album: the student's own records left out). 1 held, 0 free, -1 not known (the link has told why).
int SQLKeyTaken(const QString& AKind, const QStringList& AValues);

// ----------------------------------------------------------- refusal window

// What the refusal window shows.
struct TDBAccessRefusal {
  TRecordOperationType Operation = TRecordOperationType::rotDefault;
  int TabCD = -1;
  QString TableName, Description;
  QString Headline;        // the text of the operation
  bool ShowField = false;  // the three field lines are shown
  QString Field, ValueWrong, ValueGood;
};

// Shows the refusal window (the GUI layer installs it). Its answer: the user
// ticked "Nie pokazuj w przyszłości dla tej tabeli".
using TDBAccessErrorHook = std::function<bool(const TDBAccessRefusal&)>;
void SetDBAccessErrorHook(TDBAccessErrorHook AHook);

// The headline of an operation and the shown form of a field name.
QString DBAccessOperationText(TRecordOperationType AOperation);
QString DBAccessFieldText(const QString& AField);

// Explains a refusal in the refusal window, unless the user asked not to be
// told again for that table in this run. Suppressing only hides the window:
// the statement stays refused.
void DBAccessErrorMsg(TRecordOperationType AOperation, const QString& ATabCD, const QString& AField,
                      const QString& AValueWrong, const QString& AValueGood);
void DBAccessErrorMsgByTable(TRecordOperationType AOperation, const QString& ATabName, const QString& AField,
                             const QString& AValueWrong, const QString& AValueGood);
// The tables the user asked not to be told of again (codes as text).
QStringList& DBAccessSuppressedTables();
