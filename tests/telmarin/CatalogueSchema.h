#pragma once

#include "telmarin/TelmarinTables.h"

#include <vector>

namespace testsupport {

/// The catalogue tables of Telmarin's data module (kitaplar, Kitapsetleri, GunHafta, Brans and
/// Bayi), for tests that open them without the whole module.
inline std::vector<db::TableDef> catalogueTables()
{
    using namespace telmarin::tables;
    return {kitaplar(), kitapsetleri(), gunHafta(), brans(), bayi()};
}

} // namespace testsupport
