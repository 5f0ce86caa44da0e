#pragma once
// Runs the real skelmarc binary and collects what it wrote, for the whole-tool tests.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <string>

namespace skelmar::test {

struct Result {
    int status;
    std::string out, err;
};

inline Result skelmarc(const QStringList& args, const QByteArray& stdinText = {})
{
    QProcess p;
    p.start(SKELMARC, args);
    p.waitForStarted();
    if (!stdinText.isEmpty())
        p.write(stdinText);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// Source files are written as the window saves them, with CR LF line ends.
inline QByteArray crlf(const std::string& text)
{
    QByteArray out;
    for (char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

} // namespace skelmar::test
