#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

namespace db {
class DataModule;
class Table;
namespace ui {
class FieldBinder;
}
} // namespace db

namespace app {

class PictureBox;

/// `TAyar` window (title "Ayar"): edits the single settings row, creating it with its defaults
/// when the table is empty. The row stays pending until "Kaydet"; any other close cancels it.
class SettingsDialog final : public QDialog
{
    Q_OBJECT
public:
    SettingsDialog(db::DataModule& dm, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    void save();
    void loadLogo();
    void removeLogo();
    void done(int result) override;

    PictureBox* logo() const { return m_logo; }

signals:
    /// Every close: the logo of the current row as it now stands (null when there is none).
    void logoChanged(const QImage& logo);

private:
    db::Table& m_settings;
    db::ui::FieldBinder* m_binder = nullptr;
    PictureBox* m_logo = nullptr;
};

/// Creates the settings window, shows it modally, refreshes the main window's logo when it
/// closes and frees it.
void openSettings(QWidget* parent, db::DataModule& dm);

} // namespace app
