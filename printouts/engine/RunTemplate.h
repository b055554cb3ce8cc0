#pragma once
// One printout run on the report canvas: the template text is parsed by
// the given root, its pages are counted when the template uses the page
// total, it is executed and the document is finished. The variables the
// run creates are removed from the store afterwards.

#include "printouts/engine/MainScript.h"

#include <QString>

class TLigReport;

struct TTemplateRun {
  QString Text;
  // Published as the single text TEMPL_ID while the template runs.
  QString TemplateID;
  // Receives the template's user-defined instructions (SQL_SELECT, the
  // header tags); the counting pass runs them too.
  TMainScript::TExecuteEvent OnExecute;
  // False keeps the document's outputs open for a further template.
  bool LastOne = true;
};

// False when the template is empty (reported) or did not parse.
bool RunTemplate(TLigReport& AReport, TMainScript& AScript, const TTemplateRun& ARun);
