// Sequential reader of the game's big-endian data files: bytes, shorts, ints
// and texts (a 16-bit byte length, then UTF-8). The whole file is held in
// memory. No read goes past the end: a read that lacks bytes returns 0 (or
// the empty text), does not advance, and marks the stream as overrun so that
// the caller can report a truncated file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KITE_GAME_LIB {

class DataInputStreamEx {
public:
    // Resolves the name through the engine's file utilities; a missing file
    // gives an empty stream.
    explicit DataInputStreamEx(const char* fileName);
    // Reads from bytes already in memory; the name is used in log lines.
    DataInputStreamEx(std::vector<uint8_t> bytes, std::string nameForLog);
    ~DataInputStreamEx();

    DataInputStreamEx(const DataInputStreamEx&) = delete;
    DataInputStreamEx& operator=(const DataInputStreamEx&) = delete;

    int available() const { return size - position; }
    int getCurPos() const { return position; }
    int getSize() const { return size; }

    int readByte();
    bool readBoolean() { return readByte() == 1; }
    int readShort();
    // Unsigned 16-bit read, for counts that the format stores that way.
    int readUnsignedShort();
    int readInt();
    void skip(int n);
    // Moves to an absolute offset within the data; false (and no move) outside it.
    bool seek(int offset);
    bool read(void* target, int n);
    std::string readUTF();
    void skipUTF();
    void close();

    bool isClosed() const { return closed; }
    // True once any read wanted bytes past the end of the data.
    bool isOverrun() const { return overrun; }
    const std::string& getFileName() const { return fileName; }
    // For a reader that has read all its file holds: bytes left over mean
    // damage (a count changed to fewer, a file of zeros). Logs a warning
    // naming `what` and the file; true when there were any.
    bool warnIfBytesLeft(const char* what) const;

private:
    bool have(int n);

    int position = 0;
    int size = 0;
    std::vector<uint8_t> data;
    bool closed = false;
    bool overrun = false;
    std::string fileName;
};

}  // namespace KITE_GAME_LIB
