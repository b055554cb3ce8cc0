/*
 * Shows the program's modal boxes: messages, questions, messages the user can silence, and prompts
 * for a text, a date with hour or one of two options. A call first offers the message to
 * InterceptMessage, then checks whether painting is under way, and then builds a form, sets up its
 * value controls, runs it and frees it on return. ShowModal measures the text and the value panel,
 * so value controls must be shown before it and read before the form is freed. Two lists in memory
 * outlive the boxes: the silenced keys and the last confirmed prompt values. InstallMonitMessages
 * makes the same box serve the message seam and the application's exception dialog.
 */
#include "Components/monit/Monit.h"

#include <algorithm>

#include "Components/monit/LibProgressBar.h"
#include "Components/colour/LibColors.h"
#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LibGlyphs.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Dialogs.h"

// The "&" marks the access key: "&Tak" answers to T, "Z&amknij" to A. Prompts for a value replace
// the Yes and No captions with "OK" and "Anuluj" in ShowModal.
const QString CaptionOK = QStringLiteral("&OK");
const QString CaptionYes = QStringLiteral("&Tak");
const QString CaptionNo = QStringLiteral("&Nie");
const QString CaptionYesPlain = QStringLiteral("Tak");
const QString CaptionNoPlain = QStringLiteral("Nie");
const QString CaptionPrint = QStringLiteral("&Drukuj");
const QString CaptionSave = QStringLiteral("&Zapisz");
const QString CaptionClose = QStringLiteral("Z&amknij");
const QString CaptionCancel = QStringLiteral("&Anuluj");
const QString CaptionRetry = QStringLiteral("&Powtórz");
const QString CaptionAbort = QStringLiteral("&Przerwij");
const QString CaptionSameAnswer = QStringLiteral("Ta sama odpowiedź w przyszłości");
const QString CaptionIgnoreNext = QStringLiteral("Ignoruj kolejne wystąpienia");
const QString HintCopyMessage = QStringLiteral("Skopiuj komunikat do schowka");
const QString TitleError = QStringLiteral("Błąd programu");
const QString TitleWarning = QStringLiteral("Ostrzeżenie");
const QString TitleInfo = QStringLiteral("Informacja");
const QString TitleQuestion = QStringLiteral("Pytanie");
const QString TitleConfirmation = QStringLiteral("Prośba o potwierdzenie");

