#pragma once

#include "report/Model.h"
#include "report/PageModel.h"

#include <QHash>

#include <functional>

namespace report {

class ReportDataSource;

/// Datasets by the user names the template uses ("Sorgu", "Ogrenci Bilgileri" ...).
/// Not owned. Lookups ignore case.
using DataBindings = QHash<QString, ReportDataSource*>;

struct PrepareOptions
{
    /// A runaway script is stopped after this long (per event call).
    int scriptTimeLimitMs = 10000;
    /// ... or once the programme has grown by this much during one event call.
    qint64 scriptMemoryLimitBytes = qint64(256) << 20;
    /// Host hook run for every object before it prints, after its script event; it may
    /// change the instance and move host cursors (a photo looked up by student number).
    std::function<void(const ReportObject& design, ReportObject& instance)> beforePrintObject;
    /// When set, every page is handed over as soon as it is laid out (0-based index) and not
    /// kept: PreparedReport::pages stays empty, so memory does not grow with the rows.
    std::function<void(const PreparedPage& page, int index)> pageSink;
};

/// Lays the template out over the data into pages. Needs no widgets (a QGuiApplication for
/// fonts). Throws core::Error with a Turkish message on an expression or script error or a
/// runaway script; unknown fields and datasets print empty and are listed as warnings.
PreparedReport prepareReport(const Report& report, const DataBindings& data, const PrepareOptions& options = {});

} // namespace report
