/*
 * Holds one table row as a list of named text fields and turns the edits made to them into INSERT
 * and UPDATE statements. A field keeps its value at the start of editing, its new value and the
 * value last seen in the database; the write mode and the field's flags decide whether it goes
 * out. In edit mode a row is read under a key, changed by field name, compared with the database
 * again and written, and then the written values become the start values. Answers to name look-ups
 * are cached, so a change of the field list must drop those caches.
 */
#include "foundation/table/DbRecord.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <new>

#include "foundation/link/DbAP.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStringList.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/utils/taExceptions.h"
#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Messages.h"

namespace {

// The text a null is carried as: in a field it is this word, in a statement the same word without
// quotes.
const QString kNull = QStringLiteral("NULL");
const QString kCreateUser = QStringLiteral("CREATE_USER");
const QString kCreateTime = QStringLiteral("CREATE_TIME");
const QString kChangeUser = QStringLiteral("CHANGE_USER");
const QString kChangeTime = QStringLiteral("CHANGE_TIME");

void Err(const QString& AText) { MsgError(AText); }

// Without a hook, or when the hook gives nothing, the code is "0", so the user columns never go
// out empty.
QString LoggedUserCode() {
  const QString code = SQLUserCodeHook ? SQLUserCodeHook() : QString();
  return code.isEmpty() ? QStringLiteral("0") : code;
}

QStringList SplitSQLFieldsOnce(const QString& AText) {
  TStringListEx list;
  list.FillFromSQLFields(AText);
  QStringList r;
  r.reserve(list.Count());
  for (int i = 0; i < list.Count(); ++i) r << Trim(list.Get(i));
  return r;
}

// What records made of one field list share: a window makes its records
// anew from the same lists on every row it reads. Kept a thread, a bounded
// number of lists.
struct TFieldListShapes {
  // The key is the exact text of the list, so two spellings of one list are two entries.
  QHash<QString, QStringList> Split;
  QHash<QString, QString> Names[2];  // by AFooterExists
  // Held by shared_ptr: a record that uses such a table keeps it alive when this hash is emptied.
  QHash<QString, std::shared_ptr<QHash<QString, int>>> Answers;
};
TFieldListShapes& Shapes() {
  // One set of caches a thread, so they are filled and emptied without a lock.
  thread_local TFieldListShapes shapes;
  return shapes;
}
// The bound counts for each hash by itself.
constexpr qsizetype kKeptFieldLists = 256;

template <typename T>
void KeepBounded(QHash<QString, T>& AHash, const QString& AKey, const T& AValue) {
  // A full hash is emptied whole, as nothing tells which entry is the oldest: the 257th list finds
  // 256 entries, drops them and stands alone. Callers must therefore not keep references into the
  // hash.
  if (AHash.size() >= kKeptFieldLists) AHash.clear();
  AHash.insert(AKey, AValue);
}

QStringList SplitSQLFields(const QString& AText) {
  auto& split = Shapes().Split;
  // The list is handed out as a copy, so a later clearing of the hash does not touch what the
  // caller holds.
  if (const auto it = split.constFind(AText); it != split.cend()) return *it;
  const QStringList r = SplitSQLFieldsOnce(AText);
  KeepBounded(split, AText, r);
  return r;
}

// The column name of a select item: the text after " AS ", up to its first blank.
QString ItemAlias(const QString& AItem) {
  // Only an upper-case AS between blanks counts: "T.ID AS NR" gives "NR", while an item without it
  // comes back whole, qualifier included.
  const qsizetype p = AItem.indexOf(QLatin1String(" AS "));
  if (p < 0) return AItem;
  QString r = Trim(AItem.mid(p + 4));
  const qsizetype b = r.indexOf(u' ');
  return b < 0 ? r : r.left(b);
}

// Cuts one qualifier only: "A.B.C" gives "B.C", and a name without a dot stays as it is.
QString AfterFirstDot(const QString& S) {
  const qsizetype p = S.indexOf(u'.');
  return p < 0 ? S : S.mid(p + 1);
}

// The qualifier counts only when both names have one: "T.ID" equals "ID", but "T.ID" and "U.ID"
// differ. Letter case matters here, so a caller has to bring the names to one case first.
bool NamesEqual(const QString& ASought, const QString& AField) {
  QString s = ASought;
  QString f = AField;
  const bool sDot = s.contains(u'.');
  const bool fDot = f.contains(u'.');
  if (!sDot && fDot) f = AfterFirstDot(f);
  else if (sDot && !fDot) s = AfterFirstDot(s);
  return s == f;
}

// The search runs on an upper-cased copy and the cut on the name itself, so AS counts in any
// letter case while the alias keeps its own. Unlike ItemAlias it keeps text behind a blank in the
// alias.
QString ReduceAs(const QString& AName) {
  const qsizetype p = UpperCasePL(AName).indexOf(QLatin1String(" AS "));
  return p < 0 ? AName : Trim(AName.mid(p + 4));
}

// NaN serves as the fallback value, which tells a text that is no number from a real 0. Two texts
// that are both no numbers are thus not taken as equal.
bool SameNumber(const QString& A, const QString& B) {
  static const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double a = DBStrToFloatDef(A, kNaN);
  const double b = DBStrToFloatDef(B, kNaN);
  return !std::isnan(a) && !std::isnan(b) && a == b;
}

// A number's text with the zeros that end its fraction (and a bare decimal
// point) cut off, a decimal comma as a point; any other text as it is.
QString NumberWithoutTrailingZeros(const QString& AText) {
  QString t = AText;
  t.replace(u',', u'.');
  const qsizetype dot = t.lastIndexOf(u'.');
  if (dot < 0) return AText;
  // Anything but digits after the last point means that this is no plain decimal, so the original
  // text goes back, its commas included.
  for (qsizetype i = dot + 1; i < t.size(); ++i)
    if (!t[i].isDigit()) return AText;
  while (t.size() > dot + 1 && t.back() == u'0') t.chop(1);
  // The point goes once no digit is left behind it: "3,00" becomes "3." and then "3", while
  // "12,50" ends as "12.5".
  if (t.size() == dot + 1) t.chop(1);
  return t;
}

// The columns the data rights judge a row by (its study vector, its
// didactic owner, its semester and a charge's type).
bool IsRightsVectorField(const QString& AName) {
  static const QStringList names = {
      QStringLiteral("UNV"),   QStringLiteral("FAC"),   QStringLiteral("MJR"),    QStringLiteral("SPC"),
      QStringLiteral("SPZ"),   QStringLiteral("BRANCH"), QStringLiteral("STYP"),  QStringLiteral("SSYS"),
      QStringLiteral("SEMNO"), QStringLiteral("SEM"),   QStringLiteral("SEMACC"), QStringLiteral("DUNV"),
      QStringLiteral("DFAC"),  QStringLiteral("DINS"),  QStringLiteral("CHRG_TYPE")};
  // Qualifier and letter case do not count: "T.Fac" is looked up as "FAC".
  return names.contains(AfterFirstDot(AName).trimmed().toUpper());
}

// A date-time's text without a zero time of day ("2020-01-02 00:00:00.0"
// is "2020-01-02").
QString WithoutZeroTime(const QString& AText) {
  // The match needs a blank before the time and nothing but zeros up to the end: "2020-01-02 0:00"
  // loses its time, "2020-01-02 00:00:01" keeps it.
  static const QRegularExpression zero(QStringLiteral("\\s+00?:00(:00(\\.0+)?)?$"));
  QString t = AText;
  t.remove(zero);
  return t;
}

// Doubles each quote inside the value, because a single one would end the literal early: it's
// becomes 'it''s'. A null must not come through here, or it would be written as the text 'NULL'.
QString SqlLiteral(const QString& AValue) {
  QString v = AValue;
  v.replace(u'\'', QLatin1String("''"));
  return u'\'' + v + u'\'';
}

// A record's field names from the select list it is made of: each item's
// alias, with the footer's fields added when the table has them.
QString RecordFieldNamesOnce(const QString& AFields, bool AFooterExists) {
  QStringList items;
  for (const QString& item : SplitSQLFields(AFields)) items << ItemAlias(item);
  QString names = items.join(u',');
  while (!names.isEmpty() && (names.front() == u',' || names.front() == u' ')) names.remove(0, 1);
  while (!names.isEmpty() && (names.back() == u',' || names.back() == u' ')) names.chop(1);
  // An empty list stays empty even for a table with a footer, so that the constructor can report
  // it.
  if (names.isEmpty()) return names;
  if (AFooterExists) {
    for (const QString& footer : {kCreateUser, kCreateTime, kChangeUser, kChangeTime}) {
      const QString up = names.toUpper();
      // The commas make the name match whole items only: a list that holds MY_CREATE_TIME still
      // gets CREATE_TIME added. The four tests stand for the name alone, in the middle, at the
      // start and at the end.
      if (up == footer || up.contains(u',' + footer + u',') || up.startsWith(footer + u',') ||
          up.endsWith(u',' + footer))
        continue;
      names += u',' + footer;
    }
  }
  return names;
}

QString RecordFieldNames(const QString& AFields, bool AFooterExists) {
  // The footer flag picks the hash, because one and the same list gives different names with and
  // without the footer.
  auto& kept = Shapes().Names[AFooterExists ? 1 : 0];
  if (const auto it = kept.constFind(AFields); it != kept.cend()) return *it;
  const QString names = RecordFieldNamesOnce(AFields, AFooterExists);
  KeepBounded(kept, AFields, names);
  return names;
}

// FieldByName's answers (as field numbers) shared by the records whose
// fields are made of that list of names.
std::shared_ptr<QHash<QString, int>> AnswersOfFieldList(const QString& AFieldNames) {
  auto& kept = Shapes().Answers;
  if (const auto it = kept.constFind(AFieldNames); it != kept.cend()) return *it;
  // The table starts empty and is filled by the records that use it; the cache and those records
  // hold the same object, so an answer found by one serves the others.
  auto answers = std::make_shared<QHash<QString, int>>();
  KeepBounded(kept, AFieldNames, answers);
  return answers;
}

}  // namespace

