#pragma once
// A list grid of the demo students on a form of its own, holding its rows
// (SimpleMode), keyed by ID: columns COL1,COL2 over the fields S.COL1,S.COL2
// of E_STUDENTS S.

#include "Components/controls/LigForm.h"
#include "Components/grids/LigGrid.h"

#include <QStringList>

inline TLigGrid* MakeStudentGrid(TLigForm*& AForm, const QStringList& AColumns) {
  AForm = Make<TLigForm>(nullptr);
  AForm->SetBounds(0, 0, 600, 400);
  auto* grid = Make<TLigGrid>(AForm);
  grid->SetParent(AForm);
  grid->SetName("gStudents");
  grid->SetBounds(0, 0, 500, 300);
  grid->SetGridColumns(AColumns.join(','), QString(), QString());
  grid->SetSimpleMode(true);
  grid->SQL_Table = "E_STUDENTS S";
  QStringList fields;
  for (const QString& c : AColumns) fields << "S." + c;
  grid->DefineSQL_Fields(fields.join(','), AColumns.join(','));
  grid->DefineKeyColumns("ID");
  return grid;
}
