#pragma once
// The frames of other registers that the student edit window embeds: the
// portal permissions (tab "Uprawnienia") and the register of personal-data
// disclosures (tab "Udostępnienia") of the security subsystem, and three
// frames of later subsystems behind seams they install: the test cards
// (sub-tab "Testy" of "Tok studiów"), the personal bank account and the
// virtual account (tab "Pozostałe"). While a seam is not installed its
// sub-tab or box stays hidden.
//
// The edit window owns one and calls it from its creation, read, paint,
// showing, save and destruction; the frames belong to the window.

#include <QString>
#include <functional>
#include <memory>

class TComponent;
class TLigAdvPage;
class TLigAdvPages;
class TDbRecord;
class TLigGroupBox;
class TWinControl;
class TframeDataShare;
class TframeNimbaPerms;
class TfrmStudentAE;
struct TStudentBasicData;

// The test cards of one person, in the frame's embedded form.
class IStudentExamCardFrame {
public:
  virtual ~IStudentExamCardFrame() = default;
  virtual void ReloadConfig() = 0;
  // The cards grid's base filter (the window: "EC.WHO_ID='<id>'").
  virtual void SetBaseFilter(const QString& AFilter) = 0;
  virtual void RefreshGrid() = 0;
  virtual void DoDestroy() = 0;
};

// The personal bank account of a payer.
class IStudentPersonalAccFrame {
public:
  virtual ~IStudentPersonalAccFrame() = default;
  // Shows the account of the payer of the host's record (its ID, NAME,
  // FORENAME, ALBUM) of payer kind AWho (1: a student).
  virtual void PaintDBRec(const TDbRecord* ARecord, int AWho) = 0;
  virtual void DoDestroy() = 0;
};

// The virtual account of a payer; its changes are written by DoUpdate after
// the student's own save.
class IStudentVAccFrame {
public:
  virtual ~IStudentVAccFrame() = default;
  virtual void SetWhoID(const QString& AWhoID) = 0;
  virtual void ReadFromTable() = 0;
  virtual bool Modified() const = 0;
  virtual void DoUpdate() = 0;
  virtual void DoDestroy() = 0;
};

// The frames are made with the window as owner inside AParent; the personal
// account calls AOnModified on every change of its own.
inline std::function<std::unique_ptr<IStudentExamCardFrame>(TComponent* AOwner, TWinControl* AParent)>
    StudentExamCardFrameHook;
inline std::function<std::unique_ptr<IStudentPersonalAccFrame>(TComponent* AOwner, TWinControl* AParent,
                                                               std::function<void()> AOnModified)>
    StudentPersonalAccFrameHook;
inline std::function<std::unique_ptr<IStudentVAccFrame>(TComponent* AOwner, TWinControl* AParent)>
    StudentVAccFrameHook;

class TEwdStudentFrames {
public:
  TEwdStudentFrames(TfrmStudentAE* AWindow, TLigAdvPages* AStudyCourse);
  ~TEwdStudentFrames();

  // The personal account first, then the test cards, in the window's order
  // of creation; the permissions and disclosures after the ID cards.
  void CreatePersonalAcc();
  void CreateExamCard();
  void CreateRegisters();
  void CreateVAcc();
  // After a read: the virtual account's payer and data, the test cards'
  // filter; the permissions and disclosures of the record's student, read
  // when their tab shows.
  void AfterRead();
  // After a paint: the personal account of the record.
  void PaintFromRecord();
  // On showing in edit mode: the permissions again.
  void AfterShow();
  // The virtual account's own changes count as the window's.
  bool VAccModified() const;
  // After a successful edit-mode save: the virtual account written.
  void AfterSave();
  void DoDestroy();

  void tsExamsEnterPage();
  // The disclosure register in single-student mode for the record.
  void SetDataShareStudent();
  TStudentBasicData DataShareStudent() const;

  TLigAdvPage* tsExams = nullptr;
  TLigGroupBox *gbPersonalAcc = nullptr, *gbVAcc = nullptr;
  TframeNimbaPerms* frameNimbaPerms = nullptr;
  TframeDataShare* frameDataShare = nullptr;
  std::unique_ptr<IStudentExamCardFrame> frameExamCard;
  std::unique_ptr<IStudentPersonalAccFrame> frmPersonalAcc;
  std::unique_ptr<IStudentVAccFrame> FrameVAcc1;

private:
  int RecordID() const;
  // The registers' lists read when their tab is (or becomes) the active one.
  void RefreshShown();
  bool ExamsShown() const;
  void CreateDataShare();

  TfrmStudentAE* W;
  TLigAdvPages* FStudyCourse;
  bool FPermsStale = false, FDataShareStale = false, FExamsShown = false;
};
