// The key-value settings store, kept as one file in the writable directory
// ("settings.dat"). Values are stored as text; any key or value string
// (newlines, tabs, non-ASCII, NUL) round-trips.
//
// File format, one record per line:
//   tilegame-settings 2
//   <key>\t<value>\t<crc32 of "<key>\t<value>", 8 hex digits>
//                            (backslash escapes: \\ \t \n \r \0)
//   end <record count> <crc32 of the record lines, 8 hex digits>
// The trailer tells a complete file from a truncated one; each record's own
// checksum lets a damaged file lose only its damaged records (reading skips
// a bad line and carries on with the next). Version 1 files (records without
// their own checksum) are still read.
//
// Crash safety: every flush writes the whole store to "<file>.tmp", syncs
// it, renames it over the old file and syncs the directory, so at any moment
// the file on disk is either the old or the new store, never a mix. A flush
// with nothing to write (the file already holds exactly these values) does
// not touch the disk: a start that changes nothing writes nothing. A file
// that is damaged or truncated is reported in the log, copied aside as
// "<file>.damaged-N", and the store starts from the records that could be
// read before the damage (or empty); that state is written back at once.
#pragma once

#include <map>
#include <string>

namespace eng {

class UserDefault {
public:
    static constexpr const char* kFileName = "settings.dat";

    // The store in FileUtils' writable directory, loaded on first use (and
    // again when the writable directory changes; pending changes are flushed
    // to the old place first).
    static UserDefault* getInstance();
    // Drops the shared store (unflushed changes are lost); the next
    // getInstance() loads it again, e.g. after the writable path changed.
    static void destroyInstance();

    // A store on its own file (tests, tools).
    explicit UserDefault(std::string filePath);

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    void setFloatForKey(const std::string& key, float value);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    void setDoubleForKey(const std::string& key, double value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const { return _values.count(key) != 0; }
    void deleteValueForKey(const std::string& key);
    std::size_t size() const { return _values.size(); }

    // Writes the store to disk; false (old file kept, values kept in memory
    // for the next try) on failure. Nothing is written when the file already
    // holds exactly the values in memory. For the shared store inside a
    // FlushGroup the write waits for the group's end (and true is returned).
    bool flush();

    // Several changes of the shared store that belong together (a date in
    // six fields, a first run's defaults) written by one flush at the end
    // instead of one each: on disk they then change all at once or not at
    // all. Groups may nest; the outermost one's end flushes the shared store
    // if a flush of it was asked for inside. For short scopes on the game's
    // thread; stores of their own (tests, tools) are not grouped.
    class FlushGroup {
    public:
        FlushGroup();
        ~FlushGroup();
        FlushGroup(const FlushGroup&) = delete;
        FlushGroup& operator=(const FlushGroup&) = delete;
    };
    // Failed flushes of any store since the process began (or the last
    // reset), and why the last one failed: hosts report them at exit.
    static int failedFlushes();
    static std::string lastFlushFailure();
    static void resetFlushFailures();
    const std::string& getFilePath() const { return _path; }
    // True when the last load found the file damaged.
    bool wasDamagedOnLoad() const { return _damagedOnLoad; }

    // Test hook: the next flush stops right after the temporary file is
    // written and synced, as if the process died before the rename.
    void simulateCrashBeforeRenameOnNextFlush() { _crashBeforeRename = true; }

    // The file text for a set of values, and back. parse() returns false when
    // the text is damaged; `out` then holds every record that is whole.
    static std::string serialize(const std::map<std::string, std::string>& values);
    static bool parse(const std::string& text, std::map<std::string, std::string>& out, std::string& problem);

private:
    void load();
    bool write();  // flush() without the grouping
    void put(const std::string& key, const std::string& value);

    std::string _path;
    std::map<std::string, std::string> _values;
    bool _damagedOnLoad = false;
    bool _crashBeforeRename = false;
    bool _dirty = false;   // changed since the last successful flush
    bool _onDisk = false;  // the file holds exactly _values (as loaded or last written)
};

}  // namespace eng
