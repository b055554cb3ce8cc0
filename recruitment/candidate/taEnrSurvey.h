#pragma once
// A candidate's survey answers: one item per question of ENR_QUESTION
// (answered or not), addressed by the question's code. The question's kind
// (DIC) says where the answer is kept: -5 yes/no, -4 number, -3 date and
// time, -2 integer, -1 text, any other value a DIC_VALUE dictionary whose
// code goes into ANSWER. Save writes every item as one row of ENR_SURVEY
// (insert once, update afterwards).

#include <QString>
#include <memory>
#include <vector>

#include "shell/tools/taSelectRows.h"

class TSurveyItem {
public:
  QString ID;     // the answer row's ID, empty when none
  int QID = 0;    // the question's ID
  QString QCODE;  // the question's code
  int DIC = 0;    // the answer kind
  QString Answer; // the typed value (kinds -4 to -1) or the entry's name
  QString AnswerCode;
  bool ExistsInDB = false;

  // "-1" for the kinds below 0; else the stored code, "0" when empty or NULL.
  QString AnswerCD() const;
  QString AnswerFLOAT() const { return DIC == -4 ? Answer : QStringLiteral("0"); }
  QString AnswerINT() const { return DIC == -2 ? Answer : QStringLiteral("0"); }
  QString AnswerSTR() const { return DIC == -1 ? Answer : QString(); }
  QString AnswerTS() const { return DIC == -3 ? Answer : QString(); }
};

class TEnrSurvey {
public:
  // The question codes are read once; nothing is loaded.
  explicit TEnrSurvey(const QString& ACandidateID);
  static std::unique_ptr<TEnrSurvey> CreateAndLoad(const QString& ACandidateID);

  const QString& CandidateID() const { return FCandidateID; }
  // A different ID reloads the answers when they were loaded before.
  void SetCandidateID(const QString& AValue);
  bool Loaded() const { return FLoaded; }

  // Only for a candidate ID that is an integer above 0.
  void Load();
  // Every item in list order; the first failure stops with
  // "Zapis ankiety nie powiódł się!" and gives false.
  bool Save();
  void Clear() { FItems.clear(); }

  int Count() const { return int(FItems.size()); }
  TSurveyItem* Item(int AIndex) const { return FItems[std::size_t(AIndex)].get(); }
  // The item of the code (any letter case); -1 when none or several, with
  // the error box when AReport.
  int IndexOfCode(const QString& ACode, bool AReport) const;
  QString GetAnswerByCode(const QString& ACode) const;
  QString GetAnswerCDByCode(const QString& ACode) const;
  int GetAnswerCDAsInt(const QString& ACode) const;
  // An empty or NULL value stores "0"; a code the list lacks is added (after
  // the lookup's error box) when the question table knows it.
  void SetAnswerCD(const QString& ACode, const QString& AValue);
  void SetAnswerInt(const QString& ACode, int AValue) { SetAnswerCD(ACode, QString::number(AValue)); }
  // A new item of the code, not in the database; null (with the error box)
  // when the question table does not know the code.
  TSurveyItem* AddNewItem(const QString& ACode);

private:
  QString FCandidateID;
  bool FLoaded = false;
  TRows FQCodes;  // ID, CODE, DIC of every question
  std::vector<std::unique_ptr<TSurveyItem>> FItems;
};
