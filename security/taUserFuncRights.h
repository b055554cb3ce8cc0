#pragma once
// Function rights: what the user's function-rights template withholds.
// Each right names a window or frame (FORM), optionally a control of it or
// a frame and a control joined by "." (COMPONENT), and a limit: disabled or
// hidden. The list holds only restrictions; whatever no right names is
// fully usable.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TComponent;

enum TFuncRightLimitType { ltFull, ltDisabled, ltInvisible };

class TUserFuncRight {
public:
  // AType 0, 1, 2 give ltFull, ltDisabled, ltInvisible; anything else ltFull.
  TUserFuncRight(const QString& AForm, const QString& AComp, int ATag, int AType);
  QString FORM;
  QString COMPONENT;
  int TAG = 0;
  TFuncRightLimitType LIMIT_TYPE = ltFull;
};

// What the rights need of a grid navigator: hiding it whole, or hiding some
// of its buttons (names of the button kinds: "onbFirst", ..., "onbCount").
class IFuncRightsNavigator {
public:
  virtual ~IFuncRightsNavigator() = default;
  virtual void SetBlocked(bool AValue) = 0;
  virtual void SetBlockVis(bool AValue) = 0;
  virtual void AddBlockVisButtons(const QStringList& AButtons) = 0;
};

// The navigator buttons of the set bits 0 to 13 of a right's mask.
QStringList NavigatorButtonsOfMask(int ATag);

class TUserFuncRights {
public:
  TUserFuncRights() = default;
  int Count() const { return int(FItems.size()); }
  // The item at AIndex; null with an error box when out of range.
  TUserFuncRight* Items(int AIndex) const;
  void Add(std::unique_ptr<TUserFuncRight> AItem) { FItems.push_back(std::move(AItem)); }
  void Clear() { FItems.clear(); }

  // Appends the rights of a template; true when they were all read.
  bool LoadFuncRights(const QString& AAccTemplCD);
  // Applies the loaded rights to one window or frame.
  void ApplyFuncRights(TComponent* AWinControl);
  // False when a right names exactly this form and component, whatever its limit.
  bool CheckRight(const QString& AForm, const QString& AComponent) const;

private:
  std::vector<std::unique_ptr<TUserFuncRight>> FItems;
};

// Installs ARights as the function rights of every window and frame
// (the form base's hook); null removes them.
void InstallFuncRights(TUserFuncRights* ARights);
