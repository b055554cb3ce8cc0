#pragma once
// Reads of the e-learning tests: mark scales, a test with its questions, the
// terms, the students' attempts (cards), the students lacking required tests
// and the tables the card and term printouts are made from.
//
// Filters and start conditions of TRequestParams are the list windows' own
// SQL conditions. Every list and table returned belongs to the caller.

#include "foundation/table/DbTable.h"
#include "foundation/utils/StudyVector.h"
#include "middletier/DataModel.EL.Exam.h"
#include "middletier/DataModel.EL.ExamCard.h"
#include "middletier/DataModel.EL.ExamMark.h"
#include "middletier/DataModel.EL.ExamTerm.h"
#include "middletier/Gateway.RequestParams.h"

#include <QList>
#include <memory>
#include <vector>

class TVariableCUBE;

using TExamMarkDictList = std::vector<std::unique_ptr<TExamMarkDict>>;
using TExamTermList = std::vector<std::unique_ptr<TExamTerm>>;
using TExamCardList = std::vector<std::unique_ptr<TExamCard>>;

class IExamGateway {
public:
  virtual ~IExamGateway() = default;
  // Every scale with its marks; empty when none can be read.
  virtual TExamMarkDictList GetExamMarkDicts() = 0;
  // The test with its questions and choices in order, or null.
  virtual std::unique_ptr<TExam> GetExamByID(int AExamID) = 0;
  // The terms, not flagged deleted, of the semester and semester of study
  // that are open to the vector (a term's 0 matches any element).
  virtual TExamTermList GetExamTermsByVector(const TStudyVector& AVector, int ASemno, int ASemester) = 0;
  // One page of the terms not flagged deleted.
  virtual TExamTermList GetExamTermsByQuery(const TRequestParams& AParams) = 0;
  // One page of the finished attempts.
  virtual TExamCardList GetExamCards(const TRequestParams& AParams) = 0;
  // The finished attempts of the filter; -1 when the count fails.
  virtual int CountExamCards(const TRequestParams& AParams) = 0;
  // E_STUDENTS IDs of the students of the vector, semester and semester of
  // study (not exempt) who have taken fewer distinct tests in the semester
  // than are required of them there.
  virtual QList<int> GetMissingExamsCard(const TStudyVector& AStudyVector, int ASemester, int ASemno) = 0;
  // Every finished attempt of the filter, with the column MARK added.
  virtual std::unique_ptr<TDbTable> GetExamCardPrintoutContext(const TRequestParams& AParams) = 0;
  // Every term of the filter not flagged deleted.
  virtual std::unique_ptr<TDbTable> GetExamTermsPrintoutContext(const TRequestParams& AParams) = 0;
};

class TExamGateway : public IExamGateway {
public:
  static constexpr const char* ClassName = "TExamGateway";
  TExamMarkDictList GetExamMarkDicts() override;
  std::unique_ptr<TExam> GetExamByID(int AExamID) override;
  TExamTermList GetExamTermsByVector(const TStudyVector& AVector, int ASemno, int ASemester) override;
  TExamTermList GetExamTermsByQuery(const TRequestParams& AParams) override;
  TExamCardList GetExamCards(const TRequestParams& AParams) override;
  int CountExamCards(const TRequestParams& AParams) override;
  QList<int> GetMissingExamsCard(const TStudyVector& AStudyVector, int ASemester, int ASemno) override;
  std::unique_ptr<TDbTable> GetExamCardPrintoutContext(const TRequestParams& AParams) override;
  std::unique_ptr<TDbTable> GetExamTermsPrintoutContext(const TRequestParams& AParams) override;
};

// The printout variables of a card (or term) printout table: one list per
// column in the group "VARGRP_EXAMS", named by the column with its alias
// ("EC.ID as CARD_ID" is CARD_ID) or else without its table prefix
// ("E.FORENAME" is FORENAME); row i of every list is row i of the table.
void AddExamPrintoutVariables(const TDbTable& ATable, TVariableCUBE& AStore);
