// Storyboard thumbnails and the probing of files. One thread at a time uses a utility. Results are those of
// result_codes.h; a track's failure (see iKrTrack.h) is passed on unchanged.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"
#include "nuvorel/iKrTrack.h"
#include "nuvorel/storyboard.h"

/// Values of krThumbNailConfig::fetchKind. Any other seeks as told and keeps the picture's aspect ratio.
enum KrFetchKind : uint32_t {
    KR_FETCH_SMART = 1,      ///< With EXACT_FRAME, decodes on instead of seeking where that is cheaper.
    KR_FETCH_STRETCHED = 2,  ///< A video frame fills the whole output, whatever its aspect ratio.
};

struct krThumbNailConfig {
    uint32_t fetchKind;
    SeekMode seekMode;
};

/// No operation draws captions.
struct sCaption_params;

class NUVOREL_API iKrSbUtil {
public:
    /// Makes a KrSbUtil that is the caller's until delObject. @return null when memory is exhausted.
    static iKrSbUtil* getObject();
    /// Call thumbnailDeInit first: an open session is not closed. Null is ignored. @return 1.
    static uint32_t delObject(iKrSbUtil* utility);

    iKrSbUtil(const iKrSbUtil&) = delete;
    iKrSbUtil& operator=(const iKrSbUtil&) = delete;
    virtual ~iKrSbUtil() = default;

    /// Opens a session on a clip or a still for KrSbUtil::getAFrame, in place of any earlier one. Whatever the result,
    /// thumbnailDeInit follows. The display handle is not used.
    /// @return 1; 3 null path; 5 unknown extension (".jpeg" is one); 17; the track's failure.
    virtual uint32_t thumbnailInit(const char* path, void* displayHandle) = 0;

    /// Closes the session. @return 1, also without one; 51 when its file had not opened.
    virtual uint32_t thumbnailDeInit() = 0;

    /// Not supported. @return 2.
    virtual uint32_t getThumbNail(uint32_t, uint32_t, sElement*, sElement*, krThumbNailConfig, uint32_t, void**,
                                  uint32_t*, enumImageFormat, sCaption_params*, float) = 0;

    /// Probes a clip's video and audio as iKrTrack::getMediaProperties does. It leaves the session alone.
    /// @return 1; 3; 4; 5; 17; 51, with nothing written, for a still.
    virtual uint32_t getFileInfo(const char* path, KrMediaInfo* info) = 0;

protected:
    iKrSbUtil() = default;
};
