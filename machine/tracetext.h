#pragma once
// The text of a trace line, written from either of two sources of its fields: the machine as the
// instruction runs (a trace file gets its lines as they are made) or a stored record (the stored
// trace makes a line's text when it is read). One writer, so that both give the same bytes.
//
// A Head gives the fields the instruction starts with:
//   char* cycle(char* p)       the cycle count's digits at p; returns the end
//   int line(), position(), code()
//   bool hex()                 operands in hexadecimal
//   int32_t operand(int k)     k = 0, 1
//   int characters(char* out)  a character list's characters as shown; how many
// A Tail the rest, as the instruction left them:
//   bool penDown(), updating(), hex()
//   int32_t memoryTop(), registerTop(), registerHeight(), evalHeight(), stack(int depth)
//   int display()              0 stack, 1 height, 2 watch
//   bool watchAddress()        the watch column shows the address (first line, or a new watch)
//   int32_t watch()            that address, or the content of the cell it names

#include "PCodeTypes.h"

#include <cstdint>
#include <cstring>

namespace skelmar::machine::tracetext {

// Trace fields written straight into a character buffer: a file of trace lines gets one for every
// instruction, and going through std::string and its allocations would cost more than the
// instruction itself many times over. Decimal, or at least two hexadecimal digits of the 32-bit
// value in hexadecimal display.
struct TraceText {
    char* p;
    void put(char c) { *p++ = c; }
    void put(const char* s)
    {
        while (*s)
            *p++ = *s++;
    }
    void decimal(int64_t v)
    {
        static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                        "8081828384858687888990919293949596979899";
        uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        if (v < 0)
            *p++ = '-';
        if (u < 10) {
            *p++ = static_cast<char>('0' + u);
            return;
        }
        int n = 2;
        for (uint64_t t = 100; n < 20 && u >= t; t *= 10)
            ++n;
        char* q = p + n;
        p = q;
        while (u >= 100) {
            const size_t r = static_cast<size_t>(u % 100) * 2;
            u /= 100;
            q -= 2;
            q[0] = pairs[r];
            q[1] = pairs[r + 1];
        }
        if (u >= 10) {
            q[-2] = pairs[u * 2];
            q[-1] = pairs[u * 2 + 1];
        } else {
            q[-1] = static_cast<char>('0' + u);
        }
    }
    void hexadecimal(uint32_t v) // as "%02X"
    {
        char t[8];
        int n = 0;
        do {
            t[n++] = "0123456789ABCDEF"[v & 15];
            v >>= 4;
        } while (v != 0);
        if (n < 2)
            t[n++] = '0';
        while (n > 0)
            *p++ = t[--n];
    }
    void number(int64_t v, bool hex)
    {
        if (hex)
            hexadecimal(static_cast<uint32_t>(v));
        else
            decimal(v);
    }
};


// Fields 1..4: at most 20 + 1 + 23 + 1 + 8 + 1 + 23 characters.
template <class Head>
char* head(const Head& h, char* out)
{
    TraceText s{h.cycle(out)};
    s.put('|');
    s.decimal(h.line());
    s.put('.');
    s.decimal(h.position());
    s.put('|');
    const int code = h.code();
    const bool known = code >= 0 && code <= 255 && pcodes[static_cast<size_t>(code)].mnemonic[0] != 0;
    if (!known) {
        s.put("? ");
        s.decimal(code);
        s.put('|');
        return s.p;
    }
    const Tpc& info = pcodes[static_cast<size_t>(code)];
    s.put(info.mnemonic);
    s.put('|');
    if (info.operands == -1) {
        s.p += h.characters(s.p);
    } else {
        for (int k = 1; k <= info.operands; ++k) {
            if (k > 1)
                s.put(',');
            s.number(h.operand(k - 1), h.hex());
        }
    }
    return s.p;
}

// Fields 5..10 after the head: at most 160 characters.
template <class Tail>
char* tail(const Tail& t, char* p)
{
    TraceText s{p};
    const bool hex = t.hex();
    s.put('|');
    s.put(t.penDown() ? "Pd " : "Pu ");
    s.put(t.updating() ? 'U' : 'N');
    s.put('|');
    s.number(t.memoryTop(), hex);
    s.put('|');
    s.number(t.registerTop(), hex);
    s.put('/');
    s.decimal(t.registerHeight());
    const int height = t.evalHeight();
    auto stackField = [&](int depth) {
        s.put('|');
        if (height - depth >= 1)
            s.number(t.stack(depth), hex);
    };
    stackField(0);
    stackField(1);
    switch (t.display()) {
    case 1:
        s.put('|');
        s.decimal(height);
        break;
    case 2:
        s.put('|');
        if (t.watchAddress()) {
            s.put("=>[");
            s.number(t.watch(), hex);
            s.put(']');
        } else {
            s.number(t.watch(), hex);
        }
        break;
    default:
        stackField(2);
        break;
    }
    return s.p;
}

// A line is cut at 100 characters.
constexpr size_t MaxLine = 100;

} // namespace skelmar::machine::tracetext
