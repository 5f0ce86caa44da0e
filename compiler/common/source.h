#pragma once
// The source model every front end works on: the program text as lines, the lexeme store of
// the language being compiled, the comment table, and the error recorder.
//
// How a front end uses it: its lexer walks SourceText::lines and, for each line, raises
// SourceModel::pendingNewlines (once, before the line's first character) and pendingSpaces (per
// blank), sets SourceModel::line, and stores what it finds with append(), appendError(),
// openComment() and addCommentChar(). Every check of every front end hands its message to
// ErrorRecorder::record(); the first one wins, and parsing loops test failed() and stop.
// Lexemes are numbered from 1; LexemeStore::operator[] may be asked for any number and gives a
// blank record outside 1..count, so a parser may look one lexeme past the end.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::compiler {

constexpr int MaxLexemes = 10000;
constexpr int MaxComments = 1000;
constexpr int MaxLexemeText = 255;
constexpr int MaxName = 32;

// Messages for the exhausted tables of the source model.
inline constexpr const char* LexemeTableFull =
    "Lex90append: Lexeme table full - a program may hold at most 10000 lexemes";
inline constexpr const char* CommentTableFull =
    "Lex91comment: Comment table full - a program may hold at most 1000 comments";

struct Lexeme {
    int32_t line = 0;
    uint8_t kind = 0;
    std::string text;
    // What a text longer than MaxLexemeText lost: nothing compiles it, but the formatters write
    // the whole of what was written, so that a long string literal keeps its closing quote.
    std::string rest;
    int32_t indent = 0;
    int32_t pcodeLine = 0;
    int32_t pcodeOffset = 0;
    int32_t spaces = 0;
    int32_t newlines = 0;

    // The PCode reference as one number: line * 1000 + offset.
    int32_t pcodeRef() const { return pcodeLine * 1000 + pcodeOffset; }
    void blank();
};

// One store per language, records 0..10000; record 0 is never filled.
class LexemeStore {
public:
    LexemeStore();
    int count = 0;

    const Lexeme& operator[](int n) const
    {
        return n >= 0 && static_cast<size_t>(n) < records.size() ? records[static_cast<size_t>(n)] : blankRecord;
    }
    // A record to change; outside 0..10000 a scratch record, so a stray write harms nothing.
    Lexeme& edit(int n);
    static bool inRange(int n) { return n >= 0 && n <= MaxLexemes; }
    bool full() const { return count >= MaxLexemes; }
    // Overwrites every record with a blank one and sets the count to 0.
    void blankAll();
    int lineOf(int n) const { return (*this)[n].line; }

private:
    // Room for MaxLexemes + 1 records is reserved at once, so that a reference stays valid, but a
    // record is made only when it is first edited: a store costs nothing until a program uses it.
    std::vector<Lexeme> records;
    Lexeme scratch;
    static const Lexeme blankRecord;
};

struct Tcomment {
    int32_t line = 0;
    int32_t lexemeCount = 0;
    int32_t newlines = 0;
    int32_t spaces = 0;
    std::string text;
    void blank();
};

// Records 0..1000 plus one that always stays blank, so that the record after the last comment
// exists even when the table is full.
class CommentTable {
public:
    CommentTable();
    int count = 0;
    const Tcomment& operator[](int n) const;
    Tcomment& edit(int n);
    // Count 0, record 0 blank.
    void reset();
    // Blanks the record after the last comment.
    void finish();

private:
    std::vector<Tcomment> records; // MaxComments + 2
    Tcomment scratch;
};

class ErrorRecorder {
public:
    std::string message;
    int lexeme = 0;
    std::string programName;      // as written
    std::string programNameLower; // for comparisons

    // Keeps the first error only.
    void record(std::string_view text, int lexemeNumber);
    bool failed() const { return !message.empty(); }
    void reset();
    void setProgramName(std::string_view name);
};

// The program text, as the editor holds it: lines without their line ends, numbered from 1.
class SourceText {
public:
    std::vector<std::string> lines; // lines[0] is line 1
    // Splits text at CR LF, LF or CR; reuses the existing line buffers.
    void assign(std::string_view text);
    int lineCount() const { return static_cast<int>(lines.size()); }
    // Line n (1-based); empty outside the text.
    std::string_view line(int n) const;

private:
    int used = 0;
};

// The lexer's view of the store: the pending counters and the append operations.
class SourceModel {
public:
    SourceModel(LexemeStore& store, CommentTable& comments, ErrorRecorder& errors, int errorKind);

    LexemeStore& store;
    CommentTable& comments;
    ErrorRecorder& errors;
    int errorKind;

    int line = 0;            // current source line
    int pendingSpaces = 0;   // blanks since the last lexeme or comment on this line
    int pendingNewlines = 0; // line starts since the last lexeme or comment

    // Stores a lexeme (text cut to 255 characters) and clears the pending counts. When the
    // store is full nothing is stored and the lexeme-table error is recorded instead.
    void append(std::string_view text, int kind);
    // Stores text as the front end's error kind and records message at it.
    void appendError(std::string_view text, std::string_view message);
    // Starts a comment; when the comment table is full, records its error and ignores the comment.
    void openComment();
    void addCommentChar(char c);
    // Blanks the comment record after the last comment.
    void finishComments() { comments.finish(); }

    // Sets lexeme n's PCode reference to the given line and its count.
    static void stamp(Lexeme& lexeme, int pcodeLine, int offset)
    {
        lexeme.pcodeLine = pcodeLine;
        lexeme.pcodeOffset = offset;
    }

private:
    bool commentOpen = false;
};

} // namespace skelmar::compiler
