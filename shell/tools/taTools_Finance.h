#pragma once
// Finance objects (payers): a person or firm named by its kind (WHO: "1"
// student, "2" teacher, "3" firm, "4" a candidate's registration preference,
// for naming only) and its record id (WHO_ID). Their names, bank accounts,
// finance numbers and virtual accounts, the finance-number check, the
// data-access vector of a payer and the teacher and degree names.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TStrings;
class TDbRecord;
class TGenericUser;

// The student identification text: the settings' StudentIdentStr with
// "$NAZWISKO" and "$IMIE" replaced by the trimmed surname and forename and
// "$ALBUM", "$UCZELNIA", "$FILIA", "$WYDZIAL", "$FAKULTET" by the numbers,
// each placeholder everywhere and ignoring case.
QString FormatStudentIdent(const QString& ASurname, const QString& AForename, int AAlbum, int ADegNo, int AFac,
                           int ABranch, int AUnv);

// The rows of one SELECT (AFields comma-separated, each a column of the
// rows), null values empty; nullopt when the read failed (the SQL layer has
// reported it).
std::optional<std::vector<QStringList>> TOOL_SelectRows(const QString& AErrorID, const QString& AFields,
                                                        const QString& ATables, const QString& AWhere,
                                                        const QString& AOrder = QString());

// The payer's personal bank account (C_USERSACC): number and bank id empty
// and row id "-1" when there is none; a null number or bank id is empty.
void TOOL_GetBankAccount(const QString& AWho, const QString& AWhoID, QString& AAccNo, QString& ABankID,
                         QString& AAccID);
// FINNO of the payer of kinds "1" to "3"; "?" when unknown.
QString TOOL_GetFinNo(const QString& AWho, const QString& AWhoID, QString& AFinNo);
// True when the finance number may be used by this payer: it is its own
// already, or no student (other than this one, by university and album),
// teacher or firm holds it. The holders are looked for whatever the user's
// data rights; the rights apply again afterwards however the check ends.
bool TOOL_CheckFinNoUnique(const QString& AWho, const QString& AWhoID, const QString& AFinNo, const QString& AAlbum,
                           const QString& AUnv);
// The payer's name text; empty when it cannot be read.
QString TOOL_GetFinObjectFullName(const QString& AWho, const QString& AWhoID, const QString& ATeacherPattern,
                                  QString& AText);
// The students' identification texts of the WHERE, in the ORDER BY (table
// aliases dropped from both); only kind "1". True when the list was filled.
bool TOOL_GetFinObjectFullNames(TStrings* AList, const QString& AWho, const QString& AWhere, const QString& AOrder);

// The teacher's name by a pattern of "$DEGREE", "$LDEGREE", "$NAME",
// "$FORENAME" and "$CODE" (any case; blank: the default pattern).
QString TOOL_FormatTeacherName(const QString& ACode, const QString& APattern, QString& AText);
inline const QString TeacherNameDefaultPattern = QStringLiteral("$DEGREE $NAME $FORENAME ($CODE)");
bool TOOL_GetTeacherNameByCode(const QString& ACode, QString& AName, QString& AForename, QString& ADegree);
// The teacher's ID; empty when there is none.
QString TOOL_GetTeacherIDByCode(const QString& ACode, QString& AID);
// From DIC_DEGREE by code; empty for an unknown code.
QString TOOL_GetDegreeShortName(const QString& ADegreeCD);
QString TOOL_GetDegreeName(const QString& ADegreeCD);

// The record's data-access vector (UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP,
// SSYS, SEMNO) from the student's row; "-1" in each for any other kind.
void TOOL_FillVertAccess(TDbRecord* ARecord, const QString& AWho, const QString& AWhoID);
// The numbers and names of the accounting accounts (C_FINACC) at the
// positions of their ids; " " where an id is "NULL" or unknown.
void TOOL_EX_GetFinAccParams(const QStringList& AIDs, QStringList& ANumbers, QStringList& ANames);
// The newest virtual account of the owner (by account type, or by faculty in
// the VACC_MODE "vx"; "**" any): its text "CK BANKNO SCHOOLNO+FAC+ACCTYPE+
// STUDCODE" and whether it is active; empty when there is none.
void TOOL_GetVirtualAccount(const QString& ATypeOrFac, const QString& AOwner, bool& AActive, QString& AAccount);

// The personal bank account window of the charges (its virtual-account part
// hidden): the person, window type 1 when read-only, else 0, and the label
// text. The charges install it; until then the call does nothing.
using TPersonBankAccountEditor =
    std::function<void(const TGenericUser& APerson, int AWindowType, const QString& ALabel)>;
void SetPersonBankAccountEditor(TPersonBankAccountEditor AEditor);
void TOOL_EditPersonBankAccount(const TGenericUser& APerson, bool AReadOnly);

