// The message box and its functions, answered through the modal responder
// on real offscreen windows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <set>

#include "Components/edits/LibGlyphs.h"
#include "Components/monit/Monit.h"
#include "foundation/link/DbAP.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "foundation/utils/Logger.Appender.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/UiTest.h"
#include "tests/support/Tooltip.h"

namespace {

// Responders get whatever form is shown modally. If that is not the message box, the exception
// names its class instead of letting the checks run on a null pointer.
TfrmMonit& Box(TCustomForm& AForm) {
  auto* box = dynamic_cast<TfrmMonit*>(&AForm);
  if (!box) throw Exception(QStringLiteral("not the message box: ") + AForm.ClassName());
  return *box;
}

std::set<QString> VisibleButtons(TfrmMonit& B) {
  std::set<QString> names;
  for (TLigBitBtn* b : {B.bbtnYes, B.bbtnAbort, B.bbtnOK, B.bbtnNo, B.bbtnRetry, B.bbtnCancel})
    if (b->Visible()) names.insert(b->Name());
  return names;
}

// The names are joined, so two pictures showing at once give a text such as "iErroriInfo" that
// matches no expected name, and no picture gives an empty one.
QString VisiblePicture(TfrmMonit& B) {
  QString name;
  for (TImage* i : {B.iError, B.iQuestion, B.iInfo, B.iWarning})
    if (i->Visible()) name += i->Name();
  return name;
}

QString FocusedName(TfrmMonit& B) { return B.FocusedControl ? B.FocusedControl->Name() : QStringLiteral("-"); }

// Skin settings, message hooks and the list of silenced messages outlive a single test, so they
// are put back before each one. ClearIgnoredMessages leaves keys with "!" in place, and a test
// that adds such a key has to remove it itself.
class MonitTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSkinSettings();
    InstallMonitMessages();
    ClearIgnoredMessages();
  }
};

// Runs one box of each kind and compares what the user would see. The checks sit inside the
// responder because the box exists only while MsgMonit waits for its answer.
TEST_F(MonitTest, KindTable) {
  struct TCase {
    TMonitType Kind;
    std::set<QString> Buttons;
    QString Title, Picture, Focus;
  };
  const TCase cases[] = {
      {motError, {"bbtnOK"}, TitleError, "iError", "bbtnOK"},
      {motWarning, {"bbtnOK"}, TitleWarning, "iWarning", "bbtnOK"},
      {motInfo, {"bbtnOK"}, TitleInfo, "iInfo", "bbtnOK"},
      {motQuestion, {"bbtnYes", "bbtnNo"}, TitleQuestion, "iQuestion", "bbtnYes"},
      {motConfirmation, {"bbtnYes", "bbtnNo", "bbtnCancel"}, TitleConfirmation, "iQuestion", "bbtnYes"},
      {motAbortRetry, {"bbtnAbort", "bbtnRetry"}, TitleQuestion, "iError", "bbtnAbort"},
  };
  for (const TCase& c : cases) {
    // If no box came up, the responder's checks would simply not run and the case would pass; this
    // flag turns that into a failure.
    bool seen = false;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      TfrmMonit& b = Box(F);
      seen = true;
      EXPECT_EQ(VisibleButtons(b), c.Buttons) << c.Title.toStdString();
      EXPECT_EQ(b.Caption(), c.Title);
      EXPECT_EQ(b.pHeader->Text(), c.Title);
      EXPECT_EQ(VisiblePicture(b), c.Picture);
      EXPECT_EQ(FocusedName(b), c.Focus) << int(c.Kind);
      EXPECT_EQ(b.MonitType(), c.Kind);
      EXPECT_EQ(b.FormStyle(), fsStayOnTop);
      EXPECT_EQ(b.Width(), 514);
      // The same answer is given to every kind, even those without a Retry button, which shows
      // that MsgMonit hands the modal result back unchanged.
      F.SetModalResult(mrRetry);
    });
    EXPECT_EQ(MsgMonit(QStringLiteral("Treść [b]komunikatu[/b]"), c.Kind), mrRetry);
    EXPECT_TRUE(seen);
  }
  // Question buttons sit either side of the middle; confirmation from the left.
  UiTest::ModalResponder responder([](TCustomForm& F) {
    TfrmMonit& b = Box(F);
    // The middle of the 514 wide box is 257, so a question has Yes at 257 - 83 - 20 = 154 and No
    // at 277. A confirmation has Yes at 25 and No at 133.
    if (b.MonitType() == motQuestion) {
      EXPECT_EQ(b.bbtnYes->Left(), 514 / 2 - 83 - 20);
      EXPECT_EQ(b.bbtnNo->Left(), 514 / 2 + 20);
    } else {
      EXPECT_EQ(b.bbtnYes->Left(), 25);
      EXPECT_EQ(b.bbtnNo->Left(), 83 + 50);
    }
    EXPECT_EQ(b.bbtnYes->Caption(), CaptionYes);
    F.SetModalResult(mrNo);
  });
  // MsgQuestion reduces the answer to yes or not yes. MsgConfirmation returns the result code
  // itself, since it has to tell No from Cancel.
  EXPECT_FALSE(MsgQuestion(QStringLiteral("Czy?"), true));
  EXPECT_EQ(MsgConfirmation(QStringLiteral("Na pewno?")), mrNo);
}

// The functions that return a code give -1 when there is no text, and MsgQuestion gives false even
// with Yes as its default. The responder is there only to prove that it was never called.
TEST_F(MonitTest, EmptyTextShowsNothing) {
  UiTest::ModalResponder responder([](TCustomForm& F) { F.SetModalResult(mrOk); });
  EXPECT_EQ(MsgMonit(QString(), motError), -1);
  MsgError(QString());
  MsgInfo(QString());
  EXPECT_FALSE(MsgQuestion(QString(), true));
  EXPECT_EQ(MsgConfirmation(QString()), -1);
  EXPECT_EQ(responder.Calls(), 0);
}

