// Eight-pixel span writer for the accelerator's common case: an RGB565
// texture sampled by the fast sampler, modulated, into an RGB565 target
// without alpha test. Per chunk of eight pixels a scalar pass tests depth and
// fetches texels; SSE2 then filters, shades, blends and packs all eight.
#pragma once

#if defined(__SSE2__)
// span_selection.h tests this macro before it names SelectSimdSpan, so a build without SSE2 leaves
// this header empty and compiles the scalar writers alone.
#define RASTER_HAVE_SIMD 1

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "span_writer.h"

namespace platform::raster {

// Colour channels per lane in signed 16-bit fixed point with 7 fraction bits.
constexpr int kLaneFraction = 7;

// A channel of the eight lanes: start + lane * step, clamped to 0..255.
RASTER_INLINE __m128i LaneChannel(int32_t start, int32_t step) {
    // The arithmetic wraps modulo 2^16, which is harmless while a lane's true sum fits int16;
    // lanes past the span's end may wrap, but their results are masked off later. Start 100.0 is
    // 12800 and step -2.5 is -320, so lane 3 holds 12800 - 960 = 11840, and 11840 >> 7 gives 92.
    const __m128i ramp = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i value = _mm_add_epi16(_mm_set1_epi16(static_cast<int16_t>(start)),
                                        _mm_mullo_epi16(ramp, _mm_set1_epi16(static_cast<int16_t>(step))));
    // Rounded steps can carry a lane slightly past either end. 255 << 7 is 32640, which leaves 127
    // units of headroom below the int16 limit for the clamp to catch an overshoot.
    const __m128i clamped =
        _mm_min_epi16(_mm_max_epi16(value, _mm_setzero_si128()), _mm_set1_epi16(255 << kLaneFraction));
    return _mm_srli_epi16(clamped, kLaneFraction);
}

// Lane fixed point from the scalar channel format (rounded).
RASTER_INLINE int32_t ToLane(int64_t fixed) {
    // Drops 20 - 7 = 13 fraction bits after adding half a lane unit, 1 << 12. A step of 2.5 levels
    // is 2621440 in the scalar format and becomes 320, which is 2.5 * 128.
    return static_cast<int32_t>((fixed + (1 << (kColorFraction - kLaneFraction - 1))) >>
                                (kColorFraction - kLaneFraction));
}

// Needs weight + inverse == 256 and channels up to 255. The sum then peaks at 255 * 256 = 65280,
// which fits 16 bits only as unsigned, hence the logical shift. With a = 100, b = 200 and weight
// 64 it is (19200 + 12800) >> 8 = 125.
RASTER_INLINE __m128i LerpLanes16(__m128i a, __m128i b, __m128i weight, __m128i inverse) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inverse), _mm_mullo_epi16(b, weight)), 8);
}

// True when every channel step fits the lanes' fixed point (less than 255 per pixel).
inline bool LaneStepsFit(const SpanContext& c) {
    // Specular planes are checked too, even though a writer without specular ignores them. A step
    // of 254 levels is 254 * 128 = 32512 lane units, still inside int16, so the narrowing cast in
    // LaneChannel keeps its value.
    for (int i = 0; i < kChannels; ++i) {
        if (std::abs(c.channel[i].dx) >= 254.0) return false;
    }
    return true;
}

