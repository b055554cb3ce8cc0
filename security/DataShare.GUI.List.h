#pragma once
// The register of personal-data disclosures as its list reads it: the
// grid's fields, their column names and the joined tables. Every read goes
// through the data-rights filter, so the student columns of the join show
// only the students the user may see.

#include <QString>

// The SELECT fields of the list, in column order.
inline const QString DataShareListFields = QStringLiteral(
    "G.ID, G.STUDENT_ID, S.ALBUM, S.NAME, S.FORENAME, S.DEGNO, S.UNV, G.DIC_DATA_RECIPIENT_CD,"
    "G.DIC_SHARE_DECISION_CD, G.SHARE_DATE, G.SHARE_INFO, S.PESEL, G.DELETED");
// The grid's names of those fields.
inline const QString DataShareListColNames = QStringLiteral(
    "ID, STUDENT_ID, ALBUM, NAME, FORENAME, DEGNO, UNV, DATA_RECIPIENT,SHARE_DECISION, SHARE_DATE, SHARE_INFO, "
    "PESEL, DELETED");
// The register joined with the students it names.
inline const QString DataShareListTable =
    QStringLiteral("G_DATA_SHARE_REQUEST G LEFT JOIN E_STUDENTS S ON (G.STUDENT_ID=S.ID)");
// The base condition of the single-student list.
inline QString DataShareStudentCondition(int AStudentID) { return QStringLiteral("G.STUDENT_ID=%1").arg(AStudentID); }