// A box asked for while another one waits for its answer (a timer's error
// during the first box's modal loop) shows as well; the program goes on.
TEST_F(MonitTest, ABoxAskedForWhileAnotherWaitsShowsToo) {
  // -1 already means that nothing was shown, so -2 marks an inner call that never happened.
  int inner = -2, boxes = 0;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    Box(F);
    // Only the first box asks for another; without the count the nested one would ask again and
    // never stop. The inner box is answered by this same responder and returns before the outer
    // one gets its result.
    if (++boxes == 1) inner = MsgMonit(QStringLiteral("Drugi komunikat"), motError);
    F.SetModalResult(mrOk);
  });
  EXPECT_EQ(MsgMonit(QStringLiteral("Pierwszy komunikat"), motError), mrOk);
  EXPECT_EQ(inner, mrOk);
  EXPECT_EQ(boxes, 2);
}

// Tag 1 moves the starting focus of a question to No, but Enter still answers Yes. Space presses
// the focused button. Esc gives the mildest answer the kind has: No for a question, OK for an
// error, Cancel for a confirmation. The header button gives mrAbort.
TEST_F(MonitTest, KeyboardAnswersAndTheHeaderButton) {
  struct TCase {
    const char* Name;
    TMonitType Kind;
    int Tag;
    QString FirstPaintFocus;
    std::function<void(TfrmMonit&)> Answer;
    int Expected;
  };
  // Builds the answer step of a case: a function that sends one key to the box.
  auto key = [](int AKey) { return [AKey](TfrmMonit& B) { UiTest::KeyClick(&B, AKey); }; };
  const TCase cases[] = {
      {"question, default No: Enter", motQuestion, 1, "bbtnNo", key(Qt::Key_Return), mrYes},
      {"question, default No: Esc", motQuestion, 1, "bbtnNo", key(Qt::Key_Escape), mrNo},
      {"question, default No: Space on No", motQuestion, 1, "bbtnNo", key(Qt::Key_Space), mrNo},
      {"question: Enter", motQuestion, 0, "bbtnYes", key(Qt::Key_Return), mrYes},
      {"error: Esc", motError, 0, "bbtnOK", key(Qt::Key_Escape), mrOk},
      {"confirmation: Esc", motConfirmation, 0, "bbtnYes", key(Qt::Key_Escape), mrCancel},
      {"confirmation: header button", motConfirmation, 0, "bbtnYes",
       [](TfrmMonit& B) { UiTest::MouseClick(B.btnClose2, TPoint{10, 10}); }, mrAbort},
      {"abort/retry: Tag 1", motAbortRetry, 1, "bbtnAbort", key(Qt::Key_Space), mrAbort},
  };
  for (const TCase& c : cases) {
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      TfrmMonit& b = Box(F);
      // The focus is read after painting because the case describes the state once the box is on
      // screen, and Space then presses the button checked here.
      UiTest::Grab(&b);  // the first paint
      EXPECT_EQ(FocusedName(b), c.FirstPaintFocus) << c.Name;
      c.Answer(b);
      // A key that leaves the box open would keep its modal loop waiting for ever. mrIgnore is no
      // case's expected answer, so it ends the loop without hiding the failure.
      if (b.ModalResult() == mrNone) {
        ADD_FAILURE() << c.Name << ": no answer";
        F.SetModalResult(mrIgnore);
      }
    });
    EXPECT_EQ(MsgMonit(QStringLiteral("Pytanie testowe"), c.Kind, nullptr, c.Tag), c.Expected) << c.Name;
  }
  // MsgQuestion with default-yes off is the Tag 1 question.
  UiTest::ModalResponder responder([](TCustomForm& F) {
    UiTest::Grab(&F);
    EXPECT_EQ(FocusedName(Box(F)), QStringLiteral("bbtnNo"));
    UiTest::KeyClick(&F, Qt::Key_Return);
  });
  // True although No had the focus: the flag moves only the focus, and Enter still means Yes.
  EXPECT_TRUE(MsgQuestion(QStringLiteral("Usunąć?"), false));
}

