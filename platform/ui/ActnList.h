#pragma once
// Actions: commands with a caption, enabled and visible state and shortcut
// that controls and menu items show; action lists update them when idle.

#include <QString>
#include <vector>

#include "platform/ui/Menus.h"

class TControl;
class TActionList;

class TBasicAction : public TComponent {
public:
  explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
  ~TBasicAction() override;
  QString ClassName() const override { return QStringLiteral("TBasicAction"); }
  // Fires OnExecute (or the list's OnExecute first); true when handled.
  virtual bool Execute();
  // Fires OnUpdate; true when handled.
  virtual bool Update();
  TNotifyEvent OnExecute, OnUpdate;

  void RegisterClient(TControl* AClient);
  void UnregisterClient(TControl* AClient);

protected:
  void Changed();

private:
  std::vector<TControl*> FClients;
};

class TAction : public TBasicAction {
public:
  explicit TAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TAction() override { SetActionList(nullptr); }
  QString ClassName() const override { return QStringLiteral("TAction"); }
  bool Execute() override;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& A) { FCaption = A; Changed(); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool A) { if (A != FEnabled) { FEnabled = A; Changed(); } }
  bool Visible() const { return FVisible; }
  void SetVisible(bool A) { if (A != FVisible) { FVisible = A; Changed(); } }
  bool Checked() const { return FChecked; }
  void SetChecked(bool A) { if (A != FChecked) { FChecked = A; Changed(); } }
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& A) { FHint = A; Changed(); }
  TShortCut ShortCut = 0;
  int ImageIndex = -1;
  QString Category;
  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* AList);

private:
  friend class TActionList;
  QString FCaption, FHint;
  bool FEnabled = true, FVisible = true, FChecked = false;
  TActionList* FActionList = nullptr;
};

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TActionList : public TComponent {
public:
  explicit TActionList(TComponent* AOwner);
  ~TActionList() override;
  QString ClassName() const override { return QStringLiteral("TActionList"); }
  int ActionCount() const { return int(FActions.size()); }
  TAction* Actions(int AIndex) const { return FActions.at(AIndex); }
  // Executes the enabled action with this shortcut; true when one ran.
  bool IsShortCut(TShortCut AShortCut);
  // Runs OnUpdate of every action of this list.
  void UpdateActions();
  // Idle processing: every action list of the program.
  static void UpdateAll();
  TActionEvent OnExecute, OnUpdate;

private:
  friend class TAction;
  std::vector<TAction*> FActions;
};
