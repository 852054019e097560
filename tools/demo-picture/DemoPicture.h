// The demo picture: a waveform panel drawn from a WAV file above a spectrogram PNG that is
// copied in unchanged. The picture is as wide as the spectrogram.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace vnx::picture {

// A file that cannot be read or written; the message names the file and the reason.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PictureRequest {
    std::filesystem::path wav;
    std::filesystem::path spectrogram;
    std::filesystem::path output;
    std::optional<std::string> title;  // default: the WAV's file name
};

// Throws PictureError.
void makeDemoPicture(const PictureRequest& request);

}  // namespace vnx::picture
