/*
 * Lets the user settle a bank payment whose payer was not recognised. ReadFromTable must succeed
 * first: it loads the row of C_ORPHAN_CHARGES and, except in one mode, has Examine look up the
 * payer identifier; DoShow then displays the owner. The checkbox and the two choice buttons change
 * WhoID, the signed number that says who paid, and Save writes it either back to the row or into a
 * new statement position. FReading keeps the change handlers quiet while code fills the controls,
 * and FModified decides whether closing asks about lost edits.
 */
#include "charges/bank/taChrgOrphanChargeResolve.h"

#include <QScopeGuard>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/monit/Monit.h"
#include "charges/bank/Gateway.C.BankReport.h"
#include "charges/bank/Gateway.C.VAD.h"
#include "charges/bank/taChargesBankReportAE.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/Core.Exceptions.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_PrintStudents.h"

namespace {

const QString KOrphans = QStringLiteral("C_ORPHAN_CHARGES");

// The faculties of the two customers whose codes are their own.
QString CustomerFacultyName(const QString& AMode, int ACode) {
  // A code missing from the table gives an empty name, which Examine reports as a wrong faculty
  // number; 12, for example, is unknown in oq.
  static const QMap<int, QString> oq = {{10, QStringLiteral("WL")},
                                        {11, QStringLiteral("English Division (Lekarski)")},
                                        {20, QStringLiteral("WL-S")},
                                        {21, QStringLiteral("English Division (Stomatologiczny)")},
                                        {30, QStringLiteral("WLKP")},
                                        {40, QStringLiteral("WF")},
                                        {50, QStringLiteral("KVD")},
                                        {51, QStringLiteral("KVD (Harlesk-Fizykoterapia-zaoczni)")},
                                        {52, QStringLiteral("KVD (Harlesk-Fizykoterapia-wieczorowi)")},
                                        {53, QStringLiteral("KVD (Harlesk-Pielęgniarstwo-zaoczni)")},
                                        {54, QStringLiteral("KVD (Kelsbor-Fizykoterapia-wieczorowi)")},
                                        {55, QStringLiteral("KVD (Brenlow-Fizykoterapia-zaoczni)")},
                                        {56, QStringLiteral("KVD (Brenlow-Fizykoterapia-wieczorowi)")}};
  // Code 0 has a name here, so in dq it passes as a known faculty, while in oq it does not.
  static const QMap<int, QString> dq = {{0, QStringLiteral("Nieokreślony")},
                                        {10, QStringLiteral("Administracja")},
                                        {20, QStringLiteral("Turystyka i rekreacja")},
                                        {31, QStringLiteral("Politologia (europejskie stosunki narodowościowe)")},
                                        {32, QStringLiteral("Politologia (marketing polityczny)")},
                                        {41, QStringLiteral("Pedagogika (gimnastyka korekcyjno-kompensacyjna)")},
                                        {42, QStringLiteral("Pedagogika (resocjalizacja)")},
                                        {43, QStringLiteral("Pedagogika (socjoterapia)")},
                                        {44, QStringLiteral("Pedagogika (animacja kultury)")}};
  return (AMode == QLatin1String("oq") ? oq : dq).value(ACode);
}

// Picks the source of the name by the mode: the fixed tables for oq and dq, the majors dictionary
// otherwise. An empty result means not recognised. The code is compared as a number, so "07" and
// "7" name the same faculty.
QString FacultyName(const QString& AMode, const QString& ACode) {
  bool ok = false;
  const int code = ACode.toInt(&ok);
  if (!ok) return QString();
  if (AMode == QLatin1String("oq") || AMode == QLatin1String("dq")) return CustomerFacultyName(AMode, code);
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  const TMajorsEntry* e = majors ? majors->GetFacultyOfLevel(code) : nullptr;
  return e ? e->Name.trimmed() : QString();
}

// Keeps the first ten characters of a database date and so drops a time that follows it; Save
// writes POSDATE from this text.
QString Day(const QString& A) { return A.trimmed().left(10); }

}  // namespace

