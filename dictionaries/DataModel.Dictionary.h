#pragma once
// The typed code list: TBaseDictionary<T> keeps the entries of one entry class
// in load order and offers lookups by code, by shortcut and by part of a text
// (answering with the entry class's shared null entry when nothing matches),
// the entries as line lists that agree line by line, choice lists for combo
// boxes and filters, and a text dump of the whole list.
//
// Dictionaries are handed out as std::shared_ptr. Each dictionary class has
// one shared placeholder named "NULL" that holds only the null entry; loaders
// return it when they find nothing, and it refuses every change.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/table/DbTable.h"
#include "platform/core/SysUtils.h"

enum TZeroEntryFilter { WithZero, WithoutZero };
// Only Actual drops entries; Archival selects what AllEntries does.
enum TArchivalEntryFilter { AllEntries, Actual, Archival };

// The run-time dialog of the grids has a TFilterChoice of its own, of
// another shape; both reach the same programs, so this one lives in a
// namespace of its own: one name for two types would let code made for one
// (a vector's, say) run on the other.
namespace DictionaryChoices {
struct TFilterChoice {
  int id = 0;
  QString name;
  QString shortcut;
};
}  // namespace DictionaryChoices
using DictionaryChoices::TFilterChoice;
using TChoice = std::pair<int, QString>;

// A failed conversion of a dictionary to another class.
TARVO_DECLARE_EXCEPTION(EInvalidCast, Exception);

class TBaseDictionaryEntry {
public:
  TBaseDictionaryEntry() = default;
  virtual ~TBaseDictionaryEntry() = default;
  // "ID: 1, IDX: 1, Short: ..., Name: ..., NameEN: ..., Arc: False"; entry
  // classes append ", " and their own pairs.
  virtual QString Serialize() const;

  qint32 ID = -1;
  qint32 IDX = -1;
  QString Short;
  QString Name = QStringLiteral("---");
  QString NameEN = QStringLiteral("---");
  bool Archival = false;
};

// Pieces of the dump texts and of the line lists, shared by every dictionary.
namespace DictionaryText {
// "True" / "False".
QString Bool(bool AValue);
// Shortest round-trip form with the program's decimal separator ",", never
// the process locale's ("-1", "4,5", "45000,25").
QString Float(double AValue);
// The same at single precision ("4,7" for 4.7f).
QString Single(float AValue);
// "A: 1, B: x" from label / value pairs.
QString Pairs(std::initializer_list<std::pair<const char*, QString>> APairs);
// Blanks and control characters trimmed, then CR LF, LF and CR (in that
// order) each turned into one blank.
QString ReplaceLineBreaks(const QString& AText);
// The lines of a text: CR LF, CR and LF end a line; the last break opens none.
QStringList Lines(const QString& AText);
// The items of an exception list: separated by commas, blanks and control
// characters; double quotes enclose an item.
QStringList ExceptItems(const QString& AText);
bool IsExcepted(const QStringList& AItems, const QString& ACode);
// The dump file: "Dictionary: " + name, an empty line, one line per entry;
// Windows-1250, CR LF, replaced when present. Raises EFCreateError.
void WriteDump(const QString& AFilename, const QString& ADicName, const QStringList& ALines);
[[noreturn]] void RaisePlaceholderChange(const char* AOperation);
[[noreturn]] void RaiseOutOfRange();
// The archival mark of the control library.
const QString& ArchivalMark();
// The dialect's one-character flag.
QString Flag(bool AValue);
}  // namespace DictionaryText

template <typename T>
class TDictionaryEnumerator {
public:
  explicit TDictionaryEnumerator(const std::vector<T*>* AList) : list(AList) {}
  bool MoveNext() { return ++currentIndex < int(list->size()); }
  T* Current() const { return (*list)[size_t(currentIndex)]; }

  const std::vector<T*>* list;
  int currentIndex = -1;
};

template <typename T>
class TBaseDictionary : public IDictionaryLookup {
public:
  using TEntry = T;
  using TDelegate = std::function<QString(const T&)>;

  explicit TBaseDictionary(const QString& AName) : DicName(AName) { NullEntry(); }
  ~TBaseDictionary() override {
    // The placeholder's only entry is the shared null entry, which it never owns.
    for (T* e : FEntries)
      if (e != NullEntry()) delete e;
  }
  TBaseDictionary(const TBaseDictionary&) = delete;
  TBaseDictionary& operator=(const TBaseDictionary&) = delete;

  // The null entry of the entry class, shared by all its dictionaries.
  static T* NullEntry() {
    static T entry;
    return &entry;
  }

  int Count() const { return int(FEntries.size()); }
  // The placeholder: exactly the null entry, by identity.
  bool IsEmpty() const { return FEntries.size() == 1 && FEntries[0] == NullEntry(); }
  bool IsPlaceholder() const { return FPlaceholder; }

