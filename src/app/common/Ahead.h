#pragma once

#include <functional>
#include <future>
#include <utility>

namespace app {

/// Something the start shows, made on a thread of its own from the moment `start` is called (a picture read and
/// unpacked), so that the first layout or paint finds it made. Main thread only.
template <typename T>
class Ahead final
{
public:
    /// `make` runs once, on the thread `start` begins or at the first `get`; it must be safe on any thread.
    explicit Ahead(std::function<T()> make) : m_make(std::move(make)) {}

    /// Starts making it; nothing when it has started or has been taken.
    void start()
    {
        if (!m_taken && !m_making.valid())
            m_making = std::async(std::launch::async, m_make);
    }

    /// What `make` made: waited for when started, made here and now otherwise. Later calls give the same.
    const T& get()
    {
        if (!m_taken) {
            m_value = m_making.valid() ? m_making.get() : m_make();
            m_taken = true;
        }
        return m_value;
    }

private:
    std::function<T()> m_make;
    std::future<T> m_making;
    T m_value = T();
    bool m_taken = false;
};

} // namespace app