// WarningIgn and ErrorIgnEx return true only on the call where the user ticks the box. They return
// false when it is left unticked and on every later silent call, so the number of boxes shown is
// what tells those two apart.
TEST_F(MonitTest, SilencedMessagesAreRememberedPerKey) {
  // The responder reads these variables by reference, so changing them between calls changes how
  // the next box is answered.
  bool tick = true;
  int answer = mrOk;
  QString shownCheck;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    TfrmMonit& b = Box(F);
    EXPECT_TRUE(b.chbIgnore->Visible());
    EXPECT_TRUE(b.pValues->Visible());
    shownCheck = b.chbIgnore->Caption();
    b.chbIgnore->SetChecked(tick);
    F.SetModalResult(answer);
  });
  // Not ticked: asks again.
  tick = false;
  EXPECT_FALSE(WarningIgn(QStringLiteral("WRN-A"), QStringLiteral("Uwaga")));
  EXPECT_EQ(shownCheck, CaptionIgnoreNext);
  EXPECT_FALSE(WarningIgn(QStringLiteral("WRN-A"), QStringLiteral("Uwaga")));
  EXPECT_EQ(responder.Calls(), 2);
  // Ticked: silent from then on, for this key only (exact case).
  tick = true;
  EXPECT_TRUE(WarningIgn(QStringLiteral("WRN-A"), QStringLiteral("Uwaga")));
  EXPECT_TRUE(ErrorIgnEx(QStringLiteral("!ERR-TBL-RIGHT"), QStringLiteral("Błąd")));
  // An empty key is remembered like any other, so all later messages with an empty key are
  // silenced too.
  EXPECT_TRUE(WarningIgn(QString(), QStringLiteral("Pusty klucz")));
  // Five boxes so far: two unticked and three ticked. The three repeats that follow must not add
  // to it.
  const int calls = responder.Calls();
  EXPECT_FALSE(WarningIgn(QStringLiteral("WRN-A"), QStringLiteral("Uwaga")));
  EXPECT_FALSE(ErrorIgnEx(QStringLiteral("!ERR-TBL-RIGHT"), QStringLiteral("Błąd")));
  EXPECT_FALSE(WarningIgn(QString(), QStringLiteral("Pusty klucz")));
  EXPECT_EQ(responder.Calls(), calls);
  // Different letter case makes a different key, so this one is shown and then silenced
  // separately.
  EXPECT_TRUE(WarningIgn(QStringLiteral("wrn-a"), QStringLiteral("Uwaga")));
  // Clearing keeps only the "!" keys.
  ClearIgnoredMessages();
  EXPECT_EQ(IgnoredMessages(), QStringList{QStringLiteral("!ERR-TBL-RIGHT")});
  tick = false;
  EXPECT_FALSE(WarningIgn(QStringLiteral("WRN-A"), QStringLiteral("Uwaga")));
  // The two extra boxes are "wrn-a" and "WRN-A", the latter because clearing dropped its key.
  EXPECT_EQ(responder.Calls(), calls + 2);
  // The library's ErrorIgn uses the same list.
  ErrorIgn(QStringLiteral("!ERR-TBL-RIGHT"), QStringLiteral("Błąd"));
  EXPECT_EQ(responder.Calls(), calls + 2);

  // Questions remember the answer given with the box ticked.
  tick = true;
  answer = mrNo;
  // The answer is stored as part of the entry: No gives the key followed by "#N#", Yes the key
  // followed by "#T#".
  EXPECT_FALSE(QuestionIgn(QStringLiteral("#!ACCMOVEWARN"), QStringLiteral("Przenieść?")));
  EXPECT_EQ(shownCheck, CaptionSameAnswer);
  EXPECT_TRUE(IgnoredMessages().contains(QStringLiteral("#!ACCMOVEWARN#N#")));
  answer = mrYes;
  // The responder would now say Yes, but the stored No is returned and no box is shown.
  EXPECT_FALSE(QuestionIgn(QStringLiteral("#!ACCMOVEWARN"), QStringLiteral("Przenieść?")));
  EXPECT_TRUE(QuestionIgn(QStringLiteral("Q"), QStringLiteral("Dalej?")));
  const int asked = responder.Calls();
  EXPECT_TRUE(QuestionIgn(QStringLiteral("Q"), QStringLiteral("Dalej?")));
  EXPECT_EQ(responder.Calls(), asked);
  ClearIgnoredMessages();  // "Q#T#" holds no "!"
  // The plain key is enough here; the entry with its answer suffix is found from it. Clearing
  // alone would not do, because the "!" counts anywhere in the key and not just at its start.
  RemoveIgnoredMessage(QStringLiteral("#!ACCMOVEWARN"));
  EXPECT_TRUE(QuestionIgn(QStringLiteral("#!ACCMOVEWARN"), QStringLiteral("Przenieść?")));
  EXPECT_TRUE(QuestionIgn(QStringLiteral("Q"), QStringLiteral("Dalej?")));
  EXPECT_EQ(responder.Calls(), asked + 2);
  // Both questions were ticked again just above. The entries with "!" would survive the next
  // test's set-up and silence its boxes, so they are taken out one by one.
  RemoveIgnoredMessage(QStringLiteral("#!ACCMOVEWARN"));
  RemoveIgnoredMessage(QStringLiteral("Q"));
  RemoveIgnoredMessage(QStringLiteral("!ERR-TBL-RIGHT"));
  EXPECT_TRUE(IgnoredMessages().isEmpty());
}

// A confirmed value is remembered under its prompt and offered again next time. A given default
// takes precedence, and cancelling stores nothing.
TEST_F(MonitTest, ValuePromptsRememberAndCancel) {
  // A null typed text means that the user accepts what is offered. It is told from an empty one by
  // isNull, so an empty text would clear the field instead.
  QString typed, offered;
  int answer = mrYes;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    TfrmMonit& b = Box(F);
    EXPECT_TRUE(b.eValue->Visible());
    EXPECT_EQ(FocusedName(b), QStringLiteral("eValue"));
    EXPECT_EQ(b.bbtnYes->Caption(), QStringLiteral("OK"));
    EXPECT_EQ(b.bbtnNo->Caption(), QStringLiteral("Anuluj"));
    offered = b.eValue->Text();
    if (!typed.isNull()) b.eValue->SetText(typed);
    F.SetModalResult(answer);
  });
  const QString prompt = QStringLiteral("Podaj numer=albumu studenta");
  QString value = QStringLiteral("stale");
  typed = QStringLiteral("12345");
  // The old content of value must not survive a confirmed prompt, hence the "stale" start.
  EXPECT_TRUE(GetValue(value, prompt));
  EXPECT_EQ(value, QStringLiteral("12345"));
  // The list holds lines of key=value, so the "=" in the prompt becomes "_" in the key. The key is
  // also cut to 15 characters: "Podaj numer=albumu studenta" gives "Podaj numer_alb". Two prompts
  // that begin with the same 15 characters therefore share one remembered value.
  EXPECT_TRUE(LastPromptValues().contains(QStringLiteral("Podaj numer_alb=12345")));
  // The same prompt without a default offers the last value.
  typed = QString();
  EXPECT_TRUE(GetValue(value, prompt));
  EXPECT_EQ(offered, QStringLiteral("12345"));
  // A given default wins over the remembered one.
  EXPECT_TRUE(GetValue(value, prompt, QStringLiteral("777")));
  EXPECT_EQ(offered, QStringLiteral("777"));
  EXPECT_EQ(value, QStringLiteral("777"));
  // Cancel: empty value, false, and the remembered value stays.
  answer = mrNo;
  typed = QStringLiteral("999");
  EXPECT_FALSE(GetValue(value, prompt));
  EXPECT_TRUE(value.isEmpty());
  // mrAbort is what the header button gives; it counts as cancelling just like No.
  answer = mrAbort;
  EXPECT_FALSE(GetValue(value, prompt));
  answer = mrYes;
  typed = QString();
  EXPECT_TRUE(GetValue(value, prompt));
  // 777 was only accepted as a default, yet it replaced 12345 as the remembered value. The 999
  // typed before cancelling left no trace.
  EXPECT_EQ(value, QStringLiteral("777"));
  // The entry is replaced and not appended, so there is one line for the prompt however often it
  // was answered.
  EXPECT_EQ(LastPromptValues().filter(QStringLiteral("Podaj numer_alb=")).size(), 1);
}

