/*
 * Runs the dialog in which one registry operation of a student is entered or edited and then
 * stored as a row of E_STUDY_COURSE. A definition record, chosen by ActionCD, decides which fields
 * are shown, required, listed or filled automatically, and it may also name changes to make in the
 * student's own E_STUDENTS row. The caller sets the public members, calls ReadFromTable and shows
 * the window only if that returns true. Saving then goes through validation, PreSaveChecks,
 * FillAndSave, TriggerStudenci, the follow-up for certain action codes and printing. The free
 * helpers near the top work out diploma numbers and student changes without touching controls or
 * the database.
 */
#include "students/operations/taEwdMonits.h"

#include <QDate>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cmath>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.TADictionary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Validator.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Keys.h"
#include "shell/tools/taTools_Print.h"
#include "students/numbering/Tools.Common.h"

namespace {

// The doubled bar stands for a line break in the message texts here. The same text serves both for
// incomplete MOD_ST_* lists and for lists that BuildStudentChanges cannot interpret.
const char* const DefinitionFaultText =
    "Definicja operacji ewidencyjnej jest błędna (MOD_ST_*).||Skontaktuj się z administratorem!";
// PrepareField compares a field's caption with this word, ignoring case, to decide which combo is
// prefilled with the Promotor member.
const char* const CaptionPromotor = "Promotor";
// The fields whose combos take their items from the definition's code list.
const char* const ListedFields[] = {"STUDY_PLACE", "UNV_TXT",    "FAC_TXT",     "MJR_TXT",     "TRANSF_BRANCH",
                                    "TRANSF_SEM",  "TRANSF_SSYS", "TRANSF_STYP", "TRANSF_FAC", "TRANSF_MJR",
                                    "TRANSF_SPC",  "REASON_DIC", "NOTES_DIC"};
// Student fields written upper-cased.
const char* const UpperFields[] = {"NAME",     "FORENAME",  "FORENAME2", "PREV_NAME", "MOTHER_NAME", "FATHER_NAME",
                                   "PA_PLACE", "PA_STREET", "TA_PLACE",  "TA_STREET", "GCSE_NO"};

QString L1(const char* A) { return QString::fromLatin1(A); }
// Compares as numbers, so " 25 " and "025" both match 25. Text that is empty or not an integer
// matches no code.
bool IsCode(const QString& AValue, std::initializer_list<int> ACodes) {
  bool ok = false;
  const int v = AValue.trimmed().toInt(&ok);
  if (!ok) return false;
  for (int c : ACodes)
    if (c == v) return true;
  return false;
}
// Empty text fails, as does a number beyond 64 bits. The callers use this both to tell a found ID
// from an empty result and to check the parts of a student's key.
bool IsInteger(const QString& AText) {
  bool ok = false;
  AText.trimmed().toLongLong(&ok);
  return ok;
}
// A number typed with "." or ",".
bool ParseNumber(const QString& AText, double& AValue) {
  // Every comma becomes a point before parsing, so "4,5" gives 4.5, while "1.234,5" ends up with
  // two points and is rejected. On failure the result is false and AValue should not be used.
  bool ok = false;
  AValue = QString(AText).trimmed().replace(u',', u'.').toDouble(&ok);
  return ok;
}
// Folds unreadable and empty text into 0, which suits sums and the "0 means no mark" rule used for
// averages. Use ParseNumber where a typing error must be told apart from a real zero.
double NumberOf(const QString& AText) {
  double v = 0;
  return ParseNumber(AText, v) ? v : 0;
}
// The first row of a read; empty when none came back.
QStringList FirstRow(const char* AStatementID, const QString& AFields, const QString& ATable, const QString& AWhere,
                     const QString& AOrder = QString()) {
  // A failed read and a read without rows both give an empty list. Callers therefore take columns
  // with value(n), which yields an empty string when the index is out of range, instead of
  // indexing directly.
  TRows rows;
  if (!TOOL_SelectRows(QString::fromLatin1(AStatementID), AFields, ATable, AWhere, AOrder, rows) || rows.isEmpty())
    return {};
  return rows.first();
}
QString TwoDecimals(double AValue) { return QString::number(AValue, 'f', 2); }

// The limit goes to the combo in PrepareField and is read back in FillAndSave, which cuts the text
// to it. A result of 0, as for mtNone, means no cutting there; types without a case of their own
// get 999.
int MaxLengthOf(TLibMonitType AType) {
  switch (AType) {
    case mtNone: return 0;
    case mtTxt10:
    case mtCardinal: return 10;
    case mtTxt50:
    case mtTeacherPickList:
    case mtResultCalculate: return 50;
    case mtTxt120: return 120;
    case mtTxt200: return 200;
    case mtTxt500: return 500;
    case mtDate: return 15;
    case mtAverage: return 12;
    case mtCardinal1_6: return 1;
    case mtCardinal0_15: return 2;
    default: return 999;
  }
}
// Decides in PrepareField between a combo shown as a bare edit box (csSimple) and one with an
// editable drop-down. mtComboBox is handled before this is asked.
bool IsPlainEdit(TLibMonitType AType) {
  switch (AType) {
    case mtTxt10:
    case mtTxt50:
    case mtTxt200:
    case mtTxt500:
    case mtAverage:
    case mtTeacherPickList:
    case mtCardinal1_6:
    case mtCardinal0_15:
    case mtCardinal:
    case mtResultCalculate: return true;
    default: return false;
  }
}

// "Caption#BU" -> "Caption" with bold and underline.
void SplitCaptionStyle(const QString& AName, QString& ACaption, TFontStyles& AStyle) {
  AStyle = 0;
  const int hash = AName.indexOf(u'#');
  if (hash < 0) {
    ACaption = AName;
    return;
  }
  ACaption = AName.left(hash);
  const QString letters = AName.mid(hash + 1).trimmed().toUpper();
  if (letters.contains(u'B')) AStyle |= fsBold;
  if (letters.contains(u'U')) AStyle |= fsUnderline;
  if (letters.contains(u'I')) AStyle |= fsItalic;
}

}  // namespace

// ------------------------------------------------------------ free helpers

const QString& StudyCourseFields() {
  // One list drives three things: the columns the course record is read with, the columns
  // FillAndSave writes and the variables handed to printing. It is split on commas without
  // trimming, so a space after a comma would become part of a field name.
  static const QString fields = QStringLiteral(
      "ID,STUDENT_ID,ALBUM,DEGNO,NAME,FORENAME,UNV,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,SEMNO,ACTION_CD,"
      "ORDINAL_NO,CONTRIBUTED,START_DATE,END_DATE,REASON_DIC,REASON_TXT,NOTES_DIC,NOTES_TXT,DEGREE_MARK,"
      "STUDY_PLACE,UNV_TXT,FAC_TXT,MJR_TXT,TRANSF_BRANCH,TRANSF_YEAR,TRANSF_SEM,TRANSF_SSYS,TRANSF_STYP,"
      "TRANSF_FAC,TRANSF_MJR,TRANSF_SPC,TRANSF_SPZ,ACTION_SEM,ACTION_YEAR");
  return fields;
}

bool NextDiplomaNumber(const QString& ALast, QString& ANext) {
  // Takes the last run of digits and whatever non-digits follow it, so that both the prefix and
  // the suffix survive. For "D-199/A" the captures are "199" and "/A", and the result is
  // "D-200/A". Text without a digit gives false and leaves ANext as it was.
  static const QRegularExpression lastDigits(QStringLiteral("(\\d+)(\\D*)$"));
  const QRegularExpressionMatch m = lastDigits.match(ALast);
  if (!m.hasMatch()) return false;
  // A run too long for a number still counts on by its text.
  QString digits = m.captured(1);
  bool ok = false;
  const qulonglong n = digits.toULongLong(&ok);
  QString next;
  // The bound keeps ordinary addition to values below eighteen nines; larger values, and runs that
  // do not fit 64 bits, take the text branch.
  if (ok && n < 999999999999999999ULL) {
    next = QString::number(n + 1);
  } else {
    // Addition by hand from the right: trailing nines turn to zeros until a digit below nine is
    // found, and that digit goes up by one. If every digit was a nine, i ends at -1 and a leading
    // 1 is put in front, so a run of twenty nines becomes 1 followed by twenty zeros.
    int i = digits.size() - 1;
    while (i >= 0 && digits[i] == u'9') digits[i--] = u'0';
    next = i < 0 ? QStringLiteral("1") + digits : digits.left(i) + QChar(digits[i].unicode() + 1) + digits.mid(i + 1);
  }
  ANext = ALast.left(m.capturedStart(1)) + next + m.captured(2);
  return true;
}

int FinalGradeKey(double AValue) {
  // The tolerance keeps a value that should sit exactly on a bound from slipping over it through
  // binary rounding. The bounds rise, so the first match wins: 4.0 fails the first two tests,
  // passes 4.24 and gives 7. There is no lower or upper check; 0 gives 5 and anything above the
  // last bound gives 9.
  constexpr double eps = 0.001;
  if (AValue <= 3.25 + eps) return 5;
  if (AValue <= 3.74 + eps) return 6;
  if (AValue <= 4.24 + eps) return 7;
  if (AValue <= 4.74 + eps) return 8;
  return 9;
}

bool IsPlainIdentifier(const QString& AName) {
  // Allows letters, digits and underscores with no digit in front, after trimming. A name with a
  // dot, such as "A.B", does not pass, so qualified names are refused. Callers that go on to use
  // the name in SQL must not skip this test, since names cannot be quoted as values are.
  static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return ident.match(AName.trimmed()).hasMatch();
}

