#include "omr/VectorSupport.h"

namespace omr::vectors {
namespace {

struct Levels
{
    bool ssse3 = false;
    bool avx2 = false;
};

const Levels& levels()
{
    // Asked on first use, not while static objects are made: the processor's features may not be read yet then.
    static const Levels known = [] {
        Levels l;
#if OMR_WIDE
        __builtin_cpu_init();
        l.ssse3 = __builtin_cpu_supports("ssse3") != 0;
        l.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
        return l;
    }();
    return known;
}

} // namespace

bool hasSsse3()
{
    return levels().ssse3;
}

bool hasAvx2()
{
    return levels().avx2;
}

} // namespace omr::vectors