// The choice is 0 or 1 after Yes and -1 after any other answer, even if the user had picked the
// second option before cancelling.
TEST_F(MonitTest, ChoicePrompt) {
  struct TCase {
    int Answer;
    bool PickSecond;
    bool Result;
    int Choice;
  };
  for (const TCase c : {TCase{mrYes, false, true, 0}, TCase{mrYes, true, true, 1}, TCase{mrNo, true, false, -1},
                        TCase{mrAbort, false, false, -1}}) {
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      TfrmMonit& b = Box(F);
      EXPECT_TRUE(b.rbOption1->Checked());
      EXPECT_EQ(b.rbOption2->Caption(), QStringLiteral("Drugi"));
      if (c.PickSecond) b.rbOption2->SetChecked(true);
      F.SetModalResult(c.Answer);
    });
    // A value no outcome produces, so each case shows that the choice was written.
    int choice = 42;
    EXPECT_EQ(GetValueChoice(choice, QStringLiteral("Wybierz"), QStringLiteral("Pierwszy"), QStringLiteral("Drugi")),
              c.Result);
    EXPECT_EQ(choice, c.Choice);
  }
}

// The wanted text height is the number of lines times the line height plus a margin. Five plain
// lines give 5 * 18 + 15 = 105. A big font in one line raises every line to 22 and the margin to
// 20, so two lines give 64.
TEST_F(MonitTest, HeightFollowsTheTextAndStopsAtTheScreen) {
  // Fixes the screen size, because the text's limit depends on it: 600 - 150 = 450.
  UiTest::ScreenMetrics screen(1024, 600);
  struct TCase {
    QString Text;
    bool Values;
    int TextHeight;
    bool Scrolls;
  };
  QString tall;
  // 60 lines and a last one come to 61 * 18 + 15 = 1113, far above the limit, so this text has to
  // scroll.
  for (int i = 0; i < 60; ++i) tall += QStringLiteral("wiersz %1||").arg(i);
  tall += QStringLiteral("koniec");
  const TCase cases[] = {
      {QStringLiteral("Jedna linia"), false, 18 + 15, false},
      {QStringLiteral("a||b||c"), false, 3 * 18 + 15, false},
      {QStringLiteral("a||b||c||d||e"), false, 5 * 18 + 15, false},
      {QStringLiteral("a||[big]b[/big]"), false, 2 * 22 + 20, false},
      {QStringLiteral("<Big>duży</Big>"), false, 22 + 20, false},
      {QStringLiteral("a||b"), true, 2 * 18 + 15 + 44 + 6, false},
      {tall, false, 450, true},  // 600 - 150
  };
  for (const TCase& c : cases) {
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      TfrmMonit& b = Box(F);
      // Never below the box's least height of 150.
      EXPECT_EQ(b.Height(), std::max(c.TextHeight + SystemCaptionHeight + 41 + 20, 150))
          << c.Text.left(20).toStdString();
      // Least and greatest height both equal the current one, so the user cannot stretch the box
      // vertically.
      EXPECT_EQ(b.Constraints().MinHeight, b.Height());
      EXPECT_EQ(b.Constraints().MaxHeight, b.Height());
      EXPECT_EQ(b.MessageScrolls(), c.Scrolls) << c.Text.left(20).toStdString();
      // Each "||" starts a new line, so there is one line more than there are separators.
      EXPECT_EQ(b.RichEdit->LineCount(), int(c.Text.count(QStringLiteral("||")) + 1));
      F.SetModalResult(mrOk);
    });
    if (c.Values) {
      // WarningIgn is used for the case with the values panel because its check box makes that
      // panel visible, which adds 44 + 6 to the height. Left unticked, it silences nothing.
      EXPECT_FALSE(WarningIgn(QStringLiteral("H"), c.Text));
    } else {
      MsgMonit(c.Text, motInfo);
    }
    EXPECT_EQ(responder.Calls(), 1);
  }
}

TEST_F(MonitTest, ClipboardButtonCopiesThePlainText) {
  UiTest::ModalResponder responder([](TCustomForm& F) {
    TfrmMonit& b = Box(F);
    // Copying does not answer the box, so the result is set separately to close it.
    UiTest::MouseClick(b.btnClipbrd, TPoint{10, 10});
    F.SetModalResult(mrOk);
  });
  MsgError(QStringLiteral("<B>Uwaga:</B> pierwsza||druga"));
  // The tags are gone and "||" has become a CR LF pair, so the text pastes as two lines.
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Uwaga: pierwsza\r\ndruga"));
}

