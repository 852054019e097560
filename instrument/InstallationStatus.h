// What the plug-in could not load from its installation folder when it was made (the waveform
// data file, the factory bank). It plays on without it, and says so: one line on standard
// error naming the file's path when the problem is found, and a line for the editor's panel for
// as long as it lasts.
//
// GUI thread: the host's thread that makes the plug-in, then the editor's.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "platform/FileError.h"

namespace vnx {

class InstallationStatus {
public:
    // What loading the file at path would give now (it is read only when it changed on disk).
    using FileCheck = FileError (*)(const std::string& path);

    // A file of the installation that did not load: error says why, what names its kind
    // ("waveform file") and consequence what the plug-in does without it ("the recorded waves
    // play silent"). Writes the line on stderr.
    void report(const std::string& path, const FileError& error, const char* what, const char* consequence,
                FileCheck check);

    // The panel's line: every problem with its consequence, "" when there is none. Looks at the
    // files again at most once a second: the reason follows what the file holds now, and a file
    // that would load gives the hint that the plug-in must be loaded again to use it.
    const char* text();

private:
    // Enough of a file's stat to see that it changed (or appeared).
    struct Signature {
        bool present = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Signature& other) const;
    };
    struct Problem {
        std::string path;
        std::string what;
        std::string reason;  // the panel's words for what is wrong
        std::string consequence;
        FileCheck check;
        Signature seen;
        bool fixed;  // the file would load now
    };

    static Signature signatureOf(const std::string& path);
    void compose();

    std::vector<Problem> problems_;
    std::string text_;
    std::chrono::steady_clock::time_point nextCheck_{};
};

}  // namespace vnx
