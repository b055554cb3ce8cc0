#pragma once
// Table dictionaries: a code list held as a whole result table, read with
// one fixed SELECT. Users read rows and columns with the result table's own
// services (ColLikeDic, Locate, Find, the typed getters).
//
//   TTDic_Forenames names;
//   names.Load();
//   names.GetNames(TSex::sFemale);

#include <QString>

#include "foundation/table/DbTable.h"
#include "foundation/utils/StudyVector.h"

class TTableDictionary : public TDbTable {
public:
  TTableDictionary(const QString& ATable, const QString& AFields, const QString& AKeyFields, const QString& ASQLCase,
                   const QString& ASort, bool AFooterExists = false, const QString& AGroupBy = QString(),
                   const QString& AHaving = QString());
  bool IsLoaded() const { return FIsLoaded; }
  // Reads the whole table again (no progress window; missing read rights
  // are told to the user); loaded when the read succeeded.
  virtual void Load();

protected:
  // A column of every row, one value per line.
  QString Column(const QString& AName) const;

private:
  bool FIsLoaded = false;
};

// The majors offered in online registration.
class TTDic_RegMajors : public TTableDictionary {
public:
  TTDic_RegMajors();
  // These three read the table again first.
  QString IDX();
  QString Names();
  QString CDs();
  // The vector of the row at a position (from 0) / of the row with an ID;
  // every element -1 when there is none.
  TStudyVector GetVectorByNumber(int ANumber) const;
  TStudyVector GetVectorByID(int AMajorID) const;

private:
  TStudyVector VectorOf(const TDbRecord* ARecord) const;
};

// The values of the value dictionaries, each with the number of its
// dictionary and its points.
class TTDic_DicValue : public TTableDictionary {
public:
  TTDic_DicValue();
  QString IDX() const { return Column(QStringLiteral("IDX")); }
  QString Names() const { return Column(QStringLiteral("NME")); }
  QString Dics() const { return Column(QStringLiteral("DIC")); }
  QString Points() const { return Column(QStringLiteral("POINTS")); }
  QString CDs() const { return Column(QStringLiteral("ID")); }
  // POINTS / NME of the value AValue of dictionary ADic; empty when none.
  QString GetValueByDic(int ADic, int AValue) const;
  QString GetnameByDic(int ADic, int AValue) const;
  // The values of dictionary ADic as reply rows ("IDX{#}CD{#}SHT{#}NME{#}ARC{#}{|}"),
  // closed by "NONEXT{#}".
  QString GetDicByCD(int ADic) const;

private:
  QString ValueOf(int ADic, int AValue, const QString& AColumn) const;
};

class TTDic_AcceptCond : public TTableDictionary {
public:
  TTDic_AcceptCond();
};

class TTDic_Qualif : public TTableDictionary {
public:
  TTDic_Qualif();
};

class TTDic_Labs : public TTableDictionary {
public:
  TTDic_Labs();
};

class TTDic_TchEng : public TTableDictionary {
public:
  TTDic_TchEng();
};

class TTDic_TchActDef : public TTableDictionary {
public:
  TTDic_TchActDef();
};

class TTDic_Overbase : public TTableDictionary {
public:
  TTDic_Overbase();
};

class TTDic_Mark : public TTableDictionary {
public:
  TTDic_Mark();
};

class TTDic_SchoolMark : public TTableDictionary {
public:
  TTDic_SchoolMark();
};

enum class TSex { sUndefined, sMale, sFemale };

class TTDic_Forenames : public TTableDictionary {
public:
  TTDic_Forenames();
  // The names of that sex ("M", "K", empty), CR LF between them.
  QString GetNames(TSex ASex) const;
  // Every name, whatever its sex, CR LF between them.
  QString AllNames() const { return Column(QStringLiteral("NME")); }
};

// The banks; a load also publishes "PDIC_BANKS" and "PDIC_BANKS_NUMBER"
// (the bank numbers as names and shortcuts).
// The column lists give one value per row and line, in the order of the
// names; the Except0 ones leave out the row of code 0. A code or number
// that is not in the table gives an empty text (false).
class TTDic_Banks : public TTableDictionary {
public:
  TTDic_Banks();
  void Load() override;
  QString Numbers() const { return Column(QStringLiteral("NUMBER")); }
  QString Names() const { return Column(QStringLiteral("NME")); }
  QString CDs() const { return Column(QStringLiteral("CD")); }
  QString Shortcuts() const { return Column(QStringLiteral("SHT")); }
  QString Except0Numbers() const { return Except0ColLikeDic(QStringLiteral("NUMBER")); }
  QString Except0Names() const { return Except0ColLikeDic(QStringLiteral("NME")); }
  QString Except0CDs() const { return Except0ColLikeDic(QStringLiteral("CD")); }
  QString Except0Shortcuts() const { return Except0ColLikeDic(QStringLiteral("SHT")); }
  QString GetNameByCD(const QString& ACD) const { return ByCD(ACD, "NME"); }
  QString GetNumberByCD(const QString& ACD) const { return ByCD(ACD, "NUMBER"); }
  QString GetShortByCD(const QString& ACD) const { return ByCD(ACD, "SHT"); }
  bool GetCRCByCD(const QString& ACD) const;
  // The code of the bank of that branch number.
  QString GetCDByNumber(const QString& ANumber) const;

private:
  QString ByCD(const QString& ACD, const char* AColumn) const;
};