QString WriteModeMessage() { return QStringLiteral("DBRecord ma nie ustawioną wartość SQLWriteType !!!"); }

// ------------------------------------------------------------------ TTADBField

bool TTADBField::Valid() const {
  // A conflict found by CompareWithDB counts only for a field that is marked or obligatory. Footer
  // fields are valid in any case, since their values are expected to change with each write.
  if (FooterField()) return true;
  if (!NeedUpdate()) return true;
  return FValid;
}

QString TTADBField::Value() const {
  // The audit columns answer with the text NOW and the current user's code, whatever was read or
  // set, so SetValue cannot change what they give back.
  if (FieldName == kCreateTime || FieldName == kChangeTime) return QStringLiteral("NOW");
  if (FieldName == kCreateUser || FieldName == kChangeUser) return LoggedUserCode();
  return FModified ? NewValue : StartValue;
}

void TTADBField::SetValue(const QString& AValue) {
  // Setting the value already in force is no edit and leaves the field unmarked. The mark is not
  // taken back, though: with a start value "5", setting "7" and then "5" leaves the field
  // modified, and it is WritesField that sorts such a field out in edit mode.
  if (AValue == Value()) return;
  NewValue = AValue;
  FModified = true;
}

// Only doubles the quotes inside the value; the caller has to put the outer ones round it.
QString TTADBField::ValueSQL() const {
  QString v = Value();
  v.replace(u'\'', QLatin1String("''"));
  return v;
}

bool TTADBField::NeedUpdate() const { return FOblig || FModified; }

// Makes the three values agree but leaves the modified flag alone, so a caller that wants the
// field to count as unedited clears the flag itself.
void TTADBField::SetEachValue(const QString& AValue) {
  StartValue = AValue;
  NewValue = AValue;
  ValueInDB = AValue;
}

bool TTADBField::FooterField() const {
  const QString n = UpperCasePL(FieldName);
  return n == kCreateUser || n == kCreateTime || n == kChangeUser || n == kChangeTime;
}

// The name is copied along with the values, so the record that owns this field has to check
// whether its look-up caches still fit.
void TTADBField::CopyFrom(const TTADBField& ASource) {
  FValid = ASource.FValid;
  FOblig = ASource.FOblig;
  FModified = ASource.FModified;
  FieldName = ASource.FieldName;
  StartValue = ASource.StartValue;
  NewValue = ASource.NewValue;
  ValueInDB = ASource.ValueInDB;
}

// ------------------------------------------------------------------- TDbRecord

TDbRecord::TDbRecord(const QString& ATable, const QString& AFields, TAEWinType ASQLWriteType, bool AFooterExists,
                     const QString& AObligFields)
    : FTable(ATable), FFooterExists(AFooterExists), FSQLWriteType(ASQLWriteType) {
  // The fields are named by the aliases of the select items, not by the items themselves.
  const QString names = RecordFieldNames(AFields, AFooterExists);
  if (names.isEmpty()) {
    Err(QStringLiteral("(TDbRecord.Create) Nazwy pól są puste !!!"));
    // The record is left without fields, so each later look-up by name comes back empty-handed.
    return;
  }
  FFieldNames = names;
  ResetAll();
  // Has to follow ResetAll, as the obligatory names are looked up among the fields built there.
  SetSQLObligFields(AObligFields);
}

// Starts from the names the source's fields have now, so fields added to it or removed from it are
// taken into account. The key, the StoreFields snapshot and the notes of NoteUntouched are not
// copied.
TDbRecord::TDbRecord(const TDbRecord& ASource, bool ACopyFields)
    : TDbRecord(ASource.FTable, ASource.SQLFieldsNames(), ASource.FSQLWriteType, ASource.FFooterExists,
                ASource.SQLObligFields()) {
  if (!ACopyFields) return;
  // The two counts can differ, since the delegated constructor adds footer columns the source may
  // have lost; the smaller one keeps both indexes in range.
  const int n = std::min(Count(), ASource.Count());
  bool renamed = false;
  for (int i = 0; i < n; ++i) {
    TTADBField& field = *FFields[size_t(i)];
    // A field called "T.ID AS NR" in the source was built here as "NR", because the names went
    // through ItemAlias; CopyFrom gives it the long name back.
    const bool same = field.FieldName == ASource.FFields[size_t(i)]->FieldName;
    field.CopyFrom(*ASource.FFields[size_t(i)]);
    renamed = renamed || !same;
  }
  // A copied name (one with its " AS ") is no longer that of the list.
  if (renamed) {
    // Other records of the list still use the shared table, so it is let go, not emptied.
    // FieldByName then works from this record's own index, which the next look-up builds again.
    FShapeNames.reset();
    FFieldsByName.clear();
  }
}