// The box's pictures and its two small squares (the header's close button
// and the copy button) show their icons of the theme; the copy button shows
// its hint as a tooltip.
TEST_F(MonitTest, PicturesAndSmallButtonsShowTheirIconsAndTheCopyButtonItsHint) {
  // An ASSERT inside the responder leaves only the responder. The counter is raised after the last
  // check, so it reaches 1 only if all of them were run.
  int shown = 0;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    TfrmMonit& b = Box(F);
    for (TLigSpeedButton* button : {b.btnClose2, b.btnClipbrd}) {
      // The icon is looked up by the control's own name, so renaming a button or a picture on the
      // form also changes which icon it gets.
      const TBitmap icon = NamedGlyph(button->Name(), 16);
      ASSERT_FALSE(icon.Empty()) << button->Name().toStdString();
      TBitmap first;
      // Only the first 16 by 16 pixels of the button's glyph are compared, whatever its full width
      // is.
      first.AssignPixels(button->Glyph(), Bounds(0, 0, 16, 16));
      EXPECT_EQ(first.Image(), icon.Image()) << button->Name().toStdString();
      // Painted: the icon's middle on the button where the layout puts it.
      const QImage painted = UiTest::Grab(button);
      // The icon's place is taken from the button's own layout functions, so the test follows a
      // change of margins and still notices an icon painted elsewhere.
      const int x = button->CtLeft() + button->GetGlyphLeft(button->TrueCaptionWidth()), y = button->CtTop() + button->GetGlyphTop();
      int drawn = 0, same = 0;
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
          if (icon.Pixel(i, j) != NamedGlyphBack) {
            ++drawn;
            same += UiTest::PixelAt(painted, x + i, y + j) == icon.Pixel(i, j);
          }
      // Without this an icon made of background alone would pass, as 0 equals 0 in the next check.
      EXPECT_GT(drawn, 0) << button->Name().toStdString();
      EXPECT_EQ(same, drawn) << button->Name().toStdString();
    }
    EXPECT_EQ(TooltipOver(b.btnClipbrd), HintCopyMessage);
    EXPECT_EQ(TooltipOver(b.btnClose2), QString()) << "no hint, no tooltip";
    for (TImage* picture : {b.iError, b.iQuestion, b.iInfo, b.iWarning}) {
      // The icon is a square as large as the picture's shorter side, centred along the longer one.
      // In a picture of 60 by 48 the size is 48, so the middle compared below is at x = 6 + 24 =
      // 30 and y = 24.
      const int size = std::min(picture->Width(), picture->Height());
      const TBitmap icon = NamedGlyph(picture->Name(), size);
      ASSERT_FALSE(icon.Empty()) << picture->Name().toStdString();
      const int x = (picture->Width() - size) / 2 + size / 2, y = (picture->Height() - size) / 2 + size / 2;
      EXPECT_EQ(picture->Picture().Pixel(x, y), icon.Pixel(size / 2, size / 2)) << picture->Name().toStdString();
    }
    // The loop above looked at the stored pictures. This one compares what is painted, and the
    // error picture is the one visible in this box.
    EXPECT_EQ(UiTest::PixelAt(UiTest::Grab(b.iError), 24, 24), NamedGlyph(QStringLiteral("iError"), 48).Pixel(24, 24));
    ++shown;
    F.SetModalResult(mrOk);
  });
  MsgError(QStringLiteral("Błąd"));
  EXPECT_EQ(shown, 1);
}

TEST_F(MonitTest, MarkupKeepsItsFormatsInTheBox) {
  UiTest::ModalResponder responder([](TCustomForm& F) {
    TRichEdit* r = Box(F).RichEdit;
    struct TProbe {
      int Pos;
      TFontStyles Style;
      TColor Color;
    };
    // "Uwaga: Pole Nazwisko jest czerwone"
    for (const TProbe p : {TProbe{1, fsBold, clBlack}, TProbe{8, 0, clBlack}, TProbe{27, 0, clRed}}) {
      r->SetSelStart(p.Pos);
      // One selected character, so the attributes read back belong to that place alone and not to
      // a mix of formats.
      r->SetSelLength(1);
      EXPECT_EQ(r->SelAttributes().Style, p.Style) << p.Pos;
      // Both sides are resolved to plain RGB, so a system colour and a fixed colour of the same
      // shade compare equal.
      EXPECT_EQ(ColorToRGB(r->SelAttributes().Color), ColorToRGB(p.Color)) << p.Pos;
      EXPECT_FALSE(r->SelAttributes().Name.isEmpty());
    }
    F.SetModalResult(mrOk);
  });
  MsgInfo(QStringLiteral("<B>Uwaga:</B> Pole Nazwisko jest <red>czerwone</red>"));
  EXPECT_EQ(responder.Calls(), 1);
}

