/*
 * Turns the command line into an Options for the export, or prints one complaint and gives up. One
 * pass from left to right fills in the defaults' replacements: applyOption reads an option with
 * the argument after it, and parseClip reads what does not start with a dash. The small parsers
 * report failure as false, which parseOptions words as a message. The picture's size is judged
 * only after the pass, since its limits depend on the codec and the two options may come in either
 * order.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>

// Repeats by hand the values of defaultRequest and the sizes in kH263Sizes, so a change to either
// belongs here too. The extern declaration in options.h gives this constant the external linkage
// that main.cpp needs; a const at namespace scope has none by itself.
const char* const kUsage = R"(Usage: nuvorel-export [OPTION...] -o OUT CLIP[@START-END]...
Exports the clips, one after another, to an MP4 or 3GP file. Times are in milliseconds; the default is the whole clip,
which ends where its own samples end (its last frame, or its last sound without video) when its header claims more.

  -o OUT              the file to write; it is written as .OUT.partial-PID beside it and takes its name at the end,
                      so that a failed export leaves an older file as it was
  --size WxH          the picture's size, with even sides and up to about 1920x1440 (default 1280x720)
  --fps N             frames per second (default 30)
  --bitrate KBPS      the video's bit rate (default 4096)
  --video h264|h263   the video codec (default h264); h263 takes 128x96, 176x144, 352x288, 704x576 and 1408x1152
  --audio aac|amr     the audio codec (default aac)
  --summary SECONDS   export a summary of that length, cut at the clips' scene changes
  --sound-scene       the clips are photographs; each is shown with a blinking icon to the sound of CLIP.wav
  --help              show this text
)";

namespace {

// Takes only digits, and the whole text must be used up: an empty text, a sign, a space, "30x" or
// a number past 32 bits gives false. `number` may have been written even so, as with "30x", so
// callers use it only after true.
bool parseNumber(std::string_view text, uint32_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

bool parsePositive(std::string_view text, uint32_t& number) {
    return parseNumber(text, number) && number > 0;
}

// The bound keeps the product within 32 bits: 4294967 s still fits as 4294967000 ms, while 4294968
// s would wrap round to a short length.
bool parseSeconds(std::string_view text, uint32_t& milliseconds) {
    uint32_t seconds = 0;
    if (!parsePositive(text, seconds) || seconds > UINT32_MAX / 1000) return false;
    milliseconds = seconds * 1000;
    return true;
}

// Splits at the first separator, so "1280x720x2" fails on its second half, "720x2". Zeros pass,
// because a clip may start at 0; whyNotASize turns them down for a picture.
bool parsePair(std::string_view text, char separator, uint32_t& first, uint32_t& second) {
    const size_t at = text.find(separator);
    return at != std::string_view::npos && parseNumber(text.substr(0, at), first) &&
           parseNumber(text.substr(at + 1), second);
}

/// A file's name may have an @ of its own.
Clip parseClip(std::string_view text) {
    const size_t at = text.rfind('@');
    uint32_t start = 0;
    uint32_t end = 0;
    if (at == std::string_view::npos || !parsePair(text.substr(at + 1), '-', start, end)) {
        return {std::string(text), 0, {}};
    }
    return {std::string(text.substr(0, at)), start, end};
}

/// @return whether `value` suits the option; nothing when there is no such option.
std::optional<bool> applyOption(std::string_view name, std::string_view value, Options& options) {
    VT_file_properties& request = options.request;
    if (name == "-o") {
        options.output = value;
        return !value.empty();
    }
    if (name == "--size") return parsePair(value, 'x', request.outputWidth, request.outputHeight);
    if (name == "--fps") return parsePositive(value, request.framerate);
    if (name == "--bitrate") return parsePositive(value, request.vid_bitrate);
    if (name == "--summary") return parseSeconds(value, options.summaryLength);
    if (name == "--video") {
        request.vcodec_type = value == "h263" ? VT_VIDEO_H263 : VT_VIDEO_H264;
        return value == "h263" || value == "h264";
    }
    if (name == "--audio") {
        request.acodec_type = value == "amr" ? VT_AUDIO_AMR_NB : VT_AUDIO_AAC;
        return value == "amr" || value == "aac";
    }
    return {};
}

/// What the export takes, as transcode_framework.h says.
constexpr uint64_t kLargestPicture = 2'764'800;

/// The longest side that the 2-D block converts.
constexpr uint32_t kLongestSide = 4096;

/// The 2-D block converts pictures in whole blocks of this many pixels a side, into an NV12 picture of at most
/// kConvertedBytes.
constexpr uint32_t kBlockSide = 16;
// Equals 4177920 bytes, or 2785280 pixels at the one and a half bytes that NV12 takes for each.
constexpr uint64_t kConvertedBytes = 0x3FC000;

// Rounds up to a whole block: 1080 becomes 1088, and 720 stays. The sum is made in 32 bits, so the
// side must already be known to be small; the result is widened for the product in convertedBytes.
uint64_t inBlocks(uint32_t side) {
    return uint64_t{(side + kBlockSide - 1) / kBlockSide * kBlockSide};
}

uint64_t convertedBytes(uint32_t width, uint32_t height) {
    return inBlocks(width) * inBlocks(height) * 3 / 2;
}

/// The sizes that H.263 codes.
constexpr std::pair<uint32_t, uint32_t> kH263Sizes[] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};

std::string sizeText(uint32_t width, uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

/// @return why the export would refuse the picture's size.
std::optional<std::string> whyNotASize(const VT_file_properties& request) {
    const uint32_t width = request.outputWidth;
    const uint32_t height = request.outputHeight;
    const std::string size = "the size " + sizeText(width, height);
    if (width == 0 || height == 0) return size + " has a side of 0";
    if (width % 2 != 0 || height % 2 != 0) {
        // Rounds down to even, so 1281x721 suggests 1280x720; the floor of 2 keeps a side of 1
        // from becoming 0.
        return size + " has an odd side, and the encoder takes only even ones, such as " +
               sizeText(std::max(width & ~1U, 2U), std::max(height & ~1U, 2U));
    }
    // Widened before multiplying, since 65536x65536 would come to 0 in 32 bits and pass.
    if (uint64_t{width} * height > kLargestPicture) {
        return size + " has " + std::to_string(uint64_t{width} * height) + " pixels, more than the " +
               std::to_string(kLargestPicture) + " that the export takes";
    }
    // Catches long, thin pictures that the pixel count lets through, such as 8192x16. It also
    // bounds the sides before inBlocks adds to them.
    if (std::max(width, height) > kLongestSide) {
        return size + " has a side longer than " + std::to_string(kLongestSide) +
               " pixels, the most that the 2-D block converts";
    }
    // Rounding can push a picture over although its own pixels passed: 1922x1438 becomes
    // 1936x1440, which is 2787840 pixels. The rows that fit are 2785280 / 1936 = 1438, cut to
    // whole blocks as 1424, so the message suggests 1922x1424.
    if (convertedBytes(width, height) > kConvertedBytes) {
        // The same width, with as many rows as fit.
        const auto rows = static_cast<uint32_t>(kConvertedBytes * 2 / 3 / inBlocks(width) / kBlockSide * kBlockSide);
        return size + " is too large for the 2-D block, which converts pictures in whole blocks of " +
               std::to_string(kBlockSide) + " pixels and holds " + std::to_string(kConvertedBytes * 2 / 3) +
               " pixels of them; a size such as " + sizeText(width, rows) + " fits";
    }
    // Width and height must match as a pair, so 96x128 is no match. The default 1280x720 is none
    // either, so h263 needs a --size with it.
    const bool isH263Size =
        std::find(std::begin(kH263Sizes), std::end(kH263Sizes), std::pair(width, height)) != std::end(kH263Sizes);
    if (request.vcodec_type != VT_VIDEO_H263 || isH263Size) return std::nullopt;
    std::string sizes;
    for (size_t i = 0; i < std::size(kH263Sizes); ++i) {
        const char* separator = i == 0 ? "" : i + 1 == std::size(kH263Sizes) ? " and " : ", ";
        sizes += separator + sizeText(kH263Sizes[i].first, kH263Sizes[i].second);
    }
    return "h263 takes only " + sizes + ", not " + sizeText(width, height);
}

// Returns nullopt_t so that parseOptions can complain and return its empty result in one
// statement.
std::nullopt_t complain(const std::string& problem) {
    std::fprintf(stderr, "nuvorel-export: %s; see --help.\n", problem.c_str());
    return std::nullopt;
}

VT_file_properties defaultRequest() {
    VT_file_properties request{};
    request.outputWidth = 1280;
    request.outputHeight = 720;
    request.framerate = 30;
    request.vid_bitrate = 4096;
    request.vcodec_type = VT_VIDEO_H264;
    request.acodec_type = VT_AUDIO_AAC;
    return request;
}

}  // namespace

std::optional<Options> parseOptions(std::span<char*> arguments) {
    Options options;
    options.request = defaultRequest();
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = arguments[i];
        if (argument == "--help") {
            options.help = true;
            // Returns before the checks below, so help needs neither an output nor a clip.
            return options;
        }
        if (argument == "--sound-scene") {
            options.request.soundScene = 1;
        } else if (argument.starts_with('-')) {
            // The next argument is the value even if it starts with a dash. At the end of the line
            // the value is empty, which every option refuses, so the loop never goes on with `i`
            // past the end.
            const std::optional<bool> accepted =
                applyOption(argument, ++i < arguments.size() ? arguments[i] : "", options);
            if (!accepted) return complain("there is no option " + argument);
            if (!*accepted) return complain("the value of " + argument + " is missing or wrong");
        } else {
            const Clip& clip = options.clips.emplace_back(parseClip(argument));
            // An equal start and end is refused as well, since the clip would have no length.
            if (clip.end && *clip.end <= clip.start) return complain(argument + " does not end after its start");
        }
    }
    if (options.output.empty()) return complain("name the output with -o");
    if (options.clips.empty()) return complain("name at least one clip");
    if (const std::optional<std::string> problem = whyNotASize(options.request)) return complain(*problem);
    return options;
}
