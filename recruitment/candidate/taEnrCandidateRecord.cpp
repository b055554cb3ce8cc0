// The candidate record and the form's controls: the columns every
// recruitment type shows, the document, language and olympiad columns of
// each type, the VQZ page of type 2 with its survey answers, the frames of
// the student register and the three preferences.
#include <QScopeGuard>

#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/grids/LigMemo.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/candidate/taEnrFramePreference.h"
#include "recruitment/candidate/taEnrSurvey.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/frames/taEwdFramePersonal.h"
#include "students/frames/taEwdFramePrevStudy.h"
#include "students/frames/taEwdFrameSSchool.h"
#include "students/frames/taEwdFrameWKU.h"

namespace {

// The kind picks the conversion in both directions and also the control's class: PaintBinding and
// FillBinding cast by it without a check. So bkCheck needs a TLigCheckBox, bkDate a
// TLigDatePicker, bkKey a TLigComboBox, bkNumber and bkZero a TLigEdit. The three text kinds
// accept a memo, a combo or an edit.
enum TBindKind {
  bkText,     // text as it is
  bkTrimmed,  // text, written trimmed
  bkCheck,    // the dialect's one-character flag
  bkDate,     // a date picker: the date or NULL
  bkKey,      // the chosen key of a combo, NULL without a choice
  bkNumber,   // a number with "." as separator, NULL when empty
  bkZero,     // a number, "0" when empty
  bkNullText, // text, NULL when empty
};
// One column tied to one control. The binding owns neither: Column must point at a string that
// outlives it, which is why the lists use literals. Column and the control's name together form
// the key under which FPainted remembers the painted state.
struct TBinding {
  const char* Column;
  TControl* Control;
  TBindKind Kind;
};

// Blank text gives AEmpty, and so does text that SQLFloatStr refuses with an exception, so no
// unreadable number reaches the record. The caller chooses the substitute: "NULL" for bkNumber,
// "0" for bkZero.
QString NumberText(const QString& AText, const QString& AEmpty) {
  if (AText.trimmed().isEmpty()) return AEmpty;
  try {
    return SQLFloatStr(AText);
  } catch (...) {
    return AEmpty;
  }
}

// Puts one column of the record into its control; FillBinding is the way back, and a new kind
// needs a case in both.
void PaintBinding(const TBinding& B, const TDbRecord& R) {
  const QString name = QString::fromLatin1(B.Column);
  // The record's columns come from a configurable list (see MakeRecord), so a binding may name a
  // column that is not there. Its control is then left as it is.
  if (!R.FieldByName(name)) return;
  const QString v = R.GetValue(name);
  switch (B.Kind) {
    case bkText:
    case bkTrimmed:
    case bkNullText: {
      // Only bkText shows the value with its outer spaces; the other two text kinds trim it here
      // and again on writing.
      const QString t = B.Kind == bkText ? v : v.trimmed();
      // Memo and combo are tried first; whatever is left is taken for a TLigEdit by an unchecked
      // cast, so a text binding must not name another class of control.
      if (auto* m = dynamic_cast<TLigMemo*>(B.Control))
        m->SetText(IsNULL(t) ? QString() : t);
      else if (auto* c = dynamic_cast<TLigComboBox*>(B.Control))
        c->SetText(IsNULL(t) ? QString() : t);
      else
        static_cast<TLigEdit*>(B.Control)->SetText(IsNULL(t) ? QString() : t);
      break;
    }
    case bkCheck: static_cast<TLigCheckBox*>(B.Control)->SetChecked(Char2Bool(v)); break;
    case bkDate: static_cast<TLigDatePicker*>(B.Control)->SetIBDate(IsEmptyOrNULL(v.trimmed()) ? QString() : v.trimmed()); break;
    case bkKey: static_cast<TLigComboBox*>(B.Control)->SelectItemByKey(v.trimmed()); break;
    // Both number kinds show NULL or an empty value as an empty edit. They part only on writing,
    // where the empty edit becomes NULL for bkNumber and 0 for bkZero.
    case bkNumber:
    case bkZero:
      static_cast<TLigEdit*>(B.Control)->SetText(IsEmptyOrNULL(v.trimmed()) ? QString() : DBFloatStr(v, 0));
      break;
  }
}

// Writes one control back to its column. It does not ask whether the user touched the control:
// FillCandidateRecord decides that before calling.
void FillBinding(const TBinding& B, TDbRecord& R) {
  const QString name = QString::fromLatin1(B.Column);
  if (!R.FieldByName(name)) return;
  switch (B.Kind) {
    case bkText:
    case bkTrimmed:
    case bkNullText: {
      QString t;
      if (auto* m = dynamic_cast<TLigMemo*>(B.Control))
        t = m->Text();
      else if (auto* c = dynamic_cast<TLigComboBox*>(B.Control))
        t = c->Text();
      else
        t = static_cast<TLigEdit*>(B.Control)->Text();
      if (B.Kind != bkText) t = t.trimmed();
      // The text is trimmed by now for bkNullText, so three spaces are stored as NULL too. bkText
      // and bkTrimmed store an empty string instead.
      R.SetValue(name, B.Kind == bkNullText && t.isEmpty() ? QStringLiteral("NULL") : t);
      break;
    }
    case bkCheck: R.SetValue(name, static_cast<TLigCheckBox*>(B.Control)->IBBool()); break;
    case bkDate: R.SetValue(name, static_cast<TLigDatePicker*>(B.Control)->IBDate()); break;
    case bkKey: {
      auto* c = static_cast<TLigComboBox*>(B.Control);
      // A combo without a choice has the index -1; its key must not be asked for then, so the
      // column gets NULL.
      R.SetValue(name, c->ItemIndex() < 0 ? QStringLiteral("NULL") : c->SelectedKey());
      break;
    }
    case bkNumber: R.SetValue(name, NumberText(static_cast<TLigEdit*>(B.Control)->Text(), QStringLiteral("NULL"))); break;
    case bkZero: R.SetValue(name, NumberText(static_cast<TLigEdit*>(B.Control)->Text(), QStringLiteral("0"))); break;
  }
}

// The position is the contract: column i belongs to the checkbox cbOlimp[i]. Type 4 uses only 0 to
// 4, OL_BIOLOGY to OL_ASTRONOMY, so moving an entry across that border changes what type 4 stores.
const char* const OlympiadColumns[14] = {"OL_BIOLOGY",  "OL_PHYSICS",   "OL_CHEMISTRY", "OL_MATHS",    "OL_ASTRONOMY",
                                         "OL_IT",       "OL_GEOGRAPHY", "OL_ECOLOGY",   "OL_CONSTRUCT", "OL_GEOCART",
                                         "OL_TECHNICALK", "OL_FOOD",    "OL_FOODPROD",  "OL_AGRAR"};

}  // namespace

