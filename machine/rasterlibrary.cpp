// Finding libskelmar_canvas.so (see raster.h). A program that links it has it loaded already,
// and dlopen hands back that copy; the command-line tool does not link it and finds it through
// its run path: the build folder, or lib/skelmar beside the installed bin folder. The run path is
// searched here as well, folder by folder, because a sanitizer's dlopen wrapper makes the
// loader search the wrapper's run path instead of the program's. The current folder is never
// searched.

#include "raster.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace skelmar::machine {

namespace {

constexpr const char* LibraryName = "libskelmar_canvas.so";

// The folders the loader would search for a library the program itself needs, $ORIGIN expanded.
std::vector<std::string> searchFolders()
{
    std::vector<std::string> folders;
    void* self = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (!self || dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0)
        return folders;
    std::vector<char> buffer(size.dls_size);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, info) != 0 || dlinfo(self, RTLD_DI_SERINFO, info) != 0)
        return folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        if (info->dls_serpath[i].dls_name[0] == '/')
            folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

const RasterLibrary* load()
{
    void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    std::string error = handle ? "" : dlerror();
    if (!handle) {
        for (const std::string& folder : searchFolders()) {
            handle = dlopen((folder + "/" + LibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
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
