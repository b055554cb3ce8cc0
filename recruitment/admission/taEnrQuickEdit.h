#pragma once
// The quick edits of the recruitment grid: five toggle buttons open columns
// for typing (points, acceptance, album, resignation, remarks); a typed
// value is checked and written by the row's ID before the grid takes it,
// points are recounted by the candidate's scoring script, and a taken album
// is read back.

#include <QString>
#include <QStringList>

#include "students/numbering/Tools.Common.h"

class TLigBitBtn;
class TLigGrid;
class TfrmEnrollment;

enum class TEnrQuickEditButton { Points, Accepted, Album, Resign, Remarks };

// The columns a button opens for a recruitment type.
QStringList EnrQuickEditColumns(int ARecrType, TEnrQuickEditButton AButton);
// "1", "Y" and the true character give the true character, any other
// non-empty text the false character; an empty text stays empty.
QString EnrResignValue(const QString& AText);

class TEnrQuickEdit {
public:
  TEnrQuickEdit(TfrmEnrollment* AWindow, TAlbumGenerateFunction AAlbumGenerator);
  // The window's album generator, as the settings chose it at creation.
  const TAlbumGenerateFunction& AlbumGenerator() const { return FAlbumGenerator; }
  // A click: the button toggled, every button's columns set again, the
  // clicked button's column selected (album and points opened).
  void ButtonClick(TLigBitBtn* AButton);
  // Whether the grid may take ANewText into AColName of data row ARow.
  bool BeforeCellChange(const QString& ANewText, const QString& AColName, int ARow);
  void AfterCellChange(const QString& ANewText, const QString& AColName, int ARow);

private:
  bool WriteColumn(const QString& AColumn, const QString& ASqlValue, int ARow);
  bool Recount(int ARow);
  int RecrType() const;
  TEnrQuickEditButton ButtonKind(TLigBitBtn* AButton) const;
  TLigBitBtn* Button(TEnrQuickEditButton AKind) const;

  TfrmEnrollment* FWindow;
  TAlbumGenerateFunction FAlbumGenerator;
};

// Sets the window's album generator and quick edits, enables the quick-edit
// buttons (acceptance stays disabled) and the admission items of its menus.
void AttachEnrAdmission(TfrmEnrollment* AWindow);
// Installs AttachEnrAdmission as the recruitment window's hook.
void InstallEnrAdmission();