// The columns every recruitment type shows and writes through its controls
// (besides STATUS, ALBUM, DEGNO, QUALIF and the scores, which have rules of
// their own).
static std::vector<TBinding> CommonBindings(TfrmEnrCandidateAE* W) {
  // The number's column is chosen between two literals because a TBinding keeps only the pointer.
  // TD_CONTRACT stands here for every type, while types 1, 10 and 4 bind it again in TypeBindings;
  // that list is filled later, so its checkbox gives the stored value for them.
  return {
      {"REC_KIND", W->cbRecKind, bkKey},
      {W->FEnrNumString == QLatin1String("ENR_FOLDER_NO") ? "ENR_FOLDER_NO" : "ENR_CAND_NO", W->eCandNo, bkText},
      {"NAME", W->eName, bkTrimmed},
      {"FORENAME", W->ocbFirstname, bkTrimmed},
      {"FORENAME2", W->ocbFirstname2, bkTrimmed},
      {"ENR_ACCEPTED", W->chbAccepted, bkCheck},
      {"START_DATE", W->odpStartDate, bkDate},
      {"ENR_DATE", W->odpDate, bkDate},
      {"FINNO", W->eFinancialNo, bkNullText},
      {"ENR_RECR", W->ocbRecruitment, bkKey},
      {"ENR_SEM", W->ocbSemester, bkKey},
      {"ENR_RESIGN", W->chbResign, bkCheck},
      {"ENR_RESIGN_DATE", W->odpResignDate, bkDate},
      {"AUDITING_STUDENT", W->cbAuditing, bkCheck},
      {"ENR_ACCEPT_COND", W->ocbEnrAcceptCond, bkKey},
      {"PRIM_SOURCE_EX_ID", W->cbPrimSourceEx, bkKey},
      {"TD_CONTRACT", W->chbContractSupplied, bkCheck},
      {"TD_CONTRACT_DATE", W->dpContractSupDate, bkDate},
      {"CONTRACT_DATE", W->dpSignDate, bkDate},
      {"TD_CONTRACT_NO", W->eCntrNumber, bkText},
  };
}

