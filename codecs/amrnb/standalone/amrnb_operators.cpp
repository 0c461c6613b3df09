/*
 * Gives the fixed-point operators of common/operators.h plain function names. Where a call passes
 * Flag, the operator has a way to report saturation in the thread's Overflow word. The carry chain
 * works apart from the rest: L_add_c reads and writes Carry and sets Overflow anew, L_sub_c and
 * the two Ns functions run through it, and L_sat reads both words afterwards. Names that merely
 * forward to a sibling, such as the _vc and _Sat ones, give its result bit for bit.
 */
#include "nuvorel/amrnb_operators.h"

#include <algorithm>
#include <utility>

#include "common/operators.h"

namespace amr = nuvorel::amrnb;

// Each thread has its own pair of words, so a chain of carries must stay on one thread from start
// to end.
thread_local constinit int32_t amr::Overflow = 0;
thread_local constinit int32_t amr::Carry = 0;

namespace {

// `assign` also clears a 1 that an earlier operation left, while `raiseIf` keeps it, so that one
// test can cover a run of operations.
struct Flag {
    static void assign(bool saturated) { amr::Overflow = saturated ? 1 : 0; }
    static void raiseIf(bool saturated) {
        if (saturated) amr::Overflow = 1;
    }
};

}  // namespace

int16_t TOLV_AmrnbEnc_sature(int32_t a) {
    return amr::sature<Flag>(a);
}

int16_t TOLV_AmrnbEnc_add(int16_t a, int16_t b) {
    return amr::sature<Flag>(a + b);
}

int16_t TOLV_AMRNB_sub(int16_t a, int16_t b) {
    return amr::sature<Flag>(a - b);
}

int16_t TOLV_AmrnbEnc_abs_s(int16_t a) {
    return amr::abs_s(a);
}

int16_t TOLV_AmrnbEnc_negate(int16_t a) {
    return amr::negate(a);
}

int32_t TOLV_AmrnbEnc_L_abs(int32_t a) {
    return amr::L_abs(a);
}

int32_t TOLV_AmrnbEnc_L_negate(int32_t a) {
    return amr::L_sub(0, a);
}

// The magnitude of -32768 does not fit in 16 bits, and the cast wraps it back to -32768.
int16_t TOLV_AmrnbEnc_abs_s_1(int16_t a) {
    return static_cast<int16_t>(a < 0 ? -a : a);
}

int16_t TOLV_shl(int16_t a, int16_t count) {
    return amr::shl(a, count);
}

int16_t TOLV_shl_const(int16_t a, int16_t count) {
    return amr::shl(a, std::max<int>(count, 0));
}

int16_t TOLV_shr(int16_t a, int16_t count) {
    return amr::shl(a, -count);
}

int16_t TOLV_AmrnbEnc_shr_r(int16_t a, int16_t count) {
    return count > 15 ? 0 : amr::sature(amr::L_shr_r(a, count));
}

int16_t TOLV_AmrnbEnc_mult(int16_t a, int16_t b) {
    return amr::mult(a, b);
}

int16_t TOLV_AmrnbEnc_mult_vc(int16_t a, int16_t b) {
    return TOLV_AmrnbEnc_mult(a, b);
}

int16_t mult_temp(int16_t a, int16_t b) {
    return TOLV_AmrnbEnc_mult(a, b);
}

int16_t TOLV_AmrnbEnc_mult_r(int16_t a, int16_t b) {
    return amr::mult_r(a, b);
}

int16_t TOLV_AmrnbEnc_extract_h(int32_t a) {
    return amr::extract_h(a);
}

int16_t TOLV_AmrnbEnc_extract_l(int32_t a) {
    return static_cast<int16_t>(a);
}

int32_t TOLV_AmrnbEnc_L_deposit_h(int16_t a) {
    return a << 16;
}

int32_t TOLV_AmrnbEnc_L_deposit_l(int16_t a) {
    return a;
}

// Widening adds 16 sign bits, which come off again: 1 can move up 30 places in 32 bits, but 14 in
// 16.
int16_t TOLV_AmrnbEnc_norm_s(int16_t a) {
    return a == 0 ? 0 : amr::norm_l(a) - 16;
}

