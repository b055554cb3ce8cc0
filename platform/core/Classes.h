#pragma once
// String lists with the runtime's semantics.
//
// TStrings is the abstract list of texts with an object per item and all the
// text forms (names and values, line text, comma and delimited text, files);
// TStringList stores the items and adds sorting, duplicates handling and the
// change events. Searches ignore letter case by default and compare in the
// user's language (AnsiCompareText); positions are 0-based.
//
// Every item that enters the list goes through the virtual Add or Insert
// (also from Text, CommaText, DelimitedText, LoadFromFile, AddStrings,
// Assign and Values), so a descendant that overrides them sees every item.

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The root of the program's class tree: what lists hold per item and what
// events pass as their sender.
class TObject {
public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* ASender)>;

// An integer kept in an item's object slot (the original's habit of storing
// ids there). Such objects are never freed: do not use OwnsObjects with them.
inline TObject* IntToObject(qintptr AValue) { return reinterpret_cast<TObject*>(AValue); }
inline qintptr ObjectToInt(const TObject* AObject) { return reinterpret_cast<qintptr>(AObject); }

class TStrings : public TObject {
public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;
  ~TStrings() override = default;

  // ------------------------------------------------ storage (descendants)
  virtual int Count() const = 0;
  virtual QString Get(int AIndex) const = 0;
  virtual void Put(int AIndex, const QString& S) = 0;
  // Put of AText's copy; a list may copy it into the item's own buffer.
  virtual void PutText(int AIndex, QStringView AText) { Put(AIndex, AText.toString()); }
  virtual TObject* GetObject(int AIndex) const = 0;
  virtual void PutObject(int AIndex, TObject* AObject) = 0;
  virtual void Insert(int AIndex, const QString& S) = 0;
  virtual void Delete(int AIndex) = 0;
  virtual void Clear() = 0;

  // -------------------------------------------------------- items
  // Adds at the end (a sorted list puts it in its place); the item's index.
  virtual int Add(const QString& S);
  virtual int AddObject(const QString& S, TObject* AObject);
  virtual void InsertObject(int AIndex, const QString& S, TObject* AObject);
  virtual void Exchange(int AIndex1, int AIndex2);
  // Moves the item (with its object) from ACurIndex to ANewIndex.
  virtual void Move(int ACurIndex, int ANewIndex);
  void AddStrings(const TStrings& AStrings);
  void AddStrings(const QStringList& AStrings);
  // Copies the items, objects and the text settings of ASource. The objects
  // are shared, not copied: at most one of the lists may own them.
  virtual void Assign(const TStrings& ASource);

  QString Strings(int AIndex) const { return Get(AIndex); }
  void SetStrings(int AIndex, const QString& S) { Put(AIndex, S); }
  QString operator[](int AIndex) const { return Get(AIndex); }
  TObject* Objects(int AIndex) const { return GetObject(AIndex); }
  void SetObjects(int AIndex, TObject* AObject) { PutObject(AIndex, AObject); }

  // -------------------------------------------------------- searching
  // The first item equal to S under CompareStrings, -1 when none.
  virtual int IndexOf(const QString& S) const;
  // The first item whose name equals AName under CompareStrings.
  virtual int IndexOfName(const QString& AName) const;
  int IndexOfObject(const TObject* AObject) const;
  // The comparison of searches and sorting; ignores case here.
  virtual int CompareStrings(const QString& S1, const QString& S2) const;
  // Same count and the same texts, letter case significant.
  bool Equals(const TStrings& AOther) const;

  // -------------------------------------------------- names and values
  // The text before the first NameValueSeparator; empty when there is none.
  QString Names(int AIndex) const;
  // The text after "name=" of the item named AName; empty when none.
  QString Values(const QString& AName) const;
  // Sets "name=value" (adding an item when the name is new); an empty
  // value deletes the item.
  void SetValues(const QString& AName, const QString& AValue);
  // The text after the first separator of the item; empty when it has none.
  QString ValueFromIndex(int AIndex) const;
  // Sets the value part of the item (an empty value deletes it).
  void SetValueFromIndex(int AIndex, const QString& AValue);
  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar ASeparator) { FNameValueSeparator = ASeparator; }

  // --------------------------------------------------------- text forms
  // Every item followed by LineBreak (CR LF by default).
  QString Text() const;
  // Clears the list and adds the lines of S; CR, LF and CR LF each end a
  // line; a last line without an end is added unless empty.
  virtual void SetText(const QString& S);
  QString LineBreak() const { return FLineBreak; }
  void SetLineBreak(const QString& ALineBreak) { FLineBreak = ALineBreak; }

  // The items joined by Delimiter. An item is enclosed in QuoteChar (inner
  // quote characters doubled) when it contains the quote character or the
  // delimiter, or (unless StrictDelimiter) any character up to the blank.
  // A list of one empty item gives two quote characters.
  QString DelimitedText() const;
  // Clears the list and adds the items of S: they are cut at Delimiter and,
  // unless StrictDelimiter, also at blanks and control characters (which are
  // skipped around items); an item starting with QuoteChar runs to the
  // closing quote with doubled quotes undone (text right after the closing
  // quote starts the next item). A delimiter at the very end adds an empty
  // last item.
  void SetDelimitedText(const QString& S);
  // DelimitedText with ",", the double quote and StrictDelimiter off,
  // whatever the list's own settings.
  QString CommaText() const;
  void SetCommaText(const QString& S);
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar ADelimiter) { FDelimiter = ADelimiter; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar AQuoteChar) { FQuoteChar = AQuoteChar; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool AValue) { FStrictDelimiter = AValue; }

  QStringList ToQStringList() const;

  // -------------------------------------------------------------- files
  // Reads the file's lines. Without an encoding: a UTF-8 (or UTF-16) byte
  // order mark selects that encoding, otherwise the ANSI code page; with an
  // encoding, its byte order mark (if any) is skipped. The encoding used is
  // remembered for SaveToFile. A missing or unreadable file raises EFOpenError.
  void LoadFromFile(const QString& AFileName);
  void LoadFromFile(const QString& AFileName, TTextEncoding AEncoding);
  // Writes Text in the encoding of the last LoadFromFile, or the ANSI code
  // page (Windows-1250) without a byte order mark for a list never loaded.
  // UTF-8 gets its byte order mark when WriteBOM is set. Characters the code
  // page lacks become "?". The file is replaced whole (a failed write leaves
  // the old file); a failure raises EFCreateError.
  void SaveToFile(const QString& AFileName) const;
  void SaveToFile(const QString& AFileName, TTextEncoding AEncoding) const;
  std::optional<TTextEncoding> Encoding() const { return FEncoding; }
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool AValue) { FWriteBOM = AValue; }

  // ------------------------------------------------------------ updates
  // Nested; change events wait until the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

