/*
 * Exercises the stores that hold a program's source: lexemes, comments, the first error and the
 * text split into lines. Newline and space counts wait in the source object until the next lexeme
 * or comment takes them. The lexeme and comment tables are numbered from 1 and have fixed limits;
 * going past a limit records an error and leaves the stored records alone.
 */
#include "compiler_fixture.h"

#include <gtest/gtest.h>

namespace skelmar::compiler::test {
namespace {

TEST(SourceModel, AppendTakesPendingCountsAndCutsText)
{
    Fixture f;
    Compilation& c = f.start();
    c.source.pendingNewlines = 2;
    c.source.pendingSpaces = 3;
    c.source.line = 4;
    c.source.append(std::string(300, 'x'), WordKind);
    const Lexeme& l = c.lexemes[1];
    EXPECT_EQ(l.line, 4);
    EXPECT_EQ(l.newlines, 2);
    EXPECT_EQ(l.spaces, 3);
    EXPECT_EQ(l.text.size(), 255u);
    // The counts are used up by the lexeme that takes them, so the next one does not inherit its
    // spacing.
    EXPECT_EQ(c.source.pendingNewlines, 0);
    EXPECT_EQ(c.source.pendingSpaces, 0);

    // An error is stored as a lexeme of its own, and the recorder keeps that lexeme's number, here
    // 2.
    c.source.appendError("?", "\"?\" is an illegal character in Pascal");
    EXPECT_EQ(c.lexemes[2].kind, ErrorKindNumber);
    EXPECT_EQ(f.tables->errors.lexeme, 2);
    // Reading past the end, or anywhere outside the store, gives a blank record.
    EXPECT_EQ(c.lexemes[3].text, "");
    EXPECT_EQ(c.lexemes[20000].kind, 0);
    // Writing outside the store is allowed but must leave no trace that a later read could see.
    c.lexemes.edit(-5).text = "stray";
    EXPECT_EQ(c.lexemes[-5].text, "");
}

TEST(SourceModel, CommentsRecordPositionAndLeaveBlankRecordAfterLast)
{
    Fixture f;
    Compilation& c = f.start();
    // An earlier, longer compilation left three comments behind.
    for (int i = 0; i < 3; ++i) {
        c.source.openComment();
        c.source.addCommentChar('z');
    }
    f.tables->comments.reset();
    c.source.pendingNewlines = 1;
    c.source.line = 1;
    c.source.openComment();
    for (char ch : std::string("a\rb"))
        c.source.addCommentChar(ch);
    c.source.finishComments();
    const CommentTable& t = f.tables->comments;
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t[1].lexemeCount, 0);
    EXPECT_EQ(t[1].newlines, 1);
    EXPECT_EQ(t[1].text, "a\rb");
    // Slot 2 was filled with "z" by the earlier comments, so a blank here shows that old text does
    // not survive behind the last comment.
    EXPECT_EQ(t[2].text, "");
    EXPECT_EQ(t[2].line, 0);
}

TEST(SourceModel, FullLexemeStoreBecomesAnErrorNamingTheTable)
{
    Fixture f;
    Compilation& c = f.start();
    for (int i = 0; i < MaxLexemes; ++i)
        c.source.append("x", WordKind);
    EXPECT_FALSE(c.failed());
    // Filling the table exactly is no error; one more lexeme is. The appendError that follows must
    // not replace the message already recorded.
    c.source.append("y", WordKind);
    c.source.appendError("z", "Lex1lexan: String cannot extend beyond line end");
    EXPECT_EQ(c.lexemes.count, MaxLexemes);
    EXPECT_EQ(f.message(), LexemeTableFull);
    EXPECT_NE(f.message().find("Lexeme table"), std::string::npos);
    EXPECT_EQ(f.tables->errors.lexeme, MaxLexemes);
}

TEST(SourceModel, FullCommentTableBecomesAnErrorNamingTheTable)
{
    Fixture f;
    Compilation& c = f.start();
    for (int i = 0; i < MaxComments; ++i)
        c.source.openComment();
    EXPECT_FALSE(c.failed());
    c.source.openComment();
    // The comment was refused, so its character must be dropped and not land in the last stored
    // comment.
    c.source.addCommentChar('q');
    c.source.finishComments();
    EXPECT_EQ(f.tables->comments.count, MaxComments);
    EXPECT_NE(f.message().find("Comment table"), std::string::npos);
    EXPECT_EQ(f.tables->comments[MaxComments].text, "");
    EXPECT_EQ(f.tables->comments[MaxComments + 1].text, "");
}

TEST(ErrorRecorder, FirstErrorWinsAndResetClearsProgramName)
{
    ErrorRecorder e;
    e.setProgramName("MyProg");
    e.record("Syn5if: first", 3);
    // Later errors are often consequences of the first, so neither the message nor the lexeme
    // number moves on to 7.
    e.record("Syn6stmt: second", 7);
    EXPECT_EQ(e.message, "Syn5if: first");
    EXPECT_EQ(e.lexeme, 3);
    EXPECT_EQ(e.programNameLower, "myprog");
    e.reset();
    EXPECT_FALSE(e.failed());
    EXPECT_EQ(e.lexeme, 0);
    EXPECT_TRUE(e.programName.empty());
}

TEST(SourceText, SplitsAtEveryLineEnd)
{
    SourceText t;
    // The pair \r\n counts as one line end, while a lone \n or \r counts as one each, giving four
    // lines.
    t.assign("a\r\nb\nc\rd");
    ASSERT_EQ(t.lineCount(), 4);
    EXPECT_EQ(t.line(1), "a");
    EXPECT_EQ(t.line(4), "d");
    EXPECT_EQ(t.line(5), "");
    // A closing line end opens an empty last line. The second assign also replaces the four
    // earlier lines.
    t.assign("x\n");
    ASSERT_EQ(t.lineCount(), 2);
    EXPECT_EQ(t.line(2), "");
}

} // namespace
} // namespace skelmar::compiler::test
