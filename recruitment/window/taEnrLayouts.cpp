#include "recruitment/window/taEnrLayouts.h"

#include <QSet>

#include "Components/grids/LigGridSortSchemes.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/text/LibStrings.h"

namespace {

using TPairs = std::vector<std::pair<const char*, const char*>>;

const TPairs& CommonColumns() {
  static const TPairs c = {{"MERG_MJR_INFO", "Kierunek"}, {"BRANCH", "Filia"},         {"SSYS", "System st."},
                           {"STYP", "Typ stud."},         {"NAME", "Nazwisko"},        {"FORENAME", "Imię"},
                           {"FORENAME2", "Imię 2"},       {"REC_KIND", "Archiw."},     {"GCSE_TYPE", "Typ matury"},
                           {"AUDITING_STUDENT", "Wolny słuchacz"}, {"GCSE_DATE", "Data świadectwa"}, {"REM", "Uwagi"}};
  return c;
}

TPairs TypeColumns(int AType, TEnrListKind AKind) {
  const std::pair<const char*, const char*> krem[] = {{"POINTS_TOTAL", "Suma wyn.KREM"}, {"POINTS_OK", "Zgodność wyników"},
                                                      {"PESEL", "Pesel"}, {"SEQ", "Nr. preferencji"}};
  const auto tail = [](TPairs AOut) {
    for (const auto& p : TPairs{{"ENR_ACCEPTED", "Przyjęty"}, {"ENR_RESIGN", "Rezygn."},
                                {"ENR_DATE", "Data przyj.dok."}, {"ENR_SEM", "Rekr.na sem."}})
      AOut.push_back(p);
    return AOut;
  };
  const TPairs head(std::begin(krem), std::end(krem));
  const auto with = [&head](const TPairs& AMore) {
    TPairs out = head;
    out.insert(out.end(), AMore.begin(), AMore.end());
    return out;
  };
  const bool frame = AKind == TEnrListKind::Frame;
  switch (AType) {
    case 1:
    case 10: {
      TPairs out = tail({{"TD_CONTRACT", "Umowa"}, {"POINTS_TOTAL", "Suma wyn.KREM"}, {"POINTS_OK", "Zgodność wyników"},
                         {"ENR_CAND_NO", "Nr kand."}, {"ALBUM", "Nr albumu"}, {"ENR_SCORE_IVIEW", "Rozm.kwal."},
                         {"ENR_SCORE_ADD", "Pkt dod."}, {"ENR_SCORE_TOTAL", "Pkt Suma pkt"}});
      out.push_back({"PESEL", "PESEL"});
      return out;
    }
    case 2: {
      TPairs out = tail(with({{"ENR_CAND_NO", "Nr kand."}, {"ALBUM", "Nr albumu"}, {"ENR_FOLDER_NO", "Nr teczki"},
                              {"ENR_SCORE_MARKS", "Matura"}, {"VQZ_POINTS_EXAM1", "Egz.prakt."},
                              {"VQZ_POINTS_EXAM2", "Egz.teor."}, {"VQZ_POINTS_PREF", "Pkt pref."},
                              {"VQZ_POINTS_EMPLOY", "Pkt praca"}, {"ENR_SCORE_TOTAL", "Suma pkt"}}));
      out.push_back({"PREV_STUDY_MEAN", "Śr.dypl.(USM)"});
      out.push_back({"PREV_STUDY_MARK", "Ocena na dypl.(USM)"});
      return out;
    }
    case 3:
      return tail(with({{"ENR_CAND_NO", "Nr kand."}, {"ALBUM", "Nr albumu"},
                        {"VQZ_POINTS_EXAM1", frame ? "Egz.mat." : "Egz.prakt."},
                        {"VQZ_POINTS_EXAM2", frame ? "Egz.fiz." : "Egz.teor."},
                        {"VQZ_POINTS_PREF", frame ? "Pkt profil" : "Pkt pref."},
                        {"VQZ_POINTS_EMPLOY", frame ? "Pkt z rys." : "Pkt praca"}, {"ENR_SCORE_TOTAL", "Suma pkt"}}));
    case 4: {
      TPairs out = tail(with({{"ENR_FOLDER_NO", "Nr teczki"}, {"ALBUM", "Nr albumu"}, {"ENR_SCORE_TOTAL", "Pkt Suma pkt"}}));
      out.push_back({"ENR_CEMNO", "Nr CEM"});
      out.push_back({"TD_CONTRACT", "Dekl.niest."});
      return out;
    }
    case 5:
    case 7:
    case 8:
    case 9: {
      TPairs out = tail(with({{"ENR_FOLDER_NO", "Nr teczki"}, {"ALBUM", "Nr albumu"}, {"ENR_SCORE_TOTAL", "Pkt Suma pkt"}}));
      out.push_back({"MARKED", "Zaznacz."});
      return out;
    }
    case 6: {
      TPairs out = tail(with({{"ENR_FOLDER_NO", "Nr teczki"}, {"ALBUM", "Nr albumu"}, {"ENR_SCORE_TOTAL", "Pkt Suma pkt"},
                              {"ENR_SCORE_ADD", "Średnia ocen"}}));
      out.push_back({"MARKED", "Zaznacz."});
      out.push_back({"ENR_CAND_NO", "Nadany numer teczki"});
      return out;
    }
    default: return {};
  }
}

const char* const CommonHidden =
    "ID,YEARNO,PREV_NAME,EMAIL,EMAIL1,NIP,PA_PHONE_NO,PA_PLACE,PA_ZIP,PA_STREET,PA_COUNTRY,UNV,DEGNO,FAC,MJR,SPC,SPZ,"
    "SEX,TOWN,BIRTH_PLACE,BIRTH_DATE,SS_TYPE,SS_ENDYEAR,SS_NAME,SS_PLACE,SS_REGON,SS_ZIP,SS_STREET,SS_PROFILE,"
    "PREV_ALBUM,START_DATE,ENR_RECR,ENR_RESIGN_DATE,EDUCATION,PROF_TITLE,PROF_TITLE_TXT,PROFESSION,JXQ_PREF_FAC_1,"
    "JXQ_PREF_FAC_2,JXQ_PREF_FAC_3,JXQ_PREF_MJR_1,JXQ_PREF_MJR_2,JXQ_PREF_MJR_3,JXQ_PREF_SPC_1,JXQ_PREF_SPC_2,"
    "JXQ_PREF_SPC_3,JXQ_PREF_SSYS_1,JXQ_PREF_SSYS_2,JXQ_PREF_SSYS_3,JXQ_PREF_STYP_1,JXQ_PREF_STYP_2,JXQ_PREF_STYP_3,"
    "JXQ_PREF_BRANCH_1,JXQ_PREF_BRANCH_2,JXQ_PREF_BRANCH_3,PREF_1_POINTS,PREF_2_POINTS,PREF_3_POINTS,FINNO,FRM_CD,"
    "ITS,ZEROSEM,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,TD_CONTRACT_DATE,TD_CONTRACT_NO,ID_CARD_NO,ID_CARD_ISSUED,"
    "USE_PA,TA_STREET,TA_PLACE,TA_PROVINCE,PA_PROVINCE,TA_ZIP,CONTRACT_DATE,PHOTO_ID,PA_POSTOFFICE,TA_POSTOFFICE";

QString TypeHidden(int AType) {
  switch (AType) {
    case 1:
    case 10:
      return QStringLiteral(
          "ENR_SCORE_MARKS,ENR_LANG_1,ENR_LANG_2,VQZ_EXTENDED_GCSE,ENR_LANG_1_LEV,ENR_LANG_2_LEV,ENR_CHRG_EXEMPTION,"
          "ENR_INF_SRC,VQZ_CHAMP_CLASS,TD_GCSE,TD_UNIV_DEGREE,TD_QUESTIONNAIRE,TD_EXAMINATION,TD_PHOTOS,"
          "TD_PMENT_RECEIPT,TD_INTERVIEW,TD_APPLICATION,TD_PERSONAL_DATA,TD_KW,VQZ_APPEAL,MARKED");
    case 2:
      return QStringLiteral(
          "ENR_LANG_1,TD_EXAMINATION,TD_GCSE,TD_PMENT_RECEIPT,VQZ_SPORT_CLASS,VQZ_SPORT_CLASS1,VQZ_SPORT_CLASS2,"
          "VQZ_SPORT_CLASS_REM,VQZ_SPORT_CLASS1_DECL,VQZ_SPORT_CLASS2_DECL,VQZ_CHAMP_CLASS,VQZ_ACCEPTED_BY_DOC,"
          "VQZ_EXCUSED,ENR_IVIEW_TIME,VQZ_OBLIGATION,VQZ_MARKS_CERTIF,VQZ_APPEAL,VQZ_GOOD_CERTIF,VQZ_POINTS_GCSE_1,"
          "VQZ_POINTS_GCSE_2,VQZ_POINTS_GCSE_3,VQZ_POINTS_GCSE_4,VQZ_POINTS_GCSE_5,MARKED");
    case 3:
      return QStringLiteral(
          "TD_CONTRACT,TD_APPLICATION,TD_GCSE,TD_PMENT_RECEIPT,TD_EXAMINATION,TD_PHOTOS,TD_PERSONAL_DATA,"
          "VQZ_EXTENDED_GCSE,VQZ_EXCUSED,JXQ_BRANCH_1,JXQ_BRANCH_2,JXQ_BRANCH_3,VQZ_SPORT_CLASS1,VQZ_SPORT_CLASS2,"
          "VQZ_SPORT_CLASS1_DECL,VQZ_SPORT_CLASS2_DECL,MARKED");
    case 4: return QStringLiteral("MARKED");
    default: return QString();
  }
}

// A scheme column: N for the number column, '#' in front for a number,
// '-' for descending, '~' for a missing text taken as empty.
TEnrSortColumn Col(const QString& AColumn, const QString& ANumber) {
  TEnrSortColumn c;
  QString name = AColumn;
  while (!name.isEmpty() && (name[0] == u'#' || name[0] == u'-' || name[0] == u'~')) {
    if (name[0] == u'#') c.Numeric = true;
    if (name[0] == u'-') c.Desc = true;
    if (name[0] == u'~') c.NullText = QString();
    name.remove(0, 1);
  }
  c.Column = name == QLatin1String("N") ? ANumber : name;
  return c;
}

TEnrScheme Scheme(const QString& AName, const QString& AColumns, const QString& ANumber) {
  TEnrScheme s{AName, {}};
  for (const QString& c : AColumns.split(u' ', Qt::SkipEmptyParts)) s.Columns.push_back(Col(c, ANumber));
  return s;
}

std::vector<TEnrScheme> Schemes(int AType, TEnrListKind AKind, const QString& N, const QString& AWord) {
  const bool frame = AKind == TEnrListKind::Frame;
  // The window sorts the study system as a text, the frame as a number.
  const QString ssys = frame ? QStringLiteral("#SSYS") : QStringLiteral("SSYS");
  std::vector<TEnrScheme> s = {
      Scheme(UpperCasePL(AWord) + QStringLiteral(", album, nazwisko, imię"), "#N #ALBUM NAME FORENAME #ID", N),
      Scheme(QStringLiteral("NAZWISKO, imię, ") + AWord, "NAME FORENAME #N #ID", N),
      Scheme(QStringLiteral("POPRZEDNIE NAZWISKO, imię, ") + AWord, "PREV_NAME FORENAME #N #ID", N),
      Scheme(QStringLiteral("TYP STUDIÓW, ") + AWord + QStringLiteral(", nazwisko, imię"), ssys + " #N NAME FORENAME #ID", N),
      Scheme(QStringLiteral("Numer albumu, nazwisko, imię"), "#ALBUM NAME FORENAME #ID", N),
      Scheme(QStringLiteral("SUMA PUNKTÓW, nazwisko, imię, ") + AWord, "#ENR_SCORE_TOTAL NAME FORENAME #N #ID", N),
      Scheme(QStringLiteral("SUMA PUNKTÓW MAJEL., ") + AWord + QStringLiteral(", nazwisko, imię"),
             "#-ENR_SCORE_TOTAL #N NAME FORENAME #ID", N),
      Scheme(QStringLiteral("DATA URODZENIA (najmłodsi -> najstarsi), ") + AWord + QStringLiteral(", nazwisko, imię"),
             "-BIRTH_DATE #N NAME FORENAME #ID", N),
      Scheme(QStringLiteral("DATA URODZENIA (najstarsi -> najmłodsi), ") + AWord + QStringLiteral(", nazwisko, imię"),
             "BIRTH_DATE #N NAME FORENAME #ID", N),
      Scheme(QStringLiteral("Wg numeru PESEL"), "#PESEL #ID", N)};
  const auto add = [&](const char* AName, const QString& AColumns) {
    s.push_back(Scheme(QString::fromUtf8(AName), AColumns, N));
  };
  switch (AType) {
    case 2: {
      // The window keeps the key ascending in three of the descending
      // schemes, and a missing forename a blank in the last one.
      const QString idDesc = frame ? QStringLiteral("#-ID") : QStringLiteral("#ID");
      add("Nr teczki, album, nazwisko, imię", "#ENR_FOLDER_NO #ALBUM NAME FORENAME #ID");
      add("Suma punktów + egzam.sprawn.", "#ENR_SCORE_TOTAL #VQZ_POINTS_EXAM1 NAME FORENAME #ENR_CAND_NO #ID");
      add("Suma punktów + egzam.sprawn. malej.",
          "#-ENR_SCORE_TOTAL #-VQZ_POINTS_EXAM1 -NAME -FORENAME #-ENR_CAND_NO #-ID");
      add("Suma punktów + ocena na dyplomie", "#-ENR_SCORE_TOTAL #-PREV_STUDY_MARK NAME -FORENAME #-ENR_CAND_NO #-ID");
      add("Suma punktów + średnia z przebiegu st.",
          "#-ENR_SCORE_TOTAL #-PREV_STUDY_MEAN NAME -FORENAME #-ENR_CAND_NO #-ID");
      add("Punkty pref.", "#VQZ_POINTS_PREF NAME FORENAME #ENR_CAND_NO #ID");
      add("Punkty pref. malejąco", "#-VQZ_POINTS_PREF -NAME -FORENAME #-ENR_CAND_NO " + idDesc);
      add("Punkty z matury, nazwisko", "#ENR_SCORE_MARKS NAME FORENAME #ENR_CAND_NO #ID");
      add("Punkty z matury malejąco", "#-ENR_SCORE_MARKS -NAME -FORENAME #-ENR_CAND_NO " + idDesc);
      add("Egzam. praktyczny", "#VQZ_POINTS_EXAM1 NAME FORENAME #ENR_CAND_NO #ID");
      add("Egzam. praktyczny malejąco", "#-VQZ_POINTS_EXAM1 -NAME -FORENAME #-ENR_CAND_NO " + idDesc);
      add("Suma punktów, średnia z dyplomu USM (malejąco)", "#-ENR_SCORE_TOTAL #-PREV_STUDY_MEAN #ID");
      add("Suma punktów, średnia z dyplomu USM (rosnąco)", "#ENR_SCORE_TOTAL #PREV_STUDY_MEAN #ID");
      add("Suma punktów, punkty za maturę (malejąco)",
          QStringLiteral("#-ENR_SCORE_TOTAL #-ENR_SCORE_MARKS NAME ") + (frame ? "~FORENAME" : "FORENAME") + " #ID");
      break;
    }
    case 4: add("Numer CEM", "#ENR_CEMNO NAME FORENAME #ID"); break;
    case 6:
      add("ŚREDNIA OCEN (malejąco), nazwisko, imię", "#-ENR_SCORE_ADD NAME FORENAME #ID");
      add("ŚREDNIA OCEN (rosnąco), nazwisko, imię", "#ENR_SCORE_ADD NAME FORENAME #ID");
      // The frame sorts the given number as a text.
      add("Nadany numer teczki, nazwisko, imię", (frame ? "ENR_CAND_NO" : "#ENR_CAND_NO") + QStringLiteral(" NAME FORENAME #ID"));
      break;
    default: break;
  }
  return s;
}

QStringList Lines(const QString& AText) {
  QStringList out = AText.split(QRegularExpression(QStringLiteral("\r?\n")));
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

void DictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& AKeys, const QString& APicks,
                      const QString& AAux, bool AShowAux) {
  AGrid->SetColumnDataTypeDictionary(AColumn, Lines(AKeys).join(u'\n'), Lines(APicks).join(u'\n'),
                                     Lines(AAux).join(u'\n'), AShowAux ? dcdShowAuxListItems : dcdShowPickListItems);
}

QString FieldOf(const TEnrLayout& ALayout, const QString& AColumn) {
  const QString prefix = ALayout.Kind == TEnrListKind::Frame ? QStringLiteral("S.") : QString();
  return prefix + AColumn;
}

}  // namespace

