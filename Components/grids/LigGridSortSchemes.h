#pragma once
// The grid's named sort schemes: a scheme is a named list of sorted columns
// with the start-condition templates of keyset paging; the list belongs to
// one grid and owns its schemes. Only the holder is here so far: the grid
// creates and frees it.

#include <QString>
#include <memory>
#include <vector>

class TLigGrid;

class TSortScheme {
public:
  explicit TSortScheme(TLigGrid* AGrid) : FLigGrid(AGrid) {}
  TLigGrid* LigGrid() const { return FLigGrid; }
  QString Name;
  QString SortSQL;
  bool Visible = true;

private:
  TLigGrid* FLigGrid;
};

class TSortSchemeList {
public:
  explicit TSortSchemeList(TLigGrid* AGrid) : FLigGrid(AGrid) {}
  TLigGrid* LigGrid() const { return FLigGrid; }
  int Count() const { return int(FItems.size()); }
  TSortScheme* Items(int AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
  }
  TSortScheme* Add() {
    FItems.push_back(std::make_unique<TSortScheme>(FLigGrid));
    return FItems.back().get();
  }
  void Clear() { FItems.clear(); }

private:
  TLigGrid* FLigGrid;
  std::vector<std::unique_ptr<TSortScheme>> FItems;
};
