#include "app/templates/ReportButton.h"

#include "app/templates/ReportModule.h"
#include "app/templates/TemplateList.h"
#include "app/templates/TemplateNameEdit.h"
#include "app/templates/TemplateStore.h"
#include "data/Field.h"
#include "data/Table.h"
#include "platform/MessageBox.h"

namespace app::templates {

namespace {

const QString kAd = QStringLiteral("AD");
const QString kDesign = QStringLiteral("DESIGN");
const QString kFlag = QStringLiteral("FLAG");

/// The kind's first template, or the built-in stored under the default name.
void findOrStore(MenuStore& store, const report::ReportKind& kind, report::Report& target)
{
    StoreState& state = storeState();
    state.RaporFlag = kind.code;
    filterToKind(store.rapor, kind.code);
    if (store.rapor.isEmpty()) {
        // The pristine built-in, not whatever the report object holds: after every template of
        // the kind was deleted the object may hold the very template the user threw away.
        const report::Report pristine = store.trm.builtIn(kind.reportName);
        store.rapor.append();
        try {
            store.rapor.field(kAd).setString(kind.defaultName);
            SaveReportToBlobField(store.rapor.field(kDesign), pristine);
            store.rapor.field(kFlag).setString(kind.code);
            store.rapor.post();
        } catch (...) {
            store.rapor.cancel();
            throw;
        }
    }
    LoadReportFromBlobField(store.rapor.field(kDesign), target);
    store.nameEdit.setText(store.rapor.field(kAd).asString());
    store.nameEdit.setTag(1);
}

} // namespace

bool runReportButton(MenuStore store, const ReportButtonConfig& config, QWidget* parent)
{
    if (config.check && !config.check()) // the menu's own check
        return false;
    const report::ReportKind* kind = store.trm.kinds().find(config.kind);
    report::Report* target = store.trm.reportOfKind(config.kind);
    if (!kind || !target)
        return false;
    return platform::guarded(parent, [&] {
        if (config.buildQuery) // the button's query
            config.buildQuery();
        StoreState& state = storeState();
        if (state.RaporFlag != config.kind) // another kind: look it up again
            store.nameEdit.setTag(0);
        if (store.nameEdit.tag() == 0) {
            findOrStore(store, *kind, *target);
        } else if (store.rapor.isEmpty()) {
            // Every template of the kind was deleted since: look the kind up again.
            findOrStore(store, *kind, *target);
        }
        LoadReportFromBlobField(store.rapor.field(kDesign), *target); // the template in use
        for (const auto& memo : config.memos)
            ReportModule::SetFrMemo(*target, memo.first, memo.second);
        store.trm.ShowReport(kind->reportName, parent, store.rapor.field(kAd).asString());
    });
}

void pickTemplate(MenuStore store, QWidget* parent)
{
    StoreState& state = storeState();
    if (!store.trm.kinds().contains(state.RaporFlag))
        return;
    platform::guarded(parent, [&] {
        filterToKind(store.rapor, state.RaporFlag);
        state.RaporSecimModu = true;
        {
            TemplateList list(store.trm, store.rapor, parent);
            list.exec();
        }
        if (state.RaporSecildi && !store.rapor.isEmpty())
            store.nameEdit.setText(store.rapor.field(kAd).asString());
    });
}

} // namespace app::templates
