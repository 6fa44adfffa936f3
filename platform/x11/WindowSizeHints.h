#pragma once

#include <memory>

/** Keeps a smallest and a largest size in a top-level X window's size hints, for the window
    manager to read. Whoever else writes the hints (the framework rewrites them without any
    limits whenever it moves or sizes a window) is followed at once by the limits again; the
    other hints are left as they were written. */
class WindowSizeHints
{
public:
    explicit WindowSizeHints (unsigned long window);
    ~WindowSizeHints();

    WindowSizeHints (const WindowSizeHints&) = delete;
    WindowSizeHints& operator= (const WindowSizeHints&) = delete;

    void setLimits (int minWidth, int minHeight, int maxWidth, int maxHeight);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