// Messages from the server link, a table tool, the string routines and the application's exception
// handler all end in the same box. The list collects them in order, and each step looks at its
// last entry.
TEST_F(MonitTest, EveryLayerReportsThroughTheBox) {
  std::vector<std::pair<QString, QString>> shown;  // title, text
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    TfrmMonit& b = Box(F);
    shown.emplace_back(b.Caption(), b.RichEdit->Text());
    // The question needs a Yes to make MsgQuestion true, the other boxes an OK.
    F.SetModalResult(b.MonitType() == motQuestion ? mrYes : mrOk);
  });
  // The server link: a request without a connection is a link fault.
  AP::Reset();
  InstallMonitMessages();
  // With the socket gone the request cannot be sent and fails at once, so no server is needed for
  // this step.
  AP::FreeSocket();
  QString result;
  AP::SQLSend(QStringLiteral("ID00000001"), QStringLiteral("00"), AP::MakeRequestStream(QString()), QString(), 0, 0,
              false, result);
  // Stops the test here if nothing was shown, because the next lines read the first entry.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, TitleError);
  EXPECT_EQ(shown[0].second, QStringLiteral("Zainicjuj zmienną AP.SocketAP"));
  // A server error reply.
  AP::Reset();
  // The part up to "{#}" only marks the reply as an error; the box shows what comes after it.
  AP::ShowServerError(QStringLiteral("ERROR{#}B021: conversion error from string \"x\""));
  EXPECT_EQ(shown.back(), std::make_pair(TitleError, QStringLiteral("B021: conversion error from string \"x\"")));
  EXPECT_TRUE(MsgQuestion(QStringLiteral("Ponowić?")));
  EXPECT_EQ(shown.back().first, TitleQuestion);
  // A tool and the string routines.
  TTableCSV table(QStringLiteral("T"));
  table.AddColumn(QStringLiteral("ID"), QString());
  // Column names are compared without regard to case, so "id" repeats "ID" and brings the warning.
  table.AddColumn(QStringLiteral("id"), QString());
  EXPECT_EQ(shown.back(), std::make_pair(TitleWarning, QStringLiteral("Tabela \"T\" zawiera już kolumnę \"id\"!")));
  // The character after "%" is not one this function accepts, which makes it report an error.
  FormatStrArray(QStringLiteral("x %d"), {QStringLiteral("a")});
  EXPECT_EQ(shown.back(),
            std::make_pair(TitleError, QStringLiteral("(FormatStrArray) Błędny format. Po znaku \"%\" jest błędny znak: d")));
  Application->ShowException(Exception(QStringLiteral("Wyjątek")));
  EXPECT_EQ(shown.back(), std::make_pair(TitleError, QStringLiteral("Wyjątek")));
  // One box for each step: link fault, server error, question, repeated column, bad format,
  // exception.
  EXPECT_EQ(shown.size(), 6u);
  AP::Reset();
}

// While a MessageCapture exists it takes the calls and gives the answers itself, so no form is
// created. Tests of other code can thus check messages without a modal loop.
TEST_F(MonitTest, ACaptureOnTheSeamComesBeforeTheBox) {
  UiTest::ModalResponder responder([&](TCustomForm& F) { F.SetModalResult(mrOk); });
  UiTest::MessageCapture capture;
  // This is what makes MsgQuestion return true below, as no responder is asked.
  capture.Answer = mrYes;
  AP::Reset();
  AP::ShowServerError(QStringLiteral("ERROR{#}Brak uprawnień"));
  TTableCSV table(QStringLiteral("T"));
  // The table is empty, so deleting row 3 is refused with a message that names the row and the
  // table.
  table.DeleteRow(3);
  ShowErrorBox(QStringLiteral("Teksty"));
  EXPECT_TRUE(MsgQuestion(QStringLiteral("Ponowić?")));
  EXPECT_EQ(responder.Calls(), 0);
  std::vector<std::pair<QString, QString>> calls;  // function, text
  // Only the function name and the text are kept, so the whole sequence can be compared in one
  // step.
  for (const TMessageCall& c : capture.Calls()) calls.emplace_back(c.Function, c.Text);
  EXPECT_EQ(calls, (std::vector<std::pair<QString, QString>>{
                       {"MsgError", "Brak uprawnień"},
                       {"MsgError", "Próba skasowania rekordu nr 3 a tabela (T) ma 0 rekordów!!!"},
                       {"MsgError", "Teksty"},
                       {"MsgQuestion", "Ponowić?"}}));
  AP::Reset();
}

// A modal loop must not start inside a paint handler. An error asked for there is put off until
// painting is over, while a question cannot wait for its answer and returns -1 at once.
TEST_F(MonitTest, BoxesAskedForWhilePaintingWaitUntilThePaintIsOver) {
  auto* form = Make<TLigForm>(nullptr);
  form->SetBounds(0, 0, 200, 100);
  auto* paint = Make<TPaintBox>(form);
  paint->SetParent(form);
  paint->SetBounds(0, 0, 100, 50);
  int fromPaint = 0, question = 0;
  paint->OnPaint = [&](TObject*) {
    // Only the first paint asks for boxes. The form may be painted several times here, and each
    // paint would otherwise add another error.
    if (fromPaint++ == 0) {
      MsgError(QStringLiteral("Z malowania"));
      question = MsgMonit(QStringLiteral("Pytanie z malowania"), motQuestion);
    }
  };
  std::vector<QString> texts;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    texts.push_back(Box(F).RichEdit->Text());
    F.SetModalResult(mrOk);
  });
  UiTest::ShowAndWait(form);
  UiTest::Grab(form);
  // Gives the postponed error box its turn; without it the list could still be empty at the
  // checks.
  UiTest::ProcessEvents();
  EXPECT_EQ(question, -1);
  // One text only: the question is dropped for good and does not turn up later.
  EXPECT_EQ(texts, std::vector<QString>{QStringLiteral("Z malowania")});
  // The form was made without an owner, so it is freed by hand. The paint box belongs to the form.
  form->Free();
}


// The two ways to leave a value prompt without an answer.
void PressEsc(TfrmMonit& B) { UiTest::KeyClick(&B, Qt::Key_Escape); }
// A header click ends the box with mrAbort and Esc on a value prompt with No; the prompts treat
// both as cancelling.
void ClickHeaderClose(TfrmMonit& B) { UiTest::MouseClick(B.btnClose2, TPoint{14, 14}); }

// Sends the text one key at a time to the box, so it arrives in whichever field has the focus.
void Type(TfrmMonit& B, const QString& AText) {
  for (QChar c : AText) {
    // Qt's codes for ASCII letter keys equal the capital letters: "a" becomes 65, which is Key_A.
    // Other characters have no such code here and are carried by the key's text alone.
    const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    UiTest::KeyClick(&B, key, Qt::NoModifier, QString(c));
  }
}

