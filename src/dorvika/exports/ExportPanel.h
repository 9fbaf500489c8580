#pragma once

#include "dorvika/exports/ResultExport.h"

#include <QGroupBox>

class QButtonGroup;
class QLineEdit;
class QToolButton;

namespace dorvika::exports {

/// The export panel of the reading window: kind (`RG1`), filter (`RG2`), the province,
/// district and institution codes (`ilkd`, `ilcekd`, `Okulkd`, typed in upper case) and the
/// button `RzToolButton1` "Transfere Başla", which emits transferRequested().
class ExportPanel final : public QGroupBox
{
    Q_OBJECT
public:
    explicit ExportPanel(QWidget* parent = nullptr);

    TransferKind kind() const;
    TransferScope scope() const;
    /// A request with the panel's own values; the reading window adds class, exam and branch.
    TransferRequest request() const;

    QToolButton* startButton() const { return m_start; }

signals:
    void transferRequested();

private:
    QLineEdit* codeBox(const QString& name, int characters);

    QButtonGroup* m_kind = nullptr;
    QButtonGroup* m_scope = nullptr;
    QLineEdit* m_ilkd = nullptr;
    QLineEdit* m_ilcekd = nullptr;
    QLineEdit* m_okulkd = nullptr;
    QToolButton* m_start = nullptr;
};

} // namespace dorvika::exports
