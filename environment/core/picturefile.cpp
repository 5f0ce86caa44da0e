// The canvas picture on disk. The picture is encoded in memory and then saved like every other
// file, so that a device or FIFO is written directly, a regular file is replaced only once the
// whole picture is on the disk, and a full disk says so.
//
// This file is the one place of the widget-free core that still sees the toolkit's image: it
// goes when the canvas bitmap is the project's own.

#include "files.h"
#include "fileio.h"
#include "raster.h"

#include <cctype>

#include <QBuffer>
#include <QByteArray>

namespace skelmar::environment {

bool writePicture(const QImage& image, const std::string& path, std::string& error)
{
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool png = ext == ".png";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!machine::rasterLibrary().encodePicture(image, &buffer, png)) {
        error = path + ": the picture could not be encoded";
        return false;
    }
    buffer.close();
    if (!fileio::writeFile(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace skelmar::environment
