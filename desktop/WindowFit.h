// The size the program's window starts at: the largest size in the design area's proportions
// that fits the part of the display left free by panels and docks, less the window's own frame.
#pragma once

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The largest whole multiple of the design's reduced proportions (480 x 800 is 3 x 5) that fits
// `usable` less `decoration`. Without room for one multiple (or with a design of no size) it
// returns the design size itself.
WindowSize fitWindowToDisplay(WindowSize design, WindowSize usable, WindowSize decoration);
