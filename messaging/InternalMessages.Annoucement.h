#pragma once
// The announcement window "Tworzenie ogłoszenia (wiadomość globalna)": an
// announcement to the students, teachers or candidates of a described group
// (a study vector with a semester of study, the didactic units, or a
// registration major), with its expiry, Polish and English texts and a
// signature, stored through the message store. It is opened by the message
// window for a new announcement or as a copy of one of its box.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"
#include "messaging/InternalMessages.DB.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigMemo;
class TLigPanel;
class TPageControl;

namespace Messaging {

class TframeMsgSignature;

// The audience kinds of an announcement.
inline constexpr int kAudienceKindStudents = 101;
inline constexpr int kAudienceKindTeachers = 102;
inline constexpr int kAudienceKindCandidates = 103;

// The name an audience kind is stored under ("Studenci", "Prowadzacy",
// "Kandydaci"); empty for another number.
QString AudienceKindName(int AKind);

class TfrmInternalMessagesAnnoucement : public TLigForm {
public:
  explicit TfrmInternalMessagesAnnoucement(TComponent* AOwner);
  ~TfrmInternalMessagesAnnoucement() override;
  QString ClassName() const override { return QStringLiteral("TfrmInternalMessagesAnnoucement"); }
  void AfterConstruction() override;

  // The message window's announcement box and store (not owned).
  void LoadBox(TAnnoucementBox* AAnnoucementBox, IInternalMessagesDB* AIMDB);
  // The window filled from the announcement at AIndex of the box; sent, it
  // is stored as a new one.
  void CloneAnnoucement(int AIndex);

  void RecipientChange();
  void VectorCombosChange();
  void DidacticCombosChange();
  void PreferenceChange();
  // "Wyczyść" beside a level's combo.
  void ClearCombo(TLigComboBox* ACombo);
  // The consistency of the study-vector combos (at creation and after
  // "Wyczyść"), then their keys remembered.
  void VectorCombosCascade();
  void chbExpireClick();
  // "Wyślij": true when the announcement was stored (the window then closes).
  bool Send();

  // The announcement the controls describe (without storing it).
  TAnnoucement MakeAnnoucement() const;
  // The audience description: the texts of the set levels, each but the
  // institute followed by ":".
  QString AudienceDescription() const;
  const TVectorKeys& Keys() const { return FKeys; }
  const TDidUnitKeys& DidacticKeys() const { return FDidKeys; }

  TLigPanel *pTop = nullptr, *pAudience = nullptr;
  TLigComboBox *ocbRecipient = nullptr, *ocbUnv = nullptr, *ocbFac = nullptr, *ocbMjr = nullptr, *ocbSpc = nullptr,
               *ocbSpz = nullptr, *ocbBranch = nullptr, *ocbStyp = nullptr, *ocbSsys = nullptr, *ocbSemno = nullptr,
               *ocbDUnv = nullptr, *ocbDFac = nullptr, *ocbDIns = nullptr, *ocbPreference = nullptr;
  TLigBitBtn *btnClearUnv = nullptr, *btnClearFac = nullptr, *btnClearMjr = nullptr, *btnClearSpc = nullptr,
             *btnClearSpz = nullptr;
  TLigEdit *eTitle = nullptr, *eTitleEN = nullptr;
  TLigDatePicker* dtpExpire = nullptr;
  TLigCheckBox *chbExpire = nullptr, *chbReadRequired = nullptr;
  TframeMsgSignature* frameSignature = nullptr;
  TPageControl* pcBodies = nullptr;
  TLigMemo *mBody = nullptr, *mBodyEN = nullptr;
  TLigBitBtn *btnSend = nullptr, *btnCancel = nullptr;

private:
  void FillCombos();
  // The combos set to a vector's keys (the preference of a candidate).
  void SelectVector(const TStudyVector& AVector);

  TAnnoucementBox* FAnnoucementBox = nullptr;
  IInternalMessagesDB* FIMDB = nullptr;
  std::unique_ptr<TInternalMessagesDB> FOwnIMDB;
  TVectorKeys FKeys;
  TDidUnitKeys FDidKeys;
  bool FInternal = false;
};

}  // namespace Messaging
