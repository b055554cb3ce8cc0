/*
 * Holds the fixed catalogue of columns a student export can contain and the helpers that read and
 * write the stored choice of them. A field is known by its row number alone: EwdExportField
 * returns the catalogue row, while EwdConfigDescription and EwdConfigColumn answer for the same
 * number with a few texts of their own before falling back on it. The stored choice travels as one
 * comma text, which EwdExportItems splits into items and SplitEwdExportItem divides into flag and
 * mode; EwdExportText puts the items together again. Apart from the catalogue, built once and
 * never changed, the functions share no state.
 */
#include "students/exchange/taEwdExportFields.h"

#include <array>

#include "platform/core/Classes.h"

// The name under which the choice of columns is configured. Values already stored under it would
// no longer be found if the text changed.
const QString EwdExcelExpFldsSetting = QStringLiteral("EWD_EXCEL_EXP_FLDS");

namespace {

// The position of a row is its identity: the switches below name rows by number, for example 52
// for SS.NAME and 99 for D.NME. A row inserted or removed in the middle shifts those after it and
// attaches the special texts to the wrong fields, so new rows belong at the end, together with a
// higher EwdExportFieldCount.
const std::array<TEwdExportField, EwdExportFieldCount>& Catalogue() {
  // Built on the first call and kept until the program ends, which is why references to its rows
  // can be handed out. The values of a row are the column expression, the header and the
  // dictionary name, empty where the value is not coded. A prefix such as S, SS, D or T is a table
  // alias that the query using the expression must define. Too many rows would not compile, but
  // too few would leave empty ones at the end without a message.
  static const std::array<TEwdExportField, EwdExportFieldCount> rows = {{
    {QStringLiteral("S.ID"), QStringLiteral("ID"), QStringLiteral("")},
    {QStringLiteral("S.REC_KIND"), QStringLiteral("Rodzaj rekordu"), QStringLiteral("")},
    {QStringLiteral("S.ALBUM"), QStringLiteral("Albumu"), QStringLiteral("")},
    {QStringLiteral("S.DEGNO"), QStringLiteral("Fakultet"), QStringLiteral("")},
    {QStringLiteral("S.UNV"), QStringLiteral("Uczelnia"), QStringLiteral("UNV")},
    {QStringLiteral("S.BRANCH"), QStringLiteral("Filia"), QStringLiteral("DIC_BRANCH")},
    {QStringLiteral("S.FAC"), QStringLiteral("Wydział"), QStringLiteral("FAC")},
    {QStringLiteral("S.MJR"), QStringLiteral("Kierunek"), QStringLiteral("MJR")},
    {QStringLiteral("S.SPC"), QStringLiteral("Specjalność"), QStringLiteral("SPC")},
    {QStringLiteral("S.SPZ"), QStringLiteral("Specjalizacja"), QStringLiteral("SPZ")},
    {QStringLiteral("S.SSYS"), QStringLiteral("System st."), QStringLiteral("DIC_SSYS")},
    {QStringLiteral("S.STYP"), QStringLiteral("Typ st."), QStringLiteral("DIC_STYP")},
    {QStringLiteral("S.YEARNO"), QStringLiteral("Rok st."), QStringLiteral("")},
    {QStringLiteral("S.SEMNO"), QStringLiteral("Semestr st."), QStringLiteral("")},
    {QStringLiteral("S.IDKEY"), QStringLiteral("Klucz ident."), QStringLiteral("")},
    {QStringLiteral("S.FINNO"), QStringLiteral("Nr księgowy"), QStringLiteral("")},
    {QStringLiteral("INCOME"), QStringLiteral("Dochód"), QStringLiteral("")},
    {QStringLiteral("S.NAME"), QStringLiteral("Nazwisko"), QStringLiteral("")},
    {QStringLiteral("S.FORENAME"), QStringLiteral("Imię"), QStringLiteral("")},
    {QStringLiteral("S.FORENAME2"), QStringLiteral("Drugie imię"), QStringLiteral("")},
    {QStringLiteral("MOTHER_FNAME"), QStringLiteral("Imię matki"), QStringLiteral("")},
    {QStringLiteral("FATHER_FNAME"), QStringLiteral("Imię ojca"), QStringLiteral("")},
    {QStringLiteral("PREV_NAME"), QStringLiteral("Pop. nazwisko"), QStringLiteral("")},
    {QStringLiteral("S.PESEL"), QStringLiteral("PESEL"), QStringLiteral("")},
    {QStringLiteral("S.NIP"), QStringLiteral("NIP"), QStringLiteral("")},
    {QStringLiteral("BIRTH_DATE"), QStringLiteral("Data ur."), QStringLiteral("")},
    {QStringLiteral("BIRTH_PLACE"), QStringLiteral("Miejsce ur."), QStringLiteral("")},
    {QStringLiteral("SEX"), QStringLiteral("Płeć"), QStringLiteral("")},
    {QStringLiteral("PA_PLACE"), QStringLiteral("Adres stały: miejscowość"), QStringLiteral("")},
    {QStringLiteral("PA_ZIP"), QStringLiteral("AS.: kod poczt."), QStringLiteral("")},
    {QStringLiteral("PA_STREET"), QStringLiteral("AS.: ulica"), QStringLiteral("")},
    {QStringLiteral("PA_PHONE_NO"), QStringLiteral("AS.: nr tel."), QStringLiteral("")},
    {QStringLiteral("PA_CITIZEN_PL"), QStringLiteral("Obywatel PL"), QStringLiteral("")},
    {QStringLiteral("PA_COMMUTING"), QStringLiteral("Zamiejscowy"), QStringLiteral("")},
    {QStringLiteral("PA_COUNTRY"), QStringLiteral("AS.: kraj"), QStringLiteral("")},
    {QStringLiteral("USE_PA"), QStringLiteral("Użyć adr. stałego"), QStringLiteral("")},
    {QStringLiteral("TA_PLACE"), QStringLiteral("Adres tymczasowy: miejscowość"), QStringLiteral("")},
    {QStringLiteral("TA_ZIP"), QStringLiteral("AT.: kod poczt."), QStringLiteral("")},
    {QStringLiteral("TA_STREET"), QStringLiteral("AT.: ulica"), QStringLiteral("")},
    {QStringLiteral("TA_PHONE_NO"), QStringLiteral("AT.: nr tel."), QStringLiteral("")},
    {QStringLiteral("MS_RELATION"), QStringLiteral("Służba wojskowa: stosunek"), QStringLiteral("DIC_MSRELATION")},
    {QStringLiteral("MS_NO"), QStringLiteral("SW.: nr książeczki wojsk."), QStringLiteral("")},
    {QStringLiteral("MS_DATE"), QStringLiteral("SW.: data wydania"), QStringLiteral("")},
    {QStringLiteral("MS_WKU_PLACE"), QStringLiteral("SW.: WKU"), QStringLiteral("")},
    {QStringLiteral("MS_WKU_STA"), QStringLiteral("SW.: Miasto"), QStringLiteral("")},
    {QStringLiteral("MS_CATEGORY"), QStringLiteral("SW.: kat. zdr."), QStringLiteral("DIC_MSCATEGORY")},
    {QStringLiteral("MS_RANK"), QStringLiteral("SW.: stopień"), QStringLiteral("DIC_MSRANK")},
    {QStringLiteral("MS_SPECIAL_NO"), QStringLiteral("SW.: specjalność"), QStringLiteral("")},
    {QStringLiteral("MS_MOBILIZATION"), QStringLiteral("SW.: przydział mob."), QStringLiteral("")},
    {QStringLiteral("SS.SS_TYPE"), QStringLiteral("Szkoła średnia: typ"), QStringLiteral("DIC_SSTYPE")},
    {QStringLiteral("SS_ENDYEAR"), QStringLiteral("SŚ.: rok ukończenia"), QStringLiteral("")},
    {QStringLiteral("SS_REGON"), QStringLiteral("SŚ.: REGON"), QStringLiteral("")},
    {QStringLiteral("SS.NAME"), QStringLiteral("SŚ.: nazwa"), QStringLiteral("")},
    {QStringLiteral("SS.PLACE"), QStringLiteral("SŚ.: miejscowość"), QStringLiteral("")},
    {QStringLiteral("SS.ZIP"), QStringLiteral("SŚ.: kod poczt."), QStringLiteral("")},
    {QStringLiteral("SS.ADDRESS"), QStringLiteral("SŚ.: ulica"), QStringLiteral("")},
    {QStringLiteral("SS.PROFILE"), QStringLiteral("SŚ.: profil"), QStringLiteral("")},
    {QStringLiteral("GCSE_NO"), QStringLiteral("Świadectwo mauralne: nr"), QStringLiteral("")},
    {QStringLiteral("GCSE_DATE"), QStringLiteral("ŚM.: data"), QStringLiteral("")},
    {QStringLiteral("PREV_STUDY"), QStringLiteral("Studiował poprzednio"), QStringLiteral("")},
    {QStringLiteral("PREV_ALBUM"), QStringLiteral("Pop. nr albumu"), QStringLiteral("")},
    {QStringLiteral("S.STATUS"), QStringLiteral("Status"), QStringLiteral("DIC_STDSTATUS")},
    {QStringLiteral("S.START_DATE"), QStringLiteral("Data rozp. st."), QStringLiteral("")},
    {QStringLiteral("FINISH_DATE"), QStringLiteral("Data ukończ. st."), QStringLiteral("")},
    {QStringLiteral("IMMATR_YEAR"), QStringLiteral("Rok Immatrykulacji"), QStringLiteral("")},
    {QStringLiteral("EDUCATION"), QStringLiteral("Wykształcenie"), QStringLiteral("DIC_EDUCATION")},
    {QStringLiteral("PROF_TITLE"), QStringLiteral("Tytuł zawodowy"), QStringLiteral("DIC_PROFTITLE")},
    {QStringLiteral("PROF_TITLE_TXT"), QStringLiteral("Tytuł zawodowy - opis"), QStringLiteral("")},
    {QStringLiteral("PROFESSION"), QStringLiteral("Zawód"), QStringLiteral("")},
    {QStringLiteral("DORM"), QStringLiteral("Akademik"), QStringLiteral("")},
    {QStringLiteral("DORM_CD"), QStringLiteral("Akademik: przydział"), QStringLiteral("DIC_DORMITORY")},
    {QStringLiteral("MEAN_STIP"), QStringLiteral("Średnia styp."), QStringLiteral("")},
    {QStringLiteral("MEAN_DID"), QStringLiteral("Średnia dyd."), QStringLiteral("")},
    {QStringLiteral("REM"), QStringLiteral("Uwagi"), QStringLiteral("")},
    {QStringLiteral("TD_GCSE"), QStringLiteral("Oddane dokumenty: świadectwo mat."), QStringLiteral("")},
    {QStringLiteral("TD_UNIV_DEGREE"), QStringLiteral("O.D.: dyplom uk. studiów"), QStringLiteral("")},
    {QStringLiteral("TD_QUESTIONNAIRE"), QStringLiteral("O.D.: kwestionariusz"), QStringLiteral("")},
    {QStringLiteral("TD_CONTRACT"), QStringLiteral("O.D.: umowa"), QStringLiteral("")},
    {QStringLiteral("TD_EXAMINATION"), QStringLiteral("O.D.: badania lek."), QStringLiteral("")},
    {QStringLiteral("TD_PHOTOS"), QStringLiteral("O.D.: zdjęcia"), QStringLiteral("")},
    {QStringLiteral("TD_PMENT_RECEIPT"), QStringLiteral("O.D.: dowód wpłaty"), QStringLiteral("")},
    {QStringLiteral("TD_INTERVIEW"), QStringLiteral("O.D.: rozmowa kwal."), QStringLiteral("")},
    {QStringLiteral("TD_APPLICATION"), QStringLiteral("O.D.: podanie"), QStringLiteral("")},
    {QStringLiteral("TD_PERSONAL_DATA"), QStringLiteral("O.D.: wypis danych osob."), QStringLiteral("")},
    {QStringLiteral("TD_KW"), QStringLiteral("O.D.: ks. wojskowa"), QStringLiteral("")},
    {QStringLiteral("ID_CARD_NO"), QStringLiteral("Dowód osob.: nr"), QStringLiteral("")},
    {QStringLiteral("ID_CARD_ISSUED"), QStringLiteral("DO.: wydany przez"), QStringLiteral("")},
    {QStringLiteral("AUDITING_STUDENT"), QStringLiteral("Wolny słuchacz"), QStringLiteral("")},
    {QStringLiteral("S.EMAIL"), QStringLiteral("E-mail"), QStringLiteral("")},
    {QStringLiteral("S.PA_PROVINCE"), QStringLiteral("Województwo"), QStringLiteral("DIC_PROVINCE")},
    {QStringLiteral("S.PA_POWIAT"), QStringLiteral("Powiat"), QStringLiteral("DIC_POWIAT")},
    {QStringLiteral("S.PA_COMMUNE"), QStringLiteral("Gmina"), QStringLiteral("")},
    {QStringLiteral("ILLS_TREASURY"), QStringLiteral("Kasa chorych"), QStringLiteral("DIC_ILLSTREASURY")},
    {QStringLiteral("TOWN"), QStringLiteral("Miasto"), QStringLiteral("")},
    {QStringLiteral("POST_OFFICE"), QStringLiteral("Poczta"), QStringLiteral("")},
    {QStringLiteral("DISTANCE"), QStringLiteral("Odległość od miejsca zamieszk."), QStringLiteral("DIC_DISTANCE")},
    {QStringLiteral("TD_INCOME_APPLICATION"), QStringLiteral("Złożony wniosek o stypendium socjalne"), QStringLiteral("")},
    {QStringLiteral("S.FRM_CD"), QStringLiteral("Kod ramówki"), QStringLiteral("")},
    {QStringLiteral("S.PROMOTOR"), QStringLiteral("Promotor"), QStringLiteral("")},
    {QStringLiteral("D.NME"), QStringLiteral("Stopień promotora"), QStringLiteral("")},
    {QStringLiteral("T.FORENAME"), QStringLiteral("Imię Promotora"), QStringLiteral("")},
    {QStringLiteral("T.NAME"), QStringLiteral("Nazwisko Promotora"), QStringLiteral("")},
    {QStringLiteral("S.CAN_PROC_PERSONAL_DATA"), QStringLiteral("Zgoda na przetwarzanie danych osobowych"), QStringLiteral("")},
    {QStringLiteral("S.MOBILE_PHONE_NO"), QStringLiteral("Nr telefonu komórkowego"), QStringLiteral("")},
    {QStringLiteral("S.EMAIL1"), QStringLiteral("E-mail (drugi adres)"), QStringLiteral("")},
  }};
  return rows;
}

}  // namespace

