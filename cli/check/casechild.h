#pragma once
// One submission against one case, inside the child process the checker starts for it
// (`skelmarc check-case`, not a command for people). It compiles the program, runs it with the
// case's typed input, key presses and clicks, and leaves what the checker compares in the current
// folder (a private one the checker made): status.txt, output.txt, canvas.bmp, usage.txt and
// subroutines.txt.

namespace skelmar::check {

int caseChildMain(int argc, char** argv); // argv[0] is "check-case"

} // namespace skelmar::check
