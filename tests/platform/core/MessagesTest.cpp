// The message seam: the order interceptor, installed messages, default; the
// answers of the message functions; nothing raised to the caller.
#include "platform/core/Messages.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>
#include <stdexcept>

namespace {

// Records "who kind text key" and answers with Result (or raises).
class TVoice : public IMessages {
public:
  TVoice(QString AName, QStringList& ALog) : FName(std::move(AName)), FLog(ALog) {}
  TModalResult Show(TMsgKind AKind, const QString& AText, const QString& AKey) override {
    // The two-string arg fills both places in one pass, so a "%4" inside the text is not taken for
    // the key's place. An empty key leaves a trailing blank, as in "box 0 e ".
    FLog << QStringLiteral("%1 %2 %3 %4").arg(FName).arg(int(AKind)).arg(AText, AKey);
    if (Raise) throw std::runtime_error("box failed");
    return Result;
  }
  void ShowWaitWindow(const QString& AText) override { FLog << FName + QStringLiteral(" wait ") + AText; }
  void HideWaitWindow() override { FLog << FName + QStringLiteral(" hide"); }
  TModalResult Result = mrOk;
  bool Raise = false;

private:
  QString FName;
  QStringList& FLog;
};

class MessagesSeam : public ::testing::Test {
protected:
  // The seam is shared by the whole process. Without this clearing, a voice left installed would
  // write into the Log of a fixture already destroyed.
  void TearDown() override {
    SetMessages(nullptr);
    SetDefaultMessages(nullptr);
    SetMessageInterceptor(nullptr);
  }
  QStringList Log;
};

TEST_F(MessagesSeam, EveryFunctionReachesTheInstalledMessagesWithItsKindAndKey) {
  auto voice = std::make_shared<TVoice>(QStringLiteral("box"), Log);
  SetMessages(voice);
  MsgError(QStringLiteral("e"));
  MsgWarning(QStringLiteral("w"));
  MsgInfo(QStringLiteral("i"));
  voice->Result = mrYes;
  EXPECT_TRUE(MsgQuestion(QStringLiteral("q")));
  voice->Result = mrNo;
  EXPECT_FALSE(MsgQuestion(QStringLiteral("q")));
  // The key comes first here, yet the voice is given the text first, hence "x !KEY" in the log.
  ErrorIgn(QStringLiteral("!KEY"), QStringLiteral("x"));
  ShowWaitWindow(QStringLiteral("Czekaj"));
  HideWaitWindow();
  EXPECT_EQ(Log, QStringList({"box 0 e ", "box 1 w ", "box 2 i ", "box 3 q ", "box 3 q ", "box 4 x !KEY",
                              "box wait Czekaj", "box hide"}));
}

TEST_F(MessagesSeam, InstalledMessagesComeBeforeTheDefaultAndNullGoesBack) {
  SetDefaultMessages(std::make_shared<TVoice>(QStringLiteral("plain"), Log));
  MsgError(QStringLiteral("1"));
  SetMessages(std::make_shared<TVoice>(QStringLiteral("box"), Log));
  MsgError(QStringLiteral("2"));
  ShowWaitWindow(QStringLiteral("3"));
  SetMessages(nullptr);
  MsgError(QStringLiteral("4"));
  // Each call looks up the voice anew, so the window opened through "box" is hidden through
  // "plain".
  HideWaitWindow();
  EXPECT_EQ(Log, QStringList({"plain 0 1 ", "box 0 2 ", "box wait 3", "plain 0 4 ", "plain hide"}));
}

TEST_F(MessagesSeam, TheInterceptorAnswersFirstOrPassesTheCallOn) {
  SetMessages(std::make_shared<TVoice>(QStringLiteral("box"), Log));
  std::vector<TMessageCall> calls;
  // The lambda refers to the local list, which dies before TearDown removes the interceptor, so no
  // message may be sent in between.
  SetMessageInterceptor([&](const TMessageCall& C, int& AResult) {
    calls.push_back(C);
    if (C.Text == QLatin1String("pass")) return false;
    AResult = mrYes;
    return true;
  });
  EXPECT_TRUE(MsgQuestion(QStringLiteral("Usunąć?")));
  ErrorIgn(QStringLiteral("K1"), QStringLiteral("Błąd"));
  MsgWarning(QStringLiteral("pass"));
  // The wait window is no message: it goes straight to the voice.
  ShowWaitWindow(QStringLiteral("Czekaj"));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Function, QStringLiteral("MsgQuestion"));
  EXPECT_EQ(calls[0].Kind, int(TMsgKind::Question));
  EXPECT_EQ(calls[1].Function, QStringLiteral("ErrorIgn"));
  EXPECT_EQ(calls[1].Caption, QStringLiteral("K1"));
  EXPECT_EQ(calls[1].Text, QStringLiteral("Błąd"));
  EXPECT_EQ(calls[2].Function, QStringLiteral("MsgWarning"));
  EXPECT_EQ(Log, QStringList({"box 1 pass ", "box wait Czekaj"}));
}

