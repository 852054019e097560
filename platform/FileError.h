// Why a file operation failed, as the file code reports it upwards. The words a person reads are
// made from it in one place (files/FileErrorText.h).
#pragma once

namespace vnx {

enum class FileProblem {
    none,
    noPath,       // no file was named
    pathTooLong,  // the full path does not fit a path buffer
    noFolder,     // a bare name, and no remembered folder to look in
    openFailed,   // code: errno of stat or open
    notRegular,   // a folder, FIFO, device or socket
    tooLarge,     // larger than the reader takes
    readFailed,   // code: errno of the read
    badContent,   // read, but not in the expected format
    readOnly,     // the existing file may not be written
    writeFailed,  // code: errno of creating, writing, syncing or renaming
};

struct FileError {
    FileProblem problem = FileProblem::none;
    int code = 0;  // errno where the problem says so, else 0

    bool ok() const { return problem == FileProblem::none; }
};

}  // namespace vnx
