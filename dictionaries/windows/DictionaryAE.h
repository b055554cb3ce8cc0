#pragma once
// TfrmDictionaryAE: the modal window in which a plain code-list table (DIC_...
// with IDX, NME, NME_EN, SHT, CD and ARC) is kept: a paged grid of its rows
// (the code-0 row never shown) with five sort schemes, and a details box in
// which the current row is edited and new rows are typed. After it closes
// the program's dictionary caches are read again.
//
//   EditTableDictionary("DIC_POWIAT", "&Powiaty", "Kod", "Nazwa", "Nazwa ang.",
//                       "Skrót", "Archiw.", "Kolejność");

#include <QString>
#include <functional>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigNav.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigPanel;
class TActionList;
class TAction;

enum TDictionaryField { dfIDX, dfNME, dfNME_EN, dfSHT, dfCD, dfARC };
// A set of TDictionaryField: bit n for the n-th one.
using TDictionaryFields = unsigned;
constexpr TDictionaryFields DictionaryFieldBit(TDictionaryField AField) { return 1u << unsigned(AField); }
constexpr TDictionaryFields AllDictionaryFields = 63;

// The printing of the window goes through these two: the grid's rows become
// list variables of the group, then the templates of the type whose subtype
// matches the filter are printed ("!" leading: without the choice window).
// They print through the shell's template choice; empty hooks print nothing.
using TDictionaryGridDataHook = std::function<void(TLigGrid* AGrid, const QString& AGroup)>;
using TDictionaryPrintHook =
    std::function<void(TComponent* AOwner, const QString& ATemplateType, const QString& ASubtypeFilter)>;
extern TDictionaryGridDataHook DictionaryGridDataHook;
extern TDictionaryPrintHook DictionaryPrintHook;

// The variable group of the window's printouts.
extern const QString DictionaryPrintGroup;

class TfrmDictionaryAE : public TLigForm {
public:
  TfrmDictionaryAE(TComponent* AOwner, const QString& ADicTable);
  QString ClassName() const override { return QStringLiteral("TfrmDictionaryAE"); }
  void AfterConstruction() override;
  // Parts grid and navigator before the children go, whichever goes first.
  void BeforeDestruction() override;
  // Shows and hides the columns and their edits by DictionaryFields, then shows.
  int ShowModal() override;
  bool CloseQuery() override;

  // The column titles into the grid.
  void ApplyTitles();
  void Print();

  QString DictionaryTable;
  TDictionaryFields DictionaryFields = AllDictionaryFields;
  int LengthNME = 30, LengthNMEen = 100, LengthSHT = 7;
  QString TitleNME = QStringLiteral("Nazwa"), TitleNMEen = QStringLiteral("Nazwa ang."),
          TitleSHT = QStringLiteral("Skrót"), TitleCD = QStringLiteral("Kod"), TitleARC = QStringLiteral("Archiw."),
          TitleIDX = QStringLiteral("Kolejność");

  TLigPanel* pMain = nullptr;
  TLigGrid* ogMain = nullptr;
  TLigGroupBox* gbDetails = nullptr;
  TLigEdit* eNME = nullptr;
  TLigEdit* eNMEen = nullptr;
  TLigEdit* eSHT = nullptr;
  TLigEdit* eCD = nullptr;
  TLigEdit* eIDX = nullptr;
  TLigCheckBox* cbARC = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigNav* LigNav = nullptr;
  TLigBitBtn* btnOK = nullptr;
  TActionList* ActionList = nullptr;
  TAction* acPost = nullptr;
  TAction* acClose = nullptr;

  bool Modified() const { return FModified; }

protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;

private:
  void FormCreate();
  void BuildDetails();
  void ApplyFields();
  void RowChange();
  void GridStateChange(TGridState AState);
  void NavButtonClick(TLigNavBtn ABtn);
  void CodeChange();
  void DataEdit();
  bool DataValidation();
  QString SQLInsert();
  void SQLUpdate(const QString& AWhere);
  void SQLDelete(const QString& AWhere);
  int CountRecords();
  // IDX, NME, NME_EN, SHT, CD and ARC of the details as quoted literals.
  QStringList DetailValues() const;
  bool IsFixedChargeState(int ACode) const;

  bool FModified = false;
  int FEditedCD = -1;
  bool FFilling = false;
};

void EditTableDictionary(const QString& ATable, const QString& ACaption, const QString& ATitleCD,
                         const QString& ATitleNME, const QString& ATitleNMEen, const QString& ATitleSHT,
                         const QString& ATitleARC, const QString& ATitleIDX);
void EditTableDictionaryEx(const QString& ATable, const QString& ACaption, int ALengthNME, int ALengthSHT,
                           int ALengthNMEen, TDictionaryFields AFields, const QString& ATitleCD,
                           const QString& ATitleNME, const QString& ATitleNMEen, const QString& ATitleSHT,
                           const QString& ATitleARC, const QString& ATitleIDX);
