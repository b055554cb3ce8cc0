#pragma once
// The teaching places (D_PLACES, rooms of the buildings of D_OBJECTS): the
// list frame with its owner, kind and archive filters, the searches by
// building/room and by seats, the details of the current room, the
// planner's panel with the free-room search of a term; the list window of
// the main menu and the room pick list that embeds the same frame.

#include <QString>
#include <QStringList>

#include "didactics/offer/taDidListFrame.h"

class TLigCheckBox;
class TLigComboBox;
class TLigLabel;
class TGPIGrid;
struct TFreePlacesRequest;

// The window kind of the place list.
constexpr int DidPlacesListFormKind = 26;

class TFramePlacesList : public TDidListFrame {
public:
  explicit TFramePlacesList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  ~TFramePlacesList() override;
  QString ClassName() const override { return QStringLiteral("TFramePlacesList"); }

  // Grid, filters and navigator, then the first read.
  void DoCreate();
  // Owner, kind and archive, then the free rooms of the planning context
  // (the base filter) when the check box asks for them.
  QString PrepareFilter() const override;
  // The free-room condition of the planning context into the base filter;
  // empty unless the check box is set and the term has parity and times.
  void PrepareFreePlacesFilter();
  void ShowDetails() override;
  void Print() override;
  void OpenEditor(bool AInsert) override;
  // The rights check, the question, then "08" with building "{$}" room.
  void DeleteCurrentPlace();
  // "Obiekt :" (building, or building/room) and "Liczba miejsc :".
  void SearchPlace(const QString& AText);
  void SearchSeats();

  bool PanelGPI() const { return FPanelGPI; }
  void SetPanelGPI(bool AValue);
  // The planning context's term as the planner panel shows it.
  QString TermText() const;

  // The planning context, set by the caller.
  QString SEM, UDATE, DOW, PARITY, TMFROM, TMTO;

  TLigFilter* ofKind = nullptr;
  TLigComboBox* ofArc = nullptr;
  TLigEdit*& eObject = eCode;
  TLigEdit*& eSeats = eSearchName;
  TLigGrid*& ogDidPlaces = Grid;
  TLigPanel* pGPI = nullptr;
  TLigLabel* lTerm = nullptr;
  TLigCheckBox* chbFreePlaces = nullptr;
  TLigLabel *lDetailsPlace = nullptr, *lDetailsKind = nullptr, *lDetailsAddress = nullptr;

  // The check box's state as the last frame left it, while the program runs.
  static bool FreePlacesRemembered;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddDetails() override;
  void DeleteCurrent() override { DeleteCurrentPlace(); }

private:
  bool FPanelGPI = false;
  QString FDetailsObject;  // the building whose address the details show
};

// "Dydaktyka - lista miejsc zajęć": the place list as a child of the main window.
class TfrmDidPlacesList : public TLigForm {
public:
  TfrmDidPlacesList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidPlacesList"); }
  void AfterConstruction() override;
  TFramePlacesList* FramePlacesList = nullptr;
  bool AsReportFilter = false;
};

// "Lista wyboru miejsca zajęć" / "Lista wyboru miejsc zajęć".
class TfrmPickListPlace : public TDidPickList {
public:
  explicit TfrmPickListPlace(TComponent* AOwner) : TDidPickList(AOwner) {}
  ~TfrmPickListPlace() override;
  QString ClassName() const override { return QStringLiteral("TfrmPickListPlace"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose() override;
  void CancelChoice() override;
  void ReturnToLastChoice(const QString& ALastKey, int ACodeScheme) override;

  TFramePlacesList* FramePlacesList = nullptr;
  // "-1" after a cancel, building/room after a single choice, empty after
  // a multiple one (the caller reads the grid's selection).
  QString PlaceID = QStringLiteral("-1");
  // The key (building "," room) of the row shown last, while the program runs.
  static QString LastKey;
};

// The rooms picked in a multiple choice as building/room keys (none when
// cancelled).
QStringList PickPlaceKeys(TComponent* AOwner);
// The planner's free-room search: the pick list over the rooms free in the
// term.
void ShowFreePlacesPickList(TGPIGrid& AGrid, const TFreePlacesRequest& ATerm);
// The units list's room filter picks through the room pick list.
void InstallPlacePicks();
void RemovePlacePicks();
