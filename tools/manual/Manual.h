// The generated parts of docs/manual.md: the sections written from the code's tables, the
// pictures drawn from renders and from the panel, and the markers that hold them in the manual.
// A section stands between "<!-- generated: NAME -->" and "<!-- end: NAME -->" lines.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vnx::manual {

// A file that cannot be read or written, markers missing, a plug-in that does not load.
class ManualError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GeneratedSection {
    std::string name;  // the marker's name
    std::string text;  // what stands between the markers, ending with a newline
};

// The text sections, from the parameter table, the panel, the proc functions and the factory
// bank source under `root` (the source tree).
std::vector<GeneratedSection> generatedSections(const std::filesystem::path& root);

// The manual's pictures, by file name (in docs/manual/).
std::vector<std::string> pictureNames();

// Draws every picture into `folder`: the annotated editor from root/docs/editor.png and one
// spectrogram per proc function rendered through the plug-in library `plugin`.
void drawPictures(const std::filesystem::path& root, const std::filesystem::path& plugin,
                  const std::filesystem::path& folder);

// The text between the markers of `name` in `document`; throws when they are missing.
std::string sectionText(const std::string& document, const std::string& name);
// `document` with the text between the markers of `name` replaced.
std::string replaceSection(const std::string& document, const std::string& name, const std::string& text);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace vnx::manual