// A Qt message handler is a plain function pointer, so the lambda passed as one cannot capture and
// needs a list at namespace scope.
QStringList GDebugLog;

TEST_F(MessagesSeam, WithoutAnyVoiceTheTextGoesToTheDebugLogAndQuestionsAreAnsweredNo) {
  GDebugLog.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& AText) { GDebugLog << AText; });
  EXPECT_FALSE(MsgQuestion(QStringLiteral("Kontynuować?")));
  // ReportMessage is given only a kind, yet the logged line carries the name MsgError, which is
  // derived from that kind.
  EXPECT_EQ(ReportMessage(TMsgKind::Error, QStringLiteral("Błąd zapisu")), mrNone);
  ShowWaitWindow(QStringLiteral("Czekaj"));
  HideWaitWindow();
  // Put back here, otherwise the debug output of later tests would go on into GDebugLog.
  qInstallMessageHandler(previous);
  EXPECT_EQ(GDebugLog, QStringList({"MsgQuestion: Kontynuować?", "MsgError: Błąd zapisu"}));
}

TEST_F(MessagesSeam, AFailingVoiceOrInterceptorNeverRaisesToTheCaller) {
  auto voice = std::make_shared<TVoice>(QStringLiteral("box"), Log);
  voice->Raise = true;
  // With mrYes set, a question answered false can only come from the raised error, not from the
  // voice's own result.
  voice->Result = mrYes;
  SetMessages(voice);
  EXPECT_NO_THROW(MsgError(QStringLiteral("e")));
  EXPECT_FALSE(MsgQuestion(QStringLiteral("q")));
  SetMessageInterceptor([](const TMessageCall&, int&) -> bool { throw std::runtime_error("capture failed"); });
  EXPECT_EQ(ReportMessage(TMsgKind::Warning, QStringLiteral("w")), mrNone);
  // Two entries, from the error and the question: when the interceptor raises, the voice is not
  // asked as a second try.
  EXPECT_EQ(Log.size(), 2);
}

TEST_F(MessagesSeam, AVoiceReplacedWhileItShowsLivesToTheEndOfItsCall) {
  // Show uninstalls its own voice and then still reads the Log member. That works only while the
  // function that called it holds a shared_ptr of its own.
  struct TReplacing : IMessages {
    QStringList* Log;
    TModalResult Show(TMsgKind, const QString& AText, const QString&) override {
      SetMessages(nullptr);  // the last reference to this voice goes
      *Log << AText;
      return mrYes;
    }
  };
  auto voice = std::make_shared<TReplacing>();
  voice->Log = &Log;
  SetMessages(voice);
  // From here on the seam holds the sole lasting reference.
  voice.reset();
  EXPECT_TRUE(MsgQuestion(QStringLiteral("q")));
  EXPECT_FALSE(InstalledMessages());
  EXPECT_EQ(Log, QStringList({"q"}));
}

}  // namespace
