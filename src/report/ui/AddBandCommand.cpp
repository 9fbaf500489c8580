/*
 * Builds the after-snapshot for adding a band to the first page. A group kind appends a header and
 * footer pair to the named MasterData band's groups; other kinds become page bands, and a kind
 * other than MasterData is refused when the page already has one. When nothing is added the
 * snapshot equals the before one, so DesignDocument::push drops the command.
 */
#include "report/ui/AddBandCommand.h"

namespace report::ui {

AddBandCommand::AddBandCommand(DesignDocument* doc, BandKind kind, const QString& dataBandName)
    : DesignCommand(doc, QStringLiteral("Bant ekle"))
{
    Report& r = after();
    Page& page = r.pages[0];
    Band band;
    band.kind = kind;
    band.height = kind == BandKind::MasterData ? 6 : 10;
    band.name = r.uniqueName(bandKindName(kind));
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter) {
        Band* master = r.findBand(dataBandName);
        // A group kind with no MasterData band of that name adds nothing and leaves m_name empty.
        if (!master || master->kind != BandKind::MasterData)
            return;
        Group g;
        g.header = band;
        g.header.kind = BandKind::GroupHeader;
        g.header.name = r.uniqueName(QStringLiteral("GroupHeader"));
        m_name = g.header.name;
        g.footer.kind = BandKind::GroupFooter;
        g.footer.height = 10;
        g.hasFooter = true;
        master->groups.push_back(g);
        // The footer's name must not clash with the header just named.
        master->groups.back().footer.name = r.uniqueName(QStringLiteral("GroupFooter"));
        return;
    }
    if (kind != BandKind::MasterData)
        for (const Band& b : page.bands)
            if (b.kind == kind)
                return;
    m_name = band.name;
    page.bands.append(band);
}

} // namespace report::ui