TEST_F(MonitTest, MemoPromptTakesSeveralLinesAndAnswersOnEnter) {
  struct TCase {
    const char* Name;
    QString Default;
    int MaxLength;
    std::function<void(TfrmMonit&)> Answer;
    bool Result;
    QString Value;
  };
  const TCase cases[] = {
      {"lines set, OK", QString(), 0,
       [](TfrmMonit& B) {
         B.mValue->SetText(QStringLiteral("wiersz 1\r\nwiersz 2"));
         // Stands for pressing OK, which is the Yes button under another caption.
         B.SetModalResult(mrYes);
       },
       true, QStringLiteral("wiersz 1\r\nwiersz 2")},
      {"typed, Enter answers without breaking the line", QString(), 0,
       [](TfrmMonit& B) {
         Type(B, QStringLiteral("ab"));
         UiTest::KeyClick(&B, Qt::Key_Return);
         // Still one line: Enter went to the box as its answer and was not written into the text.
         EXPECT_EQ(B.mValue->Lines().Count(), 1);
       },
       true, QStringLiteral("ab")},
      {"the limit cuts the default and stops typing", QStringLiteral("abcdefgh"), 5,
       [](TfrmMonit& B) {
         // The limit of 5 applies to the offered text as well, so "abcdefgh" is cut to "abcde".
         // The field is then full, and the three typed letters change nothing.
         EXPECT_EQ(B.mValue->Text(), QStringLiteral("abcde"));
         Type(B, QStringLiteral("xyz"));
         B.SetModalResult(mrYes);
       },
       true, QStringLiteral("abcde")},
      {"Esc cancels", QStringLiteral("tekst"), 0, PressEsc, false, QString()},
      {"header button cancels", QStringLiteral("tekst"), 0, ClickHeaderClose, false, QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool seen = false;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      TfrmMonit& b = Box(F);
      seen = true;
      EXPECT_TRUE(b.pValues->Visible());
      EXPECT_TRUE(b.mValue->Visible());
      EXPECT_FALSE(b.eValue->Visible());
      EXPECT_TRUE(b.mValue->WordWrap());
      // This is what lets Enter answer the box. Line breaks can still come in with a text that is
      // set, as the first case shows.
      EXPECT_FALSE(b.mValue->WantReturns);
      EXPECT_EQ(FocusedName(b), QStringLiteral("mValue"));
      EXPECT_EQ(b.bbtnYes->Caption(), QStringLiteral("OK"));
      EXPECT_EQ(b.bbtnNo->Caption(), QStringLiteral("Anuluj"));
      c.Answer(b);
    });
    // Every case has to replace this text; a cancelled prompt empties it.
    QString value = QStringLiteral("stale");
    // Each case its own prompt, so no value remembered by another one is offered.
    EXPECT_EQ(GetValueMemo(value, QString::fromUtf8(c.Name), c.Default, c.MaxLength), c.Result);
    EXPECT_TRUE(seen);
    EXPECT_EQ(value, c.Value);
  }
}

TEST_F(MonitTest, MemoPromptRemembersTheLastConfirmedText) {
  QString offered, typed;
  int answer = mrYes;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    TfrmMonit& b = Box(F);
    offered = b.mValue->Text();
    if (!typed.isNull()) b.mValue->SetText(typed);
    F.SetModalResult(answer);
  });
  const QString prompt = QStringLiteral("Uzasadnienie=decyzji dziekana");
  QString value;
  typed = QStringLiteral("pierwsza\r\ndruga");
  EXPECT_TRUE(GetValueMemo(value, prompt));
  // The key follows the same rule as for one-line prompts: 15 characters with "=" changed to "_".
  // The line break stays in the value, so one entry can span two lines.
  EXPECT_TRUE(LastPromptValues().contains(QStringLiteral("Uzasadnienie_de=pierwsza\r\ndruga")));
  typed = QString();
  // A default made only of blanks counts as none, so the remembered text is offered.
  EXPECT_TRUE(GetValueMemo(value, prompt, QStringLiteral("  ")));
  EXPECT_EQ(offered, QStringLiteral("pierwsza\r\ndruga"));
  EXPECT_EQ(value, offered);
  // Cancelled: empty, false, and the remembered text stays for the next time.
  answer = mrNo;
  typed = QStringLiteral("inna");
  EXPECT_FALSE(GetValueMemo(value, prompt));
  EXPECT_TRUE(value.isEmpty());
  answer = mrYes;
  typed = QString();
  EXPECT_TRUE(GetValueMemo(value, prompt, QStringLiteral("podana")));
  EXPECT_EQ(offered, QStringLiteral("podana"));
  // The same prompt was confirmed three times and still has a single entry.
  EXPECT_EQ(LastPromptValues().filter(QStringLiteral("Uzasadnienie_de=")).size(), 1);
}

