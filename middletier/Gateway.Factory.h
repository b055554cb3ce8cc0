#pragma once
// The factory of one gateway area: it holds the area's one gateway for the
// whole program. SetUp creates it when given the gateway class's exact name
// and nothing is held yet; any other name and any later call change nothing.
// GetGateway gives the held gateway, or null before the right SetUp.
//
//   class TSettingsGatewayFactory : public TGatewayFactory<ISettingsGateway, TSettingsGateway> {};
//
// The gateway class names itself with `static constexpr const char* ClassName`.

#include <QString>
#include <memory>

template <typename TInterface, typename TGateway>
class TGatewayFactory {
public:
  TGatewayFactory() = delete;

  static void SetUp(const QString& AClassName) {
    if (Held() || AClassName != QLatin1String(TGateway::ClassName)) return;
    Held() = std::make_shared<TGateway>();
  }

  static std::shared_ptr<TInterface> GetGateway() { return Held(); }

  // Releases the held gateway, as at program end (the factory is then empty
  // again).
  static void Finalize() { Held().reset(); }

private:
  static std::shared_ptr<TInterface>& Held() {
    static std::shared_ptr<TInterface> gateway;
    return gateway;
  }
};
