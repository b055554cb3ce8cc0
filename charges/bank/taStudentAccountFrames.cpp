/*
 * Adapts the personal account frame and the virtual account frame to the hooks through which the
 * student windows obtain them. Each adapter creates its frame under the host's parent and forwards
 * the host's calls to it; the install function must run before a host asks for one.
 */
#include "charges/bank/taStudentAccountFrames.h"

#include "charges/bank/taFrameVAcc.h"
#include "charges/bank/taPersonalAccounts.h"
#include "foundation/table/DbRecord.h"

TStudentPersonalAcc::TStudentPersonalAcc(TComponent* AOwner, TWinControl* AParent, std::function<void()> AOnModified)
    : Frame(Make<TfrmPersonalAcc>(AOwner)) {
  Frame->SetName(QStringLiteral("frmPersonalAcc"));
  Frame->SetParent(AParent);
  Frame->SetAlign(alClient);
  Frame->DoCreate();
  // The callback is moved into the handler because it must outlive the constructor. An empty one
  // is allowed and simply ignored.
  Frame->OnModified = [AOnModified = std::move(AOnModified)](TObject*) {
    if (AOnModified) AOnModified();
  };
}

void TStudentPersonalAcc::PaintDBRec(const TDbRecord* ARecord, int AWho) { Frame->PaintDBRec(ARecord, AWho); }

void TStudentPersonalAcc::DoDestroy() { Frame->DoDestroy(); }

TStudentVAcc::TStudentVAcc(TComponent* AOwner, TWinControl* AParent) : Frame(Make<TFrameVAcc>(AOwner)) {
  Frame->SetName(QStringLiteral("FrameVAcc1"));
  Frame->SetParent(AParent);
  Frame->SetAlign(alClient);
  Frame->DoCreate();
}

// Set this before ReadFromTable, which reads for the payer held in the frame.
void TStudentVAcc::SetWhoID(const QString& AWhoID) { Frame->WhoID = AWhoID.trimmed(); }

void TStudentVAcc::ReadFromTable() { Frame->ReadFromTable(); }

bool TStudentVAcc::Modified() const { return Frame->Modified(); }

void TStudentVAcc::DoUpdate() { Frame->DoUpdate(); }

void TStudentVAcc::DoDestroy() { Frame->DoDestroy(); }

void InstallStudentAccountFrames() {
  // Every call builds a new adapter, and the caller owns it.
  StudentPersonalAccFrameHook = [](TComponent* AOwner, TWinControl* AParent, std::function<void()> AOnModified) {
    return std::make_unique<TStudentPersonalAcc>(AOwner, AParent, std::move(AOnModified));
  };
  StudentVAccFrameHook = [](TComponent* AOwner, TWinControl* AParent) {
    return std::make_unique<TStudentVAcc>(AOwner, AParent);
  };
}

void UninstallStudentAccountFrames() {
  StudentPersonalAccFrameHook = nullptr;
  StudentVAccFrameHook = nullptr;
}