// Makes a record of the same shape for another row: names, order and obligatory flags are taken
// over, while values, modified flags and the key are not.
TDbRecord::TDbRecord(TShapeTag, const TDbRecord& ASource)
    : FTable(ASource.FTable),
      FFieldNames(ASource.FFieldNames),
      FNameItems(ASource.FNameItems),
      FFooterExists(ASource.FFooterExists),
      FSQLWriteType(ASource.FSQLWriteType) {
  const std::size_t n = ASource.FFields.size();
  FFields.reserve(n);
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool kOneBlock = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  constexpr bool kOneBlock = false;
#else
  constexpr bool kOneBlock = true;
#endif
#else
  constexpr bool kOneBlock = true;
#endif
  if (kOneBlock && n > 0) {
    // A table makes one of these for every row it reads: the fields come in
    // one allocation, not one each. Not under the address sanitizer: with
    // the blocks its leak check's tracer crashed at a test binary's exit, so
    // there each field stays an allocation of its own.
    FFieldBlock.reset(::operator new(n * sizeof(TTADBField)));
    // The block is raw memory in which the fields are constructed one by one, and it has to
    // outlive all of them.
    auto* block = static_cast<TTADBField*>(FFieldBlock.get());
    for (std::size_t i = 0; i < n; ++i) {
      const TTADBField& source = *ASource.FFields[i];
      TTADBField* field = new (block + i) TTADBField(source.FieldName);
      // A field inside the block must be destroyed without being freed by itself, as its memory
      // belongs to FFieldBlock; the flag tells the deleter so.
      FFields.emplace_back(field, TFieldDelete{true});
      field->FOblig = source.FOblig;
    }
  } else {
    for (const auto& f : ASource.FFields) {
      auto field = std::make_unique<TTADBField>(f->FieldName);
      field->FOblig = f->FOblig;
      FFields.push_back(std::move(field));
    }
  }
  // The source may have dropped its table after a change of its fields, so it gets a new empty one
  // here, which is then shared with every record made from it. Sharing works because the table
  // holds field numbers and not pointers: number 3 is the same column in each record of the shape.
  if (!ASource.FShapeNames) ASource.FShapeNames = std::make_shared<QHash<QString, int>>();
  FShapeNames = ASource.FShapeNames;
}

TDbRecord::~TDbRecord() = default;

void TDbRecord::BuildFields(const QStringList& ANames) {
  // The notes and the index hold plain pointers to the fields, so both are emptied before the
  // fields are destroyed.
  FUntouched.clear();
  FFieldsByName.clear();
  FShapeNames.reset();
  FFields.clear();
  FFields.reserve(size_t(ANames.size()));
  for (const QString& name : ANames) FFields.push_back(std::make_unique<TTADBField>(name));
}

// Goes back to the list of names in FFieldNames: fields added or removed since then are undone,
// and all values and flags are lost.
void TDbRecord::ResetAll() {
  FNameItems = FFieldNames.isEmpty() ? QStringList() : SplitSQLFields(FFieldNames);
  BuildFields(FNameItems);
  // The fields are now those of the names alone: FieldByName answers as
  // for every other record of them.
  if (!FFields.empty()) FShapeNames = AnswersOfFieldList(FFieldNames);
}

bool TDbRecord::AddField(const QString& AName, const QString& AValue) {
  try {
    for (const QString& n : FNameItems) {
      if (SameText(n, Trim(AName))) {
        Err(Format(QStringLiteral("(TDbRecord.AddField) Próba dodania istniejącego pola||Dodawane pole: %s||Lista "
                                  "pól: %s"),
                   {AName, FFieldNames}));
        return false;
      }
    }
    auto field = std::make_unique<TTADBField>(AName);
    // The value goes in as the start value and not through SetValue, which would mark the field as
    // edited.
    field->StartValue = AValue;
    // The existing fields do not move in memory, but a cached "not found" for the new name would
    // now be wrong.
    FFieldsByName.clear();
    FUntouched.clear();
    // Only this record lets go of the shared table; records that still have the old fields go on
    // using it.
    FShapeNames.reset();
    FFields.push_back(std::move(field));
    return true;
  } catch (const std::exception&) {
    Err(QStringLiteral("(TDbRecord.AddField) Nieznany błąd!"));
    return false;
  }
}

void TDbRecord::RemoveField(const QString& AName) {
  for (auto it = FFields.begin(); it != FFields.end(); ++it) {
    // Letter case does not count, only the first match is removed, and a name that is not there is
    // passed over without a message.
    if (SameText((*it)->FieldName, AName)) {
      // The note is keyed by the field's address, which a field made later could be given again.
      FUntouched.remove(it->get());
      FFieldsByName.clear();
      // The fields behind the removed one move up by one number, so the shared answers no longer
      // fit this record.
      FShapeNames.reset();
      FFields.erase(it);
      return;
    }
  }
}

// The keys of FFieldsByName. A name asked for (the answer kept as found),
// and the fields' names as NamesEqual matches them, each key naming the
// first field in order that it matches: a sought name without a dot is
// matched by a field of that name or by a qualified one of that name
// after its first dot; a qualified sought name by a field of that very
// name or by an unqualified field of its name after the first dot.
namespace {

// The control characters in front keep the kinds of keys apart, so that one hash can hold a name
// several times, once for each kind.
const QChar kAsked(u'\x01');
const QChar kPlainSought(u'\x02');
const QChar kQualifiedField(u'\x03');
const QChar kPlainField(u'\x04');
// A mark without a field: its presence says that the index of the field names has been built.
const QString kIndexed = QStringLiteral("\x05");
// Also a mark: present when at least one field name still holds an " AS ", which makes the slow
// scan in FindField necessary.
const QString kAliased = QStringLiteral("\x06");

}  // namespace

// Answers from a cache and calls FindField only for a name not asked before. The name is the key
// just as it was given, so "NR" and "nr desc" are two entries with the same field.
TTADBField* TDbRecord::FieldByName(const QString& AName) const {
  // The shared table gives a field number, with -1 for a name that is not there; a miss is kept
  // too, so asking again costs no scan.
  if (FShapeNames) {
    if (const auto it = FShapeNames->constFind(AName); it != FShapeNames->cend())
      return *it < 0 ? nullptr : FFields[size_t(*it)].get();
    TTADBField* found = FindField(AName);
    int number = -1;
    for (size_t i = 0; found && i < FFields.size(); ++i)
      if (FFields[i].get() == found) number = int(i);
    // The table is shared, so this also empties it for the other records, which simply look their
    // names up again.
    if (FShapeNames->size() >= 4096) FShapeNames->clear();
    FShapeNames->insert(AName, number);
    return found;
  }
  if (const auto it = FFieldsByName.constFind(kAsked + AName); it != FFieldsByName.cend()) return *it;
  TTADBField* found = FindField(AName);
  // This drops the index and its kIndexed mark along with the answers, so the next FindField
  // builds it anew. It must come after FindField, which has just used the index.
  if (FFieldsByName.size() >= 4096) FFieldsByName.clear();
  FFieldsByName.insert(kAsked + AName, found);
  return found;
}

