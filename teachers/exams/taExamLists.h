#pragma once
// What the test term and test card lists share: their dictionary columns
// and filters, the Boolean flag filters, the date-time conditions, the reply
// rows of their row hooks and the printing of their printout tables.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>

#include "platform/core/DateTime.h"

class TComponent;
class TDbTable;
class TLigComboBox;
class TLigDateTimeFilter;
class TLigFilter;
class TLigGrid;

// Each column shows the names of its code list: "UNV" the universities,
// "FAC" and "MJR" the faculties' and majors' shortcuts of the majors
// dictionary, "SPC" and "SPZ" the specialities' and specializations', any
// other name a dictionary of the library.
void SetExamDictionaryColumns(TLigGrid* AGrid, std::initializer_list<std::pair<const char*, const char*>> AColumns);
// The majors dictionary's universities, faculties, majors, specialities and
// specializations (no zero entry, all entries); null filters are skipped.
void FillExamVectorFilters(TLigFilter* AUnv, TLigFilter* AFac, TLigFilter* AMjr, TLigFilter* ASpc, TLigFilter* ASpz);
void FillExamDictionaryFilter(TLigFilter* AFilter, const QString& ADictionary);
// "Wszystkie", "Tak" and "Nie": the keys are the dialect's true and false
// characters in quotes; "Wszystkie" selected.
void FillFlagCombo(TLigComboBox* ACombo);
// " and AColumn=<key>" for "Tak" or "Nie".
void FlagCondition(const TLigComboBox* ACombo, const QString& AColumn, QString& AWhere);
// The picked date and time as a literal, empty for "all" or a value that
// is no date and time.
QString MomentLiteral(const TLigDateTimeFilter* AFilter);
// "yyyy-mm-dd hh:nn", empty for none.
QString MomentText(TDateTime AValue);
// The fields of one reply row, each followed by "{#}", the row by "{|}";
// a separator inside a value is broken up.
QString ReplyRow(const QStringList& AFields);
// Every column of ATable a list variable of "VARGRP_EXAMS" (with
// ACutMilliseconds the start and end times cut to seconds), the templates
// of type "1" and subtype ASubtype chosen and printed; the group removed on
// every way out.
void PrintExamTable(TComponent* AOwner, std::unique_ptr<TDbTable> ATable, const QString& ASubtype,
                    bool ACutMilliseconds);
