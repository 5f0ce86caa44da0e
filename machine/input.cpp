// Placeholder until keyboard, mouse and time arrive.
#include "machine.h"
#include "PCodeTypes.h"

namespace skelmar::machine {

void Machine::execInput(int code)
{
    using namespace op;
    switch (code) {
    case KECH: keyEcho = pop() != 0; break;
    case OUTP: pop(); pop(); pop(); break;
    case CONS: pop(); pop(); break;
    case TIME: push(static_cast<int32_t>(host.nowMs() - startTime)); break;
    case TSET: case WAIT: pop(); break;
    case TDET: pop(); top() = 0; break;
    case INPT: top() = 0; break;
    case ICLR: pop(); break;
    case BUFR: { int32_t& n = top(); if (n > 0) n = newBuffer(n); break; }
    case READ: top() = newString(""); break;
    case RDLN: push(0); top() = newString(""); break;
    default: break;
    }
}

void Machine::keyDown(int, bool, bool, bool) {}
void Machine::keyUp(int) {}
void Machine::charTyped(int) {}
void Machine::mouseMove(int, int) {}
void Machine::mouseDown(int, int, int, bool, bool, bool, bool) {}
void Machine::mouseUp(int) {}
bool Machine::bufferAdd(int) { return false; }
bool Machine::bufferBackspace() { return false; }
int Machine::bufferTake() { return -1; }
int Machine::bufferCount() { return 0; }
void Machine::bufferEmpty() {}

} // namespace skelmar::machine
