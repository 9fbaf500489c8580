#pragma once

#include "app/modules/FeatureModule.h"

namespace telmarin {

/// The catalogue server's reads as a module of the programme: Qt Sql is loaded with the first read (the
/// download window's count or the catalogue's download), not at start.
inline constexpr app::modules::FeatureModule catalogueServerModule{"telmarin_catalogue_server_module",
                                                                   "Katalog sunucusu bağlantısı"};
/// `void(telmarin::RemoteCatalogueReader*)`: fills in the module's reader.
inline constexpr char catalogueServerEntry[] = "telmarinCatalogueServerReader";

} // namespace telmarin
