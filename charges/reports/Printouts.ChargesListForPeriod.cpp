/*
 * Sends the query description to the application server and turns the rows of the answer into
 * named columns. Field order ties the two together, as the values carry no names.
 */
#include "charges/reports/Printouts.ChargesListForPeriod.h"

#include <stdexcept>

#include "middletier/MiddleTier.Functions.h"

std::unique_ptr<TChargesContext> TChargesListForPeriod::GetContext() {
  auto context = std::make_unique<TChargesContext>();
  TQueryFieldList& fields = FParams->Fields();
  QStringList names;
  for (int i = 0; i < fields.Count(); ++i) {
    const TQueryField& f = fields.Items(i);
    // A field's variable name wins over its column name. Asking for the list creates it, so the
    // columns exist even when no rows come.
    names << (f.Variable.isEmpty() ? f.Name : f.Variable).toUpper();
    (*context)[names.back()];
  }
  FContextCount = 0;
  const QString json = QString::fromStdString(FParams->BuildJSON().dump());
  const QString answer = TFunctions::GetChargesForPeriod(json);
  if (answer.isEmpty()) return context;
  TJSON rows;
  try {
    rows = TJSON::parse(answer.toStdString());
  } catch (const TJSON::exception&) {
    throw std::runtime_error("Odpowiedź serwera na zapytanie o opłaty nie jest dokumentem JSON");
  }
  if (!rows.is_array()) throw std::runtime_error("Odpowiedź serwera na zapytanie o opłaty nie jest listą wierszy");
  // The rows are checked before the first value is stored, so the lists stay equal in length.
  for (const TJSON& row : rows)
    if (!row.is_array() || row.size() != static_cast<size_t>(names.size()))
      throw std::runtime_error("Wiersz odpowiedzi serwera na zapytanie o opłaty nie ma pól zapytania");
  FContextCount = static_cast<int>(rows.size());
  for (const TJSON& row : rows)
    for (int i = 0; i < names.size(); ++i) {
      // Null becomes the text "null", and numbers keep their JSON spelling.
      const TJSON& v = row[static_cast<size_t>(i)];
      (*context)[names[i]] << (v.is_null()     ? QStringLiteral("null")
                               : v.is_string() ? QString::fromStdString(v.get<std::string>())
                                               : QString::fromStdString(v.dump()));
    }
  return context;
}