TTADBField* TDbRecord::FindField(const QString& AName) const {
  // The index is built at the first look-up that needs it, so a record whose names are all
  // answered by the shared table never pays for it.
  if (!FFieldsByName.contains(kIndexed)) {
    FFieldsByName.insert(kIndexed, nullptr);
    // From the last field to the first: the insert of an earlier field
    // replaces that of a later one, so each key names the first in order.
    for (auto f = FFields.rbegin(); f != FFields.rend(); ++f) {
      const QString& name = (*f)->FieldName;
      if (name.contains(u'.')) {
        FFieldsByName.insert(kPlainSought + AfterFirstDot(name), f->get());
        FFieldsByName.insert(kQualifiedField + name, f->get());
      } else {
        FFieldsByName.insert(kPlainSought + name, f->get());
        FFieldsByName.insert(kPlainField + name, f->get());
      }
      if (UpperCasePL(name).contains(QLatin1String(" AS "))) FFieldsByName.insert(kAliased, nullptr);
    }
  }
  QString sought = AName;
  // A sort direction behind the name is ignored, so an ORDER BY item can be looked up as it
  // stands: "t.nr desc" is sought as "T.NR".
  sought.replace(QLatin1String(" DESC"), QString(), Qt::CaseInsensitive);
  sought.replace(QLatin1String(" ASC"), QString(), Qt::CaseInsensitive);
  // Only the sought name is brought to upper case; the field names are indexed as spelt, so a
  // field has to be named in upper case to be found.
  sought = UpperCasePL(Trim(sought));
  if (!sought.contains(u'.')) {
    if (TTADBField* f = FFieldsByName.value(kPlainSought + sought)) return f;
  } else {
    TTADBField* qualified = FFieldsByName.value(kQualifiedField + sought);
    TTADBField* plain = FFieldsByName.value(kPlainField + AfterFirstDot(sought));
    // A sought "T.NR" can meet both a field "T.NR" and a field "NR"; the one that stands first in
    // the record wins, as in a plain scan from the start.
    if (qualified && plain) {
      for (const auto& f : FFields)
        if (f.get() == qualified || f.get() == plain) return f.get();
    }
    if (qualified) return qualified;
    if (plain) return plain;
  }
  // Only the field names can still hold an alias.
  if (!sought.contains(QLatin1String(" AS ")) && !FFieldsByName.contains(kAliased)) return nullptr;
  // Both names are cut down to their alias before they are compared: a sought "NR" finds the field
  // "T.ID AS NR", which the index knows only by its full text.
  const QString s2 = ReduceAs(sought);
  for (const auto& f : FFields)
    if (NamesEqual(s2, ReduceAs(f->FieldName))) return f.get();
  return nullptr;
}

TTADBField* TDbRecord::FieldByNumber(int ANumber) const {
  if (ANumber < 0 || ANumber >= Count()) {
    Err(QStringLiteral("(TDbRecord.FieldByNumber) Numer pola poza zakresem"));
    return nullptr;
  }
  return FFields[size_t(ANumber)].get();
}

// Letter case does not count, but blanks do: a caller with untrimmed text has to trim it first.
bool TDbRecord::IsNullLiteral(const QString& AValue) { return AValue.compare(kNull, Qt::CaseInsensitive) == 0; }

// ----------------------------------------------------------------------- values

QString TDbRecord::GetValue(const QString& AName) const {
  const QStringList names = AName.contains(u',') ? SplitSQLFields(AName) : QStringList{AName};
  if (names.size() <= 1) {
    const TTADBField* f = FieldByName(AName);
    // A missing field gives this marker text and no message, so a caller that needs to know has to
    // ask FieldByName.
    if (!f) return QStringLiteral("(NO FIELD:") + AName + u')';
    const QString v = f->Value();
    // For a single field a null reads as an empty text, so the two cannot be told apart here.
    return IsNullLiteral(v) ? QString() : v;
  }
  QString r;
  for (const QString& n : names) {
    const TTADBField* f = FieldByName(n);
    if (!f) {
      r = QStringLiteral("(NO FIELD:") + AName + u')';
      continue;
    }
    // Each value is closed by the separator, the last one too, and a null stays the word NULL in
    // this form.
    r += f->Value() + APTokens::Field;
  }
  return r;
}

// The line ends are removed without a blank in their place, so the last word of a line joins the
// first of the next.
QString TDbRecord::GetValueOneLine(const QString& AName) const {
  return GetValue(AName).remove(QStringLiteral("\r\n"));
}

void TDbRecord::SetValue(const QString& AName, const QString& AValue) {
  const QStringList names = AName.contains(u',') ? SplitSQLFields(AName) : QStringList{AName};
  const QString missing = QStringLiteral("(TDbRecord.SetValue) W DBRecord nie znaleziono pola ");
  if (names.size() <= 1) {
    if (TTADBField* f = FieldByName(AName)) f->SetValue(AValue);
    else Err(missing + AName);
    return;
  }
  // The added separator closes the last value, so the loop finds one behind each value, an empty
  // one included. Text from GetValue, which already ends in a separator, fits as well, since
  // surplus values are left over unread.
  QString rest = AValue + APTokens::Field;
  for (const QString& n : names) {
    const qsizetype p = rest.indexOf(APTokens::Field);
    // With fewer values than names the remaining fields keep what they have.
    if (p < 0) break;
    const QString v = rest.left(p);
    rest.remove(0, p + APTokens::Field.size());
    if (TTADBField* f = FieldByName(n)) f->SetValue(v);
    else Err(missing + n);
  }
}

QString TDbRecord::GetAsString(const QString& AName) const { return Trim(GetValue(AName)); }
// A null reads as empty text and a missing field as the marker of GetValue, so both end in the
// fallback value 0.
int TDbRecord::GetAsInteger(const QString& AName) const { return StrAsIntDef(Trim(GetValue(AName)), 0); }
double TDbRecord::GetAsFloat(const QString& AName) const { return DBStrToFloatDef(GetValue(AName), 0); }
TDateTime TDbRecord::GetAsDate(const QString& AName) const { return DBStrToDateDef(GetValue(AName), TDateTime(0)); }
TDateTime TDbRecord::GetAsDateTime(const QString& AName) const {
  return DBStrToDateTimeDef(GetValue(AName), TDateTime(0));
}
bool TDbRecord::GetAsBoolean(const QString& AName) const { return AP::DBToBool(GetValue(AName)); }
// The typed setters all go through SetValue, so the field is marked only if the text made from the
// value differs from the one it holds.
void TDbRecord::SetAsInteger(const QString& AName, int AValue) { SetValue(AName, IntToStr(AValue)); }
void TDbRecord::SetAsFloat(const QString& AName, double AValue) { SetValue(AName, FloatToStr(AValue)); }
void TDbRecord::SetAsDate(const QString& AName, TDateTime AValue) { SetValue(AName, SQLDate(AValue)); }
void TDbRecord::SetAsBoolean(const QString& AName, bool AValue) { SetValue(AName, AP::BoolToDB(AValue)); }

