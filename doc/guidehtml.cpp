// guidehtml IN.md OUT.html: one of the guides as an HTML page for the desktop's browser, read
// with the toolkit's own Markdown reader, so the build needs nothing else. Links to the other
// guide follow it from .md to .html.

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: guidehtml IN.md OUT.html\n");
        return 64;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 66;
    }
    const QString markdown = QString::fromUtf8(in.readAll());
    QTextDocument doc;
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    const QRegularExpression heading(QStringLiteral("^# (.+)$"), QRegularExpression::MultilineOption);
    doc.setMetaInformation(QTextDocument::DocumentTitle, heading.match(markdown).captured(1));
    QString html = doc.toHtml();
    html.replace(QRegularExpression(QStringLiteral("href=\"((?:learners|teachers)-guide)\\.md")),
                 QStringLiteral("href=\"\\1.html"));

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(html.toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 74;
    }
    return 0;
}
