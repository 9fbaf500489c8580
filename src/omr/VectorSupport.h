#pragma once

// Which vector instructions the image passes may use. Every pass keeps a plain loop that gives the same bytes;
// other processors and compilers take it, and so does an x86 build with OMR_PLAIN_PASSES (the CMake option of
// that name), which is how the plain loops are built and tested on this machine. OMR_PORTABLE_PASSES leaves out
// the x86 intrinsics alone, keeping OpenCV's universal ones: the passes an ARM build runs.
//
// Only .cpp files include this header: the build compiles those a second time for the plain library.
//
// OMR_SSE2       x86-64, whose every processor has SSE2: its intrinsics are used directly.
// OMR_WIDE       SSSE3 and AVX2 too (GCC, Clang), only in functions marked OMR_TARGET_SSSE3 / OMR_TARGET_AVX2
//                and only where vectors::hasSsse3() / vectors::hasAvx2() say the processor runs them.
// OMR_UNIVERSAL  OpenCV's universal intrinsics (SSE2 here, NEON on ARM); test it after
//                <opencv2/core/hal/intrin.hpp>, which gives CV_SIMD128.

#ifndef OMR_PASS_SOURCE
#error "A source that includes VectorSupport.h must be compiled for both omr libraries: run CMake again"
#endif

#if !defined(OMR_PLAIN_PASSES) && !defined(OMR_PORTABLE_PASSES) && (defined(__x86_64__) || defined(_M_X64))
#define OMR_SSE2 1
#include <emmintrin.h>
#else
#define OMR_SSE2 0
#endif

#if OMR_SSE2 && (defined(__GNUC__) || defined(__clang__))
#define OMR_WIDE 1
#include <immintrin.h>
#define OMR_TARGET_SSSE3 __attribute__((target("ssse3")))
#define OMR_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define OMR_WIDE 0
#endif

#if defined(OMR_PLAIN_PASSES)
#define OMR_UNIVERSAL 0
#else
#define OMR_UNIVERSAL CV_SIMD128
#endif

namespace omr::vectors {

/// Whether the passes marked OMR_TARGET_SSSE3 may run: the processor has SSSE3. Always false without OMR_WIDE.
bool hasSsse3();

/// Whether the passes marked OMR_TARGET_AVX2 may run: the processor (and the system, which must keep the wide
/// registers) has AVX2. Always false without OMR_WIDE.
bool hasAvx2();

} // namespace omr::vectors
