#pragma once
// LibStringList: the string list that the program passes about wherever a list
// of texts is parsed from, or turned into, one delimited text (field lists,
// value lists, list box items, chosen codes, recipients, report columns).
//
// Every item that enters through Add or Insert (so also through the text
// forms, files and AddStrings) is normalised: trimmed, stripped of enclosing
// single quotes and of the word null, as AutoTrim and AutoCutNull say. Writing
// an item in place (Put, SetFirst, the editors) does not normalise.

#include "platform/core/Classes.h"

#include <QString>
#include <memory>

class TStringListEx : public TStringList {
public:
  // An empty list with AutoTrim and AutoCutNull on.
  TStringListEx();
  // AutoTrim on, AutoCutNull as given, filled from the comma text.
  TStringListEx(const QString& ACommaText, bool AAutoCutNull);
  static std::unique_ptr<TStringListEx> CreateFromCommaText(const QString& ACommaText, bool AAutoCutNull = true);
  // A list still referenced through its interface count is reported (error box).
  ~TStringListEx() override;

  int Add(const QString& S) override;
  void Insert(int AIndex, const QString& S) override;
  // What Add and Insert store for S.
  virtual QString NormalizeItem(const QString& S) const;

  // ------------------------------------------------ reference counting
  // A list held through references is freed when the last one goes.
  int _AddRef();
  int _Release();
  int RefCount() const { return FRefCount; }

  // ------------------------------------------------------- switches
  bool AutoTrim() const { return FAutoTrim; }
  // Switching on trims the items already present.
  void SetAutoTrim(bool AValue);
  bool AutoCutNull() const { return FAutoCutNull; }
  // Switching on trims every item present and empties those equal to "null".
  void SetAutoCutNull(bool AValue);

  // ------------------------------------------------------- properties
  // "" on an empty list; writing to an empty list does nothing.
  QString First() const;
  void SetFirst(const QString& S);
  QString Last() const;
  void SetLast(const QString& S);
  bool IsEmpty() const { return Count() == 0; }
  // Every item in QuoteChar (inner quotes not doubled), joined by ",".
  QString CommaTextQuoted() const;

  // ---------------------------------------------------------- parsing
  // Items cut at AComma where it stands outside single and double quotes;
  // each item is trimmed; the quotes stay (enclosing single quotes then go in
  // NormalizeItem); a text ending in the separator adds no empty last item.
  void AddFromCommaText(const QString& ACommaText, QChar AComma = u',');
  void FillFromCommaText(const QString& ACommaText, QChar AComma = u',');
  // A select list cut at the commas outside parentheses and outside quoted
  // literals and identifiers.
  void AddFromSQLFields(const QString& ASQLFields);
  void FillFromSQLFields(const QString& ASQLFields);

  // -------------------------------------------------------- searching
  // The item naming the same select-list column as ASQLField (with the table
  // alias AAlias, e.g. "S."), order suffixes and " AS " aliases considered;
  // -1 when none.
  int SQLFieldIndexOf(const QString& ASQLField, const QString& AAlias = QString()) const;
  int PartialMatch(const QString& AText) const;

  // --------------------------------------------------------- builders
  QString TokenListDelimited(const QString& ATokenStr, int ATokenNumber, const QString& ASepar) const;
  QString NamesDelimited(const QString& ASepar) const;
  QString ValuesDelimited(const QString& ASepar) const;
  QString IndexesFrom(int AStart, const QString& ADelimiter) const;

  // ---------------------------------------------------------- editors
  // Deletes every item with that name part (letter case ignored); the count.
  int DeleteName(const QString& AName);
  // Adds name=value for every name of ACommaNames with the value of the same
  // number in ACommaValues (commas inside quotes do not separate). Gives 0.
  int AddNamesAndValues(const QString& ACommaNames, const QString& ACommaValues);
  void StrReplace(const QString& AOldSubString, const QString& ANewSubString);
  void SymTrimValues(QChar AChar);
  void FixDoubleQuote();
  void AddQuoteWhenComma(QChar AQuote = u'"', QChar AComma = u',');
  bool DeleteFirst();
  bool DeleteLast();

protected:
  int FRefCount = 1;  // 1 while constructing, 0 once built

private:
  bool FAutoCutNull = true;
  bool FAutoTrim = true;
};

// A counted reference to a TStringListEx, the way lists are handed about as
// interfaces: the list is freed with its last reference.
class TStringListExRef {
public:
  TStringListExRef() = default;
  explicit TStringListExRef(TStringListEx* AList) : FList(AList) {
    if (FList) FList->_AddRef();
  }
  TStringListExRef(const TStringListExRef& AOther) : TStringListExRef(AOther.FList) {}
  TStringListExRef& operator=(const TStringListExRef& AOther) {
    TStringListExRef copy(AOther);
    std::swap(FList, copy.FList);
    return *this;
  }
  ~TStringListExRef() {
    if (FList) FList->_Release();
  }
  TStringListEx* operator->() const { return FList; }
  TStringListEx& operator*() const { return *FList; }
  TStringListEx* get() const { return FList; }
  explicit operator bool() const { return FList != nullptr; }

private:
  TStringListEx* FList = nullptr;
};

// The index of the item that names the field AName: the list's own search,
// then for the trimmed name, then for the part after "." ("S.NAME" as "NAME"),
// then a scan comparing items reduced the same way. A TStringList is switched
// to searches that ignore letter case (and keeps that). -1 when none.
int IndexOfFieldName(TStrings& AList, const QString& AName);
// The first item whose left-trimmed text begins with the left-trimmed AText,
// letter case ignored; -1 when none.
int IndexOfPrefix(const TStrings& AList, const QString& AText);
// True when AItem equals one of the pieces of AText cut at ASeparator
// (trimmed with ATrim), letter case ignored. ACaseSensitive has no effect.
bool InDelimitedList(const QString& AText, const QString& AItem, bool ATrim = true, bool ACaseSensitive = false,
                     const QString& ASeparator = QStringLiteral(","));
// AText without " DESC NULLS FIRST", " ASC NULLS FIRST", " DESC NULLS LAST",
// " ASC NULLS LAST", " DESC", " ASC", " FIRST", " LAST" and " NULLS" (in that
// order, everywhere, any letter case).
QString RemoveOrderSuffixes(const QString& AText);
