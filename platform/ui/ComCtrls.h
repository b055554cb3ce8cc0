#pragma once
// A status bar with panels, and a rich-text control over QTextDocument.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"

class QTextDocument;
class TStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };

class TStatusPanel {
public:
  explicit TStatusPanel(TStatusBar* AOwner) : FOwner(AOwner) {}
  const QString& Text() const { return FText; }
  void SetText(const QString& AValue);
  int Width() const { return FWidth; }
  void SetWidth(int AValue);
  TAlignment Alignment = taLeftJustify;
  TStatusPanelStyle Style = psText;

private:
  TStatusBar* FOwner;
  QString FText;
  int FWidth = 50;
};

using TDrawPanelEvent = std::function<void(TStatusBar* Sender, TStatusPanel* Panel, const TRect& R)>;

class TStatusBar : public TCustomControl {
public:
  explicit TStatusBar(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TStatusBar"); }
  int PanelCount() const { return int(FPanels.size()); }
  TStatusPanel* Panels(int AIndex) const;
  TStatusPanel* AddPanel();
  void ClearPanels();
  // The rectangle of a panel; the last one takes the rest of the width.
  TRect PanelRect(int AIndex) const;
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool AValue);
  const QString& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const QString& AValue);
  TDrawPanelEvent OnDrawPanel;
  void Paint() override;

private:
  std::vector<std::unique_ptr<TStatusPanel>> FPanels;
  bool FSimplePanel = false;
  QString FSimpleText;
};

// Character attributes of the selection (or of the whole text).
struct TTextAttributes {
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  int Size = 8;  // points
  QString Name;
};

// Rich text shown and edited in code (the message box text); the control
// paints its document itself and takes no Qt focus.
class TRichEdit : public TCustomControl {
public:
  explicit TRichEdit(TComponent* AOwner);
  ~TRichEdit() override;
  QString ClassName() const override { return QStringLiteral("TRichEdit"); }

  // Plain text, lines separated by "\n"; setting it drops all formatting.
  QString Text() const;
  void SetText(const QString& AValue);
  QStringList Lines() const;
  void SetLines(const QStringList& ALines);
  int LineCount() const;
  // The number of lines as shown, wrapped at the control's width.
  int DisplayLineCount() const;
  bool ReadOnly = true;
  bool PlainText = false;
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);

  // The selection, in characters; a line break counts as one.
  int SelStart() const { return FSelStart; }
  void SetSelStart(int AValue);
  int SelLength() const { return FSelLength; }
  void SetSelLength(int AValue);
  QString SelText() const;
  // Replaces the selection (empty: deletes it); the selection becomes empty
  // after the inserted text.
  void SetSelText(const QString& AValue);
  // Applies attributes to the selection (ignored in plain-text mode).
  void SetSelAttributes(const TTextAttributes& AValue);
  TTextAttributes SelAttributes() const;
  void SetParagraphAlignment(TAlignment AValue);
  QString ToHtml() const;
  QTextDocument* Document() const { return FDocument.get(); }

  void Paint() override;
  void Resize() override;

protected:
  void FontChanged() override;

private:
  void Layout() const;
  std::unique_ptr<QTextDocument> FDocument;
  bool FWordWrap = true;
  int FSelStart = 0, FSelLength = 0;
};