protected:
  // Called when updating starts (true) and ends (false).
  virtual void SetUpdateState(bool AUpdating) {}
  [[noreturn]] void IndexError(int AIndex) const;
  // The separators, quote and line break of ASource (what Assign copies
  // besides the items).
  void AssignProperties(const TStrings& ASource);
  void CheckIndex(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count()) IndexError(AIndex);
  }

private:
  QChar FNameValueSeparator = u'=';
  QChar FDelimiter = u',';
  QChar FQuoteChar = u'"';
  bool FStrictDelimiter = false;
  QString FLineBreak = QStringLiteral("\r\n");
  std::optional<TTextEncoding> FEncoding;
  bool FWriteBOM = true;
  int FUpdateCount = 0;

  QString DelimitedTextWith(QChar ADelimiter, QChar AQuote, bool AStrict) const;
  void SetDelimitedTextWith(const QString& S, QChar ADelimiter, QChar AQuote, bool AStrict);
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
  TStringList() = default;
  explicit TStringList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  ~TStringList() override;

  int Count() const override { return int(FItems.size()); }
  QString Get(int AIndex) const override;
  // Raises EStringListError on a sorted list.
  void Put(int AIndex, const QString& S) override;
  // Put, the text copied into the item's buffer where the item alone holds
  // one large enough (a grid's column refilled page after page allocates
  // nothing).
  void PutText(int AIndex, QStringView AText) override;
  TObject* GetObject(int AIndex) const override;
  void PutObject(int AIndex, TObject* AObject) override;
  // Raises EStringListError on a sorted list.
  void Insert(int AIndex, const QString& S) override;
  void Delete(int AIndex) override;
  void Clear() override;

  // On a sorted list: an item equal to one present is dropped (dupIgnore,
  // giving the present index), added next to it (dupAccept) or refused with
  // EStringListError (dupError).
  int Add(const QString& S) override;
  int AddObject(const QString& S, TObject* AObject) override;
  void Exchange(int AIndex1, int AIndex2) override;
  void Move(int ACurIndex, int ANewIndex) override;
  void Assign(const TStrings& ASource) override;
  // The items become ATexts (no objects) in their order and the list a
  // plain one again, as Assign from a new TStringList of them would.
  void AssignTexts(QStringList ATexts);

  int IndexOf(const QString& S) const override;
  int CompareStrings(const QString& S1, const QString& S2) const override;
  // Binary search of a sorted list: true when S is present; AIndex is the
  // first item not below S (where S is or would be).
  bool Find(const QString& S, int& AIndex) const;

  // Sorts by CompareStrings (does nothing on a list that keeps itself sorted).
  virtual void Sort();
  // Sorts by ACompare, which gets the list and two indexes and returns <0, 0, >0.
  // Equal items keep their order. Does nothing on a sorted list.
  void CustomSort(const std::function<int(const TStringList&, int, int)>& ACompare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool AValue);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates AValue) { FDuplicates = AValue; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool AValue);
  // Objects are deleted with their items (Delete, Clear, the destructor).
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool AValue) { FOwnsObjects = AValue; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  void SetUpdateState(bool AUpdating) override;
  void Changing();
  void Changed();

private:
  struct TItem {
    QString S;
    TObject* O = nullptr;
  };
  std::vector<TItem> FItems;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
  // Whether the last Add stored an item (a dupIgnore drop does not).
  bool FLastAddStored = false;

  void InsertItem(int AIndex, const QString& S, TObject* AObject);
  void SortItems(const std::function<int(const TStringList&, int, int)>& ACompare);
};