bool TDbRecord::GetModified(const QString& AName) const {
  if (const TTADBField* f = FieldByName(AName)) return f->Modified();
  Err(QStringLiteral("(TDbRecord.GetModified) W DBRecord nie znaleziono pola ") + AName);
  return false;
}

void TDbRecord::SetNeedUpdate(const QString& AName, bool AValue) {
  if (TTADBField* f = FieldByName(AName)) {
    // Both flags change together, because NeedUpdate is true when either is set. Clearing the
    // modified flag also brings Value back to the start value, so a pending edit is given up.
    f->SetModified(AValue);
    f->SetOblig(AValue);
  } else {
    Err(QStringLiteral("(TDbRecord.SetNeedUpdate) W DBRecord nie znaleziono pola ") + AName);
  }
}

namespace {
// These columns go out although nobody marked them: the creation pair with an INSERT, the change
// pair with an UPDATE. Their values are those TTADBField::Value makes up.
bool AuditWritten(TAEWinType AMode, const QString& AName) {
  if (AMode == wtAdd) return AName == kCreateTime || AName == kCreateUser;
  if (AMode == wtEdit) return AName == kChangeTime || AName == kChangeUser;
  return false;
}
}  // namespace

bool TDbRecord::GetNeedUpdate(const QString& AName) const {
  const TTADBField* f = FieldByName(AName);
  const bool own = f && f->NeedUpdate();
  if (FSQLWriteType == wtNone) {
    Err(WriteModeMessage());
    return own;
  }
  return own || AuditWritten(FSQLWriteType, AName);
}

void TDbRecord::UpdateValue(const QString& AFieldName, const QString& ANewValue) {
  TTADBField* f = FieldByName(AFieldName);
  if (!f) return;
  // The text #@#@ asks to keep the current value, which turns a pending edit into the new start
  // value.
  const QString v = ANewValue == QLatin1String("#@#@") ? GetValue(AFieldName) : ANewValue;
  // The value is treated as if it had just been read: all three texts agree and nothing is left to
  // write unless the field is obligatory.
  f->SetEachValue(v);
  f->SetModified(false);
}

void TDbRecord::ResetValue(const QString& AFieldName) {
  TTADBField* f = FieldByName(AFieldName);
  if (!f) return;
  // CompareWithDB refreshes ValueInDB as well, so this value can be newer than the one the editing
  // began with.
  f->StartValue = f->ValueInDB;
  f->NewValue = f->ValueInDB;
  f->SetModified(false);
}

// Takes the values over as edits, through SetValue: only fields whose value differs get marked,
// and fields the source lacks stay as they are.
void TDbRecord::CopyFieldsFrom(const TDbRecord* ASource) {
  if (!ASource) return;
  for (const auto& f : FFields)
    if (const TTADBField* s = ASource->FieldByName(f->FieldName)) f->SetValue(s->Value());
}

QString TDbRecord::SQLObligFields() const {
  QStringList r;
  for (const auto& f : FFields)
    if (f->Oblig()) r << f->FieldName;
  return r.join(u',');
}

void TDbRecord::SetSQLObligFields(const QString& AValue) {
  if (FFields.empty()) return;
  // The new list replaces the old one, so all flags are cleared first. Names that are not found
  // are passed over.
  for (const auto& f : FFields) f->SetOblig(false);
  for (const QString& n : AValue.split(u',', Qt::SkipEmptyParts))
    if (TTADBField* f = FieldByName(n)) f->SetOblig(true);
}

QString TDbRecord::SQLFieldsNames() const {
  QStringList r;
  for (const auto& f : FFields) r << f->FieldName;
  return r.join(u',');
}

namespace {
// Wider than IsNullLiteral: blanks round the word and a NULL in quotes count as null too.
bool CountsAsNull(const QString& AValue) {
  const QString v = Trim(AValue).toUpper();
  return v == kNull || v == QLatin1String("'NULL'");
}
}  // namespace

QString TDbRecord::SQLFieldsNamesNN() const {
  QStringList r;
  for (const auto& f : FFields)
    if (!CountsAsNull(f->Value())) r << f->FieldName;
  return r.join(u',');
}

// Has to skip the same fields as SQLFieldsNamesNN, or the values would no longer stand under their
// names.
QString TDbRecord::SQLFieldsValuesNN() const {
  QStringList r;
  for (const auto& f : FFields)
    if (!CountsAsNull(f->Value())) r << u'\'' + f->ValueSQL() + u'\'';
  return r.join(u',');
}

// --------------------------------------------------------------- written lists

bool TDbRecord::SameStoredValue(const QString& A, const QString& B) {
  const QString a = Trim(A);
  const QString b = Trim(B);
  if (a == b) return true;
  // Empty text and NULL count as the same stored value, so clearing a field that was null is no
  // change.
  const bool aNull = a.isEmpty() || IsNullLiteral(a);
  const bool bNull = b.isEmpty() || IsNullLiteral(b);
  // With one side null the answer is settled, and the number and date comparisons below see real
  // values only.
  if (aNull || bNull) return aNull && bNull;
  // The form of a value is no change: "1,50" equals "1.5" here, and "2020-01-02 00:00" equals
  // "2020-01-02" below.
  if (NumberWithoutTrailingZeros(a) == NumberWithoutTrailingZeros(b)) return true;
  return WithoutZeroTime(a) == WithoutZeroTime(b);
}

bool TDbRecord::WritesField(const TTADBField& AField) const {
  if (!AField.NeedUpdate()) return false;
  // An obligatory field and a marked field of the vector the data rights
  // check a write by go out with every write, changed or not: a restricted
  // user's UPDATE without the whole vector is refused.
  if (FSQLWriteType != wtEdit || AField.FooterField() || AField.Oblig() || IsRightsVectorField(AField.FieldName))
    return true;
  // An edit that was put back, or that differs from the start value only in form, is left out of
  // the UPDATE.
  return !SameStoredValue(AField.Value(), AField.StartValue);
}

QString TDbRecord::NeedUpdateSet(const QString& AExcept) const {
  QStringList r;
  for (const auto& f : FFields) {
    if (!AExcept.isEmpty() && SameText(f->FieldName, AExcept)) continue;
    // The audit columns of the mode are asked for first, as they go out even when unmarked.
    if (!AuditWritten(FSQLWriteType, f->FieldName) && !WritesField(*f)) continue;
    const QString v = f->Value();
    // A null goes out without quotes; in quotes it would be stored as a word.
    r << f->FieldName + u'=' + (IsNullLiteral(v) ? kNull : SqlLiteral(v));
  }
  return r.join(u',');
}

// Gives the column list of an INSERT. NeedUpdateValues must skip the same fields in the same
// order, since the n-th value belongs to the n-th name; a change to the conditions here has to be
// made there too.
QString TDbRecord::NeedUpdateNames(const QString& AExcept) const {
  QStringList r;
  for (const auto& f : FFields) {
    if (!AExcept.isEmpty() && SameText(f->FieldName, AExcept)) continue;
    if (f->NeedUpdate() || AuditWritten(FSQLWriteType, f->FieldName)) r << f->FieldName;
  }
  return r.join(u',');
}

