// ApplicationDelegate: the game's start-up handler as the engine sees it. The engine asks it
// for graphics context attributes before the view exists, tells it when launching has
// finished, when the application goes to the background and comes back, and when the
// screen size changes.
#pragma once

namespace ve {

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // Called before the view is created; set FrameView::setContextAttributes here.
    virtual void initContextAttributes() {}
    // Set up the view and run the first scene. Returning false ends the application.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Frame size in pixels.
    virtual void applicationScreenSizeChanged(int width, int height) { (void)width; (void)height; }
};

}  // namespace ve
