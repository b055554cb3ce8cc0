#pragma once
// The report window: every printout runs into its canvas, which it then
// shows as a preview with page navigation, zoom, printing, printing to a
// PDF file and the CSV and XML exports that run a template's sibling. It
// executes the printout header (VARIABLES .. /VARIABLES) whose prompts
// are asked on one parameter window (TfrmReportMonits).

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "printouts/windows/MonitFrames.h"

class TInstruction;
class TMainScript;
class TLigReport;
class TLigBitBtn;
class TLigSpeedButton;
class TLigComboBox;
class TLigEdit;
class TLigLabel;
class TLigPanel;
class TPageControl;
class TTabSheet;

// The parameter window of a printout header.
class TfrmReportMonits : public TLigForm {
public:
  explicit TfrmReportMonits(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmReportMonits"); }
  TLigLabel* lHeading = nullptr;
  TPageControl* PageControl = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;
  // The tab pages, when more than five prompts are asked.
  std::vector<TTabSheet*> Pages;

  // The plugin parameter window: one typed editor per parameter of the
  // parallel texts (entries separated by ";", "|" or line breaks); true on
  // OK with the values and the shown texts, each followed by CR LF.
  static bool GetPluginParamValues(const QString& ACaption, const QString& AParamNames, const QString& AParamTypes,
                                   const QString& AParamDefValues, const QString& AParamDBTables,
                                   const QString& AParamDBShowFields, const QString& AParamDBResFields,
                                   const QString& AParamDBOrder, QString& AValues, QString& AShowedValues,
                                   const QString& AHeader = QString());
};

// A domain parameter window of a header tag (MONIT_DID, MONIT_ENR,
// MONIT_CHRG): shown with the tag's whole parameter list; true when the
// printout's data were prepared (OK).
using TMonitWindowFactory = std::function<bool(TComponent* AOwner, const QStringList& AParams)>;
void RegisterMonitWindow(const QString& ATag, TMonitWindowFactory AFactory);
void UnregisterMonitWindow(const QString& ATag);

class TfrmReports : public TLigForm {
public:
  explicit TfrmReports(TComponent* AOwner);
  ~TfrmReports() override;
  QString ClassName() const override { return QStringLiteral("TfrmReports"); }

  void BeginReports(bool ABeginDoc);
  void PrepareReport(const QStringList& ATemplate, const QString& ATemplateName);
  void FinishReports(bool AEndDoc);

  TLigReport* ppReport = nullptr;
  bool GeneratingCSV_XML = false;
  bool PrintingCanceled = false;

  QStringList FTemplateNames, FTemplatePages;
  QString CSVTemplName, XMLTemplName;
  QStringList CSVTemplCont, XMLTemplCont;

  // The index of the template the page belongs to; -1 with no template.
  int TemplateOfPage(int APage) const;
  void LoadCSVTemplate();
  void LoadXMLTemplate();
  void ShowPage(int APage);
  void SetNavigation();
  void ApplyZoomItem(int AIndex);
  void ApplyZoomText(const QString& AText);
  void SetFullScreen(bool AOn);

  void btnPrintClick();
  void btnPrintToFileClick();
  // Every page to the PDF file through the virtual PDF printer.
  void PrintToFile(const QString& AFileName);
  void btnExportCSVClick();
  void btnExportXMLClick();

  // Header tags.
  void ExecuteHeaderTag(TInstruction& AInstruction, bool& AOk);
  void HandleTagVariables();
  void HandleTagVariablesEnd();
  void AddMonitTag(const QString& AName, const QStringList& AParams);
  // The parameter window with the collected value prompts; mrOk, mrAbort
  // or mrCancel (closed otherwise).
  int BuildAndShowMonitFrames();
  void BuildMonitFrames(TfrmReportMonits* AWindow);
  void StoreMonitValues();
  void ShowMonitWindows();
  void HandleTagMonitPicklist(const QStringList& AParams);
  TLigFrame* HandleTagMonitValue(TWinControl* AParent, int AIndex, const QStringList& AParams);
  TLigFrame* HandleTagMonitList(TWinControl* AParent, int AIndex, const QStringList& AParams);
  TLigFrame* HandleTagMonitDateRange(TWinControl* AParent, int AIndex, const QStringList& AParams);

  bool FStarted = false;
  bool FSectionVariables = false;
  QStringList FslMonitTagList;
  std::vector<QStringList> FMonitTagParamsList;
  std::vector<TLigFrame*> FFrameList;
  // Called with the parameter window once it is built, before it is shown
  // (the tests read its layout).
  static std::function<void(TfrmReportMonits&)>& OnMonitWindowBuilt();

  // Controls.
  TLigPanel *pTop = nullptr, *pFullScreen = nullptr;
  TLigSpeedButton *btnPrint = nullptr, *btnPrevPage = nullptr, *btnNextPage = nullptr, *btnExportCSV = nullptr,
                  *btnExportXML = nullptr, *btnPrintToFile = nullptr, *btnFullScreen = nullptr, *btnClose = nullptr,
                  *btnRestore = nullptr, *btnPrevPage2 = nullptr, *btnNextPage2 = nullptr, *btnClose2 = nullptr;
  TLigLabel *labPage = nullptr, *labPage2 = nullptr;
  TLigComboBox* cbPreviewZoom = nullptr;
  TLigEdit *eZoom = nullptr, *eZoom2 = nullptr;

protected:
  void DoShow() override;

private:
  // The value of a parameter in a tag's list (names in any case); AFound
  // tells whether it was there.
  static QString Param(const QStringList& AParams, const QString& AName, bool* AFound = nullptr);
  bool FAfterCount = false;
  bool FMirroring = false;
  std::unique_ptr<TMainScript> FScript;
};

// The G_TEMPLATES row of an export sibling: its name and lines; false
// with the server's error shown when the read failed. Export templates
// hold "{@}" for their line breaks in the select reply.
bool ReadCSVSibling(const QString& ATemplateName, QString& AName, QStringList& ALines, bool& AFound);
bool ReadXMLSibling(const QString& ATemplateName, QString& AName, QStringList& ALines, bool& AFound);

// The names a parameter window puts into a SELECT: an identifier (letters,
// digits, "_", "$", one "." after an alias), a list of order items, each
// optionally followed by ASC or DESC.
bool IsIdentifier(const QString& AName);
bool IsSortList(const QString& AList);

// Installs TfrmReportMonits::GetPluginParamValues behind the shell's hook of that name ("||"-joined texts).
void InstallPluginParamValues();

// The codes, names and short names of a dictionary's entries, the zero
// entry included.
void DictionaryColumns(const QString& AName, QStringList& AIDs, QStringList& ANames, QStringList& AShorts);

// The window behind the shell's report-window factory.
void InstallReportsWindow();
