#pragma once
// The timetable conflict check: the dialog that asks which kinds of
// conflict to look for, the check of one unit through the server ("26")
// and the report that turns the conflict texts of one or many units into a
// table of three columns and prints it.
//
// A conflict text is the unit's code, "{#}", and the server's reply without
// its "OK" field: the units in room conflict (a comma list), "{#}", the
// units in teacher conflict. A code with "-" is in display form, any other
// in stored form.
//
//   QStringList texts;
//   QString text;
//   if (CheckUnitConflicts("20251", unitCode, true, true, text)) texts << text;
//   ShowConflictReport("20251", texts);

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigPanel;
class TLigStringGrid;

// ---------------------------------------------------------------- the kinds of conflict

class TfrmDidCheckPlanMonit : public TLigForm {
public:
  explicit TfrmDidCheckPlanMonit(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidCheckPlanMonit"); }
  void AfterConstruction() override;
  // "OK" is enabled while at least one box is checked.
  void UpdateOK();

  TLigPanel* pHeader = nullptr;
  TLigCheckBox* chbPlaces = nullptr;
  TLigCheckBox* chbTeachers = nullptr;
  TLigBitBtn* bbOK = nullptr;
  TLigBitBtn* bbCancel = nullptr;
};

enum TConflictKinds { ckRooms = 0, ckTeachers = 1, ckBoth = 2, ckCancelled = 3 };
int ChooseConflictKinds();

// ---------------------------------------------------------------- the check

// "26" for the unit (stored form) of the semester, with the data-rights
// filter off for the request; true with the unit's conflict text in
// AConflictText when the server answered "OK".
bool CheckUnitConflicts(const QString& ASemCode, const QString& AUnitCode, bool ARooms, bool ATeachers,
                        QString& AConflictText);
// The unit editor's "Wyszukiwanie konfliktów": both kinds, then the report,
// or the warning or the information that nothing was found.
void CheckConflictsOfUnit(const QString& ASemCode, const QString& AUnitCode);

// ---------------------------------------------------------------- the report

struct TConflictRow {
  QString Unit, Place, Teacher;
  bool operator==(const TConflictRow&) const = default;
};

// What a unit's name is made of: the short title of its course and its form.
struct TConflictUnitInfo {
  QString Title;
  int FormCode = -1;
};
// Reads the units of the stored codes in the semester, by stored code
// (trailing blanks cut).
using TConflictLookup =
    std::function<std::map<QString, TConflictUnitInfo>(const QString& ASemCode, const QStringList& AStoredCodes)>;

// The lookup of the report: D_UNITS of the semester with the short titles
// of their courses in D_OFFER, under the progress caption.
std::map<QString, TConflictUnitInfo> ReadConflictUnits(const QString& ASemCode, const QStringList& AStoredCodes);

// The rows of the report, the codes looked up in batches of at most 900
// beyond the texts of a batch; ALookup defaults to D_UNITS with D_OFFER.
std::vector<TConflictRow> BuildConflictRows(const QString& ASemCode, const QStringList& AItems,
                                            const TConflictLookup& ALookup = {});

class TfrmDidCheckPlanResume : public TLigForm {
public:
  explicit TfrmDidCheckPlanResume(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidCheckPlanResume"); }
  void AfterConstruction() override;
  void SetRows(const std::vector<TConflictRow>& ARows);
  // "Drukuj": the three columns as list variables of VARGRP_UTS_CONFLICTS,
  // the templates of kind "4" without subkind 14, the group removed after.
  void Print();

  TLigStringGrid* sgConflicts = nullptr;
  TLigBitBtn* bbClose = nullptr;
  TLigBitBtn* bbPrint = nullptr;
  std::vector<TConflictRow> FRows;
};

// Shows the report when any unit has conflicts: true when it was shown.
// A semester code not above 19500 is refused with an error.
bool ShowConflictReport(const QString& ASemCode, const QStringList& AItems);
