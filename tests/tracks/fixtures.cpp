/*
 * Opens tracks, makes and alters media files, and brackets each test with the set-up and tear-down
 * of post-processing. The makers write a file and return its path, which goes to an open function
 * or straight to the code under test. makeNumberedClip writes a frame's number into its luma, and
 * frameNumberOf reads it back.
 */
#include "tracks/fixtures.h"

#include <filesystem>
#include <vector>

#include "nuvorel/Trans_ImageCodecAbstraction.h"
#include "nuvorel/host/media.h"
#include "nuvorel/hw_post_processing.h"

namespace nuvorel::test {
namespace {

// A frame's luma is this plus its number, so one byte has room for numbers up to 235.
constexpr int kFirstLuma = 20;

TrackPtr opened(TrackPtr track, const std::string& path) {
    // Records the failure without stopping the test, so the caller gets the track back even when
    // it did not open.
    EXPECT_EQ(track->init(path.c_str()), kSuccess) << path;
    return track;
}

std::string extensionOf(const std::string& path) {
    return std::filesystem::path(path).extension();
}

}  // namespace

TrackTest::TrackTest() : backEnd_(createPP()) {}

TrackTest::~TrackTest() {
    EXPECT_EQ(host::codecServiceConnections(), 0);
    // Without a back end, as on a machine without the stand-ins, there are no surfaces to give back.
    if (backEnd_ != HWPP_NONE) {
        // There are four surfaces in all. Taking all four before giving any back is what finds a
        // leak; one at a time, the same free surface would serve each round.
        std::vector<HwPPHandle> surfaces(4);
        for (HwPPHandle& surface : surfaces) surface = wyHWCreateSurface();
        for (HwPPHandle surface : surfaces) EXPECT_TRUE(wyHWDestorySurface(surface)) << "a surface was not given back";
    }
    destroyPP(backEnd_);
    wy_appexitfromJNI();
}

TrackPtr openVideo(const std::string& path) {
    return opened(TrackPtr(iKrTrack::getVideoTrackObject()), path);
}

TrackPtr openAudio(const std::string& path) {
    return opened(TrackPtr(iKrTrack::getAudioTrackObject()), path);
}

TrackPtr openStill(const std::string& path, uint32_t width, uint32_t height) {
    TrackPtr track(iKrTrack::getImageTrackObject());
    track->setImageOutputProperties(width, height);
    return opened(std::move(track), path);
}

std::string makeNumberedClip(int rate, double seconds) {
    // The low quantiser keeps the luma exact enough to read as a number. With scenecut=0 x264 adds
    // no sync frames of its own, so they stay at multiples of 2 * rate, where the seek tests
    // expect them.
    return makeMedia(
        format("numbered-%d.mp4", rate),
        format("-f lavfi -i color=s=64x48:r=%d:d=%g,format=yuv420p,geq=lum=%d+N:cb=128:cr=128 -c:v libx264 "
               "-preset veryfast -qp 1 -bf 2 -g %d -x264-params scenecut=0:b-adapt=0:weightp=0",
               rate, seconds, kFirstLuma, 2 * rate));
}

int frameNumberOf(uint8_t luma) {
    return luma - kFirstLuma;
}

std::string makeStill(const std::string& name, int width, int height, const std::string& options) {
    // Red rises with X to 40 + 63 * 3 = 229 and green with Y to 40 + 47 * 4 = 228, so neither is
    // clipped.
    return makeMedia(name, format("-f lavfi -i \"color=s=64x48,format=gbrp,geq=r=40+X*3:g=40+Y*4:"
                                  "b=128+60*sin(X/9)*cos(Y/7),scale=%d:%d\" -frames:v 1 -q:v 2 %s %s",
                                  width, height, extensionOf(name) == ".png" ? "-pix_fmt rgb24" : "-pix_fmt yuvj444p",
                                  options.c_str()));
}

std::string withOrientation(const std::string& jpeg, uint8_t tag, bool bigEndian) {
    // A TIFF header and one directory, whose one entry is the 16-bit number 0x0112.
    const Bytes little = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 1, 3, 0, 1, 0, 0, 0, tag, 0, 0, 0, 0, 0, 0, 0};
    const Bytes big = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 1, 0x12, 0, 3, 0, 0, 0, 1, 0, tag, 0, 0, 0, 0, 0, 0};
    // The length of 34 counts its own two bytes, the six of the Exif mark and the 26 that follow.
    Bytes segment = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0};
    for (const uint8_t byte : bigEndian ? big : little) segment.push_back(byte);
    Bytes file = readFile(jpeg);
    // The segment goes in right after the two-byte marker that starts a JPEG file.
    file.insert(file.begin() + 2, segment.begin(), segment.end());
    return scratchFile(format("turned-%d.jpg", tag), file);
}

Bytes filteredStill(const std::string& path, const std::string& filters) {
    return decodeVideo(path, "nv12", "-vf " + filters + ",scale=out_range=tv");
}

Bytes columnsOf(std::span<const uint8_t> nv12, size_t stride, size_t left, size_t width) {
    Bytes columns;
    // Chroma rows have the stride of luma rows, so one loop serves both. left and width must be
    // even to keep the chroma pairs whole.
    for (size_t row = 0; row < nv12.size(); row += stride) {
        columns.insert(columns.end(), &nv12[row + left], &nv12[row + left] + width);
    }
    return columns;
}

std::string underLongPath(const std::string& path) {
    const std::string folder = scratchPath(std::string(100, 'd'));
    std::filesystem::create_directories(folder);
    const std::string extension = extensionOf(path);
    // With the slash this adds up to 300. Common file systems allow 255 bytes for one name, so the
    // folder has to take up part of the length.
    const std::string longPath = folder + "/" + std::string(299 - folder.size() - extension.size(), 'n') + extension;
    writeFile(longPath, readFile(path));
    return longPath;
}

std::string cutShort(const std::string& path, size_t bytes) {
    Bytes file = readFile(path);
    file.resize(std::min(bytes, file.size()));
    return scratchFile(format("cut-%zu", bytes) + extensionOf(path), file);
}

}  // namespace nuvorel::test