TStudentChanges BuildStudentChanges(const QString& AFields, const QString& AModes, const QString& AValues,
                                    const TDbRecord& ACourse, const TDbRecord& AStudent, bool AInvoked,
                                    const QString& AInvokedField, const QString& AInvokedValue) {
  // Only computes: nothing is written to either record or to the database. TriggerStudenci applies
  // the result, taking Set for the UPDATE statement, Fields and Values for the record in memory,
  // and NewUnv, NewAlbum and NewDegNo for the separate change of key.
  TStudentChanges out;
  // A blank list gives no items, whereas a plain split would give one empty item. Empty items
  // inside a list are kept, because position is what ties field, mode and value together. A
  // literal value cannot contain a comma.
  const auto split = [](const QString& AList) {
    QStringList items;
    if (AList.trimmed().isEmpty()) return items;
    for (const QString& s : AList.split(u',')) items << s.trimmed();
    return items;
  };
  // The three lists are read in parallel. With fields "MJR,SEMNO", modes "0,1" and values
  // "12,TRANSF_SEM", MJR gets the literal 12 and SEMNO gets what the course row holds in
  // TRANSF_SEM.
  const QStringList fields = split(AFields), modes = split(AModes), values = split(AValues);
  // Lists out of step would put values into the wrong fields.
  if (fields.size() != modes.size() || fields.size() != values.size()) {
    out.DefinitionFault = true;
    return out;
  }
  QStringList names, newValues;
  for (int i = 0; i < fields.size(); ++i) {
    if (modes[i] == u'0') {
      newValues << values[i];
    } else if (modes[i] == u'1') {
      // In mode 1 the value names a field of the course row. A name the row does not have gives an
      // empty value, not a definition fault.
      newValues << (ACourse.FieldByName(values[i]) ? ACourse.GetValue(values[i]) : QString());
    } else {
      // One unknown mode rejects the whole definition. The names and values collected so far are
      // local and out is still otherwise empty, so no partial change leaves this function.
      out.DefinitionFault = true;
      return out;
    }
    names << fields[i].toUpper();
  }
  // The value that set off the operation wins over the one in the definition for the same field,
  // and is added if the definition does not mention that field. This also works with empty lists,
  // which is how TriggerStudenci passes an invoked change without a definition.
  if (AInvoked && !AInvokedField.trimmed().isEmpty()) {
    const int at = names.indexOf(AInvokedField.trimmed().toUpper());
    if (at >= 0) newValues[at] = AInvokedValue;
    else {
      names << AInvokedField.trimmed().toUpper();
      newValues << AInvokedValue;
    }
  }
  // A new major drags its faculty, university, speciality,
  // specialization and branch along with the student's current values.
  const auto addCurrent = [&](const QString& AName) {
    // A field that is already named keeps its new value; only missing ones are filled with what
    // the student has now.
    if (names.contains(AName)) return;
    names << AName;
    newValues << AStudent.GetValue(AName);
  };
  const bool major = names.contains(QStringLiteral("MJR"));
  // FAC has to be added before the next test, because a new major brings UNV along only through
  // FAC. A definition that changes only MJR thus ends with MJR, FAC, UNV, SPC, SPZ and BRANCH.
  if (major) addCurrent(QStringLiteral("FAC"));
  if (names.contains(QStringLiteral("FAC"))) addCurrent(QStringLiteral("UNV"));
  if (major)
    for (const char* f : {"SPC", "SPZ", "BRANCH"}) addCurrent(L1(f));

  for (int i = 0; i < names.size(); ++i) {
    const QString& name = names[i];
    TTADBField* field = AStudent.FieldByName(name);
    // Names the student record does not have are dropped without a message. The names go into Set
    // unquoted, so this lookup also limits them to fields of that record.
    if (!field) continue;
    QString value = newValues[i];
    out.Fields << name;
    // The three key parts are reported separately because a key is changed by ChangeStudentKey,
    // not by a plain UPDATE. UNV also goes into Set when a major is changed; without a major it
    // travels only as NewUnv.
    if (name == u"UNV") {
      out.NewUnv = value.trimmed();
      if (major) out.Set += QStringLiteral(", UNV=%1").arg(QuotedStr(value.trimmed()));
    } else if (name == u"ALBUM") {
      out.NewAlbum = value.trimmed();
    } else if (name == u"DEGNO") {
      out.NewDegNo = value.trimmed();
    } else {
      for (const char* u : UpperFields)
        if (name == L1(u)) value = value.toUpper();
      // Each piece starts with ", ", including the first. The caller removes those two characters,
      // so Set must keep this form even when it holds a single assignment.
      out.Set += QStringLiteral(", %1=%2").arg(name, QuotedStr(value));
    }
    out.Values << value;
  }
  return out;
}

// ------------------------------------------------------------------ window

TfrmEwidencjaMonits::TfrmEwidencjaMonits(TComponent* AOwner) : TLigForm(AOwner) {}
TfrmEwidencjaMonits::~TfrmEwidencjaMonits() = default;

