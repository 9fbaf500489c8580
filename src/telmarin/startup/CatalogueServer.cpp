/*
 * Installs a catalogue reader factory that, on each call, resolves the server module's entry,
 * throws core::Error with the resolver's failure text when it cannot, and lets the entry fill a
 * fresh reader.
 */
#include "telmarin/startup/CatalogueServer.h"

#include "core/Error.h"
#include "telmarin/catalogue/RemoteCatalogue.h"
#include "telmarin/catalogue/server/CatalogueServerModule.h"

namespace telmarin {

void useCatalogueServerModule()
{
    setRemoteCatalogueReader([] {
        QString failure;
        using Entry = void (*)(RemoteCatalogueReader*);
        const auto entry = reinterpret_cast<Entry>(
            app::modules::resolveEntryQuietly(catalogueServerModule, catalogueServerEntry, &failure));
        if (!entry)
            throw core::Error(failure);
        RemoteCatalogueReader reader;
        entry(&reader);
        return reader;
    });
}

} // namespace telmarin