  // ------------------------------------------------------------- changes
  void Add(std::unique_ptr<T> AEntry) {
    if (FPlaceholder) DictionaryText::RaisePlaceholderChange("Add");
    NormalizeEntry(*AEntry);
    FEntries.push_back(AEntry.release());
    ClearMaps();
  }
  // Takes the entry out and hands it to the caller.
  std::unique_ptr<T> Delete(int AIndex) {
    if (FPlaceholder) DictionaryText::RaisePlaceholderChange("Delete");
    CheckIndex(AIndex);
    std::unique_ptr<T> e(FEntries[size_t(AIndex)]);
    FEntries.erase(FEntries.begin() + AIndex);
    ClearMaps();
    return e;
  }

  // -------------------------------------------------------------- lookups
  T* GetEntry(int AIndex) const {
    CheckIndex(AIndex);
    return FEntries[size_t(AIndex)];
  }
  T* GetByID(int AID) const {
    if (!FEntriesByID) {
      FEntriesByID = std::make_unique<std::unordered_map<int, T*>>();
      for (T* e : FEntries) (*FEntriesByID)[e->ID] = e;
    }
    const auto it = FEntriesByID->find(AID);
    return it == FEntriesByID->end() ? NullEntry() : it->second;
  }
  T* GetByShort(const QString& AShort) const {
    if (!FEntriesByShort) {
      FEntriesByShort = std::make_unique<std::unordered_map<QString, T*>>();
      for (T* e : FEntries) (*FEntriesByShort)[e->Short] = e;
    }
    const auto it = FEntriesByShort->find(AShort);
    return it == FEntriesByShort->end() ? NullEntry() : it->second;
  }
  bool ContainsKey(int AID) const { return GetByID(AID)->ID >= 0; }
  T* ByShortPart(const QString& AShortPart, bool ABeginOnly) const {
    return EntryByPart(AShortPart, &TBaseDictionary::Shortcut, ABeginOnly);
  }
  T* ByNamePart(const QString& ANamePart, bool ABeginOnly) const {
    return EntryByPart(ANamePart, &TBaseDictionary::Name, ABeginOnly);
  }

  // ------------------------------------------------------ field delegates
  static QString Name(const T& AEntry) { return AEntry.Name; }
  static QString Shortcut(const T& AEntry) { return AEntry.Short; }
  static QString ID(const T& AEntry) { return QString::number(AEntry.ID); }
  // Line breaks kept in the English name are folded into blanks here, so an
  // English list pairs with the others line by line; the value stays.
  static QString NameEN(const T& AEntry) {
    return AEntry.NameEN.isEmpty() ? AEntry.Name : DictionaryText::ReplaceLineBreaks(AEntry.NameEN);
  }
  static QString Archival(const T& AEntry) { return DictionaryText::Flag(AEntry.Archival); }

  // ----------------------------------------------------------- line lists
  QString Fields(const TDelegate& ADelegate, TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter,
                 bool AMarkArchival) const {
    QString r;
    for (const T* e : FEntries) {
      if (e->ID == 0) continue;
      if (AArchivalFilter == Actual && e->Archival) continue;
      if (AMarkArchival && e->Archival) r += DictionaryText::ArchivalMark();
      r += ADelegate(*e) + QStringLiteral("\r\n");
    }
    if (AZeroFilter == WithZero) {
      const T* zero = GetByID(0);
      if (zero->ID == 0) r.prepend(ADelegate(*zero) + QStringLiteral("\r\n"));
    }
    return r;
  }
  QString Names(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, bool AMarkArchival) const {
    return Fields(&TBaseDictionary::Name, AZeroFilter, AArchivalFilter, AMarkArchival);
  }
  QString Shortcuts(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, bool AMarkArchival) const {
    return Fields(&TBaseDictionary::Shortcut, AZeroFilter, AArchivalFilter, AMarkArchival);
  }
  QString IDs(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter) const {
    return Fields(&TBaseDictionary::ID, AZeroFilter, AArchivalFilter, false);
  }
  QString NamesEN(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter) const {
    return Fields(&TBaseDictionary::NameEN, AZeroFilter, AArchivalFilter, false);
  }
  QString Archivals(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter) const {
    return Fields(&TBaseDictionary::Archival, AZeroFilter, AArchivalFilter, false);
  }

