#pragma once
// The template chooser: the G_TEMPLATES rows of a window's template type
// and subtypes, grouped, narrowed by owner (university, branch, faculty),
// by code or name and by the archive flag; the user marks templates and
// prints them (or sends them by mail), or the first fitting one is taken
// without asking (PrintWOQ). Export siblings are never offered.

#include <QString>
#include <QStringList>
#include <map>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigEdit;
class TLigFilter;
class TLigLabel;
class TLigPanel;
class TLigSpeedButton;
class TLigTree;

// True when the comma lists share an item (compared as text, letter case
// and surrounding quotes ignored).
bool ListsIntersect(const QString& AList1, const QString& AList2);

class TfrmReportsChooseTemplate : public TLigForm {
public:
  TfrmReportsChooseTemplate(TComponent* AOwner, bool AEnableMail, const QString& ASubtypeFilter,
                            const QString& ATypeFilter);
  QString ClassName() const override { return QStringLiteral("TfrmReportsChooseTemplate"); }

  int PrintWOQ();
  void FillTemplateList();
  // Toggles the mark of the entry on that row of the list.
  void ToggleMark(int ARow);
  void btnPrintClick();
  void btnMailClick();
  void ReloadConfig() override;
  // The IDs of the marked entries, in list order.
  QStringList MarkedIDs() const;
  // The entries of the list: IDs in list order.
  QStringList EntryIDs() const;

  QString FSQLFilter, FTypeFilter;
  // ID, NAME, CODE, GROUP_NAME, UNV, UNV_STR, FAC, FAC_STR, BRANCH,
  // BRANCH_STR, ARC of each template read once.
  QList<QStringList> cachedList;
  bool FCached = false;
  int SelectedReportsCount = 0;
  bool MailFlag = false;
  QStringList Templates, SelTemplName, SelTemplIDs;

  TLigPanel *pSubTop = nullptr, *pBottom = nullptr;
  TLigLabel* lHeading = nullptr;
  TLigFilter *ofUnv = nullptr, *ofBranch = nullptr, *ofFAC = nullptr;
  TLigEdit* eName = nullptr;
  TLigCheckBox *cbArc = nullptr, *chbSaveToHTML = nullptr;
  TLigTree* ReportList = nullptr;
  TLigSpeedButton* toggleFilters = nullptr;
  TLigBitBtn *btnPrint = nullptr, *btnMail = nullptr, *btnOK = nullptr;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;
  void Resize() override;

private:
  // Reads the marked templates' texts in the order of their IDs.
  bool Choose();
  void CountMarks();
  // The folded groups of each type filter, kept until the program ends.
  static std::map<QString, QString>& RememberedRowHeights();
};

// The chooser behind the shell's chooser factory.
void InstallReportsChooser();
