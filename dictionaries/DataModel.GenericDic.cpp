/*
 * Implements dictionaries whose columns are described at run time: a descriptor lists the columns,
 * entries keep their values under lower-case column names, and the dictionary finds, sorts and
 * prints the entries. It owns them, keyed by their "cd" value. Read lookups that match nothing
 * answer with an empty entry built from the column defaults. The sorted list and that empty entry
 * are made on demand and dropped by AddEntry, so pointers to the empty entry must not be kept
 * across an AddEntry.
 */
#include "dictionaries/DataModel.GenericDic.h"

#include <algorithm>

namespace {

const std::pair<TDicFieldType, const char*> kTypeNames[] = {
    {dftString, "STRING"},     {dftBoolean, "BOOLEAN"}, {dftInteger, "INTEGER"},      {dftFloat, "FLOAT"},
    {dftDateTime, "DATETIME"}, {dftDate, "DATE"},       {dftDictionary, "DICTIONARY"}};

// Changes a to z and nothing else, so Polish letters keep their case: a search for "ł" in
// GetByNamePart does not find "Ł".
QString AsciiUpper(const QString& AText) {
  QString out = AText;
  for (QChar& c : out)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return out;
}

// A static inside a function is built on first use, so SetDicClock also works during the start-up
// initialization of other source files, whatever their order.
std::function<TDateTime()>& ClockSlot() {
  static std::function<TDateTime()> clock;
  return clock;
}

// For CD and IDX, where an unreadable value counts as 0; GetInt throws on the same text.
int LenientInt(const QVariant& AValue) {
  bool ok = false;
  const int v = AValue.toString().trimmed().toInt(&ok);
  return ok ? v : 0;
}

[[noreturn]] void ConversionFailed(const QString& AName, const char* AType) {
  throw EConvertError(QStringLiteral("Wartość kolumny %1 nie jest typu %2").arg(AName, QLatin1String(AType)));
}

}  // namespace

// Setting an empty function removes the clock, and DicNow falls back to Now().
void SetDicClock(std::function<TDateTime()> AClock) { ClockSlot() = std::move(AClock); }

TDateTime DicNow() { return ClockSlot() ? ClockSlot()() : Now(); }

// ASCII case does not matter, and an unknown name falls back to text: "integer" gives dftInteger,
// "money" gives dftString.
TDicFieldType DicTypeConverter::StringToDicType(const QString& AText) {
  const QString upper = AsciiUpper(AText);
  for (const auto& [type, name] : kTypeNames)
    if (upper == QLatin1String(name)) return type;
  return dftString;
}

QString DicTypeConverter::DicTypeToString(TDicFieldType AType) {
  for (const auto& [type, name] : kTypeNames)
    if (type == AType) return QLatin1String(name);
  return QStringLiteral("STRING");
}

// Column and value maps are keyed by this form, so "NME" and "nme" are one column. A key stored in
// another form would not be found by the lookups.
QString DicColumnName(const QString& AName) {
  QString out = AName;
  for (QChar& c : out)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  return out;
}

TDicColumn::TDicColumn(const QString& AName) : FName(DicColumnName(AName)) {}

const TDicDefaults& DicDefaultColumns() {
  // Built once on the first call. The map holds pointers, so a standard column reached through one
  // descriptor is the same object in the others.
  static const TDicDefaults defaults = [] {
    struct TRow {
      const char* Name;
      int IDX;
      const char* Label;
      const char* Short;
      bool Required;
      TDicFieldType Type;
      QVariant Default;
      int MaxLength;
    };
    const TRow rows[] = {
        {"cd", 1, "Kod", "Kod", true, dftInteger, QVariant(0), 0},
        {"idx", 2, "Kolejność", "Kol.", true, dftInteger, QVariant(0), 0},
        {"nme", 3, "Nazwa", "Naz.", true, dftString, QVariant(QString()), 350},
        {"nme_en", 4, "Nazwa ang.", "Naz. ang", false, dftString, QVariant(QString()), 350},
        {"sht", 5, "Skrót", "Skr.", true, dftString, QVariant(QString()), 20},
        {"arc", 6, "Archiwalny", "Arc.", true, dftBoolean, QVariant(false), 0},
    };
    TDicDefaults map;
    for (const TRow& r : rows) {
      auto c = std::make_shared<TDicColumn>(QString::fromLatin1(r.Name));
      c->IDX = r.IDX;
      // Labels contain Polish letters and need fromUtf8; the column names are plain ASCII.
      c->ColLabel = QString::fromUtf8(r.Label);
      c->ColLabelSht = QString::fromUtf8(r.Short);
      c->Required = r.Required;
      c->ColType = r.Type;
      c->Default = r.Default;
      c->MaxLength = r.MaxLength;
      map.emplace(c->Name(), c);
    }
    return map;
  }();
  return defaults;
}

bool IsDefaultDicColumn(const QString& AName) { return DicDefaultColumns().count(DicColumnName(AName)) > 0; }

