#pragma once
// The teacher pick list of about twenty windows: the register's list frame
// with its filters and search, and "&Wybierz" / "&Anuluj". It opens at the
// teacher picked last; the chosen teachers are read on demand.

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "Components/controls/Picklists.h"

class TFrameTeachersList;
class TLigBitBtn;
class TLigGrid;
class TLigPanel;
class TTeacher;

class TfrmPickListTeacher : public TLigForm, public IPicklist {
public:
  explicit TfrmPickListTeacher(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPickListTeacher"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void BeforeDestruction() override;
  int ShowModal(bool AMultiChoice, bool ADefaultActual);
  void btnChooseClick();
  void btnCancelClick();

  // The chosen teachers, built from the grid's selection on the first read
  // after a choice; null when nothing was chosen.
  const std::vector<std::unique_ptr<TTeacher>>* SelectedTeachers();
  // "Wiele wartości" with every row selected; else "F. Name" of each.
  QString Names();
  QString Keys();
  QString Codes();
  void Reset() override;
  void Pick(const QStringList& AFormats, QString& AText, bool AMultipleChoice) override;
  // The frame's grid.
  TLigGrid* Grid() const;
  // The free-teachers label of the frame's class term.
  QString FreeTermText() const;

  bool FMultiChoice = false;
  bool Choosen = false;
  QString SimpleCode = QStringLiteral("-1");
  QString SelectionWhere = QStringLiteral("1=-1");
  TFrameTeachersList* FrameTeachersList = nullptr;
  TLigPanel* pPickButtons = nullptr;
  TLigBitBtn *btnChoose = nullptr, *btnCancel = nullptr;

protected:
  void DoShow() override;

private:
  void ClearChoice();
  void AfterFirstRequest();
  std::unique_ptr<std::vector<std::unique_ptr<TTeacher>>> FSelectedTeachers;
  bool FFirstRequest = true;
};

// The entries of a code list without its zero entry: key and name.
QList<QPair<QString, QString>> DictionaryKeysAndNames(const QString& ADictionary);

// The code of the teacher current at the last choice; lives until the
// program ends.
QString& LastPickedTeacherCode();

// Sets the program's teacher pickers to this window (the old thesis list,
// the units list's teacher filter, the offer editor, the registry
// operations, the user chooser) and registers it as the teacher pick list
// of the printout headers.
void InstallTeacherPickHooks();
// The user chooser's teacher hook (apart: its header names the dialogs'
// TFilterChoice, which the frame's dictionaries name too).
void InstallChooseTeachersHook();
void RemoveChooseTeachersHook();
void RemoveTeacherPickHooks();
