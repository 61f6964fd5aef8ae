#pragma once
// Fontconfig reads its configuration and its caches of the installed fonts the
// first time it is asked anything: several milliseconds, which Qt spends on the
// interface thread as the first note measures its text, after it has connected
// to the display. A copy of the program that draws with fontconfig starts
// that reading on a thread of its own before Qt starts, so that it runs while
// Qt connects; fontconfig keeps what one thread read for all (it is made for
// several threads), and Qt then finds it ready.

#include <thread>

class TFontWarmUp {
public:
    // Starts the reading; nothing is started on platforms that draw without
    // fontconfig's help (the offscreen tests read it all the same, on their own).
    TFontWarmUp();
    // Waits for the reading to end, so that Qt never reads it a second time
    // alongside (fontconfig lets a second reader do the whole work again).
    void Wait();
    ~TFontWarmUp() { Wait(); }
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;

private:
    std::thread reading_;
};
