#pragma once
// What the choice dialogs offer, read from the dictionaries.

#include <QList>
#include <QPair>
#include <QString>

// The user functions of the dictionary (no zero entry), in its order.
struct TUserFunctionChoice {
  int ID = 0;
  QString Name, Short;
};
QList<TUserFunctionChoice> UserFunctionChoices();
// The didactic units of one level (no zero entry): the universities
// (ALevel 0), the faculties of AUnv (1) or the institutes of AUnv/AFac (2);
// key and name.
QList<QPair<int, QString>> DidUnitChoices(int ALevel, int AUnv, int AFac);
// Every didactic unit of one level (no zero entry): the universities
// (ALevel 0), the faculties of all universities (1) or the institutes of
// all faculties (2); key and name.
QList<QPair<int, QString>> AllDidUnitChoices(int ALevel);
