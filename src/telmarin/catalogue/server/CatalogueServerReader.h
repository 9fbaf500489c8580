#pragma once

#include "telmarin/catalogue/RemoteCatalogue.h"

namespace telmarin {

/// The catalogue server's reads over Qt Sql's MySQL driver, for setRemoteCatalogueReader. The programme
/// loads them with catalogueServerModule; the tests link them.
RemoteCatalogueReader catalogueServerReader();

} // namespace telmarin
