#include <fstream>
#include <sstream>

#include "Manual.h"

namespace vnx::manual {

namespace {

struct Span {
    size_t begin;  // first character after the opening marker's line
    size_t end;    // first character of the closing marker
};

Span find(const std::string& document, const std::string& name) {
    const std::string open = "<!-- generated: " + name + " -->\n";
    const std::string close = "<!-- end: " + name + " -->";
    const size_t at = document.find(open);
    if (at == std::string::npos) {
        throw ManualError("the manual has no line \"" + open.substr(0, open.size() - 1) + "\"");
    }
    const size_t end = document.find(close, at + open.size());
    if (end == std::string::npos) {
        throw ManualError("the manual has no line \"" + close + "\" after its opening marker");
    }
    return {at + open.size(), end};
}

}  // namespace

std::string sectionText(const std::string& document, const std::string& name) {
    const Span span = find(document, name);
    return document.substr(span.begin, span.end - span.begin);
}

std::string replaceSection(const std::string& document, const std::string& name, const std::string& text) {
    const Span span = find(document, name);
    return document.substr(0, span.begin) + text + document.substr(span.end);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ManualError("cannot read " + path.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        throw ManualError("cannot write " + path.string());
    }
}

}  // namespace vnx::manual
