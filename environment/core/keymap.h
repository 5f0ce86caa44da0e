#pragma once
// Qt's key codes as the machine's virtual-key codes (the codes the languages' key names push).

namespace skelmar::environment {

// The virtual-key code of a Qt key (Qt::Key); `keypad` tells that the key is on the numeric pad.
// 0 for a key the machine has no code for.
int virtualKeyCode(int qtKey, bool keypad);

} // namespace skelmar::environment
