#pragma once

#include <QString>

namespace db {
class Field;
class Table;
} // namespace db

namespace report {
class Report;
}

namespace app::templates {

/// Programme-wide state of the template store (one instance per running programme).
struct StoreState
{
    QString RaporFlag;           ///< kind currently worked on (a FLAG value)
    QString RaporAltMod;         ///< editor mode: "EKLE" or "Degiştir"
    bool RaporSecimModu = false; ///< set before the list is shown for a pick; never cleared
    bool RaporSecildi = false;   ///< a row was picked in the list; never cleared
};

/// The running programme's store state.
StoreState& storeState();

inline const QString kModeAppend = QStringLiteral("EKLE");
inline const QString kModeChange = QStringLiteral("Degiştir");

/// `TRapor.LoadReportFromBlobField`: replaces the report's content with the template in the
/// blob. Throws core::Error (report unchanged) when the blob is empty or cannot be read.
bool LoadReportFromBlobField(const db::Field& field, report::Report& report);
/// `TRapor.SaveReportToBlobField`: false and nothing written unless the field's dataset is in
/// edit or insert state; otherwise the blob holds the template. The caller posts.
bool SaveReportToBlobField(db::Field& field, const report::Report& report);

/// The filter text of one kind: "FLAG =" and the quoted code (quotes doubled).
QString kindFilter(const QString& kindCode);
/// Filters the template table to a kind and moves to its first row.
void filterToKind(db::Table& rapor, const QString& kindCode);

} // namespace app::templates
