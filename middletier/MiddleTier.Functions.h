#pragma once
// The facade over the server's numbered procedures: each operation packs its
// arguments into one request, sends it through the command wrappers and
// reads the reply. It keeps no state.
//
// An error reply has already been shown to the user by the link; the
// operations then give their failure value (false, -1, empty).

#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// What the facade needs of a charge's detail object (the charges subsystem's
// TChargeDetails), built from the rest of a charge-history reply.
class IChargeDetails {
public:
  virtual ~IChargeDetails() = default;
};

class TFunctions {
public:
  TFunctions() = delete;

  // Installed by the charges subsystem: the detail object of a reply text.
  static inline std::function<std::unique_ptr<IChargeDetails>(const QString& AReply)> ChargeDetailsFactory;

  // "42": -1 when the reply is not "OK".
  static TDateTime GetServerTime();
  // "43": the report text (or the error text).
  static QString CheckClosing(const TCheckClosingParams& AParams);
  // "44" into ADest "/" the file's name; nothing is written when the load
  // failed. The path is returned; *AOk, when given, tells whether the file
  // was fetched and written whole.
  static QString SaveFileFromServer(const QString& ASource, const QString& ADest, bool* AOk = nullptr);
  // "44": the stored file; empty when the reply is not "OK".
  static QByteArray LoadFile(const QString& ARemotePath);
  // "27"
  static TFunctionReport StudentGroupDataChange(const TStudentDataChgParams& AParams);
  // "53": the number of courses moved, -1 when the reply is not "OK".
  static int MoveCourses(const TMoveCoursesAPParams& AParams);
  // "64"
  static bool MoveCourses2(const TMoveCoursesAPParams& AParams);
  // "49" in phases: start (asked again while the server is busy, after 1, 2,
  // 3 and 4 s), the chunks of 50000 bytes, the end. Returns 0; every failure
  // raises EAPTransmissionError.
  static int SaveFile(const TSendFileParams& AParams);
  // "19"
  static bool CountSemCP(const TStudentKey& AKey);
  // "54"
  static bool ChangeMajor(const TChangeMajorParams& AParams);
  // "49", "55", "44": the file converted on the server; empty when the
  // conversion failed.
  static QByteArray ConvertFile(const TSendFileParams& AParams, const QString& AFormat);
  // "58"; true without a request for an empty finish date.
  static bool CloseMajor(const TCloseMajorParams& AParams);
  // "57"
  static bool DeleteFiles(const QList<TSendFileParams>& AParams);
  // "59" in batches of 200 recipients. Works on a copy: the caller's
  // parameters stay as they were.
  static bool SendMail(const TMailParams& AParams);
  // "60" likewise.
  static bool SendSMS(const TSMSParams& AParams);
  // "62"; zeros without a request for a negative configuration.
  static TSMSLImit CheckSMSLimit(int AConfigID);
  // "63"
  static bool RefreshGenerator(const QString& ATable, const QString& AField, const QString& AGenerator);
  // "47"; raises Exception when the reply is not "OK".
  static int SQLCountMissingMarks(int ASemester);
  // "52": new_units -1 when the reply is not "OK".
  static TGenVirtualUnitStats SQLGenerateVirtualUnits(int ASemester, bool AExclRewritten, bool AExclWithMarks);
  // "65": the raw reply.
  static QString PutAutoMarks(int ASemester);
  // "39"
  static QString GetCache(const QString& AKey);
  static QString SetCache(const QString& AKey, const QString& AValue, int AExpireTime);
  static int DeleteCache(const QString& AKey);
  static QString GetCacheKeys(const QString& APattern);
  // "66"
  static QString GetChargesForPeriod(const QString& AJson);
  // Sends nothing.
  static QString GetChargesListContext(const QString& AJson);
  // "45": the raw reply.
  static QString PolonExportStudent(const TPolonExportParams& AParams);
  // AMarks with every "-" turned into the setting MULTIPLE_MARKS_SEPARATOR
  // (a blank when it is empty).
  static QString CorrectMarks(const QString& AMarks);
  // "14": one course a reply row; an empty set when the reply is not "OK".
  static std::unique_ptr<TStudentCourses> GetStudyCourses(const TCoursesParams& AParams);
  // "15" in keyset pages of 250 (RowsLimit 0 or less) or one request of
  // RowsLimit rows; units without students left out with AHideEmptyUnits.
  // A Where beginning with AND loses it, an empty Order becomes
  // "SEM, CODE, ID" (both written back).
  static std::unique_ptr<TUnitList> GetUnits(TUnitsParams& AParams, const QString& AProgressMsg,
                                             bool AHideEmptyUnits);
  // "15" with the row limit "-1": all four -1 when the reply is not "OK".
  static TUnitsStatistics GetUnitsStatistics(const TUnitsParams& AParams);
  // "51": the history row of a teacher valid at ADate (0: the latest); an
  // empty history for a blank code, a failed reply or no row. An unreadable
  // operation date raises EConvertError.
  static std::unique_ptr<TTeacherHistory> GetTeacherHistory(const QString& ATeacherCode, int ASemester,
                                                            TDateTime ADate);
  // "67" with the link's error display off; null without a reply text.
  static std::unique_ptr<IChargeDetails> GetChargeHistory(const TChargeHistoryParams& AParams);
};
