#pragma once
// What the recruitment window's filters and the candidate list frame's
// filters share: placing the filter controls on their pages, filling the
// semester, photo-status and majors lists, the alternatives of a majors
// choice and of the preferences, the accepted-through-a-preference and
// practical-exam conditions, the details' town line, and the deletion of a
// candidate with its dependent rows.

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

#include "Components/filters/LigRangeFilter.h"

class TComponent;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TWinControl;

// Places filter controls on a page, four to a row, each bound to the
// change callback; the combos marked not saved stay out of the layout.
class TEnrFilterBuilder {
public:
  TEnrFilterBuilder(TComponent* AOwner, std::function<void()> AChanged) : FOwner(AOwner), FChanged(std::move(AChanged)) {}
  void Page(TWinControl* APage);
  TLigFilter* List(const char* AName, const char* ACaption, const char* AHint = "");
  TLigRangeFilter* Range(const char* AName, const char* ACaption, TFilterRangeType AType);
  // Items: caption and key.
  TLigComboBox* Combo(const char* AName, const char* ACaption,
                      std::initializer_list<std::pair<const char*, const char*>> AItems, const char* AHint = "",
                      bool ASaved = true);
  // "Wszyscy", "Tak", "Nie" with the keys empty, "'T'" and "'N'".
  TLigComboBox* YesNo(const char* AName, const char* ACaption, const char* AHint = "", bool ASaved = true);

private:
  void Place(TLigEdit* AControl, const char* AHint);
  TComponent* FOwner;
  std::function<void()> FChanged;
  TWinControl* FPage = nullptr;
  int FIndex = 0;
};

// The recruitment semesters without the zero entry, the current one bold.
void FillEnrSemesterFilter(TLigFilter* AFilter, const QString& ACurrent);
void FillEnrPhotoStatusFilter(TLigFilter* AFilter);
// The universities, and the majors-dictionary entries below them (short
// names indented by level) for each majors filter; all unchecked.
void FillEnrMajorsFilters(TLigFilter* AUnv, std::initializer_list<TLigFilter*> AMajors);

// " OR (FAC=f)", " OR (FAC=f AND MJR=m)", ... for every checked entry, the
// columns with the prefix ("S." or none); empty when none is checked.
QString EnrMajorAlternatives(TLigFilter* AFilter, const QString& APrefix);
// The preference terms joined by " OR ": each preference's alternatives
// bracketed with its system filter inside, bracketed again.
QString EnrPreferenceTerms(const std::vector<TLigFilter*>& AMajors, const std::vector<TLigFilter*>& ASystems);
// Item 1 "Przyjęci z preferencji 1,2,3", item 2 "Przyjęci bezpośrednio",
// anything else nothing.
QString EnrAcceptedThroughPreference(int AItemIndex);
// Item 1: 12 points and more, item 2: below 12; the bare comparison when
// the condition is empty.
QString EnrPracticalExam(int AItemIndex, const QString& AFilter);
// A key that is a ready condition, appended as it stands; a blank goes
// between only where the two would run into one word ("100AND").
void EnrAppendKey(QString& AFilter, const QString& AKey);
// A list filter on a text column that holds dictionary codes (PA_PROVINCE):
// the codes compared as texts.
void EnrTextCodesFilter(TLigFilter* AFilter, const QString& AField, QString& ACondition);
// The filter's chosen codes as quoted whole numbers, joined by commas.
QString EnrQuotedCodes(TLigFilter* AFilter);
// A combo, list or range control's condition on the field.
void EnrBuildFilter(TLigEdit* AControl, const QString& AField, QString& AFilter);
// Every filter control of the page back to its default.
void EnrResetFilters(TWinControl* APage);
// The postcode and town, then " (country)" for a country neither empty,
// "NULL", starting with "PL" nor "POL" (case ignored).
QString EnrTownLine(const QString& AZip, const QString& ATown, const QString& ACountry);

class TLigGrid;
// Prints the grid's selected candidates on the templates of type "5",
// subtype "1" the user chooses, under the title; the group of the
// candidates' variables is removed afterwards in every case.
void EnrPrintCandidateList(TComponent* AOwner, TLigGrid* AGrid, const QString& ATitle);

// Deletes the candidate row ID with its points, survey answers, previous
// universities and events, and its photo when no other row refers to it,
// in one transaction. A refused right shows its message; a failed step
// shows its own and rolls everything back. True when deleted.
bool EnrDeleteCandidate(int AID, int APhotoID);
