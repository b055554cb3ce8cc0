#pragma once
// "Generowanie braków programowych": the programme shortfalls of the
// current student of the list up to a chosen semester, computed by the
// server ("21") and shown in three lists (the courses missing forms, the
// courses not credited, the courses not finished in their term or the
// unmet limits), from which they print.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigGrid;
class TLigLabel;
class TLigPanel;
class TRichEdit;

// The printout variables' group of the window, removed when it closes.
inline const QString DidMissingCrsGroup = QStringLiteral("DID_MISSING_CRS");

class TfrmDidCheckStdPrgResume : public TLigForm {
public:
  explicit TfrmDidCheckStdPrgResume(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidCheckStdPrgResume"); }
  void AfterConstruction() override;
  // Fills the window from the reply's three lists (after its "OK"), sizes
  // the upper panels by their shares of the lines and adds the printout
  // variables.
  void ShowData(const QString& AStudent, const QString& ASemName, const QString& AReply);
  void bbPrintClick();

  TLigPanel *pTop = nullptr, *pForms = nullptr, *pCredit = nullptr, *pDemands = nullptr, *pButtons = nullptr;
  TLigLabel *lStudent = nullptr, *olStudent = nullptr, *lSem = nullptr, *olSem = nullptr;
  TLigLabel *lForms = nullptr, *lCredit = nullptr, *lDemands = nullptr;
  TRichEdit *reForms = nullptr, *reCredit = nullptr, *reDemands = nullptr;
  TLigBitBtn *bbOK = nullptr, *bbPrint = nullptr;
  QStringList Forms, Credit, Demands;
};

// An upper panel's height: its lines' share of all lines of 211 pixels,
// plus 58 (58 with no line at all).
int ShortfallPanelHeight(int ALines, int AAllLines);
// One list of the reply: its items ("{$}") and their line breaks ("||")
// as lines, the whole trimmed; an empty list has no line.
QStringList ShortfallLines(const QString& AField);

// Shows the window modally for a "21" reply without its "OK".
void ShowProgrammeShortfalls(const QString& ASem, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                             const QString& AReply);
// The list's menu item: the semester asked, "21" for the current row.
void RunProgrammeShortfalls(TLigGrid* AStudents);
