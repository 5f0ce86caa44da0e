// Placeholder until the turtle graphics arrive: keeps the run-start effects that the rest of the
// machine relies on and removes each drawing instruction's operands.
#include "machine.h"
#include "PCodeTypes.h"

namespace skelmar::machine {

void Machine::resetCanvas(bool blank)
{
    angles = 360;
    updating = true;
    penDown = true;
    keyEcho = true;
    halt = false;
}

void Machine::execCanvas(int code)
{
    using namespace op;
    switch (code) {
    case PRNT: pop(); pop(); pop(); break;
    case CANV: case BOX: case FILL: pop(); pop(); pop(); pop(); break;
    case PIXS: case RCOL: pop(); pop(); pop(); break;
    case RESO: case TOXY: case MVXY: case DRXY: case TURN: case ELPS: case EBLT: pop(); pop(); break;
    case PIXC: pop(); top() = 0; break;
    case RGB: top(); break;
    case HOME: case RMBR: break;
    default: pop(); break;
    }
}

} // namespace skelmar::machine