TfrmChrgOrphanChargeResolve::TfrmChrgOrphanChargeResolve(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Builds three pages: the payment as read, what its payer identifier leads to, and the decision.
// The handlers of the editable controls test FReading, so that filling them from code does not
// count as a user's change.
void TfrmChrgOrphanChargeResolve::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgOrphanChargeResolve"));
  SetCaption(QStringLiteral("Wyjaśnianie niezidentyfikowanej wpłaty"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(520);
  SetClientHeight(360);
  pcPages = PlaceControl<TLigAdvPages>(this, this, "pcPages", 0, 0, 520, 316);
  const auto page = [this](TLigAdvPage*& APage, const char* AName, const char* ACaption) {
    APage = Make<TLigAdvPage>(this);
    APage->SetName(QLatin1String(AName));
    APage->SetAdvPages(pcPages);
    APage->SetCaption(QString::fromUtf8(ACaption));
  };
  page(tsDetails, "tsDetails", "Szczegóły operacji");
  page(tsPayer, "tsPayer", "Szczegóły identyfikatora płatnika");
  page(tsResolve, "tsResolve", "Uznanie wpłaty");
  const auto pair = [this](TWinControl* AParent, TLigLabel*& AValue, const char* AName, const char* ACaption, int ATop) {
    auto* c = PlaceControl<TLigLabel>(this, AParent, "", 10, ATop, 150, 16);
    c->SetCaption(QString::fromUtf8(ACaption));
    AValue = PlaceControl<TLigLabel>(this, AParent, AName, 165, ATop, 330, 16);
  };
  pair(tsDetails, lRepNum, "lRepNum", "Operacja z wyciągu :", 10);
  pair(tsDetails, lPosNo, "lPosNo", "Pozycja na wyciągu:", 30);
  pair(tsDetails, lRepDate, "lRepDate", "Wyciąg z dnia :", 50);
  pair(tsDetails, lDocNo, "lDocNo", "Numer dokumentu :", 70);
  pair(tsDetails, lPosDate, "lPosDate", "Data operacji :", 90);
  pair(tsDetails, lAmount, "lAmount", "Kwota :", 110);
  pair(tsDetails, lFromAcc, "lFromAcc", "Z rachunku :", 130);
  pair(tsDetails, lFromName, "lFromName", "Nazwa dłużnika :", 150);
  pair(tsDetails, lFromID, "lFromID", "Identyfikator dłużnika :", 170);
  pair(tsDetails, lToName, "lToName", "Nazwa adresata :", 190);
  pair(tsDetails, lDescr, "lDescr", "Tytułem :", 210);

  pair(tsPayer, lFac, "lFac", "Wydział :", 10);
  pair(tsPayer, lPerson, "lPerson", "Dłużnik :", 30);
  auto* problem = PlaceControl<TLigLabel>(this, tsPayer, "", 10, 56, 150, 16);
  problem->SetCaption(QStringLiteral("Opis problemu :"));
  mProblem = PlaceControl<TLigMemo>(this, tsPayer, "mProblem", 10, 74, 490, 120);
  mProblem->SetReadOnly(true);
  chbResolvePerson = PlaceControl<TLigCheckBox>(this, tsPayer, "chbResolvePerson", 10, 204, 300, 20);
  chbResolvePerson->SetCaption(QStringLiteral("Uznaj tego dłużnika"));
  // Setting the box from code can fire OnClick too. Examine does that during reading, and the
  // click would then overwrite the owner just read from the row.
  chbResolvePerson->OnClick = [this](TObject*) {
    if (!FReading) chbResolvePersonClick();
  };

  oePerson = PlaceControl<TLigEdit>(this, tsResolve, "oePerson", 70, 10, 360, 22);
  oePerson->SetCaption(QStringLiteral("Osoba :"));
  oePerson->SetReadOnly(true);
  oePerson->OnChange = [this](TObject*) {
    if (!FReading) FModified = true;
  };
  btnChoosePerson = PlaceControl<TLigBitBtn>(this, tsResolve, "btnChoosePerson", 436, 8, 30, 26);
  btnChoosePerson->SetCaption(QStringLiteral("..."));
  btnChoosePerson->OnClick = [this](TObject*) { btnChoosePersonClick(); };
  btnEnterPreference = PlaceControl<TLigBitBtn>(this, tsResolve, "btnEnterPreference", 470, 8, 30, 26);
  btnEnterPreference->SetCaption(QStringLiteral("P"));
  btnEnterPreference->SetHint(QStringLiteral("Wpisz numer preferencji kandydata"));
  btnEnterPreference->OnClick = [this](TObject*) { btnEnterPreferenceClick(); };
  auto* comment = PlaceControl<TLigLabel>(this, tsResolve, "", 10, 44, 150, 16);
  comment->SetCaption(QStringLiteral("Uwagi :"));
  mComment = PlaceControl<TLigMemo>(this, tsResolve, "mComment", 10, 62, 490, 120);
  // The same limit as the cut in Save, so that nothing the user typed is lost there; change both
  // together.
  mComment->SetMaxLength(150);
  mComment->OnChange = [this](TObject*) {
    if (!FReading) FModified = true;
  };
  chbResolved = PlaceControl<TLigCheckBox>(this, tsResolve, "chbResolved", 10, 192, 300, 20);
  chbResolved->SetCaption(QStringLiteral("Pozycja wyjaśniona"));
  chbResolved->OnClick = [this](TObject*) {
    if (!FReading) FModified = true;
  };

  btnOK = PlaceControl<TLigBitBtn>(this, this, "btnOK", 300, 324, 100, 31);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->OnClick = [this](TObject*) {
    if (Save()) SetModalResult(mrOk);
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 410, 324, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // Asks only when unsaved edits would be lost. OK sets mrOk after a successful Save, so that way
  // out passes without a question.
  OnCloseQuery = [this](TObject*, bool& ACanClose) {
    if (ModalResult() != mrOk && FModified)
      ACanClose = MsgQuestion(QStringLiteral("<b>UWAGA:</b> Dane były zmieniane.||||<b>Chcesz kontynuować <RB>anulując "
                                             "zmiany</RB>?</b>"));
  };
}

// Expects ReadFromTable to have set WhoID. FModified is cleared last, so opening the dialog and
// cancelling at once asks nothing.
void TfrmChrgOrphanChargeResolve::DoShow() {
  TLigForm::DoShow();
  pcPages->SetActivePage(tsDetails);
  ShowPerson();
  FModified = false;
}

// Loads one payment into the fields and labels; after false the dialog must not be shown. Values
// are taken by their place in the select, so a column inserted in the middle shifts the indexes
// below: 11 is COMMENT, 12 OWNER, 13 the statement's number.
bool TfrmChrgOrphanChargeResolve::ReadFromTable(int AID) {
  FReading = true;
  // Clears the flag on every way out, early returns included; left on, it would silence the change
  // handlers.
  const auto done = qScopeGuard([this] { FReading = false; });
  ID = AID;
  mode = TSettings::StrDef(QStringLiteral("VACC_MODE"), QString()).trimmed();
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01530101"),
                       QStringLiteral("O.REP_ID, O.POSNO, O.REPDATE, O.DOCNO, O.POSDATE, O.AMOUNT, O.FROMACC, O.FROMNAME, "
                                      "O.FROMID, O.TONAME, O.DESCRIPTION, O.COMMENT, O.OWNER, M.NUMBER"),
                       QStringLiteral("C_ORPHAN_CHARGES O left join C_BANKREP_MAIN M on (M.ID = O.REP_ID)"),
                       QStringLiteral("O.ID = %1").arg(AID), QString(), rows) ||
      rows.isEmpty()) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych !"));
    return false;
  }
  const QStringList& r = rows.front();
  RepID = r.value(0).trimmed().toInt();
  PosNo = r.value(1).trimmed();
  RepDate = Day(r.value(2));
  DocNo = r.value(3).trimmed();
  PosDate = Day(r.value(4));
  const auto amount = TChargeAmount::Parse(r.value(5));
  Amount = amount ? amount->SQL4() : QStringLiteral("0");
  FromAcc = r.value(6).trimmed();
  FromName = r.value(7).trimmed();
  FromID = r.value(8).trimmed();
  ToName = r.value(9).trimmed();
  Description = r.value(10).trimmed();
  // The sign tells the kind of owner: 57 is the student with ID 57, -57 is application number 57,
  // and 0 is nobody yet.
  WhoID = r.value(12).trimmed().toInt();
  lRepNum->SetCaption(r.value(13).trimmed());
  lPosNo->SetCaption(PosNo);
  lRepDate->SetCaption(RepDate);
  lDocNo->SetCaption(DocNo);
  lPosDate->SetCaption(PosDate);
  lAmount->SetCaption(amount ? amount->SQL2() : QString());
  lFromAcc->SetCaption(FromAcc);
  lFromName->SetCaption(FromName);
  lFromID->SetCaption(FromID);
  lToName->SetCaption(ToName);
  lDescr->SetCaption(Description);
  mComment->SetText(r.value(11).trimmed());
  mProblem->SetText(QString());
  fromidg = 0;
  // This mode does without the payer examination, so its page is hidden and the owner can be set
  // only on the last page.
  if (mode == QLatin1String("vq")) {
    tsPayer->SetTabVisible(false);
    return true;
  }
  // Examine throws when a query fails, as opposed to finding nobody; here that becomes a message
  // and a false result.
  try {
    Examine();
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych !"));
    return false;
  }
  return true;
}