// The document, language, olympiad and branch columns of a recruitment type
// (type 2's VQZ columns have rules of their own).
static std::vector<TBinding> TypeBindings(TfrmEnrCandidateAE* W, int AType, bool ADegree2) {
  // Stays empty for type 2 and for unknown types. The lambdas below append to this list, so in a
  // case they must run after the assignment to it, which would throw away what they added.
  std::vector<TBinding> out;
  // The three score columns, appended by each type here except 3. Type 2 binds ENR_SCORE_TOTAL to
  // a control of its own in VQZBindings.
  const auto scores = [&] {
    out.insert(out.end(), {{"ENR_SCORE_IVIEW", W->eScoreIView, bkNumber},
                           {"ENR_SCORE_ADD", W->eScoreAdd, bkNumber},
                           {"ENR_SCORE_TOTAL", W->eScoreTotal, bkNumber}});
  };
  // Both ends are included: olympiads(0, 4) adds five bindings, olympiads(0, 13) all fourteen.
  const auto olympiads = [&](int AFrom, int ATo) {
    for (int i = AFrom; i <= ATo; ++i) out.push_back({OlympiadColumns[i], W->cbOlimp[i], bkCheck});
  };
  // Five VQZ_ columns shared by types 4 and 6. Type 1 uses VQZ_CHAMP_CLASS for another checkbox,
  // so what the column says depends on the row's recruitment type.
  const auto kvd = [&] {
    out.insert(out.end(), {{"VQZ_CHAMP_CLASS", W->ocbKVDKusrsyDosk, bkCheck},
                           {"VQZ_GOOD_CERTIF", W->ocbKVDDyplomZaw, bkCheck},
                           {"VQZ_SPORT_CLASS1", W->ocbKVDPrawoWykZaw, bkCheck},
                           {"VQZ_SPORT_CLASS2", W->ocbKVDZaswZatr, bkCheck},
                           {"VQZ_SPORT_CLASS1_DECL", W->ocbKVDSpecjZaw, bkCheck}});
  };
  // The list common to types 6 to 9, with all olympiads and OL_OMMIT_RECR. A change here reaches
  // four types at once.
  const auto docs6to9 = [&] {
    out.insert(out.end(), {{"TD_GCSE", W->cbTDCertificate, bkCheck},
                           {"TD_QUESTIONNAIRE", W->cbTDQuestionnaire, bkCheck},
                           {"TD_EXAMINATION", W->cbTDExamination, bkCheck},
                           {"TD_PHOTOS", W->cbTDPhotos, bkCheck},
                           {"TD_PMENT_RECEIPT", W->cbTDPayConf, bkCheck},
                           {"TD_APPLICATION", W->cbTDApplication, bkCheck},
                           {"TD_PERSONAL_DATA", W->cbTDPersonalDT, bkCheck},
                           {"TD_ENVELOPE", W->cbTDEnvelope, bkCheck},
                           {"TD_FOLDER", W->cbTDFolder, bkCheck}});
    olympiads(0, 13);
    out.push_back({"OL_OMMIT_RECR", W->ocbOmmitRecrRules, bkCheck});
  };
  switch (AType) {
    case 1:
    case 10:
      // Some columns are reused by these types: VQZ_APPEAL holds chbGCSE_oryg, while type 2 keeps
      // chbAppeal in it, and VQZ_CHAMP_CLASS holds chbFitnessExam. Code that reads such a column
      // must look at the recruitment type first.
      out = {{"TD_GCSE", W->chbGCSE, bkCheck},
             {"TD_UNIV_DEGREE", W->chbUnivDegree, bkCheck},
             {"TD_QUESTIONNAIRE", W->chbQuestionnaire, bkCheck},
             {"TD_CONTRACT", W->chbContract, bkCheck},
             {"TD_EXAMINATION", W->chbExamination, bkCheck},
             {"TD_PHOTOS", W->chbPhotos, bkCheck},
             {"TD_PMENT_RECEIPT", W->chbPaymentReceipt, bkCheck},
             {"TD_INTERVIEW", W->chbInteview, bkCheck},
             {"TD_APPLICATION", W->chbApplication, bkCheck},
             {"TD_PERSONAL_DATA", W->chbPersonalData, bkCheck},
             {"TD_KW", W->chbKW, bkCheck},
             {"TD_DOUBLEDOCS", W->chbDoubleDocs, bkCheck},
             {"DD_NOTES", W->eNotes, bkText},
             {"VQZ_APPEAL", W->chbGCSE_oryg, bkCheck},
             {"VQZ_CHAMP_CLASS", W->chbFitnessExam, bkCheck},
             {"VQZ_EXTENDED_GCSE", W->chbCombinedGCSE, bkCheck},
             {"ENR_INF_SRC", W->ocbInfSource, bkKey},
             {"ENR_CHRG_EXEMPTION", W->ocbChrgExemption, bkKey},
             {"ENR_LANG_1", W->ocbLang1, bkKey},
             {"ENR_LANG_1_LEV", W->ocbLang1Lev, bkKey},
             {"ENR_LANG_2", W->ocbLang2, bkKey},
             {"ENR_LANG_2_LEV", W->ocbLang2Lev, bkKey}};
      scores();
      break;
    case 3:
      // The three branch choices are all this type adds; it has neither documents nor scores here.
      out = {{"JXQ_BRANCH_1", W->ocbJXQ_Branch1, bkKey},
             {"JXQ_BRANCH_2", W->ocbJXQ_Branch2, bkKey},
             {"JXQ_BRANCH_3", W->ocbJXQ_Branch3, bkKey}};
      break;
    case 4:
      out = {{"TD_GCSE", W->cbTDCertificate, bkCheck},
             {"TD_QUESTIONNAIRE", W->cbTDQuestionnaire, bkCheck},
             {"TD_EXAMINATION", W->cbTDExamination, bkCheck},
             {"TD_PHOTOS", W->cbTDPhotos, bkCheck},
             {"TD_PMENT_RECEIPT", W->cbTDPayConf, bkCheck},
             {"TD_APPLICATION", W->cbTDApplication, bkCheck},
             {"TD_PERSONAL_DATA", W->cbTDPersonalDT, bkCheck},
             {"TD_ENVELOPE", W->cbTDEnvelope, bkCheck},
             {"TD_FOLDER", W->cbTDFolder, bkCheck},
             {"ENR_CEMNO", W->oeCEMNo, bkNullText}};
      kvd();
      // Only the first five olympiads belong to this type. OL_AGRAR, the last of the table, is
      // bound just below to chbDeclareStudy and not to cbOlimp[13].
      olympiads(0, 4);
      out.push_back({"OL_AGRAR", W->chbDeclareStudy, bkCheck});
      // The consent to part-time studies is the type's TD_CONTRACT: last, so
      // that its value is the one stored.
      out.push_back({"TD_CONTRACT", W->chbAllowParttime, bkCheck});
      scores();
      break;
    case 5:
      out = {{"TD_GCSE", W->cbTDGCSE, bkCheck},
             {"TD_QUESTIONNAIRE", W->cbTDForm, bkCheck},
             {"TD_EXAMINATION", W->cbTDExam, bkCheck},
             {"TD_PHOTOS", W->cbTDPhoto, bkCheck},
             {"TD_PMENT_RECEIPT", W->cbTDPaymentReceipt, bkCheck},
             {"TD_PERSONAL_DATA", W->cbTDPersonalID, bkCheck},
             {"TD_STUDY_DECLARATION", W->cbTDStudyDeclaration, bkCheck}};
      // The transcript column joins only for a study type of the second degree. Painting and
      // filling must therefore get the same ADegree2, or the checkbox would be shown and not
      // stored, or the reverse.
      if (ADegree2) out.push_back({"TD_DIPLOMA_TRANSCRIPT", W->cbTDDiplomaTranscript, bkCheck});
      olympiads(0, 13);
      out.push_back({"OL_OMMIT_RECR", W->ocbOmmitRecrRules, bkCheck});
      scores();
      break;
    case 6:
      docs6to9();
      // The nursing documents of the type are kept in type 4's columns.
      kvd();
      // The first language uses other combos than in types 1 and 10, though the columns are the
      // same.
      out.insert(out.end(), {{"ENR_LANG_1", W->cbLang1All, bkKey}, {"ENR_LANG_1_LEV", W->cbLang1LevAll, bkKey}});
      scores();
      break;
    case 7:
    case 8:
    case 9:
      docs6to9();
      scores();
      break;
    // Type 2 ends here with an empty list; its columns come from VQZBindings.
    default: break;
  }
  return out;
}

