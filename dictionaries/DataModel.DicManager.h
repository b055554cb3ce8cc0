#pragma once
// Reading configurable dictionaries and handing them out by name.
//
// TDicBuilder reads one dictionary with two aggregated SELECTs (the
// descriptor with its extra columns; the entries with their extra values).
// TDicManager is the program's manager: a cache by name (480 minutes), the
// resolution of columns that refer to other dictionaries, and publication of
// every dictionary it hands out to the printout variables. TAdminDicManager
// serves the editor: nothing cached, and Invalidate clears the copies the
// application server keeps for the web portal.
//
//   auto semesters = TDicManager::GetInstance().GetByName("DIC_SEMNO");

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "dictionaries/DataModel.GenericDic.h"

class IDicBuilder {
public:
  virtual ~IDicBuilder() = default;
  virtual TGenericDicPtr Build(const QString& AName) = 0;
};

class TDicBuilder : public IDicBuilder {
public:
  TGenericDicPtr Build(const QString& AName) override;
  // ID -1 and no extra column when the name is unknown or the read failed.
  // Lists of the extra columns that do not pair with the names are shown
  // as an error naming the dictionary, and its extra columns are dropped.
  std::unique_ptr<TDicDescriptor> BuildDescriptor(const QString& AName);
  // Every entry holds all columns of the descriptor: an extra value that
  // is missing, or values that do not pair with their names, give the
  // column's default.
  std::vector<std::unique_ptr<TDicEntry>> BuildEntries(const TDicDescriptor& ADescriptor);
};

class TBaseDicManager {
public:
  TBaseDicManager();
  virtual ~TBaseDicManager() = default;
  TBaseDicManager(const TBaseDicManager&) = delete;
  TBaseDicManager& operator=(const TBaseDicManager&) = delete;

  // Cached by the name exactly as asked; read again once older than
  // FExpireTime whole minutes.
  virtual TGenericDicPtr GetByName(const QString& AName);
  // Drops the cached copies of the name in any letter case.
  virtual void Invalidate(const QString& AName);
  virtual bool IsValid(const QString& AName) const;
  virtual void LoadAll() = 0;
  int ExpireTime() const { return FExpireTime; }

protected:
  // Turns the codes of the dictionary columns into references to the
  // entries of the dictionaries they name (through GetByName). A column
  // naming its own dictionary, or one still being built further up,
  // keeps its codes.
  void ResolveColumns(const TGenericDicPtr& ADic);
  TGenericDicPtr BuildResolved(const QString& AName);

  std::shared_ptr<IDicBuilder> FBuilder;
  int FExpireTime = 480;
  std::map<QString, TGenericDicPtr> FCacheByName;

private:
  QSet<QString> FUnderConstruction;
};

class TDicManager : public TBaseDicManager {
public:
  static TDicManager& GetInstance();
  // As the base; then publishes the names (led by the code-0 line,
  // archival entries included) under the dictionary's name and the English
  // names under the name + "_EN". An unknown name is not published.
  TGenericDicPtr GetByName(const QString& AName) override;
  // Every dictionary that G_DICTIONARIES flags VIRTUAL.
  void LoadAll() override;
};

class TAdminDicManager : public TBaseDicManager {
public:
  static TAdminDicManager& GetInstance();
  // Read anew on every call (its referenced dictionaries too).
  TGenericDicPtr GetByName(const QString& AName) override;
  // Asks the server to delete the keys "zezure:dic_<name>:*". A name that
  // is no plain identifier is refused, so it cannot widen the pattern.
  void Invalidate(const QString& AName) override;
  void LoadAll() override {}
};

// A plain identifier: [A-Za-z_][A-Za-z0-9_$]*.
bool IsDicIdentifier(const QString& AName);
