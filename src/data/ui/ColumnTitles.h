#pragma once

#include <QString>

namespace db {
class Field;
}

namespace db::ui {

/// The heading of a field's column in grids and lookup lists: the field's own label when it has
/// one, otherwise a readable Turkish title for the suite's usual field names ("OgrNo" ->
/// "Öğrenci No", "Sube" -> "Şube"), otherwise the field's name.
QString columnTitle(const Field& field);
QString readableFieldTitle(const QString& fieldName);

} // namespace db::ui