namespace {

// Keys of silenced messages. Warnings and errors store the bare key; questions store it with "#T#"
// (yes) or "#N#" (no) appended, so the answer is kept with it.
QStringList GIgnored;
// Confirmed prompt values as "key=value" lines, with the key made by PromptKey. RememberValue
// keeps one line per key.
QStringList GLastPrompt;

// Makes a button of the bottom row, where top 7 and height 29 are common to all. The button closes
// the box through its ModalResult, so no click handler is needed.
TLigBitBtn* Button(TfrmMonit* AForm, TWinControl* AParent, const char* AName, int ALeft, int AWidth,
                   TModalResult AResult, int ATabOrder) {
  auto* b = PlaceControl<TLigBitBtn>(AForm, AParent, AName, ALeft, 7, AWidth, 29);
  b->ModalResult = AResult;
  b->SetTabOrder(ATabOrder);
  return b;
}

// The platform's own error box: the last resort when the box fails.
void GeneralError(const QString& AText) {
  // Called from catch blocks, so a second failure here is swallowed instead of escaping to the
  // caller.
  try {
    MessageDlg(AText, mtError, {mbOK});
  } catch (...) {
  }
}

QString ErrorText(const char* AFunction, const char* ASuffix) {
  return QStringLiteral("(%1) General error%2").arg(QLatin1String(AFunction), QLatin1String(ASuffix));
}

// Rethrows the exception being handled to find its type and text. Call it only from inside a catch
// block: without a current exception the bare throw ends the program.
QString CurrentErrorMessage() {
  try {
    throw;
  } catch (const Exception& E) {
    return E.Message();
  } catch (const std::exception& E) {
    return QString::fromLocal8Bit(E.what());
  } catch (...) {
    return QString();
  }
}

// Boxes are never opened from inside painting: those without an answer
// wait until the paint is over, questions answer "no answer" (-1).
bool DeferredFromPaint(const std::function<void()>& AShow) {
  if (!Application || !Application->InPaint()) return false;
  // The address of this small allocation serves as the key of the posted call. The lambda holds
  // the pointer too, so the address stays taken for as long as the call is pending.
  auto key = std::make_shared<int>(0);
  Application->PostAfterPaint(key.get(), [AShow, key] { AShow(); });
  return true;
}

// A box created for one call and freed when it returns (also on errors).
struct TBox {
  // Owned by the application where there is one, yet freed by the destructor, so boxes do not pile
  // up until the program ends. Values must be read from the controls while the TBox is in scope.
  TfrmMonit* Form;
  TBox() : Form(Make<TfrmMonit>(Application ? static_cast<TComponent*>(Application) : nullptr)) {}
  ~TBox() {
    if (Form) Form->Free();
  }
  TfrmMonit* operator->() const { return Form; }
};

// Runs one plain box, without the interception and paint checks that callers do beforehand.
// Returns the button's modal result, or -1 for an empty text or a failure. ATag 1 moves the
// starting focus to the negative answer.
int ShowMonit(const QString& AText, TMonitType AKind, TMonitParams* AParams, int ATag) {
  if (AText.isEmpty()) return -1;
  try {
    TBox box;
    box->Tag = ATag;
    box->MonitParams->Assign(AParams);
    return box->ShowModal(AText, AKind);
  } catch (...) {
    GeneralError(QStringLiteral("(MsgMonit) General error! ") + CurrentErrorMessage());
    return -1;
  }
}

bool Intercepted(const char* AFunction, const QString& AText, const QString& ACaption, int AKind, int& AResult) {
  return InterceptMessage(TMessageCall{QString::fromLatin1(AFunction), AText, ACaption, AKind, 0}, AResult);
}

// Returns true only from the call in which the user ticks the box. Once the key is stored, later
// calls return false at once without showing anything, so false means either "shown, not ticked"
// or "already silenced".
bool SilenceableBox(const QString& AKey, const QString& AText, TMonitType AKind, const char* AFunction) {
  if (GIgnored.contains(AKey)) return false;
  try {
    TBox box;
    box->chbIgnore->SetCaption(CaptionIgnoreNext);
    box->chbIgnore->Show();
    // The panel holding the check box must be visible before ShowModal, which adds its height to
    // the box only then.
    box->pValues->Show();
    box->ShowModal(AText, AKind);
    const bool ticked = box->chbIgnore->Checked();
    if (ticked) GIgnored.append(AKey);
    return ticked;
  } catch (...) {
    GeneralError(ErrorText(AFunction, " !"));
    return false;
  }
}

// Anything but the Yes button gives false: No, the header's close button, and the -1 of an empty
// text or a failure.
bool ShowQuestion(const QString& AText, bool ADefaultYes) {
  return ShowMonit(AText, motQuestion, nullptr, ADefaultYes ? 0 : 1) == mrYes;
}

// The key is the prompt's first 15 characters, so prompts that begin alike share one remembered
// value: "Podaj numer faktury" and "Podaj numer faksu" both give "Podaj numer fak". A "=" becomes
// "_" because the first "=" of a stored line ends the key.
QString PromptKey(const QString& APrompt) { return APrompt.left(15).replace(QLatin1Char('='), QLatin1Char('_')); }

int PromptIndex(const QString& AKey) {
  // The "=" belongs to the prefix, so the key "Data" does not match a line stored for "Data od".
  const QString prefix = AKey + QLatin1Char('=');
  for (int i = 0; i < GLastPrompt.size(); ++i)
    if (GLastPrompt[i].startsWith(prefix)) return i;
  return -1;
}

// The text a prompt offers: the default, or the last value confirmed with
// the same key when the default is blank.
QString OfferedValue(const QString& AKey, const QString& ADefault) {
  const int remembered = PromptIndex(AKey);
  // Skips the key and its "=". The value may contain further "=" signs, as the cut goes by the
  // key's length.
  if (remembered >= 0 && ADefault.trimmed().isEmpty()) return GLastPrompt[remembered].mid(AKey.size() + 1);
  return ADefault;
}

void RememberValue(const QString& AKey, const QString& AValue) {
  const int i = PromptIndex(AKey);
  const QString line = AKey + QLatin1Char('=') + AValue;
  if (i >= 0)
    GLastPrompt[i] = line;
  else
    GLastPrompt.append(line);
}

// The initial value of the date-and-hour prompt as the filter reads it:
// the default date-time text, with the hour written out at midnight too
// (the default format leaves a zero time out).
QString InitialDateTimeText(TDateTime AValue) {
  QString text = DateTimeToStr(AValue);
  if (!text.contains(QLatin1Char(' '))) text += QStringLiteral(" 00:00");
  return text;
}

// The date-and-hour prompt's own hour buttons; the list is shared by every
// date-time filter, so the one in force before comes back afterwards.
class TBoxHours {
public:
  TBoxHours() : FSaved(TLigDateTimeFilter::HourList()) {
    // Replaces the shared list until the destructor runs, so the object has to live at least as
    // long as the box that uses these hours.
    TLigDateTimeFilter::HourList() = QStringLiteral("8:00,10:15,12:15,13:30,14:45,16:00").split(QLatin1Char(','));
  }
  ~TBoxHours() { TLigDateTimeFilter::HourList() = FSaved; }

private:
  QStringList FSaved;
};

// The four pictures of the box, drawn on a see-through white ground: a
// disc with a sign, or a triangle with "!".
void DrawPicture(TImage* AImage, TColor AFace, const QString& ASign, bool ATriangle) {
  // Draws at the image's current size, so the bounds must be set first. For the 48 x 40 warning
  // picture the triangle has its corners at (24,1), (46,38) and (1,38).
  TBitmap bmp(AImage->Width(), AImage->Height());
  TCanvas& c = bmp.Canvas();
  const int w = bmp.Width(), h = bmp.Height();
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, w, h));
  c.Pen().SetColor(AdjustColor(AFace, -60));
  c.Brush().SetColor(AFace);
  if (ATriangle)
    c.Polygon({TPoint{w / 2, 1}, TPoint{w - 2, h - 2}, TPoint{1, h - 2}});
  else
    c.Ellipse(2, 2, w - 2, h - 2);
  c.Font().SetName(QStringLiteral("Tahoma"));
  // A negative height sets the size of the characters themselves, without the leading: a 48-pixel
  // picture gets -24.
  c.Font().SetHeight(-(h / 2));
  c.Font().SetStyle(fsBold);
  c.Font().SetColor(ATriangle ? clBlack : clWhite);
  c.Brush().SetStyle(bsClear);
  // Centres the sign; in a triangle it goes 4 pixels lower, as the shape is wider towards its
  // base.
  c.TextOut((w - c.TextWidth(ASign)) / 2, (h - c.TextHeight(ASign)) / 2 + (ATriangle ? 4 : 0), ASign);
  bmp.Transparent = true;
  AImage->Picture().Assign(bmp);
  AImage->Transparent = true;
}