void TfrmEwidencjaMonits::AfterConstruction() {
  // Builds the window in code. Controls are placed with fixed coordinates and then aligned; what
  // the operation needs of them is decided later, in ReadFromTable, once the definition is known.
  TLigForm::AfterConstruction();
  BeginLoading();
  SetName(QStringLiteral("frmEwidencjaMonits"));
  SetCaption(QStringLiteral("Ewidencja: Operacja ewidencyjna"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 640, 690);

  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 640, 28);
  pHeader->SetAlign(alTop);
  labStudent = PlaceControl<TLigLabel>(this, pHeader, "labStudent", 8, 5, 60, 18);
  labStudent->SetCaption(QStringLiteral("Student:"));
  labStudentIdent = PlaceControl<TLigLabel>(this, pHeader, "labStudentIdent", 70, 5, 560, 18);

  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 650, 640, 40);
  pButtons->SetAlign(alBottom);
  btnZapisz = PlaceControl<TLigBitBtn>(this, pButtons, "btnZapisz", 420, 6, 100, 28);
  btnZapisz->SetCaption(QStringLiteral("Zapisz"));
  btnZapisz->SetGlyphKind(gkOK);
  btnZapisz->OnClick = [this](TObject*) { btnZapiszClick(); };
  btnAnuluj = PlaceControl<TLigBitBtn>(this, pButtons, "btnAnuluj", 528, 6, 100, 28);
  btnAnuluj->SetCaption(QStringLiteral("Anuluj"));
  btnAnuluj->SetGlyphKind(gkCancel);
  btnAnuluj->OnClick = [this](TObject*) { btnAnulujClick(); };

  // A box of a code list and a memo: the remarks at the bottom, the reason above them.
  const auto box = [this](const char* AName, int ATop, const char* ACombo, int AComboWidth, const char* ALabel,
                          const char* ACaption, const char* AMemo, int AMax, TLigComboBox*& ACmb, TLigLabel*& ALab,
                          TLigMemo*& AMem) {
    // Both boxes are aligned to the bottom at the same height of 110. btnUwagiFullScreenClick sets
    // that height again when it leaves the full-screen view, so the two numbers must stay equal.
    auto* g = PlaceControl<TLigGroupBox>(this, this, AName, 0, ATop, 640, 110);
    g->SetAlign(alBottom);
    ACmb = PlaceControl<TLigComboBox>(this, g, ACombo, 8, 18, AComboWidth, 21);
    ALab = PlaceControl<TLigLabel>(this, g, ALabel, 8, 42, 200, 18);
    ALab->SetCaption(QString::fromUtf8(ACaption));
    AMem = PlaceControl<TLigMemo>(this, g, AMemo, 8, 60, 620, 44);
    AMem->SetMaxLength(AMax);
    AMem->SetAnchors(akLeft | akTop | akRight | akBottom);
    return g;
  };
  gbUwagi = box("gbUwagi", 540, "cmbUWAGI", 480, "labUwagi", "Uwagi:", "mUWAGI_TXT", 2000, cmbUWAGI, labUwagi,
                mUWAGI_TXT);
  btnUwagiFullScreen = PlaceControl<TLigBitBtn>(this, gbUwagi, "btnUwagiFullScreen", 528, 16, 100, 24);
  btnUwagiFullScreen->SetCaption(QStringLiteral("Pełny ekran"));
  btnUwagiFullScreen->SetAnchors(akTop | akRight);
  btnUwagiFullScreen->OnClick = [this](TObject*) { btnUwagiFullScreenClick(); };
  gbPrzyczyna = box("gbPrzyczyna", 430, "cmbPRZYCZYNA", 430, "labPrzyczyna", "Uzasadnienie:", "mPRZYCZYNA_TXT", 250,
                    cmbPRZYCZYNA, labPrzyczyna, mPRZYCZYNA_TXT);
  pDiplomaNo = PlaceControl<TLigPanel>(this, gbPrzyczyna, "pDiplomaNo", 446, 14, 186, 28);
  btnNextDiplomaNo = PlaceControl<TLigBitBtn>(this, pDiplomaNo, "btnNextDiplomaNo", 2, 2, 180, 24);
  btnNextDiplomaNo->SetCaption(QStringLiteral("Wpisz kolejny numer..."));
  btnNextDiplomaNo->SetHint(QStringLiteral("Wpisz numer o 1 większy od ostatnio użytego numeru"));
  btnNextDiplomaNo->SetShowHint(true);
  btnNextDiplomaNo->OnClick = [this](TObject*) { btnNextDiplomaNoClick(); };
  // Hidden until ReadFromTable knows the operation, since only diploma operations offer a next
  // number.
  pDiplomaNo->SetVisible(false);

  gbMain = PlaceControl<TLigGroupBox>(this, this, "gbMain", 0, 28, 640, 402);
  gbMain->SetAlign(alClient);
  const auto combo = [this](const char* AName, const char* ACaption, int ALeft, int ATop, int AMax) {
    auto* c = PlaceControl<TLigComboBox>(this, gbMain, AName, ALeft, ATop, 300, 21);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetCtX(110);
    if (AMax > 0) c->SetMaxLength(AMax);
    return c;
  };
  eORDINAL_NO = PlaceControl<TLigEdit>(this, gbMain, "eORDINAL_NO", 8, 18, 300, 21);
  eORDINAL_NO->SetCaption(QStringLiteral("Nr kolejny :"));
  eORDINAL_NO->SetCtX(110);
  eORDINAL_NO->SetMaxLength(20);
  dpDATA_OD = PlaceControl<TLigDatePicker>(this, gbMain, "dpDATA_OD", 8, 44, 300, 21);
  dpDATA_OD->SetCaption(QStringLiteral("Od :"));
  dpDATA_OD->SetCtX(110);
  dpDATA_DO = PlaceControl<TLigDatePicker>(this, gbMain, "dpDATA_DO", 320, 44, 300, 21);
  dpDATA_DO->SetCaption(QStringLiteral("Do :"));
  dpDATA_DO->SetCtX(110);
  cmbDEGREE_MARK = combo("cmbDEGREE_MARK", "Ocena :", 8, 70, 0);
  cmbSTUDY_PLACE = combo("cmbSTUDY_PLACE", "Miejsce :", 320, 70, 200);
  cmbUNV_TXT = combo("cmbUNV_TXT", "Nazwa uczelni :", 8, 96, 100);
  cmbFAC_TXT = combo("cmbFAC_TXT", "Wydział II :", 320, 96, 100);
  cmbMJR_TXT = combo("cmbMJR_TXT", "Kierunek II :", 8, 122, 100);
  cmbTRANSF_BRANCH = combo("cmbTRANSF_BRANCH", "Filia :", 320, 122, 50);
  cmbTRANSF_FAC = combo("cmbTRANSF_FAC", "Wydział :", 8, 148, 50);
  cmbTRANSF_MJR = combo("cmbTRANSF_MJR", "Kierunek :", 320, 148, 50);
  cmbTRANSF_SPC = combo("cmbTRANSF_SPC", "Specjalność :", 8, 174, 50);
  cmbTRANSF_SEM = combo("cmbTRANSF_SEM", "Semestr :", 320, 174, 50);
  cmbTRANSF_SSYS = combo("cmbTRANSF_SSYS", "Tryb studiów :", 8, 200, 50);
  cmbTRANSF_YEAR = combo("cmbTRANSF_YEAR", "Rok :", 320, 200, 50);
  cmbTRANSF_STYP = combo("cmbTRANSF_STYP", "Rodzaj dyplomu :", 8, 226, 50);

  // This table is the single link between column names and controls. Preparing, showing,
  // validating and saving all walk it, so a new input field has to be added here as well as to
  // StudyCourseFields.
  FFields = {{L1("ORDINAL_NO"), eORDINAL_NO},         {L1("START_DATE"), dpDATA_OD},
             {L1("END_DATE"), dpDATA_DO},             {L1("DEGREE_MARK"), cmbDEGREE_MARK},
             {L1("STUDY_PLACE"), cmbSTUDY_PLACE},     {L1("UNV_TXT"), cmbUNV_TXT},
             {L1("FAC_TXT"), cmbFAC_TXT},             {L1("MJR_TXT"), cmbMJR_TXT},
             {L1("TRANSF_BRANCH"), cmbTRANSF_BRANCH}, {L1("TRANSF_YEAR"), cmbTRANSF_YEAR},
             {L1("TRANSF_SEM"), cmbTRANSF_SEM},       {L1("TRANSF_SSYS"), cmbTRANSF_SSYS},
             {L1("TRANSF_STYP"), cmbTRANSF_STYP},     {L1("TRANSF_FAC"), cmbTRANSF_FAC},
             {L1("TRANSF_MJR"), cmbTRANSF_MJR},       {L1("TRANSF_SPC"), cmbTRANSF_SPC},
             {L1("REASON_DIC"), cmbPRZYCZYNA},        {L1("NOTES_DIC"), cmbUWAGI}};
  for (const TFieldCtl& f : FFields) {
    // The hint names the field, by which validation finds its kind.
    f.Control->SetHint(f.Field);
    // The hint holds a column name that is not meant for the user, so it must not pop up as a
    // tooltip.
    f.Control->SetShowHint(false);
    f.Control->ValidationDefMsg = false;
    // The control is captured by value for each pass of the loop. Capturing the loop variable by
    // reference would leave the handler with a dangling reference once the loop is over.
    f.Control->OnValidate = [this, c = f.Control](TObject*, bool& ACorrect, QString&) {
      ACorrect = AnyFieldValidate(c);
    };
  }
  mPRZYCZYNA_TXT->SetHint(QStringLiteral("REASON_TXT"));
  mUWAGI_TXT->SetHint(QStringLiteral("NOTES_TXT"));
  // Choosing a list entry copies its text into the memo, where it can be edited further. With no
  // entry selected the index is -1 and the memo keeps its text, so clearing the combo does not
  // wipe what was typed.
  cmbPRZYCZYNA->OnChange = [this](TObject*) {
    if (cmbPRZYCZYNA->ItemIndex() >= 0) mPRZYCZYNA_TXT->SetText(cmbPRZYCZYNA->Text());
  };
  cmbUWAGI->OnChange = [this](TObject*) {
    if (cmbUWAGI->ItemIndex() >= 0) mUWAGI_TXT->SetText(cmbUWAGI->Text());
  };
  EndLoading();
  for (TLigDatePicker* d : {dpDATA_OD, dpDATA_DO}) {
    // Both pickers start at today's date with the time removed and may not be empty. In an edit,
    // ShowRowValues replaces these defaults with the dates the row holds.
    d->AllowNull = false;
    d->SetDateTime(DateOf(Now()));
  }
  // Adding is the default; a caller that edits must set WinType and StudyCourseID before
  // ReadFromTable.
  WinType = wtAdd;
}

TLigEdit* TfrmEwidencjaMonits::FieldControl(const QString& AField) const {
  // Ignores case and gives nullptr for a column without an input control, such as STUDENT_ID, so
  // the result has to be checked.
  for (const TFieldCtl& f : FFields)
    if (f.Field.compare(AField, Qt::CaseInsensitive) == 0) return f.Control;
  return nullptr;
}

TLigBitBtn* TfrmEwidencjaMonits::FieldButton(const QString& AField) const {
  // Holds only the buttons PrepareField created for teacher picking and result calculation; other
  // fields give nullptr.
  for (const auto& [field, button] : FButtons)
    if (field.compare(AField, Qt::CaseInsensitive) == 0) return button;
  return nullptr;
}

bool TfrmEwidencjaMonits::IsDiploma() const {
  // Codes 1, 25 and 26 count as diploma operations. The same three codes are written out in the
  // SQL conditions of ReadFromTable, PreSaveChecks and btnNextDiplomaNoClick, so a change here has
  // to be repeated there. Before a definition is loaded the answer is false.
  return FActionRec && IsCode(FActionRec->GetValue(QStringLiteral("CD")), {1, 25, 26});
}

// ------------------------------------------------------------- preparing