QString TDbRecord::NeedUpdateValues(const QString& AExcept) const {
  QStringList r;
  for (const auto& f : FFields) {
    if (!AExcept.isEmpty() && SameText(f->FieldName, AExcept)) continue;
    if (!f->NeedUpdate() && !AuditWritten(FSQLWriteType, f->FieldName)) continue;
    const QString v = f->Value();
    r << (IsNullLiteral(v) ? QStringLiteral("null") : SqlLiteral(v));
  }
  return r.join(u',');
}

// --------------------------------------------------------------------- marking

void TDbRecord::MarkForWrite(TTADBField& AField) const {
  // The audit columns of the other write mode are never written.
  switch (FSQLWriteType) {
    case wtAdd:
      // This can also take a mark back: a change column marked earlier is cleared in add mode. For
      // the others, Value answers NewValue once the flag is set, so NewValue must already hold
      // what is to be written.
      AField.SetModified(!(AField.FieldName == kChangeUser || AField.FieldName == kChangeTime));
      break;
    case wtEdit:
      AField.SetModified(!(AField.FieldName == kCreateUser || AField.FieldName == kCreateTime));
      break;
    case wtNone:
      Err(WriteModeMessage());
      break;
  }
}

void TDbRecord::MarkAllFields() {
  for (const auto& f : FFields) MarkForWrite(*f);
}

void TDbRecord::MarkFilledFields() {
  for (const auto& f : FFields) {
    QString v = f->Value();
    if (IsNullLiteral(v)) v.clear();
    // An empty date goes out as NULL, and setting it marks the field, so the test below lets it
    // through. A date that already is NULL is not changed by this and stays unmarked.
    if (f->FieldName.contains(QLatin1String("DATE")) && v.isEmpty()) f->SetValue(kNull);
    // An empty field is skipped only when nobody touched it; one that was emptied by an edit still
    // has to be written.
    if (Trim(v).isEmpty() && !f->Modified()) continue;
    MarkForWrite(*f);
  }
}

// Runs AFill as a trial: the value each field then has is noted and the field is put back as it
// was. DropUntouched later takes a field that shows its noted value again as not edited.
void TDbRecord::NoteUntouched(const std::function<void()>& AFill) {
  struct TWas {
    QString NewValue;
    bool Modified;
  };
  std::vector<TWas> was;
  was.reserve(FFields.size());
  // The states are kept by position, so AFill must not add or remove fields.
  for (const auto& f : FFields) was.push_back({f->NewValue, f->Modified()});
  FUntouched.clear();
  if (AFill) AFill();
  for (size_t i = 0; i < FFields.size(); ++i) {
    TTADBField& f = *FFields[i];
    // Footer fields are not noted, because their value is made up at each call and says nothing
    // about an edit.
    if (!f.FooterField()) FUntouched.insert(&f, f.Value());
    f.NewValue = was[i].NewValue;
    f.SetModified(was[i].Modified);
  }
}

void TDbRecord::DropUntouched() {
  for (const auto& f : FFields) {
    const auto it = FUntouched.constFind(f.get());
    // With a start value "1.5" that the trial turned into "1,50", a later "1,50" is no edit, and
    // the field goes back to "1.5". Any other value stays marked.
    if (it == FUntouched.cend() || !f->Modified() || f->Value() != *it) continue;
    // NewValue goes back too, or a later mark would make Value answer with the dropped text.
    f->NewValue = f->StartValue;
    f->SetModified(false);
  }
}

void TDbRecord::SetAllValid() {
  for (const auto& f : FFields) f->SetValid(true);
}

void TDbRecord::FillRecordFooter(TAEWinType AWriteType) {
  if (AWriteType == wtNone) return;
  const QString user = AWriteType == wtAdd ? kCreateUser : kChangeUser;
  const QString time = AWriteType == wtAdd ? kCreateTime : kChangeTime;
  // SetValue reports a field it cannot find, so a record without these columns gets a message for
  // each of them.
  SetValue(user, LoggedUserCode());
  SetValue(time, SQLDateTime(Now()));
}

void TDbRecord::UpdateValuesAfterUPDATE() {
  for (const auto& f : FFields) {
    // The start value must be taken before the mark is cleared, because Value answers NewValue
    // only while the field is modified. The next edit is then measured against what was just
    // written.
    if (f->NeedUpdate() || AuditWritten(FSQLWriteType, f->FieldName)) f->StartValue = f->Value();
    f->SetModified(false);
  }
}

// ------------------------------------------------------------- reading, writing

bool TDbRecord::AssignRowFromReply(QString& AReply, bool ADBOnly) {
  // AReply: the body after the status field; the first row is used.
  const qsizetype end = AReply.indexOf(APTokens::Row);
  // Without a row end the reply holds no row, which is how a caller learns that the record was not
  // found.
  if (end < 0) return false;
  const QStringView row = QStringView(AReply).left(end);
  QStringList values;
  values.reserve(Count());
  qsizetype pos = 0;
  while (values.size() < Count()) {
    const qsizetype p = row.indexOf(APTokens::Field, pos);
    if (p < 0) break;
    const QString v = row.mid(pos, p - pos).toString();
    // A null in any letter case is brought to one spelling, so later comparisons of the plain
    // texts match.
    values << (IsNullLiteral(v) ? kNull : v);
    pos = p + APTokens::Field.size();
  }
  // All fields or none: the values are gathered first, so a row that is too short leaves the
  // record untouched.
  if (values.size() < Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    TTADBField& f = *FFields[size_t(i)];
    if (ADBOnly) {
      // For the check before a write only this value is renewed; the start values and the edits
      // must stay to be compared with it.
      f.ValueInDB = values[i];
    } else {
      f.SetEachValue(values[i]);
      f.SetValid(true);
    }
  }
  return true;
}

bool TDbRecord::ReadFromTable(const QString& AKey, const QString& ASort) {
  // Mode and key are set before the query, so they hold even if no row comes back.
  FSQLWriteType = wtEdit;
  FKey = AKey;
  int rows = 0;
  // The columns are asked for in the order of the fields, and AssignRowFromReply relies on that,
  // as it assigns by position.
  QString reply = SendSELECT(QStringLiteral("ID00280002"), rows, 1, qoForward, SQLFieldsNames(), FTable, AKey,
                             QString(), ASort);
  if (!IsResultOK(reply)) return false;
  return AssignRowFromReply(reply, false);
}

