#pragma once
// One SMS gateway configuration (a row of SMS_CONFIG) with the account's
// balance and the character rules of that configuration. The server holds
// the gateway's credentials: the client never reads them.

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/DateTime.h"

namespace Messaging {

// The character tables of the SMS rules.
extern const QString SMSExtensionChars;     // cost two units each
extern const QString SMSBasicChars;         // the GSM alphabet that needs no extension
extern const QString SMSNationalChars;      // national letters
extern const QString SMSDoubleLetterChars;  // letters written as two

class TSMSConfig : public ISMSConfig {
public:
  TSMSConfig() = default;
  TSMSConfig(const TSMSConfig& AConfig) = default;
  TSMSConfig& operator=(const TSMSConfig&) = default;

  // The cached configuration of an active row (the defaults when there is
  // none), its balance at most three minutes old; the cache owns it.
  static TSMSConfig* GetConfig(int AID);
  // ID and NAME of every active configuration, in ID order.
  static QList<QPair<int, QString>> GetConfigChoices();
  // Empties the cache (at exit; tests).
  static void ClearCache();

  // Reads the balance through the server when forced or when the last read
  // is three minutes old; a balance that cannot be read counts as zeros.
  void RefreshLimits(bool AForce);
  // The balance of the class in use.
  int Limit() const { return Eco ? FLimit.ECO : FLimit.PRO; }
  const TSMSLImit& Limits() const { return FLimit; }
  TDateTime LastSync() const { return FLastSync; }

  // The cost of a text in message units: 1 when its first special character
  // is an extended one, 2 when it is one of the extension or two-letter
  // characters, 1 without either.
  int CalculateChars(const QString& AMsg) const;

  int ID() const override { return FID; }
  int CalculateChars(QChar AChar) const override;
  bool IsExtendedChar(QChar AChar) const override;
  QString ReplaceChar(QChar AChar) const override;
  std::unique_ptr<ISMSConfig> Clone() const override { return std::make_unique<TSMSConfig>(*this); }

  int FID = -1;
  QString Name;
  int API = -1;
  QString ProName;
  bool Eco = true;
  bool Slugify = true;
  bool SendActive = false;

private:
  TSMSLImit FLimit;
  TDateTime FLastSync;
  std::uint32_t FLastSyncTick = 0;
  bool FSynced = false;
};

}  // namespace Messaging
