#pragma once

#include <string>

#include "media/writer/packer.h"

namespace nuvorel::host {

/// libavformat writing one MP4 file: open, addStream for each track, writeHeader, write for each sample, finish.
/// Each call answers whether it succeeded.
class Muxer {
public:
    /// `needs3gpp`: the file is to hold H.263 or AMR. `parameters` is as for MediaWriter::start.
    bool open(const std::string& systemPath, bool needs3gpp, const MetaData* parameters);

    /// @return the stream's index, or -1.
    int addStream(const Packer& packer);

    bool writeHeader();
    bool write(int stream, AVRational timeBase, AVPacket& sample);
    bool finish();

private:
    struct Closer {
        void operator()(AVFormatContext* context) const;
    };

    std::unique_ptr<AVFormatContext, Closer> context_;
    int32_t rotation_ = 0;
};

}  // namespace nuvorel::host
