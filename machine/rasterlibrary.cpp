// Finding libskelmar_canvas.so (see raster.h). A program that links it has it loaded already,
// and dlopen hands back that copy; the command-line tool does not link it and finds it through
// its run path: the build folder, or lib/skelmar beside the installed bin folder. As a last
// resort the folder of the executable and its ../lib/skelmar are tried, so that a moved build
// still draws. The current folder is never searched.

#include "raster.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace skelmar::machine {

namespace {

constexpr const char* LibraryName = "libskelmar_canvas.so";

std::string executableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string s(path, static_cast<size_t>(n));
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? std::string() : s.substr(0, slash);
}

const RasterLibrary* load()
{
    void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    std::string error = handle ? "" : dlerror();
    if (!handle) {
        const std::string folder = executableFolder();
        for (const char* sub : {"/", "/../lib/skelmar/"}) {
            if (folder.empty())
                break;
            handle = dlopen((folder + sub + LibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle)
                break;
        }
    }
    if (handle) {
        using Entry = const RasterLibrary* (*)();
        if (auto entry = reinterpret_cast<Entry>(dlsym(handle, SKELMAR_RASTER_ENTRY)))
            if (const RasterLibrary* library = entry())
                return library;
        error = std::string(LibraryName) + " has no " SKELMAR_RASTER_ENTRY;
    }
    // Nothing can be drawn without it, and the machine has no way to go on without a canvas:
    // this is a broken installation, not a program's fault.
    std::fprintf(stderr, "skelmar: cannot load the canvas library: %s\n", error.c_str());
    std::exit(70);
}

} // namespace

const RasterLibrary& rasterLibrary()
{
    static const RasterLibrary* library = load();
    return *library;
}

} // namespace skelmar::machine