// Looks for the reason the payment was not matched. It starts from the student code alone and adds
// one condition at a time: account type, faculty, not being a candidate. The first step without
// rows names the problem. The faculty number is judged separately, so two messages can stand
// together.
void TfrmChrgOrphanChargeResolve::Examine() {
  const TVADPayerPart part = TVADPayerPart::Split(FromID);
  QString problem;
  const QString faculty = FacultyName(mode, part.Faculty);
  if (faculty.isEmpty()) {
    problem += QStringLiteral("Nieprawidłowy numer wydziału w rachunku.\r\n");
    lFac->SetCaption(QStringLiteral("??"));
  } else {
    lFac->SetCaption(faculty);
  }
  const QString tables = QStringLiteral("C_VIRTUAL_ACC V join E_STUDENTS STUD on (V.OWNER = STUD.ID)");
  // Keeps a failed query, which throws, apart from an empty answer, which returns false and
  // decides the diagnosis.
  const auto look = [&](const QString& AID, const QString& AWhere, TRows& ARows) {
    if (!TOOL_SelectRows(AID, QStringLiteral("STUD.ID, STUD.FORENAME, STUD.NAME, STUD.ALBUM"), tables, AWhere,
                         QStringLiteral("V.ID"), ARows))
      throw EDatabaseError(QStringLiteral("C_VIRTUAL_ACC"));
    return !ARows.isEmpty();
  };
  QString where = QStringLiteral("V.STUDCODE = %1").arg(QuotedStr(part.StudCode));
  TRows rows;
  chbResolvePerson->SetChecked(false);
  // An empty code is not looked up at all. Without a student there is nobody to accept, so the
  // checkbox is disabled.
  if (part.StudCode.isEmpty() || !look(QStringLiteral("ID01530102"), where, rows)) {
    problem += QStringLiteral("Nieprawidłowy kod studenta w rachunku.\r\n");
    lPerson->SetCaption(QStringLiteral("??"));
    chbResolvePerson->SetEnabled(false);
  } else {
    chbResolvePerson->SetEnabled(true);
    // s refers into rows, which the next look fills anew, so the ID and name are taken before it.
    // When several accounts match, the first by V.ID counts. The student can be accepted even if a
    // later step finds a problem.
    const QStringList& s = rows.front();
    fromidg = s.value(0).trimmed().toInt();
    lPerson->SetCaption(s.value(1).trimmed() + u' ' + s.value(2).trimmed() + QStringLiteral(" (") + s.value(3).trimmed() +
                        u')');
    where += QStringLiteral(" and V.ACCTYPE = %1").arg(QuotedStr(part.AccountType));
    if (!look(QStringLiteral("ID01530103"), where, rows)) {
      problem += QStringLiteral("Student o podanym kodzie nie posiada przypisanego konta dla danej opłaty.\r\n");
    } else {
      where += QStringLiteral(" and V.FAC = %1").arg(QuotedStr(part.Faculty));
      if (!look(QStringLiteral("ID01530104"), where, rows)) {
        problem += QStringLiteral("Konto dla studenta o podanym kodzie jest przypisane do innego wydziału.\r\n");
      } else if (!look(QStringLiteral("ID01530105"),
                       where + QStringLiteral(" and (STUD.REC_KIND is null or STUD.REC_KIND not in (3, 103))"), rows)) {
        // The condition above tests REC_KIND for null by itself because in SQL "null not in (3,
        // 103)" is not true; without that test, people with no REC_KIND would be reported as
        // candidates.
        problem += QStringLiteral(
            "Konto jest przydzielone kandydatowi, który nie został jeszcze przepisany do bazy studentów.\r\n");
      } else if (WhoID != 0) {
        // Reached when the four lookups found rows and the payment already has an owner. FReading
        // is on, so the tick does not run the click handler and WhoID keeps the stored owner.
        chbResolvePerson->SetChecked(true);
      }
    }
  }
  if (problem.isEmpty())
    problem = QStringLiteral("Nie stwierdzono nieprawidłowości. Być może student w momencie importowania wyciągu był "
                             "jeszcze w bazie kandydatów.");
  mProblem->SetText(problem);
}

