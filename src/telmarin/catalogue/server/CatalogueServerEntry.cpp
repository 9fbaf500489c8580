/*
 * Exported entry that fills the caller's RemoteCatalogueReader with the catalogue server reader.
 */
#include "telmarin/catalogue/server/CatalogueServerModule.h"
#include "telmarin/catalogue/server/CatalogueServerReader.h"

SUITE_MODULE_ENTRY void telmarinCatalogueServerReader(telmarin::RemoteCatalogueReader* reader)
{
    *reader = telmarin::catalogueServerReader();
}
