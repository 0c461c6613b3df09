// Registers the one application that embeds the container library. It is optional: the reader consults the id for
// QCELP tracks only, and each writer is given an id of its own. For one thread, before and after all other use.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/rw_types.h"

/// Fills the paths below, even when it then refuses the id, and records the id. No directory is made.
/// @return 1, also for the id that is already registered; 0 for an id outside 1 to 5 or while another is registered;
/// 0, with nothing changed, for a directory above 759 characters.
NUVOREL_API uint32_t Init_RW_Application(rw_app_info info);
/// Clears the paths below, even when it then refuses the id, and forgets the id. No directory is removed.
/// @return 1, also when none was registered; 0 while another id is; 0, with nothing changed, for such a directory.
NUVOREL_API uint32_t Dinit_RW_Application(rw_app_info info);
/// @return the registered id; 0 while there is none.
NUVOREL_API uint32_t getApplication_ID();

// Paths for the application's own use; the library never reads them.

/// The directory as it was given.
NUVOREL_API extern char RW_TEMP_DIR_PATH[nuvorel::kRwPathBytes];
/// Both hold the directory and a separator: a backslash when it contains one, else a slash.
NUVOREL_API extern char RW_BASE_PATH[nuvorel::kRwPathBytes];
NUVOREL_API extern char TEMP_FOLDERNAME_RE_READER[nuvorel::kRwPathBytes];

/// Each holds RW_BASE_PATH and a fixed file name.
NUVOREL_API extern char TEMP_META_DATA_FILE[nuvorel::kRwPathBytes];
NUVOREL_API extern char OFFSET_TEMPVID_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char OFFSET_TEMPAUD_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char TIME_TEMPAUD_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char TIME_TEMPVID_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char TEMP_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_VIDEO_STTS_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_VIDEO_STSZ_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_VIDEO_STSC_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_VIDEO_STCO_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_VIDEO_STSS_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_AUDIO_STTS_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_AUDIO_STSZ_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_AUDIO_STSC_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_AUDIO_STCO_FILENAME[nuvorel::kRwPathBytes];
NUVOREL_API extern char BUFFER_AUDIO_STSS_FILENAME[nuvorel::kRwPathBytes];
