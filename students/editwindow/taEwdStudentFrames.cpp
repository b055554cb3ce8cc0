/*
 * Hosts the frames of other registers in the student edit window and decides when each reads its
 * data. The constructor builds the hosting page and boxes hidden, and a Create method shows one
 * once its hook has returned a frame. AfterRead passes the new student to the frames and marks
 * permissions and disclosures stale; RefreshShown then reads the one whose tab is active and
 * clears its mark. Page changes lead to the same RefreshShown, so a tab entered later reads at
 * that moment. The window's own pages must exist before the constructor runs.
 */
#include "students/editwindow/taEwdStudentFrames.h"

#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/monit/LigAdvPages.h"
#include "foundation/table/DbRecord.h"
#include "middletier/DataModel.E.Student.h"
#include "platform/core/SysUtils.h"
#include "security/DataShare.GUI.Frame.h"
#include "security/Nimba.Permissions.Frame.h"
#include "students/editwindow/taEwdStudentsAE.h"

namespace {

constexpr int EmbeddedStudentKind = 1;

}  // namespace

TEwdStudentFrames::TEwdStudentFrames(TfrmStudentAE* AWindow, TLigAdvPages* AStudyCourse)
    : W(AWindow), FStudyCourse(AStudyCourse) {
  tsExams = Make<TLigAdvPage>(W);
  tsExams->SetName(QStringLiteral("tsExams"));
  tsExams->SetAdvPages(AStudyCourse);
  tsExams->SetCaption(QStringLiteral("Testy"));
  tsExams->SetTabVisible(false);
  const TFormBuilder b{W, [this] { W->AnyChange(); }, 130};
  gbPersonalAcc = b.Group(W->tsReszta, "gbPersonalAcc", "Konto osobiste", 780, 8, 215, 230);
  gbPersonalAcc->SetVisible(false);
  gbVAcc = b.Group(W->tsReszta, "gbVAcc", "Konto wirtualne", 780, 246, 215, 230);
  gbVAcc->SetVisible(false);
  // The lists of other tabs read when their tab shows.
  for (TLigAdvPages* pages : {W->pcZakladki, AStudyCourse}) {
    // The handler already on the page control is kept and called first, so code that hooked in
    // earlier goes on working. The captured copy is needed because the assignment below replaces
    // the property.
    TNotifyEvent previous = pages->OnChangePage;
    pages->OnChangePage = [this, previous](TObject* ASender) {
      if (previous) previous(ASender);
      RefreshShown();
    };
  }
}

TEwdStudentFrames::~TEwdStudentFrames() = default;

// Gives -1 when no record is loaded or its ID is not a number, so the test cards' filter then asks
// for WHO_ID='-1'.
int TEwdStudentFrames::RecordID() const {
  return W->StudRec() ? StrToIntDef(W->StudRec()->GetValue(QStringLiteral("ID")).trimmed(), -1) : -1;
}

void TEwdStudentFrames::CreatePersonalAcc() {
  if (!StudentPersonalAccFrameHook) return;
  frmPersonalAcc = StudentPersonalAccFrameHook(W, gbPersonalAcc, [this] { W->AnyChange(); });
  gbPersonalAcc->SetVisible(frmPersonalAcc != nullptr);
}

void TEwdStudentFrames::CreateExamCard() {
  if (!StudentExamCardFrameHook) return;
  frameExamCard = StudentExamCardFrameHook(W, tsExams);
  tsExams->SetTabVisible(frameExamCard != nullptr);
}

void TEwdStudentFrames::CreateRegisters() {
  frameNimbaPerms = Make<TframeNimbaPerms>(W);
  frameNimbaPerms->SetName(QStringLiteral("frameNimbaPerms"));
  frameNimbaPerms->SetParent(W->tsPermissions);
  frameNimbaPerms->SetAlign(alClient);
  frameNimbaPerms->DoCreate(EmbeddedStudentKind);
}

// Made when its tab first shows: the window's configuration reloads every
// frame at each read, and the disclosures' filter lists are dictionaries.
void TEwdStudentFrames::CreateDataShare() {
  frameDataShare = Make<TframeDataShare>(W);
  frameDataShare->SetName(QStringLiteral("frameDataShare"));
  frameDataShare->SetParent(W->tsDataShare);
  frameDataShare->SetAlign(alClient);
  frameDataShare->DoCreate();
  frameDataShare->ReloadConfig();
}