// Looks for the letters FIZJO in any case: "Fizjoterapia" becomes "FIZJOTERAPIA" and matches, an
// empty name does not. The faculty's name decides, not its key, so renaming a faculty can change
// the VQZ panel. It stands outside the unnamed namespace because taEnrCandidateSave.cpp calls it
// too.
bool IsPhysiotherapyFaculty(const QString& AFacultyName) {
  return AFacultyName.toUpper().contains(QStringLiteral("FIZJO"));
}

namespace {

// Whether the study type code is of the second degree.
bool SecondDegree(int AStudyType) {
  // Walks the dictionary until the code is found. Without a dictionary, or for a code that is not
  // in it, the answer is false, so the transcript column of type 5 stays out.
  const auto types = TPseudoDicLibrary::Instance().StudyTypeDictionary();
  if (!types) return false;
  for (const auto* e : *types)
    if (e->ID == AStudyType) return e->Degree == 2;
  return false;
}

}  // namespace

// The VQZ columns of type 2: the physiotherapy panel decides part of them.
static std::vector<TBinding> VQZBindings(TfrmEnrCandidateAE* W, bool APhysio) {
  // The columns that both panels share come first. Points bound as bkZero are never stored as
  // NULL, while the total and the marks may be.
  std::vector<TBinding> out = {{"TD_GCSE", W->chbGCSE_handIn, bkCheck},
                               {"TD_EXAMINATION", W->chbExaminationCard, bkCheck},
                               {"VQZ_ACCEPTED_BY_DOC", W->chbAcceptedByDoctor, bkCheck},
                               {"VQZ_OBLIGATION", W->chbObligation, bkCheck},
                               {"TD_PMENT_RECEIPT", W->chbPayed, bkCheck},
                               {"VQZ_POINTS_EMPLOY", W->eEmploymentPoints, bkZero},
                               {"ENR_SCORE_TOTAL", W->ePointsTotal, bkNumber},
                               {"VQZ_POINTS_PREF", W->ePrefPoints, bkZero},
                               {"ENR_SCORE_MARKS", W->eGCSEPoints, bkNumber},
                               {"VQZ_POINTS_EXAM1", W->eVQZ_Points1, bkZero}};
  // Each panel adds its own columns. Those of the other panel are not in the list, so
  // FillCandidateRecord sets some of them by hand, such as VQZ_POINTS_EXAM2 and TD_DOUBLEDOCS.
  if (APhysio)
    out.insert(out.end(), {{"OL_PHYSICS", W->chbVQZ_StudFizjo, bkCheck},
                           {"VQZ_EXCUSED", W->chbExcusedTotally, bkCheck},
                           {"VQZ_POINTS_EXAM2", W->eVQZ_Points2, bkZero}});
  else
    out.insert(out.end(), {{"TD_DOUBLEDOCS", W->chbWF_doubledocs, bkCheck},
                           {"DD_NOTES", W->memWF_doubledocs, bkText},
                           {"OL_AGRAR", W->chbSportKlasyf3Year, bkCheck},
                           {"VQZ_MARKS_CERTIF", W->chbMarksCertificate, bkCheck},
                           {"VQZ_APPEAL", W->chbAppeal, bkCheck}});
  return out;
}

