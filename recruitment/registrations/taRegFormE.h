#pragma once
// "Podanie z rejestracji WWW": one portal preference with its candidate,
// opened from the registrations list. The preference's documents,
// verification, amounts, folder number, order and exam time are saved
// together; the candidate's flags after them, and only when the preference
// was written. The candidate's exam results and the bank-statement
// positions paid for the preference are shown on their pages; the form
// steps through the list's rows held in memory.

#include <QList>
#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TDbRecord;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TLigNav;
class TLigStringGrid;
class TImage;
class TShape;

// The next folder number: one above the highest numeric folder number of
// the preferences of current (not archived) candidates; folder numbers that
// are no number are passed over.
int RegNextFolderNumber();
// Whether another current candidate than ARegNo holds the folder number.
bool RegFolderNumberTaken(const QString& ARegNo, const QString& AFolderNo);

// A result cell of a registration (POINTS or OBLIGATORY of the exam's name
// and type) written at once: points checked against the kind's scale and
// marked as typed by hand, a text that is no number writing -1 and the mark
// cleared; a row not there yet inserted for a number. False when refused.
bool RegSaveResultCell(const QString& ARegNo, const QString& AColumn, const QString& AText, int AExamName, int AExamType,
                       int APointsType, bool AHasRow);
// The certificate mean of the registration's kind-11 results, 3 decimals
// (0 without any), written to SS_MEAN.
double RegRecountMean(const QString& ARegNo);

// A row of the personal-data grid: a group heading (its name as the value)
// or a configured field of the portal's form with the candidate's value.
struct TRegPersonalRow {
  bool Group = false;
  bool Required = false;
  QString Label, Value, Field, Dict;
};
// The rows of the registration's personal data, by the portal's form
// configuration (visible fields with a label, the photo left out, in the
// groups' and the fields' order). Only plain column names are read; the
// secret columns are never shown.
QList<TRegPersonalRow> RegPersonalData(const QString& ARegNo);
// A value turned into the name of its dictionary entry ("NAME.KEY": by
// code with the key CD, else by short name); "Błąd pobierania wartości."
// when it names none.
QString RegDictionaryValue(const QString& ADictName, const QString& AValue);

// The registration's results of the exam's name and type deleted.
bool RegDeleteResult(const QString& ARegNo, int AExamName, int AExamType);
// POINTS_SUBMITTED of the candidate: whether any result row is his.
bool RegMarkPointsSubmitted(const QString& ARegNo);

// A survey answer of the registration with its question: the kind is the
// question's DIC (-5 yes/no, -4 number, -3 date, -2 integer, -1 text, 0 and
// above a dictionary of DIC_VALUE).
struct TRegSurveyAnswer {
  QString ID, Question, AnswerName, AnswerCd, Str, Int, Ts, Float, Bool;
  int Dic = -1, ExamName = 0, ExamType = 0;
};
// The general answers (APrefID 0) or the preference's, by question text.
QList<TRegSurveyAnswer> RegSurveyAnswers(const QString& ARegNo, int APrefID);
// The answer as "Odpowiedź" shows it by its kind.
QString RegSurveyShownAnswer(const TRegSurveyAnswer& AAnswer);
// Writes the typed or chosen value into the answer's column of its kind
// (a text as a quoted literal, a number with "." and 4 decimals, a date, a
// dictionary code); a dictionary answer of a question naming an exam also
// gives the candidate that value's points as the exam's result (inserted or
// updated, marked as typed by hand). False when the value does not fit the
// kind (told) or a write was refused.
bool RegSaveSurveyAnswer(const QString& ARegNo, const TRegSurveyAnswer& AAnswer, const QString& AValue);
// The values of a dictionary question: code, name (with " (+N pkt)" when
// the question names an exam) and points.
struct TRegSurveyChoice {
  QString Code, Name, Points;
};
QList<TRegSurveyChoice> RegSurveyChoices(const TRegSurveyAnswer& AAnswer);

