#pragma once

namespace core {

/// The object of a class created last and still alive, for code that reaches a programme's shared
/// object (its data module) without a reference. A class derives from LatestInstance<itself>.
template <class T>
class LatestInstance
{
public:
    /// The latest object of T that is still alive, or null.
    static T* instance() { return s_latest ? static_cast<T*>(s_latest) : nullptr; }

    LatestInstance(const LatestInstance&) = delete;
    LatestInstance& operator=(const LatestInstance&) = delete;

protected:
    LatestInstance() { s_latest = this; }
    ~LatestInstance()
    {
        if (s_latest == this)
            s_latest = nullptr;
    }

private:
    static inline LatestInstance* s_latest = nullptr;
};

} // namespace core