TDicDescriptor::TDicDescriptor() : Defaults(DicDefaultColumns()) {}

const std::vector<TDicColumnPtr>& TDicDescriptor::Columns() {
  // The standard columns are merged in and the list is sorted on the first call alone; later calls
  // return it as it stands.
  if (!FColumnsTaken) {
    FColumnsTaken = true;
    for (const auto& [name, column] : Defaults) FColumns.push_back(column);
    // On an equal IDX a standard column comes before an extra one.
    const auto extra = [](const TDicColumnPtr& c) { return c->ID != 0; };
    // A standard "nme" and an extra column that both have IDX 3 come out as "nme", then the extra
    // one, then "nme_en" with IDX 4.
    std::stable_sort(FColumns.begin(), FColumns.end(), [&extra](const TDicColumnPtr& a, const TDicColumnPtr& b) {
      return a->IDX != b->IDX ? a->IDX < b->IDX : !extra(a) && extra(b);
    });
  }
  return FColumns;
}

// ------------------------------------------------------------------ entries

const QVariant& TDicEntry::Value(const QString& AName) const {
  const auto it = FValues.find(DicColumnName(AName));
  // A column that was not set raises an error instead of giving its default, which is why CD and
  // IDX ask count first.
  if (it == FValues.end()) throw EListError(QStringLiteral("Nie znaleziono kolumny: ") + AName);
  return it->second;
}

bool TDicEntry::Has(const QString& AName) const {
  const QString name = DicColumnName(AName);
  return FValues.count(name) > 0 || FJoined.count(name) > 0;
}

int TDicEntry::CD() const { return FValues.count(QStringLiteral("cd")) ? LenientInt(Value(QStringLiteral("cd"))) : 0; }

int TDicEntry::IDX() const {
  return FValues.count(QStringLiteral("idx")) ? LenientInt(Value(QStringLiteral("idx"))) : 0;
}

int TDicEntry::GetInt(const QString& AName) const {
  const QVariant& v = Value(AName);
  // A bool has to be taken directly, since its text "true" is no number. Other types go through
  // their text: " 12 " gives 12, while "5.5" and an empty text throw.
  if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool) return v.toInt();
  bool ok = false;
  const int n = v.toString().trimmed().toInt(&ok);
  if (!ok) ConversionFailed(AName, "Integer");
  return n;
}

QString TDicEntry::GetString(const QString& AName) const {
  const QVariant& v = Value(AName);
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return v.toString();
}

float TDicEntry::GetSingle(const QString& AName) const {
  const QVariant& v = Value(AName);
  bool ok = false;
  // toFloat expects a point, so the comma is swapped first and "4,5" gives 4.5.
  const float f = v.toString().trimmed().replace(u',', u'.').toFloat(&ok);
  if (!ok) ConversionFailed(AName, "Single");
  return f;
}

TDateTime TDicEntry::GetDate(const QString& AName) const {
  const QString text = Value(AName).toString().trimmed();
  // A number is tried first and taken as a count of days with the time as fraction: "45000,25" is
  // day 45000 at 6:00. Text with dashes is no number and goes on to the formats, each of which
  // must fit the whole text.
  bool ok = false;
  const double days = QString(text).replace(u',', u'.').toDouble(&ok);
  if (ok) return TDateTime(days);
  for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
    const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
    if (dt.isValid()) return TDateTime::FromQDateTime(dt);
  }
  ConversionFailed(AName, "TDateTime");
}

bool TDicEntry::GetBool(const QString& AName) const {
  const QVariant& v = Value(AName);
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  const QString text = v.toString();
  // For values that are not bool the first letter decides: "T", "true" and "tak" are true, "1" and
  // an empty text are false.
  return !text.isEmpty() && text[0].toUpper() == u'T';
}

const TDicEntry* TDicEntry::GetEntry(const QString& AName) const {
  const auto it = FJoined.find(DicColumnName(AName));
  // Covers both a column that was not joined and one joined with a null entry, so callers get a
  // usable pointer or an exception.
  if (it == FJoined.end() || !it->second.Entry) throw EInvalidOperation(QStringLiteral("Obiekt nie istnieje"));
  return it->second.Entry;
}

void TDicEntry::AddField(const QString& AName, const QVariant& AValue) {
  const QString name = DicColumnName(AName);
  // A plain value ends an earlier join; otherwise GetEntry would still answer with the old entry.
  FJoined.erase(name);
  FValues[name] = AValue;
}

void TDicEntry::JoinEntry(const QString& AName, std::shared_ptr<const TGenericDic> ADic, const TDicEntry* AEntry) {
  const QString name = DicColumnName(AName);
  // The shared pointer is stored beside the raw one to keep the joined dictionary, and the entry
  // it owns, alive. AEntry must therefore belong to ADic.
  FJoined[name] = TJoined{std::move(ADic), AEntry};
  // The code stays readable as text, as the lists show it.
  FValues[name] = AEntry ? QVariant(QString::number(AEntry->CD())) : QVariant(QString());
}

