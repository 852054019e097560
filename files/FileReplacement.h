// Writes a file so that it is either complete or not there: the text goes to a temporary file
// beside the target, which replaces the target by a rename only after every write, the flush
// and the sync succeeded. Until then, and after any failure, the previous file stays as it was.
// GUI thread (file I/O); no locks, several instances may write into one folder.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace vnx {

class FileReplacement {
public:
    explicit FileReplacement(const std::string& target);
    ~FileReplacement();  // removes the temporary file unless commit() succeeded
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the temporary file could not be created: nothing was written anywhere.
    bool isOpen() const { return stream_ != nullptr; }

    // Buffered writes; a failure is remembered and makes commit() fail.
    void write(const char* text, size_t length);
    void write(const char* text);

    // Flushes, syncs and closes the temporary file and renames it over the target.
    bool commit();

private:
    void discard();

    std::string target_;
    std::string temp_;
    std::FILE* stream_ = nullptr;
    bool failed_ = false;
};

}  // namespace vnx
