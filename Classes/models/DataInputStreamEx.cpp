/*
 * Fills a buffer from a file or from given bytes and decodes it through one moving position that
 * stays between 0 and the size. The number reads and read() ask have() first, which sets the
 * overrun flag when bytes are lacking. That flag is never reset, so a caller can read a whole
 * record and test it once afterwards. On a closed stream, reads yield 0 or the empty text.
 */
#include "models/DataInputStreamEx.h"

#include <cstring>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace KITE_GAME_LIB {

DataInputStreamEx::DataInputStreamEx(const char* name) : fileName(name ? name : "") {
    if (!fileName.empty()) data = eng::FileUtils::getInstance()->getDataFromFile(fileName);
    // Positions and the size are ints, so data longer than the largest int is treated as empty.
    if (data.size() > static_cast<size_t>(std::numeric_limits<int>::max())) data.clear();
    size = static_cast<int>(data.size());
}

DataInputStreamEx::DataInputStreamEx(std::vector<uint8_t> bytes, std::string nameForLog)
    : data(std::move(bytes)), fileName(std::move(nameForLog)) {
    if (data.size() > static_cast<size_t>(std::numeric_limits<int>::max())) data.clear();
    size = static_cast<int>(data.size());
}

DataInputStreamEx::~DataInputStreamEx() { close(); }

bool DataInputStreamEx::have(int n) {
    if (closed) return false;
    // Subtracting keeps the test from overflowing, which position + n could do for a large n.
    if (n < 0 || n > size - position) {
        overrun = true;
        return false;
    }
    return true;
}

int DataInputStreamEx::readByte() {
    if (!have(1)) return 0;
    // Sign-extended: 0xFF reads as -1, so callers that want 0 to 255 cast the result back to
    // uint8_t.
    return static_cast<int8_t>(data[position++]);
}

int DataInputStreamEx::readShort() {
    if (!have(2)) return 0;
    const auto v = static_cast<int16_t>((data[position] << 8) | data[position + 1]);
    position += 2;
    return v;
}

int DataInputStreamEx::readUnsignedShort() {
    if (!have(2)) return 0;
    const int v = (data[position] << 8) | data[position + 1];
    position += 2;
    return v;
}

int DataInputStreamEx::readInt() {
    if (!have(4)) return 0;
    // Each byte is widened to unsigned first, as shifting a byte of 0x80 or more by 24 would
    // overflow a signed int.
    const uint32_t v = (uint32_t{data[position]} << 24) | (uint32_t{data[position + 1]} << 16) |
                       (uint32_t{data[position + 2]} << 8) | uint32_t{data[position + 3]};
    position += 4;
    return static_cast<int32_t>(v);
}

void DataInputStreamEx::skip(int n) {
    if (closed) return;
    // Kept within the data in both directions; skipping past the end is an
    // overrun like any other read.
    const long long target = static_cast<long long>(position) + n;
    if (target < 0) position = 0;
    else if (target > size) {
        overrun = true;
        position = size;
    } else position = static_cast<int>(target);
}

bool DataInputStreamEx::seek(int offset) {
    if (closed || offset < 0 || offset > size) {
        overrun = true;
        return false;
    }
    position = offset;
    return true;
}

bool DataInputStreamEx::read(void* target, int n) {
    if (!have(n)) return false;
    if (n > 0) std::memcpy(target, data.data() + position, static_cast<size_t>(n));
    position += n;
    return true;
}

std::string DataInputStreamEx::readUTF() {
    const int n = readShort();
    // close() empties data but leaves size and position as they were, so on a closed stream the
    // test below would pass and the text would be built from a pointer outside the buffer.
    if (closed) return {};
    if (n < 0 || n > size - position) {
        overrun = true;
        // The length is consumed so that a caller walking records makes
        // progress; the overrun flag tells it the file is damaged.
        position = size;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(data.data() + position), static_cast<size_t>(n));
    position += n;
    return s;
}

void DataInputStreamEx::skipUTF() {
    const int n = readShort();
    if (n < 0) {
        overrun = true;
        return;
    }
    skip(n);
}

void DataInputStreamEx::close() {
    if (closed) return;
    closed = true;
    // The swap gives the memory back at once, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(data);
}

bool DataInputStreamEx::warnIfBytesLeft(const char* what) const {
    if (closed || available() <= 0) return false;
    eng::logLevel(eng::LogLevel::Warn, "%s %s: %d bytes after the end of its data; the file may be damaged", what,
                  fileName.c_str(), available());
    return true;
}

}  // namespace KITE_GAME_LIB
