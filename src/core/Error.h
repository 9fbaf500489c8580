#pragma once

#include <QString>

#include <stdexcept>

namespace core {

/// The one exception type of the libraries: a Turkish text fit to show the user as it stands.
/// Windows catch it where the action started and show it (see platform::guarded).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace core