// A true result says only that the comparison could be made; what it found is left in the valid
// flag of each field, where ValidateData reads it.
bool TDbRecord::CompareWithDB(const QString& AutoIDName) {
  if (FTable.isEmpty() || (FKey.isEmpty() && FSQLWriteType != wtAdd)) {
    Err(QStringLiteral("(TDbRecord.ValidateData) Sprawdzanie rekordu przed jego odczytaniem z tabeli !") +
        Format(QStringLiteral("FTable: %s, FKey: %s"), {FTable, FKey}));
    return false;
  }
  if (FKey.isEmpty()) {
    // A row not yet stored has nothing to be compared with.
    SetAllValid();
    return true;
  }
  // The row compared is the edited one: where its key is held by more than
  // one row (a data error, which a key change refuses), the first row the
  // database gives could be another record's.
  QString where = FKey;
  if (!AutoIDName.isEmpty())
    if (const TTADBField* id = FieldByName(AutoIDName)) {
      bool whole = false;
      const qlonglong value = Trim(id->StartValue).toLongLong(&whole);
      // A key "NR=5" with ID as the numbering column and a start value of 12 gives "(NR=5) and
      // ID=12". The brackets keep a key with OR together. A value that is no whole number leaves
      // the key as it is.
      if (whole) where = QStringLiteral("(%1) and %2=%3").arg(FKey, AutoIDName).arg(value);
    }
  QString reply = SendSELECT_Short(QStringLiteral("ID00280001"), 1, SQLFieldsNames(), FTable, where);
  if (!IsResultOK(reply)) return false;
  if (!AssignRowFromReply(reply, true)) {
    Err(QStringLiteral("<b>UWAGA:</b> Na innym stanowisku usunięto rekord, który teraz był edytowany.||||"
                       "<rb>Twoje zmiany w danych edytowanego rekordu nie zostały zapisane!</rb>"));
    return false;
  }
  for (const auto& f : FFields) {
    if (f->FieldName == AutoIDName || f->FooterField()) {
      // A difference in the numbering column or in the footer is not taken as a conflict.
      f->SetValid(true);
      continue;
    }
    const QString sv = Trim(f->StartValue);
    const QString db = Trim(f->ValueInDB);
    // The texts may differ in form without a change by others: an empty start value matches a NULL
    // in the database, and numbers are compared by value.
    bool ok = sv == db || (sv.isEmpty() && IsNullLiteral(db)) || SameNumber(sv, db) ||
              (IsNullLiteral(sv) && IsNullLiteral(db));
    // Tried only where one side shows a zero time, so that a date with it and the same date
    // without it agree.
    if (!ok && (sv.contains(ZeroTimeText) || db.contains(ZeroTimeText)))
      ok = Trim(RemoveZeroTime(sv)) == Trim(RemoveZeroTime(db));
    f->SetValid(ok);
  }
  return true;
}

bool TDbRecord::ValidateData(const QString& AutoIDName) {
  if (!CompareWithDB(AutoIDName)) return false;
  for (const auto& f : FFields) {
    // A change made elsewhere matters only in a column this record would write, as the UPDATE
    // leaves the other columns alone. The first such field ends the check, so the message names
    // one field even if several differ.
    if (f->Valid() || !WritesField(*f)) continue;
    Err(Format(QStringLiteral("<b>UWAGA:</b> Na innym stanowisku zmieniono zawartość pola <bb>%s</bb>,||w tym "
                              "samym rekordzie który teraz był edytowany.||||Wartość w bazie danych: "
                              "\"<b>%s</b>\"||Wartość na początku edycji: \"<b>%s</b>\"||||<rb>Twoje zmiany w "
                              "danych edytowanego rekordu zostały zignorowane!</rb>"),
               {FieldCaption(f->FieldName), f->ValueInDB, f->StartValue}));
    // When the row can be read, each field takes the current value from the database, which
    // discards the edits as the message announces.
    ReadFromTable(FKey, QString());
    return false;
  }
  return true;
}

bool TDbRecord::CheckKeyForUpdate(const char* AWhere) {
  // A key of blanks counts as none, too.
  if (!Trim(FKey).isEmpty()) return true;
  Err(QStringLiteral("(TDbRecord.%1) Rekord nie ma klucza (Key): zapis zmieniłby wszystkie wiersze tabeli "
                     "%2, więc nie został wykonany!")
          .arg(QLatin1String(AWhere), FTable));
  FLastOpStatus = rosErrorMsg;
  return false;
}

bool TDbRecord::UpdateReplyOK(QString& AReply) {
  if (!IsResultOK(AReply)) return false;
  QString field;
  CutFirstFieldOnly(AReply, field);
  // The first field of the reply is read as the number of rows changed; 0, or a text that is no
  // number, means that the key no longer finds the row, which counts as a failure.
  if (StrAsIntDef(Trim(field), 0) > 0) return true;
  Err(QStringLiteral("<b>UWAGA:</b> Na innym stanowisku usunięto rekord, który teraz był edytowany.||||"
                     "<rb>Twoje zmiany w danych edytowanego rekordu nie zostały zapisane!</rb>"));
  return false;
}

bool TDbRecord::InsertUpdateRecord(const QString& AutoIDName, bool ADoValidation) {
  QString reply;
  switch (FSQLWriteType) {
    case wtNone:
      Err(WriteModeMessage());
      FLastOpStatus = rosErrorMsg;
      return false;
    case wtEdit: {
      if (!CheckKeyForUpdate("InsertUpdateRecord")) return false;
      // Nothing to write: nothing is sent, not even the check.
      const QString set = SQLNeedUpdateFields();
      if (set.isEmpty()) {
        FLastOpStatus = rosOK;
        return true;
      }
      // The SET text was built before this check, which is fine as long as ValidateData changes
      // values only when it fails.
      if (ADoValidation && !ValidateData(QString())) {
        FLastOpStatus = rosErrorMsg;
        return false;
      }
      reply = SQLUpdate(QStringLiteral("ID00280005"), FTable, set, FKey);
      if (!UpdateReplyOK(reply)) {
        FLastOpStatus = rosErrorMsg;
        return false;
      }
      break;
    }
    case wtAdd: {
      const QString id = AutoIDName.isEmpty() ? QStringLiteral("ID00280004") : QStringLiteral("ID00280003");
      // The numbering column is left out of both lists, so names and values still pair up.
      reply = SQLInsert(id, FTable, NeedUpdateNames(AutoIDName), NeedUpdateValues(AutoIDName));
      if (!IsResultOK(reply)) {
        FLastOpStatus = rosErrorMsg;
        return false;
      }
      break;
    }
  }
  // Reached only after a successful write; a failure returns earlier and keeps the marks, so the
  // same edits can be sent again. After an INSERT the record keeps its mode and is given no key
  // here.
  UpdateValuesAfterUPDATE();
  FLastOpStatus = rosOK;
  return true;
}

bool TDbRecord::InsertUpdateRecord_Ign(const QString& AutoIDName, bool ADoValidation) {
  // Has to be a named object: it lasts until the return and so covers both the check and the
  // write, whereas a temporary would be gone before the call.
  TBypassDataRightsScope bypass;
  return InsertUpdateRecord(AutoIDName, ADoValidation);
}

