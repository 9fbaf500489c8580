/*
 * Routes the network transport factory to an entry point in a separately loaded module.
 */
#include "app/modules/NetworkModule.h"

#include "platform/HttpTransport.h"

namespace app::modules {

void useNetworkModule(const FeatureModule& module)
{
    const auto create = lazyEntry<platform::HttpTransport*>(module, networkTransportEntry);
    // Each transport request calls the lazy entry; the shared pointer takes ownership of the
    // transport the module returns.
    platform::setNetworkTransportSource([create] { return std::shared_ptr<platform::HttpTransport>(create()); });
}

} // namespace app::modules
