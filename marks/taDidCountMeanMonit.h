#pragma once
// The options of a mean calculation, which the server's "25" computes one
// student at a time, as the one option string the student list sends, and
// the parameters of the registration time and place generator ("30").

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigListBox;
class TLigRadioButton;

// What the options window collects.
struct TMeanOptions {
  QString ElementsFile;           // the file of the calculation's components (with SaveElements)
  bool UseFrame = false;          // "Użyj ramówki"
  int MeanPosition = 1;           // "Nr średniej :" by its position, from 1
  int ScaleID = 0;                // "Skala progowania :", 0 no scaling
  QString Semester = QStringLiteral("0");  // "Semestr :" while it is enabled
  bool DidacticSemesters = true;  // "semestrów dydaktycznych" (else "semestrów nauczania")
  QStringList Range;              // the checked semester IDs, or numbers 1 to 10
  QStringList SemStatuses, SemEndStatuses;
  bool RewrittenCourses = false, RepeatedCourses = false, OverFrameCourses = true;
  bool FormSelection = false;
  QStringList Forms;              // the checked DIC_CRSFRM IDs
  int MarkKind = 1, MarkNo = 1;   // "Rodzaj ocen :" 1..3, "Numer oceny :" 1..4
  bool CPWeighted = false;        // "oceny ważone wg punktów kredytowych"
  bool SkipWhenNoMark = false, OneMarkMean = false, SaveElements = false;
};

// The 18 fields joined by "{#}"; ATrue and AFalse are the dialect's
// characters of the semester range's flag.
QString MeanOptionString(const TMeanOptions& AOptions, const QString& ATrue, const QString& AFalse);

// "Dydaktyka: obliczanie średnich - opcje": what a mean is computed from
// (semesters, their statuses, courses, marks, forms), how it is weighted
// and scaled, and which mean of which semester it becomes. Named option
// sets are kept in D_MEANSET: check lists as one "T"/"N" flag per item by
// position, so a template follows the lists as they stand when it is read.
class TfrmDidCountMeanMonit : public TLigForm {
public:
  explicit TfrmDidCountMeanMonit(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidCountMeanMonit"); }
  void AfterConstruction() override;

  // The templates, lists and combos read anew and set to their start
  // items; the check boxes and option buttons keep their state.
  void ReloadConfig();
  // "Semestr :" only for the semester means (keys below 6), the forms list
  // with its box, one of the two ranges, OK with a semester or without one.
  void UpdateControls();
  // The components' file asked when they are to be saved, then closed OK.
  void OKClick();
  TMeanOptions Options() const;
  QString OptionString() const;

  // The templates' buttons; true when the template was written, read or
  // deleted.
  bool SaveTemplate();
  bool LoadTemplate();
  bool DeleteTemplate();
  // The listed template whose name the combo shows (letter case aside),
  // else "NULL".
  QString TemplateKey() const;

  QString ElementsFile;  // the file chosen for the components

  TLigRadioButton *orbSemDid = nullptr, *orbSemNo = nullptr, *orbNoWeight = nullptr, *orbCPWeight = nullptr;
  TLigListBox *olbSemCDs = nullptr, *olbSemNos = nullptr, *olbSemStatus = nullptr, *olbSemEndStatus = nullptr,
              *lbCourseForms = nullptr;
  TLigCheckBox *ocbUseFrame = nullptr, *ocbRewriteCrs = nullptr, *ocbRepeatCrs = nullptr, *chbSkipWhenNoMark = nullptr,
               *cbSkipOverFrame = nullptr, *cbOneMarkMean = nullptr, *cbSaveMeanElements = nullptr,
               *cbEnableCourseFormSelect = nullptr;
  TLigComboBox *ocbMarkKind = nullptr, *ocbMarkNo = nullptr, *ocbScaleId = nullptr, *ocbMeanNo = nullptr,
               *ocbSem = nullptr, *cbMeanTemplateName = nullptr;
  TLigBitBtn *bbSaveMeanTemplate = nullptr, *bbLoadMeanTemplate = nullptr, *bbDeleteMeanTemplate = nullptr,
             *bbOK = nullptr, *bbCancel = nullptr;

private:
  QStringList slSem_KEYS, FStatusKeys, FEndStatusKeys;
  std::map<int, int> courseFormsMap;
};

// Shows the window: the option string on OK, else "NULL". Installed into
// MeanOptionsWindowHook by the marks at start.
QString ShowMeanOptions();

// The options window's string, "NULL" when the user cancels. The window
// installs itself here; while it is not installed the calculation is not
// offered and the call gives "NULL".
inline std::function<QString()> MeanOptionsWindowHook;
QString GetMeanOptions();

// The registration generator's parameters: AFlag the dialect's false
// character for faculty-level registration, else its true one; AParams the
// dates, groups and laboratories texts joined by "{$}". False (both empty)
// unless the user confirmed; the generator's window installs itself here.
inline std::function<bool(QString& AFlag, QString& AParams)> RegTimeAndPlcWindowHook;
bool GetRegTimeAndPlcParams(QString& AFlag, QString& AParams);