// Evaluates the planes once at xBegin, then keeps one running value per attribute for the first
// lane of the current chunk and adds precomputed ramps for the other lanes. Fast texture, RGB565
// target and Modulate are preconditions: the combine mode, alpha test and target layout in the
// context are not consulted here.
template <bool kPerspective, bool kBilinear, bool kSpecular, DepthMode kDepth, BlendMode kBlend>
void WriteSpanSimd(const SpanContext& c, int y, int xBegin, int xEnd) {
    const double fx = xBegin, fy = y;
    // Pitches are in bytes, so the row address is formed on the byte pointer before the cast. The
    // __restrict qualifiers promise that colour and depth rows do not overlap.
    uint16_t* __restrict const out =
        reinterpret_cast<uint16_t*>(c.color + static_cast<ptrdiff_t>(y) * c.colorPitch);
    uint16_t* __restrict depthRow = nullptr;
    int64_t z = 0;
    const int64_t zStep = c.zStep;
    const uint32_t depthMask = c.depthMask;
    if constexpr (kDepth != DepthMode::None) {
        depthRow = reinterpret_cast<uint16_t*>(c.depth + static_cast<ptrdiff_t>(y) * c.depthPitch);
        // The plane already holds depth * 65535 + 0.5, so 16 more fraction bits make z >> 16 the
        // rounded depth: depth 0.5 gives 32768. The clamp keeps the conversion to int64 defined.
        z = ToFixed(c.z.At(fx, fy) * 65536.0, 0x1p62);
    }
    // kSpecularR is 4, the number of diffuse channels before it in the enum, so without specular
    // the loops touch just those four.
    constexpr int kUsed = kSpecular ? kChannels : kSpecularR;
    // Sixty-four bits are needed for the advance after the last chunk: eight steps of 253 levels
    // are 2122317824, and adding a channel near 255 levels would overflow int32.
    int64_t channel[kChannels] = {}, chunkStep[kChannels] = {};
    int32_t laneStep[kChannels] = {};
    for (int i = 0; i < kUsed; ++i) {
        channel[i] = StartChannel(c.channel[i].At(fx, fy));
        chunkStep[i] = int64_t{c.channelStep[i]} * 8;
        // Rounding the step to lane precision costs at most half a unit per lane, 3.5 units or
        // about 0.03 levels at lane 7. It does not build up along the span, because channel[]
        // itself advances in the finer scalar format.
        laneStep[i] = ToLane(c.channelStep[i]);
    }
    // Texel coordinates go to the lanes as texels * 256 in 32 bits, less
    // whole texture repeats (the fast sampler wraps), so they stay small.
    const double width = c.texWidth, height = c.texHeight;
    float q = 0, uq = 0, vq = 0, qChunk = 0, uqChunk = 0, vqChunk = 0;
    __m128 qRamp[2], uqRamp[2], vqRamp[2];
    int64_t u = 0, v = 0, uChunk = 0, vChunk = 0;
    __m128i uRamp[2], vRamp[2];
    if constexpr (kPerspective) {
        const double qd = c.q.At(fx, fy), ud = c.u.At(fx, fy), vd = c.v.At(fx, fy);
        // u and v are stored multiplied by q, so u / q is the texel position, and ku and kv are
        // the whole repeats in it. Taking ku * q off the plane shifts the quotient by exactly ku.
        // With width 64, q = 0.5 and u = 100, the texel is 200, ku is 192, and (100 - 96) * 256 /
        // 0.5 = 2048, which is texel 8.
        const double ku = std::floor(ud / qd / width) * width, kv = std::floor(vd / qd / height) * height;
        // The repeats must leave the slope as well as the start; otherwise the quotient would
        // drift away from the shifted texture as q changes along the row.
        const double duq = (c.u.dx - ku * c.q.dx) * 256.0, dvq = (c.v.dx - kv * c.q.dx) * 256.0;
        q = static_cast<float>(qd);
        uq = static_cast<float>((ud - ku * qd) * 256.0);
        vq = static_cast<float>((vd - kv * qd) * 256.0);
        qChunk = static_cast<float>(c.q.dx * 8.0), uqChunk = static_cast<float>(duq * 8.0);
        vqChunk = static_cast<float>(dvq * 8.0);
        for (int h = 0; h < 2; ++h) {
            // Four floats fit a register, so h = 0 holds lanes 0 to 3 and h = 1 holds lanes 4 to
            // 7.
            const __m128 lanes = _mm_setr_ps(4.0f * h, 4.0f * h + 1, 4.0f * h + 2, 4.0f * h + 3);
            qRamp[h] = _mm_mul_ps(lanes, _mm_set1_ps(static_cast<float>(c.q.dx)));
            uqRamp[h] = _mm_mul_ps(lanes, _mm_set1_ps(static_cast<float>(duq)));
            vqRamp[h] = _mm_mul_ps(lanes, _mm_set1_ps(static_cast<float>(dvq)));
        }
    } else {
        const int64_t wrapU = int64_t{c.texWidth} << 16, wrapV = int64_t{c.texHeight} << 16;
        u = ToFixed(c.u.At(fx, fy) * 65536.0, 0x1p60);
        v = ToFixed(c.v.At(fx, fy) * 65536.0, 0x1p60);
        // Division truncates toward zero, so negative values need the adjusted form to round down.
        // With width 64, wrapU is 4194304: u = -1 gives a quotient of -1 and becomes 4194303, and
        // u = -4194304 becomes 0.
        u -= (u >= 0 ? u / wrapU : (u + 1) / wrapU - 1) * wrapU;
        v -= (v >= 0 ? v / wrapV : (v + 1) / wrapV - 1) * wrapV;
        uChunk = c.uStep * 8, vChunk = c.vStep * 8;
        // Wraps modulo 2^32 only for absurd steps; the masks keep every fetch inside the texture.
        auto ramp = [](int64_t step, int first) {
            // Multiplies before dropping 8 of the 16 fraction bits, so the truncation error stays
            // below one unit in any lane instead of growing with the lane number.
            auto at = [&](int lane) {
                return static_cast<int32_t>(static_cast<uint64_t>((step * lane) >> 8));
            };
            return _mm_setr_epi32(at(first), at(first + 1), at(first + 2), at(first + 3));
        };
        for (int h = 0; h < 2; ++h) {
            uRamp[h] = ramp(c.uStep, 4 * h);
            vRamp[h] = ramp(c.vStep, 4 * h);
        }
    }
    const FastTexture texture(c);
    const int rowWidth = c.width;
    // The next row of the primitive usually starts near here: fetch it while this one is drawn.
    // (Integer arithmetic: past the last row the address is not a valid pointer, and prefetches never fault.)
    __builtin_prefetch(
        reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(out + xBegin) + c.colorPitch), 1);
    if constexpr (kDepth != DepthMode::None) {
        __builtin_prefetch(
            reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(depthRow + xBegin) + c.depthPitch), 1);
    }

    // The alignment is required by the aligned loads and stores below. Lanes that fail the scalar
    // pass leave their tap entries unwritten; whatever those hold goes through the arithmetic and
    // is dropped by keptBits.
    alignas(16) uint16_t tap[4][8], weightU[8], weightV[8], dest[8], result[8];
    alignas(16) int32_t index[4][8];
    const __m128i widthMask = _mm_set1_epi32(static_cast<int32_t>(texture.widthMask));
    const __m128i heightMask = _mm_set1_epi32(static_cast<int32_t>(texture.heightMask));
    const __m128i rowShift = _mm_cvtsi32_si128(texture.rowShift);
    const __m128i red = _mm_set1_epi16(0xF8), green = _mm_set1_epi16(0xFC), blue = _mm_set1_epi16(0xF8);

    for (int x = xBegin; x < xEnd; x += 8) {
        // Only the last chunk can have n below 8. The vector code still computes eight lanes
        // there, and lanes from n on are rejected in the scalar pass.
        const int n = std::min(8, xEnd - x);
        // Texel indices and filter weights of the eight lanes.
        for (int h = 0; h < 2; ++h) {
            __m128i tu, tv;
            if constexpr (kPerspective) {
                // Out-of-range results are the "integer indefinite" value: masked below like any other.
                const __m128 w = _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(_mm_set1_ps(q), qRamp[h]));
                tu = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_set1_ps(uq), uqRamp[h]), w));
                tv = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_set1_ps(vq), vqRamp[h]), w));
            } else {
                // Both the base and the ramp were cut to 8 fraction bits separately, so a lane can
                // come out 1/256 texel below the exact position.
                tu = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(static_cast<uint64_t>(u >> 8))),
                                   uRamp[h]);
                tv = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(static_cast<uint64_t>(v >> 8))),
                                   vRamp[h]);
            }
            if constexpr (kBilinear) {
                // Texel centres lie at half positions, so half a texel, 128, comes off before
                // splitting. Position 2.25 is 576, minus 128 is 448: left texel 1 with weight 448
                // & 255 = 192, three quarters of the way to texel 2.
                const __m128i s = _mm_sub_epi32(tu, _mm_set1_epi32(128)),
                              t = _mm_sub_epi32(tv, _mm_set1_epi32(128));
                // The arithmetic shift rounds negatives down and the mask then wraps them. With a
                // mask of 63, s = -64 gives texel -1, wrapped to 63, with weight 192.
                const __m128i i0 = _mm_and_si128(_mm_srai_epi32(s, 8), widthMask);
                // The neighbour is masked again because the step to the right may cross the
                // texture edge: with a mask of 63, texel 63 is filtered with texel 0.
                const __m128i i1 = _mm_and_si128(_mm_add_epi32(i0, _mm_set1_epi32(1)), widthMask);
                const __m128i j0 = _mm_and_si128(_mm_srai_epi32(t, 8), heightMask);
                const __m128i j1 = _mm_and_si128(_mm_add_epi32(j0, _mm_set1_epi32(1)), heightMask);
                // Shifting replaces a multiplication by the row length, which works because the
                // fast texture has packed rows and power-of-two sizes.
                const __m128i row0 = _mm_sll_epi32(j0, rowShift), row1 = _mm_sll_epi32(j1, rowShift);
                // Index sets are top left, top right, bottom left and bottom right, in the order
                // that t00, t10, t01 and t11 read them.
                _mm_store_si128(reinterpret_cast<__m128i*>(&index[0][4 * h]), _mm_add_epi32(row0, i0));
                _mm_store_si128(reinterpret_cast<__m128i*>(&index[1][4 * h]), _mm_add_epi32(row0, i1));
                _mm_store_si128(reinterpret_cast<__m128i*>(&index[2][4 * h]), _mm_add_epi32(row1, i0));
                _mm_store_si128(reinterpret_cast<__m128i*>(&index[3][4 * h]), _mm_add_epi32(row1, i1));
                const __m128i byte = _mm_set1_epi32(0xFF);
                const __m128i fu = _mm_and_si128(s, byte), fv = _mm_and_si128(t, byte);
                // Weights are at most 255, so the signed saturating pack leaves them unchanged;
                // the low half of the register fills this half's four entries.
                _mm_storel_epi64(reinterpret_cast<__m128i*>(&weightU[4 * h]), _mm_packs_epi32(fu, fu));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(&weightV[4 * h]), _mm_packs_epi32(fv, fv));
            } else {
                // Without filtering the texel containing the position is wanted, so no half texel
                // is taken off first.
                const __m128i i0 = _mm_and_si128(_mm_srai_epi32(tu, 8), widthMask);
                const __m128i j0 = _mm_and_si128(_mm_srai_epi32(tv, 8), heightMask);
                _mm_store_si128(reinterpret_cast<__m128i*>(&index[0][4 * h]),
                                _mm_add_epi32(_mm_sll_epi32(j0, rowShift), i0));
            }
        }
        // Must follow the loop over both halves, since each adds its ramp to the same chunk start.
        if constexpr (kPerspective) {
            q += qChunk, uq += uqChunk, vq += vqChunk;
        } else {
            u += uChunk, v += vChunk;
        }

        // Scalar pass: depth and the texels of each lane.
        uint32_t keptBits = 0;
        // Counting kept lanes lets a chunk with no surviving pixel skip shading, and one with all
        // eight take the single opaque store.
        int kept = 0;
        for (int i = 0; i < 8; ++i) {
            bool pass = i < n;
            uint32_t depthValue = 0;
            if constexpr (kDepth != DepthMode::None) {
                if (pass) {
                    depthValue = static_cast<uint32_t>(std::clamp<int64_t>(z >> 16, 0, 0xFFFF));
                    pass = Passes(depthMask, depthValue, depthRow[x + i]);
                }
                // Steps before the continue, so a failing lane cannot shift the depth of the
                // pixels after it. Steps for lanes past n are harmless, since no chunk follows.
                z += zStep;
            }
            if (!pass) continue;
            const uint16_t* texels = texture.texels;
            if constexpr (kBilinear) {
                uint32_t t00 = texels[index[0][i]], t10 = texels[index[1][i]], t01 = texels[index[2][i]],
                         t11 = texels[index[3][i]];
                if (texture.key >= 0) {
                    // The nearest texel decides; keyed neighbours take its colour so no key colour bleeds in.
                    const auto k = static_cast<uint32_t>(texture.key);
                    // A weight of 128 or more means the sample lies at least halfway to the next
                    // texel, so that texel is the nearest on this axis.
                    const bool right = weightU[i] >= 128, down = weightV[i] >= 128;
                    const uint32_t nearest = down ? (right ? t11 : t01) : (right ? t10 : t00);
                    if (nearest == k) continue;
                    if (t00 == k) t00 = nearest;
                    if (t10 == k) t10 = nearest;
                    if (t01 == k) t01 = nearest;
                    if (t11 == k) t11 = nearest;
                }
                tap[0][i] = static_cast<uint16_t>(t00), tap[1][i] = static_cast<uint16_t>(t10);
                tap[2][i] = static_cast<uint16_t>(t01), tap[3][i] = static_cast<uint16_t>(t11);
            } else {
                const uint32_t raw = texels[index[0][i]];
                // A raw texel is 0 to 65535, so the value -1 for no key cannot match and needs no
                // separate test.
                if (static_cast<int32_t>(raw) == texture.key) continue;
                tap[0][i] = static_cast<uint16_t>(raw);
            }
            // Comes after the colour key test, so a keyed-out pixel leaves the stored depth alone.
            if constexpr (kDepth == DepthMode::TestWrite) depthRow[x + i] = static_cast<uint16_t>(depthValue);
            keptBits |= 1u << i;
            ++kept;
        }
        if (kept > 0) {
            // Texels: channels left-aligned to 8 bits, filtered, widened.
            auto channels = [&](const uint16_t* taps, __m128i& r, __m128i& g, __m128i& b) {
                const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(taps));
                // Moves the 5, 6 and 5 bit fields to the top of a byte. For 0xF81F that gives red
                // 0xF8, green 0 and blue 0xF8.
                r = _mm_and_si128(_mm_srli_epi16(t, 8), red);
                g = _mm_and_si128(_mm_srli_epi16(t, 3), green);
                b = _mm_and_si128(_mm_slli_epi16(t, 3), blue);
            };
            __m128i tr, tg, tb;
            channels(tap[0], tr, tg, tb);
            if constexpr (kBilinear) {
                __m128i r1, g1, b1, r2, g2, b2, r3, g3, b3;
                channels(tap[1], r1, g1, b1);
                channels(tap[2], r2, g2, b2);
                channels(tap[3], r3, g3, b3);
                const __m128i fu = _mm_load_si128(reinterpret_cast<const __m128i*>(weightU));
                const __m128i fv = _mm_load_si128(reinterpret_cast<const __m128i*>(weightV));
                const __m128i iu = _mm_sub_epi16(_mm_set1_epi16(256), fu),
                              iv = _mm_sub_epi16(_mm_set1_epi16(256), fv);
                // Blends the upper and lower texel pairs by the horizontal weight, then those two
                // results by the vertical one.
                tr = LerpLanes16(LerpLanes16(tr, r1, fu, iu), LerpLanes16(r2, r3, fu, iu), fv, iv);
                tg = LerpLanes16(LerpLanes16(tg, g1, fu, iu), LerpLanes16(g2, g3, fu, iu), fv, iv);
                tb = LerpLanes16(LerpLanes16(tb, b1, fu, iu), LerpLanes16(b2, b3, fu, iu), fv, iv);
            }
            // 248 -> 255 for red and blue, 252 -> 255 for green, as repeating the top bits does.
            tr = _mm_srli_epi16(_mm_mullo_epi16(tr, _mm_set1_epi16(264)), 8);
            // The largest products, 248 * 264 = 65472 and 252 * 260 = 65520, just fit 16 unsigned
            // bits, so the low half of the multiplication is the full result.
            tg = _mm_srli_epi16(_mm_mullo_epi16(tg, _mm_set1_epi16(260)), 8);
            tb = _mm_srli_epi16(_mm_mullo_epi16(tb, _mm_set1_epi16(264)), 8);

            const __m128i one = _mm_set1_epi16(1);
            auto lane = [&](int ch) { return LaneChannel(ToLane(channel[ch]), laneStep[ch]); };
            const __m128i da = lane(kDiffuseA);
            // Adding 1 to the diffuse value makes 255 leave the texel unchanged: 255 * 256 >> 8 is
            // 255, and texel 200 with diffuse 127 gives 100. WriteSpan uses the same formula.
            __m128i r = _mm_srli_epi16(_mm_mullo_epi16(tr, _mm_add_epi16(lane(kDiffuseR), one)), 8);
            __m128i g = _mm_srli_epi16(_mm_mullo_epi16(tg, _mm_add_epi16(lane(kDiffuseG), one)), 8);
            __m128i b = _mm_srli_epi16(_mm_mullo_epi16(tb, _mm_add_epi16(lane(kDiffuseB), one)), 8);
            const __m128i full = _mm_set1_epi16(255);
            if constexpr (kSpecular) {
                r = _mm_min_epi16(_mm_add_epi16(r, lane(kSpecularR)), full);
                g = _mm_min_epi16(_mm_add_epi16(g, lane(kSpecularG)), full);
                b = _mm_min_epi16(_mm_add_epi16(b, lane(kSpecularB)), full);
            }
            // Captures r, g and b by reference, so it packs their values at the time of the call,
            // after any blending. Low bits are cut off, not rounded, as in WriteRgb565.
            auto pack = [&] {
                return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, red), 8),
                                                 _mm_slli_epi16(_mm_and_si128(g, green), 3)),
                                    _mm_srli_epi16(b, 3));
            };
            if constexpr (kBlend == BlendMode::Opaque) {
                // Nothing to read: whole chunks are stored at once, others pixel by pixel.
                if (kept == 8) {
                    // Eight kept lanes imply n == 8, so the wide store cannot reach past xEnd.
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), pack());
                } else {
                    _mm_store_si128(reinterpret_cast<__m128i*>(result), pack());
                    for (int i = 0; i < n; ++i) {
                        if ((keptBits >> i) & 1) out[x + i] = result[i];
                    }
                }
            } else {
                // Whole eight-pixel loads and stores wherever the row has room: lanes
                // past the span are masked off and keep their pixels.
                const bool whole = x + 8 <= rowWidth;
                __m128i old;
                if (whole) {
                    old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
                } else {
                    // Eight pixels would run past the end of the row here, so just the n pixels of
                    // the span are copied; the remaining lanes of dest do not reach the target.
                    std::memcpy(dest, out + x, static_cast<size_t>(n) * 2);
                    old = _mm_load_si128(reinterpret_cast<const __m128i*>(dest));
                }
                // Expands the target to 8 bits by repeating the top bits below: red 31 becomes
                // 0xF8 | 7 = 255. Without this a white target would enter the blend as 248.
                const __m128i dr =
                    _mm_or_si128(_mm_and_si128(_mm_srli_epi16(old, 8), red), _mm_srli_epi16(old, 13));
                const __m128i dg = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(old, 3), green),
                                                _mm_and_si128(_mm_srli_epi16(old, 9), _mm_set1_epi16(3)));
                const __m128i db = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(old, 3), blue),
                                                _mm_and_si128(_mm_srli_epi16(old, 2), _mm_set1_epi16(7)));
                if constexpr (kBlend == BlendMode::Add) {
                    r = _mm_min_epi16(_mm_add_epi16(r, dr), full);
                    g = _mm_min_epi16(_mm_add_epi16(g, dg), full);
                    b = _mm_min_epi16(_mm_add_epi16(b, db), full);
                } else {
                    // Maps alpha 0..255 to a weight of 0..256 so that full alpha counts as exactly
                    // one: 255 gives 256, 128 gives 129, 127 stays 127.
                    const __m128i f = _mm_add_epi16(da, _mm_srli_epi16(da, 7));
                    if constexpr (kBlend == BlendMode::SrcAlphaAdd) {
                        r = _mm_min_epi16(_mm_add_epi16(dr, _mm_srli_epi16(_mm_mullo_epi16(r, f), 8)), full);
                        g = _mm_min_epi16(_mm_add_epi16(dg, _mm_srli_epi16(_mm_mullo_epi16(g, f), 8)), full);
                        b = _mm_min_epi16(_mm_add_epi16(db, _mm_srli_epi16(_mm_mullo_epi16(b, f), 8)), full);
                    } else {
                        // The two weights add up to 256, as LerpLanes16 requires. Alpha 128 with
                        // source 200 over target 100 gives (12700 + 25800) >> 8 = 150.
                        const __m128i k = _mm_sub_epi16(_mm_set1_epi16(256), f);
                        r = LerpLanes16(dr, r, f, k);
                        g = LerpLanes16(dg, g, f, k);
                        b = LerpLanes16(db, b, f, k);
                    }
                }
                // Spreads keptBits into one full mask per lane. With keptBits = 5, lanes 0 and 2
                // find their own bit and become 0xFFFF, while lane 1 compares 0 with 2 and becomes
                // 0.
                const __m128i laneBits = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
                const __m128i mask = _mm_cmpeq_epi16(
                    _mm_and_si128(_mm_set1_epi16(static_cast<int16_t>(keptBits)), laneBits), laneBits);
                // Dropped lanes take the original 16-bit word, not the expanded and repacked
                // colour, so they stay bit for bit the same.
                const __m128i merged = _mm_or_si128(_mm_and_si128(mask, pack()), _mm_andnot_si128(mask, old));
                if (whole) {
                    // May write back up to seven pixels beyond xEnd with the values loaded above,
                    // so nothing else may change that part of the row in the meantime.
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), merged);
                } else {
                    _mm_store_si128(reinterpret_cast<__m128i*>(result), merged);
                    std::memcpy(out + x, result, static_cast<size_t>(n) * 2);
                }
            }
        }
        // Stands outside the kept test because a skipped chunk must still move the colours on by
        // eight pixels.
        for (int i = 0; i < kUsed; ++i) channel[i] += chunkStep[i];
    }
}

