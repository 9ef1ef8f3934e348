#pragma once

#include <memory>

struct FirstPaint {
    double milliseconds = 0; // from starting the process to the first paint of its window
    double peakKiB = 0;      // the process's peak resident memory at that moment
};

// Watches the X server of $DISPLAY for the first paint of a program's window: the first
// damage report on any top-level window created after the program was started.
class FirstPaintWatcher
{
public:
    // Null, with the reason on standard error, without a display or its Damage extension.
    static std::unique_ptr<FirstPaintWatcher> Connect();
    ~FirstPaintWatcher();

    // Starts the program on the xcb platform, stops it at its first paint, reads its
    // memory and ends it.
    FirstPaint Measure(const char* program);

private:
    struct Connection;
    explicit FirstPaintWatcher(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};