TEST_F(MonitTest, DateAndHourPromptPresetsAndReturnsThePickedTime) {
  // The hour list is shared by all date-time filters. The prompt puts its own six hours there
  // while it is open and has to restore the old list afterwards, whichever way it is closed.
  const QStringList hoursBefore = TLigDateTimeFilter::HourList();
  struct TCase {
    const char* Name;
    TDateTime Initial;
    std::function<void(TfrmMonit&)> Answer;
    bool Result;
    QString Value;
  };
  const TDateTime afternoon = EncodeDateTime(2026, 3, 4, 13, 30, 0, 0);
  // The value comes back as a date with hours and minutes. A date without a time part, as in the
  // midnight case, still gets "00:00" and does not lose its hour.
  const TCase cases[] = {
      {"taken as preset", afternoon, [](TfrmMonit& B) { B.SetModalResult(mrYes); }, true,
       QStringLiteral("2026-03-04 13:30")},
      {"midnight keeps its hour", EncodeDate(2026, 3, 4), [](TfrmMonit& B) { B.SetModalResult(mrYes); }, true,
       QStringLiteral("2026-03-04 00:00")},
      {"an hour button", afternoon,
       [](TfrmMonit& B) {
         // The hour buttons are reached through the opened panel, so it is rolled down before they
         // are counted and clicked.
         B.DateAndHour->RollDown();
         ASSERT_TRUE(B.DateAndHour->IsExpanded());
         EXPECT_EQ(B.DateAndHour->HourButtonCount(), 6);
         EXPECT_EQ(B.DateAndHour->HourButton(5)->Caption(), QStringLiteral("16:00"));
         // Button 0 is the first hour, 8:00. The day stays as preset and the hour is padded, which
         // gives "2026-03-04 08:00".
         B.DateAndHour->ClickHourButton(0);
         B.DateAndHour->RollUp();
         B.SetModalResult(mrYes);
       },
       true, QStringLiteral("2026-03-04 08:00")},
      {"cleared", afternoon,
       [](TfrmMonit& B) {
         // Clearing and then confirming is an answer of its own: the call returns true with the
         // text "NULL". Cancelling returns false with an empty value.
         B.DateAndHour->Reset();
         EXPECT_EQ(B.DateAndHour->Text(), QStringLiteral("Brak wartości"));
         B.SetModalResult(mrYes);
       },
       true, QStringLiteral("NULL")},
      {"Esc cancels", afternoon, PressEsc, false, QString()},
      {"header button cancels", afternoon, ClickHeaderClose, false, QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool seen = false;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      TfrmMonit& b = Box(F);
      seen = true;
      EXPECT_TRUE(b.pValues->Visible());
      EXPECT_TRUE(b.DateAndHour->Visible());
      EXPECT_FALSE(b.DatePicker->Visible());
      EXPECT_FALSE(b.eValue->Visible());
      EXPECT_EQ(b.DateAndHour->BoundsRect(), Rect(1, 12, 156, 12 + b.DateAndHour->Height()));
      EXPECT_EQ(b.DateAndHour->CaptionDate, QStringLiteral("Data:"));
      EXPECT_EQ(b.DateAndHour->CaptionTime, QStringLiteral("Godz.:"));
      EXPECT_FALSE(b.DateAndHour->SaveFilter);
      EXPECT_EQ(b.bbtnYes->Caption(), QStringLiteral("OK"));
      // Read while the box is open; the same list is compared with hoursBefore once it has closed.
      EXPECT_EQ(TLigDateTimeFilter::HourList().join(u','), QStringLiteral("8:00,10:15,12:15,13:30,14:45,16:00"));
      c.Answer(b);
    });
    QString value = QStringLiteral("stale");
    EXPECT_EQ(GetValueDateAndHour(value, QStringLiteral("Termin egzaminu"), c.Initial), c.Result);
    EXPECT_TRUE(seen);
    EXPECT_EQ(value, c.Value);
    // The hours of every other date-time filter are back.
    EXPECT_EQ(TLigDateTimeFilter::HourList(), hoursBefore);
  }
  // A date prompt leaves nothing in the list of remembered values, although several cases were
  // confirmed. The prompt has exactly 15 characters, so it would be found here uncut.
  EXPECT_TRUE(LastPromptValues().filter(QStringLiteral("Termin egzaminu")).isEmpty());
}

// Every error box goes to the error log with its text, and errors and
// warnings to the session log; an information or a question goes to none.
// (The texts are plain ASCII: the logs keep the program's own code page.)
TEST_F(MonitTest, ErrorBoxesAreWrittenToTheLogs) {
  // The process number in the name keeps test programs running at the same time out of each
  // other's files.
  const QString folder = QDir::tempPath() + QStringLiteral("/tarvo-monit-log-%1").arg(QCoreApplication::applicationPid());
  // An earlier run may have had the same process number, and its old log lines would spoil the
  // checks for absent texts.
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString errors = folder + QStringLiteral("/error.log"), session = folder + QStringLiteral("/session.log");
  // Each logger takes over its appender. The error file gets only the error levels, while the
  // session file accepts all, so what is missing from the session log was never written to it.
  GetLogger(QStringLiteral("error")).AddAppender(std::make_unique<TAppenderTxt>(errors, ErrorLogLevels));
  GetLogger(QStringLiteral("TarvoLog")).AddAppender(std::make_unique<TAppenderTxt>(session, AllLogLevels));
  UiTest::ModalResponder responder([](TCustomForm& F) { F.SetModalResult(F.ClassName() == QLatin1String("TfrmMonit") ? mrYes : mrOk); });
  MsgError(QStringLiteral("Nie zapisano rekordu 42 (ERROR B021)"));
  MsgWarning(QStringLiteral("Uwaga: brak szablonu"));
  MsgInfo(QStringLiteral("Zapisano dane"));
  EXPECT_TRUE(MsgQuestion(QStringLiteral("Usunąć rekord?")));
  const auto read = [](const QString& APath) {
    QFile f(APath);
    // A file that cannot be opened reads as empty, so the checks for expected lines fail in the
    // ordinary way.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  // Read after all four boxes have closed, so both texts hold the whole run.
  const QString e = read(errors), s = read(session);
  EXPECT_TRUE(e.contains(QStringLiteral("Nie zapisano rekordu 42 (ERROR B021)"))) << e.toStdString();
  // The warning has to be missing here and present in the session log, which shows that the two
  // logs differ by level.
  EXPECT_FALSE(e.contains(QStringLiteral("brak szablonu"))) << e.toStdString();
  EXPECT_TRUE(s.contains(QStringLiteral("Nie zapisano rekordu 42 (ERROR B021)"))) << s.toStdString();
  EXPECT_TRUE(s.contains(QStringLiteral("Uwaga: brak szablonu"))) << s.toStdString();
  for (const QString& quiet : {QStringLiteral("Zapisano dane"), QStringLiteral("Usunąć rekord?")}) {
    EXPECT_FALSE(e.contains(quiet)) << quiet.toStdString();
    EXPECT_FALSE(s.contains(quiet)) << quiet.toStdString();
  }
}

}  // namespace