bool IsEnrTextNumber(const QString& AColumn) {
  static const QSet<QString> texts = {QStringLiteral("ENR_CAND_NO"), QStringLiteral("ENR_FOLDER_NO"),
                                      QStringLiteral("ENR_CEMNO"), QStringLiteral("PESEL")};
  return texts.contains(AColumn);
}

QString EnrLengthColumn(const QString& AColumn) { return AColumn + QStringLiteral("_LEN"); }

QStringList TEnrLayout::LengthColumns() const {
  QStringList out;
  for (const TEnrScheme& s : Schemes)
    for (const TEnrSortColumn& c : s.Columns)
      if (c.Numeric && IsEnrTextNumber(c.Column) && !out.contains(EnrLengthColumn(c.Column)))
        out << EnrLengthColumn(c.Column);
  return out;
}

QStringList TEnrLayout::SqlColumns() const {
  QStringList out;
  for (const QString& c : Columns)
    if (c != QLatin1String("MERG_MJR_INFO")) out << c;
  out << Hidden << LengthColumns();
  return out;
}

QStringList TEnrLayout::SqlFields() const {
  QStringList out;
  for (const QString& c : SqlColumns())
    out << (c.endsWith(QLatin1String("_LEN")) && IsEnrTextNumber(c.chopped(4))
                ? QStringLiteral("CHAR_LENGTH(%1)").arg(FieldOf(*this, c.chopped(4)))
                : FieldOf(*this, c));
  return out;
}

