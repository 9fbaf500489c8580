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

/// P4 and P5: the kind's first template, or the built-in stored under the default name.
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

bool runReportButton(MenuStore store, const ReportButtonSpec& spec, QWidget* parent)
{
    if (spec.check && !spec.check()) // P1
        return false;
    const report::ReportKind* kind = store.trm.kinds().find(spec.kind);
    report::Report* target = store.trm.reportOfKind(spec.kind);
    if (!kind || !target)
        return false;
    return platform::guarded(parent, [&] {
        if (spec.buildQuery) // P2
            spec.buildQuery();
        StoreState& state = storeState();
        if (state.RaporFlag != spec.kind) // P3
            store.nameEdit.setTag(0);
        if (store.nameEdit.tag() == 0) {
            findOrStore(store, *kind, *target); // P4, P5
        } else if (store.rapor.isEmpty()) {
            // Every template of the kind was deleted since: look the kind up again.
            findOrStore(store, *kind, *target);
        }
        LoadReportFromBlobField(store.rapor.field(kDesign), *target); // P6
        for (const auto& memo : spec.memos)                           // P7
            ReportModule::SetFrMemo(*target, memo.first, memo.second);
        store.trm.ShowReport(kind->reportName, parent);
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
