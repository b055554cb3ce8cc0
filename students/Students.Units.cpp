/*
 * Ties the student register to the hook variables and window registrations of other units.
 * InstallStudentsUnitHooks only stores the two functions below; the rest happens when
 * StudentsUnitInitialize is called, and StudentsUnitFinalize later empties the hooks. The hooks
 * are shared global state, so code that uses them must do so between these two calls.
 */
#include "students/Students.Units.h"

#include "middletier/DataModel.E.Dissertation.h"
#include "shell/settings/taSettingsForm.h"
#include "shell/startup/Units.h"
#include "shell/main/taMain.h"
#include "students/editwindow/taEwdAlbumConflict.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/exchange/taActList.h"
#include "students/exchange/taEwdConfig.h"
#include "students/exchange/taEwdDataExchange.h"
#include "students/exchange/taEwdExportData.h"
#include "students/exchange/taSELS.h"
#include "students/lists/taEwdSSchools.h"
#include "students/lists/taEwdWku.h"
#include "students/lists/taPickListEwdStudent.h"
#include "students/lists/taPluginParams.h"
#include "students/merge/taEwdMergeStudents.h"
#include "shell/tools/taStatistics.h"
#include "students/numbering/Tools.Common.h"
#include "students/numbering/taEwdThesisList.h"

void InitializeStudentsUnit() {
  // The lambda asks anew at each call, so no answer from start-up is kept here.
  SchoolIsVariant2Hook = [] { return SchoolIsVariant2(); };
  SettingsSchoolIsVariant3Hook = [] { return SchoolIsVariant3(); };
  SettingsSchoolIsVariant7Hook = [] { return SchoolIsVariant7(); };
  RegisterSELSWindow();
  RegisterEwdConfigWindow();
  RegisterEwdExportDataWindow();
  InstallStudentDataExportHook();
  RegisterSSchoolsWindow();
  RegisterWkuWindow();
  RegisterActListWindow();
  RegisterThesisListWindow();
  // Window kind 1 (F2) is the didactic student list; its unit registers it.
  InstallStudentPickHooks();
  InstallMergeStudentsHook();
  InstallStudentEditHook();
  StudentAlbumConflictHook = [](const QString& AAlbum, bool AAddOffered) {
    return ShowAlbumConflict(AAlbum, AAddOffered);
  };
  // The plain parameter window until the report windows give theirs.
  if (!GetPluginParamValues) GetPluginParamValues = PlainPluginParamValues;
}

void FinalizeStudentsUnit() {
  RemoveStudentDataExportHook();
  StudentAlbumConflictHook = nullptr;
  RemoveStudentEditHook();
  RemoveStudentPickHooks();
  RemoveMergeStudentsHook();
  // target gives a pointer only when the hook holds a plain function of this type, so a lambda set
  // by another unit is not removed here.
  if (GetPluginParamValues.target<decltype(&PlainPluginParamValues)>()) GetPluginParamValues = nullptr;
  SettingsSchoolIsVariant7Hook = nullptr;
  SettingsSchoolIsVariant3Hook = nullptr;
  SchoolIsVariant2Hook = nullptr;
}

void InstallStudentsUnitHooks() {
  StudentsUnitInitialize = InitializeStudentsUnit;
  StudentsUnitFinalize = FinalizeStudentsUnit;
}
