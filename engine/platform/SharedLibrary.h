// A library the engine opens when a part of it is first used, instead of the
// program loading it at every start: the sound mixer and the HTTP client
// bring dozens of libraries of their own (codecs, TLS, directories), and a
// headless run, a test or a title page that downloads nothing needs none of
// them. Opening one costs once what the loader would have spent at start.
#pragma once

#include <initializer_list>
#include <string>

namespace eng {

class SharedLibrary {
public:
    // The first of `names` that opens (file names as the system's loader
    // looks them up: "libcurl.so.4" on Linux, "libcurl.so" on Android).
    // Never closed: threads the library starts (a mixer's) may outlive the
    // object that opened it, and each library is opened once per process.
    explicit SharedLibrary(std::initializer_list<const char*> names);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isOpen() const { return _handle != nullptr; }
    // Why it is not open, or why the last symbol was not found.
    const std::string& error() const { return _error; }
    const std::string& name() const { return _name; }

    // Null (and error() says why) when the library lacks it.
    void* symbol(const char* name);
    // Sets `into` to the function `name`; false when it is missing.
    template <typename F>
    bool bind(F& into, const char* name) {
        into = reinterpret_cast<F>(symbol(name));
        return into != nullptr;
    }

private:
    void* _handle = nullptr;
    std::string _name;
    std::string _error;
};

}  // namespace eng