TEnrLayout EnrLayout(int ARecrType, TEnrListKind AKind) {
  TEnrLayout l;
  l.RecrType = ARecrType;
  l.Kind = AKind;
  const bool folder = ARecrType >= 4 && ARecrType <= 9;
  l.NumberColumn = folder ? QStringLiteral("ENR_FOLDER_NO") : QStringLiteral("ENR_CAND_NO");
  l.NumberWord = folder ? QStringLiteral("numer teczki") : QStringLiteral("numer kandydata");
  const bool known = ARecrType >= 1 && ARecrType <= 10;
  if (known) {
    for (const auto& [c, t] : CommonColumns()) l.Columns << QLatin1String(c), l.Titles << QString::fromUtf8(t);
    for (const auto& [c, t] : TypeColumns(ARecrType, AKind)) l.Columns << QLatin1String(c), l.Titles << QString::fromUtf8(t);
    l.Hidden = QString::fromLatin1(CommonHidden).split(u',');
    if (const QString more = TypeHidden(ARecrType); !more.isEmpty()) l.Hidden << more.split(u',');
  }
  if (AKind == TEnrListKind::Frame) {
    l.Table = QStringLiteral("E_STUDENTS S LEFT JOIN C_APPLICATION A ON A.WHO_ID = S.ID");
    l.KeySQL = QStringLiteral("S.ID");
  } else {
    l.Table = QStringLiteral("E_STUDENTS S");
    l.KeySQL = QStringLiteral("ID");
  }
  const auto has = [&l](const char* AColumn) { return l.Columns.contains(QLatin1String(AColumn)); };
  const auto kind = [&l](const char* AColumn, TColumnDataType AKind, int ADecimals, int AMax, bool AAfter) {
    l.Kinds.push_back({QString::fromLatin1(AColumn), AKind, ADecimals, AMax, AAfter});
  };
  if (known) {
    kind("ENR_SCORE_TOTAL", cdtFloat, 2, 10, false);
    kind("POINTS_TOTAL", cdtFloat, 1, 10, false);
    if (ARecrType == 3 && AKind == TEnrListKind::Window) kind("VQZ_POINTS_EMPLOY", cdtInteger, 0, 10, false);
    kind("ALBUM", cdtDigit, 0, 12, false);
    kind("ENR_DATE", cdtDateTime, 0, -1, false);
    kind("GCSE_DATE", cdtDateTime, 0, -1, false);
    const auto after = [&kind](std::initializer_list<const char*> AColumns) {
      for (const char* c : AColumns) kind(c, cdtFloat, 2, 10, true);
    };
    switch (ARecrType) {
      case 1:
      case 10: after({"ENR_SCORE_IVIEW", "ENR_SCORE_ADD"}); break;
      case 2:
        after({"ENR_SCORE_MARKS", "VQZ_POINTS_EMPLOY", "VQZ_POINTS_EXAM1", "VQZ_POINTS_EXAM2", "VQZ_POINTS_PREF",
               "PREV_STUDY_MEAN"});
        break;
      case 3: after({"VQZ_POINTS_EMPLOY", "VQZ_POINTS_EXAM1", "VQZ_POINTS_EXAM2", "VQZ_POINTS_PREF"}); break;
      case 6: after({"ENR_SCORE_ADD"}); break;
      default: break;
    }
    l.BoolColumns = {QStringLiteral("ENR_RESIGN"), QStringLiteral("ENR_ACCEPTED"), QStringLiteral("AUDITING_STUDENT"),
                     QStringLiteral("MARKED"), QStringLiteral("POINTS_OK")};
    if (has("TD_CONTRACT")) l.BoolColumns << QStringLiteral("TD_CONTRACT");
    for (const auto& [c, w] : std::vector<std::pair<const char*, int>>{
             {"MERG_MJR_INFO", 90}, {"SSYS", 70}, {"STYP", 70}, {"ENR_CAND_NO", 70}, {"NAME", 145}, {"FORENAME", 125},
             {"REM", 125}, {"ENR_SCORE_TOTAL", 70}, {"VQZ_POINTS_EMPLOY", 70}, {"ALBUM", 80}, {"ENR_RESIGN", 55},
             {"ENR_ACCEPTED", 55}, {"ENR_SEM", 80}, {"ENR_DATE", 85}, {"YEARNO", 55}, {"REC_KIND", 45}})
      if (QLatin1String(c) != QLatin1String("VQZ_POINTS_EMPLOY") || ARecrType == 3) l.Widths.push_back({QLatin1String(c), w});
    l.Dictionaries = {{QStringLiteral("ENR_SEM"), QStringLiteral("DIC_SEM")},
                      {QStringLiteral("GCSE_TYPE"), QStringLiteral("ENR_GCSE_TYPE")},
                      {QStringLiteral("UNV"), QStringLiteral("MAJORS")},
                      {QStringLiteral("FAC"), QStringLiteral("MAJORS")},
                      {QStringLiteral("MJR"), QStringLiteral("MAJORS")},
                      {QStringLiteral("SPC"), QStringLiteral("MAJORS")},
                      {QStringLiteral("SPZ"), QStringLiteral("MAJORS")},
                      {QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS")},
                      {QStringLiteral("STYP"), QStringLiteral("DIC_STYP")},
                      {QStringLiteral("BRANCH"), QStringLiteral("DIC_BRANCH")}};
    l.Schemes = Schemes(ARecrType, AKind, l.NumberColumn, l.NumberWord);
  }
  l.GivenNumberSearch = ARecrType == 6;
  return l;
}

QString DumpEnrLayout(const TEnrLayout& ALayout) {
  QStringList out;
  out << QStringLiteral("type %1 %2").arg(ALayout.RecrType).arg(ALayout.Kind == TEnrListKind::Frame ? "frame" : "window");
  out << QStringLiteral("table ") + ALayout.Table << QStringLiteral("key ") + ALayout.KeySQL;
  out << QStringLiteral("number ") + ALayout.NumberColumn + QStringLiteral(" \"") + ALayout.NumberWord + u'"';
  for (int i = 0; i < ALayout.Columns.size(); ++i)
    out << QStringLiteral("column ") + ALayout.Columns[i] + QStringLiteral(" \"") + ALayout.Titles.value(i) + u'"';
  for (const QString& h : ALayout.Hidden) out << QStringLiteral("hidden ") + h;
  const QStringList fields = ALayout.SqlFields(), columns = ALayout.SqlColumns();
  for (int i = 0; i < fields.size(); ++i) out << QStringLiteral("field ") + fields[i] + QStringLiteral(" -> ") + columns[i];
  for (const TEnrColumnKind& k : ALayout.Kinds) {
    const char* name = k.Kind == cdtFloat ? "float" : k.Kind == cdtInteger ? "integer" : k.Kind == cdtDigit ? "digits" : "date";
    out << QStringLiteral("kind %1 %2 decimals %3 max %4%5")
               .arg(k.Column, QLatin1String(name))
               .arg(k.Decimals)
               .arg(k.MaxLength)
               .arg(k.AfterConfig ? " after-config" : "");
  }
  if (!ALayout.Columns.isEmpty()) out << QStringLiteral("bool REC_KIND 103/3");
  for (const QString& b : ALayout.BoolColumns) out << QStringLiteral("bool ") + b;
  for (const auto& [c, w] : ALayout.Widths) out << QStringLiteral("width %1 %2").arg(c).arg(w);
  for (const auto& [c, d] : ALayout.Dictionaries) out << QStringLiteral("dictionary %1 %2").arg(c, d);
  for (std::size_t i = 0; i < ALayout.Schemes.size(); ++i) {
    QStringList cols;
    for (const TEnrSortColumn& c : ALayout.Schemes[i].Columns)
      cols << QStringLiteral("%1%2%3%4")
                  .arg(c.Column, c.Numeric ? "(num)" : "", c.Desc ? "(desc)" : "",
                       !c.Numeric && c.NullText.isEmpty() ? "(empty)" : "");
    out << QStringLiteral("scheme %1 \"%2\": %3").arg(i).arg(ALayout.Schemes[i].Name, cols.join(u' '));
  }
  out << QStringLiteral("given-number-search %1").arg(ALayout.GivenNumberSearch ? "yes" : "no");
  return out.join(u'\n') + u'\n';
}

void ApplyEnrLayout(TLigGrid* AGrid, const TEnrLayout& ALayout) {
  TLigGrid* g = AGrid;
  QStringList columns = ALayout.Columns, extra = ALayout.Hidden;
  extra << ALayout.LengthColumns();
  // The marked rows' colouring reads a grid column: a hidden MARKED rides
  // along as a column that never shows.
  const bool markedHidden = !columns.isEmpty() && !columns.contains(QLatin1String("MARKED")) &&
                            extra.removeAll(QStringLiteral("MARKED")) > 0;
  if (markedHidden) columns << QStringLiteral("MARKED");
  g->SetGridColumns(columns.join(u','), extra.join(u','), QString());
  for (int i = 0; i < ALayout.Columns.size(); ++i) g->SetColTitle(ALayout.Columns[i], ALayout.Titles.value(i));
  g->SQL_Table = ALayout.Table;
  if (!ALayout.Columns.isEmpty()) g->DefineSQL_Fields(ALayout.SqlFields().join(u','), ALayout.SqlColumns().join(u','));
  // The applications' join gives a candidate as many rows as applications:
  // one row per candidate, or the key would repeat.
  if (ALayout.Kind == TEnrListKind::Frame) g->SQL_Distinct = sdAlways;
  g->SetCachedRows(110);

  TSortSchemeList* list = g->SortSchemeList();
  list->Clear();
  for (const TEnrScheme& s : ALayout.Schemes) {
    QStringList columns, fields, nulls;
    std::vector<TTAColDataType> types;
    std::vector<TColumnSortDir> dirs;
    const auto push = [&](const QString& AColumn, const QString& AField, const QString& ANull, TTAColDataType AType,
                          bool ADesc) {
      columns << AColumn;
      fields << AField;
      nulls << ANull;
      types.push_back(AType);
      dirs.push_back(ADesc ? sdDesc : sdAsc);
    };
    for (const TEnrSortColumn& c : s.Columns) {
      const QString field = c.Column == QLatin1String("ID") ? ALayout.KeySQL : FieldOf(ALayout, c.Column);
      if (c.Numeric && IsEnrTextNumber(c.Column)) {
        push(EnrLengthColumn(c.Column), QStringLiteral("CHAR_LENGTH(%1)").arg(field), QStringLiteral("0"), dtInteger, c.Desc);
        push(c.Column, field, QStringLiteral(" "), dtString, c.Desc);
      } else {
        push(c.Column, field, c.Numeric ? QStringLiteral("0") : c.NullText, c.Numeric ? dtInteger : dtString, c.Desc);
      }
    }
    list->AddScheme(s.Name, columns, fields, nulls, types, dirs, true);
  }
  if (!ALayout.Schemes.empty()) g->QuietChangeSortScheme(0);

  if (ALayout.Columns.isEmpty()) return;
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_MJR_INFO"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"),
                             QStringLiteral("|:|:|:|"), cmmNormal);
  for (const TEnrColumnKind& k : ALayout.Kinds) {
    if (k.AfterConfig) continue;
    if (k.Kind == cdtDateTime) g->SetColumnDataTypeDateTime(k.Column, QStringLiteral("yyyy-mm-dd"));
    else g->SetColumnDataType(k.Column, k.Kind, k.MaxLength, k.Decimals);
  }
  g->SetColumnDataTypeBool(QStringLiteral("REC_KIND"), bdGlyphs, etClickChangeBool, QStringLiteral("103"), QStringLiteral("3"));
  for (const QString& b : ALayout.BoolColumns) g->SetColumnDataTypeBool(b, bdGlyphs, etClickChangeBool, QString(), QString());
  g->SetColVisible(QStringLiteral("FORENAME2"), false);
  if (markedHidden) {
    g->SetColVisible(QStringLiteral("MARKED"), false);
    g->SetColBlockedVis(QStringLiteral("MARKED"), true);
  }
  for (const auto& [c, w] : ALayout.Widths) g->SetColWidth(c, w);
  g->DefineKeyColumns(QStringLiteral("ID"));
}

