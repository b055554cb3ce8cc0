#pragma once
// What the printing helpers need of the template chooser and the report
// window: two interfaces and the factories that make them. The report
// windows install their own windows here; until they do, the defaults
// below serve: a chooser that reads the matching rows of G_TEMPLATES and
// takes the first one, and a report window that runs each template on a
// canvas of its own and prints every page to the virtual PDF printer.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TComponent;
class TLigForm;
class TLigReport;

// The template chooser over G_TEMPLATES.
class IReportsChooser {
public:
  virtual ~IReportsChooser() = default;
  // Chooses without showing itself: the first matching template by name.
  // 1 (OK) when one was taken; otherwise the reason was shown.
  virtual int PrintWOQ() = 0;
  virtual int ShowModal() = 0;
  // After OK: the chosen templates in order.
  virtual int SelectedReportsCount() const = 0;
  virtual QString SelTemplID(int AIndex) const = 0;
  virtual QString SelTemplName(int AIndex) const = 0;
  virtual QString Template(int AIndex) const = 0;
  // The user asked for e-mails; the save-to-HTML check box.
  virtual bool MailFlag() const = 0;
  virtual bool SaveToHTML() const = 0;
};

// The report window the chosen templates run into.
class IReportsWindow {
public:
  virtual ~IReportsWindow() = default;
  virtual void BeginReports(bool ABeginDoc) = 0;
  // Runs one template onto the canvas; the store's TEMPL_ID names it.
  virtual void PrepareReport(const QString& ATemplate, const QString& ATemplateName) = 0;
  // Between two templates.
  virtual void NewPage() = 0;
  virtual void FinishReports(bool AEndDoc) = 0;
  virtual bool PrintingCanceled() const = 0;
  // The canvas whose output switches the caller sets (HTML copy, e-mail,
  // CSV export) before the first template.
  virtual TLigReport& ppReport() = 0;
  // The preview with printing and the exports.
  virtual int ShowModal() = 0;
};

using TReportsChooserFactory = std::function<std::unique_ptr<IReportsChooser>(
    TComponent* AOwner, const QString& ATypeFilter, const QString& ASubtypeFilter, bool AEnableMail)>;
using TReportsWindowFactory = std::function<std::unique_ptr<IReportsWindow>(IReportsChooser& AOwner)>;

// Empty factories give back the defaults.
void SetReportsChooserFactory(TReportsChooserFactory AFactory);
void SetReportsWindowFactory(TReportsWindowFactory AFactory);
std::unique_ptr<IReportsChooser> CreateReportsChooser(TComponent* AOwner, const QString& ATypeFilter,
                                                      const QString& ASubtypeFilter, bool AEnableMail);
std::unique_ptr<IReportsWindow> CreateReportsWindow(IReportsChooser& AOwner);

// The G_TEMPLATES condition of a type filter (one code, or a comma list)
// and a subtype list ("-1" or empty for every subtype); empty when either is
// not a list of whole numbers.
QString TemplatesCondition(const QString& ATypeFilter, const QString& ASubtypeFilter);

class TDefaultReportsChooser : public IReportsChooser {
public:
  TDefaultReportsChooser(const QString& ATypeFilter, const QString& ASubtypeFilter);
  int PrintWOQ() override;
  // There is no window to choose in: takes the first template as PrintWOQ.
  int ShowModal() override { return PrintWOQ(); }
  int SelectedReportsCount() const override { return int(FChosen.size()); }
  QString SelTemplID(int AIndex) const override { return FChosen.at(size_t(AIndex)).ID; }
  QString SelTemplName(int AIndex) const override { return FChosen.at(size_t(AIndex)).Name; }
  QString Template(int AIndex) const override { return FChosen.at(size_t(AIndex)).Text; }
  bool MailFlag() const override { return false; }
  bool SaveToHTML() const override { return false; }

private:
  struct TChosen {
    QString ID, Name, Text;
  };
  QString FTypeFilter, FSubtypeFilter;
  std::vector<TChosen> FChosen;
};

class TDefaultReportsWindow : public IReportsWindow {
public:
  TDefaultReportsWindow();
  ~TDefaultReportsWindow() override;
  void BeginReports(bool ABeginDoc) override;
  void PrepareReport(const QString& ATemplate, const QString& ATemplateName) override;
  void NewPage() override {}
  void FinishReports(bool AEndDoc) override {}
  bool PrintingCanceled() const override { return FCanceled; }
  TLigReport& ppReport() override { return *FSettings; }
  // Prints every page of every template as one job to the virtual PDF
  // printer (PdfFileName); mrOk.
  int ShowModal() override;

  // The pages made so far, in order, over all templates.
  int PageCount() const;
  // Where ShowModal writes; the temporary folder's "wydruk.pdf" unless set.
  static QString& PdfFileName();

protected:
  bool FCanceled = false;

private:
  TLigForm* FForm = nullptr;
  // Holds the output switches; each template's canvas copies them.
  TLigReport* FSettings = nullptr;
  std::vector<TLigReport*> FRuns;
};
