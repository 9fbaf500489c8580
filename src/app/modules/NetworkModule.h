#pragma once

#include "app/modules/FeatureModule.h"

namespace app::modules {

/// Each programme's network part (the update check's and the catalogue's transfers over Qt Network), a module
/// of its own so that the start loads no network library; the update check loads it just after the main
/// window is shown.
inline constexpr FeatureModule dorvikaNetworkModule{"dorvika_network_module", "Ağ bağlantısı"};
inline constexpr FeatureModule brevanaNetworkModule{"brevana_network_module", "Ağ bağlantısı"};
inline constexpr FeatureModule telmarinNetworkModule{"telmarin_network_module", "Ağ bağlantısı"};
/// `platform::HttpTransport*()`: a new transport over Qt Network, owned by the caller.
inline constexpr char networkTransportEntry[] = "suiteNetworkTransport";

/// platform::networkTransport() takes its transports from `module`, loaded at the first transfer. A module
/// that cannot be loaded is named in Turkish, and the transfers end as network failures.
void useNetworkModule(const FeatureModule& module);

} // namespace app::modules
