// Reader and cache of the "dbs" tables: "dbs/%x.dbs", little-endian, a
// header that is skipped, a row-major grid of 32-bit cells, and string
// records addressed by offsets from the base word. A file that is missing
// or damaged is reported once and reads as an empty table (0 rows), so no
// read can run outside the file's bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Table {
public:
    static constexpr int kSlots = 100;

    static Table* getInstance();

    // Prepares the 100 slots once; later calls do nothing.
    static void initData();
    // Slot of the table (loading it into the first free slot), or -1.
    static int findData(int id);
    static void freeData(int id);

    static int getData(int id, int row, int col);
    static std::string getString(int id, int row, int col);
    static int getDateLength(int id);  // rows
    static int getDateRow(int id);     // cols

    // Where the bytes of "dbs/<hex>.dbs" come from; the engine's file
    // utilities by default. Tests point it at their own files.
    using Loader = std::function<std::vector<uint8_t>(const std::string& path)>;
    static void setLoader(Loader loader);
    // Frees every slot (tests).
    static void resetForTesting();

    static std::string fileNameFor(int id);

    // Parsed view of one file. Exposed for the tests and the fuzz target.
    struct Parsed {
        bool valid = false;
        uint32_t base = 0;  // B: offset of the base word
        uint32_t rows = 0;
        uint32_t cols = 0;
        uint32_t cellsAt = 0;
        std::string error;
    };
    static Parsed parse(const std::vector<uint8_t>& bytes);

private:
    struct Slot {
        int id = -1;
        std::vector<uint8_t> bytes;
        Parsed info;
        bool warned = false;  // out-of-range reads of this table were reported
    };
    Slot* slotFor(int id);

    std::vector<Slot> m_slots;
    Loader m_loader;
};
