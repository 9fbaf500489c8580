#pragma once

#include "core/LatestInstance.h"
#include "data/ExamDataModule.h"
#include "data/Query.h"
#include "data/Table.h"

namespace brevana {

/// Brevana's data module: every table and query component of the programme, shared by all its windows, the
/// report module and the scoring. Component and data-source names are an interface (windows and report
/// datasets find them by name).
class TDM final : public db::ExamDataModule, public core::LatestInstance<TDM>
{
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    db::Table& TSnvTanim;
    db::Table& TSnvSonuc;
};

} // namespace brevana