bool TfrmEwidencjaMonits::ReadFromTable(TDbRecord* AEwdRec) {
  // 1. The student.
  if (AEwdRec) {
    // A record passed in is only borrowed: it must outlive the window, and TriggerStudenci,
    // ChangeStudentKey and UpdateFinishDate write new values into it. Without one, the window
    // reads and owns a record of its own.
    FEwdRec = AEwdRec;
  } else {
    if (StudentAllFields.isEmpty()) TOOL_LoadStudentFieldLists();
    FOwnEwdRec = std::make_unique<TDbRecord>(QStringLiteral("E_STUDENTS"), StudentAllFields, wtEdit, true, QString());
    if (!FOwnEwdRec->ReadFromTable(QStringLiteral("ID=%1").arg(QuotedStr(StudentID.trimmed())), QString()))
      return false;
    // FEwdRec is the pointer used from here on, whichever way the record was obtained; FOwnEwdRec
    // only keeps the object alive.
    FEwdRec = FOwnEwdRec.get();
  }
  const TDbRecord& s = *FEwdRec;
  labStudentIdent->SetCaption(FormatStudentIdent(
      s.GetValue(QStringLiteral("NAME")), s.GetValue(QStringLiteral("FORENAME")), s.GetAsInteger(QStringLiteral("ALBUM")),
      s.GetAsInteger(QStringLiteral("DEGNO")), s.GetAsInteger(QStringLiteral("FAC")),
      s.GetAsInteger(QStringLiteral("BRANCH")), s.GetAsInteger(QStringLiteral("UNV"))));

  // 2. The definition.
  TTAEwdActionsDef& defs = *TPDictionary::GetPDicActionsDef();
  FActionRec = defs.ActionByCode(ActionCD);
  if (!FActionRec) return false;

  // 3. The study-course row; an existing diploma may be overwritten.
  FCrsRec = std::make_unique<TDbRecord>(QStringLiteral("E_STUDY_COURSE"), StudyCourseFields(), WinType, true, QString());
  if (IsDiploma() && WinType == wtAdd) {
    // Looks for a diploma operation the student already has and takes the first one by ID. With
    // none, id is empty, IsInteger fails and no question is asked.
    const QString id = FirstRow("ID01110002", QStringLiteral("ID"), QStringLiteral("E_STUDY_COURSE"),
                                QStringLiteral("STUDENT_ID=%1 and ACTION_CD in (1, 25, 26)")
                                    .arg(QuotedStr(StudentID.trimmed())),
                                QStringLiteral("ID"))
                           .value(0)
                           .trimmed();
    if (IsInteger(id) &&
        !MsgQuestion(QStringLiteral(
            "<b>UWAGA:</b> Student posiada już operację dyplomowania. Dodać nową operację dyplomowania?||||<bb><TAK></bb> "
            "- dodaje nową operację dyplomowania||<bb><NIE></bb> - nadpisz istniejącą operację dyplomowania"))) {
      // The answer No turns the add into an edit of the row found. Both members must change
      // together, because the edit branch below reads the row by StudyCourseID and FillAndSave
      // later updates that same row.
      WinType = wtEdit;
      StudyCourseID = id;
    }
  }
  // 4. Edit: the row to change.
  FCrsRec->SetSQLWriteType(WinType);
  if (WinType == wtEdit) {
    if (StudyCourseID.trimmed().isEmpty()) {
      MsgError(QStringLiteral("Nie określono wartości ID rekordu do edycji !!!"));
      return false;
    }
    if (!FCrsRec->ReadFromTable(QStringLiteral("ID=%1").arg(QuotedStr(StudyCourseID.trimmed())), QString()))
      return false;
  }
  // 5. The caption and the code lists; 6. the fields; 7. the memos.
  ReloadConfig();
  for (const TFieldCtl& f : FFields) PrepareField(f.Field, f.Control);
  PrepareMemo(QStringLiteral("REASON_TXT"), mPRZYCZYNA_TXT, labPrzyczyna);
  PrepareMemo(QStringLiteral("NOTES_TXT"), mUWAGI_TXT, labUwagi);
  if (!InvokedByTrigger) {
    mPRZYCZYNA_TXT->SetEnabled(FActionRec->FieldFill(QStringLiteral("REASON_TXT")) &&
                               !FActionRec->FieldAutoFill(QStringLiteral("REASON_TXT")));
  } else if (InvokedField.compare(QStringLiteral("NAME"), Qt::CaseInsensitive) == 0) {
    mPRZYCZYNA_TXT->SetText(InvokedValue);
    mPRZYCZYNA_TXT->SetEnabled(false);
  } else if (InvokedField.compare(QStringLiteral("PESEL"), Qt::CaseInsensitive) == 0) {
    // The combo is made read-only rather than disabled: FillAndSave takes values only from enabled
    // and visible combos, and a disabled one would be passed over.
    cmbSTUDY_PLACE->SetText(InvokedValue);
    cmbSTUDY_PLACE->SetReadOnly(true);
  }
  if (FillRequiredFields) {
    mPRZYCZYNA_TXT->SetRequired(FActionRec->FieldMonitRequired(QStringLiteral("REASON_TXT")));
    mUWAGI_TXT->SetRequired(FActionRec->FieldMonitRequired(QStringLiteral("NOTES_TXT")));
  }
  // 8. The row's values.
  if (WinType == wtEdit) ShowRowValues();
  // 9. The customers' own rules.
  CustomerRules();
  pDiplomaNo->SetVisible(IsDiploma());
  return true;
}

void TfrmEwidencjaMonits::ReloadConfig() {
  if (!FActionRec) return;
  SetCaption(QStringLiteral("Ewidencja: ") + FActionRec->GetValue(QStringLiteral("NME")));
  for (const char* f : ListedFields) {
    // The cast passes over a listed name whose control is missing or is not a combo, since
    // dynamic_cast of nullptr gives nullptr.
    if (auto* c = dynamic_cast<TLigComboBox*>(FieldControl(L1(f)))) FillComboList(c, L1(f));
  }
}

void TfrmEwidencjaMonits::FillComboList(TLigComboBox* ACombo, const QString& AField) {
  const QString list = FActionRec->FieldMonitList(AField).trimmed();
  if (list.isEmpty()) return;  // the design's items stay
  const bool required = FActionRec->FieldMonitRequired(AField);
  // The combo is emptied before the source is looked up. If LoadOtherDic then reports an unusable
  // dictionary, the list stays empty instead of showing entries from elsewhere.
  ACombo->Clear();
  const QString upper = list.toUpper();
  auto* majors = TPseudoDicLibrary::Instance().MajorsDictionary().get();
  QString ids, names;
  // The five names tested here are served by the majors dictionary as parallel lists of IDs and
  // names. Any other name is looked up by LoadOtherDic.
  if (upper == u"DIC_UNV") ids = majors->UnvIDs(WithZero, AllEntries), names = majors->UnvNames(WithZero, AllEntries);
  else if (upper == u"DIC_FAC") ids = majors->FacIDs(WithZero, AllEntries), names = majors->FacNames(WithZero, AllEntries);
  else if (upper == u"DIC_MJR") ids = majors->MjrIDs(WithZero, AllEntries), names = majors->MjrNames(WithZero, AllEntries);
  else if (upper == u"DIC_SPC") ids = majors->SpcIDs(WithZero, AllEntries), names = majors->SpcNames(WithZero, AllEntries);
  else if (upper == u"DIC_SPZ") ids = majors->SpzIDs(WithZero, AllEntries), names = majors->SpzNames(WithZero, AllEntries);
  else {
    LoadOtherDic(ACombo, list, required);
    ACombo->SetDropDownCount(std::min(12, std::max(1, ACombo->Items().Count())));
    ACombo->SetItemIndex(-1);
    return;
  }
  TOOL_FillCombo(ACombo, ids, names, -1);
  // Shows at least 1 and at most 12 rows: an empty list gives 1, 7 entries give 7, and 40 entries
  // give 12 with scrolling. The index is then cleared so that no entry counts as chosen until the
  // user or the stored row picks one.
  ACombo->SetDropDownCount(std::min(12, std::max(1, ACombo->Items().Count())));
  ACombo->SetItemIndex(-1);
}

void TfrmEwidencjaMonits::LoadOtherDic(TLigComboBox* ACombo, const QString& AName, bool ARequired) {
  const QString missing = QStringLiteral(
      "(TfrmEwidencjaMonits.ReloadConfig) Definicja operacji zawiera nazwę słownika, który nie istnieje w bazie "
      "[%1].||Skontaktuj się z administratorem!");
  // The name becomes a table name in SQL: nothing but a plain identifier.
  if (!IsPlainIdentifier(AName)) {
    MsgError(missing.arg(AName));
    return;
  }
  TGenericDicPtr generic = TDicManager::GetInstance().GetByName(AName);
  // A generic entry counts only if it has a real ID and is virtual. One that is not virtual falls
  // through to the typed dictionary and the table.
  if (generic && generic->Descriptor().ID != -1 && generic->Descriptor().IsVirtual) {
    // For a required field the zero entry is left out, so that "nothing" cannot be picked; an
    // optional field keeps it. Codes and names must be fetched with the same choice, or the two
    // lists would shift against each other by one entry.
    const QString codes = ARequired ? generic->GetFields(QStringLiteral("cd"), false)
                                    : generic->GetFieldsZero(QStringLiteral("cd"), false);
    const QString names = ARequired ? generic->GetFields(QStringLiteral("nme"), false)
                                    : generic->GetFieldsZero(QStringLiteral("nme"), false);
    TOOL_FillCombo(ACombo, codes, names, -1);
    return;
  }
  auto typed = TDicLibrary::Instance().GetDictionary(AName);
  // A placeholder does not count as a dictionary, so the name goes on to the table read below.
  if (typed && !typed->IsPlaceholder()) {
    const TZeroEntryFilter zero = ARequired ? WithoutZero : WithZero;
    const TArchivalEntryFilter arch = ARequired ? AllEntries : Actual;
    TOOL_FillCombo(ACombo, typed->IDs(zero, arch), typed->Names(zero, arch, false), -1);
    return;
  }
  // The last resort reads CD and NME straight from the table. For a required field the condition
  // on CD drops the zero entry, as the two sources above do in their own way.
  std::unique_ptr<TDbTable> t =
      SELECTToTable(QStringLiteral("ID01110001"), AName, QStringLiteral("CD,NME"),
                    ARequired ? QStringLiteral("CD > '0'") : QString(), QStringLiteral("CD"), tmSimple, 2);
  if (!t) {
    MsgError(missing.arg(AName));
    return;
  }
  t->First();
  // Columns are counted from 1 in the order of the select list, so 2 is NME, the text shown, and 1
  // is CD, the key. The key is trimmed because ShowRowValues looks entries up with a trimmed key.
  for (int r = 0; r < t->Count(); ++r, t->NextRow()) ACombo->AddItem(t->GetFieldCurRec(2), t->GetFieldCurRec(1).trimmed());
}

