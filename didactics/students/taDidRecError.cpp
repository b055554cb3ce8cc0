/*
 * Turns a refusal from the server's registration into a number from 0 to 4 that tells the caller
 * how to go on. The hook strips the reply down to its error text, HandleRegistrationError picks a
 * yes/no question or the dialog by the text's leading code, and the dialog's checked radio button
 * becomes the answer. The ignore list and the once-list belong to the caller and are changed in
 * place, only for the two ignoring answers. The progress window is hidden around each question and
 * shown again after it.
 */
#include "didactics/students/taDidRecError.h"

#include <QStringList>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/windows/WindowParts.h"
#include "platform/core/Messages.h"
#include "platform/ui/ComCtrls.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "students/numbering/Tools.Common.h"

namespace {

// Separates both the lines of the server's error text and the codes in the two ignore lists.
const QString kLineBreak = QStringLiteral("{$}");

// The reason of a failed check: the code, the text with "%s" where the
// value that follows the code on the error's second line goes.
struct TCheckReason {
  // Stored without the colon, which ReasonOf and HandleRegistrationError add themselves.
  const char* Code;
  const char* Reason;
};
// Z004 and Z008 have no "%s", so a value sent with them is not shown.
const TCheckReason kReasons[] = {
    {"Z001", "student jest już zapisany na kurs <b>%s</b>."},
    {"Z002", "student już zaliczył kurs <b>%s</b>."},
    {"Z003", "student ma nieopłacony kurs <b>%s</b>."},
    {"Z004", "kurs nie należy do ramówki właściwej dla studenta."},
    {"Z005", "przekroczenie maksymalnego limitu punktów, godzin lub kursów dla bloku <b>%s</b>."},
    {"Z006", "zajęcia <b>%s</b> nie są przeznaczone dla studenta (kierunek / grupa)."},
    {"Z007", "zajęcia <b>%s</b> są objęte restrykcjami wpisowymi (kierunek / grupa)."},
    {"Z008", "przekroczona liczba miejsc na zajęciach."},
    {"Z009", "student nie posiada nagłówka dla semestru <b>%s</b>."},
};

// The pointer refers into the static table and stays valid; null means an unlisted code, which the
// caller handles with the general yes/no question.
const TCheckReason* ReasonOf(const QString& ALine) {
  for (const TCheckReason& r : kReasons)
    if (ALine.startsWith(QLatin1String(r.Code) + u':')) return &r;
  return nullptr;
}

QString StudentIdent(const QString& AUnv, const QString& AAlbum, const QString& ADegno) {
  // toInt gives 0 for a text that is no number. When no identifier comes back, the raw values are
  // shown instead, for example [1,12345,2].
  const QString ident = GetStudentIdent(AUnv.toInt(), AAlbum.toInt(), ADegno.toInt());
  return ident.isEmpty() ? QStringLiteral("[%1,%2,%3]").arg(AUnv, AAlbum, ADegno) : ident;
}

// A yes/no question with the progress window out of the way.
bool AskOverProgress(const QString& AText) {
  ProgressHide();
  const bool yes = MsgQuestion(AText);
  ProgressShow();
  return yes;
}

// Appends "{$}" and the code; a list that was empty gets no leading "{$}".
void AppendCode(QString& AList, const QString& ACode, bool ADropLeading) {
  // With "Z005:" an empty run list becomes "Z005:" and "Z001:" becomes "Z001:{$}Z005:", while an
  // empty once-list becomes "{$}Z005:".
  AList += kLineBreak + ACode;
  if (ADropLeading && AList.startsWith(kLineBreak)) AList.remove(0, kLineBreak.size());
}

}  // namespace

// ---------------------------------------------------------------- TfrmDidRecError

