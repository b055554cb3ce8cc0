#pragma once
// The class editor's students and linked classes, the group-set buttons of
// its first page and the batch creation of similar classes. Students are
// enrolled through the server's registration ("17", one request a student,
// its refusals asked about) and unregistered through "28"; links are rows
// of D_UTSSUB of this class as the main one.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/ui/Classes.h"
#include "shell/tools/taMessageHandling.h"

class TfrmDidUnitsAE;
class TDbTable;
class TLigBitBtn;
class TLigCheckBox;
class TLigGrid;
class TLigNav;
class TMenuItem;
class TPopupMenu;

// The mail manager of the messaging: the window as message handler, the
// recipients' table, their name fields, the address field, the message
// source, the key field. Unset until the messaging installs it; the mail
// button stays disabled then.
using TUnitMailManagerHook = std::function<void(IMessageHandling* AHandler, TDbTable& ARecipients,
                                                const QString& ANameFields, const QString& AAddressField,
                                                int AMessageSource, const QString& AKeyField)>;
inline TUnitMailManagerHook UnitMailManagerHook;

// A student of an enrolment: university, album, degree number.
struct TUnitStudentKey {
  QString Unv, Album, Degno;
};

class TUnitStudentPages : public TComponent, public IMessageHandling {
public:
  explicit TUnitStudentPages(TComponent* AOwner) : TComponent(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TUnitStudentPages"); }
  static TUnitStudentPages* Of(const TfrmDidUnitsAE& AEditor);

  void Build(TfrmDidUnitsAE& AEditor);
  void Load();
  void ApplyEditRight(bool AEditRight);

  // ---- students
  // The pick list, then EnrolKeys.
  void EnrolStudents();
  // Each student into the class (the outcome 4 stops); the students
  // registered.
  int EnrolKeys(const std::vector<TUnitStudentKey>& AStudents);
  // The dialog, then UnregisterSelected.
  void UnregisterStudents();
  // The entries of the grid's chosen students (the current one when none is
  // chosen) removed through "28"; the number removed.
  int UnregisterSelected(bool ACheckMarks);
  // The dialog, then MarkOverFrame.
  void OverFrameClick();
  bool MarkOverFrame(bool AOverFrame);
  // The chosen students' rows for the mail, each student once.
  std::unique_ptr<TDbTable> MailRecipients();
  void MailStudents();
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override;
  void MessagesGenerator() override {}
  void MessagePreparation(TObject*) override {}

  // ---- linked classes
  const QStringList& LinkedUnitCodes();
  void DropLinkedCodes();
  void ReadSubUnits(int& AReturned, bool& AEndOfList, const QString& AStartCondition);
  // The pick list's exclusion: this class and its links.
  QString LinkExclusion();
  QString SelectedLinksWhere();
  void LinkUnits();
  // Links the stored codes in one transaction; none when the user may not
  // edit one of them (named in the message).
  bool AddSubUnitCodes(const QStringList& ACodes);
  void DeleteLinks();
  void SetAutoEnroll(bool AValue);

  // ---- the first page
  void PickGroupSet(bool ADestination);
  // "Dodawanie wielu podobnych zajęć": the dialog, then AddSimilarUnits.
  void ManySimilarClick();
  // ACount classes like this one in ASemester with the generator's codes;
  // codes taken are skipped and counted. The number made.
  int AddSimilarUnits(int ASemester, int ACount, class TFormatData& APattern);

  TfrmDidUnitsAE* Editor = nullptr;
  TLigGrid* gStudents = nullptr;
  TLigNav* navStudents = nullptr;
  TLigBitBtn *btnMail = nullptr, *btnTools = nullptr;
  TPopupMenu* pmTools = nullptr;
  TMenuItem* miOverFrame = nullptr;
  TLigGrid* gSubUnits = nullptr;
  TLigNav* navSubUnits = nullptr;
  TLigCheckBox* chbAutoEnroll = nullptr;
  TLigBitBtn *btnGrpDestFromGroups = nullptr, *btnGrpRestFromGroups = nullptr;

private:
  QString Sem() const;
  QString Code() const;
  QStringList FLinked;
  bool FLinkedRead = false;
  bool FPainting = false;
};

void InstallUnitStudentPages(TfrmDidUnitsAE& AEditor);
