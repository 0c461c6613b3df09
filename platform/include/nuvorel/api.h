#pragma once

/// Marks what a shared library of this project exports. Everything else is hidden.
#define NUVOREL_API __attribute__((visibility("default")))

/// Has the compiler check a printf-style function whose format is its argument number `position` (from 1).
#define NUVOREL_PRINTF(position) __attribute__((format(printf, position, (position) + 1)))
