/*
 * Prints a one-line notice and returns 0; no window is shown.
 */
#include <cstdio>

int runMainWindow(int, char**)
{
    std::puts("tuvrak-decoder: the window is not built yet");
    return 0;
}