int16_t TOLV_AMRNB_norm_l(int32_t a) {
    return amr::norm_l(a);
}

int16_t TOLV_AMRNB_div_s(int16_t a, int16_t b) {
    return amr::div_s(a, b);
}

int32_t Div_32(int32_t a, int32_t b) {
    return amr::Div_32(a, b);
}

// Works in 64 bits and wraps to 32; it neither saturates nor touches Overflow.
int32_t TOLV_AmrnbEnc_L_msu_search(int32_t sum, int16_t a, int16_t b) {
    return amr::wrap(sum - int64_t{2} * a * b);
}

int32_t TOLV_AmrnbEnc_L_shr_r_const(int32_t a) {
    return amr::L_shr_r(a, 13);
}

int32_t TOLV_AmrnbEnc_L_add(int32_t a, int32_t b) {
    return amr::L_add<Flag>(a, b);
}

int32_t TOLV_AmrnbEnc_L_add_Sat(int32_t a, int32_t b) {
    return TOLV_AmrnbEnc_L_add(a, b);
}

int32_t TOLV_AmrnbEnc_L_add_vc(int32_t a, int32_t b) {
    return TOLV_AmrnbEnc_L_add(a, b);
}

int32_t TOLV_AmrnbEnc_L_sub(int32_t a, int32_t b) {
    return amr::L_sub<Flag>(a, b);
}

int32_t TOLV_AmrnbEnc_L_mult(int16_t a, int16_t b) {
    return amr::L_mult<Flag>(a, b);
}

int32_t TOLV_AmrnbEnc_L_mult_sf(int16_t a, int16_t b) {
    return TOLV_AmrnbEnc_L_mult(a, b);
}

int32_t TOLV_AmrnbEnc_L_mult_vc(int16_t a, int16_t b) {
    return TOLV_AmrnbEnc_L_mult(a, b);
}

int32_t TOLV_AmrnbEnc_L_mac(int32_t sum, int16_t a, int16_t b) {
    return amr::L_mac<Flag>(sum, a, b);
}

int32_t TOLV_AmrnbEnc_L_mac_Sat(int32_t sum, int16_t a, int16_t b) {
    return TOLV_AmrnbEnc_L_mac(sum, a, b);
}

int32_t TOLV_AmrnbEnc_L_mac_vc(int32_t sum, int16_t a, int16_t b) {
    return TOLV_AmrnbEnc_L_mac(sum, a, b);
}

int32_t L_mac_temp(int32_t sum, int16_t a, int16_t b) {
    return TOLV_AmrnbEnc_L_mac(sum, a, b);
}

int32_t TOLV_AmrnbEnc_L_msu(int32_t sum, int16_t a, int16_t b) {
    return amr::L_msu<Flag>(sum, a, b);
}

// Only the product saturates; the sum wraps.
int32_t TOLV_AmrnbEnc_L_mac_add(int32_t sum, int16_t a, int16_t b) {
    return amr::wrap(int64_t{sum} + amr::L_mult<Flag>(a, b));
}

int16_t TOLV_AmrnbEnc_round(int32_t a) {
    return amr::round<Flag>(a);
}

int16_t TOLV_AmrnbEnc_round_Sat(int32_t a) {
    return TOLV_AmrnbEnc_round(a);
}

int16_t TOLV_AmrnbEnc_round_search(int32_t a) {
    return TOLV_AmrnbEnc_round(a);
}

int16_t TOLV_AmrnbEnc_mac_r(int32_t sum, int16_t a, int16_t b) {
    return amr::round<Flag>(amr::L_mac<Flag>(sum, a, b));
}

int16_t TOLV_AmrnbEnc_msu_r(int32_t sum, int16_t a, int16_t b) {
    return amr::round<Flag>(amr::L_msu<Flag>(sum, a, b));
}

int32_t TOLV_AmrnbEnc_L_shl(int32_t a, int16_t count) {
    return amr::L_shl<Flag>(a, count);
}

int32_t TOLV_AmrnbEnc_L_shl_const(int32_t a, int16_t count) {
    return amr::L_shl<Flag>(a, std::max<int>(count, 0));
}

int32_t TOLV_AmrnbEnc_L_shr(int32_t a, int16_t count) {
    return amr::L_shl<Flag>(a, -count);
}

