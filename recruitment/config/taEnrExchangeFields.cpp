/*
 * Builds one constant table that ties each exchangeable candidate field to its grid caption, its
 * database column, its usual DBF field name and the dictionary that explains its codes. The table
 * is created on the first call and then handed out by reference, so every caller reads the same
 * rows and nobody fills or frees anything. The row order carries meaning of its own: a stored
 * field list knows a field just by its number, and the number exists only as the place of the row
 * in the initializer. The trailing numbers are there for the reader and have no effect on the
 * program.
 */
#include "recruitment/config/taEnrExchangeFields.h"

// Gives access to the rows by index, which is one less than the field number: number 15, the
// surname, is element 14, and the last number, 156, is element 155. Position 0 of a stored list is
// its title, so it must be set aside before subtracting, since 0 - 1 in an unsigned index wraps to
// a huge value. A row put in before number 15 would make every stored 15 mean the new field and
// push the surname to 16, without any error. Removing a row or swapping two does the same kind of
// damage.
const std::vector<TEnrExchangeField>& EnrExchangeFields() {
  // An alias stands only where it is written: S.NAME (15) and SS.NAME (51) are different columns,
  // while in SS_REGON the prefix belongs to the column name. The DBF names keep to the ten
  // characters that the dBase format allows, and no two rows share one. An unused cell is an empty
  // text, not a null pointer, so test its first character. Captions hold Polish letters and must
  // not be decoded as Latin-1. Preferences run by attribute, then by rank: with groups counted
  // from 0, rank 2 of the study system (group 2) is 130 + 3*2 + 1 = 137.
  static const std::vector<TEnrExchangeField> kFields = {
      {"Album", "ALBUM", "NR_ALB", ""},  // 1
      {"Nr fakultetu", "DEGNO", "", ""},  // 2
      {"Uczelnia", "UNV", "", "UNV"},  // 3
      {"Filia", "BRANCH", "", "DIC_BRANCH"},  // 4
      {"Wydział", "FAC", "NR_WYDZ", "FAC"},  // 5
      {"Kierunek", "MJR", "NR_KIER", "MJR"},  // 6
      {"Specjalność", "SPC", "NR_SPEC", "SPC"},  // 7
      {"Specjalizacja", "SPZ", "", "SPZ"},  // 8
      {"System studiów", "SSYS", "STUDIA", "DIC_SSYS"},  // 9
      {"Typ studiów", "STYP", "DYPLOM", "DIC_STYP"},  // 10
      {"Rok studiów", "YEARNO", "ROK", "DIC_YEARNO"},  // 11
      {"Semestr studiów", "SEMNO", "SEMESTR", "DIC_SEMNO"},  // 12
      {"Klucz ident.", "IDKEY", "", ""},  // 13
      {"Przychód", "INCOME", "", ""},  // 14
      {"Nazwisko", "S.NAME", "NAZWISKO", ""},  // 15
      {"Imię", "FORENAME", "IMIE_1", ""},  // 16
      {"Imię 2", "FORENAME2", "IMIE_2", ""},  // 17
      {"Imię matki", "MOTHER_FNAME", "IMIE_MATKI", ""},  // 18
      {"Imię ojca", "FATHER_FNAME", "IMIE_OJCA", ""},  // 19
      {"Poprzednie nazwisko", "PREV_NAME", "NAZWIS_POP", ""},  // 20
      {"PESEL", "PESEL", "PESEL", ""},  // 21
      {"NIP", "NIP", "", ""},  // 22
      {"Data urodzenia", "BIRTH_DATE", "DATA_URODZ", ""},  // 23
      {"Miejsce urodzenia", "BIRTH_PLACE", "MIEJ_URODZ", ""},  // 24
      {"Płeć", "SEX", "PLEC", ""},  // 25
      {"Oznacz. na liście", "MARKED", "", ""},  // 26
      {"Adr.st. miasto", "PA_PLACE", "MIEJ_STA", ""},  // 27
      {"Adr.st. kod", "PA_ZIP", "KOD_STA", ""},  // 28
      {"Adr.st. ulica", "PA_STREET", "ULICA_STA", ""},  // 29
      {"Adr.st. tel.", "PA_PHONE_NO", "TELEF_STA", ""},  // 30
      {"Obyw. polskie", "PA_CITIZEN_PL", "OBYWATEL", ""},  // 31
      {"Zamiejscowy", "PA_COMMUTING", "ZAMIEJSC", ""},  // 32
      {"Adr.st. kod kraju", "PA_COUNTRY", "KRAJ_STA", ""},  // 33
      {"Użyć adr.st. do koresp.", "USE_PA", "UZYJ_STA", ""},  // 34
      {"Tym.adr. miasto", "TA_PLACE", "MIEJ_TYM", ""},  // 35
      {"Tym.adr. kod", "TA_ZIP", "KOD_TYM", ""},  // 36
      {"Tym.adr. ulica", "TA_STREET", "ULICA_TYM", ""},  // 37
      {"Tym.adr. tel.", "TA_PHONE_NO", "TELEF_TYM", ""},  // 38
      {"Ms_relation", "MS_RELATION", "STOS_KW", "DIC_MSRELATION"},  // 39
      {"Ms_no", "MS_NO", "NR_KW", ""},  // 40
      {"Ms_date", "MS_DATE", "DATA_KW", ""},  // 41
      {"Ms_wku_place", "MS_WKU_PLACE", "WKU_KW", ""},  // 42
      {"Ms_wku_sta", "MS_WKU_STA", "WKU_STA", ""},  // 43
      {"Ms_category", "MS_CATEGORY", "KATE_KW", "DIC_MSCATEGORY"},  // 44
      {"Ms_rank", "MS_RANK", "STOP_KW", "DIC_MSRANK"},  // 45
      {"Ms_special_no", "MS_SPECIAL_NO", "NR_SP_WOJ", ""},  // 46
      {"Ms_mobilization", "MS_MOBILIZATION", "PRZYDZ_MOB", ""},  // 47
      {"Ss_type", "SS.SS_TYPE", "SZK_TYP", "DIC_SSTYPE"},  // 48
      {"Ss_endyear", "SS_ENDYEAR", "SZK_ROK", ""},  // 49
      {"Ss_regon", "SS_REGON", "SZK_REGON", ""},  // 50
      {"Ss_name", "SS.NAME", "SZK_NAZWA", ""},  // 51
      {"Ss_place", "SS.PLACE", "SZK_MIEJ", ""},  // 52
      {"Ss_zip", "SS.ZIP", "SZK_KOD", ""},  // 53
      {"Ss_street", "SS.ADDRESS", "SZK_ULICA", ""},  // 54
      {"Ss_profile", "SS.PROFILE", "SZK_PROF", ""},  // 55
      {"Świad.matur.(nr)", "GCSE_NO", "MATURA_NR", ""},  // 56
      {"Data matury", "GCSE_DATE", "MATURA_DAT", ""},  // 57
      {"Nowa matura", "GCSE_TYPE", "", ""},  // 58
      {"Poprzednie studia", "PREV_STUDY", "POP_ST_JXQ", ""},  // 59
      {"Poprzedni album", "PREV_ALBUM", "POP_NR_ALB", ""},  // 60
      {"Status", "STATUS", "", "DIC_STDSTATUS"},  // 61
      {"Data rozpoczęcia", "START_DATE", "DATA_ROZP", ""},  // 62
      {"Data ukończenia", "FINISH_DATE", "DATA_KON", ""},  // 63
      {"Rok immatrykulacji", "IMMATR_YEAR", "", ""},  // 64
      {"Education", "EDUCATION", "", "DIC_EDUCATION"},  // 65
      {"Prof_title", "PROF_TITLE", "", "DIC_PROFTITLE"},  // 66
      {"Prof_title_txt", "PROF_TITLE_TXT", "", ""},  // 67
      {"Zawód", "PROFESSION", "", ""},  // 68
      {"Akademik (T/N)", "DORM", "", ""},  // 69
      {"Akademik (kod)", "DORM_CD", "", "DIC_DORMITORY"},  // 70
      {"Średnia styp.", "MEAN_STIP", "", ""},  // 71
      {"Średnia dydakt.", "MEAN_DID", "SR_WYDZ", ""},  // 72
      {"Komentarz", "REM", "UWAGI", ""},  // 73
      {"Td_gcse", "TD_GCSE", "", ""},  // 74
      {"Td_univ_degree", "TD_UNIV_DEGREE", "", ""},  // 75
      {"Td_questionnaire", "TD_QUESTIONNAIRE", "", ""},  // 76
      {"Td_contract", "TD_CONTRACT", "", ""},  // 77
      {"Td_examination", "TD_EXAMINATION", "", ""},  // 78
      {"Td_photos", "TD_PHOTOS", "", ""},  // 79
      {"Td_pment_receipt", "TD_PMENT_RECEIPT", "", ""},  // 80
      {"Td_interview", "TD_INTERVIEW", "", ""},  // 81
      {"Td_application", "TD_APPLICATION", "", ""},  // 82
      {"Td_personal_data", "TD_PERSONAL_DATA", "", ""},  // 83
      {"Td_kw", "TD_KW", "", ""},  // 84
      {"Id_card_no", "ID_CARD_NO", "", ""},  // 85
      {"Id_card_issued", "ID_CARD_ISSUED", "", ""},  // 86
      {"Wolny słuchacz", "AUDITING_STUDENT", "", ""},  // 87
      {"REK. numer kand.", "ENR_CAND_NO", "NR_KAN", ""},  // 88
      {"REK. nabór", "ENR_RECR", "NABOR", "DIC_RECRUITMENT"},  // 89
      {"REK. kierunek rekr.", "ENR_MJR", "NR_KIER_R", "MJR"},  // 90
      {"REK. semestr", "ENR_SEM", "", "DIC_SEM"},  // 91
      {"REK. rezygnacja", "ENR_RESIGN", "", ""},  // 92
      {"REK. data rezygn.", "ENR_RESIGN_DATE", "", ""},  // 93
      {"REK. przyjęty (T/N)", "ENR_ACCEPTED", "NR_PREF", ""},  // 94
      {"REK. data złożenia dok.", "ENR_DATE", "", ""},  // 95
      {"REK. źródło inform.", "ENR_INF_SRC", "", "DIC_ENRINFSOURCE"},  // 96
      {"REK. czas rozmowy kw.", "ENR_IVIEW_TIME", "", ""},  // 97
      {"REK. punkty (rozm. kw.)", "ENR_SCORE_IVIEW", "", ""},  // 98
      {"REK. punkty (oceny)", "ENR_SCORE_MARKS", "PKT_OCENY", ""},  // 99
      {"REK. punkty (dodatk.)", "ENR_SCORE_ADD", "PKT_DOD", ""},  // 100
      {"REK. punkty (suma)", "ENR_SCORE_TOTAL", "PKT_SUMA", ""},  // 101
      {"REK. zwolnienie z opłaty (kod)", "ENR_CHRG_EXEMPTION", "", "DIC_CHRGEXEMPTION"},  // 102
      {"REK. język 1 (kod)", "ENR_LANG_1", "", "DIC_LANGUAGE"},  // 103
      {"REK. język 1 - poziom (kod)", "ENR_LANG_1_LEV", "", "DIC_LANGLEVEL"},  // 104
      {"REK. język 2 (kod)", "ENR_LANG_2", "", "DIC_LANGUAGE"},  // 105
      {"REK. język 2 - poziom (kod)", "ENR_LANG_2_LEV", "", "DIC_LANGLEVEL"},  // 106
      {"Vqz. świad. z wyróż.", "VQZ_GOOD_CERTIF", "SW_Z_PAS", ""},  // 107
      {"Vqz. sport_class1", "VQZ_SPORT_CLASS1", "", ""},  // 108
      {"Vqz. sport_class2", "VQZ_SPORT_CLASS2", "", ""},  // 109
      {"Vqz. champ_class", "VQZ_CHAMP_CLASS", "", ""},  // 110
      {"Vqz. sport_class1_decl", "VQZ_SPORT_CLASS1_DECL", "TALENT", ""},  // 111
      {"Vqz. sport_class2_decl", "VQZ_SPORT_CLASS2_DECL", "", ""},  // 112
      {"Vqz. extended_gcse", "VQZ_EXTENDED_GCSE", "TYP_OBL", ""},  // 113
      {"Vqz. obligation", "VQZ_OBLIGATION", "", ""},  // 114
      {"Vqz. zdolny", "VQZ_ACCEPTED_BY_DOC", "", ""},  // 115
      {"Vqz. appeal", "VQZ_APPEAL", "", ""},  // 116
      {"Vqz. marks_certif", "VQZ_MARKS_CERTIF", "", ""},  // 117
      {"Vqz. excused", "VQZ_EXCUSED", "PRZYJETY", ""},  // 118
      {"Vqz. points_gcse_1", "VQZ_POINTS_GCSE_1", "", ""},  // 119
      {"Vqz. points_gcse_2", "VQZ_POINTS_GCSE_2", "", ""},  // 120
      {"Vqz. points_gcse_3", "VQZ_POINTS_GCSE_3", "", ""},  // 121
      {"Vqz. points_gcse_4", "VQZ_POINTS_GCSE_4", "", ""},  // 122
      {"Vqz. points_gcse_5", "VQZ_POINTS_GCSE_5", "", ""},  // 123
      {"Vqz. punkty za prace", "VQZ_POINTS_EMPLOY", "P1_EW", ""},  // 124
      {"Vqz. punkty pref.", "VQZ_POINTS_PREF", "KLASA_PROF", ""},  // 125
      {"Vqz. punkty egz 1", "VQZ_POINTS_EXAM1", "MA_EW", ""},  // 126
      {"Vqz. punkty egz 2", "VQZ_POINTS_EXAM2", "FZ_EW", ""},  // 127
      {"Vqz. sport_class", "VQZ_SPORT_CLASS", "EGZAMIN", "DIC_SPORTCLASS"},  // 128
      {"Vqz. sport_class_rem", "VQZ_SPORT_CLASS_REM", "", ""},  // 129
      {"Preferencja 1 - wydział", "JXQ_PREF_FAC_1", "NR_WYDZ_1", "FAC"},  // 130
      {"Preferencja 2 - wydział", "JXQ_PREF_FAC_2", "NR_WYDZ_2", "FAC"},  // 131
      {"Preferencja 3 - wydział", "JXQ_PREF_FAC_3", "NR_WYDZ_3", "FAC"},  // 132
      {"Preferencja 1 - kierunek", "JXQ_PREF_MJR_1", "NR_KIER_1", "MJR"},  // 133
      {"Preferencja 2 - kierunek", "JXQ_PREF_MJR_2", "NR_KIER_2", "MJR"},  // 134
      {"Preferencja 3 - kierunek", "JXQ_PREF_MJR_3", "NR_KIER_3", "MJR"},  // 135
      {"Preferencja 1 - system st.", "JXQ_PREF_SSYS_1", "STUDIA_1", "DIC_SSYS"},  // 136
      {"Preferencja 2 - system st.", "JXQ_PREF_SSYS_2", "STUDIA_2", "DIC_SSYS"},  // 137
      {"Preferencja 3 - system st.", "JXQ_PREF_SSYS_3", "STUDIA_3", "DIC_SSYS"},  // 138
      {"Preferencja 1 - typ studiów", "JXQ_PREF_STYP_1", "DYPLOM_1", "DIC_STYP"},  // 139
      {"Preferencja 2 - typ studiów", "JXQ_PREF_STYP_2", "DYPLOM_2", "DIC_STYP"},  // 140
      {"Preferencja 3 - typ studiów", "JXQ_PREF_STYP_3", "DYPLOM_3", "DIC_STYP"},  // 141
      {"Preferencja 1 - filia", "JXQ_PREF_BRANCH_1", "", ""},  // 142
      {"Preferencja 2 - filia", "JXQ_PREF_BRANCH_2", "", ""},  // 143
      {"Preferencja 3 - filia", "JXQ_PREF_BRANCH_3", "", ""},  // 144
      {"Preferencja 1 - punkty", "PREF_1_POINTS", "", ""},  // 145
      {"Preferencja 2 - punkty", "PREF_2_POINTS", "", ""},  // 146
      {"Preferencja 3 - punkty", "PREF_3_POINTS", "", ""},  // 147
      {"Email", "EMAIL", "", ""},  // 148
      {"Województwo", "S.PA_PROVINCE", "", "DIC_PROVINCE"},  // 149
      {"Powiat", "S.PA_POWIAT", "", "DIC_POWIAT"},  // 150
      {"Gmina", "S.PA_COMMUNE", "", ""},  // 151
      {"Kasa chorych", "ILLS_TREASURY", "", "DIC_ILLSTREASURY"},  // 152
      {"Miasto (T/N)", "TOWN", "", ""},  // 153
      {"Poczta", "PA_POSTOFFICE", "", ""},  // 154
      {"Odległość od m.zam. (kod)", "DISTANCE", "", "DIC_DISTANCE"},  // 155
      {"Typ rekordu", "REC_KIND", "", ""},  // 156
  };
  // The reference stays valid until the program shuts down, because the vector is a function-local
  // static; C++ also guarantees that it is built once even if two threads make the first call
  // together. Bind it to a const reference, since a plain auto would copy all the rows. The
  // pointers in the rows lead to string literals, so a copied row stays usable and must not be
  // freed. Take the upper bound for a field number from size() instead of writing 156 elsewhere,
  // so that a row added at the end is picked up.
  return kFields;
}
