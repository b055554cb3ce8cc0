#pragma once
// Message markup and the per-user layout string.
//
// Markup: tags in square or angle brackets ("[b]", "<BB>", "<b>...[/b]"),
// case-insensitive, rendered into a rich-text target: the tags disappear and
// their effect applies to the characters they enclose.
//
// Layout string: entries "key:value" separated by one "\"; a control's key is
// the abbreviated owner text, ".", the control's name and ":"; the general
// entry is "General:". A value that holds "\" is stored encoded so that it
// cannot split the string; an entry is found by its whole key only.

#include <QString>
#include <functional>
#include <vector>

#include "platform/ui/Graphics.h"

class TComponent;
class TControl;
class TRichEdit;

// The attributes of one character of a rich text.
struct TCharFormat {
  TFontStyles Style = 0;
  TColor Color = clBlack;
  int Size = 10;  // points
  bool operator==(const TCharFormat&) const = default;
};

// What the markup renderer needs of a rich-text control. Selection positions
// are 0-based and count a line break as one character; Text() gives line
// breaks as CR LF.
class IRichTextTarget {
public:
  virtual ~IRichTextTarget() = default;
  virtual QString Text() const = 0;
  virtual void Select(int AStart, int ALength) = 0;
  virtual void DeleteSelection() = 0;
  virtual void FormatSelection(const std::function<void(TCharFormat&)>& AChange) = 0;
};

// A rich text held in memory: characters with their formats. The message
// box shows one; the renderer and its tests work on it.
class TRichTextBuffer : public IRichTextTarget {
public:
  // Line breaks may be given as CR LF, CR or LF; each is one character.
  explicit TRichTextBuffer(const QString& AText = QString(), const TCharFormat& ADefault = TCharFormat());
  QString Text() const override;
  void Select(int AStart, int ALength) override;
  void DeleteSelection() override;
  void FormatSelection(const std::function<void(TCharFormat&)>& AChange) override;

  // The text with "\n" for a line break, as the positions count it.
  QString PlainText() const { return FText; }
  const TCharFormat& FormatAt(int AIndex) const { return FFormats.at(size_t(AIndex)); }
  // Runs of equal format: start, length, format.
  struct TRun {
    int Start;
    int Length;
    TCharFormat Format;
    QString Text;
  };
  std::vector<TRun> Runs() const;

private:
  QString FText;
  std::vector<TCharFormat> FFormats;
  int FSelStart = 0;
  int FSelLength = 0;
};

// A rich-text control as the renderer's target.
class TRichEditTarget : public IRichTextTarget {
public:
  explicit TRichEditTarget(TRichEdit* AEdit) : FEdit(AEdit) {}
  QString Text() const override;
  void Select(int AStart, int ALength) override;
  void DeleteSelection() override;
  void FormatSelection(const std::function<void(TCharFormat&)>& AChange) override;

private:
  TRichEdit* FEdit;
};

struct TMarkupTag {
  const char* Name;  // "[B]"
  TFontStyles AddStyle;
  bool SetColor;
  TColor Color;
  int SizeDelta;
};
// The tags in the order in which they are processed.
const std::vector<TMarkupTag>& MarkupTags();

// Renders the markup of the target's text in place.
void ApplyMessageMarkup(IRichTextTarget& ATarget);
// One tag kind of it. AWork is the upper-cased text with "<" and ">" turned
// into "[" and "]", kept in step with the target.
void ApplyMarkupTag(IRichTextTarget& ATarget, QString& AWork, const TMarkupTag& ATag);
// "||" as the message box turns it into a line break.
QString MarkupLineBreaks(const QString& AText);
// The text without its tags (for plain displays and logs).
QString StripMessageMarkup(const QString& AText);

// ---------------------------------------------------------------- layout

// The value "NULL" of look-ups that find nothing.
extern const QString NullText;

// Walks up the parents: the outermost frame met and the first form met.
void FindOwnerFormAndFrame(const TControl* AControl, QString& AFormName, QString& AFrameName);
// The owner key made of a window text ("frmDidStudentsList.FrameDidStudentsList").
QString AbbreviateFormName(const QString& AOwnerText);
// The key of a control's entry, or "General:" for none.
QString LayoutEntryKey(const TComponent* AControl, const QString& AOwnerText);

QString ReadLayoutEntry(const TComponent* AControl, const QString& AOwnerText, const QString& ALayout);
void WriteLayoutEntry(const TComponent* AControl, const QString& AOwnerText, const QString& AValue,
                      QString& ALayout);
void RemoveLayoutEntry(const TComponent* AControl, const QString& AOwnerText, QString& ALayout);

// The same on a key given directly ("DStudentsL.DStudentsL.gStudents:").
QString ReadLayoutKey(const QString& AKey, const QString& ALayout);
void WriteLayoutKey(const QString& AKey, const QString& AValue, QString& ALayout);
void RemoveLayoutKey(const QString& AKey, QString& ALayout);

// Every "{@}" (the server's line-break marker inside values) replaced.
QString ReplaceBreakMarker(const QString& AText, const QString& ANewText);