// Displays the owner held in WhoID without marking the form as changed. FReading is put back to
// its former value, not simply to false, so a call made during reading would not end the reading
// early.
void TfrmChrgOrphanChargeResolve::ShowPerson() {
  const bool reading = FReading;
  FReading = true;
  QString name;
  if (WhoID > 0) {
    TOOL_GetFinObjectFullName(QStringLiteral("1"), QString::number(WhoID), QString(), name);
    oePerson->SetText(name.trimmed());
  } else if (WhoID < 0) {
    // The sign is taken off before the lookup: WhoID -57 asks for object 57 of kind 4, while
    // students are looked up as kind 1.
    TOOL_GetFinObjectFullName(QStringLiteral("4"), QString::number(-WhoID), QStringLiteral("$DEGREE $NAME $FORENAME"),
                              name);
    oePerson->SetText(QStringLiteral("Podanie nr: ") + name.trimmed());
  } else {
    oePerson->SetText(QString());
  }
  FReading = reading;
}

// A cancelled choice leaves the former owner. An ID not above zero is refused too, because a
// negative WhoID would be read as an application.
void TfrmChrgOrphanChargeResolve::btnChoosePersonClick() {
  TStudentBasicData student;
  if (!TOOL_PickEwdStudentBasicData(this, student) || student.ID <= 0) return;
  WhoID = student.ID;
  QString name;
  TOOL_GetFinObjectFullName(QStringLiteral("1"), QString::number(student.ID), QString(), name);
  oePerson->SetText(QStringLiteral("Student: ") + name.trimmed());
  FModified = true;
}

