#pragma once

#include "data/DataModule.h"

#include <QStringList>

namespace db {

/// Base of an exam programme's data module: the database in <programme folder>/Data, whose tables open in
/// a fixed order that stops at the first failure, and whose settings row holds the reading steps.
class ExamDataModule : public DataModule
{
public:
    /// What the results, frequency and branch components read in this programme's database.
    struct ResultSources
    {
        QString resultsSql;      // Query1
        QString frequencyTable;  // TFrekans's table
        bool frequencyWithBlanks = false;
        QString frequencySql;    // QFrekans
        QString branchSql;       // QSube
    };

    /// `openOrder`: the table components in the order DataModuleCreate opens them.
    ExamDataModule(const QString& fileName, QStringList openOrder, const ResultSources& sources,
                   QObject* parent = nullptr);
    ~ExamDataModule() override;

    // The tables every exam programme keeps in the same layout, with their data sources DTOgrenci,
    // DTDers, DTAyar and DTRapor.
    Table& Togrenci;
    Table& TDers;
    Table& TAyar;
    Table& TRapor;

    // Components every exam programme has under these names; their data sources are the programme's own.
    Query& Query1;
    Table& TFrekans;
    Query& QFrekans;
    Query& QSube;

    /// Closes everything, then opens the database in <programme folder>/Data and the tables in their fixed
    /// order; the first failure is reported through `report` and leaves the later tables closed.
    std::vector<OpenFailure> DataModuleCreate(const QString& programDir,
                                              const std::function<void(const QString&)>& report = {});

private:
    QStringList m_openOrder;
};

} // namespace db