  // --------------------------------------------------------- choice lists
  std::vector<TChoice> Choices(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter,
                               const QString& AExceptChoices) const {
    const QStringList except = DictionaryText::ExceptItems(AExceptChoices);
    const QStringList codes = DictionaryText::Lines(IDs(AZeroFilter, AArchivalFilter));
    const QStringList names = DictionaryText::Lines(Names(AZeroFilter, AArchivalFilter, false));
    if (codes.size() != names.size()) return {TChoice(-1, QStringLiteral("---"))};
    std::vector<TChoice> r;
    for (qsizetype i = 0; i < codes.size(); ++i) {
      if (DictionaryText::IsExcepted(except, codes[i])) continue;
      TChoice c(StrToIntDef(codes[i], 0), names[i]);
      if (c.first == 0 && c.second.isEmpty()) c.second = QStringLiteral("Wszystkie");
      r.push_back(c);
    }
    return r;
  }
  std::vector<TFilterChoice> FilterChoices(const QString& AExceptChoices) const {
    const QStringList except = DictionaryText::ExceptItems(AExceptChoices);
    const QStringList codes = DictionaryText::Lines(IDs(WithoutZero, Actual));
    const QStringList names = DictionaryText::Lines(Names(WithoutZero, Actual, false));
    const QStringList shorts = DictionaryText::Lines(Shortcuts(WithoutZero, Actual, false));
    if (codes.size() != names.size()) return {TFilterChoice{-1, QStringLiteral("---"), QStringLiteral("---")}};
    std::vector<TFilterChoice> r;
    for (qsizetype i = 0; i < codes.size(); ++i) {
      if (DictionaryText::IsExcepted(except, codes[i])) continue;
      r.push_back(TFilterChoice{StrToIntDef(codes[i], 0), names[i], shorts.value(i)});
    }
    return r;
  }

  // ----------------------------------------------------------------- other
  void SaveToFile(const QString& AFilename) const {
    QStringList lines;
    for (const T* e : FEntries) lines << e->Serialize();
    DictionaryText::WriteDump(AFilename, DicName, lines);
  }

  std::unique_ptr<TDictionaryEnumerator<T>> GetEnumerator() const {
    return std::make_unique<TDictionaryEnumerator<T>>(&FEntries);
  }
  typename std::vector<T*>::const_iterator begin() const { return FEntries.cbegin(); }
  typename std::vector<T*>::const_iterator end() const { return FEntries.cend(); }

  // The column texts of a read table (TDbTable::TranslColLikeDic).
  QString EntryShort(int AID) const override { return GetByID(AID)->Short; }
  QString EntryName(int AID) const override { return GetByID(AID)->Name; }

  QString DicName;

protected:
  // Called by Add for every new entry; overrides call this first.
  virtual void NormalizeEntry(T& AEntry) {
    AEntry.Short = DictionaryText::ReplaceLineBreaks(AEntry.Short);
    AEntry.Name = DictionaryText::ReplaceLineBreaks(AEntry.Name);
  }
  // Drops the indexes; overrides drop their own and call this. The maps free
  // themselves, so the destructor needs no override.
  virtual void ClearMaps() {
    FEntriesByID.reset();
    FEntriesByShort.reset();
  }

  // The shared placeholder of dictionary class D: named "NULL", holding the
  // null entry alone, made on first use and kept to the end of the program.
  template <typename D>
  static std::shared_ptr<D> SharedPlaceholder() {
    static const std::shared_ptr<D> placeholder = [] {
      auto d = std::make_shared<D>(QStringLiteral("NULL"));
      TBaseDictionary& base = *d;
      base.FEntries.push_back(NullEntry());
      base.FPlaceholder = true;
      return d;
    }();
    return placeholder;
  }

private:
  void CheckIndex(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count()) DictionaryText::RaiseOutOfRange();
  }
  T* EntryByPart(const QString& APart, QString (*AAccessor)(const T&), bool ABeginOnly) const {
    if (APart.isEmpty()) return NullEntry();
    const QString part = UpperCasePLText(APart);
    for (T* e : FEntries) {
      const qsizetype pos = UpperCasePLText(AAccessor(*e)).indexOf(part);
      if (ABeginOnly ? pos == 0 : pos >= 0) return e;
    }
    return NullEntry();
  }
  static QString UpperCasePLText(const QString& AText);

  std::vector<T*> FEntries;
  mutable std::unique_ptr<std::unordered_map<int, T*>> FEntriesByID;
  mutable std::unique_ptr<std::unordered_map<QString, T*>> FEntriesByShort;
  bool FPlaceholder = false;
};

namespace DictionaryText {
QString UpperPL(const QString& AText);
}

template <typename T>
QString TBaseDictionary<T>::UpperCasePLText(const QString& AText) {
  return DictionaryText::UpperPL(AText);
}

// D's result of a load as dictionary class D; raises EInvalidCast when it is
// of another class.
template <typename D, typename B>
std::shared_ptr<D> CastDictionary(const std::shared_ptr<B>& ADictionary) {
  auto d = std::dynamic_pointer_cast<D>(ADictionary);
  if (!d && ADictionary) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return d;
}
