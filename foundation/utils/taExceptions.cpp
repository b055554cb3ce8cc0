/*
 * Converts class-unit and semester codes between their stored and displayed forms, and finds
 * captions in comma-separated lists. A class-unit code that breaks the rules gives an empty text,
 * while a semester code or name that is not recognised comes back as text the caller can still
 * show. The two caption functions share CaptionLookup and differ only in the list and in how they
 * prepare the name.
 */
#include "foundation/utils/taExceptions.h"

#include "foundation/text/LibStrings.h"

namespace {

// A comma always separates items here, so a caption must not contain one. CaptionLookup walks the
// items in order and the first match wins.
const QString kFieldCaptions = QStringLiteral(
    "REC_KIND,Rodzaj studenta, ALBUM,Album, DEGNO,Fakultet, UNV, Uczelnia, BRANCH, FAC,Wydział, MJR,Kierunek, "
    "SPC,Specjalność, SPZ,Specjalizacja, SSYS,System stud., STYP,Typ studiów, YEARNO, SEMNO,Semestr, "
    "IDKEY,Klucz ident., INCOME,Przychód, NAME,Nazwisko, FORENAME,Imię, FORENAME2,Imię 2, "
    "MOTHER_FNAME,Imię matki, FATHER_FNAME, Imię ojca, PREV_NAME,Poprzed.nazw., PESEL, Pesel, NIP,NIP, "
    "BIRTH_DATE,Data urodz., BIRTH_PLACE,Miejsce urodz., SEX,Płeć, PA_PLACE,Miejscowość (adr.st.), "
    "PA_ZIP,Kod poczt.(adr.st.),PA_STREET,Ulica (adr.st.), PA_PHONE_NO,Telefon (adr.st.), "
    "PA_CITIZEN_PL,Obywatelstwo PL,PA_COMMUTING,Zamiejscowy, PA_COUNTRY,Kraj, USE_PA,Adres do koresp., "
    "TA_PLACE,Miejscowość (adr.tymcz),TA_ZIP,Kod poczt (adr.tymcz.), TA_STREET,Ulica (adr.tymcz.), "
    "TA_PHONE_NO,Telefon (adr.tymcz.)");

const QString kTableCaptions = QStringLiteral(
    "C_BANKREP_DET,Wyciągi bankowe-pozycje,C_BANKREP_MAIN,Wyciągi bankowe-nagłówki,C_DETAILS,Opłaty,"
    "C_MAIN,Nagłówki opłat,C_FINACC,Konta księgowe,C_FIRMS,Firmy,C_PK_DET,PK-pozycje,C_PK_MAIN,PK-nagłówki,"
    "C_USERSACC,Konta bankowe,D_BLOCKS,Bloki kursów,D_COURSES,Kursy studentów,D_CRSMRK,Oceny,"
    "D_FRAMES,Ramówki-pozycje,D_FRMHEAD,Ramówki-nagłówki,D_GROUPS,Grupy studenckie,"
    "D_GRPSET,Zbiory grup stud.,D_GRPSETDEF,Zbiory grup stud.(def.),D_IPLABS,Uprawnienia IP lab.,"
    "D_LABS,Laboratoria,D_MJRSET,Zbiór kierunków,D_MJRSETDEF,Zbiór kierunków (def.),D_OBJECTS,Obiekty,"
    "D_OFFER,Oferta kursów,D_OFRBLK,Bloki kursów,D_OFRFRM,Formy kursów,D_PERMITS,Pozwolenia na zapisy,"
    "D_PLACES,Miejsca zajęć,D_SEMCTRL,Kontrola semestrów,D_STDGRP,Definicje grup stud.,"
    "D_STDSEM,Nagłówki semestrów,D_UNITS,Zajęcia (units),D_UTSDAY,Terminy zajęć,D_UTSTCH,Prowadzący zajęć,"
    "E_STUDENTS,Studenci/kandydaci,E_TEACHERS,Prowadzący,E_SSCHOOLS,Szkoły średnie,E_STUDY_COURSE,Tok studiów");

// The item after the first item equal to AName (ignoring case), as it
// stands; AName itself when none is.
QString CaptionLookup(const QString& AName, const QString& AList) {
  const QStringList items = AList.split(u',');
  // The last item is never tried as a name, because nothing follows it to return.
  for (qsizetype i = 0; i + 1 < items.size(); ++i)
    if (AnsiSameText(Trim(items[i]), AName)) return items[i + 1];
  return AName;
}

// A five-character semester code with a numeric year, or false.
bool SplitSemester(const QString& S, int& AYear, QChar& AKind) {
  // Checking for the digits 0 to 9 first means toInt cannot fail. The fifth character is passed on
  // unchecked for the caller to interpret.
  if (S.size() != 5) return false;
  for (int i = 0; i < 4; ++i)
    if (S.at(i) < u'0' || S.at(i) > u'9') return false;
  AYear = S.left(4).toInt();
  AKind = S.at(4);
  return true;
}

}  // namespace

