/*
 * Turns scores into mark names and offers the scales and their marks as choices. The registry's
 * lookups go through ExamMarkDicts(), which fills the map on the first call that finds a gateway;
 * until then each call tries again and works with what has been registered by hand.
 */
#include "middletier/DataModel.EL.ExamMark.h"

#include "middletier/Gateway.EL.Exam.Factory.h"

QString TExamMarkDict::GetMarkFromScore(float AScore) const {
  // Ranges may share an end: with 0 to 50 listed before 50 to 75, a score of 50 gets the first
  // mark, as the search stops there.
  for (const TExamMarkRecord& r : FRecords)
    if (r.ScoreRange.MinValue <= AScore && AScore <= r.ScoreRange.MaxValue) return r.Name;
  return QString();
}

void TExamMarkDict::GetScoreRangeFromMark(int AMarkID, TMarkScoreRange& ARange) const {
  for (const TExamMarkRecord& r : FRecords)
    if (r.ID == AMarkID) ARange = r.ScoreRange;
}

TMarkChoices TExamMarkDict::GetMarkChoices() const {
  TMarkChoices choices;
  for (const TExamMarkRecord& r : FRecords) choices.append({r.ID, r.Name});
  return choices;
}

TExamMark& TExamMark::GetInstance() {
  static TExamMark instance;
  return instance;
}

const std::map<int, std::unique_ptr<TExamMarkDict>>& TExamMark::ExamMarkDicts() {
  if (!FLoaded) {
    // Read once, when the exam gateway is there to read them.
    if (std::shared_ptr<IExamGateway> gateway = TExamGatewayFactory::GetGateway()) {
      FLoaded = true;
      for (std::unique_ptr<TExamMarkDict>& dict : gateway->GetExamMarkDicts()) {
        // Read before the move, which leaves dict null.
        const int id = dict->ID;
        FExamMarkDicts[id] = std::move(dict);
      }
    }
  }
  return FExamMarkDicts;
}

void TExamMark::RegisterExamMarkDict(std::unique_ptr<TExamMarkDict> AMarkDict) {
  if (!AMarkDict) return;
  // Loads the stored scales first, since a load after the registration would put a stored scale of
  // the same ID over this one.
  ExamMarkDicts();
  const int id = AMarkDict->ID;
  FExamMarkDicts[id] = std::move(AMarkDict);
}

QString TExamMark::GetMarkFromScore(int AExamMarkID, float AScore) {
  const TExamMarkDict* dict = GetExamMarkDictByID(AExamMarkID);
  return dict ? dict->GetMarkFromScore(AScore) : QString();
}

TMarkChoices TExamMark::GetDictChoices() {
  TMarkChoices choices;
  for (const auto& [id, dict] : ExamMarkDicts()) choices.append({id, dict->Name});
  return choices;
}

const TExamMarkDict* TExamMark::GetExamMarkDictByID(int AExamMarkID) {
  const auto& dicts = ExamMarkDicts();
  const auto it = dicts.find(AExamMarkID);
  return it == dicts.end() ? nullptr : it->second.get();
}
