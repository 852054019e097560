// Writes a file so that it is either complete or not there: the text goes to a temporary file
// beside the target, which replaces the target by a rename only after every write, the flush
// and the sync succeeded; the folder is synced after the rename. Until then, and after any
// failure, the previous file stays as it was and the temporary file is gone.
//
// A target that is a symbolic link is written through: the file it leads to is replaced and the
// link stays. An existing target that is not a regular file, or that may not be written, is
// refused. Temporary files are named "<target>.tmp-<pid>-<n>"; those a killed process left in
// the folder are removed by the next replacement there.
// GUI thread (file I/O); no locks, several instances may write into one folder.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/FileError.h"

namespace vnx {

class FileReplacement {
public:
    explicit FileReplacement(const std::string& target);
    ~FileReplacement();  // removes the temporary file unless commit() succeeded
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the target was refused or the temporary file could not be created: nothing
    // was written anywhere, and error() says why.
    bool isOpen() const { return stream_ != nullptr; }

    // Buffered writes; a failure is remembered and makes commit() fail.
    void write(const char* text, size_t length);
    void write(const char* text);

    // Flushes, syncs and closes the temporary file and renames it over the target.
    bool commit();

    // Why the construction or commit() failed.
    const FileError& error() const { return error_; }

private:
    void fail(FileProblem problem, int code);
    void discard();

    std::string target_;  // the file the rename replaces: the given path, links followed
    std::string temp_;
    std::FILE* stream_ = nullptr;
    FileError error_;
};

}  // namespace vnx