void TEwdStudentFrames::CreateVAcc() {
  if (!StudentVAccFrameHook) return;
  FrameVAcc1 = StudentVAccFrameHook(W, gbVAcc);
  gbVAcc->SetVisible(FrameVAcc1 != nullptr);
}


void TEwdStudentFrames::AfterRead() {
  if (FrameVAcc1) {
    if (W->WinType == wtEdit) FrameVAcc1->SetWhoID(W->EwdID());
    FrameVAcc1->ReadFromTable();
  }
  if (frameExamCard) frameExamCard->SetBaseFilter(QStringLiteral("EC.WHO_ID='%1'").arg(RecordID()));
  // Shown at that moment, the test cards read again as if entered.
  FPermsStale = FDataShareStale = true;
  // Forgetting that the cards were shown makes RefreshShown see an entry into the page, which is
  // its condition for reading them.
  FExamsShown = false;
  RefreshShown();
}

void TEwdStudentFrames::PaintFromRecord() {
  if (frmPersonalAcc && W->StudRec())
    frmPersonalAcc->PaintDBRec(W->StudRec(), EmbeddedStudentKind);
}

void TEwdStudentFrames::AfterShow() {
  FPermsStale = true;
  RefreshShown();
}

// Both levels must match: the inner page can stay active in its own page control while the window
// shows another main tab.
bool TEwdStudentFrames::ExamsShown() const {
  return frameExamCard && W->pcZakladki->ActivePage() == W->tsStudyCourse && FStudyCourse->ActivePage() == tsExams;
}

// The test cards are read on the change from hidden to shown, the two registers on their stale
// marks. Repeated page events on the same tab therefore read nothing again.
void TEwdStudentFrames::RefreshShown() {
  const bool exams = ExamsShown();
  if (exams && !FExamsShown) tsExamsEnterPage();
  FExamsShown = exams;
  // Page events can arrive before CreateRegisters has run; the registers have nothing to refresh
  // until then, and their marks stay set.
  if (!frameNimbaPerms) return;
  TLigAdvPage* shown = W->pcZakladki->ActivePage();
  if (FPermsStale && shown == W->tsPermissions) {
    FPermsStale = false;
    frameNimbaPerms->Refresh(RecordID());
  }
  if (FDataShareStale && shown == W->tsDataShare) {
    FDataShareStale = false;
    SetDataShareStudent();
  }
}

bool TEwdStudentFrames::VAccModified() const { return FrameVAcc1 && FrameVAcc1->Modified(); }

void TEwdStudentFrames::AfterSave() {
  if (FrameVAcc1) FrameVAcc1->DoUpdate();
}

void TEwdStudentFrames::DoDestroy() {
  if (FrameVAcc1) FrameVAcc1->DoDestroy();
  if (frmPersonalAcc) frmPersonalAcc->DoDestroy();
  if (frameExamCard) frameExamCard->DoDestroy();
}

void TEwdStudentFrames::tsExamsEnterPage() {
  if (!frameExamCard) return;
  frameExamCard->ReloadConfig();
  frameExamCard->RefreshGrid();
}

// A missing record gives the default structure, and a number that cannot be parsed becomes -1.
TStudentBasicData TEwdStudentFrames::DataShareStudent() const {
  TStudentBasicData s;
  const TDbRecord* r = W->StudRec();
  if (!r) return s;
  const auto text = [r](const char* AField) { return r->GetValue(QString::fromLatin1(AField)).trimmed(); };
  s.ID = StrToIntDef(text("ID"), -1);
  s.Album = StrToIntDef(text("ALBUM"), -1);
  s.Degno = StrToIntDef(text("DEGNO"), -1);
  s.Pesel = text("PESEL");
  s.Name = text("NAME");
  s.Forename = text("FORENAME");
  return s;
}

// The frame is created here on the first showing of its tab, and later students reuse it.
void TEwdStudentFrames::SetDataShareStudent() {
  if (!frameDataShare) CreateDataShare();
  frameDataShare->SetSingleStudentMode(DataShareStudent());
}