void TfrmEwidencjaMonits::PrepareField(const QString& AField, TLigEdit* AControl) {
  const TTAEwdActionRecord& d = *FActionRec;
  // Two flags of the definition steer everything below: fill means the user enters the value,
  // autoFill means FillAndSave takes it from elsewhere. When both are set, autoFill wins and the
  // control is disabled.
  const bool fill = d.FieldFill(AField), autoFill = d.FieldAutoFill(AField);
  QString caption;
  TFontStyles style = 0;
  SplitCaptionStyle(d.FieldMonitName(AField), caption, style);
  if (fill || !d.FieldVisible(AField)) {
    // A blank caption in the definition keeps the caption set in AfterConstruction, unless the
    // user is to fill the field; then the definition's text is used as it stands.
    if (!caption.trimmed().isEmpty() || fill) AControl->SetCaption(caption);
    TFont f = AControl->CaptionFont();
    f.SetStyle(style);
    AControl->SetCaptionFont(f);
  }
  // Enabled and visible together later decide whether FillAndSave reads the control. Automatic
  // fields are disabled here, so an empty control cannot overwrite the value taken from the
  // student.
  AControl->SetEnabled(fill && !autoFill);
  AControl->SetVisible(d.FieldVisible(AField) && (fill || autoFill));
  if (autoFill) AControl->SetText(QString());
  // A field is required only if the user can type in it. Requiring a disabled or automatic field
  // would leave the user with a check that cannot be met.
  const bool required = FillRequiredFields && d.FieldMonitRequired(AField) && fill && !autoFill;
  AControl->SetRequired(required);
  if (required) AControl->BringToFront();
  auto* combo = dynamic_cast<TLigComboBox*>(AControl);
  // The rest concerns combos only; the ordinal number and the two date pickers are finished here.
  if (!combo) return;
  const TLibMonitType type = d.FieldMonitType(AField);
  combo->SetMaxLength(MaxLengthOf(type));
  // mtComboBox permits list entries only, because its stored value is the entry's key and typed
  // text would have none. The other types store text, so they allow typing.
  if (type == mtComboBox) combo->SetStyle(csDropDownList);
  else combo->SetStyle(IsPlainEdit(type) ? csSimple : csDropDown);
  if (!d.FieldMonitList(AField).trimmed().isEmpty()) combo->SetItemIndex(-1);
  if (type == mtAverage) combo->SetDataType(edtFloatPositive);
  else if (type == mtCardinal1_6 || type == mtCardinal0_15 || type == mtCardinal) combo->SetDataType(edtCardinal);
  else combo->SetDataType(edtString);
  // Visibility was set a few lines above, so a hidden field gets no button. The button sits just
  // right of the combo and follows its enabled state: "..." picks a teacher and "=" calculates the
  // final result.
  if ((type == mtTeacherPickList || type == mtResultCalculate) && combo->Visible()) {
    combo->SetWidth(combo->CtX() + 206);
    auto* b = PlaceControl<TLigBitBtn>(this, combo->Parent(), ("btn" + AField.toLatin1()).constData(),
                                       combo->Left() + combo->Width() + 2, combo->Top() - 1, 24, 24);
    b->SetCaption(type == mtTeacherPickList ? QStringLiteral("...") : QStringLiteral("="));
    b->SetEnabled(combo->Enabled());
    if (type == mtTeacherPickList) b->OnClick = [this, combo](TObject*) { PickTeacher(combo); };
    else b->OnClick = [this](TObject*) { CalculateFinalResult(); };
    // Each pass through here creates a button and adds an entry. Running PrepareField twice for
    // such a field would place a second button over the first.
    FButtons.emplace_back(AField, b);
  }
  // Only a starting value: in an edit, ShowRowValues runs later and replaces it with the stored
  // text if the combo is enabled.
  if (caption.trimmed().compare(L1(CaptionPromotor), Qt::CaseInsensitive) == 0) combo->SetText(Promotor);
}

void TfrmEwidencjaMonits::PrepareMemo(const QString& AField, TLigMemo* AMemo, TLigLabel* ALabel) {
  const TTAEwdActionRecord& d = *FActionRec;
  const bool fill = d.FieldFill(AField), autoFill = d.FieldAutoFill(AField);
  QString caption;
  TFontStyles style = 0;
  SplitCaptionStyle(d.FieldMonitName(AField), caption, style);
  // Unlike PrepareField, this sets the label even when the caption in the definition is blank, and
  // it puts the style on the label because a memo has a separate TLigLabel.
  if (fill || !d.FieldVisible(AField)) {
    ALabel->SetCaption(caption);
    ALabel->Font().SetStyle(style);
  }
  const bool visible = d.FieldVisible(AField) && (fill || autoFill);
  AMemo->SetVisible(visible);
  ALabel->SetVisible(visible);
  AMemo->SetEnabled(fill && !autoFill);
}

void TfrmEwidencjaMonits::ShowRowValues() {
  const TDbRecord& r = *FCrsRec;
  for (const TFieldCtl& f : FFields) {
    TLigEdit* c = f.Control;
    // Disabled controls stay as PrepareField left them. Automatic fields are therefore not shown
    // with old values, which FillAndSave is about to fetch again.
    if (!c->Enabled()) continue;
    // The record can hold a marker for a database null, which must not reach the user as text.
    const QString v = IsNULL(r.GetValue(f.Field)) ? QString() : r.GetValue(f.Field);
    if (auto* d = dynamic_cast<TLigDatePicker*>(c)) {
      // The first ten characters are the date part: "2024-03-01 00:00:00" gives "2024-03-01". An
      // empty value leaves the picker's date alone.
      if (!v.trimmed().isEmpty()) d->SetIBDate(v.trimmed().left(10));
    } else if (auto* combo = dynamic_cast<TLigComboBox*>(c)) {
      // Must mirror the choice in FillAndSave: where a key is stored, the entry is selected by
      // key, otherwise the text is shown. REASON_DIC and NOTES_DIC hold keys whatever type the
      // definition gives them.
      const TLibMonitType type = FActionRec->FieldMonitType(f.Field);
      if (type == mtComboBox || f.Field == u"REASON_DIC" || f.Field == u"NOTES_DIC")
        combo->SelectItemByKey(v.trimmed());
      else if (type == mtAverage)
        combo->SetText(NumberOf(v) == 0 ? QString() : QString::number(NumberOf(v)));
      else
        combo->SetText(v);
    } else {
      c->SetText(v);
    }
  }
  // Both memos are filled even when disabled, unlike the controls in the loop above.
  const auto memo = [&](TLigMemo* AMemo, const char* AField) {
    const QString v = r.GetValue(L1(AField));
    AMemo->SetText(IsNULL(v) ? QString() : v);
  };
  memo(mPRZYCZYNA_TXT, "REASON_TXT");
  memo(mUWAGI_TXT, "NOTES_TXT");
}

void TfrmEwidencjaMonits::CustomerRules() {
  const int cd = FActionRec->GetValue(QStringLiteral("CD")).trimmed().toInt();
  // The reason memo holds the diploma number for this code. Read-only stops typing, while
  // btnNextDiplomaNoClick can still set the text from code.
  if (SchoolIsVariant1() && cd == 1) mPRZYCZYNA_TXT->SetReadOnly(true);
  if (!SchoolIsVariant2()) return;
  if (cd == 23 || cd == 24) {
    // The preset entry is chosen only when adding, so that an edit keeps the value the row was
    // stored with. The combos locked below are read-only, not disabled, and so are still saved.
    if (WinType == wtAdd) cmbMJR_TXT->SelectItemByKey(cd == 24 ? 3 : 20);
    for (TLigComboBox* c : {cmbTRANSF_SPC, cmbTRANSF_MJR, cmbUNV_TXT, cmbDEGREE_MARK, cmbTRANSF_BRANCH})
      c->SetReadOnly(true);
    // Code 24 leaves this combo open, so its preset can be changed there; for code 23 it is fixed.
    if (cd == 23) cmbMJR_TXT->SetReadOnly(true);
  }
  if (cd == 23 || cd == 24 || cd == 1 || cd == 25 || cd == 26)
    for (TLigComboBox* c : {cmbTRANSF_SSYS, cmbTRANSF_STYP, cmbTRANSF_FAC}) c->SetReadOnly(true);
  if (cd == 25 || cd == 26) {
    if (WinType == wtAdd) cmbUNV_TXT->SelectItemByKey(2);
    cmbFAC_TXT->SetReadOnly(true);
  }
}

// -------------------------------------------------------------- validation

bool TfrmEwidencjaMonits::AnyFieldValidate(TLigEdit* AControl) {
  if (!FActionRec) return true;
  const QString text = AControl->Text().trimmed();
  // Empty input is accepted here whatever the type. Whether a field may stay empty is decided by
  // the Required flag set in PrepareField.
  if (text.isEmpty()) return true;
  const QString field = AControl->Hint();
  const QString name = AControl->Caption();
  switch (FActionRec->FieldMonitType(field)) {
    case mtAverage: {
      // Only the text is checked, not changed. FillAndSave parses it again with the same rules for
      // comma and point.
      double v = 0;
      if (!ParseNumber(text, v)) {
        MsgWarning(QStringLiteral("W polu <bb>%1</bb> wpisano niepoprawną liczbę!").arg(name));
        return false;
      }
      const double lo = TASettings() ? TASettings()->MinMark : 0, hi = TASettings() ? TASettings()->MaxMark : 0;
      if (v < lo || v > hi) {
        MsgWarning(QStringLiteral("W polu <bb>%1</bb> należy wpisać ocenę z przedziału od %2 do %3 !")
                       .arg(name, QString::number(lo, 'f', 6), QString::number(hi, 'f', 6)));
        return false;
      }
      return true;
    }
    case mtCardinal1_6:
    case mtCardinal0_15: {
      // The two types share one check: mtCardinal1_6 accepts 1 to 6 and mtCardinal0_15 accepts 0
      // to 15. A fraction such as "2.5" fails toInt and is refused with the same message as a
      // number out of range.
      const bool six = FActionRec->FieldMonitType(field) == mtCardinal1_6;
      bool ok = false;
      const int v = text.toInt(&ok);
      if (!ok || v < (six ? 1 : 0) || v > (six ? 6 : 15)) {
        MsgWarning(QStringLiteral("W polu <bb>%1</bb> należy wpisać wartość z przedziału od %2.")
                       .arg(name, six ? QStringLiteral("1 do 6") : QStringLiteral("0 do 15")));
        return false;
      }
      return true;
    }
    default: return true;
  }
}

// ------------------------------------------------------------------ saving

