#include "shell/startup/Units.h"

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigAdvSkin.h"
#include "Components/controls/LigControls.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/Monit.h"
#include "foundation/link/DbAP.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.E.Teacher.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "printouts/engine/ONPCalculator.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Security.h"
#include "security/taFrameDBAccessControl.h"
#include "security/taPasswordSettings.h"
#include "security/taPasswordVerifier.h"
#include "security/taUser.h"
#include "security/taPasswordChange.h"
#include "security/taUserSetup.Form.h"
#include "security/taUserSetup.h"
#include "security/User.Functions.List.h"
#include "security/User.Accounts.GUI.h"
#include "security/DataShare.GUI.Frame.h"
#include "shell/settings/taSettings.h"
#include "shell/settings/taSettingsForm.h"
#include "shell/main/taMain.h"
#include "shell/settings/taVersions.h"
#include "shell/login/taSplash.h"
#include "shell/main/taMainRun.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/startup/taProgram.h"
#include "shell/startup/taSession.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/update/SelfUpdate.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taPlagiarism.h"
#include "shell/tools/taVideotel.h"
#include "shell/tools/taWebApplications.h"

#include <functional>
#include <memory>
#include <vector>

void InstallDialectFlagCharacters() {
  SetLigCharFunctions([] { return TDatabase::GetInstance() ? DBCharTrue() : QStringLiteral("T"); },
                      [] { return TDatabase::GetInstance() ? DBCharFalse() : QStringLiteral("N"); });
}