// Paints the whole form from FEnrRecord: common columns, frames, the type's columns, preferences,
// and at the end the snapshot in FPainted. FillCandidateRecord compares the controls with that
// snapshot, so whatever paints a control must do so before it is taken.
void TfrmEnrCandidateAE::PaintCandidateRecord() {
  if (!FEnrRecord) return;
  TDbRecord& r = *FEnrRecord;
  // While these flags are up, the change handlers do not take painting for the user's work:
  // VectorChanged sets no defaults, frameStudentGeneralocbFacChange asks for no new candidate
  // number, PrefChange returns at once.
  FPaintDBRec = true;
  FbBlockCounting = true;
  FbCreating = true;
  // Runs on every way out, so an exception cannot leave the form in painting mode. It reads
  // FEnrRecord, which must therefore stay alive until the method ends.
  auto done = qScopeGuard([this] {
    FPaintDBRec = false;
    // Counting stays blocked after painting when POINTS_MANUAL is not zero. NULL, empty or
    // unreadable counts as 0 and frees it.
    FbBlockCounting = StrToIntDef(FEnrRecord->GetValue(QStringLiteral("POINTS_MANUAL")).trimmed(), 0) != 0;
    FbCreating = false;
  });
  const int type = RecrType();
  // 2. The common columns.
  for (const TBinding& b : CommonBindings(this)) PaintBinding(b, r);
  const bool accepted = Char2Bool(r.GetValue(QStringLiteral("ENR_ACCEPTED")));
  eAlbum->SetText(r.GetValue(QStringLiteral("ALBUM")).trimmed());
  eDegNo->SetText(r.GetValue(QStringLiteral("DEGNO")).trimmed());
  (void)accepted;
  ocbEnrAcceptCondChange();
  // No control is bound to QUALIF, so the value waits in this field until saving. VectorChanged
  // may replace it with the major's default in the meantime.
  FsDefQualif = r.GetValue(QStringLiteral("QUALIF")).trimmed();
  const QString total = r.GetValue(QStringLiteral("ENR_SCORE_TOTAL")).trimmed();
  dsEnrScoreTotal->SetCaption(IsEmptyOrNULL(total) ? QStringLiteral("0") : DBFloatStr(total, 0));
  // Only 2 gets the caption for a total typed by hand; 0, 1 or an empty value shows the automatic
  // one.
  lCalcMethod->SetCaption(StrToIntDef(r.GetValue(QStringLiteral("POINTS_MANUAL")).trimmed(), 0) == 2
                              ? QStringLiteral("Wpisana ręcznie")
                              : QStringLiteral("Liczona automatycznie"));
  chbContractSuppliedClick();
  // 3. The frames.
  frameStudentPersonal->FDBRec = FEnrRecord.get();
  // PaintDBRec of this frame takes only the ID, so the record, the window type and the ID are
  // handed over first. FDBRec is a bare pointer into FEnrRecord and must be set again whenever
  // that record is replaced.
  frameStudentPersonal->ParentWinType = WinType;
  frameStudentPersonal->EditedID = WhoID;
  frameStudentGeneral->PaintDBRec(FEnrRecord.get());
  frameStudentPersonal->PaintDBRec(WhoID);
  framePrevStudy->PaintDBRec(FEnrRecord.get());
  if (frmPersonalAcc) frmPersonalAcc->PaintDBRec(FEnrRecord.get(), 6);
  framePrevStudySecondDegree->PaintDBRec(FEnrRecord.get());
  // FRecSchool is null when the candidate has no positive SS_REGON or the school's row was not
  // read.
  frameStudentSSchool->PaintDBRec(FEnrRecord.get(), FRecSchool.get());
  frameStudentWKU->PaintDBRec(FEnrRecord.get(), nullptr, false);
  frameCurrentStudy->PaintDBRec(FEnrRecord.get());
  // Needs the faculty just painted by frameStudentGeneral. For type 2 it copies the faculty to the
  // VQZ page, shows the matching panel and clears the other, so it has to come before the VQZ
  // columns are painted.
  frameStudentGeneralocbFacChange();
  // 4. The columns of the type.
  const bool degree2 = type == 5 && SecondDegree(StrToIntDef(r.GetValue(QStringLiteral("STYP")).trimmed(), 0));
  for (const TBinding& b : TypeBindings(this, type, degree2)) PaintBinding(b, r);
  // TD_CONTRACT has two checkboxes in type 4: chbAllowParttime from the type's list and this
  // common one. Both show the one stored value.
  if (type == 4) chbContractSupplied->SetChecked(Char2Bool(r.GetValue(QStringLiteral("TD_CONTRACT"))));
  if (type == 1 || type == 10) {
    // An empty or unreadable time gives 0, which here means "no time", and the server's present
    // time is proposed instead.
    TDateTime when = StrToDateTimeDef(r.GetValue(QStringLiteral("ENR_IVIEW_TIME")).trimmed(), TDateTime(0));
    if (when.Value() == 0) when = TFunctions::GetServerTime();
    odtfInterviewTime->SetPickedDate(FormatDateTime(QStringLiteral("yyyy-mm-dd"), when));
    odtfInterviewTime->SetPickedTime(FormatDateTime(QStringLiteral("hh:nn:ss"), when));
  }
  if (type == 2) {
    // Reads the combo's text, so the general frame must be painted by now.
    const bool physio = ::IsPhysiotherapyFaculty(frameStudentGeneral->ocbFac->Text());
    for (const TBinding& b : VQZBindings(this, physio)) PaintBinding(b, r);
    // Type 2 keeps a date in the column that types 1 and 10 use for the interview. The first ten
    // characters are the yyyy-mm-dd part; a time behind them is dropped.
    odpGCSE_handIn->SetIBDate(IsEmptyOrNULL(r.GetValue(QStringLiteral("ENR_IVIEW_TIME")).trimmed())
                                  ? QString()
                                  : r.GetValue(QStringLiteral("ENR_IVIEW_TIME")).trimmed().left(10));
    // The second exam has its edit in the physiotherapy panel only. FillCandidateRecord likewise
    // stores 0 for the other faculties.
    if (!physio) eVQZ_Points2->SetText(QStringLiteral("0"));
    chbInternatGCSE->SetChecked(r.GetValue(QStringLiteral("GCSE_TYPE")).trimmed() == QLatin1String("5"));
    // Without a loaded survey, or with one that has no answers, the survey's controls keep what
    // they show.
    if (FEnrSurvey && FEnrSurvey->Loaded() && FEnrSurvey->Count() > 0) {
      TEnrSurvey& s = *FEnrSurvey;
      ocbVQZ_ClassType->SelectItemByKey(s.GetAnswerCDByCode(QStringLiteral("SPORT_CLASS")));
      // The code of the same answer read as a number drives the checkboxes: 3 is the champion
      // class, 2 the first, 1 the second, and 0 leaves all three unchecked. The physiotherapy
      // panel has one checkbox, checked for any code but 0.
      const int cls = s.GetAnswerCDAsInt(QStringLiteral("SPORT_CLASS"));
      if (physio) {
        chbSportClass->SetChecked(cls != 0);
        chbOlimpFizjo->SetChecked(s.GetAnswerCDAsInt(QStringLiteral("OLYMP_FIZJO")) != 0);
      } else {
        chbChampionClass->SetChecked(cls == 3);
        chbSportClass1->SetChecked(cls == 2);
        chbSportClass2->SetChecked(cls == 1);
        chbTwoLanguageSS->SetChecked(s.GetAnswerCDAsInt(QStringLiteral("TWO_LANG")) != 0);
        chbVeryGoodGCSE->SetChecked(s.GetAnswerCDAsInt(QStringLiteral("GOOD_CERT")) != 0);
        chbVQZ_DeclAZS->SetChecked(s.GetAnswerCDAsInt(QStringLiteral("DECLARE_AZS")) != 0);
        chbOlimpWF->SetChecked(s.GetAnswerCDAsInt(QStringLiteral("OLYMP_WF")) != 0);
      }
      ocbVQZ_Lang->SelectItemByKey(s.GetAnswerCDByCode(QStringLiteral("LANG_DECL")));
      // The answer's text is shown here, not its code as for the combos above. PutVQZSurveyAnswers
      // has to find the code again from this text.
      cmbVQZ_Discipline->SetText(s.GetAnswerByCode(QStringLiteral("DISCIPLINE")));
    }
    // Called once all VQZ controls have their values.
    VQZ_EnableComponents();
  }
  // 5. The preferences, each combo filled before its key is chosen.
  const auto key = [&r](const char* APrefix, int ANo) {
    // The columns are numbered from 1 and Prefs from 0, hence i + 1 in the calls: Prefs[0] reads
    // JXQ_PREF_FAC_1.
    return r.GetValue(QString::fromLatin1(APrefix) + QString::number(ANo)).trimmed();
  };
  for (int i = 0; i < 3; ++i) {
    TframeStudentPreference* f = Prefs[i];
    // Faculty, major and speciality have to follow this order. Each Cascade refills the lower
    // combos for the keys chosen so far; a key selected before that would not be among the items.
    f->Cascade(frameStudentGeneral->ocbUnv, true);
    f->ocbPref_FAC->SelectItemByKey(key("JXQ_PREF_FAC_", i + 1));
    f->Cascade(frameStudentGeneral->ocbUnv, true);
    f->ocbPref_MJR->SelectItemByKey(key("JXQ_PREF_MJR_", i + 1));
    f->Cascade(frameStudentGeneral->ocbUnv, true);
    f->ocbPref_SPC->SelectItemByKey(key("JXQ_PREF_SPC_", i + 1));
    f->Cascade(frameStudentGeneral->ocbUnv, true);
    f->PaintDBRec(QString::number(i + 1), FEnrRecord.get());
  }
  for (TframeStudentPreference* f : Prefs) f->Cascade(frameStudentGeneral->ocbUnv, true);
  // 6., 7.
  lCandIdent->SetCaption(QStringLiteral("[") + eCandNo->Text() + QStringLiteral("] ") + eName->Text() + u' ' +
                         ocbFirstname->Text());
  // Brings the album fields in line with the painted checkbox: they are enabled only for an
  // accepted candidate.
  chbAcceptedClick();
  // The controls as painted: an edit writes back only what the user changed.
  QHash<QString, QString>& states = FPainted;
  // Taken last, because the handlers called above may still change controls. A state recorded too
  // early would make a value set by the form look like one typed by the user.
  states.clear();
  // Both VQZ lists are recorded, as the user may change the faculty and with it the panel before
  // saving. The control's name is part of the key because one column can have two controls, as
  // TD_CONTRACT has in type 4, and each needs a state of its own.
  for (const auto& list : {CommonBindings(this), TypeBindings(this, type, degree2), VQZBindings(this, true),
                           VQZBindings(this, false)})
    for (const TBinding& b : list) states.insert(QString::fromLatin1(b.Column) + u'@' + b.Control->Name(), ControlState(b.Control));
  // The index before the @ keeps the three frames apart. Here it counts from 0, unlike the column
  // suffix, and FillCandidateRecord builds the same keys.
  for (int i = 0; i < 3; ++i)
    for (TControl* c : std::initializer_list<TControl*>{Prefs[i]->ocbPref_FAC, Prefs[i]->ocbPref_MJR, Prefs[i]->ocbPref_SPC,
                                                        Prefs[i]->ocbPref_SSYS, Prefs[i]->ocbPref_STYP,
                                                        Prefs[i]->ocbPref_Branch, Prefs[i]->ePointsPref})
      states.insert(QString::number(i) + u'@' + c->Name(), ControlState(c));
  // The two pickers are in no binding list, so their keys have no column before the @ and cannot
  // meet a binding's key.
  states.insert(QStringLiteral("@odtfInterviewTime"), odtfInterviewTime->PickedDateTime());
  states.insert(QStringLiteral("@odpGCSE_handIn"), odpGCSE_handIn->IBDate());
}

