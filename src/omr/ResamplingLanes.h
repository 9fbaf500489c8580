#pragma once

// Vector steps of Resampling.cpp's passes that other passes work into their own loops. Only pass sources include
// this, after omr/VectorSupport.h.

#if OMR_SSE2

namespace omr::lanes {

/// Eight bytes of linearDown() as 16-bit lanes from eight values of each row; `topWeight` and `bottomWeight` hold
/// the row weights in every lane. Each term is (weight · value) >> 16, as OpenCV's vector step takes it.
inline __m128i linearDownEight(const short* top, const short* bottom, __m128i topWeight, __m128i bottomWeight)
{
    const __m128i t = _mm_mulhi_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top)), topWeight);
    const __m128i b = _mm_mulhi_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom)), bottomWeight);
    return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(t, b), _mm_set1_epi16(2)), 2);
}

} // namespace omr::lanes

#endif