namespace {

struct TProgramUnit {
  const char* Name;
  std::function<void()> Initialize;
  std::function<void()> Finalize;
};

// Each unit after the units it uses. A subsystem adds its rows here.
const std::vector<TProgramUnit>& UnitList() {
  static const std::vector<TProgramUnit> units = {
      {"Tools.Debug", [] { TDebug::Instance(); }, {}},
      {"date settings",
       [] {
         FormatSettings() = PolishFormatSettings();
         InitDbConvertFormats();
       },
       {}},
      {"LibMonit", [] { InstallMonitMessages(); }, [] { SetMessages(nullptr); }},
      // The connected database's flag characters for every control that
      // shows or writes a flag (PostgreSQL's "t" and "f", Firebird's "T" and
      // "N"); before a database is chosen, the controls' own "T" and "N".
      {"LigControls", [] { InstallDialectFlagCharacters(); }, [] { SetLigCharFunctions(nullptr, nullptr); }},
      // The OK and Cancel glyphs the buttons share.
      {"LigAdvSkin",
       [] {
         std::unique_ptr<TLigAdvSkin> skin(Make<TLigAdvSkin>(nullptr));
         skin->SetGlyphOK(NamedGlyph(QStringLiteral("GLYPH_OK"), 16));
         skin->SetGlyphCancel(NamedGlyph(QStringLiteral("GLYPH_CANCEL"), 16));
       },
       [] {
         SkinSettings().GlyphOK = TBitmap();
         SkinSettings().GlyphCancel = TBitmap();
       }},
      {"DbAP", [] { AP::Reset(); }, [] { AP::Reset(); AP::FreeSocket(); }},
      {"Components.Printouts.Variable",
       [] {
         if (!PrintoutVariableHook) return;
         const TDateTime today = Date();
         PrintoutVariableHook(QStringLiteral("YEAR"), FormatDateTime(QStringLiteral("yyyy"), today));
         PrintoutVariableHook(QStringLiteral("MONTH"), FormatDateTime(QStringLiteral("mm"), today));
         PrintoutVariableHook(QStringLiteral("DAY"), FormatDateTime(QStringLiteral("dd"), today));
       },
       {}},
      {"Printouts.ONPCalculator", [] { InstallExpressionCalculator(); },
       [] { TVariableCUBE::SetExprEvaluator(nullptr); }},
      {"Grids.UniversalReader", [] { InstallUniversalGridHooks(); },
       [] {
         GlobalReadCachedRows = nullptr;
         GlobalFillCachedRows = nullptr;
       }},
      {"taVersions",
       [] {
         CreateTAVersions();
         // The version the login reports to the server.
         QString version;
         ProgramVersionText = TOOL_GetVersionText(version);
       },
       [] { FreeTAVersions(); }},
      {"taSettings",
       [] {
         CreateTASettings();
         TASettings()->OnPublishVariable = [](const QString& AName, const QString& AValue) {
           if (PrintoutVariableHook) PrintoutVariableHook(AName, AValue);
         };
         AP::SetSession(std::make_shared<TShellSession>());
         TTeacherHistory::CurrentSemester = [] { return TASettings() ? TASettings()->CurSem.trimmed().toInt() : 0; };
       },
       [] {
         TTeacherHistory::CurrentSemester = [] { return 0; };
         AP::SetSession(nullptr);
         FreeTASettings();
       }},
      {"taUser",
       [] {
         InstallUserHooks();
         // The user settings window refuses a lock time of 0 while it is on.
         AutoLockAppHook = [] { return TASettings() && TASettings()->AutoLockApp; };
       },
       [] {
         AutoLockAppHook = nullptr;
         RemoveUserHooks();
       }},
      {"taMain", [] { AP::SetApplication(std::make_shared<TShellApplication>()); },
       [] { AP::SetApplication(nullptr); }},
      // The login's self-update, the student table's field lists and the
      // interest charge type.
      {"taSelfUpdate",
       [] {
         SelfUpdateHook = [](const QString& AConfig, std::function<void(bool)> AShowCaption) {
           return SelfUpdate(AConfig, std::move(AShowCaption)) == TSelfUpdateResult::HandedOver;
         };
         StudentFieldListsHook = [] { TOOL_LoadStudentFieldLists(); };
         InterestChargeTypeHook = [] { TOOL_GetInterestChargeType(InterestChargeTypeCD()); };
       },
       [] {
         SelfUpdateHook = nullptr;
         StudentFieldListsHook = nullptr;
         InterestChargeTypeHook = nullptr;
       }},
      {"taTools.Print", [] { InstallPrintoutLog(); }, [] { PrintoutLogHook = nullptr; }},
      {"taWebApplications", [] { RegisterWebApplicationsWindow(); }, {}},
      {"User.Accounts.GUI",
       [] {
         ArrangeFilterPanelHook = TOOL_ArrangeFilterPanel;
         AdminUserPrintHook = TOOL_PrintChosenRows;
       },
       [] {
         AdminUserPrintHook = nullptr;
         ArrangeFilterPanelHook = nullptr;
       }},
      // The user functions and the register of disclosures open as children
      // of the main window.
      {"User.Functions.List",
       [] {
         RegisterFormClass(QStringLiteral("TfrmUserFunctions"), [](TComponent* AOwner, int) -> TLigForm* {
           return Make<TfrmUserFunctions>(AOwner, fsMDIChild);
         });
         RegisterFormClass(QStringLiteral("TfrmDataShare"), [](TComponent* AOwner, int) -> TLigForm* {
           return Make<TfrmDataShare>(AOwner, fsMDIChild);
         });
         DataSharePrintHook = TOOL_PrintChosenRows;
         RecordInfoHook = [](const QString& ATable, int AID) {
           ShowRecordInfo(nullptr, ATable, QStringLiteral("ID=%1").arg(AID));
         };
       },
       [] {
         RecordInfoHook = nullptr;
         DataSharePrintHook = nullptr;
       }},
      // "Ustawienia &admin.": the administrator edits the settings, any
      // other user sees them read-only.
      {"taSettings.Form",
       [] {
         RegisterModalWindow(QStringLiteral("TfrmSettings"), [](TComponent* AOwner) -> TLigForm* {
           TfrmSettings* form = Make<TfrmSettings>(AOwner);
           form->SetReadOnly(!CurrentUser().IsAdmin());
           return form;
         });
       },
       {}},
      // The menu's other windows and operations that have landed: the user's
      // settings, the rights preview, the password change on demand, the
      // bank-account export and the plagiarism-check login; the password
      // change when due after the main window shows; the user settings'
      // default login in the workstation's ini file.
      {"taMain.Menu",
       [] {
         RegisterModalWindow(QStringLiteral("TfrmUserSetup"),
                             [](TComponent* AOwner) -> TCustomForm* { return Make<TfrmUserSetup>(AOwner); });
         RegisterModalWindow(QStringLiteral("TfrmDBAccessView"),
                             [](TComponent* AOwner) -> TCustomForm* { return Make<TfrmDBAccessView>(AOwner); });
         RegisterMainOperation(QStringLiteral("acConfPassword"), [] { ShowPasswordChangeIfDue(false); });
         RegisterMainOperation(QStringLiteral("acEwdExportVideoTel"), [] { ExportStudentsToVideotel(); });
         RegisterMainOperation(QStringLiteral("mniPlagiarismLogin"), [] { PlagiarismServiceLogin(); });
         PasswordChangeIfDueHook = [] { ShowPasswordChangeIfDue(true); };
         WorkstationIniHook = [] { return IniPath; };
       },
       [] {
         WorkstationIniHook = nullptr;
         PasswordChangeIfDueHook = nullptr;
       }},
      {"taTools.Grid", [] { InstallRefreshAfterInsert(); },
       [] { TOOL_RefreshAfterInsertByID = DefaultRefreshAfterInsertByID; }},
      {"taDBAccess",
       [] {
         InstallDataRights();
         OperationGrantedHook = [](const QString& ATable, const QString& ARecordWhere, bool AShowMessage) {
           return DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, ATable, ARecordWhere, AShowMessage);
         };
         const auto setting = [](QString TTASettings::*AField) {
           return [AField] { return TASettings() ? TASettings()->*AField : QString(); };
         };
         DataRightsSettings() = {setting(&TTASettings::CurSem), setting(&TTASettings::LastSem),
                                 setting(&TTASettings::SQLSelectMdf)};
       },
       [] {
         DataRightsSettings() = {};
         OperationGrantedHook = nullptr;
         RemoveDataRights();
       }},
      // The password windows and the lock read the administrator's settings;
      // the logged-in user's password is wiped at exit.
      {"taPasswords",
       [] {
         PasswordSettingsSource() = [] {
           TPasswordSettings s;
           if (const TTASettings* t = TASettings())
             s = TPasswordSettings{::Char2Bool(t->StrictPasswords), ::Char2Bool(t->PassNonSimilar),
                                   ::Char2Bool(t->PassUseStrong), t->PassPrdDays, t->PassPrdMon, t->AutoLockApp,
                                   t->MailUser, t->MailFrom, t->SchoolName};
           return s;
         };
         PasswordPolicySource() = [] {
           TPasswordPolicy p;
           if (const TTASettings* t = TASettings())
             p = {t->MinPasswordLength(), ::Char2Bool(t->StrictPasswords), ::Char2Bool(t->PassUseStrong)};
           return p;
         };
         InstallDBAccessPreview();
       },
       [] {
         WipeUserPassword();
         SetDBAccessPreviewHook(nullptr);
         PasswordSettingsSource() = nullptr;
         PasswordPolicySource() = nullptr;
       }},
      // The student register: the school switches and identification texts
      // that the lower folders ask through hooks, and its windows.
      {"Students",
       [] {
         if (StudentsUnitInitialize) StudentsUnitInitialize();
       },
       [] {
         if (StudentsUnitFinalize) StudentsUnitFinalize();
       }},
      // The didactics: its windows of the main menu.
      {"Didactics",
       [] {
         if (DidacticsUnitInitialize) DidacticsUnitInitialize();
       },
       [] {
         if (DidacticsUnitFinalize) DidacticsUnitFinalize();
       }},
      // Recruitment: its windows of the main menu and the statistics window.
      {"Recruitment",
       [] {
         if (RecruitmentUnitInitialize) RecruitmentUnitInitialize();
       },
       [] {
         if (RecruitmentUnitFinalize) RecruitmentUnitFinalize();
       }},
      // The fees side: the history kept of every change of a charge row.
      {"Charges",
       [] {
         if (ChargesUnitInitialize) ChargesUnitInitialize();
       },
       [] {
         if (ChargesUnitFinalize) ChargesUnitFinalize();
       }},
      // The report windows: the report window behind the printing helpers.
      {"Printouts",
       [] {
         if (PrintoutsUnitInitialize) PrintoutsUnitInitialize();
       },
       [] {
         if (PrintoutsUnitFinalize) PrintoutsUnitFinalize();
       }},
      // The teachers: the teacher list window and the teacher pick list.
      {"Teachers",
       [] {
         if (TeachersUnitInitialize) TeachersUnitInitialize();
       },
       [] {
         if (TeachersUnitFinalize) TeachersUnitFinalize();
       }},
      // The timetable planner: the group-set dialog behind the group-set tools.
      {"Timetable",
       [] {
         if (TimetableUnitInitialize) TimetableUnitInitialize();
       },
       [] {
         if (TimetableUnitFinalize) TimetableUnitFinalize();
        }},
      // Messaging: the compose window behind the lists' messages.
      {"Messaging",
       [] {
         if (MessagingUnitInitialize) MessagingUnitInitialize();
       },
       [] {
         if (MessagingUnitFinalize) MessagingUnitFinalize();
       }},
  };
  return units;
}

std::size_t GInitialized = 0;

}  // namespace

void InitializeUnits() {
  const auto& units = UnitList();
  while (GInitialized < units.size()) {
    const TProgramUnit& u = units[GInitialized];
    if (u.Initialize) u.Initialize();
    ++GInitialized;
  }
}

void FinalizeUnits() {
  const auto& units = UnitList();
  while (GInitialized > 0) {
    const TProgramUnit& u = units[--GInitialized];
    if (u.Finalize) u.Finalize();
  }
}