bool TfrmEwidencjaMonits::btnZapiszClick() {
  // The steps run in this order because each relies on the one before: checks come before any
  // write, the course row is stored before the student is changed from it, and printing comes last
  // so that it shows saved values. A step that returns false keeps the window open.
  if (!FActionRec || !FCrsRec) return false;
  if (!ValidateAllControls(gbMain) || !ValidateAllControls(gbPrzyczyna) || !ValidateAllControls(gbUwagi))
    return false;
  if (!PreSaveChecks()) return false;
  if (!FillAndSave()) return false;
  // By now the course row is stored. If this fails, FillAndSave has already switched the window to
  // editing, so pressing Save again updates that row instead of inserting a second one.
  if (!TriggerStudenci()) return false;
  const QString code = FCrsRec->GetValue(QStringLiteral("ACTION_CD")).trimmed();
  // The code is read from the record, where FillAndSave has just put it trimmed, so a plain text
  // comparison is enough. Code 4 triggers both follow-up steps, 10 only the first and 12 only the
  // second.
  if (code == u"4" || code == u"10")
    TOOL_UnregisterAfterLeave(StudentID, code, FCrsRec->GetValue(QStringLiteral("START_DATE")),
                              FCrsRec->GetValue(QStringLiteral("END_DATE")));
  if (code == u"4" || code == u"12") UpdateFinishDate();
  PrintAfterSave();
  SetModalResult(mrOk);
  return true;
}

void TfrmEwidencjaMonits::btnAnulujClick() {
  // A reserved number is given back when the memo holds something other than the REASON_TXT in the
  // record; a number the record already carries is left reserved. FReservedNumber is set only by
  // btnNextDiplomaNoClick.
  if (SchoolIsVariant1() && !FReservedNumber.isEmpty() &&
      mPRZYCZYNA_TXT->Text().trimmed() != FCrsRec->GetValue(QStringLiteral("REASON_TXT")).trimmed())
    ClearNewDiplomaNumber(StudentID.toInt());
  SetModalResult(mrCancel);
}

bool TfrmEwidencjaMonits::PreSaveChecks() {
  const QString cd = FActionRec->GetValue(QStringLiteral("CD")).trimmed();
  if (cd == u"200") {
    // For code 200 the PESEL is entered in the STUDY_PLACE combo. A number that fails validation
    // is not refused outright: the user sees the reason and may save all the same.
    try {
      TPeselValidator::Validate(cmbSTUDY_PLACE->Text().trimmed());
    } catch (const std::exception& e) {
      if (!MsgQuestion(QStringLiteral("%1||Czy zapisać mimo tego?").arg(QString::fromUtf8(e.what())))) return false;
    } catch (...) {
      if (!MsgQuestion(QStringLiteral("||Czy zapisać mimo tego?"))) return false;
    }
  }
  if (IsDiploma() && !mPRZYCZYNA_TXT->Text().trimmed().isEmpty()) {
    // Control characters other than line breaks are removed, a tab for example, as they can come
    // in with pasted text and would make equal numbers look different. The cleaned text goes back
    // into the memo, so what is checked is also what gets saved.
    QString number;
    for (QChar c : mPRZYCZYNA_TXT->Text())
      if (c == u'\r' || c == u'\n' || !c.isNonCharacter() && c.category() != QChar::Other_Control) number += c;
    mPRZYCZYNA_TXT->SetText(number);
    // Looks for the same number on a diploma operation of another student, ignoring case on both
    // sides. The student's own rows are excluded, so that editing a diploma does not report its
    // own number.
    const QString otherId =
        FirstRow("ID01110003", QStringLiteral("STUDENT_ID"), QStringLiteral("E_STUDY_COURSE"),
                 QStringLiteral("ACTION_CD in (1,25,26) and STUDENT_ID <> %1 and Upper(REASON_TXT) = %2")
                     .arg(QuotedStr(StudentID.trimmed()), QuotedStr(number.trimmed().toUpper())))
            .value(0)
            .trimmed();
    if (IsInteger(otherId)) {
      // The bare ID serves as a fallback in the question when the other student's details cannot
      // be read.
      QString ident = otherId;
      if (QUICK_Select(QStringLiteral("NAME,FORENAME,ALBUM,DEGNO,FAC,BRANCH,UNV"), QStringLiteral("E_STUDENTS"),
                       QStringLiteral("ID=%1").arg(QuotedStr(otherId))))
        ident = FormatStudentIdent(QUICK_AsString(1), QUICK_AsString(2), QUICK_AsInteger(3), QUICK_AsInteger(4),
                                   QUICK_AsInteger(5), QUICK_AsInteger(6), QUICK_AsInteger(7));
      if (!MsgQuestion(QStringLiteral("UWAGA: Numer dyplomu ") + number.trimmed() +
                       QStringLiteral(" zajęty przez studenta:||") + ident +
                       QStringLiteral("||||Nadać ten numer albumu pomimo tego?")))
        return false;
    }
  }
  return true;
}

bool TfrmEwidencjaMonits::FillAndSave() {
  TDbRecord& r = *FCrsRec;
  TTAEwdActionRecord& d = *FActionRec;
  // Values the definition takes from the student's row.
  QStringList sources, targets;
  for (const QString& f : StudyCourseFields().split(u',')) {
    if (!d.FieldAutoFill(f) || !d.FieldByName(f)) continue;
    // AFTable and AFField say where an automatic value comes from. Only the student's table is
    // handled in this loop; automatic fields with another source table are passed over.
    const auto* ef = static_cast<const TTAEwdActionField*>(d.FieldByName(f));
    if (ef->AFTable.trimmed().compare(QStringLiteral("E_STUDENTS"), Qt::CaseInsensitive) != 0) continue;
    // The source names travel into SQL as names: plain identifiers only.
    if (!IsPlainIdentifier(ef->AFField)) {
      MsgError(QStringLiteral("(TfrmEwidencjaMonits.FillAndSave) Definicja operacji zawiera niepoprawne źródło pola "
                              "[%1].||Skontaktuj się z administratorem!")
                   .arg(ef->AFTable + u'.' + ef->AFField));
      continue;
    }
    targets << f;
    sources << ef->AFField.trimmed().toUpper();
  }
  if (!targets.isEmpty()) {
    // Two targets may share a source. With sources FAC, MJR, FAC the query asks for FAC and MJR
    // once each, and the values are then fetched by name, since positions in the query no longer
    // match those in targets.
    QStringList distinct = sources;
    distinct.removeDuplicates();
    if (QUICK_Select(distinct.join(u','), QStringLiteral("E_STUDENTS"),
                     QStringLiteral("ID=%1").arg(QuotedStr(StudentID.trimmed())))) {
      for (int i = 0; i < targets.size(); ++i) r.SetValue(targets[i], QUICK_AsStringByName(sources[i]));
    } else {
      // A failed read does not stop the save; the message warns that the stored row may be
      // incomplete.
      MsgError(QStringLiteral("(TfrmEwidencjaMonits.FillAndSave) Błąd pobierania danych studenta. Dane rekordu w toku "
                              "studiów mogą być niekompletne.||||Typ błędu: <i>%1</i>")
                   .arg(QStringLiteral("brak odpowiedzi serwera")));
    }
  }
  // Reads from the controls start here and follow one rule: a control that is disabled or hidden
  // contributes nothing, so the record keeps the value it was read with or was just given
  // automatically.
  if (dpDATA_OD->Enabled() && dpDATA_OD->Visible()) r.SetValue(QStringLiteral("START_DATE"), dpDATA_OD->IBDate());
  if (dpDATA_DO->Enabled() && dpDATA_DO->Visible()) r.SetValue(QStringLiteral("END_DATE"), dpDATA_DO->IBDate());
  for (const TFieldCtl& f : FFields) {
    auto* combo = dynamic_cast<TLigComboBox*>(f.Control);
    if (!combo || !combo->Enabled() || !combo->Visible()) continue;
    const TLibMonitType type = d.FieldMonitType(f.Field);
    if (type == mtComboBox || f.Field == u"REASON_DIC" || f.Field == u"NOTES_DIC") {
      // Stores the key of the chosen entry, not its text. With nothing chosen the field becomes
      // empty instead of taking a key from an invalid index.
      r.SetValue(f.Field, combo->ItemIndex() < 0 ? QString() : combo->SelectedKey());
    } else if (type == mtAverage) {
      // The mark is normalised before storing: "4,50" is written as "4.5". Zero and unreadable
      // text become empty, which matches ShowRowValues showing a zero mark as blank.
      const double v = NumberOf(combo->Text());
      r.SetValue(f.Field, v == 0 ? QString() : QString::number(v, 'g', 12));
    } else {
      const int max = combo->MaxLength();
      // The text is cut to the limit from MaxLengthOf, since text set from code or picked from a
      // list may be longer than typing would allow. A limit of 0 means the text is kept whole.
      r.SetValue(f.Field, max > 0 ? combo->Text().left(max) : combo->Text());
    }
  }
  if (eORDINAL_NO->Enabled() && eORDINAL_NO->Visible()) r.SetValue(QStringLiteral("ORDINAL_NO"), eORDINAL_NO->Text());
  if (mPRZYCZYNA_TXT->Visible() && mPRZYCZYNA_TXT->Enabled() && !IsBlank(mPRZYCZYNA_TXT->Text())) r.SetValue(QStringLiteral("REASON_TXT"), mPRZYCZYNA_TXT->Text().trimmed());
  if (mUWAGI_TXT->Visible() && mUWAGI_TXT->Enabled() && !IsBlank(mUWAGI_TXT->Text()))
    r.SetValue(QStringLiteral("NOTES_TXT"), mUWAGI_TXT->Text().trimmed());
  r.SetValue(QStringLiteral("ACTION_CD"), d.GetValue(QStringLiteral("CD")).trimmed());
  // A row nobody's list would show: the student it belongs to.
  if (r.GetValue(QStringLiteral("STUDENT_ID")).trimmed().isEmpty())
    r.SetValue(QStringLiteral("STUDENT_ID"), StudentID.trimmed());
  if (r.GetValue(QStringLiteral("CONTRIBUTED")).trimmed().isEmpty()) r.SetValue(QStringLiteral("CONTRIBUTED"), "0");
  // Empty values are left out of the statement below, so an empty mark could not replace a stored
  // one. Writing "0" makes the clearing reach the database, and "0" is shown as blank again for an
  // average.
  if (WinType == wtEdit && r.GetValue(QStringLiteral("DEGREE_MARK")).trimmed().isEmpty())
    r.SetValue(QStringLiteral("DEGREE_MARK"), "0");

  TUpdateInsertSQL sql;
  for (const QString& f : StudyCourseFields().split(u',')) {
    // The ID is not written as a column: an insert gets it back from the database, and an update
    // uses it in its condition.
    if (f == u"ID") continue;
    const QString v = r.GetValue(f);
    if (IsEmptyOrNULL(v.trimmed())) continue;
    sql.Put(f, v);
  }
  int id = 0;
  if (WinType == wtAdd) {
    id = sql.InsertReturningField(QStringLiteral("E_STUDY_COURSE"), QStringLiteral("ID"), tfWithFooter);
  } else {
    const QString rowId = StudyCourseID.trimmed();
    if (sql.Update(QStringLiteral("E_STUDY_COURSE"), QStringLiteral("ID=%1").arg(QuotedStr(rowId)), tfWithFooter))
      id = rowId.toInt();
  }
  // Insert and update both end in one test: a positive ID means success. On failure WinType and
  // StudyCourseID are unchanged, so the user can try the same operation again.
  if (id <= 0) return false;
  FRecordID = id;
  r.SetValue(QStringLiteral("ID"), QString::number(id));
  StudyCourseID = QString::number(id);
  WinType = wtEdit;  // a second save changes the row just written
  r.SetSQLWriteType(wtEdit);
  return true;
}