class TfrmRegFormE : public TLigForm {
public:
  explicit TfrmRegFormE(TComponent* AOwner);
  ~TfrmRegFormE() override;
  QString ClassName() const override { return QStringLiteral("TfrmRegFormE"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  // Reads the preference of the key (its ID) into the controls.
  void ReadFromTable(const QString& AKey);
  // The save of the record: false, with the form still modified, when the
  // folder number is taken or the preference could not be written.
  bool Save();
  // Steps to the list's next (ADelta 1) or previous (-1) row held in
  // memory; false when it stayed.
  bool Step(int ADelta);
  bool Modified() const { return FModified; }
  void SetModified(bool AValue);

  // The check boxes' questions, as the user's click runs them.
  void chbVerifiedClick();
  void chbMovedToEnrClick();
  void chbDeletedClick();
  void chbFormReceivedClick();
  void dpEnrDateChange();
  void btnNewFolderClick();
  void btnAllClick();
  void cmbGcseTypeChange();
  // A changed cell of the results grid; false refuses the change.
  bool SaveResultCell(const QString& ANewText, int ARow, const QString& AColName);
  // "Szybka edycja punktów i ocen": single-click editing of the points and
  // the obligatory mark on and off; on, the editor opens on the points.
  void QuickEditPointsClick();
  // The results navigator: insert opens the exam result form, delete the
  // current exam's results after the question; then POINTS_SUBMITTED.
  void MarksNavClick(int AButton);
  // The documents, verification, amounts and folder number locked while
  // the preference is marked as moved.
  void ApplyMovedEnabling();

  QString FormID = QStringLiteral("0");
  TLigGrid* LigGrid = nullptr;
  QString WhoID;
  int PrefID = 0;
  double CurrentPaid = 0;
  QString FGCSEType;
  TDbRecord* Record() const { return FEnrRecord.get(); }

  TLigPanel *pHeader = nullptr, *pButtons = nullptr;
  TLigLabel *lCandidate = nullptr, *lPreference = nullptr, *lSelfConfirm = nullptr;
  TLigBitBtn *btnPrev = nullptr, *btnNext = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnNewFolder = nullptr,
             *btnAll = nullptr, *btnQuickEditPoints = nullptr;
  TLigAdvPages* pcMain = nullptr;
  TLigAdvPage *tsMain = nullptr, *tsPoints = nullptr, *tsSurvey = nullptr, *tsPayments = nullptr, *tsExamDeclr = nullptr;
  // "Ankieta": the preference's and the general answers, the editor of the
  // current answer of the visible one.
  TLigAdvPages* pcSurvey = nullptr;
  TLigAdvPage *tsSurveyPreference = nullptr, *tsSurveyGeneral = nullptr;
  TLigStringGrid *gSurveyPreference = nullptr, *gSurvey = nullptr;
  TLigGroupBox* gbSurveyDetails = nullptr;
  TLigComboBox* cmbSurvAnswer = nullptr;
  TLigDatePicker* dpSurvAnswer = nullptr;
  TLigEdit* eSurvAnswer = nullptr;
  TLigBitBtn* btnSaveAnswer = nullptr;
  QList<TRegSurveyAnswer> SurveyPreference, SurveyGeneral;
  TLigStringGrid* ActiveSurveyGrid() const;
  // The current answer of the visible survey grid (null without one).
  const TRegSurveyAnswer* CurrentAnswer() const;
  void ShowSurveyAnswer();
  void ReadSurvey();
  bool btnSaveAnswerClick();
  TLigGroupBox *gbPodstawowe = nullptr, *gbDeclarations = nullptr, *gbOther = nullptr;
  TLigEdit *eMajor = nullptr, *eSeq = nullptr, *eFolderNo = nullptr, *eToPay = nullptr, *ePaid = nullptr,
           *eAccount = nullptr, *odtfExamTime = nullptr;
  TLigComboBox* cmbGcseType = nullptr;
  TLigCheckBox *chbVerified = nullptr, *chbDeleted = nullptr, *chbMovedToEnr = nullptr, *chbFormReceived = nullptr,
               *chbBlockMarks = nullptr, *chbVQZ_CLASS_AND_AZS = nullptr, *chbEffectsConfirmed = nullptr;
  TLigCheckBox *chbExBiol = nullptr, *chbExFiz = nullptr, *chbExChem = nullptr, *chbExNiem = nullptr, *chbExAng = nullptr,
               *chbExExt = nullptr;
  TLigDatePicker* dpEnrDate = nullptr;
  TLigGrid *gMarks = nullptr, *gPayments = nullptr;
  TLigNav *navMarks = nullptr, *navPayments = nullptr;
  TLigStringGrid* sgPersonalData = nullptr;
  TLigPanel* pPhoto = nullptr;
  TLigLabel* lPhoto = nullptr;
  TImage* imgPhoto = nullptr;
  TShape* shpPhotoStatus = nullptr;
  TLigBitBtn *btnShowPhoto = nullptr, *btnLoadPicture = nullptr, *btnClearPhoto = nullptr;
  // The candidate's photo key ("0" for none) and its status.
  QString FPhotoID = QStringLiteral("0");
  int FPhotoStatus = 0;
  // The photo's buttons: shown at full size in the picture window (its
  // status written when changed there), a JPG stored as the candidate's
  // new photo (status 2), the photo deleted (PHOTO_ID back when the delete
  // of the photo row fails).
  void btnShowPhotoClick();
  void btnLoadPictureClick();
  bool LoadPicture(const QString& AFileName);
  bool btnClearPhotoClick();
  QList<TRegPersonalRow> PersonalRows;
  TActionList* ActionList = nullptr;
  TAction *aSave = nullptr, *aClose = nullptr;

private:
  void BuildMain();
  void BuildPoints();
  void BuildPayments();
  void BuildExams();
  void ShowPersonalData();
  void BuildSurvey();
  void BuildPhoto();
  void HidePhoto();
  void LoadPhotoImage();
  void ShowPhotoPanel();
  bool WritePhotoStatus();
  bool ReadCandidate();
  QString MajorDescription(const QStringList& AMajor) const;
  void FormCloseQuery(bool& ACanClose);

  std::unique_ptr<TDbRecord> FEnrRecord;
  bool FModified = false;
  bool FReading = false;
  bool FLindaku = false;
};

// The record form of the list's current row, shown modally and freed.
class TfrmRegList;
void ShowRegFormE(TfrmRegList* AList);