// Turns the run-time states into template arguments one at a time: filter, specular, depth, then
// blend. That makes 2 * 2 * 3 * 4 = 48 writers per value of kPerspective. The texture and target
// flags are not checked, so the caller must set v.simd only where they suit WriteSpanSimd.
template <bool kPerspective>
SpanFunction SelectSimdSpan(const SpanVariant& v) {
    auto byBlend = [&]<bool kBilinear, bool kSpecular, DepthMode kDepth>() -> SpanFunction {
        switch (v.blend) {
            case BlendMode::Add:
                return &WriteSpanSimd<kPerspective, kBilinear, kSpecular, kDepth, BlendMode::Add>;
            case BlendMode::SrcAlphaAdd:
                return &WriteSpanSimd<kPerspective, kBilinear, kSpecular, kDepth, BlendMode::SrcAlphaAdd>;
            case BlendMode::AlphaLerp:
                return &WriteSpanSimd<kPerspective, kBilinear, kSpecular, kDepth, BlendMode::AlphaLerp>;
            // Opaque arrives here, and Generic would too, since this writer has no version that
            // applies arbitrary factors; v.simd must not be combined with Generic.
            default:
                break;
        }
        return &WriteSpanSimd<kPerspective, kBilinear, kSpecular, kDepth, BlendMode::Opaque>;
    };
    auto byDepth = [&]<bool kBilinear, bool kSpecular>() -> SpanFunction {
        switch (v.depth) {
            case DepthMode::None:
                return byBlend.template operator()<kBilinear, kSpecular, DepthMode::None>();
            case DepthMode::Test:
                return byBlend.template operator()<kBilinear, kSpecular, DepthMode::Test>();
            case DepthMode::TestWrite:
                // Leaves the switch so that the function ends in a return whatever value it is
                // given.
                break;
        }
        return byBlend.template operator()<kBilinear, kSpecular, DepthMode::TestWrite>();
    };
    auto bySpecular = [&]<bool kBilinear>() -> SpanFunction {
        return v.specular ? byDepth.template operator()<kBilinear, true>()
                          : byDepth.template operator()<kBilinear, false>();
    };
    return v.bilinear ? bySpecular.template operator()<true>() : bySpecular.template operator()<false>();
}

}  // namespace platform::raster

#endif  // __SSE2__
