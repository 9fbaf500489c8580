/*
 * Maps the three preparation-step fields of the settings row to the captions the settings window
 * shows, and to the on/off flags the reading windows use.
 */
#include "app/settings/ReadingSettings.h"

#include "data/CommonTables.h"
#include "data/Field.h"
#include "data/Table.h"

using namespace Qt::StringLiterals;

namespace app {

const std::vector<ReadingStepSetting>& readingStepSettings()
{
    // Built once, on the first call; the settings window lists its check boxes in this order.
    static const std::vector<ReadingStepSetting> steps{
        {QString::fromUtf16(db::tables::kAyarFlattenField), u"Okumada Işık Farklarını Düzelt :"_s},
        {QString::fromUtf16(db::tables::kAyarSheetWindowField), u"Okuma Alanını Forma Ortala :"_s},
        {QString::fromUtf16(db::tables::kAyarRectifyField), u"Eğik Tutulan Formu Düzelt :"_s},
    };
    return steps;
}

ReadingSteps readingSteps(const db::Table& ayar)
{
    ReadingSteps steps;
    // A closed or empty table keeps the struct defaults, so every step stays on.
    if (!ayar.isOpen() || ayar.isEmpty())
        return steps;
    auto on = [&](const char16_t* field) {
        // The comparison is exact and case-sensitive, so "false" or "0" still count as on.
        return ayar.field(QString::fromUtf16(field)).asString() != u"False"_s;
    };
    steps.flattenIllumination = on(db::tables::kAyarFlattenField);
    steps.placeWindowOverSheet = on(db::tables::kAyarSheetWindowField);
    steps.rectifyPerspective = on(db::tables::kAyarRectifyField);
    return steps;
}

} // namespace app