void TfrmDidRecError::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidRecError"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(QStringLiteral("Dydaktyka: opcje zapisu studentów na zajęcia"));
  SetWidth(520);
  SetHeight(330);

  TLigPanel* bottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  bottom->SetHeight(45);
  bbOK = MakeChild<TLigBitBtn>(this, bottom, "bbOK");
  bbOK->SetBounds(ClientWidth() - 103, 6, 93, 31);
  bbOK->SetCaption(QStringLiteral("&OK"));
  bbOK->SetGlyphKind(gkOK);
  bbOK->SetDefault(true);  // Enter closes the dialog
  bbOK->ModalResult = mrOk;

  TLigPanel* main = MakeChild<TLigPanel>(this, this, "pMain", alClient);
  main->BevelOuter = bvNone;
  lError = MakeChild<TLigLabel>(this, main, "lError");
  lError->SetBounds(12, 8, 100, 16);
  lError->SetCaption(QStringLiteral("Błąd :"));
  gbMessage = MakeChild<TLigGroupBox>(this, main, "gbMessage");
  gbMessage->SetBounds(12, 26, ClientWidth() - 24, 110);
  reMessage = MakeChild<TRichEdit>(this, gbMessage, "reMessage");
  reMessage->SetBounds(8, 8, gbMessage->Width() - 16, gbMessage->Height() - 16);
  reMessage->SetColor(gbMessage->Color());
  reMessage->ReadOnly = true;

  struct TRadio {
    TLigRadioButton** Button;
    const char* Name;
    const char* Caption;
  };
  // Each row names the member that receives the new button, so one loop can create, place and
  // caption them; the tops come out as 146, 168, 190, 212 and 234.
  const TRadio radios[] = {
      {&orbIgnore, "orbIgnore", "Zapisz, ignorując błąd"},
      {&orbIgnoreAll, "orbIgnoreAll", "Ignoruj ten i wszystkie następne błędy tego rodzaju w danej operacji"},
      {&orbSkipReg, "orbSkipReg", "Pomiń wpis na te zajęcia"},
      {&orbSkipStd, "orbSkipStd", "Pomiń studenta"},
      {&orbAbort, "orbAbort", "Przerwij operację"},
  };
  int top = 146;
  for (const TRadio& r : radios) {
    *r.Button = MakeChild<TLigRadioButton>(this, main, r.Name);
    (*r.Button)->SetBounds(20, top, ClientWidth() - 40, 19);
    (*r.Button)->SetCaption(QString::fromUtf8(r.Caption));
    top += 22;
  }
  // One button is checked from the start, so Answer gives 0 unless the user picks another.
  orbIgnore->SetChecked(true);
}