void ApplyEnrLayoutAfterConfig(TLigGrid* AGrid, const TEnrLayout& ALayout) {
  for (const TEnrColumnKind& k : ALayout.Kinds)
    if (k.AfterConfig) AGrid->SetColumnDataType(k.Column, k.Kind, k.MaxLength, k.Decimals);
}

void FillEnrDictionaryColumns(TLigGrid* AGrid, const TEnrLayout& ALayout) {
  if (ALayout.Columns.isEmpty()) return;
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    DictionaryColumn(AGrid, QStringLiteral("UNV"), majors->UnvIDs(WithoutZero, AllEntries),
                     majors->UnvNames(WithoutZero, AllEntries), majors->UnvSimpleShortcuts(WithoutZero, AllEntries), true);
    DictionaryColumn(AGrid, QStringLiteral("FAC"), majors->FacIDs(WithoutZero, AllEntries),
                     majors->FacNames(WithoutZero, AllEntries), majors->FacShortcuts(WithoutZero, AllEntries), true);
    DictionaryColumn(AGrid, QStringLiteral("MJR"), majors->MjrIDs(WithoutZero, AllEntries),
                     majors->MjrNames(WithoutZero, AllEntries), majors->MjrSimpleShortcuts(WithoutZero, AllEntries), true);
    DictionaryColumn(AGrid, QStringLiteral("SPC"), majors->SpcIDs(WithoutZero, AllEntries),
                     majors->SpcNames(WithoutZero, AllEntries), majors->SpcSimpleShortcuts(WithoutZero, AllEntries), true);
    DictionaryColumn(AGrid, QStringLiteral("SPZ"), majors->SpzIDs(WithoutZero, AllEntries),
                     majors->SpzNames(WithoutZero, AllEntries), majors->SpzSimpleShortcuts(WithoutZero, AllEntries), true);
  }
  // The semesters, exam kinds, systems and branches show their names, the
  // study types their short names.
  for (const auto& [column, dic] : ALayout.Dictionaries) {
    if (dic == QLatin1String("MAJORS")) continue;
    const auto d = TDicLibrary::Instance().GetDictionary(dic);
    if (!d || d->IsPlaceholder()) continue;
    DictionaryColumn(AGrid, column, d->IDs(WithZero, AllEntries), d->Names(WithZero, AllEntries, false),
                     d->Shortcuts(WithZero, AllEntries, false), column == QLatin1String("STYP"));
  }
}

