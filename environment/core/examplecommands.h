#pragma once
// What the window does with the built-in example library (tools/examplelibrary.h): an example
// put into a slot as LoadExample puts it, and the export of the whole library as folders of
// export files. Widget-free, so that skelmarc and the tests use the window's own code.

#include "examplelibrary.h"

#include <string>
#include <vector>

namespace skelmar::environment {

class Workbench;

// Example k as LoadExample puts it into the editor: its text in the built-in layout (a silent
// compile is left in the tables; the compile memo is marked stale); empty when there is none.
std::string exampleText(Workbench& bench, int language, int k);

// What LoadExample does to slot s's fields: the example's name, number and language, no file
// names, the home directory everywhere, the directories linked again; a slot whose picture was
// on the canvas gives that up. The stored copy is left as it was.
void putExample(Workbench& bench, int s, int language, int k);

constexpr const char* LibraryAuthor = "Skelmar System";

struct LibraryExport {
    std::vector<std::string> messages; // one per language folder that could not be created
    std::vector<std::string> written;  // the files written, in order
};
// Writes every example of Pascal, Java, BASIC and Python as an export file into
// home/<Language>_Examples/<letter>_<group caption>/<letter>_<program name>.skx. The current
// language and slot are kept; the compile memo is marked stale, because the PCode store now
// holds the last example.
LibraryExport exportLibrary(Workbench& bench, const std::string& homeDir, const std::string& date,
                            const std::string& time);

} // namespace skelmar::environment
