#pragma once

#include <QString>

#include <vector>

namespace db {
class Table;
}

namespace app {

/// One preparation step of the reading cycle as the settings window shows it.
struct ReadingStepSetting
{
    QString field;   ///< in `Ayar`
    QString caption; ///< the settings window's label
};

/// Flattening, the window over the sheet and rectification, in the order the cycle runs them.
const std::vector<ReadingStepSetting>& readingStepSettings();

/// Which preparation steps the reading windows run, from the current `Ayar` row. A step is on unless its field
/// holds exactly "False", so a missing row or an empty field keeps every step on.
struct ReadingSteps
{
    bool flattenIllumination = true;
    bool placeWindowOverSheet = true;
    bool rectifyPerspective = true;
};
ReadingSteps readingSteps(const db::Table& ayar);

} // namespace app
