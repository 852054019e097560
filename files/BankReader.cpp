#include "files/BankReader.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/ValueText.h"
#include "platform/InputFile.h"

namespace vnx {

namespace {

// Buffers of the scanner: 63 characters and a terminator; the rest of a longer text is read
// and dropped.
constexpr size_t kTextSize = 64;

constexpr int kMaxPatchesPerFile = kNumPrograms;

class BankScanner {
public:
    // Reads at most `bytes` characters of in; past them the file counts as ended.
    BankScanner(std::FILE* in, std::uint64_t bytes, ScratchBank& scratch) : in_(in), left_(bytes), scratch_(scratch) {}

    // errno of a read that failed, 0 when every read worked.
    int readError() const { return readError_; }

    bool readBank() {
        char product[kTextSize];
        char version[kTextSize];
        if (!(skipTo('<') && skipTo('b') && exactly("ank") &&                  //
              skipTo('p') && exactly("roduct") && quotedAttribute(product) &&  //
              skipTo('v') && exactly("ersion") && quotedAttribute(version) && skipTo('>'))) {
            return false;
        }
        for (int row = 0; row < kMaxPatchesPerFile; ++row) {
            if (!skipTo('<')) {
                return false;
            }
            const int first = skipBlanks();
            const int second = next();
            if (first == 'p' && second == 'a' && exactly("tch")) {
                if (!readPatch(row)) {
                    return false;
                }
            } else {
                return first == '/' && second == 'b' && exactly("ank>");
            }
        }
        // A full bank must end here; a 257th patch fails.
        return skipTo('<') && skipTo('/') && exactly("bank") && skipTo('>');
    }

private:
    static bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    int next() {
        if (left_ == 0) {
            return EOF;
        }
        --left_;
#ifdef _WIN32
        const int c = _getc_nolock(in_);  // the C runtime's name for the unlocked read
#else
        const int c = getc_unlocked(in_);
#endif
        if (c == EOF && std::ferror(in_) && readError_ == 0) {
            readError_ = errno != 0 ? errno : EIO;
        }
        return c;
    }

    // The first character that is not a space, tab, LF or CR (EOF at the end).
    int skipBlanks() {
        int c = next();
        while (isBlank(c)) {
            c = next();
        }
        return c;
    }

    bool skipTo(char expected) {
        return skipBlanks() == static_cast<unsigned char>(expected);
    }

    // The characters of word, directly, with no blank between them.
    bool exactly(const char* word) {
        for (; *word; ++word) {
            if (next() != static_cast<unsigned char>(*word)) {
                return false;
            }
        }
        return true;
    }

    // Every character up to the terminator, which is consumed; the first 63 are kept in text
    // (kTextSize bytes) when it is given. False at the end of the file.
    bool readUpTo(char terminator, char* text) {
        size_t length = 0;
        int c = next();
        for (; c != static_cast<unsigned char>(terminator) && c != EOF; c = next()) {
            if (text && length < kTextSize - 1) {
                text[length++] = static_cast<char>(c);
            }
        }
        if (text) {
            text[length] = 0;  // also on failure: a name slot stays terminated
        }
        return c != EOF;
    }

    // `= "value"` with blanks allowed before the equals sign and the quote.
    bool quotedAttribute(char* value) {
        return skipTo('=') && skipTo('"') && readUpTo('"', value);
    }

    bool readPatch(int row) {
        if (!(skipTo('n') && exactly("ame") && quotedAttribute(scratch_.names[row].data()) &&  //
              skipTo('n') && exactly("umber") && quotedAttribute(nullptr) && skipTo('>'))) {
            return false;
        }
        for (;;) {
            if (!skipTo('<')) {
                return false;
            }
            const int first = skipBlanks();
            const int second = next();
            if (first == 'p' && second == ' ') {
                if (!readParameter(row)) {
                    return false;
                }
            } else {
                return first == '/' && second == 'p' && exactly("atch>");
            }
        }
    }

    bool readParameter(int row) {
        char key[kTextSize];
        char value[kTextSize];
        if (!(skipTo('i') && quotedAttribute(key) && skipTo('>') && readUpTo('<', value) &&  //
              skipTo('/') && skipTo('p') && skipTo('>'))) {
            return false;
        }
        const int position = keyPosition(key);
        if (position >= 0) {
            scratch_.values[row][position] = valueFromText(value);
            expectedKey_ = (position + 1) % kNumParameters;
        }
        return true;
    }

    // The first position whose key matches exactly ("not used" always gives 25); -1 for none.
    // Files list the keys in order, so the position after the last one is tried first.
    int keyPosition(const char* key) const {
        // For each position, the first position with the same key.
        static const std::array<int, kNumParameters> firstOfKey = [] {
            std::array<int, kNumParameters> first{};
            for (int p = 0; p < kNumParameters; ++p) {
                first[p] = p;
                for (int q = 0; q < p; ++q) {
                    if (std::strcmp(fileKeyAt(p), fileKeyAt(q)) == 0) {
                        first[p] = q;
                        break;
                    }
                }
            }
            return first;
        }();
        if (std::strcmp(key, fileKeyAt(expectedKey_)) == 0) {
            return firstOfKey[expectedKey_];
        }
        for (int position = 0; position < kNumParameters; ++position) {
            if (std::strcmp(key, fileKeyAt(position)) == 0) {
                return position;
            }
        }
        return -1;
    }

    std::FILE* in_;
    std::uint64_t left_;
    int readError_ = 0;
    ScratchBank& scratch_;
    int expectedKey_ = 0;
};

}  // namespace

bool readBankFile(const char* path, ScratchBank& scratch, FileError& error) {
    const InputFile in(path, kBankFileLimit);
    if (!in.isOpen()) {
        error = in.error();
        return false;
    }
    BankScanner scanner(in.stream(), in.size(), scratch);
    if (scanner.readBank()) {
        error = {};
        return true;
    }
    error = scanner.readError() != 0 ? FileError{FileProblem::readFailed, scanner.readError()}
                                     : FileError{FileProblem::badContent, 0};
    return false;
}

}  // namespace vnx