// The index is checked: a row past the end throws std::out_of_range, and so does a negative one,
// because it turns into a huge size_t. The reference stays valid for the rest of the run.
const TEwdExportField& EwdExportField(int ARow) { return Catalogue().at(size_t(ARow)); }

// Differs from the export header only for the four supervisor rows. Their texts add the table the
// value comes from, since the plain header "Promotor" of row 98 would not tell it apart from rows
// 99 to 101. The header in the catalogue is not affected.
QString EwdConfigDescription(int ARow) {
  switch (ARow) {
    case 98: return QStringLiteral("Promotor (E_STUDENTS)");
    case 99: return QStringLiteral("Stopień promotora (E_DISSERTATION)");
    case 100: return QStringLiteral("Imię promotora (E_DISSERTATION)");
    case 101: return QStringLiteral("Nazwisko promotora (E_DISSERTATION)");
    // The remaining numbers go through the checked access, so an invalid row throws here as well.
    default: return EwdExportField(ARow).Header;
  }
}

// Gives a column name without a table alias. The listed rows are those where cutting off the alias
// would not give the wanted name: row 55 is SS.ADDRESS in the catalogue but SS_STREET here, and
// row 93 is TOWN but TOWN_SIZE. The results are not unique, as rows 17 and 101 both give NAME, so
// they cannot serve as a key for the row.
QString EwdConfigColumn(int ARow) {
  switch (ARow) {
    // Rows 52 to 56 keep SS_ as part of the name; without it SS.NAME would become NAME, the same
    // as the student's own surname column.
    case 52: return QStringLiteral("SS_NAME");
    case 53: return QStringLiteral("SS_PLACE");
    case 54: return QStringLiteral("SS_ZIP");
    case 55: return QStringLiteral("SS_STREET");
    case 56: return QStringLiteral("SS_PROFILE");
    case 91: return QStringLiteral("COMMUNE");
    case 93: return QStringLiteral("TOWN_SIZE");
    // The expression D.NME would otherwise be shortened to NME.
    case 99: return QStringLiteral("DEGREE");
    default: {
      const QString& c = EwdExportField(ARow).Column;
      // Covers names with and without an alias: S.ALBUM has its dot at 1, so the text from 2 on,
      // ALBUM, is returned. INCOME has no dot, indexOf gives -1, and the text from 0 on is the
      // whole name.
      return c.mid(c.indexOf(u'.') + 1);
    }
  }
}

