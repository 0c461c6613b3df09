// The threads that drain an encoder into the output file.
#pragma once

#include <pthread.h>

#include "nuvorel/api.h"

/// The thread of each kind, from its start until VT_Dinit_Vencoder or VT_Dinit_Aencoder has joined it; else 0.
NUVOREL_API extern pthread_t threadID;
NUVOREL_API extern pthread_t audiothreadID;

/// Thread entries; the argument is a WY_ContextInfo that outlives the thread. Each writes what that encoder of the
/// context delivers, until its stream ends, a step fails or a stop is pending. An export starts only the first.
/// @return null.
NUVOREL_API void* encoderThread(void* context);
NUVOREL_API void* audioEncoderThread(void* context);
