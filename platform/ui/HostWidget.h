#pragma once
// The QWidget of a windowed control: it paints its control and the graphic
// children, routes mouse input to them by hit test and hands keys to the
// form. Internal to the layer.

#include <QWidget>

#include "platform/ui/Controls.h"

class QMdiArea;

class THostWidget : public QWidget {
public:
  explicit THostWidget(TWinControl* AOwner);
  ~THostWidget() override;
  TWinControl* Control() const { return FOwner; }
  void Detach() { FOwner = nullptr; }
  // Sends mouse-leave to the graphic child under the mouse, if any.
  void LeaveHover();
  void ForgetControl(TControl* AControl);

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* e) override;

private:
  TControl* Target(QPoint APos) const;
  void UpdateHover(QPoint APos);
  TWinControl* FOwner;
  TControl* FHover = nullptr;
  TControl* FPressed = nullptr;
  bool FActive = false;  // the window's activation as last reported to the form
};

// The property of an MDI child's sub-window that holds the frame geometry
// it takes when it returns from maximized or minimized to normal.
inline constexpr char MdiNormalGeometry[] = "tarvoNormalGeometry";

// Painting in progress (boxes are then posted to run after it).
bool InPaintEvent();
// While set, every canvas bound in a paint event also records into it.
void SetPaintRecording(TCanvasRecording* ARecording);
TShiftState ShiftFromQt(Qt::KeyboardModifiers AModifiers, Qt::MouseButtons AButtons = Qt::NoButton);
// The virtual-key code of a Qt key event (0 when there is none).
Word KeyCodeFromQt(int AKey, Qt::KeyboardModifiers AModifiers);
