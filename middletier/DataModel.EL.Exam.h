#pragma once
// A test with its questions, each with its weighted choices.

#include "middletier/DataModel.EL.ExamDefinition.h"

#include <QString>
#include <memory>
#include <vector>

struct TExamQuestionChoice {
  int ID = 0;
  int IDX = 0;
  QString Content;
  float Weight = 0;
  // The choice is a correct answer.
  bool Valid = false;
};

class TExamQuestion {
public:
  int ID = 0;
  int IDX = 0;
  QString Content;
  float Weight = 0;

  void AddChoice(const TExamQuestionChoice& AChoice) { FChoices.push_back(AChoice); }
  const std::vector<TExamQuestionChoice>& Choices() const { return FChoices; }

private:
  std::vector<TExamQuestionChoice> FChoices;
};

class TExam {
public:
  // Takes ownership of ADefinition (a new empty one when null).
  explicit TExam(std::unique_ptr<TExamDefinition> ADefinition)
      : FDefinition(ADefinition ? std::move(ADefinition) : std::make_unique<TExamDefinition>()) {}

  void AddQuestion(std::unique_ptr<TExamQuestion> AQuestion) { FQuestions.push_back(std::move(AQuestion)); }
  const TExamDefinition& Definition() const { return *FDefinition; }
  const std::vector<std::unique_ptr<TExamQuestion>>& Questions() const { return FQuestions; }

private:
  std::vector<std::unique_ptr<TExamQuestion>> FQuestions;
  std::unique_ptr<TExamDefinition> FDefinition;
};
