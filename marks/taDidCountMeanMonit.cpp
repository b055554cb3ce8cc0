#include "marks/taDidCountMeanMonit.h"

namespace {

QString TN(bool AValue) { return AValue ? QStringLiteral("T") : QStringLiteral("N"); }

// "(a,b,c)", or empty for none.
QString InList(const QStringList& AItems) {
  return AItems.isEmpty() ? QString() : u'(' + AItems.join(u',') + u')';
}

}  // namespace

QString MeanOptionString(const TMeanOptions& A, const QString& ATrue, const QString& AFalse) {
  const QString range = (A.DidacticSemesters ? ATrue : AFalse) + QStringLiteral("{$}") + InList(A.Range);
  const QStringList fields = {
      A.SaveElements ? A.ElementsFile : QString(),
      TN(A.UseFrame),
      QString::number(A.MeanPosition),
      QString::number(A.ScaleID),
      A.Semester.trimmed().isEmpty() ? QStringLiteral("0") : A.Semester.trimmed(),
      range,
      InList(A.SemStatuses),
      InList(A.SemEndStatuses),
      TN(A.RewrittenCourses),
      TN(A.RepeatedCourses),
      TN(A.OverFrameCourses),
      A.FormSelection ? InList(A.Forms) : QString(),
      QString::number(A.MarkKind),
      QString::number(A.MarkNo),
      A.CPWeighted ? QStringLiteral("2") : QStringLiteral("1"),
      TN(A.SkipWhenNoMark),
      TN(A.OneMarkMean),
      TN(A.SaveElements),
  };
  return fields.join(QStringLiteral("{#}"));
}

QString GetMeanOptions() { return MeanOptionsWindowHook ? MeanOptionsWindowHook() : QStringLiteral("NULL"); }

bool GetRegTimeAndPlcParams(QString& AFlag, QString& AParams) {
  AFlag.clear();
  AParams.clear();
  if (!RegTimeAndPlcWindowHook || !RegTimeAndPlcWindowHook(AFlag, AParams)) {
    AFlag.clear();
    AParams.clear();
    return false;
  }
  return true;
}
