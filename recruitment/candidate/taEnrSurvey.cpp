/*
 * Holds one candidate's survey answers in memory, reads them joined to the question list and
 * writes them back row by row. The constructor reads the question codes, Load builds the items,
 * and the getters and SetAnswerCD find an item by its code through IndexOfCode. A code missing
 * from the items can still be added from the question codes read at construction. ExistsInDB on
 * each item decides whether Save updates or inserts.
 */
#include "recruitment/candidate/taEnrSurvey.h"

#include <algorithm>

#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"

namespace {

// Surrounding spaces are ignored; empty text, non-numeric text and values outside int give
// ADefault.
int IntOr(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

}  // namespace

// With DIC 12 the code " 3 " gives "3" and an empty code gives "0". DIC 0 counts as a dictionary
// kind here.
QString TSurveyItem::AnswerCD() const {
  if (DIC < 0) return QStringLiteral("-1");
  return IsEmptyOrNULL(AnswerCode.trimmed()) ? QStringLiteral("0") : AnswerCode.trimmed();
}

TEnrSurvey::TEnrSurvey(const QString& ACandidateID) : FCandidateID(ACandidateID) {
  TOOL_SelectRows(QStringLiteral("ID02160020"), QStringLiteral("ID,CODE,DIC"), QStringLiteral("ENR_QUESTION"),
                  QStringLiteral("1=1"), QStringLiteral("ID"), FQCodes);
}

std::unique_ptr<TEnrSurvey> TEnrSurvey::CreateAndLoad(const QString& ACandidateID) {
  auto survey = std::make_unique<TEnrSurvey>(ACandidateID);
  survey->Load();
  return survey;
}

void TEnrSurvey::SetCandidateID(const QString& AValue) {
  // The same ID keeps the items, with answers not yet saved. The texts are compared as they are,
  // so "5" and " 5" count as different.
  if (AValue == FCandidateID) return;
  FCandidateID = AValue;
  if (FLoaded) Load();
}

void TEnrSurvey::Load() {
  const int id = IntOr(FCandidateID, 0);
  if (id <= 0) return;
  FItems.clear();
  // The left joins, with the candidate tested in the ON part, keep questions that have no answer;
  // in a WHERE they would drop out. The indexes r[0] to r[9] below follow the order of the
  // selected columns.
  TRows rows;
  // The candidate's ID goes in as the number it was read as.
  TOOL_SelectRows(QStringLiteral("ID02160021"),
                  QStringLiteral("Q.ID,Q.CODE,Q.DIC,S.ANSWER,V.NME,S.ANSWER_STR,S.ANSWER_INT,S.ANSWER_TS,S.ANSWER_FLOAT,S.ID"),
                  QStringLiteral("ENR_QUESTION Q LEFT JOIN ENR_SURVEY S ON S.QUESTION_ID = Q.ID AND S.STUD_ID = '%1' "
                                 "LEFT JOIN DIC_VALUE V ON (Q.DIC = V.DIC AND S.ANSWER = V.CD)")
                      .arg(id),
                  QStringLiteral("1=1"), QStringLiteral("Q.GROUP_ID, Q.QUESTION_TXT, Q.ID"), rows);
  for (const QStringList& r : rows) {
    if (r.size() < 10) continue;
    const QString code = r[1].trimmed();
    // The first row of a code wins.
    if (std::any_of(FItems.begin(), FItems.end(),
                    [&](const auto& AItem) { return AItem->QCODE.compare(code, Qt::CaseInsensitive) == 0; }))
      continue;
    auto item = std::make_unique<TSurveyItem>();
    item->ID = r[9].trimmed();
    item->QID = IntOr(r[0], 0);
    item->QCODE = code;
    item->DIC = IntOr(r[2], 0);
    item->AnswerCode = r[3].trimmed();
    // An unanswered question has no S.ID, so its first Save inserts a row.
    item->ExistsInDB = !IsEmptyOrNULL(item->ID);
    // The kind picks the column to read. Text answers (-1) keep their outer spaces, the other
    // kinds are trimmed.
    switch (item->DIC) {
      case -4: item->Answer = r[8].trimmed(); break;
      case -3: item->Answer = r[7].trimmed(); break;
      case -2: item->Answer = r[6].trimmed(); break;
      case -1: item->Answer = r[5]; break;
      default: item->Answer = r[4].trimmed(); break;
    }
    FItems.push_back(std::move(item));
  }
  FLoaded = true;
}

// Items saved before a failure keep ExistsInDB set, so the next Save updates them and does not
// insert them twice.
bool TEnrSurvey::Save() {
  for (const auto& item : FItems) {
    TUpdateInsertSQL s;
    s.Put(QStringLiteral("STUD_ID"), FCandidateID.trimmed());
    s.Put(QStringLiteral("QUESTION_ID"), item->QID);
    s.Put(QStringLiteral("ANSWER"), item->AnswerCD());
    s.Put(QStringLiteral("ANSWER_STR"), item->AnswerSTR());
    s.Put(QStringLiteral("ANSWER_INT"), item->AnswerINT().trimmed().isEmpty() ? QStringLiteral("0") : item->AnswerINT());
    s.Put(QStringLiteral("ANSWER_FLOAT"),
          item->AnswerFLOAT().trimmed().isEmpty() ? QStringLiteral("0") : item->AnswerFLOAT());
    // The number columns fall back to "0"; a timestamp has no such value, so its column is left
    // out of the statement when empty.
    if (!item->AnswerTS().trimmed().isEmpty()) s.Put(QStringLiteral("ANSWER_TS"), item->AnswerTS());
    bool ok;
    if (item->ExistsInDB) {
      // The row is found by question and candidate, so an item inserted in this session needs no
      // answer row ID to be updated later.
      ok = s.Update(QStringLiteral("ENR_SURVEY"),
                    QStringLiteral("QUESTION_ID = '%1' AND STUD_ID = '%2'")
                        .arg(item->QID)
                        .arg(QString(FCandidateID.trimmed()).replace(u'\'', QStringLiteral("''"))));
    } else {
      ok = s.Insert(QStringLiteral("ENR_SURVEY"), tfWithFooter);
      if (ok) item->ExistsInDB = true;
    }
    if (!ok) {
      MsgError(QStringLiteral("Zapis ankiety nie powiódł się!"));
      return false;
    }
  }
  return true;
}

int TEnrSurvey::IndexOfCode(const QString& ACode, bool AReport) const {
  // Counts on after the first match, because AddNewItem does not check whether the code is already
  // in the list.
  int found = -1, count = 0;
  for (int i = 0; i < Count(); ++i)
    if (FItems[std::size_t(i)]->QCODE.compare(ACode.trimmed(), Qt::CaseInsensitive) == 0) {
      if (found < 0) found = i;
      ++count;
    }
  if (count == 1) return found;
  if (AReport)
    MsgError(count == 0 ? QStringLiteral("W ENR_QUESTION nie znaleziono pytania o kodzie: ") + ACode
                        : QStringLiteral("W ENR_QUESTION znaleziono więcej niż jedno pytanie o kodzie: ") + ACode);
  return -1;
}

QString TEnrSurvey::GetAnswerByCode(const QString& ACode) const {
  const int i = IndexOfCode(ACode, true);
  return i < 0 ? QString() : Item(i)->Answer;
}

QString TEnrSurvey::GetAnswerCDByCode(const QString& ACode) const {
  const int i = IndexOfCode(ACode, true);
  return i < 0 ? QString() : Item(i)->AnswerCD();
}

// Gives -1 for the typed kinds, and 0 for a code not found or an answer code that is no integer.
int TEnrSurvey::GetAnswerCDAsInt(const QString& ACode) const { return IntOr(GetAnswerCDByCode(ACode), 0); }

// Changes AnswerCode alone: Answer keeps its text, and for a kind below 0 AnswerCD still gives
// "-1".
void TEnrSurvey::SetAnswerCD(const QString& ACode, const QString& AValue) {
  const QString value = IsEmptyOrNULL(AValue.trimmed()) ? QStringLiteral("0") : AValue.trimmed();
  TSurveyItem* item = nullptr;
  const int i = IndexOfCode(ACode, true);
  if (i >= 0)
    item = Item(i);
  else
    item = AddNewItem(ACode);
  if (item) item->AnswerCode = value;
}

TSurveyItem* TEnrSurvey::AddNewItem(const QString& ACode) {
  for (const QStringList& q : FQCodes) {
    if (q.size() < 3 || q[1].trimmed().compare(ACode.trimmed(), Qt::CaseInsensitive) != 0) continue;
    auto item = std::make_unique<TSurveyItem>();
    item->QID = IntOr(q[0], 0);
    item->QCODE = q[1].trimmed();
    item->DIC = IntOr(q[2], 0);
    FItems.push_back(std::move(item));
    // The item belongs to FItems. The pointer survives growth of the vector, since the items are
    // held by unique_ptr, but ends with Clear or a Load that rebuilds the list.
    return FItems.back().get();
  }
  MsgError(QStringLiteral("Nie znaleziono pytania w tablicy FdbQCodes o kodzie: ") + ACode +
           QStringLiteral("||||TEnrSurvey.AddNewItem."));
  return nullptr;
}
