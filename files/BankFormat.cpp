#include "files/BankFormat.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "files/ValueText.h"
#include "platform/FileReplacement.h"

namespace vnx {

namespace {

constexpr const char* kLineEnd = "\r\n";

enum class FileKind { bank, patch };

bool isShapePosition(int position) {
    return position == 0 || position == 4 || position == 8;
}

bool isUnusedPosition(int position) {
    return std::strcmp(fileKeyAt(position), "not used") == 0;
}

void writePatch(FileReplacement& file, const ScratchBank& scratch, int row, int number, FileKind kind) {
    // A double quote would end the name attribute early and make the file unreadable; the
    // name is written as stored otherwise (the format has no escaping).
    char name[kScratchNameSize];
    const size_t nameLength = strnlen(scratch.names[row].data(), kScratchNameSize - 1);
    for (size_t i = 0; i < nameLength; ++i) {
        const char c = scratch.names[row][i];
        name[i] = c == '"' ? '\'' : c;
    }
    name[nameLength] = 0;

    file.write("<patch name=\"");
    file.write(name, nameLength);
    file.write("\" number=\"");
    char digits[12];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    file.write(digits, static_cast<size_t>(written.ptr - digits));
    file.write("\">");
    file.write(kLineEnd);

    char value[kValueTextCapacity];
    for (int position = 0; position < kNumParameters; ++position) {
        file.write("\t<p i=\"");
        file.write(fileKeyAt(position));
        file.write("\">");
        if (kind == FileKind::bank && isUnusedPosition(position)) {
            file.write("0.0");
        } else {
            const int decimals = kind == FileKind::bank && isShapePosition(position) ? 9 : 3;
            file.write(value, formatValue(scratch.values[row][position], decimals, value));
        }
        file.write("</p>");
        file.write(kLineEnd);
    }
    file.write("</patch>");
    file.write(kLineEnd);
}

void writeBankStart(FileReplacement& file) {
    file.write("<bank product=\"varnoxel\" version=\"2.0\">");
    file.write(kLineEnd);
}

void writeBankEnd(FileReplacement& file) {
    file.write("</bank>");
    file.write(kLineEnd);
}

// The result of a finished or refused replacement, with its reason.
bool finish(FileReplacement& file, FileError& error) {
    const bool ok = file.commit();
    error = file.error();
    return ok;
}

}  // namespace

bool writeBankFile(const char* path, const ScratchBank& scratch, FileError& error) {
    if (!path || !*path) {
        error = {FileProblem::noPath, 0};
        return false;
    }
    FileReplacement file(path);
    if (file.isOpen()) {
        writeBankStart(file);
        for (int row = 0; row < kNumPrograms; ++row) {
            writePatch(file, scratch, row, row + 1, FileKind::bank);
        }
        writeBankEnd(file);
    }
    return finish(file, error);
}

bool writePatchFile(const char* path, const ScratchBank& scratch, int row, FileError& error) {
    if (!path || !*path) {
        error = {FileProblem::noPath, 0};
        return false;
    }
    if (row < 0 || row >= kNumPrograms) {
        error = {FileProblem::writeFailed, EINVAL};
        return false;
    }
    FileReplacement file(path);
    if (file.isOpen()) {
        writeBankStart(file);
        writePatch(file, scratch, row, 0, FileKind::patch);
        writeBankEnd(file);
    }
    return finish(file, error);
}

}  // namespace vnx