bool EwdConfigHasDictionary(int ARow) {
  // EwdTownSizeRow counts as coded whatever the catalogue says about it, and for that row the
  // catalogue is not even consulted. The other rows need a dictionary name of their own.
  return ARow == EwdTownSizeRow || !EwdExportField(ARow).Dictionary.isEmpty();
}

// Divides an item at its first semicolon: "1;2" gives the flag "1" and the mode "2". Both parts
// may be empty, as for ";", and the result is still true. Neither part is checked for its meaning,
// which is left to the caller.
bool SplitEwdExportItem(const QString& AItem, QString& AFlag, QString& AMode) {
  const qsizetype at = AItem.indexOf(u';');
  // Both output strings keep their former values here, so a caller must look at the result before
  // using them.
  if (at < 0) return false;
  AFlag = AItem.left(at);
  // Further semicolons stay in the mode: "1;2;3" gives "2;3". At most 255 characters are taken,
  // and a longer rest is cut off silently.
  AMode = AItem.mid(at + 1, 255);
  return true;
}

// Reading and writing both leave the separators and quoting to TStringList, so the two functions
// must keep using the same text form for a stored choice to survive the round trip. The items come
// back undivided, with flag and mode still joined.
QStringList EwdExportItems(const QString& AText) {
  TStringList list;
  list.SetCommaText(AText);
  return list.ToQStringList();
}

// Counterpart of EwdExportItems. The items are added in the order given and are not checked, so
// each must already have the flag;mode form that SplitEwdExportItem expects.
QString EwdExportText(const QStringList& AItems) {
  TStringList list;
  for (const QString& i : AItems) list.Add(i);
  return list.CommaText();
}
