/*
 * Reads configurable dictionaries from the G_ tables and hands them out by name, with columns that
 * refer to other dictionaries joined to the entries they point at. The builder reads the
 * descriptor first, because its ID selects the entries and its Defaults decide which extra fields
 * they get. BuildResolved then joins the references through the virtual GetByName, so a referenced
 * dictionary is cached, published or read anew by the rules of the manager in use. While that
 * recursion runs, FUnderConstruction holds the names being built, which ends cycles between
 * dictionaries.
 */
#include "dictionaries/DataModel.DicManager.h"

#include <QRegularExpression>

#include "dictionaries/DataModel.Publication.h"
#include "foundation/link/Cache.Redis.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"

namespace {

// Doubles single quotes so the text can stand inside an SQL literal: O'Neil becomes O''Neil.
QString Quoted(const QString& AText) { return QString(AText).replace(u'\'', QStringLiteral("''")); }

// Items between "#" exactly as they stand; an empty text is no item.
QStringList Items(const QString& AText) {
  // Splitting an empty QString would give one empty item, hence the test. Empty items inside a
  // text are kept, so "a##b" gives three items and positions still match those of the other lists.
  return AText.isEmpty() ? QStringList() : AText.split(u'#');
}

// Turns a value that IsNULL recognises into an empty text, so callers need to test only for empty.
QString Text(const TDbTable& ATable, const char* AName) {
  QString v = ATable.GetAsString(QLatin1String(AName));
  return IsNULL(v) ? QString() : v;
}

// Blanks around the number are accepted: " 12 " gives 12. Empty, non-numeric or overflowing text
// gives 0.
int IntOr0(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

bool IsDicIdentifier(const QString& AName) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  return re.match(AName).hasMatch();
}

// ------------------------------------------------------------------ builder

TGenericDicPtr TDicBuilder::Build(const QString& AName) {
  std::unique_ptr<TDicDescriptor> descriptor = BuildDescriptor(AName);
  // The entries must be built before the next line, which moves the descriptor away and leaves
  // this pointer null. For an unknown name this still runs, with the descriptor's ID of -1.
  auto entries = BuildEntries(*descriptor);
  auto dic = std::make_shared<TGenericDic>(std::move(descriptor));
  for (auto& e : entries) dic->AddEntry(std::move(e));
  return dic;
}

// Fetches the dictionary and its extra columns in one row: the plain fields as they are, each
// property of the extra columns as one "#" list. The lists are then split and matched by position,
// so item i of each describes the same column.
std::unique_ptr<TDicDescriptor> TDicBuilder::BuildDescriptor(const QString& AName) {
  auto descriptor = std::make_unique<TDicDescriptor>();
  IDatabase& db = TDatabase::Driver();
  const auto list = [&db](const char* AField) { return db.List(QLatin1String(AField), QStringLiteral("#")); };
  // The first arg call fills %1 to %9 in one pass; %10 is then the lowest marker left and takes
  // the value of the second call.
  const QString aggregates =
      QStringLiteral("%1 as COLS, %2 as DEFAULTS, %3 as LABELS, %4 as IDXES, %5 as LABELS_SHT,%6 as REQUIREDS, "
                     "%7 as COL_TYPES, %8 as MAX_LENGTHS, %9 as DIC_NAMES, %10 as IDS")
          .arg(list("ec.name"), list("ec.def_value"), list("ec.label"), list("ec.idx"), list("ec.label_sht"),
               list("ec.required"), list("ec.col_type"), list("ec.max_length"), list("ec.dic_name"))
          .arg(list("ec.id"));
  // Kept apart from the aggregates because SELECTToTable gets these columns twice: in the column
  // list and again on their own.
  const QString plain = QStringLiteral(
      "gd.id, gd.name, gd.caption, gd.description, gd.rights, gd.arc, gd.virtual, gd.change_user, "
      "gd.change_time,gd.params, gd.display_field, gd.desktop_extra_editor");
  // The LEFT JOIN keeps a dictionary that has no extra columns; its lists then come back empty.
  const QString from = QStringLiteral("%1 gd LEFT JOIN %2 ec on (gd.id=ec.gdictionaries_id)")
                           .arg(QStringLiteral("G_DICTIONARIES"), QStringLiteral("G_DIC_EXTRA_COLS"));
  const QString where = QStringLiteral("upper(gd.name) = '%1'").arg(Quoted(UpperCasePL(AName)));
  std::unique_ptr<TDbTable> t =
      SELECTToTable(QStringLiteral("TDicBuilder.BuildDescriptor"), from,
                    QStringLiteral("gd.id|%1, %2").arg(plain, aggregates), where, QString(), tmSimple, 2, plain,
                    QString(), false, drmNormal, 250);
  // A failed read and an unknown name end alike, with the descriptor as constructed.
  // TDicManager::GetByName recognises it by the ID of -1.
  if (!t || t->Count() == 0) return descriptor;
  t->First();
  descriptor->ID = t->GetAsInteger(QStringLiteral("ID"));
  descriptor->Name = Text(*t, "NAME");
  descriptor->SetCaption(Text(*t, "CAPTION"));
  descriptor->Description = Text(*t, "DESCRIPTION");
  descriptor->Rights = Text(*t, "RIGHTS");
  descriptor->Archival = Char2Bool(Text(*t, "ARC"));
  descriptor->Params = Text(*t, "PARAMS");
  descriptor->DisplayField = LowerCasePL(Text(*t, "DISPLAY_FIELD"));
  descriptor->IsVirtual = Char2Bool(Text(*t, "VIRTUAL"));
  descriptor->ExtraEditor = Text(*t, "DESKTOP_EXTRA_EDITOR");
  // IsValid measures the age of a cached dictionary from this moment.
  descriptor->CacheTime = DicNow();

  const QStringList cols = Items(Text(*t, "COLS"));
  const QStringList defaults = Items(Text(*t, "DEFAULTS"));
  const QStringList labels = Items(Text(*t, "LABELS"));
  const QStringList idxes = Items(Text(*t, "IDXES"));
  const QStringList labelsSht = Items(Text(*t, "LABELS_SHT"));
  const QStringList requireds = Items(Text(*t, "REQUIREDS"));
  const QStringList types = Items(Text(*t, "COL_TYPES"));
  const QStringList maxLengths = Items(Text(*t, "MAX_LENGTHS"));
  const QStringList dicNames = Items(Text(*t, "DIC_NAMES"));
  const QStringList ids = Items(Text(*t, "IDS"));
  const qsizetype n = cols.size();
  // A single empty item and no item read alike, so one column pairs with either.
  const auto pairs = [n](const QStringList& AList, bool AOptional) {
    // With three columns a list of three items pairs and one of two does not, since nothing tells
    // which column lacks its value. An entirely empty list passes when the property is optional.
    // With no columns at all, each list has to be empty.
    return AList.size() == n || (AList.isEmpty() && (AOptional || n == 1));
  };
  if (!pairs(labels, false) || !pairs(idxes, false) || !pairs(labelsSht, false) || !pairs(requireds, false) ||
      !pairs(types, false) || !pairs(ids, false) || !pairs(defaults, true) || !pairs(maxLengths, true) ||
      !pairs(dicNames, true)) {
    MsgError(QStringLiteral("(TDicBuilder.BuildDescriptor) Słownik <b>%1</b> ma niekompletną definicję kolumn "
                            "dodatkowych (brak wartości w G_DIC_EXTRA_COLS). Kolumny dodatkowe pominięto.")
                 .arg(descriptor->Name.toHtmlEscaped()));
    // The plain fields and the ID are already set, so the dictionary still loads with its standard
    // columns.
    return descriptor;
  }
  // Optional lists may be empty although there are columns; reading past the end then gives an
  // empty text.
  const auto item = [](const QStringList& AList, qsizetype i) { return i < AList.size() ? AList[i] : QString(); };
  for (qsizetype i = 0; i < n; ++i) {
    auto c = std::make_shared<TDicColumn>(cols[i]);
    c->ID = IntOr0(item(ids, i));
    c->Default = item(defaults, i);
    // A stored index of 2 becomes 7; an empty or non-numeric one becomes 5.
    c->IDX = IntOr0(item(idxes, i)) + 5;
    c->ColLabel = item(labels, i);
    c->ColLabelSht = item(labelsSht, i);
    c->Required = Char2Bool(item(requireds, i));
    c->ColType = DicTypeConverter::StringToDicType(item(types, i));
    const QString dicName = item(dicNames, i);
    // The reference is kept only when G_DICTIONARIES has that name in some letter case, and it is
    // stored as the column spells it. This costs one query for each column that names a
    // dictionary.
    if (!dicName.isEmpty() &&
        QUICK_Select(QStringLiteral("NAME"), QStringLiteral("G_DICTIONARIES"),
                     QStringLiteral("UPPER(NAME) = '%1'").arg(Quoted(UpperCasePL(dicName)))))
      c->DicName = dicName;
    c->MaxLength = IntOr0(item(maxLengths, i));
    // Keyed by the column's own name, so of two columns with the same name the later one stays.
    descriptor->Defaults[c->Name()] = c;
  }
  return descriptor;
}

std::vector<std::unique_ptr<TDicEntry>> TDicBuilder::BuildEntries(const TDicDescriptor& ADescriptor) {
  std::vector<std::unique_ptr<TDicEntry>> out;
  IDatabase& db = TDatabase::Driver();
  const QString aggregates = QStringLiteral("%1 as COLS, %2 as DIC_VALUES")
                                 .arg(db.List(QStringLiteral("ec.name"), QStringLiteral("#")),
                                      db.List(QStringLiteral("ev.col_value"), QStringLiteral("#")));
  const QString plain = QStringLiteral("dv.cd, dv.idx, dv.nme, dv.nme_en, dv.sht, dv.arc");
  // The dictionary condition on ev belongs to the join. In the WHERE clause it would drop the
  // entries that have no extra values.
  const QString from =
      QStringLiteral("%1 dv LEFT JOIN %2 ev on (dv.cd=ev.gdicvalues_cd and ev.gdictionaries_id=%3) LEFT JOIN %4 ec "
                     "on (ev.gdicextracols_id=ec.id)")
          .arg(QStringLiteral("G_DIC_VALUES"), QStringLiteral("G_DIC_EXTRA_VALUES"))
          .arg(ADescriptor.ID)
          .arg(QStringLiteral("G_DIC_EXTRA_COLS"));
  std::unique_ptr<TDbTable> t =
      SELECTToTable(QStringLiteral("TDicBuilder.BuildEntries"), from, QStringLiteral("dv.cd|%1, %2").arg(plain, aggregates),
                    QStringLiteral("dv.gdictionaries_id = %1").arg(ADescriptor.ID), QString(), tmSimple, 2, plain,
                    QString(), false, drmNormal, 250);
  if (!t) return out;
  // The extra columns of the descriptor, each given its default unless the row pairs a value with it.
  std::vector<TDicColumnPtr> extras;
  // Standard columns are left out here because each row supplies them directly from G_DIC_VALUES.
  for (const auto& [name, column] : ADescriptor.Defaults)
    if (!DicDefaultColumns().count(name)) extras.push_back(column);
  t->First();
  for (int row = 0; row < t->Count(); ++row, t->NextRow()) {
    auto e = std::make_unique<TDicEntry>();
    for (const char* name : {"CD", "IDX", "NME", "NME_EN", "SHT", "ARC"})
      e->AddField(QLatin1String(name), Text(*t, name));
    // Defaults go in first, and values paired below are added over them under the same name; the
    // order must stay.
    for (const TDicColumnPtr& c : extras) e->AddField(c->Name(), c->Default);
    const QStringList cols = Items(Text(*t, "COLS"));
    const QStringList values = Items(Text(*t, "DIC_VALUES"));
    // COLS "A#B" with DIC_VALUES "1" does not pair, so both columns keep their defaults. One name
    // with an empty list counts as one empty value, which replaces the default.
    const bool paired = cols.size() == values.size() || (cols.size() == 1 && values.isEmpty());
    if (paired)
      for (qsizetype i = 0; i < cols.size(); ++i) {
        const QString name = DicColumnName(cols[i]);
        // Skips names the descriptor does not hold, such as those dropped for an incomplete
        // definition, and names that would overwrite a standard column.
        if (ADescriptor.Defaults.count(name) && !DicDefaultColumns().count(name))
          e->AddField(name, i < values.size() ? values[i] : QString());
      }
    out.push_back(std::move(e));
  }
  return out;
}

// ------------------------------------------------------------------ managers

TBaseDicManager::TBaseDicManager() : FBuilder(std::make_shared<TDicBuilder>()) {}

// Looks the name up exactly as it was cached. With the limit of 480, an age of 480 whole minutes
// is still valid and 481 is not.
bool TBaseDicManager::IsValid(const QString& AName) const {
  const auto it = FCacheByName.find(AName);
  if (it == FCacheByName.end()) return false;
  return MinutesBetween(DicNow(), it->second->Descriptor().CacheTime) <= FExpireTime;
}

TGenericDicPtr TBaseDicManager::BuildResolved(const QString& AName) {
  const QString key = UpperCasePL(AName);
  // Stored in upper case because a column may spell the reference in another letter case. If A
  // refers to B and B back to A, B finds A here and keeps its codes.
  FUnderConstruction.insert(key);
  TGenericDicPtr dic;
  try {
    dic = FBuilder->Build(AName);
    if (dic->IsComplex()) ResolveColumns(dic);
  } catch (...) {
    // The name has to leave the set on failure too; otherwise later dictionaries referring to it
    // would keep plain codes.
    FUnderConstruction.remove(key);
    throw;
  }
  FUnderConstruction.remove(key);
  return dic;
}

TGenericDicPtr TBaseDicManager::GetByName(const QString& AName) {
  const auto it = FCacheByName.find(AName);
  if (it != FCacheByName.end() && IsValid(AName)) return it->second;
  // The expired copy goes before the rebuild, so if building throws, the next call starts again
  // from the database.
  if (it != FCacheByName.end()) FCacheByName.erase(it);
  TGenericDicPtr dic = BuildResolved(AName);
  FCacheByName[AName] = dic;
  return dic;
}

// Picks the dictionary columns to resolve, then replaces the code in each entry by the referenced
// entry. The dictionary's own name in another letter case is caught by the upper-cased set, not by
// the direct comparison.
void TBaseDicManager::ResolveColumns(const TGenericDicPtr& ADic) {
  std::vector<TDicColumnPtr> columns;
  for (const TDicColumnPtr& c : ADic->Descriptor().Columns())
    if (c->ColType == dftDictionary && c->DicName != ADic->Descriptor().Name &&
        !FUnderConstruction.contains(UpperCasePL(c->DicName)))
      columns.push_back(c);
  for (const TDicColumnPtr& c : columns) {
    // A virtual call: under TDicManager the referenced dictionary is also cached and published.
    const TGenericDicPtr referenced = GetByName(c->DicName);
    for (const TDicEntry* e : ADic->Entries()) {
      bool ok = false;
      const int code = e->GetString(c->Name()).trimmed().toInt(&ok);
      // Entries() gives const pointers, so the entry is fetched again by its code for editing. A
      // code that is empty or no number is looked up as 0.
      ADic->EditByCD(e->CD())->JoinEntry(c->Name(), referenced, referenced->GetByCD(ok ? code : 0));
    }
  }
}

void TBaseDicManager::Invalidate(const QString& AName) {
  // The cache may hold "dic_sem" and "DIC_SEM" side by side, so the whole map is walked.
  // Dictionaries that refer to this one stay cached.
  for (auto it = FCacheByName.begin(); it != FCacheByName.end();)
    it = it->first.compare(AName, Qt::CaseInsensitive) == 0 ? FCacheByName.erase(it) : std::next(it);
}

TDicManager& TDicManager::GetInstance() {
  static TDicManager instance;
  return instance;
}

// Publishes on every call, also when the dictionary comes from the cache.
TGenericDicPtr TDicManager::GetByName(const QString& AName) {
  TGenericDicPtr dic = TBaseDicManager::GetByName(AName);
  if (dic->Descriptor().ID == -1) return dic;
  const QString name = dic->Descriptor().Name;
  // The lists are matched line by line, so all of them must be taken with the same arguments;
  // codes and shortcuts serve both languages.
  const QString codes = dic->GetFieldsZero(QStringLiteral("cd"), true);
  const QString shorts = dic->GetFieldsZero(QStringLiteral("sht"), true);
  PublishDictionaryLines(name, dic->GetFieldsZero(QStringLiteral("nme"), true), codes, shorts);
  PublishDictionaryLines(name + QStringLiteral("_EN"), dic->GetFieldsZero(QStringLiteral("nme_en"), true), codes,
                         shorts);
  return dic;
}

// Fetches all names as one comma-separated text and splits it, so a name must not contain a comma.
// GetByName then caches and publishes each.
void TDicManager::LoadAll() {
  IDatabase& db = TDatabase::Driver();
  if (!QUICK_Select(db.List(QStringLiteral("NAME"), QStringLiteral(",")), QStringLiteral("G_DICTIONARIES"),
                    QStringLiteral("VIRTUAL='%1'").arg(Bool2Char(true))))
    return;
  const QString names = QUICK_AsString(1, true);
  if (names.isEmpty()) return;
  for (const QString& name : names.split(u',')) GetByName(name);
}

TAdminDicManager& TAdminDicManager::GetInstance() {
  static TAdminDicManager instance;
  return instance;
}

// Goes past the cache of the base class, which therefore stays empty here. A dictionary named by
// two columns is read twice.
TGenericDicPtr TAdminDicManager::GetByName(const QString& AName) { return BuildResolved(AName); }

void TAdminDicManager::Invalidate(const QString& AName) {
  // Must come before the cache is addressed, because the name becomes part of a key pattern. An
  // empty name is refused as well.
  if (!IsDicIdentifier(AName)) {
    MsgError(QStringLiteral("(TAdminDicManager.Invalidate) Niepoprawna nazwa słownika: <b>%1</b>")
                 .arg(AName.toHtmlEscaped()));
    return;
  }
  TRedisCache(AName).Invalidate();
}