int32_t TOLV_AmrnbEnc_L_shr_r(int32_t a, int16_t count) {
    return amr::L_shr_r<Flag>(a, count);
}

void TOLV_AmrnbEnc_L_Extract(int32_t a, int16_t* hi, int16_t* lo) {
    const amr::Halves halves = amr::L_Extract(a);
    *hi = halves.hi;
    *lo = halves.lo;
}

// Undoes L_Extract. L_mac doubles `lo`, which holds 15 bits, so the lowest bit is lost: 0x12345679
// splits into 0x1234 and 0x2B3C and comes back as 0x12345678.
int32_t TOLV_AmrnbEnc_L_Comp(int16_t hi, int16_t lo) {
    return amr::L_mac<Flag>(hi << 16, lo, 1);
}

int32_t TOLV_AmrnbEnc_Mpy_32(int16_t hi1, int16_t lo1, int16_t hi2, int16_t lo2) {
    return Mac_32(0, hi1, lo1, hi2, lo2);
}

int32_t TOLV_AmrnbEnc_Mpy_32_16(int16_t hi, int16_t lo, int16_t b) {
    return Mac_32_16(0, hi, lo, b);
}

int32_t TOLV_AmrnbEnc_Mpy_32_MOD1(int32_t a, int32_t b) {
    return amr::Mpy_32<Flag>(a, b);
}

// The factors are split differently: `a` by L_Extract, `b` into its plain halves, the low one read
// as signed. Swapping them can change the result.
int32_t TOLV_AmrnbEnc_Mpy_32_MOD(int32_t a, int32_t b) {
    return amr::Mac_32<Flag>(0, amr::L_Extract(a), {amr::extract_h(b), static_cast<int16_t>(b)});
}

int32_t Mac_32(int32_t sum, int16_t hi1, int16_t lo1, int16_t hi2, int16_t lo2) {
    return amr::Mac_32<Flag>(sum, {hi1, lo1}, {hi2, lo2});
}

int32_t Mac_32_16(int32_t sum, int16_t hi, int16_t lo, int16_t b) {
    return amr::Mac_32_16<Flag>(sum, {hi, lo}, b);
}

int32_t TOLV_AmrnbEnc_L_add_c(int32_t a, int32_t b) {
    const uint64_t carry = amr::Carry != 0 ? 1 : 0;
    const int64_t exact = int64_t{a} + b + static_cast<int64_t>(carry);
    // The unsigned sum shows the carry out of bit 31. With no carry coming in, -1 + 1 gives 0,
    // Carry 1 and Overflow 0; INT32_MAX + 1 gives INT32_MIN, Carry 0 and Overflow 1.
    amr::Carry = static_cast<int32_t>((carry + static_cast<uint32_t>(a) + static_cast<uint32_t>(b)) >> 32);
    Flag::assign(exact != amr::wrap(exact));
    return amr::wrap(exact);
}

// ~b equals -b - 1, so an incoming Carry of 1 means "no borrow": 5 - 3 gives 2 with Carry 1, but 1
// with Carry 0. A chain therefore starts with Carry at 1.
int32_t TOLV_AmrnbEnc_L_sub_c(int32_t a, int32_t b) {
    return TOLV_AmrnbEnc_L_add_c(a, ~b);
}

int32_t TOLV_AmrnbEnc_L_macNs(int32_t sum, int16_t a, int16_t b) {
    return TOLV_AmrnbEnc_L_add_c(sum, amr::L_mult(a, b));
}

int32_t TOLV_AmrnbEnc_L_msuNs(int32_t sum, int16_t a, int16_t b) {
    return TOLV_AmrnbEnc_L_sub_c(sum, amr::L_mult(a, b));
}

// Belongs right after the addition whose flags it reads. An overflow with a carry comes from two
// negative terms and gives INT32_MIN; one without a carry gives INT32_MAX. Both words are then
// cleared, but without an overflow Carry stays as it is.
int32_t TOLV_AmrnbEnc_L_sat(int32_t a) {
    if (amr::Overflow == 0) return a;
    amr::Overflow = 0;
    return std::exchange(amr::Carry, 0) != 0 ? INT32_MIN : INT32_MAX;
}