bool TfrmEwidencjaMonits::TriggerStudenci() {
  // Without permission to change the student there is nothing to do, and that counts as success so
  // that the save can finish.
  if (!ChangeStdRecord || !FEwdRec) return true;
  const TTAEwdActionRecord& d = *FActionRec;
  const QString fields = d.GetValue(QStringLiteral("MOD_ST_FIELD")), modes = d.GetValue(QStringLiteral("MOD_ST_MODE")),
                values = d.GetValue(QStringLiteral("MOD_ST_VALUE"));
  // The lists are usable only if all three are filled. If only some are, a normal call warns and
  // leaves the student alone, while an invoked one ignores them and applies just InvokedField.
  const bool listed = !fields.trimmed().isEmpty() && !modes.trimmed().isEmpty() && !values.trimmed().isEmpty();
  const bool anyList = !fields.trimmed().isEmpty() || !modes.trimmed().isEmpty() || !values.trimmed().isEmpty();
  if (!listed && !InvokedByTrigger) {
    if (anyList) MsgWarning(QString::fromUtf8(DefinitionFaultText));
    return true;
  }
  const TStudentChanges ch = BuildStudentChanges(listed ? fields : QString(), listed ? modes : QString(),
                                                 listed ? values : QString(), *FCrsRec, *FEwdRec, InvokedByTrigger,
                                                 InvokedField, InvokedValue);
  if (ch.DefinitionFault) {
    // The row stays; the student's record is not touched.
    MsgWarning(QString::fromUtf8(DefinitionFaultText));
    return true;
  }
  for (int i = 0; i < ch.Fields.size(); ++i) {
    const QString& f = ch.Fields[i];
    // The key parts are left out here because ChangeStudentKey sets them itself, and only after
    // the server has accepted the new key.
    if (f == u"UNV" || f == u"ALBUM" || f == u"DEGNO") continue;
    if (TTADBField* field = FEwdRec->FieldByName(f)) {
      field->SetEachValue(ch.Values[i]);
      field->SetModified(false);
    }
  }
  // The key first: a declined or failed change leaves the fields as well.
  if (!ch.NewUnv.isEmpty() || !ch.NewAlbum.isEmpty() || !ch.NewDegNo.isEmpty()) {
    // The server needs the whole key, so a part without a new value is filled with the current
    // one. If only ALBUM changes, UNV and DEGNO are passed as they are.
    const QString unv = ch.NewUnv.isEmpty() ? Unv.trimmed() : ch.NewUnv;
    const QString album = ch.NewAlbum.isEmpty() ? Album.trimmed() : ch.NewAlbum;
    const QString degno = ch.NewDegNo.isEmpty() ? DegNo.trimmed() : ch.NewDegNo;
    // UNV is often listed with its present value, because BuildStudentChanges adds it along with a
    // new major. Comparing first spares the user the question about a key change that would change
    // nothing.
    if (unv != Unv.trimmed() || album != Album.trimmed() || degno != DegNo.trimmed()) {
      // The return value is true although the student was not changed: the course row is already
      // stored, and the window should close as after a normal save.
      if (!ChangeStudentKey(unv, album, degno)) return true;
    }
  }
  // Drops the leading ", " that BuildStudentChanges puts before each assignment; mid on an empty
  // string stays empty.
  const QString set = ch.Set.mid(2);
  if (set.isEmpty()) return true;
  // Looks for the student under the key held now, which ChangeStudentKey has already replaced with
  // the new one if it ran. The update itself goes by ID, which a key change does not alter here.
  if (!TOOL_KeyExists(Unv.trimmed(), Album.trimmed(), DegNo.trimmed())) return true;
  return UPDATE(QStringLiteral("E_STUDENTS"), set, QStringLiteral("ID=%1").arg(QuotedStr(StudentID.trimmed())), true);
}

bool TfrmEwidencjaMonits::ChangeStudentKey(const QString& ANewUnv, const QString& ANewAlbum, const QString& ANewDegNo) {
  // Asked before anything is sent, as the operation can take minutes. Declining gives false, and
  // TriggerStudenci then skips the remaining student fields too.
  if (!MsgQuestion(QStringLiteral("Zażądano zmiany jednego z pól kluczowych (uczelnia, nr albumu, nr fakultetu)!||"
                                  "Operacja może potrwać nawet kilka minut. Czy kontynuować?")))
    return false;
  // A typed key part goes to the server only as a whole number.
  for (const QString& part : {ANewUnv, ANewAlbum, ANewDegNo}) {
    if (!IsInteger(part)) {
      MsgWarning(QStringLiteral("Nowa wartość pola kluczowego <b>%1</b> nie jest liczbą całkowitą.||Dane studenta "
                                "nie zostały zmienione.")
                     .arg(part.toHtmlEscaped()));
      return false;
    }
  }
  // Old and new keys are joined in the same order, UNV, ALBUM, DEGNO, with the same separator.
  // Values 1, 500 and 0 give "1{$}500{$}0".
  const QString oldKey = QStringList{Unv.trimmed(), Album.trimmed(), DegNo.trimmed()}.join(QStringLiteral("{$}"));
  const QString newKey = QStringList{ANewUnv, ANewAlbum, ANewDegNo}.join(QStringLiteral("{$}"));
  QString reply;
  if (SQLChangeCode(QStringLiteral("E_STUDENTS"), oldKey, newKey, reply) < 0) {
    MsgError(QStringLiteral("Operacja zmiany kodu nie powiodła się!"));
    return false;
  }
  // From here on the window must work with the new key. The members, the record's own key
  // condition, its three fields and the derived IDKEY are all renewed together; leaving one out
  // would make later steps look for the student under the old key.
  Unv = ANewUnv;
  Album = ANewAlbum;
  DegNo = ANewDegNo;
  FEwdRec->SetKey(QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3")
                      .arg(QuotedStr(Unv), QuotedStr(Album), QuotedStr(DegNo)));
  for (const auto& [name, value] : {std::pair{L1("UNV"), Unv}, {L1("ALBUM"), Album}, {L1("DEGNO"), DegNo}})
    if (TTADBField* f = FEwdRec->FieldByName(name)) f->SetEachValue(value);
  QString idKey;
  TOOL_MakeIdKey(Unv, Album, DegNo, idKey);
  if (TTADBField* f = FEwdRec->FieldByName(QStringLiteral("IDKEY"))) f->SetEachValue(idKey);
  return true;
}

QString TfrmEwidencjaMonits::DeletionDate() const {
  TTAEwdActionsDef& defs = *TPDictionary::GetPDicActionsDef();
  bool known = false;
  // Establishes first that a definition for code 4 exists, because the lines below use the pointer
  // from ActionByCode without a test. Without such a definition today's date is taken.
  for (int i = 0; i < defs.Count(); ++i)
    if (defs.Record(i)->GetValue(QStringLiteral("CD")).trimmed() == u"4") known = true;
  if (!known) return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  const TTAEwdActionRecord* four = defs.ActionByCode(4);
  // The definition can use either date field for the leaving date. If it captions START_DATE as
  // "Data", the first picker is read, otherwise the second.
  const bool fromStart = four->FieldMonitName(QStringLiteral("START_DATE")).trimmed().compare(
                             QStringLiteral("Data"), Qt::CaseInsensitive) == 0;
  return (fromStart ? dpDATA_OD : dpDATA_DO)->IBDate();
}

