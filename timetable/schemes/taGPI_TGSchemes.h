#pragma once
// "Plan zajęć: Definiowanie list sal i list grup": the planner's column
// schemes (G_TIMEGRID_SCHEMES), each a named list of rooms, student groups
// or teachers tied to a time grid. The items are picked from the room,
// group and teacher pick lists and kept as their keys, each followed by
// ";" (rooms as building "/" room); a scheme holds at most 60 items.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"

class TDbTable;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigPickFilter;

class TfrmGPI_TGSchemes : public TLigForm {
public:
  explicit TfrmGPI_TGSchemes(TComponent* AOwner);
  ~TfrmGPI_TGSchemes() override;
  QString ClassName() const override { return QStringLiteral("TfrmGPI_TGSchemes"); }
  void AfterConstruction() override;

  TLigGrid* ogMain = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel* pDetails = nullptr;
  TLigEdit* eNAME = nullptr;
  TLigComboBox* cbKIND = nullptr;
  TLigComboBox* cbTimeGrid = nullptr;
  TLigPickFilter* opfDefinition = nullptr;
  TLigLabel* labDefinition = nullptr;
  TLigBitBtn* btnClose = nullptr;
  bool FModified = false;

  // The items picked for a kind ("P", "G", "T"): their keys, or false when
  // nothing was chosen. Set to the room, group and teacher pick lists; a
  // test may replace them.
  static std::function<bool(const QString& AKind, const QStringList& ACurrent, QStringList& AKeys)>& PickItems();

  // The item text of the detail box (empty while the placeholder shows).
  QString DefinitionText() const;
  void SetDefinitionText(const QString& AText);
  // Items of a scheme text: the parts between ";" (and "|"), empty ones left out.
  static QStringList SchemeItems(const QString& AText);
  // The keys joined as the scheme stores them, with the warning of the
  // kind when a key holds ";".
  static QString JoinKeys(const QString& AKind, const QStringList& AKeys);

  void ShowRow();
  void GridStateChange();
  bool DataValidation();
  QString SQLInsert();
  void SQLUpdate(const QString& AWhere);
  void SQLDelete();
  void PickDefinition(QString& AText);
  // The question on closing while editing: false keeps the window open.
  bool CanClose();

private:
  void KindChanged();
  std::unique_ptr<TDbTable> DBTabTimeGrids;
  bool FPainting = false;
};

// Registers the window with the main menu.
void RegisterSchemesWindow();