QStringList EnrSearchValues(const TEnrLayout& ALayout, int AScheme, const QString& AText) {
  if (AScheme < 0 || AScheme >= int(ALayout.Schemes.size()) || ALayout.Schemes[size_t(AScheme)].Columns.empty())
    return {AText};
  const TEnrSortColumn& first = ALayout.Schemes[size_t(AScheme)].Columns.front();
  if (first.Numeric && IsEnrTextNumber(first.Column)) return {QString::number(AText.size()), AText};
  return {AText};
}

int EnrSchemeIndex(const TEnrLayout& ALayout, const QString& AName) {
  for (std::size_t i = 0; i < ALayout.Schemes.size(); ++i)
    if (ALayout.Schemes[i].Name == AName) return int(i);
  return -1;
}

std::vector<std::pair<QString, QString>> EnrExtrasItems(int ARecrType) {
  static const TPairs all = {{"Olmp.-Biologia", "OL_BIOLOGY"},
                             {"Olmp.-Fizyka", "OL_PHYSICS"},
                             {"Olmp.-Chemia", "OL_CHEMISTRY"},
                             {"Olmp.-Matematyka", "OL_MATHS"},
                             {"Olmp.-Astronomia", "OL_ASTRONOMY"},
                             {"Olmp.-Informatyka      ", "OL_IT"},
                             {"Olmp.-Geografia", "OL_GEOGRAPHY"},
                             {"Olmp.-Ekologia", "OL_ECOLOGY"},
                             {"Olmp.-Wiedzy i umiejętności budow.", "OL_CONSTRUCT"},
                             {"Olmp.-Wiedzy i umiejętności roln.", "OL_AGRAR"},
                             {"Konkurs wiedzy geodezyjno-kartogr.", "OL_GEOCART"},
                             {"Olmp.-Wiedzy technicznej", "OL_TECHNICALK"},
                             {"Olmp.-Wiedzy o żywieniu", "OL_FOOD"},
                             {"Olmp.-Wiedzy o produkcji żywności", "OL_FOODPROD"},
                             {"Pominięcie zasad rekrutacji", "OL_OMMIT_RECR"}};
  std::vector<std::pair<QString, QString>> out;
  for (std::size_t i = 0; i < all.size() && (ARecrType != 4 || i < 5); ++i)
    out.push_back({QString::fromUtf8(all[i].first), QLatin1String(all[i].second)});
  if (ARecrType == 4) out.push_back({QStringLiteral("Deklaracja podjęcia studiów"), QStringLiteral("OL_AGRAR")});
  return out;
}
