/*
 * Exports the decoder's inline operators under two names each, one with a prefix and one in a
 * namespace. Both forward to the same function, so callers outside get the results that the
 * decoder itself computes.
 */
#include "common/operators.h"

#include "nuvorel/mp3_operators.h"

/// Defines both exported names of an operator.
#define EXPORT_OPERATOR(name, parameters, arguments) \
    int32_t tolv_mmc_mp3_##name parameters {         \
        return nuvorel::mp3::name arguments;         \
    }                                                \
    int32_t tolv_mmc_mp3::name parameters {          \
        return nuvorel::mp3::name arguments;         \
    }

// The parentheses keep each list a single macro argument. A new operator must first be declared in
// the exported namespace, or its qualified definition will not compile.
EXPORT_OPERATOR(L_shl, (int32_t value, int32_t count), (value, count))
EXPORT_OPERATOR(L_shr, (int32_t value, int32_t count), (value, count))
EXPORT_OPERATOR(L_shl_dir, (int32_t value, int32_t count), (value, count))
EXPORT_OPERATOR(normalize, (int32_t value), (value))
EXPORT_OPERATOR(L_mult, (int32_t a, int32_t b), (a, b))
EXPORT_OPERATOR(L_add, (int32_t a, int32_t b), (a, b))
EXPORT_OPERATOR(L_sub, (int32_t a, int32_t b), (a, b))
EXPORT_OPERATOR(L_abs, (int32_t value), (value))
EXPORT_OPERATOR(mult_32_32, (int32_t a, int32_t b), (a, b))
EXPORT_OPERATOR(mpy_32_16, (int32_t a, int32_t b), (a, b))
