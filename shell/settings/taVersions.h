#pragma once
// The component versions the application server reports at connection;
// the entry "alter" is the database's version.

#include <QString>
#include <memory>
#include <vector>

class TSubmodule {
public:
  QString Name;
  QString Version = QStringLiteral("0.0.0");
  QString NewVersion = QStringLiteral("0.0.0");
  qint16 Module = 1;
  QString Slug;
  int Order = 0;
  QString Path, Location, Changes;
  double Size = 0;
  QString Filename, Params;
  bool NeedUpdate = false;
};

class TTAVersions {
public:
  // Replaces the list with the items of the reply of "00" asked with the
  // dialect's true character: status, then "slug:version:module" items. An
  // item without three parts is skipped (and logged); the rest are kept.
  void Load(const QString& AVersions);
  TSubmodule& Add(const QString& ASlug, const QString& AVersion, int AModule,
                  const QString& ANewVersion = QStringLiteral("0.0.0"));
  // Exact, case-sensitive; null when absent.
  TSubmodule* Find(const QString& ASlug) const;
  // By Order, ascending; equal orders keep their places.
  void Sort();
  int Count() const { return int(FSubmoduleList.size()); }
  int FilesCount() const;
  TSubmodule& Item(int AIndex) const { return *FSubmoduleList.at(std::size_t(AIndex)); }
  // The changes of the entries that need an update.
  QString Changes() const;
  void Clear() { FSubmoduleList.clear(); }

  // The database's version against the program's, on their first two parts:
  // -1 (database older) shows the mismatch window in mode 255 and asks for
  // the program's end; 1 shows it in mode 1; 0 nothing. The comparison.
  int CheckDatabaseVersion(const QString& AProgramVersion);

private:
  std::vector<std::unique_ptr<TSubmodule>> FSubmoduleList;
};

// The process-wide list (null outside InitializeUnits/FinalizeUnits).
TTAVersions* TAVersions();
void CreateTAVersions();
void FreeTAVersions();
