#pragma once
// The administrator's settings: one process-wide object filled from the
// server configuration text (LoadConfig), the row of G_CONFIG, the mark and
// student-status dictionaries and the named settings of G_SETTINGS (Load),
// and the command line; every window reads its fields directly. Flag fields
// hold the dialect's one-character true/false texts.

#include "foundation/text/LibStringList.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <functional>
#include <memory>

struct TRecruitmentRecord {
  int CurrentRegType = -1;
  int CurrentRegSemester = -1;
  TDateTime LastUpdate;
};

enum class TStudPractMode { vadWithDates, vadWeekLength };

// The logged-in user's look, read from G_SETTINGS by Load (user rows over
// the global ones) and handed to the user layer through OnUserLook.
struct TUserLook {
  bool PhotoAutoShow = true;
  int SkinMainColor = 0xCAE3D8;
  int SkinGridColor = 0xE2CDCB;
  bool NoGradients = false;
  bool OldSkin = false;
};

// Named settings of G_SETTINGS; the user's row wins over the global one.
class ISettingsStore {
public:
  virtual ~ISettingsStore() = default;
  // False when no row has the name (AValue untouched).
  virtual bool Read(const QString& AName, QString& AValue) = 0;
  // Writes the global value; false when the write failed (reported).
  virtual bool Write(const QString& AName, const QString& AValue) = 0;
};

// Reads G_SETTINGS directly: the row of the user (USER_CD = UserCode) or the
// global one (USER_CD = 0), the user's first; writes the global row.
class TSettingsTableStore : public ISettingsStore {
public:
  explicit TSettingsTableStore(std::function<int()> AUserCode = {}) : FUserCode(std::move(AUserCode)) {}
  bool Read(const QString& AName, QString& AValue) override;
  bool Write(const QString& AName, const QString& AValue) override;

private:
  std::function<int()> FUserCode;
};

class TTASettings {
public:
  TTASettings();
  ~TTASettings();
  TTASettings(const TTASettings&) = delete;
  TTASettings& operator=(const TTASettings&) = delete;

  TRecruitmentRecord RecRecord;
  std::unique_ptr<TStringListEx> Params;
  QString DbURL, WorkingAP, CurSem, CurEnrSem, LastSem;
  int AutoDidSem = 0, AutoDidSyncSem = 0;
  QString LogEnable;
  QString UpdateToVersion;
  int UpdateMethod = 0;
  QString UpdateLocation, UpdateLogin, UpdatePass;
  int UpdatePort = 0;
  QString UpdateDir, UpdateFileName;
  QString Timeout, Zipped, StudentIdentStr, GenPKType, BankRepRealType, RecrType;
  QString MailUser, MailPass, MailHost, MailFrom, MailMaxThreads, MailMaxBCC, MailSMTPPort, MailSMTPSSL, MailCheckCA;
  int MailAttSize = 0, MailAttTotalSize = 0;
  QString CityName, SchoolName, SchoolNameGen, SchoolNameDat, SchoolNameShort, SchoolNameGenShort,
      SchoolNameDatShort, SchoolAddress, SchoolZIP;
  QString UnvExportName, UnvNIP, UnvCity, UnvStreet, UnvZIP;
  QString SQLSelectMdf, StrictPasswords, PassNonSimilar, PassUseStrong, PassPrdDays, PassPrdMon;
  QString Cipher;
  QString TimeStamp = QStringLiteral("0");
  QString TimeToRestart;
  bool AutoLockApp = false;
  int AutoLockDelay = 0;
  QString WomanWKU, VTExpAltAccView, EnrNumUniq, AfterAdd, OpEwdZarzadzenie;
  int PhotoWidth = 0, PhotoHeight = 0, PhotoQuality = 0;
  quint8 PhotoMode = 0;
  bool PhotoColor = false;
  int PhotoMaxSize = 0, PhotoDPI = 0;
  QString ForceOneUtsDay;
  TStudPractMode StudPractMode = TStudPractMode::vadWithDates;
  bool RemoteConnection = false;
  bool ShowFullRegName = false;
  bool AutoECTSCount = false, AutoEnroll = false, AutoPassSem = false, AutoMarks = false;
  int AutoMarksScale = 0;
  bool AutoEnrollReqSemend = false, ECTSForSubject = false;
  QString AutoDidCallHour;
  TDateTime ChrgDefDateFrom, ChrgDefDateTo;
  float MinMark = 0, MaxMark = 0;
  int MinYear = 0, MaxYear = 0;
  QString RecrStatusCD;
  // The G_CONFIG row Load read (Save writes that row); -1 before.
  int ConfigID = -1;
  // The user's look as the last Load read it.
  TUserLook UserLook;

  // Parses the reply of "00" asked with the dialect's false character.
  void LoadConfig(const QString& AConfig);
  // Re-reads G_CONFIG, DIC_MARK, DIC_STDSTATUS and G_SETTINGS; false when
  // G_CONFIG or DIC_MARK could not be read or a mark bound is -1.
  bool Load();
  // Applies the user's colours to the shared skin.
  void ApplySettings();
  // Writes G_CONFIG and the administrator's G_SETTINGS in one transaction;
  // false (reported) when anything failed, and then nothing is changed.
  bool Save();
  int MinPasswordLength() const;
  TRecruitmentRecord GetRecruitmentRecord();

  int iRecrType() const;
  QString RecrTypeFields() const { return FRecrTypeFields; }
  void SetRecrTypeFields(const QString& AFields) { FRecrTypeFields = AFields; }
  int gCurRecType();
  int gCurRecSem();
  QString DbName() const;

  // The named settings Load and Save use; TSettingsTableStore by default.
  void SetStore(std::shared_ptr<ISettingsStore> AStore) { FStore = std::move(AStore); }
  ISettingsStore& Store() { return *FStore; }

  // Seams of the layers built later: the printout variable store (name,
  // value), the user's look, and the shared skin.
  std::function<void(const QString&, const QString&)> OnPublishVariable;
  std::function<void(const TUserLook&)> OnUserLook;
  std::function<void(const TUserLook&)> OnApplySkin;

private:
  QString Setting(const QString& AName, const QString& ADefault);
  int SettingInt(const QString& AName, int ADefault);
  bool SettingBool(const QString& AName, bool ADefault);
  void RefreshRecruitment();

  std::shared_ptr<ISettingsStore> FStore;
  QString FRecrTypeFields;
};

// The process-wide settings (null outside InitializeUnits/FinalizeUnits).
TTASettings* TASettings();

class TLigAdvSkin;
// The user's look on the program's skin (the main window's, which installs
// this as OnApplySkin): its main and grid colours, the modern or the old
// skin, no gradients; then the colours of the owner-drawn menus.
void ApplyUserLookToSkin(TLigAdvSkin& ASkin, const TUserLook& ALook);
void CreateTASettings();
void FreeTASettings();