// --------------------------------------------------------------- dictionary

TGenericDic::TGenericDic(std::unique_ptr<TDicDescriptor> ADescriptor) : FDescriptor(std::move(ADescriptor)) {
  // Checked once here, because the other methods use the descriptor without a test.
  if (!FDescriptor) throw EArgumentException(QStringLiteral("Argument Error"));
}

void TGenericDic::AddEntry(std::unique_ptr<TDicEntry> AEntry) {
  if (!AEntry) return;
  // Read before the move, which leaves AEntry null. An entry with a code already present replaces
  // the former one and destroys it, so pointers to that one become invalid.
  const int cd = AEntry->CD();
  FEntries[cd] = std::move(AEntry);
  // The sorted list holds raw pointers into FEntries and may point to the entry just replaced.
  FEntriesSorted.clear();
  FSorted = false;
  FEmptyEntry.reset();
}

const TDicEntry* TGenericDic::GetEmptyEntry() const {
  if (!FEmptyEntry) {
    FEmptyEntry = std::make_unique<TDicEntry>();
    // With the standard columns this gives code 0, IDX 0, not archival and empty texts.
    for (const TDicColumnPtr& c : FDescriptor->Columns()) FEmptyEntry->AddField(c->Name(), c->Default);
  }
  return FEmptyEntry.get();
}

const TDicEntry* TGenericDic::GetByCD(int ACD) const {
  const auto it = FEntries.find(ACD);
  return it == FEntries.end() ? GetEmptyEntry() : it->second.get();
}

TDicEntry* TGenericDic::EditByCD(int ACD) {
  const auto it = FEntries.find(ACD);
  // Null instead of the empty entry, so that the entry shared by failed lookups is not handed out
  // for writing.
  return it == FEntries.end() ? nullptr : it->second.get();
}

const std::vector<const TDicEntry*>& TGenericDic::Entries() const {
  if (!FSorted) {
    FSorted = true;
    FEntriesSorted.clear();
    for (const auto& [cd, e] : FEntries) FEntriesSorted.push_back(e.get());
    std::stable_sort(FEntriesSorted.begin(), FEntriesSorted.end(),
                     [](const TDicEntry* a, const TDicEntry* b) { return a->IDX() < b->IDX(); });
  }
  return FEntriesSorted;
}

const TDicEntry* TGenericDic::GetByShort(const QString& AShort) const {
  // Exact and case-sensitive; among equal shortcuts the one with the lowest IDX wins.
  for (const TDicEntry* e : Entries())
    if (e->Short() == AShort) return e;
  return GetEmptyEntry();
}

const TDicEntry* TGenericDic::GetByNamePart(const QString& APattern, bool ABeginOnly) const {
  const QString pattern = AsciiUpper(APattern);
  for (const TDicEntry* e : Entries()) {
    // An empty pattern is found at position 0, so it yields the first entry in IDX order.
    const qsizetype pos = AsciiUpper(e->Name()).indexOf(pattern);
    if (ABeginOnly ? pos == 0 : pos >= 0) return e;
  }
  return GetEmptyEntry();
}

TDicChoices TGenericDic::GetChoices() const {
  const QString field = FDescriptor->DisplayField.isEmpty() ? QStringLiteral("nme") : FDescriptor->DisplayField;
  TDicChoices out;
  // Code 0 and archival entries are included here, unlike in Lines.
  for (const TDicEntry* e : Entries()) out.emplace_back(e->CD(), e->GetString(field));
  return out;
}

QString TGenericDic::Lines(const QString& AName, bool AArc) const {
  QString out;
  for (const TDicEntry* e : Entries()) {
    // Code 0 is left out so that GetFieldsZero can put it first without a duplicate.
    if (e->CD() == 0 || (e->Archival() && !AArc)) continue;
    out += e->GetString(AName) + QStringLiteral("\r\n");
  }
  return out;
}

QString TGenericDic::GetFields(const QString& AName, bool AArc) const {
  const QString out = Lines(AName, AArc);
  // Each entry adds at least a line end, so empty text means no entry qualified. One line of the
  // default then stands in: "0" for "cd", a blank line for "nme".
  return out.isEmpty() ? GetEmptyEntry()->GetString(AName) + QStringLiteral("\r\n") : out;
}

QString TGenericDic::GetFieldsZero(const QString& AName, bool AArc) const {
  // GetByCD falls back to the empty entry, so the leading line is there even without an entry of
  // code 0. Codes 0 and 3 give the lines "0" and "3" for "cd".
  return GetByCD(0)->GetString(AName) + QStringLiteral("\r\n") + Lines(AName, AArc);
}

bool TGenericDic::IsComplex() const {
  for (const TDicColumnPtr& c : FDescriptor->Columns())
    if (c->IsComplex()) return true;
  return false;
}
