#pragma once
// The semester batch operations of the didactic student list: the recount
// of credit points and hours, the registration for a semester and its
// completion. Each asks its options, reads the selected students anew and
// sends the server's requests student by student inside the abortable
// progress window; a refused request asks whether to stop.

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"
#include "dictionaries/windows/WindowParts.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigGrid;
class TLigLabel;
class TLigPanel;
class TLigRadioButton;

// ---- the option dialogs ----

// The parts of the batch dialogs: a control placed with its caption; the
// dialog's frame; OK and cancel on a bottom panel; the client panel; the
// bold header line.
template <class T>
T* SemBatchPut(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth,
               int AHeight, const QString& ACaption = QString()) {
  T* c = MakeChild<T>(AOwner, AParent, AName);
  c->SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!ACaption.isEmpty()) c->SetCaption(ACaption);
  return c;
}

void BatchDialogSetUp(TLigForm* AForm, const char* AName, const QString& ACaption, int AWidth, int AHeight);
void BatchDialogButtons(TLigForm* AForm, TLigBitBtn*& AOK, const char* AOKName, TLigBitBtn*& ACancel, const char* ACancelName);
TLigPanel* BatchDialogMain(TLigForm* AForm);
TLigLabel* BatchDialogHeader(TLigForm* AForm, TWinControl* AParent, const QString& AText);

// The semesters of the dictionary without its zero entry (only the current
// ones when asked), the current semester of the settings chosen, at most 12
// shown at once.
void FillBatchSemesterCombo(TLigComboBox* ACombo, bool AActualOnly);

class TfrmDidCountCrsCPMonit : public TLigForm {
public:
  explicit TfrmDidCountCrsCPMonit(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidCountCrsCPMonit"); }
  void AfterConstruction() override;
  // OK only with a box checked; the semesters only for the entries.
  void UpdateControls();
  QString Result() const;

  TLigLabel* lHeader = nullptr;
  TLigCheckBox *ocbCourses = nullptr, *ocbSems = nullptr;
  TLigLabel* lSem = nullptr;
  TLigComboBox* ocbSem = nullptr;
  TLigBitBtn *bbOK = nullptr, *obbCancel = nullptr;
};

// The entries flag, the semester ("0" all) and the headers flag joined by
// "{#}", or "NULL" when cancelled.
QString AskCountCrsCPOptions(TComponent* AOwner);

// The registration's and the completion's common part: the semester, the
// two recounts and the status boxes.
class TfrmDidSemMonitBase : public TLigForm {
public:
  explicit TfrmDidSemMonitBase(TComponent* AOwner) : TLigForm(AOwner) {}
  // A chosen semester enables OK; the status on the list follows whether it
  // is the current one.
  void ocbSemChange();

  TLigLabel *lHeader = nullptr, *lSem = nullptr, *labDescrPK = nullptr;
  TLigComboBox* ocbSem = nullptr;
  TLigCheckBox *ocbRunCountCrsCP = nullptr, *ocbRunCountSemCP = nullptr, *chbChngStatusESTUD = nullptr;
  TLigBitBtn *bbOK = nullptr, *bbZamknij = nullptr;

protected:
  void BuildCommon(const QString& ACaption, int AHeight);
};

class TfrmDidStdSemBegMonit : public TfrmDidSemMonitBase {
public:
  explicit TfrmDidStdSemBegMonit(TComponent* AOwner) : TfrmDidSemMonitBase(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidStdSemBegMonit"); }
  void AfterConstruction() override;

  TLigCheckBox *ocbControlRegs = nullptr, *ocbOverwriteSemBegStatus = nullptr;
};

bool AskSemBegOptions(TComponent* AOwner, bool& ACountCrs, bool& ACountSems, QString& ASem, bool& AControlRegs,
                      bool& AOverwrite, bool& AChangeStatus);

class TfrmDidStdSemEndMonit : public TfrmDidSemMonitBase {
public:
  explicit TfrmDidStdSemEndMonit(TComponent* AOwner) : TfrmDidSemMonitBase(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidStdSemEndMonit"); }
  void AfterConstruction() override;
  // "tylko wpisane kursy" remembers and clears the recount boxes; the frame
  // basis gives them back.
  void rbtnExecuteF11Click();
  void rbtnExecuteF24Click();

  TLigCheckBox* ocbOverwriteSemEndStatus = nullptr;
  TLigLabel *lBasis = nullptr, *lInfo = nullptr;
  TLigRadioButton *rbtnExecuteF24 = nullptr, *rbtnExecuteF11 = nullptr;
  bool bCheckedCrsCP = false, bCheckedSemCP = false;
};

bool AskSemEndOptions(TComponent* AOwner, QString& ABasis, bool& ACountCrs, bool& ACountSems, QString& ASem,
                      bool& AOverwrite, bool& AChangeStatus);

// ---- the student loop ----

struct TSemBatchStudent {
  QString Unv, Album, Degno;
};

// One student's requests: Send runs a request (the callback fills the
// reply); false when the user chose to stop the whole run at its refusal.
// On success ARest holds the reply without its first field.
class TSemBatchStep {
public:
  bool Send(const std::function<void(QString& AReply)>& ARequest, QString* ARest = nullptr);
  const TSemBatchStudent& Student;
  bool Stopped = false;
};

// Reads the selected students of AGrid, opens the progress with one step a
// student and runs AStudent for each; true when every student was gone
// through (not stopped by Yes nor aborted). AReadCount gets the number of
// students read (-1 when the read failed and nothing was sent).
bool RunSemesterBatch(TLigGrid* AGrid, const QString& ACaption,
                      const std::function<void(TSemBatchStep& AStep)>& AStudent, int& AReadCount);

// The operations, as the list's menu runs them.
void RunRecountCP(TLigGrid* AGrid);
void RunSemesterEntry(TLigGrid* AGrid);
void RunSemesterPass(TLigGrid* AGrid);
void RunCountMeans(TLigGrid* AGrid);

// The means options window of the marks, installed at start: "NULL" when
// cancelled, else the file of the means log (may be empty), "{#}" and the
// options "25" takes as they are. Until it is installed the list does not
// offer the means.
inline std::function<QString(TComponent* AOwner)> CountMeanOptionsHook;

// The copying of means of the marks, installed at start: over the list's
// grid, the semester chosen by the user only when ACanSelectSem, else
// AForceSem; true when it ran. Until it is installed the list does not
// offer it.
inline std::function<bool(TComponent* AOwner, TLigGrid* AGrid, bool ACanSelectSem, const QString& AForceSem)>
    CopyMeansHook;
