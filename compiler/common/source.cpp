/*
 * Holds what a lexer produces: the program text split into lines, numbered lexeme and comment
 * records, and the first error raised. SourceModel is the writing side. It moves the spacing the
 * lexer has counted into the next lexeme or comment and then zeroes the counters, so a record
 * carries the gap in front of it. A record number outside its table gives a blank or scratch
 * record instead of a failure.
 */
#include "source.h"
#include "words.h"

namespace skelmar::compiler {

void Lexeme::blank()
{
    line = 0;
    kind = 0;
    text.clear();
    rest.clear();
    indent = 0;
    pcodeLine = 0;
    pcodeOffset = 0;
    spaces = 0;
    newlines = 0;
}

const Lexeme LexemeStore::blankRecord{};

LexemeStore::LexemeStore() { records.reserve(MaxLexemes + 1); }

Lexeme& LexemeStore::edit(int n)
{
    if (inRange(n)) {
        // Editing number 5 when records 0 to 2 exist makes 3, 4 and 5 at once, with 3 and 4 blank.
        if (static_cast<size_t>(n) >= records.size())
            records.resize(static_cast<size_t>(n) + 1); // within the reserved room
        return records[static_cast<size_t>(n)];
    }
    scratch.blank();
    return scratch;
}

void LexemeStore::blankAll()
{
    for (Lexeme& l : records)
        l.blank();
    count = 0;
}

void Tcomment::blank()
{
    line = 0;
    lexemeCount = 0;
    newlines = 0;
    spaces = 0;
    text.clear();
}

CommentTable::CommentTable() : records(MaxComments + 2) {}

const Tcomment& CommentTable::operator[](int n) const
{
    static const Tcomment blankComment{};
    return n >= 0 && n <= MaxComments + 1 ? records[static_cast<size_t>(n)] : blankComment;
}

Tcomment& CommentTable::edit(int n)
{
    if (n >= 0 && n <= MaxComments)
        return records[static_cast<size_t>(n)];
    scratch.blank();
    return scratch;
}

void CommentTable::reset()
{
    // Later records keep their old contents; openComment() overwrites every field when it reuses
    // one.
    count = 0;
    records[0].blank();
}

void CommentTable::finish()
{
    records[static_cast<size_t>(count + 1)].blank();
}

void ErrorRecorder::record(std::string_view text, int lexemeNumber)
{
    // An empty text is ignored because failed() takes an empty message to mean that no error
    // occurred.
    if (!message.empty() || text.empty())
        return;
    message = text;
    lexeme = lexemeNumber;
}

void ErrorRecorder::reset()
{
    message.clear();
    lexeme = 0;
    programName.clear();
    programNameLower.clear();
}

void ErrorRecorder::setProgramName(std::string_view name)
{
    programName = name;
    programNameLower = lowerCase(name);
}

void SourceText::assign(std::string_view text)
{
    used = 0;
    auto push = [this](std::string_view piece) {
        if (used < static_cast<int>(lines.size()))
            lines[static_cast<size_t>(used)].assign(piece);
        else
            lines.emplace_back(piece);
        ++used;
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        push(text.substr(start, i - start));
        // CR LF counts as one line end; without this skip it would add an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // What follows the last line end is a line even when empty: "a\n" gives "a" and "", and an
    // empty text gives one empty line.
    push(text.substr(start));
    lines.resize(static_cast<size_t>(used));
}

std::string_view SourceText::line(int n) const
{
    if (n < 1 || n > lineCount())
        return {};
    return lines[static_cast<size_t>(n - 1)];
}

SourceModel::SourceModel(LexemeStore& s, CommentTable& c, ErrorRecorder& e, int kind)
    : store(s), comments(c), errors(e), errorKind(kind)
{
}

void SourceModel::append(std::string_view text, int kind)
{
    if (store.full()) {
        errors.record(LexemeTableFull, store.count);
        return;
    }
    Lexeme& l = store.edit(++store.count);
    l.line = line;
    l.kind = static_cast<uint8_t>(kind);
    l.text.assign(text.substr(0, MaxLexemeText));
    // A text of 300 characters leaves 255 in text and 45 in rest.
    l.rest.assign(text.size() > MaxLexemeText ? text.substr(MaxLexemeText) : std::string_view());
    l.spaces = pendingSpaces;
    l.newlines = pendingNewlines;
    pendingSpaces = 0;
    pendingNewlines = 0;
}

void SourceModel::appendError(std::string_view text, std::string_view message)
{
    // Tested before append(), because storing into the last free place makes the store full
    // although the lexeme did go in.
    const bool room = !store.full();
    append(text, errorKind);
    if (room)
        errors.record(message, store.count);
}

void SourceModel::openComment()
{
    if (comments.count >= MaxComments) {
        errors.record(CommentTableFull, store.count);
        // With no comment open, addCommentChar() drops the characters that follow instead of
        // adding them to the previous comment.
        commentOpen = false;
        return;
    }
    Tcomment& c = comments.edit(++comments.count);
    c.line = line;
    c.lexemeCount = store.count;
    c.newlines = pendingNewlines;
    c.spaces = pendingSpaces;
    c.text.clear();
    pendingSpaces = 0;
    pendingNewlines = 0;
    commentOpen = true;
}

void SourceModel::addCommentChar(char c)
{
    if (commentOpen)
        comments.edit(comments.count).text.push_back(c);
}

} // namespace skelmar::compiler
