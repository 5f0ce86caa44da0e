#pragma once
// The open control structures of a statement compiler, innermost on top: each the dialect's kind
// of it and the two PCode lines it needs when it closes (a loop's first line, a pending jump).
// Entries are numbered 1 to depth(), as the "Lexemes" table's state cells list them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skelmar::compiler {

struct Structure {
    uint8_t kind = 0;
    int32_t first = 0;
    int32_t second = 0;
};

// "Too many nested structures - at most 1000 can be open at once", after the message code.
inline std::string tooManyStructures(std::string_view code, int max)
{
    std::string m(code);
    m += ": Too many nested structures - at most ";
    m += std::to_string(max);
    m += " can be open at once";
    return m;
}

template <int Max>
class StructureStack {
public:
    int depth() const { return depth_; }
    // Opens a structure; false, with nothing opened, when Max are open already (the limit's
    // message is the dialect's own).
    bool push(uint8_t kind, int first, int second)
    {
        if (depth_ >= Max)
            return false;
        entries_[static_cast<size_t>(++depth_)] = Structure{kind, first, second};
        return true;
    }
    void pop()
    {
        if (depth_ > 0)
            --depth_;
    }
    void clear() { depth_ = 0; }
    // -1 when none is open.
    int topKind() const { return depth_ > 0 ? entries_[static_cast<size_t>(depth_)].kind : -1; }
    Structure& top() { return entries_[static_cast<size_t>(depth_)]; }
    const Structure& operator[](int n) const { return entries_[static_cast<size_t>(n)]; }
    // The open entries only.
    void copyFrom(const StructureStack& other)
    {
        for (int i = 1; i <= other.depth_; ++i)
            entries_[static_cast<size_t>(i)] = other.entries_[static_cast<size_t>(i)];
        depth_ = other.depth_;
    }
    // One letter an open structure, outermost first: letters[kind].
    void appendLetters(std::string& s, std::string_view letters) const
    {
        for (int i = 1; i <= depth_; ++i)
            s += letters[entries_[static_cast<size_t>(i)].kind % letters.size()];
    }

private:
    std::array<Structure, Max + 1> entries_{}; // entry 0 is never used
    int depth_ = 0;
};

} // namespace skelmar::compiler