bool IsCode3Or4(const QString& S) {
  const QString t = Trim(S);
  return t == QLatin1String("3") || t == QLatin1String("4");
}

QString UnitCodeToDB(const QString& S, bool Lenient) {
  QString code = S;
  code.remove(u' ');
  const qsizetype length = code.size();
  const qsizetype dashes = code.count(u'-');
  const qsizetype dash = code.indexOf(u'-') + 1;  // 1-based, 0 when none
  // Lenient also accepts a code without a dash or with an empty half. The strict rules want
  // exactly one dash, with one to three characters before it and at least one after it.
  if (Lenient) {
    if (dash > 4 || dashes > 1 || length > 7) return QString();
  } else if (dashes != 1 || dash < 2 || dash > 4 || dash >= length || length > 7) {
    return QString();
  }
  const QString before = dash > 0 ? code.left(dash - 1) : QString();
  const QString after = dash > 0 ? code.mid(dash) : code;
  // Each half is padded on the left to three characters, so the boundary between them stays at
  // position 3, where UnitCodeFromDB cuts.
  const QString result = PadLeftText(before, QStringLiteral(" "), 3) + PadLeftText(after, QStringLiteral(" "), 3);
  // Three characters without a dash, possible only when Lenient, lose the blank first half: "123"
  // stays "123".
  return dash == 0 && length == 3 ? Trim(result) : result;
}

QString UnitCodeFromDB(const QString& S) {
  // Without this a blank code would be displayed as a lone "-".
  if (Trim(S).isEmpty()) return QString();
  // " AB 12" is cut into " AB" and " 12" and gives "AB-12".
  return Trim(S.left(3)) + QLatin1Char('-') + Trim(S.mid(3, 3));
}

// Only the length and the last character are tested, not the year digits as in SemesterCodeToName.
QString SemesterCodeToText(const QString& S) {
  if (S.size() != 5) return S;
  const QChar kind = S.at(4);
  if (kind == u'1') return S.left(4) + QStringLiteral(".Z");
  if (kind == u'2') return S.left(4) + QStringLiteral(".L");
  return S;
}

QString SemesterCodeToName(const QString& S) {
  int year = 0;
  QChar kind;
  if (!SplitSemester(S, year, kind)) return S;
  QString name = QStringLiteral("%1/%2").arg(year).arg(year + 1);
  // Any other fifth character adds no season: "20233" gives "2023/2024".
  if (kind == u'1') name += QStringLiteral(" zimowy");
  if (kind == u'2') name += QStringLiteral(" letni");
  return name;
}

// CaptionLookup trims the list items but not the name it is given, so the name is trimmed here.
QString FieldCaption(const QString& AName) { return CaptionLookup(Trim(AName), kFieldCaptions); }

QString TableCaption(const QString& AName) {
  QString name = Trim(AName);
  // "C_MAIN." is thus found as C_MAIN and gives "Nagłówki opłat". An unknown name comes back
  // without its dots.
  name.remove(u'.');
  return CaptionLookup(name, kTableCaptions);
}