// A picture from the icon theme by the picture's name, as large as fits,
// centred; the drawn picture where the theme has none.
void ThemePicture(TImage* AImage, TColor AFace, const QString& ASign, bool ATriangle) {
  const int w = AImage->Width(), h = AImage->Height();
  // The icon is looked up by the control's component name, so renaming iError or its siblings
  // changes which picture is found. The size asked for is the shorter side, 40 for the 48 x 40
  // warning image.
  const TBitmap icon = NamedGlyph(AImage->Name(), std::min(w, h));
  if (icon.Empty()) return DrawPicture(AImage, AFace, ASign, ATriangle);
  TBitmap bmp(w, h);
  TCanvas& c = bmp.Canvas();
  c.Brush().SetColor(NamedGlyphBack);
  c.FillRect(Rect(0, 0, w, h));
  c.Draw((w - icon.Width()) / 2, (h - icon.Height()) / 2, icon);
  bmp.Transparent = true;
  AImage->Picture().Assign(bmp);
  AImage->Transparent = true;
}

}  // namespace

// ---------------------------------------------------------------- TfrmMonit

TfrmMonit::TfrmMonit(TComponent* AOwner) : TLigForm(AOwner) { Build(); }

TfrmMonit::~TfrmMonit() = default;

// Creates all controls once, with the value controls hidden; each caller shows those it needs.
// Order matters here: aligned panels take their place by creation, and glyphs are looked up by
// names that must already be set.
void TfrmMonit::Build() {
  // A box asked for while another one waits (a timer's message during the
  // first box's modal loop) takes a name of its own: the owner refuses a
  // second "frmMonit".
  QString name = QStringLiteral("frmMonit");
  // With "frmMonit" taken, the names tried are "frmMonit2", "frmMonit3" and so on until one is
  // free. Without an owner the first name stays.
  for (int i = 2; Owner() && Owner()->FindComponent(name); ++i) name = QStringLiteral("frmMonit%1").arg(i);
  SetName(name);
  BorderStyle = bsNone;
  SetFormStyle(fsStayOnTop);
  Position = poScreenCenter;
  SetBounds(0, 0, 514, 150);
  Constraints().MinHeight = 150;
  Constraints().MinWidth = 450;
  Font().SetName(QStringLiteral("Arial"));
  Font().SetHeight(-12);
  Font().SetCharset(238);
  MonitParams = std::make_unique<TMonitParams>();

  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 0, 514, 150);
  pMain->SetAlign(alClient);
  pMain->BevelOuter = bvNone;
  pMain->SetFrameStyle(fsThickLine);
  pMain->SetFrameColor(0x242C3E);
  pMain->BorderWidth = 2;

  pHeader = PlaceControl<TLigPanel>(this, pMain, "pHeader", 0, 0, 500, 36);
  pHeader->SetAlign(alTop);
  pHeader->BevelOuter = bvNone;
  pHeader->SetSkinPaintMode(vadIndependent);
  pHeader->SetColor(0xEBE6CD);
  pHeader->SetGradientColor(0xE9AE7A);
  pHeader->SetGradientKind(gkVertical);
  pHeader->SetFrameStyle(fsLine);
  pHeader->SetFrameColor(0x5F5A58);
  pHeader->Font().SetName(QStringLiteral("Tahoma"));
  pHeader->Font().SetHeight(-15);
  btnClose2 = PlaceControl<TLigSpeedButton>(this, pHeader, "btnClose2", 3, 3, 29, 29);
  // Closing from the header gives mrAbort. Questions and value prompts test for mrYes, so they
  // treat it as a refusal; in an abort-or-retry box it equals the Abort button.
  btnClose2->ModalResult = mrAbort;
  btnClose2->SetGlyph(NamedGlyph(btnClose2->Name(), GlyphSizeFor(29, 29)));

  // Created bottom first, so the button row lies below the message.
  pButtons = PlaceControl<TLigPanel>(this, pMain, "pButtons", 0, 0, 500, 41);
  pButtons->SetAlign(alBottom);
  pButtons->BevelOuter = bvNone;
  pIcons = PlaceControl<TLigPanel>(this, pMain, "pIcons", 0, 0, 61, 60);
  pIcons->SetAlign(alLeft);
  pIcons->BevelOuter = bvNone;
  iError = PlaceControl<TImage>(this, pIcons, "iError", 6, 7, 48, 48);
  iQuestion = PlaceControl<TImage>(this, pIcons, "iQuestion", 6, 7, 48, 48);
  iInfo = PlaceControl<TImage>(this, pIcons, "iInfo", 6, 7, 48, 48);
  iWarning = PlaceControl<TImage>(this, pIcons, "iWarning", 6, 10, 48, 40);
  ThemePicture(iError, RGB(204, 32, 32), QStringLiteral("X"), false);
  ThemePicture(iQuestion, RGB(40, 90, 200), QStringLiteral("?"), false);
  ThemePicture(iInfo, RGB(40, 90, 200), QStringLiteral("i"), false);
  ThemePicture(iWarning, RGB(250, 200, 40), QStringLiteral("!"), true);

  pMessage = PlaceControl<TLigPanel>(this, pMain, "pMessage", 0, 0, 400, 60);
  pMessage->SetAlign(alClient);
  pMessage->BevelOuter = bvNone;
  pValues = PlaceControl<TLigPanel>(this, pMessage, "pValues", 0, 0, 400, 44);
  pValues->SetAlign(alBottom);
  pValues->BevelOuter = bvNone;
  // Hidden by default, so a plain message gets no space for values. ShowModal reads this
  // visibility when it works out the height.
  pValues->Hide();
  pReachEdit = PlaceControl<TScrollBox>(this, pMessage, "pReachEdit", 0, 0, 400, 40);
  pReachEdit->SetAlign(alClient);
  pReachEdit->HorzScrollBar().SetVisible(false);
  RichEdit = PlaceControl<TRichEdit>(this, pReachEdit, "RichEdit", 0, 0, 400, 40);
  RichEdit->SetColor(0xD7E9E1);
  SetOwnFont(RichEdit, QStringLiteral("Trebuchet MS"), -13);

  eValue = PlaceControl<TLigEdit>(this, pValues, "eValue", 1, 4, 100, 26);
  eValue->SetCtPaneled(false);
  eValue->SetCtPanelColor(0xD7E9E1);
  eValue->Hide();
  chbIgnore = PlaceControl<TLigCheckBox>(this, pValues, "chbIgnore", 0, 7, 274, 20);
  SetOwnFont(chbIgnore, QStringLiteral("Trebuchet MS"), -13);
  chbIgnore->Hide();
  rbOption1 = PlaceControl<TLigRadioButton>(this, pValues, "rbOption1", 8, 0, 409, 16);
  rbOption2 = PlaceControl<TLigRadioButton>(this, pValues, "rbOption2", 8, 16, 409, 16);
  rbOption1->Hide();
  rbOption2->Hide();
  DateAndHour = PlaceControl<TLigDateTimeFilter>(this, pValues, "DateAndHour", 1, 12, 155, 24);
  // No caption of its own: the value takes the whole width.
  DateAndHour->SetCtX(0);
  DateAndHour->SetCtWidth(155);
  DateAndHour->SetBounds(1, 12, 155, 24);
  DateAndHour->SetCaptionAll(QStringLiteral("Brak wartości"));
  DateAndHour->CaptionDate = QStringLiteral("Data:");
  DateAndHour->CaptionTime = QStringLiteral("Godz.:");
  // The box lives for one call, so the picked value is read back by GetValueDateAndHour and not
  // kept by the filter.
  DateAndHour->SaveFilter = false;
  DateAndHour->Hide();
  // Starts 5 pixels narrower than the panel; the anchors on all four sides keep that gap when the
  // panel is resized.
  mValue = PlaceControl<TLigMemo>(this, pValues, "mValue", 0, 0, pValues->Width() - 5, pValues->Height());
  mValue->SetAnchors(akLeft | akTop | akRight | akBottom);
  mValue->SetWordWrap(true);
  // Enter is not taken as a new line by the memo, which leaves it for the default button.
  mValue->WantReturns = false;
  mValue->Hide();
  DatePicker = PlaceControl<TLigDatePicker>(this, pValues, "DatePicker", 200, 12, 120, 24);
  DatePicker->Hide();

  // The keyboard rules look for the default and cancel buttons in this order.
  bbtnCancel = Button(this, pButtons, "bbtnCancel", 382, 88, mrCancel, 0);
  bbtnCancel->Cancel = true;
  bbtnOK = Button(this, pButtons, "bbtnOK", 209, 81, mrOk, 1);
  // bbtnOK and bbtnYes are both marked as default, but no kind of box shows the two together. The
  // abort-or-retry box shows neither a default nor a cancel button.
  bbtnOK->SetDefault(true);
  bbtnOK->Cancel = true;
  bbtnRetry = Button(this, pButtons, "bbtnRetry", 293, 83, mrRetry, 2);
  bbtnAbort = Button(this, pButtons, "bbtnAbort", 117, 89, mrAbort, 3);
  bbtnNo = Button(this, pButtons, "bbtnNo", 209, 81, mrNo, 4);
  bbtnNo->Cancel = true;
  bbtnYes = Button(this, pButtons, "bbtnYes", 31, 83, mrYes, 5);
  bbtnYes->SetDefault(true);
  btnClipbrd = PlaceControl<TLigSpeedButton>(this, pButtons, "btnClipbrd", 475, 7, 29, 29);
  btnClipbrd->SetTabOrder(6);
  btnClipbrd->SetHint(HintCopyMessage);
  btnClipbrd->SetGlyph(NamedGlyph(btnClipbrd->Name(), GlyphSizeFor(29, 29)));
  btnClipbrd->OnClick = [this](TObject* S) { btnClipbrdClick(S); };

  // FormCreate.
  FFirstPaint = true;
  chbIgnore->SetCaption(CaptionIgnoreNext);
  // The form has no border and so no system title bar to move it by; the header panel takes over
  // that part.
  MakeDraggable(pHeader);
}

