#pragma once
// Mark scales of the tests: each mark covers a range of scores. The registry
// TExamMark reads every scale once per run through the exam gateway.

#include <QList>
#include <QPair>
#include <QString>
#include <map>
#include <memory>
#include <vector>

struct TMarkScoreRange {
  float MinValue = 0;
  float MaxValue = 0;
};

struct TExamMarkRecord {
  int ID = 0;
  int IDX = 0;
  QString Name;
  TMarkScoreRange ScoreRange;
};

using TMarkChoices = QList<QPair<int, QString>>;

class TExamMarkDict {
public:
  int ID = 0;
  QString Name;

  void AddRecord(const TExamMarkRecord& ARecord) { FRecords.push_back(ARecord); }
  const std::vector<TExamMarkRecord>& Records() const { return FRecords; }
  // The name of the first mark, in scale order, whose range holds AScore
  // (both ends included); empty when none does.
  QString GetMarkFromScore(float AScore) const;
  // The range of the mark AMarkID (the last one of that ID); ARange stays as
  // it was when the scale has no such mark.
  void GetScoreRangeFromMark(int AMarkID, TMarkScoreRange& ARange) const;
  // (ID, Name) of the marks in scale order.
  TMarkChoices GetMarkChoices() const;

private:
  std::vector<TExamMarkRecord> FRecords;
};

class TExamMark {
public:
  // The one registry of the run, made on first use.
  static TExamMark& GetInstance();

  // The scales by ID; read through the exam gateway on first use and kept
  // for the rest of the run.
  const std::map<int, std::unique_ptr<TExamMarkDict>>& ExamMarkDicts();
  // Holds AMarkDict under its ID, in place of a scale held there before.
  void RegisterExamMarkDict(std::unique_ptr<TExamMarkDict> AMarkDict);
  // The mark on scale AExamMarkID; empty for an unknown scale.
  QString GetMarkFromScore(int AExamMarkID, float AScore);
  // (ID, Name) of every scale.
  TMarkChoices GetDictChoices();
  // The scale, or null.
  const TExamMarkDict* GetExamMarkDictByID(int AExamMarkID);

private:
  TExamMark() = default;
  std::map<int, std::unique_ptr<TExamMarkDict>> FExamMarkDicts;
  bool FLoaded = false;
};