// Carries the controls back to FEnrRecord before saving. In an edit a bound column is written only
// if its control differs from the snapshot, so a value that a control cannot show exactly is not
// lost by merely opening and saving the form. A new candidate gets everything written.
void TfrmEnrCandidateAE::FillCandidateRecord() {
  if (!FEnrRecord) return;
  TDbRecord& r = *FEnrRecord;
  const QHash<QString, QString>& states = FPainted;
  // ReadFromTable empties FPainted, so without a painted record every column is written, whatever
  // the window type.
  const bool edit = WinType == wtEdit && !states.isEmpty();
  // A control missing from the snapshot counts as changed: it is better written once too often
  // than forgotten.
  const auto changed = [&](const TBinding& B) {
    if (!edit) return true;
    const auto it = states.find(QString::fromLatin1(B.Column) + u'@' + B.Control->Name());
    return it == states.end() || *it != ControlState(B.Control);
  };
  const int type = RecrType();
  // 1. The common columns.
  for (const TBinding& b : CommonBindings(this)) {
    // STATUS goes along with the row of REC_KIND but does not depend on its change: each save sets
    // it when the settings name a status.
    if (changed(b)) FillBinding(b, r);
    if (QLatin1String(b.Column) == QLatin1String("REC_KIND") && TASettings() && !TASettings()->RecrStatusCD.isEmpty())
      r.SetValue(QStringLiteral("STATUS"), TASettings()->RecrStatusCD);
  }
  // The checkbox decides about the numbers: without acceptance the album is 0 and the degree
  // number 1, whatever the edits show. For an accepted candidate text that is no number falls back
  // to the same two values.
  if (chbAccepted->Checked()) {
    r.SetValue(QStringLiteral("ALBUM"), QString::number(StrToIntDef(eAlbum->Text().trimmed(), 0)));
    r.SetValue(QStringLiteral("DEGNO"), QString::number(StrToIntDef(eDegNo->Text().trimmed(), 1)));
  } else {
    r.SetValue(QStringLiteral("ALBUM"), QStringLiteral("0"));
    r.SetValue(QStringLiteral("DEGNO"), QStringLiteral("1"));
  }
  // Must follow the common loop, which is where START_DATE gets written and marked as modified. In
  // an edit the study's start date moves only together with it.
  if (r.FieldByName(QStringLiteral("START_DATE_STUDY")) && (!edit || r.GetModified(QStringLiteral("START_DATE"))))
    r.SetValue(QStringLiteral("START_DATE_STUDY"), odpStartDate->IBDate());
  // In an edit an empty FsDefQualif leaves the stored qualification alone; a new row gets NULL.
  if (!FsDefQualif.isEmpty() || !edit) r.SetValue(QStringLiteral("QUALIF"), FsDefQualif.isEmpty() ? QStringLiteral("NULL") : FsDefQualif);
  // 2. The columns of the type; the study type of the record as read.
  const bool degree2 = type == 5 && SecondDegree(StrToIntDef(r.GetValue(QStringLiteral("STYP")).trimmed(), 0));
  // TD_CONTRACT is written even when unchanged, because the common list may just have put
  // chbContractSupplied there. For types 1, 10 and 4 the type's own checkbox has the last word.
  for (const TBinding& b : TypeBindings(this, type, degree2))
    if (changed(b) || QLatin1String(b.Column) == QLatin1String("TD_CONTRACT")) FillBinding(b, r);
  if ((type == 1 || type == 10) &&
      (!edit || states.value(QStringLiteral("@odtfInterviewTime")) != odtfInterviewTime->PickedDateTime())) {
    // Date and time are joined and parsed; when that fails, the server's time is stored, just as
    // painting proposes it.
    TDateTime when = StrToDateTimeDef(odtfInterviewTime->PickedDate() + u' ' + odtfInterviewTime->PickedTime(), TDateTime(0));
    if (when.Value() == 0) when = TFunctions::GetServerTime();
    r.SetValue(QStringLiteral("ENR_IVIEW_TIME"), FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.z"), when));
  }
  if (type == 2) {
    // The panel on screen decides here, so the columns written are those of the controls the user
    // has seen.
    const bool physio = pVQZ_Fizjoterapia->Visible();
    for (const TBinding& b : VQZBindings(this, physio))
      if (changed(b)) FillBinding(b, r);
    if (!physio) {
      // Set by hand because this panel has no edit for the second exam; points left from a
      // physiotherapy faculty would otherwise stay in the row.
      r.SetValue(QStringLiteral("VQZ_POINTS_EXAM2"), QStringLiteral("0"));
      if (changed({"OL_FOOD", chbTwoLanguageSS, bkCheck})) r.SetValue(QStringLiteral("OL_FOOD"), chbTwoLanguageSS->IBBool());
    } else {
      // The checkbox of this column sits in the other panel, so a change of faculty must take its
      // flag away.
      r.SetValue(QStringLiteral("TD_DOUBLEDOCS"), Bool2Char(false));
    }
    if (!edit || states.value(QStringLiteral("@odpGCSE_handIn")) != odpGCSE_handIn->IBDate()) {
      const QString d = odpGCSE_handIn->IBDate();
      // An empty picker is stored as 2000-01-01 and not as NULL. After the row is read again the
      // picker shows that date.
      r.SetValue(QStringLiteral("ENR_IVIEW_TIME"), IsEmptyOrNULL(d) ? QStringLiteral("2000-01-01") : d);
    }
    // In an edit a combo without a choice leaves the column as it was, since its key may simply
    // not be among the items. A new row gets NULL. The discipline and the language below follow
    // the same rule.
    if (!edit || ocbVQZ_ClassType->ItemIndex() >= 0)
      r.SetValue(QStringLiteral("VQZ_SPORT_CLASS"),
                 ocbVQZ_ClassType->ItemIndex() < 0 ? QStringLiteral("NULL") : ocbVQZ_ClassType->SelectedKey());
    if (!edit || !cmbVQZ_Discipline->Text().trimmed().isEmpty())
      r.SetValue(QStringLiteral("VQZ_SPORT_CLASS_REM"), cmbVQZ_Discipline->Text().trimmed());
    if (!edit || ocbVQZ_Lang->ItemIndex() >= 0)
      r.SetValue(QStringLiteral("ENR_LANG_1"), ocbVQZ_Lang->ItemIndex() < 0 ? QStringLiteral("NULL") : ocbVQZ_Lang->SelectedKey());
    // The last pass over columns that must not stay empty. It also covers VQZ_POINTS_GCSE_1 to 5,
    // which no binding writes; columns missing from the record are passed over.
    for (const char* column : {"ENR_IVIEW_TIME", "VQZ_POINTS_PREF", "VQZ_POINTS_EMPLOY", "VQZ_POINTS_EXAM1",
                               "VQZ_POINTS_EXAM2", "VQZ_POINTS_GCSE_1", "VQZ_POINTS_GCSE_2", "VQZ_POINTS_GCSE_3",
                               "VQZ_POINTS_GCSE_4", "VQZ_POINTS_GCSE_5"}) {
      const QString name = QString::fromLatin1(column);
      if (r.FieldByName(name) && IsEmptyOrNULL(r.GetValue(name).trimmed()))
        r.SetValue(name, name == QLatin1String("ENR_IVIEW_TIME") ? QStringLiteral("2000-01-01") : QStringLiteral("0"));
    }
  }
  // 3. The preferences and the frames.
  for (int i = 0; i < 3; ++i) {
    // A preference is written as a whole: one changed control out of its seven is enough, and with
    // none changed the frame leaves its columns alone.
    bool any = !edit;
    for (TControl* c : std::initializer_list<TControl*>{Prefs[i]->ocbPref_FAC, Prefs[i]->ocbPref_MJR, Prefs[i]->ocbPref_SPC,
                                                        Prefs[i]->ocbPref_SSYS, Prefs[i]->ocbPref_STYP,
                                                        Prefs[i]->ocbPref_Branch, Prefs[i]->ePointsPref})
      any = any || states.value(QString::number(i) + u'@' + c->Name()) != ControlState(c);
    if (any) Prefs[i]->FillDBRec(QString::number(i + 1), FEnrRecord.get());
  }
  // The frames write on every save, without a look at the snapshot. They come after the bindings,
  // so where both name a column the frame's value stays.
  frameStudentGeneral->FillDBRec(FEnrRecord.get());
  frameStudentPersonal->FillDBRec();
  framePrevStudy->FillDBRec(FEnrRecord.get());
  framePrevStudySecondDegree->FillDBRec(FEnrRecord.get());
  frameStudentSSchool->FillDBRec(FEnrRecord.get());
  frameStudentWKU->FillDBRec(FEnrRecord.get());
  frameCurrentStudy->FillDBRec(FEnrRecord.get());
  // 4.
  r.SetValue(QStringLiteral("DORM"), Bool2Char(false));
  r.SetValue(QStringLiteral("CAN_PROC_PERSONAL_DATA"), Bool2Char(true));
  // 5. IS_ENR_ACCEPTED is written by the save once the row is stored.
  TOOL_FillEwdRecordDefaults(FEnrRecord.get());
}

// Moves the VQZ page's answers into the survey object only. aSaveExecute calls it after
// FillCandidateRecord and then stores them with FEnrSurvey->Save.
void TfrmEnrCandidateAE::PutVQZSurveyAnswers() {
  // The ID is compared as text: "", "0" and "-1" are not above "0" and end here, while "15"
  // passes. A candidate not yet stored has no row to tie answers to.
  if (RecrType() != 2 || !FEnrSurvey || FEnrSurvey->CandidateID().trimmed() <= QLatin1String("0")) return;
  TEnrSurvey& s = *FEnrSurvey;
  const auto key = [](TLigComboBox* ACombo) { return ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey(); };
  s.SetAnswerCD(QStringLiteral("SPORT_CLASS"), key(ocbVQZ_ClassType));
  s.SetAnswerCD(QStringLiteral("LANG_DECL"), key(ocbVQZ_Lang));
  // The discipline: the first entry of DYSC_SP whose name begins with the text.
  QString discipline = QStringLiteral("-1");
  // Both sides are trimmed and compared in upper case, so the user's spelling of capitals does not
  // matter.
  const QString shown = cmbVQZ_Discipline->Text().trimmed().toUpper();
  TRows rows;
  // Rows come in the order IDX, CD. When several names begin with the text, the one with the
  // lowest IDX wins, and with equal IDX the lower code.
  if (TOOL_SelectRows(QStringLiteral("ID02160025"), QStringLiteral("CD,NME"), QStringLiteral("DYSC_SP"),
                      QStringLiteral("1=1"), QStringLiteral("IDX,CD"), rows))
    for (const QStringList& row : rows)
      if (row.value(1).trimmed().toUpper().startsWith(shown)) {
        discipline = row.value(0).trimmed();
        break;
      }
  // Covers a text without a match, a failed select and a code that is not a number. The user is
  // warned and the answer becomes 0; the save goes on.
  if (StrToIntDef(discipline, -1) < 0) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Dyscyplina spoza meta-słownika dyscyplin - nie zostanie zapisana.||||Patrz: "
                              "Admin -> Meta-słowniki"));
    discipline = QStringLiteral("0");
  }
  s.SetAnswerCD(QStringLiteral("DISCIPLINE"), discipline);
  // The faculty's name chooses the same set of answers as in PaintCandidateRecord, so an answer of
  // the other panel is left as the survey has it.
  if (::IsPhysiotherapyFaculty(frameStudentGeneral->ocbFac->Text())) {
    s.SetAnswerInt(QStringLiteral("OLYMP_FIZJO"), chbOlimpFizjo->Checked() ? 1 : 0);
  } else {
    s.SetAnswerInt(QStringLiteral("TWO_LANG"), chbTwoLanguageSS->Checked() ? 1 : 0);
    s.SetAnswerInt(QStringLiteral("GOOD_CERT"), chbVeryGoodGCSE->Checked() ? 1 : 0);
    s.SetAnswerInt(QStringLiteral("DECLARE_AZS"), chbVQZ_DeclAZS->Checked() ? 1 : 0);
    s.SetAnswerInt(QStringLiteral("OLYMP_WF"), chbOlimpWF->Checked() ? 1 : 0);
  }
}
