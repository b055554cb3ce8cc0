#pragma once
// The data of the study-frame details printout: the rows of the listed
// study-plan frames, each naming a course offer or a course block, every
// block row followed by the offers of that block, with the hours and credit
// points of each offer's lecture, exercises and other forms. The window
// reads the frame rows and the offers; the builder returns the lists.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TDbTable;

// One course form of an offer.
struct TOfferData {
  float Hours = 0;
  float CreditPoints = 0;
  int Closing = -1;
  int Form = -1;
};

// One course offer with its forms, at most one a form code, in the order
// first read.
class TFrameDetailsOfferContext {
public:
  // The form of the table's current row (CRS_FRM, HR, CP, CLOSING) unless
  // the offer has a form of that code already.
  void AddForm(const TDbTable& AData);
  void AddForm(const TOfferData& AForm);
  // The form of code 1 (2), or the empty form.
  TOfferData Lecture() const { return FormOf(1); }
  TOfferData Excercise() const { return FormOf(2); }
  // The forms of any other code, in their order.
  std::vector<TOfferData> OtherForms() const;
  const std::vector<TOfferData>& Forms() const { return FForms; }

  QString Code, Name, ShortName;
  // The block the offer belongs to; empty when none.
  QString Block;

private:
  TOfferData FormOf(int AForm) const;
  std::vector<TOfferData> FForms;
};

// The offers by code (trimmed); owns them. Enumerated in code order, so the
// offers under one block come in offer-code order.
class TFrameDetailsContext {
public:
  // The offer of the code, made on first sight.
  TFrameDetailsOfferContext& Offer(const QString& ACode);
  // The offer of the code; nullptr when unknown.
  const TFrameDetailsOfferContext* Find(const QString& ACode) const;
  // The offers whose block is the trimmed code; nullptr when none. The map
  // is built on the first call: the offers must be complete by then.
  const std::vector<const TFrameDetailsOfferContext*>* GetBlock(const QString& ABlockCode) const;
  int Count() const { return int(FOffers.size()); }

private:
  const std::map<QString, std::vector<const TFrameDetailsOfferContext*>>& BlockMap() const;
  std::map<QString, std::unique_ptr<TFrameDetailsOfferContext>> FOffers;
  mutable std::unique_ptr<std::map<QString, std::vector<const TFrameDetailsOfferContext*>>> FBlockCodeMap;
};

// The builder's lists, name by name in their order.
using TFrameDetailsLists = std::vector<std::pair<QString, QStringList>>;

class TFrameDetails {
public:
  // The frame rows in printing order (FRAME_CD, FRAME_NME, DUNV, DINS, DFAC,
  // OFR_CD, BLK_CD, NAME, SNAME and the eight value columns) and the offers
  // they name directly or through their blocks; the caller keeps both.
  TDbTable* FramesData = nullptr;
  TFrameDetailsContext* DataContext = nullptr;
  // The name of a course form; unset: the DIC_CRSFRM dictionary's name.
  std::function<QString(int)> FormName;

  // The twenty lists, one line each a printed row.
  TFrameDetailsLists BuildVariableCube();

  // "hours/points" of a form, two decimals each.
  static QString FormText(const TOfferData& AForm);
  // The other forms with hours or points above 0, "hours/points name", joined
  // by "{@}".
  static QString OtherFormsText(const std::vector<TOfferData>& AForms, const std::function<QString(int)>& AName);
};

class TfrmMonitDid;
// The frame details page: the semester of the block courses.
void PrepareFrameDetailsPage(TfrmMonitDid& AWindow);
// Its OK step: the frames of PRN_FRAME_WHERE into VARGRP_FRMHEADSLIST.
bool PrepareFrameDetails(TfrmMonitDid& AWindow);
// The frame list's condition cut down to its frame codes, on FRM_CD.
QString FrameDetailsCondition(const QString& AFrameWhere);
