#pragma once

#include "core/LatestInstance.h"
#include "data/DataModule.h"
#include "data/Query.h"
#include "data/Table.h"

namespace telmarin {

/// Telmarin's data module (`Dm`): the book catalogue and its lookup tables, dealers, provinces,
/// the book-test results and the tables shared in layout with the exam programmes. Every window,
/// the report module and the scoring reach the data through these components, by name.
/// The remote catalogue connection lives with the catalogue download, which copies into the
/// local catalogue tables here.
class TDm final : public db::DataModule, public core::LatestInstance<TDm>
{
    Q_OBJECT
public:
    explicit TDm(QObject* parent = nullptr);
    ~TDm() override;

    /// Opens (and on the first start creates) <programme folder>/Data and its tables, each table
    /// under a guard of its own: a failing table is reported with its own message and the next
    /// one is opened all the same. A data folder that cannot be opened is reported first.
    std::vector<OpenFailure> DataModuleCreate(const QString& programDir,
                                              const std::function<void(const QString&)>& report = {});

    /// The data folder below a programme folder.
    static QString dataDir(const QString& programDir);
    /// The table components in the order they are opened, each with its failure message.
    static const std::vector<OpenStep>& openSteps();

    db::Table& TKitaplar;
    db::Table& TKitapsetleri;
    db::Table& TGunhafta;
    db::Table& TBrans;
    db::Table& Tilkod;
    db::Query& Qilkod;
    db::Table& TBayi;
    db::Table& TKitapSonuc;
    db::Table& Togrenci;
    db::Table& TAyar;
    db::Table& TRapor;
    db::Table& TFrekans;
    db::Query& QFrekans;
    db::Query& Query1;
    db::Query& QSube;
};

/// Message when the data folder cannot be opened.
inline constexpr char16_t DataFolderMissing[] = u"Data Klasörü Bulunamadı";

} // namespace telmarin