void TfrmEwidencjaMonits::UpdateFinishDate() {
  const bool removal = FCrsRec->GetValue(QStringLiteral("ACTION_CD")).trimmed() == u"4";
  // Called only for codes 4 and 12: 4 sets the finish date and 12 clears it. An empty date also
  // leads to NULL, as an empty string is not a date.
  const QString date = removal ? DeletionDate() : QString();
  const QString set = removal && !date.isEmpty() ? QStringLiteral("FINISH_DATE=%1").arg(QuotedStr(date))
                                                 : QStringLiteral("FINISH_DATE=NULL");
  if (!UPDATE(QStringLiteral("E_STUDENTS"), set, QStringLiteral("ID=%1").arg(QuotedStr(StudentID.trimmed())), true))
    MsgError(QStringLiteral("Błąd aktualizaji daty zakończenia studiów w tabeli E_STUDENTS."));
  else if (TTADBField* f = FEwdRec ? FEwdRec->FieldByName(QStringLiteral("FINISH_DATE")) : nullptr)
    f->SetEachValue(removal ? date : QStringLiteral("NULL"));
}

void TfrmEwidencjaMonits::PrintAfterSave() {
  const QString templates = FActionRec->GetValue(QStringLiteral("PRINT_TEMPLATES")).trimmed();
  // Printing needs both a template in the definition and the caller's consent through
  // ShowReportWnd.
  if (templates.isEmpty() || !ShowReportWnd) return;
  const QString group = QStringLiteral("VARGRP_EWD_ACTION");
  TVariableCUBE& cube = VariableCUBE();
  // The variables live in a shared store, so they are removed on every way out, including an
  // exception during printing. Otherwise a later printout could pick up this student's values.
  auto cleanup = qScopeGuard([&cube, &group] { cube.RemoveVariablesInGroup(group); });
  const QString studentFields = QStringLiteral(
      "ALBUM,DEGNO,NAME,FORENAME,UNV,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,SEMNO,ID,CREATE_USER,CREATE_TIME,"
      "CHANGE_USER,CHANGE_TIME");
  for (const QString& f : studentFields.split(u','))
    if (FEwdRec->FieldByName(f)) cube.AddVariableString(f, FEwdRec->GetValue(f), group);
  for (const QString& f : StudyCourseFields().split(u',')) {
    QString v = FCrsRec->GetValue(f);
    if (IsNULL(v)) v.clear();
    // The suffix is nine characters long with its leading space, so a midnight timestamp prints as
    // a bare date. A value with another time of day is left whole.
    if (v.endsWith(QLatin1String(" 00:00:00"))) v.chop(9);
    // These four hold codes, so an empty one is passed as "0", the code of the zero entry, instead
    // of as empty text.
    if (v.trimmed().isEmpty() && (f == u"NOTES_DIC" || f == u"REASON_DIC" || f == u"TRANSF_SSYS" || f == u"TRANSF_STYP"))
      v = QStringLiteral("0");
    cube.AddVariableString(f, v, group);
  }
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("1"), templates, 2);
}

// ------------------------------------------------------------ the buttons

void TfrmEwidencjaMonits::btnNextDiplomaNoClick() {
  if (SchoolIsVariant1()) {
    // In this variant the number comes from a central reservation. It is remembered so that
    // btnAnulujClick can give it back; an empty reply leaves the memo alone.
    FReservedNumber = GetNewDiplomaNumber(StudentID.toInt());
    if (!FReservedNumber.isEmpty()) mPRZYCZYNA_TXT->SetText(FReservedNumber);
    return;
  }
  const QString where = QStringLiteral("ACTION_CD in (1,25,26) and REASON_TXT is not null and REASON_TXT <> ''");
  // Reads the diploma number with the newest value in the given time column. Rows without that
  // time are excluded, and ID settles rows with equal times. An empty number clears the time as
  // well, so that the comparison below ignores this result.
  const auto latest = [&where](const char* AColumn, QString& ANumber, QString& ATime) {
    const QStringList row = FirstRow("ID01110004", QStringLiteral("REASON_TXT,%1").arg(L1(AColumn)),
                                     QStringLiteral("E_STUDY_COURSE"),
                                     where + QStringLiteral(" and %1 is not null").arg(L1(AColumn)),
                                     QStringLiteral("%1 desc, ID desc").arg(L1(AColumn)));
    ANumber = row.value(0).trimmed();
    ATime = row.value(1).trimmed();
    if (ANumber.isEmpty()) ATime.clear();
  };
  QString created, createdAt, changed, changedAt;
  // Creation and change times are read separately because a number may have been entered in a new
  // row or corrected in an old one. The later of the two supplies the number to count on from; the
  // times are compared as text.
  latest("CREATE_TIME", created, createdAt);
  latest("CHANGE_TIME", changed, changedAt);
  QString last;
  if (!createdAt.isEmpty() && (changedAt.isEmpty() || createdAt > changedAt)) last = created;
  else if (!changedAt.isEmpty() && (createdAt.isEmpty() || changedAt > createdAt)) last = changed;
  if (last.isEmpty()) return;  // none saved yet, or equal times
  QString next;
  // The number is only proposed in the memo, not reserved. PreSaveChecks still asks whether
  // another student has it before the row is saved.
  if (!NextDiplomaNumber(last, next)) {
    MsgWarning(QStringLiteral("Nie udało się wygenerować następnego numeru albumu z powodu złego formatu poprzedniego "
                              "numeru: <b>") +
               last + QStringLiteral("</b>"));
    return;
  }
  mPRZYCZYNA_TXT->SetText(next);
}

void TfrmEwidencjaMonits::btnUwagiFullScreenClick() {
  FFullScreen = !FFullScreen;
  gbMain->SetVisible(!FFullScreen);
  gbPrzyczyna->SetVisible(!FFullScreen);
  // With the other two boxes hidden, the remarks box takes the whole space between header and
  // buttons. Returning to bottom alignment does not bring back its old height, so that is set
  // explicitly.
  gbUwagi->SetAlign(FFullScreen ? alClient : alBottom);
  if (!FFullScreen) gbUwagi->SetHeight(110);
}

void TfrmEwidencjaMonits::CalculateFinalResult() {
  const double mark = (NumberOf(cmbTRANSF_YEAR->Text()) + NumberOf(cmbTRANSF_SEM->Text())) / 2;
  // The weights 0.5, 0.25, 0.1 and 0.15 add up to 1, so the result stays on the scale of the
  // marks. With 4 in TRANSF_MJR, a mean of 4.5, and 5 in both FAC_TXT and TRANSF_BRANCH, it is 2 +
  // 1.125 + 0.5 + 0.75 = 4.375. Empty or unreadable fields count as 0 and pull it down.
  const double result = NumberOf(cmbTRANSF_MJR->Text()) * 0.5 + mark * 0.25 + NumberOf(cmbFAC_TXT->Text()) * 0.1 +
                        NumberOf(cmbTRANSF_BRANCH->Text()) * 0.15;
  constexpr double eps = 0.001;
  // Up to 3.69 gives 3, above 4.49 gives 5 and anything between gives 4, so 4.375 gives 4. The
  // small tolerance keeps a value on a bound in the lower grade despite binary rounding.
  const double grade = result <= 3.69 + eps ? 3 : (result > 4.49 + eps ? 5 : 4);
  cmbDEGREE_MARK->SetText(TwoDecimals(mark));
  cmbTRANSF_MJR->SetText(TwoDecimals(result));
  cmbTRANSF_SPC->SetText(TwoDecimals(grade));
}

void TfrmEwidencjaMonits::PickTeacher(TLigComboBox* ACombo) {
  QString code;
  // The choice is made by a hook that is installed elsewhere. Without one, or when it returns
  // false, the combo keeps its text.
  if (!OperationTeacherPickHook || !OperationTeacherPickHook(this, code)) return;
  QString text;
  ACombo->SetText(TOOL_GetFinObjectFullName(QStringLiteral("2"), code, QStringLiteral("$DEGREE $NAME $FORENAME ($CODE)"),
                                            text));
}

// --------------------------------------------------------------- opener

void EditStudyCourseOperation(TLigGrid* AGrid) {
  if (!AGrid) return;
  const QString code = AGrid->GetCurrentRowCell(QStringLiteral("ACTION_CD")).trimmed();
  bool ok = false;
  const int cd = code.toInt(&ok);
  // A row without a numeric action code, such as an empty grid would give, cannot be matched to a
  // definition, so no window is opened.
  if (!ok) return;
  auto* w = Make<TfrmEwidencjaMonits>(nullptr);
  // Frees the window on every way out, also when ReadFromTable fails and it is never shown.
  auto free = qScopeGuard([w] { w->Free(); });
  w->WinType = wtEdit;
  w->ActionCD = cd;
  w->StudyCourseID = AGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  w->StudentID = AGrid->GetCurrentRowCell(QStringLiteral("STUDENT_ID")).trimmed();
  w->Unv = AGrid->GetCurrentRowCell(QStringLiteral("UNV")).trimmed();
  w->Album = AGrid->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed();
  w->DegNo = AGrid->GetCurrentRowCell(QStringLiteral("DEGNO")).trimmed();
  // Editing from the grid changes the course row without applying the definition's changes to the
  // student, without printing and without enforcing required fields. The follow-up for codes 4, 10
  // and 12 in btnZapiszClick does not depend on these flags and still runs.
  w->InvokedByTrigger = w->ChangeStdRecord = w->ShowReportWnd = w->FillRequiredFields = false;
  // With nullptr the window reads the student itself by StudentID. The grid is reloaded only after
  // a completed save, since cancelling leaves its rows as they were.
  if (w->ReadFromTable(nullptr) && w->ShowModal() == mrOk) AGrid->Refresh();
}
