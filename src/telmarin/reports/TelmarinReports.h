#pragma once

#include "app/templates/ReportModule.h"

namespace db {
class DataModule;
}

namespace telmarin {

/// The built-in template of a report component, read from the programme's resources.
/// Throws core::Error when the resource is missing or broken.
report::Report builtInTemplate(const QString& reportName);

/// `TRM` of Telmarin: the seven reports with the dataset user names of their templates bound
/// to the data module's components ("Sorgu" -> Query1, "Kitaplar" -> TKitaplar and so on);
/// datasets that drive no band give their current row. The student lookup of ROgrTS positions
/// the student table on the number of the current result.
class TRM final : public app::templates::ReportModule
{
public:
    explicit TRM(db::DataModule& dm);

    /// The running report module over `dm`: made on first use (the report windows are a module of their own,
    /// so the start holds none of the report code) and ended with that data module.
    static TRM& of(db::DataModule& dm);
};

} // namespace telmarin
