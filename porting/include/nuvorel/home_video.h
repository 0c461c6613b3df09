// Whether an MP4 file comes from the maker's camera application or media editor, which leave a marker among the
// movie's user data. The engine's own exports carry none. Any thread may call these.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

/// Stores 1 in `result` when the file has a marker, else 0.
/// @return 1, whatever the file holds; 17 when it cannot be opened; 3 when `result` is null.
NUVOREL_API int32_t isHomeVideo(const char* path, unsigned char* result);

/// Walks the boxes from `offset` on. The first box and the user data of single tracks are not searched, nor anything
/// beyond 4 GiB. The descriptor stays the caller's; its position moves.
/// @return 1 when there is a marker, else 0.
NUVOREL_API int32_t isRecordedByCorvane(int32_t descriptor, unsigned long offset);

/// Reads the box header at `offset` and moves `offset` behind it. `size` includes the header.
/// @return false, with nothing stored, for a header that is cut short, a box smaller than its header or one that
/// reaches beyond 4 GiB.
NUVOREL_API bool getNextAtomType(int32_t descriptor, uint32_t* offset, uint32_t* size, uint32_t* type);