// WhoID changes only after the number has parsed, is above zero and has brought back a name;
// otherwise the former owner stays, without a message.
void TfrmChrgOrphanChargeResolve::btnEnterPreferenceClick() {
  QString number;
  if (!GetValue(number, QStringLiteral("Podaj numer preferencji"), QString(), ecNormal, edtInteger)) return;
  bool ok = false;
  const int id = number.trimmed().toInt(&ok);
  if (!ok || id <= 0) return;
  QString name;
  TOOL_GetFinObjectFullName(QStringLiteral("4"), QString::number(id), QStringLiteral("$DEGREE $NAME $FORENAME"), name);
  if (name.trimmed().isEmpty()) return;
  WhoID = -id;
  oePerson->SetText(QStringLiteral("Podanie: ") + name.trimmed());
  FModified = true;
}

// Ticking takes the student Examine found and locks the person field and its choice button. The
// box is enabled only when there is such a student, so fromidg is then set. Unticking unlocks them
// but leaves WhoID as it is until somebody else is chosen.
void TfrmChrgOrphanChargeResolve::chbResolvePersonClick() {
  const bool on = chbResolvePerson->Checked();
  if (on) {
    WhoID = fromidg;
    ShowPerson();
  }
  oePerson->SetEnabled(!on);
  btnChoosePerson->SetEnabled(!on);
  FModified = true;
}