int TDbRecord::InsertUpdateRecord_GetID(bool ANoReturning, const QString& KeyColumn, bool ADoValidation) {
  switch (FSQLWriteType) {
    case wtEdit:
      // In edit mode the number is already in the record, so it is read from the field; -1 stands
      // for a failed write.
      return InsertUpdateRecord(QString(), ADoValidation) ? GetAsInteger(KeyColumn) : -1;
    case wtNone:
      Err(QStringLiteral("(TDbRecord.InsertUpdateRecord_GetID) ") + WriteModeMessage());
      return 0;
    case wtAdd:
      break;
  }
  const QString names = NeedUpdateNames(KeyColumn);
  const QString values = NeedUpdateValues(KeyColumn);
  const int r = ANoReturning ? SQLInsertGetID(FTable, names, values)
                             : SQLInsertReturning(FTable, names, values, KeyColumn);
  // A negative result is a failure, with -2 for a refusal by the access rights. On success the new
  // number is only returned and not put into the key column, so a caller that goes on using the
  // record has to set it.
  if (r >= 0) {
    UpdateValuesAfterUPDATE();
  } else if (r == -2) {
    FLastOpStatus = rosDBAccessViolation;
    if (DBAccessErrorHook) DBAccessErrorHook(2, FTable);
    else Err(PermissionErrorText(FTable));
  } else {
    Err(QStringLiteral("Niepowiodło się dodanie rekordu do bazy danych !"));
  }
  return r;
}

bool TDbRecord::UpdateRecordFields(const QString& AFields, bool ADoValidation) {
  // An INSERT needs its whole field list, so in add mode nothing is done and no message is shown.
  if (FSQLWriteType == wtAdd) return false;
  if (FSQLWriteType == wtNone) {
    Err(WriteModeMessage());
    FLastOpStatus = rosErrorMsg;
    return false;
  }
  if (!CheckKeyForUpdate("UpdateRecordFields")) return false;
  if (SQLNeedUpdateFields().isEmpty()) {
    FLastOpStatus = rosOK;
    return true;
  }
  // The check covers all fields due for writing, not just those in AFields: a conflict in another
  // edited field stops this write too.
  if (ADoValidation && !ValidateData(QString())) {
    FLastOpStatus = rosErrorMsg;
    return false;
  }
  QStringList set;
  std::vector<TTADBField*> written;
  for (const QString& n : SplitSQLFields(AFields)) {
    TTADBField* f = FieldByName(n);
    if (!f) {
      Err(QStringLiteral("(TDbRecord.UpdateRecordFields) W DBRecord nie znaleziono pola ") + n);
      FLastOpStatus = rosErrorMsg;
      // An unknown name ends the call before anything is sent, so there is no partial write.
      return false;
    }
    // The second test matters for an unmarked audit column named in AFields: its value is made up,
    // NOW for instance, and so differs from the start value. Audit columns that AFields does not
    // name are not added here.
    if (!WritesField(*f) && SameStoredValue(f->Value(), f->StartValue)) continue;
    const QString v = f->Value();
    set << f->FieldName + u'=' + (IsNullLiteral(v) ? kNull : SqlLiteral(v));
    written.push_back(f);
  }
  if (set.isEmpty()) {
    FLastOpStatus = rosOK;
    return true;
  }
  QString reply = SQLUpdate(QStringLiteral("ID00280005"), FTable, set.join(u','), FKey);
  if (!UpdateReplyOK(reply)) {
    FLastOpStatus = rosErrorMsg;
    return false;
  }
  // Only the written fields are saved; other edits stay marked.
  for (TTADBField* f : written) {
    f->StartValue = f->Value();
    f->SetModified(false);
  }
  FLastOpStatus = rosOK;
  return true;
}

// Writes without asking ValidateData, so a change made elsewhere to the same columns is replaced
// without a message.
bool TDbRecord::Overwrite() {
  if (!CheckKeyForUpdate("Overwrite")) return false;
  const QString set = SQLNeedUpdateFields();
  if (set.isEmpty()) {
    FLastOpStatus = rosOK;
    return true;
  }
  QString reply = SQLUpdate(QStringLiteral("ID00280006"), FTable, set, FKey);
  // An empty reply is taken as a refusal by the access rights and has to be caught before
  // UpdateReplyOK, which would treat it as an ordinary failure.
  if (reply.isEmpty()) {
    FLastOpStatus = rosDBAccessViolation;
    if (DBAccessErrorHook) DBAccessErrorHook(0, FTable);
    else Err(PermissionErrorText(FTable));
    return false;
  }
  if (!UpdateReplyOK(reply)) {
    FLastOpStatus = rosErrorMsg;
    return false;
  }
  UpdateValuesAfterUPDATE();
  FLastOpStatus = rosOK;
  return true;
}

// Sends no write itself, but in edit mode the check still queries the database and, on a conflict,
// reads the record anew. An empty text can mean a failed check as well as nothing to write.
QString TDbRecord::GetInsertUpdateSQL(const QString& AutoIDName) {
  switch (FSQLWriteType) {
    case wtAdd:
      return QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
          .arg(FTable, NeedUpdateNames(AutoIDName), NeedUpdateValues(AutoIDName));
    case wtEdit: {
      if (!CheckKeyForUpdate("GetInsertUpdateSQL")) return QString();
      if (!ValidateData(QString())) return QString();
      const QString set = SQLNeedUpdateFields();
      if (set.isEmpty()) return QString();
      return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(FTable, set, FKey);
    }
    case wtNone:
      Err(WriteModeMessage());
      break;
  }
  return QString();
}

// ------------------------------------------------------------ snapshot and dump

bool TDbRecord::StoreFields(const QString& AFieldNames) {
  // Gathered aside first, so that an unknown name leaves an earlier snapshot in place.
  auto stored = std::make_unique<TStored>();
  for (const QString& n : SplitSQLFields(AFieldNames)) {
    const TTADBField* f = FieldByName(n);
    if (!f) {
      Err(QStringLiteral("(TDbRecord.StoreFields) W DBRecord nie znaleziono pola ") + n);
      return false;
    }
    stored->Names << n;
    // Taken from the field and not through GetValue, so a null is kept as NULL and does not come
    // back as empty text.
    stored->Values << f->Value();
  }
  FStored = std::move(stored);
  return true;
}

void TDbRecord::RestoreFields() {
  if (!FStored) {
    Err(QStringLiteral("(TDbRecord.RestoreFields) Nie wykonano wcześniej metody StoreFields !"));
    return;
  }
  // The snapshot serves once: it is moved out here, and a second call without a new StoreFields
  // ends in the message above.
  const std::unique_ptr<TStored> stored = std::move(FStored);
  // Only values come back, not flags: a field that has changed since is set through SetValue and
  // counts as modified. A field removed in the meantime is passed over.
  for (int i = 0; i < stored->Names.size(); ++i)
    if (TTADBField* f = FieldByName(stored->Names[i])) f->SetValue(stored->Values[i]);
}

bool TDbRecord::SaveToFile(const QString& AFileName) const {
  QString text = QStringLiteral("SQLKey=") + FKey + QStringLiteral("\r\n(*") + QString(82, u'-') +
                 QStringLiteral("*)\r\n");
  // The values go through GetValue, so a null shows as empty in the dump.
  for (const auto& f : FFields) text += f->FieldName + QStringLiteral(" = ") + GetValue(f->FieldName) + "\r\n";
  QFile file(AFileName);
  const QByteArray bytes = ToAnsi(text);
  // A file that takes only part of the bytes counts as a failure, the same as one that cannot be
  // opened.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    Err(QStringLiteral("(TDbRecord.SaveToFile) Nie powiódł się zapis do pliku: ") + AFileName);
    return false;
  }
  return true;
}
