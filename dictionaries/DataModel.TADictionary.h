#pragma once
// The legacy code list: an ordered list of plain records (order number,
// code, short name, name, archival flag) read from a table with the standard
// dictionary columns. It gives the CR LF line lists of combo boxes and
// printouts, translates a code into one field of its record, and keeps
// itself in a sectioned text file (Windows-1250, one "[NAME]" section per
// dictionary).
//
//   TTADictionary d("DIC_TCHENG");
//   d.Load(QString());
//   d.FieldByCode(2, TTADicField::Name);

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TTADicRecord {
public:
  virtual ~TTADicRecord() = default;
  virtual void Assign(const TTADicRecord& ASource);
  int Code_() const { return Code; }

  int IDX = -1;
  int Code = -1;
  QString Short = QStringLiteral("Błąd");
  QString Name = QStringLiteral("Błąd");
  bool Archival = false;
};

// The fields FieldByCode reads.
enum class TTADicField { IDX = 0, Code = 1, Short = 2, Name = 3, Archival = 4 };

// A missing code shows an error in FieldByCode while this is on (the default).
bool ReportMissingCodes();
void SetReportMissingCodes(bool AValue);

// Switches the missing-code error off for its lifetime (the exports that
// translate codes of other systems), then puts the previous setting back.
class TMissingCodesSilence {
public:
  TMissingCodesSilence();
  ~TMissingCodesSilence();
  TMissingCodesSilence(const TMissingCodesSilence&) = delete;
  TMissingCodesSilence& operator=(const TMissingCodesSilence&) = delete;

private:
  bool FPrevious;
};

class TTADictionary {
public:
  explicit TTADictionary(const QString& AName);
  virtual ~TTADictionary();
  TTADictionary(const TTADictionary&) = delete;
  TTADictionary& operator=(const TTADictionary&) = delete;

  const QString& Name() const { return FName; }
  bool IsLoaded() const { return FIsLoaded; }
  int Count() const { return int(FRecords.size()); }
  // ORDER BY list of Load.
  QString SQLOrder = QStringLiteral("IDX");

  // The shared record of failed lookups (IDX and code -1, names "Błąd") and
  // the shared empty dictionary "NULL".
  static TTADicRecord* NullRecord();
  static TTADictionary& NullDictionary();

  // Reads the records of the table (the dictionary's name) under AWhere;
  // an error reply changes nothing.
  virtual void Load(const QString& AWhere);
  // Replaces the records by the rows of a reply body and publishes the
  // dictionary variable under its name.
  virtual void Build(const QString& AData);
  // Takes one record's fields from the front of a reply row; none (with an
  // error shown) when the row lacks them.
  virtual std::unique_ptr<TTADicRecord> DecodeRecord(QString& ARow);
  virtual std::unique_ptr<TTADicRecord> NewRecord() const;
  // One field of the record of ACode as text (the archival flag as the
  // dialect's character; the code itself as empty text).
  virtual QString FieldByCode(int ACode, TTADicField AField) const;

  // The null record when out of range / not found.
  TTADicRecord* RecordAt(int AIndex) const;
  TTADicRecord* RecordByCode(int ACode) const;
  TTADicRecord* FindByCode(int ACode) const { return RecordByCode(ACode); }
  void FreeRecords();
  // Appends a record (the dictionary owns it).
  void Add(std::unique_ptr<TTADicRecord> ARecord);

  // CR LF line lists. The "Except0" lists leave out a code-0 record with a
  // blank name; the others begin with a code-0 row (an added empty one when
  // the dictionary's first listed record is not code 0).
  QString IDXs() const;
  QString CDs() const;
  QString CDs_NoARC() const;
  virtual QString Names() const;
  virtual QString Shortcuts() const;
  virtual QString Names_NoARC() const;
  virtual QString Shortcuts_NoARC() const;
  virtual QString Except0CDs() const;
  virtual QString Except0Names() const;
  virtual QString Except0Shortcuts() const;
  virtual QString Except0ARCs() const;
  QString Except0CDs_NoARC() const;
  virtual QString Except0Names_NoARC() const;
  virtual QString Except0Shortcuts_NoARC() const;

  // The code (decimal) of the first record whose name / shortcut holds the
  // part (at its start with AOnlyBeg; ASCII case ignored with AIgnoreCase);
  // "0" when none.
  QString GetCDByNamePart(const QString& APart, bool AOnlyBeg, bool AIgnoreCase) const;
  QString GetCDByShortPart(const QString& APart, bool AOnlyBeg, bool AIgnoreCase) const;

  // The text file: SaveToFile replaces the dictionary's section (an empty
  // dictionary removes it); LoadFromFile / LoadFromSL read it back.
  virtual void SaveToFile(const QString& AFileName) const;
  virtual void LoadFromFile(const QString& AFileName);
  virtual void LoadFromSL(const QStringList* ALines);

protected:
  // Cuts one field of a reply row; false when the row has no field left.
  static bool CutRecordField(QString& ARow, QString& AField);
  // The five standard fields into ARecord; false when the row lacks one.
  static bool DecodeStandard(QString& ARow, TTADicRecord& ARecord);
  // The error of a row DecodeRecord cannot read.
  static void ReportUndecodableRow();
  // The records of the lists: all, or those not archival.
  std::vector<const TTADicRecord*> Listed(bool ANoArchival) const;
  // Publishes Names, CDs and Shortcuts under the dictionary's name.
  void PublishOwn() const;

  QString FName;
  bool FIsLoaded = false;
  std::vector<std::unique_ptr<TTADicRecord>> FRecords;

private:
  QString SectionHeader() const { return u'[' + FName + u']'; }
  QString Except0(bool ANoArchival, const std::function<QString(const TTADicRecord&)>& AValue) const;
  QString WithZero(const QString& AExcept0CDs, const QString& AList, const QString& AZeroLine) const;
  QString ByPart(const QString& APart, bool AOnlyBeg, bool AIgnoreCase, QString TTADicRecord::*AField) const;
};

// A code list the program fills itself: a successful Build also marks it loaded.
class TPseudoDictionary : public TTADictionary {
public:
  using TTADictionary::TTADictionary;
  void Build(const QString& AData) override;
};
