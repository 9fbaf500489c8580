/*
 * Holds the single store state shared by the template list and editor, moves report designs
 * between report objects and the DESIGN blob of the template table, and filters that table to one
 * kind's rows.
 */
#include "app/templates/TemplateStore.h"

#include "data/FilterCompiler.h"

#include "data/Dataset.h"
#include "data/Field.h"
#include "data/Table.h"
#include "report/Model.h"
#include "report/TemplateXml.h"

namespace app::templates {

StoreState& storeState()
{
    // A function-local static is built on the first call; every later call returns the same
    // object.
    static StoreState state;
    return state;
}

bool LoadReportFromBlobField(const db::Field& field, report::Report& report)
{
    report::loadReportFromBytes(field.asBlob(), report);
    return true;
}

bool SaveReportToBlobField(db::Field& field, const report::Report& report)
{
    // The caller must call edit() or append() first; otherwise nothing is written and false is
    // returned.
    if (!field.dataset().isEditing())
        return false;
    field.setBlob(report::saveReportToBytes(report));
    return true;
}

QString kindFilter(const QString& kindCode)
{
    return QStringLiteral("FLAG =") + db::quotedLiteral(kindCode);
}

void filterToKind(db::Table& rapor, const QString& kindCode)
{
    // Filtering is switched off while the filter text changes and then on again, so the new text
    // takes effect. first() then makes the kind's first template current.
    rapor.setFiltered(false);
    rapor.setFilter(kindFilter(kindCode));
    rapor.setFiltered(true);
    rapor.first();
}

} // namespace app::templates
