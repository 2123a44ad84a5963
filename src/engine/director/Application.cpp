// Application: sleeps between frames to keep the director's frame interval.
#include "engine/director/Application.h"

#include <chrono>
#include <thread>

#include "engine/director/ApplicationDelegate.h"
#include "engine/director/Director.h"

namespace ve {

int Application::run()
{
    Director* director = Director::getInstance();
    director->setApplicationDelegate(&m_delegate);
    m_delegate.initContextAttributes();
    if (!m_delegate.applicationDidFinishLaunching()) {
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    while (!director->hasEnded()) {
        director->mainLoop();
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        nextFrame += interval;
        const auto now = Clock::now();
        if (nextFrame < now) {
            nextFrame = now;  // late: do not try to catch up with a burst of frames
        }
        std::this_thread::sleep_until(nextFrame);
    }
    director->setApplicationDelegate(nullptr);
    return 0;
}

}  // namespace ve
