#pragma once

namespace telmarin {

/// The catalogue's server reads take their reader from catalogueServerModule, loaded at the first read on the
/// reading thread. A module that cannot be loaded fails that read with the Turkish text that names its file.
void useCatalogueServerModule();

} // namespace telmarin