// With chbResolved unticked, saves the owner and comment on the orphan row; ticked, moves the
// payment into C_BANKREP_DET and deletes the row. On false the dialog stays open with the entries.
bool TfrmChrgOrphanChargeResolve::Save() {
  if (!chbResolved->Checked()) {
    // The payment stays an orphan here, so WhoID may still be 0; a negative one is stored with its
    // sign, as ReadFromTable expects it.
    TUpdateInsertSQL u;
    u.Put(QStringLiteral("OWNER"), WhoID);
    u.Put(QStringLiteral("COMMENT"), mComment->Text().left(150));
    u.Put(QStringLiteral("ACCTYPE"), QStringLiteral("0"));
    if (!u.Update(KOrphans, QStringLiteral("ID = %1").arg(ID), tfWithFooter)) return false;
    FModified = false;
    return true;
  }
  // Without this test a payment with no owner would be written as WHO 1 with WHO_ID 0, a position
  // of no student.
  if (WhoID == 0) {
    MsgWarning(QStringLiteral("Musisz podać typ opłaty i wybrać studenta, jeśli chcesz zapisać opłatę jako "
                              "wyjaśnioną!"));
    return false;
  }
  // The position, the row's removal and the statement's totals together.
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd zakładania transkacji SQL!||Operacja przerwana."));
    return false;
  }
  try {
    TUpdateInsertSQL p;
    p.Put(QStringLiteral("BANKREP_ID"), RepID);
    p.Put(QStringLiteral("POSNO"), PosNo.toInt());
    p.Put(QStringLiteral("DOCNO"), DocNo);
    p.PutDate_Str(QStringLiteral("POSDATE"), PosDate);
    p.Put(QStringLiteral("AMOUNT"), Amount, true);
    for (const char* zero : {"USED", "CHARGEBACK", "CHRG_TYPE"}) p.Put(QLatin1String(zero), 0);
    // Splits the signed owner over three columns: 57 gives WHO_ID 57, WHO 1, PREF_ID 0, and -57
    // gives WHO_ID 57, WHO 4, PREF_ID 57.
    p.Put(QStringLiteral("WHO_ID"), std::abs(WhoID));
    p.Put(QStringLiteral("WHO"), WhoID < 0 ? 4 : 1);
    p.Put(QStringLiteral("PREF_ID"), WhoID < 0 ? -WhoID : 0);
    // Saved as not realised, so this position does not by itself bring the statement into the
    // statement view, which selects on DONE being true.
    p.Put(QStringLiteral("DONE"), false);
    p.Put(QStringLiteral("FROM_ACC"), FromAcc);
    p.Put(QStringLiteral("FROM_NAME"), FromName);
    p.Put(QStringLiteral("TO_NAME"), ToName);
    p.Put(QStringLiteral("DESCR"), Description);
    p.InsertE(QStringLiteral("C_BANKREP_DET"), tfWithFooter, true, QStringLiteral("Błąd zapisu pozycji wyciągu!"));
    // Sharing a transaction with the insert keeps the payment from ending up in both tables or in
    // neither.
    SQL::DeleteE(KOrphans, QStringLiteral("ID = %1").arg(ID), true,
                 QStringLiteral("Błąd usuwania operacji niezidentyfikowanej!"));
    // Runs after the insert so that the new position is there to be counted. It reports failure by
    // its result, which is turned into an exception to reach the rollback.
    if (!RecalcBankReportTotals(QString::number(RepID)))
      throw EDatabaseError(QStringLiteral("Błąd aktualizacji głownego rekordu wyciągu!"));
    if (!SQL::Commit()) throw EDatabaseError(QStringLiteral("Błąd potwierdzenia zapisu!"));
  } catch (const std::exception& e) {
    // Comes before the message, so the transaction is not held open while the box waits for the
    // user.
    SQL::RollBack();
    MsgError(QString::fromUtf8(e.what()));
    return false;
  }
  FModified = false;
  return true;
}

// Callers reach the dialog through the hook and need not know the form. It is created without an
// owner, so the guard frees it on every way out, also when ReadFromTable fails and nothing is
// shown.
void InstallOrphanChargeResolve() {
  ResolveOrphanChargeHook = [](int AID) {
    auto* dlg = Make<TfrmChrgOrphanChargeResolve>(nullptr);
    const auto free = qScopeGuard([dlg] { dlg->Free(); });
    if (dlg->ReadFromTable(AID)) dlg->ShowModal();
  };
}

void UninstallOrphanChargeResolve() { ResolveOrphanChargeHook = nullptr; }
