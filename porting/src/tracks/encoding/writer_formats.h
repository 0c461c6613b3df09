// The formats of the two tracks that KrMP4Writter writes. Both are null when memory is exhausted; a codec that it does
// not handle gets a MIME type that no encoder or writer accepts.
#pragma once

#include "nuvorel/iKrMP4Writter.h"
#include "nuvorel/platform/media/MetaData.h"

namespace nuvorel {

/// It also serves as the platform writer's start parameters.
android::sp<android::MetaData> writerVideoFormat(const char* path, KrVideoMediaInfo info, enumExportMode mode);

android::sp<android::MetaData> writerAudioFormat(const KrAudioMediaInfo& info, enumExportMode mode);

}  // namespace nuvorel