// Tells about the layout ShowModal made, as the scroll bars are updated at its end.
bool TfrmMonit::MessageScrolls() const { return pReachEdit->VertScrollBar().IsScrollBarVisible(); }

void TfrmMonit::btnClipbrdClick(TObject*) {
  Clipboard()->SetAsText(RichEdit->Lines().join(QStringLiteral("\r\n")));
}

// Null and controls that cannot take the focus are skipped, so DoShow may ask for a button or a
// field without checking its state first.
void TfrmMonit::FocusSafely(TLigCustomFocusable* AControl) {
  try {
    if (AControl && AControl->CanFocus()) AControl->SetFocus();
  } catch (...) {
    // The box works without the focus where it was meant to be.
  }
}

// Lays the box out for the kind and the text, then runs it and returns the modal result. Tag,
// ValuePrompt and the value controls must be set before the call, since the captions, the height
// and the first focus depend on them.
int TfrmMonit::ShowModal(const QString& AText, TMonitType AKind) {
  // Handles waiting messages first, so other code may run here, even code that opens another box.
  if (Application) Application->ProcessMessages();
  // All buttons and pictures start hidden, and the switch below shows just those of the kind.
  for (TLigBitBtn* b : {bbtnOK, bbtnYes, bbtnNo, bbtnCancel, bbtnRetry, bbtnAbort}) b->Hide();
  bbtnOK->SetCaption(CaptionOK);
  // For value prompts only the captions change: the "OK" button still returns mrYes, which is what
  // the GetValue functions test.
  bbtnYes->SetCaption(ValuePrompt ? QStringLiteral("OK") : CaptionYes);
  bbtnNo->SetCaption(ValuePrompt ? QStringLiteral("Anuluj") : CaptionNo);
  bbtnCancel->SetCaption(CaptionCancel);
  bbtnRetry->SetCaption(CaptionRetry);
  bbtnAbort->SetCaption(CaptionAbort);
  for (TImage* i : {iError, iQuestion, iInfo, iWarning}) i->Hide();
  FMonitType = AKind;
  RichEdit->SetColor(pMessage->GetColor());
  chbIgnore->SetColor(pMessage->GetColor());

  const int w = Width();
  switch (AKind) {
    case motError:
    case motWarning:
    case motInfo:
      SetCaption(AKind == motError ? TitleError : AKind == motWarning ? TitleWarning : TitleInfo);
      bbtnOK->Show();
      (AKind == motError ? iError : AKind == motWarning ? iWarning : iInfo)->Show();
      break;
    case motQuestion:
      SetCaption(TitleQuestion);
      // Places the pair around the middle, 40 pixels apart. At the built width of 514, Yes (83
      // wide) starts at 257 - 83 - 20 = 154 and ends at 237, and No starts at 277.
      bbtnYes->SetLeft(w / 2 - bbtnYes->Width() - 20);
      bbtnNo->SetLeft(w / 2 + 20);
      bbtnYes->Show();
      bbtnNo->Show();
      iQuestion->Show();
      break;
    case motConfirmation:
      SetCaption(TitleConfirmation);
      bbtnYes->SetLeft(25);
      // With Yes 83 wide and starting at 25, No starts at 133, a gap of 25. Cancel keeps the place
      // Build gave it.
      bbtnNo->SetLeft(bbtnYes->Width() + 50);
      bbtnYes->Show();
      bbtnNo->Show();
      bbtnCancel->Show();
      iQuestion->Show();
      break;
    case motAbortRetry:
      SetCaption(TitleQuestion);
      bbtnAbort->Show();
      bbtnRetry->Show();
      iError->Show();
      break;
  }
  // Must follow the switch, which sets the caption. The header panel shows it because the
  // borderless form has no title bar.
  pHeader->SetText(Caption());

  // The whole text in Tahoma where it is installed; set as the control's
  // font, so the markup's styles and colours stay.
  RichEdit->Font().SetName(Screen->Fonts().contains(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma")
                                                                               : QStringLiteral("Arial CE"));
  // Callers may write "||" for a line break. Both "||" and "\r\n" end up as a single "\n" in the
  // control, so "a||b" gives two lines.
  const QString text = QString(AText).replace(QLatin1String("||"), QLatin1String("\r\n"));
  RichEdit->SetText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  // Writing is allowed only while the markup is applied; ReadOnly is set again once the lines are
  // counted.
  RichEdit->ReadOnly = false;
  RichEdit->PlainText = false;
  TRichEditTarget target(RichEdit);
  ApplyMessageMarkup(target);

  // Counted after the markup, because fonts and removed tags change where the lines wrap.
  const int lines = RichEdit->DisplayLineCount();
  // The tag is sought in the source text, not in the control, where the markup has already been
  // applied. Upper case makes "<big>" and "<BIG>" equal.
  const QString upper = UpperCasePL(text);
  const bool big = upper.contains(QLatin1String("<BIG>")) || upper.contains(QLatin1String("[BIG]"));
  // An estimate from fixed line heights: 3 lines need 3 * 18 + 15 = 69 pixels, or 3 * 22 + 20 = 86
  // with the big font.
  int textHeight = big ? lines * 22 + 20 : lines * 18 + 15;

  RichEdit->SetSelLength(0);
  RichEdit->ReadOnly = true;

  // With the value panel at its built height of 44 this adds 50, so the 69 pixels of three lines
  // become 119.
  if (pValues->Visible()) textHeight += pValues->Height() + 6;
  // Kept before the limit is applied; the comparison below uses it to tell whether the text was
  // cut.
  FMeasuredTextHeight = textHeight;
  // Leaves 150 pixels of the screen for the header, the buttons and the margins. On a screen 768
  // high the limit is 618, which 40 normal lines (735) exceed.
  textHeight = std::min(textHeight, Screen->Height() - 150);

  pValues->BringToFront();
  // The layout's least size (150 x 450) still holds when the height is set.
  const int height = std::max(textHeight + SystemCaptionHeight + pButtons->Height() + 20, 150);
  // Zero means no maximum. The limits are lifted before the new height is set and then pinned to
  // the final size, so the user cannot resize the box.
  Constraints().MaxHeight = Constraints().MaxWidth = 0;
  SetHeight(height);
  Constraints().MinHeight = Constraints().MaxHeight = height;
  Constraints().MinWidth = Constraints().MaxWidth = Width();

  // A text taller than the box scrolls instead of being cut.
  const int area = pReachEdit->Height();
  RichEdit->SetBounds(0, 0, pReachEdit->Width(), area);
  if (FMeasuredTextHeight > textHeight) {
    // The scroll bar takes some of the width, so the text may wrap into more lines and has to be
    // counted again before the height is set.
    RichEdit->SetWidth(pReachEdit->Width() - TScrollingWinControl::ScrollBarSize);
    const int needed = RichEdit->DisplayLineCount() * (big ? 22 : 18) + 15;
    RichEdit->SetHeight(std::max(needed, area));
  }
  pReachEdit->UpdateScrollBars();
  return TLigForm::ShowModal();
}

// Sets the focus in rising priority, the last one that succeeds winning: the kind's main button,
// then the negative answer for Tag 1, then the text field of a prompt. Date and choice prompts
// leave it on the Yes button.
void TfrmMonit::DoShow() {
  TLigForm::DoShow();
  switch (FMonitType) {
    case motError:
    case motWarning:
    case motInfo: FocusSafely(bbtnOK); break;
    case motQuestion:
    case motConfirmation: FocusSafely(bbtnYes); break;
    case motAbortRetry: FocusSafely(bbtnAbort); break;
  }
  // The negative answer is focused from the start, and again at the first
  // paint in case showing moved the focus.
  if (Tag == 1) FocusNegative();
  if (eValue->Visible()) FocusSafely(eValue);
  if (mValue->Visible()) FocusSafely(mValue);
}

void TfrmMonit::Paint() {
  if (FFirstPaint) {
    // Cleared before the focus is moved, so a repaint that this causes does not come here again.
    FFirstPaint = false;
    if (Tag == 1) FocusNegative();
  }
  TLigForm::Paint();
}

void TfrmMonit::FocusNegative() {
  if (FMonitType == motQuestion || FMonitType == motConfirmation)
    FocusSafely(bbtnNo);
  else if (FMonitType == motAbortRetry)
    FocusSafely(bbtnAbort);
}

// ---------------------------------------------------------------- functions

int MsgMonit(const QString& AText, TMonitType AKind, TMonitParams* AParams, int ATag) {
  if (AText.isEmpty()) return -1;
  int result = -1;
  if (Intercepted("MsgMonit", AText, QString(), int(AKind), result)) return result;
  // Messages without an answer are put off until the painting ends and return -1 now. The later
  // call gets no AParams, as it runs after this function has returned and the caller's object may
  // be gone.
  if (AKind != motQuestion && AKind != motConfirmation && AKind != motAbortRetry &&
      DeferredFromPaint([AText, AKind, ATag] { ShowMonit(AText, AKind, nullptr, ATag); }))
    return -1;
  // Only the kinds that need an answer get this far during painting; they cannot wait for it, so
  // they return -1.
  if (Application && Application->InPaint()) return -1;
  return ShowMonit(AText, AKind, AParams, ATag);
}

// The -1 of an unanswered question gives false, so callers see No whatever ADefaultYes says; that
// flag only picks the button focused first.
bool MsgQuestion(const QString& AText, bool ADefaultYes) {
  return MsgMonit(AText, motQuestion, nullptr, ADefaultYes ? 0 : 1) == mrYes;
}

// Test for the exact result: besides mrYes, mrNo and mrCancel it can be mrAbort from the header
// button, or -1 when there was no answer.
int MsgConfirmation(const QString& AText) { return MsgMonit(AText, motConfirmation, nullptr, 0); }

// Returns the condition itself, whether or not a box appeared, so it can guard an early exit: if
// (ErrorIf(...)) return. WarningIf and InfoIf work the same way.
bool ErrorIf(bool ACondition, const QString& AText) {
  if (ACondition) MsgError(AText);
  return ACondition;
}

bool WarningIf(bool ACondition, const QString& AText) {
  if (ACondition) MsgWarning(AText);
  return ACondition;
}

bool InfoIf(bool ACondition, const QString& AText) {
  if (ACondition) MsgInfo(AText);
  return ACondition;
}

// Returns true when the user asks to silence the message. A key already silenced is not offered to
// the interceptor; SilenceableBox then returns false for it.
bool WarningIgn(const QString& AKey, const QString& AText) {
  int result = mrNo;
  if (!GIgnored.contains(AKey) && Intercepted("WarningIgn", AText, AKey, int(motWarning), result))
    return result == mrYes;
  if (Application && Application->InPaint()) return false;
  return SilenceableBox(AKey, AText, motWarning, "WarningIgn");
}

// Works as WarningIgn does, but the interceptor knows it as "ErrorIgn". Both use the bare key, so
// a key silenced in one is silenced in the other.
bool ErrorIgnEx(const QString& AKey, const QString& AText) {
  int result = mrNo;
  if (!GIgnored.contains(AKey) && Intercepted("ErrorIgn", AText, AKey, int(motError), result)) return result == mrYes;
  if (Application && Application->InPaint()) return false;
  return SilenceableBox(AKey, AText, motError, "ErrorIgn");
}

bool QuestionIgn(const QString& AKey, const QString& AText) {
  // A remembered answer is returned before interception and without a box: the key "Del" answered
  // Yes is stored as "Del#T#" and gives true from then on.
  if (GIgnored.contains(AKey + QLatin1String("#T#"))) return true;
  if (GIgnored.contains(AKey + QLatin1String("#N#"))) return false;
  int result = mrNo;
  if (Intercepted("QuestionIgn", AText, AKey, int(motQuestion), result)) return result == mrYes;
  if (Application && Application->InPaint()) return false;
  try {
    TBox box;
    box->chbIgnore->SetCaption(CaptionSameAnswer);
    box->chbIgnore->Show();
    box->pValues->Show();
    const bool yes = box->ShowModal(AText, motQuestion) == mrYes;
    // Any way of closing other than Yes is remembered as No, the header's close button included.
    if (box->chbIgnore->Checked()) GIgnored.append(AKey + (yes ? QLatin1String("#T#") : QLatin1String("#N#")));
    return yes;
  } catch (...) {
    GeneralError(ErrorText("QuestionIgn", " !"));
    return false;
  }
}

// Forgets the silenced keys except those containing "!": "Save" and "Save#T#" go, "Save!" and
// "Save!#N#" stay.
void ClearIgnoredMessages() {
  GIgnored.erase(std::remove_if(GIgnored.begin(), GIgnored.end(),
                                [](const QString& K) { return !K.contains(QLatin1Char('!')); }),
                 GIgnored.end());
}

void RemoveIgnoredMessage(const QString& AKey) {
  // Removes all three forms a key can be stored in, and unlike ClearIgnoredMessages also removes
  // keys with "!".
  for (const QString& k : {AKey, AKey + QLatin1String("#T#"), AKey + QLatin1String("#N#")}) GIgnored.removeAll(k);
}

// Both functions return the live lists, not copies. Take a copy before opening boxes while going
// through one, since a box may add to it.
const QStringList& IgnoredMessages() { return GIgnored; }
const QStringList& LastPromptValues() { return GLastPrompt; }

// Returns true only when the user confirms, and then AValue may still be empty. In all other cases
// AValue is empty, and an intercepted call counts as unconfirmed whatever the interceptor's
// result.
bool GetValue(QString& AValue, const QString& APrompt, const QString& ADefault, TEditCharCase ACharCase,
              TEditDataType ADataType, int AWidth, int AMaxLength, QChar APasswordChar) {
  // Emptied before ADefault is read, so the two must not be the same string.
  AValue.clear();
  const QString key = PromptKey(APrompt);
  const QString def = OfferedValue(key, ADefault);
  int result = mrNo;
  if (Intercepted("GetValue", APrompt, def, int(motQuestion), result)) return false;
  if (Application && Application->InPaint()) return false;
  try {
    TBox box;
    box->ValuePrompt = true;
    TLigEdit* e = box->eValue;
    e->SetCtPaneled(false);
    e->SetDataType(ADataType);
    e->SetCharCase(ACharCase);
    e->SetMaxLength(AMaxLength);
    e->SetPasswordChar(APasswordChar);
    e->SetText(def);
    // Keeps the field inside the box: at the built width of 514 and left edge 1, a wider request
    // is cut to 497.
    const int width = std::min(AWidth, box->Width() - e->Left() - 16);
    e->SetWidth(width);
    e->SetCtWidth(width);
    e->Show();
    box->pValues->Show();
    if (box->ShowModal(APrompt, motQuestion) != mrYes) return false;
    AValue = e->Text();
    // Only confirmed values are remembered; after a cancel the earlier one is offered again.
    RememberValue(key, AValue);
    return true;
  } catch (...) {
    AValue.clear();
    GeneralError(ErrorText("GetValue", " !"));
    return false;
  }
}

// The multi-line form of GetValue. It shares the remembered values with it, so prompts with the
// same first 15 characters offer each other's text.
bool GetValueMemo(QString& AValue, const QString& APrompt, const QString& ADefault, int AMaxLength) {
  AValue.clear();
  const QString key = PromptKey(APrompt);
  const QString def = OfferedValue(key, ADefault);
  int result = mrNo;
  if (Intercepted("GetValueMemo", APrompt, def, int(motQuestion), result)) return false;
  if (Application && Application->InPaint()) return false;
  try {
    TBox box;
    box->ValuePrompt = true;
    TLigMemo* m = box->mValue;
    m->SetText(def);
    m->SetMaxLength(AMaxLength);
    // Comes after SetText, so the offered text does not count as the user's edit.
    m->SetModified(false);
    m->Show();
    box->pValues->Show();
    if (box->ShowModal(APrompt, motQuestion) != mrYes) return false;
    AValue = m->Text();
    RememberValue(key, AValue);
    return true;
  } catch (...) {
    AValue.clear();
    GeneralError(ErrorText("GetValueMemo", " !"));
    return false;
  }
}

// The caller gives the starting value each time; nothing is remembered between calls. AValue gets
// the filter's text on confirmation and is empty otherwise.
bool GetValueDateAndHour(QString& AValue, const QString& APrompt, TDateTime AInitial) {
  AValue.clear();
  const QString initial = InitialDateTimeText(AInitial);
  int result = mrNo;
  if (Intercepted("GetValueDateAndHour", APrompt, initial, int(motQuestion), result)) return false;
  if (Application && Application->InPaint()) return false;
  try {
    // Declared before the box, so the hours are in place when the filter is created and restored
    // only after the form is freed.
    const TBoxHours hours;
    TBox box;
    box->ValuePrompt = true;
    TLigDateTimeFilter* f = box->DateAndHour;
    f->SetPickedDateTime(initial);
    f->Show();
    box->pValues->Show();
    if (box->ShowModal(APrompt, motQuestion) != mrYes) return false;
    AValue = f->PickedDateTime();
    return true;
  } catch (...) {
    AValue.clear();
    GeneralError(ErrorText("GetValueDateAndHour", " !"));
    return false;
  }
}

// AChoice is 0 for the first option, 1 for the second, and -1 whenever the function returns false.
// The interceptor sees both options joined as "A|B".
bool GetValueChoice(int& AChoice, const QString& APrompt, const QString& AOption1, const QString& AOption2) {
  AChoice = -1;
  int result = mrNo;
  if (Intercepted("GetValueChoice", APrompt, AOption1 + QLatin1Char('|') + AOption2, int(motQuestion), result))
    return false;
  if (Application && Application->InPaint()) return false;
  try {
    TBox box;
    box->ValuePrompt = true;
    box->rbOption1->SetCaption(AOption1);
    box->rbOption2->SetCaption(AOption2);
    box->rbOption1->Show();
    box->rbOption2->Show();
    // One option is chosen from the start, so a confirmed prompt has an answer even if the user
    // touches neither.
    box->rbOption1->SetChecked(true);
    box->pValues->Show();
    if (box->ShowModal(APrompt, motQuestion) != mrYes) return false;
    AChoice = box->rbOption1->Checked() ? 0 : 1;
    return true;
  } catch (...) {
    AChoice = -1;
    GeneralError(ErrorText("GetValueChoice", " !"));
    return false;
  }
}

// ---------------------------------------------------------------- installer

namespace {

// An error or a warning the user is shown also goes to the logs with its
// text: the day's error log (errors) and the session log (both), so that a
// failure reported at the screen can be found afterwards.
void LogShownMessage(TMsgKind AKind, const QString& AText) {
  if (AKind != TMsgKind::Error && AKind != TMsgKind::ErrorIgn && AKind != TMsgKind::Warning) return;
  const QString text = QStringLiteral("Komunikat: ") + AText;
  const QString from = QStringLiteral("Monit");
  if (AKind == TMsgKind::Warning) {
    GetLogger(QStringLiteral("TarvoLog")).Warning(text, from);
    return;
  }
  GetLogger(QStringLiteral("TarvoLog")).Error(text, from);
  GetLogger(QStringLiteral("error")).Error(text, from);
}

// The box as the voice of the message seam.
class TMonitMessages : public IMessages {
public:
  // Calls the box functions directly, without the InterceptMessage step that MsgMonit makes.
  // mrNone means there is no answer yet or at all because painting is under way.
  TModalResult Show(TMsgKind AKind, const QString& AText, const QString& AKey) override {
    // Logged before anything is decided about showing, so a silenced or put-off error still
    // reaches the logs.
    LogShownMessage(AKind, AText);
    const bool inPaint = Application && Application->InPaint();
    switch (AKind) {
      case TMsgKind::Question:
        if (inPaint) return mrNone;
        return ShowQuestion(AText, true) ? mrYes : mrNo;
      case TMsgKind::ErrorIgn:
        if (inPaint) return mrNone;
        // mrYes here means that the user ticked the box to silence the message in this call.
        return SilenceableBox(AKey, AText, motError, "ErrorIgn") ? mrYes : mrNo;
      case TMsgKind::Error:
      case TMsgKind::Warning:
      case TMsgKind::Info: break;
    }
    const TMonitType kind =
        AKind == TMsgKind::Warning ? motWarning : AKind == TMsgKind::Info ? motInfo : motError;
    // Captures the text by value, as the reference parameter may no longer be valid when the
    // painting is over.
    if (DeferredFromPaint([AText, kind] { ShowMonit(AText, kind, nullptr, 0); })) return mrNone;
    return ShowMonit(AText, kind, nullptr, 0);
  }
  void ShowWaitWindow(const QString& AText) override { WaitStart(AText); }
  void HideWaitWindow() override { WaitEnd(); }
};

}  // namespace

// Call it once the application object exists: without it the message seam is set, but the
// exception dialog is not.
void InstallMonitMessages() {
  SetMessages(std::make_shared<TMonitMessages>());
  if (Application)
    Application->ExceptionDialog = [](TObject*, const Exception& E) { ::MsgError(E.Message()); };
}