int TfrmDidRecError::ShowModal(const QString& AMessage) {
  // The whole text in "Arial CE" (the fontconfig file maps the face), set
  // as the control's font so that the tags' styles and colours stay.
  reMessage->Font().SetName(QStringLiteral("Arial CE"));
  // The control is opened for the text and the tag rendering, and locked again before the user
  // sees it.
  reMessage->ReadOnly = false;
  reMessage->PlainText = false;
  // The line-break marks are resolved first; the tags are still plain text here and are rendered
  // by ApplyMessageMarkup on what the control then holds.
  reMessage->SetText(MarkupLineBreaks(AMessage).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  TRichEditTarget target(reMessage);
  ApplyMessageMarkup(target);
  reMessage->SetSelStart(0);
  reMessage->SetSelLength(0);
  reMessage->ReadOnly = true;
  return TLigForm::ShowModal();
}

// The callers act on these numbers, so they must stay as they are even if the buttons are
// rearranged on the form.
int TfrmDidRecError::Answer() const {
  if (orbIgnore->Checked()) return 0;
  if (orbIgnoreAll->Checked()) return 1;
  if (orbSkipReg->Checked()) return 2;
  if (orbSkipStd->Checked()) return 3;
  return 4;
}

// ---------------------------------------------------------------- the handling

int HandleRegistrationError(TComponent* AOwner, const QString& AMode, const QString& AErrorText,
                            const QString& ACode, bool AManyEntries, bool AManyStudents, QString& AIgnoreList,
                            QString& AOnceList, const QString& ASemester, const QString& AUnv,
                            const QString& AAlbum, const QString& ADegno) {
  // This refusal concerns the student, so yes skips the student (3); for B022 and B023 below yes
  // skips just the entry (2). No aborts the run in all three (4).
  if (AErrorText.startsWith(QLatin1String("B030:")))
    return AskOverProgress(QStringLiteral("Brak nagłówka semestru <b>%1</b> dla studenta <b>%2</b>.||Czy chcesz "
                                          "kontynuować operację z pominięciem tego studenta?")
                               .arg(ASemester, StudentIdent(AUnv, AAlbum, ADegno)))
               ? 3
               : 4;
  if (AErrorText.startsWith(QLatin1String("B022:")))
    return AskOverProgress(QStringLiteral("Brak studenta o podanych danych <b>[%1,%2,%3]</b>!||Czy chcesz "
                                          "kontynuować operację z pominięciem tego wpisu?")
                               .arg(AUnv, AAlbum, ADegno))
               ? 2
               : 4;
  if (AErrorText.startsWith(QLatin1String("B023:")))
    return AskOverProgress(QStringLiteral("Brak zajęć o podanym kodzie <b>[%1]</b>!||Czy chcesz kontynuować "
                                          "operację z pominięciem tego wpisu?")
                               .arg(ACode))
               ? 2
               : 4;

  // "Z000:{$}Z005:ABC" gives the lines "Z000:" and "Z005:ABC", and the second decides the reason.
  // The size is tested before lines[1] is read.
  const QStringList lines = AErrorText.split(kLineBreak);
  const TCheckReason* reason =
      lines.size() > 1 && lines[0].startsWith(QLatin1String("Z000:")) ? ReasonOf(lines[1]) : nullptr;
  // Any other text, including Z000 with an unlisted check, is shown as the server sent it, with
  // the skip question added.
  if (!reason)
    return AskOverProgress(AErrorText + QStringLiteral("||Czy chcesz kontynuować operację z pominięciem tego wpisu?"))
               ? 2
               : 4;

  TFreeOnExit<TfrmDidRecError> guard(Make<TfrmDidRecError>(AOwner));
  TfrmDidRecError* f = guard.Form;
  if (AMode == QLatin1String("2")) f->orbSkipReg->SetCaption(QStringLiteral("Pomiń wpis na ten kurs"));
  const QString code = QLatin1String(reason->Code) + u':';
  // Drops the four characters of the code and the colon: "Z005:ABC" leaves "ABC".
  QString value = lines[1].mid(5);
  if (code == QLatin1String("Z009:")) value = TOOL_GetSemesterNameStr(value.trimmed());
  QString why = QString::fromUtf8(reason->Reason);
  if (why.contains(QLatin1String("%s"))) why.replace(QLatin1String("%s"), value);
  // The reason is appended after arg has filled in the student and the course, so a percent sign
  // in a server value is not taken for a place marker.
  const QString message = QStringLiteral("Nie można zapisać studenta <b>%1</b> na kurs <b>%2</b>!||Przyczyna: ")
                              .arg(StudentIdent(AUnv, AAlbum, ADegno), ACode) +
                          why;
  // Choices that would make no difference are disabled: with one entry and one student, just
  // ignoring this error and aborting remain.
  f->orbSkipReg->SetEnabled(AManyEntries);
  f->orbSkipStd->SetEnabled(AManyStudents);
  f->orbIgnoreAll->SetEnabled(AManyEntries || AManyStudents);
  ProgressHide();
  // The modal result is not used; the checked button alone decides.
  f->ShowModal(message);
  ProgressShow();
  const int answer = f->Answer();
  // The code goes in with its colon, the form the options dialog uses too. Answers 2 to 4 leave
  // both lists as they are.
  if (answer == 0) AppendCode(AOnceList, code, false);
  if (answer == 1) AppendCode(AIgnoreList, code, true);
  return answer;
}

void InstallRegistrationErrorHandling() {
  SetDidRecErrorHook([](TComponent* AOwner, bool ACourseMode, const QString& AReply, const QStringList& AValues,
                        bool AManyEntries, bool AManyStudents, QString& AIgnoreList, QString& AOnceList) {
    // The reply's first field is its status; the rest is the error text.
    QString text = AReply;
    // For "X{#}Z000:{$}Z005:ABC{#}" this cuts "X{#}" and then the closing "{#}", so that the text
    // begins with the code HandleRegistrationError looks for. A reply without "{#}" is taken
    // whole.
    const qsizetype field = text.indexOf(QLatin1String("{#}"));
    text = field >= 0 ? text.mid(field + 3) : text;
    if (text.endsWith(QLatin1String("{#}"))) text.chop(3);
    // AValues is read by position: 0 to 2 identify the student, 3 is the semester and 4 the code
    // of the unit or course. value() gives an empty string for a position that is not there.
    return HandleRegistrationError(AOwner, ACourseMode ? QStringLiteral("2") : QStringLiteral("1"), text,
                                   AValues.value(4), AManyEntries, AManyStudents, AIgnoreList, AOnceList,
                                   AValues.value(3), AValues.value(0), AValues.value(1), AValues.value(2));
  });
}
