#pragma once
// The bank's mass-payment statement files. The reader classes read the
// dialect of one customer ("zuh", TSPMReaderKJ) into position records that
// decode the virtual account number; the other dialects are cut by
// ReadVADFile for the import window, which writes the statement. Both read
// and check the whole file before anything is written: a line that cannot
// be read refuses the file with its number (an EConvertError from the
// readers, TVADFile::Error from ReadVADFile).
//
//   TSPMReaderFactory::SetUp();                   // once, after login
//   auto reader = TSPMReaderFactory::GetReader();
//   reader->Clear();
//   reader->Read(lines);                          // throws on a bad line
//   while (reader->HasNext()) Use(reader->Next());

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "shell/tools/taTools_Charges.h"

// The file's bytes as text: UTF-8 or UTF-16 after their byte-order mark,
// else windows-1250; split into lines without their ends, trailing empty
// lines (and an end-of-file character) dropped.
QStringList VADFileLines(const QByteArray& ABytes);

// Cuts the next field off ALine at ASeparator: leading blanks go, a field in
// double quotes may hold separators, trailing blanks go. Without a separator
// the window's rule (AWindowRules) takes the whole rest and empties the
// line, the readers' rule gives an empty field and keeps the line. With
// AStripQuotes a field holding a double quote loses its first and last
// character.
QString CutVADField(QString& ALine, QChar ASeparator, bool AWindowRules, bool AStripQuotes);

// The payer part of a whole 26-digit number (or of one with a two-letter
// prefix): the 16 - length(school number) characters after the bank and
// school numbers.
QString VADAccountID(const QString& AAccountNumber, const QString& ASchoolNo);

// A payer part split: faculty code, account type, student code (empty when
// the part is shorter than five characters).
struct TVADPayerPart {
  QString Faculty, AccountType, StudCode;
  static TVADPayerPart Split(const QString& APart);
  QString Joined() const { return Faculty + AccountType + StudCode; }
};

// ------------------------------------------------------------------ readers

struct TSPMHeader {
  QString ReportNumber;
  QString ReportDate;  // YYYY-MM-DD
  bool Elixmas = false;
};

class TSPMData {
public:
  explicit TSPMData(const QString& ASchoolNo);
  virtual ~TSPMData() = default;

  virtual void SetAccountNumber(const QString& AValue) { FAccountNumber = AValue; }
  QString AccountNumber() const { return FAccountNumber; }
  virtual QString GetDecodedFaculty() const { return Faculty; }
  virtual QString GetDecodedMajor() const { return Major; }
  virtual QString GetDecodedChargeType() const { return ChargeType; }
  virtual QString GetDecodedStudySystem() const { return StudySystem; }
  virtual QString GetAccountID() const { return VADAccountID(FAccountNumber, FSchoolNo); }
  virtual QString GetMajorAccountID() const { return Faculty + Major + StudySystem; }

  bool Valid = false;
  QString DocumentNumber, Faculty, Major, ChargeType, PositionDate, FromName, FromAccount, ToName, Amount,
      Description, FKSource, StudCode, Album, AccountType, StudySystem;
  int LineNo = 0;  // in the file, from 1

protected:
  QString FAccountNumber;
  QString FSchoolNo;
};

// A position of the "zuh" dialect: its number holds the account type, the
// album, the study system and faculty of the programme, and the charge.
class TSPMDataKJ : public TSPMData {
public:
  using TSPMData::TSPMData;
  void SetAccountNumber(const QString& AValue) override;
  QString GetDecodedFaculty() const override;
  QString GetDecodedMajor() const override;
  QString GetDecodedChargeType() const override;
  QString GetDecodedStudySystem() const override;
  QString GetMajorAccountID() const override { return StudySystem + Faculty; }
};

class ISPMReader {
public:
  virtual ~ISPMReader() = default;
  virtual void Read(const QStringList& ALines) = 0;
  virtual void Clear() = 0;
  virtual int Count() const = 0;
  virtual TSPMHeader GetHeader() const = 0;
  virtual void SetReportDate(const QString& AText) = 0;
  // The next position (the reader keeps it); nullptr past the last.
  virtual TSPMData* Next() = 0;
  virtual bool HasNext() const = 0;
};

class TSPMReader : public ISPMReader {
public:
  TSPMReader();
  void Read(const QStringList& ALines) override;
  void Clear() override;
  int Count() const override { return static_cast<int>(data.size()); }
  TSPMHeader GetHeader() const override { return header; }
  void SetReportDate(const QString& AText) override { header.ReportDate = FormatDate(AText); }
  TSPMData* Next() override;
  bool HasNext() const override { return index + 1 < Count(); }

protected:
  virtual QString NextField(QString& ALine);
  virtual QString ReadDocumentNumber(QString& ALine);
  // False for the ordinary tag, true for "111"; raises on anything else.
  virtual bool IsElixmasHeader(const QString& ALine);
  virtual bool IsValidPosition(QString& ALine);
  virtual int ReadHeader(const QStringList& ALines);
  virtual QString ReadPositionDate(QString& ALine);
  virtual QString FormatDate(const QString& AText);
  virtual QString ReadAccountNumber(QString& ALine);
  virtual QString ReadFromName(QString& ALine);
  // Four decimals and "."; raises EConvertError on a text that is no amount.
  virtual QString ReadAmount(QString& ALine);
  virtual QString ReadDescription(QString& ALine);

  std::vector<std::unique_ptr<TSPMData>> data;
  TSPMHeader header;
  int index = -1;
  QChar separator = u',';
  QString sectionId = QStringLiteral("02");
  bool elixmas = false;
  QString tag = QStringLiteral("01");
};

class TSPMReaderKJ : public TSPMReader {
public:
  // The school number (setting SCHOOLNO) places the payer part in a number.
  explicit TSPMReaderKJ(const QString& ASchoolNo = QString());
  void Read(const QStringList& ALines) override;

protected:
  QString ReadDocumentNumber(QString&) override { return QString(); }
  bool IsValidPosition(QString&) override { return true; }
  int ReadHeader(const QStringList& ALines) override;
  QString FormatDate(const QString& AText) override;
  QString schoolNo;
};

class TSPMReaderFactory {
public:
  // Makes the one reader of the VACC_MODE dialect; a second call changes
  // nothing.
  static void SetUp();
  static std::shared_ptr<ISPMReader> GetReader();
  // Drops the reader (the program's end; tests choose the dialect anew).
  static void TearDown();
};

// ------------------------------------------------------- window dialects

struct TVADPosition {
  int PosNo = 0, LineNo = 0;
  QString DocNo, PosDate, FromAcc, FromName, ToAcc, ToName, Descr;
  TChargeAmount Amount;
  QString PayerPart;  // faculty code, account type, student code
};

struct TVADFile {
  QString Mode;  // after detection
  bool Elixmas = false;
  // The header as shown; "--" where the dialect has none.
  QString UserID, ProcessDate, RepDate, PosCount, Total, Account, AccountID, ClientName, RepNum;
  bool AccountIDRefused = false;  // shown in red
  QList<TVADPosition> Positions;
  QString Error;    // empty: the file reads
  int ErrorLine = 0;  // from 1; 0: the file as a whole
};

struct TVADSettings {
  QString Mode, SchoolNo, SchoolNoAlt;
  QString FileName;  // the name's first characters and base name are read
};

// The whole file in the window dialects: detection, header, footer and
// every position line checked (dates, amounts, record types).
TVADFile ReadVADFile(const QStringList& ALines, const TVADSettings& ASettings);
