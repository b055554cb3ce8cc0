/*
 * Keeps a process-wide list of component versions, fills it from the server's reply text and
 * checks the database's entry against the program's version. Load cuts the reply into items and
 * passes each one to Add; Find, Sort, FilesCount and Changes then work on that same list.
 * CheckDatabaseVersion relies on the entry "alter", so the list has to be loaded before it is
 * called.
 */
#include "shell/settings/taVersions.h"

#include "foundation/tools/Tools.Debug.h"
#include "shell/settings/taVersionMismatch.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"

#include <QDebug>
#include <algorithm>

namespace {
TTAVersions* GVersions = nullptr;
}

void TTAVersions::Load(const QString& AVersions) {
  FSubmoduleList.clear();
  // The status field ends at the first field or row separator.
  QString text = AVersions;
  const qsizetype field = text.indexOf(QStringLiteral("{#}")), row = text.indexOf(QStringLiteral("{|}"));
  // Takes the earlier separator, or the only one present. Both are three characters long, hence
  // end + 3: "1{#}alter:5.2.1:1{#}core:5.2.0:2" leaves "alter:5.2.1:1#core:5.2.0:2", two items.
  // With no separator at all the list stays empty.
  const qsizetype end = field < 0 ? row : row < 0 ? field : qMin(field, row);
  text = end < 0 ? QString() : text.mid(end + 3);
  text.replace(QStringLiteral("{#}"), QStringLiteral("#"));
  for (const QString& item : text.split(u'#', Qt::SkipEmptyParts)) {
    // Empty parts are dropped before the count, so "core::2" has two parts and is skipped.
    const QStringList parts = item.split(u':', Qt::SkipEmptyParts);
    if (parts.size() < 3) {
      qWarning().noquote() << "versions list: item without slug, version and module skipped:" << item;
      continue;
    }
    bool ok = false;
    const int module = parts[2].trimmed().toInt(&ok);
    Add(parts[0].trimmed(), parts[1].trimmed(), ok ? module : 0);
  }
}

// Entries are held by pointer, so the returned reference survives later additions and Sort, but
// not Clear or Load. Slugs are not checked for duplicates; Find returns the first match.
TSubmodule& TTAVersions::Add(const QString& ASlug, const QString& AVersion, int AModule, const QString& ANewVersion) {
  auto s = std::make_unique<TSubmodule>();
  s->Slug = ASlug;
  s->Version = AVersion;
  s->Module = qint16(AModule);
  s->NewVersion = ANewVersion;
  FSubmoduleList.push_back(std::move(s));
  return *FSubmoduleList.back();
}

TSubmodule* TTAVersions::Find(const QString& ASlug) const {
  for (const auto& s : FSubmoduleList)
    if (s->Slug == ASlug) return s.get();
  return nullptr;
}

void TTAVersions::Sort() {
  std::stable_sort(FSubmoduleList.begin(), FSubmoduleList.end(),
                   [](const auto& A, const auto& B) { return A->Order < B->Order; });
}

int TTAVersions::FilesCount() const {
  return int(std::count_if(FSubmoduleList.begin(), FSubmoduleList.end(), [](const auto& s) { return s->NeedUpdate; }));
}

QString TTAVersions::Changes() const {
  QString out;
  const bool debug = TDebug::Instance().Debug;
  for (const auto& s : FSubmoduleList) {
    // An entry that needs an update but has no change text is left out here, though FilesCount
    // counts it.
    if (!s->NeedUpdate || s->Changes.isEmpty()) continue;
    out += s->Name + u' ' + s->NewVersion + QStringLiteral(" (") + s->Version + u')';
    if (debug) out += QStringLiteral(" [*D*E*B*U*G*]");
    out += QStringLiteral("\r\n") + QString(64, u'-') + QStringLiteral("\r\n") + s->Changes + QStringLiteral("\r\n\r\n");
  }
  return out;
}

// The window is modal, so the request to end the program is made only after the user has closed
// it. Without an "alter" entry the database version is compared as an empty text.
int TTAVersions::CheckDatabaseVersion(const QString& AProgramVersion) {
  const TSubmodule* alter = Find(QStringLiteral("alter"));
  const QString database = alter ? alter->Version : QString();
  int result = 0;
  try {
    result = TOOL_CompareVersions(database, AProgramVersion, 2);
  } catch (const Exception&) {
    // A database version that cannot be read is older than any program.
    result = -1;
  }
  if (result < 0) {
    ShowVersionMismatch(255, database, AProgramVersion);
    RequestProgramEnd(TExitCode::Fatal);
  } else if (result > 0) {
    ShowVersionMismatch(1, database, AProgramVersion);
  }
  return result;
}

TTAVersions* TAVersions() { return GVersions; }
void CreateTAVersions() {
  if (!GVersions) GVersions = new TTAVersions();
}
void FreeTAVersions() {
  delete GVersions;
  GVersions = nullptr;
}
