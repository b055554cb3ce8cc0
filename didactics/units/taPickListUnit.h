#pragma once
// "Lista wyboru zajęć": the units list for a choice of classes, for the
// windows that enrol students into classes, link classes or filter by them.

#include <QString>
#include <QStringList>
#include <memory>

#include "didactics/units/taDidUnitsList.h"

class TLigLabel;
class TLigPanel;

class TfrmPickListUnit : public TDidPickList {
public:
  explicit TfrmPickListUnit(TComponent* AOwner) : TDidPickList(AOwner) {}
  ~TfrmPickListUnit() override;
  QString ClassName() const override { return QStringLiteral("TfrmPickListUnit"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose() override;
  void CancelChoice() override;
  // The stored codes of the chosen units, read once and kept.
  const QStringList& GetSelectedCodes();
  // The chosen units; the caller owns the list.
  std::unique_ptr<TUnitCodeDataList> GetSelectedUnitData();

  TFrameUnitsList* FrameUnitsList = nullptr;
  TLigPanel* pHeader = nullptr;
  TLigLabel* lHeader = nullptr;
  // Set before ShowModal: the grid's base filter when not empty.
  QString FilterExclude;
  QString SimpleCode = QStringLiteral("NULL");
  QString SelectionWhere = QStringLiteral("1=-1");
  // The key values (the unit ID) of the row chosen last, while the program runs.
  static QString LastKey;

private:
  std::unique_ptr<QStringList> FSelectedCodes;
};
